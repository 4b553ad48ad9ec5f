// Words beyond Latin, each of another script, that the tests send through the library's
// text: a script's text is UTF-8 and must reach the platform and come back whole.
#pragma once

#include <string>

struct Word {
    const char* name;
    std::string text;
};

const Word kWords[] = {
    {"Cyrillic", "привет"},
    {"Greek", "γειά"},
    {"Japanese", "こんにちは"},
    {"an emoji beyond the Basic Multilingual Plane", "🎮"},
    {"mixed", "Мир, κόσμε, 世界 🎮!"},
};

/*
 * Translates between virtual-key codes, their names and the characters they type. Two 256-entry
 * tables indexed by code are expanded from the compact lists below on first use and do not change
 * afterwards. Lookups by code index them directly, the search for a character scans them, and
 * BuildKeyTable copies the names into Lua.
 */
#include "keys/key_names.h"

#include <array>
#include <sstream>
#include <string>

namespace {

// Each run of consecutive named codes: its first code and its names in code order.
const struct {
    // Names count up from here: 0x08 with "BACK TAB" gives 8 and 9. Inserting a name shifts the
    // rest of its run, so a gap in the codes needs a new run.
    int first;
    const char* names;
} kNamedRuns[] = {
    {0x01, "LBUTTON RBUTTON CANCEL MBUTTON"},
    {0x08, "BACK TAB"},
    {0x0C, "CLEAR RETURN"},
    {0x10, "SHIFT CTRL ALT PAUSE CAPITAL KANA"},
    {0x17, "JUNJA FINAL HANJA"},
    {0x1B, "ESCAPE CONVERT NONCONVERT ACCEPT MODECHANGE SPACE PRIOR NEXT END HOME LEFT UP RIGHT DOWN "
           "SELECT PRINT EXECUTE SNAPSHOT INSERT DELETE HELP "
           "NUM0 NUM1 NUM2 NUM3 NUM4 NUM5 NUM6 NUM7 NUM8 NUM9"},
    {0x41, "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z LWIN RWIN APPS"},
    {0x5F, "SLEEP NUMPAD0 NUMPAD1 NUMPAD2 NUMPAD3 NUMPAD4 NUMPAD5 NUMPAD6 NUMPAD7 NUMPAD8 NUMPAD9 "
           "MULTIPLY ADD SEPARATOR SUBTRACT DECIMAL DIVIDE "
           "F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 F13 F14 F15 F16 F17 F18 F19 F20 F21 F22 F23 F24"},
    {0x90, "NUMLOCK SCROLL"},
    {0xA0, "LSHIFT RSHIFT LCTRL RCTRL LALT RALT BROWSER_BACK BROWSER_FORWARD BROWSER_REFRESH "
           "BROWSER_STOP BROWSER_SEARCH BROWSER_FAVORITES BROWSER_HOME VOLUME_MUTE VOLUME_DOWN "
           "VOLUME_UP MEDIA_NEXT_TRACK MEDIA_PREV_TRACK MEDIA_STOP MEDIA_PLAY_PAUSE LAUNCH_MAIL "
           "LAUNCH_MEDIA_SELECT LAUNCH_APP1 LAUNCH_APP2"},
    {0xBA, "COLON PLUS COMMA MINUS PERIOD QUESTION TILDE"},
    {0xDB, "LBRACE PIPE RBRACE QUOTE OEM_8"},
    {0xE2, "OEM_102"},
    {0xE5, "PROCESSKEY"},
    {0xE7, "PACKET"},
    {0xF6, "ATTN CRSEL EXSEL EREOF PLAY ZOOM NONAME PA1 OEM_CLEAR"},
};

// Keys that type characters, unshifted character first.
const struct {
    // Digits and letters are not listed here, since Characters() fills them in by loop.
    int code;
    const char* characters;
} kTypingKeys[] = {
    {0x20, " "},   {0xBA, ";:"}, {0xBB, "=+"}, {0xBC, ",<"},  {0xBD, "-_"},
    {0xBE, ".>"},  {0xBF, "/?"}, {0xC0, "`~"}, {0xDB, "[{"},  {0xDC, "\\|"},
    {0xDD, "]}"},  {0xDE, "'\""},
};

using KeyStrings = std::array<std::string, 256>;

const KeyStrings& Names() {
    static const KeyStrings names = [] {
        KeyStrings table;
        for (const auto& run : kNamedRuns) {
            std::istringstream words(run.names);
            int code = run.first;
            // Names are split at whitespace, so string pieces joined across lines need a space
            // between them. The index is unchecked: a run must end by code 255.
            for (std::string name; words >> name;) table[code++] = name;
        }
        return table;
    }();
    return names;
}

const KeyStrings& Characters() {
    static const KeyStrings characters = [] {
        KeyStrings table;
        const char shiftedDigits[] = ")!@#$%^&*(";
        // Digit and letter keys have the ASCII codes of '0'..'9' and 'A'..'Z'. The shifted string
        // is indexed by digit, hence ')' first, and entry 49 becomes "1!".
        for (int i = 0; i < 10; ++i) table['0' + i] = {static_cast<char>('0' + i), shiftedDigits[i]};
        for (int i = 0; i < 26; ++i) table['A' + i] = {static_cast<char>('a' + i), static_cast<char>('A' + i)};
        for (const auto& key : kTypingKeys) table[key.code] = key.characters;
        return table;
    }();
    return characters;
}

const char* Lookup(const KeyStrings& table, int code) {
    // An empty string marks a code without an entry. Other results point into the static table and
    // stay valid while the program runs.
    if (code < 0 || code > 255 || table[code].empty()) return nullptr;
    return table[code].c_str();
}

}  // namespace

const char* KeyName(int code) { return Lookup(Names(), code); }

const char* KeyCharacters(int code) { return Lookup(Characters(), code); }

int KeyCodeForCharacter(char32_t character) {
    // Every key types ASCII only, and no key types the NUL character.
    if (character == 0 || character >= 0x80) return -1;
    const KeyStrings& characters = Characters();
    // Each character stands in one entry, so the scan order does not matter: '%' gives 53, the 5
    // key. Numeric keypad keys have no entries, so '+' gives 0xBB and not ADD.
    for (int code = 0; code < 256; ++code)
        if (characters[code].find(static_cast<char>(character)) != std::string::npos) return code;
    return -1;
}

void BuildKeyTable(lua_State* L) {
    // Room for one key and one value above the caller's table.
    lua_checkstack(L, 2);
    for (int code = 0; code < 256; ++code) {
        const char* name = KeyName(code);
        if (name == nullptr) continue;
        lua_pushinteger(L, code);
        lua_setfield(L, -2, name);
        // Integer and string keys do not collide in a Lua table, so both directions share it:
        // t.ESCAPE is 27 and t[27] is "ESCAPE".
        lua_pushinteger(L, code);
        lua_pushstring(L, name);
        lua_settable(L, -3);
    }
}

// math.random and math.randomseed on the program's one SFMT-19937 generator.
#pragma once

#include <cstdint>

class CScriptEngine;

// Seeds the generator; each run seeds it with 0 so unseeded runs repeat.
void SeedRandom(uint32_t seed);
// Replaces math.random and math.randomseed.
void RegisterRandomFunctions(CScriptEngine& engine);

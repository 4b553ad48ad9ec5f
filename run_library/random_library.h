// math.random and math.randomseed on an SFMT-19937 generator of the run's own, seeded
// with 0 at the start of every run so that unseeded runs repeat.
#pragma once

class CScriptStack;

// Replaces math.random and math.randomseed.
void RegisterRandomFunctions(CScriptStack& s);

// One plain-words hint for the end of a run, where one is known: from the report as
// shown, the text that ran and what the run noted. Each case fires only on its own
// pattern, and the report itself is never changed. Plain string work, no windows.
#pragma once

#include <string>
#include <vector>

#include "core/run_facts.h"

// The hint for a run that ended with `report` ("Script finished." or "ERROR: line 2,
// attempt to call global 'prnt' (a nil value)"), or empty. `known` holds the library's
// names, dotted ("window.create", "input.key.LEFT").
std::string RunHint(const std::string& report, const std::string& script, const RunFacts& facts,
                    const std::vector<std::string>& known);

// print and cls: the script's way to the output window, through the run messages.
#pragma once

class CScriptEngine;

void RegisterOutputFunctions(CScriptEngine& engine);

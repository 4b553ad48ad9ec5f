// print and cls: the script's way to the output window, through the engine's output.
#pragma once

class CScriptStack;

void RegisterOutputFunctions(CScriptStack& s);

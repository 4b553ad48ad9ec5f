// Until paint objects exist in this build, no value is one.
#include "graphics/paint.h"

HDC GetPaintDC(CScriptEngine&, int) { return nullptr; }

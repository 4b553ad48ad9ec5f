/*
 * Keeps a hand-written table of the Lua 5.1 and Torvale library names and answers questions from
 * it: keyword lists, completions, call tips and anchors of reference headings. The rows go once
 * through LibraryCatalogue, which makes a sorted copy, and the other functions read the names from
 * that copy. Exact lookups go through FindLibraryName, whose binary search depends on that order.
 * Event names are a second table and the language's keywords one string, both outside the
 * catalogue. The only state is two static vectors, each built on first use and not changed
 * afterwards, so the functions can be called in any order.
 */
#include "catalogue/library_catalogue.h"

#include <algorithm>
#include <cstring>

namespace {

// Short names for the origin flags, to keep the table's rows narrow. The origin is tested as bits
// further down, so a row can carry both flags at once. It decides two things: which keyword list
// the name goes into, and whether its reference anchor is its own heading or that of a whole Lua
// module.
const unsigned kLua = kFromLua;
// A row marked with this alone is a name plain Lua doesn't have. A Lua name that Torvale replaces
// takes kBoth in a single row, not one row of each kind: FindLibraryName returns one entry per
// name, so with two rows the call tip and the anchor would depend on which of them the sort put
// first.
const unsigned kTorvale = kFromTorvale;
// Torvale's own version of one of Lua's names.
const unsigned kBoth = kFromLua | kFromTorvale;

// Written in any order; LibraryCatalogue sorts it.
const LibraryName kNames[] = {
    // Lua's basic functions and values.
    {"_G", "", "The table that holds the global variables.", kLua},
    {"_VERSION", "", "The string \"Lua 5.1\".", kLua},
    {"assert", "assert(v [, message])", "Raises an error (message) when v is false or nil; else returns its arguments.",
     kLua},
    {"collectgarbage", "collectgarbage([opt [, arg]])",
     "Runs or tunes the garbage collector: \"collect\", \"count\", \"step\", \"stop\", \"restart\"...", kLua},
    {"dofile", "dofile([filename])", "Runs a Lua file and returns what it returns.", kLua},
    {"error", "error(message [, level])", "Raises an error; level 1 (the default) adds where error was called.", kLua},
    {"gcinfo", "gcinfo()", "Returns the memory in use in kilobytes (older form of collectgarbage(\"count\")).", kLua},
    {"getfenv", "getfenv([f])", "Returns the environment table of a function or of a stack level.", kLua},
    {"getmetatable", "getmetatable(object)", "Returns the metatable of a value (or its __metatable field), or nil.",
     kLua},
    {"ipairs", "ipairs(t)", "Iterates t[1], t[2], ... up to the first nil: for i, v in ipairs(t) do ... end.", kLua},
    {"load", "load(func [, chunkname])",
     "Compiles a chunk whose pieces func returns; gives a function, or nil and the error.", kLua},
    {"loadfile", "loadfile([filename])", "Compiles a file without running it; gives a function, or nil and the error.",
     kLua},
    {"loadstring", "loadstring(string [, chunkname])",
     "Compiles a string without running it; gives a function, or nil and the error.", kLua},
    {"module", "module(name [, ...])", "Makes a module table the environment of the chunk that calls it.", kLua},
    {"newproxy", "newproxy([boolean or proxy])", "Makes an empty userdata, with a new metatable when asked.", kLua},
    {"next", "next(table [, index])", "Returns the key after index and its value; nil after the last.", kLua},
    {"pairs", "pairs(t)", "Iterates every key and value of t: for k, v in pairs(t) do ... end.", kLua},
    {"pcall", "pcall(f, ...)", "Calls f protected: true and its results, or false and the error.", kLua},
    {"print", "print(...)", "Shows its arguments in the Output window as one line, separated by tabs.", kBoth},
    {"rawequal", "rawequal(v1, v2)", "Compares two values without their __eq.", kLua},
    {"rawget", "rawget(table, index)", "Reads a field without __index.", kLua},
    {"rawset", "rawset(table, index, value)", "Writes a field without __newindex; returns the table.", kLua},
    {"require", "require(modname)", "Loads a module once and returns its value.", kLua},
    {"select", "select(index, ...)", "Returns the arguments from index on, or their count for \"#\".", kLua},
    {"setfenv", "setfenv(f, table)", "Sets the environment table of a function or of a stack level.", kLua},
    {"setmetatable", "setmetatable(table, metatable)", "Sets (or with nil removes) a table's metatable; returns it.",
     kLua},
    {"tonumber", "tonumber(e [, base])", "Converts a string or number to a number, or gives nil.", kLua},
    {"tostring", "tostring(e)", "Converts any value to a string, through its __tostring when it has one.", kLua},
    {"type", "type(v)", "Returns the type of v: \"nil\", \"number\", \"string\", \"table\", \"function\"...", kLua},
    {"unpack", "unpack(list [, i [, j]])", "Returns list[i] to list[j] (by default all of it) as separate values.",
     kLua},
    {"xpcall", "xpcall(f, err)", "Calls f protected; on an error, err turns the message into the result.", kLua},

    {"coroutine.create", "coroutine.create(f)", "Makes a coroutine of function f and returns it.", kLua},
    {"coroutine.resume", "coroutine.resume(co [, val1, ...])",
     "Starts or continues co: true and what it yields or returns, or false and the error.", kLua},
    {"coroutine.running", "coroutine.running()", "Returns the running coroutine; nil in the main one.", kLua},
    {"coroutine.status", "coroutine.status(co)", "Returns \"running\", \"suspended\", \"normal\" or \"dead\".", kLua},
    {"coroutine.wrap", "coroutine.wrap(f)", "Makes a coroutine and returns a function that resumes it.", kLua},
    {"coroutine.yield", "coroutine.yield(...)", "Suspends the running coroutine; the arguments go to resume.", kLua},

    {"debug.debug", "debug.debug()", "Runs commands read from the standard input until \"cont\".", kLua},
    {"debug.getfenv", "debug.getfenv(o)", "Returns the environment of any value.", kLua},
    {"debug.gethook", "debug.gethook([thread])", "Returns the script's own hook function, mask and count.", kLua},
    {"debug.getinfo", "debug.getinfo([thread,] function [, what])",
     "Returns a table about a function or stack level: source, currentline, name...", kLua},
    {"debug.getlocal", "debug.getlocal([thread,] level, local)",
     "Returns the name and value of a local variable of a stack level.", kLua},
    {"debug.getmetatable", "debug.getmetatable(object)",
     "Returns the metatable of any value, whatever __metatable says.", kLua},
    {"debug.getregistry", "debug.getregistry()", "Returns the registry table.", kLua},
    {"debug.getupvalue", "debug.getupvalue(func, up)", "Returns the name and value of an upvalue of a function.", kLua},
    {"debug.setfenv", "debug.setfenv(object, table)", "Sets the environment of any value; returns the value.", kLua},
    {"debug.sethook", "debug.sethook([thread,] hook, mask [, count])",
     "Calls hook on calls (\"c\"), returns (\"r\"), lines (\"l\") or every count instructions.", kLua},
    {"debug.setlocal", "debug.setlocal([thread,] level, local, value)",
     "Sets a local variable of a stack level; returns its name.", kLua},
    {"debug.setmetatable", "debug.setmetatable(object, table)", "Sets the metatable of any value.", kLua},
    {"debug.setupvalue", "debug.setupvalue(func, up, value)", "Sets an upvalue of a function; returns its name.", kLua},
    {"debug.traceback", "debug.traceback([thread,] [message [, level]])",
     "Returns message followed by a traceback of the calls.", kLua},

    {"io.close", "io.close([file])", "Closes the file, or the default output file.", kLua},
    {"io.flush", "io.flush()", "Writes out what waits for the default output file.", kLua},
    {"io.input", "io.input([file])", "Sets the default input file by name or file, or returns it.", kLua},
    {"io.lines", "io.lines([filename])",
     "Iterates the lines of a file (closed after the last) or of the default input.", kLua},
    {"io.open", "io.open(filename [, mode])",
     "Opens a file (\"r\", \"w\", \"a\", \"r+\"..., \"b\" for bytes); gives it, or nil and the error.", kLua},
    {"io.output", "io.output([file])", "Sets the default output file by name or file, or returns it.", kLua},
    {"io.popen", "io.popen(prog [, mode])", "Starts a program and returns a file joined to its output or input.", kLua},
    {"io.read", "io.read(...)",
     "Reads the default input by formats: \"*l\" a line, \"*n\" a number, \"*a\" all, or n bytes.", kLua},
    {"io.stderr", "", "The standard error file.", kLua},
    {"io.stdin", "", "The standard input file.", kLua},
    {"io.stdout", "", "The standard output file; the Output window shows only what print prints.", kLua},
    {"io.tmpfile", "io.tmpfile()", "Opens a new temporary file, removed when the program ends.", kLua},
    {"io.type", "io.type(obj)", "Returns \"file\", \"closed file\" or nil.", kLua},
    {"io.write", "io.write(...)", "Writes strings and numbers to the default output file, not the Output window.",
     kLua},

    {"math.abs", "math.abs(x)", "Returns the absolute value of x.", kLua},
    {"math.acos", "math.acos(x)", "Returns the arc cosine of x, in radians.", kLua},
    {"math.asin", "math.asin(x)", "Returns the arc sine of x, in radians.", kLua},
    {"math.atan", "math.atan(x)", "Returns the arc tangent of x, in radians.", kLua},
    {"math.atan2", "math.atan2(y, x)", "Returns the angle of the point (x, y), in radians from -pi to pi.", kLua},
    {"math.ceil", "math.ceil(x)", "Returns the smallest integer not below x.", kLua},
    {"math.cos", "math.cos(x)", "Returns the cosine of x (radians).", kLua},
    {"math.cosh", "math.cosh(x)", "Returns the hyperbolic cosine of x.", kLua},
    {"math.deg", "math.deg(x)", "Turns an angle in radians into degrees.", kLua},
    {"math.exp", "math.exp(x)", "Returns e to the power x.", kLua},
    {"math.floor", "math.floor(x)", "Returns the largest integer not above x.", kLua},
    {"math.fmod", "math.fmod(x, y)", "Returns the remainder of x / y, rounded toward zero.", kLua},
    {"math.frexp", "math.frexp(x)", "Returns m and e such that x = m * 2^e.", kLua},
    {"math.huge", "", "A number larger than any other (infinity).", kLua},
    {"math.ldexp", "math.ldexp(m, e)", "Returns m * 2^e.", kLua},
    {"math.log", "math.log(x)", "Returns the natural logarithm of x.", kLua},
    {"math.log10", "math.log10(x)", "Returns the base-10 logarithm of x.", kLua},
    {"math.max", "math.max(x, ...)", "Returns the largest of its arguments.", kLua},
    {"math.min", "math.min(x, ...)", "Returns the smallest of its arguments.", kLua},
    {"math.mod", "math.mod(x, y)", "Older name of math.fmod.", kLua},
    {"math.modf", "math.modf(x)", "Returns the integral and the fractional part of x.", kLua},
    {"math.pi", "", "The number pi.", kLua},
    {"math.pow", "math.pow(x, y)", "Returns x to the power y, as x ^ y does.", kLua},
    {"math.rad", "math.rad(x)", "Turns an angle in degrees into radians.", kLua},
    {"math.random", "math.random()\nmath.random(m)\nmath.random(l, u)",
     "A real number from 0 up to 1, or an integer from 1 to m or from l to u.", kBoth},
    {"math.randomseed", "math.randomseed([seed])", "Restarts the random numbers from a seed, or from the clock.",
     kBoth},
    {"math.sin", "math.sin(x)", "Returns the sine of x (radians).", kLua},
    {"math.sinh", "math.sinh(x)", "Returns the hyperbolic sine of x.", kLua},
    {"math.sqrt", "math.sqrt(x)", "Returns the square root of x.", kLua},
    {"math.tan", "math.tan(x)", "Returns the tangent of x (radians).", kLua},
    {"math.tanh", "math.tanh(x)", "Returns the hyperbolic tangent of x.", kLua},

    {"os.clock", "os.clock()", "Returns the processor time the program has used, in seconds.", kLua},
    {"os.date", "os.date([format [, time]])", "Writes a time as text (strftime codes), or as a table with \"*t\".",
     kLua},
    {"os.difftime", "os.difftime(t2, t1)", "Returns the seconds from time t1 to time t2.", kLua},
    {"os.execute", "os.execute([command])", "Runs a command of the system's shell and returns its status.", kLua},
    {"os.exit", "os.exit([code])", "Ends the script, reported as \"Script finished.\"; the editor stays.", kBoth},
    {"os.getenv", "os.getenv(varname)", "Returns the value of an environment variable, or nil.", kLua},
    {"os.remove", "os.remove(filename)", "Deletes a file or an empty folder; true, or nil and the error.", kLua},
    {"os.rename", "os.rename(oldname, newname)", "Renames a file; true, or nil and the error.", kLua},
    {"os.setlocale", "os.setlocale(locale [, category])", "Sets or reads the program's locale.", kLua},
    {"os.time", "os.time([table])", "Returns the time now, or of a date table, as a number.", kLua},
    {"os.tmpname", "os.tmpname()", "Returns a name for a temporary file.", kLua},

    {"package.config", "", "How package paths are written: separators and marks, one a line.", kLua},
    {"package.cpath", "", "Where require looks for C libraries.", kLua},
    {"package.loaded", "", "The modules loaded so far, by name.", kLua},
    {"package.loaders", "", "The functions require tries in turn to find a module.", kLua},
    {"package.loadlib", "package.loadlib(libname, funcname)", "Links a C library and returns one of its functions.",
     kLua},
    {"package.path", "", "Where require looks for Lua modules.", kLua},
    {"package.preload", "", "Loaders of modules by name, tried first by require.", kLua},
    {"package.seeall", "package.seeall(module)", "Lets a module see the global variables.", kLua},

    {"string.byte", "string.byte(s [, i [, j]])", "Returns the codes of the characters s[i] to s[j].", kLua},
    {"string.char", "string.char(...)", "Returns the string of the characters with these codes.", kLua},
    {"string.dump", "string.dump(function)", "Returns a Lua function compiled, as a string.", kLua},
    {"string.find", "string.find(s, pattern [, init [, plain]])",
     "Returns where pattern first matches in s, and its captures; or nil.", kLua},
    {"string.format", "string.format(formatstring, ...)",
     "Formats its arguments as printf does: %d, %5.2f, %s, %q, %x...", kLua},
    {"string.gfind", "string.gfind(s, pattern)", "Older name of string.gmatch.", kLua},
    {"string.gmatch", "string.gmatch(s, pattern)", "Iterates the matches of pattern in s.", kLua},
    {"string.gsub", "string.gsub(s, pattern, repl [, n])",
     "Replaces the matches of pattern with repl (string, table or function); also returns their count.", kLua},
    {"string.len", "string.len(s)", "Returns the length of s in bytes.", kLua},
    {"string.lower", "string.lower(s)", "Returns s in lower case.", kLua},
    {"string.match", "string.match(s, pattern [, init])", "Returns the captures of the first match of pattern, or nil.",
     kLua},
    {"string.rep", "string.rep(s, n)", "Returns n copies of s, joined.", kLua},
    {"string.reverse", "string.reverse(s)", "Returns s backwards.", kLua},
    {"string.sub", "string.sub(s, i [, j])", "Returns s from i to j; negative positions count from the end.", kLua},
    {"string.upper", "string.upper(s)", "Returns s in upper case.", kLua},

    {"table.concat", "table.concat(table [, sep [, i [, j]]])", "Joins table[i] to table[j] with sep between them.",
     kLua},
    {"table.foreach", "table.foreach(table, f)", "Calls f(key, value) for every field (pairs does it better).", kLua},
    {"table.foreachi", "table.foreachi(table, f)", "Calls f(index, value) for every element (ipairs does it better).",
     kLua},
    {"table.getn", "table.getn(table)", "Returns the length of the list, as # does.", kLua},
    {"table.insert", "table.insert(table, [pos,] value)", "Inserts value at pos (by default at the end).", kLua},
    {"table.maxn", "table.maxn(table)", "Returns the largest positive number key, or 0.", kLua},
    {"table.remove", "table.remove(table [, pos])", "Removes and returns the element at pos (by default the last).",
     kLua},
    {"table.setn", "table.setn(table, n)", "Obsolete: raises an error in Lua 5.1.", kLua},
    {"table.sort", "table.sort(table [, comp])", "Sorts the list in place, by < or by comp(a, b).", kLua},

    // Torvale's library, with the calls of docs/reference.md.
    {"_LUA_VERSION", "", "The string \"Lua 5.1.2\": the version of the built-in interpreter.", kTorvale},
    {"_TORVALE_VERSION", "", "The name and version of the Torvale system running the script.", kTorvale},
    {"alert", "alert(message [, title])", "Shows a message with an OK button and waits until it is dismissed.",
     kTorvale},
    {"cls", "cls()", "Clears the Output window.", kTorvale},
    {"confirm", "confirm(message [, title])", "Asks Yes, No or Cancel: returns true, false or nil.", kTorvale},
    {"prompt", "prompt([message [, title]])", "Asks for a line of text: returns it, or nil when cancelled.", kTorvale},
    {"rgb", "rgb(r, g, b)\nrgb(table)", "Returns a colour table of red, green and blue (0 to 255).", kTorvale},
    {"rgba", "rgba(r, g, b, a)\nrgba(table)", "Returns a colour table with alpha too (255 is opaque).", kTorvale},
    {"sleep", "sleep([seconds])", "Waits that many seconds; the script's windows wait too.", kTorvale},
    {"syncframe", "syncframe(seconds)", "Waits until that long after the previous syncframe: a steady frame rate.",
     kTorvale},

    {"image.blit", "img:blit(target, x, y [, sx, sy, w, h])\nimage.blit(img, target, ...)",
     "Copies a rectangle of the image onto a paint object or another image.", kTorvale},
    {"image.clear", "img:clear([colour])\nimage.clear(img [, colour])", "Fills the whole image with one colour.",
     kTorvale},
    {"image.create", "image.create(width, height)", "Returns a new image of that size.", kTorvale},
    {"image.destroy", "img:destroy()\nimage.destroy(img)", "Frees the image's pixels now.", kTorvale},
    {"image.getpixel", "img:getpixel(x, y)\nimage.getpixel(img, x, y)", "Returns the colour of a pixel of the image.",
     kTorvale},
    {"image.load", "image.load(filename)", "Reads a BMP, PNG or JPEG file into a new image; nil and why on failure.",
     kTorvale},
    {"image.replacecolor", "img:replacecolor(old [, new])\nimage.replacecolor(img, old [, new])",
     "Gives every pixel of one colour another colour.", kTorvale},
    {"image.save", "img:save(filename)\nimage.save(img, filename)",
     "Writes the image to a PNG or BMP file, as its name ends; nil and why on failure.", kTorvale},
    {"image.setpixel", "img:setpixel(x, y, colour)\nimage.setpixel(img, x, y, colour)",
     "Sets the colour of a pixel of the image.", kTorvale},
    {"image.stretchblit", "img:stretchblit(p, x, y, w, h [, sx, sy, sw, sh])\nimage.stretchblit(img, p, ...)",
     "Draws a rectangle of the image onto a window, stretched to a new size.", kTorvale},

    {"input.getjoystick", "input.getjoystick([number [, details]])",
     "Returns a table with a joystick's position and buttons.", kTorvale},
    {"input.getkey", "input.getkey(key)", "Returns true while the key (a key code or a character) is down.", kTorvale},
    {"input.getkeyboard", "input.getkeyboard()", "Returns a table that tells for every key code whether it is down.",
     kTorvale},
    {"input.getmouse", "input.getmouse([w])", "Returns a table with the mouse's position and buttons.", kTorvale},
    {"input.key", "", "Key names and key codes both ways: input.key.ESCAPE is 27.", kTorvale},

    {"object.addhook", "object.addhook(obj, name, func)\nobj:addhook(name, func)",
     "Adds a hook to an event of the object; returns its label.", kTorvale},
    {"object.create", "object.create()\nobject.create(...)",
     "Returns a new object, or makes its table arguments objects.", kTorvale},
    {"object.fireevent", "object.fireevent(obj, name [, args [, nresults]])\nobj:fireevent(name [, args [, nresults]])",
     "Fires an event on the object: its hooks, then its own handler.", kTorvale},
    {"object.removehook", "object.removehook(obj, name, label)\nobj:removehook(name, label)",
     "Removes the hook with that label from an event.", kTorvale},

    {"paint.circle", "p:circle(x, y, radius [, outline [, fill [, width]]])\npaint.circle(p, ...)",
     "Draws a circle around (x, y).", kTorvale},
    {"paint.ellipse", "p:ellipse(x, y, w, h [, outline [, fill [, width]]])\npaint.ellipse(p, ...)",
     "Draws the ellipse that fits a rectangle.", kTorvale},
    {"paint.getpixel", "p:getpixel(x, y)\npaint.getpixel(p, x, y)", "Returns the colour of a pixel of the window.",
     kTorvale},
    {"paint.line",
     "p:line(x1, y1, x2, y2 [, outline [, width]])\np:line(x, y [, outline [, width]])\npaint.line(p, ...)",
     "Draws a line, or goes on from where the last one ended.", kTorvale},
    {"paint.print", "p:print(x, y, text [, align [, colour [, background]]])\npaint.print(p, ...)",
     "Draws text at (x, y).", kTorvale},
    {"paint.printsize", "paint.printsize(text [, font])\np:printsize(text [, font])",
     "Returns the width and height that print would give the text, in the font if one is given.", kTorvale},
    {"paint.rectangle", "p:rectangle(x, y, w, h [, outline [, fill [, width]]])\npaint.rectangle(p, ...)",
     "Draws a rectangle.", kTorvale},
    {"paint.setfont", "p:setfont([font])\npaint.setfont(p [, font])",
     "Chooses the font print uses: {face = name, size = points, bold = true, italic = true}.", kTorvale},
    {"paint.setpixel", "p:setpixel(x, y [, colour])\npaint.setpixel(p, ...)", "Sets a pixel of the window.", kTorvale},

    {"sound.load", "sound.load(filename)", "Reads a WAV or Ogg Vorbis file into a new sound; nil and why on failure.",
     kTorvale},
    {"sound.play", "sound.play(snd [, volume [, loop]])", "Starts playing a sound and returns its playback.", kTorvale},
    {"sound.stop", "sound.stop(playback)", "Stops one playback of a sound.", kTorvale},
    {"sound.stopall", "sound.stopall()", "Stops every sound that is playing.", kTorvale},

    {"window.capture", "window.capture(w)", "Returns a new image of what the window's client area shows.",
     kTorvale},
    {"window.close", "window.close(w)\nw:close()", "Closes the window as its close box does (onclose first).",
     kTorvale},
    {"window.create", "window.create([title [, x, y [, width, height [, resize]]]])\nwindow.create(table)",
     "Opens a window and returns its table.", kTorvale},
    {"window.createbutton",
     "window.createbutton(w, table)\nw:createbutton(table)\nwindow.createbutton(w, title, x, y [, width, height, "
     "buttontype, default, threestate, startgroup, pushlike, align, valign, textalign])",
     "Adds a push button, check box or radio button to the window.", kTorvale},
    {"window.createedit",
     "window.createedit(w, table)\nw:createedit(table)\nwindow.createedit(w, title, x, y [, width, height, readonly, "
     "password, multiline, hscroll, autohscroll, vscroll, autovscroll, align])",
     "Adds an edit box to the window.", kTorvale},
    {"window.createstatic",
     "window.createstatic(w, table)\nw:createstatic(table)\nwindow.createstatic(w, title, x, y [, width, height, "
     "etched, align, valign])",
     "Adds a text label to the window.", kTorvale},
    {"window.destroy", "window.destroy(obj)\nobj:destroy()", "Destroys a window or control now, without onclose.",
     kTorvale},
    {"window.disable", "window.disable(obj)\nc:disable()", "Stops a window or control from taking input.", kTorvale},
    {"window.enable", "window.enable(obj)\nc:enable()", "Lets a window or control take input again.", kTorvale},
    {"window.getcount", "window.getcount()", "Returns the number of open script windows.", kTorvale},
    {"window.getscale", "window.getscale()", "Returns the screen's scale: 1 at 96 DPI, 1.5 at 150 %.", kTorvale},
    {"window.getposition", "window.getposition(obj)\nobj:getposition()",
     "Returns a table with the place and size of a window or control.", kTorvale},
    {"window.gettitle", "window.gettitle(obj)\nobj:gettitle()",
     "Returns the title of a window or the text of a control.", kTorvale},
    {"window.hasmessages", "window.hasmessages()", "Returns true when a message waits for the script's windows.",
     kTorvale},
    {"window.invalidate", "window.invalidate(w [, erase])\nw:invalidate([erase])",
     "Asks for the window to be painted again (onpaint).", kTorvale},
    {"window.isenabled", "window.isenabled(obj)\nc:isenabled()", "Returns true when a window or control takes input.",
     kTorvale},
    {"window.isvalid", "window.isvalid(obj)\nobj:isvalid()",
     "Returns true while a window or control is open; false once it is closed or destroyed.", kTorvale},
    {"window.pumpmessages", "window.pumpmessages()",
     "Waits for the next message of the script's windows and handles it.", kTorvale},
    {"window.usescreenpixels", "window.usescreenpixels([on])",
     "Makes the script's coordinates the screen's own pixels, or with false 96-DPI pixels scaled.", kTorvale},
    {"window.setposition",
     "window.setposition(obj, x, y [, width, height])\nwindow.setposition(obj, table)\n"
     "obj:setposition(...)",
     "Moves and sizes a window or control.", kTorvale},
    {"window.settimer", "window.settimer(w, id, milliseconds)\nw:settimer(id, milliseconds)",
     "Starts a timer: the window fires ontimer every so many milliseconds.", kTorvale},
    {"window.settitle", "window.settitle(obj, text)\nobj:settitle(text)",
     "Sets the title of a window or the text of a control.", kTorvale},
};

// Unlike kNames, this list must be kept in ascending byte order by hand, because ReferenceAnchor
// searches it with binary_search and nothing sorts it. A new event put in the wrong place may not
// be found, and can hide its neighbours too. Watch names that share a beginning: "onmouseup" comes
// before "onmove" because 'u' is below 'v', and "onsize" before "onsizing" because 'e' is below
// 'i'.
const char* const kEvents[] = {
    "onblur",     "onchange",    "onchar",    "onclick",      "onclose",     "oncreate",     "ondblclick",
    "onerasebkgnd", "onevent",   "onfocus",   "onhscroll",    "onkeydown",   "onkeyup",      "onmaxtext",
    "onmousedown", "onmousemove", "onmouseout", "onmouseover", "onmouseup",  "onmousewheel", "onmove",
    "onmoving",   "onpaint",     "onpushed",  "onsettext",    "onsize",      "onsizing",     "ontimer",
    "onunpushed", "onupdate",    "onvscroll",
};

// Compares at most start.size() characters of text, so no substring is made. A text shorter than
// start compares unequal and gives false, and an empty start gives true for any text. Case counts:
// "Ma" doesn't begin "math".
bool Begins(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// Joins the names whose origin passes the test into one string with single spaces between them, in
// the catalogue's order. The parameter is a plain function pointer, so callers can pass a lambda
// only if it captures nothing. When no name passes, the result is empty.
std::string KeywordsWhere(bool (*wanted)(unsigned origin)) {
    std::string keywords;
    for (const LibraryName& entry : LibraryCatalogue()) {
        if (!wanted(entry.origin)) continue;
        // The space goes in before each name but the first, so the string has no space at either
        // end.
        if (!keywords.empty()) keywords += ' ';
        // Names go in whole, with their module: "math.sin" is one word of the list, and "math"
        // alone isn't added for it.
        keywords += entry.name;
    }
    return keywords;
}

}  // namespace

// Returns the same vector on each call. It isn't changed once built, so references to it and
// pointers into it, such as those FindLibraryName gives out, stay good for as long as the
// program's static objects live.
const std::vector<LibraryName>& LibraryCatalogue() {
    // The lambda runs on the first call only. C++ makes other threads that arrive during that call
    // wait for it to finish, so none sees the vector half sorted.
    static const std::vector<LibraryName> catalogue = [] {
        // Copies the rows because kNames is const and can't be sorted in place. The text isn't
        // duplicated: the copies point to the same string literals, which last as long as the
        // program.
        std::vector<LibraryName> sorted(std::begin(kNames), std::end(kNames));
        // The names are C strings, so strcmp is needed here: a plain < between two of them would
        // compare addresses. It orders by byte value, with capitals before '_' and '_' before
        // small letters, and a name before any longer one it begins: "_G", "_LUA_VERSION",
        // "_VERSION", "alert", and "load" before "loadfile". FindLibraryName has to search by this
        // same order.
        std::sort(sorted.begin(), sorted.end(),
                  [](const LibraryName& a, const LibraryName& b) { return std::strcmp(a.name, b.name) < 0; });
        return sorted;
    }();
    return catalogue;
}

// Finds the entry with exactly this name, case and module included, or returns nullptr. A module
// by itself is no entry: "math" gives nullptr although "math.abs" and others exist. The pointer
// belongs to the catalogue, so the caller must not free it.
const LibraryName* FindLibraryName(const std::string& name) {
    const std::vector<LibraryName>& catalogue = LibraryCatalogue();
    // Halves the sorted range until it reaches the first entry not below name. In the comparison
    // the right side is a std::string, so < compares the characters and not the addresses, in the
    // same byte order as the strcmp of the sort. If one of the two orders is changed, the other
    // must follow, or the search will miss names that are there.
    auto found = std::lower_bound(catalogue.begin(), catalogue.end(), name,
                                  [](const LibraryName& entry, const std::string& n) { return entry.name < n; });
    // lower_bound gives a place even when the name is missing, so both tests are needed.
    // "math.sine" lands on "math.sinh", the next entry up, and the equality test turns it down.
    // "xyz" lies above the last entry, "xpcall", and gives end(), which must not be dereferenced,
    // so that test comes first. &* turns the iterator into a plain pointer.
    return found != catalogue.end() && found->name == name ? &*found : nullptr;
}

// The reserved words of Lua 5.1, separated by single spaces. IsLuaKeyword depends on this form: a
// tab, a line break or a missing space between two words would stop it from finding them.
const char* LuaKeywords() {
    // The compiler joins the two literals into one, so the space after "until" is what keeps it
    // apart from "while".
    return "and break do else elseif end false for function if in local nil not or repeat return then true until "
           "while";
}

// Tells whether word is one of the reserved words, by looking for it between spaces in the list.
// Case counts, as in Lua: "End" is not a keyword. Pass a single word, since a text such as "break
// do" also stands in the list between spaces.
bool IsLuaKeyword(const std::string& word) {
    // The spaces added at both ends give the first and last words, "and" and "while", the same
    // borders as those in the middle.
    const std::string keywords = std::string(" ") + LuaKeywords() + " ";
    // The spaces around word make it match whole words only. "unti" is part of "until", but " unti
    // " isn't in the list, so it gives false, while " do " is there and gives true.
    return !word.empty() && keywords.find(" " + word + " ") != std::string::npos;
}

// Lists the names Lua has, including those Torvale replaces, such as "print" and "os.exit". The
// mask test lets these through because they carry the Lua flag as well as the other one.
std::string LuaLibraryKeywords() {
    return KeywordsWhere([](unsigned origin) { return (origin & kFromLua) != 0; });
}

// Lists the names that only Torvale has. The test is for equality and not a mask, so a name with
// both flags is left out here and stays in LuaLibraryKeywords alone. The two lists therefore share
// no name, and "print" can't be claimed by both.
std::string TorvaleLibraryKeywords() {
    return KeywordsWhere([](unsigned origin) { return origin == kFromTorvale; });
}

// Gives the names that could complete word, sorted and without repeats. Without a dot it offers
// globals and module names: "pa" gives "package", "paint" and "pairs". After a dot it offers the
// members of that module, with the module in front: "math.s" gives "math.sin", "math.sinh" and
// "math.sqrt". An empty list means there is nothing to offer.
std::vector<std::string> LibraryCompletions(const std::string& word) {
    // The last dot splits module from member. The catalogue's names have at most one dot, so a
    // word with two, such as "a.b.c", finds nothing: the part before its last dot contains a dot
    // itself, and no module name does.
    size_t dot = word.rfind('.');
    // Still empty at the early return below, which turns away words of no or one character without
    // a dot. The length test doesn't apply after a dot, so "io." lists the whole module at once.
    std::vector<std::string> names;
    // A keyword typed out in full is the language's word, whatever names begin with it
    // ("do" with "dofile"): a list there would take the key that ends the line.
    if ((dot == std::string::npos && word.size() < 2) || IsLuaKeyword(word)) return names;
    // Goes through the whole catalogue and doesn't search by halves, because a word without a dot
    // is compared with shortened names.
    for (const LibraryName& entry : LibraryCatalogue()) {
        // A copy, since the branch below may cut it short and the catalogue must keep the full
        // name.
        std::string name = entry.name;
        // When the name has no dot, find gives npos and substr keeps all of it, so "print" stays
        // "print" while "math.sin" becomes "math". In the other branch the entry's dot must be at
        // the same place as the word's and the characters before it must be equal. A global has no
        // dot, so its npos never equals dot and it is skipped.
        if (dot == std::string::npos) {
            // A global, or the module a member belongs to.
            name = name.substr(0, name.find('.'));
        } else if (name.find('.') != dot || name.compare(0, dot, word, 0, dot) != 0) {
            continue;
        }
        // With a dot, the module part is already known to match, so this decides on the member:
        // for "math.s" it keeps "math.sin" and drops "math.cos". For "math." every member passes.
        if (Begins(name, word)) names.push_back(name);
    }
    // The members of one module come once each, their module name as often as they.
    std::sort(names.begin(), names.end());
    // unique drops only repeats that stand next to each other, which is why the sort comes first.
    // Typing "ma" collects "math" once for each member of that module, and one is left here.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    // A word that is already complete, with nothing longer to offer, gets no list: "print" or
    // "math" ends up empty. "load" keeps its list, itself included, because "loadfile" and
    // "loadstring" are there too. This must come after the repeats are gone, or "math" would still
    // count many times and the size test would fail.
    if (names.size() == 1 && names[0] == word) names.clear();
    return names;
}

// Builds the text of a tip: the forms of the call, one a line, then the description on the last
// line. For "rgb" that is "rgb(r, g, b)", "rgb(table)" and the description, three lines in all.
// The name must be the catalogue's own, so "image.blit" works but the method form "img:blit" gives
// an empty string.
std::string LibraryCallTip(const std::string& name) {
    const LibraryName* entry = FindLibraryName(name);
    // Empty call text marks a value and not a function, such as "math.pi" or "io.stdout", which
    // has no call to show. The null test must stay first, as the second one reads through the
    // pointer. A row without a call needs "" in that field and not a null pointer, because its
    // first character is read here.
    if (entry == nullptr || *entry->calls == '\0') return std::string();
    return std::string(entry->calls) + "\n" + entry->description;
}

// Returns the event names in the order of kEvents. The vector is made on the first call and shared
// by later ones.
const std::vector<std::string>& LibraryEvents() {
    // Copied as written, without a sort, so the order ReferenceAnchor needs comes from the array
    // itself.
    static const std::vector<std::string> events(std::begin(kEvents), std::end(kEvents));
    return events;
}

// Turns a library or event name into the anchor of the heading that describes it, or an empty
// string when the name is unknown. Names of Torvale's have headings of their own, while plain Lua
// names share one for each module. A module name alone, such as "math", is neither an entry nor an
// event and gives an empty string.
std::string ReferenceAnchor(const std::string& name) {
    const LibraryName* entry = FindLibraryName(name);
    if (entry == nullptr) {
        // Events aren't in the catalogue, so they are tried only after the lookup there has
        // failed. Both calls return the same static vector, so begin() and end() belong to one
        // range.
        bool isEvent = std::binary_search(LibraryEvents().begin(), LibraryEvents().end(), name);
        return isEvent ? HeadingAnchor(name) : std::string();
    }
    // The mask also catches Lua names that Torvale replaces, so they lead to their own heading:
    // "math.random" gives "mathrandom", while "math.sin" goes on to the shared heading below.
    if ((entry->origin & kFromTorvale) != 0) return HeadingAnchor(name);
    size_t dot = name.find('.');
    // "math.sin" becomes the heading "Lua: math" and then the anchor "lua-math". A name without a
    // dot, such as "pairs" or "_G", goes to "lua-basic-functions". These headings and those of the
    // reference must agree: if either is reworded, the anchor no longer points anywhere.
    return HeadingAnchor("Lua: " + (dot == std::string::npos ? std::string("basic functions") : name.substr(0, dot)));
}

// Makes an anchor from a heading one byte at a time: capitals become small, spaces become hyphens,
// small letters, digits, '_' and '-' stay, and everything else is dropped. "image.blit" gives
// "imageblit" and "_LUA_VERSION" gives "_lua_version". Headings that differ only in case or in
// dropped characters get the same anchor, and nothing is added to tell them apart.
std::string HeadingAnchor(const std::string& heading) {
    std::string anchor;
    // Each space gives its own hyphen, so runs aren't joined: "a - b" becomes "a---b". The bytes
    // of a non-ASCII character in UTF-8 fall in none of the ranges and disappear.
    for (char c : heading) {
        // The ranges are written out, so the result doesn't change with the program's locale, as
        // it could with tolower.
        if (c >= 'A' && c <= 'Z')
            anchor += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')
            anchor += c;
        else if (c == ' ')
            anchor += '-';
    }
    return anchor;
}

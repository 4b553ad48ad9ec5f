// The source editor: a Scintilla control with Lexilla's Lua lexer, its keyword lists,
// its style table, and access to its text as raw bytes.
#pragma once

#include <windows.h>

#include <array>
#include <string>

struct EditorStyle {
    COLORREF foreground;
    COLORREF background;
    bool italic;
    bool bold;
    const char* name;  // kept with the entry, shown nowhere
};

struct EditorSettings {
    std::string fontName;
    int fontSize;  // points
    int tabWidth;
    // Entry 0 is the default style, entry 1 the error marker's colours, entry i >= 2
    // the lexer's style i - 1.
    std::array<EditorStyle, 16> styles;
};

// Lucida Console 11, tabs of 4, and the Lua colours.
EditorSettings DefaultEditorSettings();

// The editor as a child of `parent` with control id `id`; null when it cannot be made.
HWND CreateEditor(HWND parent, UINT id);
// Line numbers, the Lua lexer and its keyword lists, then the styles.
void ConfigureEditor(HWND editor, const EditorSettings& settings);
void ApplyEditorStyles(HWND editor, const EditorSettings& settings);

// Removes the error marker from every line, then puts it on script line `line` (counted
// from 1) when that is above 0.
void SetErrorMarker(HWND editor, int line);

std::string GetEditorText(HWND editor);
// Replaces the whole text, zero bytes included.
void SetEditorText(HWND editor, const std::string& text);

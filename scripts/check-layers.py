#!/usr/bin/env python3
"""Holds every source folder to the layer tables of docs/architecture.md.

A file may include headers of its own folder and of the folders whose targets its folder's
targets link, directly or through others (the "Links" table); a folder marked "no" under
Windows includes a Windows header only where it is built for Windows (inside #ifdef _WIN32,
or in a file its CMakeLists.txt builds only inside if(WIN32)), and one marked "no" under Lua
includes no header of Lua. Prints each include that breaks a rule and fails; prints nothing
when all keep them.

usage: check-layers.py SOURCE_ROOT
"""
import os
import re
import sys

WINDOWS_HEADERS = {"windows.h", "windowsx.h", "commctrl.h", "commdlg.h", "shellapi.h", "mmsystem.h",
                   "shlobj.h", "objbase.h", "dwmapi.h", "uxtheme.h", "winuser.h", "wingdi.h"}
LUA_HEADERS = {"core/lua.hpp", "lua.h", "lauxlib.h", "lualib.h", "lua.hpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
CONDITION = re.compile(r"^\s*#\s*(if|ifdef|ifndef|elif|else|endif)\b(.*)")


def table_rows(text, heading):
    """The cells of each row of the Markdown table whose header row starts with `heading`."""
    rows, inside = [], False
    for line in text.splitlines():
        if line.startswith("| " + heading):
            inside = True
            continue
        if inside:
            if not line.startswith("|"):
                break
            cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
            if not set(cells[0]) <= set("-"):
                rows.append(cells)
    return rows


def names(cell):
    return re.findall(r"`([^`]+)`", cell)


def read_tables(architecture):
    links = {}
    for cells in table_rows(architecture, "Target | Links"):
        for target in names(cells[0]):
            links[target] = names(cells[1])
    folders = {}
    for cells in table_rows(architecture, "Row | Folder"):
        folder = names(cells[1])[0].rstrip("/")
        # The programs are named with their extension in one table and without in the other.
        targets = [re.sub(r"\.exe$", "", target) for target in names(cells[2])]
        folders[folder] = {"targets": targets, "windows": cells[3] == "yes", "lua": cells[4] == "yes"}
    return links, folders


def reachable(target, links, seen):
    for linked in links.get(target, []):
        if linked not in seen:
            seen.add(linked)
            reachable(linked, links, seen)
    return seen


def folder_of(path, folders):
    """The folder of the table that holds `path` (the deepest one), or None."""
    best = None
    for folder in folders:
        if (path == folder or path.startswith(folder + "/")) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def windows_only_sources(root, folder):
    """The file names the folder's CMakeLists.txt names only inside if(WIN32) blocks."""
    inside, outside, stack = set(), set(), []
    try:
        with open(os.path.join(root, folder, "CMakeLists.txt"), encoding="utf-8") as lists:
            for line in lists:
                code = line.split("#", 1)[0]
                word = re.match(r"\s*(if|elseif|else|endif)\s*\((.*)", code)
                if word:
                    if word.group(1) == "if":
                        stack.append(word.group(2).strip().startswith("WIN32"))
                    elif word.group(1) in ("elseif", "else") and stack:
                        stack[-1] = False
                    elif word.group(1) == "endif" and stack:
                        stack.pop()
                for name in re.findall(r"[\w./-]+\.(?:cpp|c)\b", code):
                    (inside if any(stack) else outside).add(name)
    except FileNotFoundError:
        pass
    return inside - outside


def check_file(root, path, folder, folders, allowed, windows_only):
    problems = []
    rules = folders[folder]
    # One entry per open #if: whether this branch is built only for Windows.
    stack = []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            condition = CONDITION.match(line)
            if condition:
                word, rest = condition.group(1), condition.group(2)
                if word in ("if", "ifdef", "ifndef"):
                    stack.append(word != "ifndef" and "_WIN32" in rest and "!" not in rest)
                elif word in ("elif", "else") and stack:
                    stack[-1] = False
                elif word == "endif" and stack:
                    stack.pop()
                continue
            include = INCLUDE.match(line)
            if not include:
                continue
            quoted, header = include.group(1) == '"', include.group(2)
            where = f"{path}:{number}: {header}"
            if not rules["windows"] and header.lower() in WINDOWS_HEADERS and not any(stack) and not windows_only:
                problems.append(f"{where}: {folder}/ builds without Windows")
            if not rules["lua"] and header in LUA_HEADERS:
                problems.append(f"{where}: {folder}/ does not call Lua")
            target = folder_of(header, folders) if quoted else None
            if target is not None and target != folder and target not in allowed:
                problems.append(f"{where}: {folder}/ may include only {', '.join(sorted(allowed)) or 'nothing'}")
    return problems


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    with open(os.path.join(root, "docs", "architecture.md"), encoding="utf-8") as page:
        links, folders = read_tables(page.read())
    if not links or not folders:
        sys.exit("check-layers: no layer tables in docs/architecture.md")
    folder_of_target = {target: folder for folder, rules in folders.items() for target in rules["targets"]}
    problems = []
    for folder, rules in sorted(folders.items()):
        targets = set()
        for target in rules["targets"]:
            targets |= reachable(target, links, set())
        allowed = {folder_of_target[t] for t in targets if t in folder_of_target} - {folder}
        windows_only = windows_only_sources(root, folder)
        for directory, subfolders, files in os.walk(os.path.join(root, folder)):
            relative = os.path.relpath(directory, root).replace(os.sep, "/")
            # A folder of its own in the table is checked as itself.
            subfolders[:] = [s for s in subfolders if f"{relative}/{s}" not in folders]
            for name in sorted(files):
                if name.endswith((".h", ".hpp", ".cpp", ".c", ".def", ".rc")):
                    problems += check_file(root, f"{relative}/{name}", folder, folders, allowed,
                                           os.path.relpath(f"{relative}/{name}", folder) in windows_only)
    for problem in problems:
        print(problem)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()

// The state of a paused run as the IDE shows it, apart from the main window: the running
// line the script waits at (0 while it runs or between runs), the document whose tab shows
// the arrows (the run's, or that of a file the script loaded), whether a value tip shows,
// and the source the Variables window reads (the paused script's call stack, variables
// and table entries, read on the paused worker through the engine's debugger). Where the
// run's lines now are in the editor, and what a chosen call stack level shows there, the
// main window answers through the functions it hands in.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/run_controller.h"
#include "ide/variables_window.h"

class CScriptDocument;

class CDebugSession : public IDebugSource {
public:
    using LineMap = std::function<int(int line)>;
    using LevelShown = std::function<void(int level, const DebugFrame& frame)>;
    CDebugSession(CRunController& run, LineMap editorLine, LevelShown levelChosen);

    // The value `name` has at call stack level `level` of the paused script; false when
    // it has none there.
    bool Find(int level, const std::string& name, DebugValue& value);

    // IDebugSource.
    std::vector<DebugFrame> CallStack() override;
    std::vector<DebugValue> Variables(int level) override;
    DebugEntries Entries(DebugNode node, size_t first) override;
    void OnLevelChosen(int level, const DebugFrame& frame) override { m_levelChosen(level, frame); }
    int EditorLine(int line) override { return m_editorLine(line); }

    int pausedLine = 0;
    // The documents that hold the paused arrow and the chosen level's arrow; null when no
    // tab does (the main window clears them when that tab closes).
    CScriptDocument* arrowDocument = nullptr;
    CScriptDocument* levelDocument = nullptr;
    bool valueTipShown = false;

private:
    CRunController& m_run;
    LineMap m_editorLine;
    LevelShown m_levelChosen;
};

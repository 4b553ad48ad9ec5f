/*
 * Answers questions about a paused script by handing the debugger's Inspect a lambda that stores
 * the inspector's answer in the caller's variables.
 */
#include "ide/debug_session.h"

#include <utility>

CDebugSession::CDebugSession(CRunController& run, LineMap editorLine, LevelShown levelChosen)
    : m_run(run), m_editorLine(std::move(editorLine)), m_levelChosen(std::move(levelChosen)) {}

// The lambda writes to a local by reference, so Inspect must have finished with it on return; if
// it is not run, the list stays empty.
std::vector<DebugFrame> CDebugSession::CallStack() {
    std::vector<DebugFrame> frames;
    m_run.Engine().Debugger().Inspect([&frames](CScriptInspector& inspector) { frames = inspector.CallStack(); });
    return frames;
}

std::vector<DebugValue> CDebugSession::Variables(int level) {
    std::vector<DebugValue> values;
    m_run.Engine().Debugger().Inspect(
        [&values, level](CScriptInspector& inspector) { values = inspector.Variables(level); });
    return values;
}

DebugEntries CDebugSession::Entries(DebugNode node, size_t first) {
    DebugEntries entries;
    m_run.Engine().Debugger().Inspect(
        [&entries, node, first](CScriptInspector& inspector) { entries = inspector.Entries(node, first); });
    return entries;
}

bool CDebugSession::Find(int level, const std::string& name, DebugValue& value) {
    bool found = false;
    // `found` starts false, so a lambda that is not run reads as a name not found.
    m_run.Engine().Debugger().Inspect(
        [&](CScriptInspector& inspector) { found = inspector.Find(level, name, value); });
    return found;
}

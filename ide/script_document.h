// One open script: its plain state (DocumentState: path, title, byte-order mark, example
// folder, modified flag) and what it keeps for the editor, the tab strip and the main
// window: its own Scintilla document with its text, undo history, breakpoints and other
// markers, syntax squiggle and annotation (EditorDocumentView, with the view state the
// editor gives back when it shows the document again), its text's version for the syntax
// check, and its recovery copy with the lock that keeps it this instance's.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ide/editor.h"
#include "ide/recovery_file.h"
#include "ide_logic/document_list.h"

class CScriptDocument : public DocumentState {
public:
    // A new empty document made through `editor`, which must outlive it.
    explicit CScriptDocument(CEditor& editor);
    ~CScriptDocument();
    CScriptDocument(const CScriptDocument&) = delete;
    CScriptDocument& operator=(const CScriptDocument&) = delete;

    EditorDocumentView& View() { return m_view; }
    // A fresh Untitled document nobody typed in, while `editor` shows it: opening a
    // script takes its place.
    bool IsUntouched(const CEditor& editor) const;

    // The text's version: a number the main window gives each change of any document's
    // text, so that a syntax check's result names the one text it is of.
    unsigned textVersion = 0;
    // The recovery copy written or restored for the script, the lock that keeps it this
    // instance's, and the script path it is a copy of; empty when none.
    std::string recoveryFile;
    CRecoveryLock recoveryLock;
    std::string recoveryScript;

private:
    CEditor& m_editor;
    EditorDocumentView m_view;
};

// What a run takes from the document it started from and keeps until the next run: the
// document (null once its tab closed), the folder the run started in, the chunk name its
// lines are reported under, the map from its running lines to the document's lines, and
// the breakpoints handed to it, as running lines during the run.
struct RunSession {
    CScriptDocument* document = nullptr;
    std::string folder;
    std::string chunkName;
    RunLineMap lines;
    std::vector<int> breakpoints;
    // The other saved scripts open in tabs, the files the run may load, with their lines
    // as the run found them: at its start, or when their tab opened during it.
    std::vector<std::pair<CScriptDocument*, RunLineMap>> files;
    RunLineMap* FileLines(const CScriptDocument* file) {
        for (auto& entry : files)
            if (entry.first == file) return &entry.second;
        return nullptr;
    }
};

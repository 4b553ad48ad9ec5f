// The Lua state of one script run and the helpers every library function uses.
//
// An owning engine (one per frame) creates a fresh state for each run. Library C
// functions wrap the lua_State Lua hands them in a short-lived attached engine; stack
// work acts on that thread, and the run's bookkeeping is forwarded to the owning engine.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/lua.hpp"

class CScriptEngine {
public:
    CScriptEngine();
    explicit CScriptEngine(lua_State* L);
    virtual ~CScriptEngine();
    CScriptEngine(const CScriptEngine&) = delete;
    CScriptEngine& operator=(const CScriptEngine&) = delete;

    void Attach(lua_State* L);
    void Detach();
    void Reset();
    bool Create(bool openLibraries);
    void Close();
    static CScriptEngine* FromState(lua_State* L);
    lua_State* GetState() const { return m_state; }

    // Run control; forwarded to the owning engine when attached.
    void SetScript(const std::string& text, const std::string& chunkName);
    void SetFrameWindow(HWND frame);
    HWND GetFrameWindow();
    bool Execute();
    bool IsRunning();
    bool IsHaltRequested();
    void Halt(const std::string& reason);
    // Ends the script as if its chunk had returned: the run counts as finished. Called
    // on the worker by os.exit, which would otherwise end the whole program. Unwinds at
    // once unless a halt came first, which then keeps its report and ends the run.
    void Exit();
    void GetResultText(std::string& out);
    void EnableBreakpoints(bool enabled);
    void AddBreakpoint(int line);
    void RemoveBreakpoint(int line);
    void RemoveAllBreakpoints();
    virtual void OnBreakpoint(int line);
    virtual void OnHalt();

    // Registration on this engine's own state.
    void PushFunction(lua_CFunction fn);
    void SetGlobal(const std::string& name);
    void RegisterFunction(const std::string& name, lua_CFunction fn);
    void SetGlobalString(const std::string& name, const std::string& value);
    void SetGlobalNumber(const std::string& name, double value);
    void SetPlainGlobal(const std::string& name);
    void GetGlobal(const std::string& name);

    // Argument readers: true when `out` was written. With `raise`, misuse raises an
    // argument error whose text begins with "expecting" and does not return.
    bool GetString(std::string& out, int index, bool raise);
    bool GetBoolean(bool& out, int index, bool raise);
    bool GetInteger(int& out, int index, bool raise);
    bool GetNumber(double& out, int index, bool raise);

    // Table readers; `table` is the table's positive stack index, and errors always
    // name argument 1.
    bool GetTableString(std::string& out, const std::string& key, bool raise, int table);
    bool GetTableInteger(int& out, const std::string& key, bool raise, int table);
    bool GetTableIntegerAt(int& out, int i, bool raise, int table);
    bool GetTableBoolean(bool& out, const std::string& key, bool raise, int table);
    bool GetTableHandle(void*& out, int typeId, const std::string& key, bool raise, int table);

    // Colour tables: components by position, short key (r, g, b, a) or long key (red,
    // green, blue, alpha), packed with red in the lowest byte; alpha defaults to 255.
    // A missing colour or one that is not a table fails ("expecting color").
    bool GetColor(COLORREF& out, int index, bool raise);
    bool GetColorAlpha(DWORD& out, int index, bool raise);
    // Push a new colour table with every component under all three of its names.
    void PushColor(COLORREF packed);
    void PushColorAlpha(DWORD packed);

    // Field and table operations.
    void PushTableField(const std::string& key, int table);
    void GetField(int table, const std::string& key);
    void SetField(int table, const std::string& key);
    void GetTable(int table);
    void SetTable(int table);
    int Next(int table);
    void SetMetatable(int index);
    void SetFieldString(const std::string& key, const std::string& value);
    void SetFieldInteger(const std::string& key, int value);
    void SetFieldBoolean(const std::string& key, bool value);
    void SetFieldNumber(const std::string& key, double value);
    void SetFieldFunction(const std::string& key, lua_CFunction fn);
    void SetFieldHandle(const std::string& key, void* native, int typeId);
    void NewTable();
    // Pushes a new empty table made into a script object.
    void NewObject();
    void PushInteger(int value);
    void PushNumber(double value);
    void PushBoolean(bool value);
    void PushString(const std::string& value);
    void PushNil();
    void PushValue(int index);
    void Pop(int n);
    void SetTop(int index);
    int GetTop();
    void Remove(int index);
    void Insert(int index);
    bool IsTable(int index);
    bool IsNil(int index);
    bool IsFunction(int index);
    bool IsBoolean(int index);
    bool IsNumber(int index);
    bool IsString(int index);
    bool ToBoolean(int index);
    int ToInteger(int index);
    const char* ToString(int index);
    size_t GetLength(int index);
    void Call(int nargs, int nresults);
    bool PCall(int nargs, int nresults);
    [[noreturn]] void Error();
    [[noreturn]] void RaiseError(const std::string& message);
    [[noreturn]] void ArgError(int index, const std::string& message);

    // Handles: native pointers handed to scripts as light userdata and checked when
    // they come back.
    int RegisterHandleType(const std::string& name);
    void AddHandle(void* native, int typeId);
    void RemoveHandle(void* native, int typeId);
    void PushHandle(void* native, int typeId);

    // Diagnostics through the script's own print.
    void Print(const std::string& text);
    void DumpStack();

private:
    struct HandleRecord {
        int typeId;
        void* native;
    };
    // Records in the order they were added; the light userdata a script holds is the
    // address of its record, so the set of live addresses validates it in O(1).
    struct HandleTable {
        std::vector<std::unique_ptr<HandleRecord>> records;
        std::unordered_map<const void*, const HandleRecord*> byAddress;
    };

    CScriptEngine& Owner();
    // Pushes t[key] of the table at `table`; false when that is not a table.
    bool PushTableValue(int table, const std::string& key, bool raise);
    // Pops a table value that does not fit and reports `expected` when raising.
    bool RejectTableValue(const std::string& expected, bool raise);
    void EnsureStack(int extra);
    static void HookProc(lua_State* L, lua_Debug* ar);
    [[noreturn]] void RaiseHalt(lua_State* L);
    void OnLineHook(lua_State* L, int line);
    static void* Allocate(void* ud, void* ptr, size_t osize, size_t nsize);
    const HandleRecord* FindHandle(void* native, int typeId);
    const HandleRecord* LookupHandle(const void* address);
    std::string HandleTypeName(int typeId);

    lua_State* m_state = nullptr;
    bool m_attached = false;
    std::string m_scriptText;
    std::string m_chunkName;
    std::atomic<bool> m_running{false};
    std::vector<int> m_breakpoints;
    bool m_breakpointsEnabled = false;
    std::atomic<bool> m_haltRequested{false};
    // The outcome written by the worker at the end of Execute.
    std::string m_resultText;
    // Halt writes its text here, never into m_resultText, so a halt that arrives while
    // the worker records its own outcome cannot interleave with that write. The first
    // Halt of a run claims the text; later ones change nothing.
    std::string m_haltText;
    std::atomic<bool> m_haltClaimed{false};
    // Set by Exit; the halt flag carries the request so that no pcall swallows it.
    bool m_exitRequested = false;
    HandleTable m_handles;
    std::vector<std::string> m_handleTypeNames;
    HWND m_frameWindow = nullptr;
};

// A fresh engine with the standard libraries for Lua-level tests, run on this thread.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/script_engine.h"
#include "core/script_stack.h"

class ScriptFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine.Create(true)); }

    // Runs `script`; returns Execute's answer.
    bool Run(const std::string& script) {
        engine.SetScript(script, "test.lua");
        return engine.Execute();
    }

    std::string Result() {
        std::string text;
        engine.GetResultText(text);
        return text;
    }

    std::string Global(const char* name) {
        Stack().GetGlobal(name);
        const char* s = Stack().ToString(-1);
        std::string text = s != nullptr ? s : "<not a string>";
        Stack().Pop(1);
        return text;
    }

    // Runs `body` as a function under pcall and returns tostring of what it returned
    // or of the error it raised.
    std::string Eval(const std::string& body) {
        if (!Run("local ok, r = pcall(function() " + body + " end) result = tostring(r)"))
            return "run failed: " + Result();
        return Global("result");
    }

    // A view of the state's main stack, for registering and reading globals.
    CScriptStack Stack() { return CScriptStack(engine.GetState()); }
    // Runs one of the library's registration functions on the state.
    void Register(void (*registration)(CScriptStack&)) {
        CScriptStack s = Stack();
        registration(s);
    }

    CScriptEngine engine;
};

// Errors raised from a one-line script carry this position.
#define AT "[string \"test.lua\"]:1: "

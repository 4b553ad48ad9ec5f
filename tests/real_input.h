// Input as a person gives it: keys and clicks that go through the X server (xdotool) and
// reach the program as the hardware's would, through Wine's desktop, its focus and its
// activation, which posted messages pass by.
#pragma once

#include <functional>
#include <string>

// Runs `command` in the Unix shell and waits for it, calling `serve` meanwhile (the
// thread's windows answer as it types); false when it failed or did not end within 20 s.
bool RunUnixCommand(const std::string& command, const std::function<void()>& serve);

// xdotool with `arguments` ("key Return", "mousemove 10 20 click 1"); screen coordinates
// are the X server's, which the project's Wine desktop covers from its corner.
bool RealInput(const std::string& arguments, const std::function<void()>& serve);
// Types `text` key by key, 30 ms apart, as a person would ("\n" is Enter).
bool RealTyping(const std::string& text, const std::function<void()>& serve);

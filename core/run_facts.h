// What a run notes for explaining its end afterwards (core/error_hint.h): kept by the
// engine from one Create to the next, so a front end reads them once the run is over.
// Written on the worker; read on the frame after the run's end message.
#pragma once

#include <string>
#include <vector>

// A load that returned nil: image.load or sound.load.
struct FailedLoad {
    std::string call;     // as the script wrote it: image.load("hosue.png")
    int line = 0;         // of the script; 0 when called from elsewhere
    std::string message;  // the failure's, as returned
    bool missing = false; // no such file
    std::string folder;   // where a relative name was looked for
};

struct RunFacts {
    std::vector<FailedLoad> failedLoads;
    // The script ended with windows open and never pumped their messages.
    bool windowsLeftUnpumped = false;
};

#include "host/known_names.h"

#include "catalogue/library_catalogue.h"
#include "keys/key_names.h"

const KnownNames& RunKnownNames() {
    static const KnownNames known = [] {
        KnownNames k;
        for (const LibraryName& entry : LibraryCatalogue()) {
            k.names.push_back(entry.name);
            if (*entry.calls == '\0') k.values.push_back(entry.name);
        }
        for (int code = 0; code < 256; ++code)
            if (const char* name = KeyName(code)) k.names.push_back(std::string("input.key.") + name);
        // Made by the first window.create of a run, so no run registers it (the catalogue
        // lists what a run finds ready), yet a script reads it.
        k.names.push_back("window.openwindows");
        k.values.push_back("window.openwindows");
        return k;
    }();
    return known;
}

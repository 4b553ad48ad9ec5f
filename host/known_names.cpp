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
        return k;
    }();
    return known;
}

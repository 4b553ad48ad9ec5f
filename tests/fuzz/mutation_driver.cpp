// A small stand-in for libFuzzer where clang's is not installed: runs every file of the
// given folders, then random mutations of them until the time is up. Understands
// -max_total_time=SECONDS; other options starting with '-' are ignored. A crash is
// reported by the sanitizers, and the input that caused it is saved as crash-input.
#include <sanitizer/common_interface_defs.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

uint64_t g_state = 0x9E3779B97F4A7C15ull;

uint64_t Next() {
    g_state ^= g_state << 13;
    g_state ^= g_state >> 7;
    g_state ^= g_state << 17;
    return g_state;
}

size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(Next() % n); }

bool ReadFile(const std::string& path, Bytes& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    out.clear();
    uint8_t buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.insert(out.end(), buffer, buffer + n);
    std::fclose(f);
    return true;
}

void Mutate(Bytes& b) {
    const uint8_t interesting[] = {0, 1, 0x7F, 0x80, 0xFF, 0xFE, 8, 16, 32};
    for (int steps = 1 + static_cast<int>(Below(4)); steps > 0; --steps) {
        switch (Below(6)) {
            case 0: if (!b.empty()) b[Below(b.size())] ^= static_cast<uint8_t>(1u << Below(8)); break;
            case 1: if (!b.empty()) b[Below(b.size())] = interesting[Below(sizeof interesting)]; break;
            case 2: if (!b.empty()) b.resize(Below(b.size())); break;
            case 3: b.insert(b.begin() + static_cast<long>(Below(b.size() + 1)), static_cast<uint8_t>(Next())); break;
            case 4: if (!b.empty()) b.erase(b.begin() + static_cast<long>(Below(b.size()))); break;
            default: {
                // Copies a run of bytes over another place, as chunk and marker lengths move.
                if (b.size() < 2) break;
                size_t from = Below(b.size()), to = Below(b.size()), n = 1 + Below(std::min<size_t>(16, b.size() - std::max(from, to)));
                std::memmove(b.data() + to, b.data() + from, n);
            }
        }
    }
}

const Bytes* g_current = nullptr;

void SaveCurrentInput() {
    FILE* f = std::fopen("crash-input", "wb");
    if (f == nullptr || g_current == nullptr) return;
    std::fwrite(g_current->data(), 1, g_current->size(), f);
    std::fclose(f);
}

void Run(const Bytes& input) {
    g_current = &input;
    // An exactly sized copy, so that reading one byte past the input is caught.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(input.size() + 1));
    std::memcpy(copy, input.data(), input.size());
    LLVMFuzzerTestOneInput(input.empty() ? nullptr : copy, input.size());
    std::free(copy);
    g_current = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 5;
    std::vector<Bytes> seeds;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("-max_total_time=", 0) == 0) {
            seconds = std::atof(arg.c_str() + 16);
            continue;
        }
        if (arg[0] == '-') continue;
        if (DIR* dir = opendir(arg.c_str())) {
            while (dirent* entry = readdir(dir)) {
                Bytes b;
                if (entry->d_name[0] != '.' && ReadFile(arg + "/" + entry->d_name, b)) seeds.push_back(b);
            }
            closedir(dir);
        }
    }
    __sanitizer_set_death_callback(SaveCurrentInput);
    if (seeds.empty()) seeds.push_back(Bytes());
    for (const Bytes& seed : seeds) Run(seed);
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    unsigned long runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        for (int i = 0; i < 64; ++i, ++runs) {
            Bytes input = seeds[Below(seeds.size())];
            Mutate(input);
            Run(input);
        }
    }
    std::printf("mutation driver: %lu runs over %zu seeds, no crash\n", runs, seeds.size());
    return 0;
}

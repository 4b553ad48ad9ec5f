// The project's fuzzing engine, linked into each fuzz target where libFuzzer's main would
// be, so that every machine fuzzes with the same g++ and sanitizers:
//   fuzz-TARGET [-seed=N] [-max_total_time=SECONDS] PATH...
// Runs every input once (each PATH is a file or a folder of files, taken in name order);
// with a time, then runs random mutations of them until the time is up. The seed of the
// mutations is printed and the same seed gives the same sequence of inputs. Each input
// is written to TARGET.input in the working folder before it runs, so a crash leaves it
// behind; a run that ends cleanly removes the file.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

// xorshift64, started from the seed through one splitmix64 step (a zero state would stay
// zero).
uint64_t g_state = 1;

void Seed(uint64_t seed) {
    uint64_t z = seed + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    g_state = (z ^ (z >> 31)) | 1;
}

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
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// The inputs named by one argument, appended in name order; false when it names nothing
// readable.
bool LoadInputs(const std::string& path, std::vector<Bytes>& inputs) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return false;
    std::vector<std::string> files;
    if (S_ISDIR(info.st_mode)) {
        DIR* dir = opendir(path.c_str());
        if (dir == nullptr) return false;
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') files.push_back(path + "/" + entry->d_name);
        closedir(dir);
        std::sort(files.begin(), files.end());
    } else {
        files.push_back(path);
    }
    for (const std::string& file : files) {
        Bytes b;
        if (!ReadFile(file, b)) return false;
        inputs.push_back(std::move(b));
    }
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

std::string g_inputPath;

void Run(const Bytes& input) {
    FILE* f = std::fopen(g_inputPath.c_str(), "wb");
    if (f == nullptr || (!input.empty() && std::fwrite(input.data(), 1, input.size(), f) != input.size()) ||
        std::fclose(f) != 0) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", g_inputPath.c_str());
        std::exit(2);
    }
    // The copy ends where a page that cannot be read begins: the sanitizers see no reads
    // inside the image libraries, but a read past the end faults there too. An empty input
    // still comes at a valid pointer, as libFuzzer gives it.
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t span = (input.size() + page - 1) / page * page + page;
    void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED || mprotect(static_cast<uint8_t*>(mapped) + span - page, page, PROT_NONE) != 0) {
        std::perror("fuzz: mmap");
        std::exit(2);
    }
    uint8_t* copy = static_cast<uint8_t*>(mapped) + span - page - input.size();
    if (!input.empty()) std::memcpy(copy, input.data(), input.size());
    LLVMFuzzerTestOneInput(copy, input.size());
    munmap(mapped, span);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 0;
    uint64_t seed = std::random_device()();
    std::vector<Bytes> inputs;
    std::string program = argv[0];
    g_inputPath = program.substr(program.find_last_of('/') + 1) + ".input";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("-max_total_time=", 0) == 0) {
            seconds = std::atof(arg.c_str() + 16);
        } else if (arg.rfind("-seed=", 0) == 0) {
            seed = std::strtoull(arg.c_str() + 6, nullptr, 10);
        } else if (!LoadInputs(arg, inputs)) {
            std::fprintf(stderr, "fuzz: cannot read %s\n", arg.c_str());
            return 2;
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "usage: %s [-seed=N] [-max_total_time=SECONDS] FILE-OR-FOLDER...\n", argv[0]);
        return 2;
    }
    std::printf("fuzz: seed %llu\n", static_cast<unsigned long long>(seed));
    std::fflush(stdout);
    Seed(seed);
    for (const Bytes& input : inputs) Run(input);
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    unsigned long runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        for (int i = 0; i < 64; ++i, ++runs) {
            Bytes input = inputs[Below(inputs.size())];
            Mutate(input);
            Run(input);
        }
    }
    std::remove(g_inputPath.c_str());
    std::printf("fuzz: %zu inputs and %lu mutations of them, no crash\n", inputs.size(), runs);
    return 0;
}

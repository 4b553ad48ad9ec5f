// native-decode PNG JPEG: Debian's own libpng and libjpeg-turbo decoding the benchmark's
// pictures natively, into fresh and into reused memory; image-bench sets its figures
// against them. Prints one line per file: fresh and reused milliseconds.
#include <sys/mman.h>

#include <chrono>
#include <cstdio>

#include "bench/bare_decode.h"

double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

uint8_t* FreshBlock(size_t bytes) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : static_cast<uint8_t*>(block);
}

void FreeBlock(uint8_t* block, size_t bytes) { munmap(block, bytes); }

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: native-decode PNG JPEG\n");
        return 3;
    }
    std::vector<uint8_t> reused;
    for (DecodeTimes times : {TimeDecodes(BarePng, argv[1], 7, reused), TimeDecodes(BareJpeg, argv[2], 7, reused)})
        std::printf("%.3f %.3f\n", times.fresh, times.reused);
    return 0;
}

// Reading a Windows program file (PE): its sections, where its image ends, and one of its
// resources. What checks an exported program (a well-formed image with nothing after its
// last section, its files among its resources) and finds the player's own resources.
// No windows: it reads bytes, so it also builds natively.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PeSection {
    std::string name;
    uint32_t virtualAddress = 0;
    uint32_t virtualSize = 0;
    uint32_t rawOffset = 0;
    uint32_t rawSize = 0;
};

struct PeImage {
    bool is64 = false;
    uint16_t machine = 0;
    std::vector<PeSection> sections;
    uint32_t resourceAddress = 0;  // the resource directory's place and size in the image
    uint32_t resourceSize = 0;
    // Where the file's last section ends: a well-formed image has no byte after it.
    uint64_t imageEnd = 0;
};

// False, with the reason, when `bytes` is no well-formed PE image.
bool ReadPeImage(const std::string& bytes, PeImage& image, std::string* problem);

// A resource id as the directory keys it: a number, or a name (ASCII here).
struct PeResourceId {
    uint16_t number;
    const char* name;  // null for a number
};
// The bytes of the first language of resource (type, name); false when there is none.
bool FindPeResource(const std::string& bytes, const PeImage& image, PeResourceId type, PeResourceId name,
                    std::string& data);
// The numbers of every resource of `type` (the names are left out).
std::vector<uint16_t> PeResourceNumbers(const std::string& bytes, const PeImage& image, PeResourceId type);

/*
 * Parses a Windows program held in a byte string and looks up resources in it. ReadPeImage comes
 * first: it checks the headers and fills the PeImage whose sections turn image addresses into file
 * offsets. The lookups then walk the resource tree from type to name to language, and must be
 * given the same bytes the image was read from. Read checks no bounds, so each range is tested
 * with Holds beforehand.
 */
#include "export/pe_image.h"

namespace {

// The lowest byte comes first: 0B 02 reads as 0x20B. `size` is at most 4, and the unsigned cast
// keeps bytes of 0x80 and up from spreading their sign.
uint32_t Read(const std::string& bytes, uint64_t at, int size) {
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) value |= uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// Subtracting after the first test avoids the overflow that at + size could have.
bool Holds(const std::string& bytes, uint64_t at, uint64_t size) { return at <= bytes.size() && size <= bytes.size() - at; }

// The file offset of an address of the image, or -1 when no section's bytes hold it.
int64_t OffsetOf(const PeImage& image, uint32_t address, uint32_t size) {
    for (const PeSection& s : image.sections) {
        // The sums are 64-bit so that an address near the top cannot wrap. The raw size counts,
        // not the virtual one, since only raw bytes are in the file. With a section at 0x2000
        // stored at 0x600, address 0x2010 gives 0x610.
        if (address >= s.virtualAddress && uint64_t(address) + size <= uint64_t(s.virtualAddress) + s.rawSize)
            return int64_t(s.rawOffset) + (address - s.virtualAddress);
    }
    return -1;
}

bool Fail(std::string* problem, const char* why) {
    if (problem != nullptr) *problem = why;
    return false;
}

// The resource directory walked through one level: the entry of `id` in the directory at
// `directory` (an offset within the resource section), or -1.
int64_t FindEntry(const std::string& bytes, int64_t base, uint32_t directory, PeResourceId id, uint32_t limit) {
    // A directory is a 16-byte header, with its two entry counts at 12 and 14, followed by entries
    // of 8 bytes.
    if (!Holds(bytes, uint64_t(base) + directory, 16) || directory + 16u > limit) return -1;
    uint32_t named = Read(bytes, base + directory + 12, 2), numbered = Read(bytes, base + directory + 14, 2);
    for (uint32_t i = 0; i < named + numbered; ++i) {
        uint64_t entry = uint64_t(base) + directory + 16 + 8 * i;
        if (!Holds(bytes, entry, 8)) return -1;
        uint32_t key = Read(bytes, entry, 4), target = Read(bytes, entry + 4, 4);
        bool matches = false;
        // A clear high bit means the key is a number; a set one means the other 31 bits are the
        // offset, from the resource base, of a length-prefixed UTF-16 name.
        if ((key & 0x80000000u) == 0) {
            matches = id.name == nullptr && key == id.number;
        } else if (id.name != nullptr) {
            uint64_t text = uint64_t(base) + (key & 0x7FFFFFFFu);
            if (!Holds(bytes, text, 2)) return -1;
            uint32_t length = Read(bytes, text, 2);
            std::string name;
            if (!Holds(bytes, text + 2, 2ull * length)) return -1;
            for (uint32_t c = 0; c < length; ++c) name.push_back(static_cast<char>(Read(bytes, text + 2 + 2 * c, 2)));
            matches = name == id.name;
        }
        // The target keeps its high bit, by which callers tell a subdirectory from a data entry.
        // The 64-bit return type keeps -1 apart from every 32-bit target.
        if (matches) return target;
    }
    return -1;
}

}  // namespace

// On failure `image` may be partly filled, so it is to be used only after true.
bool ReadPeImage(const std::string& bytes, PeImage& image, std::string* problem) {
    image = PeImage{};
    if (!Holds(bytes, 0, 64) || bytes.compare(0, 2, "MZ") != 0) return Fail(problem, "it is not a Windows program");
    uint32_t header = Read(bytes, 0x3C, 4);
    // These 24 bytes are the signature and the file header. The length 4 is given because the
    // signature contains zero bytes.
    if (!Holds(bytes, header, 24) || bytes.compare(header, 4, std::string("PE\0\0", 4)) != 0)
        return Fail(problem, "it is not a Windows program");
    image.machine = static_cast<uint16_t>(Read(bytes, header + 4, 2));
    uint32_t sectionCount = Read(bytes, header + 6, 2), optionalSize = Read(bytes, header + 20, 2);
    uint64_t optional = uint64_t(header) + 24;
    if (!Holds(bytes, optional, optionalSize) || optionalSize < 2) return Fail(problem, "its headers are cut short");
    uint32_t magic = Read(bytes, optional, 2);
    // 0x10B marks a 32-bit image and 0x20B a 64-bit one, which has longer fixed fields.
    if (magic != 0x10B && magic != 0x20B) return Fail(problem, "its headers are of no known kind");
    image.is64 = magic == 0x20B;
    // The data directories follow the fixed fields; the resource directory is the third.
    uint32_t directories = image.is64 ? 112 : 96;
    // Three directories of 8 bytes each must fit: 120 bytes in all for 32-bit, 136 for 64-bit.
    if (optionalSize < directories + 8 * 3) return Fail(problem, "its headers are cut short");
    image.resourceAddress = Read(bytes, optional + directories + 16, 4);
    image.resourceSize = Read(bytes, optional + directories + 20, 4);
    uint64_t table = optional + optionalSize;
    if (!Holds(bytes, table, 40ull * sectionCount)) return Fail(problem, "its section table is cut short");
    for (uint32_t i = 0; i < sectionCount; ++i) {
        uint64_t at = table + 40ull * i;
        PeSection s;
        // A short name is padded with zeros, where c_str() ends it; a full one of 8 characters has
        // no zero of its own and ends with the substring.
        s.name = bytes.substr(at, 8).c_str();
        s.virtualSize = Read(bytes, at + 8, 4);
        s.virtualAddress = Read(bytes, at + 12, 4);
        s.rawSize = Read(bytes, at + 16, 4);
        s.rawOffset = Read(bytes, at + 20, 4);
        if (s.rawSize != 0 && !Holds(bytes, s.rawOffset, s.rawSize)) return Fail(problem, "a section lies past its end");
        // The furthest end is kept, as sections need not be stored in table order.
        if (s.rawSize != 0 && s.rawOffset + uint64_t(s.rawSize) > image.imageEnd)
            image.imageEnd = s.rawOffset + uint64_t(s.rawSize);
        image.sections.push_back(s);
    }
    // No symbol table either: it would lie past the last section.
    if (Read(bytes, header + 12, 4) != 0 || Read(bytes, header + 16, 4) != 0) return Fail(problem, "it holds a symbol table");
    return true;
}

bool FindPeResource(const std::string& bytes, const PeImage& image, PeResourceId type, PeResourceId name,
                    std::string& data) {
    int64_t base = OffsetOf(image, image.resourceAddress, 16);
    if (image.resourceAddress == 0 || base < 0) return false;
    uint32_t limit = image.resourceSize;
    // The root directory is at offset 0 and is keyed by type. An entry without the high bit would
    // be data where a further level is needed.
    int64_t names = FindEntry(bytes, base, 0, type, limit);
    if (names < 0 || (names & 0x80000000u) == 0) return false;
    int64_t languages = FindEntry(bytes, base, uint32_t(names) & 0x7FFFFFFFu, name, limit);
    if (languages < 0 || (languages & 0x80000000u) == 0) return false;
    uint64_t directory = uint64_t(base) + (uint32_t(languages) & 0x7FFFFFFFu);
    // 24 bytes cover the header and the first entry, whose target is at 20; its language is not
    // looked at.
    if (!Holds(bytes, directory, 24) || Read(bytes, directory + 12, 2) + Read(bytes, directory + 14, 2) == 0) return false;
    uint32_t leaf = Read(bytes, directory + 20, 4);
    if ((leaf & 0x80000000u) != 0 || !Holds(bytes, uint64_t(base) + leaf, 16)) return false;
    // The data entry gives an address in the image, unlike the offsets within the tree, so it has
    // to go through the sections.
    uint32_t address = Read(bytes, base + leaf, 4), size = Read(bytes, base + leaf + 4, 4);
    int64_t at = OffsetOf(image, address, size);
    if (at < 0) return false;
    data = bytes.substr(static_cast<size_t>(at), size);
    return true;
}

std::vector<uint16_t> PeResourceNumbers(const std::string& bytes, const PeImage& image, PeResourceId type) {
    std::vector<uint16_t> numbers;
    int64_t base = OffsetOf(image, image.resourceAddress, 16);
    if (image.resourceAddress == 0 || base < 0) return numbers;
    int64_t names = FindEntry(bytes, base, 0, type, image.resourceSize);
    if (names < 0 || (names & 0x80000000u) == 0) return numbers;
    uint64_t directory = uint64_t(base) + (uint32_t(names) & 0x7FFFFFFFu);
    if (!Holds(bytes, directory, 16)) return numbers;
    uint32_t named = Read(bytes, directory + 12, 2), numbered = Read(bytes, directory + 14, 2);
    // Named entries come before the numbered ones, so starting at `named` passes over them.
    for (uint32_t i = named; i < named + numbered; ++i) {
        if (!Holds(bytes, directory + 16 + 8 * i, 8)) break;
        numbers.push_back(static_cast<uint16_t>(Read(bytes, directory + 16 + 8 * i, 4)));
    }
    return numbers;
}

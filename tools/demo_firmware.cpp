// Makes the demonstration firmware images: deterministic filler with valid headers, image 366
// 96,192 bytes long (751 full blocks and a last block of 64 bytes), image 367 the size of the
// low region. Usage: tarvex_demo_firmware IMAGE366 IMAGE367
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <vector>

#include "device/maintenance/FirmwareHeader.h"
#include "device/maintenance/FlashLayout.h"

namespace {

// Fills the image from a xorshift sequence started at seed, keeping the top byte of each step, so
// the same seed always gives the same bytes; a nonzero seed keeps the state from collapsing to
// zero. size must be at least FirmwareHeader::kSize, because the header is copied over the first
// bytes.
std::vector<std::uint8_t> MakeImage(size_t size, std::uint32_t seed, std::uint16_t version) {
    std::vector<std::uint8_t> image(size);
    std::uint32_t state = seed;
    for (auto& byte : image) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    tarvex::FirmwareHeader header;
    header.field4 = version;
    header.field8 = static_cast<std::uint32_t>(size);
    // The header is placed once before ImageChecksum runs, so the checksum is taken with the
    // version and size already in the image. It is then written again to store that checksum.
    std::copy_n(header.Bytes().begin(), tarvex::FirmwareHeader::kSize, image.begin());
    header.checksum = tarvex::ImageChecksum(image);
    const auto bytes = header.Bytes();
    std::copy(bytes.begin(), bytes.end(), image.begin());
    return image;
}

bool Write(const char* path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // The stream state reports both a file that failed to open and a write that failed.
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: tarvex_demo_firmware IMAGE366 IMAGE367\n";
        return 2;
    }
    // || stops at the first failure, so the second image is not written when the first one cannot
    // be.
    if (!Write(argv[1], MakeImage(96192, 0x36600001u, 0x0201)) ||
        !Write(argv[2], MakeImage(tarvex::kLowImageSize, 0x36700001u, 0x0201))) {
        std::cerr << "tarvex_demo_firmware: cannot write the images\n";
        return 1;
    }
    return 0;
}

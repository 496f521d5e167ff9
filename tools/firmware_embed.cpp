// Turns the firmware package into C++ the program is built with, after checking it: image 366
// from 16 bytes up to the largest application image, with a header checksum that matches its
// contents; image 367 at least the size of the low region and at most its limit; an unlock
// value of eight hexadecimal digits.
// Usage: tarvex_firmware_embed OUT.cpp IMAGE366 IMAGE367 UNLOCK DEMO(0|1)
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "device/maintenance/FirmwareHeader.h"
#include "device/maintenance/FlashLayout.h"

namespace {

std::vector<std::uint8_t> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
}

void WriteArray(std::ostream& out, const char* name, const std::vector<std::uint8_t>& bytes) {
    out << "alignas(16) constexpr std::uint8_t " << name << "[] = {\n";
    char hex[8];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(hex, sizeof hex, "0x%02X,", bytes[i]);
        out << hex << ((i % 16 == 15) ? "\n" : "");
    }
    out << "};\n";
}

int Fail(const std::string& why) {
    std::cerr << "tarvex_firmware_embed: " << why << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: tarvex_firmware_embed OUT.cpp IMAGE366 IMAGE367 UNLOCK DEMO\n";
        return 2;
    }
    const std::vector<std::uint8_t> high = ReadFile(argv[2]);
    const std::vector<std::uint8_t> low = ReadFile(argv[3]);
    const std::string unlock = argv[4];
    if (high.size() < tarvex::FirmwareHeader::kSize || high.size() > tarvex::kHighImageLimit) {
        return Fail(std::string("image 366 (") + argv[2] + ") must hold 16 to 159,616 bytes");
    }
    if (tarvex::FirmwareHeader::Parse(high).checksum != tarvex::ImageChecksum(high)) {
        return Fail(std::string("image 366 (") + argv[2] +
                    "): its header checksum does not match its contents");
    }
    if (low.size() < tarvex::kLowImageSize || low.size() > tarvex::kLowImageLimit) {
        return Fail(std::string("image 367 (") + argv[3] + ") must hold 176,128 to 335,872 bytes");
    }
    if (unlock.size() != 8 ||
        unlock.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return Fail("the unlock value must be eight hexadecimal digits");
    }
    std::ofstream out(argv[1], std::ios::trunc);
    out << "// Made by tarvex_firmware_embed at build time; do not edit.\n"
        << "#include \"device/maintenance/FirmwarePackage.h\"\n\n"
        << "namespace tarvex {\nnamespace {\n";
    WriteArray(out, "kImage366", high);
    WriteArray(out, "kImage367", low);
    out << "}  // namespace\n\nconst FirmwarePackage& BuiltInFirmware() {\n"
        << "    static const FirmwarePackage package{kImage366, kImage367, {0x"
        << unlock.substr(0, 2) << ", 0x" << unlock.substr(2, 2) << ", 0x" << unlock.substr(4, 2)
        << ", 0x" << unlock.substr(6, 2) << "}, "
        << (std::string(argv[5]) == "1" ? "true" : "false")
        << "};\n    return package;\n}\n\n}  // namespace tarvex\n";
    return out ? 0 : Fail(std::string("cannot write ") + argv[1]);
}

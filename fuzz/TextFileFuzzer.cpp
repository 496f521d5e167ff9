// Reads arbitrary bytes as a UTF-16 text file, line by line, and checks the reading rules every
// file format of the program is parsed with.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "storage/CStdioFileEx.h"

namespace {

using tarvex::fuzz::Require;

// The code units the reader must see: everything after the first two bytes, little-endian,
// an odd last byte dropped.
std::u16string UnitsOf(const std::uint8_t* data, std::size_t size) {
    std::u16string units;
    for (std::size_t i = 2; i + 1 < size; i += 2) {
        units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
    return units;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tarvex::CStdioFileEx file;
    file.OpenBytes(std::string(reinterpret_cast<const char*>(data), size));

    // Put the text back together from the lines: every line lost exactly its one U+000A,
    // except the line that consists of U+000A alone, which keeps it.
    std::u16string rebuilt;
    std::u16string line;
    while (file.ReadString(line)) {
        Require(!line.empty(), "a line reported as read is empty");
        Require(line.size() < 2 || line.back() != u'\n', "a long line still ends with U+000A");
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            Require(line[i] != u'\n', "U+000A inside a line");
        }
        rebuilt += line;
        if (line != u"\n") {
            rebuilt += u'\n';
        }
    }
    Require(line.empty(), "the end of the file gave a text");
    Require(!file.ReadString(line) && line.empty(), "reading past the end gave a line");

    // The last line may have had no U+000A of its own.
    const std::u16string units = UnitsOf(data, size);
    Require(rebuilt == units || rebuilt == units + u'\n', "the lines do not add up to the file");
    file.Close();
    return 0;
}

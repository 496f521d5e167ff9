// Converts a UTF-8 text file of the repository into the program's text file form: UTF-16
// little-endian with a byte-order mark and U+000A line ends. Usage: tarvex_utf16 IN OUT
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "storage/CStdioFileEx.h"
#include "storage/Utf.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: tarvex_utf16 IN OUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "tarvex_utf16: cannot read " << argv[1] << '\n';
        return 1;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::u16string converted;
    for (const char16_t c : tarvex::FromUtf8(text)) {
        if (c != u'\r') {  // sources edited on Windows must not carry CR into the line ends
            converted.push_back(c);
        }
    }
    tarvex::CStdioFileEx out;
    if (!out.OpenPath(argv[2], tarvex::CStdioFileEx::Mode::Write) || !out.WriteString(converted) ||
        !out.Close()) {
        std::cerr << "tarvex_utf16: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}

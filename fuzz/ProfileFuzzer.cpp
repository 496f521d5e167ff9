// Parses arbitrary bytes as a profile file. Whatever parses must survive a write and a read
// unchanged: the image written as text and parsed again is the same image, and writing that
// gives the same text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "model/ProfileImage.h"
#include "storage/CStdioFileEx.h"
#include "storage/ProfileFile.h"

namespace {

using tarvex::fuzz::Require;
using tarvex::fuzz::Utf16File;

constexpr int kProfileLines = 138;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tarvex::CStdioFileEx file;
    file.OpenBytes(std::string(reinterpret_cast<const char*>(data), size));
    tarvex::ProfileImage first;
    const tarvex::ProfileParseResult result = tarvex::ParseProfile(file, first);
    if (!result) {
        Require(result.line >= 1 && result.line <= kProfileLines, "failure outside the 138 lines");
        Require(!result.expected.empty(), "a failure that says nothing");
        return 0;
    }
    for (const tarvex::KeyAssignment& key : first.keys) {
        Require(key.macro.MacroActionNum <= tarvex::Macro::kMaxActions,
                "an action count beyond the macro's slots");
    }

    const std::u16string text = tarvex::FormatProfileText(first);
    tarvex::CStdioFileEx written;
    written.OpenBytes(Utf16File(text));
    tarvex::ProfileImage second;
    const tarvex::ProfileParseResult again = tarvex::ParseProfile(written, second);
    if (!again) {
        std::fprintf(stderr, "%s\n", again.Message().c_str());
    }
    Require(again.ok, "the written form of a parsed file does not parse");
    Require(second == first, "the written form parses to another image");
    Require(tarvex::FormatProfileText(second) == text, "writing again gives other text");
    return 0;
}

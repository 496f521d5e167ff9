// Reads arbitrary bytes as the application settings file and checks what a read may leave
// behind, valid or not, and that what a valid file becomes is written in a form that reads back
// whole.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "storage/AppSettings.h"
#include "storage/CStdioFileEx.h"

using tarvex::fuzz::Require;
using tarvex::fuzz::Utf16File;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tarvex::AppSettings;

    tarvex::CStdioFileEx file;
    file.OpenBytes(std::string(reinterpret_cast<const char*>(data), size));
    AppSettings settings;
    const bool valid = settings.ReadFrom(file);

    for (const int outside : {AppSettings::kCount, AppSettings::kCount + 1, 1000, -1}) {
        Require(settings.Name(outside).empty() && settings.Value(outside).empty(),
                "a position outside the sixteen holds text");
    }
    // Whatever was stored came from well-formed lines, filled from position 0 without gaps.
    int filled = 0;
    for (int i = 0; i < AppSettings::kCount; ++i) {
        const std::u16string& name = settings.Name(i);
        const std::u16string& value = settings.Value(i);
        if (name.empty()) {
            Require(value.empty(), "a value without a name");
            continue;
        }
        Require(filled == i, "a gap between stored positions");
        Require(name.find(u'=') == std::u16string::npos, "a name holds '='");
        Require(!value.empty(), "a stored name with an empty value");
        Require(
            name.find(u'\n') == std::u16string::npos && value.find(u'\n') == std::u16string::npos,
            "a setting holds a line end");
        ++filled;
    }
    if (!valid) {
        return 0;
    }

    // A valid file is completed with defaults for what it lacks; written back the way the
    // program writes it, it reads to the same sixteen pairs and needs no repair again.
    settings.Repair(u"/data/");
    tarvex::CStdioFileEx again;
    again.OpenBytes(Utf16File(settings.FormatText()));
    AppSettings reread;
    Require(reread.ReadFrom(again), "the written form of a valid file is invalid");
    Require(reread.Repair(u"/data/") == 0, "the written form of a repaired file lacks pairs");
    for (int i = 0; i < AppSettings::kCount; ++i) {
        Require(reread.Name(i) == settings.Name(i) && reread.Value(i) == settings.Value(i),
                "the written form reads to other pairs");
    }
    return 0;
}

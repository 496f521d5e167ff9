// Reads arbitrary bytes as a language selection file and as a language file and checks that
// the table stays within its 500 entries and the font follows the rules.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "storage/CStdioFileEx.h"
#include "storage/LanguageTable.h"

using tarvex::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tarvex::LanguageTable;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    tarvex::CStdioFileEx selection;
    selection.OpenBytes(bytes);
    // The same bytes are read twice through separate file objects, so each reader starts at the
    // first byte. A one-unit code may be "\n" alone, the line the line reader keeps whole.
    const std::u16string code = tarvex::ReadLanguageCode(selection);
    Require(code.size() < 2 || code.back() != u'\n', "the language code ends with a line end");

    tarvex::CStdioFileEx file;
    file.OpenBytes(bytes);
    LanguageTable table;
    // The font is copied before the read so an incomplete read can be shown to have left face,
    // height and charset as they were.
    const tarvex::FontSettings before = table.font;
    // The font heights required below are checked with this scale passed to the reader.
    constexpr float kScale = 1.5f;
    const bool complete = tarvex::ReadLanguageFile(file, kScale, table);

    // The indices kSize, -1 and 1 << 20 test past each end of the table; each must give an empty
    // text.
    Require(table.Text(LanguageTable::kSize).empty(), "text 500 is not empty");
    Require(table.Text(-1).empty(), "text -1 is not empty");
    Require(table.Text(1 << 20).empty(), "a text far outside the table is not empty");
    for (int i = 0; i < LanguageTable::kSize; ++i) {
        const std::u16string& text = table.Text(i);
        // The one text allowed to hold U+000A is "\n" alone, the line the reader keeps.
        Require(text.find(u'\n') == std::u16string::npos || text == u"\n",
                "a text holds a line end");
    }
    if (!complete) {
        Require(table.font.face == before.face && table.font.height == before.height &&
                    table.font.charset == before.charset,
                "an incomplete file changed the font");
    } else if (table.Text(0) == u"中文") {
        Require(table.font.face == u"宋体" && table.font.height == 18 && table.font.charset == 134,
                "the Chinese font rule");
    } else {
        Require(table.font.face == u"Tahoma" && table.font.height == 24 && table.font.charset == 1,
                "the Tahoma font rule");
    }
    return 0;
}

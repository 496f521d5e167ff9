/*
 * Loads the interface's numbered texts and its font from two configuration files. LoadLanguageFrom
 * reads a selection file for a language code, opens the English or the default language file from
 * it, and ReadLanguageFile fills the table from "index=text" lines under a "[Setting]" header. The
 * font is chosen only after every line is read, because it depends on text 0.
 */
#include "storage/LanguageTable.h"

#include "storage/CStdioFileEx.h"
#include "storage/DataFolder.h"
#include "storage/TextFormat.h"

namespace tarvex {
namespace {
// Text returns a reference, so an out-of-range index needs an empty string that outlives the call.
const std::u16string kEmpty;
}

const std::u16string& LanguageTable::Text(int index) const {
    if (index < 0 || index >= kSize) {
        return kEmpty;
    }
    return texts_[static_cast<size_t>(index)];
}

void LanguageTable::SetText(int index, std::u16string text) {
    if (index >= 0 && index < kSize) {
        texts_[static_cast<size_t>(index)] = std::move(text);
    }
}

std::u16string ReadLanguageCode(CStdioFileEx& selectionFile) {
    std::u16string line;
    if (!selectionFile.ReadString(line)) {
        return {};
    }
    if (line != u"[ChangeLanguage]") {
        return line;  // a bare first line is the code itself
    }
    if (!selectionFile.ReadString(line)) {
        return {};
    }
    const size_t eq = line.find(u'=');
    // "Lang=EN" gives "EN"; "=EN", "Lang=" or a line without '=' is returned whole.
    if (eq != std::u16string::npos && eq >= 1 && eq + 1 < line.size()) {
        return line.substr(eq + 1);
    }
    return line;
}

bool ReadLanguageFile(CStdioFileEx& languageFile, float uiScale, LanguageTable& table) {
    std::u16string line;
    if (!languageFile.ReadString(line) || line != u"[Setting]") {
        return false;
    }
    while (languageFile.ReadString(line)) {
        const size_t eq = line.find(u'=');
        // An empty value such as "5=" ends the reading with failure, even after valid lines.
        if (eq == std::u16string::npos || eq == 0 || eq + 1 >= line.size()) {
            return false;  // the texts read so far stay; the font keeps its start value
        }
        const std::int64_t index = ParseLong(std::u16string_view(line).substr(0, eq), 10);
        if (index >= 0 && index < LanguageTable::kSize) {
            table.SetText(static_cast<int>(index), line.substr(eq + 1));
        }
    }
    if (table.Text(0) == u"中文") {
        table.font.face = u"宋体";
        // With uiScale 1.5 this gives height 18; the other branch gives 24.
        table.font.height = static_cast<int>(12.0f * uiScale);
        table.font.charset = 134;
    } else {
        table.font.face = u"Tahoma";
        table.font.height = static_cast<int>(16.0f * uiScale);
        table.font.charset = 1;
    }
    return true;
}

bool LoadLanguage(std::u16string_view dataFolder, float uiScale, LanguageTable& table) {
    return LoadLanguageFrom(ConfigFolder(dataFolder), uiScale, table);
}

bool LoadLanguageFrom(std::u16string_view configFolder, float uiScale, LanguageTable& table) {
    const std::u16string folder(configFolder);
    std::u16string code;
    {
        CStdioFileEx selection;
        if (selection.Open(folder + u"LanSetting.ini", CStdioFileEx::Mode::Read,
                           CStdioFileEx::kLanguageFileLimit)) {
            code = ReadLanguageCode(selection);
        }
    }
    // A missing selection file leaves the code empty, so Lan.txt is used.
    const std::u16string name = code == u"EN" ? u"Lan_EN.txt" : u"Lan.txt";
    CStdioFileEx language;
    if (!language.Open(folder + name, CStdioFileEx::Mode::Read, CStdioFileEx::kLanguageFileLimit)) {
        return false;
    }
    return ReadLanguageFile(language, uiScale, table);
}

}  // namespace tarvex

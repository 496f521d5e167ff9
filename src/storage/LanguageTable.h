#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tarvex {

// The face, pixel height and character set every skinned control draws its text with.
struct FontSettings {
    std::u16string face = u"宋体";
    int height = 12;
    int charset = 134;  // GB2312
};

// The 500 texts of the user interface, addressed by number, filled once at start-up.
class LanguageTable {
  public:
    static constexpr int kSize = 500;

    // Text i; an index outside 0 to 499 gives an empty text.
    const std::u16string& Text(int index) const;
    void SetText(int index, std::u16string text);  // ignored outside 0 to 499

    FontSettings font;

  private:
    std::array<std::u16string, kSize> texts_;
};

// Reads "config/LanSetting.ini" under the data folder to choose "config/Lan_EN.txt" (code "EN")
// or "config/Lan.txt", fills the table from it and sets the font for the UI scale. Returns true
// only when the language file was read to its end without a malformed line. Lines whose index
// lies outside the table are skipped and the reading goes on.
// `dataFolder` ends with a path separator.
bool LoadLanguage(std::u16string_view dataFolder, float uiScale, LanguageTable& table);
// The same from a folder that holds the three files itself (ending with a separator), such as
// the copies that ship beside the program.
bool LoadLanguageFrom(std::u16string_view configFolder, float uiScale, LanguageTable& table);

// The language code chosen by a selection file's contents; empty when there is none.
class CStdioFileEx;
std::u16string ReadLanguageCode(CStdioFileEx& selectionFile);
// Fills the table from an open language file, as LoadLanguage does after opening it.
bool ReadLanguageFile(CStdioFileEx& languageFile, float uiScale, LanguageTable& table);

}  // namespace tarvex

#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

class LanguageTable;

// The language files ship with the program and are read from the data folder's config folder,
// where an installer puts them. A start that no installer prepared (a fresh data folder, a
// program run straight from its build or install folder) must still show every caption, and so
// must a start whose copies are empty or damaged: these functions find the shipped copies,
// install the missing ones and read whichever copy gives a whole table.

// The selection file and the two language files, as an installer puts them into the config
// folder.
inline constexpr std::array<std::u16string_view, 3> kLanguageFileNames = {
    u"LanSetting.ini", u"Lan_EN.txt", u"Lan.txt"};

// The folder of the shipped copies for a program whose read-only files lie in `programFolder`
// (ending with a separator): "lang/" there (the build folder, or <prefix>/share/tarvex/ once
// installed), else "../share/tarvex/lang/" from it (the program in <prefix>/bin/). It ends with a
// separator; empty when neither holds any of the files.
std::u16string FindShippedLanguageFolder(std::u16string_view programFolder);

struct LanguageInstallResult {
    std::vector<std::u16string> copied;  // names of the files copied into the config folder
    std::vector<std::string> failures;   // one line each: "<path> cannot be written: <why>"
};

// Copies each shipped file that the config folder below `dataFolder` lacks, as an installer
// would, through the program's safe file writing. Whatever already lies at a file's place (the
// user's own copy, even an empty or broken one, a link, a folder) is left exactly as it is.
LanguageInstallResult InstallLanguageFiles(std::u16string_view shippedFolder,
                                           std::u16string_view dataFolder);

struct LanguageLoadResult {
    enum class Source {
        DataFolder,  // the config folder's language file
        Shipped,     // the shipped copy, because the config folder's file was missing or unusable
        None,        // neither gave a table: the texts read before a fault, if any, stay
    };
    Source source = Source::None;
    // Texts the config folder's file lacks (an older copy) that were taken from the shipped one.
    int textsFilledIn = 0;
    // One plain line for each file of the user's that exists but could not be used, such as
    // "<path> is empty; the program's own copy is used and the file is kept as it is".
    std::vector<std::string> notices;
};

// The language step with a fallback: the selection file and the language file it chooses are
// read from the config folder below `dataFolder` as LoadLanguage reads them. When that language
// file is missing, cannot be read, is malformed or holds no text, the shipped copy of the same
// language is read instead (the user's file is never changed). Texts missing from a usable file
// are filled in from the shipped copy, so that captions added since the file was installed do
// not come up blank. `shippedFolder` may be empty (no fallback).
LanguageLoadResult LoadLanguageWithFallback(std::u16string_view dataFolder,
                                            std::u16string_view shippedFolder, float uiScale,
                                            LanguageTable& table);

}  // namespace tarvex

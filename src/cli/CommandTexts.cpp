/*
 * Loads the language texts a command uses, through LoadLanguageWithFallback with the shipped
 * copies found beside the program, and resolves the data folder: the default one when --data-dir
 * is empty, else that path with a trailing separator.
 */
#include "cli/CommandTexts.h"

#include "storage/DataFolder.h"
#include "storage/ShippedLanguage.h"
#include "storage/Utf.h"

namespace tarvex::cli {

LanguageTable LoadCommandTexts(const std::u16string& dataFolder, const Streams& streams) {
    LanguageTable language;
    LoadLanguageWithFallback(dataFolder, FindShippedLanguageFolder(FromUtf8(streams.programFolder)),
                             1.0f, language);
    return language;
}

std::u16string DataFolderOf(const GlobalOptions& global) {
    return global.dataDir.empty() ? DefaultDataFolder()
                                  : WithTrailingSeparator(FromUtf8(global.dataDir));
}

}  // namespace tarvex::cli

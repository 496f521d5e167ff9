#pragma once

#include <string>

#include "cli/Tarvexctl.h"
#include "storage/LanguageTable.h"

namespace tarvex::cli {

// The language texts a command shows or stores (profile and button names, firmware statuses):
// the data folder's language files, else (missing, empty or broken) the copies that ship
// beside the program, as the window reads them. Nothing is written.
LanguageTable LoadCommandTexts(const std::u16string& dataFolder, const Streams& streams);

// The data folder the global options name, ending with a separator.
std::u16string DataFolderOf(const GlobalOptions& global);

}  // namespace tarvex::cli

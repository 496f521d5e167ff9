#pragma once

#include <string_view>

#include "storage/LanguageTable.h"

namespace tarvex::test {

// Every text says which number it is ("text 85" + suffix), so a wrong index shows in a result.
LanguageTable NumberedLanguage(std::u16string_view suffix = u"");

}  // namespace tarvex::test

/*
 * Fills every LanguageTable slot with its own index and the suffix; with suffix "!" slot 85 holds
 * "text 85!".
 */
#include "support/NumberedLanguage.h"

#include <string>

#include "storage/Utf.h"

namespace tarvex::test {

LanguageTable NumberedLanguage(std::u16string_view suffix) {
    LanguageTable language;
    for (int i = 0; i < LanguageTable::kSize; ++i) {
        language.SetText(i, u"text " + FromUtf8(std::to_string(i)) + std::u16string(suffix));
    }
    return language;
}

}  // namespace tarvex::test

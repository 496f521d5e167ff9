/*
 * Builds the insert menu from the shared text table. Each text becomes one entry, and its value is
 * its position, so the table's order decides which insert command each entry carries.
 */
#include "app/macros/CComboActionInsertPopup.h"

#include <iterator>
#include <vector>

#include "app/macros/MacroManagerIds.h"

namespace tarvex::app {
namespace {

std::vector<CMacroMenuPopup::Entry> Entries(const ui::UiContext& context) {
    std::vector<CMacroMenuPopup::Entry> entries;
    int command = 0;
    for (const int text : kInsertMenuTexts) {
        entries.push_back({command++, context.Text(text)});
    }
    return entries;
}

}  // namespace

// Keeps the table at nine texts, one for each insert command 0 to 8.
static_assert(std::size(kInsertMenuTexts) == CComboActionInsertPopup::kCommandCount);

CComboActionInsertPopup::CComboActionInsertPopup(const ui::UiContext& context)
    : CMacroMenuPopup(context, kKindInsertMenu, Entries(context), kWidth, kEntryWidth) {}

}  // namespace tarvex::app

#include "app/profiles/CProfileRKeyPopup.h"

#include "app/profiles/ProfileMessages.h"

namespace tarvex::app {
namespace {

std::vector<CMacroMenuPopup::Entry> Entries(const ui::UiContext& context) {
    std::vector<CMacroMenuPopup::Entry> entries;
    for (int action = 0; action < CProfileRKeyPopup::kActionCount; ++action) {
        entries.push_back({action, context.Text(kTextProfileImport + action)});
    }
    return entries;
}

}  // namespace

CProfileRKeyPopup::CProfileRKeyPopup(const ui::UiContext& context, int slot)
    : CMacroMenuPopup(context, kKind, Entries(context), kWidth, kEntryWidth), slot_(slot) {}

bool CProfileRKeyPopup::HitRelease(int x, int y) {
    // The action itself travels, not a pointer to it: the owner closes this menu before it
    // acts, and the action runs later from a timer.
    const int hovered = hoveredItem();
    if (hovered >= 0 && items()[static_cast<size_t>(hovered)].rect.Contains(x, y)) {
        NotifyOwner(resultMessage(), tag(), items()[static_cast<size_t>(hovered)].value);
        return false;
    }
    return CMacroMenuPopup::HitRelease(x, y);
}

}  // namespace tarvex::app

/*
 * Turns pointer moves, presses and releases on the main assignment menu into messages to the
 * owner. Two entry-to-message tables drive it: HoverMessage falls back to closing the submenus for
 * any entry missing from the submenu table, and DialogMessage gives 0 for any entry missing from
 * the dialog table. HitRelease acts only when the pointer is still over the entry it left the
 * press on. HitPress lets the base class handle the press before checking which entry is hovered.
 */
#include "app/buttons/CButtonComboPopup.h"

#include <iterator>

namespace tarvex::app {
namespace {

// Entries 1 to 4 raise the open submenus when the button goes down on them.
constexpr int kLastRaisingEntry = 4;

struct EntryMessage {
    int entry;
    int message;
};
constexpr EntryMessage kSubmenuOpeners[] = {
    {6, kMsgDpiMenuOpen},      {11, kMsgMediaMenuOpen},   {12, kMsgOfficeMenuOpen},
    {13, kMsgWindowsMenuOpen}, {15, kMsgDpiLockMenuOpen},
};
constexpr EntryMessage kDialogOpeners[] = {
    {7, kMsgFireKeyEntry},
    {9, kMsgMacroEntry},
    {10, kMsgShortcutEntry},
    {16, kMsgLaunchEntry},
};

// A linear search that returns 0 when the entry is not found, so a table entry mapped to message 0
// could not be told apart from a missing one.
int Lookup(const EntryMessage* begin, const EntryMessage* end, int entry) {
    for (const EntryMessage* m = begin; m != end; ++m) {
        if (m->entry == entry) {
            return m->message;
        }
    }
    return 0;
}

}  // namespace

CButtonComboPopup::CButtonComboPopup(const ui::UiContext& context, bool tenthButton)
    : CAssignmentPopup(context, kKind, AssignmentMenu::Main, tenthButton) {}

int CButtonComboPopup::HoverMessage(int number) {
    const int opener = Lookup(std::begin(kSubmenuOpeners), std::end(kSubmenuOpeners), number);
    // For example, entry 11 gives kMsgMediaMenuOpen, while entry 7 is no submenu opener and gives
    // kMsgCloseSubmenus.
    return opener != 0 ? opener : kMsgCloseSubmenus;
}

int CButtonComboPopup::DialogMessage(int number) {
    return Lookup(std::begin(kDialogOpeners), std::end(kDialogOpeners), number);
}

void CButtonComboPopup::HoverChanged(int item) {
    // Leaving every entry (towards a submenu) says nothing, so the open submenu stays.
    if (item < 0) {
        return;
    }
    // item is a row index into items_, but both tables are keyed by the entry's number stored in
    // value.
    const int number = items_[static_cast<size_t>(item)].value;
    NotifyOwner(HoverMessage(number), tag(), number);
}

bool CButtonComboPopup::HitPress(int x, int y) {
    // The base class runs first, so the hovered entry read below is the one it leaves after this
    // press.
    const bool changed = CAssignmentPopup::HitPress(x, y);
    const int number = HoveredEntry();
    if (number >= 1 && number <= kLastRaisingEntry) {
        NotifyOwner(kMsgMenuChoice, 0, 0);
    }
    return changed;
}

bool CButtonComboPopup::HitRelease(int x, int y) {
    if (hovered_ < 0) {
        return false;
    }
    // A release away from the pressed entry clears the hover and reports a change without choosing
    // anything.
    if (!items_[static_cast<size_t>(hovered_)].rect.Contains(x, y)) {
        hovered_ = -1;
        return true;
    }
    const MenuEntry* entry = EntryOf(hovered_);
    if (entry == nullptr || entry->action == MenuEntry::Action::OpenSubmenu) {
        return false;
    }
    if (entry->action == MenuEntry::Action::OpenDialog) {
        NotifyOwner(DialogMessage(entry->number), tag(), 0);
        return false;
    }
    Choose(*entry);
    // Choose(*entry) has already run, so whatever it records is in place when the owner receives
    // result_'s address.
    NotifyOwner(resultMessage(), tag(), reinterpret_cast<std::intptr_t>(&result_));
    return false;
}

}  // namespace tarvex::app

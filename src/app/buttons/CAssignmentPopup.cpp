/*
 * Builds the common body of the assignment menus. The constructor turns the catalogue entries of
 * one menu into popup items with language labels, loads four entry skins and lays the items out.
 * Drawing, hit testing and choosing then all work on items_ by position. hovered_ holds the
 * position under the pointer and ties hover, press and release together. A release on the hovered
 * entry fills result_ and sends its address to the owner under resultMessage(), with the tag as
 * wParam.
 */
#include "app/buttons/CAssignmentPopup.h"

#include <QPainter>

#include "storage/LanguageTable.h"
#include "ui/TextPainter.h"

namespace tarvex::app {
namespace {

// A menu made without a language table shows and stores empty labels instead of failing.
const LanguageTable& LanguageOf(const ui::UiContext& context) {
    // A function-local static, so the returned reference stays valid after the call.
    static const LanguageTable kNone;
    return context.language != nullptr ? *context.language : kNone;
}

std::vector<ui::PopupItem> ItemsOf(const ui::UiContext& context, AssignmentMenu menu,
                                   bool tenthButton) {
    std::vector<ui::PopupItem> items;
    for (const MenuEntry& entry : MenuEntries(menu)) {
        // Skipped entries leave gaps in values, not in positions: items stack by position, while
        // value keeps the catalogue number.
        if (entry.needsTenthButton && !tenthButton) {
            continue;  // the entries keep their numbers either way
        }
        ui::PopupItem item;
        item.value = entry.number;
        item.label = QString::fromStdU16String(EntryLabel(entry, LanguageOf(context)));
        item.hasSubmenu = entry.action == MenuEntry::Action::OpenSubmenu;
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace

CAssignmentPopup::CAssignmentPopup(const ui::UiContext& context, int kind, AssignmentMenu menu,
                                   bool tenthButton)
    : ui::CWndPopup(context, kind),
      items_(ItemsOf(context, menu, tenthButton)),
      menu_(menu),
      plain_(ui::Skin::Load(context.Skin("menu_nr.png"), context.scale)),
      plainHover_(ui::Skin::Load(context.Skin("menu_ov.png"), context.scale)),
      submenu_(ui::Skin::Load(context.Skin("menusub_nr.png"), context.scale)),
      submenuHover_(ui::Skin::Load(context.Skin("menusub_ov.png"), context.scale)) {
    // Layout runs in the constructor so that WindowHeight and the entry rectangles are known
    // before the popup opens.
    InitItems();
}

int CAssignmentPopup::HoveredEntry() const {
    return hovered_ >= 0 ? items_[static_cast<size_t>(hovered_)].value : 0;
}

ui::WinRect CAssignmentPopup::EntryRect(int number) const {
    for (const ui::PopupItem& item : items_) {
        if (item.value == number) {
            return item.rect;
        }
    }
    return {};
}

int CAssignmentPopup::WindowHeight() const {
    // Entries plus one unit above and below. For example, three entries give 3 × 22 + 2 × 1 = 68
    // units.
    return Units(static_cast<double>(items_.size()) * kEntryHeight + 2 * kEntryTop);
}

void CAssignmentPopup::InitItems() {
    for (size_t i = 0; i < items_.size(); ++i) {
        // For example, position 2 starts at 1 + 2 × 22 = 45 units and ends at 67.
        const double top = kEntryTop + static_cast<double>(i) * kEntryHeight;
        items_[i].rect = {Units(kEntryLeft), Units(top), Units(kEntryRight),
                          Units(top + kEntryHeight)};
    }
    resize(Units(kWidth), WindowHeight());
}

void CAssignmentPopup::DrawItems(QPainter& painter, const ui::WinRect& /*client*/) {
    for (size_t i = 0; i < items_.size(); ++i) {
        const ui::PopupItem& item = items_[i];
        const bool hovered = static_cast<int>(i) == hovered_;
        const ui::Skin& skin = item.hasSubmenu ? (hovered ? submenuHover_ : submenu_)
                                               : (hovered ? plainHover_ : plain_);
        skin.Draw(painter, item.rect);
        const ui::WinRect text{item.rect.left + kTextInsetPixels, item.rect.top,
                               item.rect.right - kTextInsetPixels, item.rect.bottom};
        ui::DrawControlText(painter, item.label, text, ui::kDtCenter | ui::kDtControlText,
                            ui::FromColorRef(hovered ? kHoverTextColour : kTextColour), font_);
    }
}

int CAssignmentPopup::ItemAt(int x, int y) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].rect.Contains(x, y)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const MenuEntry* CAssignmentPopup::EntryOf(int item) const {
    if (item < 0 || item >= static_cast<int>(items_.size())) {
        return nullptr;
    }
    return FindMenuEntry(menu_, items_[static_cast<size_t>(item)].value);
}

bool CAssignmentPopup::HitHover(int x, int y) {
    const int item = ItemAt(x, y);
    // True only when the hovered position changes, so a move within one entry does nothing.
    if (item == hovered_) {
        return false;
    }
    hovered_ = item;
    HoverChanged(item);
    return true;
}

bool CAssignmentPopup::HitPress(int x, int y) {
    // A press outside the hovered entry drops the hover, and true reports the change; a press
    // inside keeps it for the release.
    if (hovered_ >= 0 && !items_[static_cast<size_t>(hovered_)].rect.Contains(x, y)) {
        hovered_ = -1;
        return true;
    }
    return false;
}

bool CAssignmentPopup::HitRelease(int x, int y) {
    if (hovered_ < 0) {
        return false;
    }
    // A release outside the hovered entry drops the hover without choosing.
    if (!items_[static_cast<size_t>(hovered_)].rect.Contains(x, y)) {
        hovered_ = -1;
        return true;
    }
    if (const MenuEntry* entry = EntryOf(hovered_)) {
        Choose(*entry);
        // The receiver gets the address of result_, which lives in this popup, so it must copy the
        // result before the popup closes.
        NotifyOwner(resultMessage(), tag(), reinterpret_cast<std::intptr_t>(&result_));
    }
    return false;
}

void CAssignmentPopup::Choose(const MenuEntry& entry) {
    result_ = {EntryAssignmentName(menu_, entry, LanguageOf(context_)), entry.code};
}

}  // namespace tarvex::app

/*
 * A popup menu of fixed-height entries stacked in one column, each drawn with a plain or hover
 * skin and its label centred. The constructor turns the given entries into popup items and lays
 * them out. Hover tracking decides which entry a release chooses. A release inside the hovered
 * entry stores its command and notifies the owner.
 */
#include "app/macros/CMacroMenuPopup.h"

#include <QPainter>

#include "ui/TextPainter.h"

namespace tarvex::app {

CMacroMenuPopup::CMacroMenuPopup(const ui::UiContext& context, int kind, std::vector<Entry> entries,
                                 int widthUnits, int entryWidthUnits)
    : ui::CWndPopup(context, kind),
      widthUnits_(widthUnits),
      entryWidthUnits_(entryWidthUnits),
      plain_(ui::Skin::Load(context.Skin("menu_nr.png"), context.scale)),
      hover_(ui::Skin::Load(context.Skin("menu_ov.png"), context.scale)) {
    // The entries vector is owned by value, so each label is moved out rather than copied.
    for (Entry& entry : entries) {
        ui::PopupItem item;
        item.value = entry.command;
        item.label = std::move(entry.label);
        items_.push_back(std::move(item));
    }
    InitItems();
}

std::vector<int> CMacroMenuPopup::Commands() const {
    std::vector<int> commands;
    for (const ui::PopupItem& item : items_) {
        commands.push_back(item.value);
    }
    return commands;
}

ui::WinRect CMacroMenuPopup::EntryRect(int command) const {
    for (const ui::PopupItem& item : items_) {
        if (item.value == command) {
            return item.rect;
        }
    }
    // An unknown command gets an empty rect.
    return {};
}

int CMacroMenuPopup::WindowHeight() const {
    // The top margin is counted twice, once above the first entry and once below the last.
    return Units(static_cast<double>(items_.size()) * kEntryHeight + 2 * kEntryTop);
}

void CMacroMenuPopup::InitItems() {
    for (size_t i = 0; i < items_.size(); ++i) {
        // Each entry's top is computed in design units and converted by Units; all entries share
        // the same left edge and width.
        const double top = kEntryTop + static_cast<double>(i) * kEntryHeight;
        items_[i].rect = {Units(kEntryLeft), Units(top), Units(kEntryLeft + entryWidthUnits_),
                          Units(top + kEntryHeight)};
    }
    // Resizing comes after the loop, and the height follows the item count.
    resize(WindowWidth(), WindowHeight());
}

void CMacroMenuPopup::DrawItems(QPainter& painter, const ui::WinRect& /*client*/) {
    for (size_t i = 0; i < items_.size(); ++i) {
        const ui::PopupItem& item = items_[i];
        const bool hovered = static_cast<int>(i) == hovered_;
        (hovered ? hover_ : plain_).Draw(painter, item.rect);
        const ui::WinRect text{item.rect.left + kTextInsetPixels, item.rect.top,
                               item.rect.right - kTextInsetPixels, item.rect.bottom};
        ui::DrawControlText(painter, item.label, text, ui::kDtCenter | ui::kDtControlText,
                            ui::FromColorRef(hovered ? kHoverTextColour : kTextColour), font_);
    }
}

int CMacroMenuPopup::ItemAt(int x, int y) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].rect.Contains(x, y)) {
            return static_cast<int>(i);
        }
    }
    // -1 means no entry, the same value hovered_ holds when nothing is hovered.
    return -1;
}

bool CMacroMenuPopup::HitHover(int x, int y) {
    const int item = ItemAt(x, y);
    // True only when the hovered entry changed, so callers redraw only then.
    if (item == hovered_) {
        return false;
    }
    hovered_ = item;
    return true;
}

bool CMacroMenuPopup::HitPress(int x, int y) {
    // A press outside the hovered entry clears the hover; a press inside it changes nothing.
    if (hovered_ >= 0 && !items_[static_cast<size_t>(hovered_)].rect.Contains(x, y)) {
        hovered_ = -1;
        return true;
    }
    return false;
}

bool CMacroMenuPopup::HitRelease(int x, int y) {
    if (hovered_ < 0) {
        return false;
    }
    const ui::PopupItem& item = items_[static_cast<size_t>(hovered_)];
    // Releasing outside the hovered entry cancels instead of choosing.
    if (!item.rect.Contains(x, y)) {
        hovered_ = -1;
        return true;
    }
    result_ = item.value;
    // The owner gets the address of the member result_, which outlives this call; false because
    // the hover did not change.
    NotifyOwner(resultMessage(), tag(), reinterpret_cast<std::intptr_t>(&result_));
    return false;
}

}  // namespace tarvex::app

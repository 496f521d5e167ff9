/*
 * Builds the lighting effect drop-down from two fixed tables. Each offered menu position becomes
 * an item whose value is that position and whose label is the language text mapped to it.
 * DrawItems paints each item with the normal or hover skin, chosen by the base class's hovered_
 * index, and a centred label, or a thin line for a separator. Choose turns the picked position
 * into an effect slot through the second table, so the owner receives a slot, not a menu position.
 */
#include "app/pages/CComboLightingPopup.h"

#include <QPainter>

#include "ui/TextPainter.h"

namespace tarvex::app {
namespace {

// Language texts of menu positions 1 to 10.
constexpr std::array<int, 10> kPositionTexts{100, 101, 102, 103, 110, 105, 106, 111, 108, 109};
// Lighting effect slot of menu positions 0 to 10.
constexpr std::array<int, 11> kPositionSlots{0, 1, 2, 3, 4, 5, 6, 8, 9, 7, 0};

constexpr std::uint32_t kItemTextColour = 0x00B4B4B4;
constexpr std::uint32_t kHoverTextColour = 0x00FFFFFF;
constexpr std::uint32_t kSeparatorColour = 0x00DEA035;
constexpr int kTextInsetPixels = 2;

// Runs while the base class is being constructed, so it uses only the context; the labels are
// fixed once, when the popup is built.
std::vector<ui::PopupItem> EffectItems(const ui::UiContext& context) {
    std::vector<ui::PopupItem> items;
    for (const int position : CComboLightingPopup::kOfferedPositions) {
        ui::PopupItem item;
        item.value = position;
        item.label = context.Text(CComboLightingPopup::TextOfPosition(position));
        items.push_back(item);
    }
    return items;
}

}  // namespace

CComboLightingPopup::CComboLightingPopup(const ui::UiContext& context)
    : ui::CComboPopup(context, kKind, EffectItems(context)),
      itemSkin_(ui::Skin::Load(context.Skin("menu_nr.png"), context.scale)),
      hoverSkin_(ui::Skin::Load(context.Skin("menu_ov.png"), context.scale)) {}

// Looks the position up in kPositionSlots. Positions 0 to 6 give the same slot number, but
// position 7 gives 8, 8 gives 9, 9 gives 7 and 10 gives 0.
int CComboLightingPopup::EffectSlotOfPosition(int position) {
    if (position < 0 || position >= static_cast<int>(kPositionSlots.size())) {
        return 0;
    }
    return kPositionSlots[static_cast<size_t>(position)];
}

// Positions start at 1 and the array at 0, hence position - 1; for example, position 9 reads
// kPositionTexts[8], which is text 108.
int CComboLightingPopup::TextOfPosition(int position) {
    if (position < 1 || position > static_cast<int>(kPositionTexts.size())) {
        return 0;
    }
    return kPositionTexts[static_cast<size_t>(position - 1)];
}

void CComboLightingPopup::DrawItems(QPainter& painter, const ui::WinRect& /*client*/) {
    for (size_t i = 0; i < items_.size(); ++i) {
        const ui::PopupItem& item = items_[i];
        if (item.separator) {
            // A separator is a line two units below the row's top, at least one pixel high even
            // when Units(1) rounds to 0.
            painter.fillRect(QRect(item.rect.left, item.rect.top + Units(2), item.rect.Width(),
                                   std::max(1, Units(1))),
                             ui::FromColorRef(kSeparatorColour));
            continue;
        }
        const bool hovered = static_cast<int>(i) == hovered_;
        (hovered ? hoverSkin_ : itemSkin_).Draw(painter, item.rect);
        // The label box is narrowed on each side by a fixed pixel count, not by scaled units.
        const ui::WinRect text{item.rect.left + kTextInsetPixels, item.rect.top,
                               item.rect.right - kTextInsetPixels, item.rect.bottom};
        ui::DrawControlText(painter, item.label, text, ui::kDtCenter | ui::kDtControlText,
                            ui::FromColorRef(hovered ? kHoverTextColour : kItemTextColour), font_);
    }
}

void CComboLightingPopup::Choose(const ui::PopupItem& item) {
    // The result carries the effect slot rather than the menu position; an item value outside 0 to
    // 10 gives slot 0.
    result_ = {EffectSlotOfPosition(item.value), item.label};
}

}  // namespace tarvex::app

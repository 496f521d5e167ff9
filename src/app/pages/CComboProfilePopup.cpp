/*
 * Draws and drives a seven-row profile list: a skinned header, one row per profile entry and a
 * final add row, all laid out by RowRect in scaled units. Hover tracking goes through
 * ChoosableRowAt, which skips the header and any entry with an empty name. The press and release
 * handlers keep hoveredRow_ in step, so a left click counts only if it stays on one row. Report
 * fills result_ with the row, the entry's slot (-1 for the add row) and the click code, then hands
 * the owner a pointer to that member, which stays valid only while this popup exists.
 */
#include "app/pages/CComboProfilePopup.h"

#include <QPainter>

#include "ui/Skin.h"
#include "ui/TextPainter.h"

namespace tarvex::app {
namespace {

constexpr int kRowHeight = 25;
constexpr int kWidth = 230;
constexpr int kTextInset = 10;
constexpr int kMarkSize = 6;
constexpr int kHeaderText = 10;
constexpr int kAddText = 200;

constexpr std::uint32_t kRowColour = 0x001C1C1C;
constexpr std::uint32_t kLineColour = 0x00303030;
constexpr std::uint32_t kHoverColour = 0x00DEA035;
constexpr std::uint32_t kTextColour = 0x00B4B4B4;
constexpr std::uint32_t kHoverTextColour = 0x00FFFFFF;
constexpr std::uint32_t kMarkedTextColour = 0x0000FFFF;

}  // namespace

CComboProfilePopup::CComboProfilePopup(const ui::UiContext& context, QString headerSkinPath,
                                       std::array<Entry, kNameRows> entries, int markedEntry)
    : ui::CWndPopup(context, kKind),
      headerSkinPath_(std::move(headerSkinPath)),
      entries_(std::move(entries)),
      markedEntry_(markedEntry) {}

// Rows start at 1: row 1 spans units 0 to 25 and row 7 spans 150 to 175, each the full 230 units
// wide.
ui::WinRect CComboProfilePopup::RowRect(int row) const {
    return {0, Units(kRowHeight * (row - 1)), Units(kWidth), Units(kRowHeight * row)};
}

void CComboProfilePopup::InitItems() {
    // Sizes the window to exactly the seven rows: 230 by 175 units before scaling.
    resize(Units(kWidth), Units(kRowHeight * kRowCount));
}

const CComboProfilePopup::Entry* CComboProfilePopup::EntryOfRow(int row) const {
    // Name rows 2 to 6 map to entries 0 to 4; the header (row 1), the add row (row 7) and any
    // other row get nullptr.
    const int index = row - kFirstNameRow;
    return index >= 0 && index < kNameRows ? &entries_[static_cast<size_t>(index)] : nullptr;
}

int CComboProfilePopup::ChoosableRowAt(int x, int y) const {
    // The search starts at the first name row, so the header can never be hovered or clicked.
    for (int row = kFirstNameRow; row <= kAddRow; ++row) {
        if (!RowRect(row).Contains(x, y)) {
            continue;
        }
        const Entry* entry = EntryOfRow(row);
        // A hit on an entry with an empty name returns 0 at once; the rows do not overlap, so no
        // later row could match.
        return entry == nullptr || !entry->name.isEmpty() ? row : 0;
    }
    return 0;
}

void CComboProfilePopup::DrawItems(QPainter& painter, const ui::WinRect& /*client*/) {
    const ui::WinRect header = RowRect(kHeaderRow);
    // The header skin is loaded from its path again on every paint.
    ui::Skin::Load(headerSkinPath_, context_.scale).Draw(painter, header);
    ui::DrawControlText(painter, context_.Text(kHeaderText),
                        {header.left + Units(kTextInset), header.top, header.right, header.bottom},
                        ui::kDtLeft | ui::kDtControlText, ui::FromColorRef(kTextColour), font_);

    for (int row = kFirstNameRow; row <= kAddRow; ++row) {
        const ui::WinRect r = RowRect(row);
        const bool hovered = row == hoveredRow_;
        painter.fillRect(r.ToQRect(), ui::FromColorRef(hovered ? kHoverColour : kRowColour));
        // A divider along the bottom of each row, at least one pixel high.
        painter.fillRect(
            QRect(r.left, r.bottom - std::max(1, Units(1)), r.Width(), std::max(1, Units(1))),
            ui::FromColorRef(kLineColour));
        const Entry* entry = EntryOfRow(row);
        // markedEntry_ is compared as an entry index, so -1 never matches and no row is marked.
        const bool marked = entry != nullptr && row - kFirstNameRow == markedEntry_;
        std::uint32_t colour = kTextColour;
        // Hover colour wins over the marked colour, and the mark square below takes the same
        // colour.
        if (hovered) {
            colour = kHoverTextColour;
        } else if (marked) {
            colour = kMarkedTextColour;
        }
        // Rows with an empty name still get their background and divider, but no text.
        const QString text = entry != nullptr ? entry->name : context_.Text(kAddText);
        const ui::WinRect textRect{r.left + Units(kTextInset), r.top,
                                   r.right - Units(kTextInset + 2 * kMarkSize), r.bottom};
        ui::DrawControlText(painter, text, textRect,
                            (entry != nullptr ? ui::kDtLeft : ui::kDtCenter) | ui::kDtControlText,
                            ui::FromColorRef(colour), font_);
        if (marked) {
            // The current profile: a small square at the row's right end.
            const int size = Units(kMarkSize);
            painter.fillRect(QRect(r.right - Units(kTextInset) - size,
                                   r.top + (r.Height() - size) / 2, size, size),
                             ui::FromColorRef(colour));
        }
    }
}

// Returns whether the hovered row changed; moving over the header or an empty row sets it to 0.
bool CComboProfilePopup::HitHover(int x, int y) {
    const int row = ChoosableRowAt(x, y);
    const bool changed = row != hoveredRow_;
    hoveredRow_ = row;
    return changed;
}

bool CComboProfilePopup::HitPress(int x, int y) {
    // A press outside the hovered row drops the hover, so a later release there reports nothing.
    if (hoveredRow_ != 0 && !RowRect(hoveredRow_).Contains(x, y)) {
        hoveredRow_ = 0;
        return true;
    }
    return false;
}

bool CComboProfilePopup::HitRelease(int x, int y) {
    if (hoveredRow_ == 0) {
        return false;
    }
    // A release reports only inside the row that was hovered, so dragging off the row cancels the
    // click.
    if (!RowRect(hoveredRow_).Contains(x, y)) {
        hoveredRow_ = 0;
        return true;
    }
    Report(hoveredRow_, kLeftClick);
    return false;
}

bool CComboProfilePopup::HitRightRelease(int x, int y) {
    const int row = ChoosableRowAt(x, y);
    // Right clicks are reported only for name rows that have a name; the add row ignores them.
    if (row != 0 && row != kAddRow) {
        Report(row, kRightClick);
    }
    return false;
}

void CComboProfilePopup::Report(int row, int click) {
    const Entry* entry = EntryOfRow(row);
    // The add row has no entry, so its slot is -1.
    result_ = {row, entry != nullptr ? entry->slot : -1, click};
    NotifyOwner(resultMessage(), tag(), reinterpret_cast<std::intptr_t>(&result_));
}

}  // namespace tarvex::app

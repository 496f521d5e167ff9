/*
 * Draws a macro library's visible rows as an indented tree and turns pointer events into row
 * selections. Every handler maps y to a library row with ScreenRow plus the scroll offset
 * firstRow_. The selection is kept in two places, the row in selectedRow_ and the location in the
 * library's `selected`, and SelectAt updates both. EnsureSelectionVisible moves firstRow_ after
 * the owner changes the rows or the selection, and Draw clips to the rectangle so a half-shown
 * last row stays inside.
 */
#include "ui/controls/CEditShowList.h"

#include <QPainter>
#include <algorithm>

#include "ui/TextPainter.h"

namespace tarvex::ui {
namespace {

constexpr std::uint32_t kListGround = 0x004B4B4B;
constexpr std::uint32_t kSelection = 0x00DEA035;
constexpr int kIconGap = 3;  // units between a folder icon and its name

}  // namespace

CEditShowList::CEditShowList(ControlHost* parent, WinRect rect, QString caption, bool visible,
                             bool present, bool locked)
    : CControlBase(parent, kMessage, rect, std::move(caption), visible, present, locked, true) {
    const int rowHeight = RowHeight();
    // Adding 10 units counts a last row that shows at least half: in units, a 190-high list gives
    // (190 + 10) / 20 = 10 rows, the tenth showing 10 of its 20. A zero row height gives no rows
    // instead of dividing by zero.
    visibleRows_ = rowHeight > 0 ? (rect_.Height() + Units(10)) / rowHeight : 0;
}

int CEditShowList::RowCount() const {
    return library_ != nullptr ? library_->VisibleRowCount() : 0;
}

int CEditShowList::IconWidth() const {
    // The open icon's width wins when it is loaded; the same width sets both the indent per level
    // and the folder hit zone.
    return !folderOpen_.IsNull() ? folderOpen_.width() : folderClosed_.width();
}

int CEditShowList::ScreenRow(int y) const {
    const int rowHeight = RowHeight();
    // Division truncates toward zero, so y anywhere in the first 20 units of the list gives screen
    // row 0.
    return rowHeight > 0 ? (y - rect_.top) / rowHeight : 0;
}

MacroLibraryItem* CEditShowList::ItemOfRow(int row, MacroLocation* location) const {
    // Rows outside the library's visible rows give nullptr and leave `location` unwritten.
    if (library_ == nullptr || row < 0 || row >= library_->VisibleRowCount()) {
        return nullptr;
    }
    const MacroLocation at = library_->LocationOfRow(row);
    if (location != nullptr) {
        *location = at;
    }
    return library_->ItemAt(at);
}

MacroLibraryItem* CEditShowList::SelectAt(int y) {
    // The row is counted from the first shown one, so that a scrolled list never selects a
    // row past the end.
    const int row = ScreenRow(y) + firstRow_;
    if (library_ != nullptr && row >= 0 && row < RowCount()) {
        selectedRow_ = row;
        // The location goes back into the library, so the library's owner sees the same selection
        // as the list.
        library_->selected = library_->LocationOfRow(row);
        return library_->ItemAt(library_->selected);
    }
    selectedRow_ = -1;
    if (library_ != nullptr) {
        // Only the stage is reset to -1; the location's other fields keep their old values.
        library_->selected.stage = -1;
    }
    return nullptr;
}

bool CEditShowList::OnMouseMove(unsigned, int x, int y) {
    return TrackHover(x, y);
}

bool CEditShowList::OnLButtonDown(unsigned, int x, int y) {
    if (locked_ || !rect_.Contains(x, y)) {
        return false;
    }
    // The control is pressed even when the press lands below the last row and selects nothing.
    state_ = kPressed;
    MacroLibraryItem* item = SelectAt(y);
    // A non-null item means `library_` is set, so `library_->selected` below can be read.
    if (item != nullptr && item->isFolder != 0) {
        // The icon zone grows with the depth: a press left of the item's icon end opens or
        // closes it.
        const int level = library_->selected.stage;
        // With a 16-wide icon at scale 1, a folder at stage 2 toggles for a press within 16 x 3 =
        // 48 pixels of the list's left edge.
        if (x - rect_.left < IconWidth() * scale() * (level + 1)) {
            item->folderOpen = item->folderOpen != 0 ? 0 : 1;
        }
    }
    return true;
}

bool CEditShowList::OnLButtonUp(unsigned, int x, int y) {
    return ReleaseInside(x, y, [] {});
}

bool CEditShowList::OnLButtonDblClk(unsigned, int x, int y) {
    if (locked_ || !rect_.Contains(x, y)) {
        return false;
    }
    // Unlike a press, a double click leaves the control in hover and does not touch the library's
    // `selected` location.
    state_ = kHover;
    const int row = ScreenRow(y) + firstRow_;
    MacroLibraryItem* item = ItemOfRow(row);
    if (item != nullptr) {
        selectedRow_ = row;
        // Any item is toggled, including one that is not a folder.
        item->folderOpen = item->folderOpen != 0 ? 0 : 1;
        Notify(0, kNoticeDoubleClicked);
    }
    return true;
}

bool CEditShowList::OnRButtonUp(unsigned, int x, int y) {
    if (locked_ || !rect_.Contains(x, y)) {
        return false;
    }
    state_ = kHover;
    SelectAt(y);
    // The point is kept in a member, so the address passed as wParam still points at it after
    // Notify returns.
    contextPoint_ = {x, y};
    Notify(reinterpret_cast<std::intptr_t>(&contextPoint_), kNoticeContextClick);
    return true;
}

void CEditShowList::EnsureSelectionVisible() {
    const int rows = RowCount();
    // With 10 shown rows, first row 0 and row 14 selected, the list scrolls to first row 14 - 10 +
    // 1 = 5.
    if (selectedRow_ >= firstRow_ + visibleRows_) {
        firstRow_ = selectedRow_ - visibleRows_ + 1;
    } else if (selectedRow_ < 0 && rows <= visibleRows_) {
        firstRow_ = 0;
    } else if (rows < firstRow_ + visibleRows_) {
        // With 7 rows and first row 5, this gives 7 - 10 = -3, which the clamp below raises to 0.
        firstRow_ = rows - visibleRows_;
    }
    firstRow_ = std::max(firstRow_, 0);
}

void CEditShowList::Draw(QPainter& painter, const WinRect&) {
    // The ground is painted before the null check, so a list without a library still shows its
    // background.
    painter.fillRect(rect_.ToQRect(), FromColorRef(kListGround));
    if (library_ == nullptr) {
        return;
    }
    // The last row counted as shown may be only half inside the list: it is cut at the list's
    // edge instead of spilling over what lies below.
    painter.save();
    painter.setClipRect(rect_.ToQRect(), Qt::IntersectClip);
    const int rows = library_->VisibleRowCount();
    const int iconWidth = IconWidth();
    const QColor white(Qt::white);
    for (int k = 0; k < visibleRows_ && firstRow_ + k < rows; ++k) {
        const int row = firstRow_ + k;
        const WinRect rowRect{rect_.left + Units(2), rect_.top + Units(kRowHeight * k),
                              rect_.right - Units(2), rect_.top + Units(kRowHeight * (k + 1))};
        if (row == selectedRow_) {
            painter.fillRect(rowRect.ToQRect(), FromColorRef(kSelection));
        }
        const MacroLocation location = library_->LocationOfRow(row);
        const MacroLibraryItem* item = library_->ItemAt(location);
        if (item == nullptr) {
            continue;
        }
        // Each tree level indents by an icon and a gap: a 16-wide icon at stage 2 starts (16 + 3)
        // x 2 = 38 units in.
        int x = rowRect.left + Units((iconWidth + kIconGap) * location.stage);
        if (item->isFolder != 0) {
            const Skin& icon = item->folderOpen != 0 ? folderOpen_ : folderClosed_;
            const int iconTop = rowRect.top + Units(1);
            icon.Draw(painter,
                      {x, iconTop, x + Units(icon.width()), iconTop + Units(icon.height())});
            // The text moves by the shared icon width, not the drawn icon's own width, so names at
            // one level line up.
            x += Units(iconWidth + kIconGap);
        }
        DrawControlText(painter, QString::fromStdU16String(item->name),
                        {x, rowRect.top, rowRect.right, rowRect.bottom}, kDtLeft | kDtControlText,
                        white, font_);
    }
    painter.restore();
}

void CEditShowList::ReleaseImages() {
    folderOpen_ = Skin();
    folderClosed_ = Skin();
}

bool CEditShowList::LoadOpenFolderImage(const QString& path) {
    folderOpen_ = LoadSkin(path);
    return !folderOpen_.IsNull();
}

bool CEditShowList::LoadClosedFolderImage(const QString& path) {
    folderClosed_ = LoadSkin(path);
    return !folderClosed_.IsNull();
}

bool CEditShowList::LoadImages() {
    if (parent_ == nullptr) {
        return false;
    }
    const UiContext& context = parent_->context();
    // Both loads run before the results are combined, so a missing open icon still lets the closed
    // one load.
    const bool open = LoadOpenFolderImage(context.Skin("foldr_open.png"));
    const bool closed = LoadClosedFolderImage(context.Skin("foldr_close.png"));
    return open && closed;
}

}  // namespace tarvex::ui

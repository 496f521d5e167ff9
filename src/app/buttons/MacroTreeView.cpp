/*
 * Shows the host dialog's macro library as a tree list with a vertical scroll bar. Build creates
 * both as controls of the host, and until it runs the two pointers are null and every method
 * returns early. Update keeps the selected row in view. ShowScrollState then copies the list's
 * first row, visible rows and row count into the bar and repaints both controls. Every way of
 * scrolling (ScrollTo, the bar's messages, the wheel) clamps the first row between 0 and
 * LastFirstRow, so the last rows always fill the list.
 */
#include "app/buttons/MacroTreeView.h"

#include <algorithm>
#include <memory>

#include "input/MacroLibrary.h"
#include "ui/CDlgBase.h"
#include "ui/controls/CEditShowList.h"
#include "ui/controls/CVScrollBar.h"

namespace tarvex::app {

MacroTreeView::MacroTreeView(ui::CDlgBase& host, MacroLibrary& library)
    : host_(host), library_(library) {}

void MacroTreeView::Build(const ui::WinRect& treeUnits, int barId, const ui::WinRect& barUnits,
                          int fontHeight, const QString& face) {
    // Layout units become pixels edge by edge through the host's own scale.
    const auto pixels = [this](const ui::WinRect& r) {
        return ui::WinRect{host_.Units(r.left), host_.Units(r.top), host_.Units(r.right),
                           host_.Units(r.bottom)};
    };
    // Every dialog of the library starts without a selection.
    library_.selected = kNoLocation;
    tree_ = host_.AddControl(std::make_unique<ui::CEditShowList>(&host_, pixels(treeUnits)));
    tree_->LoadImages();
    tree_->SetLibrary(&library_);
    tree_->SetFont(host_.Units(fontHeight), face);
    bar_ = host_.AddControl(std::make_unique<ui::CVScrollBar>(&host_, barId, pixels(barUnits)));
    bar_->LoadArrowImages();
    Update();
}

const MacroLibraryItem* MacroTreeView::SelectedItem() const {
    // Gives nullptr when nothing is selected; otherwise whatever the library finds at that
    // location.
    return library_.selected.IsNone() ? nullptr : library_.ItemAt(library_.selected);
}

// The highest first row that still fills the list. With 30 rows and 10 visible it is 20; with 8
// rows and 10 visible it is 0, not -2.
int MacroTreeView::LastFirstRow() const {
    return tree_ != nullptr ? std::max(0, tree_->RowCount() - tree_->visibleRows()) : 0;
}

void MacroTreeView::ShowScrollState() {
    if (tree_ == nullptr || bar_ == nullptr) {
        return;
    }
    bar_->SetScrollState(tree_->firstRow(), tree_->visibleRows(), tree_->RowCount());
    host_.InvalidateRect(tree_->GetRect());
    host_.InvalidateRect(bar_->GetRect());
}

void MacroTreeView::Update() {
    if (tree_ == nullptr) {
        return;
    }
    tree_->EnsureSelectionVisible();
    ShowScrollState();
}

void MacroTreeView::ShowSelection() {
    if (tree_ == nullptr) {
        return;
    }
    // -1 marks no row when the library has no selection.
    tree_->SetSelectedRow(library_.selected.IsNone() ? -1 : library_.RowOf(library_.selected));
    Update();
}

void MacroTreeView::ScrollTo(int row) {
    if (tree_ == nullptr) {
        return;
    }
    tree_->SetFirstRow(std::clamp(row, 0, LastFirstRow()));
    ShowScrollState();
}

void MacroTreeView::OnTreeMessage(std::intptr_t lParam) {
    if (lParam == ui::kNoticeClicked || lParam == ui::kNoticeDoubleClicked ||
        lParam == ui::kNoticeContextClick) {
        Update();
    }
}

void MacroTreeView::OnScrollBarMessage(std::intptr_t wParam, std::intptr_t lParam) {
    if (tree_ == nullptr || bar_ == nullptr) {
        return;
    }
    if (lParam == ui::kNoticePressed) {
        ScrollTo(ui::CVScrollBar::FirstRowAfterPress(static_cast<int>(wParam), tree_->firstRow(),
                                                     tree_->visibleRows()));
    } else if (lParam == ui::kNoticeValueChanged) {
        // A drag takes the bar's position, clamped again, and only the list's area is repainted
        // here.
        tree_->SetFirstRow(std::clamp(bar_->GetPosition(), 0, LastFirstRow()));
        host_.InvalidateRect(tree_->GetRect());
    } else if (lParam == ui::kNoticeClicked) {
        ShowScrollState();
    }
}

bool MacroTreeView::Wheel(int delta) {
    if (tree_ == nullptr || tree_->RowCount() <= tree_->visibleRows()) {
        return false;
    }
    // The clamp in ScrollTo holds the ends. With 30 rows and 10 visible, a positive delta at first
    // row 0 stays at 0 yet still counts as handled.
    ScrollTo(tree_->firstRow() + (delta > 0 ? -1 : 1));
    return true;
}

}  // namespace tarvex::app

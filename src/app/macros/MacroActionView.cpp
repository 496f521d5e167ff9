/*
 * Keeps a CImageShowList and its CVScrollBar, both handed to the host with AddControl, in step
 * with each other. It tracks the list's first row, its selected row and the bar's state, and holds
 * only raw pointers to the two controls. Every public method does nothing while list_ is null,
 * that is before Build. Each method that moves rows clamps the first row to 0..LastFirstRow().
 * They finish through ShowScrollState, which gives the bar the first row, the visible rows and the
 * count, and repaints both controls.
 */
#include "app/macros/MacroActionView.h"

#include <algorithm>
#include <memory>

#include "input/Macro.h"
#include "ui/CDlgBase.h"
#include "ui/controls/CImageShowList.h"
#include "ui/controls/CVScrollBar.h"

namespace tarvex::app {

MacroActionView::MacroActionView(ui::CDlgBase& host) : host_(host) {}

void MacroActionView::Build(const ui::WinRect& listUnits, int barId, const ui::WinRect& barUnits,
                            int fontHeight, const QString& face) {
    // Converts each edge of a layout-unit rectangle to pixels on its own.
    const auto pixels = [this](const ui::WinRect& r) {
        return ui::WinRect{host_.Units(r.left), host_.Units(r.top), host_.Units(r.right),
                           host_.Units(r.bottom)};
    };
    list_ = host_.AddControl(std::make_unique<ui::CImageShowList>(&host_, pixels(listUnits)));
    list_->LoadImages();
    list_->SetFont(host_.Units(fontHeight), face);
    bar_ = host_.AddControl(std::make_unique<ui::CVScrollBar>(&host_, barId, pixels(barUnits)));
    bar_->LoadArrowImages();
    // Starts with no macro, so the bar is set up empty right away.
    Show(nullptr);
}

const Macro* MacroActionView::macro() const {
    return list_ != nullptr ? list_->macro() : nullptr;
}

void MacroActionView::Show(const Macro* macro) {
    if (list_ == nullptr) {
        return;
    }
    list_->SetMacro(macro);
    list_->SetFirstRow(0);
    list_->SetSelectedRow(-1);
    ShowScrollState();
}

int MacroActionView::Selected() const {
    if (list_ == nullptr) {
        return -1;
    }
    const int row = list_->selectedRow();
    // The list's selected row can lie beyond the actions after some are removed; such a row reads
    // as -1.
    return row >= 0 && row < list_->ActionCount() ? row : -1;
}

// For example, 30 actions with 10 visible give 20, while 5 actions with 10 visible give 0, because
// max keeps the result from going negative.
int MacroActionView::LastFirstRow() const {
    return list_ != nullptr ? std::max(0, list_->ActionCount() - list_->visibleRows()) : 0;
}

void MacroActionView::ShowScrollState() {
    if (list_ == nullptr || bar_ == nullptr) {
        return;
    }
    bar_->SetScrollState(list_->firstRow(), list_->visibleRows(), list_->ActionCount());
    host_.InvalidateRect(list_->GetRect());
    host_.InvalidateRect(bar_->GetRect());
}

void MacroActionView::ScrollTo(int row) {
    if (list_ == nullptr) {
        return;
    }
    list_->SetFirstRow(std::clamp(row, 0, LastFirstRow()));
    ShowScrollState();
}

void MacroActionView::Select(int row) {
    if (list_ == nullptr) {
        return;
    }
    const int count = list_->ActionCount();
    // Any row outside 0..count-1 becomes -1 and clears the selection.
    row = row >= 0 && row < count ? row : -1;
    list_->SetSelectedRow(row);
    if (row >= 0) {
        // Holding the value at least 1 keeps the scroll sensible when no row is visible. Example:
        // row 25, first row 10, 10 rows; 25 >= 20, so the first row becomes 16 and row 25 is the
        // bottom row shown.
        const int rows = std::max(1, list_->visibleRows());
        if (row < list_->firstRow()) {
            list_->SetFirstRow(row);
        } else if (row >= list_->firstRow() + rows) {
            list_->SetFirstRow(row - rows + 1);
        }
    }
    Update();
}

void MacroActionView::ShowLast() {
    if (list_ != nullptr) {
        // When everything fits, the target is negative, and ScrollTo clamps it to 0.
        ScrollTo(list_->ActionCount() - list_->visibleRows());
    }
}

void MacroActionView::Update() {
    if (list_ == nullptr) {
        return;
    }
    // Actions went away at the end: the selection and the rows shown stay within the macro.
    if (list_->selectedRow() >= list_->ActionCount()) {
        list_->SetSelectedRow(-1);
    }
    list_->SetFirstRow(std::clamp(list_->firstRow(), 0, LastFirstRow()));
    ShowScrollState();
}

void MacroActionView::OnScrollBarMessage(std::intptr_t wParam, std::intptr_t lParam) {
    if (list_ == nullptr || bar_ == nullptr) {
        return;
    }
    // wParam names the part that was pressed (an arrow or the track); FirstRowAfterPress turns it
    // into the new first row.
    if (lParam == ui::kNoticePressed) {
        ScrollTo(ui::CVScrollBar::FirstRowAfterPress(static_cast<int>(wParam), list_->firstRow(),
                                                     list_->visibleRows()));
    } else if (lParam == ui::kNoticeValueChanged) {
        // The list follows the thumb's position, clamped. The bar is not set back here, so it
        // keeps the place it was dragged to.
        list_->SetFirstRow(std::clamp(bar_->GetPosition(), 0, LastFirstRow()));
        host_.InvalidateRect(list_->GetRect());
    } else if (lParam == ui::kNoticeClicked) {
        // When a click ends, the bar is set to match the list again.
        ShowScrollState();
    }
}

bool MacroActionView::Wheel(int delta) {
    // Returns false when every action fits, so the caller can treat the wheel another way.
    if (list_ == nullptr || list_->ActionCount() <= list_->visibleRows()) {
        return false;
    }
    // One row per step, whatever the size of delta.
    ScrollTo(list_->firstRow() + (delta > 0 ? -1 : 1));
    return true;
}

}  // namespace tarvex::app

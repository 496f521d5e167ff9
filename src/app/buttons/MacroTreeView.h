#pragma once

#include <QString>
#include <cstdint>

#include "ui/WinTypes.h"

namespace tarvex {
class MacroLibrary;
struct MacroLibraryItem;
}  // namespace tarvex

namespace tarvex::ui {
class CDlgBase;
class CEditShowList;
class CVScrollBar;
}  // namespace tarvex::ui

namespace tarvex::app {

// The macro library as a tree list with its scroll bar, the way the macro dialogs show it: a
// press selects a row (the library's selected location follows) and opens or closes a folder
// on its icon, a double click opens or closes the item, and the bar, its arrows, its track and
// the wheel scroll the rows. The dialog that shows it routes the list's and the bar's messages
// here and decides what a selection means.
class MacroTreeView {
  public:
    MacroTreeView(ui::CDlgBase& host, MacroLibrary& library);

    // Creates the list (2015) and its bar (`barId`) in the host, at places in layout units,
    // with the names in `face` at `fontHeight` units. Nothing is selected afterwards.
    void Build(const ui::WinRect& treeUnits, int barId, const ui::WinRect& barUnits, int fontHeight,
               const QString& face);

    ui::CEditShowList* tree() const { return tree_; }
    ui::CVScrollBar* bar() const { return bar_; }
    // The selected item, nullptr when nothing (or a free place) is selected.
    const MacroLibraryItem* SelectedItem() const;

    // The list's message: after a selection or a folder opened or closed, the rows are fitted
    // to the list again (the selection kept in view) and the bar follows.
    void OnTreeMessage(std::intptr_t lParam);
    // The bar's message: a press on an arrow scrolls one row, on the track one page; a drag
    // follows the thumb.
    void OnScrollBarMessage(std::intptr_t wParam, std::intptr_t lParam);
    // One wheel step while the pointer is over the list: up for a positive delta. False when
    // everything fits and nothing scrolls.
    bool Wheel(int delta);
    // Shows `row` at the top, held so that the last rows fill the list.
    void ScrollTo(int row);
    // Fits the rows and the bar to the library after it changed.
    void Update();
    // Marks the row of the library's selected location (none when it is not shown), after the
    // selection or the rows changed elsewhere, and fits the rows to it.
    void ShowSelection();

  private:
    int LastFirstRow() const;
    void ShowScrollState();

    ui::CDlgBase& host_;
    MacroLibrary& library_;
    ui::CEditShowList* tree_ = nullptr;
    ui::CVScrollBar* bar_ = nullptr;
};

}  // namespace tarvex::app

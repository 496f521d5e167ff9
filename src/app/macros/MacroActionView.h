#pragma once

#include <QString>
#include <cstdint>

#include "ui/WinTypes.h"

namespace tarvex {
struct Macro;
}

namespace tarvex::ui {
class CDlgBase;
class CImageShowList;
class CVScrollBar;
}  // namespace tarvex::ui

namespace tarvex::app {

// The actions of the manager's current macro as a list with its scroll bar: which macro it
// shows, the selected action, and the rows shown. A press on a row selects it; the bar, its
// arrows, its track and the wheel scroll the rows. The manager routes the list's and the bar's
// messages here.
class MacroActionView {
  public:
    explicit MacroActionView(ui::CDlgBase& host);

    // Creates the list (2020) and its bar (`barId`) in the host, at places in layout units,
    // with the action texts in `face` at `fontHeight` units.
    void Build(const ui::WinRect& listUnits, int barId, const ui::WinRect& barUnits, int fontHeight,
               const QString& face);

    ui::CImageShowList* list() const { return list_; }
    ui::CVScrollBar* bar() const { return bar_; }

    // Shows `macro` (nullptr for none) from its first action, nothing selected.
    void Show(const Macro* macro);
    const Macro* macro() const;
    // The selected action, -1 for none.
    int Selected() const;
    // Selects action `row` (-1 for none) and scrolls it into view.
    void Select(int row);
    // Scrolls so that the last action is shown.
    void ShowLast();
    // The rows fitted to the macro again after its actions changed (the selection held within
    // them), and the bar following.
    void Update();

    // The bar's message: a press on an arrow scrolls one row, on the track one page; a drag
    // follows the thumb.
    void OnScrollBarMessage(std::intptr_t wParam, std::intptr_t lParam);
    // One wheel step: up for a positive delta. False when everything fits and nothing scrolls.
    bool Wheel(int delta);
    // Shows `row` at the top, held so that the last rows fill the list.
    void ScrollTo(int row);

  private:
    int LastFirstRow() const;
    void ShowScrollState();

    ui::CDlgBase& host_;
    ui::CImageShowList* list_ = nullptr;
    ui::CVScrollBar* bar_ = nullptr;
};

}  // namespace tarvex::app

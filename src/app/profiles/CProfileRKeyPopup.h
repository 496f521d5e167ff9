#pragma once

#include "app/macros/CMacroMenuPopup.h"

namespace tarvex::app {

// The context menu of a profile: import, export, rename and remove, in the look of the other
// menus of the program. It is opened for one slot; a click on a row sends the result message
// (1164) with the slot's tab (2049 + slot) as wParam and the row's action as lParam, and
// losing activation sends 1165.
class CProfileRKeyPopup : public CMacroMenuPopup {
  public:
    static constexpr int kKind = 13;
    static constexpr int kWidth = 162;       // units
    static constexpr int kEntryWidth = 160;  // units, from 1 unit in
    // The actions, in row order (rows 1 to 4).
    static constexpr int kImport = 0;
    static constexpr int kExport = 1;
    static constexpr int kRename = 2;
    static constexpr int kRemove = 3;
    static constexpr int kActionCount = 4;

    CProfileRKeyPopup(const ui::UiContext& context, int slot);

    int slot() const { return slot_; }

  protected:
    bool HitRelease(int x, int y) override;

  private:
    int slot_;
};

}  // namespace tarvex::app

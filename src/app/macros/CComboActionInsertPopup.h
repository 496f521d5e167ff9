#pragma once

#include "app/macros/CMacroMenuPopup.h"

namespace tarvex::app {

// The insert menu under the manager's insert combo: left, right and middle click, a delay, a
// key and the four movements. An entry's value is its insert command (0 to 8). Entries 117
// units wide in a window 118 units wide.
class CComboActionInsertPopup : public CMacroMenuPopup {
  public:
    static constexpr int kWidth = 118;       // units
    static constexpr int kEntryWidth = 117;  // units, from 1 unit in
    static constexpr int kCommandCount = 9;

    // The insert commands.
    static constexpr int kLeftClick = 0;
    static constexpr int kRightClick = 1;
    static constexpr int kMiddleClick = 2;
    static constexpr int kDelay = 3;
    static constexpr int kKey = 4;
    static constexpr int kMoveLeft = 5;
    static constexpr int kMoveRight = 6;
    static constexpr int kMoveUp = 7;
    static constexpr int kMoveDown = 8;

    explicit CComboActionInsertPopup(const ui::UiContext& context);
};

}  // namespace tarvex::app

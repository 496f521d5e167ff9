#pragma once

#include <cstdint>

#include "app/macros/CMacroSmallDlg.h"
#include "input/MacroAction.h"

namespace tarvex::app {

// Edits the amount of a pointer movement: a number box holding it. The insert command picks
// the direction: 5 left and 6 right move along x (0xE5), 7 up and 8 down along y (0xE6). OK or
// Enter makes the movement action of the typed amount held to 1 to 127, negated for left and
// up. The box takes digits as the delay dialog's does.
class CActionXYModifyDlg : public CMacroSmallDlg {
  public:
    static constexpr int kFirstCommand = 5;  // left; 6 right, 7 up, 8 down
    static constexpr int kLastCommand = 8;
    static constexpr int kFirstCaptionText = 222;  // 222 to 225 for commands 5 to 8
    static constexpr int kMinAmount = 1;
    static constexpr int kMaxAmount = 127;

    // A command outside 5 to 8 is taken as the nearest of them.
    CActionXYModifyDlg(const ui::UiContext& context, int insertCommand, std::uint8_t amount,
                       QWidget* parent);

    // The movement action after OK; before it, the one the dialog was opened with (held).
    MacroAction action() const { return action_; }
    int insertCommand() const { return command_; }

    // The action of an insert command (5 to 8) and a typed amount, held to 1 to 127.
    static MacroAction MovementAction(int insertCommand, std::uint64_t amount);

  protected:
    void BuildField(const ui::WinRect& field) override;
    void Apply() override;

  private:
    int command_;
    std::uint8_t amount_;
    MacroAction action_;
};

}  // namespace tarvex::app

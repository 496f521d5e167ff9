#pragma once

#include <cstdint>

#include "app/macros/CMacroSmallDlg.h"
#include "input/MacroAction.h"

namespace tarvex::app {

// Edits a delay of a macro: a number box holding the milliseconds. OK or Enter makes the delay
// action (03 and the value as 24 bits) of the typed value, held at 15,300,000 ms; an empty box
// gives 0 ms. The box takes only digits without a word; anything else is told off and still
// goes in (reading stops at the first character that is no digit). The program's exit closes
// it.
class CActionTimeModifyDlg : public CMacroSmallDlg {
  public:
    static constexpr int kCaptionText = 220;
    // The longest delay the mouse is given, well within the 24 bits of the action.
    static constexpr std::uint32_t kMaxDelayMs = 15'300'000;

    CActionTimeModifyDlg(const ui::UiContext& context, std::uint32_t delayMs, QWidget* parent);

    // The delay action after OK; before it, the one the dialog was opened with (held).
    MacroAction action() const { return action_; }

  protected:
    void BuildField(const ui::WinRect& field) override;
    void Apply() override;

  private:
    MacroAction action_;
};

}  // namespace tarvex::app

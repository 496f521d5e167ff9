/*
 * Builds the delay editor on the shared small dialog. The constructor holds the incoming delay to
 * kMaxDelayMs, and BuildField shows that delay in a number box. Apply runs on OK and turns the
 * box's text back into a delay action.
 */
#include "app/macros/CActionTimeModifyDlg.h"

#include <QLineEdit>
#include <algorithm>

namespace tarvex::app {

CActionTimeModifyDlg::CActionTimeModifyDlg(const ui::UiContext& context, std::uint32_t delayMs,
                                           QWidget* parent)
    : CMacroSmallDlg(context, kCaptionText, kNarrowCaptionWidth, parent),
      action_(MacroAction::Delay(std::min(delayMs, kMaxDelayMs))) {}

void CActionTimeModifyDlg::BuildField(const ui::WinRect& /*field*/) {
    AddEditBox(QString::number(action_.DelayValue()), true);
    // The program's exit closes this dialog with the others.
    ui::OpenDialogTable::Add(this);
}

void CActionTimeModifyDlg::Apply() {
    // ValueOf gives 64 bits, and the ceiling is applied before narrowing to 32 bits. For example,
    // typed 20000000 becomes 15300000 and typed 1500 stays 1500.
    const std::uint64_t typed = ValueOf(edit()->text());
    action_ =
        MacroAction::Delay(static_cast<std::uint32_t>(std::min<std::uint64_t>(typed, kMaxDelayMs)));
}

}  // namespace tarvex::app

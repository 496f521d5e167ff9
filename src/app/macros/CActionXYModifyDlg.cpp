/*
 * Builds the pointer-movement editor on the shared small dialog. The constructor clamps the insert
 * command to 5 to 8 and takes the caption from it, so command 9 becomes 8 with caption 225. It
 * also starts the action from the passed amount. BuildField shows that amount, and Apply, run on
 * OK, rebuilds the action from the typed text through MovementAction.
 */
#include "app/macros/CActionXYModifyDlg.h"

#include <QLineEdit>
#include <algorithm>

namespace tarvex::app {
namespace {

constexpr std::uint8_t kMoveX = 0xE5;  // positive right
constexpr std::uint8_t kMoveY = 0xE6;  // positive down
constexpr int kCommandLeft = 5, kCommandRight = 6, kCommandUp = 7;

}  // namespace

CActionXYModifyDlg::CActionXYModifyDlg(const ui::UiContext& context, int insertCommand,
                                       std::uint8_t amount, QWidget* parent)
    : CMacroSmallDlg(context,
                     kFirstCaptionText + std::clamp(insertCommand, kFirstCommand, kLastCommand) -
                         kFirstCommand,
                     kWideCaptionWidth, parent),
      command_(std::clamp(insertCommand, kFirstCommand, kLastCommand)),
      amount_(amount),
      action_(MovementAction(command_, amount)) {}

MacroAction CActionXYModifyDlg::MovementAction(int insertCommand, std::uint64_t amount) {
    const int command = std::clamp(insertCommand, kFirstCommand, kLastCommand);
    // The amount is held to 1..127 in 64 bits before narrowing, so its negation still fits an
    // int8. Typed 0 gives 1 and typed 300 gives 127. Command 5 (left) with 127 gives -127 along x.
    const auto held = static_cast<int>(std::clamp<std::uint64_t>(amount, kMinAmount, kMaxAmount));
    // Commands 5 and 6 move along x and 7 and 8 along y. Commands 5 and 7 are negated, so command
    // 8 with 4 gives +4 along y.
    const bool alongX = command == kCommandLeft || command == kCommandRight;
    const bool negative = command == kCommandLeft || command == kCommandUp;
    return MacroAction::Move(alongX ? kMoveX : kMoveY,
                             static_cast<std::int8_t>(negative ? -held : held));
}

void CActionXYModifyDlg::BuildField(const ui::WinRect& /*field*/) {
    AddEditBox(QString::number(amount_), true);
}

void CActionXYModifyDlg::Apply() {
    action_ = MovementAction(command_, ValueOf(edit()->text()));
}

}  // namespace tarvex::app

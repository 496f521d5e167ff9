/*
 * Sets up the rename dialog. The current name is kept, and BuildField shows it in the text box.
 * Apply, on OK, replaces it with the text through TypedName, so without OK name() returns the
 * current name.
 */
#include "app/macros/CMacroKeyRenameDlg.h"
#include "app/dialogs/TypedName.h"

#include <QLineEdit>
#include <utility>

namespace tarvex::app {

CMacroKeyRenameDlg::CMacroKeyRenameDlg(const ui::UiContext& context, std::u16string current,
                                       QWidget* parent)
    : CMacroSmallDlg(context, kCaptionText, kWideCaptionWidth, parent), name_(std::move(current)) {}

void CMacroKeyRenameDlg::BuildField(const ui::WinRect& /*field*/) {
    AddEditBox(QString::fromStdU16String(name_), false);
}

void CMacroKeyRenameDlg::Apply() {
    name_ = TypedName(edit()->text());
}

}  // namespace tarvex::app

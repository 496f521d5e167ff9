/*
 * Sets up the name dialog for a new macro or folder. The flag picks the caption, and BuildField
 * shows an empty text box. Apply, run on OK, stores the typed text through TypedName; until then
 * name() is empty.
 */
#include "app/macros/CMacroKeyOrFolderNameDlg.h"
#include "app/dialogs/TypedName.h"

#include <QLineEdit>

namespace tarvex::app {

CMacroKeyOrFolderNameDlg::CMacroKeyOrFolderNameDlg(const ui::UiContext& context, bool folder,
                                                   QWidget* parent)
    : CMacroSmallDlg(context, folder ? kFolderCaptionText : kMacroCaptionText, kWideCaptionWidth,
                     parent),
      folder_(folder) {}

void CMacroKeyOrFolderNameDlg::BuildField(const ui::WinRect& /*field*/) {
    AddEditBox(QString(), false);
}

void CMacroKeyOrFolderNameDlg::Apply() {
    name_ = TypedName(edit()->text());
}

}  // namespace tarvex::app

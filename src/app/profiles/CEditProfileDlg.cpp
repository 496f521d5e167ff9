/*
 * Builds the rename dialog: the shared name dialog with the rename prompt and the current name,
 * converted from UTF-16, as the box's starting text.
 */
#include "app/profiles/CEditProfileDlg.h"

#include "app/profiles/ProfileMessages.h"

namespace tarvex::app {

CEditProfileDlg::CEditProfileDlg(const ui::UiContext& context, const std::u16string& currentName,
                                 Operation renameProfile, QWidget* parent)
    : CProfileNameDlg(context, kTextRenamePrompt, QString::fromStdU16String(currentName),
                      std::move(renameProfile), parent) {}

}  // namespace tarvex::app

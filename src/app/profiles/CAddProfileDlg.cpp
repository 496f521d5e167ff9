/*
 * Builds the add dialog: the shared name dialog with the add prompt and an empty starting name.
 */
#include "app/profiles/CAddProfileDlg.h"

#include "app/profiles/ProfileMessages.h"

namespace tarvex::app {

CAddProfileDlg::CAddProfileDlg(const ui::UiContext& context, Operation addProfile, QWidget* parent)
    : CProfileNameDlg(context, kTextAddPrompt, QString(), std::move(addProfile), parent) {}

}  // namespace tarvex::app

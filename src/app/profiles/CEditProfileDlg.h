#pragma once

#include <string>

#include "app/profiles/CProfileNameDlg.h"

namespace tarvex::app {

// Asks for a profile's new name: the prompt "new name of the profile", the box holding the
// current name, selected so that typing replaces it. OK hands the name to `renameProfile`
// (CProfileNameDlg says what a refusal does).
class CEditProfileDlg : public CProfileNameDlg {
  public:
    CEditProfileDlg(const ui::UiContext& context, const std::u16string& currentName,
                    Operation renameProfile, QWidget* parent);
};

}  // namespace tarvex::app

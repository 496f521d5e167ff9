#pragma once

#include "app/profiles/CProfileNameDlg.h"

namespace tarvex::app {

// Asks for the name of a new profile: the prompt "name of the new profile", the box empty. OK
// hands the name to `addProfile`, which makes the profile (CProfileNameDlg says what a refusal
// does).
class CAddProfileDlg : public CProfileNameDlg {
  public:
    CAddProfileDlg(const ui::UiContext& context, Operation addProfile, QWidget* parent);
};

}  // namespace tarvex::app

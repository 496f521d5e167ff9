#pragma once

#include <string>

#include "app/macros/CMacroSmallDlg.h"

namespace tarvex::app {

// Asks for the name of a new macro or a new folder: one text box, empty at first. OK or Enter
// takes the text as typed, only kept to one line (the manager decides what it accepts, an
// empty name included); close and cancel give nothing.
class CMacroKeyOrFolderNameDlg : public CMacroSmallDlg {
  public:
    static constexpr int kMacroCaptionText = 239;
    static constexpr int kFolderCaptionText = 243;

    CMacroKeyOrFolderNameDlg(const ui::UiContext& context, bool folder, QWidget* parent);

    // The typed text after OK; empty before it.
    std::u16string name() const { return name_; }
    bool folder() const { return folder_; }

  protected:
    void BuildField(const ui::WinRect& field) override;
    void Apply() override;

  private:
    bool folder_;
    std::u16string name_;
};

}  // namespace tarvex::app

#pragma once

#include <string>

#include "app/macros/CMacroSmallDlg.h"

namespace tarvex::app {

// Asks for a new name of a macro or folder: one text box holding the current name, all of it
// selected so that typing replaces it. OK or Enter takes the text as it stands, only kept to
// one line; close and cancel give nothing.
class CMacroKeyRenameDlg : public CMacroSmallDlg {
  public:
    static constexpr int kCaptionText = 238;

    CMacroKeyRenameDlg(const ui::UiContext& context, std::u16string current, QWidget* parent);

    // The text after OK; the current name before it.
    std::u16string name() const { return name_; }

  protected:
    void BuildField(const ui::WinRect& field) override;
    void Apply() override;

  private:
    std::u16string name_;
};

}  // namespace tarvex::app

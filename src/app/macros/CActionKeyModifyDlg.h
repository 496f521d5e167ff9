#pragma once

#include <cstdint>

#include "app/buttons/KeyCapture.h"
#include "app/macros/CMacroSmallDlg.h"

namespace tarvex::ui {
class CStaticText;
}

namespace tarvex::app {

// Picks the key of a key action: while it is open every key press and release is captured
// (message 1025, as in the shortcut dialog) and the field names the last key. OK gives that
// key's code; the manager puts it in byte 0 of the action. Enter and Escape are keys like any
// other here: they are captured, never a way to end the dialog. The program's exit closes it.
class CActionKeyModifyDlg : public CMacroSmallDlg {
  public:
    static constexpr int kCaptionText = 221;

    CActionKeyModifyDlg(const ui::UiContext& context, QWidget* parent);
    ~CActionKeyModifyDlg() override;

    // The last key captured, 0 when none.
    std::uint8_t vk() const { return vk_; }
    KeyCapture& capture() { return capture_; }

  protected:
    void BuildField(const ui::WinRect& field) override;
    // However it ends, the keyboard is the desktop's again at once.
    void done(int result) override;

  private:
    void OnKeyEvent(std::intptr_t wParam);

    KeyCapture capture_;
    std::uint8_t vk_ = 0;
    ui::CStaticText* keyName_ = nullptr;
};

}  // namespace tarvex::app

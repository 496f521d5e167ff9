#pragma once

#include <cstdint>

#include "app/buttons/ButtonMessages.h"
#include "app/buttons/KeyCapture.h"
#include "ui/CDlgBase.h"

namespace tarvex::ui {
class CCheckButton;
class CStaticText;
}  // namespace tarvex::ui

namespace tarvex::app {

// The shortcut capture dialog: the user presses a key (any key, captured from the whole
// keyboard while the dialog is shown) and ticks the modifiers; OK makes a keyboard-key code
// (70, modifier mask, the key's HID usage) named like "Ctrl+Alt+Del" and sends it to the owner
// as message 1036, unless both the key and the modifiers were left empty. The modifier keys
// themselves are not captured: the boxes give the modifiers. A box without caption at the
// bottom edge turns the modifier boxes off: they lock, and OK leaves them out.
//
// It holds no popups, so every 1025 it gets is the capture's; it still ignores one that carries
// no key (the toolkit's popup notice), so that a popup added later cannot pass for a key.
class CShortcutDlg : public ui::CDlgBase {
  public:
    static constexpr int kDesignWidth = 429;
    static constexpr int kDesignHeight = 140;
    static constexpr int kIdText = 2013;  // the title and the modifier captions
    static constexpr int kIdKeyName = 2012;
    static constexpr int kIdModifiersOff = 2005;
    static constexpr int kIdCtrl = 2006;
    static constexpr int kIdAlt = 2007;
    static constexpr int kIdShift = 2008;
    static constexpr int kIdWin = 2009;

    CShortcutDlg(const ui::UiContext& context, ui::CDlgBase& owner, QWidget* parent);
    ~CShortcutDlg() override;

    // What OK made (the owner reads it while the message is sent).
    const MenuResult& menuResult() const { return result_; }
    // The last key captured; 0 before any.
    std::uint8_t capturedVk() const { return capturedVk_; }
    KeyCapture& capture() { return capture_; }

  protected:
    void BuildUI(const ui::WinRect& client) override;
    void DrawDialog(QPainter& painter, const ui::WinRect& client) override;
    void Apply() override;

  private:
    void OnKeyEvent(std::intptr_t wParam);
    void LockModifierBoxes(bool locked);
    std::uint8_t ModifierMask() const;
    ui::CCheckButton* AddCheckBox(int id, int x, int y);

    ui::CDlgBase& owner_;
    KeyCapture capture_;
    MenuResult result_;
    std::uint8_t capturedVk_ = 0;
    ui::CStaticText* keyName_ = nullptr;
};

}  // namespace tarvex::app

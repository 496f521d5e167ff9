#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "app/buttons/ButtonMessages.h"
#include "ui/CDlgBase.h"

class QLineEdit;

namespace tarvex::app {

// The fire-key dialog: two numbers the mouse repeats a button with. The first starts at 50 and
// must be 5 to 255, the second starts at 0 and must be 0 to 255. OK makes the fire-key code
// (30, first, second) named after the menu's fire-key entry and sends it to the owner as
// message 1063; a first value below 5 is refused and the dialog stays open. Every 100 ms
// (timer 1) a value above 255 is put back to 255 with a word why, and OK does the same check
// first, so a number too large never reaches the mouse cut to its low eight bits. Typing
// anything but digits is told off and still goes into the box; Enter and Escape do nothing.
//
// Test seams (public): edit(n) is box 0 or 1; FireTimer(id) runs a timer's expiry now when it
// runs; ValueOf is how a box's text is read.
class CFireKeyDlg : public ui::CDlgBase {
  public:
    static constexpr int kDesignWidth = 429;
    static constexpr int kDesignHeight = 140;
    static constexpr int kIdText = 2012;  // every label
    static constexpr int kIdEdit = 2017;  // both boxes
    static constexpr int kTimerLimits = 1;
    static constexpr int kLimitsPeriodMs = 100;
    static constexpr int kFirstStart = 50;
    static constexpr int kSecondStart = 0;
    static constexpr int kFirstMinimum = 5;
    static constexpr int kValueMaximum = 255;

    CFireKeyDlg(const ui::UiContext& context, ui::CDlgBase& owner, QWidget* parent);
    ~CFireKeyDlg() override;

    QLineEdit* edit(int box) const { return edits_.at(static_cast<size_t>(box)); }
    const MenuResult& menuResult() const { return result_; }
    void FireTimer(int id);

    // A box's text as a number: its leading decimal digits (none gives 0), held at a
    // bound far above the limits so that a long row of digits stays a large number.
    static std::int64_t ValueOf(const QString& text);

  protected:
    void BuildUI(const ui::WinRect& client) override;
    void DrawDialog(QPainter& painter, const ui::WinRect& client) override;
    void OnTimer(int id) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Puts a value above 255 back to 255 and says so; true when it had to.
    bool HoldValuesInRange();
    void Ok();
    void ShowAttention(int text);

    ui::CDlgBase& owner_;
    std::array<QLineEdit*, 2> edits_{};
    MenuResult result_;
};

}  // namespace tarvex::app

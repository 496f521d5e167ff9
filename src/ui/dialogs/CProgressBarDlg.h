#pragma once

#include <QString>
#include <cstdint>

#include "ui/CDlgBase.h"
#include "ui/Skin.h"

namespace tarvex::ui {

// The short animation shown after settings went to the mouse: one line of text above a bar
// that fills from the left in steps of 2 %, one step every 10 ms, and then the dialog ends
// itself with QDialog::Accepted 20 ms after the last step. It asks nothing of the user.
//
// The bar is stepped by the dialog's own timer on the window thread, not by a thread of its
// own: a step only records how far the bar is filled and asks for a repaint of that strip, and
// the strip is painted by the ordinary paint. So nothing ever draws into the window from
// outside its paint, and there is nothing to wait for when it closes.
//
// Closing: the dialog never deletes itself. Ending it (its own close timer, Escape, or any
// other reject) goes through done(), which first stops both timers, so an ended dialog takes
// no further step and draws no further strip; done() then only hides it and returns from the
// modal loop. The opener, which owns the dialog (usually on its stack), destroys it after
// RunModal() returns, when none of its paints or timers can be running. An opener that shows
// it without a modal loop sets Qt::WA_DeleteOnClose, and Qt then deletes it later from the
// event loop, never inside one of its own handlers.
//
// There is deliberately no program-wide "a bar is being drawn" guard: with one, a second
// progress dialog opened while the first still animates would never start its close timer and
// would stay open for good.
class CProgressBarDlg : public CDlgBase {
  public:
    static constexpr int kDesignWidth = 429;
    static constexpr int kDesignHeight = 140;
    static constexpr int kIdText = 2012;
    static constexpr std::uint32_t kTextColour = 0x00BEBEBE;
    static constexpr int kTextHeight = 18;  // pixel height at 1x
    // The bar: the rows of the filled picture that are copied over the ground.
    static constexpr int kBarTop = 66;
    static constexpr int kBarHeight = 12;
    static constexpr unsigned kPercentPerStep = 2;
    static constexpr int kStepTimer = 1;
    static constexpr int kStepInterval = 10;  // ms
    static constexpr int kCloseTimer = 2;
    static constexpr int kCloseDelay = 20;  // ms after the last step

    CProgressBarDlg(const UiContext& context, QString text, QWidget* owner = nullptr);

    const QString& text() const { return text_; }
    // Percent, 0 when the dialog initialises; the strip of the last step shows the value it
    // had before that step added its 2 %, so the bar shows 0 %, 2 %, ..., 98 %.
    unsigned progress() const { return progress_; }
    // Width in layout units of the filled part painted now.
    int filledUnits() const { return filledUnits_; }

    // Delivers timer `id` as its period running out would, when it is running (otherwise
    // nothing happens), so that tests step the bar without waiting.
    void FireTimer(int id);

    void done(int result) override;

  protected:
    // The start of the dialog: its text, its two bar pictures, progress 0, the step timer.
    void BuildUI(const WinRect& client) override;
    void DrawDialog(QPainter& painter, const WinRect& client) override;
    void OnTimer(int id) override;

  private:
    void Step();
    WinRect BarRect(int widthUnits) const;

    QString text_;
    Skin ground_;  // the empty bar, and the whole picture of the dialog
    Skin filled_;  // the full bar; its left part is copied over the ground
    unsigned progress_ = 0;
    int filledUnits_ = 0;
};

}  // namespace tarvex::ui

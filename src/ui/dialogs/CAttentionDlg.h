#pragma once

#include <QString>
#include <cstdint>

#include "ui/CDlgBase.h"

namespace tarvex::ui {

class CStaticText;

// The program's message box for refusals and warnings: a title, a centred message that wraps,
// an OK button and a close button on the warning frame. OK ends the run with
// QDialog::Accepted, close with QDialog::Rejected, both after letting go of the pictures.
// Openers usually run it with RunModal(); the no-device notice shows one without a modal loop
// (Initialize() and show()). It stays out of the open-dialog table: whoever opens it closes it.
// A message longer than the two lines of the usual box makes the box taller: the message area
// and the frame's body grow, the title strip and the OK button's strip keep their look.
class CAttentionDlg : public CDlgBase {
  public:
    static constexpr int kDesignWidth = 319;
    static constexpr int kDesignHeight = 102;
    // The tallest box, in layout units: a message beyond it is cut, not a box off the screen.
    static constexpr int kMaxDesignHeight = 700;
    static constexpr int kIdTitle = 2012;
    static constexpr int kIdMessage = 2013;
    static constexpr int kOkText = 4;  // language text of the OK button
    static constexpr std::uint32_t kTitleColour = 0x00FE9252;
    static constexpr std::uint32_t kMessageColour = 0x00B4B4B4;
    // Centred, wrapped over as many lines as the label holds.
    static constexpr unsigned kMessageFormat =
        kDtCenter | kDtVCenter | kDtWordBreak | kDtEditControl;

    CAttentionDlg(const UiContext& context, QString title, QString message,
                  QWidget* owner = nullptr);

    // Either text may be changed before the run or while the box is shown; the label repaints.
    void SetTitle(const QString& title);
    void SetMessage(const QString& message);
    const QString& title() const { return title_; }
    const QString& message() const { return message_; }

  protected:
    void BuildUI(const WinRect& client) override;
    void DrawDialog(QPainter& painter, const WinRect& client) override;
    // Enter acknowledges the message as OK does, as in any message box; Escape closes it.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // A label's caption, repainted when the label exists already.
    void ShowCaption(int id, const QString& caption);
    // The pixels the message needs beyond the usual box, within the tallest box.
    int ExtraHeight() const;
    // Makes the box as tall as the message needs and moves the message and OK with it.
    void FitMessage();

    QString title_;
    QString message_;
    int extraHeight_ = 0;  // pixels added below the message area
};

}  // namespace tarvex::ui

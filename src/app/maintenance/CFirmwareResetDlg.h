#pragma once

#include <cstdint>

#include "ui/CDlgBase.h"

class QKeyEvent;

namespace tarvex::app {

// The confirmation before a factory reset: a 429 x 140 box on the common frame with its title,
// the question in the middle, OK and cancel at the bottom right and a close button. OK (or
// Enter) ends it with QDialog::Accepted; cancel and close end it with QDialog::Rejected, and
// Escape never ends it, so that a key pressed in passing neither resets the mouse nor seems to
// answer the question.
class CFirmwareResetDlg : public ui::CDlgBase {
  public:
    static constexpr int kDesignWidth = 429;
    static constexpr int kDesignHeight = 140;
    static constexpr int kIdTitle = 2012;
    static constexpr int kIdPrompt = 2013;
    static constexpr std::uint32_t kTitleColour = 0x00FFFFFF;
    static constexpr std::uint32_t kPromptColour = 0x00B4B4B4;

    CFirmwareResetDlg(const ui::UiContext& context, QWidget* parent);

  protected:
    void BuildUI(const ui::WinRect& client) override;
    void DrawDialog(QPainter& painter, const ui::WinRect& client) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tarvex::app

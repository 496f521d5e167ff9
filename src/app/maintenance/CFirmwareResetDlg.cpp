/*
 * Builds and draws the factory-reset confirmation. BuildUI places the title, the wrapped question,
 * the close button and the two bottom buttons in layout units, then hands them to the base class's
 * standard button handling. DrawDialog paints the common frame and then the controls.
 * keyPressEvent turns Return and Enter into the OK button's click notice and keeps Escape from the
 * base class.
 */
#include "app/maintenance/CFirmwareResetDlg.h"

#include <QKeyEvent>
#include <memory>
#include <tuple>

#include "app/maintenance/ResetPairIds.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/CStaticText.h"

namespace tarvex::app {
namespace {

// In layout units.
constexpr int kTitleX = 20, kTitleY = 3, kTitleWidth = 370, kTitleHeight = 24;
constexpr int kTitleFontHeight = 18;
constexpr int kPromptX = 20, kPromptY = 40, kPromptWidth = 389, kPromptHeight = 50;
constexpr int kCloseX = 405, kCloseY = 4, kCloseSize = 15;
constexpr int kOkX = 270, kCancelX = 350, kButtonY = 110, kButtonWidth = 69, kButtonHeight = 20;
const QString kFrame = QStringLiteral("Frame_common.bmp");

}  // namespace

CFirmwareResetDlg::CFirmwareResetDlg(const ui::UiContext& context, QWidget* parent)
    : ui::CDlgBase(context, ui::Scaled(kDesignWidth, context.scale),
                   ui::Scaled(kDesignHeight, context.scale), parent) {}

void CFirmwareResetDlg::BuildUI(const ui::WinRect& /*client*/) {
    auto* title = AddControl(std::make_unique<ui::CStaticText>(
        this, kIdTitle, UnitBox(kTitleX, kTitleY, kTitleWidth, kTitleHeight), kTitleColour,
        ui::kDtLeft | ui::kDtSingleLine, context_.Text(kTextResetTitle)));
    // The title keeps the language font's family but gets its own height of 18 layout units,
    // converted by Units like the boxes.
    title->SetFont(Units(kTitleFontHeight), context_.LanguageFont().family());
    // The question wraps over two lines in the middle of the box.
    AddControl(std::make_unique<ui::CStaticText>(
        this, kIdPrompt, UnitBox(kPromptX, kPromptY, kPromptWidth, kPromptHeight), kPromptColour,
        ui::kDtCenter | ui::kDtVCenter | ui::kDtWordBreak | ui::kDtEditControl,
        context_.Text(kTextResetPrompt)));

    auto* close = AddControl(std::make_unique<ui::CImageButton>(
        this, ui::kMsgClose, UnitBox(kCloseX, kCloseY, kCloseSize, kCloseSize)));
    close->LoadNormalImage(context_.Skin("exit_nr.png"));
    close->LoadHoverImage(context_.Skin("exit_ov.png"));
    // Both bottom buttons are built alike and differ only in message id, x position and text: OK
    // at x 270 and cancel at 350, each 69 wide at y 110, so cancel ends at 419, inside the
    // 429-unit design width.
    for (const auto& [id, x, text] : {std::tuple{ui::kMsgOk, kOkX, kTextResetOk},
                                      std::tuple{ui::kMsgCancel, kCancelX, kTextResetCancel}}) {
        auto* button = AddControl(std::make_unique<ui::CImageButton>(
            this, id, UnitBox(x, kButtonY, kButtonWidth, kButtonHeight), context_.Text(text)));
        button->LoadNormalImage(context_.Skin("button2_nr.png"));
        button->LoadHoverImage(context_.Skin("button2_ov.png"));
    }
    UseStandardButtons();
}

void CFirmwareResetDlg::DrawDialog(QPainter& painter, const ui::WinRect& client) {
    // The frame is drawn first so that the controls paint over it; in the other order it would
    // hide them.
    DrawFrame(painter, client, context_.Skin(kFrame), kDesignWidth, kDesignHeight);
    DrawControls(painter, client);
}

void CFirmwareResetDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        // Enter sends the same click notice the OK button sends, so it goes through the OK
        // button's handling rather than accepting the dialog directly.
        SendMessage(ui::kMsgOk, 0, ui::kNoticeClicked);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Accepted and returned so that the base handler never receives Escape.
        event->accept();
        return;
    }
    // Every other key keeps the base class's behaviour.
    ui::CDlgBase::keyPressEvent(event);
}

}  // namespace tarvex::app

#include "ui/dialogs/CAttentionDlg.h"

#include <memory>

#include "ui/controls/CImageButton.h"
#include "ui/controls/CStaticText.h"

namespace tarvex::ui {

CAttentionDlg::CAttentionDlg(const UiContext& context, QString title, QString message,
                             QWidget* owner)
    : CDlgBase(context, Scaled(kDesignWidth, context.scale), Scaled(kDesignHeight, context.scale),
               owner),
      title_(std::move(title)),
      message_(std::move(message)) {}

void CAttentionDlg::SetTitle(const QString& title) {
    title_ = title;
    ShowCaption(kIdTitle, title_);
}

void CAttentionDlg::SetMessage(const QString& message) {
    message_ = message;
    ShowCaption(kIdMessage, message_);
}

void CAttentionDlg::ShowCaption(int id, const QString& caption) {
    if (auto* label = Find<CStaticText>(id); label != nullptr && label->caption() != caption) {
        label->SetCaption(caption);
        InvalidateRect(label->GetRect());
    }
}

void CAttentionDlg::BuildUI(const WinRect& /*client*/) {
    // Every edge is scaled on its own, so a button keeps touching what it touches at 1x.
    const auto box = [this](int left, int top, int right, int bottom) {
        return WinRect{Units(left), Units(top), Units(right), Units(bottom)};
    };

    auto* close = AddControl(std::make_unique<CImageButton>(this, kMsgClose, box(300, 4, 315, 19)));
    close->LoadNormalImage(context_.Skin("exit_nr.png"));
    close->LoadHoverImage(context_.Skin("exit_ov.png"));

    auto* ok = AddControl(std::make_unique<CImageButton>(this, kMsgOk, box(240, 70, 309, 90),
                                                         context_.Text(kOkText)));
    ok->LoadNormalImage(context_.Skin("button2_nr.png"));
    ok->LoadHoverImage(context_.Skin("button2_ov.png"));

    // Both labels keep the language's own font, which every control starts with.
    AddControl(std::make_unique<CStaticText>(this, kIdTitle, box(21, 11, 175, 31), kTitleColour,
                                             kDtLeft, title_));
    // The message wraps: its box holds two lines inside the frame's margins, so that a notice a
    // little longer than one line is read whole instead of losing its end.
    AddControl(std::make_unique<CStaticText>(this, kIdMessage, box(8, 36, 311, 68), kMessageColour,
                                             kMessageFormat, message_));

    UseStandardButtons();
}

void CAttentionDlg::DrawDialog(QPainter& painter, const WinRect& client) {
    DrawFrame(painter, client, context_.Skin("Frame_warning.bmp"), kDesignWidth, kDesignHeight);
    DrawControls(painter, client);
}

}  // namespace tarvex::ui

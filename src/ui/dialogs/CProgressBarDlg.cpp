#include "ui/dialogs/CProgressBarDlg.h"

#include <QPainter>
#include <algorithm>
#include <memory>

#include "ui/controls/CStaticText.h"

namespace tarvex::ui {

CProgressBarDlg::CProgressBarDlg(const UiContext& context, QString text, QWidget* owner)
    : CDlgBase(context, Scaled(kDesignWidth, context.scale), Scaled(kDesignHeight, context.scale),
               owner),
      text_(std::move(text)) {}

void CProgressBarDlg::BuildUI(const WinRect& /*client*/) {
    ground_ = Skin::Load(context_.Skin("Frame_progress_nr.bmp"), scale());
    filled_ = Skin::Load(context_.Skin("Frame_progress_ov.bmp"), scale());

    auto* label = AddControl(std::make_unique<CStaticText>(
        this, kIdText, WinRect{Units(14), Units(3), Units(419), Units(23)}, kTextColour, kDtLeft,
        text_));
    label->SetFont(Units(kTextHeight), context_.LanguageFont().family());

    progress_ = 0;
    filledUnits_ = 0;
    SetTimer(kStepTimer, kStepInterval);
}

WinRect CProgressBarDlg::BarRect(int widthUnits) const {
    return {0, Units(kBarTop), Units(widthUnits), Units(kBarTop + kBarHeight)};
}

void CProgressBarDlg::DrawDialog(QPainter& painter, const WinRect& client) {
    // The average colour first, so that a missing picture leaves a plain ground, not garbage.
    DrawBackground(painter, client);
    ground_.Draw(painter, {0, 0, Units(kDesignWidth), Units(kDesignHeight)},
                 QRectF(0, 0, kDesignWidth, kDesignHeight));
    // The filled part is kept between steps, so a repaint in the middle of the animation
    // (an expose, a move) does not show an empty bar until the next step.
    if (filledUnits_ > 0) {
        filled_.Draw(painter, BarRect(filledUnits_), QRectF(0, kBarTop, filledUnits_, kBarHeight));
    }
    DrawControls(painter, client);
}

void CProgressBarDlg::Step() {
    // Every step covers the whole filled part from the left edge, not just the new slice.
    filledUnits_ = static_cast<int>(progress_ * kDesignWidth / 100);
    InvalidateRect(BarRect(filledUnits_));
    progress_ = std::min(progress_ + kPercentPerStep, 100u);
    if (progress_ >= 100) {
        KillTimer(kStepTimer);
        SetTimer(kCloseTimer, kCloseDelay);
    }
}

void CProgressBarDlg::OnTimer(int id) {
    if (id == kStepTimer) {
        Step();
    } else if (id == kCloseTimer) {
        KillTimer(kCloseTimer);
        accept();
    }
}

void CProgressBarDlg::FireTimer(int id) {
    if (IsTimerActive(id)) {
        OnTimer(id);
    }
}

void CProgressBarDlg::done(int result) {
    KillTimer(kStepTimer);
    KillTimer(kCloseTimer);
    // The pictures go with the end of the animation; a late paint shows the plain ground.
    ground_ = Skin();
    filled_ = Skin();
    CDlgBase::done(result);
}

}  // namespace tarvex::ui

/*
 * Builds the pairing dialog and runs its wait. Start moves the state from Idle or TimedOut to
 * Waiting, asks the owner for the pairing request only on the first start, and arms the one-second
 * tick timer. Each Tick asks mouseOnline first, then counts, and either ends in Paired or TimedOut
 * by killing the timer or shows the next of the three waiting texts. The start button's caption
 * serves as the status line, so ShowStatus rewrites and repaints that button. StatusFont picks the
 * one font that the caption and the explanation share.
 */
#include "app/maintenance/CParingDlg.h"

#include <QKeyEvent>
#include <memory>

#include "app/maintenance/ResetPairIds.h"
#include "storage/LanguageTable.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/CStaticText.h"

namespace tarvex::app {
namespace {

// In layout units.
constexpr int kTitleX = 20, kTitleY = 3, kTitleWidth = 370, kTitleHeight = 24;
constexpr int kTitleFontHeight = 18;
constexpr int kCloseX = 405, kCloseY = 4, kCloseSize = 15;
constexpr int kStartX = 64, kStartY = 44, kStartWidth = 300, kStartHeight = 36;
constexpr int kExplanationX = 20, kExplanationY = 92, kExplanationWidth = 389;
constexpr int kExplanationHeight = 70;
constexpr int kCancelX = 350, kCancelY = 170, kButtonWidth = 69, kButtonHeight = 20;
// The waiting texts follow each other in a loop of three.
constexpr int kWaitingSteps = 3;

// The status and the explanation are larger than the other texts: the language's face at 20
// when it is Tahoma, which draws Latin text well at that size; otherwise a face made for
// Chinese text at 24.
const QString kLatinFace = QStringLiteral("Tahoma");
constexpr int kLatinFontHeight = 20;
const QString kChineseFace = QStringLiteral("微软雅黑");
constexpr int kChineseFontHeight = 24;

const QString kFrame = QStringLiteral("Frame_pairing.bmp");

}  // namespace

CParingDlg::CParingDlg(const ui::UiContext& context, ui::CDlgBase* owner, OnlineQuery mouseOnline)
    : ui::CDlgBase(context, ui::Scaled(kDesignWidth, context.scale),
                   ui::Scaled(kDesignHeight, context.scale), owner),
      owner_(owner),
      mouseOnline_(std::move(mouseOnline)) {}

QFont CParingDlg::StatusFont() const {
    // With no language loaded the face is empty, which never equals Tahoma, so the fallback face
    // at 24 is used.
    const QString face = context_.language != nullptr
                             ? QString::fromStdU16String(context_.language->font.face)
                             : QString();
    if (face == kLatinFace) {
        return ui::UiContext::MakeFont(Units(kLatinFontHeight), face);
    }
    return ui::UiContext::MakeFont(Units(kChineseFontHeight), kChineseFace);
}

void CParingDlg::BuildUI(const ui::WinRect& /*client*/) {
    const QFont statusFont = StatusFont();

    auto* title = AddControl(std::make_unique<ui::CStaticText>(
        this, kIdTitle, UnitBox(kTitleX, kTitleY, kTitleWidth, kTitleHeight), kTitleColour,
        ui::kDtLeft | ui::kDtSingleLine, context_.Text(kTextPairTitle)));
    title->SetFont(Units(kTitleFontHeight), context_.LanguageFont().family());

    auto* start = AddControl(std::make_unique<ui::CImageButton>(
        this, kIdStart, UnitBox(kStartX, kStartY, kStartWidth, kStartHeight),
        context_.Text(kTextPairStart), ui::kDtCenter | ui::kDtSingleLine | ui::kDtVCenter));
    start->LoadNormalImage(context_.Skin("button1_nr.png"));
    start->LoadHoverImage(context_.Skin("button1_ov.png"));
    // SetFont takes a pixel size and a family, so only those two are carried over from the chosen
    // QFont.
    start->SetFont(statusFont.pixelSize(), statusFont.family());

    auto* explanation = AddControl(std::make_unique<ui::CStaticText>(
        this, kIdExplanation,
        UnitBox(kExplanationX, kExplanationY, kExplanationWidth, kExplanationHeight),
        kExplanationColour, ui::kDtCenter | ui::kDtWordBreak | ui::kDtEditControl,
        context_.Text(kTextPairExplanation)));
    explanation->SetFont(statusFont.pixelSize(), statusFont.family());

    auto* close = AddControl(std::make_unique<ui::CImageButton>(
        this, ui::kMsgClose, UnitBox(kCloseX, kCloseY, kCloseSize, kCloseSize)));
    close->LoadNormalImage(context_.Skin("exit_nr.png"));
    close->LoadHoverImage(context_.Skin("exit_ov.png"));
    auto* cancel = AddControl(std::make_unique<ui::CImageButton>(
        this, ui::kMsgCancel, UnitBox(kCancelX, kCancelY, kButtonWidth, kButtonHeight),
        context_.Text(kTextResetCancel)));
    cancel->LoadNormalImage(context_.Skin("button2_nr.png"));
    cancel->LoadHoverImage(context_.Skin("button2_ov.png"));
    UseStandardButtons();

    // Only the clicked notice starts the wait; any other notice from the button returns 0 and
    // changes nothing.
    OnMessage(kIdStart, [this](std::intptr_t, std::intptr_t lParam) -> std::intptr_t {
        if (lParam == ui::kNoticeClicked) {
            Start();
        }
        return 0;
    });
}

QString CParingDlg::statusText() const {
    const ui::CControlBase* start = FindControl(kIdStart);
    // Before BuildUI has added the button, the status is an empty string.
    return start != nullptr ? start->GetText() : QString();
}

void CParingDlg::ShowStatus(int text) {
    // When the button is not there, the status is silently dropped.
    if (ui::CControlBase* start = FindControl(kIdStart)) {
        start->SetText(context_.Text(text));
        InvalidateRect(start->GetRect());
    }
}

void CParingDlg::Start() {
    // In Waiting the timer already runs, and Paired is final, so neither is restarted.
    if (state_ == State::Waiting || state_ == State::Paired) {
        return;
    }
    // After a time-out the receiver is still in pairing mode: only the wait starts again.
    const bool firstStart = state_ == State::Idle;
    // Resetting the count gives a restart after a time-out the full 26 ticks again.
    ticks_ = 0;
    state_ = State::Waiting;
    ShowStatus(kTextPairWaiting);
    // With no owner, the wait still runs but nothing asks the receiver to pair.
    if (firstStart && owner_ != nullptr) {
        owner_->SendMessage(kMsgPairingRequest, 0, 0);
    }
    SetTimer(kTickTimer, kTickMs);
}

void CParingDlg::FireTimer(int id) {
    // Only a running timer is delivered, so stepping after Tick has killed it does nothing, as a
    // real timer would.
    if (IsTimerActive(id)) {
        OnTimer(id);
    }
}

void CParingDlg::OnTimer(int id) {
    if (id == kTickTimer) {
        Tick();
        return;
    }
    // Any other timer id is stopped when it fires.
    KillTimer(id);
}

void CParingDlg::Tick() {
    // An empty query never reports the mouse, so the wait can only time out. The check comes
    // before the count, so a mouse found on the 26th tick still counts as paired.
    if (mouseOnline_ && mouseOnline_()) {
        KillTimer(kTickTimer);
        state_ = State::Paired;
        ShowStatus(kTextPaired);
        return;
    }
    ++ticks_;
    // Ticks 1 to 25 keep waiting; on the 26th, ticks_ is 26, which is greater than 25, and the
    // wait times out 26 seconds after Start.
    if (ticks_ > kLastWaitingTick) {
        KillTimer(kTickTimer);
        state_ = State::TimedOut;
        ShowStatus(kTextPairTimedOut);
        return;
    }
    // Start showed text 278 at tick 0; ticks 1, 2, 3 and 4 then show 279, 280, 278 and 279.
    ShowStatus(kTextPairWaiting + ticks_ % kWaitingSteps);
}

void CParingDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Space:
            // Space starts the wait as the button does, and Return and Enter are swallowed so that
            // they reach no button.
            event->accept();
            Start();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            return;
        case Qt::Key_Escape:
            event->accept();
            ReleaseAllImages();
            reject();
            return;
        default:
            ui::CDlgBase::keyPressEvent(event);
    }
}

void CParingDlg::DrawDialog(QPainter& painter, const ui::WinRect& client) {
    DrawFrame(painter, client, context_.Skin(kFrame), kDesignWidth, kDesignHeight);
    DrawControls(painter, client);
}

}  // namespace tarvex::app

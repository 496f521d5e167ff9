#include "ui/dialogs/CAttentionDlg.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <algorithm>
#include <climits>
#include <memory>

#include "ui/Skin.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/CStaticText.h"

namespace tarvex::ui {
namespace {

// The message area in layout units: two lines inside the frame's margins.
constexpr int kMessageLeft = 8;
constexpr int kMessageTop = 36;
constexpr int kMessageRight = 311;
constexpr int kMessageBottom = 68;
// The OK button, below the message.
constexpr int kOkLeft = 240;
constexpr int kOkTop = 70;
constexpr int kOkRight = 309;
constexpr int kOkBottom = 90;
// The rows of the frame picture that stretch when the box grows: the plain body between the
// title strip and the message's bottom. What lies above and below keeps its height.
constexpr int kStretchTop = 40;
constexpr int kStretchBottom = kMessageBottom;

const QString kFramePicture = "Frame_warning.bmp";

}  // namespace

CAttentionDlg::CAttentionDlg(const UiContext& context, QString title, QString message,
                             QWidget* owner)
    : CDlgBase(context, Scaled(kDesignWidth, context.scale), Scaled(kDesignHeight, context.scale),
               owner),
      title_(std::move(title)),
      message_(std::move(message)) {
    extraHeight_ = ExtraHeight();
    designHeight_ += extraHeight_;
}

void CAttentionDlg::SetTitle(const QString& title) {
    title_ = title;
    ShowCaption(kIdTitle, title_);
}

void CAttentionDlg::SetMessage(const QString& message) {
    message_ = message;
    FitMessage();
    ShowCaption(kIdMessage, message_);
}

void CAttentionDlg::ShowCaption(int id, const QString& caption) {
    if (auto* label = Find<CStaticText>(id); label != nullptr && label->caption() != caption) {
        label->SetCaption(caption);
        InvalidateRect(label->GetRect());
    }
}

int CAttentionDlg::ExtraHeight() const {
    if (message_.isEmpty()) {
        return 0;
    }
    // Measured as the label draws it: centred lines wrapped at words, and inside a word where
    // one word (a long path) is wider than the box.
    const int width = Units(kMessageRight) - Units(kMessageLeft);
    const int height = Units(kMessageBottom) - Units(kMessageTop);
    const QFontMetrics metrics(context_.LanguageFont(), this);
    const int needed =
        metrics
            .boundingRect(QRect(0, 0, width, INT_MAX / 2),
                          Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, message_)
            .height();
    const int most = Units(kMaxDesignHeight) - Units(kDesignHeight);
    return std::clamp(needed - height, 0, most);
}

void CAttentionDlg::FitMessage() {
    const int extra = ExtraHeight();
    if (extra == extraHeight_) {
        return;
    }
    designHeight_ += extra - extraHeight_;
    extraHeight_ = extra;
    auto* label = Find<CStaticText>(kIdMessage);
    CControlBase* ok = FindControl(kMsgOk);
    if (label == nullptr || ok == nullptr) {
        return;  // not built yet: BuildUI places them
    }
    label->SetRect({Units(kMessageLeft), Units(kMessageTop), Units(kMessageRight),
                    Units(kMessageBottom) + extraHeight_});
    ok->SetRect({Units(kOkLeft), Units(kOkTop) + extraHeight_, Units(kOkRight),
                 Units(kOkBottom) + extraHeight_});
    setFixedSize(designWidth_, designHeight_);
    update();
}

void CAttentionDlg::BuildUI(const WinRect& /*client*/) {
    // Every edge is scaled on its own, so a button keeps touching what it touches at 1x.
    const auto box = [this](int left, int top, int right, int bottom) {
        return WinRect{Units(left), Units(top), Units(right), Units(bottom)};
    };
    const auto below = [this](WinRect r) {
        r.top += extraHeight_;
        r.bottom += extraHeight_;
        return r;
    };

    auto* close = AddControl(std::make_unique<CImageButton>(this, kMsgClose, box(300, 4, 315, 19)));
    close->LoadNormalImage(context_.Skin("exit_nr.png"));
    close->LoadHoverImage(context_.Skin("exit_ov.png"));

    auto* ok = AddControl(std::make_unique<CImageButton>(
        this, kMsgOk, below(box(kOkLeft, kOkTop, kOkRight, kOkBottom)), context_.Text(kOkText)));
    ok->LoadNormalImage(context_.Skin("button2_nr.png"));
    ok->LoadHoverImage(context_.Skin("button2_ov.png"));

    // Both labels keep the language's own font, which every control starts with.
    AddControl(std::make_unique<CStaticText>(this, kIdTitle, box(21, 11, 175, 31), kTitleColour,
                                             kDtLeft, title_));
    // The message wraps: its box holds two lines inside the frame's margins, and grows with
    // the window for a longer one, so that a notice is read whole instead of losing its end.
    WinRect message = box(kMessageLeft, kMessageTop, kMessageRight, kMessageBottom);
    message.bottom += extraHeight_;
    AddControl(std::make_unique<CStaticText>(this, kIdMessage, message, kMessageColour,
                                             kMessageFormat, message_));

    UseStandardButtons();
}

void CAttentionDlg::DrawDialog(QPainter& painter, const WinRect& client) {
    if (extraHeight_ == 0) {
        DrawFrame(painter, client, context_.Skin(kFramePicture), kDesignWidth, kDesignHeight);
    } else {
        // A taller box: the frame's title strip on top, its body stretched over the message,
        // and its bottom strip (the OK button's ground and the lower edge) below that.
        DrawBackground(painter, client);
        const Skin frame = Skin::Load(context_.Skin(kFramePicture), context_.scale);
        const int width = Units(kDesignWidth);
        const int stretchTop = Units(kStretchTop);
        const int stretchBottom = Units(kStretchBottom) + extraHeight_;
        frame.Draw(painter, {0, 0, width, stretchTop}, QRectF(0, 0, kDesignWidth, kStretchTop));
        frame.Draw(painter, {0, stretchTop, width, stretchBottom},
                   QRectF(0, kStretchTop, kDesignWidth, kStretchBottom - kStretchTop));
        frame.Draw(painter, {0, stretchBottom, width, Units(kDesignHeight) + extraHeight_},
                   QRectF(0, kStretchBottom, kDesignWidth, kDesignHeight - kStretchBottom));
    }
    DrawControls(painter, client);
}

void CAttentionDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        SendMessage(kMsgOk, 0, kNoticeClicked);
        return;
    }
    CDlgBase::keyPressEvent(event);
}

}  // namespace tarvex::ui

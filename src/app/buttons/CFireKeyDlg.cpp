#include "app/buttons/CFireKeyDlg.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <algorithm>
#include <array>
#include <memory>

#include "input/FunctionCatalogue.h"
#include "storage/LanguageTable.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/CStaticText.h"
#include "ui/dialogs/CAttentionDlg.h"

namespace tarvex::app {
namespace {

constexpr int kTitleText = 170;
constexpr int kFirstCaptionText = 171;
constexpr int kSecondCaptionText = 172;
constexpr int kExplanationText = 173;
constexpr int kFirstOutOfRangeText = 174;
constexpr int kDigitsOnlyText = 175;
constexpr int kSecondOutOfRangeText = 176;
constexpr int kOkText = 4;
constexpr int kCancelText = 5;
constexpr int kTitleHeight = 18;
constexpr std::uint32_t kTitleColour = 0x00FFFFFF;
constexpr std::uint32_t kLabelColour = 0x00B4B4B4;
const QString kFace = QStringLiteral("Tahoma");
// The edit boxes' font: 10 points at the UI scale, whatever the screen's own density.
constexpr double kEditFontPixelsPerUnit = 10.0 * 96.0 / 72.0;
// Far above every limit, so that reading stops growing long before it could overflow.
constexpr std::int64_t kValueCeiling = 1'000'000'000;

struct BoxPlace {
    int x;
    int captionText;
};
constexpr std::array<BoxPlace, 2> kBoxes = {BoxPlace{70, kFirstCaptionText},
                                            BoxPlace{250, kSecondCaptionText}};

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsSwallowed(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

}  // namespace

CFireKeyDlg::CFireKeyDlg(const ui::UiContext& context, ui::CDlgBase& owner, QWidget* parent)
    : CDlgBase(context, ui::Scaled(kDesignWidth, context.scale),
               ui::Scaled(kDesignHeight, context.scale), parent),
      owner_(owner) {}

CFireKeyDlg::~CFireKeyDlg() {
    // The boxes outlive this part of the object; they must not call back into it.
    for (QLineEdit* edit : edits_) {
        if (edit != nullptr) {
            edit->removeEventFilter(this);
        }
    }
}

std::int64_t CFireKeyDlg::ValueOf(const QString& text) {
    std::int64_t value = 0;
    for (const QChar c : text) {
        if (!IsDigit(c)) {
            break;
        }
        value = std::min(value * 10 + (c.unicode() - u'0'), kValueCeiling);
    }
    return value;
}

void CFireKeyDlg::BuildUI(const ui::WinRect& /*client*/) {
    const int textHeight = context_.LanguageFont().pixelSize();

    auto* title = AddControl(std::make_unique<ui::CStaticText>(
        this, kIdText, UnitBox(20, 3, 210, 24), kTitleColour, ui::kDtLeft | ui::kDtSingleLine,
        context_.Text(kTitleText)));
    title->SetFont(Units(kTitleHeight), kFace);

    for (size_t i = 0; i < kBoxes.size(); ++i) {
        auto* caption = AddControl(std::make_unique<ui::CStaticText>(
            this, kIdText, UnitBox(kBoxes[i].x, 30, 210, 18), kLabelColour,
            ui::kDtLeft | ui::kDtSingleLine, context_.Text(kBoxes[i].captionText)));
        caption->SetFont(textHeight, kFace);

        // A real edit box: the one place where the user types a number.
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::number(kIdEdit));
        edit->setGeometry(UnitBox(kBoxes[i].x, 50, 98, 22).ToQRect());
        edit->setAlignment(Qt::AlignCenter);
        edit->setFrame(false);
        edit->setFont(
            ui::UiContext::MakeFont(ui::Scaled(kEditFontPixelsPerUnit, context_.scale), kFace));
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Text, Qt::black);
        palette.setColor(QPalette::Base, Qt::white);
        edit->setPalette(palette);
        edit->setText(QString::number(i == 0 ? kFirstStart : kSecondStart));
        edit->installEventFilter(this);
        edits_[i] = edit;
    }

    auto* explanation = AddControl(std::make_unique<ui::CStaticText>(
        this, kIdText, UnitBox(70, 75, 350, 36), kLabelColour, ui::kDtLeft | ui::kDtWordBreak,
        context_.Text(kExplanationText)));
    explanation->SetFont(textHeight, kFace);

    auto* close = AddControl(
        std::make_unique<ui::CImageButton>(this, ui::kMsgClose, UnitBox(405, 4, 15, 15)));
    close->LoadNormalImage(context_.Skin("exit_nr.png"));
    close->LoadHoverImage(context_.Skin("exit_ov.png"));
    // The cancel button's place lies over the explanation and the second box; like the other
    // value dialogs this one is cancelled with its close button, and the cancel is absent.
    auto* cancel = AddControl(
        std::make_unique<ui::CImageButton>(this, ui::kMsgCancel, UnitBox(240, 70, 69, 20),
                                           context_.Text(kCancelText), ui::kDtCenter, true, false));
    cancel->LoadNormalImage(context_.Skin("button2_nr.png"));
    cancel->LoadHoverImage(context_.Skin("button2_ov.png"));
    auto* ok = AddControl(std::make_unique<ui::CImageButton>(
        this, ui::kMsgOk, UnitBox(350, 110, 69, 20), context_.Text(kOkText)));
    ok->LoadNormalImage(context_.Skin("button2_nr.png"));
    ok->LoadHoverImage(context_.Skin("button2_ov.png"));

    UseStandardButtons();
    // OK may refuse: then the dialog stays open.
    OnMessage(ui::kMsgOk, [this](std::intptr_t, std::intptr_t lParam) -> std::intptr_t {
        if (lParam == ui::kNoticeClicked) {
            Ok();
        }
        return 0;
    });

    SetTimer(kTimerLimits, kLimitsPeriodMs);
    ui::OpenDialogTable::Add(this);
}

void CFireKeyDlg::ShowAttention(int text) {
    ui::CAttentionDlg attention(context_, context_.Text(kTextAttentionTitle), context_.Text(text),
                                this);
    attention.RunModal();
}

bool CFireKeyDlg::HoldValuesInRange() {
    bool held = false;
    const struct {
        int box;
        int text;
    } checks[] = {{0, kFirstOutOfRangeText}, {1, kSecondOutOfRangeText}};
    for (const auto& check : checks) {
        QLineEdit* box = edits_[static_cast<size_t>(check.box)];
        if (box != nullptr && ValueOf(box->text()) > kValueMaximum) {
            box->setText(QString::number(kValueMaximum));
            held = true;
            ShowAttention(check.text);
        }
    }
    return held;
}

void CFireKeyDlg::Ok() {
    // What the timer has not put right yet is put right now, and the user sees it first.
    if (HoldValuesInRange()) {
        return;
    }
    const std::int64_t first = ValueOf(edits_[0]->text());
    const std::int64_t second = ValueOf(edits_[1]->text());
    if (first < kFirstMinimum) {
        ShowAttention(kFirstOutOfRangeText);
        return;
    }
    result_.name =
        context_.language != nullptr ? FireKeyAssignmentName(*context_.language) : std::u16string();
    result_.code = FireKeyCode(static_cast<std::uint8_t>(first & 0xFF),
                               static_cast<std::uint8_t>(second & 0xFF));
    if (!result_.name.empty()) {
        owner_.SendMessage(kMsgFireKeyResult, 0, reinterpret_cast<std::intptr_t>(&result_));
    }
    ReleaseAllImages();
    accept();
}

void CFireKeyDlg::OnTimer(int id) {
    if (id == kTimerLimits) {
        // While a word about one value is shown the timer goes on; it must not stack another.
        KillTimer(kTimerLimits);
        HoldValuesInRange();
        SetTimer(kTimerLimits, kLimitsPeriodMs);
    }
}

void CFireKeyDlg::FireTimer(int id) {
    if (IsTimerActive(id)) {
        OnTimer(id);
    }
}

void CFireKeyDlg::DrawDialog(QPainter& painter, const ui::WinRect& client) {
    DrawFrame(painter, client, context_.Skin("Frame_common.bmp"), kDesignWidth, kDesignHeight);
    DrawControls(painter, client);
}

void CFireKeyDlg::keyPressEvent(QKeyEvent* event) {
    if (IsSwallowed(event->key())) {
        event->accept();
        return;
    }
    CDlgBase::keyPressEvent(event);
}

bool CFireKeyDlg::eventFilter(QObject* watched, QEvent* event) {
    const bool isBox = watched == edits_[0] || watched == edits_[1];
    if (isBox && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (IsSwallowed(key->key())) {
            return true;
        }
        // A typed character that is no digit is told off, and still goes into the box.
        const QString text = key->text();
        if (!text.isEmpty() && text[0].isPrint() && !IsDigit(text[0])) {
            ShowAttention(kDigitsOnlyText);
        }
    }
    return CDlgBase::eventFilter(watched, event);
}

}  // namespace tarvex::app

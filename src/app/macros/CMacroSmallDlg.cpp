#include "app/macros/CMacroSmallDlg.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <memory>
#include <tuple>

#include "input/FunctionCatalogue.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/CStaticText.h"
#include "ui/dialogs/CAttentionDlg.h"

namespace tarvex::app {
namespace {

constexpr int kOkText = 4;
constexpr int kCancelText = 5;
constexpr int kDigitsOnlyText = 175;
constexpr int kCaptionX = 10, kCaptionY = 3, kCaptionHeight = 18;
constexpr int kCloseX = 300, kCloseY = 4, kCloseSize = 15;
constexpr int kOkX = 170, kCancelX = 240, kButtonY = 70, kButtonWidth = 65, kButtonHeight = 23;
constexpr std::uint32_t kCaptionColour = 0x00FFFFFF;
const QString kFace = QStringLiteral("Tahoma");
// The shared frame picture is drawn for the larger dialogs; it is stretched over this one.
constexpr int kFrameWidth = 429, kFrameHeight = 140;
// The edit box's font: 10 points at the UI scale, whatever the screen's own density.
constexpr double kEditFontPixelsPerUnit = 10.0 * 96.0 / 72.0;
constexpr int kEditTextMargin = 3;
// A recessed field behind the box or the read-out, one unit around it.
const QColor kFieldGround(0x0B, 0x0B, 0x0B);
const QColor kFieldEdge(0x2E, 0x2E, 0x2E);
// Far above every limit, so that reading stops growing long before it could overflow.
constexpr std::uint64_t kValueCeiling = 1'000'000'000'000ULL;

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

CMacroSmallDlg::CMacroSmallDlg(const ui::UiContext& context, int captionText, int captionWidth,
                               QWidget* parent)
    : CDlgBase(context, ui::Scaled(kDesignWidth, context.scale),
               ui::Scaled(kDesignHeight, context.scale), parent),
      captionText_(captionText),
      captionWidth_(captionWidth) {}

CMacroSmallDlg::~CMacroSmallDlg() {
    // The box outlives this part of the object; it must not call back into it.
    if (edit_ != nullptr) {
        edit_->removeEventFilter(this);
    }
}

std::uint64_t CMacroSmallDlg::ValueOf(const QString& text) {
    std::uint64_t value = 0;
    for (const QChar c : text) {
        if (!IsDigit(c)) {
            break;
        }
        value = std::min<std::uint64_t>(value * 10 + (c.unicode() - u'0'), kValueCeiling);
    }
    return value;
}

std::u16string CMacroSmallDlg::NameOf(const QString& text) {
    std::u16string name;
    bool gap = false;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator) {
            gap = !name.empty();
            continue;
        }
        if (gap) {
            name += u' ';
            gap = false;
        }
        name += c.unicode();
    }
    return name;
}

ui::WinRect CMacroSmallDlg::FieldRect() const {
    return {Units(kFieldX), Units(kFieldY), Units(kFieldX + kFieldWidth),
            Units(kFieldY + kFieldHeight)};
}

void CMacroSmallDlg::BuildUI(const ui::WinRect& /*client*/) {
    const auto box = [this](int x, int y, int width, int height) {
        return ui::WinRect{Units(x), Units(y), Units(x + width), Units(y + height)};
    };
    auto* caption = AddControl(std::make_unique<ui::CStaticText>(
        this, kIdCaption, box(kCaptionX, kCaptionY, captionWidth_, kCaptionHeight), kCaptionColour,
        ui::kDtLeft | ui::kDtSingleLine, context_.Text(captionText_)));
    caption->SetFont(context_.LanguageFont().pixelSize(), kFace);

    auto* close = AddControl(std::make_unique<ui::CImageButton>(
        this, ui::kMsgClose, box(kCloseX, kCloseY, kCloseSize, kCloseSize)));
    close->LoadNormalImage(context_.Skin("exit_nr.png"));
    close->LoadHoverImage(context_.Skin("exit_ov.png"));
    for (const auto& [id, x, text] : {std::tuple{ui::kMsgOk, kOkX, kOkText},
                                      std::tuple{ui::kMsgCancel, kCancelX, kCancelText}}) {
        auto* button = AddControl(std::make_unique<ui::CImageButton>(
            this, id, box(x, kButtonY, kButtonWidth, kButtonHeight), context_.Text(text)));
        button->LoadNormalImage(context_.Skin("button2_nr.png"));
        button->LoadHoverImage(context_.Skin("button2_ov.png"));
    }
    UseStandardButtons();

    BuildField(FieldRect());
}

QLineEdit* CMacroSmallDlg::AddEditBox(const QString& text, bool numeric) {
    // A real edit box: the one place of the dialog where the user types.
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::number(kIdEdit));
    edit->setGeometry(FieldRect().ToQRect());
    edit->setFrame(false);
    // Without a frame the text would touch the box's edge.
    edit->setTextMargins(Units(kEditTextMargin), 0, Units(kEditTextMargin), 0);
    edit->setFont(
        ui::UiContext::MakeFont(ui::Scaled(kEditFontPixelsPerUnit, context_.scale), kFace));
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    edit->setPalette(palette);
    edit->setText(text);
    // Typing replaces what the box holds, as in any dialog that opens on a value.
    edit->selectAll();
    edit->setFocus();
    edit->installEventFilter(this);
    edit_ = edit;
    numeric_ = numeric;
    return edit;
}

void CMacroSmallDlg::Confirm() {
    SendMessage(ui::kMsgOk, 0, ui::kNoticeClicked);
}

void CMacroSmallDlg::ShowAttention(int text) {
    ui::CAttentionDlg attention(context_, context_.Text(kTextAttentionTitle), context_.Text(text),
                                this);
    attention.RunModal();
}

void CMacroSmallDlg::DrawDialog(QPainter& painter, const ui::WinRect& client) {
    DrawFrame(painter, client, context_.Skin("Frame_common.bmp"), kFrameWidth, kFrameHeight);
    // The frame is shared with other dialogs and has no field of its own.
    const QRect field = FieldRect().ToQRect().adjusted(-Units(1), -Units(1), Units(1), Units(1));
    painter.fillRect(field, kFieldGround);
    painter.setPen(kFieldEdge);
    painter.drawRect(field.adjusted(0, 0, -1, -1));
    DrawControls(painter, client);
}

void CMacroSmallDlg::keyPressEvent(QKeyEvent* event) {
    // Enter confirms wherever the keyboard is; Escape never ends the dialog.
    if (IsEnter(event->key())) {
        event->accept();
        Confirm();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    CDlgBase::keyPressEvent(event);
}

bool CMacroSmallDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && edit_ != nullptr && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (IsEnter(key->key())) {
            Confirm();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            return true;
        }
        // A typed character that is no digit is told off, and still goes into the box.
        const QString text = key->text();
        if (numeric_ && !text.isEmpty() && text[0].isPrint() && !IsDigit(text[0])) {
            ShowAttention(kDigitsOnlyText);
        }
    }
    return CDlgBase::eventFilter(watched, event);
}

}  // namespace tarvex::app

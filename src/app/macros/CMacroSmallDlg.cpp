/*
 * Builds and paints the layout shared by the small macro dialogs, then hands the middle field's
 * rectangle to the subclass through BuildField. Every position is a design-unit constant turned
 * into pixels by UnitBox or Units, so one set of numbers serves every scale. AddEditBox records
 * whether the field is numeric, and OnTypedKey reads that flag to warn about non-digits. ValueOf
 * turns a field's text into a bounded number for the subclasses' own checks. DrawDialog paints the
 * frame, then the field, then the controls, so each layer lies over the one before.
 */
#include "app/macros/CMacroSmallDlg.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>
#include <memory>
#include <tuple>

#include "input/FunctionCatalogue.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/CStaticText.h"
#include "ui/dialogs/CAttentionDlg.h"

namespace tarvex::app {
namespace {

// Language text numbers, looked up through context_.Text when the controls are built.
constexpr int kOkText = 4;
constexpr int kCancelText = 5;
constexpr int kDigitsOnlyText = 175;
// Design units: each group is the x, y and size of one control, converted by UnitBox in BuildUI.
constexpr int kCaptionX = 10, kCaptionY = 3, kCaptionHeight = 18;
constexpr int kCloseX = 300, kCloseY = 4, kCloseSize = 15;
constexpr int kOkX = 170, kCancelX = 240, kButtonY = 70, kButtonWidth = 65, kButtonHeight = 23;
constexpr std::uint32_t kCaptionColour = 0x00FFFFFF;
const QString kFace = QStringLiteral("Tahoma");
// The shared frame picture is drawn for the larger dialogs; it is stretched over this one.
constexpr int kFrameWidth = 429, kFrameHeight = 140;
constexpr int kEditTextMargin = 3;
// Far above every limit, so that reading stops growing long before it could overflow.
constexpr std::uint64_t kValueCeiling = 1'000'000'000'000ULL;

// Only ASCII '0' to '9' count, because ValueOf gets each digit's value by subtracting u'0'; other
// Unicode digits are refused here.
bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

}  // namespace

CMacroSmallDlg::CMacroSmallDlg(const ui::UiContext& context, int captionText, int captionWidth,
                               QWidget* parent)
    : CEditBoxDlg(context, ui::Scaled(kDesignWidth, context.scale),
                  ui::Scaled(kDesignHeight, context.scale), parent),
      captionText_(captionText),
      captionWidth_(captionWidth) {}

// Reads digits until the first non-digit, e.g. "12a3" gives 1, then 12, and stops at 'a' with 12;
// "" and "a1" give 0.
std::uint64_t CMacroSmallDlg::ValueOf(const QString& text) {
    std::uint64_t value = 0;
    for (const QChar c : text) {
        if (!IsDigit(c)) {
            break;
        }
        // The value is never above kValueCeiling before a step, so value * 10 + 9 stays near 1e13,
        // well inside 64 bits. Once the ceiling is reached, each further digit clamps back to it.
        value = std::min<std::uint64_t>(value * 10 + (c.unicode() - u'0'), kValueCeiling);
    }
    return value;
}

ui::WinRect CMacroSmallDlg::FieldRect() const {
    return UnitBox(kFieldX, kFieldY, kFieldWidth, kFieldHeight);
}

void CMacroSmallDlg::BuildUI(const ui::WinRect& /*client*/) {
    auto* caption = AddControl(std::make_unique<ui::CStaticText>(
        this, kIdCaption, UnitBox(kCaptionX, kCaptionY, captionWidth_, kCaptionHeight),
        kCaptionColour, ui::kDtLeft | ui::kDtSingleLine, context_.Text(captionText_)));
    caption->SetFont(context_.LanguageFont().pixelSize(), kFace);

    auto* close = AddControl(std::make_unique<ui::CImageButton>(
        this, ui::kMsgClose, UnitBox(kCloseX, kCloseY, kCloseSize, kCloseSize)));
    close->LoadNormalImage(context_.Skin("exit_nr.png"));
    close->LoadHoverImage(context_.Skin("exit_ov.png"));
    // Builds OK and cancel from one loop. Each tuple holds the button's message id, its x and its
    // text, and both share kButtonY and the same size and skin.
    for (const auto& [id, x, text] : {std::tuple{ui::kMsgOk, kOkX, kOkText},
                                      std::tuple{ui::kMsgCancel, kCancelX, kCancelText}}) {
        auto* button = AddControl(std::make_unique<ui::CImageButton>(
            this, id, UnitBox(x, kButtonY, kButtonWidth, kButtonHeight), context_.Text(text)));
        button->LoadNormalImage(context_.Skin("button2_nr.png"));
        button->LoadHoverImage(context_.Skin("button2_ov.png"));
    }
    UseStandardButtons();

    // The subclass's field is built last, after the shared controls exist, so it may rely on them.
    BuildField(FieldRect());
}

QLineEdit* CMacroSmallDlg::AddEditBox(const QString& text, bool numeric) {
    // Uses the same FieldRect as DrawField, so the edit box lies exactly on the painted field.
    QLineEdit* edit = CEditBoxDlg::AddEditBox(FieldRect(), text);
    // Without a frame the text would touch the box's edge.
    edit->setTextMargins(Units(kEditTextMargin), 0, Units(kEditTextMargin), 0);
    // Read by OnTypedKey; a dialog whose field is a label never calls this, so its flag stays
    // false.
    numeric_ = numeric;
    return edit;
}

void CMacroSmallDlg::ShowAttention(int text) {
    // RunModal blocks until the user dismisses the message; this dialog is its parent.
    ui::CAttentionDlg attention(context_, context_.Text(kTextAttentionTitle), context_.Text(text),
                                this);
    attention.RunModal();
}

void CMacroSmallDlg::DrawDialog(QPainter& painter, const ui::WinRect& client) {
    // The frame picture's own size (429 x 140) is passed, so the picture is stretched onto this
    // smaller client.
    DrawFrame(painter, client, context_.Skin("Frame_common.bmp"), kFrameWidth, kFrameHeight);
    DrawField(painter, FieldRect());
    DrawControls(painter, client);
}

void CMacroSmallDlg::OnTypedKey(const QKeyEvent& key) {
    // A typed character that is no digit is told off, and still goes into the box.
    const QString text = key.text();
    // Only the first character is checked. Empty text (arrows, modifier keys) and non-printable
    // text such as Backspace's control character pass without a warning. Typing 'a' in a numeric
    // box warns, and the key still reaches the box.
    if (numeric_ && !text.isEmpty() && text[0].isPrint() && !IsDigit(text[0])) {
        ShowAttention(kDigitsOnlyText);
    }
}

}  // namespace tarvex::app

/*
 * Lays out, paints and runs the name dialog that the add and rename dialogs share. BuildUI places
 * the prompt, the close button and the OK and cancel buttons in layout units through UnitBox, then
 * adds the edit box holding the starting name. DrawDialog paints the frame, the field's backing
 * and then the controls over them. OnOk reads the typed name, hands it to the operation and, from
 * the ProfileOutcome it gets back, either accepts, warns and keeps the box, or warns and rejects.
 * taken_ and outcome_ are what the caller reads once the dialog has ended.
 */
#include "app/profiles/CProfileNameDlg.h"

#include <QLineEdit>
#include <QPainter>
#include <memory>
#include <tuple>

#include "app/AppIds.h"
#include "app/dialogs/TypedName.h"
#include "app/profiles/ProfileMessages.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/CStaticText.h"
#include "ui/dialogs/CAttentionDlg.h"

namespace tarvex::app {
namespace {

// Text ids of the two button captions, looked up through context_.Text.
constexpr int kOkText = 4;
constexpr int kCancelText = 5;
// Layout units; the prompt runs from 20 to 390 across the 429-unit design width.
constexpr int kPromptX = 20, kPromptY = 3, kPromptWidth = 370, kPromptHeight = 24;
constexpr int kPromptFontHeight = 18;
// The close button spans 405 to 420, leaving 9 units to the right edge.
constexpr int kCloseX = 405, kCloseY = 4, kCloseSize = 15;
// OK spans 275 to 344 and cancel 350 to 419; both end at 125, 15 units above the 140-unit bottom.
constexpr int kOkX = 275, kCancelX = 350, kButtonY = 105, kButtonWidth = 69, kButtonHeight = 20;
constexpr std::uint32_t kPromptColour = 0x00FFFFFF;
const QString kFrame = QStringLiteral("Frame_common.bmp");

}  // namespace

// The window size is the design size scaled by context.scale; name_ is only the box's starting
// text, not the result.
CProfileNameDlg::CProfileNameDlg(const ui::UiContext& context, int promptText, QString name,
                                 Operation operation, QWidget* parent)
    : CEditBoxDlg(context, ui::Scaled(kDesignWidth, context.scale),
                  ui::Scaled(kDesignHeight, context.scale), parent),
      promptText_(promptText),
      name_(std::move(name)),
      operation_(std::move(operation)) {}

ui::WinRect CProfileNameDlg::FieldRect() const {
    return UnitBox(kFieldX, kFieldY, kFieldWidth, kFieldHeight);
}

void CProfileNameDlg::BuildUI(const ui::WinRect& /*client*/) {
    // AddControl takes the control; the pointer it hands back is used here only for further setup.
    auto* prompt = AddControl(std::make_unique<ui::CStaticText>(
        this, kIdPrompt, UnitBox(kPromptX, kPromptY, kPromptWidth, kPromptHeight), kPromptColour,
        ui::kDtLeft | ui::kDtSingleLine, context_.Text(promptText_)));
    // The font height is in layout units, so it scales with the dialog.
    prompt->SetFont(Units(kPromptFontHeight), context_.LanguageFont().family());

    auto* close = AddControl(std::make_unique<ui::CImageButton>(
        this, ui::kMsgClose, UnitBox(kCloseX, kCloseY, kCloseSize, kCloseSize)));
    close->LoadNormalImage(context_.Skin("exit_nr.png"));
    close->LoadHoverImage(context_.Skin("exit_ov.png"));
    // Both buttons are built alike and differ only in id, x and caption.
    for (const auto& [id, x, text] : {std::tuple{ui::kMsgOk, kOkX, kOkText},
                                      std::tuple{ui::kMsgCancel, kCancelX, kCancelText}}) {
        auto* button = AddControl(std::make_unique<ui::CImageButton>(
            this, id, UnitBox(x, kButtonY, kButtonWidth, kButtonHeight), context_.Text(text)));
        button->LoadNormalImage(context_.Skin("button2_nr.png"));
        button->LoadHoverImage(context_.Skin("button2_ov.png"));
    }
    UseStandardButtons();
    // OK ends the dialog only when the operation took the name.
    OnMessage(ui::kMsgOk, [this](std::intptr_t, std::intptr_t lParam) -> std::intptr_t {
        // Only a click notice runs OnOk; any other notice on the OK control is answered with 0 and
        // ignored.
        if (lParam == ui::kNoticeClicked) {
            OnOk();
        }
        return 0;
    });

    QLineEdit* edit = AddEditBox(FieldRect(), name_);
    edit->setAlignment(Qt::AlignCenter);
}

void CProfileNameDlg::OnOk() {
    // With no edit box, an empty name goes to the operation and gets whatever refusal it gives.
    const std::u16string name = TypedName(edit() != nullptr ? edit()->text() : QString());
    // Without an operation, a default-constructed ProfileOutcome stands as the answer.
    outcome_ = operation_ ? operation_(name) : ProfileOutcome{};
    if (outcome_) {
        // taken_ is set only here and never cleared, so the caller can tell whether the store
        // changed.
        taken_ = true;
        ReleaseAllImages();
        accept();
        return;
    }
    const QString title = context_.Text(kTextAttentionTitle);
    switch (outcome_.refusal) {
        case ProfileRefusal::EmptyName:
            // A name is still wanted: the box stays for another try.
            ShowAttention(QString::fromStdU16String(kWarningTitle), context_.Text(kTextEmptyName));
            break;
        case ProfileRefusal::BadName:
            // The operation's own detail text explains the bad name; the box stays open for
            // another try.
            ShowAttention(title, QString::fromStdString(outcome_.detail));
            break;
        default: {
            // Nothing the user can type changes the answer: the dialog ends without a change.
            const int text = ProfileRefusalText(outcome_.refusal);
            // A negative id from ProfileRefusalText means no fixed text, so the detail is shown
            // instead; with an empty message nothing is shown, but the dialog still ends with
            // cancel.
            const QString message =
                text >= 0 ? context_.Text(text) : QString::fromStdString(outcome_.detail);
            if (!message.isEmpty()) {
                ShowAttention(title, message);
            }
            ReleaseAllImages();
            reject();
            return;
        }
    }
    // After a warning the keyboard goes back to the box so the user can retype at once.
    if (edit() != nullptr) {
        edit()->setFocus();
    }
}

void CProfileNameDlg::ShowAttention(const QString& title, const QString& message) {
    // The warning runs modally over this dialog and must be closed before OnOk goes on.
    ui::CAttentionDlg attention(context_, title, message, this);
    attention.RunModal();
}

void CProfileNameDlg::DrawDialog(QPainter& painter, const ui::WinRect& client) {
    // The frame image is stretched from the design size to the client rectangle; the field and the
    // controls are drawn over it.
    DrawFrame(painter, client, context_.Skin(kFrame), kDesignWidth, kDesignHeight);
    DrawField(painter, FieldRect());
    DrawControls(painter, client);
}

}  // namespace tarvex::app

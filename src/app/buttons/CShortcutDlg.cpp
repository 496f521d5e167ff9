#include "app/buttons/CShortcutDlg.h"

#include <QPainter>
#include <array>
#include <memory>
#include <tuple>

#include "input/FunctionCatalogue.h"
#include "input/KeyTables.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/CStaticText.h"

namespace tarvex::app {
namespace {

constexpr int kTitleText = 180;
constexpr int kOkText = 4;
constexpr int kCancelText = 5;
constexpr int kTitleHeight = 18;
// The boxes' captions are 30 units wide: the small dialog face, not the window's larger one.
constexpr int kCaptionFontHeight = 12;
constexpr std::uint32_t kTitleColour = 0x00FFFFFF;
constexpr std::uint32_t kCaptionColour = 0x00B4B4B4;
constexpr std::uint32_t kKeyNameColour = 0x00FFFFFF;
const QString kFace = QStringLiteral("Tahoma");

// The captured key's read-out sits in a recessed field, in layout units.
constexpr int kKeyX = 25, kKeyY = 35, kKeyWidth = 158, kKeyHeight = 22;
const QColor kFieldGround(0x0B, 0x0B, 0x0B);
const QColor kFieldEdge(0x2E, 0x2E, 0x2E);

// The modifier boxes in the order they stand, with their bits and captions.
struct ModifierBox {
    int id;
    std::uint8_t bit;
    int x;  // the box; its caption starts 15 units to the right
};
constexpr std::array kModifierBoxes = {
    ModifierBox{CShortcutDlg::kIdShift, kModShift, 25},
    ModifierBox{CShortcutDlg::kIdCtrl, kModCtrl, 82},
    ModifierBox{CShortcutDlg::kIdAlt, kModAlt, 139},
    ModifierBox{CShortcutDlg::kIdWin, kModWin, 196},
};
constexpr int kBoxY = 72;
constexpr int kBoxSize = 11;
constexpr int kCaptionDx = 15;
constexpr int kCaptionY = 70;
constexpr int kCaptionWidth = 30;
constexpr int kCaptionHeight = 18;
// Left alone, this box sits on the dialog's bottom edge, as the layout has always had it.
constexpr int kModifiersOffX = 22, kModifiersOffY = 139;

// The Windows keys and the sided Shift, Ctrl and Alt: the boxes stand for these.
bool IsModifierKey(std::intptr_t vk) {
    return vk == 0x5B || vk == 0x5C || (vk >= 0xA0 && vk <= 0xA5);
}

}  // namespace

CShortcutDlg::CShortcutDlg(const ui::UiContext& context, ui::CDlgBase& owner, QWidget* parent)
    : CDlgBase(context, ui::Scaled(kDesignWidth, context.scale),
               ui::Scaled(kDesignHeight, context.scale), parent),
      owner_(owner),
      capture_(*this) {}

CShortcutDlg::~CShortcutDlg() {
    capture_.Stop();
}

ui::CCheckButton* CShortcutDlg::AddCheckBox(int id, int x, int y) {
    auto* box = AddControl(std::make_unique<ui::CCheckButton>(
        this, id, ui::WinRect{Units(x), Units(y), Units(x + kBoxSize), Units(y + kBoxSize)},
        QString()));
    box->LoadNormalImage(context_.Skin("check_nr.png"));
    box->LoadHoverImage(context_.Skin("check_ov.png"));
    box->LoadPressedImage(context_.Skin("check_dn.png"));
    return box;
}

void CShortcutDlg::BuildUI(const ui::WinRect& /*client*/) {
    const int textHeight = context_.LanguageFont().pixelSize();

    auto* title = AddControl(std::make_unique<ui::CStaticText>(
        this, kIdText, UnitBox(20, 3, 210, 24), kTitleColour, ui::kDtLeft | ui::kDtSingleLine,
        context_.Text(kTitleText)));
    title->SetFont(Units(kTitleHeight), kFace);

    keyName_ = AddControl(std::make_unique<ui::CStaticText>(
        this, kIdKeyName, UnitBox(kKeyX, kKeyY, kKeyWidth, kKeyHeight), kKeyNameColour,
        ui::kDtCenter | ui::kDtSingleLine, QString()));
    keyName_->SetFont(textHeight, kFace);

    for (const ModifierBox& modifier : kModifierBoxes) {
        AddCheckBox(modifier.id, modifier.x, kBoxY);
        auto* caption = AddControl(std::make_unique<ui::CStaticText>(
            this, kIdText,
            UnitBox(modifier.x + kCaptionDx, kCaptionY, kCaptionWidth, kCaptionHeight),
            kCaptionColour, ui::kDtLeft | ui::kDtSingleLine,
            QString::fromStdU16String(std::u16string(ModifierName(modifier.bit)))));
        caption->SetFont(Units(kCaptionFontHeight), kFace);
    }
    AddCheckBox(kIdModifiersOff, kModifiersOffX, kModifiersOffY);

    auto* close = AddControl(
        std::make_unique<ui::CImageButton>(this, ui::kMsgClose, UnitBox(405, 4, 15, 15)));
    close->LoadNormalImage(context_.Skin("exit_nr.png"));
    close->LoadHoverImage(context_.Skin("exit_ov.png"));
    for (const auto& [id, x, text] :
         {std::tuple{ui::kMsgOk, 260, kOkText}, std::tuple{ui::kMsgCancel, 350, kCancelText}}) {
        auto* button = AddControl(std::make_unique<ui::CImageButton>(
            this, id, UnitBox(x, 110, 69, 20), context_.Text(text)));
        button->LoadNormalImage(context_.Skin("button2_nr.png"));
        button->LoadHoverImage(context_.Skin("button2_ov.png"));
    }
    UseStandardButtons();

    OnMessage(kIdModifiersOff, [this](std::intptr_t, std::intptr_t lParam) -> std::intptr_t {
        if (lParam == ui::kNoticeClicked) {
            const auto* off = Find<ui::CCheckButton>(kIdModifiersOff);
            LockModifierBoxes(off != nullptr && off->IsChecked());
        }
        return 0;
    });
    OnMessage(kMsgKeyEvent, [this](std::intptr_t wParam, std::intptr_t) -> std::intptr_t {
        OnKeyEvent(wParam);
        return 0;
    });

    // From now on every key is this dialog's, and the program's exit closes it.
    capture_.Start();
    ui::OpenDialogTable::Add(this);
}

void CShortcutDlg::OnKeyEvent(std::intptr_t wParam) {
    // A popup's closing notice carries no key.
    if (!KeyCapture::IsKeyMessage(wParam) || IsModifierKey(wParam)) {
        return;
    }
    // Press or release alike: the last key wins.
    capturedVk_ = static_cast<std::uint8_t>(wParam);
    if (keyName_ != nullptr) {
        keyName_->SetCaption(QString::fromStdU16String(std::u16string(VkKeyName(capturedVk_))));
        InvalidateRect(keyName_->GetRect());
    }
}

void CShortcutDlg::LockModifierBoxes(bool locked) {
    for (const ModifierBox& modifier : kModifierBoxes) {
        if (ui::CControlBase* control = FindControl(modifier.id)) {
            control->SetLocked(locked);
            InvalidateRect(control->GetRect());
        }
    }
}

std::uint8_t CShortcutDlg::ModifierMask() const {
    std::uint8_t mask = 0;
    for (const ModifierBox& modifier : kModifierBoxes) {
        const auto* box = Find<ui::CCheckButton>(modifier.id);
        if (box != nullptr && box->IsChecked()) {
            mask |= modifier.bit;
        }
    }
    return mask;
}

void CShortcutDlg::Apply() {
    const auto* off = Find<ui::CCheckButton>(kIdModifiersOff);
    const std::uint8_t modifiers = off != nullptr && off->IsChecked() ? 0 : ModifierMask();
    result_.name = ShortcutAssignmentName(modifiers, capturedVk_);
    result_.code = ShortcutCode(modifiers, capturedVk_);
    if (!result_.name.empty()) {
        owner_.SendMessage(kMsgShortcutResult, 0, reinterpret_cast<std::intptr_t>(&result_));
    }
}

void CShortcutDlg::DrawDialog(QPainter& painter, const ui::WinRect& client) {
    DrawFrame(painter, client, context_.Skin("Frame_common.bmp"), kDesignWidth, kDesignHeight);
    // The frame is shared with other dialogs and has no field of its own for the key.
    const QRect field(Units(kKeyX), Units(kKeyY), Units(kKeyWidth), Units(kKeyHeight));
    painter.fillRect(field, kFieldGround);
    painter.setPen(kFieldEdge);
    painter.drawRect(field.adjusted(0, 0, -1, -1));
    DrawControls(painter, client);
}

}  // namespace tarvex::app

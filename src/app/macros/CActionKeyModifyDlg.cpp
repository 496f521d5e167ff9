#include "app/macros/CActionKeyModifyDlg.h"

#include <memory>

#include "input/KeyTables.h"
#include "ui/controls/CStaticText.h"

namespace tarvex::app {
namespace {

constexpr std::uint32_t kKeyNameColour = 0x00FFFFFF;
const QString kFace = QStringLiteral("Tahoma");

}  // namespace

CActionKeyModifyDlg::CActionKeyModifyDlg(const ui::UiContext& context, QWidget* parent)
    : CMacroSmallDlg(context, kCaptionText, kNarrowCaptionWidth, parent), capture_(*this) {}

CActionKeyModifyDlg::~CActionKeyModifyDlg() {
    capture_.Stop();
}

void CActionKeyModifyDlg::BuildField(const ui::WinRect& field) {
    keyName_ = AddControl(std::make_unique<ui::CStaticText>(
        this, kIdDisplay, field, kKeyNameColour, ui::kDtCenter | ui::kDtSingleLine, QString()));
    keyName_->SetFont(context_.LanguageFont().pixelSize(), kFace);

    OnMessage(kMsgKeyEvent, [this](std::intptr_t wParam, std::intptr_t) -> std::intptr_t {
        OnKeyEvent(wParam);
        return 0;
    });
    // From now on every key is this dialog's, and the program's exit closes it.
    capture_.Start();
    ui::OpenDialogTable::Add(this);
}

void CActionKeyModifyDlg::OnKeyEvent(std::intptr_t wParam) {
    // The same number also tells of a closing popup, without a key.
    if (!KeyCapture::IsKeyMessage(wParam)) {
        return;
    }
    // Press or release alike: the last key wins. Modifier keys are keys of their own here.
    vk_ = static_cast<std::uint8_t>(wParam);
    if (keyName_ != nullptr) {
        keyName_->SetCaption(QString::fromStdU16String(std::u16string(VkKeyName(vk_))));
        InvalidateRect(keyName_->GetRect());
    }
}

void CActionKeyModifyDlg::done(int result) {
    capture_.Stop();
    CMacroSmallDlg::done(result);
}

}  // namespace tarvex::app

/*
 * Builds and runs the program-launch dialog. Browse asks a file chooser for a program, keeps the
 * path with native separators in path_ and the name derived from it in result_, and shows that
 * name in the fileName_ label. Apply then sets the launch code and sends the addresses of path_
 * and result_ to the owner. The chooser is a static seam: while it is set, it replaces the
 * platform's open-file dialog for every instance.
 */
#include "app/buttons/CQuickLaunchDlg.h"

#include <QDir>
#include <QFileDialog>
#include <memory>
#include <tuple>

#include "app/buttons/ProgramLauncher.h"
#include "input/FunctionCatalogue.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/CStaticText.h"

namespace tarvex::app {
namespace {

constexpr int kPromptText = 289;
constexpr int kLaunchEntry = 16;  // the main menu's entry that opens this dialog
constexpr int kTitleHeight = 18;
constexpr int kOkText = 4;
constexpr int kCancelText = 5;
constexpr std::uint32_t kPromptColour = 0x00FFFFFF;
constexpr std::uint32_t kFileNameColour = 0x00B4B4B4;

// A function-local static, created on first use and shared by every dialog; it stays empty until
// SetFileChooser fills it.
CQuickLaunchDlg::FileChooser& ChooserSeam() {
    static CQuickLaunchDlg::FileChooser chooser;
    return chooser;
}

// The platform's open-file dialog: an existing file, starting in the current folder.
QString ChooseWithDialog(QWidget* parent, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, QString(), QDir::currentPath(), filter);
}

}  // namespace

void CQuickLaunchDlg::SetFileChooser(FileChooser chooser) {
    // Takes effect on the next Browse of any dialog, and an empty function brings ChooseWithDialog
    // back.
    ChooserSeam() = std::move(chooser);
}

CQuickLaunchDlg::CQuickLaunchDlg(const ui::UiContext& context, ui::CDlgBase& owner, QWidget* parent)
    : CDlgBase(context, ui::Scaled(kDesignWidth, context.scale),
               ui::Scaled(kDesignHeight, context.scale), parent),
      owner_(owner) {}

void CQuickLaunchDlg::BuildUI(const ui::WinRect& /*client*/) {
    // The frame has a title strip; the entry's own name fills it, as the shortcut and fire-key
    // dialogs name theirs, rather than leaving it empty.
    if (const MenuEntry* entry = FindMenuEntry(AssignmentMenu::Main, kLaunchEntry)) {
        auto* title = AddControl(std::make_unique<ui::CStaticText>(
            this, kIdPrompt, UnitBox(20, 3, 210, 24), kPromptColour,
            ui::kDtLeft | ui::kDtSingleLine, context_.Text(entry->label)));
        title->SetFont(Units(kTitleHeight), QStringLiteral("Tahoma"));
    }
    AddControl(std::make_unique<ui::CStaticText>(this, kIdPrompt, UnitBox(10, 40, 350, 24),
                                                 kPromptColour, ui::kDtLeft | ui::kDtSingleLine,
                                                 context_.Text(kPromptText)));
    // Kept so that Browse can change its caption later; it shows nothing until a file is chosen.
    fileName_ = AddControl(std::make_unique<ui::CStaticText>(
        this, kIdFileName, UnitBox(20, 70, 350, 24), kFileNameColour,
        ui::kDtLeft | ui::kDtSingleLine, QString()));

    auto* browse =
        AddControl(std::make_unique<ui::CImageButton>(this, kIdBrowse, UnitBox(395, 70, 22, 18)));
    browse->LoadNormalImage(context_.Skin("Launch_nr.png"));
    browse->LoadHoverImage(context_.Skin("Launch_ov.png"));

    auto* close = AddControl(
        std::make_unique<ui::CImageButton>(this, ui::kMsgClose, UnitBox(405, 4, 15, 15)));
    close->LoadNormalImage(context_.Skin("exit_nr.png"));
    close->LoadHoverImage(context_.Skin("exit_ov.png"));
    // OK and cancel share their size, row and pictures; only the id, x position and text differ.
    for (const auto& [id, x, text] :
         {std::tuple{ui::kMsgOk, 250, kOkText}, std::tuple{ui::kMsgCancel, 350, kCancelText}}) {
        auto* button = AddControl(std::make_unique<ui::CImageButton>(
            this, id, UnitBox(x, 110, 69, 20), context_.Text(text)));
        button->LoadNormalImage(context_.Skin("button2_nr.png"));
        button->LoadHoverImage(context_.Skin("button2_ov.png"));
    }
    UseStandardButtons();

    // Only a click notice opens the chooser; any other notice from the browse button is ignored.
    OnMessage(kIdBrowse, [this](std::intptr_t, std::intptr_t lParam) -> std::intptr_t {
        if (lParam == ui::kNoticeClicked) {
            Browse();
        }
        return 0;
    });
}

void CQuickLaunchDlg::Browse() {
    const QString filter = ProgramFileFilter(context_);
    const FileChooser& seam = ChooserSeam();
    // An empty std::function tests false, so the platform dialog is used whenever no seam is set.
    const QString chosen = seam ? seam(this, filter) : ChooseWithDialog(this, filter);
    if (chosen.isEmpty()) {
        return;  // cancelled: what was chosen before stays
    }
    // Separators are converted to the platform's own before storing, so a chosen C:/a/b.exe is
    // kept as C:\a\b.exe on Windows.
    path_ = QDir::toNativeSeparators(chosen).toStdU16String();
    result_.name = ProgramLaunchAssignmentName(path_);
    if (fileName_ != nullptr) {
        fileName_->SetCaption(QString::fromStdU16String(result_.name));
        // Only the label's rectangle is redrawn.
        InvalidateRect(fileName_->GetRect());
    }
}

void CQuickLaunchDlg::Apply() {
    // The code is set here at apply time, so it is sent even when no file was chosen; the name and
    // path then stay empty.
    result_.code = kProgramLaunchCode;
    // Both parameters are addresses of this dialog's members, so they point at live data only
    // while the dialog exists.
    owner_.SendMessage(kMsgLaunchResult, reinterpret_cast<std::intptr_t>(&path_),
                       reinterpret_cast<std::intptr_t>(&result_));
}

void CQuickLaunchDlg::DrawDialog(QPainter& painter, const ui::WinRect& client) {
    DrawFrame(painter, client, context_.Skin("Frame_launch.bmp"), kDesignWidth, kDesignHeight);
    DrawControls(painter, client);
}

}  // namespace tarvex::app

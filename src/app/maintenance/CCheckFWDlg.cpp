/*
 * Runs a firmware update inside a dialog. On build it checks the package sizes and shows the image
 * checksum, and a start timer then calls the injected run_ callback with the dialog. The callback
 * reports back through ImageChecksum, DeviceChecksum, Status and Progress, and each of these
 * repaints a label only when its text changes. running_ is set for the whole callback. While it is
 * set, reject, the two close buttons and Escape are ignored, and a window close is stored in
 * closeAsked_ and carried out after run_ returns. Once outcome_ holds a value, RunUpdate does not
 * start again.
 */
#include "app/maintenance/CCheckFWDlg.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <memory>

#include "device/maintenance/FirmwareHeader.h"
#include "device/maintenance/FlashLayout.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/CStaticProgressBar.h"
#include "ui/controls/CStaticText.h"
#include "ui/dialogs/CAttentionDlg.h"

namespace tarvex::app {
namespace {

// Scaled by Units in BuildUI.
constexpr int kTitleHeight = 18;  // pixel height at 1x
constexpr std::uint32_t kTitleColour = 0x00FFFFFF;
constexpr std::uint32_t kLabelColour = 0x00B4B4B4;
constexpr std::uint32_t kPercentColour = 0x00FFFFFF;
const QString kFramePicture = QStringLiteral("Frame_pairing.bmp");

// Eight lowercase hex digits with leading zeros, e.g. 0x1A2B gives "00001a2b".
QString Hex8(std::uint32_t value) {
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0'));
}

}  // namespace

CCheckFWDlg::CCheckFWDlg(const ui::UiContext& context, const FirmwarePackage& package, Run run,
                         QWidget* owner)
    : CDlgBase(context, ui::Scaled(kDesignWidth, context.scale),
               ui::Scaled(kDesignHeight, context.scale), owner),
      package_(package),
      run_(std::move(run)) {}

// Returns the first problem it finds, or an empty string when the images can be used. Image 366
// has both a lower bound (its header) and an upper bound. Image 367 has only an upper bound, so it
// may be empty.
std::string CCheckFWDlg::PackageProblem(const FirmwarePackage& package) {
    if (package.image366.size() < FirmwareHeader::kSize) {
        return "image 366 is missing or shorter than its header";
    }
    if (package.image366.size() > kHighImageLimit) {
        return "image 366 is larger than the application region";
    }
    if (package.image367.size() > kLowImageLimit) {
        return "image 367 is larger than its region";
    }
    return {};
}

QString CCheckFWDlg::StatusText(const FirmwareStatus& status, const ui::UiContext& context) {
    // A negative status.text means there is no language text; status.Line builds the line from
    // whatever words it is given.
    const QString words = status.text >= 0 ? context.Text(status.text) : QString();
    return QString::fromStdString(status.Line(words.toStdString()));
}

void CCheckFWDlg::BuildUI(const ui::WinRect& /*client*/) {
    // Unlike UnitBox, this takes the four edges rather than a width and a height.
    const auto box = [this](int left, int top, int right, int bottom) {
        return ui::WinRect{Units(left), Units(top), Units(right), Units(bottom)};
    };
    const QString face = context_.LanguageFont().family();
    const int textHeight = context_.LanguageFont().pixelSize();
    // Adds a static text and gives it this dialog's font face at the height passed in.
    const auto label = [&](int id, const ui::WinRect& rect, std::uint32_t colour, unsigned format,
                           const QString& caption, int height) {
        auto* text =
            AddControl(std::make_unique<ui::CStaticText>(this, id, rect, colour, format, caption));
        text->SetFont(height, face);
        return text;
    };

    label(kIdText, box(20, 3, 230, 25), kTitleColour, ui::kDtLeft | ui::kDtSingleLine,
          context_.Text(kTitleText), Units(kTitleHeight));
    label(kIdImageChecksum, box(20, 40, 210, 60), kLabelColour, ui::kDtLeft | ui::kDtSingleLine,
          QString(), textHeight);
    label(kIdDeviceChecksum, box(220, 40, 409, 60), kLabelColour, ui::kDtLeft | ui::kDtSingleLine,
          QString(), textHeight);
    // Two lines: the longest failures do not fit on one at the larger fonts.
    label(kIdStatus, box(20, 66, 409, 104), kLabelColour, ui::kDtLeft | ui::kDtWordBreak, QString(),
          textHeight);

    // A maximum of 1 and a value of 0 show an empty bar before any progress comes in.
    auto* bar = AddControl(std::make_unique<ui::CStaticProgressBar>(this, box(20, 112, 409, 124)));
    bar->LoadBackgroundImage(context_.Skin("progress_bar_nr.png"));
    bar->LoadBarImage(context_.Skin("progress_bar_ov.png"));
    bar->SetMaximum(1);
    bar->SetProgressValue(0);

    label(kIdPercent, box(20, 130, 409, 150), kPercentColour, ui::kDtCenter | ui::kDtSingleLine,
          QString(), textHeight);

    auto* exit =
        AddControl(std::make_unique<ui::CImageButton>(this, ui::kMsgClose, box(405, 4, 420, 19)));
    exit->LoadNormalImage(context_.Skin("exit_nr.png"));
    exit->LoadHoverImage(context_.Skin("exit_ov.png"));
    auto* close = AddControl(std::make_unique<ui::CImageButton>(
        this, ui::kMsgCancel, box(340, 168, 409, 188), context_.Text(kCloseText)));
    close->LoadNormalImage(context_.Skin("button2_nr.png"));
    close->LoadHoverImage(context_.Skin("button2_ov.png"));

    // Both close the dialog, but not while an update runs: the mouse's flash would be left
    // half written.
    const auto closeClicked = [this](std::intptr_t, std::intptr_t lParam) -> std::intptr_t {
        // Images are released before reject, on both the exit button and the close button.
        if (lParam == ui::kNoticeClicked && !running_) {
            ReleaseAllImages();
            reject();
        }
        return 0;
    };
    OnMessage(ui::kMsgClose, closeClicked);
    OnMessage(ui::kMsgCancel, closeClicked);

    if (const std::string problem = PackageProblem(package_); !problem.empty()) {
        // Nothing of an image that does not fit is ever sent: the dialog says so and stays
        // idle until it is closed.
        imagesUsable_ = false;
        // Centred on the main window: this dialog is not placed yet while it is being built.
        QWidget* owner = parentWidget() != nullptr ? parentWidget() : this;
        // The message box has an empty title; the same message then stays in the status label
        // after the box closes.
        ui::CAttentionDlg error(context_, QString(), QString::fromLatin1(kImageError), owner);
        error.RunModal();
        SetText(kIdStatus, QString::fromLatin1(kImageError));
    } else {
        imagesUsable_ = true;
        // Qualified with the namespace to reach the free checksum function rather than this
        // class's ImageChecksum member.
        ImageChecksum(::tarvex::ImageChecksum(package_.image366));
    }

    ui::OpenDialogTable::Add(this);
    // The update starts from the event loop once BuildUI has returned, not inside the build.
    SetTimer(kTimerStart, kStartDelayMs);
}

void CCheckFWDlg::DrawDialog(QPainter& painter, const ui::WinRect& client) {
    DrawFrame(painter, client, context_.Skin(kFramePicture), kDesignWidth, kDesignHeight);
    DrawControls(painter, client);
}

void CCheckFWDlg::OnTimer(int id) {
    if (id == kTimerStart) {
        // Killed before running so that the start fires once; RunUpdate's own guards also stop a
        // second run.
        KillTimer(kTimerStart);
        RunUpdate();
    }
}

// Lets a caller fire the pending start early; this does nothing once the timer has been killed.
void CCheckFWDlg::FireTimer(int id) {
    if (IsTimerActive(id)) {
        OnTimer(id);
    }
}

void CCheckFWDlg::RunUpdate() {
    // Nothing runs when the images failed PackageProblem, when there is no callback, while a run
    // is under way, or when an outcome already exists.
    if (!imagesUsable_ || !run_ || running_ || outcome_) {
        return;
    }
    running_ = true;
    outcome_ = run_(*this);
    running_ = false;
    // A window close that came in during the run is carried out now.
    if (closeAsked_) {
        ReleaseAllImages();
        reject();
    }
}

// ---------------------------------------------------------------------------------------------
// What the update shows

void CCheckFWDlg::SetText(int id, const QString& text) {
    // Only a changed caption is set and repainted, so repeated identical reports cost nothing.
    if (auto* label = Find<ui::CStaticText>(id); label != nullptr && label->caption() != text) {
        label->SetCaption(text);
        InvalidateRect(label->GetRect());
    }
}

QString CCheckFWDlg::TextOf(int id) const {
    const auto* label = Find<ui::CStaticText>(id);
    return label != nullptr ? label->caption() : QString();
}

QString CCheckFWDlg::imageChecksumText() const {
    return TextOf(kIdImageChecksum);
}
QString CCheckFWDlg::deviceChecksumText() const {
    return TextOf(kIdDeviceChecksum);
}
QString CCheckFWDlg::statusText() const {
    return TextOf(kIdStatus);
}
QString CCheckFWDlg::percentText() const {
    return TextOf(kIdPercent);
}
const ui::CStaticProgressBar* CCheckFWDlg::bar() const {
    return Find<ui::CStaticProgressBar>(ui::CStaticProgressBar::kMessage);
}

void CCheckFWDlg::ImageChecksum(std::uint32_t checksum) {
    SetText(kIdImageChecksum, "CS1:" + Hex8(checksum));
}

void CCheckFWDlg::DeviceChecksum(std::optional<std::uint32_t> checksum) {
    SetText(kIdDeviceChecksum, checksum ? "Device CS:" + Hex8(*checksum) : QString());
}

void CCheckFWDlg::Status(const FirmwareStatus& status) {
    SetText(kIdStatus, StatusText(status, context_));
}

void CCheckFWDlg::Progress(int done, int total, const std::string& percent) {
    SetText(kIdPercent, QString::fromStdString(percent));
    auto* progress = Find<ui::CStaticProgressBar>(ui::CStaticProgressBar::kMessage);
    if (progress == nullptr) {
        return;
    }
    // Worked values: total 0 gives maximum 1 and value 0; done 150 with total 100 gives 100; a
    // negative done gives 0.
    const auto maximum = static_cast<unsigned>(std::max(total, 1));
    const auto value = static_cast<unsigned>(std::clamp(done, 0, std::max(total, 0)));
    if (progress->maximum() != maximum || progress->progressValue() != value) {
        // The area is repainted only when the drawn width changes, since small steps may not move
        // the bar by a pixel.
        const unsigned before = progress->BarWidth();
        progress->SetMaximum(maximum);
        progress->SetProgressValue(value);
        if (progress->BarWidth() != before) {
            InvalidateRect(progress->GetRect());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Closing

void CCheckFWDlg::reject() {
    // This also covers callers other than the buttons, which already check running_ themselves.
    if (running_) {
        return;
    }
    CDlgBase::reject();
}

void CCheckFWDlg::closeEvent(QCloseEvent* event) {
    if (running_) {
        // The program is ending: the dialog goes as soon as the update has ended.
        closeAsked_ = true;
        event->ignore();
        return;
    }
    CDlgBase::closeEvent(event);
}

void CCheckFWDlg::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Return, Enter and Space are always swallowed, so no key can activate a button of this
    // dialog.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        event->accept();
        return;
    }
    // Escape is swallowed only during a run; when idle it goes to CDlgBase.
    if (key == Qt::Key_Escape && running_) {
        event->accept();
        return;
    }
    CDlgBase::keyPressEvent(event);
}

}  // namespace tarvex::app

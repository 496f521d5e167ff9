#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "device/maintenance/FirmwarePackage.h"
#include "device/maintenance/FirmwareUpdater.h"
#include "ui/CDlgBase.h"

namespace tarvex::ui {
class CStaticProgressBar;
class CStaticText;
}  // namespace tarvex::ui

namespace tarvex::app {

// The firmware dialog: the checksum of the program's image ("CS1:%.8x") beside the mouse's
// ("Device CS:%.8x"), a status line, the percentage and the progress bar of an update, a close
// button and an exit button.
//
// It checks the images when it starts: an image 366 that is missing, shorter than its header
// or larger than the mouse's application region, or an image 367 larger than the low region,
// is said in a message box ("App File is Error!") and the dialog then sends nothing. Otherwise
// timer 1, 100 ms after the start, runs the update once through `Run`, with this dialog as its
// observer: the engine checks the update mode, reads the mouse's checksum and writes the
// firmware when it differs. The waits of `Run` keep the events flowing, so the dialog repaints
// while the update fills it.
//
// An update that started runs to its end before the dialog can close: the close and exit
// buttons and Escape do nothing meanwhile, and a close asked by the program (the main window
// ending, through the open-dialog table) is carried out when the update has ended. Enter and
// Space never do anything.
class CCheckFWDlg : public ui::CDlgBase, public FirmwareObserver {
  public:
    static constexpr int kDesignWidth = 429;
    static constexpr int kDesignHeight = 200;
    static constexpr int kTimerStart = 1;
    static constexpr int kStartDelayMs = 100;
    // Controls: the labels share one number, as the labels of every small dialog do.
    static constexpr int kIdText = 2012;
    static constexpr int kIdImageChecksum = 2013;
    static constexpr int kIdDeviceChecksum = 2014;
    static constexpr int kIdStatus = 2015;
    static constexpr int kIdPercent = 2016;
    static constexpr int kTitleText = 290;
    static constexpr int kCloseText = 5;
    static constexpr const char* kImageError = "App File is Error!";

    // Runs the check and the update with the observer given; its outcome is kept.
    using Run = std::function<FirmwareOutcome(FirmwareObserver& observer)>;

    CCheckFWDlg(const ui::UiContext& context, const FirmwarePackage& package, Run run,
                QWidget* owner = nullptr);

    // Why the package cannot be used, empty when it can.
    static std::string PackageProblem(const FirmwarePackage& package);
    // A status as its line: the language text in place of "%s", the numbers in place of each
    // "%d".
    static QString StatusText(const FirmwareStatus& status, const ui::UiContext& context);

    // The images could be used: only then does timer 1 run the update.
    bool imagesUsable() const { return imagesUsable_; }
    bool running() const { return running_; }
    // The outcome of the run, none before it ended (or when it never ran).
    std::optional<FirmwareOutcome> outcome() const { return outcome_; }
    QString imageChecksumText() const;
    QString deviceChecksumText() const;
    QString statusText() const;
    QString percentText() const;
    const ui::CStaticProgressBar* bar() const;

    // Delivers timer `id` as its period running out would, when it runs.
    void FireTimer(int id);

    // FirmwareObserver
    void ImageChecksum(std::uint32_t checksum) override;
    void DeviceChecksum(std::optional<std::uint32_t> checksum) override;
    void Status(const FirmwareStatus& status) override;
    void Progress(int done, int total, const std::string& percent) override;

    void reject() override;

  protected:
    void BuildUI(const ui::WinRect& client) override;
    void DrawDialog(QPainter& painter, const ui::WinRect& client) override;
    void OnTimer(int id) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void RunUpdate();
    void SetText(int id, const QString& text);
    QString TextOf(int id) const;

    const FirmwarePackage& package_;
    Run run_;
    bool imagesUsable_ = false;
    bool running_ = false;
    bool closeAsked_ = false;
    std::optional<FirmwareOutcome> outcome_;
};

}  // namespace tarvex::app

#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "device/DeviceConnection.h"
#include "device/DeviceState.h"
#include "device/ReportFollowUp.h"
#include "device/SensorDpiTable.h"
#include "input/MacroLibrary.h"
#include "storage/FileSystem.h"
#include "storage/LanguageTable.h"
#include "storage/ProfileStore.h"
#include "ui/CDlgBase.h"

class QSystemTrayIcon;
class QMenu;

namespace tarvex {
class Clock;
class DeviceLink;
class HidBackend;
class MouseSession;
struct ListenedReport;
}  // namespace tarvex

namespace tarvex::app {

class ButtonAssignmentController;
class MacroManagerController;
class ProfileController;
class ResetPairController;
class FirmwareController;
class COSDDialog;
class MainLayout;
class DpiPage;
class LightingPage;
class PerformancePage;

// What the program hands its main window: where things are, the devices, the clock of their
// waits and the screen it opens on.
struct AppEnvironment {
    QString programFolder;          // ends with '/'; the skins lie in "<it>skins/"
    std::u16string dataFolder;      // ends with '/'; every settings file lies below it
    HidBackend* backend = nullptr;  // not owned; none runs the window without devices
    Clock* clock = nullptr;         // the device code's waits; none means real time
    // The screen's area for windows (the full-screen client area), in device-independent
    // pixels: it chooses the UI scale and centres the window.
    QRect screenArea{0, 0, 1920, 1050};
    double uiScale = 0.0;  // 0: chosen from the screen area
    // Real tray icon and top-level on-screen display; tests turn both off.
    bool useTray = true;
    // Whether the desktop offers a tray now; none asks the system. Without one the window
    // minimises to the task bar instead of hiding, so that it can always be brought back.
    std::function<bool()> trayAvailable;
};

// The UI scale for a screen whose full-screen client area is width x height.
double ChooseUiScale(int width, int height);
// The main window's rectangle on that screen at that scale: the size cut to whole pixels and
// the offsets (screen - size) / 2 cut, 0 when the window does not fit.
QRect MainWindowPlacement(int screenWidth, int screenHeight, double uiScale);

// The program's main window. It owns every piece of run-time state: the language, the macro
// library, the settings and the five profiles, the device link and what it knows of the mouse.
// Its pages (the layout with the accordion, DPI, lighting, performance and power) are classes
// of their own that build their controls into this window and ask it for the shared services
// below.
class CTarvexDlg : public ui::CDlgBase {
  public:
    explicit CTarvexDlg(AppEnvironment environment, QWidget* owner = nullptr);
    ~CTarvexDlg() override;

    // The start-up sequence: folders, UI scale, language, macro library, settings and
    // profiles, DPI table, controls, size and place, tray icon, refresh, baseline, device scan,
    // background, link timer. Run once before the window is shown.
    void OnInitDialog();
    // The shutdown order: a pending save is done, the feature handles are closed, the tray
    // icon removed, the readers stopped. Runs once, also from the destructor.
    void OnDestroy();

    // The models. All belong to the window thread.
    ProfileStore& store() { return *store_; }
    ProfileImage& CurrentImage();
    int CurrentSlot() const;
    const SensorDpiTable& dpiTable() const { return dpiTable_; }
    DeviceState& deviceState() { return deviceState_; }
    MouseSession& session() { return *session_; }
    DeviceConnection& connection() { return *connection_; }
    MacroLibrary& library() { return library_; }
    const LanguageTable& language() const { return language_; }
    const AppEnvironment& environment() const { return environment_; }
    // The screen area recorded at start-up, which the menus stay inside; tests put the window
    // near a screen's bottom with it.
    void SetScreenArea(const QRect& area) { environment_.screenArea = area; }
    QString LanguageText(int index) const { return context().Text(index); }

    // Services of the pages.
    // Write-pending flag n (0 buttons, 1 performance, 2 power, 3 motion wake-up, 4 sensor
    // options, 5 stored only).
    void SetWritePending(int flag);
    bool IsWritePending(int flag) const;
    // Timer 30: the changed groups go to the mouse 20 ms from now.
    void StartApplyTimer();
    // Fills every control from the current profile and the settings, then repaints.
    void RefreshAll();
    // Writes the controls of the power, sensor, pointer, DPI and lighting areas back into the
    // current profile.
    void CollectAll();
    bool IsPanelExpanded(int header) const;
    // `SelectProfile`: makes a shown slot current, refreshes, and writes its buttons and
    // performance group to the mouse. A hidden slot is refused and changes nothing.
    void SelectProfile(int slot);
    // `SaveAll`: the settings and all five profile files are written (what could not be is
    // said), then every page is refreshed from the current profile.
    void SaveAll();
    // Says what the last saves could not write: on the standard error, and once per file in a
    // notice on top of the window while it runs.
    void TellSaveFailures();

    // Panel controls: placed at `relativeUnits` from their panel's origin by every layout.
    template <typename Control>
    Control* AddPanelControl(int list, std::unique_ptr<Control> control,
                             const ui::WinRect& relativeUnits) {
        Control* raw = AddControl(std::move(control), list);
        panelPlacements_.push_back({raw, list, relativeUnits});
        return raw;
    }
    struct PanelPlacement {
        ui::CControlBase* control;
        int list;
        ui::WinRect relativeUnits;
    };
    const std::vector<PanelPlacement>& panelPlacements() const { return panelPlacements_; }
    // Gives a panel control another place in its panel (a list entry that changes column with
    // the receiver's rate class); true when the place changed.
    bool SetPanelPlacement(const ui::CControlBase* control, const ui::WinRect& relativeUnits);
    // Layout units to pixels: left, top, right, bottom, or a box.
    ui::WinRect PxRect(int left, int top, int right, int bottom) const;
    ui::WinRect PxBox(int x, int y, int width, int height) const;

    // Window timers with a handler of their own (the lighting colours' double-click waits).
    void OnTimerId(int id, std::function<void()> handler);
    // The modal attention dialog with language texts `titleText` and `messageText`.
    void ShowAttention(int titleText, int messageText);
    // The same text, non-modal and on top of every window.
    void ShowAttentionTopmost(int titleText, int messageText);
    // Runs a dialog modally through the one seam tests script.
    int RunDialog(ui::CDlgBase& dialog);
    // The pending groups go to the mouse now rather than at the apply timer.
    void WriteProfileNow();

    // What the start-up had to say about the files it read (one plain line each), already
    // written to the standard error. Shown once, in one notice on top of the window, by
    // ShowStartupNotices(); the screenshot run leaves them on the standard error only.
    const std::vector<std::string>& startupNotices() const { return startupNotices_; }
    void ShowStartupNotices();
    // Minimise button: hide to the tray, or minimise to the task bar when there is no tray.
    void HideToTray();

    // The link indicator state: 0 at start, 1 offline text hidden, 2 shown.
    int linkIndicator() const { return linkIndicator_; }
    bool savePending() const { return savePending_; }
    // Writes a pending save at once (the session is ending).
    void SaveNow();
    // Set by the firmware update while the mouse restarts: removals then do not end the
    // program. Cleared when a device is back and when the update dialog closes.
    void SetFirmwareUpdateFlag(bool set) { firmwareUpdateFlag_ = set; }
    bool firmwareUpdateFlag() const { return firmwareUpdateFlag_; }
    COSDDialog* osd() const { return osd_; }
    int osdCountdown() const { return osdCountdown_; }
    bool ended() const { return ended_; }

    // Test seams: a timer's expiry now (only when it runs), a device arrival or removal, and
    // the reports the readers queued.
    void FireTimer(int id);
    void DeviceArrived();
    void DeviceRemoved();
    void ApplyListenedReport(const ListenedReport& report);
    // The window's own pointer move: the routing, then the slider drags while only the left
    // button is held, and the write of a finished drag at the first move without it.
    void RouteMainMouseMove(int x, int y, bool onlyLeftButtonHeld);
    int reportsApplied() const { return reportsApplied_; }
    // The keyboard filter; true when the key is swallowed.
    bool FilterKey(int qtKey);
    // Paints the whole window into an image of its size (the screenshot option and tests).
    QImage Render();

    // What the pages build into this window; the layout owns the headers and the left column.
    MainLayout& layout() { return *layout_; }
    DpiPage& dpiPage() { return *dpiPage_; }
    LightingPage& lightingPage() { return *lightingPage_; }
    PerformancePage& performancePage() { return *performancePage_; }
    ButtonAssignmentController& buttons() { return *buttons_; }
    MacroManagerController& macros() { return *macros_; }
    ProfileController& profiles() { return *profiles_; }
    ResetPairController& resetPair() { return *resetPair_; }
    FirmwareController& firmware() { return *firmware_; }

  protected:
    void BuildUI(const ui::WinRect& client) override;
    void DrawDialog(QPainter& painter, const ui::WinRect& client) override;
    void OnTimer(int id) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void RegisterHandlers();
    void ScanDevices();
    void WriteTimer();
    // Timer 70 restarted and the save marked pending: settings and profiles are written ten
    // seconds from now, or at exit.
    void ArmSave();
    // Starts the apply timer when changes wait for a mouse and one can take them now.
    void WritePendingChanges();
    void SaveTimer();
    void LinkTimer();
    void BatteryTimer();
    void OsdTimer();
    void ShowOsd();
    void ShowRequest();
    bool TrayAvailable() const;
    bool TrayUsable() const;
    void EndProgram();
    void CloseOpenDialogs();
    void RunFollowUps(const std::vector<ReportFollowUp>& followUps);
    // The delayed save and the save at exit: the files only, the pages as they are.
    void SaveFiles();
    void CreateTray();
    void ShowNoticeTopmost(const QString& title, const QString& message);
    // The language (from the shipped copies when the data folder's cannot be used), the macro
    // library, the settings and the profiles, with what went wrong reading them.
    void LoadFiles();
    void AddStartupNotice(std::string line);
    void OpenUrl(const QString& url);
    bool AnyModeConnected() const;

    AppEnvironment environment_;
    LanguageTable language_;
    MacroLibrary library_;
    std::unique_ptr<ProfileStore> store_;
    std::unique_ptr<fs::FileLock> dataFolderLock_;
    SensorDpiTable dpiTable_;
    DeviceState deviceState_;
    std::unique_ptr<Clock> ownClock_;
    std::unique_ptr<DeviceConnection> connection_;
    std::unique_ptr<MouseSession> session_;
    std::unique_ptr<DeviceLink> link_;

    std::unique_ptr<MainLayout> layout_;
    std::unique_ptr<DpiPage> dpiPage_;
    std::unique_ptr<LightingPage> lightingPage_;
    std::unique_ptr<PerformancePage> performancePage_;
    std::unique_ptr<ButtonAssignmentController> buttons_;
    std::unique_ptr<MacroManagerController> macros_;
    std::unique_ptr<ProfileController> profiles_;
    std::unique_ptr<ResetPairController> resetPair_;
    std::unique_ptr<FirmwareController> firmware_;
    std::vector<PanelPlacement> panelPlacements_;
    std::map<int, std::function<void()>> timerHandlers_;

    QSystemTrayIcon* tray_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    COSDDialog* osd_ = nullptr;
    int osdCountdown_ = 0;
    int linkIndicator_ = 0;
    bool savePending_ = false;
    bool firmwareUpdateFlag_ = false;
    bool initialised_ = false;
    bool destroyed_ = false;
    bool ended_ = false;
    int supportSequence_ = 0;
    bool dragChanged_ = false;
    bool painted_ = false;
    int reportsApplied_ = 0;
    std::vector<QPointer<ui::CDlgBase>> attentionNotices_;
    std::vector<std::string> startupNotices_;
    bool startupNoticesShown_ = false;
};

}  // namespace tarvex::app

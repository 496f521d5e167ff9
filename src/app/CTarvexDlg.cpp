#include "app/CTarvexDlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "app/AppIds.h"
#include "app/COSDDialog.h"
#include "app/UserGuide.h"
#include "app/buttons/ButtonAssignmentController.h"
#include "app/buttons/ProgramLauncher.h"
#include "app/macros/MacroManagerController.h"
#include "app/maintenance/FirmwareController.h"
#include "app/maintenance/ResetPairController.h"
#include "app/pages/DpiPage.h"
#include "app/pages/LightingPage.h"
#include "app/pages/MainLayout.h"
#include "app/pages/PerformancePage.h"
#include "app/profiles/ProfileController.h"
#include "device/Clock.h"
#include "device/DeviceLink.h"
#include "device/MouseSession.h"
#include "device/PollingRate.h"
#include "device/ScanEffect.h"
#include "device/hid/HidBackend.h"
#include "input/MacroLibraryFile.h"
#include "storage/Backups.h"
#include "storage/DataFolder.h"
#include "storage/ShippedLanguage.h"
#include "storage/TextFormat.h"
#include "storage/Utf.h"
#include "ui/controls/CBattery.h"
#include "ui/controls/CStaticText.h"
#include "ui/dialogs/CAttentionDlg.h"
#include "ui/dialogs/CProgressBarDlg.h"

namespace tarvex::app {
namespace {

constexpr int kWriteGroupCount = 6;

// The technical-support sequence: H J N Q V typed twice. H, its first key, starts it over
// wherever it does not continue it.
constexpr std::array<int, 10> kSupportSequence = {Qt::Key_H, Qt::Key_J, Qt::Key_N, Qt::Key_Q,
                                                  Qt::Key_V, Qt::Key_H, Qt::Key_J, Qt::Key_N,
                                                  Qt::Key_Q, Qt::Key_V};
constexpr int kSupportTitleText = 310;
constexpr int kSupportMessageText = 311;

// The link indicator's first look, after the window has settled.
constexpr int kLinkFirstLookMs = 2000;
// A receiver report while the offline notice is up: look again soon.
constexpr int kLinkRecheckMs = 100;

constexpr int kOsdCountdownStart = 5;
constexpr int kOsdTimerMs = 300;
constexpr int kOsdWidth = 180;
constexpr int kOsdHeight = 140;

// The heading of the start-up's notice about files it could not read; the lines follow it.
constexpr int kTextFilesNotRead = 317;
// The heading of the notice about files a save could not write.
constexpr int kTextFilesNotSaved = 318;

ui::UiContext MakeContext(const AppEnvironment& environment, const LanguageTable* language) {
    ui::UiContext context;
    context.scale = environment.uiScale > 0.0 ? environment.uiScale
                                              : ChooseUiScale(environment.screenArea.width(),
                                                              environment.screenArea.height());
    context.language = language;
    context.skinFolder = environment.programFolder + "skins/";
    return context;
}

WriteGroup GroupOf(int flag) {
    return static_cast<WriteGroup>(flag);
}

}  // namespace

double ChooseUiScale(int width, int height) {
    if (width > 2400 && height > 1600) {
        return 2.0;
    }
    if (width > 1800) {
        return height <= 1200 ? 1.0 : 1.5;
    }
    return 1.0;
}

QRect MainWindowPlacement(int screenWidth, int screenHeight, double uiScale) {
    const double width = kMainWidth * uiScale;
    const double height = kMainHeight * uiScale;
    const int x = screenWidth > width ? static_cast<int>((screenWidth - width) * 0.5) : 0;
    const int y = screenHeight > height ? static_cast<int>((screenHeight - height) * 0.5) : 0;
    return {x, y, static_cast<int>(width), static_cast<int>(height)};
}

CTarvexDlg::CTarvexDlg(AppEnvironment environment, QWidget* owner)
    : ui::CDlgBase(MakeContext(environment, &language_),
                   static_cast<int>(kMainWidth * MakeContext(environment, nullptr).scale),
                   static_cast<int>(kMainHeight * MakeContext(environment, nullptr).scale), owner),
      environment_(std::move(environment)) {
    setWindowTitle("Gaming Mouse");
    setWindowIcon(QIcon(context_.Skin("res/icon128.png")));
    setWindowFlag(Qt::Window);
}

CTarvexDlg::~CTarvexDlg() {
    OnDestroy();
}

ProfileImage& CTarvexDlg::CurrentImage() {
    return store_->CurrentProfile();
}
int CTarvexDlg::CurrentSlot() const {
    return store_->CurrentSlot();
}

void CTarvexDlg::OnInitDialog() {
    if (initialised_) {
        return;
    }
    initialised_ = true;
    // Folders: the data folder and its config folder; the folder's lock tells the command line
    // that this window holds the files (a second holder cannot be: one copy runs per user).
    CreateDataFolders(environment_.dataFolder);
    bool lockHeldElsewhere = false;
    dataFolderLock_ =
        fs::TryLockFile(ToPath(DataFolderLockPath(environment_.dataFolder)), lockHeldElsewhere);

    // Language, then the macro library, then the settings and the profiles.
    LoadFiles();
    BuildSensorDpiTable(store_->sensorId(), dpiTable_);

    // The device layer: waits through the environment's clock (real time without one).
    if (environment_.clock == nullptr) {
        ownClock_ = std::make_unique<RealClock>();
        environment_.clock = ownClock_.get();
    }
    connection_ = std::make_unique<DeviceConnection>(*environment_.clock);
    session_ = std::make_unique<MouseSession>(*connection_, deviceState_, *store_, library_,
                                              language_, dpiTable_);

    // The controls, then the dialog base's start-up.
    layout_ = std::make_unique<MainLayout>(*this);
    dpiPage_ = std::make_unique<DpiPage>(*this);
    lightingPage_ = std::make_unique<LightingPage>(*this);
    performancePage_ = std::make_unique<PerformancePage>(*this);
    buttons_ = std::make_unique<ButtonAssignmentController>(*this);
    macros_ = std::make_unique<MacroManagerController>(*this);
    profiles_ = std::make_unique<ProfileController>(*this);
    resetPair_ = std::make_unique<ResetPairController>(*this);
    firmware_ = std::make_unique<FirmwareController>(*this);
    Initialize();

    // Size and place.
    const QRect placement = MainWindowPlacement(environment_.screenArea.width(),
                                                environment_.screenArea.height(), context_.scale);
    move(environment_.screenArea.topLeft() + placement.topLeft());

    // The device state, the write-pending flags, save pending and the sequence number start
    // at their initial values with the objects that hold them; the mouse counts as online.
    ui::OpenDialogTable::Clear();
    if (environment_.useTray) {
        CreateTray();
    }
    RefreshAll();

    // Device notifications: the backend's arrivals and removals reach the window thread.
    if (environment_.backend != nullptr) {
        environment_.backend->SetEventSink([this](HidDeviceEvent event) {
            QMetaObject::invokeMethod(
                this,
                [this, event] {
                    if (event == HidDeviceEvent::Arrival) {
                        DeviceArrived();
                    } else {
                        DeviceRemoved();
                    }
                },
                Qt::QueuedConnection);
        });
        link_ = std::make_unique<DeviceLink>(
            *environment_.backend, *session_, [this](const ListenedReport& report) {
                QMetaObject::invokeMethod(
                    this, [this, report] { ApplyListenedReport(report); }, Qt::QueuedConnection);
            });
    }
    session_->RecordBaseline();
    ScanDevices();
    if (link_ != nullptr && link_->AnyConnected()) {
        RefreshAll();
    }
    LoadBackground(context_.Skin("res/bitmap364.bmp"));
    SetTimer(kTimerLink, kLinkFirstLookMs);
}

void CTarvexDlg::OnDestroy() {
    if (destroyed_ || !initialised_) {
        destroyed_ = true;
        return;
    }
    destroyed_ = true;
    if (savePending_) {
        KillTimer(kTimerSave);
        savePending_ = false;
        SaveFiles();
    }
    if (environment_.backend != nullptr) {
        environment_.backend->SetEventSink(nullptr);
    }
    if (link_ != nullptr) {
        link_->StopListeners();
    }
    for (const ConnectionMode mode : kAllModes) {
        connection_->SetFeatureHandle(mode, nullptr);
    }
    if (tray_ != nullptr) {
        tray_->hide();
    }
    delete osd_;
    osd_ = nullptr;
}

void CTarvexDlg::LoadFiles() {
    const std::u16string& dataFolder = environment_.dataFolder;
    // The language files, as an installer leaves them: the shipped copies go into a data
    // folder that lacks them, and are read in place of the user's own when those are broken.
    const std::u16string shipped =
        FindShippedLanguageFolder(environment_.programFolder.toStdU16String());
    for (const std::string& failure : InstallLanguageFiles(shipped, dataFolder).failures) {
        std::fprintf(stderr, "tarvex: %s\n", failure.c_str());
    }
    const LanguageLoadResult language = LoadLanguageWithFallback(
        dataFolder, shipped, static_cast<float>(context_.scale), language_);
    for (const std::string& notice : language.notices) {
        AddStartupNotice(notice);
    }
    if (language.source == LanguageLoadResult::Source::None && language.notices.empty()) {
        std::fprintf(stderr, "tarvex: no language files in %s nor beside the program\n",
                     ToUtf8(ConfigFolder(dataFolder)).c_str());
    }

    const std::u16string libraryPath = MacroLibrary::FilePath(dataFolder);
    const ParseResult library = LoadLibrary(libraryPath, library_);
    if (!library && library.problem != fs::OpenProblem::Missing) {
        std::string line = library.Describe(ToUtf8(libraryPath)) +
                           (library.CouldNotOpen() ? "; the program runs without its macros"
                                                   : "; the macros after that line are not loaded");
        // What the damaged file holds beyond the part read is the user's too: a copy is kept
        // before any later save of the library can replace the file.
        if (library.problem == fs::OpenProblem::None ||
            library.problem == fs::OpenProblem::TooLarge) {
            if (const auto kept = KeepCopyAsBad(ToPath(libraryPath))) {
                line += "; a copy of the file was kept as " + kept->string();
            }
        }
        AddStartupNotice(std::move(line));
    }

    store_ = std::make_unique<ProfileStore>(dataFolder, language_);
    store_->ReadAppSettings();
    for (std::string& notice : store_->TakeNotices()) {
        AddStartupNotice(std::move(notice));
    }
}

void CTarvexDlg::AddStartupNotice(std::string line) {
    std::fprintf(stderr, "tarvex: %s\n", line.c_str());
    startupNotices_.push_back(std::move(line));
}

void CTarvexDlg::ShowStartupNotices() {
    if (startupNoticesShown_ || startupNotices_.empty()) {
        return;
    }
    startupNoticesShown_ = true;
    // Each notice wraps over a few lines: an empty line between them tells them apart.
    QString message = LanguageText(kTextFilesNotRead);
    for (const std::string& line : startupNotices_) {
        message += "\n\n" + QString::fromStdString(line);
    }
    ShowNoticeTopmost(LanguageText(kTextAttentionTitle), message);
}

void CTarvexDlg::SaveFiles() {
    store_->SaveAll();
    TellSaveFailures();
}

void CTarvexDlg::SaveAll() {
    SaveFiles();
    RefreshAll();
}

void CTarvexDlg::SaveNow() {
    if (savePending_) {
        KillTimer(kTimerSave);
        savePending_ = false;
        SaveFiles();
    }
}

void CTarvexDlg::TellSaveFailures() {
    const std::vector<std::string> failures = store_->TakeNotices();
    if (failures.empty()) {
        return;
    }
    QString message = LanguageText(kTextFilesNotSaved);
    for (const std::string& line : failures) {
        std::fprintf(stderr, "tarvex: %s\n", line.c_str());
        message += "\n\n" + QString::fromStdString(line);
    }
    // At exit there is no window left to show it on; the standard error has it.
    if (!destroyed_) {
        ShowNoticeTopmost(LanguageText(kTextAttentionTitle), message);
    }
}

// ---------------------------------------------------------------------------------------------
// Services of the pages

void CTarvexDlg::SetWritePending(int flag) {
    if (flag >= 0 && flag < kWriteGroupCount) {
        session_->SetWritePending(GroupOf(flag));
    }
}

bool CTarvexDlg::IsWritePending(int flag) const {
    return flag >= 0 && flag < kWriteGroupCount && session_->IsWritePending(GroupOf(flag));
}

void CTarvexDlg::StartApplyTimer() {
    SetTimer(kTimerApply, kApplyDelayMs);
}

void CTarvexDlg::RefreshAll() {
    if (layout_ == nullptr) {
        return;
    }
    layout_->RefreshProfiles();
    buttons_->RefreshButtonCaptions(CurrentSlot());
    dpiPage_->Refresh();
    performancePage_->Refresh();
    lightingPage_->Refresh();
    update();
}

void CTarvexDlg::CollectAll() {
    if (layout_ == nullptr) {
        return;
    }
    performancePage_->Collect();
    dpiPage_->Collect();
    lightingPage_->Collect();
}

bool CTarvexDlg::IsPanelExpanded(int header) const {
    return layout_ != nullptr && layout_->IsExpanded(header);
}

void CTarvexDlg::SelectProfile(int slot) {
    if (!store_->SelectSlot(slot)) {
        // A slot tab may have marked itself before it asked: the mark goes back.
        store_->settings().selectedTab = CurrentSlot();
        return;
    }
    RefreshAll();
    SetWritePending(kFlagButtons);
    SetWritePending(kFlagPerformance);
    StartApplyTimer();
}

bool CTarvexDlg::SetPanelPlacement(const ui::CControlBase* control,
                                   const ui::WinRect& relativeUnits) {
    bool moved = false;
    for (PanelPlacement& placement : panelPlacements_) {
        if (control != nullptr && placement.control == control &&
            placement.relativeUnits != relativeUnits) {
            placement.relativeUnits = relativeUnits;
            moved = true;
        }
    }
    return moved;
}

ui::WinRect CTarvexDlg::PxRect(int left, int top, int right, int bottom) const {
    return {Units(left), Units(top), Units(right), Units(bottom)};
}

ui::WinRect CTarvexDlg::PxBox(int x, int y, int width, int height) const {
    return PxRect(x, y, x + width, y + height);
}

void CTarvexDlg::OnTimerId(int id, std::function<void()> handler) {
    timerHandlers_[id] = std::move(handler);
}

void CTarvexDlg::ShowAttention(int titleText, int messageText) {
    ui::CAttentionDlg dialog(context_, LanguageText(titleText), LanguageText(messageText), this);
    RunDialog(dialog);
}

void CTarvexDlg::ShowAttentionTopmost(int titleText, int messageText) {
    ShowNoticeTopmost(LanguageText(titleText), LanguageText(messageText));
}

void CTarvexDlg::ShowNoticeTopmost(const QString& title, const QString& message) {
    // Not modal: the window goes on while the notice stays on top until the user closes it.
    // A notice still open with the same text is brought forward instead of stacking another
    // copy on it each time a write finds no mouse.
    std::erase_if(attentionNotices_, [](const QPointer<ui::CDlgBase>& notice) {
        return notice == nullptr || !notice->isVisible();
    });
    for (const QPointer<ui::CDlgBase>& notice : attentionNotices_) {
        if (static_cast<ui::CAttentionDlg*>(notice.data())->message() == message) {
            notice->raise();
            return;
        }
    }
    auto* dialog = new ui::CAttentionDlg(context_, title, message, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
    dialog->Initialize();
    dialog->show();
    attentionNotices_.push_back(dialog);
}

int CTarvexDlg::RunDialog(ui::CDlgBase& dialog) {
    return dialog.RunModal();
}

// ---------------------------------------------------------------------------------------------
// Building and painting

void CTarvexDlg::BuildUI(const ui::WinRect&) {
    layout_->Build();
    dpiPage_->Build();
    lightingPage_->Build();
    performancePage_->Build();
    RegisterHandlers();
    buttons_->RegisterHandlers();
    macros_->RegisterHandlers();
    profiles_->RegisterHandlers();
    resetPair_->RegisterHandlers();
    firmware_->RegisterHandlers();
    layout_->ApplyPanelVisibility();
}

void CTarvexDlg::DrawDialog(QPainter& painter, const ui::WinRect& client) {
    layout_->Paint(painter, client);
    DrawControls(painter, client);
}

void CTarvexDlg::paintEvent(QPaintEvent* event) {
    ui::CDlgBase::paintEvent(event);
    if (!painted_) {
        painted_ = true;
        // For measuring start-up: the wall-clock time of the first painted window, and with
        // "exit" the program ends right after it.
        const QByteArray report = qgetenv("TARVEX_FIRST_PAINT");
        if (!report.isEmpty()) {
            const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::system_clock::now().time_since_epoch());
            std::fprintf(stderr, "tarvex: first paint at %lld us\n",
                         static_cast<long long>(now.count()));
            if (report == "exit") {
                QMetaObject::invokeMethod(
                    this, [this] { EndProgram(); }, Qt::QueuedConnection);
            }
        }
    }
}

QImage CTarvexDlg::Render() {
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    ui::PrepareImagePainter(painter);
    DrawDialog(painter, {0, 0, width(), height()});
    return image;
}

// ---------------------------------------------------------------------------------------------
// Messages

void CTarvexDlg::RegisterHandlers() {
    const auto onClick = [this](int message, std::function<void()> action) {
        OnMessage(message, [action = std::move(action)](std::intptr_t, std::intptr_t lParam) {
            if (lParam == ui::kNoticeClicked) {
                action();
            }
            return std::intptr_t{0};
        });
    };
    onClick(kMsgCloseWindow, [this] {
        CloseOpenDialogs();
        EndProgram();
    });
    onClick(kMsgMinimise, [this] { HideToTray(); });
    onClick(kMsgMinimiseAlt, [this] { HideToTray(); });
    onClick(kMsgWebLink, [this] { OpenUrl(WebLinkAddress(environment_.programFolder)); });
    for (const int message : {kMsgWriteProfile, kMsgWriteProfileAlt2}) {
        onClick(message, [this] { WriteTimer(); });
    }
    OnMessage(kMsgShowRequest, [this](std::intptr_t, std::intptr_t) {
        ShowRequest();
        return std::intptr_t{0};
    });
    OnMessage(kMsgTrayShow, [this](std::intptr_t, std::intptr_t) {
        ShowRequest();
        return std::intptr_t{0};
    });
    OnMessage(kMsgTrayExit, [this](std::intptr_t, std::intptr_t) {
        CloseOpenDialogs();
        EndProgram();
        return std::intptr_t{0};
    });
    OnMessage(kMsgOsd, [this](std::intptr_t wParam, std::intptr_t) {
        if (wParam == 1) {
            ShowOsd();
        }
        return std::intptr_t{0};
    });
}

void CTarvexDlg::OpenUrl(const QString& url) {
    if (!url.isEmpty()) {
        QDesktopServices::openUrl(QUrl::fromUserInput(url));
    }
}

void CTarvexDlg::CloseOpenDialogs() {
    ui::OpenDialogTable::CloseAll();
}

void CTarvexDlg::EndProgram() {
    ended_ = true;
    accept();
}

void CTarvexDlg::reject() {
    // Escape never closes the main window; the close button and the tray's exit item end it.
}

void CTarvexDlg::closeEvent(QCloseEvent* event) {
    // A close from the window manager hides the window to the tray, as the minimise button
    // does, so the program keeps following the mouse; without a tray it ends the program.
    event->ignore();
    if (ended_) {
        return;
    }
    if (TrayUsable()) {
        HideToTray();
        return;
    }
    CloseOpenDialogs();
    EndProgram();
}

bool CTarvexDlg::TrayAvailable() const {
    return environment_.trayAvailable ? environment_.trayAvailable()
                                      : QSystemTrayIcon::isSystemTrayAvailable();
}

bool CTarvexDlg::TrayUsable() const {
    // The tray can go away while the program runs (the panel that holds it quits).
    return tray_ != nullptr && TrayAvailable();
}

void CTarvexDlg::HideToTray() {
    // A hidden window without a tray icon could only come back through a second start: without
    // a tray the window goes to the task bar instead.
    if (TrayUsable()) {
        hide();
    } else {
        showMinimized();
    }
}

void CTarvexDlg::ShowRequest() {
    if (!deviceState_.mouseOnline) {
        session_->QueryStatus();
        WritePendingChanges();  // the query may find the mouse back online
    }
    showNormal();
    raise();
    activateWindow();
}

void CTarvexDlg::CreateTray() {
    if (!TrayAvailable()) {
        return;
    }
    tray_ = new QSystemTrayIcon(windowIcon(), this);
    tray_->setToolTip("Gaming Mouse");
    trayMenu_ = new QMenu(this);
    trayMenu_->addAction(LanguageText(1), this, [this] { SendMessage(kMsgTrayShow, 0, 0); });
    trayMenu_->addSeparator();
    trayMenu_->addAction(LanguageText(2), this, [this] { SendMessage(kMsgTrayExit, 0, 0); });
    tray_->setContextMenu(trayMenu_);
    connect(tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) {
                    ShowRequest();
                }
            });
    tray_->show();
}

// ---------------------------------------------------------------------------------------------
// Keyboard

void CTarvexDlg::keyPressEvent(QKeyEvent* event) {
    if (FilterKey(event->key())) {
        event->accept();
        return;
    }
    ui::CDlgBase::keyPressEvent(event);
}

bool CTarvexDlg::FilterKey(int qtKey) {
    if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter || qtKey == Qt::Key_Escape) {
        supportSequence_ = 0;
        return true;
    }
    if (qtKey == kSupportSequence[static_cast<size_t>(supportSequence_)]) {
        ++supportSequence_;
    } else if (qtKey == kSupportSequence[0]) {
        // The first key of the sequence starts it over wherever it comes.
        supportSequence_ = 1;
    } else {
        supportSequence_ = 0;
    }
    if (supportSequence_ == static_cast<int>(kSupportSequence.size())) {
        supportSequence_ = 0;
        ShowAttention(kSupportTitleText, kSupportMessageText);
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Pointer: slider drags from the window's own moves

void CTarvexDlg::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    RouteMainMouseMove(p.x(), p.y(), event->buttons() == Qt::LeftButton);
}

void CTarvexDlg::RouteMainMouseMove(int x, int y, bool onlyLeftButtonHeld) {
    RouteMouseMove(x, y);
    if (onlyLeftButtonHeld) {
        const bool lighting = lightingPage_->DragSliders(x);
        const bool performance = performancePage_->DragSliders(x);
        dragChanged_ = dragChanged_ || lighting || performance;
    } else if (dragChanged_ &&
               (IsWritePending(kFlagPerformance) || IsWritePending(kFlagStoredOnly))) {
        dragChanged_ = false;
        StartApplyTimer();
    }
}

// ---------------------------------------------------------------------------------------------
// Timers

void CTarvexDlg::FireTimer(int id) {
    if (IsTimerActive(id)) {
        OnTimer(id);
    }
}

void CTarvexDlg::OnTimer(int id) {
    if (const auto found = timerHandlers_.find(id); found != timerHandlers_.end()) {
        found->second();
        return;
    }
    switch (id) {
        case kTimerApply:
            KillTimer(kTimerApply);
            WriteTimer();
            break;
        case kTimerOsd:
            OsdTimer();
            break;
        case kTimerSave:
            SaveTimer();
            break;
        case kTimerLink:
            LinkTimer();
            break;
        case kTimerBattery:
            BatteryTimer();
            break;
        case kTimerBleRescan:
            KillTimer(kTimerBleRescan);
            if (link_ != nullptr) {
                link_->ForgetPreviouslyConnected(ConnectionMode::Receiver);
            }
            ScanDevices();
            break;
        case kTimerButtonAttention:
            KillTimer(kTimerButtonAttention);
            ShowAttention(kTextAttentionTitle, kTextButtonRestored);
            break;
        default:
            KillTimer(id);
            break;
    }
}

void CTarvexDlg::WriteTimer() {
    const MouseSession::WriteResult result = session_->WriteProfileToDevice();
    if (result.noDevice) {
        ShowAttentionTopmost(kTextAttentionTitle, kTextMouseUnreachable);
        // The change stays in the profile and its groups stay pending until a mouse can take
        // them; it is saved all the same, so that it outlives the program.
        ArmSave();
        return;
    }
    if (result.somethingWritten) {
        ui::CProgressBarDlg progress(context_, LanguageText(kTextApplying), this);
        RunDialog(progress);
    }
    if (result.unacknowledged > 0) {
        ShowAttentionTopmost(kTextAttentionTitle, kTextNotAcknowledged);
    }
    ArmSave();
    RefreshAll();
}

void CTarvexDlg::WriteProfileNow() {
    KillTimer(kTimerApply);
    WriteTimer();
}

void CTarvexDlg::ArmSave() {
    KillTimer(kTimerSave);
    savePending_ = true;
    SetTimer(kTimerSave, kSaveDelayMs);
}

void CTarvexDlg::WritePendingChanges() {
    // Changes made while no mouse could take them go out as soon as one can.
    if (session_->AnyWritePending() && session_->CanReachMouse()) {
        StartApplyTimer();
    }
}

void CTarvexDlg::SaveTimer() {
    KillTimer(kTimerSave);
    savePending_ = false;
    SaveFiles();
}

void CTarvexDlg::LinkTimer() {
    KillTimer(kTimerLink);
    const bool wiredOrBle = connection_->HasFeatureHandle(ConnectionMode::Wired) ||
                            connection_->HasFeatureHandle(ConnectionMode::Ble);
    const bool receiver = connection_->HasFeatureHandle(ConnectionMode::Receiver);
    if (!wiredOrBle && !receiver) {
        ShowAttentionTopmost(kTextAttentionTitle, kTextNoMouseFound);
        return;
    }
    const int state = wiredOrBle || deviceState_.mouseOnline ? 1 : 2;
    if (state != linkIndicator_) {
        linkIndicator_ = state;
        deviceState_.offlineIndicatorShown = state == 2;
        if (ui::CControlBase* notice = FindControl(kCtlOfflineNotice)) {
            notice->SetPresent(state == 2);
            InvalidateRect(notice->GetRect());
        }
    }
}

void CTarvexDlg::BatteryTimer() {
    if (deviceState_.battery > 100) {
        deviceState_.battery = 0;
    }
    if (auto* gauge = Find<ui::CBattery>(kCtlBattery)) {
        gauge->AdvanceAnimation();
        gauge->SetBatteryLevel(deviceState_.battery);
        gauge->SetChargeState(deviceState_.charging);
        InvalidateRect(gauge->GetRect());
    }
    if (ui::CControlBase* percent = FindControl(kCtlBatteryPercent)) {
        if (auto* text = dynamic_cast<ui::CStaticText*>(percent)) {
            text->SetCaption(QString::number(deviceState_.battery) + "%");
        }
        percent->SetVisible(false);
        InvalidateRect(percent->GetRect());
    }
}

// ---------------------------------------------------------------------------------------------
// On-screen display

void CTarvexDlg::ShowOsd() {
    const ProfileImage& image = CurrentImage();
    const int level = static_cast<int>(image.CurrentDPILevelValue);
    const QString levelText = QString("DPI-%1").arg(level + 1);
    const int index = level > 7 ? image.XYSettingValueX[0] : image.XYSettingValueX[level];
    const std::uint32_t dpi = index >= 0 && static_cast<std::uint32_t>(index) < dpiTable_.count
                                  ? dpiTable_.DpiAt(index)
                                  : 0;
    const QString dpiText = QString::number(dpi);
    const int rate = image.PollingRateValue[0];
    const QString rateText = QString::fromStdU16String(PollingRateName(rate <= 5 ? rate : 6));

    if (osd_ != nullptr) {
        osdCountdown_ = kOsdCountdownStart;
        osd_->SetTexts(levelText, dpiText, rateText);
        return;
    }
    osd_ = new COSDDialog(QString::fromStdU16String(language_.font.face), context_.scale);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect work = screen != nullptr ? screen->availableGeometry() : environment_.screenArea;
    const int width = ui::Scaled(kOsdWidth, context_.scale);
    const int height = ui::Scaled(kOsdHeight, context_.scale);
    osd_->setGeometry(work.right() + 1 - width, work.bottom() + 1 - height, width, height);
    osd_->SetTexts(levelText, dpiText, rateText);
    if (environment_.useTray) {
        osd_->show();
    }
    SetTimer(kTimerOsd, kOsdTimerMs);
    osdCountdown_ = kOsdCountdownStart;
}

void CTarvexDlg::OsdTimer() {
    if (osdCountdown_ > 0) {
        --osdCountdown_;
        return;
    }
    KillTimer(kTimerOsd);
    delete osd_;
    osd_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Devices

void CTarvexDlg::ScanDevices() {
    if (link_ == nullptr) {
        return;
    }
    for (const ScanEffect& effect : link_->ScanDevices()) {
        switch (effect.kind) {
            case ScanEffect::Kind::StartTimer:
                SetTimer(effect.id, effect.milliseconds);
                break;
            case ScanEffect::Kind::ShowStatusImage:
            case ScanEffect::Kind::HideStatusImage:
                if (ui::CControlBase* image = FindControl(effect.id)) {
                    image->SetPresent(effect.kind == ScanEffect::Kind::ShowStatusImage);
                    InvalidateRect(image->GetRect());
                }
                break;
            case ScanEffect::Kind::UnlockControl:
            case ScanEffect::Kind::LockControl:
                if (ui::CControlBase* control = FindControl(effect.id)) {
                    control->SetLocked(effect.kind == ScanEffect::Kind::LockControl);
                }
                break;
            case ScanEffect::Kind::CollapseRatePanel:
                if (layout_->IsExpanded(kHeaderRate)) {
                    layout_->SetExpanded(kHeaderRate, false);
                    layout_->ApplyPanelVisibility();
                    update();
                }
                break;
            case ScanEffect::Kind::RepaintStatusArea:
                update();
                break;
        }
    }
}

bool CTarvexDlg::AnyModeConnected() const {
    return std::any_of(deviceState_.connected.begin(), deviceState_.connected.end(),
                       [](bool connected) { return connected; });
}

void CTarvexDlg::DeviceArrived() {
    const bool allConnected =
        std::all_of(deviceState_.connected.begin(), deviceState_.connected.end(),
                    [](bool connected) { return connected; });
    if (!allConnected) {
        ScanDevices();
        RefreshAll();
        WritePendingChanges();
    }
    // The mouse is back from the restart of a firmware update: a removal may end the program
    // again.
    if (AnyModeConnected()) {
        firmwareUpdateFlag_ = false;
    }
}

void CTarvexDlg::DeviceRemoved() {
    if (AnyModeConnected()) {
        ScanDevices();
    }
    // The flag outlives the first removal: a mouse leaves the bus as several interfaces, each
    // with its own removal, and the second would otherwise end the program while the update
    // waits for the mouse to come back. It ends with the mouse's return or with the update.
    if (!AnyModeConnected() && !firmwareUpdateFlag_) {
        hide();
        CloseOpenDialogs();
        EndProgram();
    }
}

void CTarvexDlg::ApplyListenedReport(const ListenedReport& report) {
    ++reportsApplied_;
    const bool wasOnline = deviceState_.mouseOnline;
    RunFollowUps(session_->ApplyInputReport(report.mode, report.bytes));
    if (!wasOnline && deviceState_.mouseOnline) {
        WritePendingChanges();  // the mouse came back through the receiver
    }
}

void CTarvexDlg::RunFollowUps(const std::vector<ReportFollowUp>& followUps) {
    for (const ReportFollowUp& followUp : followUps) {
        switch (followUp.kind) {
            case ReportFollowUp::Kind::StartLinkTimer:
                SetTimer(kTimerLink, kLinkRecheckMs);
                break;
            case ReportFollowUp::Kind::OpenUrl: {
                // The button's program, desktop entry or web address; what cannot be started
                // is said on top of the window, which goes on meanwhile.
                const ProgramLauncher::Outcome outcome =
                    ProgramLauncher().Launch(QString::fromStdU16String(followUp.url));
                if (const int notice = ProgramLauncher::NoticeText(outcome); notice != 0) {
                    ShowAttentionTopmost(kTextAttentionTitle, notice);
                }
                break;
            }
            case ReportFollowUp::Kind::RefreshInterface:
                RefreshAll();
                break;
            case ReportFollowUp::Kind::ChangeSensor:
                if (session_->ApplySensorCode(followUp.sensorCode)) {
                    RefreshAll();
                }
                break;
            case ReportFollowUp::Kind::UnlockTenthButton:
            case ReportFollowUp::Kind::LockTenthButton:
                if (ui::CControlBase* combo = FindControl(kCtlTenthButtonCombo)) {
                    combo->SetLocked(followUp.kind == ReportFollowUp::Kind::LockTenthButton);
                    InvalidateRect(combo->GetRect());
                }
                break;
            case ReportFollowUp::Kind::SetSavePending:
                savePending_ = true;
                break;
            case ReportFollowUp::Kind::ShowOsd:
                PostMessage(kMsgOsd, 1, 0);
                break;
            case ReportFollowUp::Kind::RecordBaseline:
                session_->RecordBaseline();
                break;
        }
    }
}

}  // namespace tarvex::app

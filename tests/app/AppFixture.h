#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/CTarvexDlg.h"
#include "device/Clock.h"
#include "device/Reports.h"
#include "sim/VirtualMouse.h"
#include "storage/Utf.h"
#include "support/Bytes.h"
#include "support/TempDir.h"
#include "ui/CDlgBase.h"

namespace tarvex::app::test {

// The main window on the virtual mouse and the virtual clock, with a temporary data folder
// that holds the shipped language files, and modal dialogs scripted instead of run.
class AppTest : public ::testing::Test {
  protected:
    struct ModalRun {
        std::string type;  // the dialog's class name, as typeid gives it
        ui::CDlgBase* dialog;
    };

    void SetUp() override {
        ui::CDlgBase::SetModalRunner([this](ui::CDlgBase& dialog) {
            modals.push_back({typeid(dialog).name(), &dialog});
            return modalAnswer ? modalAnswer(dialog) : 1;
        });
    }
    void TearDown() override {
        window.reset();
        mouse.reset();
        ui::CDlgBase::SetModalRunner(nullptr);
        ui::OpenDialogTable::Clear();
    }

    // Puts the shipped language files into the data folder, as the installer does.
    void InstallLanguageFiles() {
        const std::filesystem::path config = dir.path() / "config";
        std::filesystem::create_directories(config);
        for (const char* name : {"LanSetting.ini", "Lan_EN.txt", "Lan.txt"}) {
            std::filesystem::copy_file(std::filesystem::path(TARVEX_LANGUAGE_DIR) / name,
                                       config / name,
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }

    // Chooses Chinese in the data folder's language selection, as the language switch leaves
    // it; call after InstallLanguageFiles and start with `languageFiles` false.
    void SelectChinese() {
        tarvex::test::WriteBytes(dir.path() / "config" / "LanSetting.ini",
                                 tarvex::test::Utf16File(u"[ChangeLanguage]\nLanguage=CN\n"));
    }

    // Starts the program's main window. With `plugged` empty no mouse is attached.
    void Start(sim::Options options = {}, double scale = 1.0, bool languageFiles = true) {
        if (languageFiles) {
            InstallLanguageFiles();
        }
        mouse = std::make_unique<sim::VirtualMouse>(clock, std::move(options));
        AppEnvironment environment;
        environment.programFolder = TARVEX_PROGRAM_DIR;
        environment.dataFolder = dir.DataFolder();
        environment.backend = mouse.get();
        environment.clock = &clock;
        environment.uiScale = scale;
        environment.useTray = false;
        window = std::make_unique<CTarvexDlg>(environment);
        window->OnInitDialog();
    }

    // A left click at the centre of control `id` through the window's pointer routing.
    void Click(int id) {
        const ui::CControlBase* control = window->FindControl(id);
        ASSERT_NE(control, nullptr) << "no control " << id;
        const ui::WinRect r = control->GetRect();
        ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void ClickAt(int x, int y) {
        window->RouteMouseMove(x, y);
        window->RouteLeftDown(x, y);
        window->RouteLeftUp(x, y);
    }
    void DoubleClick(int id) {
        const ui::WinRect r = window->FindControl(id)->GetRect();
        const int x = (r.left + r.right) / 2;
        const int y = (r.top + r.bottom) / 2;
        ClickAt(x, y);
        window->RouteDoubleClick(x, y);
        window->RouteLeftUp(x, y);
    }

    // Lets the apply timer run the write now, if it is running.
    void RunApplyTimer() { window->FireTimer(30); }

    // Delivers what the reader threads and the window posted, waiting (for at most a few
    // seconds of real time, without sleeping) until `done` holds.
    bool ProcessEventsUntil(const std::function<bool()>& done) {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!done()) {
            if (elapsed.elapsed() > 5000) {
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents();
        }
        return true;
    }
    void ProcessPostedEvents() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // The report 6 frames (command frames) the mouse received, in order, as bytes.
    std::vector<std::vector<std::uint8_t>> CommandFrames() const {
        std::vector<std::vector<std::uint8_t>> frames;
        for (const sim::Transfer& transfer : mouse->Transfers()) {
            if (transfer.op == "set_feature" && !transfer.bytes.empty() &&
                transfer.bytes[0] == kReportCommand) {
                frames.push_back(transfer.bytes);
            }
        }
        return frames;
    }
    // The command byte (byte 1) of each of those frames.
    std::vector<int> CommandsSent() const {
        std::vector<int> commands;
        for (const auto& frame : CommandFrames()) {
            commands.push_back(frame.size() > 1 ? frame[1] : -1);
        }
        return commands;
    }

    // How many modal dialogs of a class name containing `name` ran.
    int ModalCount(const std::string& name) const {
        int count = 0;
        for (const ModalRun& run : modals) {
            count += run.type.find(name) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    tarvex::test::TempDir dir;
    VirtualClock clock;
    std::unique_ptr<sim::VirtualMouse> mouse;
    std::unique_ptr<CTarvexDlg> window;
    std::vector<ModalRun> modals;
    // What a scripted modal dialog answers (1 = OK, 0 = cancel); OK when not set.
    std::function<int(ui::CDlgBase&)> modalAnswer;
};

// Where a gallery picture goes: build/gallery/<name>@<scale>.png.
inline QString GalleryPath(const QString& name, double scale) {
    QDir().mkpath(TARVEX_GALLERY_DIR);
    return QString(TARVEX_GALLERY_DIR) + name + "@" + QString::number(scale) + ".png";
}

// A widget as it paints itself, on magenta wherever it paints nothing.
inline QImage PictureOf(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);
    widget.render(&image);
    return image;
}

}  // namespace tarvex::app::test

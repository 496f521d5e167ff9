#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "app/buttons/KeyCapture.h"
#include "app/buttons/MacroTreeView.h"
#include "app/dialogs/FileDialogs.h"
#include "app/macros/MacroActionView.h"
#include "app/macros/MacroManagerIds.h"
#include "input/MacroAction.h"
#include "ui/CDlgBase.h"

class QLineEdit;

namespace tarvex {
class MacroLibrary;
struct Macro;
struct LibraryOutcome;
struct ProfileImage;
}  // namespace tarvex

namespace tarvex::ui {
class CCheckButton;
}

namespace tarvex::app {

class CMacroListPopup;
class CComboActionInsertPopup;

// The macro manager: the library's tree beside the actions of the selected macro, where the
// user builds folders and macros, records a macro from the keyboard (with or without the time
// between keys), inserts clicks, delays, keys and movements by hand, edits and deletes single
// actions, picks how the mouse repeats the macro, and exports and imports macros and whole
// libraries. It works on the library in memory and writes the library file when recording stops
// and when it closes; a save that fails is said, and the library in memory is kept.
//
// The commands of the two menus run after the next paint, once the menu has gone. While it
// records, every control but the record button and the insert combo is locked and the keyboard
// is captured; an insert dialog gets the keyboard while it is open. Enter and Escape do nothing:
// only the close button ends the manager (or the program's exit, which saves all the same).
//
// Test seams (public): the views, the current macro, the capture, the loop-count box, the open
// menus, RunPendingCommands() for what the next paint does, Wheel(delta) for a wheel step at
// the pointer, and SetFileChooser for the file dialogs.
class CMacroManagerDlg : public ui::CDlgBase {
  public:
    static constexpr int kDesignWidth = 528;
    static constexpr int kDesignHeight = 365;
    // The popup slots of the two menus.
    static constexpr int kListMenuSlot = 0;
    static constexpr int kInsertMenuSlot = 1;
    // The action limits: no new command action past 125, counting what one insert adds.
    static constexpr int kRecordLimit = 124;      // above it a recorded key ends recording
    static constexpr int kTwoCommandLimit = 123;  // above it a click or a key is refused
    static constexpr int kOneCommandLimit = 124;  // above it a movement is refused
    static constexpr std::uint32_t kLongestRecordedDelayMs = 4095;
    static constexpr std::uint32_t kClickDelayMs = 50;
    static constexpr std::uint32_t kInsertedDelayMs = 100;
    static constexpr std::uint8_t kInsertedKey = 0x41;  // A, until the key dialog names another

    // The file dialogs (app/dialogs/FileDialogs.h): tests replace them with SetFileChooser.
    using FileRequest = app::FileRequest;
    using FileChooser = app::FileChooser;
    static void SetFileChooser(FileChooser chooser) { app::SetFileChooser(std::move(chooser)); }

    // `currentProfile` answers the profile whose buttons keep a macro from being deleted;
    // `libraryPath` is the library file the manager saves to.
    CMacroManagerDlg(const ui::UiContext& context, MacroLibrary& library,
                     std::function<const ProfileImage&()> currentProfile,
                     std::u16string libraryPath, QWidget* parent = nullptr);
    ~CMacroManagerDlg() override;

    MacroTreeView& treeView() { return tree_; }
    MacroActionView& actionView() { return actions_; }
    // The selected item's macro, nullptr for a folder or nothing.
    Macro* current() const { return current_; }
    bool recording() const { return recording_; }
    KeyCapture& capture() { return capture_; }
    QLineEdit* loopCountBox() const { return loopCount_; }
    CMacroListPopup* listMenu() const;
    CComboActionInsertPopup* insertMenu() const;
    // Whether the last save of the library failed (the library in memory is then the only
    // copy of what changed).
    bool lastSaveFailed() const { return lastSaveFailed_; }
    // How many times the library was saved.
    int saves() const { return saves_; }

    // The operations behind the messages.
    void RefreshCurrent();
    void InsertAction(int command);
    void EditAction();
    void DeleteAction();
    void ListCommand(int command);
    void ToggleRecording();
    void RecordKeyEvent(std::intptr_t wParam, std::intptr_t lParam);
    // The menus' commands waiting for the next paint.
    void RunPendingCommands();
    void Wheel(int delta);
    // The tree's context menu at `point` (client pixels) for the current selection.
    void OpenListMenu(QPoint point);
    void OpenInsertMenu();

  protected:
    void BuildUI(const ui::WinRect& client) override;
    void DrawDialog(QPainter& painter, const ui::WinRect& client) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

  private:
    void BuildControls();
    void RegisterHandlers();
    // Close: the selection goes, the library is saved, the dialog ends.
    void Close();
    // Writes the library file with nothing selected; a failure is said.
    bool SaveLibraryFile();
    void ShowAttention(int text);
    void ShowAttention(const QString& message);
    // Says why a list command changed nothing; silent refusals say nothing.
    void ShowRefusal(const LibraryOutcome& outcome);
    // The file dialogs; an empty text when the user cancelled.
    QString ChooseFile(const FileRequest& request);
    MacroItemKind SelectedKind() const;
    // A menu about to open: its arrow picture, and the manager as its window's owner.
    void AdoptPopup(ui::CWndPopup* popup);
    // The views after the library changed: the tree's rows and selection, the current macro.
    void ShowLibrary();

    void StartRecording();
    // Recording ends: the capture stops, the controls unlock, the library is saved.
    void StopRecording();
    void LockControls(bool lock);
    bool RecordDelays() const;
    bool Append(const MacroAction& action);

    void ShowLoopType();
    void SetLoopType(std::uint8_t type);
    void OnLoopCountEdited(const QString& text);
    void ShowLoopCount(int count);

    // Inserts `actions` at `position` of the current macro; false (and nothing inserted) when
    // they do not all fit.
    bool InsertActions(std::uint32_t position, std::initializer_list<MacroAction> actions);
    void RemoveActions(std::uint32_t position, std::uint32_t count);
    void InsertClick(int command, std::uint32_t position);
    void InsertDelay(std::uint32_t position);
    void InsertKey(std::uint32_t position);
    void InsertMovement(int command, std::uint32_t position);

    void ListNewItem(bool folder);
    void ListExportMacro();
    void ListImportMacro();
    void ListRename();
    void ListDelete();
    void ListImportMacros();
    void ListExportLibrary();

    MacroLibrary& library_;
    std::function<const ProfileImage&()> currentProfile_;
    std::u16string libraryPath_;
    MacroTreeView tree_;
    MacroActionView actions_;
    KeyCapture capture_;
    Macro* current_ = nullptr;
    ui::CCheckButton* record_ = nullptr;
    ui::CCheckButton* recordDelays_ = nullptr;
    QLineEdit* loopCount_ = nullptr;
    bool showingLoopCount_ = false;

    bool recording_ = false;
    std::uint8_t previousVk_ = 0;
    std::intptr_t previousEvent_ = 0;

    bool insertPending_ = false;
    int pendingInsert_ = 0;
    bool listPending_ = false;
    int pendingList_ = 0;

    bool closed_ = false;
    bool lastSaveFailed_ = false;
    int saves_ = 0;
};

}  // namespace tarvex::app

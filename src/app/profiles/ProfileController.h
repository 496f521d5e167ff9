#pragma once

#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "app/dialogs/FileDialogs.h"
#include "storage/ProfileStore.h"

class QWidget;

namespace tarvex::app {

class CTarvexDlg;
class CComboProfilePopup;
class CProfileRKeyPopup;

// The main window's side of the profiles: the profile list that drops up from its button, the
// context menu of a name, the add and rename dialogs, removing, and import and export through
// the file dialogs. The operations themselves are the profile store's; this class asks the
// user, runs them, says what they refused, and saves and refreshes the window after a change.
// The window routes the profile messages here: its list button (3502), the hidden profile
// combo (1124), the lists' results (1125, 1126), the context menu's (1164, 1165), the hidden
// slot tabs (2049 to 2053) and tool buttons (2068 to 2071), and timer 60.
//
// What the list's add row and the context menu ask for runs 100 ms later from timer 60, once
// the menu has gone: the add row's answer (the add dialog, or the refusal when five profiles
// are shown) is decided at the click. Adding, renaming, removing and importing save everything
// and refresh the pages; none of them sends anything to the mouse, and only a selection does.
class ProfileController {
  public:
    static constexpr int kActionDelayMs = 100;
    // The list's corner above its button, in units, and the size asked for a popup.
    static constexpr int kListRise = 201;
    static constexpr int kListWidth = 230;
    static constexpr int kRequestedExtent = 300;
    // Between the profile list button and its context menu, in units.
    static constexpr int kMenuGap = 4;
    // A profile's file in a file dialog.
    static constexpr const char* kFileFilter = "psf file(*.psf)";
    static constexpr const char* kFileSuffix = "psf";

    // What timer 60 runs.
    enum class Deferred { None, RefuseAdd, Add, Import, Export, Rename, Remove };

    // The file dialogs (app/dialogs/FileDialogs.h): tests replace them with SetFileChooser.
    using FileRequest = app::FileRequest;
    using FileChooser = app::FileChooser;
    static void SetFileChooser(FileChooser chooser) { app::SetFileChooser(std::move(chooser)); }

    explicit ProfileController(CTarvexDlg& window);

    void RegisterHandlers();

    // Whether the list was open when the pointer last moved over its button: a click on the
    // button then does not open it again.
    bool profileMenuOpen() const { return profileMenuOpen_; }
    CComboProfilePopup* List() const;
    CProfileRKeyPopup* ContextMenu() const;
    Deferred deferred() const { return deferred_; }
    int deferredSlot() const { return deferredSlot_; }

    // The steps behind the messages.
    // `opener` 3502: the shown profiles in their order; the profile combo (3100): all five
    // slots in slot order.
    void OpenProfileList(int opener);
    // The context menu of `slot`, beside the profile list button.
    void OpenContextMenu(int slot);
    void SelectProfile(int slot);
    // The add dialog, or the refusal when five profiles are shown.
    void AddProfile();
    void RenameProfile(int slot);
    void RemoveProfile(int slot);
    void ImportProfile(int slot);
    void ExportProfile(int slot);
    // Runs what timer 60 was started for.
    void RunDeferred();

    // The file name an export proposes: the profile's name with ".psf", the characters a file
    // name cannot hold on either platform replaced by "_"; "profile.psf" for a name with
    // nothing left.
    static QString ExportFileName(const std::u16string& profileName);

  private:
    std::intptr_t OnListButton(std::intptr_t lParam);
    std::intptr_t OnListResult(std::intptr_t wParam, std::intptr_t lParam);
    std::intptr_t OnMenuChoice(std::intptr_t wParam, std::intptr_t lParam);
    std::intptr_t OnTab(int slot, std::intptr_t lParam);
    void Defer(Deferred action, int slot);
    void CloseMenus();
    QString ChooseFile(const FileRequest& request);
    // Says why an operation changed nothing.
    void ShowRefusal(const ProfileOutcome& outcome);

    CTarvexDlg& window_;
    bool profileMenuOpen_ = false;
    Deferred deferred_ = Deferred::None;
    int deferredSlot_ = -1;
};

}  // namespace tarvex::app

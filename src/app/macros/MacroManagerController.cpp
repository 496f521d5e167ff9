#include "app/macros/MacroManagerController.h"

#include "app/AppIds.h"
#include "app/CTarvexDlg.h"
#include "app/macros/CMacroManagerDlg.h"
#include "input/MacroButtons.h"
#include "input/MacroLibrary.h"
#include "input/MacroLibraryFile.h"

namespace tarvex::app {

MacroManagerController::MacroManagerController(CTarvexDlg& window) : window_(window) {}

void MacroManagerController::RegisterHandlers() {
    window_.OnMessage(kMsgMacroManager, [this](std::intptr_t, std::intptr_t lParam) {
        if (lParam == ui::kNoticeClicked) {
            OpenManager();
        }
        return std::intptr_t{0};
    });
}

void MacroManagerController::OpenManager() {
    MacroLibrary& library = window_.library();
    const std::u16string path = MacroLibrary::FilePath(window_.environment().dataFolder);
    library.libraryChanged = true;
    bool saved = false;
    {
        CMacroManagerDlg manager(
            window_.context(), library,
            [this]() -> const ProfileImage& { return window_.CurrentImage(); }, path, &window_);
        window_.RunDialog(manager);
        saved = manager.saves() > 0 && !manager.lastSaveFailed();
    }
    // The file is what the manager left. When its last save failed (or it never saved) the
    // library in memory is the only copy of the user's work, and reading the older file would
    // throw it away.
    if (saved) {
        LoadLibrary(path, library);
    }
    // The program may be ending (its exit closes the manager too): then nothing goes out.
    if (window_.ended()) {
        return;
    }
    if (AnyMacroButton(window_.CurrentImage())) {
        window_.SetWritePending(kFlagButtons);
        window_.WriteProfileNow();
    }
    window_.RefreshAll();
}

}  // namespace tarvex::app

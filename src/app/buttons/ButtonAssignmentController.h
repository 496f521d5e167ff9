#pragma once

#include <QRect>
#include <array>
#include <cstdint>

#include "app/buttons/ButtonMessages.h"
#include "input/ButtonAssignment.h"
#include "input/FunctionCatalogue.h"

namespace tarvex::ui {
class CComboButton;
}

namespace tarvex::app {

class CTarvexDlg;
class CAssignmentPopup;
class CButtonComboPopup;

// The main window's side of the button assignment: it opens the assignment menu beside the
// clicked button combo and the submenus beside it, closes them as the pointer moves and as
// they lose activation, runs the four dialogs an entry can ask for, and turns every choice
// into the button's assignment with its left-click guard (the apply timer, or the left click
// put back and the attention notice 100 ms later). The window routes the assignment messages
// here and asks it for the button captions when it refreshes.
class ButtonAssignmentController {
  public:
    // The window's popup slots: the main menu shares slot 0 with the other main-window menus;
    // the submenus have one slot each.
    static constexpr int kMainMenuSlot = 0;
    static constexpr int kDpiSlot = 3;
    static constexpr int kDpiLockSlot = 4;
    static constexpr int kWindowsSlot = 5;
    static constexpr int kOfficeSlot = 6;
    static constexpr int kMediaSlot = 7;

    // Layout of the menus, in units: the main menu's corner from the combo's left and bottom
    // edges, the submenus' left edge from the combo's right edge, and the heights the
    // screen-bottom test reckons with.
    static constexpr int kMenuLeftFromCombo = 161;
    static constexpr int kMenuRiseAboveComboBottom = 20;
    static constexpr int kSubmenuLeftFromComboRight = 161;
    static constexpr int kMenuTestHeight = 314;
    static constexpr int kMovedMenuHeight = 294;
    static constexpr int kRequestedExtent = 300;
    // The attention notice after the left click was put back.
    static constexpr int kAttentionDelayMs = 100;

    explicit ButtonAssignmentController(CTarvexDlg& window);

    // Routes the assignment messages of the window here.
    void RegisterHandlers();
    // The captions of the ten button combos from the names of profile `slot`'s buttons.
    void RefreshButtonCaptions(int slot);

    // The open menus (nullptr when closed).
    CButtonComboPopup* MainMenu() const;
    CAssignmentPopup* Submenu(AssignmentMenu menu) const;
    bool AnySubmenuOpen() const;
    // The popup slot of a submenu; -1 for the main menu.
    static int SubmenuSlot(AssignmentMenu menu);
    // The button control a dialog entry was taken from (0 before any).
    int RememberedControl(AssignmentDialog dialog) const;

    // The steps behind the messages.
    void OpenAssignmentMenu(int control);
    void OpenSubmenu(AssignmentMenu menu, int control);
    void CloseSubmenus();
    // Stores a choice for a button control: caption, assignment and the left-click guard's
    // follow-up; the menus close.
    void Assign(int control, const ButtonChoice& choice);

    // What the window knows of one submenu (its messages, kind, slot and place).
    struct SubmenuInfo;

  private:
    static const SubmenuInfo* FindSubmenu(AssignmentMenu menu);

    std::intptr_t OnButtonCombo(std::intptr_t wParam, std::intptr_t lParam);
    std::intptr_t OnMenuChoice(std::intptr_t wParam, std::intptr_t lParam);
    std::intptr_t OnMainMenuLost(std::intptr_t wParam, std::intptr_t lParam);
    std::intptr_t OnSubmenuLost(const SubmenuInfo& submenu, std::intptr_t wParam,
                                std::intptr_t lParam);
    void OnDialogEntry(AssignmentDialog dialog, int runMessage, std::intptr_t control);
    void RunFireKeyDialog();
    void RunShortcutDialog();
    void RunQuickLaunchDialog();
    void RunMacroSelectDialog();
    void OnMacroSelected();

    ui::CComboButton* Combo(std::intptr_t control) const;
    void SetComboOpen(std::intptr_t control, bool open);
    // Closes the main menu (when the slot holds it) and every submenu.
    void CloseMenus();
    void RaiseSubmenus();
    // The screen's bottom edge and top edge in global pixels, as the window recorded them.
    int ScreenBottom() const;
    int ScreenTop() const;

    CTarvexDlg& window_;
    // The main menu's top in global pixels and whether it had to move up from beside its
    // combo; the submenus follow it.
    int mainMenuTop_ = 0;
    bool mainMenuMoved_ = false;
    std::array<int, 4> rememberedControls_{};
};

}  // namespace tarvex::app

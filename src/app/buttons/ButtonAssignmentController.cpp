/*
 * Drives button assignment from the main window. A click on a button combo opens the assignment
 * menu in slot 0. The main menu's open messages then bring up one submenu at a time beside the
 * combo, and every result message ends in Assign, which writes the caption and the assignment and
 * closes the menus. A dialog entry instead closes the menus and stores the control for that
 * dialog; a posted run message then shows the dialog, and its result is assigned to the stored
 * control. OpenAssignmentMenu writes mainMenuTop_ and mainMenuMoved_ and OpenSubmenu reads them,
 * so the main menu has to open first. The kSubmenus table drives handler registration, lookup,
 * placement and closing of the five submenus.
 */
#include "app/buttons/ButtonAssignmentController.h"

#include <algorithm>
#include <string>

#include "app/AppIds.h"
#include "app/CTarvexDlg.h"
#include "app/buttons/CButtonComboPopup.h"
#include "app/buttons/CDPILockPopup.h"
#include "app/buttons/CDPIPopup.h"
#include "app/buttons/CFireKeyDlg.h"
#include "app/buttons/CMacroSelectDlg.h"
#include "app/buttons/CMultimediaPopup.h"
#include "app/buttons/COfficePopup.h"
#include "app/buttons/CQuickLaunchDlg.h"
#include "app/buttons/CShortcutDlg.h"
#include "app/buttons/CWindowsManagePopup.h"
#include "ui/controls/CComboButton.h"

namespace tarvex::app {

// One submenu: its messages, its popup kind and slot, and where it opens below its combo's
// bottom edge (or below the main menu's top when that had to move up).
struct ButtonAssignmentController::SubmenuInfo {
    AssignmentMenu menu;
    int openMessage;
    int resultMessage;
    int lostMessage;
    int kind;
    int slot;
    int offset;       // units below the combo's bottom edge
    int movedOffset;  // units below the moved main menu's top
    // Builds the submenu's popup on the heap; OpenSubmenu hands it straight to the window's slot
    // through SetPopup.
    CAssignmentPopup* (*make)(const ui::UiContext& context);
};

namespace {

// Wraps each popup's constructor in the one function-pointer type SubmenuInfo::make expects, so
// the table can list five different popup classes side by side.
template <typename Popup>
CAssignmentPopup* Make(const ui::UiContext& context) {
    return new Popup(context);
}

// A menu's or a dialog's result as an assignment without a macro or a program path.
ButtonChoice ChoiceOf(const MenuResult& result) {
    // The macro pointer stays nullptr and the path stays empty; only the macro selection and the
    // program-launch result fill those, and they build their ButtonChoice themselves.
    return {result.name, result.code, nullptr, std::u16string()};
}

// The mouse picture, repainted while the pointer enters or leaves a button combo.
constexpr int kPictureLeft = 375, kPictureTop = 171, kPictureWidth = 408, kPictureHeight = 490;

using Info = ButtonAssignmentController;

// The submenus with the place each opens at: beside the combo's bottom edge, or beside the
// main menu's top when that had to move up near the screen's bottom.
const Info::SubmenuInfo kSubmenus[] = {
    {AssignmentMenu::Dpi, kMsgDpiMenuOpen, kMsgDpiMenuResult, kMsgDpiMenuLost, CDPIPopup::kKind,
     Info::kDpiSlot, 102, 118, &Make<CDPIPopup>},
    {AssignmentMenu::DpiLock, kMsgDpiLockMenuOpen, kMsgDpiLockMenuResult, kMsgDpiLockMenuLost,
     CDPILockPopup::kKind, Info::kDpiLockSlot, 296, 118, &Make<CDPILockPopup>},
    {AssignmentMenu::WindowManagement, kMsgWindowsMenuOpen, kMsgWindowsMenuResult,
     kMsgWindowsMenuLost, CWindowsManagePopup::kKind, Info::kWindowsSlot, 257, 176,
     &Make<CWindowsManagePopup>},
    {AssignmentMenu::Office, kMsgOfficeMenuOpen, kMsgOfficeMenuResult, kMsgOfficeMenuLost,
     COfficePopup::kKind, Info::kOfficeSlot, 235, 110, &Make<COfficePopup>},
    {AssignmentMenu::Multimedia, kMsgMediaMenuOpen, kMsgMediaMenuResult, kMsgMediaMenuLost,
     CMultimediaPopup::kKind, Info::kMediaSlot, 213, 89, &Make<CMultimediaPopup>},
};
}  // namespace

ButtonAssignmentController::ButtonAssignmentController(CTarvexDlg& window) : window_(window) {}

// Linear search over the five-row table. The returned pointer points into the static table, so it
// stays valid for the program's life. A menu without a row, such as the main menu, gives nullptr.
const ButtonAssignmentController::SubmenuInfo* ButtonAssignmentController::FindSubmenu(
    AssignmentMenu menu) {
    for (const SubmenuInfo& info : kSubmenus) {
        if (info.menu == menu) {
            return &info;
        }
    }
    return nullptr;
}

int ButtonAssignmentController::SubmenuSlot(AssignmentMenu menu) {
    const SubmenuInfo* info = FindSubmenu(menu);
    return info != nullptr ? info->slot : -1;
}

int ButtonAssignmentController::RememberedControl(AssignmentDialog dialog) const {
    // at() throws std::out_of_range for a dialog value beyond the four array cells. The array
    // starts zeroed, so before any dialog entry this returns 0.
    return rememberedControls_.at(static_cast<size_t>(dialog));
}

// Must run once before the assignment messages arrive; each message gets its handler through the
// window's OnMessage, and every handler here returns 0 as the message result.
void ButtonAssignmentController::RegisterHandlers() {
    const auto on = [this](int message, auto handler) {
        window_.OnMessage(message, std::move(handler));
    };
    on(kMsgButtonCombo, [this](std::intptr_t w, std::intptr_t l) { return OnButtonCombo(w, l); });
    on(kMsgMenuChoice, [this](std::intptr_t w, std::intptr_t l) { return OnMenuChoice(w, l); });
    on(kMsgMenuLostFocus,
       [this](std::intptr_t w, std::intptr_t l) { return OnMainMenuLost(w, l); });
    on(kMsgCloseSubmenus, [this](std::intptr_t, std::intptr_t) {
        CloseSubmenus();
        return std::intptr_t{0};
    });
    // Three handlers per table row. Capturing info by reference is sound because it names a row of
    // the static table, not a loop copy.
    for (const SubmenuInfo& info : kSubmenus) {
        // wParam carries the button control the main menu was opened for, which OpenSubmenu checks
        // against the main menu's tag.
        on(info.openMessage, [this, &info](std::intptr_t w, std::intptr_t) {
            OpenSubmenu(info.menu, static_cast<int>(w));
            return std::intptr_t{0};
        });
        on(info.resultMessage, [this](std::intptr_t w, std::intptr_t l) {
            // A zero lParam carries no result and is ignored. ChoiceOf copies the name and code
            // out of the popup's result before Assign closes the menus.
            if (l != 0) {
                const auto& result = *reinterpret_cast<const MenuResult*>(l);
                Assign(static_cast<int>(w), ChoiceOf(result));
            }
            return std::intptr_t{0};
        });
        on(info.lostMessage,
           [this, &info](std::intptr_t w, std::intptr_t l) { return OnSubmenuLost(info, w, l); });
    }

    // The dialog entries: the menu closes first, then the dialog runs from the message queue.
    const auto entry = [&](int message, AssignmentDialog dialog, int runMessage) {
        // dialog and runMessage are captured by value because entry's own parameters end with each
        // call.
        on(message, [this, dialog, runMessage](std::intptr_t w, std::intptr_t) {
            OnDialogEntry(dialog, runMessage, w);
            return std::intptr_t{0};
        });
    };
    // Each entry message is paired with the message that runs its dialog, and with the cell of
    // rememberedControls_ that its result is later assigned through.
    entry(kMsgFireKeyEntry, AssignmentDialog::FireKey, kMsgRunFireKeyDlg);
    entry(kMsgMacroEntry, AssignmentDialog::MacroSelection, kMsgRunMacroSelectDlg);
    entry(kMsgShortcutEntry, AssignmentDialog::ShortcutCapture, kMsgRunShortcutDlg);
    entry(kMsgLaunchEntry, AssignmentDialog::ProgramLaunch, kMsgRunQuickLaunchDlg);
    // Binds a member-function pointer so the four run messages share one handler shape.
    const auto run = [&](int message, void (ButtonAssignmentController::*action)()) {
        on(message, [this, action](std::intptr_t, std::intptr_t) {
            (this->*action)();
            return std::intptr_t{0};
        });
    };
    run(kMsgRunFireKeyDlg, &ButtonAssignmentController::RunFireKeyDialog);
    run(kMsgRunMacroSelectDlg, &ButtonAssignmentController::RunMacroSelectDialog);
    run(kMsgRunShortcutDlg, &ButtonAssignmentController::RunShortcutDialog);
    run(kMsgRunQuickLaunchDlg, &ButtonAssignmentController::RunQuickLaunchDialog);

    // The dialogs' results, for the button their entry was taken from.
    const auto remembered = [this](AssignmentDialog dialog) { return RememberedControl(dialog); };
    // The result goes to the control stored when the dialog's entry was taken, not to wParam,
    // which this message does not use.
    on(kMsgFireKeyResult, [this, remembered](std::intptr_t, std::intptr_t l) {
        if (l != 0) {
            const auto& result = *reinterpret_cast<const MenuResult*>(l);
            Assign(remembered(AssignmentDialog::FireKey), ChoiceOf(result));
        }
        return std::intptr_t{0};
    });
    on(kMsgShortcutResult, [this, remembered](std::intptr_t, std::intptr_t l) {
        if (l != 0) {
            const auto& result = *reinterpret_cast<const MenuResult*>(l);
            Assign(remembered(AssignmentDialog::ShortcutCapture), ChoiceOf(result));
        }
        return std::intptr_t{0};
    });
    // A nonzero wParam points at the program path, which is copied into the choice; a zero wParam
    // leaves the path empty.
    on(kMsgLaunchResult, [this, remembered](std::intptr_t w, std::intptr_t l) {
        if (l != 0) {
            const auto& result = *reinterpret_cast<const MenuResult*>(l);
            const std::u16string path =
                w != 0 ? *reinterpret_cast<const std::u16string*>(w) : std::u16string();
            Assign(remembered(AssignmentDialog::ProgramLaunch),
                   {result.name, result.code, nullptr, path});
        }
        return std::intptr_t{0};
    });
    // The macro is found through the library's selected location, not through the message's
    // parameters.
    on(kMsgMacroSelected, [this](std::intptr_t, std::intptr_t) {
        OnMacroSelected();
        return std::intptr_t{0};
    });
}

void ButtonAssignmentController::RefreshButtonCaptions(int slot) {
    // Slots outside 0 to kProfileCount-1 are ignored. Button b's caption goes to control
    // kFirstButtonControl + b; a button with no key or no combo keeps its current caption.
    if (slot < 0 || slot >= kProfileCount) {
        return;
    }
    const ProfileImage& image = window_.store().profile(slot);
    for (int button = 0; button < ProfileImage::kKeyCount; ++button) {
        const KeyAssignment* key = image.Key(button);
        if (ui::CComboButton* combo = Combo(kFirstButtonControl + button);
            combo != nullptr && key != nullptr) {
            combo->SetText(QString::fromStdU16String(key->name));  // repaints when it changes
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

ui::CComboButton* ButtonAssignmentController::Combo(std::intptr_t control) const {
    // Identities that are not button controls are rejected before any widget lookup, so a stale or
    // foreign wParam yields nullptr.
    if (ButtonOfControl(static_cast<int>(control)) < 0) {
        return nullptr;
    }
    return window_.Find<ui::CComboButton>(static_cast<int>(control));
}

void ButtonAssignmentController::SetComboOpen(std::intptr_t control, bool open) {
    // Sets the combo's open look and repaints its rectangle; a non-button control changes nothing.
    if (ui::CComboButton* combo = Combo(control)) {
        combo->SetOpen(open);
        window_.InvalidateRect(combo->GetRect());
    }
}

CButtonComboPopup* ButtonAssignmentController::MainMenu() const {
    // dynamic_cast gives nullptr when slot 0 holds one of the other main-window menus, so that
    // case counts as no assignment menu open.
    return dynamic_cast<CButtonComboPopup*>(window_.Popup(kMainMenuSlot));
}

CAssignmentPopup* ButtonAssignmentController::Submenu(AssignmentMenu menu) const {
    const SubmenuInfo* info = FindSubmenu(menu);
    return info != nullptr ? dynamic_cast<CAssignmentPopup*>(window_.Popup(info->slot)) : nullptr;
}

bool ButtonAssignmentController::AnySubmenuOpen() const {
    return std::any_of(std::begin(kSubmenus), std::end(kSubmenus),
                       [this](const SubmenuInfo& info) { return Submenu(info.menu) != nullptr; });
}

int ButtonAssignmentController::ScreenBottom() const {
    const QRect& screen = window_.environment().screenArea;
    // Top plus height is one row past the last row of the area. For example, top 0 and height 1080
    // give 1080.
    return screen.top() + screen.height();
}

int ButtonAssignmentController::ScreenTop() const {
    return window_.environment().screenArea.top();
}

void ButtonAssignmentController::OpenAssignmentMenu(int control) {
    ui::CComboButton* combo = Combo(control);
    if (combo == nullptr) {
        return;
    }
    // A menu still open for another button lets go of that button first.
    if (const CButtonComboPopup* open = MainMenu(); open != nullptr && open->tag() != control) {
        SetComboOpen(open->tag(), false);
    }
    // Open submenus close before the new main menu is made. CloseSubmenus also raises the old main
    // menu, which SetPopup replaces below.
    CloseSubmenus();
    combo->SetOpen(true);
    window_.InvalidateRect(combo->GetRect());

    // The tenth-button flag decides whether entries that need a tenth button are listed, which
    // changes the menu's height used below.
    auto* menu = new CButtonComboPopup(window_.context(), window_.deviceState().tenthButton);
    const ui::WinRect r = combo->GetRect();
    // The corner lies kMenuLeftFromCombo units right of the combo's left edge and
    // kMenuRiseAboveComboBottom units above its bottom, in global screen pixels.
    const QPoint corner =
        window_.mapToGlobal(QPoint(r.left + window_.Units(kMenuLeftFromCombo),
                                   r.bottom - window_.Units(kMenuRiseAboveComboBottom)));
    // Near the screen's bottom the menu moves up so that it stays on the screen. Its height
    // counts as well as the fixed test height: the twenty entries are taller than that.
    const int bottom = ScreenBottom();
    int top = corner.y();
    // Example at one pixel per unit: with the screen bottom at 1080 and the corner at 900, 900 +
    // 314 > 1080, so the menu moves. With twenty entries (20 × 22 + 2 = 442 high), top becomes
    // min(1080 − 294, 1080 − 442) = 638.
    mainMenuMoved_ =
        top + window_.Units(kMenuTestHeight) > bottom || top + menu->WindowHeight() > bottom;
    if (mainMenuMoved_) {
        top = std::min(bottom - window_.Units(kMovedMenuHeight), bottom - menu->WindowHeight());
    }
    // The top clamp comes last, so on a screen shorter than the menu the top edge wins and the
    // menu runs past the bottom.
    top = std::max(top, ScreenTop());
    mainMenuTop_ = top;

    window_.SetPopup(kMainMenuSlot, menu);  // closes what the slot held
    const int extent = window_.Units(kRequestedExtent);
    // The control becomes the popup's tag, which the lost, open and submenu handlers compare
    // against.
    menu->Create(&window_, {corner.x(), top, corner.x() + extent, top + extent}, kMsgMenuChoice,
                 control);
}

void ButtonAssignmentController::OpenSubmenu(AssignmentMenu which, int control) {
    const SubmenuInfo* info = FindSubmenu(which);
    const CButtonComboPopup* menu = MainMenu();
    ui::CComboButton* combo = Combo(control);
    // Only the open main menu of that button asks; a late request finds nothing to follow.
    if (info == nullptr || menu == nullptr || menu->tag() != control || combo == nullptr ||
        window_.Popup(info->slot) != nullptr) {
        return;
    }
    // Only one submenu stays open. This submenu's slot was checked empty above, so only the others
    // actually close.
    for (const SubmenuInfo& other : kSubmenus) {
        window_.ClosePopup(other.slot);
    }
    CAssignmentPopup* submenu = info->make(window_.context());
    const ui::WinRect r = combo->GetRect();
    const QPoint corner =
        window_.mapToGlobal(QPoint(r.right + window_.Units(kSubmenuLeftFromComboRight), r.bottom));
    // Example at one pixel per unit: with the DPI submenu and the combo's bottom at global 500,
    // top is 500 + 102 = 602. If the main menu moved to 638, top is 638 + 118 = 756 instead.
    int top = mainMenuMoved_ ? mainMenuTop_ + window_.Units(info->movedOffset)
                             : corner.y() + window_.Units(info->offset);
    // Kept on screen: no lower than the screen's bottom minus the submenu's height, then no higher
    // than the screen's top, which wins on a short screen.
    top = std::max(std::min(top, ScreenBottom() - submenu->WindowHeight()), ScreenTop());

    window_.SetPopup(info->slot, submenu);
    const int extent = window_.Units(kRequestedExtent);
    // Results come back under this row's result message with the control as wParam.
    submenu->Create(&window_, {corner.x(), top, corner.x() + extent, top + extent},
                    info->resultMessage, control);
}

void ButtonAssignmentController::CloseSubmenus() {
    // Only the submenus close. The main menu, if open, is raised and activated so it is in front
    // again.
    for (const SubmenuInfo& info : kSubmenus) {
        window_.ClosePopup(info.slot);
    }
    if (CButtonComboPopup* menu = MainMenu()) {
        menu->raise();
        menu->activateWindow();
    }
}

void ButtonAssignmentController::CloseMenus() {
    // Slot 0 is closed only when it holds the assignment menu, so other main-window menus sharing
    // the slot are left alone.
    for (const SubmenuInfo& info : kSubmenus) {
        window_.ClosePopup(info.slot);
    }
    if (MainMenu() != nullptr) {
        window_.ClosePopup(kMainMenuSlot);
    }
}

void ButtonAssignmentController::RaiseSubmenus() {
    for (const SubmenuInfo& info : kSubmenus) {
        if (CAssignmentPopup* submenu = Submenu(info.menu)) {
            submenu->raise();
            submenu->activateWindow();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Messages

std::intptr_t ButtonAssignmentController::OnButtonCombo(std::intptr_t wParam,
                                                        std::intptr_t lParam) {
    // lParam names the notice and wParam the control; any other notice is ignored. The picture
    // area is given in pixels and converted by PxBox.
    if (lParam == ui::kNoticeClicked) {
        OpenAssignmentMenu(static_cast<int>(wParam));
    } else if (lParam == ui::kNoticePointerEntered || lParam == ui::kNoticePointerLeft) {
        // The picture shows which button the pointer is on.
        window_.InvalidateRect(
            window_.PxBox(kPictureLeft, kPictureTop, kPictureWidth, kPictureHeight));
    }
    return 0;
}

std::intptr_t ButtonAssignmentController::OnMenuChoice(std::intptr_t wParam, std::intptr_t lParam) {
    // wParam 0 is the main menu asking to bring its submenus back in front, not a choice.
    if (wParam == 0) {
        RaiseSubmenus();
        return 0;
    }
    if (lParam != 0) {
        // A copy: the result lives in the popup, which the assignment closes.
        const MenuResult result = *reinterpret_cast<const MenuResult*>(lParam);
        Assign(static_cast<int>(wParam), ChoiceOf(result));
    }
    return 0;
}

std::intptr_t ButtonAssignmentController::OnMainMenuLost(std::intptr_t wParam,
                                                         std::intptr_t lParam) {
    // Only a notice with lParam 0 counts, and only while no submenu is open. A main menu with an
    // open submenu stays, and that submenu's lost handler closes both.
    if (lParam != 0 || AnySubmenuOpen()) {
        return 0;
    }
    SetComboOpen(wParam, false);
    // The slot closes only while it still holds this control's menu, so a newer menu for another
    // button stays.
    if (const CButtonComboPopup* menu = MainMenu(); menu != nullptr && menu->tag() == wParam) {
        window_.ClosePopup(kMainMenuSlot);
    }
    return 0;
}

std::intptr_t ButtonAssignmentController::OnSubmenuLost(const SubmenuInfo& info,
                                                        std::intptr_t wParam,
                                                        std::intptr_t lParam) {
    // Notices of another popup kind, or for a submenu already closed, are ignored.
    if (lParam != info.kind || Submenu(info.menu) == nullptr) {
        return 0;
    }
    // The pointer went back onto the main menu: its entries decide what stays open.
    if (const CButtonComboPopup* menu = MainMenu(); menu != nullptr && menu->tracking()) {
        return 0;
    }
    if (ui::CComboButton* combo = Combo(wParam)) {
        window_.InvalidateRect(combo->GetRect());
    }
    // When this was the last submenu, the main menu and the combo's open look go too, because
    // OnMainMenuLost skipped closing them while a submenu was open.
    window_.ClosePopup(info.slot);
    if (!AnySubmenuOpen()) {
        if (MainMenu() != nullptr) {
            window_.ClosePopup(kMainMenuSlot);
        }
        SetComboOpen(wParam, false);
    }
    return 0;
}

void ButtonAssignmentController::OnDialogEntry(AssignmentDialog dialog, int runMessage,
                                               std::intptr_t control) {
    // The menus close and the control is stored for this dialog before the run message is posted,
    // so the later result lands on this button even though the result message carries no control.
    SetComboOpen(control, false);
    CloseMenus();
    rememberedControls_.at(static_cast<size_t>(dialog)) = static_cast<int>(control);
    window_.PostMessage(runMessage, control, 0);
}

void ButtonAssignmentController::Assign(int control, const ButtonChoice& choice) {
    // An identity that is not a button control only closes the menus. Otherwise the caption is set
    // first, then the assignment goes into the current profile image, and the returned guard
    // decides what follows.
    ui::CComboButton* combo = Combo(control);
    if (combo == nullptr) {
        CloseMenus();
        return;
    }
    combo->SetText(QString::fromStdU16String(choice.name));
    const LeftClickGuard guard =
        SetButtonFunction(window_.CurrentImage(), control, choice, window_.language());
    combo->SetOpen(false);
    window_.InvalidateRect(combo->GetRect());
    CloseMenus();
    // ApplyProfile marks the buttons as pending and starts the apply timer, so the profile is not
    // written here.
    if (guard == LeftClickGuard::ApplyProfile) {
        window_.SetWritePending(kFlagButtons);
        window_.StartApplyTimer();
        return;
    }
    // The last left click was put back; nothing goes to the mouse, and the user is told why
    // once the menu has gone.
    combo->SetText(window_.LanguageText(kTextLeftClick));
    window_.SetTimer(kTimerButtonAttention, kAttentionDelayMs);
}

// ---------------------------------------------------------------------------------------------
// Dialogs

void ButtonAssignmentController::RunFireKeyDialog() {
    // The dialog lives on the stack only for the duration of RunDialog; its choice comes back as a
    // result message handled in RegisterHandlers.
    CFireKeyDlg dialog(window_.context(), window_, &window_);
    window_.RunDialog(dialog);
}

void ButtonAssignmentController::RunShortcutDialog() {
    CShortcutDlg dialog(window_.context(), window_, &window_);
    window_.RunDialog(dialog);
}

void ButtonAssignmentController::RunQuickLaunchDialog() {
    CQuickLaunchDlg dialog(window_.context(), window_, &window_);
    window_.RunDialog(dialog);
}

void ButtonAssignmentController::RunMacroSelectDialog() {
    // The macro dialog also gets the library, whose selected location OnMacroSelected reads
    // afterwards.
    CMacroSelectDlg dialog(window_.context(), window_.library(), window_, &window_);
    window_.RunDialog(dialog);
}

void ButtonAssignmentController::OnMacroSelected() {
    const MacroLibrary& library = window_.library();
    const MacroLibraryItem* item = library.ItemAt(library.selected);
    // Nothing is assigned when the selected location names no item, or an item that is not a
    // macro.
    if (item == nullptr || !item->IsMacro()) {
        return;
    }
    // The name comes from the language and the item's name, and the code is kMacroSelectionCode.
    // The macro is passed as a raw pointer from get(), so the library keeps ownership.
    Assign(RememberedControl(AssignmentDialog::MacroSelection),
           {MacroSelectionAssignmentName(window_.language(), item->name), kMacroSelectionCode,
            item->macro.get(), std::u16string()});
}

}  // namespace tarvex::app

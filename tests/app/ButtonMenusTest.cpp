// The button assignment menus on the main window, driven through the popups' own pointer
// routing, with the virtual mouse and the virtual clock: what a choice stores, what reaches the
// mouse, where the menus open, how they close, the left-click guard and the dialog entries.
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <utility>

#include "AppFixture.h"
#include "app/AppIds.h"
#include "app/buttons/ButtonAssignmentController.h"
#include "app/buttons/CAssignmentPopup.h"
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
#include "device/DevicePayloads.h"
#include "input/MacroLibrary.h"
#include "ui/controls/CComboButton.h"
#include "ui/controls/CEditShowList.h"
#include "ui/dialogs/CAttentionDlg.h"

namespace tarvex::app::test {
namespace {

using Controller = ButtonAssignmentController;

// Control ids of the button combos; Key() subtracts kButton0 to reach the profile's key index, so
// kButton3 (2016) is key 3 and kButton4 (2017) is key 4.
constexpr int kButton0 = 2013;  // holds the left click by default
constexpr int kButton3 = 2016;
constexpr int kButton4 = 2017;
// Key index 9 (2022 - 2013); the screen-bottom test opens its menu to make the menu move up.
constexpr int kLowestButton = 2022;

// Main-menu entries.
constexpr int kEntryRightClick = 2;
// These are entry values passed to EntryRect and Press, not positions in items(): with 19 entries
// the last still has value 20.
constexpr int kEntryDpi = 6;
constexpr int kEntryMacro = 9;
constexpr int kEntryMedia = 11;
// Present only while deviceState().tenthButton is set; otherwise its EntryRect is empty.
constexpr int kEntryTenth = 19;
constexpr int kEntryDisabled = 20;

// Language texts.
constexpr int kTextLeftClick = 20;
// Indices into the window's language table, read through LanguageText or Text.
constexpr int kTextDisabled = 34;
constexpr int kTextPlayPause = 49;
constexpr int kTextMacroPrefix = 190;
constexpr int kTextChooseAMacro = 234;

// Integer midpoint; for example {1, 23, 161, 45} gives (81, 34), and odd sums round toward zero.
QPoint Centre(const ui::WinRect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A click on a dialog's control through the dialog's pointer routing.
void ClickControl(ui::CDlgBase& dialog, int id) {
    // The ASSERT only returns from this helper, so a missing control fails the test but the caller
    // keeps running.
    const ui::CControlBase* control = dialog.FindControl(id);
    ASSERT_NE(control, nullptr) << "no control " << id;
    const QPoint p = Centre(control->GetRect());
    // Move, down, then up at the same point, so the dialog sees the pointer over the control
    // before the press, as with a real click.
    dialog.RouteMouseMove(p.x(), p.y());
    dialog.RouteLeftDown(p.x(), p.y());
    dialog.RouteLeftUp(p.x(), p.y());
}

// Drives the main window's ButtonAssignmentController and its popups through the same pointer
// routing the popups use themselves.
class ButtonMenus : public AppTest {
  protected:
    Controller& buttons() { return window->buttons(); }

    // Clicking the combo opens its menu; the controller's MainMenu() is null if nothing opened.
    CButtonComboPopup* OpenMenu(int control) {
        Click(control);
        return buttons().MainMenu();
    }
    // The pointer onto an entry of a menu, through the popup's own routing.
    static void Hover(CAssignmentPopup* popup, int entry) {
        ASSERT_NE(popup, nullptr);
        // An empty rectangle means the popup has no such entry (the tenth-button entry with the
        // flag off), so the test stops here instead of routing to a wrong point.
        const ui::WinRect r = popup->EntryRect(entry);
        ASSERT_FALSE(r.IsEmpty()) << "no entry " << entry;
        popup->RouteMove(Centre(r).x(), Centre(r).y());
    }
    // Hovers first so the entry is under the pointer (and any submenu opens) before the press and
    // release at the same centre.
    static void Press(CAssignmentPopup* popup, int entry) {
        Hover(popup, entry);
        const QPoint p = Centre(popup->EntryRect(entry));
        popup->RouteLeftDown(p.x(), p.y());
        popup->RouteLeftUp(p.x(), p.y());
    }

    // Dereferenced without a check, so this is only meant for the ten button combo ids, whose
    // offsets from kButton0 are valid key indices.
    const KeyAssignment& Key(int control) {
        return *window->CurrentImage().Key(control - kButton0);
    }
    ui::CComboButton* Combo(int control) { return window->Find<ui::CComboButton>(control); }
    std::u16string Text(int index) { return window->LanguageText(index).toStdU16String(); }
    // A popup's geometry is in screen coordinates; a null popup gives an empty QRect, so the
    // comparisons fail instead of crashing.
    QRect Global(const QWidget* popup) { return popup != nullptr ? popup->geometry() : QRect(); }
};

TEST_F(ButtonMenus, MultimediaPlayPauseForButtonFourReachesTheMouseInOneWrite) {
    Start();
    CButtonComboPopup* menu = OpenMenu(kButton4);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->tag(), kButton4);
    EXPECT_TRUE(Combo(kButton4)->IsOpen());

    Hover(menu, kEntryMedia);
    CAssignmentPopup* media = buttons().Submenu(AssignmentMenu::Multimedia);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->tag(), kButton4);
    // Cleared so that CommandFrames below sees only what this one choice sends.
    mouse->ClearTransfers();
    // Entry 5 of the multimedia submenu; the expectations below show that it is the play/pause
    // entry.
    Press(media, 5);

    EXPECT_EQ(Combo(kButton4)->GetText(), window->LanguageText(kTextPlayPause));
    EXPECT_EQ(Key(kButton4).name, Text(kTextPlayPause));
    EXPECT_EQ(Key(kButton4).value, MakeCode(FunctionClass::ConsumerKey, 0xCD, 0x00));
    EXPECT_FALSE(Combo(kButton4)->IsOpen());
    EXPECT_EQ(buttons().MainMenu(), nullptr);
    EXPECT_EQ(buttons().Submenu(AssignmentMenu::Multimedia), nullptr);
    // A choice only marks the buttons as pending and arms a 20 ms apply timer; frames leave only
    // when that timer fires.
    EXPECT_TRUE(window->IsWritePending(kFlagButtons));
    EXPECT_EQ(window->TimerInterval(kTimerApply), 20);
    EXPECT_TRUE(CommandFrames().empty()) << "nothing goes out before the apply timer";

    RunApplyTimer();
    // One write of the buttons command (its two packets, as the mouse has a tenth button),
    // with button 4 in the mouse's fourth place.
    const auto frames = CommandFrames();
    // Two frames that both carry command 0x01, the two packets of a single buttons write.
    ASSERT_EQ(CommandsSent(), (std::vector<int>{0x01, 0x01}));
    EXPECT_EQ(frames[0][3], 0x02);
    EXPECT_EQ(frames[1][3], 0x12);
    // Bytes 5 + 9 to 5 + 12: at three bytes a place from offset 5, that is place index 3, the
    // fourth place.
    const std::vector<std::uint8_t> place(frames[0].begin() + 5 + 9, frames[0].begin() + 5 + 12);
    EXPECT_EQ(place, (std::vector<std::uint8_t>{0x80, 0xCD, 0x00}));
    // The whole buttons payload built from the current image matches what the mouse stores, not
    // just the one place that changed.
    EXPECT_EQ(mouse->Settings().buttons, BuildButtonsPayload(window->CurrentImage()));

    // The apply timer runs once and clears the pending flag, so a second tick would send nothing
    // again.
    EXPECT_FALSE(window->IsTimerActive(kTimerApply));
    EXPECT_FALSE(window->IsWritePending(kFlagButtons)) << "the change went out once";
}

TEST_F(ButtonMenus, HoverSwapsSubmenusAndAReleaseOnASubmenuEntryChoosesNothing) {
    Start();
    const KeyAssignment before = Key(kButton3);
    CButtonComboPopup* menu = OpenMenu(kButton3);

    // Only one submenu is open at a time: hovering the media entry closes the DPI submenu before
    // the media one opens.
    Hover(menu, kEntryDpi);
    EXPECT_NE(buttons().Submenu(AssignmentMenu::Dpi), nullptr);
    Hover(menu, kEntryMedia);
    EXPECT_EQ(buttons().Submenu(AssignmentMenu::Dpi), nullptr);
    EXPECT_NE(buttons().Submenu(AssignmentMenu::Multimedia), nullptr);

    // The same entry again opens nothing new; a release on it chooses nothing.
    CAssignmentPopup* media = buttons().Submenu(AssignmentMenu::Multimedia);
    // A press on an entry that owns a submenu keeps the same submenu object (not reopened), keeps
    // the main menu, stores nothing and starts no timer.
    Press(menu, kEntryMedia);
    EXPECT_EQ(buttons().Submenu(AssignmentMenu::Multimedia), media);
    EXPECT_EQ(buttons().MainMenu(), menu);
    EXPECT_TRUE(Combo(kButton3)->IsOpen());
    EXPECT_EQ(Key(kButton3).value, before.value);
    EXPECT_FALSE(window->IsTimerActive(kTimerApply));

    // An entry without a submenu closes the open one.
    Hover(menu, kEntryRightClick);
    // The main menu stays open; only its submenu closes.
    EXPECT_FALSE(buttons().AnySubmenuOpen());
    EXPECT_EQ(buttons().MainMenu(), menu);
}

TEST_F(ButtonMenus, TheTenthButtonEntryFollowsTheFlagAndEntryTwentyStillDisables) {
    struct Case {
        bool tenthButton;
        size_t entries;
    };
    // Each case starts a fresh window because the flag is set after Start, and it must be in place
    // before the menu is built.
    for (const Case c : {Case{true, 20}, Case{false, 19}}) {
        SCOPED_TRACE(c.tenthButton ? "tenth button" : "no tenth button");
        window.reset();
        mouse.reset();
        Start();
        // Set before OpenMenu, so the main menu's entry list is built from it.
        window->deviceState().tenthButton = c.tenthButton;
        CButtonComboPopup* menu = OpenMenu(kButton3);
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->items().size(), c.entries);
        // Each entry is 22 px tall with a 1 px border above and below: 20 entries give 442 px and
        // 19 give 420.
        EXPECT_EQ(menu->height(), static_cast<int>(c.entries) * 22 + 2);
        EXPECT_EQ(menu->width(), 162);
        EXPECT_EQ(menu->EntryRect(kEntryTenth).IsEmpty(), !c.tenthButton);
        EXPECT_EQ(menu->items().back().value, kEntryDisabled);
        // The last entry is inset by 1 px; with 20 entries its top is 1 + 22 * 19 = 419 and its
        // bottom 441, inside a 162 px wide menu.
        EXPECT_EQ(menu->items().back().rect,
                  (ui::WinRect{1, 1 + 22 * static_cast<int>(c.entries - 1), 161,
                               1 + 22 * static_cast<int>(c.entries)}));

        Press(menu, kEntryDisabled);
        EXPECT_EQ(Key(kButton3).value, kDisabledCode);
        EXPECT_EQ(Key(kButton3).name, Text(kTextDisabled));
    }
}

TEST_F(ButtonMenus, NearTheScreenBottomTheMenuAndItsSubmenusMoveUpAndStayOnTheScreen) {
    struct Submenu {
        int entry;
        AssignmentMenu menu;
        int offset;
        int movedOffset;
    };
    // offset is the submenu's top minus the combo's bottom when there is room below; movedOffset
    // is its top minus the moved menu's top.
    const Submenu submenus[] = {
        {6, AssignmentMenu::Dpi, 102, 118},
        {15, AssignmentMenu::DpiLock, 296, 118},
        {13, AssignmentMenu::WindowManagement, 257, 176},
        {12, AssignmentMenu::Office, 235, 110},
        {11, AssignmentMenu::Multimedia, 213, 89},
    };
    Start();
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    const ui::WinRect combo = Combo(kLowestButton)->GetRect();

    // Plenty of room below: beside the combo, and each submenu at its own offset.
    window->SetScreenArea({0, 0, 1920, 2000});
    CButtonComboPopup* menu = OpenMenu(kLowestButton);
    ASSERT_NE(menu, nullptr);
    // In window coordinates the menu opens at the combo's left + 161 and its bottom - 20, mapped
    // to the screen through origin.
    EXPECT_EQ(Global(menu).topLeft(), origin + QPoint(combo.left + 161, combo.bottom - 20));
    for (const Submenu& s : submenus) {
        SCOPED_TRACE(s.entry);
        Hover(menu, s.entry);
        const QRect sub = Global(buttons().Submenu(s.menu));
        // QRect::right() is left + width - 1, so + 1 is the first column after the main menu.
        EXPECT_EQ(sub.left(), Global(menu).right() + 1) << "it opens at the menu's right edge";
        EXPECT_EQ(sub.top(), origin.y() + combo.bottom + s.offset);
    }
    // Hovering an entry without a submenu closes the last submenu before the menu is opened again.
    Hover(menu, kEntryRightClick);

    // The screen ends with the window: the menu moves up until it ends with the screen, and
    // the submenus keep their places relative to it, all on the screen.
    const int screenBottom = origin.y() + window->height();
    window->SetScreenArea({0, 0, 1920, screenBottom});
    menu = OpenMenu(kLowestButton);
    ASSERT_NE(menu, nullptr);
    const QRect moved = Global(menu);
    EXPECT_EQ(moved.left(), origin.x() + combo.left + 161);
    // top + height is the first row past the menu, so its last row is the screen's last row.
    EXPECT_EQ(moved.top() + moved.height(), screenBottom);
    EXPECT_LT(moved.top(), origin.y() + combo.bottom - 20);
    for (const Submenu& s : submenus) {
        SCOPED_TRACE(s.entry);
        Hover(menu, s.entry);
        const QRect sub = Global(buttons().Submenu(s.menu));
        EXPECT_EQ(sub.top(), moved.top() + s.movedOffset);
        EXPECT_LE(sub.top() + sub.height(), screenBottom);
        // The submenu still lies beside the entry that opened it.
        const ui::WinRect entry = menu->EntryRect(s.entry);
        // EntryRect is in menu coordinates, hence the moved.top() offset; the two checks require
        // the submenu's span to overlap the entry's span.
        EXPECT_LT(sub.top(), moved.top() + entry.bottom);
        EXPECT_GT(sub.top() + sub.height(), moved.top() + entry.top);
    }

    // The first button's menu fits beside it on the same screen.
    Hover(menu, kEntryRightClick);
    // The same short screen: the first combo is higher, so its menu opens at its usual place with
    // no move.
    const ui::WinRect first = Combo(kButton0)->GetRect();
    menu = OpenMenu(kButton0);
    EXPECT_EQ(Global(menu).top(), origin.y() + first.bottom - 20);
}

TEST_F(ButtonMenus, LosingActivationClosesTheMenusUnlessTheyAreStillInUse) {
    Start();
    // The main menu alone: it closes and its button lets go.
    CButtonComboPopup* menu = OpenMenu(kButton3);
    // With no submenu open, losing activation closes the menu and lets the combo go.
    menu->LostActivation();
    EXPECT_EQ(buttons().MainMenu(), nullptr);
    EXPECT_FALSE(Combo(kButton3)->IsOpen());

    // With a submenu open the main menu stays, and so does the submenu while the pointer is
    // on the main menu.
    menu = OpenMenu(kButton3);
    Hover(menu, kEntryDpi);
    CAssignmentPopup* dpi = buttons().Submenu(AssignmentMenu::Dpi);
    // With a submenu open, the main menu ignores its own loss of activation.
    menu->LostActivation();
    EXPECT_EQ(buttons().MainMenu(), menu);
    // Still true after Hover, because the pointer has not left the main menu.
    ASSERT_TRUE(menu->tracking());
    // A submenu's loss is ignored while the main menu is tracking the pointer.
    dpi->LostActivation();
    EXPECT_EQ(buttons().Submenu(AssignmentMenu::Dpi), dpi);

    // Once the pointer has left the main menu, the submenu's loss closes everything; a notice
    // of another kind or of a submenu that is not open changes nothing.
    QEvent leave(QEvent::Leave);
    // The Leave event is what clears tracking; no pointer move is routed here.
    QCoreApplication::sendEvent(menu, &leave);
    ASSERT_FALSE(menu->tracking());
    // Neither posted notice closes anything; only the DPI popup's own LostActivation below does.
    window->SendMessage(kMsgMediaMenuLost, kButton3, 3);
    window->SendMessage(kMsgDpiMenuLost, kButton3, 3);
    EXPECT_EQ(buttons().Submenu(AssignmentMenu::Dpi), dpi);
    EXPECT_EQ(buttons().MainMenu(), menu);
    dpi->LostActivation();
    EXPECT_FALSE(buttons().AnySubmenuOpen());
    EXPECT_EQ(buttons().MainMenu(), nullptr);
    EXPECT_FALSE(Combo(kButton3)->IsOpen());
    // Closing the menus this way stores nothing, so no apply is scheduled.
    EXPECT_FALSE(window->IsTimerActive(kTimerApply));
}

TEST_F(ButtonMenus, ALeftClickTakenFromTheLastButtonComesBackWithANoticeAndNothingIsSent) {
    Start();
    // Another button: stored, and the apply timer starts.
    Press(OpenMenu(kButton3), kEntryRightClick);
    EXPECT_EQ(Key(kButton3).value, MakeCode(FunctionClass::MouseButton, kButtonRight));
    EXPECT_EQ(window->TimerInterval(kTimerApply), 20);
    // Flushes this write so the later empty-frames check covers only the guarded choice.
    RunApplyTimer();

    // The only left click: it stays, the caption says so, and a notice follows 100 ms later.
    mouse->ClearTransfers();
    modals.clear();
    Press(OpenMenu(kButton0), kEntryRightClick);
    // The right-click choice is refused: the key keeps the left-click code and name, and nothing
    // is marked for writing.
    EXPECT_EQ(Key(kButton0).value, kLeftClickCode);
    EXPECT_EQ(Key(kButton0).name, Text(kTextLeftClick));
    EXPECT_EQ(Combo(kButton0)->GetText(), window->LanguageText(kTextLeftClick));
    EXPECT_FALSE(window->IsTimerActive(kTimerApply));
    EXPECT_FALSE(window->IsWritePending(kFlagButtons));
    // The notice is delayed through a 100 ms timer rather than shown at once, so no modal has run
    // yet.
    EXPECT_EQ(window->TimerInterval(kTimerButtonAttention), 100);
    EXPECT_TRUE(modals.empty());

    QString title;
    QString message;
    // Records the notice's texts and answers 1, so the modal returns without a user.
    modalAnswer = [&](ui::CDlgBase& dialog) {
        if (auto* attention = dynamic_cast<ui::CAttentionDlg*>(&dialog)) {
            title = attention->title();
            message = attention->message();
        }
        return 1;
    };
    // Firing the timer shows the notice once; the timer does not stay active after it.
    window->FireTimer(kTimerButtonAttention);
    EXPECT_EQ(ModalCount("CAttentionDlg"), 1);
    EXPECT_EQ(title, window->LanguageText(kTextAttentionTitle));
    EXPECT_EQ(message, window->LanguageText(kTextButtonRestored));
    EXPECT_FALSE(window->IsTimerActive(kTimerButtonAttention));
    // The refused choice sent no frame at all since the clear above.
    EXPECT_TRUE(CommandFrames().empty());
}

TEST_F(ButtonMenus, ADialogEntryClosesTheMenuBeforeItsDialogAndACancelChangesNothing) {
    struct Case {
        int entry;
        const char* dialog;
        AssignmentDialog kind;
    };
    const Case cases[] = {
        {7, "CFireKeyDlg", AssignmentDialog::FireKey},
        {kEntryMacro, "CMacroSelectDlg", AssignmentDialog::MacroSelection},
        {10, "CShortcutDlg", AssignmentDialog::ShortcutCapture},
        {16, "CQuickLaunchDlg", AssignmentDialog::ProgramLaunch},
    };
    Start();
    const KeyAssignment before = Key(kButton3);
    bool menuOpenDuringDialog = true;
    // Records whether the menu or its combo is still open while the dialog runs, then answers 0 so
    // the dialog ends without a result.
    modalAnswer = [&](ui::CDlgBase&) {
        menuOpenDuringDialog = buttons().MainMenu() != nullptr || Combo(kButton3)->IsOpen();
        return 0;
    };
    mouse->ClearTransfers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        modals.clear();
        // Reset for each case so a false left over from an earlier case cannot pass this one.
        menuOpenDuringDialog = true;
        Press(OpenMenu(kButton3), c.entry);
        EXPECT_EQ(buttons().MainMenu(), nullptr);
        EXPECT_FALSE(Combo(kButton3)->IsOpen());
        EXPECT_TRUE(modals.empty()) << "the dialog runs from the message queue";
        // The controller remembers which combo's menu opened the dialog, so the dialog's result
        // can go back to that button.
        EXPECT_EQ(buttons().RememberedControl(c.kind), kButton3);

        // Runs the posted event that opens the dialog, after the menu has already closed.
        ProcessPostedEvents();
        ASSERT_EQ(modals.size(), 1u);
        EXPECT_EQ(ModalCount(c.dialog), 1);
        EXPECT_FALSE(menuOpenDuringDialog);
        // A dialog answered with 0 leaves the button's value and name as they were.
        EXPECT_EQ(Key(kButton3).value, before.value);
        EXPECT_EQ(Key(kButton3).name, before.name);
        EXPECT_FALSE(window->IsTimerActive(kTimerApply));
    }
    EXPECT_TRUE(CommandFrames().empty());
}

TEST_F(ButtonMenus, TheCaptureDialogsResultsGoToTheButtonTheirEntryWasTakenFrom) {
    struct Case {
        int entry;
        const char* name;
        // Each case also fixes the value, name and URL the key must hold after OK.
        std::function<void(ui::CDlgBase&)> fill;  // what the user does before OK
        FunctionCode code;
        std::u16string buttonName;
        std::u16string url;
    };
    const Case cases[] = {
        {7, "fire key: the values it opens with", [](ui::CDlgBase&) {},
         MakeCode(FunctionClass::FireKey, 50, 0), u"Fire Key", u""},
        {10, "shortcut: Ctrl ticked",
         [](ui::CDlgBase& d) { ClickControl(d, CShortcutDlg::kIdCtrl); },
         MakeCode(FunctionClass::KeyboardKey, 0x01, 0), u"Ctrl", u""},
        {16, "program launch: a chosen file",
         [](ui::CDlgBase& d) { ClickControl(d, CQuickLaunchDlg::kIdBrowse); },
         MakeCode(FunctionClass::SpecialFunction, kSpecialProgramLaunch), u"calc",
         u"/opt/tools/calc"},
    };
    // Replaces the file chooser with one that returns a fixed path, so Browse needs no user; it is
    // cleared again after the loop.
    CQuickLaunchDlg::SetFileChooser(
        [](QWidget*, const QString&) { return QString("/opt/tools/calc"); });
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stopped for each case, so the 20 ms interval checked below comes from this case's
        // choice.
        window->KillTimer(kTimerApply);
        // The modal lambda captures by reference, so it reads the case through this pointer.
        const Case* current = &c;
        modalAnswer = [&](ui::CDlgBase& dialog) {
            // Notices are answered with 1 so they cannot hold up the capture dialog.
            if (dynamic_cast<ui::CAttentionDlg*>(&dialog) != nullptr) {
                return 1;
            }
            current->fill(dialog);
            // OK is clicked through the dialog's routing, and result() returns what OK set.
            ClickControl(dialog, ui::kMsgOk);
            return dialog.result();
        };
        Press(OpenMenu(kButton4), c.entry);
        ProcessPostedEvents();
        EXPECT_EQ(Key(kButton4).value, c.code);
        EXPECT_EQ(Key(kButton4).name, c.buttonName);
        EXPECT_EQ(Key(kButton4).URL, c.url);
        EXPECT_EQ(Combo(kButton4)->GetText(), QString::fromStdU16String(c.buttonName));
        EXPECT_EQ(window->TimerInterval(kTimerApply), 20);
    }
    CQuickLaunchDlg::SetFileChooser(nullptr);
    modalAnswer = nullptr;
    mouse->ClearTransfers();
    // One apply sends all three choices; the mouse's buttons must equal the payload built from the
    // final image.
    RunApplyTimer();
    EXPECT_EQ(mouse->Settings().buttons, BuildButtonsPayload(window->CurrentImage()));
}

TEST_F(ButtonMenus, AChosenMacroGoesToTheButtonAndItsStreamToTheMouse) {
    Start();
    MacroLibrary& library = window->library();
    library.CreateFolder(0, 0, 0, u"games");
    const MacroLocation at = library.CreateMacro(0, 0, 0, u"m");
    Macro& macro = *library.ItemAt(at)->macro;
    // Key 0x41 pressed, a 50 delay, then released: three actions, counted into
    // MacroCommandActionNum.
    macro.InsertAction(0, MacroAction::Key(0x41, false));
    macro.InsertAction(1, MacroAction::Delay(50));
    macro.InsertAction(2, MacroAction::Key(0x41, true));
    macro.MacroCommandActionNum = CountCommandActions(macro);
    macro.MacroKeyLoopType = 2;
    macro.MacroKeyLoopNum = 1;

    // Nothing, then the folder, then the macro is selected when OK is pressed: the first two
    // are refused with a notice and the dialog stays.
    std::vector<QString> notices;
    modalAnswer = [&](ui::CDlgBase& dialog) {
        if (auto* attention = dynamic_cast<ui::CAttentionDlg*>(&dialog)) {
            notices.push_back(attention->message());
            return 1;
        }
        auto* select = dynamic_cast<CMacroSelectDlg*>(&dialog);
        if (select == nullptr) {
            return 1;
        }
        const auto click = [&](QPoint p) {
            select->RouteMouseMove(p.x(), p.y());
            select->RouteLeftDown(p.x(), p.y());
            select->RouteLeftUp(p.x(), p.y());
        };
        const ui::WinRect tree = select->treeView().tree()->GetRect();
        const QPoint ok = Centre(select->FindControl(ui::kMsgOk)->GetRect());
        // One tree row is 20 scaled units tall; the clicks land at x + 40 units, on the names.
        const int row = select->Units(20);
        // OK with nothing selected, then with the folder selected: each is refused with a notice
        // and the dialog stays open.
        click(ok);
        click({tree.left + select->Units(40), tree.top + row / 2});  // the folder's name
        click(ok);
        click({tree.left + select->Units(40), tree.top + row + row / 2});
        click(ok);
        return select->result();
    };
    Press(OpenMenu(kButton3), kEntryMacro);
    ProcessPostedEvents();

    // Exactly two notices, one for each refused OK.
    EXPECT_EQ(notices, (std::vector<QString>(2, window->LanguageText(kTextChooseAMacro))));
    EXPECT_EQ(Key(kButton3).name, Text(kTextMacroPrefix) + u"m");
    // Before the apply the key holds the macro-selection code and the macro's index.
    EXPECT_EQ(Key(kButton3).value, kMacroSelectionCode);
    EXPECT_EQ(Key(kButton3).MacroKeyIndex, macro.MacroKeyIndex);
    EXPECT_EQ(Combo(kButton3)->GetText(), QString::fromStdU16String(Text(kTextMacroPrefix) + u"m"));

    mouse->ClearTransfers();
    RunApplyTimer();
    const std::vector<int> sent = CommandsSent();
    EXPECT_NE(std::find(sent.begin(), sent.end(), 0x01), sent.end()) << "the buttons";
    EXPECT_NE(std::find(sent.begin(), sent.end(), 0x11), sent.end()) << "the macros cleared";
    // After the apply the key's value is a macro-function code, no longer the selection code.
    EXPECT_EQ(Key(kButton3).value, MakeCode(FunctionClass::MacroFunction, 0x21, 0x01));
    // The stream stored in macro slot 1 is compared byte for byte.
    EXPECT_EQ(mouse->Settings().macros[1],
              (std::vector<std::uint8_t>{0x30, 0x32, 0x04, 0xB0, 0x00, 0x04}));
}

TEST_F(ButtonMenus, TheCaptionsShowTheButtonNamesOfTheProfileShown) {
    Start();
    // Edits profile 1 in the store directly, so the window's captions do not change until that
    // profile is selected.
    window->store().profile(1).Key(7)->name = u"Seven";
    EXPECT_NE(Combo(kButton0 + 7)->GetText(), "Seven");
    window->SelectProfile(1);
    EXPECT_EQ(Combo(kButton0 + 7)->GetText(), "Seven");
    // All captions are reloaded from the selected profile, not only the edited one.
    EXPECT_EQ(Combo(kButton0 + 1)->GetText(),
              QString::fromStdU16String(window->store().profile(1).Key(1)->name));
}

// ---- gallery ---------------------------------------------------------------------------------

// The menus side by side, each with the pointer on one entry, on a dark ground.
QImage MenuSheet(const std::vector<CAssignmentPopup*>& popups, double scale) {
    // Width is gap plus each menu's width plus a gap; two 162 px menus at scale 1 give 12 + 174 +
    // 174 = 360.
    const int gap = ui::Scaled(12, scale);
    int width = gap;
    int height = 0;
    for (const CAssignmentPopup* popup : popups) {
        width += popup->width() + gap;
        height = std::max(height, popup->height());
    }
    // Height is the tallest menu plus a gap above and below.
    QImage sheet(width, height + 2 * gap, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0x30, 0x30, 0x30));
    int x = gap;
    for (CAssignmentPopup* popup : popups) {
        QImage image(popup->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::magenta);  // shows through wherever the menu paints nothing
        popup->render(&image);
        // The temporary QPainter ends with the statement, so each drawing is finished before the
        // next one starts.
        QPainter(&sheet).drawImage(x, gap, image);
        x += popup->width() + gap;
    }
    return sheet;
}

// QString::number gives "1", "1.5" and "2", so the names end like "@1.5.png"; the directory is
// created on each call.
QString GalleryFile(const QString& name, double scale) {
    QDir().mkpath(TARVEX_GALLERY_DIR);
    return QString(TARVEX_GALLERY_DIR) + name + "@" + QString::number(scale) + ".png";
}

TEST_F(ButtonMenus, GalleryOfTheMenusAndTheMacroSelectionAtEachScale) {
    for (const double scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        window.reset();
        mouse.reset();
        // A fresh window and mouse for each scale, so the popups and the library start empty.
        Start({}, scale);
        const ui::UiContext& context = window->context();

        // Each menu with the pointer on an entry: the main menu on a submenu entry.
        CButtonComboPopup main(context, true);
        CDPIPopup dpi(context);
        CMultimediaPopup media(context);
        COfficePopup office(context);
        CWindowsManagePopup windows(context);
        CDPILockPopup lock(context);
        const std::pair<CAssignmentPopup*, int> hovered[] = {
            {&main, kEntryMedia}, {&dpi, 2}, {&media, 5}, {&office, 8}, {&windows, 1}, {&lock, 7},
        };
        std::vector<CAssignmentPopup*> popups;
        for (const auto& [popup, entry] : hovered) {
            Hover(popup, entry);
            // HoveredEntry confirms that the hover landed on the intended entry before the render.
            EXPECT_EQ(popup->HoveredEntry(), entry);
            popups.push_back(popup);
        }
        EXPECT_TRUE(MenuSheet(popups, scale).save(GalleryFile("buttons-menus", scale)));

        MacroLibrary& library = window->library();
        const MacroLocation folder = library.CreateFolder(0, 0, 0, u"Shooters");
        // Opened so that the macros created inside it appear as rows in the tree.
        library.ItemAt(folder)->folderOpen = 1;
        library.CreateMacro(1, 0, 0, u"Burst fire");
        library.CreateMacro(1, 0, 0, u"Reload and switch to the secondary weapon quickly");
        library.CreateFolder(0, 0, 0, u"Office");
        library.CreateMacro(0, 0, 0, u"Signature");
        CMacroSelectDlg select(context, library, *window, window.get());
        select.Initialize();
        const ui::WinRect tree = select.treeView().tree()->GetRect();
        const int row = select.Units(20);
        // The second row; the click selects the item that the next check finds at {1, 0, 0, 0}.
        const QPoint second(tree.left + select.Units(60), tree.top + row + row / 2);
        select.RouteMouseMove(second.x(), second.y());
        select.RouteLeftDown(second.x(), second.y());
        select.RouteLeftUp(second.x(), second.y());
        EXPECT_EQ(library.selected, (MacroLocation{1, 0, 0, 0}));
        EXPECT_TRUE(select.Render().save(GalleryFile("buttons-macro-select", scale)));
    }
}

}  // namespace
}  // namespace tarvex::app::test

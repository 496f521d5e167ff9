// The macro manager over the main window's library, on the virtual mouse and the virtual clock:
// recording from key events as the capture posts them, the insert menu and its limits, editing
// and deleting actions, the loop type and count, the tree's menu and the list commands with
// their file dialogs and refusals, closing and saving, and the stream the mouse gets for an
// edited macro once the manager has closed. And its pictures for the gallery.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "app/AppIds.h"
#include "app/buttons/KeyCapture.h"
#include "app/macros/CActionKeyModifyDlg.h"
#include "app/macros/CActionTimeModifyDlg.h"
#include "app/macros/CActionXYModifyDlg.h"
#include "app/macros/CComboActionInsertPopup.h"
#include "app/macros/CMacroKeyOrFolderNameDlg.h"
#include "app/macros/CMacroKeyRenameDlg.h"
#include "app/macros/CMacroListPopup.h"
#include "app/macros/CMacroManagerDlg.h"
#include "app/macros/MacroManagerIds.h"
#include "device/Reports.h"
#include "input/ButtonAssignment.h"
#include "input/FunctionCatalogue.h"
#include "input/MacroLibrary.h"
#include "input/MacroLibraryFile.h"
#include "storage/CStdioFileEx.h"
#include "storage/Utf.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CComboButton.h"
#include "ui/controls/CEditShowList.h"
#include "ui/controls/CImageShowList.h"
#include "ui/controls/ToolkitWords.h"
#include "ui/dialogs/CAttentionDlg.h"

namespace tarvex::app::test {
namespace {

using Insert = CComboActionInsertPopup;
using List = CMacroListPopup;

// The third and fourth button controls: kFirstButtonControl is button 1, so button 3 sits two
// controls on and button 4 three.
constexpr int kButton3 = kFirstButtonControl + 2;
constexpr int kButton4 = kFirstButtonControl + 3;

// Integer midpoints, rounded toward zero: a rect from 10 to 15 gives 12.
QPoint Centre(const ui::WinRect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The actions of a macro as numbers that read like their bytes: 0x41800000 for A released.
std::vector<std::uint32_t> Words(const Macro& macro) {
    // Byte 0 lands in the top byte, so a failed comparison prints the words in stored byte order.
    std::vector<std::uint32_t> words;
    // MacroActionNum bounds the loop; actions are read through GetAction one index at a time.
    for (std::uint32_t i = 0; i < macro.MacroActionNum; ++i) {
        const auto& b = macro.GetAction(i).bytes;
        // Bytes {0x41, 0x80, 0x00, 0x00} give 0x41800000; b[3] widens to 32 bits through the OR
        // with the shifted words.
        words.push_back((std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
                        (std::uint32_t{b[2]} << 8) | b[3]);
    }
    return words;
}

// Every modal dialog a test opens goes through modalAnswer. Attention dialogs add their message to
// notices and return attentionAnswer. Any other dialog is handed to dialogAnswer, or gets 0 when
// that is unset.
class MacroManager : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // Installed in SetUp so each test starts with this routing. The tests that replace
        // modalAnswer outright no longer collect notices.
        modalAnswer = [this](ui::CDlgBase& dialog) {
            if (auto* attention = dynamic_cast<ui::CAttentionDlg*>(&dialog)) {
                notices.push_back(attention->message());
                return attentionAnswer;
            }
            // 0 is the answer the tests treat as closing a dialog without OK.
            return dialogAnswer ? dialogAnswer(dialog) : 0;
        };
    }
    void TearDown() override {
        // The chooser is set through a static call. Its lambda captures a test's locals, so it is
        // cleared before those locals go out of scope.
        CMacroManagerDlg::SetFileChooser(nullptr);
        manager.reset();  // before the window it belongs to
        AppTest::TearDown();
    }

    MacroLibrary& Library() { return window->library(); }
    // The file the manager saves to unless OpenManager is given another path; the tests reload it
    // to see what was written.
    std::u16string LibraryPath() const { return MacroLibrary::FilePath(dir.DataFolder()); }
    QString Text(int index) const { return window->LanguageText(index); }

    // The manager over the window's library, as the macro manager button builds it.
    CMacroManagerDlg& OpenManager(std::u16string libraryPath = {}) {
        // The old manager is destroyed before the new one is built, so only one exists at a time;
        // the closing test expects the open one at slot 0 of OpenDialogTable.
        manager.reset();
        // The profile image is passed as a function, so each call returns whatever image the
        // window holds at that moment.
        manager = std::make_unique<CMacroManagerDlg>(
            window->context(), Library(),
            [this]() -> const ProfileImage& { return window->CurrentImage(); },
            libraryPath.empty() ? LibraryPath() : libraryPath, window.get());
        // Initialize runs before any routed input; every test opens the manager through here.
        manager->Initialize();
        return *manager;
    }

    // A macro at level 0 (or in the list below `folder`) holding `actions`.
    Macro& AddMacro(std::u16string name, const std::vector<MacroAction>& actions,
                    const MacroLocation* folder = nullptr) {
        // CreateMacro takes a stage and two indices. A folder's stage plus one, with its indices,
        // places the macro in the list under that folder.
        const MacroLocation at = folder == nullptr
                                     ? Library().CreateMacro(0, 0, 0, std::move(name))
                                     : Library().CreateMacro(folder->stage + 1, folder->index0,
                                                             folder->index1, std::move(name));
        Macro& macro = *Library().ItemAt(at)->macro;
        for (const MacroAction& action : actions) {
            // Appending at MacroActionNum keeps the actions in the order given.
            macro.InsertAction(macro.MacroActionNum, action);
        }
        // The command count is set once all actions are in, so it agrees with CountCommandActions,
        // as the insert tests also expect of the manager's own inserts.
        macro.MacroCommandActionNum = CountCommandActions(macro);
        return macro;
    }
    // Gives button `control` of the current profile the macro, as the selection dialog does.
    void AssignMacro(int control, const Macro& macro) {
        // The function carries a pointer to the library's macro, so the macro must stay in the
        // library while the button uses it.
        SetButtonFunction(window->CurrentImage(), control,
                          {u"Macro-" + macro.name, kMacroSelectionCode, &macro, {}},
                          window->language());
    }

    // Move, press and release arrive in the order a real pointer sends them.
    void ClickAt(QPoint p) {
        manager->RouteMouseMove(p.x(), p.y());
        manager->RouteLeftDown(p.x(), p.y());
        manager->RouteLeftUp(p.x(), p.y());
    }
    // A click on control `id` of the manager (AppTest::Click clicks the main window's).
    void Click(int id) {
        // ASSERT_NE returns from this void helper, so a missing control fails the test without a
        // null dereference.
        const ui::CControlBase* control = manager->FindControl(id);
        ASSERT_NE(control, nullptr) << "no control " << id;
        ClickAt(Centre(control->GetRect()));
    }
    // The middle of shown row `row` of a list, on its text.
    QPoint RowPoint(const ui::CControlBase* list, int row) const {
        // A worked point: list top 100, a row height of 20 units, row 2 gives y = 100 + 40 + 10 =
        // 150. x is always 60 units in, on the row's text.
        const ui::WinRect r = list->GetRect();
        const int height = manager->Units(ui::CEditShowList::kRowHeight);
        return {r.left + manager->Units(60), r.top + row * height + height / 2};
    }
    // Rows past the last item (5 or 6 in these tests) land on empty list space, which selects
    // nothing.
    void ClickRow(int row) { ClickAt(RowPoint(manager->treeView().tree(), row)); }
    // Only a move and the right release are routed; the menu tests expect listMenu() to be open
    // afterwards.
    void RightClickRow(int row) {
        const QPoint p = RowPoint(manager->treeView().tree(), row);
        manager->RouteMouseMove(p.x(), p.y());
        manager->RouteRightUp(p.x(), p.y());
    }
    void ClickAction(int row) { ClickAt(RowPoint(manager->actionView().list(), row)); }
    // Press, release, double-click press and release: the sequence a real double click delivers.
    void DoubleClickAction(int row) {
        const QPoint p = RowPoint(manager->actionView().list(), row);
        ClickAt(p);
        manager->RouteDoubleClick(p.x(), p.y());
        manager->RouteLeftUp(p.x(), p.y());
    }

    // A key event as the capture posts it.
    void Key(std::uint32_t vk, std::uint32_t time, bool release) {
        // The release flag is ORed into the time, so a time passed here must not set that bit
        // itself.
        manager->PostMessage(kMsgKeyEvent, vk, time | (release ? kKeyReleasedBit : 0));
        // PostMessage only queues the event; sending posted events delivers it now, so the checks
        // after Key see its effect.
        QCoreApplication::sendPostedEvents(manager.get());
    }
    // Chooses the entry of `command` in an open menu with the pointer; its command then runs
    // as after the manager's next paint.
    void Choose(CMacroMenuPopup* popup, int command) {
        // An empty EntryRect means the open menu has no entry for this command.
        ASSERT_NE(popup, nullptr);
        const ui::WinRect r = popup->EntryRect(command);
        ASSERT_FALSE(r.IsEmpty()) << "no entry for command " << command;
        popup->RouteMove(Centre(r).x(), Centre(r).y());
        popup->RouteLeftDown(Centre(r).x(), Centre(r).y());
        popup->RouteLeftUp(Centre(r).x(), Centre(r).y());
        // The chosen command waits for the manager's paint, so it is run here before the caller
        // checks the result.
        manager->RunPendingCommands();
    }
    void InsertFromMenu(int command) {
        // Clicking the combo opens the insert menu, which insertMenu() then returns.
        Click(kIdInsertCombo);
        Choose(manager->insertMenu(), command);
    }

    // What a small dialog gets typed into its box before OK.
    static int TypeAndConfirm(ui::CDlgBase& dialog, const QString& text) {
        // A reference dynamic_cast throws bad_cast for any other dialog type, so a wrong dialog
        // fails the test instead of being skipped.
        auto& small = dynamic_cast<CMacroSmallDlg&>(dialog);
        // Dialogs without a box are only confirmed; the returned result() becomes the modal
        // answer.
        if (small.edit() != nullptr) {
            small.edit()->setText(text);
        }
        small.Confirm();
        return small.result();
    }

    // Types into a line edit key by key, as the keyboard does.
    static void Type(QLineEdit* box, const QString& text) {
        // One KeyPress per character, carrying its text and Qt::Key_unknown, so QLineEdit inserts
        // the text over any selection. The box reacts after every key, which the loop count cases
        // rely on: "300" passes through "3" and "30" before being clamped.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(box, &press);
        }
    }

    // Owned by the fixture and reset in TearDown before AppTest tears down the window.
    std::unique_ptr<CMacroManagerDlg> manager;
    // Messages of attention dialogs in the order they opened.
    std::vector<QString> notices;
    // 1 answers OK, 0 the close button.
    int attentionAnswer = 1;
    std::function<int(ui::CDlgBase&)> dialogAnswer;
};

// ---- recording -------------------------------------------------------------------------------

TEST_F(MacroManager, RecordsKeysAsTheCapturePostsThem) {
    // One capture event: virtual key code, event time in ms, and whether it is a release.
    struct Event {
        std::uint32_t vk;
        std::uint32_t time;
        bool release;
    };
    // delays says whether the record-delays button is clicked before recording. actions are the
    // expected Words, and commands the expected MacroCommandActionNum, which leaves delays out.
    struct Case {
        const char* name;
        bool delays;
        std::vector<Event> events;
        std::vector<std::uint32_t> actions;
        int commands;
    };
    // Worked cases. 1120 - 1000 = 120 = 0x78, the delay word 0x03000078. Five seconds are held at
    // 0xFFF, 4095 ms. From 0x7FFFFFF0 to 0x10 with the count wrapping at 2^31 is 0x20, 32 ms.
    // Repeated presses of a held A add one press. Codes 0x00 and 0x05 leave only A.
    const Case cases[] = {
        {"A down and up 120 ms apart, delays on",
         true,
         {{0x41, 1000, false}, {0x41, 1120, true}},
         {0x41000000, 0x03000078, 0x41800000},
         2},
        {"a held key records its press once",
         false,
         {{0x41, 1000, false}, {0x41, 1030, false}, {0x41, 1060, false}, {0x41, 1090, true}},
         {0x41000000, 0x41800000},
         2},
        {"five seconds apart store 4095 ms",
         true,
         {{0x41, 1000, false}, {0x42, 6000, false}},
         {0x41000000, 0x03000FFF, 0x42000000},
         2},
        {"an event time that wrapped past 31 bits",
         true,
         {{0x41, 0x7FFFFFF0, false}, {0x41, 0x10, true}},
         {0x41000000, 0x03000020, 0x41800000},
         2},
        {"codes below 8 and a closing menu's notice are no keys",
         false,
         {{0x00, 1000, false}, {0x05, 1010, false}, {0x41, 1020, false}},
         {0x41000000},
         1},
    };
    // Start brings up the app once; each case then clears the library and opens a fresh manager.
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing puts the case's macro alone at row 0, location {0, 0, 0, 0}.
        Library().Clear();
        notices.clear();
        // What recording replaces.
        AddMacro(u"m", {MacroAction::Key(0x5A, false), MacroAction::Key(0x5A, true)});
        OpenManager();
        // Selecting the macro makes it current(); recording without one only gives a notice.
        ClickRow(0);
        ASSERT_NE(manager->current(), nullptr);
        if (c.delays) {
            // The delays button is clicked before recording, so only cases with delays on store
            // delay words.
            Click(kIdRecordDelays);
        }
        // The record button both starts recording and, clicked again, stops it.
        Click(kIdRecord);
        ASSERT_TRUE(manager->recording());
        EXPECT_TRUE(manager->capture().capturing());
        for (const Event& e : c.events) {
            Key(e.vk, e.time, e.release);
        }
        EXPECT_EQ(Words(*manager->current()), c.actions);
        EXPECT_EQ(manager->current()->MacroCommandActionNum, c.commands);

        // Stopping saves the library: the file holds what was recorded.
        Click(kIdRecord);
        EXPECT_FALSE(manager->recording());
        EXPECT_FALSE(manager->capture().capturing());
        // A fresh library loaded from the file, so the check reads what was written, not the
        // memory copy.
        MacroLibrary saved;
        ASSERT_TRUE(LoadLibrary(LibraryPath(), saved));
        ASSERT_NE(saved.ItemAt({0, 0, 0, 0}), nullptr);
        EXPECT_EQ(Words(*saved.ItemAt({0, 0, 0, 0})->macro), c.actions);
        // None of these cases raises an attention dialog.
        EXPECT_TRUE(notices.empty());
    }
}

TEST_F(MacroManager, TheCommandAfterTheHundredTwentyFifthEndsRecordingAndSaves) {
    Start();
    AddMacro(u"long", {});
    OpenManager();
    ClickRow(0);
    Click(kIdRecord);
    ASSERT_TRUE(manager->recording());
    // While it records only the record button and the insert combo answer.
    for (const auto& control : manager->List(0)) {
        const int id = control->messageId();
        EXPECT_EQ(control->locked(), id != kIdRecord && id != kIdInsertCombo) << id;
    }
    // The loop count box is a line edit outside the control list, so it is disabled on its own.
    EXPECT_FALSE(manager->loopCountBox()->isEnabled());

    // Press and release of a row of keys: no event repeats the one before it.
    const auto event = [](int i) {
        // i = 0 gives A pressed, 1 A released, 2 B pressed, and so on, so the held-key rule never
        // drops an event. Delays are off, so each event is one command: 125 events give 125.
        return std::pair<std::uint32_t, bool>{0x41 + (i / 2) % 26, i % 2 == 1};
    };
    for (int i = 0; i < 125; ++i) {
        Key(event(i).first, 1000 + 10 * static_cast<std::uint32_t>(i), event(i).second);
    }
    EXPECT_TRUE(manager->recording());
    EXPECT_EQ(manager->current()->MacroCommandActionNum, 125);
    EXPECT_TRUE(notices.empty());
    // saves() counts the manager's saves; the limit must add exactly one.
    const int savesBefore = manager->saves();

    // The 126th event, i = 125, is K released: 0x41 + (62 % 26) = 0x4B. It is refused with the
    // full notice, and recording stops.
    Key(event(125).first, 5000, event(125).second);
    EXPECT_EQ(notices, std::vector<QString>{Text(kTextMacroFull)});
    EXPECT_FALSE(manager->recording());
    EXPECT_FALSE(manager->capture().capturing());
    EXPECT_FALSE(manager->Find<ui::CCheckButton>(kIdRecord)->IsChecked());
    // Still 125 actions: the refused event was not added.
    EXPECT_EQ(manager->current()->MacroActionNum, 125U);
    for (const auto& control : manager->List(0)) {
        EXPECT_FALSE(control->locked()) << control->messageId();
    }
    // Unlocking also re-enables the count box.
    EXPECT_TRUE(manager->loopCountBox()->isEnabled());
    EXPECT_EQ(manager->saves(), savesBefore + 1);
    MacroLibrary saved;
    ASSERT_TRUE(LoadLibrary(LibraryPath(), saved));
    EXPECT_EQ(saved.ItemAt({0, 0, 0, 0})->macro->MacroCommandActionNum, 125);
    // A key after the end is not recorded.
    Key(0x5A, 6000, false);
    EXPECT_EQ(manager->current()->MacroActionNum, 125U);
}

TEST_F(MacroManager, RecordingNeedsAMacro) {
    Start();
    Library().CreateFolder(0, 0, 0, u"folder");
    OpenManager();
    // -1 clicks no row, so nothing is selected; 0 selects the folder. Both refuse recording with
    // the same notice.
    for (const int row : {-1, 0}) {
        SCOPED_TRACE(row);
        notices.clear();
        if (row >= 0) {
            ClickRow(row);
        }
        Click(kIdRecord);
        EXPECT_EQ(notices, std::vector<QString>{Text(kTextChooseAMacro)});
        EXPECT_FALSE(manager->recording());
        // The record button, a check button, is left unchecked when recording is refused.
        EXPECT_FALSE(manager->Find<ui::CCheckButton>(kIdRecord)->IsChecked());
    }
}

// ---- actions ---------------------------------------------------------------------------------

TEST_F(MacroManager, InsertLimitsCountTheCommandActionsAnInsertAdds) {
    struct Case {
        const char* name;
        // The limit is the 125 the recording test reaches. A key or a click adds two command
        // actions, a movement one, a delay none.
        int commands;  // command actions the macro holds before
        int insert;
        bool accepted;
    };
    // So a key at 124 would reach 126 and is refused. A movement at 124 reaches 125, a left click
    // at 123 reaches 125, and a delay fits even at 125.
    const Case cases[] = {
        {"a key at 124", 124, Insert::kKey, false},
        {"a movement at 124", 124, Insert::kMoveLeft, true},
        {"a movement at 125", 125, Insert::kMoveRight, false},
        {"a left click at 123", 123, Insert::kLeftClick, true},
        {"a middle click at 124", 124, Insert::kMiddleClick, false},
        {"a delay at 125", 125, Insert::kDelay, true},
    };
    Start();
    // Movement dialogs get 10. A key dialog first receives B as a key event, as if pressed while
    // it was open. Every other dialog gets 30.
    dialogAnswer = [](ui::CDlgBase& dialog) {
        if (dynamic_cast<CActionXYModifyDlg*>(&dialog) != nullptr) {
            return TypeAndConfirm(dialog, "10");
        }
        if (auto* key = dynamic_cast<CActionKeyModifyDlg*>(&dialog)) {
            key->SendMessage(kMsgKeyEvent, 0x42, 0);
        }
        return TypeAndConfirm(dialog, "30");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Library().Clear();
        notices.clear();
        std::vector<MacroAction> actions;
        for (int i = 0; i < c.commands; ++i) {
            // Alternating presses and releases of letters; each is a command action, so the macro
            // starts at exactly c.commands.
            actions.push_back(MacroAction::Key(static_cast<std::uint8_t>(0x41 + i % 26), i % 2));
        }
        AddMacro(u"full", actions);
        OpenManager();
        ClickRow(0);
        InsertFromMenu(c.insert);
        const Macro& macro = *manager->current();
        if (c.accepted) {
            EXPECT_TRUE(notices.empty());
            EXPECT_GT(macro.MacroActionNum, static_cast<std::uint32_t>(c.commands));
            EXPECT_EQ(macro.MacroCommandActionNum, CountCommandActions(macro));
            // Accepted inserts must keep the stored count equal to a fresh count, and within the
            // limit.
            EXPECT_LE(macro.MacroCommandActionNum, Macro::kMaxCommandActions);
        } else {
            EXPECT_EQ(notices, std::vector<QString>{Text(kTextNoRoomForAction)});
            EXPECT_EQ(macro.MacroActionNum, static_cast<std::uint32_t>(c.commands));
            EXPECT_EQ(macro.MacroCommandActionNum, c.commands);
        }
    }

    // Without a macro nothing is inserted.
    notices.clear();
    // With the library empty and the manager reopened, nothing is selected, so the insert is
    // refused before any room check.
    Library().Clear();
    OpenManager();
    InsertFromMenu(Insert::kLeftClick);
    EXPECT_EQ(notices, std::vector<QString>{Text(kTextSelectMacroFirst)});
}

TEST_F(MacroManager, InsertsGoAfterTheSelectedActionAndTheirDialogsFillThemIn) {
    struct Case {
        const char* name;
        int selectedAction;  // -1: none
        int insert;
        bool confirm;
        std::vector<std::uint32_t> actions;
        int selectedAfter;
    };
    // The macro each case starts from: A pressed, 20 ms, A released.
    const Case cases[] = {
        {"a right click at the end",
         -1,
         Insert::kRightClick,
         true,
         {0x41000000, 0x03000014, 0x41800000, 0xE1000000, 0x03000032, 0xE1800000},
         5},
        {"a key after the first action",
         0,
         Insert::kKey,
         true,
         {0x41000000, 0x42000000, 0x03000032, 0x42800000, 0x03000014, 0x41800000},
         3},
        {"a key cancelled", 0, Insert::kKey, false, {0x41000000, 0x03000014, 0x41800000}, 0},
        {"a delay after a key",
         2,
         Insert::kDelay,
         true,
         {0x41000000, 0x03000014, 0x41800000, 0x0300012C},
         3},
        {"a delay on a selected delay changes it",
         1,
         Insert::kDelay,
         true,
         {0x41000000, 0x0300012C, 0x41800000},
         1},
        {"a movement up by 10",
         -1,
         Insert::kMoveUp,
         true,
         {0x41000000, 0x03000014, 0x41800000, 0xE60000F6},
         3},
        {"a movement cancelled",
         -1,
         Insert::kMoveDown,
         false,
         {0x41000000, 0x03000014, 0x41800000},
         -1},
    };
    Start();
    // Read by the lambda through its reference, so each case sets it before inserting.
    bool confirm = true;
    // Names of the dialogs opened, used only to count them.
    std::vector<std::string> opened;
    dialogAnswer = [&](ui::CDlgBase& dialog) {
        opened.push_back(typeid(dialog).name());
        if (!confirm) {
            return 0;
        }
        if (auto* key = dynamic_cast<CActionKeyModifyDlg*>(&dialog)) {
            key->SendMessage(kMsgKeyEvent, 0x43, 0);
            key->SendMessage(kMsgKeyEvent, 0x42, 0);  // the last key wins
        }
        // Movement dialogs get 10; the key and delay dialogs get 300, which the key dialog ignores
        // for its key.
        return TypeAndConfirm(dialog, dynamic_cast<CActionXYModifyDlg*>(&dialog) ? "10" : "300");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Library().Clear();
        notices.clear();
        opened.clear();
        confirm = c.confirm;
        AddMacro(u"m", {MacroAction::Key(0x41, false), MacroAction::Delay(20),
                        MacroAction::Key(0x41, true)});
        OpenManager();
        ClickRow(0);
        if (c.selectedAction >= 0) {
            ClickAction(c.selectedAction);
        }
        InsertFromMenu(c.insert);
        EXPECT_EQ(Words(*manager->current()), c.actions);
        EXPECT_EQ(manager->current()->MacroCommandActionNum,
                  CountCommandActions(*manager->current()));
        EXPECT_EQ(manager->actionView().Selected(), c.selectedAfter);
        // In these cases the inserts at kDelay and beyond in the menu's numbering (key, delay,
        // movement) each open one dialog; the right click opens none.
        const bool needsDialog = c.insert >= Insert::kDelay;
        EXPECT_EQ(opened.size(), needsDialog ? 1U : 0U);
        EXPECT_TRUE(notices.empty());
    }
}

TEST_F(MacroManager, EditAndDeleteWorkOnTheSelectedAction) {
    Start();
    // A pressed, 20 ms, A released, then a 0xE0 action, which the later checks count as a command
    // and the double click cannot edit.
    AddMacro(u"m", {MacroAction::Key(0x41, false), MacroAction::Delay(20),
                    MacroAction::Key(0x41, true), MacroAction::Key(0xE0, false)});
    OpenManager();
    ClickRow(0);
    std::vector<std::string> opened;
    dialogAnswer = [&](ui::CDlgBase& dialog) {
        opened.push_back(typeid(dialog).name());
        if (auto* key = dynamic_cast<CActionKeyModifyDlg*>(&dialog)) {
            key->SendMessage(kMsgKeyEvent, 0x42, 0);
        }
        return TypeAndConfirm(dialog, "200");
    };
    // A reference into the library; the manager edits this same macro.
    Macro& macro = *manager->current();

    // The delay by the edit button, the key by a double click: only byte 0 of a key changes.
    ClickAction(1);
    // The delay becomes 200 ms, 0xC8. The double click turns A released, 0x41800000, into B
    // released, 0x42800000, keeping the release byte.
    Click(kIdEditAction);
    DoubleClickAction(2);
    EXPECT_EQ(Words(macro),
              (std::vector<std::uint32_t>{0x41000000, 0x030000C8, 0x42800000, 0xE0000000}));
    EXPECT_EQ(opened.size(), 2U);
    // A mouse action has nothing to edit.
    DoubleClickAction(3);
    EXPECT_EQ(opened.size(), 2U);

    // Deleting the last action selects the one before it; a delay leaves the count alone.
    Click(kIdDeleteAction);
    EXPECT_EQ(macro.MacroActionNum, 3U);
    EXPECT_EQ(macro.MacroCommandActionNum, 2);
    EXPECT_EQ(manager->actionView().Selected(), 2);
    // The 20-ms delay, now 200, goes next, leaving both keys and their count of 2.
    ClickAction(1);
    Click(kIdDeleteAction);
    EXPECT_EQ(Words(macro), (std::vector<std::uint32_t>{0x41000000, 0x42800000}));
    EXPECT_EQ(macro.MacroCommandActionNum, 2);
    EXPECT_EQ(manager->actionView().Selected(), 1);
    // Two more deletes empty the macro, and no action is left to select.
    Click(kIdDeleteAction);
    Click(kIdDeleteAction);
    EXPECT_EQ(macro.MacroActionNum, 0U);
    EXPECT_EQ(macro.MacroCommandActionNum, 0);
    EXPECT_EQ(manager->actionView().Selected(), -1);
}

// ---- loop type and count ---------------------------------------------------------------------

TEST_F(MacroManager, TheLoopRadiosAndTheCountBoxFollowTheMacro) {
    Start();
    Macro& macro = AddMacro(u"m", {MacroAction::Key(0x41, false)});
    // Set before the manager opens, so the box must read it from the macro.
    macro.MacroKeyLoopNum = 7;
    OpenManager();
    QLineEdit* box = manager->loopCountBox();
    EXPECT_TRUE(box->isHidden()) << "nothing selected";
    // RadioSelectionWord holds the radio states; masking with the loop group's bits shows none of
    // the three is set.
    EXPECT_EQ(ui::RadioSelectionWord() & ui::RadioGroupBits(kIdLoopOnce), 0U);

    ClickRow(0);
    EXPECT_TRUE(ui::IsRadioSelected(kIdLoopCounted));
    EXPECT_FALSE(box->isHidden());
    EXPECT_EQ(box->text(), "7");

    struct Case {
        const char* typed;  // into the box with its text selected
        int count;
        QString shown;
        int notices;
    };
    // The count is held to 1..255: "0" becomes 1 and both "300" and "256" become 255, with the box
    // rewritten. In "9x" the 9 counts, and the letter draws the digits notice but stays in the
    // box.
    const Case cases[] = {
        {"0", 1, "1", 0},       {"300", 255, "255", 0}, {"42", 42, "42", 0},
        {"256", 255, "255", 0}, {"9x", 9, "9x", 1},  // told off, and the letter still goes in
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        notices.clear();
        // Selecting all first makes the typed text replace what the box holds.
        box->selectAll();
        Type(box, c.typed);
        EXPECT_EQ(macro.MacroKeyLoopNum, c.count);
        EXPECT_EQ(box->text(), c.shown);
        EXPECT_EQ(notices,
                  std::vector<QString>(static_cast<size_t>(c.notices), Text(kTextDigitsOnly)));
    }

    // Each radio sets the macro's loop type at once; only the counted type shows the box.
    Click(kIdLoopOnce);
    EXPECT_EQ(macro.MacroKeyLoopType, kLoopTypeOnce);
    EXPECT_TRUE(box->isHidden());
    Click(kIdLoopHeld);
    EXPECT_EQ(macro.MacroKeyLoopType, kLoopTypeHeld);
    EXPECT_TRUE(ui::IsRadioSelected(kIdLoopHeld));
    Click(kIdLoopCounted);
    EXPECT_EQ(macro.MacroKeyLoopType, kLoopTypeCounted);
    EXPECT_FALSE(box->isHidden());

    // Without a macro a click leaves every radio clear.
    ClickRow(5);
    EXPECT_EQ(manager->current(), nullptr);
    Click(kIdLoopHeld);
    EXPECT_EQ(ui::RadioSelectionWord() & ui::RadioGroupBits(kIdLoopOnce), 0U);
    EXPECT_TRUE(box->isHidden());
}

// ---- the tree's menu and the list commands ---------------------------------------------------

TEST_F(MacroManager, TheTreeMenuOffersWhatFitsTheItemClicked) {
    struct Case {
        const char* name;
        int row;
        MacroItemKind kind;
        std::vector<int> commands;
    };
    // A macro gets commands 0 to 7. A folder gets all but 2. Empty space gets only 0, 1, 3, 6 and
    // 7.
    const Case cases[] = {
        {"a macro", 0, MacroItemKind::Macro, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"a folder", 1, MacroItemKind::Folder, {0, 1, 3, 4, 5, 6, 7}},
        {"below the last row", 6, MacroItemKind::Nothing, {0, 1, 3, 6, 7}},
    };
    Start();
    AddMacro(u"m", {});
    Library().CreateFolder(0, 0, 0, u"f");
    OpenManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RightClickRow(c.row);
        CMacroListPopup* menu = manager->listMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->itemKind(), c.kind);
        EXPECT_EQ(menu->Commands(), c.commands);
        // Labels come from consecutive texts starting at kTextFirstListCommand, offset by the
        // command number.
        EXPECT_EQ(menu->items().front().label, Text(kTextFirstListCommand + c.commands.front()));
        EXPECT_EQ(menu->width(), manager->Units(CMacroListPopup::kWidth));
        // Its corner is at the pointer.
        EXPECT_EQ(menu->pos(), manager->mapToGlobal(RowPoint(manager->treeView().tree(), c.row)));
        // Each menu is dropped through the lost message before the next right click opens another.
        manager->SendMessage(kMsgListMenuLost, ui::CEditShowList::kMessage, kKindListMenu);
        EXPECT_EQ(manager->listMenu(), nullptr);
    }
}

TEST_F(MacroManager, DeleteAsksFirstAndKeepsWhatAButtonPlays) {
    struct Case {
        const char* name;
        int row;
        int confirmation;  // what the confirmation answers: 1 OK, 0 its close button
        bool refused;
        bool removed;
    };
    // Rows: "used" (button 3), "spare", folder "games" (open), its "inner" (button 4).
    const Case cases[] = {
        {"a macro button 3 plays", 0, 1, true, false},
        {"a folder holding a macro button 4 plays", 2, 1, true, false},
        {"a spare macro, closed without OK", 1, 0, false, false},
        {"a spare macro, confirmed", 1, 1, false, true},
    };
    Start();
    AssignMacro(kButton3, AddMacro(u"used", {MacroAction::Key(0x41, false)}));
    AddMacro(u"spare", {});
    const MacroLocation games = Library().CreateFolder(0, 0, 0, u"games");
    // Opening the folder shows its macro as row 3.
    Library().ItemAt(games)->folderOpen = 1;
    AssignMacro(kButton4, AddMacro(u"inner", {}, &games));
    OpenManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notices.clear();
        // 1 while the menu opens; the case's own answer is set only for the confirmation the
        // delete raises.
        attentionAnswer = 1;
        const int items = Library().ItemCount();
        RightClickRow(c.row);
        CMacroListPopup* menu = manager->listMenu();
        attentionAnswer = c.confirmation;
        Choose(menu, List::kDelete);
        const QString confirm = Text(kTextConfirmDelete);
        const std::vector<QString> expected =
            c.refused ? std::vector<QString>{confirm, Text(kTextUsedByAButton)}
                      : std::vector<QString>{confirm};
        EXPECT_EQ(notices, expected);
        EXPECT_EQ(Library().ItemCount(), c.removed ? items - 1 : items);
        // Only a removal clears the library's selection.
        EXPECT_EQ(Library().selected.IsNone(), c.removed);
    }
    // After the deletions the folder stands at index 1 of level 0.
    EXPECT_EQ(Library().ItemAt({0, 1, 0, 0})->name, u"games");
    EXPECT_EQ(manager->current(), nullptr);

    // The delete button with nothing selected says to pick an item.
    notices.clear();
    attentionAnswer = 1;
    Click(kIdDeleteItem);
    EXPECT_EQ(notices, std::vector<QString>{Text(kTextSelectItemFirst)});
}

TEST_F(MacroManager, NewItemsAreNamedSelectedAndRefusedWithAWord) {
    Start();
    std::vector<QString> names;
    // Each dialog takes the next name from the front; with none left it gets an empty one.
    dialogAnswer = [&](ui::CDlgBase& dialog) {
        const QString name = names.empty() ? QString() : names.front();
        if (!names.empty()) {
            names.erase(names.begin());
        }
        return TypeAndConfirm(dialog, name);
    };
    OpenManager();
    struct Step {
        const char* name;
        std::function<void()> act;
        QString typed;
        std::vector<QString> notices;
        std::u16string selectedName;  // empty: nothing selected
    };
    // Steps run in order on one library: "first" at row 0, then "games" at row 1 with "inner"
    // under it. A refused name keeps the earlier selection. The sibling "games" clashes on rename.
    const Step steps[] = {
        {"a macro by the new button", [&] { Click(kIdNewMacro); }, "first", {}, u"first"},
        {"the same name again",
         [&] { Click(kIdNewMacro); },
         "first",
         {Text(kTextNameTaken)},
         u"first"},
        {"an empty name", [&] { Click(kIdNewMacro); }, "", {Text(kTextNameEmpty)}, u"first"},
        {"a folder from the menu",
         [&] {
             RightClickRow(0);
             Choose(manager->listMenu(), List::kNewFolder);
         },
         "games",
         {},
         u"games"},
        {"a macro inside the selected folder",
         [&] {
             RightClickRow(1);
             Choose(manager->listMenu(), List::kNewMacro);
         },
         "inner",
         {},
         u"inner"},
        {"a rename to a sibling's name",
         [&] {
             RightClickRow(0);
             Choose(manager->listMenu(), List::kRename);
         },
         "games",
         {Text(kTextNameTaken)},
         u"first"},
        {"a rename",
         [&] {
             RightClickRow(0);
             Choose(manager->listMenu(), List::kRename);
         },
         "renamed",
         {},
         u"renamed"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        notices.clear();
        // One name per step, since each step opens one naming dialog.
        names = {step.typed};
        step.act();
        EXPECT_EQ(notices, step.notices);
        const MacroLibraryItem* selected = Library().ItemAt(Library().selected);
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(selected->name, step.selectedName);
        // The tree's selected row must follow the library's selection.
        EXPECT_EQ(manager->treeView().tree()->selectedRow(), Library().RowOf(Library().selected));
        // current() is the selected macro, or null when a folder is selected.
        EXPECT_EQ(manager->current(), selected->IsMacro() ? selected->macro.get() : nullptr);
    }
    // The new macro went into the folder, which opened.
    EXPECT_EQ(Library().ItemAt({1, 1, 0, 0})->name, u"inner");
    EXPECT_EQ(Library().ItemAt({0, 1, 0, 0})->folderOpen, 1);
}

TEST_F(MacroManager, ExportsAndImportsGoThroughTheFileDialogs) {
    Start();
    AddMacro(u"m", {MacroAction::Key(0x41, false), MacroAction::Key(0x41, true)});
    const MacroLocation folder = Library().CreateFolder(0, 0, 0, u"folder");
    std::vector<CMacroManagerDlg::FileRequest> requests;
    QString answer;
    // The file dialog is replaced by this chooser. It records each request and returns answer,
    // where an empty string stands for a cancelled dialog.
    CMacroManagerDlg::SetFileChooser([&](QWidget*, const CMacroManagerDlg::FileRequest& request) {
        requests.push_back(request);
        return answer;
    });
    OpenManager();
    // The fixture's folder with a trailing slash, so file names can be appended.
    const QString folderPath = QString::fromStdString(dir.path().string()) + "/";

    // The whole library with nothing selected.
    answer = folderPath + "all.mbf";
    // Row 5 is empty space, so the export covers the whole library and not a selected item.
    RightClickRow(5);
    Choose(manager->listMenu(), List::kExportLibrary);
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].defaultName, "AllMacroKey.mbf");
    EXPECT_EQ(requests[0].filter, "mbf file(*.mbf)");
    EXPECT_EQ(requests[0].title, Text(kTextExportLibraryTitle));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "all.mbf"));

    // One macro, named after it.
    answer = folderPath + "m.mkf";
    RightClickRow(0);
    Choose(manager->listMenu(), List::kExportMacro);
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[1].defaultName, "m.mkf");
    EXPECT_EQ(requests[1].filter, "mkf file(*.mkf)");
    EXPECT_EQ(requests[1].title, Text(kTextExportMacroTitle));

    // Imported where it clashes, and into the folder where it does not.
    struct Import {
        const char* name;
        int row;
        int command;
        QString file;
        std::vector<QString> notices;
        int items;  // in the library afterwards
    };
    // Rows: 0 the macro m, 1 the folder, 5 empty space. m.mkf holds a macro named m, and all.mbf
    // the library with m. Both clash at level 0, but m.mkf fits in the folder, making 3 items. The
    // cancelled case returns an empty path.
    const Import imports[] = {
        {"a macro beside itself", 0, List::kImportMacro, "m.mkf", {Text(kTextNameTaken)}, 2},
        {"the library over itself", 5, List::kImportMacros, "all.mbf", {Text(kTextNameTaken)}, 2},
        {"a macro into the folder", 1, List::kImportMacro, "m.mkf", {}, 3},
        {"a cancelled dialog", 2, List::kImportMacros, "", {}, 3},
    };
    for (const Import& import : imports) {
        SCOPED_TRACE(import.name);
        notices.clear();
        // An empty file means the chooser answers with an empty string.
        answer = import.file.isEmpty() ? QString() : folderPath + import.file;
        RightClickRow(import.row);
        Choose(manager->listMenu(), import.command);
        // Every import asks for a file to open, not to save.
        EXPECT_EQ(requests.back().save, false);
        EXPECT_EQ(notices, import.notices);
        EXPECT_EQ(Library().ItemCount(), import.items);
    }
    const MacroLibraryItem* imported = Library().ItemAt({1, folder.index0, 0, 0});
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->name, u"m");
    EXPECT_EQ(Words(*imported->macro), (std::vector<std::uint32_t>{0x41000000, 0x41800000}));
    // The import gets its own MacroKeyIndex, unlike the m it was exported from.
    EXPECT_NE(imported->macro->MacroKeyIndex, Library().ItemAt({0, 0, 0, 0})->macro->MacroKeyIndex);
    EXPECT_EQ(Library().selected, (MacroLocation{1, folder.index0, 0, 0}));
    EXPECT_EQ(manager->current(), imported->macro.get());
}

// ---- closing ---------------------------------------------------------------------------------

TEST_F(MacroManager, OnlyTheCloseButtonEndsItAndItSavesWithNothingSelected) {
    Start();
    AddMacro(u"m", {});
    OpenManager();
    std::vector<int> finished;
    // finished records each time the dialog ends, with its result.
    QObject::connect(manager.get(), &QDialog::finished,
                     [&finished](int result) { finished.push_back(result); });
    EXPECT_EQ(ui::OpenDialogTable::At(0), manager.get());
    ClickRow(0);
    // Return, Enter and Escape must not end the dialog.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(manager.get(), &press);
    }
    // OK and cancel are only pictures.
    Click(ui::kMsgOk);
    Click(ui::kMsgCancel);
    EXPECT_TRUE(finished.empty());
    EXPECT_EQ(manager->saves(), 0);

    Click(ui::kMsgClose);
    EXPECT_EQ(finished.size(), 1U);
    EXPECT_TRUE(Library().selected.IsNone());
    // Closing clears the selection, then saves once, with success.
    EXPECT_EQ(manager->saves(), 1);
    EXPECT_FALSE(manager->lastSaveFailed());
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(LibraryPath(), CStdioFileEx::Mode::Read));
    std::u16string line;
    // The first two lines are read and dropped; the third holds the saved selection, stage -1 for
    // nothing selected.
    ASSERT_TRUE(file.ReadString(line) && file.ReadString(line) && file.ReadString(line));
    EXPECT_EQ(line, u"Select Locaton:stage=-1;stage0Index=0;stage1Index=0;stage2Index=0;");
}

TEST_F(MacroManager, AFailedSaveIsToldAndTheLibraryInMemoryStays) {
    Start();
    // A folder where the library file goes: no save can replace it.
    std::filesystem::create_directories(ToPath(LibraryPath()));
    std::vector<QString> seen;
    // Replaces the fixture's routing: the manager itself is now opened as a modal dialog by the
    // main window's button. Its contents are driven from inside the answer.
    modalAnswer = [&](ui::CDlgBase& dialog) {
        if (auto* attention = dynamic_cast<ui::CAttentionDlg*>(&dialog)) {
            seen.push_back(attention->message());
            return 1;
        }
        if (dynamic_cast<CMacroKeyOrFolderNameDlg*>(&dialog) != nullptr) {
            return TypeAndConfirm(dialog, "kept");
        }
        if (auto* opened = dynamic_cast<CMacroManagerDlg*>(&dialog)) {
            // Clicks sent as messages: a new macro, named "kept" by the name dialog, then close,
            // whose save is expected to fail.
            opened->SendMessage(kIdNewMacro, 0, ui::kNoticeClicked);
            opened->SendMessage(ui::kMsgClose, 0, ui::kNoticeClicked);
            EXPECT_TRUE(opened->lastSaveFailed());
            return 1;
        }
        return 1;
    };
    // The main window's macro manager button; the manager runs modally, and control returns once
    // modalAnswer does.
    AppTest::Click(kMsgMacroManager);
    ASSERT_EQ(seen.size(), 1U);
    // One notice: the not-saved text, followed by the library file's name.
    EXPECT_TRUE(seen[0].startsWith(window->LanguageText(kTextMacroFileNotSaved)));
    EXPECT_TRUE(seen[0].contains("MacroLibraryFile.mlf"));
    // Not read again from the file it could not write.
    ASSERT_NE(Library().ItemAt({0, 0, 0, 0}), nullptr);
    EXPECT_EQ(Library().ItemAt({0, 0, 0, 0})->name, u"kept");
}

TEST_F(MacroManager, ClosingSendsTheEditedMacroOfAButtonToTheMouse) {
    Start();
    Macro& macro = AddMacro(u"m", {MacroAction::Key(0x41, false), MacroAction::Delay(50),
                                   MacroAction::Key(0x41, true)});
    AssignMacro(kButton3, macro);
    // Marking the buttons pending and running the apply timer sends button 3's macro to the mouse
    // before the manager opens.
    window->SetWritePending(kFlagButtons);
    window->StartApplyTimer();
    RunApplyTimer();
    ASSERT_EQ(mouse->Settings().macros[1],
              (std::vector<std::uint8_t>{0x30, 0x32, 0x04, 0xB0, 0x00, 0x04}));
    // Later frames then come only from what closing the manager sends.
    mouse->ClearTransfers();

    // In the manager: the macro selected, a right click added by the insert menu, closed.
    int managers = 0;
    // The manager is driven from inside its own modal answer. The library is expected to be marked
    // changed while it is open, and unmarked after it closes.
    modalAnswer = [&](ui::CDlgBase& dialog) {
        auto* opened = dynamic_cast<CMacroManagerDlg*>(&dialog);
        if (opened == nullptr) {
            return 1;
        }
        ++managers;
        EXPECT_TRUE(Library().libraryChanged);
        const auto click = [&](QPoint p) {
            opened->RouteMouseMove(p.x(), p.y());
            opened->RouteLeftDown(p.x(), p.y());
            opened->RouteLeftUp(p.x(), p.y());
        };
        const ui::WinRect tree = opened->treeView().tree()->GetRect();
        // 40 by 10 units into the tree lands on its first row, the macro.
        click({tree.left + opened->Units(40), tree.top + opened->Units(10)});
        click(Centre(opened->FindControl(kIdInsertCombo)->GetRect()));
        CComboActionInsertPopup* menu = opened->insertMenu();
        EXPECT_NE(menu, nullptr);
        if (menu != nullptr) {
            const QPoint entry = Centre(menu->EntryRect(Insert::kRightClick));
            menu->RouteMove(entry.x(), entry.y());
            menu->RouteLeftDown(entry.x(), entry.y());
            menu->RouteLeftUp(entry.x(), entry.y());
        }
        // The menu's choice waits for a paint, so it is run before closing.
        opened->RunPendingCommands();
        click(Centre(opened->FindControl(ui::kMsgClose)->GetRect()));
        return opened->result();
    };
    AppTest::Click(kMsgMacroManager);
    // Delivers events queued while the dialog closed.
    ProcessPostedEvents();
    EXPECT_EQ(managers, 1);

    // The stream of A and the right click, each carrying its 50 ms, in one chunk for slot 1,
    // after the mouse's macros were cleared.
    const std::vector<std::uint8_t> stream{0x30, 0x32, 0x04, 0xB0, 0x00, 0x04,
                                           0x10, 0x32, 0x02, 0x90, 0x00, 0x02};
    std::vector<std::vector<std::uint8_t>> chunks;
    bool cleared = false;
    // frame[1] is the command byte. cleared is true only when ClearMacros came before any chunk.
    for (const auto& frame : CommandFrames()) {
        if (frame[1] == static_cast<std::uint8_t>(Command::ClearMacros)) {
            cleared = chunks.empty();
        }
        if (frame[1] == static_cast<std::uint8_t>(Command::WriteMacroChunk)) {
            chunks.push_back(frame);
        }
    }
    EXPECT_TRUE(cleared);
    ASSERT_EQ(chunks.size(), 1U);
    const std::vector<std::uint8_t>& chunk = chunks[0];
    // 12 bytes of stream, so 13 is expected.
    EXPECT_EQ(chunk[5], stream.size() + 1);  // bytes in the chunk, plus one
    EXPECT_EQ(chunk[6], 1);                  // the slot
    EXPECT_EQ(std::vector<std::uint8_t>(chunk.begin() + 7, chunk.begin() + 7 + 12), stream);
    EXPECT_FALSE(Library().libraryChanged);
    // A press, 50 ms, A release, and the right click's press, 50 ms and release: six actions in
    // the profile's copy.
    EXPECT_EQ(window->CurrentImage().Key(2)->macro.MacroActionNum, 6U);
}

// ---- gallery ---------------------------------------------------------------------------------

QString GalleryFile(const QString& name, double scale) {
    QDir().mkpath(TARVEX_GALLERY_DIR);
    return QString(TARVEX_GALLERY_DIR) + name + "@" + QString::number(scale) + ".png";
}

// The menu as it shows on the screen, drawn over a picture of its window at `corner`.
void DrawMenu(QImage& picture, CMacroMenuPopup& menu, QPoint corner) {
    // A scratch image the menu's size, so the render can be drawn in at any corner of the sheet.
    QImage image(menu.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);  // shows through wherever the menu paints nothing
    menu.render(&image);
    // The temporary painter ends at the end of the statement, finishing the draw before the sheet
    // is used.
    QPainter(&picture).drawImage(corner, image);
}

TEST_F(MacroManager, GalleryOfTheManagerAndItsMenusAtEachScale) {
    for (const double scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        // Reset in the same order as TearDown, manager before window, before Start builds all
        // three at the next scale.
        manager.reset();
        window.reset();
        mouse.reset();
        Start({}, scale);
        const MacroLocation folder = Library().CreateFolder(0, 0, 0, u"Shooters");
        // An open folder shows its two macros as rows 1 and 2, under "Shooters" at row 0.
        Library().ItemAt(folder)->folderOpen = 1;
        AddMacro(
            u"Burst fire",
            {MacroAction::Key(0xE0, false), MacroAction::Delay(35), MacroAction::Key(0xE0, true),
             MacroAction::Delay(60), MacroAction::Key(0xA2, false), MacroAction::Delay(20),
             MacroAction::Key(0x52, false), MacroAction::Delay(90), MacroAction::Key(0x52, true),
             MacroAction::Key(0xA2, true), MacroAction::Move(0xE5, -12), MacroAction::Move(0xE6, 5),
             MacroAction::Delay(1500), MacroAction::Key(0x20, false), MacroAction::Key(0x20, true)},
            &folder);
        AddMacro(u"Reload", {}, &folder);
        Library().CreateFolder(0, 0, 0, u"Office");
        AddMacro(u"Signature", {});
        OpenManager();
        // Row 1 is "Burst fire", and action 4 selects a key row in its list.
        ClickRow(1);
        ClickAction(4);
        ASSERT_NE(manager->current(), nullptr);
        manager->RouteMouseMove(0, 0);
        QImage picture = manager->grab().toImage();
        EXPECT_TRUE(picture.save(GalleryFile("macro_manager", scale)));

        // The tree's menu on the macro, and the insert menu under its combo, each with the
        // pointer on an entry; the menus reach below the window as they do on the screen.
        CMacroListPopup list(window->context(), MacroItemKind::Macro);
        list.LayOut();
        const QPoint onEntry = Centre(list.EntryRect(List::kRename));
        list.RouteMove(onEntry.x(), onEntry.y());
        CComboActionInsertPopup insert(window->context());
        insert.LayOut();
        const QPoint onDelay = Centre(insert.EntryRect(Insert::kDelay));
        insert.RouteMove(onDelay.x(), onDelay.y());
        const ui::WinRect combo = manager->FindControl(kIdInsertCombo)->GetRect();
        // Tall enough for the insert menu hanging below its combo, plus an 8-unit margin, even
        // past the window's bottom.
        QImage sheet(picture.width(),
                     std::max(picture.height(), combo.bottom + insert.height() + manager->Units(8)),
                     QImage::Format_ARGB32_Premultiplied);
        sheet.fill(QColor(0x30, 0x30, 0x30));
        QPainter(&sheet).drawImage(0, 0, picture);
        // The tree menu is drawn at row 1's point, where a right click would open it.
        DrawMenu(sheet, list, RowPoint(manager->treeView().tree(), 1));
        DrawMenu(sheet, insert, {combo.left, combo.bottom});
        picture = sheet;
        EXPECT_TRUE(picture.save(GalleryFile("macro_manager_menus", scale)));
    }
}

}  // namespace
}  // namespace tarvex::app::test

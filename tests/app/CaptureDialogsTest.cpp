// The three dialogs that build a button's function from the user's input, each on its own with
// a host standing for the main window: the shortcut capture (keys through the capture, the
// modifier boxes, the box that turns them off, the name and code), the fire key (limits,
// refusals, the 100 ms timer on virtual time, typing) and the program launch (the file chooser
// seam, the path and name). And their pictures at the three UI scales for the gallery.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "DialogInput.h"
#include "TestHost.h"
#include "app/buttons/CFireKeyDlg.h"
#include "app/buttons/CQuickLaunchDlg.h"
#include "app/buttons/CShortcutDlg.h"
#include "storage/CStdioFileEx.h"
#include "storage/LanguageTable.h"
#include "storage/Utf.h"
#include "support/NumberedLanguage.h"
#include "ui/CWndPopup.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CStaticText.h"
#include "ui/dialogs/CAttentionDlg.h"

namespace tarvex::app::test {
namespace {

using ui::test::TestHost;

// Code bytes as "70 05 4C".
std::string Hex(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (const std::uint8_t b : bytes) {
        char part[4];
        std::snprintf(part, sizeof part, "%.2X", b);
        // Each byte becomes two upper-case hex digits in a four-char buffer (two digits plus the
        // terminator); a space goes before every part but the first, so {0x70, 0x05, 0x4C} gives
        // "70 05 4C" and an empty span gives an empty string.
        text += (text.empty() ? "" : " ") + std::string(part);
    }
    return text;
}

// What the owner received: the message, and the result as it stood when it was sent.
struct Received {
    // The number the handler was registered under, one of kMsgShortcutResult, kMsgFireKeyResult or
    // kMsgLaunchResult.
    int message;
    std::u16string name;
    FunctionCode code;
    std::optional<std::u16string> path;  // message 1039 only
};

// Each case gets a fresh host, numbered language and empty records; the dialogs under test send
// their results to `owner`, whose handlers copy them into `received`, while modal boxes land in
// `attentions`.
class CaptureDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // With the numbered language every looked-up text reads "text N", which is why the
        // expectations below compare against strings like "text 174".
        context.language = &language;
        // Modal dialogs (the attention boxes) are recorded, not run.
        ui::CDlgBase::SetModalRunner([this](ui::CDlgBase& dialog) {
            // Only attention boxes are recorded, by their message text; any other modal dialog is
            // just ended.
            if (const auto* attention = dynamic_cast<ui::CAttentionDlg*>(&dialog)) {
                attentions.push_back(attention->message().toStdString());
            }
            // Every modal dialog ends at once with result 1, so no case ever blocks waiting for a
            // user.
            return 1;
        });
        for (const int message : {kMsgShortcutResult, kMsgFireKeyResult, kMsgLaunchResult}) {
            // One handler per result message, each capturing its own number so the entry says
            // which dialog sent it.
            owner.OnMessage(message, [this, message](std::intptr_t w, std::intptr_t l) {
                // `l` carries the dialog's MenuResult; name and code are copied out at once so
                // each entry keeps the values of the moment it was sent.
                const auto* result = reinterpret_cast<const MenuResult*>(l);
                Received r{message, result->name, result->code, std::nullopt};
                if (message == kMsgLaunchResult) {
                    // Only the launch result carries a second argument: `w` points at the chosen
                    // path.
                    r.path = *reinterpret_cast<const std::u16string*>(w);
                }
                received.push_back(r);
                return std::intptr_t{0};
            });
        }
    }
    // The modal runner, the file chooser and the open dialog table are static, so they are reset
    // here or the next case would see this one's hooks and dialogs.
    void TearDown() override {
        ui::CDlgBase::SetModalRunner(nullptr);
        CQuickLaunchDlg::SetFileChooser(nullptr);
        ui::OpenDialogTable::Clear();
    }

    // A left click at the centre of a control through the dialog's pointer routing; `top`
    // clicks its top row instead (the box on the bottom edge shows no more than that).
    static void Click(ui::CDlgBase& dialog, int id, bool top = false) {
        const ui::CControlBase* control = dialog.FindControl(id);
        // ASSERT in a void helper returns from the helper only; the calling test goes on, with the
        // failure recorded.
        ASSERT_NE(control, nullptr) << "no control " << id;
        const ui::WinRect r = control->GetRect();
        // Integer halves: a control spanning 10..21 is clicked at 15.
        const int x = (r.left + r.right) / 2;
        const int y = top ? r.top : (r.top + r.bottom) / 2;
        // Move, down and up all land on the same point, so the dialog sees one whole click on that
        // control.
        dialog.RouteMouseMove(x, y);
        dialog.RouteLeftDown(x, y);
        dialog.RouteLeftUp(x, y);
    }

    static bool InOpenDialogTable(const QWidget* dialog) {
        // A plain scan of every slot, comparing pointers; the table's order does not matter here.
        for (int i = 0; i < ui::OpenDialogTable::kSize; ++i) {
            if (ui::OpenDialogTable::At(i) == dialog) {
                return true;
            }
        }
        return false;
    }

    LanguageTable language = tarvex::test::NumberedLanguage();
    ui::UiContext context = TestHost::MakeContext(1.0);
    TestHost owner;
    // Cleared at the start of each table-driven case so counts refer to that case alone.
    std::vector<Received> received;
    std::vector<std::string> attentions;
};

// ---- shortcut capture ------------------------------------------------------------------------

// Linux input event codes of the keys the cases press.
constexpr int kKeyA = 30, kKeyZ = 44, kKeyDelete = 111, kKeyF13 = 183, kKeyEsc = 1;
// Both left and right variants of the modifiers are used, to show no side of any of them is
// captured.
constexpr int kKeyLeftShift = 42, kKeyRightCtrl = 97, kKeyLeftSuper = 125, kKeyRightAlt = 100;

TEST_F(CaptureDialogTest, ShortcutNameAndCodeFromTheBoxesAndTheLastKey) {
    struct Case {
        const char* what;
        std::vector<int> clicks;  // boxes clicked, in this order
        std::vector<int> keys;    // keys pressed and let go, in this order
        // False only when neither a box nor a key was given; OK still accepts, but nothing reaches
        // the owner.
        bool sends;
        const char16_t* name;
        // Three bytes: 0x70, then the modifier bits read off the cases (Ctrl 0x01, Shift 0x02, Alt
        // 0x04, Win 0x08, so Ctrl+Alt is 0x05 and all four 0x0F), then the key's usage, 0x00 when
        // there is none.
        std::vector<std::uint8_t> code;
    };
    using D = CShortcutDlg;
    const Case cases[] = {
        {"Ctrl and Alt with Delete",
         {D::kIdCtrl, D::kIdAlt},
         {kKeyDelete},
         true,
         u"Ctrl+Alt+Del",
         {0x70, 0x05, 0x4C}},
        {"Shift alone", {D::kIdShift}, {}, true, u"Shift", {0x70, 0x02, 0x00}},
        {"nothing at all", {}, {}, false, u"", {0x70, 0x00, 0x00}},
        {"all four ticked backwards: always Ctrl, Shift, Alt, Win",
         {D::kIdWin, D::kIdAlt, D::kIdShift, D::kIdCtrl},
         {kKeyZ},
         true,
         u"Ctrl+Shift+Alt+Win+Z",
         {0x70, 0x0F, 0x1D}},
        {"a box ticked twice is clear again",
         {D::kIdCtrl, D::kIdCtrl},
         {kKeyA},
         true,
         u"A",
         {0x70, 0x00, 0x04}},
        {"modifier keys are not captured; the boxes give the modifiers",
         {},
         {kKeyA, kKeyLeftShift, kKeyRightCtrl, kKeyLeftSuper, kKeyRightAlt},
         true,
         u"A",
         {0x70, 0x00, 0x04}},
        {"the last key wins", {}, {kKeyA, kKeyDelete, kKeyEsc}, true, u"Esc", {0x70, 0x00, 0x29}},
        {"a key without a usage keeps its name and sends 0",
         {D::kIdAlt},
         {kKeyF13},
         true,
         u"Alt+F13",
         {0x70, 0x04, 0x00}},
        {"the box without caption turns the ticked modifiers off",
         {D::kIdCtrl, D::kIdModifiersOff},
         {kKeyA},
         true,
         u"A",
         {0x70, 0x00, 0x04}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        received.clear();
        // A new dialog per case, so ticks and the captured key never carry over from the case
        // before.
        CShortcutDlg dialog(context, owner, nullptr);
        dialog.Initialize();
        for (const int id : c.clicks) {
            // The modifiers-off box is clicked on its top row, as the helper explains; every other
            // box at its centre.
            Click(dialog, id, id == CShortcutDlg::kIdModifiersOff);
        }
        for (const int key : c.keys) {
            PressKey(dialog, key);
        }
        // OK is pressed by message with the clicked notice, the same path a click on the button
        // takes.
        dialog.SendMessage(ui::kMsgOk, 0, ui::kNoticeClicked);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(ToUtf8(dialog.menuResult().name), ToUtf8(c.name));
        EXPECT_EQ(Hex(dialog.menuResult().code.bytes), Hex(c.code));
        if (c.sends) {
            ASSERT_EQ(received.size(), 1u);
            EXPECT_EQ(received[0].message, kMsgShortcutResult);
            EXPECT_EQ(ToUtf8(received[0].name), ToUtf8(c.name));
            // The code sent must equal the dialog's own result, not just match the table.
            EXPECT_EQ(received[0].code, dialog.menuResult().code);
        } else {
            EXPECT_TRUE(received.empty());
        }
    }
}

TEST_F(CaptureDialogTest, ShortcutModifiersOffLocksTheBoxesUntilCleared) {
    CShortcutDlg dialog(context, owner, nullptr);
    dialog.Initialize();
    const auto* win = dialog.Find<ui::CCheckButton>(CShortcutDlg::kIdWin);
    ASSERT_NE(win, nullptr);

    // First click turns the modifiers off and locks the four boxes.
    Click(dialog, CShortcutDlg::kIdModifiersOff, true);  // on the dialog's bottom edge
    Click(dialog, CShortcutDlg::kIdWin);
    // The click reaches the locked Win box but leaves it unticked.
    EXPECT_FALSE(win->IsChecked()) << "a locked box does not turn over";
    EXPECT_TRUE(win->locked());

    // A second click on the same box clears the lock; the boxes answer clicks again.
    Click(dialog, CShortcutDlg::kIdModifiersOff, true);
    EXPECT_FALSE(win->locked());
    Click(dialog, CShortcutDlg::kIdWin);
    EXPECT_TRUE(win->IsChecked());
    PressKey(dialog, 18);  // E
    dialog.SendMessage(ui::kMsgOk, 0, ui::kNoticeClicked);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(ToUtf8(received[0].name), "Win+E");
    // Win's bit 0x08 in the middle byte and E's usage 0x08 in the last.
    EXPECT_EQ(Hex(received[0].code.bytes), "70 08 08");
}

TEST_F(CaptureDialogTest, ShortcutShowsTheKeyAndCancelOrCloseSendNothing) {
    // Cancel and close are checked alike: both end Rejected without a message to the owner.
    for (const int end : {ui::kMsgCancel, ui::kMsgClose}) {
        SCOPED_TRACE(end);
        CShortcutDlg dialog(context, owner, nullptr);
        dialog.Initialize();
        const auto* shown = dialog.Find<ui::CStaticText>(CShortcutDlg::kIdKeyName);
        ASSERT_NE(shown, nullptr);
        // Before any key the name is empty.
        EXPECT_EQ(shown->caption(), "");
        Click(dialog, CShortcutDlg::kIdCtrl);
        PressKey(dialog, kKeyDelete);
        EXPECT_EQ(shown->caption(), "Del");  // the key alone; the modifiers are the boxes'
        dialog.SendMessage(end, 0, ui::kNoticeClicked);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_TRUE(received.empty());
    }
}

TEST_F(CaptureDialogTest, ShortcutIgnoresAPopupsClosingNoticeOnTheKeyMessage) {
    CShortcutDlg dialog(context, owner, nullptr);
    dialog.Initialize();
    PressKey(dialog, kKeyA);
    // A popup of the dialog closing says so with the same message number and no key.
    auto* popup = new ui::CWndPopup(dialog.context(), 0);
    // The popup is given the dialog as parent so that closing it notifies the dialog.
    popup->Create(&dialog, {0, 0, 50, 50}, 1027, 0);
    dialog.SetPopup(0, popup);
    dialog.ClosePopup(0);
    // The same message number with no key value, delivered through the queue as the popup's notice
    // would be; it must leave the captured key alone.
    dialog.PostMessage(kMsgKeyEvent, 0, 0);
    QCoreApplication::sendPostedEvents(&dialog);
    // Still the A pressed before the popup closed.
    EXPECT_EQ(dialog.capturedVk(), 0x41);
    EXPECT_EQ(dialog.Find<ui::CStaticText>(CShortcutDlg::kIdKeyName)->caption(), "A");
    // Out-of-table values never index the key tables either.
    dialog.SendMessage(kMsgKeyEvent, 0x1234, 0);
    dialog.SendMessage(kMsgKeyEvent, -5, 0);
    EXPECT_EQ(dialog.capturedVk(), 0x41);
}

TEST_F(CaptureDialogTest, ShortcutCapturesEveryKeyWhileShownAndIsInTheOpenDialogTable) {
    {
        CShortcutDlg dialog(context, owner, nullptr);
        dialog.Initialize();
        EXPECT_TRUE(InOpenDialogTable(&dialog));
        dialog.show();
        // Once shown, the capture holds the keyboard, so keys go to the dialog first.
        EXPECT_TRUE(dialog.capture().holdsKeyboard());
        // Escape is captured as a key, not taken as a wish to leave.
        PressKey(dialog, kKeyEsc, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.Find<ui::CStaticText>(CShortcutDlg::kIdKeyName)->caption(), "Esc");
        dialog.SendMessage(ui::kMsgOk, 0, ui::kNoticeClicked);
        EXPECT_FALSE(dialog.isVisible());
        // Closing through OK also gives the keyboard grab back.
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    }
    EXPECT_EQ(ui::OpenDialogTable::At(0), nullptr);
}

// ---- fire key --------------------------------------------------------------------------------

TEST_F(CaptureDialogTest, FireKeyOpensWithItsStartValuesAndTimer) {
    CFireKeyDlg dialog(context, owner, nullptr);
    dialog.Initialize();
    // Box 0 starts at 50, box 1 at 0; the limits timer runs every 100 ms from Initialize on.
    EXPECT_EQ(dialog.edit(0)->text(), "50");
    EXPECT_EQ(dialog.edit(1)->text(), "0");
    EXPECT_EQ(dialog.TimerInterval(CFireKeyDlg::kTimerLimits), 100);
    EXPECT_TRUE(InOpenDialogTable(&dialog));
}

TEST_F(CaptureDialogTest, FireKeyOkTakesValuesFromFiveUpAndRefusesBelow) {
    struct Case {
        const char* first;
        const char* second;
        const char* attention;  // the refusal, or nullptr
        const char* code;       // what is sent, or nullptr when the dialog stays open
        const char* firstAfter;
    };
    // Only the first value has a floor of 5; each box is read by its leading digits (none read as
    // 0), and above 255 it is refused with text 174 and written back as 255. Sent codes are 0x30,
    // first, second: "0050" with "-3" gives 50 and 0, so "30 32 00".
    const Case cases[] = {
        {"4", "0", "text 174", nullptr, "4"},
        {"5", "0", nullptr, "30 05 00", "5"},
        {"255", "255", nullptr, "30 FF FF", "255"},
        {"", "7", "text 174", nullptr, ""},             // no digits reads as 0
        {"-9", "3", "text 174", nullptr, "-9"},         // a sign is no digit
        {"12abc", "3x", nullptr, "30 0C 03", "12abc"},  // leading digits
        {"0050", "-3", nullptr, "30 32 00", "0050"},    // "-3" is no number: 0, never 253
        // Too large is put back to 255 before anything is sent, and the user sees it first.
        {"300", "0", "text 174", nullptr, "255"},
        {"99999999999999999999", "1", "text 174", nullptr, "255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " and " + c.second);
        received.clear();
        attentions.clear();
        CFireKeyDlg dialog(context, owner, nullptr);
        dialog.Initialize();
        dialog.edit(0)->setText(c.first);
        dialog.edit(1)->setText(c.second);
        dialog.SendMessage(ui::kMsgOk, 0, ui::kNoticeClicked);
        // Refusals are counted exactly: either one attention with that text or none at all.
        EXPECT_EQ(attentions,
                  c.attention ? std::vector<std::string>{c.attention} : std::vector<std::string>{});
        // The first box is rewritten only when it was too large; every other entry stays as typed,
        // refused or not.
        EXPECT_EQ(dialog.edit(0)->text(), c.firstAfter);
        if (c.code != nullptr) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            ASSERT_EQ(received.size(), 1u);
            EXPECT_EQ(received[0].message, kMsgFireKeyResult);
            EXPECT_EQ(ToUtf8(received[0].name), "text 26");
            EXPECT_EQ(Hex(received[0].code.bytes), c.code);
        } else {
            EXPECT_TRUE(received.empty());
            // A refused OK leaves the dialog open, so its result is not Accepted.
            EXPECT_NE(dialog.result(), QDialog::Accepted);
        }
    }
}

TEST_F(CaptureDialogTest, FireKeyNameLosesOneTrailingPlus) {
    // Text 26 is the dialog's name; one trailing plus is dropped, so "Fire Key+" is sent as "Fire
    // Key".
    language.SetText(26, u"Fire Key+");
    CFireKeyDlg dialog(context, owner, nullptr);
    dialog.Initialize();
    dialog.SendMessage(ui::kMsgOk, 0, ui::kNoticeClicked);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(ToUtf8(received[0].name), "Fire Key");
    // The start values 50 and 0 give 0x32 and 0x00.
    EXPECT_EQ(Hex(received[0].code.bytes), "30 32 00");
}

TEST_F(CaptureDialogTest, FireKeyTimerPutsValuesAbove255BackWithinOnePeriod) {
    // One dialog serves every step, so the timer keeps running between them while each step
    // retypes both boxes.
    CFireKeyDlg dialog(context, owner, nullptr);
    dialog.Initialize();
    struct Step {
        const char* first;
        const char* second;
        const char* firstAfter;
        const char* secondAfter;
        std::vector<std::string> said;
    };
    // The timer clamps each box above 255 to 255 and names the box: text 174 for the first, text
    // 176 for the second, in that order when both overflow; values at or below 255 are left as
    // typed.
    const Step steps[] = {
        {"50", "300", "50", "255", {"text 176"}},
        {"256", "0", "255", "0", {"text 174"}},
        {"999", "1000", "255", "255", {"text 174", "text 176"}},
        {"255", "255", "255", "255", {}},  // the limits themselves stay
        {"4", "0", "4", "0", {}},          // too small is OK's business, not the timer's
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.first) + " and " + s.second);
        attentions.clear();
        // Typed digit by digit, as the user does.
        for (int box : {0, 1}) {
            dialog.edit(box)->clear();
            Type(dialog.edit(box), box == 0 ? s.first : s.second);
        }
        // The tick is fired on virtual time, once, without waiting the 100 ms.
        dialog.FireTimer(CFireKeyDlg::kTimerLimits);
        EXPECT_EQ(dialog.edit(0)->text(), s.firstAfter);
        EXPECT_EQ(dialog.edit(1)->text(), s.secondAfter);
        EXPECT_EQ(attentions, s.said);
        // A tick never stops the timer, even after putting a value back.
        EXPECT_EQ(dialog.TimerInterval(CFireKeyDlg::kTimerLimits), 100);  // still running
    }
    // The timer only corrects the boxes; it never sends a result.
    EXPECT_TRUE(received.empty());
}

TEST_F(CaptureDialogTest, FireKeyTypingTellsOffNonDigitsAndSwallowsEnterAndEscape) {
    CFireKeyDlg dialog(context, owner, nullptr);
    dialog.Initialize();
    int finished = 0;
    // Counts every way the dialog could end, so a swallowed key that still closed it would show
    // here.
    QObject::connect(&dialog, &QDialog::finished, [&finished] { ++finished; });
    QLineEdit* second = dialog.edit(1);
    second->clear();

    // The letter draws text 175 yet is kept in the box.
    Type(second, "1a");  // the letter is told off and still typed
    EXPECT_EQ(attentions, std::vector<std::string>{"text 175"});
    EXPECT_EQ(second->text(), "1a");
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, "\b");
    QCoreApplication::sendEvent(second, &backspace);
    EXPECT_EQ(second->text(), "1");
    // Backspace removes a character without a refusal.
    EXPECT_EQ(attentions.size(), 1u) << "backspace is allowed";

    // Each key goes both to the box and to the dialog, so neither the edit nor the dialog may act
    // on Return, Enter or Escape.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier,
                        key == Qt::Key_Escape ? "\x1b" : "\r");
        QCoreApplication::sendEvent(second, &event);
        QCoreApplication::sendEvent(&dialog, &event);
    }
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(second->text(), "1");
    EXPECT_EQ(attentions.size(), 1u);
    EXPECT_TRUE(received.empty());
}

TEST_F(CaptureDialogTest, FireKeyCloseSendsNothing) {
    CFireKeyDlg dialog(context, owner, nullptr);
    dialog.Initialize();
    dialog.edit(0)->setText("60");
    // The close button has the id kMsgClose, so the helper can click it like any other control.
    Click(dialog, ui::kMsgClose);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(received.empty());
    // The cancel button's place lies over the explanation; the close button cancels.
    EXPECT_FALSE(dialog.FindControl(ui::kMsgCancel)->present());
}

// ---- program launch --------------------------------------------------------------------------

TEST_F(CaptureDialogTest, LaunchChoosesAProgramAndSendsItsNameAndPath) {
    struct Case {
        const char* chosen;
        const char* name;
    };
    const Case cases[] = {
        {"/opt/tools/calc", "calc"},
        {"/usr/share/applications/org.example.Calc.desktop", "org.example.Calc.desktop"},
        {"/home/me/my programs/run me", "run me"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        received.clear();
        QString offered;
        // The chooser seam replaces the file dialog; the lambda captures `offered` and `c` by
        // reference, records the filter it is given and returns the case's path.
        CQuickLaunchDlg::SetFileChooser([&](QWidget*, const QString& filter) {
            offered = filter;
            return QString::fromUtf8(c.chosen);
        });
        CQuickLaunchDlg dialog(context, owner, nullptr);
        dialog.Initialize();
        // Unlike the other two dialogs, the launch dialog does not enter the open dialog table.
        EXPECT_FALSE(InOpenDialogTable(&dialog));
        Click(dialog, CQuickLaunchDlg::kIdBrowse);
        // Two filters separated by ";;": all files and .desktop files.
        EXPECT_EQ(offered, "text 342 (*);;text 343 (*.desktop)");
        // The shown name is the last path element as it stands, with extension and spaces kept.
        EXPECT_EQ(dialog.Find<ui::CStaticText>(CQuickLaunchDlg::kIdFileName)->caption(), c.name);
        Click(dialog, ui::kMsgOk);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].message, kMsgLaunchResult);
        EXPECT_EQ(ToUtf8(received[0].name), c.name);
        EXPECT_EQ(ToUtf8(*received[0].path), c.chosen);
        // The launch code is the same for every path; the path travels apart, in `w`.
        EXPECT_EQ(Hex(received[0].code.bytes), "60 05 00");
    }
}

TEST_F(CaptureDialogTest, LaunchOkWithoutAFileSendsAnEmptyLaunchAndCancelKeepsTheChoice) {
    {
        CQuickLaunchDlg dialog(context, owner, nullptr);
        dialog.Initialize();
        // OK without ever browsing still sends, with an empty name and an empty path.
        dialog.SendMessage(ui::kMsgOk, 0, ui::kNoticeClicked);
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].name, u"");
        EXPECT_EQ(received[0].path, std::u16string());
        EXPECT_EQ(Hex(received[0].code.bytes), "60 05 00");
    }
    received.clear();
    {
        // Browsing again and cancelling the file dialog keeps the file chosen before.
        QString answer = "/opt/tools/calc";
        // `answer` is captured by reference, so clearing it makes the second browse return an
        // empty path, as a cancelled file dialog does.
        CQuickLaunchDlg::SetFileChooser([&answer](QWidget*, const QString&) { return answer; });
        CQuickLaunchDlg dialog(context, owner, nullptr);
        dialog.Initialize();
        Click(dialog, CQuickLaunchDlg::kIdBrowse);
        answer.clear();
        Click(dialog, CQuickLaunchDlg::kIdBrowse);
        dialog.SendMessage(ui::kMsgOk, 0, ui::kNoticeClicked);
        ASSERT_EQ(received.size(), 1u);
        // The empty answer left the earlier choice in place.
        EXPECT_EQ(ToUtf8(*received[0].path), "/opt/tools/calc");
    }
    received.clear();
    for (const int end : {ui::kMsgCancel, ui::kMsgClose}) {
        CQuickLaunchDlg::SetFileChooser([](QWidget*, const QString&) { return "/bin/true"; });
        CQuickLaunchDlg dialog(context, owner, nullptr);
        dialog.Initialize();
        Click(dialog, CQuickLaunchDlg::kIdBrowse);
        // A file was chosen, yet cancel or close still sends nothing.
        dialog.SendMessage(end, 0, ui::kNoticeClicked);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_TRUE(received.empty());
}

// ---- gallery ---------------------------------------------------------------------------------

TEST(CaptureDialogGallery, TheThreeDialogsAtEveryScale) {
    for (const double scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        // The picture's file suffix names the scale, e.g. "@1.5.png" for 1.5.
        const QString suffix = scale == 1.0 ? "@1.png" : scale == 1.5 ? "@1.5.png" : "@2.png";
        LanguageTable english;
        CStdioFileEx file;
        ASSERT_TRUE(file.OpenPath(std::filesystem::path(TARVEX_LANGUAGE_DIR) / "Lan_EN.txt",
                                  CStdioFileEx::Mode::Read));
        // The language is read with the scale, as the program reads it for that UI size.
        ASSERT_TRUE(ReadLanguageFile(file, static_cast<float>(scale), english));
        ui::UiContext context = TestHost::MakeContext(scale);
        context.language = &english;
        TestHost owner(scale);
        // Creates the gallery directory if it is missing so the saves below can succeed.
        QDir().mkpath(TARVEX_GALLERY_DIR);

        CShortcutDlg shortcut(context, owner, nullptr);
        shortcut.Initialize();
        for (const int id : {CShortcutDlg::kIdCtrl, CShortcutDlg::kIdAlt}) {
            // Each box is clicked one pixel inside its top-left corner rather than at its centre.
            const ui::WinRect r = shortcut.FindControl(id)->GetRect();
            shortcut.RouteMouseMove(r.left + 1, r.top + 1);
            shortcut.RouteLeftDown(r.left + 1, r.top + 1);
            shortcut.RouteLeftUp(r.left + 1, r.top + 1);
        }
        // The pointer is moved off the boxes before the picture is taken.
        shortcut.RouteMouseMove(0, 0);
        // A key message is posted and delivered at once so the picture shows a captured key name
        // beside the ticked boxes.
        shortcut.PostMessage(kMsgKeyEvent, 0x2E, 0);
        QCoreApplication::sendPostedEvents(&shortcut);
        EXPECT_TRUE(shortcut.grab().toImage().save(QString(TARVEX_GALLERY_DIR) + "shortcut_dialog" +
                                                   suffix));

        CFireKeyDlg fire(context, owner, nullptr);
        fire.Initialize();
        EXPECT_TRUE(
            fire.grab().toImage().save(QString(TARVEX_GALLERY_DIR) + "fire_key_dialog" + suffix));
        // The limits timer is stopped once its picture is saved.
        fire.KillTimer(CFireKeyDlg::kTimerLimits);

        CQuickLaunchDlg::SetFileChooser(
            [](QWidget*, const QString&) { return "/usr/share/applications/calculator.desktop"; });
        CQuickLaunchDlg launch(context, owner, nullptr);
        launch.Initialize();
        const ui::WinRect browse = launch.FindControl(CQuickLaunchDlg::kIdBrowse)->GetRect();
        // Browse is clicked so the picture shows the chosen program's name.
        launch.RouteMouseMove(browse.left + 1, browse.top + 1);
        launch.RouteLeftDown(browse.left + 1, browse.top + 1);
        launch.RouteLeftUp(browse.left + 1, browse.top + 1);
        launch.RouteMouseMove(0, 0);
        EXPECT_TRUE(
            launch.grab().toImage().save(QString(TARVEX_GALLERY_DIR) + "launch_dialog" + suffix));
        // With no TearDown here, the chooser and the open dialog table are reset at the end of
        // each scale.
        CQuickLaunchDlg::SetFileChooser(nullptr);
        ui::OpenDialogTable::Clear();
    }
}

}  // namespace
}  // namespace tarvex::app::test

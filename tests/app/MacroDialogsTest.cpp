// The macro manager's five small dialogs on their own: the name and rename dialogs, the delay,
// key and movement dialogs. Their layout at two scales, what OK makes of what was typed or
// pressed, the keys that end them and the ones that do not, the digit rule of the number boxes,
// and the open-dialog table. Dialogs whose keys matter run modally through the program's seam
// with a script, as a user would drive them; the rest through the dialogs' own routing. And
// their pictures at the three UI scales for the gallery.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DialogInput.h"
#include "TestHost.h"
#include "app/macros/CActionKeyModifyDlg.h"
#include "app/macros/CActionTimeModifyDlg.h"
#include "app/macros/CActionXYModifyDlg.h"
#include "app/macros/CMacroKeyOrFolderNameDlg.h"
#include "app/macros/CMacroKeyRenameDlg.h"
#include "storage/CStdioFileEx.h"
#include "storage/LanguageTable.h"
#include "storage/Utf.h"
#include "support/NumberedLanguage.h"
#include "ui/CWndPopup.h"
#include "ui/controls/CStaticText.h"
#include "ui/dialogs/CAttentionDlg.h"

namespace tarvex::app::test {
namespace {

using ui::test::TestHost;

// What a scripted run gives when the script left the dialog open.
constexpr int kLeftOpen = -1;

// Linux input event codes of the keys the cases press.
constexpr int kKeyA = 30, kKeyZ = 44, kKeyEsc = 1, kKeyEnter = 28, kKeyLeftShift = 42;

// Action bytes as "03 00 00 64".
std::string Hex(const MacroAction& action) {
    // Formats each byte as two upper-case hex digits, with a space only between bytes. For
    // example, delay 100 gives "03 00 00 64", and an action with no bytes gives "".
    std::string text;
    for (const std::uint8_t b : action.bytes) {
        // Four chars hold the two hex digits written by "%.2X" and the terminating zero.
        char part[4];
        std::snprintf(part, sizeof part, "%.2X", b);
        text += (text.empty() ? "" : " ") + std::string(part);
    }
    return text;
}

class MacroDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Language lookups go to the numbered table, so a caption reads "text N" for string N and
        // the cases can compare plain text.
        context.language = &language;
        // The attention boxes are recorded, not run; the dialogs under test run for real.
        ui::CDlgBase::SetModalRunner([this](ui::CDlgBase& dialog) {
            if (const auto* attention = dynamic_cast<ui::CAttentionDlg*>(&dialog)) {
                attentions.push_back(attention->message().toStdString());
                return 1;
            }
            return dialog.exec();
        });
    }
    void TearDown() override {
        // Removes the runner and empties the open-dialog table, so neither a capturing lambda nor
        // a listed dialog carries over into the next test.
        ui::CDlgBase::SetModalRunner(nullptr);
        ui::OpenDialogTable::Clear();
    }

    // Runs the dialog modally as its opener does and plays `script` inside its loop; a
    // dialog the script leaves open is ended with kLeftOpen, so a fault cannot hang the test.
    static int RunScripted(ui::CDlgBase& dialog, std::function<void()> script) {
        // A zero-delay timer fires only once the modal loop below is running, so the script acts
        // on the live dialog. The dialog outlives the loop, so capturing it by reference holds.
        QTimer::singleShot(0, &dialog, [&dialog, script] {
            script();
            if (dialog.isVisible()) {
                // Ends a dialog the script did not close, so RunModal returns kLeftOpen instead of
                // waiting for input.
                dialog.done(kLeftOpen);
            }
        });
        return dialog.RunModal();
    }

    // A left click at the centre of a control through the dialog's pointer routing.
    static void Click(ui::CDlgBase& dialog, int id) {
        const ui::CControlBase* control = dialog.FindControl(id);
        ASSERT_NE(control, nullptr) << "no control " << id;
        const ui::WinRect r = control->GetRect();
        const int x = (r.left + r.right) / 2;
        const int y = (r.top + r.bottom) / 2;
        // Moves the pointer to the control's centre before pressing and releasing there, as a real
        // pointer would arrive.
        dialog.RouteMouseMove(x, y);
        dialog.RouteLeftDown(x, y);
        dialog.RouteLeftUp(x, y);
    }

    // Enter (main or keypad) or Escape as the box, then the dialog, would get it.
    static void PressOn(QWidget* target, int qtKey) {
        // The event's text is "\x1b" for Escape and "\r" for the Enter keys. sendEvent delivers it
        // at once, so the caller sees its effect on the next line.
        QKeyEvent event(QEvent::KeyPress, qtKey, Qt::NoModifier,
                        qtKey == Qt::Key_Escape ? "\x1b" : "\r");
        QCoreApplication::sendEvent(target, &event);
    }

    static bool InOpenDialogTable(const QWidget* dialog) {
        // Checks every one of the table's kSize slots for this dialog's pointer.
        for (int i = 0; i < ui::OpenDialogTable::kSize; ++i) {
            if (ui::OpenDialogTable::At(i) == dialog) {
                return true;
            }
        }
        return false;
    }

    // Each test gets a fresh table and a context at scale 1, which SetUp links together.
    LanguageTable language = tarvex::test::NumberedLanguage();
    ui::UiContext context = TestHost::MakeContext(1.0);
    std::vector<std::string> attentions;
};

// Each dialog as its opener makes it.
using Factory = std::function<std::unique_ptr<CMacroSmallDlg>(const ui::UiContext&)>;

struct Kind {
    const char* what;
    Factory make;
    const char* caption;
    // Layout width of the caption box: 290 for most dialogs, 210 for the delay and key dialogs.
    int captionWidth;
    bool editBox;        // an edit box 2017 in the field, else the read-out 2012
    bool openDialogRow;  // closed with the program
};

const std::vector<Kind>& Kinds() {
    // Built once and shared by every test. The four movement entries differ only in their command,
    // 5 to 8, and caption, text 222 to 225.
    static const std::vector<Kind> kinds = {
        {"new macro",
         [](const ui::UiContext& c) {
             return std::make_unique<CMacroKeyOrFolderNameDlg>(c, false, nullptr);
         },
         "text 239", 290, true, false},
        {"new folder",
         [](const ui::UiContext& c) {
             return std::make_unique<CMacroKeyOrFolderNameDlg>(c, true, nullptr);
         },
         "text 243", 290, true, false},
        {"rename",
         [](const ui::UiContext& c) {
             return std::make_unique<CMacroKeyRenameDlg>(c, u"Old", nullptr);
         },
         "text 238", 290, true, false},
        {"delay",
         [](const ui::UiContext& c) {
             return std::make_unique<CActionTimeModifyDlg>(c, 100, nullptr);
         },
         "text 220", 210, true, true},
        {"key",
         [](const ui::UiContext& c) { return std::make_unique<CActionKeyModifyDlg>(c, nullptr); },
         "text 221", 210, false, true},
        {"move left",
         [](const ui::UiContext& c) {
             return std::make_unique<CActionXYModifyDlg>(c, 5, 1, nullptr);
         },
         "text 222", 290, true, false},
        {"move right",
         [](const ui::UiContext& c) {
             return std::make_unique<CActionXYModifyDlg>(c, 6, 1, nullptr);
         },
         "text 223", 290, true, false},
        {"move up",
         [](const ui::UiContext& c) {
             return std::make_unique<CActionXYModifyDlg>(c, 7, 1, nullptr);
         },
         "text 224", 290, true, false},
        {"move down",
         [](const ui::UiContext& c) {
             return std::make_unique<CActionXYModifyDlg>(c, 8, 1, nullptr);
         },
         "text 225", 290, true, false},
    };
    return kinds;
}

// ---- layout ----------------------------------------------------------------------------------

TEST_F(MacroDialogTest, EveryDialogHasItsCaptionButtonsAndFieldInPlace) {
    // The same checks run at two scales, so a rectangle scaled one way in the code and another way
    // here shows up as a mismatch.
    for (const double scale : {1.0, 1.5}) {
        ui::UiContext scaled = TestHost::MakeContext(scale);
        scaled.language = &language;
        // Layout units to pixels as every control's rectangle is made.
        const auto units = [scale](int x, int y, int width, int height) {
            // Each corner is scaled on its own rather than scaling the width. At 1.5, rounding can
            // make Scaled(x + w) - Scaled(x) differ from Scaled(w), and the dialogs build their
            // rectangles the same way.
            return ui::WinRect{ui::Scaled(x, scale), ui::Scaled(y, scale),
                               ui::Scaled(x + width, scale), ui::Scaled(y + height, scale)};
        };
        for (const Kind& kind : Kinds()) {
            SCOPED_TRACE(std::string(kind.what) + " at " + std::to_string(scale));
            {
                // The inner block destroys the dialog before the check below, which needs the
                // delay and key dialogs to have left the table.
                const auto dialog = kind.make(scaled);
                dialog->Initialize();
                EXPECT_EQ(dialog->size(), QSize(ui::Scaled(319, scale), ui::Scaled(102, scale)));

                const auto* caption = dialog->Find<ui::CStaticText>(CMacroSmallDlg::kIdCaption);
                ASSERT_NE(caption, nullptr);
                EXPECT_EQ(caption->caption().toStdString(), kind.caption);
                EXPECT_EQ(caption->GetRect(), units(10, 3, kind.captionWidth, 18));
                EXPECT_EQ(dialog->FindControl(ui::kMsgClose)->GetRect(), units(300, 4, 15, 15));
                EXPECT_EQ(dialog->FindControl(ui::kMsgOk)->GetRect(), units(170, 70, 65, 23));
                EXPECT_EQ(dialog->FindControl(ui::kMsgCancel)->GetRect(), units(240, 70, 65, 23));
                EXPECT_EQ(dialog->FindControl(ui::kMsgOk)->GetText(), "text 4");
                EXPECT_EQ(dialog->FindControl(ui::kMsgCancel)->GetText(), "text 5");

                // The field is the edit box of every kind except the key dialog. That one shows a
                // read-out control in the same rectangle instead.
                const ui::WinRect field = units(11, 40, 295, 22);
                if (kind.editBox) {
                    ASSERT_NE(dialog->edit(), nullptr);
                    EXPECT_EQ(dialog->edit()->objectName(), "2017");
                    EXPECT_EQ(dialog->edit()->geometry(), field.ToQRect());
                    EXPECT_EQ(dialog->FindControl(CMacroSmallDlg::kIdDisplay), nullptr);
                } else {
                    EXPECT_EQ(dialog->edit(), nullptr);
                    ASSERT_NE(dialog->FindControl(CMacroSmallDlg::kIdDisplay), nullptr);
                    EXPECT_EQ(dialog->FindControl(CMacroSmallDlg::kIdDisplay)->GetRect(), field);
                }
                EXPECT_EQ(InOpenDialogTable(dialog.get()), kind.openDialogRow);
            }
            EXPECT_EQ(ui::OpenDialogTable::At(0), nullptr) << "a closed dialog leaves the table";
        }
    }
}

// ---- ending: OK, Enter, Escape, cancel, close --------------------------------------------------

TEST_F(MacroDialogTest, CancelAndCloseEndWithZeroAndGiveNothing) {
    for (const int end : {ui::kMsgCancel, ui::kMsgClose}) {
        for (const Kind& kind : Kinds()) {
            SCOPED_TRACE(std::string(kind.what) +
                         (end == ui::kMsgClose ? " closed" : " cancelled"));
            const auto dialog = kind.make(context);
            // Types "42" first, where there is a box, so a cancel or close is shown to discard
            // what was typed.
            const int result = RunScripted(*dialog, [&dialog, end] {
                if (QLineEdit* box = dialog->edit()) {
                    Type(box, "42");
                }
                Click(*dialog, end);
            });
            EXPECT_EQ(result, 0);
            // The four movement kinds have no value check here; only their result of 0 is checked.
            if (const auto* name = dynamic_cast<CMacroKeyOrFolderNameDlg*>(dialog.get())) {
                EXPECT_EQ(name->name(), u"");
            } else if (const auto* rename = dynamic_cast<CMacroKeyRenameDlg*>(dialog.get())) {
                EXPECT_EQ(rename->name(), u"Old");
            } else if (const auto* delay = dynamic_cast<CActionTimeModifyDlg*>(dialog.get())) {
                // The delay dialog was opened at 100, which is 0x64 in its last byte.
                EXPECT_EQ(Hex(delay->action()), "03 00 00 64");  // as it was opened
            } else if (auto* key = dynamic_cast<CActionKeyModifyDlg*>(dialog.get())) {
                EXPECT_EQ(key->vk(), 0);
                EXPECT_FALSE(key->capture().capturing());
            }
        }
    }
    // "42" is all digits, so no number box raised an attention.
    EXPECT_TRUE(attentions.empty());
}

TEST_F(MacroDialogTest, NameDialogsTakeTheTextWithEnterOrOkAndIgnoreEscape) {
    struct Case {
        const char* what;
        Factory make;
        const char* typed;
        // Qt::Key_Return is the main Enter key and Qt::Key_Enter the keypad one. Both must
        // confirm.
        int confirm;  // the key that confirms, or 0 for the OK button
        const char16_t* name;
    };
    const auto macro = [](const ui::UiContext& c) {
        return std::make_unique<CMacroKeyOrFolderNameDlg>(c, false, nullptr);
    };
    const auto folder = [](const ui::UiContext& c) {
        return std::make_unique<CMacroKeyOrFolderNameDlg>(c, true, nullptr);
    };
    const auto rename = [](const ui::UiContext& c) {
        return std::make_unique<CMacroKeyRenameDlg>(c, u"Old name", nullptr);
    };
    const Case cases[] = {
        {"new macro, Enter", macro, "Burst 3", Qt::Key_Return, u"Burst 3"},
        {"new folder, keypad Enter", folder, "Shooters", Qt::Key_Enter, u"Shooters"},
        {"new macro, OK", macro, "Reload", 0, u"Reload"},
        {"new macro, nothing typed", macro, "", Qt::Key_Return, u""},
        {"rename: typing replaces the current name", rename, "Fresh", Qt::Key_Return, u"Fresh"},
        {"rename: OK without typing keeps it", rename, "", 0, u"Old name"},
        {"digits and signs are names too", macro, "F1 + 2!", Qt::Key_Return, u"F1 + 2!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto dialog = c.make(context);
        const int result = RunScripted(*dialog, [&dialog, &c] {
            QLineEdit* box = dialog->edit();
            // The box has focus as soon as the dialog opens, so typing reaches it without a click.
            EXPECT_EQ(dialog->focusWidget(), box) << "typing goes to the box at once";
            Type(box, c.typed);
            // Escape, in the box or on the dialog, leaves the dialog as it is.
            PressOn(box, Qt::Key_Escape);
            PressOn(dialog.get(), Qt::Key_Escape);
            EXPECT_TRUE(dialog->isVisible()) << "Escape ended the dialog";
            if (c.confirm != 0) {
                PressOn(box, c.confirm);
            } else {
                Click(*dialog, ui::kMsgOk);
            }
        });
        EXPECT_EQ(result, 1);
        // Takes the name from whichever of the two dialog types this case made.
        const std::u16string name =
            dynamic_cast<CMacroKeyRenameDlg*>(dialog.get())
                ? static_cast<CMacroKeyRenameDlg*>(dialog.get())->name()
                : static_cast<CMacroKeyOrFolderNameDlg*>(dialog.get())->name();
        EXPECT_EQ(ToUtf8(name), ToUtf8(c.name));
    }
    EXPECT_TRUE(attentions.empty()) << "name boxes take any character";
}

TEST_F(MacroDialogTest, NameDialogsKeepLineBreaksOutOfTheName) {
    // A name is one line of the library file: what a paste brings must not split it.
    struct Case {
        const char* pasted;
        const char* name;
    };
    // A run of line breaks and tabs inside the text becomes one space and is dropped at either
    // end. For example, "a\t\t\nb" becomes "a b", while plain spaces stay.
    const Case cases[] = {
        {"Two\nlines", "Two lines"}, {"Trailing\r\n", "Trailing"}, {"\n\tLeading", "Leading"},
        {"a\t\t\nb", "a b"},         {"  spaced  ", "  spaced  "},  // what the user typed stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        // The rename dialog is confirmed with OK and the new-name dialog with Enter, so both ways
        // of ending strip the breaks.
        CMacroKeyRenameDlg rename(context, u"Old", nullptr);
        rename.Initialize();
        rename.edit()->setText(QString::fromUtf8(c.pasted));
        Click(rename, ui::kMsgOk);
        EXPECT_EQ(ToUtf8(rename.name()), c.name);

        CMacroKeyOrFolderNameDlg fresh(context, false, nullptr);
        fresh.Initialize();
        fresh.edit()->setText(QString::fromUtf8(c.pasted));
        // Enter in the box accepts the dialog even though it was never run modally, so result() is
        // already Accepted here.
        PressOn(fresh.edit(), Qt::Key_Return);
        EXPECT_EQ(fresh.result(), QDialog::Accepted);
        EXPECT_EQ(ToUtf8(fresh.name()), c.name);
    }
}

// ---- delay -----------------------------------------------------------------------------------

TEST_F(MacroDialogTest, DelayOkStoresTheTypedValueHeldAt15300000) {
    struct Case {
        const char* typed;
        const char* action;
    };
    // The delay is stored in the last three bytes, big-endian, after 03. It is capped at
    // 15,300,000 (E9 75 A0). For example, 250 gives 00 00 FA, "120ms" keeps its leading 120
    // (0x78), and "0065536" reads as 65536 (01 00 00).
    const Case cases[] = {
        {"250", "03 00 00 FA"},
        {"20000000", "03 E9 75 A0"},  // held at 15,300,000 ms
        {"15300000", "03 E9 75 A0"},
        {"15300001", "03 E9 75 A0"},
        {"16777216", "03 E9 75 A0"},  // never wrapped to its low 24 bits
        {"99999999999999999999999", "03 E9 75 A0"},
        {"0", "03 00 00 00"},
        {"", "03 00 00 00"},
        {"120ms", "03 00 00 78"},  // the leading digits
        {"0065536", "03 01 00 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CActionTimeModifyDlg dialog(context, 100, nullptr);
        dialog.Initialize();
        // The box opens on the value the dialog was made with, 100.
        EXPECT_EQ(dialog.edit()->text(), "100");
        dialog.edit()->setText(c.typed);
        Click(dialog, ui::kMsgOk);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(Hex(dialog.action()), c.action);
    }
}

TEST_F(MacroDialogTest, DelayOpensOnItsValueHeldToTheLimit) {
    struct Case {
        std::uint32_t opened;
        const char* shown;
    };
    // A value above the limit is held to it on opening. For example, 16777215, the largest
    // three-byte value, shows as 15300000.
    const Case cases[] = {{0, "0"}, {4095, "4095"}, {16777215, "15300000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opened);
        CActionTimeModifyDlg dialog(context, c.opened, nullptr);
        dialog.Initialize();
        EXPECT_EQ(dialog.edit()->text(), c.shown);
        // The whole text is selected on opening, so the first key typed replaces it.
        EXPECT_EQ(dialog.edit()->selectedText(), c.shown) << "typing replaces it";
        Click(dialog, ui::kMsgOk);
        // OK without typing stores the number shown.
        EXPECT_EQ(dialog.action().DelayValue(), std::stoul(c.shown));
    }
}

TEST_F(MacroDialogTest, NumberBoxesTellOffNonDigitsAndStillTakeThem) {
    const auto delay = [](const ui::UiContext& c) {
        return std::make_unique<CActionTimeModifyDlg>(c, 100, nullptr);
    };
    const auto move = [](const ui::UiContext& c) {
        return std::make_unique<CActionXYModifyDlg>(c, 6, 1, nullptr);
    };
    for (const Factory& make : {Factory(delay), Factory(move)}) {
        attentions.clear();
        const auto dialog = make(context);
        dialog->Initialize();
        int finished = 0;
        QObject::connect(dialog.get(), &QDialog::finished, [&finished] { ++finished; });
        QLineEdit* box = dialog->edit();
        box->clear();
        // Each non-digit raises one attention, "text 175", but still lands in the box. "1a" gives
        // one attention, and "-." two more, for three in all.
        Type(box, "1a");
        EXPECT_EQ(attentions, std::vector<std::string>{"text 175"});
        EXPECT_EQ(box->text(), "1a") << "the letter still reaches the box";
        Type(box, "-.");
        EXPECT_EQ(attentions.size(), 3u);
        EXPECT_EQ(box->text(), "1a-.");
        QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, "\b");
        // The same backspace event is sent three times, removing '.', '-' and 'a'. "1" is left,
        // and typing 7 makes "17".
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendEvent(box, &backspace);
        }
        Type(box, "7");
        EXPECT_EQ(box->text(), "17");
        EXPECT_EQ(attentions.size(), 3u) << "backspace and digits are allowed";
        // No attention ended the dialog, since finished never fired.
        EXPECT_EQ(finished, 0);
    }
}

TEST_F(MacroDialogTest, ActionBoxesConfirmWithEnterAndIgnoreEscape) {
    {
        CActionTimeModifyDlg dialog(context, 100, nullptr);
        const int result = RunScripted(dialog, [&dialog] {
            // The box opens with "100" selected, so typing replaces it. 2500 is 0x09C4, giving "03
            // 00 09 C4".
            Type(dialog.edit(), "2500");
            PressOn(dialog.edit(), Qt::Key_Escape);
            PressOn(&dialog, Qt::Key_Escape);
            EXPECT_TRUE(dialog.isVisible()) << "Escape ended the dialog";
            PressOn(dialog.edit(), Qt::Key_Enter);
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(Hex(dialog.action()), "03 00 09 C4");
    }
    {
        CActionXYModifyDlg dialog(context, 7, 1, nullptr);
        const int result = RunScripted(dialog, [&dialog] {
            // Up stores the amount negated. -30 in two's complement is 0xE2, after the E6 that up
            // and down use.
            Type(dialog.edit(), "30");
            PressOn(dialog.edit(), Qt::Key_Escape);
            PressOn(&dialog, Qt::Key_Escape);
            EXPECT_TRUE(dialog.isVisible()) << "Escape ended the dialog";
            PressOn(dialog.edit(), Qt::Key_Return);
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(Hex(dialog.action()), "E6 00 00 E2");  // up 30
    }
    EXPECT_TRUE(attentions.empty());
}

// ---- movement --------------------------------------------------------------------------------

TEST_F(MacroDialogTest, MovementHeldToOneTo127AndNegatedForLeftAndUp) {
    struct Case {
        int command;
        const char* typed;
        const char* action;
    };
    // Left and right are stored after E5, up and down after E6. Left and up are negated, one byte
    // in two's complement. The amount is held to 1 to 127 first, so 0 becomes 1 (left gives FF),
    // and 200 or 256 becomes 127 (up gives 81, -127).
    const Case cases[] = {
        {5, "10", "E5 00 00 F6"},   // left: two's complement
        {6, "10", "E5 00 00 0A"},   // right
        {7, "10", "E6 00 00 F6"},   // up
        {8, "10", "E6 00 00 0A"},   // down
        {6, "0", "E5 00 00 01"},    // at least 1
        {5, "0", "E5 00 00 FF"},    //
        {8, "200", "E6 00 00 7F"},  // at most 127
        {7, "200", "E6 00 00 81"},  // -127, never -128
        {5, "127", "E5 00 00 81"},
        {6, "", "E5 00 00 01"},
        {8, "99999999999999999999", "E6 00 00 7F"},
        {8, "256", "E6 00 00 7F"},  // not cut to its low byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " " + c.typed);
        CActionXYModifyDlg dialog(context, c.command, 1, nullptr);
        dialog.Initialize();
        // The dialogs here are opened with an amount of 1, which the box shows.
        EXPECT_EQ(dialog.edit()->text(), "1");
        dialog.edit()->setText(c.typed);
        Click(dialog, ui::kMsgOk);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(Hex(dialog.action()), c.action);
    }
}

TEST_F(MacroDialogTest, MovementShowsItsAmountAndTakesAStrayCommandAsTheNearest) {
    // The amount given on opening is both shown and already held in the action before OK. 25 is
    // 0x19.
    CActionXYModifyDlg shown(context, 6, 25, nullptr);
    shown.Initialize();
    EXPECT_EQ(shown.edit()->text(), "25");
    EXPECT_EQ(Hex(shown.action()), "E5 00 00 19");

    struct Case {
        int command;
        int taken;
        const char* caption;
    };
    // A command outside 5 to 8 is taken as the nearest one. 4 and 0 become 5 (left, text 222), and
    // 9 becomes 8 (down, text 225).
    for (const Case& c : {Case{4, 5, "text 222"}, Case{0, 5, "text 222"}, Case{9, 8, "text 225"}}) {
        SCOPED_TRACE(c.command);
        CActionXYModifyDlg dialog(context, c.command, 3, nullptr);
        dialog.Initialize();
        EXPECT_EQ(dialog.insertCommand(), c.taken);
        EXPECT_EQ(dialog.Find<ui::CStaticText>(CMacroSmallDlg::kIdCaption)->caption(), c.caption);
    }
}

// ---- action key ------------------------------------------------------------------------------

TEST_F(MacroDialogTest, KeyDialogKeepsTheLastKeyAndShowsItsName) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        std::uint8_t vk;
        const char* shown;
    };
    // The cases press Linux key codes and expect the key value and name of the last key pressed.
    // For example, A, Z and left Shift store 0xA0 and show "Shift_L".
    const Case cases[] = {
        {"one key", {kKeyA}, 0x41, "A"},
        {"several keys: the last", {kKeyA, kKeyZ, kKeyLeftShift}, 0xA0, "Shift_L"},
        {"Escape and Enter are keys, not a way out", {kKeyEsc, kKeyEnter}, 0x0D, "Enter"},
        {"no key", {}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CActionKeyModifyDlg dialog(context, nullptr);
        QString shownBeforeOk;
        bool heldKeyboard = false;
        const int result = RunScripted(dialog, [&] {
            // Read inside the script, while the dialog is open, because the keyboard is given back
            // once it ends.
            heldKeyboard = dialog.capture().holdsKeyboard();
            for (const int key : c.keys) {
                // Escape and Enter also carry their Qt key, so the dialog sees them as those keys
                // and still takes them as plain keys.
                PressKey(dialog, key,
                         key == kKeyEsc     ? Qt::Key_Escape
                         : key == kKeyEnter ? Qt::Key_Return
                                            : Qt::Key_unknown);
            }
            ASSERT_TRUE(dialog.isVisible());
            // The read-out is taken before OK, while the dialog still shows it.
            shownBeforeOk = dialog.Find<ui::CStaticText>(CMacroSmallDlg::kIdDisplay)->caption();
            Click(dialog, ui::kMsgOk);
        });
        EXPECT_TRUE(heldKeyboard) << "every key is the dialog's while it is open";
        EXPECT_EQ(result, 1);
        EXPECT_EQ(dialog.vk(), c.vk);
        EXPECT_EQ(shownBeforeOk.toStdString(), c.shown);
        // After OK the dialog has stopped capturing and no widget holds the keyboard.
        EXPECT_FALSE(dialog.capture().capturing());
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr) << "the keyboard is given back";
    }
}

TEST_F(MacroDialogTest, KeyDialogIgnoresAPopupsClosingNotice) {
    CActionKeyModifyDlg dialog(context, nullptr);
    dialog.Initialize();
    // Z is the key that must survive the messages below. The dialog then stores 0x5A and shows
    // "Z".
    PressKey(dialog, kKeyZ);
    // A popup of the dialog closing says so with the same message number and no key.
    auto* popup = new ui::CWndPopup(dialog.context(), 0);
    // A popup is made, set and closed in slot 0 so the dialog receives the closing notice this
    // test is about.
    popup->Create(&dialog, {0, 0, 50, 50}, 1027, 0);
    dialog.SetPopup(0, popup);
    dialog.ClosePopup(0);
    // A posted message with value 0, like the closing notice, is delivered by sendPostedEvents. A
    // value too large for a byte, 0x1234, and a negative one, -5, are sent directly. None of them
    // replaces Z.
    dialog.PostMessage(kMsgKeyEvent, 0, 0);
    QCoreApplication::sendPostedEvents(&dialog);
    dialog.SendMessage(kMsgKeyEvent, 0x1234, 0);
    dialog.SendMessage(kMsgKeyEvent, -5, 0);
    EXPECT_EQ(dialog.vk(), 0x5A);
    EXPECT_EQ(dialog.Find<ui::CStaticText>(CMacroSmallDlg::kIdDisplay)->caption(), "Z");
}

// ---- gallery ---------------------------------------------------------------------------------

TEST(MacroDialogGallery, TheFiveDialogsAtEveryScale) {
    for (const double scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        const QString suffix = scale == 1.0 ? "@1.png" : scale == 1.5 ? "@1.5.png" : "@2.png";
        LanguageTable english;
        CStdioFileEx file;
        // The gallery uses the real English strings, read for the scale being drawn, instead of
        // the numbered table.
        ASSERT_TRUE(file.OpenPath(std::filesystem::path(TARVEX_LANGUAGE_DIR) / "Lan_EN.txt",
                                  CStdioFileEx::Mode::Read));
        ASSERT_TRUE(ReadLanguageFile(file, static_cast<float>(scale), english));
        ui::UiContext context = TestHost::MakeContext(scale);
        context.language = &english;

        CMacroKeyOrFolderNameDlg macro(context, false, nullptr);
        macro.Initialize();
        macro.edit()->setText("Burst fire");
        CMacroKeyOrFolderNameDlg folder(context, true, nullptr);
        folder.Initialize();
        CMacroKeyRenameDlg rename(context, u"Reload", nullptr);
        rename.Initialize();
        CActionTimeModifyDlg delay(context, 120, nullptr);
        delay.Initialize();
        CActionKeyModifyDlg key(context, nullptr);
        key.Initialize();
        // Delivers a key message carrying 0x0D, the value the Enter case above stores, so the key
        // dialog's picture shows a key name.
        key.PostMessage(kMsgKeyEvent, 0x0D, 0);
        QCoreApplication::sendPostedEvents(&key);
        CActionXYModifyDlg move(context, 5, 10, nullptr);
        move.Initialize();

        // Two columns, three rows, a gap between them.
        const std::vector<ui::CDlgBase*> dialogs = {&macro, &folder, &rename, &delay, &key, &move};
        const int gap = ui::Scaled(10, scale);
        const QSize tile = macro.size();
        // The sheet holds two tiles across and three down, with a gap before, between and after
        // them. Every tile is the size of the first dialog.
        QImage sheet((tile.width() + gap) * 2 + gap, (tile.height() + gap) * 3 + gap,
                     QImage::Format_ARGB32);
        sheet.fill(QColor(0x40, 0x40, 0x40));
        QPainter painter(&sheet);
        for (size_t i = 0; i < dialogs.size(); ++i) {
            // Dialog i goes to column i % 2 and row i / 2. For example, the key dialog, i = 4,
            // lands in column 0, row 2.
            const int column = static_cast<int>(i % 2);
            const int row = static_cast<int>(i / 2);
            painter.drawImage(
                QPoint(gap + column * (tile.width() + gap), gap + row * (tile.height() + gap)),
                dialogs[i]->grab().toImage());
        }
        painter.end();
        QDir().mkpath(TARVEX_GALLERY_DIR);
        EXPECT_TRUE(sheet.save(QString(TARVEX_GALLERY_DIR) + "macro_dialogs" + suffix));
        // Empties the open-dialog table before the next scale builds its dialogs.
        ui::OpenDialogTable::Clear();
    }
}

}  // namespace
}  // namespace tarvex::app::test

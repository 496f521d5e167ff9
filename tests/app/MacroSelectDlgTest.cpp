// The macro selection dialog on its own: what OK accepts, the keys it ignores, the selection
// it starts from, and the tree's scrolling, driven through the dialog's pointer routing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestHost.h"
#include "app/buttons/ButtonMessages.h"
#include "app/buttons/CMacroSelectDlg.h"
#include "input/MacroLibrary.h"
#include "storage/LanguageTable.h"
#include "ui/controls/CEditShowList.h"
#include "ui/controls/CVScrollBar.h"
#include "ui/dialogs/CAttentionDlg.h"

namespace tarvex::app::test {
namespace {

using ui::test::SentMessage;
using ui::test::TestHost;

constexpr int kTextChooseAMacro = 234;

// Midpoint by integer division, so a rectangle of odd width or height gives the centre rounded
// down for positive coordinates.
QPoint Centre(const ui::WinRect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class MacroSelect : public ::testing::Test {
  protected:
    // Every modal dialog run by the code under test goes through this runner instead of being
    // shown: it records the message of each attention dialog and returns 1 at once, so a refused
    // OK never blocks the test and each refusal can be counted.
    void SetUp() override {
        language.SetText(kTextChooseAMacro, u"Please select a macro.");
        language.SetText(150, u"Attention");
        context = TestHost::MakeContext(1.0);
        context.language = &language;
        ui::CDlgBase::SetModalRunner([this](ui::CDlgBase& dialog) {
            if (auto* attention = dynamic_cast<ui::CAttentionDlg*>(&dialog)) {
                notices.push_back(attention->message());
            }
            return 1;
        });
    }
    // Resetting the runner keeps later tests from calling a lambda that captures this fixture
    // after it is gone; clearing the table leaves no dialog registered for the next test.
    void TearDown() override {
        ui::CDlgBase::SetModalRunner(nullptr);
        ui::OpenDialogTable::Clear();
    }

    // Each result the dialog finishes with is appended to `finished`, so a test can tell an
    // accept, a reject, or no close at all.
    std::unique_ptr<CMacroSelectDlg> Open() {
        auto dialog = std::make_unique<CMacroSelectDlg>(context, library, owner);
        dialog->Initialize();
        QObject::connect(dialog.get(), &QDialog::finished,
                         [this](int result) { finished.push_back(result); });
        return dialog;
    }
    // Hover, press and release at one point, the sequence of a real click, routed through the
    // dialog as pointer events.
    static void ClickAt(CMacroSelectDlg& dialog, QPoint p) {
        dialog.RouteMouseMove(p.x(), p.y());
        dialog.RouteLeftDown(p.x(), p.y());
        dialog.RouteLeftUp(p.x(), p.y());
    }
    // A click on the name of shown row `row` (0 for the first row shown).
    static void ClickRow(CMacroSelectDlg& dialog, int row) {
        // The row's centre is found from the tree's rectangle and the row height in dialog units:
        // row 2 lies at top + 2 * height + height / 2, and x sits 60 units in from the tree's left
        // edge.
        const ui::WinRect r = dialog.treeView().tree()->GetRect();
        const int height = dialog.Units(ui::CEditShowList::kRowHeight);
        ClickAt(dialog, {r.left + dialog.Units(60), r.top + row * height + height / 2});
    }
    static void ClickOk(CMacroSelectDlg& dialog) {
        ClickAt(dialog, Centre(dialog.FindControl(ui::kMsgOk)->GetRect()));
    }
    // Counts the kMsgMacroSelected messages the dialog sent to its owner; an accepted OK sends
    // exactly one.
    int Chosen() const {
        int count = 0;
        for (const SentMessage& m : owner.sent) {
            count += m.message == kMsgMacroSelected ? 1 : 0;
        }
        return count;
    }

    LanguageTable language;
    ui::UiContext context;
    MacroLibrary library;
    TestHost owner;
    std::vector<QString> notices;
    std::vector<int> finished;
};

// Trace of "a macro after a refusal": row 0 (folder f) and OK give one notice and keep the dialog
// open; row 3 (top, at {0, 2, 0, 0}) and OK then accept, so one notice, one chosen message and one
// Accepted result.
TEST_F(MacroSelect, OkTakesOnlyAMacro) {
    struct Case {
        const char* name;
        std::vector<int> rows;  // OK is pressed after a click on each row (-1: no click)
        MacroLocation selected;
        int refusals;
        bool chosen;
    };
    // Rows: folder "f" (open), its macro "inner", folder "empty", macro "top".
    const Case cases[] = {
        {"nothing selected", {-1}, kNoLocation, 1, false},
        {"a folder", {0}, {0, 0, 0, 0}, 1, false},
        {"an empty folder", {2}, {0, 1, 0, 0}, 1, false},
        {"a row past the last", {5}, kNoLocation, 1, false},
        {"a macro inside a folder", {1}, {1, 0, 0, 0}, 0, true},
        {"a macro after a refusal", {0, 3}, {0, 2, 0, 0}, 1, true},
    };
    // The folder is opened so its macro shows as row 1, giving the four rows f, inner, empty, top;
    // row 5 lies past them and selects nothing.
    const MacroLocation folder = library.CreateFolder(0, 0, 0, u"f");
    library.ItemAt(folder)->folderOpen = 1;
    library.CreateMacro(1, 0, 0, u"inner");
    library.CreateFolder(0, 0, 0, u"empty");
    library.CreateMacro(0, 0, 0, u"top");
    // The library is shared by all cases and only the recorders are cleared; Open starts each
    // dialog with no selection, as the next test checks, so a selection left by the previous case
    // cannot carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner.sent.clear();
        notices.clear();
        finished.clear();
        auto dialog = Open();
        for (const int row : c.rows) {
            if (row >= 0) {
                ClickRow(*dialog, row);
            }
            ClickOk(*dialog);
        }
        // Cases expecting kNoLocation only require that nothing is selected, so the exact location
        // is compared only when one is expected.
        EXPECT_EQ(library.selected.IsNone(), c.selected.IsNone());
        if (!c.selected.IsNone()) {
            EXPECT_EQ(library.selected, c.selected);
        }
        EXPECT_EQ(notices,
                  std::vector<QString>(static_cast<size_t>(c.refusals), "Please select a macro."));
        EXPECT_EQ(Chosen(), c.chosen ? 1 : 0);
        // A refused OK leaves the dialog open, so `finished` stays empty unless a macro was
        // accepted.
        EXPECT_EQ(finished, c.chosen ? std::vector<int>{QDialog::Accepted} : std::vector<int>{});
    }
}

TEST_F(MacroSelect, StartsWithoutASelectionAndIsClosedWithTheProgram) {
    const MacroLocation top = library.CreateMacro(0, 0, 0, u"top");
    // A selection set beforehand, which opening the dialog must clear.
    library.selected = top;
    {
        auto dialog = Open();
        EXPECT_TRUE(library.selected.IsNone());
        EXPECT_EQ(dialog->treeView().tree()->selectedRow(), -1);
        // While alive, the dialog occupies slot 0 of the open-dialog table.
        EXPECT_EQ(ui::OpenDialogTable::At(0), dialog.get());
        // Enter and Escape neither choose nor close.
        ClickRow(*dialog, 0);
        // Row 0 was selected first so that Enter would have a macro to accept if the dialog acted
        // on it.
        for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(dialog.get(), &press);
        }
        EXPECT_EQ(Chosen(), 0);
        EXPECT_TRUE(finished.empty());
        // The close button ends it without a choice.
        ClickAt(*dialog, Centre(dialog->FindControl(ui::kMsgClose)->GetRect()));
        EXPECT_EQ(finished, std::vector<int>{QDialog::Rejected});
        EXPECT_EQ(Chosen(), 0);
    }
    // Destroying the dialog at the end of the scope empties its slot in the table again.
    EXPECT_EQ(ui::OpenDialogTable::At(0), nullptr);
}

TEST_F(MacroSelect, TheBarAndTheWheelScrollTheTree) {
    // Thirty top-level macros with distinct one-character suffixes, more than the tree can show at
    // once.
    for (int i = 0; i < 30; ++i) {
        library.CreateMacro(0, 0, 0, u"m" + std::u16string(1, static_cast<char16_t>(u'A' + i)));
    }
    auto dialog = Open();
    ui::CEditShowList* tree = dialog->treeView().tree();
    ui::CVScrollBar* bar = dialog->treeView().bar();
    ASSERT_EQ(tree->visibleRows(), 13);  // (269 + 10) / 20
    // With 30 rows and 13 shown, the first shown row can range from 0 to 17.
    EXPECT_EQ(bar->total(), 30);
    EXPECT_EQ(bar->pageSize(), 13);

    struct Step {
        const char* name;
        std::function<void()> act;
        int firstRow;
    };
    const auto press = [&](QPoint p) { ClickAt(*dialog, p); };
    const ui::WinRect b = bar->GetRect();
    // Each step starts where the previous one ended: down arrow 0 to 1; a page down by 13 to 14;
    // another page down would reach 27 but stops at 17; up arrow 16; one wheel notch up 15; one
    // notch down 16; a page up 16 - 13 = 3.
    const Step steps[] = {
        {"down arrow", [&] { press(Centre(bar->DownArrowRect())); }, 1},
        {"track below the thumb",
         [&] {
             press({Centre(b).x(), bar->TrackBottom() - 2});
         },
         14},
        {"track below, held at the end",
         [&] {
             press({Centre(b).x(), bar->TrackBottom() - 2});
         },
         17},
        {"up arrow", [&] { press(Centre(bar->UpArrowRect())); }, 16},
        {"wheel up over the tree",
         [&] {
             // The pointer is placed over the tree before the wheel turns; the following
             // wheel-down step relies on it still being there.
             dialog->RouteMouseMove(Centre(tree->GetRect()).x(), Centre(tree->GetRect()).y());
             dialog->Wheel(120);
         },
         15},
        {"wheel down", [&] { dialog->Wheel(-120); }, 16},
        {"track above the thumb",
         [&] {
             press({Centre(b).x(), bar->TrackTop() + 2});
         },
         3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(tree->firstRow(), step.firstRow);
        // The bar's position must match the tree's first row after every step, whichever control
        // did the scrolling.
        EXPECT_EQ(bar->GetPosition(), step.firstRow);
    }

    // A click selects the row shown there, not the row of the unscrolled list.
    ClickRow(*dialog, 2);
    // With the first shown row at 3, shown row 2 is list row 5, hence {0, 5, 0, 0}.
    EXPECT_EQ(library.selected, (MacroLocation{0, 5, 0, 0}));
    ClickOk(*dialog);
    EXPECT_EQ(Chosen(), 1);
}

}  // namespace
}  // namespace tarvex::app::test

// The macro manager's two lists: the library tree and the action list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ControlPictures.h"
#include "TestHost.h"
#include "input/MacroLibrary.h"
#include "support/MacroLocations.h"
#include "support/TempDir.h"
#include "ui/controls/CEditShowList.h"
#include "ui/controls/CImageShowList.h"

namespace tarvex::ui {
namespace {

using tarvex::test::L0;
using tarvex::test::L1;
using test::Pixel;
using test::Rgb;
using test::SentMessage;

const QColor kOpenIcon(0, 255, 0);
const QColor kClosedIcon(0, 0, 255);
constexpr std::uint32_t kListGround = 0x004B4B4B;
constexpr std::uint32_t kSelection = 0x00DEA035;

// Nine rows of 20 pixels fit (180 + 10) / 20.
constexpr WinRect kTreeRect{10, 10, 210, 190};
constexpr int kIconWidth = 16;

// Gives a y that lies 5 pixels into the given screen row of the tree, with rows 20 pixels high.
// For example, row 6 gives 10 + 120 + 5 = 135, which is inside kTreeRect but below the four rows
// BuildTree makes.
int RowY(int screenRow) {
    return kTreeRect.top + 20 * screenRow + 5;
}

// Rows: F (open folder), G (closed folder inside F), a (macro inside F), M (macro).
void BuildTree(MacroLibrary& library) {
    // Each ASSERT pins the location the library hands back. The screen-row numbers used in the
    // tests below depend on this exact layout.
    ASSERT_EQ(library.CreateFolder(0, 0, 0, u"F"), L0(0));
    ASSERT_EQ(library.CreateFolder(1, 0, 0, u"G"), L1(0, 0));
    ASSERT_EQ(library.CreateMacro(1, 0, 0, u"a"), L1(0, 1));
    ASSERT_EQ(library.CreateMacro(0, 0, 0, u"M"), L0(1));
    // F is opened before the count is checked, and the assertion requires four visible rows: F, G,
    // a and M.
    library.ItemAt(L0(0))->folderOpen = 1;
    ASSERT_EQ(library.VisibleRowCount(), 4);
}

// Each test gets a fresh temp dir holding one solid open-folder picture and one solid
// closed-folder picture, plus a fresh library. Because the two pictures differ in colour, the
// painting tests can tell which icon was drawn.
class TreeList : public ::testing::Test {
  protected:
    void SetUp() override {
        test::SaveSolidPng(dir_, "foldr_open.png", kIconWidth, 16, kOpenIcon);
        test::SaveSolidPng(dir_, "foldr_close.png", kIconWidth, 16, kClosedIcon);
        BuildTree(library_);
    }

    // The host takes ownership of the control and hands back a raw pointer to it. LoadImages is
    // expected to succeed because SetUp has just written both pictures.
    CEditShowList* AddTree(test::SkinHost& host, WinRect rect = kTreeRect) {
        auto* tree = host.AddControl(std::make_unique<CEditShowList>(&host, rect));
        EXPECT_TRUE(tree->LoadImages());
        tree->SetLibrary(&library_);
        return tree;
    }

    tarvex::test::TempDir dir_;
    MacroLibrary library_;
};

// A row counts once at least half of it is shown: rows = (height + half a row) / row height, with
// the row height scaled. For example, 189 gives 199 / 20 = 9 and 190 gives 200 / 20 = 10. At scale
// 1.5 the row is 30 high, so 270 gives 285 / 30 = 9. A height of 5 gives 0.
TEST_F(TreeList, VisibleRowsCountAHalfShownLastRow) {
    struct Case {
        double scale;
        int height;
        int rows;
    };
    const Case cases[] = {{1.0, 180, 9}, {1.0, 189, 9}, {1.0, 190, 10},
                          {2.0, 360, 9}, {1.5, 270, 9}, {1.0, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.height);
        test::SkinHost host(dir_, c.scale);
        EXPECT_EQ(AddTree(host, {0, 0, 100, c.height})->visibleRows(), c.rows);
    }
}

// Each case presses, releases, double clicks and releases at one point. The level-0 folder toggles
// on both the press and the double click when hit in the icon zone, so it ends open again. On the
// name it toggles only on the double click. For the level-1 folder the zone ends between dx 31 and
// 32. The macro's flag ends set from clear.
TEST_F(TreeList, DoubleClickTogglesOnceOnTheNameAndTwiceOnTheIcon) {
    struct Case {
        const char* name;
        int screenRow;
        int dx;  // from the list's left edge
        MacroLocation item;
        int openAfter;
    };
    const Case cases[] = {
        {"level-0 folder icon: press and double click", 0, 2, L0(0), 1},
        {"level-0 folder name: double click only", 0, 26, L0(0), 0},
        {"level-1 folder: the icon zone is two icons wide", 1, 31, L1(0, 0), 0},
        {"level-1 folder beyond the zone", 1, 32, L1(0, 0), 1},
        {"a macro's flag toggles too", 3, 2, L0(1), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // library_ is shared by every pass of the loop, and each case toggles flags, so all three
        // flags are reset before every case.
        library_.ItemAt(L0(0))->folderOpen = 1;
        library_.ItemAt(L1(0, 0))->folderOpen = 0;
        library_.ItemAt(L0(1))->folderOpen = 0;
        test::SkinHost host(dir_);
        CEditShowList* tree = AddTree(host);
        const int x = kTreeRect.left + c.dx;
        const int y = RowY(c.screenRow);
        host.RouteMouseMove(x, y);
        host.RouteLeftDown(x, y);
        host.RouteLeftUp(x, y);
        host.RouteDoubleClick(x, y);
        host.RouteLeftUp(x, y);
        EXPECT_EQ(library_.ItemAt(c.item)->folderOpen, c.openAfter);
        EXPECT_EQ(tree->selectedRow(), c.screenRow);
        EXPECT_EQ(library_.selected, c.item);
        // The press sends nothing. Each release sends l = 2 and the double click sends l = 10, so
        // three messages are expected.
        EXPECT_EQ(host.sent, (std::vector<SentMessage>{{2015, 0, 2}, {2015, 0, 10}, {2015, 0, 2}}));
    }
}

// Row 6 lies inside the list rectangle but past the fourth and last row, so the double click finds
// no item and no message is sent.
TEST_F(TreeList, DoubleClickBelowTheLastRowSendsNothing) {
    test::SkinHost host(dir_);
    AddTree(host);
    host.RouteMouseMove(50, RowY(6));
    host.RouteDoubleClick(50, RowY(6));
    EXPECT_TRUE(host.sent.empty());
}

TEST_F(TreeList, RightClickSelectsAndSendsTheReleasePoint) {
    struct Seen {
        CEditShowList::ContextPoint point;
        int selectedRow;
        int stage;
    };
    test::SkinHost host(dir_);
    CEditShowList* tree = AddTree(host);
    std::vector<Seen> seen;
    // Only l == 11, the context-menu message, is recorded. The handler copies the point out of w
    // and reads the selection while it runs. This shows the selection has already changed when the
    // menu message arrives.
    host.OnMessage(2015, [&](std::intptr_t w, std::intptr_t l) -> std::intptr_t {
        if (l == 11) {
            seen.push_back({*reinterpret_cast<const CEditShowList::ContextPoint*>(w),
                            tree->selectedRow(), library_.selected.stage});
        }
        return 0;
    });
    // A left click selects M first, so the right click on the empty row has a selection to clear.
    host.RouteMouseMove(100, RowY(3));
    host.RouteLeftDown(100, RowY(3));
    host.RouteLeftUp(100, RowY(3));
    ASSERT_EQ(library_.selected, L0(1));

    // An empty row: the selection is cleared, and the menu still opens.
    host.RouteMouseMove(120, RowY(6));
    host.RouteRightUp(120, RowY(6));
    // A row with an item selects it; folders do not open on a right click.
    host.RouteMouseMove(14, RowY(1));
    // x = 14 is 4 pixels in from the left edge, inside G's icon zone. Even so, the right click
    // only selects G, as the next check shows.
    host.RouteRightUp(14, RowY(1));
    EXPECT_EQ(library_.ItemAt(L1(0, 0))->folderOpen, 0);
    EXPECT_EQ(library_.selected, L1(0, 0));

    // Exactly one menu message is sent per right release. The left click's releases carry l = 2
    // and are filtered out by the handler.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].point.x, 120);
    EXPECT_EQ(seen[0].point.y, RowY(6));
    EXPECT_EQ(seen[0].selectedRow, -1);
    EXPECT_EQ(seen[0].stage, -1);
    EXPECT_EQ(seen[1].point.x, 14);
    EXPECT_EQ(seen[1].point.y, RowY(1));
    EXPECT_EQ(seen[1].selectedRow, 1);
    EXPECT_EQ(seen[1].stage, 1);
}

// The pressed row is firstRow + screenRow. If that index is not below the four rows, the selection
// is cleared to -1 and kNoLocation. For example, first row 2 plus screen row 1 gives row 3, which
// is M. First row 2 plus screen row 2 gives row 4, which is past the end.
TEST_F(TreeList, PressCountsRowsFromTheFirstShownRow) {
    struct Case {
        int firstRow;
        int screenRow;
        int selectedRow;
        MacroLocation selected;
    };
    const Case cases[] = {
        {0, 0, 0, L0(0)}, {0, 2, 2, L1(0, 1)},     {0, 4, -1, kNoLocation},
        {2, 1, 3, L0(1)}, {2, 2, -1, kNoLocation},  // row 4 of 4: past the end even though the
                                                    // screen row fits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstRow << " " << c.screenRow);
        test::SkinHost host(dir_);
        CEditShowList* tree = AddTree(host);
        tree->SetFirstRow(c.firstRow);
        // Row 1 (G) is preset as the selection, so the cases that clear it show a visible change.
        tree->SetSelectedRow(1);
        library_.selected = L1(0, 0);
        host.RouteMouseMove(150, RowY(c.screenRow));
        host.RouteLeftDown(150, RowY(c.screenRow));
        EXPECT_EQ(tree->selectedRow(), c.selectedRow);
        // Only the stage is compared for the cases that expect no location. Full equality is
        // checked only when a location is expected.
        EXPECT_EQ(library_.selected.stage, c.selected.stage);
        if (!c.selected.IsNone()) {
            EXPECT_EQ(library_.selected, c.selected);
        }
        EXPECT_TRUE(host.sent.empty());  // a press says nothing
    }
}

// The first row is kept between 0 and rows - 5 (and never below 0). A selection below the window
// scrolls it to the last shown row: selection 7 gives 7 - 5 + 1 = 3. A selection above the first
// row is left out of view.
TEST_F(TreeList, EnsureSelectionVisible) {
    struct Case {
        int rows;
        int selectedRow;
        int firstRow;
        int expected;
    };
    // Five rows fit.
    const Case cases[] = {
        {12, 7, 0, 3},                   // below the shown rows: scrolled down to it
        {12, 5, 0, 1},   {12, 4, 0, 0},  // the last shown row: no change
        {3, -1, 4, 0},                   // nothing selected and everything fits: to the top
        {12, -1, 4, 4},                  // nothing selected, more rows than fit: as it is
        {12, 1, 4, 4},                   // a selection above the first shown row stays out of view
        {12, 2, 10, 7},                  // rows went missing at the end: up to fill the list
        {12, -1, 10, 7}, {3, 1, 2, 0},   // never above the top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " " << c.selectedRow << " " << c.firstRow);
        MacroLibrary library;
        for (int i = 0; i < c.rows; ++i) {
            // Each macro gets a distinct one-letter suffix, "ma", "mb" and so on.
            library.CreateMacro(0, 0, 0, u"m" + std::u16string(1, static_cast<char16_t>('a' + i)));
        }
        ASSERT_EQ(library.VisibleRowCount(), c.rows);
        test::SkinHost host(dir_);
        auto* tree =
            host.AddControl(std::make_unique<CEditShowList>(&host, WinRect{0, 0, 100, 90}));
        ASSERT_EQ(tree->visibleRows(), 5);
        tree->SetLibrary(&library);
        tree->SetSelectedRow(c.selectedRow);
        tree->SetFirstRow(c.firstRow);
        tree->EnsureSelectionVisible();
        EXPECT_EQ(tree->firstRow(), c.expected);
    }
}

// Folder icons start 2 pixels in from the left and 1 pixel below the row top, and each level adds
// 16 + 3 = 19. Row 2 (a) is selected, and the selection fill runs from left + 2 to right - 3
// across the whole row height.
TEST_F(TreeList, PaintsSelectionAndFolderIconsIndentedByLevel) {
    test::SkinHost host(dir_);
    CEditShowList* tree = AddTree(host);
    tree->SetSelectedRow(2);
    const QImage image = host.Render();
    const int rowTop1 = kTreeRect.top + 20;
    const int rowTop2 = kTreeRect.top + 40;
    // F is open; G, one level deeper, is indented by icon width + 3 and closed.
    EXPECT_EQ(Pixel(image, kTreeRect.left + 3, kTreeRect.top + 2), Rgb(kOpenIcon));
    EXPECT_EQ(Pixel(image, kTreeRect.left + 2 + 19, rowTop1 + 1), Rgb(kClosedIcon));
    EXPECT_EQ(Pixel(image, kTreeRect.left + 2 + 18, rowTop1 + 1), Rgb(kListGround));
    // The pixel on row 1's top line is background, which shows the icon starts one pixel down.
    EXPECT_EQ(Pixel(image, kTreeRect.left + 2 + 19, rowTop1), Rgb(kListGround));  // one unit down
    // The selected row is filled between 2 units in from either side.
    EXPECT_EQ(Pixel(image, kTreeRect.right - 3, rowTop2 + 1), Rgb(kSelection));
    EXPECT_EQ(Pixel(image, kTreeRect.left + 2, rowTop2 + 19), Rgb(kSelection));
    EXPECT_EQ(Pixel(image, kTreeRect.right - 2, rowTop2 + 1), Rgb(kListGround));
    EXPECT_EQ(Pixel(image, kTreeRect.left + 1, rowTop2 + 1), Rgb(kListGround));
    EXPECT_EQ(Pixel(image, kTreeRect.right - 3, rowTop1 + 1), Rgb(kListGround));
}

// A 30-pixel list shows (30 + 10) / 20 = 2 rows, and row 1 would span y 20 to 40. The selection is
// painted only above the list's bottom edge at y 30. At y 30 and 38 the pixel is 0x101010, not the
// selection colour.
TEST_F(TreeList, AHalfShownLastRowIsCutAtTheListsEdge) {
    test::SkinHost host(dir_);
    const WinRect shortList{0, 0, 100, 30};
    CEditShowList* tree = AddTree(host, shortList);
    tree->SetSelectedRow(1);  // rows 20 to 40: its lower half lies outside the list
    const QImage image = host.Render();
    EXPECT_EQ(Pixel(image, 50, 25), Rgb(kSelection));
    EXPECT_EQ(Pixel(image, 50, 30), 0x101010u);
    EXPECT_EQ(Pixel(image, 50, 38), 0x101010u);
}

// A locked tree ignores the press, release, double click and right release: the selection stays
// -1, F stays open and nothing is sent. The second block runs the same input on a tree with no
// library and no pictures.
TEST_F(TreeList, LockedOrWithoutALibraryItStaysQuiet) {
    {
        test::SkinHost host(dir_);
        CEditShowList* tree = AddTree(host);
        tree->SetLocked(true);
        host.RouteMouseMove(14, RowY(0));
        host.RouteLeftDown(14, RowY(0));
        host.RouteLeftUp(14, RowY(0));
        host.RouteDoubleClick(14, RowY(0));
        host.RouteRightUp(14, RowY(0));
        EXPECT_EQ(tree->selectedRow(), -1);
        EXPECT_EQ(library_.ItemAt(L0(0))->folderOpen, 1);
        EXPECT_TRUE(host.sent.empty());
    }
    {
        test::SkinHost host(dir_);
        auto* tree = host.AddControl(std::make_unique<CEditShowList>(&host, kTreeRect));
        tree->SetSelectedRow(3);
        host.RouteMouseMove(14, RowY(0));
        host.RouteLeftDown(14, RowY(0));
        host.RouteDoubleClick(14, RowY(0));
        // Without a library, the press clears the preset selection of 3. The first row then
        // settles at 0, and Render exercises painting with no library or pictures.
        EXPECT_EQ(tree->selectedRow(), -1);
        tree->EnsureSelectionVisible();
        EXPECT_EQ(tree->firstRow(), 0);
        host.Render();
    }
}

// ---- action list ----

constexpr WinRect kActionRect{10, 10, 210, 110};  // five rows
const QColor kDelayIcon(255, 255, 0);
const QColor kUpIcon(255, 0, 0);
const QColor kDownIcon(0, 255, 0);

class ActionList : public ::testing::Test {
  protected:
    // The icons are 10 by 10. Going by the paint cases, the five actions show delay, delay, down,
    // up and down icons: the raw action whose first byte is 0x07 draws as a delay, a key with
    // false draws down, a key with true draws up, and the move draws down.
    void SetUp() override {
        test::SaveSolidPng(dir_, "macro_time.png", 10, 10, kDelayIcon);
        test::SaveSolidPng(dir_, "macro_up.png", 10, 10, kUpIcon);
        test::SaveSolidPng(dir_, "macro_down.png", 10, 10, kDownIcon);
        const MacroAction actions[] = {
            MacroAction::Delay(100),
            MacroAction{{0x07, 0x80, 0, 1}},  // any byte 0 up to 7 is a delay
            MacroAction::Key(0x41, false),
            MacroAction::Key(0x41, true),
            MacroAction::Move(0xE5, 3),
        };
        for (const MacroAction& action : actions) {
            macro_.InsertAction(macro_.MacroActionNum, action);
        }
        // The tests below treat the macro as holding five actions.
        macro_.MacroActionNum = 5;
    }

    CImageShowList* AddList(test::SkinHost& host) {
        auto* list = host.AddControl(std::make_unique<CImageShowList>(&host, kActionRect));
        EXPECT_TRUE(list->LoadImages());
        list->SetMacro(&macro_);
        return list;
    }

    tarvex::test::TempDir dir_;
    Macro macro_;
};

// The press selects firstRow + screenRow while that index is below five. Unlike the tree, a press
// past the last action leaves the earlier selection in place. For example, first row 2 plus screen
// row 3 gives 5, so selection 1 stays. With no macro the selection is left unchanged.
TEST_F(ActionList, PressSelectsAnActionRow) {
    struct Case {
        bool withMacro;
        int firstRow;
        int screenRow;
        int selectedBefore;
        int selectedAfter;
    };
    const Case cases[] = {
        {true, 0, 0, -1, 0}, {true, 0, 4, -1, 4},
        {true, 2, 2, -1, 4}, {true, 2, 3, 1, 1},  // row 5 of 5: the selection stays
        {false, 0, 0, 3, 3},                      // no macro: nothing to select
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.withMacro << " " << c.firstRow << " " << c.screenRow);
        test::SkinHost host(dir_);
        CImageShowList* list = AddList(host);
        if (!c.withMacro) {
            list->SetMacro(nullptr);
        }
        list->SetFirstRow(c.firstRow);
        list->SetSelectedRow(c.selectedBefore);
        // y is the middle of the screen row: top + 20 per row + 10.
        const int y = kActionRect.top + 20 * c.screenRow + 10;
        host.RouteMouseMove(100, y);
        host.RouteLeftDown(100, y);
        EXPECT_EQ(list->selectedRow(), c.selectedAfter);
        EXPECT_TRUE(host.sent.empty());
    }
}

TEST_F(ActionList, ClickDoubleClickAndNoRightClick) {
    test::SkinHost host(dir_);
    AddList(host);
    host.RouteMouseMove(100, 30);
    host.RouteLeftDown(100, 30);
    host.RouteLeftUp(100, 30);
    host.RouteDoubleClick(100, 30);
    host.RouteLeftUp(100, 30);
    host.RouteRightUp(100, 30);
    // Each release sends l = 2 and the double click sends l = 10, as in the tree. The right
    // release adds no message here.
    EXPECT_EQ(host.sent, (std::vector<SentMessage>{{2020, 0, 2}, {2020, 0, 10}, {2020, 0, 2}}));
}

// Row k's icon covers left + 2 to left + 11 and row top + 3 to row top + 12. The selected action
// is firstRow + 1, so it is always drawn in screen row 1.
TEST_F(ActionList, PaintsIconsByKindAndTheSelectedText) {
    struct Case {
        int firstRow;
        std::vector<QColor> icons;  // per shown row
    };
    const Case cases[] = {
        {0, {kDelayIcon, kDelayIcon, kDownIcon, kUpIcon, kDownIcon}},
        {3, {kUpIcon, kDownIcon}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstRow);
        test::SkinHost host(dir_);
        CImageShowList* list = AddList(host);
        list->SetFirstRow(c.firstRow);
        list->SetSelectedRow(c.firstRow + 1);
        const QImage image = host.Render();
        // Icons at text left (17 units in) - 15 units, 3 units below the row top.
        for (size_t k = 0; k < c.icons.size(); ++k) {
            SCOPED_TRACE(k);
            const int rowTop = kActionRect.top + 20 * static_cast<int>(k);
            EXPECT_EQ(Pixel(image, kActionRect.left + 2, rowTop + 3), Rgb(c.icons[k]));
            EXPECT_EQ(Pixel(image, kActionRect.left + 11, rowTop + 12), Rgb(c.icons[k]));
            EXPECT_EQ(Pixel(image, kActionRect.left + 2, rowTop + 2), Rgb(kListGround));
        }
        // Rows past the last action stay empty.
        const int emptyTop = kActionRect.top + 20 * static_cast<int>(c.icons.size());
        // The empty-row check is made only when that row still lies inside the list. With the
        // first row at 0 all five rows are filled, so emptyTop equals the list's bottom and the
        // check is skipped.
        if (emptyTop < kActionRect.bottom) {
            EXPECT_EQ(Pixel(image, kActionRect.left + 2, emptyTop + 3), Rgb(kListGround));
        }
        // The selection fills the text rectangle only: from 17 units in to 2 units short.
        const int selectedTop = kActionRect.top + 20;
        EXPECT_EQ(Pixel(image, kActionRect.left + 17, selectedTop + 1), Rgb(kSelection));
        EXPECT_EQ(Pixel(image, kActionRect.right - 3, selectedTop + 1), Rgb(kSelection));
        // The selection starts at 17 pixels in, where the text begins, so the icon column is never
        // filled.
        EXPECT_EQ(Pixel(image, kActionRect.left + 16, selectedTop + 1), Rgb(kListGround));
        EXPECT_EQ(Pixel(image, kActionRect.right - 3, kActionRect.top + 1), Rgb(kListGround));
    }
}

}  // namespace
}  // namespace tarvex::ui

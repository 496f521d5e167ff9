// The DPI panel in the main window on the virtual mouse: choosing the current level, enabling
// and disabling levels, the level's resolution and colour dialogs, and what reaches the mouse.
#include <QLineEdit>
#include <cstdint>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "app/dialogs/CColorPaletteDlg.h"
#include "app/dialogs/CDPIValueSettingDlg.h"
#include "app/dialogs/CDPIValueSyncSettingDlg.h"
#include "app/pages/DpiPage.h"
#include "device/MouseSession.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CColorSelectButton.h"
#include "ui/controls/CDPIRadioButton.h"
#include "ui/controls/ToolkitWords.h"

namespace tarvex::app::test {
namespace {

// Each kind of per-level control is numbered from its first number plus the level, so
// Click(kLevelFirst + 3) presses level 3's button and Checked(4) reads control kEnableFirst + 4.
constexpr int kEnableFirst = 3260;
constexpr int kSwatchFirst = 3270;
constexpr int kLevelFirst = 3290;
constexpr int kBarFirst = 3300;
// The apply timer's number: a change in the panel waits for this timer before anything is written
// to the mouse.
constexpr int kApplyTimer = 30;
// Command numbers as ints, so they compare directly with CommandsSent() and with byte 1 of a
// frame.
constexpr int kDpiLevels = static_cast<int>(Command::WriteDpiLevels);
constexpr int kDpiColours = static_cast<int>(Command::WriteDpiColours);
constexpr int kLighting = static_cast<int>(Command::WriteLighting);
// One DPI write: the X packet and the Y packet. The first write after the baseline also sends
// the lighting, which the baseline leaves unknown.
const std::vector<int> kOneDpiWrite{kDpiLevels, kDpiLevels, kLighting};

// Frame bytes of the DPI levels command: the current level and the mask lead each packet.
constexpr size_t kCurrentByte = 5;
constexpr size_t kMaskByte = 6;

// Every test starts from a started window with the transfer log and the modal log empty, so
// CommandsSent() and ModalCount() see only what the test itself causes.
class DpiPageTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        Start();
        // Cleared after Start(), so the writes made while starting are not counted as the test's.
        mouse->ClearTransfers();
        modals.clear();
    }

    // The current profile's levels as a test wants them, shown in the panel.
    void SetLevels(std::uint8_t mask, int current) {
        // The profile is written directly rather than through clicks, then RefreshAll() makes the
        // controls show it.
        ProfileImage& image = window->CurrentImage();
        // Bit n of the mask enables level n: 0x7F enables levels 0 to 6.
        image.DPIOffOnFlagValue = mask;
        image.CurrentDPILevelValue = static_cast<std::uint8_t>(current);
        window->RefreshAll();
    }

    bool Checked(int level) const {
        return window->Find<ui::CCheckButton>(kEnableFirst + level)->IsChecked();
    }
};

TEST_F(DpiPageTest, ClickingALevelMakesItCurrentAndWritesItOnce) {
    ASSERT_EQ(window->dpiPage().currentLevel(), 2);  // the defaults
    Click(kLevelFirst + 3);
    EXPECT_EQ(window->dpiPage().currentLevel(), 3);
    EXPECT_EQ(window->CurrentImage().CurrentDPILevelValue, 3);
    // The fill word's low byte has one bit for each level up to the current one: current level 3
    // gives 0x0F.
    EXPECT_EQ(ui::DpiFillWord() & 0xFFu, 0x0Fu);  // levels 0 to 3 filled
    // The current level's text is drawn in one colour and every other level's in grey.
    EXPECT_EQ(window->Find<ui::CDPIRadioButton>(kLevelFirst + 3)->textColor(), 0x000000FFu);
    EXPECT_EQ(window->Find<ui::CDPIRadioButton>(kLevelFirst + 2)->textColor(), 0x00B4B4B4u);
    EXPECT_EQ(window->TimerInterval(kApplyTimer), 20);
    EXPECT_TRUE(CommandsSent().empty());  // nothing before the apply timer

    // Firing the timer is what sends the write, with the new current level in the X packet.
    RunApplyTimer();
    EXPECT_EQ(CommandsSent(), kOneDpiWrite);
    const auto frames = CommandFrames();
    EXPECT_EQ(frames[0][kCurrentByte], 3);
    // The defaults leave levels 0 to 6 enabled.
    EXPECT_EQ(frames[0][kMaskByte], 0x7F);
    EXPECT_EQ(mouse->Settings().dpiLevels[0], 3);
    // Each write opens one progress dialog.
    EXPECT_EQ(ModalCount("CProgressBarDlg"), 1);
}

// Both clicks land before the timer fires, so the single write carries only the last level, 5.
TEST_F(DpiPageTest, TwoChangesWithinTheApplyDelayMakeOneWrite) {
    Click(kLevelFirst + 3);
    Click(kLevelFirst + 5);
    RunApplyTimer();
    EXPECT_EQ(CommandsSent(), kOneDpiWrite);
    EXPECT_EQ(CommandFrames()[0][kCurrentByte], 5);
    EXPECT_EQ(ModalCount("CProgressBarDlg"), 1);
}

TEST_F(DpiPageTest, ClicksThatChangeNothingSendNothing) {
    struct Case {
        const char* what;
        std::uint8_t mask;
        int current;
        int control;              // the first control number of the clicked kind
        int level;                // the clicked level
        bool checkAfter;          // the clicked level's check afterwards
        std::uint32_t fillAfter;  // the low byte of the fill word afterwards
    };
    // Re-clicking the current level changes nothing, the last enabled level cannot be unchecked,
    // and a disabled level's button is locked.
    const Case cases[] = {
        {"the current level's button again", 0x7F, 2, kLevelFirst, 2, true, 0x07},
        {"the only enabled level's check", 0x10, 4, kEnableFirst, 4, true, 0},
        {"a disabled level's button", 0x6F, 2, kLevelFirst, 4, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLevels(c.mask, c.current);
        // Zeroed so each case shows whether the click repainted it: re-clicking level 2 fills
        // levels 0 to 2 again (0x07), the other two cases leave 0.
        ui::SetDpiFillWord(0);
        mouse->ClearTransfers();
        Click(c.control + c.level);
        RunApplyTimer();
        EXPECT_TRUE(CommandsSent().empty());
        // No write is left pending after a click that changed nothing.
        EXPECT_FALSE(window->IsTimerActive(kApplyTimer));
        EXPECT_EQ(window->dpiPage().currentLevel(), c.current);
        EXPECT_EQ(window->CurrentImage().DPIOffOnFlagValue, c.mask);
        EXPECT_EQ(Checked(c.level), c.checkAfter);
        EXPECT_EQ(ui::DpiFillWord() & 0xFFu, c.fillAfter);
    }
}

TEST_F(DpiPageTest, DisablingALevelMovesTheCurrentLevelToTheNextEnabledOne) {
    struct Case {
        const char* what;
        std::uint8_t mask;
        int current;
        int disabled;
        int newCurrent;
    };
    // The new current level is the next enabled one above, wrapping past 7: 0x26 enables levels 1,
    // 2 and 5, so disabling 2 moves to 5; 0x41 enables 0 and 6, so disabling 6 wraps to 0.
    const Case cases[] = {
        {"to the next level", 0x7F, 2, 2, 3},
        {"over disabled levels", 0x26, 2, 2, 5},
        {"wrapping from 7 to 0", 0x41, 6, 6, 0},
        {"to level 7, enabled though its controls are hidden", 0x83, 1, 1, 7},
        {"another level keeps the current one", 0x7F, 2, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLevels(c.mask, c.current);
        RunApplyTimer();  // anything the set-up left pending
        mouse->ClearTransfers();

        Click(kEnableFirst + c.disabled);
        // The expected mask is the old one without the disabled bit: 0x7F without level 2 is 0x7B.
        const auto mask = static_cast<std::uint8_t>(c.mask & ~(1u << c.disabled));
        EXPECT_FALSE(Checked(c.disabled));
        EXPECT_EQ(window->dpiPage().currentLevel(), c.newCurrent);
        EXPECT_EQ(window->CurrentImage().DPIOffOnFlagValue, mask);
        EXPECT_EQ(window->CurrentImage().CurrentDPILevelValue, c.newCurrent);
        // The disabled level's button cannot be made current any more.
        EXPECT_TRUE(window->FindControl(kLevelFirst + c.disabled)->locked());

        RunApplyTimer();
        const auto frames = CommandFrames();
        // Frame 0 is the X packet and frame 1 the Y packet.
        ASSERT_GE(frames.size(), 2u);
        EXPECT_EQ(frames[0][1], kDpiLevels);
        EXPECT_EQ(frames[0][kCurrentByte], c.newCurrent);
        EXPECT_EQ(frames[0][kMaskByte], mask);
    }
}

TEST_F(DpiPageTest, ResolutionDialogSetsXAndYOfTheLevelTogether) {
    ProfileImage& image = window->CurrentImage();
    // Level 1's X index is 7 (800 DPI); Y is set to 40 so the test can see whether OK overwrites
    // it.
    image.XYSettingValueY[1] = 40;  // apart from X, as a profile file may have it
    window->RefreshAll();

    struct Case {
        const char* what;
        bool ok;
        int x, y;  // the level's indexes afterwards
    };
    const Case cases[] = {
        {"cancelled", false, 7, 40}, {"OK", true, 12, 12},  // 1250 DPI selects 1300 DPI, index 12
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        modals.clear();
        mouse->ClearTransfers();
        // Plays the user in every modal dialog the window opens; any dialog other than the
        // resolution dialog is answered with 1.
        modalAnswer = [&c](ui::CDlgBase& dialog) {
            auto* dpi = dynamic_cast<CDPIValueSettingDlg*>(&dialog);
            if (dpi == nullptr) {
                return 1;
            }
            EXPECT_EQ(dpi->xEdit()->text(), "800");  // level 1 starts at its X index
            dpi->ApplyTypedText("1250");
            dpi->SendMessage(c.ok ? ui::kMsgOk : ui::kMsgClose, 0, ui::kNoticeClicked);
            return dpi->result();
        };
        Click(kBarFirst + 1);
        EXPECT_EQ(ModalCount("CDPIValueSettingDlg"), 1);
        EXPECT_EQ(ModalCount("Sync"), 0);  // this sensor keeps X and Y equal
        EXPECT_EQ(image.XYSettingValueX[1], c.x);
        EXPECT_EQ(image.XYSettingValueY[1], c.y);
        // The level button's value follows the X index as (index + 1) * 2: index 7 gives 16, index
        // 12 gives 26.
        EXPECT_EQ(window->Find<ui::CDPIRadioButton>(kLevelFirst + 1)->value(), (c.x + 1) * 2);
        RunApplyTimer();
        if (c.ok) {
            const auto frames = CommandFrames();
            ASSERT_GE(frames.size(), 2u);
            // Level 1's code in the X packet and in the Y packet.
            EXPECT_EQ(frames[0][1], kDpiLevels);
            // With X and Y equal, level 1's two bytes match in the X and Y packets.
            EXPECT_EQ(frames[0][9], frames[1][9]);
            EXPECT_EQ(frames[0][10], frames[1][10]);
        } else {
            EXPECT_TRUE(CommandsSent().empty());
        }
    }
}

TEST_F(DpiPageTest, SensorWithSeparateAxesUsesTheSyncDialog) {
    // Sensor 0x3389 keeps X and Y apart, so the window's DPI table asks for the sync dialog.
    ASSERT_TRUE(window->session().ApplySensorCode(SensorCodeOfId(0x3389)));
    window->RefreshAll();
    ASSERT_TRUE(window->dpiTable().syncDpiDialog);
    mouse->ClearTransfers();

    bool inTable = false;
    modalAnswer = [&inTable](ui::CDlgBase& dialog) {
        auto* sync = dynamic_cast<CDPIValueSyncSettingDlg*>(&dialog);
        if (sync == nullptr) {
            return 1;
        }
        // The dialog may sit in any slot of the open-dialog table, so every slot is checked.
        for (int i = 0; i < ui::OpenDialogTable::kSize; ++i) {
            inTable = inTable || ui::OpenDialogTable::At(i) == sync;
        }
        sync->ApplyTypedText("800", 0);
        sync->ApplyTypedText("1600", 1);
        sync->SendMessage(ui::kMsgOk, 0, ui::kNoticeClicked);
        return sync->result();
    };
    Click(kBarFirst + 4);
    EXPECT_EQ(ModalCount("CDPIValueSyncSettingDlg"), 1);
    EXPECT_TRUE(inTable);
    // 800 DPI is index 7 and 1600 DPI is index 15, in steps of 100 from 100.
    EXPECT_EQ(window->CurrentImage().XYSettingValueX[4], 7);
    EXPECT_EQ(window->CurrentImage().XYSettingValueY[4], 15);
    // OK only starts the apply timer; the write waits for it.
    EXPECT_TRUE(window->IsTimerActive(kApplyTimer));
}

TEST_F(DpiPageTest, ColourDialogStoresTheLevelColourOnlyOnOk) {
    const std::uint32_t before = window->CurrentImage().DPILevelIndication[2];
    std::uint32_t picked = 0;
    struct Case {
        const char* what;
        int end;
    };
    // Closed runs first, so the colour is still the original when OK is tried.
    for (const Case& c : {Case{"closed", ui::kMsgClose}, Case{"OK", ui::kMsgOk}}) {
        SCOPED_TRACE(c.what);
        mouse->ClearTransfers();
        modalAnswer = [&c, &picked](ui::CDlgBase& dialog) {
            auto* palette = dynamic_cast<CColorPaletteDlg*>(&dialog);
            if (palette == nullptr) {
                return 1;
            }
            EXPECT_EQ(palette->target(), CColorPaletteDlg::Target::Dpi);
            // Clicks a ready-made colour of the palette picture.
            palette->LeftClick(30, 40);
            picked = palette->chosen();
            palette->SendMessage(c.end, 0, ui::kNoticeClicked);
            return palette->result();
        };
        Click(kSwatchFirst + 2);
        RunApplyTimer();
        const bool ok = c.end == ui::kMsgOk;
        const std::uint32_t expected = ok ? picked : before;
        // The picked colour must differ from the original, or the closed case could not tell
        // storing from not storing.
        ASSERT_NE(picked, before);
        EXPECT_EQ(window->CurrentImage().DPILevelIndication[2], expected);
        EXPECT_EQ(window->Find<ui::CColorSelectButton>(kSwatchFirst + 2)->color(), expected);
        const std::vector<int> sent =
            ok ? std::vector<int>{kDpiColours, kLighting} : std::vector<int>{};
        EXPECT_EQ(CommandsSent(), sent);
    }
    // The palette opened once for each of the two runs.
    EXPECT_EQ(ModalCount("CColorPaletteDlg"), 2);
}

}  // namespace
}  // namespace tarvex::app::test

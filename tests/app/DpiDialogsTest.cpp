// The dialogs of the DPI panel on their own: the resolution dialog (typed text, arrow keys,
// slider drags, OK and close), the one with separate X and Y axes (the sync check) and the
// colour dialog (picking by pixel, storing into its target field).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <functional>
#include <string>

#include "TestHost.h"
#include "app/dialogs/CColorPaletteDlg.h"
#include "app/dialogs/CDPIValueSettingDlg.h"
#include "app/dialogs/CDPIValueSyncSettingDlg.h"
#include "device/SensorDpiTable.h"
#include "model/ProfileImage.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CDPIValueShowControl.h"
#include "ui/controls/CSliderControl.h"
#include "ui/controls/CStaticText.h"

namespace tarvex::app::test {
namespace {

using ui::test::TestHost;

// 100 to 8000 DPI in steps of 100: 80 entries, X and Y edited together.
constexpr std::uint16_t kPlainSensor = 0x3220;
// 100 to 16000 DPI in steps of 100: 160 entries, X and Y edited apart.
constexpr std::uint16_t kSyncSensor = 0x3389;

SensorDpiTable TableOf(std::uint16_t sensor) {
    SensorDpiTable table;
    EXPECT_TRUE(BuildSensorDpiTable(sensor, table));
    return table;
}

// A level bar in a host of its own, standing for the DPI panel's bar.
class DpiDialogTest : public ::testing::Test {
  protected:
    void TearDown() override { ui::OpenDialogTable::Clear(); }

    ui::CDPIValueShowControl& Bar(int xIndex, int yIndex, int count) {
        auto* bar = host.AddControl(std::make_unique<ui::CDPIValueShowControl>(
            &host, 3300, ui::WinRect{10, 10, 17, 142}, count, 12, 12));
        bar->SetXIndex(xIndex);
        bar->SetYIndex(yIndex);
        return *bar;
    }

    // Presses the row's slider thumb and drags it with the left button held to x.
    static void DragSlider(CDPIValueSettingDlg& dialog, int sliderId, int x) {
        const auto* slider = dialog.Find<ui::CSliderControl>(sliderId);
        ASSERT_NE(slider, nullptr);
        const ui::WinRect thumb = slider->thumbRect();
        const int tx = (thumb.left + thumb.right) / 2;
        const int ty = (thumb.top + thumb.bottom) / 2;
        dialog.RouteMouseMove(tx, ty);
        dialog.RouteLeftDown(tx, ty);
        // The pointer leaves the slider while the button is held: the dialog drags it on.
        dialog.DragWithLeftButton(x, ty + 200);
        dialog.RouteLeftUp(x, ty + 200);
    }

    TestHost host;
    ui::UiContext context = TestHost::MakeContext(1.0);
};

TEST_F(DpiDialogTest, TypedResolutionSelectsTheFirstEntryAtLeastAsLarge) {
    const SensorDpiTable table = TableOf(kPlainSensor);
    struct Case {
        const char* typed;
        int index;
        const char* shown;
    };
    const Case cases[] = {
        {"1200", 11, "1200"},  // an entry exactly
        {"1250", 12, "1300"},  // between two entries: the higher one
        {" 150", 1, "200"},    // leading white space is skipped
        {"100", 0, "100"},     {"7950", 79, "8000"},
        {"8000", 79, "8000"},   // the last entry is never searched, it is the fall-back
        {"99999", 79, "8000"},  // above the largest resolution: the last entry
        {"fast", 0, "100"},     // not a number: 0
        {"", 0, "100"},        {"-400", 0, "100"},
    };
    ui::CDPIValueShowControl& bar = Bar(40, 40, static_cast<int>(table.count));
    CDPIValueSettingDlg dialog(context, bar, table);
    dialog.Initialize();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        dialog.ApplyTypedText(QString::fromUtf8(c.typed));
        EXPECT_EQ(dialog.xIndex(), c.index);
        // The edit box and the slider show the selected entry.
        EXPECT_EQ(dialog.xEdit()->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(dialog.Find<ui::CSliderControl>(CDPIValueSettingDlg::kIdSliderX)->GetValue(),
                  c.index);
    }
}

TEST_F(DpiDialogTest, ArrowKeysStepWithinTheTableAndEscapeKeepsTheDialogOpen) {
    const SensorDpiTable table = TableOf(kPlainSensor);
    ui::CDPIValueShowControl& bar = Bar(0, 0, static_cast<int>(table.count));
    CDPIValueSettingDlg dialog(context, bar, table);
    dialog.Initialize();
    int finished = 0;
    QObject::connect(&dialog, &QDialog::finished, [&finished] { ++finished; });

    struct Step {
        const char* typed;  // typed and applied first, when set
        int key;
        int index;
    };
    const Step steps[] = {
        {nullptr, Qt::Key_Left, 0},    // already the first entry
        {nullptr, Qt::Key_Right, 1},   // up one
        {"99999", Qt::Key_Right, 79},  // already the last entry
        {nullptr, Qt::Key_Left, 78},  {nullptr, Qt::Key_Escape, 78},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("key " + std::to_string(s.key));
        if (s.typed != nullptr) {
            dialog.ApplyTypedText(QString::fromUtf8(s.typed));
        }
        dialog.PressKey(s.key);
        EXPECT_EQ(dialog.xIndex(), s.index);
    }

    // Real key presses reach the dialog's filter before the edit box would move its caret, and
    // Escape does not end the dialog.
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.xEdit(), &left);
    EXPECT_EQ(dialog.xIndex(), 77);
    dialog.xEdit()->setText("3000");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.xEdit(), &enter);
    EXPECT_EQ(dialog.xIndex(), 29);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.xEdit(), &escape);
    QCoreApplication::sendEvent(&dialog, &escape);
    EXPECT_EQ(finished, 0);
}

TEST_F(DpiDialogTest, OkStoresTheTypedResolutionIntoTheBarAndCloseStoresNothing) {
    const SensorDpiTable table = TableOf(kPlainSensor);
    ui::CDPIValueShowControl& bar = Bar(7, 33, static_cast<int>(table.count));
    {
        CDPIValueSettingDlg dialog(context, bar, table);
        dialog.Initialize();
        EXPECT_EQ(dialog.xEdit()->text(), "800");  // the bar's X index
        dialog.xEdit()->setText("450");            // typed, Enter not pressed
        dialog.SendMessage(ui::kMsgClose, 0, ui::kNoticeClicked);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(bar.xIndex(), 7);
    {
        CDPIValueSettingDlg dialog(context, bar, table);
        dialog.Initialize();
        dialog.xEdit()->setText("450");
        dialog.SendMessage(ui::kMsgOk, 0, ui::kNoticeClicked);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(bar.xIndex(), 4);   // 500 DPI
    EXPECT_EQ(bar.yIndex(), 33);  // the plain dialog sets X only; the page copies it to Y
}

TEST_F(DpiDialogTest, SliderDragWithTheLeftButtonMovesTheIndex) {
    const SensorDpiTable table = TableOf(kPlainSensor);
    ui::CDPIValueShowControl& bar = Bar(0, 0, static_cast<int>(table.count));
    CDPIValueSettingDlg dialog(context, bar, table);
    dialog.Initialize();
    DragSlider(dialog, CDPIValueSettingDlg::kIdSliderX, dialog.width() - 1);
    EXPECT_EQ(dialog.xIndex(), 79);
    EXPECT_EQ(dialog.xEdit()->text(), "8000");
    DragSlider(dialog, CDPIValueSettingDlg::kIdSliderX, 0);
    EXPECT_EQ(dialog.xIndex(), 0);
    EXPECT_EQ(dialog.xEdit()->text(), "100");
}

TEST_F(DpiDialogTest, TablesTooSmallToSearchKeepIndexZero) {
    SensorDpiTable empty;
    SensorDpiTable single;
    single.count = 1;
    single.values[0] = 8;
    for (const SensorDpiTable* table : {&empty, &single}) {
        SCOPED_TRACE("entries " + std::to_string(table->count));
        ui::CDPIValueShowControl& bar = Bar(5, 5, static_cast<int>(table->count));
        CDPIValueSettingDlg dialog(context, bar, *table);
        dialog.Initialize();
        EXPECT_EQ(dialog.xIndex(), 0);
        dialog.ApplyTypedText("5000");
        dialog.PressKey(Qt::Key_Right);
        EXPECT_EQ(dialog.xIndex(), 0);
        EXPECT_EQ(dialog.xEdit()->text(), table->count == 0 ? "0" : "400");
        dialog.SendMessage(ui::kMsgOk, 0, ui::kNoticeClicked);
        EXPECT_EQ(bar.xIndex(), 0);
    }
}

TEST_F(DpiDialogTest, SyncCheckMakesTheAxesFollowTheRowWorkedIn) {
    const SensorDpiTable table = TableOf(kSyncSensor);
    ui::CDPIValueShowControl& bar = Bar(7, 31, static_cast<int>(table.count));
    CDPIValueSyncSettingDlg dialog(context, bar, table);
    dialog.Initialize();
    EXPECT_EQ(dialog.xEdit()->text(), "800");
    EXPECT_EQ(dialog.yEdit()->text(), "3200");

    // Without the check the axes are independent.
    dialog.ApplyTypedText("1600", 1);
    EXPECT_EQ(dialog.xIndex(), 7);
    EXPECT_EQ(dialog.yIndex(), 15);

    // Setting the check copies X to Y.
    dialog.ClickSyncCheck();
    ASSERT_TRUE(dialog.IsSynced());
    EXPECT_EQ(dialog.yIndex(), 7);
    EXPECT_EQ(dialog.yEdit()->text(), "800");

    struct Step {
        const char* what;
        std::function<void()> act;
        int index;
    };
    const Step steps[] = {
        {"typed into Y", [&] { dialog.ApplyTypedText("2400", 1); }, 23},
        {"arrow in Y", [&] { dialog.PressKey(Qt::Key_Right); }, 24},
        {"typed into X", [&] { dialog.ApplyTypedText("500", 0); }, 4},
        {"X slider dragged",
         [&] { DragSlider(dialog, CDPIValueSettingDlg::kIdSliderX, dialog.width() - 1); }, 159},
        {"Y slider dragged", [&] { DragSlider(dialog, CDPIValueSettingDlg::kIdSliderY, 0); }, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(dialog.xIndex(), s.index);
        EXPECT_EQ(dialog.yIndex(), s.index);
        EXPECT_EQ(dialog.xEdit()->text(), dialog.yEdit()->text());
    }

    // Unchecked again, OK stores both axes as they stand.
    dialog.ClickSyncCheck();
    dialog.ApplyTypedText("1000", 0);
    dialog.yEdit()->setText("12000");
    dialog.SendMessage(ui::kMsgOk, 0, ui::kNoticeClicked);
    EXPECT_EQ(bar.xIndex(), 9);
    EXPECT_EQ(bar.yIndex(), 119);
}

TEST_F(DpiDialogTest, SyncDialogIsInTheOpenDialogTableWhileItExists) {
    const SensorDpiTable table = TableOf(kSyncSensor);
    ui::CDPIValueShowControl& bar = Bar(0, 0, static_cast<int>(table.count));
    {
        CDPIValueSyncSettingDlg dialog(context, bar, table);
        dialog.Initialize();
        EXPECT_EQ(ui::OpenDialogTable::At(0), &dialog);
    }
    EXPECT_EQ(ui::OpenDialogTable::At(0), nullptr);
    {
        CDPIValueSettingDlg plain(context, bar, table);
        plain.Initialize();
        EXPECT_EQ(ui::OpenDialogTable::At(0), nullptr);
    }
}

// ---- colour dialog ---------------------------------------------------------------------------

// Points of the colour picture at 1x: a ready-made colour of the left area, a colour of the
// spectrum on the right, and the dark ground between the left area's colours.
constexpr QPoint kSwatchPoint{30, 40};
constexpr QPoint kSpectrumPoint{300, 100};
constexpr QPoint kGroundPoint{19, 27};

std::uint32_t PictureColourAt(QPoint p) {
    static const QImage picture(QString(TARVEX_SKIN_DIR) + "res/bitmap287.bmp");
    return ui::ToColorRef(QColor(picture.pixel(p)));
}

TEST_F(DpiDialogTest, PaletteClickPicksThePixelUnlessItIsTheGround) {
    ASSERT_EQ(PictureColourAt(kGroundPoint), CColorPaletteDlg::kGroundColour);
    ProfileImage image;
    image.DPILevelIndication[2] = 0x00123456;
    CColorPaletteDlg dialog(context, image, CColorPaletteDlg::Target::Dpi, 2, 0);
    dialog.Initialize();
    EXPECT_EQ(dialog.chosen(), 0x00123456u);

    struct Case {
        const char* what;
        QPoint point;
        bool picks;
    };
    const Case cases[] = {
        {"ready-made colour", kSwatchPoint, true},
        {"ground", kGroundPoint, false},
        {"spectrum", kSpectrumPoint, true},
        {"outside both areas", QPoint{300, 250}, false},
    };
    std::uint32_t expected = dialog.chosen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.picks) {
            expected = PictureColourAt(c.point);
            ASSERT_NE(expected, dialog.chosen()) << "the fixture must change the colour";
        }
        dialog.LeftClick(c.point.x(), c.point.y());
        EXPECT_EQ(dialog.chosen(), expected);
        // The parts are shown as numbers and the square is painted in the chosen colour.
        EXPECT_EQ(dialog.Find<ui::CStaticText>(CColorPaletteDlg::kIdRedText)->caption(),
                  QString::number(Red(expected)));
        EXPECT_EQ(dialog.Find<ui::CStaticText>(CColorPaletteDlg::kIdBlueText)->caption(),
                  QString::number(Blue(expected)));
        EXPECT_EQ(ui::ToColorRef(QColor(dialog.Render().pixel(270, 240))), expected);
    }
    EXPECT_EQ(image.DPILevelIndication[2], 0x00123456u);  // nothing stored before OK

    // At a larger UI scale the areas and the pixel read grow with the window.
    CColorPaletteDlg larger(TestHost::MakeContext(1.5), image, CColorPaletteDlg::Target::Dpi, 2, 0);
    larger.Initialize();
    EXPECT_FALSE(larger.PickColourAt(kGroundPoint.x() * 3 / 2 + 1, kGroundPoint.y() * 3 / 2 + 1));
    EXPECT_TRUE(larger.PickColourAt(kSwatchPoint.x() * 3 / 2, kSwatchPoint.y() * 3 / 2));
    EXPECT_EQ(larger.chosen(), PictureColourAt(kSwatchPoint));
}

TEST_F(DpiDialogTest, PaletteOkStoresIntoItsTargetAndCloseStoresNothing) {
    const std::uint32_t picked = PictureColourAt(kSwatchPoint);
    struct Run {
        const char* what;
        CColorPaletteDlg::Target target;
        int first, second;
        int end;  // a message, or 0 for the Enter key
        bool stores;
        std::function<std::uint32_t&(ProfileImage&)> field;
    };
    const Run runs[] = {
        {"DPI level OK", CColorPaletteDlg::Target::Dpi, 5, 0, ui::kMsgOk, true,
         [](ProfileImage& p) -> std::uint32_t& { return p.DPILevelIndication[5]; }},
        {"DPI level above 7 counts as 0", CColorPaletteDlg::Target::Dpi, 9, 0, 0, true,
         [](ProfileImage& p) -> std::uint32_t& { return p.DPILevelIndication[0]; }},
        {"lighting colour OK", CColorPaletteDlg::Target::Lighting, 3, 4, ui::kMsgOk, true,
         [](ProfileImage& p) -> std::uint32_t& { return p.Lighting1FixedColor[3][4]; }},
        {"lighting colour closed", CColorPaletteDlg::Target::Lighting, 3, 4, ui::kMsgClose, false,
         [](ProfileImage& p) -> std::uint32_t& { return p.Lighting1FixedColor[3][4]; }},
        {"DPI level closed", CColorPaletteDlg::Target::Dpi, 5, 0, ui::kMsgClose, false,
         [](ProfileImage& p) -> std::uint32_t& { return p.DPILevelIndication[5]; }},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.what);
        ProfileImage image;
        r.field(image) = 0x00010203;
        const ProfileImage before = image;
        CColorPaletteDlg dialog(context, image, r.target, r.first, r.second);
        dialog.Initialize();
        EXPECT_EQ(dialog.chosen(), 0x00010203u);  // starts at the target's colour
        EXPECT_EQ(ui::OpenDialogTable::At(0), &dialog);
        dialog.LeftClick(kSwatchPoint.x(), kSwatchPoint.y());
        dialog.PressKey(Qt::Key_Escape);  // swallowed
        if (r.end == 0) {
            dialog.PressKey(Qt::Key_Return);
        } else {
            dialog.SendMessage(r.end, 0, ui::kNoticeClicked);
        }
        EXPECT_EQ(dialog.result(), r.stores ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(r.field(image), r.stores ? picked : 0x00010203u);
        // Nothing else of the profile changes.
        ProfileImage expected = before;
        r.field(expected) = r.field(image);
        EXPECT_TRUE(image == expected);
    }
}

}  // namespace
}  // namespace tarvex::app::test

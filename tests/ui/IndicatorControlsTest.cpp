// Sliders, DPI bars, the battery gauge, static pictures and texts, the progress bar and the
// profile tabs, driven through a test host's pointer routing.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ControlPictures.h"
#include "TestHost.h"
#include "support/TempDir.h"
#include "ui/controls/CBattery.h"
#include "ui/controls/CDPIValueShowControl.h"
#include "ui/controls/CSliderControl.h"
#include "ui/controls/CStaticImage.h"
#include "ui/controls/CStaticProgressBar.h"
#include "ui/controls/CStaticText.h"
#include "ui/controls/CTabControl.h"
#include "ui/controls/CVerticalSliderControl.h"

namespace tarvex::ui {
namespace {

using test::Pixel;
using test::Rgb;
using test::SentMessage;
using test::TestHost;

// Saturated colours, so that each sampled pixel tells which picture painted it.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kYellow(255, 255, 0);
const QColor kWhite(255, 255, 255);

// Clicks through the host as the pointer would: a move onto the point, press, release.
void Click(TestHost& host, int x, int y) {
    // The move comes first so that the control is hovered before it is pressed, as routed input
    // reaches it. A release inside then yields the press and click messages.
    host.RouteMouseMove(x, y);
    host.RouteLeftDown(x, y);
    host.RouteLeftUp(x, y);
}

// ---- horizontal slider ----

// A three-stop slider 145 pixels wide with insets 6 and 7, at an odd left edge.
constexpr int kSliderId = 3200;
// The right edge is 156 and the height 13; with insets 6 and 7 the span between the end stops is
// 145 − 6 − 7 = 132 pixels.
constexpr WinRect kSliderRect{11, 20, 11 + 145, 33};

// Insets are passed as 6 on the left and 7 on the right. stops defaults to three, and zero builds
// a slider with no positions.
CSliderControl* AddSlider(TestHost& host, int stops = 3) {
    return host.AddControl(
        std::make_unique<CSliderControl>(&host, kSliderId, kSliderRect, stops, 6, 7));
}

TEST(SliderControl, StopsAndNearestStop) {
    TestHost host;
    CSliderControl* slider = AddSlider(host);
    const int left = kSliderRect.left;
    // Stops are spread evenly from left + 6 to right − 7: 145 − 7 = 138, and the middle stop is (6
    // + 138) / 2 = 72.
    EXPECT_EQ(slider->positions(), (std::vector<int>{left + 6, left + 72, left + 138}));

    struct Case {
        int dx;
        int stop;
    };
    // The boundaries sit at the midpoints 39 = (6 + 72) / 2 and 105 = (72 + 138) / 2, where the
    // higher stop wins. Points left of the slider or past its right end are held at the first and
    // last stop.
    const Case cases[] = {{0, 0},   {38, 0},  {39, 1},  {104, 1},
                          {105, 2}, {145, 2}, {-50, 0}, {400, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        EXPECT_EQ(slider->NearestPosition(left + c.dx), c.stop);
    }

    TestHost empty;
    CSliderControl* none = AddSlider(empty, 0);
    // With no stops NearestPosition still answers 0 rather than looking into the empty list.
    EXPECT_EQ(none->NearestPosition(left + 100), 0);
    EXPECT_TRUE(none->positions().empty());
}

TEST(SliderControl, ClickJumpsToTheNearestStop) {
    struct Case {
        int dx;
        int stop;
    };
    // None of these points lies on the starting thumb (stop 0 covers dx 0 to 13). So each press
    // starts no drag, and the release jumps the value to the nearest stop.
    const Case cases[] = {{38, 0}, {39, 1}, {40, 1}, {120, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        TestHost host;
        CSliderControl* slider = AddSlider(host);
        const int x = kSliderRect.left + c.dx;
        Click(host, x, 25);
        EXPECT_EQ(slider->GetValue(), c.stop);
        const int stop = slider->positions()[static_cast<size_t>(c.stop)];
        // The thumb reaches 6 left of its stop and 7 right of it over the slider's full height;
        // for example, stop 1 at 83 gives 77 to 90.
        EXPECT_EQ(slider->thumbRect(), (WinRect{stop - 6, 20, stop + 7, 33}));
        // A click is no drag: no value message, only press and click.
        EXPECT_EQ(host.sent, (std::vector<SentMessage>{{kSliderId, 0, 1}, {kSliderId, 0, 2}}));
        EXPECT_FALSE(slider->dragging());
    }
}

TEST(SliderControl, DragReportsEveryMoveOnlyWhileDragging) {
    TestHost host;
    CSliderControl* slider = AddSlider(host);
    const int left = kSliderRect.left;

    // Hover alone leaves the slider out of dragging, so an outside DragTo is refused and reports
    // nothing.
    host.RouteMouseMove(left + 60, 25);  // hovering is no drag
    EXPECT_FALSE(slider->DragTo(left + 100));
    EXPECT_TRUE(host.sent.empty());

    host.RouteMouseMove(left + 4, 25);
    // dx 4 lies on the thumb of stop 0, which covers dx 0 to 13, so this press starts a drag.
    host.RouteLeftDown(left + 4, 25);  // on the thumb of stop 0
    EXPECT_TRUE(slider->dragging());
    // 60 is past the boundary at 39, so stop 1 is reported with third field 3 and the stop as
    // second field. The move to 61 reports it again although the stop is unchanged.
    host.RouteMouseMove(left + 60, 25);
    host.RouteMouseMove(left + 61, 25);       // the same stop is reported again
    EXPECT_TRUE(slider->DragTo(left + 500));  // the host drives it from outside, held in
    EXPECT_EQ(slider->GetValue(), 2);
    host.RouteLeftUp(left + 500, 25);  // released outside: no click
    EXPECT_FALSE(slider->dragging());
    EXPECT_EQ(slider->state(), CControlBase::kNormal);
    // Once released, DragTo is refused and the value stays at 2.
    EXPECT_FALSE(slider->DragTo(left + 10));
    EXPECT_EQ(slider->GetValue(), 2);

    EXPECT_EQ(host.sent,
              (std::vector<SentMessage>{
                  {kSliderId, 0, 1}, {kSliderId, 1, 3}, {kSliderId, 1, 3}, {kSliderId, 2, 3}}));
}

TEST(SliderControl, PressBesideTheThumbStartsNoDrag) {
    TestHost host;
    CSliderControl* slider = AddSlider(host);
    const int left = kSliderRect.left;
    // Value 0 puts the thumb at dx 0 to 13, so dx 100 misses it. The press is reported, but no
    // drag begins and later moves report nothing.
    host.RouteMouseMove(left + 100, 25);
    host.RouteLeftDown(left + 100, 25);
    EXPECT_FALSE(slider->dragging());
    host.RouteMouseMove(left + 110, 25);
    EXPECT_FALSE(slider->DragTo(left + 120));
    EXPECT_EQ(host.sent, (std::vector<SentMessage>{{kSliderId, 0, 1}}));
}

TEST(SliderControl, ThumbIsPaintedAtItsStopOrFollowsTheDragWithinTheSlider) {
    tarvex::test::TempDir dir;
    const QString thumb = test::SaveSolidPng(dir, "thumb.png", 13, 13, kRed);
    struct Case {
        double scale;
        int value;
        int dragDx;  // 0: no drag
        int thumbLeft;
    };
    // Insets are pixels; at scale 2 the caller passes 12 and 14 and the rectangle is doubled.
    const Case cases[] = {
        {1.0, 1, 0, 66},    {1.0, 2, 0, 132},   {1.0, 0, 40, 34},  // dragX = pointer - left inset
        {1.0, 0, 144, 132},  // held left of right - thumb width
        {2.0, 1, 0, 132},   {2.0, 0, 288, 264},
    };
    // thumbLeft is counted from rect.left. At rest it is the stop minus the left inset, 72 − 6 =
    // 66. While dragging it is the pointer dx minus the inset, 40 − 6 = 34, held at 145 − 13 = 132
    // once the pointer goes past. At scale 2 every figure doubles: 290 − 26 = 264.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.value << " " << c.dragDx);
        // Only scales 1 and 2 appear, so the integer factor k is exact.
        const int k = static_cast<int>(c.scale);
        TestHost host(c.scale, 400, 100);
        const WinRect rect{10 * k, 20 * k, (10 + 145) * k, 33 * k};
        auto* slider = host.AddControl(
            std::make_unique<CSliderControl>(&host, kSliderId, rect, 3, 6 * k, 7 * k));
        ASSERT_TRUE(slider->LoadThumbImage(thumb));
        slider->SetValue(c.value);
        if (c.dragDx != 0) {
            // rect.left + 1 lies on the thumb of value 0, the only value the drag cases use, so
            // this press starts a drag.
            host.RouteMouseMove(rect.left + 1, rect.top + 1);
            host.RouteLeftDown(rect.left + 1, rect.top + 1);
            host.RouteMouseMove(rect.left + c.dragDx, rect.top + 1);
            ASSERT_TRUE(slider->dragging());
        }
        EXPECT_EQ(slider->ThumbLeft(), rect.left + c.thumbLeft);
        const QImage image = host.Render();
        const int x = rect.left + c.thumbLeft;
        const int y = rect.top + 2;
        EXPECT_EQ(Pixel(image, x, y), Rgb(kRed));
        EXPECT_EQ(Pixel(image, x + 13 * k - 1, y), Rgb(kRed));  // image width x scale
        EXPECT_EQ(Pixel(image, x + 13 * k, y), Rgb(test::kHostGround));
        EXPECT_EQ(Pixel(image, x - 1, y), Rgb(test::kHostGround));
    }
}

TEST(SliderControl, MovedSliderKeepsItsStopsOnTheNewRectangle) {
    TestHost host;
    CSliderControl* slider = AddSlider(host);
    slider->SetValue(1);
    // Moving the left edge by 89 to 100 puts the stops at 106, 172 and 238, and the thumb of value
    // 1 follows to 172 − 6 and 172 + 7.
    slider->SetRect({100, 50, 245, 63});
    EXPECT_EQ(slider->positions(), (std::vector<int>{106, 172, 238}));
    EXPECT_EQ(slider->thumbRect(), (WinRect{166, 50, 179, 63}));
}

// ---- DPI bars ----

TEST(DpiBar, FillTopFollowsIndexCountAndTheOddPixelRule) {
    struct Case {
        double scale;
        int height;
        int index;
        int count;
        int filled;  // bottom - fill top
    };
    // The expected fill fits height × (index + 1) / count, truncated, plus one pixel when the
    // result is odd above scale 1. So 264 × 2 / 48 = 11 is odd at scale 2 and becomes 12, while 99
    // × 1 / 2 = 49 stays odd at scale 1.
    const Case cases[] = {
        {1.0, 200, 99, 100, 200},  // the last value fills the bar
        {1.0, 200, 0, 100, 2},     // the first fills height / N
        {1.0, 99, 0, 2, 49},       // odd at scale 1: as computed
        {2.0, 264, 0, 3, 88},      // even above scale 1: as computed
        {1.5, 198, 0, 4, 50},      // H = 49 is odd above scale 1: one pixel more
        {2.0, 264, 1, 48, 12},    {1.0, 200, 5, 0, 0},  // no values: no fill
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.scale << " " << c.height << " " << c.index << "/" << c.count);
        // FillTop answers a y coordinate, so the filled height is the bottom minus it.
        const WinRect rect{10, 5, 17, 5 + c.height};
        EXPECT_EQ(rect.bottom - CDPIValueShowControl::FillTop(rect, c.scale, c.index, c.count),
                  c.filled);
    }
}

TEST(DpiBar, PaintsTheTrackThenTheBottomOfTheFillPicture) {
    tarvex::test::TempDir dir;
    // Both pictures are 10 × 200, the bar's own size, so picture rows and bar rows line up at
    // scale 1.
    const QString track = test::SaveSolidPng(dir, "dpi_bar_1.png", 10, 200, kRed);
    // The fill picture's lowest two rows differ, so that a slice taken from its top shows.
    QImage fillImage = test::SolidImage(10, 200, kGreen);
    for (int x = 0; x < 10; ++x) {
        fillImage.setPixelColor(x, 198, kBlue);
        fillImage.setPixelColor(x, 199, kBlue);
    }
    const QString fill = test::SavePng(dir, "dpi_bar_2.png", fillImage);

    struct Case {
        int index;
        int firstFilledRow;  // from the top of the bar
    };
    // With 100 values over 200 pixels, index 0 fills 2 rows (first filled row 198), index 49 fills
    // 100 and index 99 all 200.
    const Case cases[] = {{99, 0}, {0, 198}, {49, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        TestHost host(1.0, 100, 260);
        const WinRect rect{20, 10, 30, 210};
        auto* bar =
            host.AddControl(std::make_unique<CDPIValueShowControl>(&host, 3300, rect, 100, 12, 12));
        ASSERT_TRUE(bar->LoadTrackImage(track));
        ASSERT_TRUE(bar->LoadFillImage(fill));
        bar->SetXIndex(c.index);
        bar->SetYIndex(3);  // the bar shows X only
        const QImage image = host.Render();
        const int x = 25;
        // The two blue rows show at the bar's bottom for every index, so the fill is the bottom
        // slice of its picture; a slice from the top would show green here.
        EXPECT_EQ(Pixel(image, x, rect.bottom - 1), Rgb(kBlue));
        EXPECT_EQ(Pixel(image, x, rect.bottom - 2), Rgb(kBlue));
        // Green is checked only when the fill reaches above the blue rows, and red only when some
        // track is left above the fill.
        if (c.firstFilledRow < 198) {
            EXPECT_EQ(Pixel(image, x, rect.top + c.firstFilledRow), Rgb(kGreen));
            EXPECT_EQ(Pixel(image, x, rect.bottom - 3), Rgb(kGreen));
        }
        if (c.firstFilledRow > 0) {
            EXPECT_EQ(Pixel(image, x, rect.top + c.firstFilledRow - 1), Rgb(kRed));
            EXPECT_EQ(Pixel(image, x, rect.top), Rgb(kRed));
        }
        // x 30 is the right edge, outside the bar, so the ground shows there.
        EXPECT_EQ(Pixel(image, rect.right, rect.bottom - 1), Rgb(test::kHostGround));
    }
}

TEST(DpiBar, ReportsPressAndClick) {
    TestHost host;
    host.AddControl(
        std::make_unique<CDPIValueShowControl>(&host, 3301, WinRect{20, 10, 27, 142}, 48, 12, 12));
    Click(host, 23, 50);
    host.RouteMouseMove(23, 60);
    host.RouteLeftDown(23, 60);
    host.RouteLeftUp(200, 200);  // released outside: no click
    EXPECT_EQ(host.sent, (std::vector<SentMessage>{{3301, 0, 1}, {3301, 0, 2}, {3301, 0, 1}}));
}

TEST(VerticalSlider, ValueFromTheHeight) {
    TestHost host;
    // 100 pixels high, ten values.
    auto* slider = host.AddControl(std::make_unique<CVerticalSliderControl>(
        &host, 3280, WinRect{20, 10, 27, 110}, 10, 12, 12));
    struct Case {
        int y;
        int value;
    };
    // For example y 60 gives (110 − 60 − 1) × 10 / 100 = 490 / 100 = 4 after truncation; higher
    // rows give higher values.
    const Case cases[] = {
        {10, 9},   // the top row
        {60, 4},   // the middle: (110 - 60 - 1) x 10 / 100
        {109, 0},  // the bottom row
        {110, 0},  // the bottom edge: nothing subtracted
        {0, 9},    // above: held at the top
        {300, 0},  // below: held at the bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(slider->ValueAt(c.y), c.value);
    }
    // Positions run from top + 12 = 22 to bottom − 12 = 98 in steps of 76 / 9 ≈ 8.44, each
    // truncated: 30.4 gives 30 and 38.9 gives 38.
    EXPECT_EQ(slider->positions(), (std::vector<int>{22, 30, 38, 47, 55, 64, 72, 81, 89, 98}));
}

TEST(VerticalSlider, PressSetsTheValueAndDragReportsIt) {
    TestHost host;
    auto* slider = host.AddControl(std::make_unique<CVerticalSliderControl>(
        &host, 3280, WinRect{20, 10, 27, 110}, 10, 12, 12));
    host.RouteMouseMove(22, 10);
    // Unlike the horizontal slider, the press itself sets the value from the row (9 at the top
    // row) and starts the drag. The press message still carries 0 as its second field.
    host.RouteLeftDown(22, 10);
    EXPECT_EQ(slider->GetValue(), 9);
    // Each move while held is reported with third field 3 and the new value: 4 at row 60 and 0 at
    // row 109. The release inside then sends the click.
    host.RouteMouseMove(22, 60);
    EXPECT_EQ(slider->GetValue(), 4);
    host.RouteMouseMove(22, 109);
    host.RouteLeftUp(22, 109);
    EXPECT_FALSE(slider->dragging());
    host.RouteMouseMove(22, 30);  // hovering after the release moves nothing
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_EQ(host.sent,
              (std::vector<SentMessage>{{3280, 0, 1}, {3280, 4, 3}, {3280, 0, 3}, {3280, 0, 2}}));
}

// ---- battery gauge ----

class BatteryGauge : public ::testing::Test {
  protected:
    // Each SkinHost below is built on dir_, and AddBattery expects LoadImages to succeed with
    // these four files, all 30 × 61.
    void SetUp() override {
        full_ = test::SaveSolidPng(dir_, "battery_full.png", 30, 61, kGreen);
        test::SaveSolidPng(dir_, "battery_empty.png", 30, 61, kBlue);
        test::SaveSolidPng(dir_, "battery_charging.png", 30, 61, kYellow);
        // The lightning mark covers only the top five rows.
        QImage lightning(30, 61, QImage::Format_ARGB32);
        lightning.fill(Qt::transparent);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 30; ++x) {
                lightning.setPixelColor(x, y, kWhite);
            }
        }
        test::SavePng(dir_, "battery_lighting.png", lightning);
    }

    CBattery* AddBattery(TestHost& host, const WinRect& rect) {
        auto* battery = host.AddControl(std::make_unique<CBattery>(&host, rect));
        // EXPECT rather than ASSERT, so a failed load is reported and the case carries on.
        EXPECT_TRUE(battery->LoadImages());
        return battery;
    }

    tarvex::test::TempDir dir_;
    QString full_;
};

TEST_F(BatteryGauge, FillTopByLevelAndScale) {
    struct Case {
        double scale;
        int height;
        int level;
        int fillTop;  // from the control's top
    };
    // At scale 1 the tops fit 7 + 50 − level × 50 / 100 with at least one unit filled: level 50
    // gives 7 + 50 − 25 = 32, and level 0 gives 56. At other scales those units are multiplied and
    // truncated, then raised one pixel when the height below is odd above scale 1.
    const Case cases[] = {
        {1.0, 61, 100, 7},  // full: 7 units below the top
        {1.0, 61, 50, 32},   {1.0, 61, 4, 55},
        {1.0, 61, 2, 56},  // 2 x 50 / 100 = 1
        {1.0, 61, 0, 56},  // empty still fills one unit of the span
        {2.0, 122, 100, 14}, {2.0, 122, 0, 112},
        {1.5, 91, 0, 83},   // 91 - 84 is odd: one pixel higher
        {1.5, 91, 100, 9},  // 91 - 10 is odd
        {1.5, 91, 50, 47},  // 32 units = 48 pixels; 91 - 48 is odd: one higher
        {1.5, 92, 50, 48},  // 92 - 48 is even
        {1.5, 91, 4, 81},   // 55 units = 82.5, truncated to 82; 91 - 82 is odd
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.level);
        test::SkinHost host(dir_, c.scale);
        CBattery* battery = AddBattery(host, {0, 0, 45, c.height});
        EXPECT_EQ(battery->FillTop(c.level), c.fillTop);
    }
}

TEST_F(BatteryGauge, PaintsByChargeState) {
    // 61 rows high, the picture height, so at scale 1 the fill tops above apply directly: level 50
    // turns green at row 32.
    const WinRect rect{20, 10, 50, 71};
    struct Row {
        int y;  // from the top
        QColor colour;
    };
    struct Case {
        const char* name;
        int chargeState;
        int level;
        int animation;
        std::vector<Row> rows;
    };
    // Expected rows show the empty picture above the fill top and the full picture from it. When
    // charging, the charging picture fills from the top set by the animation level, with only
    // ground above it. When full, the level is ignored and the full picture shows throughout. The
    // lightning covers the top rows when charging or full.
    const Case cases[] = {
        {"empty, not charging", 0, 0, 100, {{2, kBlue}, {55, kBlue}, {56, kGreen}, {60, kGreen}}},
        {"half, not charging", 0, 50, 100, {{31, kBlue}, {32, kGreen}}},
        {"charging uses the animation level",
         1,
         100,
         50,
         {{2, kWhite}, {31, test::kHostGround}, {32, kYellow}, {60, kYellow}}},
        {"full", 2, 0, 25, {{2, kWhite}, {6, kGreen}, {31, kGreen}, {60, kGreen}}},
        {"unknown state shows not charging", 7, 100, 25, {{6, kBlue}, {7, kGreen}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::SkinHost host(dir_, 1.0, 100, 100);
        CBattery* battery = AddBattery(host, rect);
        battery->SetChargeState(c.chargeState);
        battery->SetBatteryLevel(c.level);
        battery->SetAnimationLevel(c.animation);
        const QImage image = host.Render();
        for (const Row& row : c.rows) {
            SCOPED_TRACE(row.y);
            // x 35 is the middle column of the 30-pixel-wide gauge at left 20.
            EXPECT_EQ(Pixel(image, 35, rect.top + row.y), Rgb(row.colour));
        }
    }
}

TEST_F(BatteryGauge, IsLockedAndAnimatesInQuarters) {
    TestHost host;
    // Built on a plain TestHost with no pictures loaded; id 3406, the locked state and the
    // starting level 100 all come from the constructor.
    auto* battery = host.AddControl(std::make_unique<CBattery>(&host, WinRect{20, 10, 50, 71}));
    EXPECT_EQ(battery->messageId(), 3406);
    EXPECT_TRUE(battery->locked());
    EXPECT_EQ(battery->batteryLevel(), 100);
    // Locked, so a full click reaches it and sends no message.
    Click(host, 30, 30);
    EXPECT_TRUE(host.sent.empty());

    std::vector<int> steps;
    // The animation starts at 25 and steps by a quarter, wrapping from 100 back to 25 rather than
    // to 0.
    for (int i = 0; i < 5; ++i) {
        steps.push_back(battery->animationLevel());
        battery->AdvanceAnimation();
    }
    EXPECT_EQ(steps, (std::vector<int>{25, 50, 75, 100, 25}));
}

// ---- static controls ----

// The rows of an image that hold a pixel other than the ground, within a column range.
std::vector<int> InkedRows(const QImage& image, const WinRect& area) {
    std::vector<int> rows;
    // Stops at the first non-ground pixel of a row, so each row is listed once and in increasing
    // order.
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (Pixel(image, x, y) != Rgb(test::kHostGround)) {
                rows.push_back(y);
                break;
            }
        }
    }
    return rows;
}

TEST(StaticText, SitsAtTheTopBecauseItIsNotSingleLine) {
    TestHost host;
    const WinRect rect{10, 10, 210, 110};
    // Only kDtLeft is passed; DrawFormat adds vertical centring and word ellipsis to it, but not
    // single-line mode.
    auto* label = host.AddControl(
        std::make_unique<CStaticText>(&host, 3021, rect, 0x00FFFFFFu, kDtLeft, "Version"));
    EXPECT_TRUE(label->locked());
    EXPECT_EQ(label->DrawFormat(), kDtLeft | kDtVCenter | kDtWordEllipsis);
    EXPECT_EQ(label->DrawFormat() & kDtSingleLine, 0u);

    // Vertical centring is expected to have no effect without single-line mode, so all ink lies
    // within the top 30 of the 100 rows.
    const std::vector<int> rows = InkedRows(host.Render(), rect);
    ASSERT_FALSE(rows.empty());
    EXPECT_LT(rows.front(), rect.top + 10);
    EXPECT_LT(rows.back(), rect.top + 30);  // nothing near the middle or the bottom
}

TEST(StaticText, PaintsItsOwnCaptionNotTheBaseText) {
    TestHost host;
    const WinRect rect{10, 10, 210, 40};
    auto* label =
        host.AddControl(std::make_unique<CStaticText>(&host, 3402, rect, 0x00FFFFFFu, kDtCenter));
    // SetText changes the base text, which this control does not paint, so the render stays blank
    // until SetCaption.
    label->SetText("base text");
    EXPECT_TRUE(InkedRows(host.Render(), rect).empty());
    label->SetCaption("caption");
    EXPECT_FALSE(InkedRows(host.Render(), rect).empty());
    // The label sends no message on a click.
    Click(host, 50, 20);
    EXPECT_TRUE(host.sent.empty());
}

TEST(StaticImage, StretchesItsPictureAndTakesNoInput) {
    tarvex::test::TempDir dir;
    TestHost host;
    auto* picture =
        host.AddControl(std::make_unique<CStaticImage>(&host, 3400, WinRect{10, 10, 50, 30}));
    // A 4 × 2 picture stretched over the 40 × 20 rectangle: both far corners are blue, and column
    // 50, just right of it, is ground.
    ASSERT_TRUE(picture->LoadImage(test::SaveSolidPng(dir, "mouse.png", 4, 2, kBlue)));
    EXPECT_TRUE(picture->locked());
    const QImage image = host.Render();
    EXPECT_EQ(Pixel(image, 10, 10), Rgb(kBlue));
    EXPECT_EQ(Pixel(image, 49, 29), Rgb(kBlue));
    EXPECT_EQ(Pixel(image, 50, 29), Rgb(test::kHostGround));
    Click(host, 20, 20);
    EXPECT_TRUE(host.sent.empty());
}

// ---- progress bar ----

TEST(ProgressBar, BarWidthIsTheShareOfThePictureScaled) {
    tarvex::test::TempDir dir;
    const QString background = test::SaveSolidPng(dir, "progress_bar_nr.png", 100, 10, kBlue);
    const QString bar = test::SaveSolidPng(dir, "progress_bar_ov.png", 50, 10, kRed);
    struct Case {
        double scale;
        unsigned maximum;
        unsigned value;
        unsigned units;  // of the bar picture
    };
    // Expected units fit value × 50 / maximum, truncated, 50 being the bar picture's width: 33 ×
    // 50 / 100 = 16.5 gives 16. A zero maximum yields 0 instead of a division.
    const Case cases[] = {
        {1.0, 100, 10, 5},   {1.0, 100, 30, 15}, {1.0, 100, 33, 16},  // 16.5 truncated
        {1.0, 3, 1, 16},                                              // 16.67 truncated
        {1.0, 100, 100, 50}, {1.0, 0, 10, 0},                         // no maximum: no bar
        {2.0, 100, 30, 15},                                           // 30 pixels wide
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.value << "/" << c.maximum);
        const int k = static_cast<int>(c.scale);
        TestHost host(c.scale, 300, 100);
        // The rectangle is 120 units wide, wider than the 100-unit background, yet the blue at its
        // right edge shows the background spans all of it.
        const WinRect rect{0, 0, 120 * k, 10 * k};
        auto* progress = host.AddControl(std::make_unique<CStaticProgressBar>(&host, rect));
        // These defaults hold before any picture is loaded and before the maximum and value are
        // set.
        EXPECT_EQ(progress->messageId(), 3002);
        EXPECT_TRUE(progress->locked());
        EXPECT_EQ(progress->maximum(), 100u);
        EXPECT_EQ(progress->progressValue(), 10u);
        ASSERT_TRUE(progress->LoadBackgroundImage(background));
        ASSERT_TRUE(progress->LoadBarImage(bar));
        progress->SetMaximum(c.maximum);
        progress->SetProgressValue(c.value);
        EXPECT_EQ(progress->BarWidth(), c.units);
        const QImage image = host.Render();
        // Units become pixels times the scale, so at scale 2 the 15 units end at x 30.
        const int edge = static_cast<int>(c.units) * k;
        if (edge > 0) {
            EXPECT_EQ(Pixel(image, edge - 1, 5), Rgb(kRed));
        }
        EXPECT_EQ(Pixel(image, edge, 5), Rgb(kBlue));
        EXPECT_EQ(Pixel(image, rect.right - 1, 5), Rgb(kBlue));
    }
}

// ---- profile tabs ----

TEST(ProfileTab, ClickSelectsItsSlotBeforeTheHandlerRuns) {
    TestHost host;
    int selectedTab = 0;
    std::vector<CTabControl*> tabs;
    for (int slot = 0; slot < 5; ++slot) {
        // Ids run from 2049 to 2053 with slot = id − 2049, and all five share selectedTab, which a
        // left click writes.
        tabs.push_back(host.AddControl(std::make_unique<CTabControl>(
            &host, 2049 + slot, WinRect{300, 480 + 25 * slot, 462, 501 + 25 * slot}, kDtCenter,
            &selectedTab, "Profile")));
    }
    std::vector<int> seen;
    // Here third field 2 is the click. The handler records the shared index, tab 3's own view of
    // its selection and the second field.
    host.OnMessage(2052, [&](std::intptr_t w, std::intptr_t l) -> std::intptr_t {
        if (l == 2) {
            seen.push_back(selectedTab);
            seen.push_back(tabs[3]->IsSelected() ? 1 : 0);
            seen.push_back(static_cast<int>(w));
        }
        return 0;
    });
    Click(host, 310, 480 + 25 * 3 + 5);
    // 3 and 1 show that the selection was written before the click message went out; the second
    // field is 0.
    EXPECT_EQ(seen, (std::vector<int>{3, 1, 0}));
    EXPECT_EQ(selectedTab, 3);
    EXPECT_FALSE(tabs[0]->IsSelected());

    // Released outside: nothing changes.
    host.RouteMouseMove(310, 485);
    host.RouteLeftDown(310, 485);
    // Pressed on slot 0 at y 485 and released at 10,10 outside it, so selectedTab stays 3.
    host.RouteLeftUp(10, 10);
    EXPECT_EQ(selectedTab, 3);
}

TEST(ProfileTab, RightClickSendsItsOwnNumber) {
    TestHost host;
    int selectedTab = 0;
    auto* tab = host.AddControl(std::make_unique<CTabControl>(
        &host, 2051, WinRect{300, 480, 462, 501}, kDtCenter, &selectedTab));
    host.RouteMouseMove(310, 490);
    // A right release sends third field 11 with the tab's id as second field, and it leaves
    // selectedTab alone.
    host.RouteRightUp(310, 490);
    EXPECT_EQ(host.sent, (std::vector<SentMessage>{{2051, 2051, 11}}));
    EXPECT_EQ(selectedTab, 0);  // a right click selects nothing

    host.sent.clear();
    // Once locked, the same right release sends nothing.
    tab->SetLocked(true);
    host.RouteRightUp(310, 490);
    EXPECT_TRUE(host.sent.empty());
}

TEST(ProfileTab, FrameFollowsSelectionAndState) {
    tarvex::test::TempDir dir;
    const QColor colours[] = {kRed, kGreen, kBlue, kYellow};
    // The four colours stand for frames 0 to 3, both in one strip picture and in four separate
    // pictures.
    const QString sprite = test::SavePng(dir, "tab_sprite.png",
                                         test::StripImage(8, 4, {kRed, kGreen, kBlue, kYellow}));
    const char* names[] = {"profile_slot_nr.png", "profile_slot_ov.png", "profile_slot_nr2.png",
                           "profile_slot_ov2.png"};
    for (int f = 0; f < 4; ++f) {
        test::SaveSolidPng(dir, names[f], 8, 4, colours[f]);
    }
    enum Pointer { kAway, kOver, kPressed };
    struct Case {
        int selectedTab;
        Pointer pointer;
        int frame;
    };
    // Tab 2050 is slot 1, so it is selected only when selectedTab is 1. Unselected it shows 0
    // away, 1 over and 2 pressed; selected it shows 2 away, 3 over and still 2 pressed.
    const Case cases[] = {
        {0, kAway, 0}, {0, kOver, 1}, {0, kPressed, 2},  // tab 2050 is slot 1
        {1, kAway, 2}, {1, kOver, 3}, {1, kPressed, 2},
    };
    for (const bool useSprite : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << useSprite << " " << c.selectedTab << " " << c.pointer);
            test::SkinHost host(dir);
            int selectedTab = c.selectedTab;
            auto* tab = host.AddControl(std::make_unique<CTabControl>(
                &host, 2050, WinRect{10, 10, 90, 30}, kDtCenter, &selectedTab));
            // Each case runs with the four separate pictures and again with the strip, and both
            // are expected to pick the same frames.
            ASSERT_TRUE(useSprite ? tab->LoadSpriteImage(sprite) : tab->LoadImages());
            if (c.pointer != kAway) {
                host.RouteMouseMove(12, 12);
            }
            if (c.pointer == kPressed) {
                host.RouteLeftDown(12, 12);
            }
            EXPECT_EQ(tab->Frame(), c.frame);
            // The frame number indexes colours, so the painted pixel confirms the frame as well as
            // Frame() does.
            EXPECT_EQ(Pixel(host.Render(), 12, 12), Rgb(colours[c.frame]));
        }
    }
}

}  // namespace
}  // namespace tarvex::ui

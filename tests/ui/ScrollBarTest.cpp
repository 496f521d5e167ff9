// The vertical scroll bar: geometry, thumb placement, part codes, dragging and painting.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ControlPictures.h"
#include "TestHost.h"
#include "support/TempDir.h"
#include "ui/controls/CVScrollBar.h"

namespace tarvex::ui {
namespace {

using test::Pixel;
using test::Rgb;
using test::SentMessage;

constexpr int kBarId = 2021;
// 16 wide, 201 high; with 16-pixel arrows the track runs from 36 to 205: 170 rows.
constexpr WinRect kBarRect{10, 20, 26, 221};
constexpr int kTrackTop = 36;
constexpr int kTrackBottom = 205;

const QColor kUpNormal(255, 0, 0);
const QColor kUpHover(0, 255, 0);
const QColor kDownNormal(255, 255, 0);
const QColor kDownHover(255, 0, 255);

class ScrollBar : public ::testing::Test {
  protected:
    void SetUp() override {
        // The arrow strips of the program's resources: three frames side by side.
        test::SavePng(dir_, "res/png188.png",
                      test::StripImage(16, 16, {kUpNormal, kUpHover, QColor(0, 0, 255)}));
        test::SavePng(dir_, "res/png187.png",
                      test::StripImage(16, 16, {kDownNormal, kDownHover, QColor(0, 255, 255)}));
    }

    // A bar on a host whose skins come from the TempDir, showing `position` of `total` rows.
    CVScrollBar* AddBar(test::SkinHost& host, int position = 0, int pageSize = 5, int total = 17) {
        auto* bar = host.AddControl(std::make_unique<CVScrollBar>(&host, kBarId, kBarRect));
        EXPECT_TRUE(bar->LoadArrowImages());
        bar->SetScrollState(position, pageSize, total);
        return bar;
    }

    tarvex::test::TempDir dir_;
};

TEST_F(ScrollBar, ArrowsAndTrack) {
    test::SkinHost host(dir_);
    CVScrollBar* bar = AddBar(host);
    EXPECT_EQ(bar->UpArrowRect(), (WinRect{10, 20, 26, 35}));
    EXPECT_EQ(bar->DownArrowRect(), (WinRect{10, 206, 26, 221}));
    EXPECT_EQ(bar->TrackTop(), kTrackTop);
    EXPECT_EQ(bar->TrackBottom(), kTrackBottom);
    EXPECT_EQ(bar->TrackLength(), 170);
}

TEST_F(ScrollBar, ThumbFollowsTheScrollState) {
    struct Case {
        int position;
        int pageSize;
        int total;
        int top;
        int bottom;
    };
    const Case cases[] = {
        {0, 10, 10, kTrackTop, kTrackBottom},  // everything shown: the whole track
        {0, 1, 0, kTrackTop, kTrackBottom},    // nothing to show: the whole track, no division
        {4, 3, 0, kTrackTop, kTrackBottom},
        {0, 5, 17, 36, 85},  // 5 / 17 of 170 = 50 rows
        {1, 5, 17, 46, 95},
        {12, 5, 17, 156, 205},  // the last page ends at the track's end
        {0, 40, 20, 36, 205},   // never longer than the track
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " " << c.pageSize << " " << c.total);
        test::SkinHost host(dir_);
        CVScrollBar* bar = AddBar(host, c.position, c.pageSize, c.total);
        EXPECT_EQ(bar->thumbRect(), (WinRect{10, c.top, 26, c.bottom}));
        host.Render();  // an empty list paints too
    }
}

TEST_F(ScrollBar, PressSendsThePartCode) {
    struct Case {
        int position;
        int y;
        int code;
    };
    // With 5 of 17 rows at position 0 the thumb covers rows 36 to 84 (its bottom row 85 is
    // painted but not hit); at position 5 it starts at 86.
    const Case cases[] = {
        {0, 20, CVScrollBar::kPartUpArrow},     {0, 34, CVScrollBar::kPartUpArrow},
        {0, 35, CVScrollBar::kPartTrackAbove},  {0, 36, CVScrollBar::kPartThumb},
        {0, 84, CVScrollBar::kPartThumb},       {0, 85, CVScrollBar::kPartTrackBelow},
        {0, 150, CVScrollBar::kPartTrackBelow}, {0, 205, CVScrollBar::kPartTrackBelow},
        {0, 206, CVScrollBar::kPartDownArrow},  {0, 220, CVScrollBar::kPartDownArrow},
        {5, 60, CVScrollBar::kPartTrackAbove},  {5, 90, CVScrollBar::kPartThumb},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " " << c.y);
        test::SkinHost host(dir_);
        CVScrollBar* bar = AddBar(host, c.position);
        host.RouteMouseMove(12, c.y);
        host.RouteLeftDown(12, c.y);
        EXPECT_EQ(bar->dragging(), c.code == CVScrollBar::kPartThumb);
        host.RouteLeftUp(12, c.y);
        EXPECT_FALSE(bar->dragging());
        EXPECT_EQ(host.sent, (std::vector<SentMessage>{{kBarId, c.code, 1}, {kBarId, 0, 2}}));
    }
}

TEST_F(ScrollBar, DragReportsOnlyNewPositionsAndTheReleaseSnaps) {
    test::SkinHost host(dir_);
    CVScrollBar* bar = AddBar(host);
    host.RouteMouseMove(12, 40);
    host.RouteLeftDown(12, 40);   // 4 rows below the thumb's top
    host.RouteMouseMove(12, 44);  // thumb at 40: still position 0
    EXPECT_EQ(bar->GetPosition(), 0);
    host.RouteMouseMove(12, 54);  // thumb at 50: 14 x 17 / 170 = 1
    EXPECT_EQ(bar->GetPosition(), 1);
    host.RouteMouseMove(12, 55);  // thumb at 51: still 1
    EXPECT_EQ(bar->ShownThumb(), (WinRect{10, 51, 26, 100}));
    EXPECT_EQ(bar->thumbRect().top, 36);  // the thumb itself waits for the release
    host.RouteLeftUp(12, 55);
    EXPECT_EQ(bar->thumbRect(), (WinRect{10, 46, 26, 95}));  // snapped to position 1
    EXPECT_EQ(bar->ShownThumb(), bar->thumbRect());
    EXPECT_EQ(host.sent,
              (std::vector<SentMessage>{{kBarId, 0, 1}, {kBarId, 0, 3}, {kBarId, 0, 2}}));
}

TEST_F(ScrollBar, HostDrivenDragStopsAtTheTrackEndAndAReleaseOutsideEndsIt) {
    test::SkinHost host(dir_);
    CVScrollBar* bar = AddBar(host);
    EXPECT_FALSE(bar->DragTo(100));  // no drag yet
    host.RouteMouseMove(12, 40);
    host.RouteLeftDown(12, 40);
    EXPECT_TRUE(bar->DragTo(900));  // held to the control, the thumb to the track's end
    EXPECT_EQ(bar->ShownThumb(), (WinRect{10, 156, 26, 205}));
    EXPECT_EQ(bar->GetPosition(), 12);
    EXPECT_TRUE(bar->DragTo(950));  // the same position again: nothing sent
    host.RouteLeftUp(12, 400);
    EXPECT_FALSE(bar->dragging());
    EXPECT_EQ(bar->state(), CControlBase::kNormal);
    EXPECT_EQ(bar->thumbRect(), (WinRect{10, 156, 26, 205}));
    EXPECT_EQ(host.sent,
              (std::vector<SentMessage>{{kBarId, 0, 1}, {kBarId, 0, 3}, {kBarId, 0, 2}}));
}

TEST_F(ScrollBar, ReleaseOutsideWithoutADragSendsNothing) {
    test::SkinHost host(dir_);
    CVScrollBar* bar = AddBar(host);
    host.RouteMouseMove(12, 150);
    host.RouteLeftDown(12, 150);
    host.RouteLeftUp(12, 400);
    EXPECT_EQ(bar->state(), CControlBase::kNormal);
    EXPECT_EQ(host.sent, (std::vector<SentMessage>{{kBarId, CVScrollBar::kPartTrackBelow, 1}}));
}

TEST_F(ScrollBar, FullThumbAndArrowFramesArePainted) {
    for (const int total : {10, 0}) {
        SCOPED_TRACE(total);
        test::SkinHost host(dir_);
        AddBar(host, 0, 10, total);
        const QImage image = host.Render();
        EXPECT_EQ(Pixel(image, 12, 25), Rgb(kUpNormal));
        EXPECT_EQ(Pixel(image, 12, 210), Rgb(kDownNormal));
        // The thumb: an edge of 0x1F1F1F round 0x323232, from the track's top to one row
        // below its bottom.
        EXPECT_EQ(Pixel(image, 12, kTrackTop), Rgb(0x001F1F1Fu));
        EXPECT_EQ(Pixel(image, 10, 100), Rgb(0x001F1F1Fu));
        EXPECT_EQ(Pixel(image, 12, kTrackTop + 1), Rgb(0x00323232u));
        EXPECT_EQ(Pixel(image, 12, kTrackBottom - 1), Rgb(0x00323232u));
        EXPECT_EQ(Pixel(image, 12, kTrackBottom), Rgb(0x001F1F1Fu));
    }
}

TEST_F(ScrollBar, HoveredPartsLightUp) {
    test::SkinHost host(dir_);
    CVScrollBar* bar = AddBar(host);
    host.RouteMouseMove(12, 25);
    EXPECT_TRUE(bar->overUpArrow());
    EXPECT_EQ(Pixel(host.Render(), 12, 25), Rgb(kUpHover));
    host.RouteMouseMove(12, 212);
    EXPECT_EQ(Pixel(host.Render(), 12, 212), Rgb(kDownHover));
    host.RouteMouseMove(12, 60);
    EXPECT_TRUE(bar->overThumb());
    const QImage image = host.Render();
    EXPECT_EQ(Pixel(image, 10, 60), Rgb(0x00DEA035u));
    EXPECT_EQ(Pixel(image, 14, 60), Rgb(0x001F1F1Fu));
    EXPECT_EQ(Pixel(image, 12, 25), Rgb(kUpNormal));
    EXPECT_EQ(Pixel(image, 12, 150), Rgb(0x00101010u));  // the track
}

TEST_F(ScrollBar, WithoutArrowPicturesTheTrackTakesTheWholeHeight) {
    tarvex::test::TempDir empty;
    test::SkinHost host(empty);
    auto* bar = host.AddControl(std::make_unique<CVScrollBar>(&host, kBarId, kBarRect));
    EXPECT_FALSE(bar->LoadArrowImages());
    EXPECT_TRUE(bar->UpArrowRect().IsEmpty());
    EXPECT_EQ(bar->TrackTop(), kBarRect.top);
    EXPECT_EQ(bar->TrackBottom(), kBarRect.bottom);
    // Initially one row of one: the whole track.
    EXPECT_EQ(bar->thumbRect(), (WinRect{10, kBarRect.top, 26, kBarRect.bottom}));
    host.RouteMouseMove(12, 21);
    host.RouteLeftDown(12, 21);
    EXPECT_EQ(host.sent, (std::vector<SentMessage>{{kBarId, CVScrollBar::kPartThumb, 1}}));
}

}  // namespace
}  // namespace tarvex::ui

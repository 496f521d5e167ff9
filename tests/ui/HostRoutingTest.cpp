/*
 * Checks how a test host hands pointer input to its controls, delivers sent and posted messages,
 * runs timers, and reduces a background picture to a trim and an average colour. Each test builds
 * its own TestHost and adds controls with AddControl. It drives them with the Route* calls and
 * then reads hovered(), the control's state() and the host's sent list. In the expected sent lists
 * a press shows as third field 1 and a click as 2, so a release outside leaves only the 1.
 */
#include <gtest/gtest.h>
#include <QCoreApplication>

#include "TestHost.h"

namespace tarvex::ui {
namespace {

using test::SentMessage;
using test::TestHost;

// A plain clickable control for routing tests: it records what reached it.
class ProbeControl : public CControlBase {
  public:
    ProbeControl(ControlHost* host, int id, WinRect rect) : CControlBase(host, id, rect, {}) {}
    void Draw(QPainter&, const WinRect&) override {}
    // Counts every move it is offered, not only moves over it, so a test can see that a control
    // which loses the hit test was still asked.
    bool OnMouseMove(unsigned, int x, int y) override {
        ++moves;
        return TrackHover(x, y);
    }
    bool OnLButtonDown(unsigned, int x, int y) override { return PressInside(x, y); }
    // ReleaseInside calls the lambda for a release inside the control after a press; the tests
    // expect no click for a release outside it.
    bool OnLButtonUp(unsigned, int x, int y) override {
        return ReleaseInside(x, y, [this] { ++clicks; });
    }
    // Read back by the tests: moves counts every routed move and clicks every completed click.
    int moves = 0;
    int clicks = 0;
};

// Both controls share one rectangle. The second goes into the list chosen by the extra AddControl
// argument, and it wins hover, press and click, so only id 101 appears in sent.
TEST(HostRouting, OfTwoControlsOnOneRectangleTheLaterIsHoveredAndClicked) {
    TestHost host;
    auto* first =
        host.AddControl(std::make_unique<ProbeControl>(&host, 100, WinRect{10, 10, 50, 30}));
    auto* second =
        host.AddControl(std::make_unique<ProbeControl>(&host, 101, WinRect{10, 10, 50, 30}), 3);
    host.RouteMouseMove(20, 20);
    EXPECT_EQ(host.hovered(), second);
    EXPECT_EQ(first->moves, 1);  // the earlier one still took part in the hit test
    host.RouteLeftDown(20, 20);
    host.RouteLeftUp(20, 20);
    EXPECT_EQ(second->clicks, 1);
    EXPECT_EQ(first->clicks, 0);
    EXPECT_EQ(host.sent, (std::vector<SentMessage>{{101, 0, 1}, {101, 0, 2}}));
}

// Hidden and absent controls are never hovered. A locked control still becomes hovered, yet it
// keeps its normal state and sends no message.
TEST(HostRouting, HiddenAbsentAndLockedControls) {
    TestHost host;
    auto* hidden =
        host.AddControl(std::make_unique<ProbeControl>(&host, 100, WinRect{0, 0, 20, 20}));
    hidden->SetVisible(false);
    auto* absent =
        host.AddControl(std::make_unique<ProbeControl>(&host, 101, WinRect{30, 0, 50, 20}));
    absent->SetPresent(false);
    auto* locked =
        host.AddControl(std::make_unique<ProbeControl>(&host, 102, WinRect{60, 0, 80, 20}));
    locked->SetLocked(true);
    host.RouteMouseMove(10, 10);
    EXPECT_EQ(host.hovered(), nullptr);
    host.RouteMouseMove(40, 10);
    EXPECT_EQ(host.hovered(), nullptr);
    host.RouteMouseMove(70, 10);
    EXPECT_EQ(host.hovered(), locked);  // hovered, but it never changes or speaks
    host.RouteLeftDown(70, 10);
    host.RouteLeftUp(70, 10);
    EXPECT_EQ(locked->state(), CControlBase::kNormal);
    EXPECT_TRUE(host.sent.empty());
}

// While held, the pressed control keeps the pointer even far outside it. The release outside
// cancels the press, clears hover and pressRect, and leaves only the press message.
TEST(HostRouting, ReleaseOutsideSendsNoClickAndForgetsTheControl) {
    TestHost host;
    auto* probe =
        host.AddControl(std::make_unique<ProbeControl>(&host, 100, WinRect{10, 10, 50, 30}));
    host.RouteMouseMove(20, 20);
    host.RouteLeftDown(20, 20);
    host.RouteMouseMove(200, 200);  // still held: the control keeps the pointer
    EXPECT_EQ(host.hovered(), probe);
    host.RouteLeftUp(200, 200);
    EXPECT_EQ(probe->state(), CControlBase::kNormal);
    EXPECT_EQ(probe->clicks, 0);
    EXPECT_EQ(host.hovered(), nullptr);
    EXPECT_EQ(host.sent, (std::vector<SentMessage>{{100, 0, 1}}));
    EXPECT_EQ(host.pressRect(), kNoRect);
}

TEST(HostRouting, APressWithoutAMoveBeforeItPressesTheControlUnderIt) {
    // After a popup closes the window gets the click without having seen the pointer arrive.
    TestHost host;
    auto* probe =
        host.AddControl(std::make_unique<ProbeControl>(&host, 100, WinRect{10, 10, 50, 30}));
    host.RouteMouseMove(200, 200);  // the last the window saw: the pointer away from it
    // The press itself finds the control at 20,20 instead of trusting the stale hover left by the
    // move to 200,200.
    host.RouteLeftDown(20, 20);
    host.RouteLeftUp(20, 20);
    EXPECT_EQ(probe->clicks, 1);
    EXPECT_EQ(host.sent, (std::vector<SentMessage>{{100, 0, 1}, {100, 0, 2}}));
}

TEST(HostRouting, LeavingTheWindowReturnsTheHoveredControlToNormal) {
    TestHost host;
    auto* probe =
        host.AddControl(std::make_unique<ProbeControl>(&host, 100, WinRect{10, 10, 50, 30}));
    host.RouteMouseMove(20, 20);
    EXPECT_EQ(probe->state(), CControlBase::kHover);
    host.RouteLeave();
    EXPECT_EQ(probe->state(), CControlBase::kNormal);
    EXPECT_EQ(host.hovered(), nullptr);
}

TEST(HostRouting, MessagesTimersAndFindControl) {
    TestHost host;
    // Same id 100 in another list, added first, to show that FindControl prefers the main list
    // whatever the insertion order.
    host.AddControl(std::make_unique<ProbeControl>(&host, 100, WinRect{0, 0, 10, 10}), 2);
    auto* main = host.AddControl(std::make_unique<ProbeControl>(&host, 100, WinRect{0, 0, 10, 10}));
    EXPECT_EQ(host.FindControl(100), main);  // the main list comes first
    EXPECT_EQ(host.FindControl(999), nullptr);

    std::vector<int> order;
    host.OnMessage(500, [&](std::intptr_t w, std::intptr_t) {
        order.push_back(static_cast<int>(w));
        return 7;
    });
    // SendMessage calls the handler at once and returns its result. PostMessage only queues, so
    // the posts run at the next event processing, in posting order.
    EXPECT_EQ(host.SendMessage(500, 1, 0), 7);
    host.PostMessage(500, 2, 0);
    host.PostMessage(500, 3, 0);
    EXPECT_EQ(order, (std::vector<int>{1}));
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

    host.SetTimer(30, 20);
    EXPECT_TRUE(host.IsTimerActive(30));
    EXPECT_EQ(host.TimerInterval(30), 20);
    host.SetTimer(30, 50);  // starting again restarts with the new period
    EXPECT_EQ(host.TimerInterval(30), 50);
    host.KillTimer(30);
    EXPECT_FALSE(host.IsTimerActive(30));
}

TEST(HostRouting, BackgroundTrimAndAverageColour) {
    struct Case {
        int width;
        int height;
        int trim;
    };
    const Case cases[] = {
        {400, 300, 0}, {500, 400, 0}, {80, 300, 80}, {400, 60, 60}, {200, 150, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        TestHost host;
        // Every pixel is 10,20,30 except the top row, whose red is 12, so the green and blue
        // averages stay exact.
        QImage image(c.width, c.height, QImage::Format_ARGB32);
        image.fill(QColor(10, 20, 30));
        for (int x = 0; x < c.width; ++x) {
            image.setPixelColor(x, 0,
                                QColor(10 + 2, 20, 30));  // nudges red's average only a little
        }
        host.SetBackground(image);
        EXPECT_EQ(host.bgTrim(), c.trim);
        // The mask keeps bits 8 to 23, where the expected value puts green in 8 to 15 and blue in
        // 16 to 23; the red byte, nudged by the top row, is left out.
        EXPECT_EQ(host.bgColor() & 0xFFFF00u, (30u << 16) | (20u << 8));
    }
}

}  // namespace
}  // namespace tarvex::ui

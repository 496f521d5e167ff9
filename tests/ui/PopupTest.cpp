/*
 * Tests for CComboPopup, a popup list owned by a TestHost. The popup is built from items, created
 * with the message id and the w value it later reports with, and placed in one of the owner's
 * slots. Hovering and clicking choose an item and send the owner a pointer to a Result. Losing
 * activation sends a message whose id depends on the popup's kind. Closing a slot notifies the
 * owner, and a popup whose owner is destroyed is hidden and deleted later from the event loop.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

#include "TestHost.h"
#include "ui/CWndPopup.h"

namespace tarvex::ui {
namespace {

using test::SentMessage;
using test::TestHost;

std::vector<PopupItem> ThreeItems() {
    // Two items with values and labels surround a middle entry whose first field is true. That
    // entry is laid out and treated as the separator.
    return {{false, 1, "One", false, {}}, {true, 0, {}, false, {}}, {false, 2, "Two", false, {}}};
}

// The lost-activation message id depends on the kind. w is the id 77 given to Create and l is the
// kind.
TEST(Popup, LostActivationTellsTheOwnerByKind) {
    struct Case {
        int kind;
        SentMessage expected;
    };
    const Case cases[] = {
        {0, {1029, 77, 0}}, {1, {1032, 77, 1}},   {2, {1042, 77, 2}},
        {8, {1136, 77, 8}}, {15, {1170, 77, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TestHost owner;
        auto* popup = new CComboPopup(owner.context(), c.kind, ThreeItems());
        popup->Create(&owner, {0, 0, 300, 300}, 1135, 77);
        owner.SetPopup(8, popup);
        // Messages sent during creation are cleared, so only the one from LostActivation is
        // compared.
        owner.sent.clear();
        popup->LostActivation();
        EXPECT_EQ(owner.sent, std::vector<SentMessage>{c.expected});
        owner.ClosePopup(8);
    }
    // Kinds without a message stay silent.
    EXPECT_EQ(CWndPopup::LostActivationMessage(4), 0);
    EXPECT_EQ(CWndPopup::LostActivationMessage(16), 0);
}

// At scale 1.5, items are 22 × 1.5 = 33 pixels high and the separator 4 × 1.5 = 6, so the items
// end at 33 + 6 + 33 = 72. The item width is 187 × 1.5, giving 280 pixels.
TEST(Popup, StacksItemsAndReportsTheChosenOne) {
    TestHost owner(1.5);
    auto* popup = new CComboPopup(owner.context(), 8, ThreeItems());
    popup->Create(&owner, {0, 0, 300, 300}, 1135, 3034);
    owner.SetPopup(0, popup);
    // 22-unit items, a 4-unit separator, 187 units wide from 1 unit in; the window 189 wide.
    const auto& items = popup->items();
    EXPECT_EQ(items[0].rect, (WinRect{1, 0, 1 + 280, 33}));
    EXPECT_EQ(items[1].rect, (WinRect{1, 33, 1 + 280, 39}));
    EXPECT_EQ(items[2].rect, (WinRect{1, 39, 1 + 280, 72}));
    EXPECT_EQ(popup->width(), 283);
    EXPECT_EQ(popup->height(), 73);

    std::intptr_t chosen = 0;
    owner.OnMessage(1135, [&](std::intptr_t w, std::intptr_t l) {
        EXPECT_EQ(w, 3034);
        chosen = l;
        return 0;
    });
    // y = 35 lies inside the separator, which spans 33 to 39.
    popup->RouteMove(10, 35);  // the separator is never hovered
    EXPECT_EQ(popup->hoveredItem(), -1);
    popup->RouteMove(10, 50);
    EXPECT_EQ(popup->hoveredItem(), 2);
    popup->RouteLeftDown(10, 50);
    popup->RouteLeftUp(10, 50);
    ASSERT_NE(chosen, 0);
    // l carries a pointer to the chosen item's Result, and w is the 3034 given to Create.
    const auto* result = reinterpret_cast<const CComboPopup::Result*>(chosen);
    EXPECT_EQ(result->value, 2);
    EXPECT_EQ(result->label, "Two");

    // Closing tells the owner first.
    owner.sent.clear();
    owner.ClosePopup(0);
    EXPECT_EQ(owner.sent, (std::vector<SentMessage>{{kMsgPopupClosed, 0, 0}}));
    EXPECT_EQ(owner.Popup(0), nullptr);
}

TEST(Popup, ReleaseOutsideTheHoveredItemChoosesNothing) {
    TestHost owner;
    auto* popup = new CComboPopup(owner.context(), 0, ThreeItems());
    popup->Create(&owner, {0, 0, 300, 300}, 1027, 2013);
    owner.SetPopup(0, popup);
    popup->RouteMove(10, 5);
    popup->RouteLeftDown(10, 5);
    // The press is on item 0 at y 5, but the release is in item 2's span at y 40. Nothing is
    // chosen and the hover is cleared.
    popup->RouteLeftUp(10, 40);
    EXPECT_EQ(popup->hoveredItem(), -1);
    EXPECT_TRUE(owner.sent.empty());
    owner.ClosePopup(0);
}

TEST(Popup, APopupLeftOpenIsHiddenAndSilentWhenItsOwnerGoes) {
    QPointer<CComboPopup> popup;
    {
        TestHost owner;
        popup = new CComboPopup(owner.context(), 8, ThreeItems());
        popup->Create(&owner, {0, 0, 300, 300}, 1135, 3034);
        owner.SetPopup(0, popup);
        popup->show();
    }
    // QPointer turns null once the popup is deleted. It is still set after the owner ends, and
    // becomes null only when deferred deletes are processed.
    ASSERT_NE(popup, nullptr);  // deleted from the event loop, not inside the owner's end
    EXPECT_FALSE(popup->isVisible());
    // After the owner is gone, NotifyOwner reports false.
    EXPECT_FALSE(popup->NotifyOwner(1135, 0, 0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(popup, nullptr);
}

}  // namespace
}  // namespace tarvex::ui

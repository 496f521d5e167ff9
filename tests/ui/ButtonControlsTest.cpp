/*
 * Drives each toolkit button through a TestHost: a control is added to the host, pointer events
 * are routed to it by coordinates, the messages it sends land in host.sent or in OnMessage
 * handlers, and Render paints the host so single pixels can be compared. Pictures are PNGs of
 * solid colour frames written into the fixture's temporary folder, so one sampled pixel tells
 * which frame or picture a control drew. The fixture clears the radio selection word and the DPI
 * fill word before and after every test, because controls both read and write them.
 */
#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QPolygon>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "TestHost.h"
#include "support/TempDir.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CColorSelectButton.h"
#include "ui/controls/CColorSelectCheckButton.h"
#include "ui/controls/CComboButton.h"
#include "ui/controls/CDPIRadioButton.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/CLinkButton.h"
#include "ui/controls/CPowerManageButton.h"
#include "ui/controls/CRadioButton.h"
#include "ui/controls/ToolkitWords.h"

// Pixel colours read as "#rrggbb" in failure messages.
static void PrintTo(const QColor& colour, std::ostream* os) {
    *os << colour.name().toStdString();
}

namespace tarvex::ui {
namespace {

using test::SentMessage;
using test::TestHost;
using Sent = std::vector<SentMessage>;

// Pure, distinct colours, so a sampled pixel names exactly one frame or picture.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kYellow(255, 255, 0);
const QColor kMagenta(255, 0, 255);
const QColor kGround(0x10, 0x10, 0x10);  // what TestHost paints under the controls

// Writes a PNG of `frames.size()` solid frames, each w x h, side by side, and answers its path.
QString WritePng(const tarvex::test::TempDir& dir, const std::string& name,
                 const std::vector<QColor>& frames, int w = 10, int h = 10) {
    // Frames sit side by side: three frames at the default 10x10 make a 30x10 image, frame 1
    // filling columns 10 to 19.
    QImage image(w * static_cast<int>(frames.size()), h, QImage::Format_ARGB32);
    for (size_t i = 0; i < frames.size(); ++i) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                image.setPixelColor(static_cast<int>(i) * w + x, y, frames[i]);
            }
        }
    }
    const QString path = QString::fromStdU16String(dir.File(name));
    // EXPECT because ASSERT_TRUE only works in functions returning void; a failed save still hands
    // back the path, and the later load check then fails.
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

QColor CentreOf(const QImage& image, const WinRect& r) {
    // Integer midpoint: rect {10, 10, 40, 30} samples pixel (25, 20).
    return image.pixelColor((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Hover, press and release at one point, the way the pointer does it.
void Click(TestHost& host, int x, int y) {
    // The move comes first so the control is already hovered when the press arrives, the order the
    // enter-notice counts below depend on.
    host.RouteMouseMove(x, y);
    host.RouteLeftDown(x, y);
    host.RouteLeftUp(x, y);
}

// The two program-wide words start clear in every test.
class ButtonControls : public ::testing::Test {
  protected:
    // Both words are process-wide, so a value left by one test would change what the next test's
    // controls draw and send.
    void SetUp() override {
        SetRadioSelectionWord(0);
        SetDpiFillWord(0);
    }
    // Clearing again on the way out keeps later suites from seeing values set here.
    void TearDown() override { SetUp(); }
    // Every PNG a test writes lives here and goes when the fixture ends.
    tarvex::test::TempDir dir_;
};

TEST_F(ButtonControls, CheckButtonClicksToggleUnlessLockedOrReleasedOutside) {
    const QString sprite = WritePng(dir_, "check.png", {kRed, kGreen, kBlue});
    struct Case {
        const char* name;
        bool locked;
        bool releaseInside;
        bool checked;
        Sent sent;
        QColor drawn;  // after the release, the pointer resting where it was let go
    };
    // An entry reads as message, first parameter, second parameter: the OnMessage handlers below
    // see second parameters 1 and 2 for the same press and release.
    const Case cases[] = {
        {"click", false, true, true, {{3540, 0, 1}, {3540, 0, 2}}, kBlue},
        {"release outside", false, false, false, {{3540, 0, 1}}, kRed},
        {"locked", true, true, false, {}, kRed},
    };
    // A fresh host per case, so press state and recorded messages cannot carry over from one case
    // to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host;
        const WinRect rect{10, 10, 40, 30};
        auto* check = host.AddControl(std::make_unique<CCheckButton>(
            &host, 3540, rect, "Angle snapping", kDtLeft, true, true, c.locked));
        // Frames are red for normal, green for hover, blue for pressed or checked, as the next
        // test's cases lay out.
        ASSERT_TRUE(check->LoadSprite(sprite));
        host.RouteMouseMove(20, 20);
        host.RouteLeftDown(20, 20);
        // x = 200 lies outside rect {10, 10, 40, 30}, so that case lets go off the button and only
        // the press notice goes out.
        const int x = c.releaseInside ? 20 : 200;
        host.RouteLeftUp(x, 20);
        EXPECT_EQ(check->IsChecked(), c.checked);
        EXPECT_EQ(host.sent, c.sent);
        // The locked case rests the pointer over the button yet expects red, so a locked button
        // shows neither its hover nor its pressed look.
        EXPECT_EQ(CentreOf(host.Render(), rect), c.drawn);  // a locked button is still drawn
    }
}

TEST_F(ButtonControls, CheckButtonDrawsTheFrameOfItsLook) {
    // The sprite frames and the three separate pictures are chosen alike: pressed or checked
    // shows the third look, hover (unchecked) the second.
    const QString sprite = WritePng(dir_, "sprite.png", {kRed, kGreen, kBlue});
    const QString normal = WritePng(dir_, "c_nr.png", {kRed});
    const QString hover = WritePng(dir_, "c_ov.png", {kGreen});
    const QString pressed = WritePng(dir_, "c_dn.png", {kBlue});
    // kOver routes one move onto the button; kHeld adds a press on top of that move.
    enum Pointer { kAway, kOver, kHeld };
    struct Case {
        const char* name;
        bool checked;
        Pointer pointer;
        QColor drawn;
    };
    // A checked button keeps its third look whatever the pointer does, so both checked cases
    // expect blue.
    const Case cases[] = {
        {"normal", false, kAway, kRed},
        {"hover", false, kOver, kGreen},
        {"pressed", false, kHeld, kBlue},
        {"checked", true, kAway, kBlue},
        {"checked and hovered", true, kOver, kBlue},
    };
    // The same cases run once with a three-frame sprite and once with three separate pictures, so
    // both ways of loading must pick the same look.
    for (const bool useSprite : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (useSprite ? " (sprite)" : " (pictures)"));
            // Scale 1.5 and a 45x30 rectangle for 10x10 pictures make the control stretch each
            // picture over its whole rectangle.
            TestHost host(1.5);
            const WinRect rect{30, 15, 75, 45};  // stretched, not at the pictures' size
            auto* check =
                host.AddControl(std::make_unique<CCheckButton>(&host, 3260, rect, QString()));
            if (useSprite) {
                ASSERT_TRUE(check->LoadSprite(sprite));
                // imageWidth is one frame's width: the 30-pixel sprite split into its three frames
                // gives 10.
                EXPECT_EQ(check->imageWidth(), 10);
            } else {
                ASSERT_TRUE(check->LoadNormalImage(normal));
                ASSERT_TRUE(check->LoadHoverImage(hover));
                ASSERT_TRUE(check->LoadPressedImage(pressed));
            }
            check->SetChecked(c.checked);
            if (c.pointer != kAway) {
                host.RouteMouseMove(50, 30);
            }
            if (c.pointer == kHeld) {
                host.RouteLeftDown(50, 30);
            }
            const QImage image = host.Render();
            EXPECT_EQ(CentreOf(image, rect), c.drawn);
            // The two corners are the first and last pixels inside the rectangle and right, bottom
            // the first pixel past it, so the picture must neither fall short nor spill onto the
            // ground.
            EXPECT_EQ(image.pixelColor(rect.left, rect.top), c.drawn);
            EXPECT_EQ(image.pixelColor(rect.right - 1, rect.bottom - 1), c.drawn);
            EXPECT_EQ(image.pixelColor(rect.right, rect.bottom), kGround);
        }
    }
}

TEST_F(ButtonControls, ReleasedPicturesAreNoLongerDrawn) {
    TestHost host;
    const WinRect rect{10, 10, 30, 30};
    auto* check = host.AddControl(std::make_unique<CCheckButton>(&host, 3541, rect, QString()));
    ASSERT_TRUE(check->LoadNormalImage(WritePng(dir_, "n.png", {kRed})));
    EXPECT_EQ(CentreOf(host.Render(), rect), kRed);
    // After the pictures are released the centre must show the host's ground again, not a kept
    // copy of the red picture.
    check->ReleaseImages();
    EXPECT_EQ(CentreOf(host.Render(), rect), kGround);
}

TEST_F(ButtonControls, LoadersAnswerWhetherThePictureDecoded) {
    // One good five-frame picture serves every loader, sprite or single picture alike.
    const QString good = WritePng(dir_, "good.png", {kRed, kGreen, kBlue, kYellow, kMagenta});
    const QString missing = QString::fromStdU16String(dir_.File("missing.png"));
    const QString garbage = QString::fromStdU16String(dir_.File("garbage.png"));
    {
        // The inner braces close the file before any loader reads it, so the bytes are on disk.
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    TestHost host;
    const WinRect r{0, 0, 10, 10};
    // These controls live on the stack rather than in the host, since only their loaders are
    // called and nothing is routed to them or rendered.
    CCheckButton check(&host, 1, r, QString());
    CImageButton image(&host, 2, r);
    CRadioButton radio(&host, 3, r);
    CDPIRadioButton dpi(&host, 3290, r);
    CComboButton combo(&host, 5, r, 1028, QString());
    CColorSelectCheckButton swatch(&host, 6, r);
    CLinkButton link(&host, r, QString());
    CPowerManageButton power(&host, r);
    // Wrapping each loader in a function lets the same three files go through all of them in one
    // loop.
    const std::vector<std::pair<const char*, std::function<bool(const QString&)>>> loaders = {
        {"check normal", [&](const QString& p) { return check.LoadNormalImage(p); }},
        {"check hover", [&](const QString& p) { return check.LoadHoverImage(p); }},
        {"check pressed", [&](const QString& p) { return check.LoadPressedImage(p); }},
        {"check sprite", [&](const QString& p) { return check.LoadSprite(p); }},
        {"image normal", [&](const QString& p) { return image.LoadNormalImage(p); }},
        {"image hover", [&](const QString& p) { return image.LoadHoverImage(p); }},
        {"radio normal", [&](const QString& p) { return radio.LoadNormalImage(p); }},
        {"radio hover", [&](const QString& p) { return radio.LoadHoverImage(p); }},
        {"radio selected", [&](const QString& p) { return radio.LoadSelectedImage(p); }},
        {"dpi all", [&](const QString& p) { return dpi.LoadAllStatesImage(p); }},
        {"dpi filled", [&](const QString& p) { return dpi.LoadFilledImage(p); }},
        {"combo sprite", [&](const QString& p) { return combo.LoadSprite(p); }},
        {"combo hover", [&](const QString& p) { return combo.LoadHoverImage(p); }},
        {"swatch checked", [&](const QString& p) { return swatch.LoadCheckedImage(p); }},
        {"link sprite", [&](const QString& p) { return link.LoadSprite(p); }},
        {"power 7", [&](const QString& p) { return power.LoadImage(7, p); }},
    };
    // Each loader must refuse a missing file and undecodable bytes, and accept the real PNG.
    for (const auto& [name, load] : loaders) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(load(missing));
        EXPECT_FALSE(load(garbage));
        EXPECT_TRUE(load(good));
    }
    // The eight power pictures are numbered 0 to 7, so slot 8 is refused even with a good file.
    EXPECT_FALSE(power.LoadImage(8, good));
}

TEST_F(ButtonControls, RadioClickSelectsWithinItsGroupBeforeTellingTheOwner) {
    struct Case {
        int id;
        std::uint32_t before;
        std::uint32_t after;
    };
    // Each case is a button number, the word before the click and the word expected after; for
    // example 3036 starting from 0x7F | 0x10000 ends at 0x4 | 0x10000, clearing the other bits
    // 0x7F held in its group, setting its own and leaving 0x10000 alone.
    const Case cases[] = {
        {3031, 0, 0x20000},
        // Bits of other groups stay: tiles, list, direction and lift-off are separate.
        {3033, 0x10000 | 0x1 | 0x800 | 0x100000, 0x80000 | 0x1 | 0x800 | 0x100000},
        {3036, 0x7F | 0x10000, 0x4 | 0x10000},
        {3040, 0x1, 0x40},
        {2010, 0x80 | 0x2000, 0x100 | 0x2000},
        {2031, 0x4000 | 0x80, 0x2000 | 0x80},
        {3250, 0x800 | 0x100, 0x1000 | 0x100},
        {3510, 0x200000 | 0x400, 0x100000 | 0x400},
        {3502, 0x200 | 0x40000, 0x400 | 0x40000},
        // Clicking the selected button keeps it selected.
        {3035, 0x2, 0x2},
        // A number no group knows only tells its owner.
        {4000, 0x12345, 0x12345},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        SetRadioSelectionWord(c.before);
        TestHost host;
        auto* radio =
            host.AddControl(std::make_unique<CRadioButton>(&host, c.id, WinRect{10, 10, 25, 25}));
        std::vector<std::pair<std::intptr_t, std::uint32_t>> seen;  // lParam, word at that time
        host.OnMessage(c.id, [&](std::intptr_t, std::intptr_t lParam) -> std::intptr_t {
            seen.emplace_back(lParam, RadioSelectionWord());
            return 0;
        });
        Click(host, 15, 15);
        ASSERT_EQ(seen.size(), 2u);
        // The press notice still sees the old word while the release notice already sees the new
        // one, so the word changes before the owner hears of the click.
        EXPECT_EQ(seen[0], std::make_pair(std::intptr_t{1}, c.before));
        EXPECT_EQ(seen[1], std::make_pair(std::intptr_t{2}, c.after));
        // Selection is read back through the button's own bit, so the button counts as selected
        // exactly when the word holds that bit after the click.
        EXPECT_EQ(radio->IsSelected(), RadioBit(c.id) != 0);
    }
}

TEST_F(ButtonControls, RadioDrawsSelectedFromTheWordElseItsState) {
    const QString normal = WritePng(dir_, "r_nr.png", {kRed});
    const QString hover = WritePng(dir_, "r_ov.png", {kGreen});
    const QString selected = WritePng(dir_, "r_dn.png", {kBlue});
    struct Case {
        const char* name;
        bool selected;
        bool hovered;
        bool hoverPicture;
        QColor drawn;
    };
    const Case cases[] = {
        {"normal", false, false, true, kRed},
        {"hovered", false, true, true, kGreen},
        {"selected", true, false, true, kBlue},
        {"selected and hovered", true, true, true, kBlue},
        {"tile without a hover picture", false, true, false, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 0x100000 and 0x200000 are the pair 3510 switches between in the table above, so the word
        // alone decides whether 3510 is selected.
        SetRadioSelectionWord(c.selected ? 0x100000 : 0x200000);
        TestHost host;
        const WinRect rect{10, 10, 40, 40};
        auto* radio = host.AddControl(std::make_unique<CRadioButton>(&host, 3510, rect));
        radio->LoadNormalImage(normal);
        // Without a hover picture a hovered radio keeps drawing its normal picture rather than
        // nothing.
        if (c.hoverPicture) {
            radio->LoadHoverImage(hover);
        }
        radio->LoadSelectedImage(selected);
        if (c.hovered) {
            host.RouteMouseMove(20, 20);
        }
        EXPECT_EQ(CentreOf(host.Render(), rect), c.drawn);
    }
}

TEST_F(ButtonControls, DpiLevelClickFillsTheLevelsUpToItsOwn) {
    struct Case {
        int id;
        std::uint32_t lowByte;
    };
    // Level n is id - 3290 and fills bits 0 to n of the low byte: 3290 gives 0x01, level 3 gives
    // 0x0F, level 7 gives 0xFF.
    const Case cases[] = {{3290, 0x01}, {3293, 0x0F}, {3297, 0xFF}};
    // An arbitrary upper pattern that must survive the click, while the starting low byte 0xF0
    // must be replaced rather than merged.
    constexpr std::uint32_t kUpper = 0xA5C3E100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        SetDpiFillWord(kUpper | 0xF0);
        TestHost host;
        host.AddControl(std::make_unique<CDPIRadioButton>(&host, c.id, WinRect{10, 10, 36, 21}));
        std::uint32_t wordAtClick = 0;
        host.OnMessage(c.id, [&](std::intptr_t, std::intptr_t lParam) -> std::intptr_t {
            // Only the release notice is sampled, showing the levels are filled before the owner
            // hears of the click.
            if (lParam == 2) {
                wordAtClick = DpiFillWord();
            }
            return 0;
        });
        Click(host, 15, 15);
        EXPECT_EQ(wordAtClick, kUpper | c.lowByte);
        EXPECT_EQ(DpiFillWord(), kUpper | c.lowByte);
        for (int level = 0; level < kDpiLevelCount; ++level) {
            // Levels 0 up to the clicked one read filled and the rest empty, e.g. a click on 3293
            // fills levels 0 to 3.
            EXPECT_EQ(IsDpiLevelFilled(kMsgDpiLevelFirst + level), level <= c.id - 3290) << level;
        }
    }
}

TEST_F(ButtonControls, DpiButtonOutsideTheLevelsOnlyTellsItsOwner) {
    SetDpiFillWord(0x3C);
    TestHost host;
    // 3298 lies past 3297, whose click filled all eight low bits, so the word 0x3C stays and only
    // the press and release notices go out.
    host.AddControl(std::make_unique<CDPIRadioButton>(&host, 3298, WinRect{10, 10, 36, 21}));
    Click(host, 15, 15);
    EXPECT_EQ(DpiFillWord(), 0x3Cu);
    EXPECT_EQ(host.sent, (Sent{{3298, 0, 1}, {3298, 0, 2}}));
}

TEST_F(ButtonControls, DpiButtonDrawsFillFromTheWordAndItsValueInTheTopBand) {
    const QString normal = WritePng(dir_, "d_nr.png", {kRed});
    const QString filled = WritePng(dir_, "d_dn.png", {kBlue});
    for (const double scale : {1.0, 1.5}) {
        for (const bool isFilled : {false, true}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << (isFilled ? " filled" : ""));
            SetDpiFillWord(isFilled ? 0x04 : 0xFB);  // only level 2's bit matters
            TestHost host(scale);
            const WinRect rect{20, 20, 20 + Scaled(40, scale), 20 + Scaled(40, scale)};
            auto* dpi =
                host.AddControl(std::make_unique<CDPIRadioButton>(&host, 3292, rect, 64, true));
            dpi->LoadNormalImage(normal);
            dpi->LoadFilledImage(filled);
            const QImage plain = host.Render();
            // The bottom-left pixel is sampled because the value text is drawn in the top band and
            // cannot cover it.
            EXPECT_EQ(plain.pixelColor(rect.left, rect.bottom - 1), isFilled ? kBlue : kRed);

            // "3200" in white: every text pixel lies in the top 11 units, and some do.
            dpi->ReleaseImages();
            // 0x00FFFFFF is white in 0x00BBGGRR order, and with the pictures released the text is
            // the only light thing over the dark ground.
            dpi->SetTextColor(0x00FFFFFF);
            dpi->SetFont(Scaled(11, scale), "Tahoma");
            const QImage text = host.Render();
            const int bandBottom = rect.top + Scaled(11, scale);
            int inBand = 0;
            int belowBand = 0;
            for (int y = rect.top; y < rect.bottom; ++y) {
                for (int x = rect.left; x < rect.right; ++x) {
                    // Lightness above 128 counts white text pixels and ignores the 0x10 ground.
                    if (text.pixelColor(x, y).lightness() > 128) {
                        ++(y < bandBottom ? inBand : belowBand);
                    }
                }
            }
            EXPECT_GT(inBand, 0);
            EXPECT_EQ(belowBand, 0);
        }
    }
}

TEST_F(ButtonControls, ComboPressAndClickUnlessNoPopupButAlwaysHoverNotices) {
    for (const bool noPopup : {false, true}) {
        SCOPED_TRACE(noPopup ? "no popup" : "popup");
        TestHost host;
        auto* combo = host.AddControl(std::make_unique<CComboButton>(
            &host, 2013, WinRect{10, 10, 172, 31}, 1028, "Left click"));
        combo->SetNoPopup(noPopup);
        Click(host, 20, 20);
        // With a popup, hover notice 4 goes to message 1028 carrying the combo number, the press
        // goes to the combo's own number, then 2 goes to 1028; without a popup only the hover
        // notice is sent.
        const Sent withPopup{{1028, 2013, 4}, {2013, 0, 1}, {1028, 2013, 2}};
        const Sent withoutPopup{{1028, 2013, 4}};
        EXPECT_EQ(host.sent, noPopup ? withoutPopup : withPopup);
        // Either way the button ends hovered, since the pointer still rests over it after the
        // release.
        EXPECT_EQ(combo->state(), CControlBase::kHover);
    }
}

TEST_F(ButtonControls, ComboEnterCounterAndLeaveNotice) {
    TestHost host;
    auto* combo = host.AddControl(
        std::make_unique<CComboButton>(&host, 2014, WinRect{10, 10, 172, 31}, 1028, QString()));
    // Notices go to message 1028 with the combo number as first parameter: 4 marks entering, 5
    // leaving.
    const SentMessage entered{1028, 2014, 4};
    const SentMessage left{1028, 2014, 5};

    // Seven moves inside send the entered notice five times, a bounded repeat rather than a single
    // notice.
    for (int i = 0; i < 7; ++i) {
        host.RouteMouseMove(20 + i, 20);
    }
    EXPECT_EQ(host.sent, Sent(5, entered));  // the first five moves, then none

    host.sent.clear();
    host.RouteMouseMove(300, 200);
    host.RouteMouseMove(310, 200);
    EXPECT_EQ(host.sent, (Sent{left}));  // once

    host.sent.clear();
    host.RouteMouseMove(20, 20);  // entering again counts from the start
    // An open menu holds the leave notice back; only after SetOpen(false) does the next move
    // outside send it.
    combo->SetOpen(true);         // its menu opens
    for (int i = 0; i < 5; ++i) {
        host.RouteMouseMove(21 + i, 20);
    }
    host.RouteMouseMove(300, 200);
    EXPECT_EQ(host.sent, Sent(5, entered));  // no leave notice while the menu is open

    host.sent.clear();
    combo->SetOpen(false);
    host.RouteMouseMove(301, 200);
    EXPECT_EQ(host.sent, (Sent{left}));
}

TEST_F(ButtonControls, ComboSpriteFrameFollowsOpenStateAndNoPopup) {
    const QString sprite = WritePng(dir_, "combo.png", {kRed, kGreen, kBlue, kYellow, kMagenta});
    enum Pointer { kAway, kOver, kHeld };
    struct Case {
        const char* name;
        bool noPopup;
        bool open;
        Pointer pointer;
        QColor drawn;
    };
    // Frames are 0 normal, 1 hover, 2 pressed, 3 and 4 the no-popup normal and active looks; an
    // open menu shows frame 1 even when pressed, and with no popup hover and press share frame 4.
    const Case cases[] = {
        {"normal", false, false, kAway, kRed},
        {"hover", false, false, kOver, kGreen},
        {"pressed", false, false, kHeld, kBlue},
        {"open", false, true, kAway, kGreen},
        {"open and pressed", false, true, kHeld, kGreen},
        {"no popup", true, false, kAway, kYellow},
        {"no popup hovered", true, false, kOver, kMagenta},
        {"no popup pressed", true, false, kHeld, kMagenta},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host;
        const WinRect rect{10, 10, 60, 40};
        auto* combo =
            host.AddControl(std::make_unique<CComboButton>(&host, 3120, rect, 1144, QString()));
        ASSERT_TRUE(combo->LoadSprite(sprite));
        combo->SetNoPopup(c.noPopup);
        combo->SetOpen(c.open);
        if (c.pointer != kAway) {
            host.RouteMouseMove(30, 25);
        }
        if (c.pointer == kHeld) {
            host.RouteLeftDown(30, 25);
        }
        EXPECT_EQ(CentreOf(host.Render(), rect), c.drawn);
    }
}

TEST_F(ButtonControls, ColourSwatchesFillExactlyTheirColourRectangle) {
    const QString frame = WritePng(dir_, "frame.png", {kYellow});
    constexpr std::uint32_t kColour = 0x00336699;  // 0x00BBGGRR
    // QColor takes red, green, blue, so 0x99, 0x66, 0x33 is 0x00336699 read in 0x00BBGGRR order.
    const QColor colour(0x99, 0x66, 0x33);
    struct Case {
        const char* name;
        double scale;
        bool withFrame;  // CColorSelectCheckButton, checked, over a frame picture
        int inset;       // pixels of the rectangle the colour leaves uncovered on each side
    };
    // The framed swatch leaves a border that grows with scale, 3 pixels at 1.0, 4 at 1.5 and 6 at
    // 2.0, while the plain swatch fills its whole rectangle.
    const Case cases[] = {
        {"swatch", 1.0, false, 0},        {"swatch 1.5", 1.5, false, 0},
        {"check swatch", 1.0, true, 3},   {"check swatch 1.5", 1.5, true, 4},
        {"check swatch 2", 2.0, true, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host(c.scale);
        const WinRect rect{20, 30, 20 + Scaled(26, c.scale), 30 + Scaled(20, c.scale)};
        if (c.withFrame) {
            auto* swatch = host.AddControl(
                std::make_unique<CColorSelectCheckButton>(&host, 3180, rect, kColour));
            swatch->LoadCheckedImage(frame);
            swatch->SetChecked(true);
        } else {
            host.AddControl(std::make_unique<CColorSelectButton>(&host, 3270, rect, kColour));
        }
        const QImage image = host.Render();
        const WinRect fill{rect.left + c.inset, rect.top + c.inset, rect.right - c.inset,
                           rect.bottom - c.inset};
        const QColor around = c.withFrame ? kYellow : kGround;
        // The first and last coloured pixels are checked, then the pixel just past each edge,
        // which must be the frame or the ground, so the fill is exact to the pixel.
        EXPECT_EQ(image.pixelColor(fill.left, fill.top), colour);
        EXPECT_EQ(image.pixelColor(fill.right - 1, fill.bottom - 1), colour);
        EXPECT_EQ(image.pixelColor(fill.left - 1, fill.top), around);
        EXPECT_EQ(image.pixelColor(fill.left, fill.top - 1), around);
        EXPECT_EQ(image.pixelColor(fill.right, fill.bottom - 1), around);
        EXPECT_EQ(image.pixelColor(fill.right - 1, fill.bottom), around);
    }
}

TEST_F(ButtonControls, ColourCheckButtonShowsItsMarkAndDefaultColour) {
    const QString normal = WritePng(dir_, "cs_nr.png", {kRed});
    const QString checked = WritePng(dir_, "cs_check.png", {kBlue});
    for (const bool isChecked : {false, true}) {
        SCOPED_TRACE(isChecked);
        TestHost host;
        const WinRect rect{10, 10, 31, 30};
        auto* swatch =
            host.AddControl(std::make_unique<CColorSelectCheckButton>(&host, 3181, rect));
        swatch->LoadNormalImage(normal);
        swatch->LoadCheckedImage(checked);
        swatch->SetChecked(isChecked);
        const QImage image = host.Render();
        // One pixel in from the corner shows the picture chosen by the check state, red or blue,
        // while the centre holds the swatch colour.
        EXPECT_EQ(image.pixelColor(rect.left + 1, rect.top + 1), isChecked ? kBlue : kRed);
        EXPECT_EQ(CentreOf(image, rect), kGreen);  // 0x0000FF00 until the owner sets one
    }
}

TEST_F(ButtonControls, ColourCheckButtonDoubleClickAsksForEditingAndClicksKeepTheMark) {
    for (const bool isChecked : {false, true}) {
        SCOPED_TRACE(isChecked);
        TestHost host;
        auto* swatch = host.AddControl(
            std::make_unique<CColorSelectCheckButton>(&host, 3180, WinRect{10, 10, 31, 30}));
        swatch->SetChecked(isChecked);
        Click(host, 15, 15);
        host.RouteDoubleClick(15, 15);
        host.RouteLeftUp(15, 15);
        // A click sends 1 and 2, the double click sends 10 to ask for editing, and its release
        // sends 2 again; none of it changes the check state.
        EXPECT_EQ(host.sent, (Sent{{3180, 0, 1}, {3180, 0, 2}, {3180, 0, 10}, {3180, 0, 2}}));
        EXPECT_EQ(swatch->IsChecked(), isChecked);
    }
    TestHost host;
    host.AddControl(std::make_unique<CColorSelectCheckButton>(&host, 3180, WinRect{10, 10, 31, 30},
                                                              0x0000FF00, true, true, true));
    host.RouteMouseMove(15, 15);
    host.RouteDoubleClick(15, 15);
    // Even hover and double click stay silent on a locked swatch.
    EXPECT_TRUE(host.sent.empty());  // locked
}

TEST_F(ButtonControls, ImageButtonClickCarriesItsNumberAndTheListButtonReportsMoves) {
    struct Case {
        int id;
        Sent sent;
    };
    // 3502 reports each move over it with 12, says nothing for the move while pressed, and its
    // release carries its own number as first parameter, as does 2045's.
    const Case cases[] = {
        // Two moves over it, the press, a move while pressed, the release.
        {3502, {{3502, 0, 12}, {3502, 0, 12}, {3502, 0, 1}, {3502, 3502, 2}}},
        {2045, {{2045, 0, 1}, {2045, 2045, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TestHost host;
        host.AddControl(
            std::make_unique<CImageButton>(&host, c.id, WinRect{36, 100, 105, 120}, "Profiles"));
        host.RouteMouseMove(40, 105);
        host.RouteMouseMove(41, 105);
        host.RouteLeftDown(41, 105);
        host.RouteMouseMove(42, 105);
        host.RouteLeftUp(42, 105);
        host.RouteMouseMove(200, 200);  // moves outside say nothing
        EXPECT_EQ(host.sent, c.sent);
    }
}

TEST_F(ButtonControls, ImageButtonShowsTheHoverPictureWhileHoveredOrPressed) {
    const QString normal = WritePng(dir_, "b_nr.png", {kRed});
    const QString hover = WritePng(dir_, "b_ov.png", {kGreen});
    TestHost host;
    const WinRect rect{10, 10, 79, 30};
    auto* button = host.AddControl(std::make_unique<CImageButton>(&host, 2062, rect));
    button->LoadNormalImage(normal);
    button->LoadHoverImage(hover);
    EXPECT_EQ(CentreOf(host.Render(), rect), kRed);
    host.RouteMouseMove(20, 20);
    EXPECT_EQ(CentreOf(host.Render(), rect), kGreen);
    host.RouteLeftDown(20, 20);
    // Pressing keeps the hover picture on screen.
    EXPECT_EQ(CentreOf(host.Render(), rect), kGreen);
}

TEST_F(ButtonControls, LinkTellsOnceOnEnteringAndOnceOnLeaving) {
    TestHost host;
    auto* link = host.AddControl(
        std::make_unique<CLinkButton>(&host, WinRect{100, 200, 300, 218}, "www.example.com"));
    // The constructor takes no number, yet the link reports as 3503.
    EXPECT_EQ(link->messageId(), 3503);
    host.RouteMouseMove(150, 210);
    // A second move inside, and a second move outside, send nothing; press and release after
    // re-entering send 1 and 2.
    host.RouteMouseMove(151, 210);
    host.RouteMouseMove(10, 10);
    host.RouteMouseMove(11, 10);
    host.RouteMouseMove(150, 210);
    host.RouteLeftDown(150, 210);
    host.RouteLeftUp(150, 210);
    EXPECT_EQ(host.sent,
              (Sent{{3503, 0, 4}, {3503, 0, 5}, {3503, 0, 4}, {3503, 0, 1}, {3503, 0, 2}}));
}

// The dial as laid out: rim points and hub in layout units.
constexpr std::array<std::array<int, 2>, 9> kRim{
    {{3, 71}, {7, 51}, {17, 32}, {40, 13}, {70, 5}, {100, 14}, {121, 31}, {131, 51}, {134, 71}}};
// Nine rim points bound eight wedges: wedge i is the triangle of rim points i and i + 1 and the
// hub.
constexpr std::array<int, 2> kHub{70, 71};

TEST_F(ButtonControls, PowerSelectorPicksTheWedgeUnderTheClick) {
    std::vector<QColor> colours;
    for (int i = 0; i < 8; ++i) {
        // Hues 45 degrees apart give eight distinct colours, one per wedge; rgb() turns each into
        // a plain RGB colour so it compares equal to a pixel read back.
        colours.push_back(QColor(QColor::fromHsv(i * 45, 255, 255).rgb()));
    }
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        TestHost host(scale, 400, 300);
        const WinRect rect{13, 17, 13 + Scaled(140, scale), 17 + Scaled(84, scale)};
        auto* power = host.AddControl(std::make_unique<CPowerManageButton>(&host, rect));
        for (int i = 0; i < 8; ++i) {
            ASSERT_TRUE(power->LoadImage(i, WritePng(dir_, "p" + std::to_string(i) + ".png",
                                                     {colours[static_cast<size_t>(i)]})));
        }
        // Maps layout units to pixels: at scale 1.5 the hub (70, 71) lands at rect.left + 105,
        // rect.top + 106.5.
        const auto at = [&](double x, double y) {
            return std::array<double, 2>{rect.left + x * scale, rect.top + y * scale};
        };
        // Wedges in an order where each click changes the value.
        for (const int i : {7, 0, 3, 1, 6, 2, 5, 4}) {
            SCOPED_TRACE(i);
            const auto a = at(kRim[i][0], kRim[i][1]);
            const auto b = at(kRim[i + 1][0], kRim[i + 1][1]);
            const auto h = at(kHub[0], kHub[1]);
            // The centroid of the wedge's triangle lies inside it: wedge 0 at scale 1 averages
            // (16, 88), (20, 68), (83, 88) to (39.67, 81.33), clicked at (40, 81).
            const int x = static_cast<int>(std::lround((a[0] + b[0] + h[0]) / 3));
            const int y = static_cast<int>(std::lround((a[1] + b[1] + h[1]) / 3));
            host.sent.clear();
            Click(host, x, y);
            // value counts wedges from 1 and index from 0, and a hit sends a single notice with
            // second parameter 2.
            EXPECT_EQ(power->value(), i + 1);
            EXPECT_EQ(power->index(), i);
            EXPECT_EQ(host.sent, (Sent{{3500, 0, 2}}));
            // The drawn picture is the clicked wedge's own colour.
            EXPECT_EQ(CentreOf(host.Render(), rect), colours[static_cast<size_t>(i)]);
        }
    }
}

TEST_F(ButtonControls, PowerSelectorIgnoresClicksOutsideTheWedges) {
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        TestHost host(scale, 400, 300);
        const WinRect rect{10, 10, 10 + Scaled(140, scale), 10 + Scaled(84, scale)};
        auto* power = host.AddControl(std::make_unique<CPowerManageButton>(&host, rect));
        // Starting at value 4 makes any change from a stray click visible.
        power->SetValue(4);
        const int points[][2] = {
            {rect.left + 1, rect.top + 1},                                   // top left
            {rect.right - 2, rect.top + 2},                                  // top right
            {rect.left + Scaled(70, scale), rect.top + Scaled(78, scale)},   // below the hub
            {rect.left + Scaled(137, scale), rect.top + Scaled(60, scale)},  // right of the rim
        };
        for (const auto& p : points) {
            SCOPED_TRACE(testing::Message() << p[0] << "," << p[1]);
            // Each point is inside the control's rectangle yet outside every wedge, so a miss
            // comes from the dial's shape and not its bounds.
            ASSERT_TRUE(rect.Contains(p[0], p[1]));
            Click(host, p[0], p[1]);
            EXPECT_EQ(power->value(), 4);
            EXPECT_EQ(power->index(), 3);
            EXPECT_TRUE(host.sent.empty());
        }
    }
}

TEST_F(ButtonControls, PowerSelectorLoadsItsEightPicturesByMinutes) {
    // A host whose skins lie in the temporary folder.
    class SkinHost : public TestHost {
      public:
        explicit SkinHost(const QString& folder) { context_.skinFolder = folder; }
    };
    std::vector<QColor> colours;
    for (int minutes = 3; minutes <= 10; ++minutes) {
        colours.push_back(QColor(QColor::fromHsv(minutes * 30, 200, 200).rgb()));
        // Eight skin files, power_manage_3min.png through power_manage_10min.png, each a different
        // colour.
        WritePng(dir_, "power_manage_" + std::to_string(minutes) + "min.png", {colours.back()});
    }
    SkinHost host(QString::fromStdU16String(dir_.DataFolder()));
    const WinRect rect{10, 10, 150, 94};
    auto* power = host.AddControl(std::make_unique<CPowerManageButton>(&host, rect));
    ASSERT_TRUE(power->LoadSkinImages());
    for (int value = 1; value <= 8; ++value) {
        SCOPED_TRACE(value);
        power->SetValue(value);
        // Value v shows the picture for v + 2 minutes: value 1 draws the 3min colour and value 8
        // the 10min one.
        EXPECT_EQ(CentreOf(host.Render(), rect), colours[static_cast<size_t>(value - 1)]);
    }
}

}  // namespace
}  // namespace tarvex::ui

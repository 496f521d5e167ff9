// The key capture on its own: the key tables (by the Linux scan code over a whole US keyboard
// and by the toolkit's key symbol), the 1025 messages it posts (press, release, repeats, the
// time), that it takes every key from the window, that it holds the keyboard only while the
// window is shown, and how its messages differ from a popup's closing notice.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <string>
#include <vector>

#include "TestHost.h"
#include "app/buttons/KeyCapture.h"
#include "ui/CWndPopup.h"

namespace tarvex::app::test {
namespace {

using ui::test::SentMessage;
using ui::test::TestHost;

// The window system's key code of a Linux input event code.
constexpr std::uint32_t Keycode(int eventCode) {
    return static_cast<std::uint32_t>(eventCode) + 8;
}

struct ScanCase {
    int eventCode;
    int vk;
    const char* key;
};

// A US keyboard, key by key, and the extra keys around it. Written the way the keyboard is
// laid out, not the way the table is, so that a slip in either shows.
std::vector<ScanCase> UsKeyboard() {
    std::vector<ScanCase> cases;
    const auto row = [&cases](int firstCode, const char* keys) {
        for (int i = 0; keys[i] != '\0'; ++i) {
            cases.push_back({firstCode + i, keys[i], "letter or digit"});
        }
    };
    row(2, "1234567890");
    row(16, "QWERTYUIOP");
    row(30, "ASDFGHJKL");
    row(44, "ZXCVBNM");
    for (int f = 0; f < 10; ++f) {
        cases.push_back({59 + f, 0x70 + f, "F1 to F10"});
    }
    for (int f = 0; f < 12; ++f) {
        cases.push_back({183 + f, 0x7C + f, "F13 to F24"});
    }
    const std::vector<ScanCase> others = {
        {1, 0x1B, "Esc"},
        {12, 0xBD, "-"},
        {13, 0xBB, "="},
        {14, 0x08, "Backspace"},
        {15, 0x09, "Tab"},
        {26, 0xDB, "["},
        {27, 0xDD, "]"},
        {28, 0x0D, "Enter"},
        {39, 0xBA, ";"},
        {40, 0xDE, "'"},
        {41, 0xC0, "`"},
        {43, 0xDC, "\\"},
        {51, 0xBC, ","},
        {52, 0xBE, "."},
        {53, 0xBF, "/"},
        {57, 0x20, "Space"},
        {58, 0x14, "Caps Lock"},
        {87, 0x7A, "F11"},
        {88, 0x7B, "F12"},
        {99, 0x2C, "Print Screen"},
        {70, 0x91, "Scroll Lock"},
        {119, 0x13, "Pause"},
        {110, 0x2D, "Insert"},
        {102, 0x24, "Home"},
        {104, 0x21, "Page Up"},
        {111, 0x2E, "Delete"},
        {107, 0x23, "End"},
        {109, 0x22, "Page Down"},
        {103, 0x26, "Up"},
        {105, 0x25, "Left"},
        {108, 0x28, "Down"},
        {106, 0x27, "Right"},
        {127, 0x5D, "menu key"},
        // Modifiers, each side on its own.
        {42, 0xA0, "left Shift"},
        {54, 0xA1, "right Shift"},
        {29, 0xA2, "left Ctrl"},
        {97, 0xA3, "right Ctrl"},
        {56, 0xA4, "left Alt"},
        {100, 0xA5, "right Alt"},
        {125, 0x5B, "left Super"},
        {126, 0x5C, "right Super"},
        // The number block: its own codes whatever Num Lock says.
        {69, 0x90, "Num Lock"},
        {98, 0x6F, "keypad /"},
        {55, 0x6A, "keypad *"},
        {74, 0x6D, "keypad -"},
        {78, 0x6B, "keypad +"},
        {96, 0x0E, "keypad Enter"},
        {83, 0x6E, "keypad ."},
        {82, 0x60, "keypad 0"},
        {79, 0x61, "keypad 1"},
        {80, 0x62, "keypad 2"},
        {81, 0x63, "keypad 3"},
        {75, 0x64, "keypad 4"},
        {76, 0x65, "keypad 5"},
        {77, 0x66, "keypad 6"},
        {71, 0x67, "keypad 7"},
        {72, 0x68, "keypad 8"},
        {73, 0x69, "keypad 9"},
        // Media keys.
        {113, 0xAD, "mute"},
        {114, 0xAE, "volume down"},
        {115, 0xAF, "volume up"},
        {163, 0xB0, "next track"},
        {165, 0xB1, "previous track"},
        {166, 0xB2, "stop"},
        {164, 0xB3, "play/pause"},
        {155, 0xB4, "mail"},
        {140, 0xB7, "calculator"},
        // Keys without a VK code of their own take the program's extended codes.
        {86, 0xF3, "ISO key beside left Shift"},
        {121, 0xF4, "keypad comma"},
        {89, 0xF5, "Ro"},
        {124, 0xF7, "Yen"},
        {122, 0xFA, "Hangul"},
        {123, 0xFB, "Hanja"},
    };
    cases.insert(cases.end(), others.begin(), others.end());
    return cases;
}

TEST(KeyCaptureTables, ScanCodesOfAWholeKeyboardGiveTheirVkCodes) {
    for (const ScanCase& c : UsKeyboard()) {
        SCOPED_TRACE(std::string(c.key) + ", event code " + std::to_string(c.eventCode));
        const auto vk = VkFromScanCode(Keycode(c.eventCode), 0);
        ASSERT_TRUE(vk.has_value());
        EXPECT_EQ(*vk, c.vk);
    }
}

TEST(KeyCaptureTables, EveryTranslatedKeyIsAKeyAndNeverAMousePseudoKey) {
    // The capture's messages are told from a popup's notice by their VK code, and the macro
    // recorder gives 0xE0 to 0xE7 to the mouse: no key may land there.
    int translated = 0;
    for (std::uint32_t keycode = 0; keycode < 300; ++keycode) {
        const auto vk = VkFromScanCode(keycode, 0);
        if (!vk) {
            continue;
        }
        ++translated;
        EXPECT_TRUE(KeyCapture::IsKeyMessage(*vk)) << "key code " << keycode;
        EXPECT_FALSE(*vk >= 0xE0 && *vk <= 0xE7) << "key code " << keycode;
    }
    EXPECT_GT(translated, 100);
    // Codes below the first key, beyond the table and keys nobody named give nothing.
    for (const std::uint32_t keycode : {0u, 7u, Keycode(84), Keycode(240), 256u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(VkFromScanCode(keycode, 0).has_value()) << "key code " << keycode;
    }
}

TEST(KeyCaptureTables, KeySymbolsGiveTheKeyThatTypesThemOnAUsKeyboard) {
    struct Case {
        int key;
        bool keypad;
        int vk;
    };
    const Case cases[] = {
        {Qt::Key_A, false, 0x41},
        {Qt::Key_Z, false, 0x5A},
        {Qt::Key_0, false, 0x30},
        {Qt::Key_ParenRight, false, 0x30},
        {Qt::Key_At, false, 0x32},
        {Qt::Key_F1, false, 0x70},
        {Qt::Key_F24, false, 0x87},
        {Qt::Key_Return, false, 0x0D},
        {Qt::Key_Enter, false, 0x0E},
        {Qt::Key_Escape, false, 0x1B},
        {Qt::Key_Delete, false, 0x2E},
        {Qt::Key_Colon, false, 0xBA},
        {Qt::Key_Question, false, 0xBF},
        {Qt::Key_AsciiTilde, false, 0xC0},
        {Qt::Key_BraceRight, false, 0xDD},
        {Qt::Key_QuoteDbl, false, 0xDE},
        // Modifiers without a side are the left ones; AltGr is the right Alt.
        {Qt::Key_Shift, false, 0xA0},
        {Qt::Key_Control, false, 0xA2},
        {Qt::Key_Alt, false, 0xA4},
        {Qt::Key_AltGr, false, 0xA5},
        {Qt::Key_Super_L, false, 0x5B},
        {Qt::Key_Super_R, false, 0x5C},
        // The number block, with Num Lock on and off.
        {Qt::Key_7, true, 0x67},
        {Qt::Key_Home, true, 0x67},
        {Qt::Key_Home, false, 0x24},
        {Qt::Key_Asterisk, true, 0x6A},
        {Qt::Key_Asterisk, false, 0x38},
        {Qt::Key_Plus, true, 0x6B},
        {Qt::Key_Plus, false, 0xBB},
        {Qt::Key_Enter, true, 0x0E},
        {Qt::Key_Delete, true, 0x6E},
        {Qt::Key_Slash, true, 0x6F},
        // Media keys.
        {Qt::Key_VolumeMute, false, 0xAD},
        {Qt::Key_MediaTogglePlayPause, false, 0xB3},
        {Qt::Key_MediaNext, false, 0xB0},
        {Qt::Key_LaunchMail, false, 0xB4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Qt key 0x" + QString::number(c.key, 16).toStdString() +
                     (c.keypad ? " on the keypad" : ""));
        const auto vk = VkFromQtKey(c.key, c.keypad);
        ASSERT_TRUE(vk.has_value());
        EXPECT_EQ(*vk, c.vk);
    }
    EXPECT_FALSE(VkFromQtKey(Qt::Key_unknown, false).has_value());
    EXPECT_FALSE(VkFromQtKey(Qt::Key_Eacute, false).has_value());
}

TEST(KeyCaptureTables, ThePlaceOnTheKeyboardWinsOverTheSymbol) {
    struct Case {
        const char* what;
        int key;
        std::uint32_t scanCode;
        Qt::KeyboardModifiers modifiers;
        std::optional<std::uint8_t> vk;
    };
    const Case cases[] = {
        // A French layout types A on the US Q key: the key's place decides.
        {"A typed on the Q key", Qt::Key_A, Keycode(16), Qt::NoModifier, 0x51},
        {"right Shift, which the symbol cannot tell", Qt::Key_Shift, Keycode(54), Qt::NoModifier,
         0xA1},
        {"no scan code: the symbol", Qt::Key_A, 0, Qt::NoModifier, 0x41},
        {"no scan code, keypad symbol", Qt::Key_5, 0, Qt::KeypadModifier, 0x65},
        {"a scan code nobody named: the symbol", Qt::Key_F5, Keycode(240), Qt::NoModifier, 0x74},
        {"neither known", Qt::Key_unknown, Keycode(240), Qt::NoModifier, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.scanCode, 0, 0);
        EXPECT_EQ(KeyCapture::VkFor(event), c.vk);
    }
}

// A window with a capture; every message the capture posts lands in host.sent.
class KeyCaptureTest : public ::testing::Test {
  protected:
    void TearDown() override { capture.Stop(); }

    // Sends one key event to the window as the toolkit would and delivers what was posted.
    bool Key(QEvent::Type type, int eventCode, std::uint64_t time, bool repeat = false,
             int qtKey = Qt::Key_unknown) {
        QKeyEvent event(type, qtKey, Qt::NoModifier, Keycode(eventCode), 0, 0, QString(), repeat);
        event.setTimestamp(time);
        const bool delivered = QCoreApplication::sendEvent(&host, &event);
        QCoreApplication::sendPostedEvents(&host);
        return delivered;
    }

    TestHost host;
    KeyCapture capture{host};
};

TEST_F(KeyCaptureTest, PressesAndReleasesArrivePostedAs1025WithTimeAndReleaseBit) {
    capture.Start();
    constexpr std::intptr_t kRelease = std::intptr_t{1} << 31;
    Key(QEvent::KeyPress, 30, 1000);                    // A down
    Key(QEvent::KeyRelease, 30, 1120);                  // A up
    Key(QEvent::KeyPress, 125, 0x1'8000'0005);          // Super: time past 31 bits
    Key(QEvent::KeyPress, 125, 0x1'8000'0006, true);    // held: a repeated press
    Key(QEvent::KeyRelease, 125, 0x1'8000'0006, true);  // the repeat's release: dropped
    Key(QEvent::KeyRelease, 125, 0x1'8000'0007);        // let go
    Key(QEvent::KeyPress, 240, 1300);                   // a key nobody named
    EXPECT_EQ(host.sent, (std::vector<SentMessage>{
                             {kMsgKeyEvent, 0x41, 1000},
                             {kMsgKeyEvent, 0x41, 1120 | kRelease},
                             {kMsgKeyEvent, 0x5B, 5},
                             {kMsgKeyEvent, 0x5B, 6},
                             {kMsgKeyEvent, 0x5B, 7 | kRelease},
                         }));
    EXPECT_TRUE(KeyCapture::IsRelease(host.sent[1].lParam));
    EXPECT_EQ(KeyCapture::EventTime(host.sent[1].lParam), 1120u);
    EXPECT_FALSE(KeyCapture::IsRelease(host.sent[0].lParam));
}

TEST_F(KeyCaptureTest, EveryKeyIsTakenFromTheWindowOnlyWhileCapturing) {
    int finished = 0;
    QObject::connect(&host, &QDialog::finished, [&finished] { ++finished; });
    host.show();
    capture.Start();
    // Escape would close a dialog; while capturing it is a key like any other.
    Key(QEvent::KeyPress, 1, 10, false, Qt::Key_Escape);
    Key(QEvent::KeyPress, 240, 11);  // unknown, and still not the window's
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(host.sent, (std::vector<SentMessage>{{kMsgKeyEvent, 0x1B, 10}}));

    // A shortcut of the window would take the key before it is pressed; the capture claims it.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_A, Qt::ControlModifier, Keycode(30), 0, 0);
    override.ignore();
    QCoreApplication::sendEvent(&host, &override);
    EXPECT_TRUE(override.isAccepted());

    capture.Stop();
    host.sent.clear();
    Key(QEvent::KeyPress, 1, 12, false, Qt::Key_Escape);
    EXPECT_TRUE(host.sent.empty());
    EXPECT_EQ(finished, 1);  // the window has its Escape back
}

TEST_F(KeyCaptureTest, HoldsTheKeyboardOnlyWhileTheWindowIsShown) {
    capture.Start();  // hidden: nothing to hold yet
    EXPECT_FALSE(capture.holdsKeyboard());
    host.show();
    EXPECT_TRUE(capture.holdsKeyboard());
    EXPECT_EQ(QWidget::keyboardGrabber(), &host);
    host.hide();
    EXPECT_FALSE(capture.holdsKeyboard());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    host.show();
    EXPECT_TRUE(capture.holdsKeyboard());
    capture.Stop();
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    host.hide();
    host.show();  // stopped: showing again takes nothing
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
}

TEST_F(KeyCaptureTest, APopupsClosingNoticeSharesTheNumberButCarriesNoKey) {
    capture.Start();
    auto* popup = new ui::CWndPopup(host.context(), 0);
    popup->Create(&host, {0, 0, 50, 50}, 1027, 2013);
    host.SetPopup(0, popup);
    host.ClosePopup(0);
    Key(QEvent::KeyPress, 16, 40);  // Q
    ASSERT_EQ(host.sent.size(), 2u);
    // Same number, told apart by what wParam carries.
    EXPECT_EQ(host.sent[0], (SentMessage{kMsgKeyEvent, 0, 0}));
    EXPECT_FALSE(KeyCapture::IsKeyMessage(host.sent[0].wParam));
    EXPECT_EQ(host.sent[1], (SentMessage{kMsgKeyEvent, 0x51, 40}));
    EXPECT_TRUE(KeyCapture::IsKeyMessage(host.sent[1].wParam));
}

}  // namespace
}  // namespace tarvex::app::test

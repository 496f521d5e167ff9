// What the mouse tells the program: input report 4 from each listener, a new sensor, and the
// factory reset that hands the mouse back its own defaults.
#include <gtest/gtest.h>

#include "device/SessionRig.h"
#include "model/ProfileDefaults.h"
#include "storage/CStdioFileEx.h"
#include "storage/ProfileFile.h"
#include "support/Bytes.h"

namespace tarvex::test {
namespace {

using M = ConnectionMode;
using K = ReportFollowUp::Kind;
using FollowUps = std::vector<ReportFollowUp>;

// Steps 12 of a report that changed the profile.
const FollowUps kChanged = {
    {K::SetSavePending}, {K::ShowOsd}, {K::RefreshInterface}, {K::RecordBaseline}};

// Takes the first list by value and appends the rest, so a case can put its own follow-ups ahead
// of the shared kChanged steps in the exact order expected.
FollowUps Then(FollowUps first, const FollowUps& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

// One report delivered to one listener. followUps is the complete list ApplyInputReport must
// return for it, compared as a whole, so both order and count matter.
struct Step {
    ConnectionMode listener;
    Bytes report;
    FollowUps followUps;
};

// setup runs on a fresh rig before the first step and check runs after the last. Either can be
// null, and the first test's loop tests them before calling.
struct ReportCase {
    const char* name;
    std::function<void(SessionRig&)> setup;  // may be empty
    std::vector<Step> steps;
    std::function<void(SessionRig&)> check;  // may be empty
};

// Lets a lambda alter an InputReport and returns its bytes. The cases rely on the untouched fields
// producing no change; for example, a report that only sets battery 100 returns no follow-ups.
Bytes Q(const std::function<void(InputReport&)>& change) {
    return QuietReportWith(change);
}

// Marks only the receiver connected. The cable-attached case shows that a connected wired flag
// changes how an offline receiver report is handled.
void ReceiverOnly(SessionRig& rig) {
    rig.state.connected = {false, true, false};
}

const std::u16string kUrl = u"/usr/bin/three";

TEST(InputReport, AppliesEachReportAndListsItsFollowUpsInOrder) {
    // The rig starts at DPI level 2, polling index 3, lighting slot 1, rate class 1, battery 100,
    // the tenth button present and launch 0, as the checks below show. A launch value n opens
    // keys[n-1]'s URL once until the same listener reports another value: 3, 3 opens once and 3,
    // 0, 3 opens twice. Each listener tracks its launch separately, and values above 10 open
    // nothing.
    const ReportCase cases[] = {
        {"a DPI level from the cable",
         nullptr,
         {{M::Wired, Q([](InputReport& r) { r.dpiLevel = 3; }), kChanged}},
         [](SessionRig& rig) {
             // Level 3 is stored in both the profile and lastDpiLevel. lastDpiLevel is what makes
             // a repeat of the same level, from this or any other listener, return no follow-ups.
             EXPECT_EQ(rig.profile().CurrentDPILevelValue, 3);
             EXPECT_EQ(rig.state.lastDpiLevel, 3);
         }},
        {"the same report again changes nothing",
         nullptr,
         {{M::Wired, Q([](InputReport& r) { r.dpiLevel = 3; }), kChanged},
          {M::Wired, Q([](InputReport& r) { r.dpiLevel = 3; }), {}}},
         nullptr},
        {"the last DPI level is shared by the listeners",
         nullptr,
         {{M::Wired, Q([](InputReport& r) { r.dpiLevel = 3; }), kChanged},
          {M::Ble, Q([](InputReport& r) { r.dpiLevel = 3; }), {}}},
         nullptr},
        {"fully charged reads as 100 percent",
         nullptr,
         {{M::Wired,
           Q([](InputReport& r) {
               // Charging byte 2 means full, so the stored battery is forced to 100 whatever level
               // the report gives.
               r.battery = 40;
               r.charging = 2;
           }),
           {}}},
         [](SessionRig& rig) {
             EXPECT_EQ(rig.state.battery, 100);
             EXPECT_EQ(rig.state.charging, 2);
         }},
        {"charging",
         nullptr,
         {{M::Ble,
           Q([](InputReport& r) {
               // With charging byte 1, the reported level is kept as is.
               r.battery = 40;
               r.charging = 1;
           }),
           {}}},
         [](SessionRig& rig) {
             EXPECT_EQ(rig.state.battery, 40);
             EXPECT_EQ(rig.state.charging, 1);
         }},
        {"any other charging byte is not charging",
         [](SessionRig& rig) { rig.state.charging = 1; },
         {{M::Wired,
           Q([](InputReport& r) {
               // Only 1 and 2 are kept, so 7 clears the charging state that setup set to 1.
               r.battery = 40;
               r.charging = 7;
           }),
           {}}},
         [](SessionRig& rig) {
             EXPECT_EQ(rig.state.battery, 40);
             EXPECT_EQ(rig.state.charging, 0);
         }},
        {"receiver: the mouse went away; nothing else is read",
         ReceiverOnly,
         {{M::Receiver,
           Q([](InputReport& r) {
               // With online 0 every other field is ignored. The check finds the starting values
               // untouched except battery and charging, which are zeroed, and the only follow-up
               // starts the link timer.
               r.online = 0;
               r.dpiLevel = 5;
               r.rateCode = 0x08;
               r.lightingSlot = 4;
               r.launch = 1;
               r.rateClass = 4;
               r.sensorCode = 0x35;
               r.tenthButton = 0;
               r.battery = 70;
           }),
           {{K::StartLinkTimer}}}},
         [](SessionRig& rig) {
             EXPECT_FALSE(rig.state.mouseOnline);
             EXPECT_EQ(rig.state.battery, 0);
             EXPECT_EQ(rig.state.charging, 0);
             EXPECT_EQ(rig.state.lastDpiLevel, 2);
             EXPECT_EQ(rig.profile().CurrentDPILevelValue, 2);
             EXPECT_EQ(rig.profile().PollingRateValue[0], 3);
             EXPECT_EQ(rig.profile().Lighting1ModeValue[0], 1);
             EXPECT_EQ(rig.state.receiverRateClass, 1);
             EXPECT_EQ(rig.state.lastLaunch[1], 0);
             EXPECT_TRUE(rig.state.tenthButton);
         }},
        {"receiver: still away while the indicator shows",
         [](SessionRig& rig) {
             ReceiverOnly(rig);
             rig.state.mouseOnline = false;
             // Already offline with the indicator up, a further offline report asks for nothing.
             rig.state.offlineIndicatorShown = true;
         },
         {{M::Receiver, Q([](InputReport& r) { r.online = 0; }), {}}},
         nullptr},
        {"receiver: away, indicator not shown yet",
         [](SessionRig& rig) {
             ReceiverOnly(rig);
             // Offline but with no indicator yet, so the link timer is started again.
             rig.state.mouseOnline = false;
         },
         {{M::Receiver, Q([](InputReport& r) { r.online = 0; }), {{K::StartLinkTimer}}}},
         nullptr},
        {"receiver: away while the cable is attached keeps the battery",
         [](SessionRig& rig) {
             rig.state.connected = {true, true, false};
             // With the cable also connected, an offline receiver report marks the mouse offline
             // but neither clears the battery of 55 nor starts the link timer.
             rig.state.battery = 55;
         },
         {{M::Receiver, Q([](InputReport& r) { r.online = 0; }), {}}},
         [](SessionRig& rig) {
             EXPECT_FALSE(rig.state.mouseOnline);
             EXPECT_EQ(rig.state.battery, 55);
         }},
        {"receiver: the mouse came back",
         [](SessionRig& rig) {
             ReceiverOnly(rig);
             // A report with online left set brings the mouse back, applies its battery of 80 and
             // starts the link timer.
             rig.state.mouseOnline = false;
         },
         {{M::Receiver, Q([](InputReport& r) { r.battery = 80; }), {{K::StartLinkTimer}}}},
         [](SessionRig& rig) {
             EXPECT_TRUE(rig.state.mouseOnline);
             EXPECT_EQ(rig.state.battery, 80);
         }},
        {"cable, rate class 4: code 0x14 is 4000 Hz",
         [](SessionRig& rig) {
             // The other two entries start at 7 to show that an applied rate zeroes them, giving
             // {5, 0, 0}.
             rig.profile().PollingRateValue = {3, 7, 7};
         },
         {{M::Wired, Q([](InputReport& r) {
               // The cable stores rate class 4 in receiverRateClass. That class change puts
               // RefreshInterface ahead of the kChanged steps, and code 0x14 under class 4 maps to
               // index 5, 4000 Hz.
               r.rateClass = 4;
               r.rateCode = 0x14;
           }),
           Then({{K::RefreshInterface}}, kChanged)}},
         [](SessionRig& rig) {
             EXPECT_EQ(rig.profile().PollingRateValue, (std::array<std::uint8_t, 3>{5, 0, 0}));
             EXPECT_EQ(rig.profile().PollingRateName, u"4000Hz");
             EXPECT_EQ(rig.state.receiverRateClass, 4);
         }},
        {"cable, rate class 8: code 0x14 is 8000 Hz",
         nullptr,
         {{M::Wired, Q([](InputReport& r) {
               // Under class 8 the same code 0x14 maps to index 6, 8000 Hz.
               r.rateClass = 8;
               r.rateCode = 0x14;
           }),
           Then({{K::RefreshInterface}}, kChanged)}},
         [](SessionRig& rig) {
             EXPECT_EQ(rig.profile().PollingRateValue[0], 6);
             EXPECT_EQ(rig.profile().PollingRateName, u"8000Hz");
         }},
        {"cable, rate class 1 (start-up): code 0x11 is still 1000 Hz",
         nullptr,
         {{M::Wired, Q([](InputReport& r) { r.rateCode = 0x11; }), {}}},
         nullptr},
        {"receiver: code 0x14 is 8000 Hz whatever the class",
         [](SessionRig& rig) {
             ReceiverOnly(rig);
             // The class is already 4, so no RefreshInterface is added. From the receiver, 0x14
             // still maps to index 6, and a class change alone from the receiver returns just
             // RefreshInterface.
             rig.state.receiverRateClass = 4;
         },
         {{M::Receiver, Q([](InputReport& r) {
               r.rateClass = 4;
               r.rateCode = 0x14;
           }),
           kChanged}},
         [](SessionRig& rig) { EXPECT_EQ(rig.profile().PollingRateValue[0], 6); }},
        {"receiver: a class change refreshes as well",
         ReceiverOnly,
         {{M::Receiver, Q([](InputReport& r) { r.rateClass = 2; }), {{K::RefreshInterface}}}},
         [](SessionRig& rig) { EXPECT_EQ(rig.state.receiverRateClass, 2); }},
        {"BLE never changes the rate class",
         nullptr,
         {{M::Ble, Q([](InputReport& r) {
               // BLE leaves receiverRateClass at 1 and adds no refresh, yet its code 0x14 still
               // maps to index 6.
               r.rateClass = 4;
               r.rateCode = 0x14;
           }),
           kChanged}},
         [](SessionRig& rig) {
             EXPECT_EQ(rig.state.receiverRateClass, 1);
             EXPECT_EQ(rig.profile().PollingRateValue[0], 6);
         }},
        {"a rate class change alone only refreshes",
         nullptr,
         {{M::Wired, Q([](InputReport& r) { r.rateClass = 8; }), {{K::RefreshInterface}}},
          {M::Wired, Q([](InputReport& r) { r.rateClass = 3; }), {}}},
         [](SessionRig& rig) { EXPECT_EQ(rig.state.receiverRateClass, 8); }},
        {"the slow rate 125 Hz from the cable",
         nullptr,
         {{M::Wired, Q([](InputReport& r) { r.rateCode = 0x08; }), kChanged}},
         [](SessionRig& rig) { EXPECT_EQ(rig.profile().PollingRateName, u"125Hz"); }},
        {"launch 3 twice opens key 2 once",
         [](SessionRig& rig) { rig.profile().keys[2].URL = kUrl; },
         {{M::Wired, Q([](InputReport& r) { r.launch = 3; }), {{K::OpenUrl, kUrl}}},
          {M::Wired, Q([](InputReport& r) { r.launch = 3; }), {}}},
         nullptr},
        {"launch 3, 0, 3 opens it twice",
         [](SessionRig& rig) { rig.profile().keys[2].URL = kUrl; },
         {{M::Wired, Q([](InputReport& r) { r.launch = 3; }), {{K::OpenUrl, kUrl}}},
          {M::Wired, Q([](InputReport& r) { r.launch = 0; }), {}},
          {M::Wired, Q([](InputReport& r) { r.launch = 3; }), {{K::OpenUrl, kUrl}}}},
         nullptr},
        {"each listener remembers its own launch",
         [](SessionRig& rig) { rig.profile().keys[2].URL = kUrl; },
         {{M::Wired, Q([](InputReport& r) { r.launch = 3; }), {{K::OpenUrl, kUrl}}},
          {M::Ble, Q([](InputReport& r) { r.launch = 3; }), {{K::OpenUrl, kUrl}}}},
         nullptr},
        {"launch 10 opens key 9; above 10 opens nothing",
         [](SessionRig& rig) { rig.profile().keys[9].URL = u"ten"; },
         {{M::Wired, Q([](InputReport& r) { r.launch = 10; }), {{K::OpenUrl, u"ten"}}},
          {M::Wired, Q([](InputReport& r) { r.launch = 11; }), {}},
          {M::Wired, Q([](InputReport& r) { r.launch = 255; }), {}}},
         nullptr},
        {"lighting effect slot 5",
         [](SessionRig& rig) {
             // Slot 5 gives {5, 0, 0}, clearing the 9s, and takes the name text 110 from the rig's
             // language. Slot 9 gets text 109, the name used for any slot without its own.
             rig.profile().Lighting1ModeValue = {1, 9, 9};
         },
         {{M::Wired, Q([](InputReport& r) { r.lightingSlot = 5; }), kChanged}},
         [](SessionRig& rig) {
             EXPECT_EQ(rig.profile().Lighting1ModeValue, (std::array<std::uint8_t, 3>{5, 0, 0}));
             EXPECT_EQ(rig.profile().Lighting1Name, u"text 110");
         }},
        {"lighting effect slot 9 takes the name for any other slot",
         nullptr,
         {{M::Ble, Q([](InputReport& r) { r.lightingSlot = 9; }), kChanged}},
         [](SessionRig& rig) { EXPECT_EQ(rig.profile().Lighting1Name, u"text 109"); }},
        {"tenth button lost and found again",
         nullptr,
         {{M::Wired, Q([](InputReport& r) { r.tenthButton = 0; }), {{K::LockTenthButton}}},
          {M::Wired, Q([](InputReport& r) { r.tenthButton = 0; }), {}},
          {M::Wired, Q([](InputReport& r) { r.tenthButton = 2; }), {{K::UnlockTenthButton}}}},
         [](SessionRig& rig) { EXPECT_TRUE(rig.state.tenthButton); }},
        {"another report id, or nothing read, is ignored",
         nullptr,
         {{M::Wired,
           Q([](InputReport& r) {
               // A report id other than the input report's discards the whole report, and an empty
               // read from the receiver is ignored too. The check finds level 2, battery 100 and
               // the tenth button unchanged.
               r.reportId = 5;
               r.dpiLevel = 6;
               r.battery = 3;
               r.tenthButton = 0;
           }),
           {}},
          {M::Receiver, Bytes{}, {}}},
         [](SessionRig& rig) {
             EXPECT_EQ(rig.profile().CurrentDPILevelValue, 2);
             EXPECT_EQ(rig.state.battery, 100);
             EXPECT_TRUE(rig.state.tenthButton);
         }},
        {"another sensor asks for a sensor change",
         nullptr,
         {{M::Wired,
           Q([](InputReport& r) { r.sensorCode = 0x35; }),
           {{K::ChangeSensor, {}, 0x35}}}},
         [](SessionRig& rig) {
             // Code 0x35 differs from the stored sensor, so ChangeSensor carries it as its third
             // value. The store's sensor id is unchanged at this point.
             EXPECT_EQ(rig.store.sensorId(), 0x3220) << "the session carries it out later";
         }},
        {"the same sensor, an unknown code or none asks nothing",
         nullptr,
         {{M::Wired, Q([](InputReport& r) { r.sensorCode = 0x20; }), {}},
          {M::Wired, Q([](InputReport& r) { r.sensorCode = 0x33; }), {}},
          {M::Wired, Q([](InputReport& r) { r.sensorCode = 0x00; }), {}}},
         nullptr},
        {"everything at once keeps the order of the steps",
         [](SessionRig& rig) { rig.profile().keys[0].URL = kUrl; },
         {{M::Wired, Q([](InputReport& r) {
               // One report with five changes. Its own follow-ups come in the order launch,
               // rate-class refresh, sensor, tenth button, and the kChanged steps close the list.
               r.dpiLevel = 4;
               r.rateClass = 8;
               r.launch = 1;
               r.sensorCode = 0x35;
               r.tenthButton = 0;
           }),
           Then({{K::OpenUrl, kUrl},
                 {K::RefreshInterface},
                 {K::ChangeSensor, {}, 0x35},
                 {K::LockTenthButton}},
                kChanged)}},
         nullptr},
    };
    // Each case gets a fresh rig, so nothing carries over between cases. The steps within a case
    // share one rig, which is how repeats and per-listener memory are tested.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionRig rig;
        if (c.setup) {
            c.setup(rig);
        }
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            EXPECT_EQ(rig.session.ApplyInputReport(step.listener, step.report), step.followUps)
                << "report " << i << " from " << ModeName(step.listener);
        }
        if (c.check) {
            c.check(rig);
        }
        // Applying reports must not send anything to the mouse, whatever the case.
        EXPECT_TRUE(rig.mouse.Transfers().empty()) << "listeners never send feature reports";
    }
}

// Out-of-range values are dropped field by field before they reach the profile or the session
// state.
TEST(InputReport, ValuesTheMouseCannotHaveAreIgnoredWhereTheyEnter) {
    // Nothing here is stored, so nothing goes back to the mouse with the next write.
    const auto unchanged = [](SessionRig& rig) {
        // The starting values: level 2 in both the profile and the session, and lighting {1, 0,
        // 0}.
        EXPECT_EQ(rig.profile().CurrentDPILevelValue, 2);
        EXPECT_EQ(rig.state.lastDpiLevel, 2);
        EXPECT_EQ(rig.profile().Lighting1ModeValue, (std::array<std::uint8_t, 3>{1, 0, 0}));
        EXPECT_EQ(rig.profile().Lighting1Name, rig.language.Text(100));  // the reset's name
    };
    const ReportCase cases[] = {
        {"DPI level 36",
         nullptr,
         {{M::Wired, Q([](InputReport& r) { r.dpiLevel = 36; }), {}}},
         unchanged},
        {"DPI level 8, one past the eight",
         nullptr,
         {{M::Receiver, Q([](InputReport& r) { r.dpiLevel = 8; }), {}}},
         unchanged},
        {"lighting effect 232",
         nullptr,
         {{M::Ble, Q([](InputReport& r) { r.lightingSlot = 232; }), {}}},
         unchanged},
        {"lighting effect 10, one past the ten",
         nullptr,
         {{M::Wired, Q([](InputReport& r) { r.lightingSlot = 10; }), {}}},
         unchanged},
        {"the rest of a garbled report still counts",
         nullptr,
         {{M::Wired, Q([](InputReport& r) {
               // Level 0xFF is dropped, but slot 9 is valid and applied, so the report still
               // returns kChanged.
               r.dpiLevel = 0xFF;
               r.lightingSlot = 9;
           }),
           kChanged}},
         [](SessionRig& rig) {
             EXPECT_EQ(rig.profile().CurrentDPILevelValue, 2);
             EXPECT_EQ(rig.profile().Lighting1ModeValue[0], 9);
         }},
        {"battery 255 keeps the last level, and its charging byte counts",
         nullptr,
         {{M::Wired, Q([](InputReport& r) { r.battery = 40; }), {}},
          {M::Wired,
           Q([](InputReport& r) {
               // Battery 255 is not a level, so the last one, 40, stays. The charging byte 1 in
               // the same report is still applied.
               r.battery = 255;
               r.charging = 1;
           }),
           {}}},
         [](SessionRig& rig) {
             EXPECT_EQ(rig.state.battery, 40);
             EXPECT_EQ(rig.state.charging, 1);
         }},
        {"battery 101 while full reads as full",
         nullptr,
         {{M::Ble,
           Q([](InputReport& r) {
               // 101 is out of range, but charging 2 means full and sets 100 anyway.
               r.battery = 101;
               r.charging = 2;
           }),
           {}}},
         [](SessionRig& rig) {
             EXPECT_EQ(rig.state.battery, 100);
             EXPECT_EQ(rig.state.charging, 2);
         }},
        {"battery 100 is a level like any other",
         [](SessionRig& rig) { rig.state.battery = 30; },
         {{M::Wired, Q([](InputReport& r) { r.battery = 100; }), {}}},
         [](SessionRig& rig) { EXPECT_EQ(rig.state.battery, 100); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionRig rig;
        if (c.setup) {
            c.setup(rig);
        }
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            EXPECT_EQ(rig.session.ApplyInputReport(step.listener, step.report), step.followUps)
                << "report " << i << " from " << ModeName(step.listener);
        }
        // Every case here supplies a check, so it is called without a null test.
        c.check(rig);
    }
}

// Runs the whole path through the simulated mouse. A button press on the device, a read from the
// wired input interface, the report applied and its follow-ups run, then a Performance write that
// must not resend the level the mouse already has.
TEST(InputReport, AMouseSideDpiChangeIsNotWrittenBack) {
    SessionRig rig;
    auto input = rig.mouse.Open("sim/wired/input");
    ASSERT_NE(input, nullptr);
    rig.mouse.PressDpiButton();
    // The buffer is prefilled with 0xFF and length starts at 0, so the checks show that the read
    // filled the whole report.
    Bytes buffer(kInputReportBytes, 0xFF);
    size_t length = 0;
    ASSERT_EQ(input->ReadInput(buffer, length, std::chrono::milliseconds(0)),
              HidReadResult::Report);
    ASSERT_EQ(length, kInputReportBytes);

    const FollowUps followUps = rig.session.ApplyInputReport(M::Wired, buffer);
    EXPECT_EQ(rig.profile().CurrentDPILevelValue, 3);
    ASSERT_FALSE(followUps.empty());
    // RecordBaseline comes last, after the profile already holds level 3, so the recorded baseline
    // matches what the mouse has.
    EXPECT_EQ(followUps.back(), ReportFollowUp{K::RecordBaseline});
    for (const ReportFollowUp& f : followUps) {
        rig.session.RunFollowUp(f);
    }

    // From here on, only what the following write sends is checked.
    rig.ClearWire();
    rig.session.SetWritePending(WriteGroup::Performance);
    rig.session.WriteProfileToDevice();
    // Only the 06/01 frame goes out, because the DPI levels already match the recorded baseline.
    EXPECT_EQ(SentLabels(rig.mouse), std::vector<std::string>{"06/01"});
    EXPECT_EQ(rig.mouse.Settings(), PayloadSettings(rig.profile(), rig.table))
        << "the mouse holds the new level already";
}

TEST(InputReport, AChangeOfTheUsersOnItsWayIsNotUndoneByWhatTheMouseStillReports) {
    // The user picked a level, a rate and an effect while the mouse was away; its first report
    // when it is back still carries its old ones. The pending write must bring the mouse to the
    // user's choice, not the report take it back.
    SessionRig rig;
    ProfileImage& profile = rig.profile();
    profile.CurrentDPILevelValue = 5;
    profile.PollingRateValue = {1, 0, 0};
    profile.Lighting1ModeValue = {4, 0, 0};
    // Marks a Performance write as pending. While it is pending, report values must not overwrite
    // the profile.
    rig.session.SetWritePending(WriteGroup::Performance);
    const Bytes old = Q([](InputReport& r) {
        r.dpiLevel = 2;
        r.lightingSlot = 1;
    });
    // The report carries the mouse's old level 2, slot 1 and its own rate, and none of them
    // replaces the user's 5, 1 and 4.
    rig.session.ApplyInputReport(M::Wired, old);
    EXPECT_EQ(profile.CurrentDPILevelValue, 5);
    EXPECT_EQ(profile.PollingRateValue[0], 1);
    EXPECT_EQ(profile.Lighting1ModeValue[0], 4);
    EXPECT_EQ(rig.state.lastDpiLevel, 2) << "what the mouse has is still followed";

    // The write sends the pending values and ends the pending state, so the later report's level 3
    // is applied.
    rig.session.WriteProfileToDevice();
    EXPECT_EQ(rig.mouse.Settings(), PayloadSettings(profile, rig.table));
    // With nothing on its way, the mouse's own changes count again.
    rig.session.ApplyInputReport(M::Wired, Q([](InputReport& r) { r.dpiLevel = 3; }));
    EXPECT_EQ(profile.CurrentDPILevelValue, 3);
}

// ---- sensor change ----

AppSettings SettingsOnDisk(const SessionRig& rig) {
    AppSettings settings;
    CStdioFileEx file;
    EXPECT_TRUE(
        file.Open(AppSettings::FilePath(rig.folder.DataFolder()), CStdioFileEx::Mode::Read));
    EXPECT_TRUE(settings.ReadFrom(file));
    return settings;
}

TEST(SensorChange, ANewSensorResetsTheDpiBlockOfEveryProfileAndSavesEverything) {
    SessionRig rig;
    // Every slot gets its own X values, level 6, a non-default first indication colour and a
    // debounce of 9. This shows both the reset of every slot and the survival of pairs outside the
    // DPI block.
    rig.store.settings().selectedTab = 2;
    rig.store.settings().SetDecimal(AppSettings::kCurrentProfile, 2);
    for (int slot = 0; slot < kProfileCount; ++slot) {
        ProfileImage& p = rig.store.profile(slot);
        p.XYSettingValueX.fill(static_cast<std::uint16_t>(slot + 1));
        p.CurrentDPILevelValue = 6;
        p.DPILevelIndication[0] = MakeColour(1, 1, 1);
        p.SetPairValue(kPairKeyDebounce, u"9");  // not part of the DPI block
    }

    // The way it arrives: a report names the sensor, the session carries the change out.
    const FollowUps followUps =
        rig.session.ApplyInputReport(M::Wired, Q([](InputReport& r) { r.sensorCode = 0x35; }));
    // Code 0x35 names a sensor other than the stored 0x3220, so exactly one ChangeSensor follow-up
    // comes back.
    ASSERT_EQ(followUps, (FollowUps{{K::ChangeSensor, {}, 0x35}}));
    // The change happens only here, when the session runs the follow-up.
    rig.session.RunFollowUp(followUps[0]);

    // The new id 0x3335 and the kPreST value 0xCCCA are held in memory and written to the settings
    // file, which is read back to check.
    EXPECT_EQ(rig.store.sensorId(), 0x3335);
    EXPECT_EQ(rig.store.settings().Value(AppSettings::kSensor), u"0x3335");
    EXPECT_EQ(rig.store.settings().Value(AppSettings::kPreST), u"0xCCCA");
    const AppSettings onDisk = SettingsOnDisk(rig);
    EXPECT_EQ(onDisk.Value(AppSettings::kSensor), u"0x3335");
    EXPECT_EQ(onDisk.Value(AppSettings::kPreST), u"0xCCCA");
    EXPECT_EQ(onDisk.Value(AppSettings::kCurrentProfile), u"2") << "the current slot is kept";

    // Every slot gets these eight indexes on both axes, level 2, and a first indication colour of
    // 0xFF, 0, 0. Debounce 9 is kept, and each profile file is rewritten to match
    // Utf16File(FormatProfileText(p)).
    const std::array<std::uint16_t, 8> indexes = {3, 7, 15, 31, 63, 159, 159, 159};
    for (int slot = 0; slot < kProfileCount; ++slot) {
        SCOPED_TRACE(slot);
        const ProfileImage& p = rig.store.profile(slot);
        EXPECT_EQ(p.XYSettingValueX, indexes);
        EXPECT_EQ(p.XYSettingValueY, indexes);
        EXPECT_EQ(p.CurrentDPILevelValue, 2);
        EXPECT_EQ(p.DPILevelIndication[0], MakeColour(0xFF, 0, 0));
        EXPECT_EQ(p.PairValue(kPairKeyDebounce), u"9");
        EXPECT_EQ(ReadBytes(rig.ProfilePath(slot)), Utf16File(FormatProfileText(p)));
    }
    // The rig's table grows from the 80 entries it has with sensor 0x3220 to 160, gains the extra
    // panel, and ends with code 189.
    EXPECT_EQ(rig.table.count, 160u);
    EXPECT_TRUE(rig.table.extraPanel);
    EXPECT_EQ(rig.table.codes[159], 189);
    EXPECT_TRUE(rig.mouse.Transfers().empty()) << "nothing is written to the mouse";
}

TEST(SensorChange, TheSameSensorOrAnUnknownCodeChangesAndWritesNothing) {
    // 0x20 names the stored sensor 0x3220, and 0x33, 0x00 and 0xFF are codes the session does not
    // change to. Each must return false.
    for (const std::uint8_t code : std::array<std::uint8_t, 4>{0x20, 0x33, 0x00, 0xFF}) {
        SCOPED_TRACE(int{code});
        SessionRig rig;
        ASSERT_EQ(rig.store.sensorId(), 0x3220);
        std::vector<std::filesystem::path> files = {
            ToPath(AppSettings::FilePath(rig.folder.DataFolder()))};
        for (int slot = 0; slot < kProfileCount; ++slot) {
            files.push_back(rig.ProfilePath(slot));
        }
        for (const auto& file : files) {
            // Each file is overwritten with a marker, so any rewrite of the settings or profiles
            // would show.
            WriteBytes(file, "untouched");
        }
        const ProfileTable before = rig.store.profiles();

        EXPECT_FALSE(rig.session.ApplySensorCode(code));
        EXPECT_EQ(rig.store.sensorId(), 0x3220);
        EXPECT_EQ(rig.store.settings().Value(AppSettings::kSensor), u"0x3220");
        EXPECT_TRUE(rig.store.profiles() == before);
        // The table keeps its 80 entries.
        EXPECT_EQ(rig.table.count, 80u);
        for (const auto& file : files) {
            EXPECT_EQ(ReadBytes(file), "untouched") << file;
        }
    }
}

// ---- factory reset ----

TEST(FactoryReset, ResetsTheCurrentProfileOnlyKeepingItsNameAndRecordsIt) {
    SessionRig rig;
    rig.store.settings().selectedTab = 3;
    rig.store.settings().SetDecimal(AppSettings::kCurrentProfile, 3);
    // Slot 3 is the current slot and the only one reset.
    ASSERT_EQ(rig.store.CurrentSlot(), 3);
    ProfileImage& current = rig.store.profile(3);
    current.SetPairValue(kPairProfileName, u"My aim profile");
    current.keys[2].value = MakeCode(FunctionClass::KeyboardKey, 0, 0x2C);
    current.keys[0].URL = u"/usr/bin/app";
    current.PollingRateValue = {6, 0, 0};
    current.XYSettingValueX[0] = 50;
    current.DPILevelIndication[0] = MakeColour(1, 2, 3);
    current.Lighting1ModeValue = {4, 0, 0};
    // The changes span buttons, URL, rate, DPI, colour, lighting and power, so the comparison with
    // the defaults covers each area.
    current.SetPairValue(kPairPowerDownTime, u"9");
    // Another slot changed in memory since its file was written: the reset must not save it.
    rig.store.profile(1).SetPairValue(kPairProfileName, u"edited, not saved");
    // Records a baseline of the changed profile and clears the wire, so only the reset's frames
    // and waits are counted.
    rig.session.RecordBaseline();
    rig.ClearWire();

    const ProfileTable before = rig.store.profiles();
    std::array<std::string, kProfileCount> filesBefore;
    for (int slot = 0; slot < kProfileCount; ++slot) {
        filesBefore[static_cast<size_t>(slot)] = ReadBytes(rig.ProfilePath(slot));
    }

    const auto result = rig.session.FactoryReset();
    // One command was sent and it was acknowledged.
    EXPECT_EQ(result.commands, 1);
    EXPECT_EQ(result.unacknowledged, 0);

    const auto sent = SentFrames(rig.mouse);
    ASSERT_EQ(sent.size(), 1u);
    Bytes reset(32, 0);
    // The reset frame is these six bytes followed by zeros up to 32 bytes. It is sent once and
    // followed by a single 60 ms wait.
    const std::uint8_t head[] = {0x06, 0x0F, 0x01, 0x01, 0x16, 0xFF};
    std::copy(std::begin(head), std::end(head), reset.begin());
    EXPECT_EQ(sent[0].bytes, reset);
    EXPECT_EQ(WaitsMs(rig.clock), std::vector<int>{60});

    ProfileImage expected;
    // The expected profile is the defaults for slot 3 with the rig's language and the stored
    // sensor 0x3220, with only the profile name put back.
    ResetProfileToDefaults(expected, 3, rig.language, 0x3220);
    expected.SetPairValue(kPairProfileName, u"My aim profile");
    EXPECT_EQ(rig.store.profile(3), expected);
    EXPECT_EQ(ReadBytes(rig.ProfilePath(3)), Utf16File(FormatProfileText(expected)));
    // The other slots keep both their memory and their files. This includes slot 1's unsaved edit,
    // which stays in memory and is not written.
    for (const int slot : {0, 1, 2, 4}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(rig.store.profile(slot), before[static_cast<size_t>(slot)]);
        EXPECT_EQ(ReadBytes(rig.ProfilePath(slot)), filesBefore[static_cast<size_t>(slot)]);
    }

    // The mouse holds its own defaults, and so does the baseline: a write of everything sends
    // only the lighting, which a recording always leaves to the next write.
    const DeviceBaseline& baseline = rig.session.baseline();
    EXPECT_EQ(baseline.buttons, BuildButtonsPayload(expected));
    // After the reset the baseline is built from the defaults, so only the lighting, left unset,
    // differs from what a write would send.
    EXPECT_EQ(baseline.dpiLevels, BuildDpiLevelsPayload(expected, rig.table));
    EXPECT_EQ(baseline.pollingRate, BuildPollingRatePayload(expected));
    EXPECT_EQ(baseline.power, BuildPowerPayload(expected));
    EXPECT_FALSE(baseline.lighting.has_value());
    rig.ClearWire();
    rig.session.SetAllWritePending();
    rig.session.WriteProfileToDevice();
    EXPECT_EQ(SentLabels(rig.mouse), std::vector<std::string>{"06/01"});
    EXPECT_EQ(WaitsMs(rig.clock), (std::vector<int>{60, 60, 60}))
        << "two pauses for the unchanged buttons, then the lighting";
    // The mouse ends up holding the defaults.
    EXPECT_EQ(rig.mouse.Settings(), PayloadSettings(expected, rig.table));
}

TEST(FactoryReset, AMouseThatNeverAnswersStillGetsItsProfileReset) {
    sim::Options options;
    // The simulated mouse never acknowledges, so the frame is retried.
    options.neverAcknowledge = true;
    SessionRig rig(options);
    rig.profile().SetPairValue(kPairKeyDebounce, u"9");
    const auto result = rig.session.FactoryReset();
    // The reset frame goes out four times in all.
    EXPECT_EQ(SentLabels(rig.mouse), std::vector<std::string>(4, "0F/01"));
    EXPECT_EQ(result.commands, 1) << "one command, however often it was sent";
    EXPECT_EQ(result.unacknowledged, 1);
    // The profile is reset regardless: debounce 9 returns to the default 2, both in the profile
    // and in the baseline.
    EXPECT_EQ(rig.profile().PairValue(kPairKeyDebounce), u"2");
    EXPECT_EQ(rig.session.baseline().debounce, 2);
}

}  // namespace
}  // namespace tarvex::test

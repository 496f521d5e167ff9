// Input reports, pairing and time.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <thread>
#include <utility>

#include "device/SensorDpiTable.h"

#include "sim/SimTestSupport.h"

namespace tarvex::sim::test {
namespace {

using M = ConnectionMode;

// Adds two helpers to MouseFixture: a start with every connection plugged, and a drain that
// empties one handle's queue.
class InputTest : public MouseFixture {
  protected:
    // Overwrites whatever plugged list the caller passed, so tests using it always have the wired,
    // receiver and Bluetooth LE devices; the state cases below expect the default bytes after each
    // call, so each call must leave the mouse in its default state.
    void StartAllThree(Options options = {}) {
        options.plugged = {M::Wired, M::Receiver, M::Ble};
        Start(options);
    }

    // Every report queued for `input` right now.
    std::vector<Bytes> Drain(HidHandle& input) {
        std::vector<Bytes> reports;
        for (;;) {
            // Reads until the first outcome that is not a report; only a timeout counts as an
            // empty queue, and any other outcome fails the test while the reports gathered so far
            // are still returned.
            auto outcome = Read(input);
            if (outcome.result != HidReadResult::Report) {
                EXPECT_EQ(outcome.result, HidReadResult::Timeout);
                return reports;
            }
            reports.push_back(outcome.bytes);
        }
    }
};

// One row per state setter: the name shown in failure traces, the call made on the mouse, and the
// ten bytes the resulting report must carry.
struct StateCase {
    const char* name;
    std::function<void(VirtualMouse&)> act;
    // bytes 1 to 10 as the cable and Bluetooth LE devices send them; the receiver's byte 1 is
    // its online flag, 1 here
    std::array<std::uint8_t, 10> bytes;
};

TEST_F(InputTest, EachStateMethodSendsOneStateReportToEveryDevice) {
    // The first row is the default state (byte 1 is 1, DPI level 2, rate code 0x01, battery 100,
    // charging 0, lighting slot 1, launch key 0, rate class 8, sensor 0x20, tenth button 1); each
    // later row differs from it only where its setter writes, so the DPI button moves the level
    // from 2 to 3.
    const StateCase cases[] = {
        {"current state",
         [](VirtualMouse& m) { m.EmitState(); },
         {1, 2, 0x01, 100, 0, 1, 0, 8, 0x20, 1}},
        {"DPI button",
         [](VirtualMouse& m) { m.PressDpiButton(); },
         {1, 3, 0x01, 100, 0, 1, 0, 8, 0x20, 1}},
        {"polling rate",
         [](VirtualMouse& m) { m.SetPollingRateCode(0x14); },
         {1, 2, 0x14, 100, 0, 1, 0, 8, 0x20, 1}},
        {"lighting slot",
         [](VirtualMouse& m) { m.SetLightingSlot(6); },
         {1, 2, 0x01, 100, 0, 6, 0, 8, 0x20, 1}},
        {"battery",
         [](VirtualMouse& m) { m.SetBattery(40, 2); },
         {1, 2, 0x01, 40, 2, 1, 0, 8, 0x20, 1}},
        {"sensor",
         [](VirtualMouse& m) { m.SetSensorCode(0x35); },
         {1, 2, 0x01, 100, 0, 1, 0, 8, 0x35, 1}},
        {"tenth button",
         [](VirtualMouse& m) { m.SetTenthButton(false); },
         {1, 2, 0x01, 100, 0, 1, 0, 8, 0x20, 0}},
        {"rate class",
         [](VirtualMouse& m) { m.SetReceiverRateClass(4); },
         {1, 2, 0x01, 100, 0, 1, 0, 4, 0x20, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new start per case resets the mouse, so each case's expected bytes hold only its own
        // change.
        StartAllThree();
        // The handles open before the action because a handle receives only reports emitted after
        // it was opened.
        auto wired = Open(M::Wired, "input");
        auto receiver = Open(M::Receiver, "input");
        auto ble = Open(M::Ble, "input");
        // A second collection on the same device, showing that state reports reach only the input
        // collections.
        auto keyboard = Open(M::Wired, "keyboard");
        c.act(*mouse_);
        // The ten bytes land at report indexes 1 to 10, as the later tests index them: byte 2 is
        // the DPI level and byte 4 the battery.
        const Bytes expected = Report(c.bytes);
        for (auto* input : {wired.get(), receiver.get(), ble.get()}) {
            EXPECT_EQ(Drain(*input), std::vector<Bytes>{expected});
        }
        EXPECT_TRUE(Drain(*keyboard).empty()) << "the keyboard collection carries no report 4";
    }
}

TEST_F(InputTest, StateMethodsChangeTheLiveState) {
    // From the default level 2 the button moves to level 3.
    mouse_->PressDpiButton();
    mouse_->SetPollingRateCode(0x02);
    mouse_->SetLightingSlot(4);
    mouse_->SetBattery(55, 1);
    mouse_->SetSensorCode(0x11);
    mouse_->SetTenthButton(false);
    mouse_->SetReceiverRateClass(2);
    // The setters change the live state whether or not any handle is open; nothing is read in this
    // test.
    mouse_->SetOnlineThroughReceiver(false);
    MouseLiveState expected;
    expected.onlineThroughReceiver = false;
    expected.dpiLevel = 3;
    expected.rateCode = 0x02;
    expected.battery = 55;
    expected.charging = 1;
    expected.lightingSlot = 4;
    expected.rateClass = 2;
    expected.sensorCode = 0x11;
    expected.tenthButton = false;
    EXPECT_EQ(mouse_->LiveState(), expected);
    const MouseSettings settings = mouse_->Settings();
    EXPECT_EQ(settings.dpiLevels[0], 3) << "the live level is the stored level";
    EXPECT_EQ(settings.pollingRate, 0x02);
    EXPECT_EQ(settings.lighting[1], 4);
}

TEST_F(InputTest, LaunchIsOneReportWithTheKeyThenOneWithZero) {
    auto input = Open(M::Wired, "input");
    // Launch queues two reports at once: the first carries key 6 at byte 7, the second clears it,
    // and both are otherwise the default state.
    mouse_->FireLaunch(6);
    EXPECT_EQ(Drain(*input), (std::vector<Bytes>{Report({1, 2, 1, 100, 0, 1, 6, 8, 0x20, 1}),
                                                 Report({1, 2, 1, 100, 0, 1, 0, 8, 0x20, 1})}));
}

TEST_F(InputTest, DpiButtonSkipsDisabledLevelsAndWraps) {
    auto feature = Open(M::Wired, "feature");
    auto input = Open(M::Wired, "input");
    Bytes levels = {5, 0b0010'0101};  // levels 0, 2 and 5 enabled, 5 current
    levels.resize(18, 1);
    ASSERT_EQ(Send(*feature, FrameBytes(Command::WriteDpiLevels, 0x02, levels)), 1);
    std::vector<std::uint8_t> seen;
    // From current level 5 the next enabled level wraps to 0, then comes 2, then 5, then 0 again,
    // skipping the disabled levels 1, 3 and 4.
    for (int press = 0; press < 4; ++press) {
        mouse_->PressDpiButton();
        const auto reports = Drain(*input);
        ASSERT_EQ(reports.size(), 1u);
        // Byte 2 of each report is the DPI level.
        seen.push_back(reports[0][2]);
    }
    EXPECT_EQ(seen, (std::vector<std::uint8_t>{0, 2, 5, 0}));
}

TEST_F(InputTest, ReceiverPassesNothingOnWhileTheMouseIsOffline) {
    StartAllThree();
    auto wired = Open(M::Wired, "input");
    auto receiver = Open(M::Receiver, "input");
    // Going offline sends one report through the receiver with byte 1 set to 0.
    mouse_->SetOnlineThroughReceiver(false);
    EXPECT_EQ(Drain(*receiver), std::vector<Bytes>{Report({0, 2, 1, 100, 0, 1, 0, 8, 0x20, 1})});
    EXPECT_TRUE(Drain(*wired).empty()) << "the cable knows nothing of the radio";

    // While offline, the receiver passes no setter or launch reports, but the cable still gets all
    // three: one for the battery and two for the launch.
    mouse_->SetBattery(50, 0);
    mouse_->FireLaunch(2);
    EXPECT_TRUE(Drain(*receiver).empty());
    EXPECT_EQ(Drain(*wired).size(), 3u);

    // An explicit EmitState still goes out through the receiver while offline, carrying the flag 0
    // and the battery 50 set above; coming back online emits a report with the flag 1.
    mouse_->EmitState();
    EXPECT_EQ(Drain(*receiver), std::vector<Bytes>{Report({0, 2, 1, 50, 0, 1, 0, 8, 0x20, 1})});
    mouse_->SetOnlineThroughReceiver(true);
    EXPECT_EQ(Drain(*receiver), std::vector<Bytes>{Report({1, 2, 1, 50, 0, 1, 0, 8, 0x20, 1})});
}

TEST_F(InputTest, HandleSeesOnlyReportsEmittedAfterItWasOpened) {
    // The battery report emitted between the two opens reaches only the early handle, so the early
    // handle gets 2 reports and the late one 1.
    auto early = Open(M::Wired, "input");
    mouse_->SetBattery(90, 0);
    auto late = Open(M::Wired, "input");
    EXPECT_TRUE(Drain(*late).empty());
    mouse_->SetBattery(80, 0);
    EXPECT_EQ(Drain(*early).size(), 2u);
    EXPECT_EQ(Drain(*late).size(), 1u);
}

TEST_F(InputTest, AnnounceOnOpenQueuesTheCurrentStateToANewInputHandle) {
    Options options;
    options.announceOnOpen = true;
    options.plugged = {M::Receiver};
    Start(options);
    // This report is emitted before the input handle exists, so the one report read below is the
    // announce on open carrying sensor 0x27; opening the feature handle afterwards adds nothing to
    // the input queue.
    mouse_->SetSensorCode(0x27);
    auto input = Open(M::Receiver, "input");
    auto feature = Open(M::Receiver, "feature");
    EXPECT_EQ(Drain(*input), std::vector<Bytes>{Report({1, 2, 1, 100, 0, 1, 0, 8, 0x27, 1})});
}

TEST_F(InputTest, RawBytesArriveAsTheyAre) {
    auto input = Open(M::Wired, "input");
    // Forty distinct byte values, so a cut shows exactly which bytes were kept.
    Bytes garbage(40);
    for (size_t i = 0; i < garbage.size(); ++i) {
        garbage[i] = static_cast<std::uint8_t>(0xA0 + i);
    }
    // Raw bytes are queued without any check of id or length; reads return them as given, except
    // that anything longer than the buffer is cut to its first 32 bytes.
    mouse_->EmitRaw(M::Wired, {0x07, 1, 2, 3});     // another report id
    mouse_->EmitRaw(M::Wired, {0x04, 0x01, 0x05});  // a short report 4
    mouse_->EmitRaw(M::Wired, garbage);             // longer than the buffer
    mouse_->EmitRaw(M::Ble, {0x04});                // not plugged: dropped
    EXPECT_EQ(Drain(*input), (std::vector<Bytes>{Bytes{0x07, 1, 2, 3}, Bytes{0x04, 0x01, 0x05},
                                                 Bytes(garbage.begin(), garbage.begin() + 32)}));
}

TEST_F(InputTest, PairingDropsTheMouseAtOnceAndBringsItBackAfterTheDelay) {
    Options options;
    options.plugged = {M::Receiver};
    Start(options);
    auto feature = Open(M::Receiver, "feature");
    auto input = Open(M::Receiver, "input");
    // Reads the status feature report; the reply is prefilled with 0xFF so a byte the device
    // leaves unwritten cannot pass for 0 or 1, and byte 5 is the value expected to go to 0 on
    // pairing and back to 1.
    auto status = [&] {
        Bytes reply(kFrameLength, 0xFF);
        reply[0] = kReportStatus;
        EXPECT_TRUE(feature->GetFeature(reply));
        return reply[5];
    };
    // Moving to 100 ms first lets the later clock check show that the pairing write itself does
    // not move the clock.
    clock_.Advance(milliseconds(100));
    // The pairing write drops the mouse at once: status byte 5 goes to 0 and one offline report
    // with byte 1 at 0 is queued.
    ASSERT_TRUE(feature->SetFeature(Bytes{0xBC, 3, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(status(), 0);
    auto offline = Read(*input);
    ASSERT_EQ(offline.result, HidReadResult::Report);
    EXPECT_EQ(offline.bytes, Report({0, 2, 1, 100, 0, 1, 0, 8, 0x20, 1}));
    EXPECT_EQ(clock_.Now(), milliseconds(100));

    // With the default delay of 1500 ms the comeback falls at 100 + 1500 = 1600 ms, and the
    // blocked read jumps the virtual clock there instead of waiting.
    auto online = Read(*input, kForever);  // the reader moves the virtual clock
    ASSERT_EQ(online.result, HidReadResult::Report);
    EXPECT_EQ(online.bytes, Report({1, 2, 1, 100, 0, 1, 0, 8, 0x20, 1}));
    EXPECT_EQ(clock_.Now(), milliseconds(1600));
    EXPECT_EQ(status(), 1);
    EXPECT_TRUE(clock_.Waits().empty()) << "the mouse's time is not a wait of the program";

    // Another byte 1 asks for nothing.
    ASSERT_TRUE(feature->SetFeature(Bytes{0xBC, 2, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(Drain(*input).empty());
    EXPECT_EQ(status(), 1);
}

TEST_F(InputTest, PairingComebackRunsOnFeatureTransfersAndFollowsTheDelayOption) {
    Options options;
    options.plugged = {M::Receiver};
    options.pairingDelay = milliseconds(300);
    Start(options);
    auto feature = Open(M::Receiver, "feature");
    // With a 300 ms delay the comeback is due at 300 ms; nothing reads an input handle here, so
    // only the feature transfers can bring it about.
    ASSERT_TRUE(feature->SetFeature(Bytes{0xBC, 3, 0, 0, 0, 0, 0, 0}));
    clock_.Advance(milliseconds(299));
    // Send gives 0 at 299 ms and 1 at exactly 300 ms, so the comeback is applied during a transfer
    // once its time is reached.
    EXPECT_EQ(Send(*feature, FrameBytes(Command::WriteDebounce, 0x01, {5})), 0);
    clock_.Advance(milliseconds(1));
    EXPECT_EQ(Send(*feature, FrameBytes(Command::WriteDebounce, 0x01, {5})), 1);
    EXPECT_TRUE(mouse_->LiveState().onlineThroughReceiver);
}

// One read scenario: whether pairing schedules an event, which device is read, the read's timeout,
// and the outcome and clock time expected afterwards.
struct TimeoutCase {
    const char* name;
    bool pairing;  // schedules the receiver's comeback at 1500 ms
    M readFrom;
    milliseconds timeout;
    HidReadResult result;
    milliseconds clockAfter;
};

TEST_F(InputTest, ReadsMoveTheVirtualClockToTheNextEventOrExactlyToTheDeadline) {
    // With the comeback at 1500 ms, a 1000 ms read times out at 1000, a 1500 ms read gets the
    // report exactly at its deadline, and a 5000 ms read returns early at 1500; a wired reader
    // never wakes for the receiver's event and waits out its full 2000 ms.
    const TimeoutCase cases[] = {
        {"nothing scheduled", false, M::Wired, milliseconds(250), HidReadResult::Timeout,
         milliseconds(250)},
        {"no wait at all", false, M::Wired, milliseconds(0), HidReadResult::Timeout,
         milliseconds(0)},
        {"event after the deadline", true, M::Receiver, milliseconds(1000), HidReadResult::Timeout,
         milliseconds(1000)},
        {"event at the deadline", true, M::Receiver, milliseconds(1500), HidReadResult::Report,
         milliseconds(1500)},
        {"event before the deadline", true, M::Receiver, milliseconds(5000), HidReadResult::Report,
         milliseconds(1500)},
        {"event for another device", true, M::Wired, milliseconds(2000), HidReadResult::Timeout,
         milliseconds(2000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own clock and mouse, so time starts at 0 rather than at the fixture
        // clock's time.
        VirtualClock clock;
        Options options;
        options.plugged = {M::Wired, M::Receiver};
        VirtualMouse mouse(clock, options);
        auto feature = mouse.Open("sim/receiver/feature");
        auto input = mouse.Open(PathOf(c.readFrom, "input"));
        if (c.pairing) {
            ASSERT_TRUE(feature->SetFeature(Bytes{0xBC, 3, 0, 0, 0, 0, 0, 0}));
            if (c.readFrom == M::Receiver) {
                // The pairing write also queues the offline report on the receiver; it is read
                // first so that only the comeback can satisfy the timed read below.
                ASSERT_EQ(Read(*input).result, HidReadResult::Report);  // the offline report
            }
        }
        EXPECT_EQ(Read(*input, c.timeout).result, c.result);
        EXPECT_EQ(clock.Now(), c.clockAfter);
        EXPECT_TRUE(clock.Waits().empty());
    }
}

TEST_F(InputTest, DemoEventsPlayWithinThreeSeconds) {
    auto input = Open(M::Wired, "input");
    // The loop stops at the first read that waits 5000 ms without a report, so the clock ends 5000
    // ms after the last report.
    mouse_->ScheduleDemoEvents();
    std::vector<std::pair<milliseconds, Bytes>> reports;
    for (;;) {
        auto outcome = Read(*input, milliseconds(5000));
        if (outcome.result != HidReadResult::Report) {
            break;
        }
        reports.emplace_back(clock_.Now(), outcome.bytes);
    }
    ASSERT_EQ(reports.size(), 6u);
    EXPECT_EQ(reports[0].second[2], 3) << "DPI button";
    EXPECT_EQ(reports[1].second[3], 0x08) << "polling rate: 1000 Hz to 125 Hz";
    EXPECT_EQ(reports[2].second[6], 2) << "lighting slot";
    EXPECT_EQ(reports[3].second[4], 90) << "battery";
    EXPECT_EQ(reports[4].second[7], 6) << "launch of key 6";
    EXPECT_EQ(reports[5].second[7], 0);
    // The first five reports come at strictly increasing times; the launch's two reports share one
    // time, checked next.
    for (size_t i = 1; i < 5; ++i) {
        EXPECT_LT(reports[i - 1].first, reports[i].first);
    }
    EXPECT_EQ(reports[4].first, reports[5].first);
    EXPECT_LE(reports[5].first, milliseconds(3000));
    EXPECT_EQ(clock_.Now(), reports[5].first + milliseconds(5000));
}

// Every report a handle gets within `span` of clock time, with the time it was read at.
std::vector<std::pair<milliseconds, Bytes>> ReadFor(VirtualClock& clock, HidHandle& input,
                                                    milliseconds span) {
    std::vector<std::pair<milliseconds, Bytes>> reports;
    // The end is fixed before the first read, and each read is given only what is left of the
    // span.
    const milliseconds end = clock.Now() + span;
    for (;;) {
        const milliseconds left = end - clock.Now();
        // Clamped at zero, so a read made with no time left does not wait and its timeout ends the
        // loop.
        auto outcome = Read(input, std::max(left, milliseconds(0)));
        if (outcome.result != HidReadResult::Report) {
            return reports;
        }
        reports.emplace_back(clock.Now(), outcome.bytes);
    }
}

TEST_F(InputTest, GarbageReportsComeOnTheClockAndAreTheSameForTheSameSeed) {
    Options options;
    options.plugged = {M::Wired, M::Receiver};
    // 200 reports every 50 ms puts report i at 50 × (i + 1) ms and the last at 10000 ms, well
    // inside the 20000 ms read below.
    options.garbageReports = 200;
    options.garbagePeriod = milliseconds(50);
    Start(options);
    auto wired = Open(M::Wired, "input");
    auto receiver = Open(M::Receiver, "input");
    // Only the wired handle is read; the receiver handle keeps every report queued for the
    // comparison further down.
    const auto reports = ReadFor(clock_, *wired, milliseconds(20000));
    ASSERT_EQ(reports.size(), 200u) << "as many as asked for, and no more";

    int inputId = 0;
    int outOfRange = 0;
    std::set<size_t> lengths;
    for (size_t i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& [time, bytes] = reports[i];
        EXPECT_EQ(time, milliseconds(50) * static_cast<long long>(i + 1));
        ASSERT_FALSE(bytes.empty());
        lengths.insert(bytes.size());
        // Only whole reports of id 4, at least 11 bytes long, are counted; short ones and those of
        // another id are skipped.
        if (bytes[0] != kReportInput || bytes.size() < 11) {
            continue;
        }
        ++inputId;
        // Out of range here means a DPI level above 7, a battery above 100 or a lighting slot
        // above 9.
        outOfRange += bytes[2] > 7 || bytes[4] > 100 || bytes[6] > 9 ? 1 : 0;
        // Never a launch of one of the user's programs, never another sensor.
        EXPECT_TRUE(bytes[7] == 0 || bytes[7] > 10) << int{bytes[7]};
        EXPECT_TRUE(!SensorIdOfCode(bytes[9]) || bytes[9] == 0x20) << int{bytes[9]};
    }
    // Mostly whole reports 4 that the program applies, many with values out of their range;
    // some short, long or of another id.
    EXPECT_GT(inputId, 100);
    EXPECT_LT(inputId, 200);
    EXPECT_GT(outOfRange, 50);
    EXPECT_GT(lengths.size(), 5u);
    EXPECT_EQ(*lengths.rbegin(), kInputReportBytes) << "cut to the read buffer";

    // The receiver got the same reports, and another mouse with the same seed sends them again.
    std::vector<Bytes> sent;
    for (const auto& report : reports) {
        sent.push_back(report.second);
    }
    EXPECT_EQ(Drain(*receiver), sent);
    // A second mouse on its own clock with the same options, and so the same seed, must send the
    // identical sequence.
    VirtualClock otherClock;
    VirtualMouse same(otherClock, options);
    auto again = same.Open("sim/wired/input");
    std::vector<Bytes> repeated;
    for (const auto& report : ReadFor(otherClock, *again, milliseconds(20000))) {
        repeated.push_back(report.second);
    }
    EXPECT_EQ(repeated, sent);

    // Changing only the seed keeps the count at 200 but changes the contents.
    options.garbageSeed = 99;
    VirtualClock thirdClock;
    VirtualMouse other(thirdClock, options);
    auto differs = other.Open("sim/wired/input");
    std::vector<Bytes> otherSeed;
    for (const auto& report : ReadFor(thirdClock, *differs, milliseconds(20000))) {
        otherSeed.push_back(report.second);
    }
    EXPECT_EQ(otherSeed.size(), 200u);
    EXPECT_NE(otherSeed, sent);
}

TEST_F(InputTest, GarbageCanBeStartedLaterAndReplacesWhatIsStillDue) {
    auto input = Open(M::Wired, "input");
    // The second call replaces the ten reports still due: three reports 30 ms apart land at 30, 60
    // and 90 ms, and none of the 100 ms series arrives within the 5000 ms read.
    mouse_->GarbageReports(10, milliseconds(100));
    mouse_->GarbageReports(3, milliseconds(30));
    const auto reports = ReadFor(clock_, *input, milliseconds(5000));
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports.back().first, milliseconds(90));
}

TEST(VirtualMouseRealClock, BlockedReaderWakesForAReportFromAnotherThread) {
    RealClock clock;
    VirtualMouse mouse(clock);
    auto input = mouse.Open("sim/wired/input");
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(Read(*input, milliseconds(0)).result, HidReadResult::Timeout);
    // Starts as Gone so the checks fail if the reader's read never stored its outcome.
    ReadOutcome outcome{HidReadResult::Gone, {}};
    // The handle is open before the thread starts, so the battery report is queued whether the
    // reader is already blocked or reads only after the report arrives.
    std::thread reader([&] { outcome = Read(*input, kForever); });
    mouse.SetBattery(20, 1);
    reader.join();
    EXPECT_EQ(outcome.result, HidReadResult::Report);
    EXPECT_EQ(outcome.bytes, Report({1, 2, 1, 20, 1, 1, 0, 8, 0x20, 1}));
}

}  // namespace
}  // namespace tarvex::sim::test

/*
 * Tests DeviceLink on top of SessionRig's virtual mouse. ScanDevices enumerates HID interfaces
 * through a backend and sets or clears each connection mode's feature handle in the session. It
 * returns the ScanEffects the interface must carry out: timers, status images and rate controls.
 * It also starts at most one reader per connected mode. Readers hand each report to a callback
 * that only queues it; the test thread later applies queued reports with ApplyInputReport.
 * ShapedBackend sits between the link and the mouse to put junk interfaces first or hide feature
 * collections. LinkRig clears every handle first, so the first scan sees each plugged mode as
 * newly connected.
 */
#include "device/DeviceLink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "SessionRig.h"

namespace tarvex {

// gtest calls this to print a ScanEffect in failure messages. kNames is indexed by the kind's
// integer value, so it must list names in the enumeration's order. The milliseconds appear only
// when nonzero.
inline void PrintTo(const ScanEffect& e, std::ostream* os) {
    static constexpr const char* kNames[] = {
        "StartTimer",  "ShowStatusImage",   "HideStatusImage",  "UnlockControl",
        "LockControl", "CollapseRatePanel", "RepaintStatusArea"};
    *os << kNames[static_cast<int>(e.kind)] << "(" << e.id;
    if (e.milliseconds != 0) {
        *os << ", " << e.milliseconds << " ms";
    }
    *os << ")";
}

namespace {

using test::SessionRig;
using Kind = ScanEffect::Kind;
using Effects = std::vector<ScanEffect>;

// The virtual mouse as the scan sees it, with its collections filtered or junk put in front.
class ShapedBackend final : public HidBackend {
  public:
    // Everything except Enumerate is forwarded unchanged to the wrapped backend, so opened handles
    // are the virtual mouse's own.
    explicit ShapedBackend(HidBackend& inner) : inner_(inner) {}
    std::vector<HidInterfaceInfo> Enumerate() override {
        // `junk` copies of one fake interface come first, pushing the real interfaces to higher
        // indices. With 148 junk entries, the mouse's first collection sits at index 148.
        std::vector<HidInterfaceInfo> out(junk,
                                          HidInterfaceInfo{"junk", 0x1234, 0x5678, 0, 1, 2, 8});
        for (HidInterfaceInfo& info : inner_.Enumerate()) {
            // With hideFeatures set, interfaces on the feature usage page are dropped and only the
            // input ones reach the scan.
            if (!(hideFeatures && info.usagePage == kFeatureUsagePage)) {
                out.push_back(std::move(info));
            }
        }
        return out;
    }
    std::unique_ptr<HidHandle> Open(const std::string& path) override { return inner_.Open(path); }
    bool IsVirtual() const override { return true; }
    void SetEventSink(HidEventSink sink) override { inner_.SetEventSink(std::move(sink)); }

    // Both fields are read on each Enumerate call, so they must be set before ScanDevices.
    size_t junk = 0;
    bool hideFeatures = false;

  private:
    // Held by reference: the wrapped backend must outlive this object.
    HidBackend& inner_;
};

// A session whose devices nobody has opened yet, with a link that finds them.
struct LinkRig {
    // Member order matters: backend refers to session.mouse, and link pushes into queue, so both
    // are declared before their users.
    explicit LinkRig(std::vector<ConnectionMode> plugged)
        : session(Options(std::move(plugged))), backend(session.mouse) {
        // Clearing every handle and connected flag makes the session look as if nothing was ever
        // opened.
        for (const ConnectionMode mode : kAllModes) {
            session.connection.SetFeatureHandle(mode, nullptr);
        }
        session.state.connected.fill(false);
    }
    static sim::Options Options(std::vector<ConnectionMode> plugged) {
        sim::Options options;
        options.plugged = std::move(plugged);
        return options;
    }

    // Applies every report the readers passed on, in order, until none comes for a while.
    std::vector<ReportFollowUp> ApplyReports(size_t expected) {
        std::vector<ReportFollowUp> followUps;
        for (size_t i = 0; i < expected; ++i) {
            const std::optional<ListenedReport> report = queue.Pop(std::chrono::seconds(10));
            if (!report) {
                ADD_FAILURE() << "report " << i << " of " << expected << " never came";
                break;
            }
            for (const ReportFollowUp& f :
                 session.session.ApplyInputReport(report->mode, report->bytes)) {
                followUps.push_back(f);
            }
        }
        return followUps;
    }

    SessionRig session;
    ShapedBackend backend;
    ReportQueue queue;
    // The callback only queues the report. Applying it is left to ApplyReports on the test thread.
    DeviceLink link{backend, session.session, [this](const ListenedReport& r) { queue.Push(r); }};
};

// Waits (without sleeping) until a reader has ended.
bool EventuallyIdle(const DeviceLink& link, ConnectionMode mode) {
    // This polls with yield instead of sleeping, giving up after 10 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (link.ListenerBusy(mode)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

// Counts get_feature transfers on this mode whose first byte is kReportStatus, that is, status
// requests.
size_t StatusQueries(const sim::VirtualMouse& mouse, ConnectionMode mode) {
    size_t n = 0;
    for (const sim::Transfer& t : mouse.Transfers()) {
        n += t.op == "get_feature" && t.mode == mode && !t.bytes.empty() &&
                     t.bytes[0] == kReportStatus
                 ? 1
                 : 0;
    }
    return n;
}

// Wired plus receiver shows the wired image only. Both modes get a handle and a busy reader.
TEST(DeviceLinkScan, WiredAndReceiverShowTheWiredImageAndListenToBoth) {
    LinkRig rig({ConnectionMode::Wired, ConnectionMode::Receiver});
    const Effects effects = rig.link.ScanDevices();
    const Effects expected = {
        {Kind::StartTimer, kTimerBattery, 1000},  {Kind::ShowStatusImage, kStatusImageWired},
        {Kind::HideStatusImage, kStatusImageBle}, {Kind::HideStatusImage, kStatusImageReceiver},
        {Kind::UnlockControl, kRatePanelHeader},  {Kind::RepaintStatusArea},
        {Kind::StartTimer, kTimerLink, 1000},
    };
    EXPECT_EQ(effects, expected);
    EXPECT_TRUE(rig.session.connection.HasFeatureHandle(ConnectionMode::Wired));
    EXPECT_TRUE(rig.session.connection.HasFeatureHandle(ConnectionMode::Receiver));
    EXPECT_TRUE(rig.link.ListenerBusy(ConnectionMode::Wired));
    EXPECT_TRUE(rig.link.ListenerBusy(ConnectionMode::Receiver));
    // The newly connected mode is asked for its status once; commands go to the cable.
    EXPECT_EQ(StatusQueries(rig.session.mouse, ConnectionMode::Wired), 1u);
    // The second scan finds nothing newly connected, so no new status request goes out.
    rig.session.mouse.ClearTransfers();
    rig.link.ScanDevices();
    EXPECT_EQ(StatusQueries(rig.session.mouse, ConnectionMode::Wired), 0u);
    // Although the receiver is connected too, every transfer of the profile write must use the
    // cable.
    rig.session.session.SetWritePending(WriteGroup::Power);
    rig.session.profile().SetPairValue(kPairPowerDownTime, u"5");
    rig.session.session.WriteProfileToDevice();
    for (const sim::Transfer& t : rig.session.mouse.Transfers()) {
        EXPECT_EQ(t.mode, ConnectionMode::Wired);
    }
}

// Every row expects the same frame: the battery timer, three status-image effects, the row's own
// middle effects, the repaint, then the link timer.
TEST(DeviceLinkScan, StatusImageAndRateControlsByMode) {
    struct Case {
        const char* what;
        std::vector<ConnectionMode> plugged;
        std::uint8_t rateClass;
        Effects middle;  // between the status images and the repaint
    };
    // unlockRates(n) unlocks n rate controls counted from kFirstRateControl, then the panel
    // header. For example, class 4 gives 6 controls.
    const auto unlockRates = [](int count) {
        Effects e;
        for (int i = 0; i < count; ++i) {
            e.push_back({Kind::UnlockControl, kFirstRateControl + i});
        }
        e.push_back({Kind::UnlockControl, kRatePanelHeader});
        return e;
    };
    const Case cases[] = {
        {"Bluetooth LE alone collapses and locks the rate panel",
         {ConnectionMode::Ble},
         8,
         {{Kind::CollapseRatePanel}, {Kind::LockControl, kRatePanelHeader}}},
        {"a class-8 receiver offers all seven rates",
         {ConnectionMode::Receiver},
         8,
         unlockRates(7)},
        {"a class-4 receiver offers six", {ConnectionMode::Receiver}, 4, unlockRates(6)},
        {"a class-2 receiver offers five", {ConnectionMode::Receiver}, 2, unlockRates(5)},
        {"a class-1 receiver unlocks none of them", {ConnectionMode::Receiver}, 1, unlockRates(0)},
        {"Bluetooth LE wins over the receiver",
         {ConnectionMode::Receiver, ConnectionMode::Ble},
         8,
         {{Kind::CollapseRatePanel}, {Kind::LockControl, kRatePanelHeader}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinkRig rig(c.plugged);
        rig.session.state.receiverRateClass = c.rateClass;
        const Effects effects = rig.link.ScanDevices();
        // A row counts as Bluetooth LE when its middle part begins with the panel collapse.
        const bool ble = c.middle.front().kind == Kind::CollapseRatePanel;
        Effects expected = {
            {Kind::StartTimer, kTimerBattery, 1000},
            {ble ? Kind::HideStatusImage : Kind::HideStatusImage, kStatusImageWired},
            {ble ? Kind::ShowStatusImage : Kind::HideStatusImage, kStatusImageBle},
            {ble ? Kind::HideStatusImage : Kind::ShowStatusImage, kStatusImageReceiver}};
        expected.insert(expected.end(), c.middle.begin(), c.middle.end());
        expected.push_back({Kind::RepaintStatusArea});
        expected.push_back({Kind::StartTimer, kTimerLink, 1000});
        EXPECT_EQ(effects, expected);
    }
}

// A second scan of an already-connected Bluetooth LE mouse locks the header again but does not
// collapse the panel.
TEST(DeviceLinkScan, BluetoothLeCollapsesThePanelOnlyWhenNewlyConnected) {
    LinkRig rig({ConnectionMode::Ble});
    rig.link.ScanDevices();
    const Effects again = rig.link.ScanDevices();
    EXPECT_EQ(std::count(again.begin(), again.end(), ScanEffect{Kind::CollapseRatePanel}), 0);
    EXPECT_EQ(
        std::count(again.begin(), again.end(), ScanEffect{Kind::LockControl, kRatePanelHeader}), 1);
}

// The feature collection is the mouse's second, so 148 junk entries put it at index 149, which is
// still examined. With 149 it lands at 150, which is not, so the scan looks at indices 0 to 149
// only.
TEST(DeviceLinkScan, NothingConnectedHidesEveryImage) {
    struct Case {
        const char* what;
        size_t junk;
        bool hideFeatures;
        bool connected;
    };
    // The mouse's feature collection is the second of its collections.
    const Case cases[] = {
        {"only an input interface: not connected", 0, true, false},
        {"the feature interface at index 149 is examined", 148, false, true},
        {"at index 150 and beyond it never is", 149, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinkRig rig({ConnectionMode::Wired});
        rig.backend.junk = c.junk;
        rig.backend.hideFeatures = c.hideFeatures;
        const Effects effects = rig.link.ScanDevices();
        EXPECT_EQ(rig.link.AnyConnected(), c.connected);
        EXPECT_EQ(rig.session.connection.HasFeatureHandle(ConnectionMode::Wired), c.connected);
        if (!c.connected) {
            const Effects hidden = {{Kind::HideStatusImage, kStatusImageWired},
                                    {Kind::HideStatusImage, kStatusImageBle},
                                    {Kind::HideStatusImage, kStatusImageReceiver},
                                    {Kind::RepaintStatusArea}};
            // When nothing is connected, only the hides and the repaint are emitted: no timers
            // start.
            EXPECT_EQ(effects, hidden);
        }
    }
}

// Unplugging the receiver removes its handle and ends its reader, while the cable keeps both.
TEST(DeviceLinkScan, PulledReceiverLosesItsHandleAndItsReader) {
    LinkRig rig({ConnectionMode::Wired, ConnectionMode::Receiver});
    rig.link.ScanDevices();
    rig.session.mouse.Unplug(ConnectionMode::Receiver);
    rig.link.ScanDevices();
    EXPECT_FALSE(rig.session.connection.HasFeatureHandle(ConnectionMode::Receiver));
    EXPECT_TRUE(rig.session.connection.HasFeatureHandle(ConnectionMode::Wired));
    EXPECT_TRUE(EventuallyIdle(rig.link, ConnectionMode::Receiver));
    EXPECT_TRUE(rig.link.ListenerBusy(ConnectionMode::Wired));
}

// Losing Bluetooth LE ends the scan with a 300 ms rescan timer.
TEST(DeviceLinkScan, LosingBluetoothLeStartsTheRescanTimer) {
    LinkRig rig({ConnectionMode::Ble});
    rig.link.ScanDevices();
    rig.session.mouse.Unplug(ConnectionMode::Ble);
    const Effects effects = rig.link.ScanDevices();
    ASSERT_FALSE(effects.empty());
    EXPECT_EQ(effects.back(), (ScanEffect{Kind::StartTimer, kTimerBleRescan, 300}));
    // Only the scan that sees it go starts the timer.
    const Effects again = rig.link.ScanDevices();
    EXPECT_NE(again.back(), (ScanEffect{Kind::StartTimer, kTimerBleRescan, 300}));
}

// After ForgetPreviouslyConnected, the receiver counts as newly connected on the next scan, so it
// is asked for its status once more.
TEST(DeviceLinkScan, ForgottenReceiverIsAskedForItsStatusAgain) {
    LinkRig rig({ConnectionMode::Receiver});
    rig.link.ScanDevices();
    rig.session.mouse.ClearTransfers();
    rig.link.ForgetPreviouslyConnected(ConnectionMode::Receiver);
    rig.link.ScanDevices();
    EXPECT_EQ(StatusQueries(rig.session.mouse, ConnectionMode::Receiver), 1u);
}

// ---------------------------------------------------------------------------------------------
// Readers

TEST(DeviceLinkListeners, ReportsReachTheOwningThreadInOrderAndAreAppliedThere) {
    // Three device events produce three reports, applied in order. The last value written wins for
    // each field, and two of the reports ask for the on-screen display.
    LinkRig rig({ConnectionMode::Wired});
    rig.link.ScanDevices();
    ASSERT_TRUE(rig.link.ListenerBusy(ConnectionMode::Wired));
    rig.session.mouse.PressDpiButton();          // level 2 -> 3
    rig.session.mouse.SetPollingRateCode(0x08);  // 125 Hz
    rig.session.mouse.SetBattery(40, 2);
    const std::vector<ReportFollowUp> followUps = rig.ApplyReports(3);
    EXPECT_EQ(rig.session.profile().CurrentDPILevelValue, 3);
    EXPECT_EQ(rig.session.profile().PollingRateValue[0], 0);
    EXPECT_EQ(rig.session.profile().PollingRateName, u"125Hz");
    EXPECT_EQ(rig.session.state.battery, 100);
    EXPECT_EQ(rig.session.state.charging, 2);
    EXPECT_EQ(std::count(followUps.begin(), followUps.end(),
                         ReportFollowUp{ReportFollowUp::Kind::ShowOsd}),
              2);
}

TEST(DeviceLinkListeners, EveryModeHasItsOwnReaderAndAScanStartsNoSecond) {
    LinkRig rig({ConnectionMode::Wired, ConnectionMode::Receiver});
    rig.link.ScanDevices();
    rig.link.ScanDevices();  // both readers are busy: nothing new starts
    // This one change reaches both devices. Each reader must deliver it once, and no third report
    // may arrive within 50 ms.
    rig.session.mouse.SetLightingSlot(5);
    // One report from each device, each applied once.
    std::vector<ConnectionMode> modes;
    for (int i = 0; i < 2; ++i) {
        const std::optional<ListenedReport> report = rig.queue.Pop(std::chrono::seconds(10));
        ASSERT_TRUE(report);
        modes.push_back(report->mode);
    }
    std::sort(modes.begin(), modes.end());
    EXPECT_EQ(modes,
              (std::vector<ConnectionMode>{ConnectionMode::Wired, ConnectionMode::Receiver}));
    EXPECT_FALSE(rig.queue.Pop(std::chrono::milliseconds(50)));
}

// The first raw report is skipped, not queued. The short report updates only the bytes it carries;
// byte 4 keeps the state report's value.
TEST(DeviceLinkListeners, OtherReportsAreSkippedAndAShortOneKeepsTheBytesBefore) {
    LinkRig rig({ConnectionMode::Wired});
    rig.link.ScanDevices();
    rig.session.mouse.EmitRaw(ConnectionMode::Wired, {0x01, 0x02, 0x03});
    rig.session.mouse.EmitState();
    rig.session.mouse.EmitRaw(ConnectionMode::Wired, {0x04, 0x00, 0x05});
    const std::optional<ListenedReport> state = rig.queue.Pop(std::chrono::seconds(10));
    const std::optional<ListenedReport> shortOne = rig.queue.Pop(std::chrono::seconds(10));
    ASSERT_TRUE(state && shortOne);
    EXPECT_EQ(shortOne->bytes[2], 0x05);
    EXPECT_EQ(shortOne->bytes[4], state->bytes[4]);  // battery left from the report before
}

// A reader ends on its own once its device is gone. After replugging, a scan starts a fresh one
// that delivers reports again.
TEST(DeviceLinkListeners, ReaderEndsWhenItsDeviceGoesAndAScanStartsANewOne) {
    LinkRig rig({ConnectionMode::Wired});
    rig.link.ScanDevices();
    rig.session.mouse.Unplug(ConnectionMode::Wired);
    EXPECT_TRUE(EventuallyIdle(rig.link, ConnectionMode::Wired));
    rig.session.mouse.Plug(ConnectionMode::Wired);
    rig.link.ScanDevices();
    EXPECT_TRUE(rig.link.ListenerBusy(ConnectionMode::Wired));
    rig.session.mouse.PressDpiButton();
    rig.ApplyReports(1);
    EXPECT_EQ(rig.session.profile().CurrentDPILevelValue, 3);
}

// StopListeners returns only when every reader is idle, including readers that were blocked
// waiting for input.
TEST(DeviceLinkListeners, StoppingWakesReadersThatWait) {
    LinkRig rig({ConnectionMode::Wired, ConnectionMode::Receiver, ConnectionMode::Ble});
    rig.link.ScanDevices();
    rig.link.StopListeners();
    for (const ConnectionMode mode : kAllModes) {
        EXPECT_FALSE(rig.link.ListenerBusy(mode));
    }
}

}  // namespace
}  // namespace tarvex

// The fault list both programs take for the virtual mouse: what each item switches on, and the
// one line that says what is wrong with a list that is not right.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "sim/FaultText.h"

namespace tarvex::sim::test {
namespace {

using M = ConnectionMode;

// The fault fields of the options, to compare at once.
struct Faults {
    // The defaults equal those of a fresh Options, so Faults{} is what an empty or rejected list
    // must leave: late-ack at 1, no unplugging and a garbage period of 100.
    bool neverAcknowledge = false;
    int acknowledgeOnRead = 1;
    std::array<int, kConnectionModes> unplugAfterFrames{};
    int unplugAfterUpdateReports = 0;
    int failBlockWrites = 0;
    std::uint32_t corruptReadsFrom = 0;
    std::uint32_t corruptReadsTo = 0;
    int garbageReports = 0;
    long long garbagePeriodMs = 100;

    // The defaulted comparison lets EXPECT_EQ check all nine fields at once.
    bool operator==(const Faults&) const = default;
};

// garbagePeriod is a duration whose count is compared with the millisecond numbers in the text, so
// 0x20 becomes 32.
Faults FaultsOf(const Options& o) {
    return {o.neverAcknowledge,         o.acknowledgeOnRead, o.unplugAfterFrames,
            o.unplugAfterUpdateReports, o.failBlockWrites,   o.corruptReadsFrom,
            o.corruptReadsTo,           o.garbageReports,    o.garbagePeriod.count()};
}

// googletest finds this PrintTo by argument lookup and uses it to print a Faults when EXPECT_EQ
// fails.
void PrintTo(const Faults& f, std::ostream* os) {
    *os << "{no-ack " << f.neverAcknowledge << ", late-ack " << f.acknowledgeOnRead
        << ", unplug-after " << f.unplugAfterFrames[0] << "/" << f.unplugAfterFrames[1] << "/"
        << f.unplugAfterFrames[2] << ", unplug-after-update " << f.unplugAfterUpdateReports
        << ", fail-block-writes " << f.failBlockWrites << ", corrupt-reads " << f.corruptReadsFrom
        << "-" << f.corruptReadsTo << ", garbage " << f.garbageReports << " every "
        << f.garbagePeriodMs << " ms}";
}

// Faults with one change from none.
template <typename Change>
Faults With(Change change) {
    // Starts from no faults and applies the one change, so every other field must stay at its
    // default.
    Faults f;
    change(f);
    return f;
}

// Wired, receiver, Bluetooth LE (ConnectionMode order).
std::array<int, kConnectionModes> Unplug(int wired, int receiver, int ble) {
    // Indexing by ConnectionMode keeps the argument order independent of the enum's order.
    std::array<int, kConnectionModes> frames{};
    frames[static_cast<size_t>(M::Wired)] = wired;
    frames[static_cast<size_t>(M::Receiver)] = receiver;
    frames[static_cast<size_t>(M::Ble)] = ble;
    return frames;
}

TEST(FaultText, EachItemSwitchesItsFaultOn) {
    struct Case {
        const char* text;
        Faults expected;
    };
    // Items are split on commas, and spaces around them are ignored; garbage-reports alone means
    // 100 reports, and COUNT:MS sets the period as well.
    const Case cases[] = {
        {"", Faults{}},
        {"  ", Faults{}},
        {"no-ack", With([](Faults& f) { f.neverAcknowledge = true; })},
        {"late-ack=3", With([](Faults& f) { f.acknowledgeOnRead = 3; })},
        {"unplug-after=wired:5", With([](Faults& f) { f.unplugAfterFrames = Unplug(5, 0, 0); })},
        // Without a device every one goes after its own frames.
        {"unplug-after=7", With([](Faults& f) { f.unplugAfterFrames = Unplug(7, 7, 7); })},
        {"unplug-after=receiver:2,unplug-after=ble:3",
         With([](Faults& f) { f.unplugAfterFrames = Unplug(0, 2, 3); })},
        {"unplug-after-update=40", With([](Faults& f) { f.unplugAfterUpdateReports = 40; })},
        {"fail-block-writes=2", With([](Faults& f) { f.failBlockWrites = 2; })},
        {"corrupt-reads=0x52000-0x53000", With([](Faults& f) {
             // Both bounds accept hex with 0x, and the next case shows that decimal and 0X work
             // too.
             f.corruptReadsFrom = 0x52000;
             f.corruptReadsTo = 0x53000;
         })},
        {"corrupt-reads=100-0X200", With([](Faults& f) {
             f.corruptReadsFrom = 100;
             f.corruptReadsTo = 0x200;
         })},
        {"garbage-reports", With([](Faults& f) { f.garbageReports = 100; })},
        {"garbage-reports=5", With([](Faults& f) { f.garbageReports = 5; })},
        {"garbage-reports=5:0x20", With([](Faults& f) {
             // The period 0x20 is read as 32 ms.
             f.garbageReports = 5;
             f.garbagePeriodMs = 32;
         })},
        {" no-ack , late-ack=2 ", With([](Faults& f) {
             f.neverAcknowledge = true;
             f.acknowledgeOnRead = 2;
         })},
        // A later item of the same fault wins.
        {"late-ack=2,late-ack=4", With([](Faults& f) { f.acknowledgeOnRead = 4; })},
        {"no-ack,late-ack=3,unplug-after=wired:5,fail-block-writes=2,"
         "corrupt-reads=0x52000-0x53000,garbage-reports",
         {true, 3, Unplug(5, 0, 0), 0, 2, 0x52000, 0x53000, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Options options;
        // An empty string from ParseFaultText means the whole list was accepted.
        EXPECT_EQ(ParseFaultText(c.text, options), "");
        EXPECT_EQ(FaultsOf(options), c.expected);
    }
}

TEST(FaultText, AWrongListSaysWhyInOneLineAndChangesNothing) {
    struct Case {
        const char* text;
        const char* said;  // part of the line
    };
    // Covers an unknown name, a value where none belongs, a missing value, numbers out of range or
    // not whole, an unknown device, reversed or half ranges, and empty items including a trailing
    // comma.
    const Case cases[] = {
        {"bogus", "unknown fault \"bogus\" (known: no-ack, late-ack=N"},
        {"no-ack=1", "no-ack takes no value"},
        {"late-ack", "late-ack needs a value: late-ack=N"},
        {"late-ack=0", "late-ack needs a whole number from 1 to 1000000, got \"0\""},
        {"late-ack=-3", "got \"-3\""},
        {"late-ack=2.5", "got \"2.5\""},
        {"late-ack=99999999999", "got \"99999999999\""},
        {"late-ack=0x", "got \"0x\""},
        {"unplug-after=usb:3", "expected wired, receiver or ble before the colon, got \"usb\""},
        {"unplug-after=wired:", "unplug-after needs a whole number"},
        {"fail-block-writes=", "fail-block-writes needs a value"},
        {"corrupt-reads=0x53000-0x52000", "FROM below TO"},
        {"corrupt-reads=0x52000", "got \"0x52000\""},
        {"corrupt-reads=0-0x80001", "at most 0x80000"},
        {"garbage-reports=", "garbage-reports needs COUNT[:MS]"},
        {"garbage-reports=3:0", "a period of 1 to 3600000 ms"},
        {"no-ack,,late-ack=2", "an empty fault in the list"},
        {"no-ack,", "an empty fault in the list"},
        // The items before a wrong one are not kept either.
        {"no-ack,late-ack=3,frobnicate", "unknown fault \"frobnicate\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Options options;
        const std::string error = ParseFaultText(c.text, options);
        // The expected text need only appear in the message; the message must be one line, and the
        // fault fields must stay at their defaults even when earlier items were valid.
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
        EXPECT_EQ(FaultsOf(options), Faults{});
    }
}

}  // namespace
}  // namespace tarvex::sim::test

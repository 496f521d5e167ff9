// A full profile write against the virtual mouse: every command of every group and two macros.
// With the virtual clock the waits cost nothing, so the figure is the program's own work
// (building, comparing, framing, transferring). With the real clock the wall time of one write
// is set against the sum of the waits the protocol demands.
#include <benchmark/benchmark.h>

#include <chrono>
#include <numeric>

#include "device/DeviceConnection.h"
#include "device/DeviceState.h"
#include "device/ModeDiscovery.h"
#include "device/MouseSession.h"
#include "device/SensorDpiTable.h"
#include "input/MacroLibrary.h"
#include "model/ProfileDefaults.h"
#include "sim/VirtualMouse.h"
#include "storage/LanguageTable.h"
#include "storage/ProfileStore.h"

namespace {

using namespace tarvex;

// A mouse on the cable and everything the session needs, with two macro buttons.
struct Rig {
    explicit Rig(Clock& clock) : mouse(clock), connection(clock), store(u"", language) {
        store.ResetAppSettings();
        store.SetSensorId(0x3220);
        store.ResetProfileToDefaults(0);
        BuildSensorDpiTable(0x3220, table);
        for (const auto& [button, name, actions] :
             {std::tuple{5, u"burst", 12}, std::tuple{6, u"combo", 40}}) {
            const MacroLocation at = library.CreateMacro(0, 0, 0, name);
            Macro& macro = *library.ItemAt(at)->macro;
            for (int i = 0; i < actions; ++i) {
                macro.InsertAction(macro.MacroActionNum, i % 2 == 0
                                                             ? MacroAction::Key(0x41, i % 4 == 2)
                                                             : MacroAction::Delay(30));
            }
            macro.MacroCommandActionNum = CountCommandActions(macro);
            KeyAssignment& key = store.profile(0).keys[static_cast<size_t>(button)];
            key.value = MakeCode(FunctionClass::MacroFunction);
            key.MacroKeyIndex = macro.MacroKeyIndex;
            key.macro.CopyFrom(macro);
        }
        const auto modes = DiscoverModes(mouse.Enumerate());
        connection.SetFeatureHandle(ConnectionMode::Wired, mouse.Open(modes[0].featurePath));
        state.connected[0] = true;
    }

    void FullWrite() {
        session.ForgetBaseline();
        session.SetAllWritePending();
        session.WriteProfileToDevice();
    }

    sim::VirtualMouse mouse;
    DeviceConnection connection;
    LanguageTable language;
    ProfileStore store;
    MacroLibrary library;
    SensorDpiTable table;
    DeviceState state;
    MouseSession session{connection, state, store, library, language, table};
};

void BM_FullWriteVirtualClock(benchmark::State& state) {
    VirtualClock clock;
    Rig rig(clock);
    for (auto _ : state) {
        rig.FullWrite();
    }
    rig.mouse.ClearTransfers();
    state.counters["frames_per_write"] =
        static_cast<double>(rig.connection.framesSent()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FullWriteVirtualClock)->Unit(benchmark::kMicrosecond);

// One write with real sleeps; the waits it demands are what the same write records on a
// virtual clock.
void BM_FullWriteRealClock(benchmark::State& state) {
    VirtualClock measuring;
    Rig dry(measuring);
    dry.FullWrite();
    const auto waits = measuring.Waits();
    const double demanded = static_cast<double>(
        std::accumulate(waits.begin(), waits.end(), Clock::Duration{0}).count());

    RealClock clock;
    Rig rig(clock);
    double wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        rig.FullWrite();
        wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                   .count();
    }
    state.counters["waits_ms"] = demanded;
    state.counters["wall_ms"] = wall;
    state.counters["overhead_percent"] = 100.0 * (wall - demanded) / demanded;
}
BENCHMARK(BM_FullWriteRealClock)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

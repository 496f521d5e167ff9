// The macro library at a size a heavy user reaches: 1,000 macros in nested folders (10 level-0
// folders, each with 10 level-1 folders of 10 macros with 20 to 60 actions). Measures saving
// and reading its file in a temporary folder, and the memory an empty and a loaded library
// keep, counted as live heap bytes through the global allocation functions below.
//
// Targets: an empty library well under 1 MB, the 1,000-macro library under 4 MB, reading the
// file under 50 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <system_error>

#include "input/MacroLibrary.h"
#include "input/MacroLibraryFile.h"
#include "storage/Utf.h"

// ---- Live heap bytes -------------------------------------------------------------------------
// Every block carries a small header in front of it with the size that was asked for, so the
// count follows the program's own requests whatever the C library adds on top of them.
namespace {

// Net bytes the program has asked for and not yet freed. Only differences of two readings are
// used, so allocations made by the benchmark framework or the C library cancel out. Relaxed
// ordering is enough because no other data is published through this counter.
std::atomic<std::int64_t> g_liveBytes{0};

// Sits directly in front of the pointer handed out. raw is kept because the alignment padding
// makes the user pointer differ from malloc's.
struct BlockHeader {
    void* raw;         // what malloc returned
    std::size_t size;  // what the caller asked for
};

// Allocates size plus a header plus one alignment's worth of slack, so that rounding up after the
// header always fits. For example, with alignment 16 and a 16-byte header, a malloc result of
// 0x1008 gives first = 0x1018 and user = 0x1020, and the header lands at 0x1010, still inside the
// block.
void* CountedAllocate(std::size_t size, std::size_t alignment) {
    // Never below max_align_t, so plain requests get at least the alignment malloc itself gives.
    alignment = std::max(alignment, alignof(std::max_align_t));
    void* raw = std::malloc(size + sizeof(BlockHeader) + alignment);
    if (raw == nullptr) {
        return nullptr;
    }
    const auto first = reinterpret_cast<std::uintptr_t>(raw) + sizeof(BlockHeader);
    const std::uintptr_t user = (first + alignment - 1) / alignment * alignment;
    auto* header = reinterpret_cast<BlockHeader*>(user) - 1;
    header->raw = raw;
    header->size = size;
    // Counts the requested size, not the header and padding added to it.
    g_liveBytes.fetch_add(static_cast<std::int64_t>(size), std::memory_order_relaxed);
    return reinterpret_cast<void*>(user);
}

// Used by the throwing forms of new. The nothrow forms call CountedAllocate directly and return
// null on failure.
void* CountedAllocateOrThrow(std::size_t size, std::size_t alignment) {
    void* block = CountedAllocate(size, alignment);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

// Reads the size back from the header, so it must only see pointers from CountedAllocate. Every
// replaced new below hands out only such pointers. Null is ignored, as delete requires.
void CountedFree(void* block) noexcept {
    if (block == nullptr) {
        return;
    }
    const BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    g_liveBytes.fetch_sub(static_cast<std::int64_t>(header->size), std::memory_order_relaxed);
    std::free(header->raw);
}

// Used by the forms of new without an alignment argument. CountedAllocate raises it to max_align_t
// if it is smaller.
constexpr std::size_t kDefaultAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

}  // namespace

// Replacing every global new and delete form routes all heap traffic in the process through the
// counter, matched pairs on both sides.
void* operator new(std::size_t size) {
    return CountedAllocateOrThrow(size, kDefaultAlignment);
}
void* operator new[](std::size_t size) {
    return CountedAllocateOrThrow(size, kDefaultAlignment);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAllocate(size, kDefaultAlignment);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAllocate(size, kDefaultAlignment);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return CountedAllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return CountedAllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return CountedAllocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return CountedAllocate(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* block) noexcept {
    CountedFree(block);
}
void operator delete[](void* block) noexcept {
    CountedFree(block);
}
// The sized forms ignore the size argument because the header already holds the size.
void operator delete(void* block, std::size_t) noexcept {
    CountedFree(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    CountedFree(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    CountedFree(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    CountedFree(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    CountedFree(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    CountedFree(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    CountedFree(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    CountedFree(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    CountedFree(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    CountedFree(block);
}

// ---- The benchmarks --------------------------------------------------------------------------
namespace {

using tarvex::MacroAction;
using tarvex::MacroLibrary;

constexpr int kFolders = 10;
constexpr int kSubfolders = 10;
constexpr int kMacrosPerFolder = 10;
// 10 × 10 × 10 = 1,000 macros at the deepest level.
constexpr int kMacros = kFolders * kSubfolders * kMacrosPerFolder;

std::int64_t LiveBytes() {
    return g_liveBytes.load(std::memory_order_relaxed);
}

// Name("Macro ", 7) gives u"Macro 7".
std::u16string Name(const char* what, int n) {
    return tarvex::FromUtf8(what + std::to_string(n));
}

// Key presses and releases with pauses between them, 20 to 60 actions per macro.
void FillActions(tarvex::Macro& macro, int n) {
    // (n * 7) % 41 ranges from 0 to 40, so count ranges from 20 to 60. For example, n = 0 gives
    // 20, and n = 6 gives 20 + 42 % 41 = 21.
    const int count = 20 + (n * 7) % 41;
    for (int i = 0; i < count; ++i) {
        // The key changes only every three actions, so each key, delay, key triple shares one
        // code, and the 26 codes cycle as n grows.
        const auto vk = static_cast<std::uint8_t>(0x41 + (n + i / 3) % 26);
        const MacroAction action = i % 3 == 0 ? MacroAction::Key(vk, false)
                                   : i % 3 == 1
                                       ? MacroAction::Delay(static_cast<std::uint32_t>(10 + i))
                                       : MacroAction::Key(vk, true);
        macro.InsertAction(static_cast<std::uint32_t>(i), action);
    }
    // Recomputed once after all inserts rather than kept up per action.
    macro.MacroCommandActionNum = tarvex::CountCommandActions(macro);
}

// Folders and macros are addressed by the loop counters a and b. This relies on each new folder
// taking the next index at its level. n runs from 0 to 999 across the whole library.
MacroLibrary ThousandMacros() {
    MacroLibrary library;
    int n = 0;
    for (int a = 0; a < kFolders; ++a) {
        library.CreateFolder(0, 0, 0, Name("Folder ", a));
        for (int b = 0; b < kSubfolders; ++b) {
            library.CreateFolder(1, a, 0, Name("Subfolder ", b));
            for (int c = 0; c < kMacrosPerFolder; ++c, ++n) {
                const tarvex::MacroLocation at = library.CreateMacro(2, a, b, Name("Macro ", n));
                FillActions(*library.ItemAt(at)->macro, n);
            }
        }
    }
    return library;
}

// A folder of its own under the system's temporary folder, removed with its files at the end.
class TemporaryFolder {
  public:
    // Retries with a new random suffix until create_directory reports that it made a new
    // directory, so two runs never share a folder.
    TemporaryFolder() {
        const auto base = std::filesystem::temp_directory_path();
        std::random_device random;
        do {
            path_ = base / ("tarvex-bench-macro-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(path_));
    }
    ~TemporaryFolder() {
        // Errors are swallowed so the destructor never throws during unwinding.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    std::u16string File(const char* name) const { return tarvex::FromPath(path_ / name); }
    std::uintmax_t SizeOf(const char* name) const {
        return std::filesystem::file_size(path_ / name);
    }

  private:
    std::filesystem::path path_;
};

void BM_SaveLibrary(benchmark::State& state) {
    TemporaryFolder folder;
    // Built once outside the timed loop. Each iteration overwrites the same file.
    const MacroLibrary library = ThousandMacros();
    const std::u16string path = folder.File("MacroLibraryFile.mlf");
    for (auto _ : state) {
        if (!tarvex::SaveLibrary(library, path, tarvex::kNoLocation)) {
            state.SkipWithError("the library could not be saved");
            break;
        }
    }
    // Reports the size of the last file written, taken as the size of every write.
    const auto bytes = static_cast<std::int64_t>(folder.SizeOf("MacroLibraryFile.mlf"));
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveLibrary)->Unit(benchmark::kMillisecond);

void BM_LoadLibrary(benchmark::State& state) {
    TemporaryFolder folder;
    const std::u16string path = folder.File("MacroLibraryFile.mlf");
    // Written once outside the timing, so each iteration measures only the read into a fresh
    // library, including building its items.
    if (!tarvex::SaveLibrary(ThousandMacros(), path, tarvex::kNoLocation)) {
        state.SkipWithError("the library could not be saved");
        return;
    }
    int items = 0;
    for (auto _ : state) {
        MacroLibrary library;
        const tarvex::ParseResult result = tarvex::LoadLibrary(path, library);
        if (!result.ok) {
            state.SkipWithError(result.Message().c_str());
            break;
        }
        // Kept from the last iteration and reported as a counter. For the whole library it should
        // be 1,110.
        items = library.ItemCount();
        benchmark::DoNotOptimize(items);
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(folder.SizeOf("MacroLibraryFile.mlf")));
    state.counters["items"] = items;
}
BENCHMARK(BM_LoadLibrary)->Unit(benchmark::kMillisecond);

// The memory a library keeps: its object plus the heap bytes it holds.
void ReportMemory(benchmark::State& state, std::int64_t heapBytes, int macros) {
    // The library object itself lives on the stack, where the heap counter cannot see it, so its
    // sizeof is added by hand. bytes_per_macro is skipped for the empty case to avoid dividing by
    // zero.
    const auto bytes = static_cast<double>(heapBytes) + static_cast<double>(sizeof(MacroLibrary));
    state.counters["heap_bytes"] = static_cast<double>(heapBytes);
    state.counters["library_bytes"] = bytes;
    if (macros > 0) {
        state.counters["bytes_per_macro"] = bytes / macros;
    }
}

void BM_EmptyLibraryMemory(benchmark::State& state) {
    std::int64_t heapBytes = 0;
    for (auto _ : state) {
        const std::int64_t before = LiveBytes();
        MacroLibrary library;
        benchmark::DoNotOptimize(&library);
        // Read while the library is still alive. Its destruction at the end of the iteration falls
        // outside the difference.
        heapBytes = LiveBytes() - before;
    }
    ReportMemory(state, heapBytes, 0);
}
BENCHMARK(BM_EmptyLibraryMemory);

void BM_LoadedLibraryMemory(benchmark::State& state) {
    TemporaryFolder folder;
    const std::u16string path = folder.File("MacroLibraryFile.mlf");
    if (!tarvex::SaveLibrary(ThousandMacros(), path, tarvex::kNoLocation)) {
        state.SkipWithError("the library could not be saved");
        return;
    }
    std::int64_t heapBytes = 0;
    for (auto _ : state) {
        const std::int64_t before = LiveBytes();
        MacroLibrary library;
        // The result is not checked here. The item count below catches a partial load.
        tarvex::LoadLibrary(path, library);
        // What stays after the read: the reader's own buffers are gone by now.
        heapBytes = LiveBytes() - before;
        // 10 level-0 folders, each holding 10 subfolders, plus 1,000 macros: 10 × (1 + 10) + 1,000
        // = 1,110 items.
        if (library.ItemCount() != kFolders * (1 + kSubfolders) + kMacros) {
            state.SkipWithError("the library did not load whole");
            break;
        }
    }
    ReportMemory(state, heapBytes, kMacros);
}
BENCHMARK(BM_LoadedLibraryMemory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

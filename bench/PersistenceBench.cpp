// Start-up persistence: read the settings file and the five profile files, then write them all
// back, in a temporary data folder. Every save goes through the temporary-file-and-rename path
// with its flush to disk, exactly as the program saves.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <system_error>

#include "storage/DataFolder.h"
#include "storage/LanguageTable.h"
#include "storage/ProfileStore.h"
#include "storage/Utf.h"

namespace {

class DataFolderFixture {
  public:
    DataFolderFixture() {
        path_ = std::filesystem::temp_directory_path() /
                ("tarvex-bench-" + std::to_string(std::random_device{}()));
        folder_ = tarvex::FromPath(path_) + u"/";
        tarvex::CreateDataFolders(folder_);
        // A first start writes the settings and five default profiles to read afterwards.
        tarvex::ProfileStore store(folder_, language_);
        store.ReadAppSettings();
    }
    ~DataFolderFixture() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::u16string& folder() const { return folder_; }
    const tarvex::LanguageTable& language() const { return language_; }

  private:
    std::filesystem::path path_;
    std::u16string folder_;
    tarvex::LanguageTable language_;
};

void BM_ReadSettingsAndProfiles(benchmark::State& state) {
    DataFolderFixture data;
    for (auto _ : state) {
        tarvex::ProfileStore store(data.folder(), data.language());
        benchmark::DoNotOptimize(store.ReadAppSettings());
    }
}
BENCHMARK(BM_ReadSettingsAndProfiles)->Unit(benchmark::kMillisecond);

void BM_WriteSettingsAndProfiles(benchmark::State& state) {
    DataFolderFixture data;
    tarvex::ProfileStore store(data.folder(), data.language());
    store.ReadAppSettings();
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.WriteAppSettings());
        benchmark::DoNotOptimize(store.WriteAllProfileFiles());
    }
}
BENCHMARK(BM_WriteSettingsAndProfiles)->Unit(benchmark::kMillisecond);

// The whole start-up set: read everything, then save everything back.
void BM_ReadAndWriteAll(benchmark::State& state) {
    DataFolderFixture data;
    for (auto _ : state) {
        tarvex::ProfileStore store(data.folder(), data.language());
        store.ReadAppSettings();
        store.WriteAppSettings();
        benchmark::DoNotOptimize(store.WriteAllProfileFiles());
    }
}
BENCHMARK(BM_ReadAndWriteAll)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

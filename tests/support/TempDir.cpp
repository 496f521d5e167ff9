/*
 * Makes a fresh, randomly named folder under the system temporary folder, drawing new names until
 * one is created, and removes the whole tree on destruction.
 */
#include "support/TempDir.h"

#include <random>
#include <system_error>

#include "storage/DataFolder.h"
#include "storage/Utf.h"

namespace tarvex::test {

TempDir::TempDir() {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        path_ = base / ("tarvex-test-" + std::to_string(random()));
        std::error_code error;
        // create_directory answers false for a name that already exists, so a clash just draws
        // another number.
        if (std::filesystem::create_directory(path_, error)) {
            break;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::u16string TempDir::DataFolder() const {
    return WithTrailingSeparator(FromPath(path_));
}

std::u16string TempDir::File(const std::string& name) const {
    return FromPath(path_ / name);
}

}  // namespace tarvex::test

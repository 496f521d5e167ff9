#pragma once

#include <filesystem>
#include <string>

namespace tarvex::test {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes away. Tests keep every file they write inside one.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder as a data folder text: UTF-16, ending with a separator.
    std::u16string DataFolder() const;
    // A path inside the folder, as UTF-16 text.
    std::u16string File(const std::string& name) const;

  private:
    std::filesystem::path path_;
};

}  // namespace tarvex::test

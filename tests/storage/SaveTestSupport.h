#pragma once

// What the tests of reading and saving files share across their platform files.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "storage/CStdioFileEx.h"

namespace tarvex::test {

// The reader fetches the file in pieces of this many bytes.
constexpr size_t kChunkBytes = 64 * 1024;

inline std::vector<std::u16string> ReadAllLines(CStdioFileEx& file) {
    std::vector<std::u16string> lines;
    std::u16string line;
    while (file.ReadString(line)) {
        lines.push_back(line);
    }
    EXPECT_TRUE(line.empty()) << "a failed read must leave an empty text";
    return lines;
}

// A text of `count` code units that repeats a few non-ASCII characters, so that both bytes of
// every unit matter and a shifted or dropped byte shows.
inline std::u16string LongText(size_t count) {
    static constexpr char16_t kPattern[] = u"中文0123456789ABCDEF\u00E9\u20AC";
    std::u16string text;
    text.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        text.push_back(kPattern[i % (std::size(kPattern) - 1)]);
    }
    return text;
}

// The names in a folder, sorted.
inline std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// What opening a path for reading must come to.
struct ReadRefusal {
    std::filesystem::path path;
    fs::OpenProblem problem;
    const char* reason;
};

// Opening each path for reading (with the profile files' limit) returns at once with its
// problem and reason: nothing that may block or never end is ever read.
inline void ExpectReadOutcomes(const std::vector<ReadRefusal>& cases) {
    for (const ReadRefusal& c : cases) {
        SCOPED_TRACE(c.path.string());
        CStdioFileEx file;
        EXPECT_EQ(file.OpenPath(c.path, CStdioFileEx::Mode::Read, CStdioFileEx::kProfileFileLimit),
                  c.problem == fs::OpenProblem::None);
        EXPECT_EQ(file.problem(), c.problem);
        EXPECT_EQ(file.reason(), c.reason);
    }
}

// A save to each path fails with its reason and leaves what is there.
inline void ExpectSavesRefused(
    const std::vector<std::pair<std::filesystem::path, std::string>>& cases) {
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path.string());
        CStdioFileEx file;
        EXPECT_FALSE(file.OpenPath(path, CStdioFileEx::Mode::Write));
        EXPECT_EQ(file.reason(), reason);
    }
}

}  // namespace tarvex::test

#pragma once

// Running tarvexctl in-process and looking at what it printed and wrote.

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cli/Tarvexctl.h"
#include "storage/Utf.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

namespace tarvex::test {

struct Result {
    int code = -1;
    std::string out;
    std::string err;
};

inline Result Tarvexctl(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    Result result;
    result.code = cli::RunTarvexctl(args, {out, err});
    result.out = out.str();
    result.err = err.str();
    return result;
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

inline ::testing::AssertionResult HasText(const std::string& text, const std::string& part) {
    if (text.find(part) != std::string::npos) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "\"" << part << "\" not in: " << text;
}

inline ::testing::AssertionResult BeginsWith(const std::string& text, const std::string& start) {
    if (text.compare(0, start.size(), start) == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "does not begin with \"" << start << "\": " << text;
}

// A failure or usage error is one line on stderr, prefixed with the program name.
inline void ExpectOneErrorLine(const Result& result) {
    EXPECT_TRUE(BeginsWith(result.err, "tarvexctl: "));
    ASSERT_FALSE(result.err.empty());
    EXPECT_EQ(result.err.back(), '\n');
    EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
}

// Every file under `folder` with its bytes, to show that a command wrote nothing.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = std::filesystem::relative(entry.path(), folder).generic_string();
        files[name] = entry.is_directory() ? "<folder>" : ReadBytes(entry.path());
    }
    return files;
}

// The data folder's config/ with the shipped language files; they select English.
inline void InstallLanguageFiles(const std::filesystem::path& dataFolder) {
    const std::filesystem::path config = dataFolder / "config";
    std::filesystem::create_directories(config);
    for (const char* name : {"LanSetting.ini", "Lan_EN.txt", "Lan.txt"}) {
        std::filesystem::copy_file(std::filesystem::path(TARVEX_LANGUAGE_DIR) / name,
                                   config / name);
    }
}
inline void InstallLanguageFiles(const TempDir& dir) {
    InstallLanguageFiles(dir.path());
}

// A path in the folder as tarvexctl takes it on its command line: UTF-8.
inline std::string PathIn(const TempDir& dir, const std::string& name) {
    return ToUtf8(FromPath(dir.path() / name));
}

// `profile check` and `profile show` of each file fail at once with "tarvexctl: FILE REASON".
inline void ExpectReadRefusals(const std::vector<std::pair<std::string, const char*>>& cases) {
    for (const auto& [file, reason] : cases) {
        for (const char* command : {"check", "show"}) {
            SCOPED_TRACE(file + " " + command);
            const Result result = Tarvexctl({"profile", command, file});
            EXPECT_EQ(result.code, cli::kExitFailure);
            EXPECT_EQ(result.err, "tarvexctl: " + file + " " + reason + "\n");
        }
    }
}

}  // namespace tarvex::test

#pragma once

#include <string>

#include "storage/FileSystem.h"

namespace tarvex {

class CStdioFileEx;

// Why a file of ours did not parse: the 1-based line and what was expected there, or, for a
// file that could not be opened at all, why (`problem` is then not None and `expected` holds
// the phrase that follows the file's name, such as "is a directory").
struct ParseResult {
    bool ok = false;
    int line = 0;
    std::string expected;
    fs::OpenProblem problem = fs::OpenProblem::None;

    explicit operator bool() const { return ok; }
    bool CouldNotOpen() const { return !ok && problem != fs::OpenProblem::None; }
    // "line N: <expected>", the reason a file could not be opened, or empty when it parsed.
    std::string Message() const {
        if (ok) {
            return {};
        }
        return CouldNotOpen() ? expected : "line " + std::to_string(line) + ": " + expected;
    }
    // One line naming the file: "<path> is a directory", "<path>: line 3: expected ...".
    std::string Describe(const std::string& path) const {
        if (ok) {
            return {};
        }
        return CouldNotOpen() ? path + " " + expected : path + ": " + Message();
    }

    // A file that could not be opened fails before its first line, for the reason the file
    // object gives.
    static ParseResult CannotOpen(const CStdioFileEx& file);
    static ParseResult CannotOpen(fs::OpenProblem problem, std::string reason) {
        return {false, 1, std::move(reason), problem};
    }
};

}  // namespace tarvex

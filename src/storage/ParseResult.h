#pragma once

#include <string>

namespace tarvex {

// Why a file of ours did not parse: the 1-based line and what was expected there.
struct ParseResult {
    bool ok = false;
    int line = 0;
    std::string expected;

    explicit operator bool() const { return ok; }
    // "line N: <expected>", or empty when the file parsed.
    std::string Message() const {
        return ok ? std::string() : "line " + std::to_string(line) + ": " + expected;
    }

    // A file that could not be opened fails before its first line.
    static ParseResult CannotOpen() { return {false, 1, "the file cannot be opened"}; }
};

}  // namespace tarvex

#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "device/MouseIds.h"

namespace tarvex::sim {

// One transfer between the program and a virtual device, as the device saw it.
struct Transfer {
    std::chrono::milliseconds time{0};  // Clock::Now() when it happened
    ConnectionMode mode = ConnectionMode::Wired;
    std::string op;  // "set_feature", "get_feature" or "input"
    // set_feature: the bytes sent; get_feature: the bytes returned; input: the bytes ReadInput
    // delivered.
    std::vector<std::uint8_t> bytes;

    bool operator==(const Transfer&) const = default;
};

// The trace line of a transfer, without the line break. Tools outside the program read these
// lines, so the key order and spacing never change:
// {"t": 60, "dev": "wired", "op": "get_feature", "data": "0601..."}
std::string TraceLine(const Transfer& transfer);

// Appends trace lines to a file, each flushed at once so that a reader sees every transfer
// even when the program is killed.
class TraceWriter {
  public:
    // Does nothing when `path` is empty or the file cannot be opened for appending.
    explicit TraceWriter(const std::filesystem::path& path);

    bool IsOpen() const { return file_.is_open(); }
    void Write(const Transfer& transfer);

  private:
    std::ofstream file_;
};

}  // namespace tarvex::sim

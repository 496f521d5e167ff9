/*
 * Formats each transfer as a one-line JSON object with time, device, operation and hex data, and
 * appends the lines to a trace file.
 */
#include "sim/TransferLog.h"

namespace tarvex::sim {

std::string TraceLine(const Transfer& transfer) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string line = "{\"t\": ";
    line += std::to_string(transfer.time.count());
    line += ", \"dev\": \"";
    line += ModeName(transfer.mode);
    line += "\", \"op\": \"";
    line += transfer.op;
    line += "\", \"data\": \"";
    for (std::uint8_t byte : transfer.bytes) {
        // High nibble first: byte 0x5A becomes "5A".
        line += kHexDigits[byte >> 4];
        line += kHexDigits[byte & 0x0F];
    }
    line += "\"}";
    return line;
}

TraceWriter::TraceWriter(const std::filesystem::path& path) {
    // An empty path leaves the file closed, which makes every Write a no-op.
    if (!path.empty()) {
        file_.open(path, std::ios::out | std::ios::app | std::ios::binary);
    }
}

void TraceWriter::Write(const Transfer& transfer) {
    if (!file_.is_open()) {
        return;
    }
    file_ << TraceLine(transfer) << '\n';
    file_.flush();
}

}  // namespace tarvex::sim

/*
 * Turns a comma-separated fault list into settings on an Options value. ParseFaultText splits the
 * text at each comma, trims spaces and tabs from every item and hands it to ApplyItem, which picks
 * the fault by the name before the first '=' and checks its value with Number and Count. Every
 * item is applied to a copy, and the copy is written back only when the last item succeeds, so one
 * bad item leaves the caller's options untouched and its message becomes the return value.
 */
#include "sim/FaultText.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "device/maintenance/FlashLayout.h"

namespace tarvex::sim {
namespace {

// Counts beyond this are typing mistakes rather than faults anyone waits for.
constexpr std::uint32_t kMostTimes = 1'000'000;
constexpr std::uint32_t kLongestPeriodMs = 3'600'000;  // an hour between garbage reports
constexpr int kDefaultGarbageReports = 100;
constexpr std::uint32_t kDefaultGarbagePeriodMs = 100;

// Strips only spaces and tabs from both ends; other whitespace such as a newline stays and then
// fails the name or number checks.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// A whole number, decimal or hexadecimal after "0x"; nothing for anything else.
std::optional<std::uint32_t> Number(std::string_view text) {
    int base = 10;
    // The prefix is taken off only when digits follow it: a bare "0x" stays decimal, stops at the
    // 'x' and is refused.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint32_t value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    // from_chars accepts no sign, reports a value above the 32-bit range as an error, and leaves
    // stop short on trailing text, so "12ms", "-1" and "0x1G" all give nothing.
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

// A count of 1 to kMostTimes, or the line that says why `value` is not one.
std::optional<int> Count(std::string_view name, std::string_view value, std::string& error) {
    const std::optional<std::uint32_t> n = Number(value);
    // Zero is refused along with anything above kMostTimes, so the cast to int below never changes
    // the value.
    if (!n || *n < 1 || *n > kMostTimes) {
        error = std::string(name) + " needs a whole number from 1 to " +
                std::to_string(kMostTimes) + ", got " + Quoted(value);
        return std::nullopt;
    }
    return static_cast<int>(*n);
}

std::optional<ConnectionMode> ModeNamed(std::string_view word) {
    for (const ConnectionMode mode : kAllModes) {
        if (word == ModeName(mode)) {
            return mode;
        }
    }
    return std::nullopt;
}

// Applies one item of the list to `options`; false with `error` set when it is wrong.
bool ApplyItem(std::string_view item, Options& options, std::string& error) {
    // Everything before the first '=' is the name; a second '=' stays inside the value and is then
    // refused by the number checks.
    const size_t equals = item.find('=');
    const std::string_view name = Trimmed(item.substr(0, equals));
    const bool hasValue = equals != std::string_view::npos;
    const std::string_view value = hasValue ? Trimmed(item.substr(equals + 1)) : std::string_view();
    // Refuses both a missing "=" and an empty value after it, such as "late-ack" or "late-ack=".
    const auto needsValue = [&](std::string_view form) {
        if (!hasValue || value.empty()) {
            error = std::string(name) + " needs a value: " + std::string(form);
            return false;
        }
        return true;
    };

    if (name == "no-ack") {
        if (hasValue) {
            error = "no-ack takes no value, got " + Quoted(item);
            return false;
        }
        options.neverAcknowledge = true;
        return true;
    }
    if (name == "late-ack") {
        if (!needsValue("late-ack=N")) {
            return false;
        }
        const std::optional<int> n = Count(name, value, error);
        // On failure the old count is kept and the error from Count is passed up; ParseFaultText
        // then throws the copy away.
        options.acknowledgeOnRead = n.value_or(options.acknowledgeOnRead);
        return n.has_value();
    }
    if (name == "unplug-after") {
        if (!needsValue("unplug-after=[DEVICE:]N")) {
            return false;
        }
        // Example: "ble:3" sets only the ble entry to 3, while "5" sets the entry of every mode to
        // 5.
        const size_t colon = value.find(':');
        std::optional<ConnectionMode> only;
        if (colon != std::string_view::npos) {
            only = ModeNamed(value.substr(0, colon));
            if (!only) {
                error = "unplug-after: expected wired, receiver or ble before the colon, got " +
                        Quoted(value.substr(0, colon));
                return false;
            }
        }
        const std::optional<int> n =
            Count(name, colon == std::string_view::npos ? value : value.substr(colon + 1), error);
        if (!n) {
            return false;
        }
        for (const ConnectionMode mode : kAllModes) {
            if (!only || *only == mode) {
                options.unplugAfterFrames[static_cast<size_t>(mode)] = *n;
            }
        }
        return true;
    }
    if (name == "unplug-after-update" || name == "fail-block-writes") {
        if (!needsValue(std::string(name) + "=N")) {
            return false;
        }
        const std::optional<int> n = Count(name, value, error);
        if (n) {
            (name == "fail-block-writes" ? options.failBlockWrites
                                         : options.unplugAfterUpdateReports) = *n;
        }
        return n.has_value();
    }
    if (name == "corrupt-reads") {
        if (!needsValue("corrupt-reads=FROM-TO")) {
            return false;
        }
        // The split is at the first dash. Example: "0x1000-0x2000" gives FROM 4096 and TO 8192;
        // "0x2000-0x1000" and "5-5" fail the FROM-below-TO check.
        const size_t dash = value.find('-');
        const std::optional<std::uint32_t> from =
            dash == std::string_view::npos ? std::nullopt : Number(value.substr(0, dash));
        const std::optional<std::uint32_t> to =
            dash == std::string_view::npos ? std::nullopt : Number(value.substr(dash + 1));
        if (!from || !to || *from >= *to || *to > kFlashSize) {
            error =
                "corrupt-reads needs two flash addresses FROM-TO with FROM below TO and TO "
                "at most 0x80000, got " +
                Quoted(value);
            return false;
        }
        options.corruptReadsFrom = *from;
        options.corruptReadsTo = *to;
        return true;
    }
    if (name == "garbage-reports") {
        // The bare name is allowed and takes the defaults below; only an "=" with nothing after it
        // is refused.
        if (hasValue && value.empty()) {
            error = "garbage-reports needs COUNT[:MS] after its \"=\"";
            return false;
        }
        // Example: "garbage-reports=50" keeps the 100 ms period, and "garbage-reports=50:250"
        // sends 50 reports 250 ms apart.
        int count = kDefaultGarbageReports;
        std::uint32_t period = kDefaultGarbagePeriodMs;
        if (hasValue) {
            const size_t colon = value.find(':');
            const std::optional<int> n = Count(
                name, colon == std::string_view::npos ? value : value.substr(0, colon), error);
            if (!n) {
                return false;
            }
            count = *n;
            if (colon != std::string_view::npos) {
                const std::optional<std::uint32_t> ms = Number(value.substr(colon + 1));
                if (!ms || *ms < 1 || *ms > kLongestPeriodMs) {
                    error = "garbage-reports needs a period of 1 to " +
                            std::to_string(kLongestPeriodMs) + " ms after the colon, got " +
                            Quoted(value.substr(colon + 1));
                    return false;
                }
                period = *ms;
            }
        }
        options.garbageReports = count;
        options.garbagePeriod = Clock::Duration(period);
        return true;
    }
    // An empty name comes from an item such as "=5" or the gap in ",,"; both messages end with the
    // accepted syntax.
    error = name.empty() ? "an empty fault in the list" : "unknown fault " + Quoted(name);
    error += " (known: " + std::string(kFaultsSyntax) + ")";
    return false;
}

}  // namespace

std::string ParseFaultText(std::string_view text, Options& options) {
    // A text of only spaces and tabs names no fault and leaves options untouched.
    if (Trimmed(text).empty()) {
        return {};
    }
    Options changed = options;
    std::string error;
    for (size_t start = 0;;) {
        const size_t comma = text.find(',', start);
        // npos as the length takes the rest of the text for the last item; a trailing comma
        // therefore yields an empty last item, which ApplyItem refuses.
        const std::string_view item = Trimmed(
            text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
        if (!ApplyItem(item, changed, error)) {
            return error;
        }
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    options = std::move(changed);
    return {};
}

}  // namespace tarvex::sim

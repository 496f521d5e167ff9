#include "device/hid/ReportDescriptor.h"

#include <algorithm>
#include <array>

namespace tarvex {
namespace {

// Item prefix layout: bits 0-1 the data size code, bits 2-3 the type, bits 4-7 the tag.
constexpr std::uint8_t kLongItemPrefix = 0xFE;

enum ItemType : std::uint8_t { kMain = 0, kGlobal = 1, kLocal = 2, kReserved = 3 };

enum MainTag : std::uint8_t {
    kInput = 0x8,
    kOutput = 0x9,
    kCollection = 0xA,
    kFeature = 0xB,
    kEndCollection = 0xC,
};

enum GlobalTag : std::uint8_t {
    kUsagePage = 0x0,
    kReportSize = 0x7,
    kReportId = 0x8,
    kReportCount = 0x9,
    kPush = 0xA,
    kPop = 0xB,
};

enum LocalTag : std::uint8_t { kUsage = 0x0, kUsageMinimum = 0x1 };

// Push saves the whole global state, and a descriptor that pushes without end must not make
// us grow without end.
constexpr size_t kMaxPushDepth = 32;
constexpr std::uint32_t kMaxReportCount = 65535;
// The longest report whose length, with its id byte, still fits a 16-bit length.
constexpr std::uint64_t kMaxReportBits = std::uint64_t{65535 - 1} * 8;

enum ReportKind : size_t { kInputReport = 0, kOutputReport = 1, kFeatureReport = 2, kKinds = 3 };

// The globals that matter here; the logical and physical ranges, units and exponents do not
// change where reports end.
struct Globals {
    std::uint16_t usagePage = 0;
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint8_t reportId = 0;  // 0: the unnamed report of a descriptor without ids
};

// The first Usage (or Usage Minimum) of the current local block: what names a collection.
struct FirstUsage {
    bool present = false;
    bool hasOwnPage = false;  // a 32-bit usage: its page travels with it
    std::uint16_t page = 0;
    std::uint16_t id = 0;
};

// The top-level collection being read: bits per report id and kind.
struct OpenCollection {
    HidCollectionInfo info;
    std::array<std::array<std::uint64_t, 256>, kKinds> bits{};
    std::array<bool, 256> idSeen{};
};

std::uint16_t LengthOf(const std::array<std::uint64_t, 256>& bitsById) {
    const std::uint64_t longest = *std::max_element(bitsById.begin(), bitsById.end());
    if (longest == 0) {
        return 0;
    }
    return static_cast<std::uint16_t>((longest + 7) / 8 + 1);
}

class Parser {
  public:
    explicit Parser(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    ReportDescriptorInfo Run() {
        size_t offset = 0;
        while (offset < bytes_.size() && result_.ok) {
            offset_ = offset;
            const std::uint8_t prefix = bytes_[offset];
            if (prefix == kLongItemPrefix) {
                // No long item tags are defined; they are only stepped over.
                if (bytes_.size() - offset < 3 || bytes_.size() - offset - 3 < bytes_[offset + 1]) {
                    Fail("truncated long item");
                    break;
                }
                offset += 3 + size_t{bytes_[offset + 1]};
                continue;
            }
            const size_t sizeCode = prefix & 0x3;
            const size_t dataSize = sizeCode == 3 ? 4 : sizeCode;
            if (bytes_.size() - offset - 1 < dataSize) {
                Fail("truncated item");
                break;
            }
            std::uint32_t data = 0;
            for (size_t i = 0; i < dataSize; ++i) {
                data |= std::uint32_t{bytes_[offset + 1 + i]} << (8 * i);
            }
            const auto type = static_cast<std::uint8_t>((prefix >> 2) & 0x3);
            const auto tag = static_cast<std::uint8_t>(prefix >> 4);
            switch (type) {
                case kMain:
                    MainItem(tag);
                    // Locals describe the next main item only.
                    first_ = {};
                    break;
                case kGlobal:
                    GlobalItem(tag, data);
                    break;
                case kLocal:
                    LocalItem(tag, data, dataSize);
                    break;
                default:
                    break;  // reserved short items carry nothing we use
            }
            offset += 1 + dataSize;
        }
        if (result_.ok && depth_ > 0) {
            offset_ = bytes_.size();
            Fail(depth_ == 1 ? "1 collection not closed"
                             : std::to_string(depth_) + " collections not closed");
        }
        return std::move(result_);
    }

  private:
    void Fail(std::string error) {
        result_.ok = false;
        result_.errorOffset = offset_;
        result_.error = std::move(error);
    }

    void MainItem(std::uint8_t tag) {
        switch (tag) {
            case kInput:
                DataItem(kInputReport);
                break;
            case kOutput:
                DataItem(kOutputReport);
                break;
            case kFeature:
                DataItem(kFeatureReport);
                break;
            case kCollection:
                if (depth_ == 0) {
                    // A usage without its own page takes the page in effect here, at the main
                    // item, even when the Usage Page item came after the Usage.
                    current_ = OpenCollection{};
                    current_.info.usagePage =
                        first_.present && first_.hasOwnPage ? first_.page : globals_.usagePage;
                    current_.info.usage = first_.present ? first_.id : 0;
                }
                ++depth_;
                break;
            case kEndCollection:
                if (depth_ == 0) {
                    Fail("end collection without a collection");
                    return;
                }
                if (--depth_ == 0) {
                    current_.info.inputReportLength = LengthOf(current_.bits[kInputReport]);
                    current_.info.outputReportLength = LengthOf(current_.bits[kOutputReport]);
                    current_.info.featureReportLength = LengthOf(current_.bits[kFeatureReport]);
                    result_.collections.push_back(std::move(current_.info));
                }
                break;
            default:
                break;  // reserved main tags
        }
    }

    void DataItem(ReportKind kind) {
        const std::uint64_t itemBits =
            std::uint64_t{globals_.reportSize} * std::uint64_t{globals_.reportCount};
        if (itemBits > kMaxReportBits) {
            Fail("report longer than 65534 bytes");
            return;
        }
        // Items outside every collection belong to no interface anyone can open, and an item
        // of no bits adds nothing to its report.
        if (depth_ == 0 || itemBits == 0) {
            return;
        }
        std::uint64_t& bits = current_.bits[kind][globals_.reportId];
        bits += itemBits;
        if (bits > kMaxReportBits) {
            Fail("report longer than 65534 bytes");
            return;
        }
        const std::uint8_t id = globals_.reportId;
        if (id != 0 && !current_.idSeen[id]) {
            current_.idSeen[id] = true;
            current_.info.reportIds.push_back(id);
        }
    }

    void GlobalItem(std::uint8_t tag, std::uint32_t data) {
        switch (tag) {
            case kUsagePage:
                globals_.usagePage = static_cast<std::uint16_t>(data);
                break;
            case kReportSize:
                globals_.reportSize = data;
                break;
            case kReportId:
                if (data == 0) {
                    Fail("report id 0 is reserved");
                } else if (data > 255) {
                    Fail("report id above 255");
                } else {
                    globals_.reportId = static_cast<std::uint8_t>(data);
                }
                break;
            case kReportCount:
                if (data > kMaxReportCount) {
                    Fail("report count above 65535");
                } else {
                    globals_.reportCount = data;
                }
                break;
            case kPush:
                if (stackDepth_ == kMaxPushDepth) {
                    Fail("push deeper than 32");
                } else {
                    stack_[stackDepth_++] = globals_;
                }
                break;
            case kPop:
                if (stackDepth_ == 0) {
                    Fail("pop without push");
                } else {
                    globals_ = stack_[--stackDepth_];
                }
                break;
            default:
                break;  // ranges, units and exponents
        }
    }

    void LocalItem(std::uint8_t tag, std::uint32_t data, size_t dataSize) {
        if ((tag != kUsage && tag != kUsageMinimum) || first_.present) {
            return;
        }
        first_.present = true;
        first_.hasOwnPage = dataSize == 4;
        first_.page = static_cast<std::uint16_t>(data >> 16);
        first_.id = static_cast<std::uint16_t>(data);
    }

    std::span<const std::uint8_t> bytes_;
    size_t offset_ = 0;  // of the item being read
    ReportDescriptorInfo result_;
    Globals globals_;
    std::array<Globals, kMaxPushDepth> stack_{};
    size_t stackDepth_ = 0;
    FirstUsage first_;
    size_t depth_ = 0;  // collection nesting
    OpenCollection current_;
};

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::uint8_t HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<std::uint8_t>(c - '0');
    }
    return static_cast<std::uint8_t>((c | 0x20) - 'a' + 10);
}

bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == ',';
}

// One token: "0x" with one or two digits, one or two digits, or an even run of digits.
bool AppendToken(std::string_view token, std::vector<std::uint8_t>& out) {
    bool prefixed = false;
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        token.remove_prefix(2);
        prefixed = true;
    }
    if (!std::all_of(token.begin(), token.end(), IsHexDigit)) {
        return false;
    }
    if (token.size() == 1) {
        out.push_back(HexValue(token[0]));
        return true;
    }
    // "0x0501" could mean either byte order, so a prefix takes one byte only.
    if (token.size() % 2 != 0 || (prefixed && token.size() > 2)) {
        return false;
    }
    for (size_t i = 0; i < token.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(HexValue(token[i]) << 4 | HexValue(token[i + 1])));
    }
    return true;
}

}  // namespace

ReportDescriptorInfo ParseReportDescriptor(std::span<const std::uint8_t> descriptor) {
    return Parser(descriptor).Run();
}

std::optional<std::vector<std::uint8_t>> ReadDescriptorHexText(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    size_t i = 0;
    while (i < text.size()) {
        if (IsSeparator(text[i])) {
            ++i;
            continue;
        }
        if (text[i] == '#' || text.substr(i, 2) == "//") {
            const size_t end = text.find('\n', i);
            i = end == std::string_view::npos ? text.size() : end;
            continue;
        }
        size_t end = i;
        while (end < text.size() && !IsSeparator(text[end]) && text[end] != '#' &&
               text.substr(end, 2) != "//") {
            ++end;
        }
        if (!AppendToken(text.substr(i, end - i), bytes)) {
            return std::nullopt;
        }
        i = end;
    }
    return bytes;
}

}  // namespace tarvex

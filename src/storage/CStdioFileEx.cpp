#include "storage/CStdioFileEx.h"

#include <system_error>

#include "storage/FileSystem.h"
#include "storage/Utf.h"

namespace tarvex {
namespace {
constexpr size_t kReadChunk = 64 * 1024;
constexpr char16_t kLineFeed = u'\n';
}  // namespace

CStdioFileEx::~CStdioFileEx() {
    if (mode_ == Writing) {
        Discard();
    } else {
        Close();
    }
}

std::filesystem::path CStdioFileEx::TemporaryPathFor(const std::filesystem::path& target) {
    std::filesystem::path temporary = target;
    temporary += ".tmp";
    return temporary;
}

bool CStdioFileEx::Open(std::u16string_view path, Mode mode) {
    return OpenPath(ToPath(path), mode);
}

bool CStdioFileEx::OpenPath(const std::filesystem::path& path, Mode mode) {
    if (IsOpen()) {
        Close();
    }
    buffer_.clear();
    bufferPos_ = 0;
    position_ = 0;
    endOfInput_ = false;
    writeFailed_ = false;
    if (path.empty()) {
        return false;
    }
    if (mode == Mode::Read) {
        file_ = fs::OpenForReading(path);
        if (file_ == nullptr) {
            return false;
        }
        mode_ = Reading;
        return true;
    }
    target_ = path;
    temporary_ = TemporaryPathFor(path);
    file_ = fs::OpenForWriting(temporary_);
    if (file_ == nullptr) {
        return false;
    }
    mode_ = Writing;
    return true;
}

void CStdioFileEx::OpenBytes(std::string bytes) {
    if (IsOpen()) {
        Close();
    }
    buffer_.assign(bytes.begin(), bytes.end());
    bufferPos_ = 0;
    position_ = 0;
    endOfInput_ = true;  // nothing to refill from
    mode_ = Reading;
}

bool CStdioFileEx::FillBuffer() {
    if (endOfInput_ || file_ == nullptr) {
        return false;
    }
    // Keep an unconsumed odd byte so that a code unit split across two chunks stays whole.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(bufferPos_));
    bufferPos_ = 0;
    const size_t kept = buffer_.size();
    buffer_.resize(kept + kReadChunk);
    const size_t got = std::fread(buffer_.data() + kept, 1, kReadChunk, file_);
    buffer_.resize(kept + got);
    if (got < kReadChunk) {
        endOfInput_ = true;  // the end of the file and a read error end the text alike
    }
    return got > 0;
}

bool CStdioFileEx::NextUnit(char16_t& unit) {
    while (buffer_.size() - bufferPos_ < 2) {
        if (!FillBuffer()) {
            return false;
        }
    }
    unit = static_cast<char16_t>(buffer_[bufferPos_] | (buffer_[bufferPos_ + 1] << 8));
    bufferPos_ += 2;
    position_ += 2;
    return true;
}

bool CStdioFileEx::ReadString(std::u16string& line) {
    line.clear();
    if (mode_ != Reading) {
        return false;
    }
    if (position_ == 0) {
        // The byte-order mark is skipped by position; its value is not checked.
        for (int i = 0; i < 2; ++i) {
            if (bufferPos_ >= buffer_.size() && !FillBuffer()) {
                break;
            }
            if (bufferPos_ < buffer_.size()) {
                ++bufferPos_;
                ++position_;
            }
        }
    }
    char16_t unit = 0;
    while (NextUnit(unit)) {
        line.push_back(unit);
        if (unit == kLineFeed) {
            break;
        }
    }
    if (line.size() >= 2 && line.back() == kLineFeed) {
        line.pop_back();
    }
    return !line.empty();
}

bool CStdioFileEx::WriteString(std::u16string_view text) {
    if (mode_ != Writing || writeFailed_) {
        return false;
    }
    std::string bytes;
    bytes.reserve(text.size() * 2 + 2);
    auto put = [&bytes](char16_t u) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    };
    if (position_ == 0) {
        put(0xFEFF);
    }
    for (const char16_t u : text) {
        put(u);
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        writeFailed_ = true;
        return false;
    }
    position_ += bytes.size();
    return true;
}

void CStdioFileEx::Discard() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
    mode_ = Closed;
}

bool CStdioFileEx::Close() {
    if (mode_ == Closed) {
        return true;
    }
    if (mode_ == Reading) {
        if (file_ != nullptr) {
            std::fclose(file_);
            file_ = nullptr;
        }
        buffer_.clear();
        buffer_.shrink_to_fit();
        mode_ = Closed;
        return true;
    }
    if (position_ == 0) {
        // A file with no line still gets its byte-order mark, like every file we write.
        WriteString(u"");
    }
    const bool synced = !writeFailed_ && fs::SyncToDisk(file_);
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!synced || !closed) {
        Discard();
        return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary_, target_, error);
    if (error) {
        Discard();
        return false;
    }
    // The directory is not synced: after a power loss the rename may be lost, which leaves
    // the previous file, never a broken one.
    mode_ = Closed;
    return true;
}

}  // namespace tarvex

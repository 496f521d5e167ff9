/*
 * Reads and writes UTF-16 little-endian text line by line. A reader pulls 64 KiB chunks into
 * buffer_ through FillBuffer. NextUnit assembles code units from byte pairs, and ReadString
 * gathers them up to a line feed, skipping the first two bytes once. A writer puts encoded bytes
 * into a temporary file beside the resolved target. Only Close() syncs that file and renames it
 * over the target, and every failure on the way goes through Discard, which removes the temporary
 * file.
 */
#include "storage/CStdioFileEx.h"

#include <cerrno>
#include <system_error>

#include "storage/FileSystem.h"
#include "storage/ParseResult.h"
#include "storage/Utf.h"

namespace tarvex {
namespace {
constexpr size_t kReadChunk = 64 * 1024;
constexpr char16_t kLineFeed = u'\n';
}  // namespace

// A writer still open here was never committed, so it is discarded: the temporary file goes and
// the target stays as it was.
CStdioFileEx::~CStdioFileEx() {
    if (mode_ == Writing) {
        Discard();
    } else {
        Close();
    }
}

bool CStdioFileEx::Open(std::u16string_view path, Mode mode, std::uint64_t maxBytes) {
    return OpenPath(ToPath(path), mode, maxBytes);
}

bool CStdioFileEx::OpenPath(const std::filesystem::path& path, Mode mode, std::uint64_t maxBytes) {
    if (IsOpen()) {
        Close();
    }
    // Every field is reset so that a reused object carries no buffered bytes, error flags, limit
    // or paths over from its previous file.
    buffer_.clear();
    bufferPos_ = 0;
    position_ = 0;
    endOfInput_ = false;
    writeFailed_ = false;
    readFailed_ = false;
    bytesRead_ = 0;
    readLimit_ = maxBytes;
    problem_ = fs::OpenProblem::None;
    reason_.clear();
    target_.clear();
    temporary_.clear();
    if (path.empty()) {
        problem_ = fs::OpenProblem::Missing;
        reason_ = "has no name";
        return false;
    }
    if (mode == Mode::Read) {
        fs::ReadOpening opening = fs::OpenForReading(path, maxBytes);
        if (opening.file == nullptr) {
            problem_ = opening.problem;
            reason_ = std::move(opening.reason);
            return false;
        }
        file_ = opening.file;
        mode_ = Reading;
        return true;
    }
    // Links are resolved first so that the temporary file lies beside the final file and the later
    // rename replaces that file rather than the link.
    target_ = fs::ResolveLinks(path);
    fs::TemporaryFile temporary = fs::CreateTemporaryBeside(target_);
    if (temporary.file == nullptr) {
        // A temporary file that cannot be created is reported as Unreadable, with the reason the
        // platform call gave.
        problem_ = fs::OpenProblem::Unreadable;
        reason_ = std::move(temporary.reason);
        return false;
    }
    file_ = temporary.file;
    temporary_ = std::move(temporary.path);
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
    readFailed_ = false;
    problem_ = fs::OpenProblem::None;
    reason_.clear();
    mode_ = Reading;
}

bool CStdioFileEx::FillBuffer() {
    // Also false for bytes given to OpenBytes, whose whole text is already in buffer_ and whose
    // file_ is null.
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
    bytesRead_ += got;
    if (got < kReadChunk) {
        endOfInput_ = true;  // the end of the file and a read error end the text alike
        readFailed_ = std::ferror(file_) != 0;
    }
    if (bytesRead_ > readLimit_) {
        // The file grew past its limit after it was opened: stop here rather than follow it.
        endOfInput_ = true;
        readFailed_ = true;
    }
    // A single odd last byte still counts as progress. NextUnit then asks again, gets false, and
    // that byte is dropped.
    return got > 0;
}

bool CStdioFileEx::NextUnit(char16_t& unit) {
    while (buffer_.size() - bufferPos_ < 2) {
        if (!FillBuffer()) {
            return false;
        }
    }
    // Low byte first: the bytes 0x41 0x00 give U+0041.
    unit = static_cast<char16_t>(buffer_[bufferPos_] | (buffer_[bufferPos_ + 1] << 8));
    bufferPos_ += 2;
    // position_ counts consumed bytes, so ReadString can tell whether the two leading bytes are
    // still ahead.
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
            // A one-byte file consumes that byte and nothing more; an empty file ends the loop at
            // once.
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
    // A line that is only the line feed keeps it, so an empty line in the file reads as "\n". Only
    // the end of the input yields an empty text and false.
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
    // position_ counts bytes written, so the mark goes out once, before the first text.
    if (position_ == 0) {
        put(0xFEFF);
    }
    for (const char16_t u : text) {
        put(u);
    }
    // writeFailed_ makes every later write return false and makes Close() discard the temporary
    // file instead of committing it.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        writeFailed_ = true;
        problem_ = fs::OpenProblem::Unreadable;
        reason_ = "cannot be written: " + std::generic_category().message(errno);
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
    if (!temporary_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
        temporary_.clear();
    }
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
    // errno is taken before fclose, which may change it, so the reason names the sync failure.
    const int syncError = errno;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!synced || !closed) {
        problem_ = fs::OpenProblem::Unreadable;
        reason_ = "cannot be written: " + std::generic_category().message(syncError);
        Discard();
        return false;
    }
    // ReplaceFile fills reason_ itself when it fails.
    if (!fs::ReplaceFile(temporary_, target_, reason_)) {
        problem_ = fs::OpenProblem::Unreadable;
        Discard();
        return false;
    }
    mode_ = Closed;
    // Cleared so that temporaryPath() is empty once nothing is being written.
    temporary_.clear();
    return true;
}

// A file that recorded no problem or reason, such as one opened from bytes, is still reported as
// Unreadable with a generic phrase.
ParseResult ParseResult::CannotOpen(const CStdioFileEx& file) {
    return CannotOpen(
        file.problem() == fs::OpenProblem::None ? fs::OpenProblem::Unreadable : file.problem(),
        file.reason().empty() ? std::string("cannot be opened") : file.reason());
}

}  // namespace tarvex

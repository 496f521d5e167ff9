#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "storage/FileSystem.h"

namespace tarvex {

// Line-by-line access to the program's text files: UTF-16 little-endian, a byte-order mark at
// the start, every line ended by the single code unit U+000A (no carriage return, no
// translation of line ends).
//
// Reading follows rules the file formats rely on:
//  - the first two bytes of the file are skipped whatever they hold (a file without the mark
//    loses its first character);
//  - one trailing U+000A is stripped from a line of two or more code units, so an empty line
//    reads as the one-character text "\n", which is not empty; a carriage return stays;
//  - lines have no length limit; U+0000 is an ordinary character;
//  - a read error or an odd last byte ends the file like the end of the file does.
// The read mode only asks for read access, so a read-only file can still be read.
//
// Only regular files are read, each kind with a generous size limit: a FIFO, a device or a
// folder at the path is refused when it is opened (never a hang, never endless bytes), and so is
// a file larger than its limit. problem() and reason() then say why.
//
// Writing never truncates the target in place: the lines go to a fresh temporary file beside it
// ("<target>.tmp.<random>", created exclusively, never through a link, with the target's
// permissions or owner-only ones for a new file), and Close() flushes that file to the disk,
// renames it over the target and flushes the folder. A crash, a kill or a full disk before that
// leaves the previous target as it was, and two saves at once each commit a whole file. A save
// through a symbolic link replaces the file the link points to; the link stays. A writer
// destroyed without Close(), or one whose writes failed, removes its temporary file and leaves
// the target alone.
class CStdioFileEx {
  public:
    enum class Mode { Read, Write };

    // Size limits by kind of file, far above anything the program writes.
    static constexpr std::uint64_t kSettingsFileLimit = 1u << 20;  // a 1 KiB settings file
    static constexpr std::uint64_t kProfileFileLimit = 4u << 20;   // a 45 KiB profile
    static constexpr std::uint64_t kLanguageFileLimit = 4u << 20;  // 500 texts
    static constexpr std::uint64_t kLibraryFileLimit = 64u << 20;  // about 16,000 macros
    static constexpr std::uint64_t kDefaultReadLimit = kLibraryFileLimit;

    CStdioFileEx() = default;
    ~CStdioFileEx();
    CStdioFileEx(const CStdioFileEx&) = delete;
    CStdioFileEx& operator=(const CStdioFileEx&) = delete;

    // Read: the file must exist, be a regular file and hold at most `maxBytes` bytes. Write: the
    // temporary file beside the target is created (`maxBytes` is not used).
    bool Open(std::u16string_view path, Mode mode, std::uint64_t maxBytes = kDefaultReadLimit);
    bool OpenPath(const std::filesystem::path& path, Mode mode,
                  std::uint64_t maxBytes = kDefaultReadLimit);
    // Reads from bytes held in memory, exactly as from a file holding them.
    void OpenBytes(std::string bytes);

    // The next line without its U+000A; false (and an empty text) at the end of the file.
    bool ReadString(std::u16string& line);
    // Writes the text unchanged; the byte-order mark goes first on the first write. The caller
    // supplies the "\n" line ends. False once any write has failed.
    bool WriteString(std::u16string_view text);

    // Read: releases the file. Write: commits (flush, sync, rename over the target) and
    // returns whether the target now holds exactly what was written.
    bool Close();

    bool IsOpen() const { return mode_ != Closed; }

    // Why the last Open() or Close() failed: the kind, and a phrase that follows the file's
    // name ("is a directory", "is not a regular file", "is larger than 4 MiB", "does not
    // exist", "cannot be written: No space left on device"). None and empty after success.
    fs::OpenProblem problem() const { return problem_; }
    const std::string& reason() const { return reason_; }
    // Reading: the file ended in a read error or outgrew its limit after it was opened. The
    // lines read so far end like the end of the file, and the content must not be trusted.
    bool readFailed() const { return readFailed_; }

    // Where a writer puts its lines until Close() (empty when not writing).
    const std::filesystem::path& temporaryPath() const { return temporary_; }

  private:
    enum State { Closed, Reading, Writing };

    bool NextUnit(char16_t& unit);
    bool FillBuffer();
    void Discard();

    State mode_ = Closed;
    std::FILE* file_ = nullptr;
    std::vector<unsigned char> buffer_;
    size_t bufferPos_ = 0;
    std::uint64_t position_ = 0;  // bytes consumed (reading) or written (writing)
    bool endOfInput_ = false;
    bool writeFailed_ = false;
    bool readFailed_ = false;
    std::uint64_t readLimit_ = kDefaultReadLimit;
    std::uint64_t bytesRead_ = 0;
    fs::OpenProblem problem_ = fs::OpenProblem::None;
    std::string reason_;
    std::filesystem::path target_;
    std::filesystem::path temporary_;
};

}  // namespace tarvex

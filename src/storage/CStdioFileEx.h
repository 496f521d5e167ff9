#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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
// Writing never truncates the target in place: the lines go to "<target>.tmp" beside it, and
// Close() flushes that file to the disk and renames it over the target. A crash, a kill or a
// full disk before that leaves the previous target as it was. A writer destroyed without
// Close(), or one whose writes failed, removes its temporary file and leaves the target alone.
class CStdioFileEx {
  public:
    enum class Mode { Read, Write };

    CStdioFileEx() = default;
    ~CStdioFileEx();
    CStdioFileEx(const CStdioFileEx&) = delete;
    CStdioFileEx& operator=(const CStdioFileEx&) = delete;

    // Read: the file must exist. Write: the temporary file beside `path` is created.
    bool Open(std::u16string_view path, Mode mode);
    bool OpenPath(const std::filesystem::path& path, Mode mode);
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

    // Where a writer for `target` puts its lines until Close().
    static std::filesystem::path TemporaryPathFor(const std::filesystem::path& target);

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
    std::filesystem::path target_;
    std::filesystem::path temporary_;
};

}  // namespace tarvex

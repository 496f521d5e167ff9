#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/ProfileImage.h"
#include "storage/ParseResult.h"

namespace tarvex {

class CStdioFileEx;

using ProfileParseResult = ParseResult;

// A value the file holds outside its field's range. Such a value does not make the file
// damaged: it is replaced where it is read by the nearest value that keeps the user's intent
// (or the reset's value where no value is nearer), and the rest of the file is used as it is.
struct ProfileRangeIssue {
    int line = 0;         // 1-based line of the file
    std::string field;    // "CurrentDPILevelValue", "Lighting1Speed[3]", "MacroKeyIndex of key 2"
    std::string found;    // the value as the file gives it
    std::string allowed;  // "00 to 07", written the way the file writes the field
    std::string kept;     // what was read in its place

    // "line 42: CurrentDPILevelValue is 24 (allowed 00 to 07); read as 02"
    std::string Message() const;
};

// The sensor whose DPI table the XYSetting indexes of a file point into, when it is not known:
// the indexes are then held below the largest table any sensor has.
constexpr std::uint16_t kAnySensor = 0;

// The profile image in the settings text format, 138 lines, exactly as the files hold it.
std::u16string FormatProfileText(const ProfileImage& image);

// Writes the image to `path` (through a temporary file, so the previous file survives any
// failure). Returns whether the file was written.
bool WriteProfileFile(const ProfileImage& image, std::u16string_view path);

// Fills `image` from an open profile file, line by line by position. Fields are stored as they
// are read, so after a failure the image holds the values read before the failing line. The
// macro copies keep their identity and loop settings; their command-action count, which the
// file does not hold, is counted from their actions. Every field with a range is checked
// where it is read; a value outside it is repaired (see ProfileRangeIssue) and, when `issues`
// is given, added to it. An action count outside 0 to 250 (negative ones included) reads as
// 250; a MacroKeyIndex that does not fit 32 bits reads as 0, no macro, so that it never
// stands for another macro's identity. XYSetting indexes are held below the entry count of
// `sensorId`'s DPI table.
ProfileParseResult ParseProfile(CStdioFileEx& file, ProfileImage& image,
                                std::vector<ProfileRangeIssue>* issues = nullptr,
                                std::uint16_t sensorId = kAnySensor);

// Opens `path` and parses it into `image`; a file that cannot be opened fails at line 1.
ProfileParseResult ParseProfileFile(std::u16string_view path, ProfileImage& image,
                                    std::vector<ProfileRangeIssue>* issues = nullptr,
                                    std::uint16_t sensorId = kAnySensor);

}  // namespace tarvex

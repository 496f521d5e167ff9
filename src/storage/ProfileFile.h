#pragma once

#include <string>
#include <string_view>

#include "model/ProfileImage.h"
#include "storage/ParseResult.h"

namespace tarvex {

class CStdioFileEx;

using ProfileParseResult = ParseResult;

// The profile image in the settings text format, 138 lines, exactly as the files hold it.
std::u16string FormatProfileText(const ProfileImage& image);

// Writes the image to `path` (through a temporary file, so the previous file survives any
// failure). Returns whether the file was written.
bool WriteProfileFile(const ProfileImage& image, std::u16string_view path);

// Fills `image` from an open profile file, line by line by position. Fields are stored as they
// are read, so after a failure the image holds the values read before the failing line. The
// macro copies keep their identity and loop settings; their command-action count, which the
// file does not hold, is counted from their actions. An action count outside 0 to 250
// (negative ones included) is clamped to 250.
ProfileParseResult ParseProfile(CStdioFileEx& file, ProfileImage& image);

// Opens `path` and parses it into `image`; a file that cannot be opened fails at line 1.
ProfileParseResult ParseProfileFile(std::u16string_view path, ProfileImage& image);

}  // namespace tarvex

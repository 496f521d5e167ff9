#pragma once

#include <string_view>

#include "input/MacroLibrary.h"
#include "storage/ParseResult.h"

namespace tarvex {

class CStdioFileEx;

// The library file ("config/MacroLibraryFile.mlf"; the same format holds exported macros and
// libraries). Writes every used item of every list, `selected` as the selected location, and
// reports whether the file was written (the previous file survives a failed save).
bool SaveLibrary(const MacroLibrary& library, std::u16string_view path,
                 const MacroLocation& selected);

// Reads a library file into `target`. A file that cannot be opened changes nothing. Otherwise
// the library is cleared and filled item by item at the locations the file names; a malformed
// line ends the read and the items read before it stay. Items at a location outside the tree
// (a stage outside 0 to 2, an index outside 0 to 59) are skipped. Action counts above 250 and
// command-action counts above 125 are clamped. A scratch library takes the file's selected
// location; the user's library keeps its own.
ParseResult LoadLibrary(std::u16string_view path, MacroLibrary& target);
ParseResult LoadLibraryFrom(CStdioFileEx& file, MacroLibrary& target);

}  // namespace tarvex

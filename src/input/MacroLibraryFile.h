#pragma once

#include <string>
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
// The text SaveLibrary writes.
std::u16string FormatLibraryText(const MacroLibrary& library, const MacroLocation& selected);

// Reads a library file into `target`. A file that cannot be opened changes nothing. Otherwise
// the library is cleared and filled item by item at the locations the file names; a malformed
// line ends the read and the items read before it stay. Items at a location outside the tree
// (a stage outside 0 to 2, an index outside 0 to 59) are skipped. Numbers never wrap: action
// counts above 250 and command-action counts above 125 are clamped, loop counts are held to 1
// to 255 and a loop type other than 1, 2 or 4 reads as 2. Identities outside 1 to 4294967295
// and identities two macros share are renumbered as MacroLibrary::RenumberClashingIdentities
// says, also after a read that ended early; the next identity is never 0 and never one a
// macro holds. A scratch library takes the file's selected location; the user's library keeps
// its own.
ParseResult LoadLibrary(std::u16string_view path, MacroLibrary& target);
ParseResult LoadLibraryFrom(CStdioFileEx& file, MacroLibrary& target);

}  // namespace tarvex

#pragma once

#include <QString>
#include <string>

namespace tarvex::app {

// A name typed into one of the program's name boxes, as it is kept: as typed, spaces included.
// Only line breaks and other control characters, which a paste can bring and which would end
// the name's line in its file, are kept out: those at either end go and each run of them
// inside becomes one space.
std::u16string TypedName(const QString& text);

}  // namespace tarvex::app

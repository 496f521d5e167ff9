/*
 * Picks the per-user data folder on POSIX: under XDG_CONFIG_HOME, else $HOME/.config, else a
 * relative .config, then the program's own subfolder.
 */
#include "storage/DataFolder.h"

#include <cstdlib>

#include "storage/Utf.h"

namespace tarvex {

const char16_t kPathSeparator = u'/';

std::u16string DefaultDataFolder() {
    std::u16string base;
    // A relative XDG_CONFIG_HOME is passed over.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        base = FromUtf8(xdg);
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        base = FromUtf8(home) + u"/.config";
    } else {
        base = u".config";
    }
    return WithTrailingSeparator(base) + u"ZuvuzaVazavErer20241212U" + kPathSeparator;
}

}  // namespace tarvex

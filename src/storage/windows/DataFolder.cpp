#include "storage/DataFolder.h"

// windows.h first: the shell's header needs its types.
#include <windows.h>

#include <shlobj.h>

#include <filesystem>

#include "storage/Utf.h"

namespace tarvex {

const char16_t kPathSeparator = u'\\';

std::u16string DefaultDataFolder() {
    // The user's roaming application-data folder, which follows the user from machine to
    // machine in a domain, as settings should; the working folder when the shell has none.
    std::filesystem::path base(L".");
    PWSTR folder = nullptr;
    if (::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder) ==
            S_OK &&
        folder != nullptr && folder[0] != L'\0') {
        base = folder;
    }
    ::CoTaskMemFree(folder);
    return WithTrailingSeparator(FromPath(base)) + u"ZuvuzaVazavErer20241212U" + kPathSeparator;
}

}  // namespace tarvex

#include "cli/ProgramEntry.h"

// windows.h first: the shell's header needs its types.
#include <windows.h>

#include <shellapi.h>

#include <filesystem>

#include "storage/Utf.h"

namespace tarvex::cli {
namespace {

// wchar_t is a UTF-16 code unit here.
std::string Utf8(std::wstring_view text) {
    return ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    // The narrow arguments went through the ANSI code page, which loses every character it
    // lacks ("配置.psf" turns into "??.psf"); the UTF-16 command line has them all.
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) {
        return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc)
                        : std::vector<std::string>{};
    }
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) {
        args.push_back(Utf8(wide[i]));
    }
    ::LocalFree(wide);
    return args;
}

std::string ProgramFolder(int, char**) {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) {
            return {};
        }
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(name.size() * 2);  // cut short: the path is longer than the buffer
    }
    return Utf8(std::filesystem::path(name).parent_path().native());
}

void UseUtf8Console() {
    ::SetConsoleOutputCP(CP_UTF8);
}

}  // namespace tarvex::cli

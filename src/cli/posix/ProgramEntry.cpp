#include "cli/ProgramEntry.h"

#include <filesystem>
#include <system_error>

namespace tarvex::cli {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    // The bytes as the shell passed them: UTF-8 on every system we run on.
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

std::string ProgramFolder(int argc, char** argv) {
    if (argc < 1) {
        return {};
    }
    std::error_code ignored;
    return std::filesystem::absolute(argv[0], ignored).parent_path().string();
}

void UseUtf8Console() {}

}  // namespace tarvex::cli

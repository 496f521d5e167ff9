#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Tarvexctl.h"
#include "cli/Terminal.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string folder;
    if (argc > 0) {
        std::error_code ignored;
        folder = std::filesystem::absolute(argv[0], ignored).parent_path().string();
    }
    return tarvex::cli::RunTarvexctl(
        args, {std::cout, std::cerr, tarvex::cli::StandardOutputIsTerminal(), folder});
}

#include <iostream>
#include <string>
#include <vector>

#include "cli/Tarvexctl.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return tarvex::cli::RunTarvexctl(args, {std::cout, std::cerr});
}

/*
 * Tells whether standard output is a terminal, using isatty on its descriptor.
 */
#include "cli/Terminal.h"

#include <unistd.h>

namespace tarvex::cli {

bool StandardOutputIsTerminal() {
    return ::isatty(STDOUT_FILENO) == 1;
}

}  // namespace tarvex::cli

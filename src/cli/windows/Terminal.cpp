/*
 * Tells whether standard output is a terminal, using the C runtime's _isatty on stdout's
 * descriptor.
 */
#include "cli/Terminal.h"

#include <io.h>

#include <cstdio>

namespace tarvex::cli {

bool StandardOutputIsTerminal() {
    return ::_isatty(::_fileno(stdout)) != 0;
}

}  // namespace tarvex::cli

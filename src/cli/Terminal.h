#pragma once

namespace tarvex::cli {

// Whether standard output is a terminal (and not a file or a pipe).
bool StandardOutputIsTerminal();

}  // namespace tarvex::cli

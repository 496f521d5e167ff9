#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "input/MacroLibrary.h"

namespace tarvex::cli {

// The library as a tree: every item with its location, name, kind, and for macros identity,
// loop settings, each action with the text the macro manager shows, and the device stream.
nlohmann::ordered_json LibraryToJson(const MacroLibrary& library);
std::string LibraryToText(const MacroLibrary& library);

}  // namespace tarvex::cli

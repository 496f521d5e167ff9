#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "model/ProfileImage.h"

namespace tarvex::cli {

// Every field of a profile image as JSON, under the key names the profile files use.
nlohmann::ordered_json ProfileToJson(const ProfileImage& image);

// The same fields as "key = value" lines for a terminal.
std::string ProfileToText(const ProfileImage& image);

}  // namespace tarvex::cli

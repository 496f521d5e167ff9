#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/ProfileImage.h"
#include "storage/ProfileFile.h"

namespace tarvex::cli {

// Every field of a profile image as JSON, under the key names the profile files use.
nlohmann::ordered_json ProfileToJson(const ProfileImage& image);

// The same fields as "key = value" lines for a terminal.
std::string ProfileToText(const ProfileImage& image);

// The values a read found outside their range: line, field, value found, range allowed and
// the value read in its place ("readAs").
nlohmann::ordered_json RangeIssuesToJson(const std::vector<ProfileRangeIssue>& issues);

}  // namespace tarvex::cli

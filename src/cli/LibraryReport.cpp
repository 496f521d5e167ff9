/*
 * Turns a macro library into a JSON tree and into indented text. LibraryToJson walks the item
 * lists depth first through Walk and describes each used item with ItemJson, including each
 * action's bytes and text and the device stream built from the macro. LibraryToText builds that
 * same JSON first and renders it with ItemLines, so both outputs list the same items in the same
 * order.
 */
#include "cli/LibraryReport.h"

#include <cstdio>

#include "input/MacroStream.h"
#include "storage/Utf.h"

namespace tarvex::cli {
namespace {

using Json = nlohmann::ordered_json;

// Two upper-case digits per byte, with the separator only between bytes: {0x01, 0xAB} with " "
// gives "01 AB", and with "" gives "01AB". Zero bytes give "".
std::string HexBytes(const std::uint8_t* bytes, size_t count, const char* separator) {
    std::string out;
    char buffer[4];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(buffer, sizeof buffer, "%.2X", bytes[i]);
        if (i > 0) {
            out += separator;
        }
        out += buffer;
    }
    return out;
}

// A value outside the three cases falls through to "".
const char* IconName(MacroActionIcon icon) {
    switch (icon) {
        case MacroActionIcon::Delay:
            return "delay";
        case MacroActionIcon::Press:
            return "press";
        case MacroActionIcon::Release:
            return "release";
    }
    return "";
}

Json LocationJson(const MacroLocation& l) {
    return {{"stage", l.stage}, {"index0", l.index0}, {"index1", l.index1}, {"index2", l.index2}};
}

// "3", "3/0", "3/0/12": the indexes down to the item's own level.
std::string LocationText(const MacroLocation& l) {
    // The stage sets how many indexes are shown: stage 0 gives "3", stage 1 "3/0" and stage 2
    // "3/0/12".
    std::string text = std::to_string(l.index0);
    if (l.stage >= 1) {
        text += "/" + std::to_string(l.index1);
    }
    if (l.stage >= 2) {
        text += "/" + std::to_string(l.index2);
    }
    return text;
}

Json ItemJson(const MacroLocation& location, const MacroLibraryItem& item) {
    Json j;
    j["location"] = LocationJson(location);
    j["name"] = ToUtf8(item.name);
    j["kind"] = item.isFolder != 0 ? "folder" : "macro";
    // Only folders carry "open"; ItemLines reads it for every folder.
    if (item.isFolder != 0) {
        j["open"] = item.folderOpen != 0;
    }
    // Macro fields appear only when macro data is attached; ItemLines relies on the "identity" key
    // to tell such items apart.
    if (item.macro != nullptr) {
        const Macro& m = *item.macro;
        j["identity"] = m.MacroKeyIndex;
        j["loopType"] = m.MacroKeyLoopType;
        j["loopCount"] = m.MacroKeyLoopNum;
        j["actionCount"] = m.MacroActionNum;
        j["commandActionCount"] = m.MacroCommandActionNum;
        Json actions = Json::array();
        for (std::uint32_t i = 0; i < m.MacroActionNum; ++i) {
            const MacroAction& a = m.actions[i];
            actions.push_back({{"bytes", HexBytes(a.bytes.data(), a.bytes.size(), "")},
                               {"text", ToUtf8(MacroActionText(a))},
                               {"icon", IconName(MacroActionIconOf(a))}});
        }
        j["actions"] = std::move(actions);
        // The stream is built from the macro as stored, so the printed bytes follow the macro's
        // current actions.
        const std::vector<std::uint8_t> stream = BuildMacroStream(m);
        j["stream"] = HexBytes(stream.data(), stream.size(), " ");
    }
    return j;
}

// Every used item below `list`, depth first, including those a file put after a free item
// or below a macro.
void Walk(const std::vector<MacroLibraryItem>& list, MacroLocation parent, int stage, Json& out) {
    for (size_t i = 0; i < list.size(); ++i) {
        MacroLocation location = parent;
        // Each call sets only its own stage's index; the higher indexes come from the parent's
        // location.
        location.stage = stage;
        (stage == 0   ? location.index0
         : stage == 1 ? location.index1
                      : location.index2) = static_cast<int>(i);
        const MacroLibraryItem& item = list[i];
        Json children = Json::array();
        // Recursion stops at kLevels levels, so deeper children lists are never visited.
        if (stage + 1 < MacroLibrary::kLevels) {
            // Children are walked before the item's freeness is known, because a free item's
            // children are still listed.
            Walk(item.children, location, stage + 1, children);
        }
        if (!item.IsFree()) {
            Json j = ItemJson(location, item);
            if (!children.empty()) {
                j["children"] = std::move(children);
            }
            out.push_back(std::move(j));
        } else {
            // Items below a free item are still in the library; list them at their own level.
            for (auto& child : children) {
                out.push_back(std::move(child));
            }
        }
    }
}

void ItemLines(const Json& item, int depth, std::string& out) {
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    // Rebuilt from the JSON so the text shares LocationText with no second walk of the library.
    const MacroLocation location{
        item["location"]["stage"].get<int>(), item["location"]["index0"].get<int>(),
        item["location"]["index1"].get<int>(), item["location"]["index2"].get<int>()};
    out += indent + "[" + LocationText(location) + "] ";
    if (item["kind"] == "folder") {
        out += "folder \"" + item["name"].get<std::string>() + "\"" +
               (item["open"].get<bool>() ? " (open)" : " (closed)") + "\n";
    } else {
        out += "macro \"" + item["name"].get<std::string>() + "\"";
        // A macro item without macro data prints its name alone.
        if (item.contains("identity")) {
            out += " identity " + item["identity"].dump() + ", loop type " +
                   item["loopType"].dump() + ", loop count " + item["loopCount"].dump() + ", " +
                   item["actionCount"].dump() + " actions, " + item["commandActionCount"].dump() +
                   " commands\n";
            int n = 1;
            for (const auto& action : item["actions"]) {
                out += indent + "    " + std::to_string(n++) + ". " +
                       action["text"].get<std::string>() + " (" +
                       action["icon"].get<std::string>() + ", " +
                       action["bytes"].get<std::string>() + ")\n";
            }
            const std::string stream = item["stream"].get<std::string>();
            // A macro with no stream bytes prints "(empty)" instead of a blank.
            out += indent + "    stream: " + (stream.empty() ? "(empty)" : stream) + "\n";
        } else {
            out += "\n";
        }
    }
    if (item.contains("children")) {
        for (const auto& child : item["children"]) {
            ItemLines(child, depth + 1, out);
        }
    }
}

}  // namespace

Json LibraryToJson(const MacroLibrary& library) {
    Json j;
    // The identity the library holds as next; printed as it stands.
    j["nextIdentity"] = library.nextIdentity;
    j["selected"] = LocationJson(library.selected);
    Json items = Json::array();
    Walk(library.Items(), MacroLocation{}, 0, items);
    j["items"] = std::move(items);
    return j;
}

std::string LibraryToText(const MacroLibrary& library) {
    const Json j = LibraryToJson(library);
    // The selected location prints as its four raw numbers, stage:index0/index1/index2, not
    // through LocationText.
    std::string out = "next identity " + j["nextIdentity"].dump() + ", selected location " +
                      j["selected"]["stage"].dump() + ":" + j["selected"]["index0"].dump() + "/" +
                      j["selected"]["index1"].dump() + "/" + j["selected"]["index2"].dump() + "\n";
    // An empty library still prints its header line, followed by "(no items)".
    if (j["items"].empty()) {
        out += "(no items)\n";
    }
    for (const auto& item : j["items"]) {
        ItemLines(item, 0, out);
    }
    return out;
}

}  // namespace tarvex::cli

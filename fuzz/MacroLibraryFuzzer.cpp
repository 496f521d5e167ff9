// Reads arbitrary bytes as a macro library file into the import library. Whatever the file
// holds, every stored item must sit at a place the tree has, no macro may claim more actions or
// command actions than it can hold, no number may be out of its range (each identity non-zero
// and held by one macro, the counter on none of them, loop types 1, 2 or 4, loop counts 1 to
// 255), the walk over the items must agree with their count, reading the same bytes again,
// into a library that already holds something, must give the same library, and whatever was
// read, written back, must read as the same library and write as the same text.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "input/MacroLibrary.h"
#include "input/MacroLibraryFile.h"
#include "storage/CStdioFileEx.h"

namespace {

using tarvex::MacroLibrary;
using tarvex::MacroLibraryItem;
using tarvex::MacroLocation;
using tarvex::fuzz::Require;

// Checking every visible row against its location costs rows squared; a large tree is checked
// on its first rows only.
constexpr int kRowsChecked = 200;

tarvex::ParseResult Load(const std::string& bytes, MacroLibrary& target) {
    tarvex::CStdioFileEx file;
    file.OpenBytes(bytes);
    return tarvex::LoadLibraryFrom(file, target);
}

// Every stored item with its location and name, in the walk's order.
std::vector<std::pair<MacroLocation, std::u16string>> Items(const MacroLibrary& library) {
    std::vector<std::pair<MacroLocation, std::u16string>> items;
    library.ForEachItem([&items](const MacroLocation& location, const MacroLibraryItem& item) {
        items.emplace_back(location, item.name);
    });
    return items;
}

// Whether two libraries hold the same items with the same flags and macros.
bool SameItems(const MacroLibrary& a, const MacroLibrary& b) {
    if (Items(a) != Items(b)) {
        return false;
    }
    bool same = true;
    a.ForEachItem([&b, &same](const MacroLocation& location, const MacroLibraryItem& item) {
        const MacroLibraryItem* other = b.ItemAt(location);
        same = same && other != nullptr && other->isFolder == item.isFolder &&
               other->folderOpen == item.folderOpen &&
               (other->macro == nullptr) == (item.macro == nullptr) &&
               (item.macro == nullptr || *other->macro == *item.macro);
    });
    return same;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    MacroLibrary first(MacroLibrary::Kind::Scratch);
    const tarvex::ParseResult result = Load(bytes, first);
    if (!result) {
        Require(result.line >= 1, "a failure before the first line");
        Require(!result.expected.empty(), "a failure that says nothing");
    }

    int visited = 0;
    std::vector<std::uint32_t> identities;
    first.ForEachItem([&](const MacroLocation& location, const MacroLibraryItem& item) {
        ++visited;
        Require(location.IsValid(), "an item stored outside the tree");
        Require(!item.IsFree(), "the walk visits a free item");
        Require(first.ItemAt(location) == &item, "an item not found at its own location");
        Require(item.isFolder == 0 || item.isFolder == 1, "an is-folder flag other than 0 or 1");
        Require(item.folderOpen == 0 || item.folderOpen == 1, "an open flag other than 0 or 1");
        if (item.isFolder != 0) {
            Require(item.macro == nullptr, "a folder holding a macro");
        } else {
            Require(item.macro != nullptr, "a macro item without its macro");
            Require(item.folderOpen == 0, "a macro read back as open");
            Require(item.macro->MacroActionNum <= tarvex::Macro::kMaxActions,
                    "more actions than a macro holds");
            Require(item.macro->MacroCommandActionNum <= tarvex::Macro::kMaxCommandActions,
                    "more command actions than a macro may have");
            Require(item.macro->name == item.name, "a macro named unlike its item");
            Require(item.macro->MacroKeyIndex != 0, "a macro without an identity");
            const std::uint8_t loopType = item.macro->MacroKeyLoopType;
            Require(loopType == 1 || loopType == 2 || loopType == 4, "a loop type out of range");
            Require(item.macro->MacroKeyLoopNum >= 1, "a loop count of 0");
            identities.push_back(item.macro->MacroKeyIndex);
        }
    });
    Require(visited == first.ItemCount(), "the walk and the count disagree");
    std::sort(identities.begin(), identities.end());
    Require(std::adjacent_find(identities.begin(), identities.end()) == identities.end(),
            "two macros share an identity");
    Require(first.nextIdentity != 0, "a next identity of 0, which means no macro");
    Require(!std::binary_search(identities.begin(), identities.end(), first.nextIdentity),
            "the next identity is one a macro holds");

    const int rows = first.VisibleRowCount();
    Require(rows <= visited, "more visible rows than items");
    Require(first.LocationOfRow(rows).IsNone(), "a row past the last one");
    for (int row = 0; row < rows && row < kRowsChecked; ++row) {
        const MacroLocation location = first.LocationOfRow(row);
        Require(first.ItemAt(location) != nullptr, "a visible row without an item");
        Require(first.RowOf(location) == row, "a row's location maps to another row");
    }

    // Reading again replaces whatever the target held, so the result is the same library.
    MacroLibrary second(MacroLibrary::Kind::Scratch);
    second.CreateFolder(0, 0, 0, u"left over");
    second.CreateMacro(1, 0, 0, u"left over");
    const tarvex::ParseResult again = Load(bytes, second);
    Require(again.ok == result.ok && again.line == result.line, "a second read ends elsewhere");
    Require(second.ItemCount() == first.ItemCount(), "a second read holds another count");
    Require(Items(second) == Items(first), "a second read holds other items");
    // A read that fails on its first two lines never reaches the next identity number.
    const bool readIdentity = result.ok || result.line > 2;
    Require(!readIdentity || second.nextIdentity == first.nextIdentity,
            "a second read gives another next identity");

    // What was read, written back, reads as the same library and writes as the same text.
    const std::u16string text = tarvex::FormatLibraryText(first, first.selected);
    MacroLibrary third(MacroLibrary::Kind::Scratch);
    const tarvex::ParseResult written = Load(tarvex::fuzz::Utf16File(text), third);
    Require(written.ok, "the written form of what was read does not read");
    Require(SameItems(third, first), "the written form reads as other items");
    Require(third.nextIdentity == first.nextIdentity, "the written form has another counter");
    Require(third.selected == first.selected, "the written form selects another location");
    Require(tarvex::FormatLibraryText(third, third.selected) == text,
            "writing again gives other text");
    return 0;
}

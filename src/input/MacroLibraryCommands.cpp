#include "input/MacroLibraryCommands.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

#include "input/MacroLibraryFile.h"
#include "model/ProfileImage.h"
#include "storage/Utf.h"

namespace tarvex {
namespace {

// Language texts of the refusals.
constexpr int kTextNothingSelected = 233;
constexpr int kTextNameExists = 241;
constexpr int kTextEmptyName = 242;
constexpr int kTextMacroInUse = 257;

// Folders live at levels 0 and 1; level 2 holds macros only. So a new folder goes into a
// level-0 folder at most, and a new macro into a folder of either level.
constexpr int kDeepestFolderLevel = MacroLibrary::kLevels - 2;
constexpr int kDeepestFolderParentLevel = kDeepestFolderLevel - 1;
constexpr int kDeepestMacroParentLevel = kDeepestFolderLevel;

constexpr std::u16string_view kMacroExtension = u".mkf";
constexpr std::u16string_view kLibraryExtension = u".mbf";
constexpr std::u16string_view kWholeLibraryName = u"AllMacroKey.mbf";

LibraryOutcome Refuse(LibraryRefusal refusal, std::string detail = {}) {
    LibraryOutcome outcome;
    outcome.refusal = refusal;
    outcome.detail = std::move(detail);
    return outcome;
}

LibraryOutcome Done(const MacroLocation& location) {
    LibraryOutcome outcome;
    outcome.location = location;
    return outcome;
}

std::string Quoted(std::u16string_view name) {
    return "\"" + ToUtf8(name) + "\"";
}

// The item's index in its own list.
int OwnIndex(const MacroLocation& l) {
    return l.stage == 0 ? l.index0 : l.stage == 1 ? l.index1 : l.index2;
}

MacroLocation WithOwnIndex(MacroLocation l, int index) {
    (l.stage == 0 ? l.index0 : l.stage == 1 ? l.index1 : l.index2) = index;
    return l;
}

// A list of siblings: its level and the indexes of the items above it.
struct ListRef {
    int level = 0;
    int index0 = 0;
    int index1 = 0;
    MacroLocation folder = kNoLocation;  // the folder that holds the list; none for level 0

    bool Has(const MacroLibrary& library, std::u16string_view name) const {
        return library.NameExists(level, index0, index1, name);
    }
    // The location of the list's item at `index`.
    MacroLocation At(int index) const { return WithOwnIndex({level, index0, index1, 0}, index); }
};

// The list that holds the item at `l`.
ListRef SiblingsOf(const MacroLocation& l) {
    return {l.stage, l.stage >= 1 ? l.index0 : 0, l.stage >= 2 ? l.index1 : 0, kNoLocation};
}

// The list below the folder at `l`.
ListRef ChildrenOf(const MacroLocation& l) {
    return {l.stage + 1, l.index0, l.stage >= 1 ? l.index1 : 0, l};
}

// Where a new item goes for a selection: inside a selected folder whose level is at most
// `deepestParent`, at level 0 for anything else; false when a folder is selected that may not
// receive it.
bool ReceivingList(const MacroLibrary& library, const MacroLocation& selected, int deepestParent,
                   ListRef& list) {
    const MacroLibraryItem* item = library.ItemAt(selected);
    if (item == nullptr || item->isFolder == 0) {
        list = ListRef{};
        return true;
    }
    if (selected.stage > deepestParent) {
        return false;
    }
    list = ChildrenOf(selected);
    return true;
}

// The used items of a list, up to its first free one: what the manager shows of it.
template <typename Visit>
void ForUsed(const std::vector<MacroLibraryItem>& list, Visit visit) {
    for (const MacroLibraryItem& item : list) {
        if (item.IsFree()) {
            return;
        }
        visit(item);
    }
}

int UsedCount(const MacroLibrary& library, const ListRef& list) {
    int used = 0;
    for (int i = 0; i < MacroLibrary::kListCapacity; ++i) {
        used += library.ItemAt(list.At(i)) != nullptr ? 1 : 0;
    }
    return used;
}

LibraryRefusal CheckName(std::u16string_view name) {
    if (name.empty()) {
        return LibraryRefusal::EmptyName;
    }
    // One line per value in the file: a line break would cut the name and spoil the items
    // after it.
    if (name.find(u'\n') != std::u16string_view::npos) {
        return LibraryRefusal::BadName;
    }
    return LibraryRefusal::None;
}

LibraryOutcome NameRefusal(LibraryRefusal refusal) {
    return Refuse(refusal, refusal == LibraryRefusal::BadName ? "a name must be one line" : "");
}

LibraryOutcome FullList() {
    return Refuse(
        LibraryRefusal::ListFull,
        "the list already holds " + std::to_string(MacroLibrary::kListCapacity) + " items");
}

void OpenFolder(MacroLibrary& library, const ListRef& list) {
    if (MacroLibraryItem* folder = library.ItemAt(list.folder)) {
        folder->folderOpen = 1;
    }
}

// A new macro's content from an imported one; its own name and identity stay.
void CopyContent(const Macro& from, Macro& to) {
    to.MacroKeyLoopType = from.MacroKeyLoopType;
    to.MacroKeyLoopNum = from.MacroKeyLoopNum;
    to.MacroCommandActionNum = from.MacroCommandActionNum;
    to.MacroActionNum = from.MacroActionNum;
    to.actions = from.actions;
}

bool IsFolder(const MacroLibraryItem& item) {
    return item.isFolder != 0;
}

// What an import takes of an item: folders and macros; anything else a file can describe
// stays behind.
bool Importable(const MacroLibraryItem& item) {
    return !item.IsFree() && (IsFolder(item) || item.IsMacro());
}

// Creates `item` (a folder with the importable items below it) at the end of `list`.
LibraryOutcome CreateCopy(MacroLibrary& library, const ListRef& list,
                          const MacroLibraryItem& item) {
    if (list.Has(library, item.name)) {
        return Refuse(LibraryRefusal::NameExists, Quoted(item.name));
    }
    const MacroLocation created =
        IsFolder(item) ? library.CreateFolder(list.level, list.index0, list.index1, item.name)
                       : library.CreateMacro(list.level, list.index0, list.index1, item.name);
    if (created.IsNone()) {
        return FullList();
    }
    MacroLibraryItem& copy = *library.ItemAt(created);
    if (!IsFolder(item)) {
        CopyContent(*item.macro, *copy.macro);
        return Done(created);
    }
    copy.folderOpen = item.folderOpen != 0 ? 1 : 0;
    LibraryOutcome outcome = Done(created);
    ForUsed(item.children, [&](const MacroLibraryItem& child) {
        if (outcome && Importable(child)) {
            const LibraryOutcome inner = CreateCopy(library, ChildrenOf(created), child);
            if (!inner) {
                outcome = inner;
            }
        }
    });
    return outcome;
}

// Everything an import would create, onto `library`; stops at the first refusal.
LibraryOutcome CreateCopies(MacroLibrary& library, const ListRef& list,
                            const std::vector<const MacroLibraryItem*>& items) {
    LibraryOutcome first;
    for (size_t i = 0; i < items.size(); ++i) {
        LibraryOutcome outcome = CreateCopy(library, list, *items[i]);
        if (!outcome) {
            return outcome;
        }
        if (i == 0) {
            first = outcome;
        }
    }
    return first;
}

// A copy of every item at its location, so that an import can be tried before it is made.
MacroLibrary CopyOf(const MacroLibrary& library) {
    MacroLibrary copy(library.kind());
    copy.nextIdentity = library.nextIdentity;
    library.ForEachItem([&copy](const MacroLocation& location, const MacroLibraryItem& item) {
        MacroLibraryItem clone;
        clone.name = item.name;
        clone.isFolder = item.isFolder;
        clone.folderOpen = item.folderOpen;
        if (item.macro != nullptr) {
            clone.macro = std::make_unique<Macro>(*item.macro);
        }
        copy.PlaceItem(location, std::move(clone));
    });
    return copy;
}

// The first folder of `item` and below that would land deeper than folders go when `item`
// lands at `level`; nullptr when none.
const MacroLibraryItem* TooDeep(const MacroLibraryItem& item, int level) {
    if (!IsFolder(item)) {
        return nullptr;
    }
    if (level > kDeepestFolderLevel) {
        return &item;
    }
    const MacroLibraryItem* found = nullptr;
    ForUsed(item.children, [&](const MacroLibraryItem& child) {
        if (found == nullptr && Importable(child)) {
            found = TooDeep(child, level + 1);
        }
    });
    return found;
}

LibraryOutcome ReadImportFile(std::u16string_view path, MacroLibrary& scratch) {
    const ParseResult read = LoadLibrary(path, scratch);
    if (!read) {
        return Refuse(LibraryRefusal::FileUnreadable, read.Describe(ToUtf8(path)));
    }
    return {};
}

// Why a save to `path` failed, as far as the path itself tells.
std::string SaveFailure(std::u16string_view path) {
    namespace stdfs = std::filesystem;
    const stdfs::path target = ToPath(path);
    std::error_code error;
    const stdfs::file_status status = stdfs::status(target, error);
    std::string why = "could not be written";
    if (stdfs::is_directory(status)) {
        why = "is a directory";
    } else if (stdfs::exists(status) && !stdfs::is_regular_file(status)) {
        why = "is not a regular file";
    } else if (!stdfs::exists(status) && target.has_parent_path() &&
               !stdfs::is_directory(target.parent_path(), error)) {
        why = "could not be written: its folder does not exist";
    }
    return ToUtf8(path) + " " + why;
}

LibraryOutcome Save(const MacroLibrary& library, const MacroLocation& selected,
                    std::u16string_view path) {
    if (!SaveLibrary(library, path, selected)) {
        return Refuse(LibraryRefusal::FileUnwritable, SaveFailure(path));
    }
    return Done(selected);
}

std::u16string FileName(std::u16string name, std::u16string_view extension) {
    std::replace(name.begin(), name.end(), u'/', u'_');
    std::replace(name.begin(), name.end(), u'\\', u'_');
    return name + std::u16string(extension);
}

LibraryOutcome NewItem(MacroLibrary& library, const MacroLocation& selected, std::u16string name,
                       bool folder) {
    if (const LibraryRefusal refusal = CheckName(name); refusal != LibraryRefusal::None) {
        return NameRefusal(refusal);
    }
    ListRef list;
    if (!ReceivingList(library, selected,
                       folder ? kDeepestFolderParentLevel : kDeepestMacroParentLevel, list)) {
        return Refuse(LibraryRefusal::ListFull,
                      folder ? "folders go two levels deep: a folder inside a folder holds "
                               "macros only"
                             : "a folder three levels deep cannot hold items");
    }
    if (list.Has(library, name)) {
        return Refuse(LibraryRefusal::NameExists);
    }
    const MacroLocation created =
        folder ? library.CreateFolder(list.level, list.index0, list.index1, std::move(name))
               : library.CreateMacro(list.level, list.index0, list.index1, std::move(name));
    if (created.IsNone()) {
        return FullList();
    }
    OpenFolder(library, list);
    return Done(created);
}

}  // namespace

int RefusalText(LibraryRefusal refusal) {
    switch (refusal) {
        case LibraryRefusal::EmptyName:
            return kTextEmptyName;
        case LibraryRefusal::NameExists:
            return kTextNameExists;
        case LibraryRefusal::NothingSelected:
            return kTextNothingSelected;
        case LibraryRefusal::InUse:
            return kTextMacroInUse;
        default:
            return -1;
    }
}

LibraryOutcome NewMacro(MacroLibrary& library, const MacroLocation& selected, std::u16string name) {
    return NewItem(library, selected, std::move(name), false);
}

LibraryOutcome NewFolder(MacroLibrary& library, const MacroLocation& selected,
                         std::u16string name) {
    return NewItem(library, selected, std::move(name), true);
}

LibraryOutcome RenameItem(MacroLibrary& library, const MacroLocation& item, std::u16string name) {
    MacroLibraryItem* target = library.ItemAt(item);
    if (target == nullptr) {
        return Refuse(LibraryRefusal::NothingSelected);
    }
    if (name == target->name) {
        return Refuse(LibraryRefusal::UnchangedName, "the name is unchanged");
    }
    if (const LibraryRefusal refusal = CheckName(name); refusal != LibraryRefusal::None) {
        return NameRefusal(refusal);
    }
    if (SiblingsOf(item).Has(library, name)) {
        return Refuse(LibraryRefusal::NameExists);
    }
    target->name = std::move(name);
    return Done(item);
}

LibraryOutcome DeleteItem(MacroLibrary& library, const MacroLocation& item,
                          const ProfileImage& current) {
    const MacroLibraryItem* target = library.ItemAt(item);
    if (target == nullptr) {
        return Refuse(LibraryRefusal::NothingSelected);
    }
    // Everything below the item goes with it, whatever the manager shows of it.
    std::map<std::uint32_t, const MacroLibraryItem*> going;
    const auto collect = [&going](const MacroLibraryItem& i, const auto& self) -> void {
        if (i.macro != nullptr && i.macro->MacroKeyIndex != 0) {
            going.try_emplace(i.macro->MacroKeyIndex, &i);
        }
        for (const MacroLibraryItem& child : i.children) {
            self(child, self);
        }
    };
    collect(*target, collect);
    for (size_t button = 0; button < current.keys.size(); ++button) {
        const KeyAssignment& key = current.keys[button];
        const auto held = going.find(key.MacroKeyIndex);
        if (key.value.Is(FunctionClass::MacroFunction) && held != going.end()) {
            return Refuse(LibraryRefusal::InUse, "button " + std::to_string(button + 1) +
                                                     " holds " + Quoted(held->second->name));
        }
    }
    library.RemoveItem(item);
    return Done(kNoLocation);
}

LibraryOutcome ExportMacro(const MacroLibrary& library, const MacroLocation& macro,
                           std::u16string_view path) {
    const MacroLibraryItem* item = library.ItemAt(macro);
    if (item == nullptr || !item->IsMacro()) {
        return Refuse(LibraryRefusal::NotAMacro, item == nullptr
                                                     ? "there is no macro there"
                                                     : Quoted(item->name) + " is not a macro");
    }
    return Save(library, macro, path);
}

LibraryOutcome ExportLibrary(const MacroLibrary& library, const MacroLocation& selected,
                             std::u16string_view path) {
    return Save(library, library.ItemAt(selected) != nullptr ? selected : kNoLocation, path);
}

std::u16string DefaultMacroExportName(const MacroLibrary& library, const MacroLocation& macro) {
    const MacroLibraryItem* item = library.ItemAt(macro);
    if (item == nullptr || !item->IsMacro()) {
        return {};
    }
    return FileName(item->name, kMacroExtension);
}

std::u16string DefaultLibraryExportName(const MacroLibrary& library,
                                        const MacroLocation& selected) {
    const MacroLibraryItem* item = library.ItemAt(selected);
    if (item == nullptr) {
        return std::u16string(kWholeLibraryName);
    }
    return FileName(item->name, kLibraryExtension);
}

LibraryOutcome ImportMacro(MacroLibrary& library, const MacroLocation& selected,
                           std::u16string_view path) {
    MacroLibrary scratch(MacroLibrary::Kind::Scratch);
    if (LibraryOutcome read = ReadImportFile(path, scratch); !read) {
        return read;
    }
    const MacroLibraryItem* imported = scratch.ItemAt(scratch.selected);
    if (imported == nullptr || !imported->IsMacro()) {
        return Refuse(LibraryRefusal::NotAMacro,
                      ToUtf8(path) + " holds no macro at its selected location");
    }
    LibraryOutcome outcome = NewMacro(library, selected, imported->name);
    if (outcome) {
        CopyContent(*imported->macro, *library.ItemAt(outcome.location)->macro);
    }
    return outcome;
}

LibraryOutcome ImportMacros(MacroLibrary& library, const MacroLocation& selected,
                            std::u16string_view path) {
    MacroLibrary scratch(MacroLibrary::Kind::Scratch);
    if (LibraryOutcome read = ReadImportFile(path, scratch); !read) {
        return read;
    }

    std::vector<const MacroLibraryItem*> items;
    if (scratch.selected.IsNone()) {
        ForUsed(scratch.Items(), [&items](const MacroLibraryItem& item) {
            if (Importable(item)) {
                items.push_back(&item);
            }
        });
    } else if (const MacroLibraryItem* first = scratch.ItemAt(scratch.selected)) {
        if (IsFolder(*first)) {
            items.push_back(first);
        } else {
            for (int i = OwnIndex(scratch.selected); i < MacroLibrary::kListCapacity; ++i) {
                const MacroLibraryItem* item = scratch.ItemAt(WithOwnIndex(scratch.selected, i));
                if (item == nullptr) {
                    break;
                }
                if (Importable(*item)) {
                    items.push_back(item);
                }
            }
        }
    }
    if (items.empty()) {
        return Refuse(LibraryRefusal::NotAMacro,
                      ToUtf8(path) + " holds nothing to import" +
                          (scratch.selected.IsNone() ? "" : " at its selected location"));
    }

    ListRef list;
    if (!ReceivingList(library, selected, kDeepestMacroParentLevel, list)) {
        return Refuse(LibraryRefusal::ListFull, "a folder three levels deep cannot hold items");
    }
    // The names first, as one check for the whole import.
    std::set<std::u16string_view> names;
    for (const MacroLibraryItem* item : items) {
        if (list.Has(library, item->name) || !names.insert(item->name).second) {
            return Refuse(LibraryRefusal::NameExists, Quoted(item->name));
        }
    }
    for (const MacroLibraryItem* item : items) {
        if (const MacroLibraryItem* deep = TooDeep(*item, list.level)) {
            return Refuse(LibraryRefusal::ListFull, "folders go two levels deep: the folder " +
                                                        Quoted(deep->name) + " would land deeper");
        }
    }
    if (UsedCount(library, list) + static_cast<int>(items.size()) > MacroLibrary::kListCapacity) {
        return FullList();
    }
    // Whatever else a hand-made file or library holds (items left below a free one, names
    // that clash inside a folder) shows up on a copy first, so that the library itself only
    // sees an import that succeeds whole.
    MacroLibrary trial = CopyOf(library);
    if (LibraryOutcome tried = CreateCopies(trial, list, items); !tried) {
        return tried;
    }
    LibraryOutcome outcome = CreateCopies(library, list, items);
    if (outcome) {
        OpenFolder(library, list);
    }
    return outcome;
}

}  // namespace tarvex

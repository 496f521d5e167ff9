/*
 * Keeps the macro library as a three-level tree of vectors, where each sibling list holds at most
 * 60 items and an item is addressed by level and per-level index. List() finds the sibling list a
 * location lies in and, for writes, grows it; creation, removal, lookup and placement all go
 * through it. The tree is walked in three orders: the manager's visible rows (open folders only),
 * FindMacro's order (each list up to its first free item) and file order (every used item). Macro
 * identities are kept apart by the nextIdentity counter and a sorted list of the identities in
 * use.
 */
#include "input/MacroLibrary.h"

#include <algorithm>
#include <limits>
#include <map>

#include "storage/DataFolder.h"

namespace tarvex {
namespace {

using ItemList = std::vector<MacroLibraryItem>;

bool InList(int index) {
    return index >= 0 && index < MacroLibrary::kListCapacity;
}

MacroLocation At(int stage, int i0, int i1, int i2) {
    return {stage, i0, i1, i2};
}

// A list's used items: from index 0 up to its first free one.
template <typename Visit>
void ForUsed(const ItemList& list, Visit visit) {
    // Stops at the first free item, so used items after it are skipped by the visible rows and by
    // FindMacro.
    for (size_t i = 0; i < list.size() && !list[i].IsFree(); ++i) {
        visit(static_cast<int>(i), list[i]);
    }
}

// Drops free items at the end of a list that hold nothing below them, so that a list never
// keeps more than it uses.
void Trim(ItemList& list) {
    // Only free items without children are dropped, since a free item may still hold items a file
    // put below it.
    while (!list.empty() && list.back().IsFree() && list.back().children.empty()) {
        list.pop_back();
    }
}

constexpr std::uint32_t kMaxIdentity = std::numeric_limits<std::uint32_t>::max();

// The first identity from `start` on (0 counts as 1; after the largest comes 1 again) that no
// macro holds. There are far fewer macros than identities, so one is always found.
std::uint32_t FreeIdentityFrom(std::uint32_t start, const std::vector<std::uint32_t>& used) {
    std::uint32_t identity = start == 0 ? 1 : start;
    // The binary search needs `used` sorted, as UsedIdentities and AddIdentity keep it: with used
    // {1, 2, 3, 7} and start 2, the loop tries 2 and 3 and returns 4.
    while (std::binary_search(used.begin(), used.end(), identity)) {
        // Wraps from the largest value to 1, so the result is never 0.
        identity = identity == kMaxIdentity ? 1 : identity + 1;
    }
    return identity;
}

void AddIdentity(std::vector<std::uint32_t>& used, std::uint32_t identity) {
    // Inserting at the upper bound keeps the list sorted for the binary search.
    used.insert(std::upper_bound(used.begin(), used.end(), identity), identity);
}

int CountItems(const ItemList& list) {
    int count = 0;
    for (const MacroLibraryItem& item : list) {
        // Counts used items at every depth, including those below free items or after one.
        count += (item.IsFree() ? 0 : 1) + CountItems(item.children);
    }
    return count;
}

}  // namespace

bool MacroLocation::IsValid() const {
    if (stage < 0 || stage >= MacroLibrary::kLevels || !InList(index0)) {
        return false;
    }
    // Only the indexes the stage uses are checked; a stage-0 location ignores index1 and index2.
    return (stage < 1 || InList(index1)) && (stage < 2 || InList(index2));
}

std::u16string MacroLibrary::FilePath(std::u16string_view dataFolder) {
    return ConfigFolder(dataFolder) + u"MacroLibraryFile.mlf";
}

ItemList* MacroLibrary::List(int level, int index0, int index1, bool grow) {
    if (level == 0) {
        return &level0_;
    }
    // index1 is checked only for level 2, because level 1 never uses it.
    if (level < 0 || level >= kLevels || !InList(index0) || (level == 2 && !InList(index1))) {
        return nullptr;
    }
    ItemList* list = &level0_;
    // Goes down one level per index: level 1 stops at index0's children, and level 2 goes on to
    // index1's children. With grow set, missing parents are added as free items, so level 2 at (4,
    // 1) on an empty library resizes level 0 to 5 and that item's children to 2.
    for (const int index : {index0, index1}) {
        if (static_cast<size_t>(index) >= list->size()) {
            // Without grow, a missing parent gives no list and the tree is never changed.
            if (!grow) {
                return nullptr;
            }
            list->resize(static_cast<size_t>(index) + 1);
        }
        list = &(*list)[static_cast<size_t>(index)].children;
        if (--level == 0) {
            break;
        }
    }
    return list;
}

const ItemList* MacroLibrary::List(int level, int index0, int index1) const {
    return const_cast<MacroLibrary*>(this)->List(level, index0, index1, false);
}

MacroLocation MacroLibrary::Create(int level, int index0, int index1, MacroLibraryItem item) {
    ItemList* list = List(level, index0, index1, true);
    if (list == nullptr) {
        return kNoLocation;
    }
    // The first free item anywhere in the list is reused before the list is extended.
    const auto freeItem = std::find_if(list->begin(), list->end(),
                                       [](const MacroLibraryItem& i) { return i.IsFree(); });
    size_t index = static_cast<size_t>(freeItem - list->begin());
    if (freeItem == list->end()) {
        // A list with 60 used items refuses the new one.
        if (list->size() >= static_cast<size_t>(kListCapacity)) {
            return kNoLocation;
        }
        list->emplace_back();
    }
    // A free item a file left keeps whatever lies below it, as the fixed tree would.
    item.children = std::move((*list)[index].children);
    (*list)[index] = std::move(item);
    // For example, level 1 below index0 3 taking index 2 gives (1, 3, 2, 0).
    const int i = static_cast<int>(index);
    switch (level) {
        case 0:
            return At(0, i, 0, 0);
        case 1:
            return At(1, index0, i, 0);
        default:
            return At(2, index0, index1, i);
    }
}

MacroLocation MacroLibrary::CreateMacro(int level, int index0, int index1, std::u16string name) {
    // Normally the counter is free and runs ahead of every identity; the search only matters
    // for a counter set by hand or by a file.
    std::vector<std::uint32_t> used = UsedIdentities();
    // The identity is chosen before the item exists; when Create refuses, nextIdentity is left
    // unchanged.
    const std::uint32_t identity = FreeIdentityFrom(nextIdentity, used);
    MacroLibraryItem item;
    item.macro = std::make_unique<Macro>();
    item.macro->name = name;
    item.macro->MacroKeyIndex = identity;
    item.name = std::move(name);
    const MacroLocation location = Create(level, index0, index1, std::move(item));
    if (!location.IsNone()) {
        AddIdentity(used, identity);
        // The counter moves past the new identity and wraps to 1 after the largest: with {1, 2} in
        // use, a new macro takes 3 and the counter moves to 4.
        nextIdentity = FreeIdentityFrom(identity == kMaxIdentity ? 1 : identity + 1, used);
    }
    return location;
}

MacroLocation MacroLibrary::CreateFolder(int level, int index0, int index1, std::u16string name) {
    MacroLibraryItem item;
    item.name = std::move(name);
    // A folder gets no Macro, so IsMacro is false for it.
    item.isFolder = 1;
    return Create(level, index0, index1, std::move(item));
}

bool MacroLibrary::RemoveItem(const MacroLocation& location) {
    if (!location.IsValid()) {
        return false;
    }
    ItemList* list = List(location.stage, location.index0, location.index1, false);
    const int index = location.stage == 0   ? location.index0
                      : location.stage == 1 ? location.index1
                                            : location.index2;
    // A free item at the location counts as no item.
    if (list == nullptr || static_cast<size_t>(index) >= list->size() ||
        (*list)[static_cast<size_t>(index)].IsFree()) {
        return false;
    }
    // Erasing moves each later sibling, with its subtree, down one index, so its location changes.
    list->erase(list->begin() + index);
    Trim(*list);
    return true;
}

void MacroLibrary::Clear() {
    level0_.clear();
}

MacroLibraryItem* MacroLibrary::ItemAt(const MacroLocation& location) {
    if (!location.IsValid()) {
        return nullptr;
    }
    ItemList* list = List(location.stage, location.index0, location.index1, false);
    const int index = location.stage == 0   ? location.index0
                      : location.stage == 1 ? location.index1
                                            : location.index2;
    if (list == nullptr || static_cast<size_t>(index) >= list->size()) {
        return nullptr;
    }
    MacroLibraryItem& item = (*list)[static_cast<size_t>(index)];
    // A free item reads as no item, even when it has children.
    return item.IsFree() ? nullptr : &item;
}

const MacroLibraryItem* MacroLibrary::ItemAt(const MacroLocation& location) const {
    // Reuses the non-const lookup, which passes grow as false and so leaves the tree unchanged.
    return const_cast<MacroLibrary*>(this)->ItemAt(location);
}

bool MacroLibrary::PlaceItem(const MacroLocation& location, MacroLibraryItem item) {
    if (!location.IsValid()) {
        return false;
    }
    // IsValid holds every index the stage uses below 60, so the growing lookup always returns a
    // list here.
    ItemList* list = List(location.stage, location.index0, location.index1, true);
    const int index = location.stage == 0   ? location.index0
                      : location.stage == 1 ? location.index1
                                            : location.index2;
    // Free items are added up to the index, so a file can place items in any order; index 5 in an
    // empty list leaves five free items before it.
    if (static_cast<size_t>(index) >= list->size()) {
        list->resize(static_cast<size_t>(index) + 1);
    }
    MacroLibraryItem& slot = (*list)[static_cast<size_t>(index)];
    // Items placed below this location earlier, by a deeper placement, survive the replacement.
    item.children = std::move(slot.children);
    slot = std::move(item);
    return true;
}

bool MacroLibrary::NameExists(int level, int index0, int index1, std::u16string_view name) const {
    const ItemList* list = List(level, index0, index1);
    // An empty name marks a free item, so it never counts as a match.
    if (list == nullptr || name.empty()) {
        return false;
    }
    // Every item of the list is compared, including those after a free one.
    return std::any_of(list->begin(), list->end(),
                       [name](const MacroLibraryItem& item) { return item.name == name; });
}

void MacroLibrary::ForEachVisibleRow(const std::function<bool(const MacroLocation&)>& visit) const {
    // Each callback returns false to stop the walk.
    bool going = true;
    const auto row = [&going, &visit](const MacroLocation& location) {
        // going latches false at the first false return; later rows then skip visit, although the
        // loops run to their end.
        going = going && visit(location);
        return going;
    };
    const auto open = [](const MacroLibraryItem& item) {
        // A closed folder or a macro hides its children; only an open folder shows them.
        return item.isFolder != 0 && item.folderOpen != 0;
    };
    ForUsed(level0_, [&](int i0, const MacroLibraryItem& a) {
        if (!row(At(0, i0, 0, 0)) || !open(a)) {
            return;
        }
        ForUsed(a.children, [&](int i1, const MacroLibraryItem& b) {
            if (!row(At(1, i0, i1, 0)) || !open(b)) {
                return;
            }
            ForUsed(b.children, [&](int i2, const MacroLibraryItem&) { row(At(2, i0, i1, i2)); });
        });
    });
}

int MacroLibrary::VisibleRowCount() const {
    int rows = 0;
    ForEachVisibleRow([&rows](const MacroLocation&) {
        ++rows;
        return true;
    });
    return rows;
}

// A negative row, or one past the last, never matches and gives kNoLocation. With level-0 rows A
// and B, and B an open folder holding C, row 2 is (1, 1, 0, 0).
MacroLocation MacroLibrary::LocationOfRow(int row) const {
    MacroLocation found = kNoLocation;
    int current = 0;
    ForEachVisibleRow([&](const MacroLocation& location) {
        if (current++ == row) {
            found = location;
            return false;
        }
        return true;
    });
    return found;
}

int MacroLibrary::RowOf(const MacroLocation& location) const {
    int found = -1;
    int current = 0;
    ForEachVisibleRow([&](const MacroLocation& visible) {
        // Only an exact match counts, so a location inside a closed folder gives -1.
        if (visible == location) {
            found = current;
            return false;
        }
        ++current;
        return true;
    });
    return found;
}

void MacroLibrary::ForEachFindable(
    const std::function<void(const MacroLibraryItem&)>& visit) const {
    const auto consider = [&visit](int, const MacroLibraryItem& item) {
        if (item.IsMacro()) {
            visit(item);
        }
    };
    ForUsed(level0_, consider);
    // Every level-0 item is descended, free ones included; only each child list is cut at its
    // first free item.
    for (const MacroLibraryItem& a : level0_) {
        ForUsed(a.children, consider);
    }
    for (const MacroLibraryItem& a : level0_) {
        for (const MacroLibraryItem& b : a.children) {
            ForUsed(b.children, consider);
        }
    }
}

const MacroLibraryItem* MacroLibrary::FindMacro(std::uint32_t identity) const {
    const MacroLibraryItem* found = nullptr;
    ForEachFindable([&found, identity](const MacroLibraryItem& item) {
        // The walk does not stop early, but only the first match is kept, so later holders of the
        // same identity are never returned.
        if (found == nullptr && item.macro->MacroKeyIndex == identity) {
            found = &item;
        }
    });
    return found;
}

std::vector<Macro*> MacroLibrary::AllMacros() {
    std::vector<Macro*> macros;
    ForEachItem([&macros](const MacroLocation&, const MacroLibraryItem& item) {
        if (item.IsMacro()) {
            macros.push_back(item.macro.get());
        }
    });
    return macros;
}

std::vector<std::uint32_t> MacroLibrary::UsedIdentities() {
    std::vector<std::uint32_t> used;
    // AllMacros includes macros that FindMacro never reaches, so their identities count as used as
    // well.
    for (const Macro* macro : AllMacros()) {
        used.push_back(macro->MacroKeyIndex);
    }
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    return used;
}

int MacroLibrary::RenumberClashingIdentities() {
    // Which macro keeps each identity: the one the buttons find, or, when a macro after a free
    // item (never found) is the only other holder, the first in file order.
    std::map<std::uint32_t, const Macro*> keeper;
    ForEachFindable([&keeper](const MacroLibraryItem& item) {
        // try_emplace keeps the first holder, so FindMacro's order picks the keeper of every
        // identity it can reach.
        keeper.try_emplace(item.macro->MacroKeyIndex, item.macro.get());
    });
    const std::vector<Macro*> macros = AllMacros();
    for (const Macro* macro : macros) {
        // A macro FindMacro never reaches only keeps an identity no findable macro holds, and the
        // first such macro in file order wins.
        keeper.try_emplace(macro->MacroKeyIndex, macro);
    }
    // 0 names no macro, so no macro keeps it and every macro holding 0 is renumbered.
    keeper.erase(0);

    std::vector<std::uint32_t> kept;
    for (const auto& [identity, macro] : keeper) {
        kept.push_back(identity);
    }
    // The new identities come from past every identity in use, so that none of them can be
    // one a button still names from a macro removed earlier.
    if (!kept.empty() && kept.back() != kMaxIdentity && nextIdentity <= kept.back()) {
        nextIdentity = kept.back() + 1;
    }
    // When the largest identity is kept, the counter stays where it is and the search finds the
    // first free identity.
    nextIdentity = FreeIdentityFrom(nextIdentity, kept);

    // In file order, so that the same file always gets the same identities.
    int renumbered = 0;
    for (Macro* macro : macros) {
        const auto holder = keeper.find(macro->MacroKeyIndex);
        // The keeper is compared by pointer, so other macros with the same identity are
        // renumbered.
        if (holder != keeper.end() && holder->second == macro) {
            continue;
        }
        // With the counter at 10, two renumbered macros get 10 and 11, and the counter ends at 12.
        macro->MacroKeyIndex = nextIdentity;
        AddIdentity(kept, nextIdentity);
        nextIdentity = FreeIdentityFrom(nextIdentity == kMaxIdentity ? 1 : nextIdentity + 1, kept);
        ++renumbered;
    }
    return renumbered;
}

void MacroLibrary::ForEachItem(
    const std::function<void(const MacroLocation&, const MacroLibraryItem&)>& visit) const {
    // Three passes, one per level, give file order; unlike ForUsed, items after a free one are
    // still visited.
    for (size_t i0 = 0; i0 < level0_.size(); ++i0) {
        if (!level0_[i0].IsFree()) {
            visit(At(0, static_cast<int>(i0), 0, 0), level0_[i0]);
        }
    }
    for (size_t i0 = 0; i0 < level0_.size(); ++i0) {
        const ItemList& level1 = level0_[i0].children;
        for (size_t i1 = 0; i1 < level1.size(); ++i1) {
            if (!level1[i1].IsFree()) {
                visit(At(1, static_cast<int>(i0), static_cast<int>(i1), 0), level1[i1]);
            }
        }
    }
    for (size_t i0 = 0; i0 < level0_.size(); ++i0) {
        const ItemList& level1 = level0_[i0].children;
        for (size_t i1 = 0; i1 < level1.size(); ++i1) {
            const ItemList& level2 = level1[i1].children;
            for (size_t i2 = 0; i2 < level2.size(); ++i2) {
                if (!level2[i2].IsFree()) {
                    visit(At(2, static_cast<int>(i0), static_cast<int>(i1), static_cast<int>(i2)),
                          level2[i2]);
                }
            }
        }
    }
}

int MacroLibrary::ItemCount() const {
    return CountItems(level0_);
}

}  // namespace tarvex

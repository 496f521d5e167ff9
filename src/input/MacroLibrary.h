#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "input/Macro.h"

namespace tarvex {

// Where an item of the library sits: its level (stage 0 to 2) and its index in each level down
// to its own (0 to 59); deeper indexes are 0. Stage -1 means "no item" (a full list, a row
// past the end).
struct MacroLocation {
    int stage = 0;
    int index0 = 0;
    int index1 = 0;
    int index2 = 0;

    friend bool operator==(const MacroLocation&, const MacroLocation&) = default;
    bool IsNone() const { return stage < 0; }
    // Stage 0 to 2 and every index the stage uses within 0 to 59.
    bool IsValid() const;
};

constexpr MacroLocation kNoLocation{-1, 0, 0, 0};

// A folder or a macro of the library. An empty name marks a free item.
struct MacroLibraryItem {
    std::u16string name;
    std::unique_ptr<Macro> macro;  // present for macro items only
    int isFolder = 0;
    int folderOpen = 0;
    // The list of items one level below this position. A file may put items below a macro or
    // a free item; they are kept and written back, but only open folders show them.
    std::vector<MacroLibraryItem> children;

    bool IsFree() const { return name.empty(); }
    bool IsMacro() const { return !IsFree() && isFolder == 0 && macro != nullptr; }
};

// The user's tree of folders and macros, three levels deep, 60 items per list. Each list of
// siblings is packed from index 0 and ends at its first free item. Capacity is a limit, not an
// allocation: a list only holds as many items as it uses, so an empty library costs next to
// nothing and every macro about one kilobyte.
class MacroLibrary {
  public:
    static constexpr int kListCapacity = 60;
    static constexpr int kLevels = 3;

    enum class Kind {
        User,     // the user's library; a file's selected location is not taken over
        Scratch,  // the library imports are read into; it takes the file's selected location
    };

    explicit MacroLibrary(Kind kind = Kind::User) : kind_(kind) {}

    Kind kind() const { return kind_; }

    // A new macro or folder in the first free item of the list at `level` (below the level-0
    // index `index0`, and below the level-1 index `index1` for level 2). A new macro takes the
    // next identity number (or, should a macro hold that one already, the first free one after
    // it), and the counter moves to the next free identity; it never becomes 0, which means
    // "no macro", not even past 4294967295. Returns its location, or kNoLocation when the list
    // is full or the level is not 0 to 2.
    MacroLocation CreateMacro(int level, int index0, int index1, std::u16string name);
    MacroLocation CreateFolder(int level, int index0, int index1, std::u16string name);

    // Destroys the item, its macro and everything below it; the later siblings move down one
    // index together with everything below them. False when there is no item there.
    bool RemoveItem(const MacroLocation& location);
    // Removes every item. The next identity number and the selected location stay.
    void Clear();
    bool IsEmpty() const { return level0_.empty(); }

    // The item at a location; nullptr when the location holds no item.
    MacroLibraryItem* ItemAt(const MacroLocation& location);
    const MacroLibraryItem* ItemAt(const MacroLocation& location) const;
    // Puts `item` at the location, growing the lists up to it; keeps what lies below the
    // location. False for a location that is not valid. Used by the file reader.
    bool PlaceItem(const MacroLocation& location, MacroLibraryItem item);

    // Whether a sibling in that list has exactly that name (an empty name never exists).
    bool NameExists(int level, int index0, int index1, std::u16string_view name) const;

    // The rows of the manager's tree, depth first: each used level-0 item; below an open
    // folder, its used children; below an open level-1 folder, its used children.
    int VisibleRowCount() const;
    MacroLocation LocationOfRow(int row) const;      // kNoLocation past the last row
    int RowOf(const MacroLocation& location) const;  // -1 when not visible

    // The first macro item with that identity: the level-0 list, then every level-1 list,
    // then every level-2 list, each list up to its first free item; folders skipped.
    const MacroLibraryItem* FindMacro(std::uint32_t identity) const;

    // Makes every macro's identity its own, after a file was read: the identity a button
    // refers to must name one macro, and 0 names none. Of macros that share an identity, the
    // one FindMacro finds keeps it (the one the buttons have been playing); the others, and
    // macros with identity 0, get new identities from the counter, so that nothing a button
    // means changes and no macro is dropped. The counter is first moved past every identity
    // in use (or, when 4294967295 is in use, to the first free one). Returns how many macros
    // were given a new identity.
    int RenumberClashingIdentities();

    // Visits every used item in file order: all of level 0, then level 1 by (index0, index1),
    // then level 2 by (index0, index1, index2), including items after a free one.
    void ForEachItem(
        const std::function<void(const MacroLocation&, const MacroLibraryItem&)>& visit) const;
    int ItemCount() const;
    // The level-0 list, for walking the whole tree (children hang below each item).
    const std::vector<MacroLibraryItem>& Items() const { return level0_; }

    std::uint32_t nextIdentity = 1;
    MacroLocation selected;
    // Set when the user opens the macro manager: the next resolution of the macro buttons
    // refreshes their copies from the library.
    bool libraryChanged = false;

    static std::u16string FilePath(std::u16string_view dataFolder);

  private:
    std::vector<MacroLibraryItem>* List(int level, int index0, int index1, bool grow);
    const std::vector<MacroLibraryItem>* List(int level, int index0, int index1) const;
    MacroLocation Create(int level, int index0, int index1, MacroLibraryItem item);
    void ForEachVisibleRow(const std::function<bool(const MacroLocation&)>& visit) const;
    // The macros FindMacro looks at, in the order it looks at them.
    void ForEachFindable(const std::function<void(const MacroLibraryItem&)>& visit) const;
    // Every macro of the library, in the order of ForEachItem.
    std::vector<Macro*> AllMacros();
    // The identities the library's macros hold, sorted, each once.
    std::vector<std::uint32_t> UsedIdentities();

    Kind kind_;
    std::vector<MacroLibraryItem> level0_;
};

}  // namespace tarvex

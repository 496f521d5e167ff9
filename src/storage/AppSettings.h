#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvex {

class CStdioFileEx;

// The sixteen settings that belong to no single profile, kept as texts at fixed positions and
// stored in "config/config.ini" under the data folder. Users address a setting by position;
// its name is only written to and read from the file.
class AppSettings {
  public:
    static constexpr int kCount = 16;

    enum Position : int {
        kSensor = 0,
        kPreST = 1,
        kMacId = 2,
        kDataChange = 3,
        kCurrentProfile = 4,
        kProfileShowCount = 5,
        kProfileShowList0 = 6,  // to kProfileShowList0 + 4
        kProfileSlot0URL = 11,  // to kProfileSlot0URL + 4
    };

    // Every pair set to its default; the profile paths lie under `dataFolder`, which ends with
    // a path separator.
    void Reset(std::u16string_view dataFolder);

    // Name or value of position i; a position outside 0 to 15 gives an empty text.
    const std::u16string& Name(int position) const;
    const std::u16string& Value(int position) const;
    std::int64_t DecimalValue(int position) const;
    std::int64_t HexValue(int position) const;

    void SetPair(int position, std::u16string name, std::u16string value);
    void SetValue(int position, std::u16string value);
    void SetDecimal(int position, std::int64_t value);      // "%d"
    void SetHexSetting(int position, std::uint32_t value);  // "0x%4X"

    // The profile file path of slot 0 to 4.
    const std::u16string& ProfileSlotPath(int slot) const { return Value(kProfileSlot0URL + slot); }

    // The current profile slot as a number. It follows CurrentProfile when the settings file is
    // read and is formatted back into CurrentProfile whenever the file is written.
    int selectedTab = 0;

    // Reads the settings pairs from an open file. True when the file is valid; the pairs read
    // before an invalid line have been stored (the caller then resets everything anyway). A
    // valid file may hold fewer than sixteen pairs: the rest keep what they held, so the caller
    // repairs them.
    bool ReadFrom(CStdioFileEx& file);

    // Gives every pair that the file left empty, or whose value cannot be what its position
    // means (a current slot outside 0 to 4, a list count outside 1 to 5, a name the file could
    // not read back), its default. Then makes the profile list whole:
    //  - the order list becomes a permutation of 0 to 4 (see ShowOrder);
    //  - a current slot that the list hides is shown, as the last shown profile. It is the
    //    profile the pages show and the mouse holds, so it stays current: choosing another
    //    would switch the user's profile behind his back, while showing it costs one row.
    // Returns how many pairs were repaired. After it, what Write() stores reads back to the
    // same sixteen pairs.
    int Repair(std::u16string_view dataFolder);

    // The number of slots in the order list.
    static constexpr int kShowListLength = 5;
    using ShowList = std::array<int, kShowListLength>;

    // The order list ProfileShowList0 to 4 as a permutation of 0 to 4, whatever the texts
    // hold: each entry that names a slot not named at an earlier position stays where it is,
    // and the entries that name no slot or repeat one are filled with the slots missing from
    // the list, lowest first. So "0, 0, 2, 3, 4" gives 0, 1, 2, 3, 4 and "4, 1, x, 1, 0" gives
    // 4, 1, 2, 3, 0: every slot the list names keeps its position, shown or hidden.
    ShowList ShowOrder() const;
    // ProfileShowCount: 1 to 5, or its default 3 when the text is not such a number.
    int ShowCount() const;
    // Stores the count and the order list ("%d"). `order` must be a permutation of 0 to 4 and
    // `count` 1 to 5.
    void SetShowOrder(int count, const ShowList& order);

    // The file's text for the pairs as they are: the section line and sixteen name=value lines.
    std::u16string FormatText() const;

    // Sets CurrentProfile from selectedTab, repairs what would not read back, and writes the
    // file. False when the file could not be written; the previous file is then left as it was.
    bool Write(std::u16string_view dataFolder);

    static std::u16string FilePath(std::u16string_view dataFolder);

  private:
    struct Pair {
        std::u16string name;
        std::u16string value;
    };
    static Pair DefaultPair(int position, std::u16string_view dataFolder);
    static bool ReadsBack(const Pair& pair);
    static bool InRangeValue(int position, const std::u16string& value);
    int RepairShowOrder();
    int ShowCurrentSlot();

    std::array<Pair, kCount> pairs_;
};

}  // namespace tarvex

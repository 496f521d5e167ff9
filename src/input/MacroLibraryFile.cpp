#include "input/MacroLibraryFile.h"

#include <algorithm>
#include <limits>
#include <string>

#include "storage/CStdioFileEx.h"
#include "storage/TextFormat.h"

namespace tarvex {
namespace {

constexpr std::u16string_view kSection = u"[MacroLibrary]";

std::u16string LocationText(std::u16string_view prefix, const MacroLocation& l) {
    std::u16string text(prefix);
    text += u":stage=" + FormatDec(l.stage) + u";stage0Index=" + FormatDec(l.index0) +
            u";stage1Index=" + FormatDec(l.index1) + u";stage2Index=" + FormatDec(l.index2) +
            u";\n";
    return text;
}

std::u16string ItemText(const MacroLocation& location, const MacroLibraryItem& item) {
    const std::u16string tabs(static_cast<size_t>(location.stage), u'\t');
    std::u16string text;
    const auto line = [&text, &tabs](std::u16string_view key, std::u16string_view value) {
        text += tabs;
        text += key;
        text += u'=';
        text += value;
        text += u'\n';
    };
    line(u"++++++++MacroItemName", item.name);
    text += tabs + LocationText(u"MacroItemLocation", location);
    line(u"MacroItemIsFolder", FormatDec(item.isFolder));
    line(u"MacroItemFolderIsOpen", FormatDec(item.folderOpen));
    if (item.macro != nullptr) {
        const Macro& m = *item.macro;
        line(u"MacroKeyIndex", FormatUnsigned(m.MacroKeyIndex));
        line(u"MacroKeyLoopType", FormatUnsigned(m.MacroKeyLoopType));
        line(u"MacroKeyLoopNum", FormatUnsigned(m.MacroKeyLoopNum));
        line(u"MacroActionNum", FormatUnsigned(m.MacroActionNum));
        line(u"MacroCommandActionNum", FormatUnsigned(m.MacroCommandActionNum));
        text += tabs + u"AllAction=";
        AppendAllActions(text, m);
        text += u'\n';
    }
    return text;
}

// Reads the lines of a library file, keeping the number of the line last read so that a
// failure can name it.
class LibraryReader {
  public:
    explicit LibraryReader(CStdioFileEx& file) : file_(file) {}

    bool Next() {
        ++lineNo_;
        return file_.ReadString(line_);
    }
    const std::u16string& line() const { return line_; }

    // The text after the line's first "=", which must be followed by at least one character.
    bool Value(std::u16string& value) const {
        const size_t eq = line_.find(u'=');
        if (eq == std::u16string::npos || eq + 1 >= line_.size()) {
            return false;
        }
        value = line_.substr(eq + 1);
        return true;
    }
    // The decimal number after the line's first "=".
    bool Number(std::int64_t& number) const {
        std::u16string value;
        if (!Value(value)) {
            return false;
        }
        number = ParseLong(value, 10);
        return true;
    }
    // The four numbers after the line's first four "=" signs, each running up to its ";".
    bool Location(MacroLocation& location) const {
        int* fields[] = {&location.stage, &location.index0, &location.index1, &location.index2};
        size_t from = 0;
        for (int* field : fields) {
            const size_t eq = line_.find(u'=', from);
            if (eq == std::u16string::npos) {
                return false;
            }
            const size_t end = line_.find(u';', eq + 1);
            const std::int64_t value = ParseLong(
                std::u16string_view(line_).substr(
                    eq + 1, end == std::u16string::npos ? std::u16string::npos : end - eq - 1),
                10);
            // Anything beyond an int cannot name a place in the tree; -1 marks it as outside.
            *field = value >= 0 && value <= 0xFFFF ? static_cast<int>(value) : -1;
            from = eq + 1;
        }
        return true;
    }

    ParseResult Fail(std::string expected) const {
        ParseResult result;
        result.line = lineNo_;
        result.expected = std::move(expected);
        return result;
    }
    ParseResult FailLine(const char* what) const {
        return Fail(line_.empty() ? std::string("the file ends early; expected ") + what
                                  : std::string("expected ") + what);
    }

  private:
    CStdioFileEx& file_;
    std::u16string line_;
    int lineNo_ = 0;
};

std::uint32_t Clamped(std::int64_t value, std::uint32_t maximum) {
    return value >= 0 && value <= maximum ? static_cast<std::uint32_t>(value) : maximum;
}

// Numbers are read whole, as 64 bits, and held to their field's range before they are
// narrowed, so that none wraps into another valid value (a loop count of 256 into 0, an
// identity of 4294967298 into 2).

// An identity, or the next one: 1 to 4294967295. Anything else reads as 0, "none", and the
// library gives that macro (or the counter) a fresh one once the file is read.
std::uint32_t Identity(std::int64_t value) {
    constexpr std::int64_t kMaxIdentity = std::numeric_limits<std::uint32_t>::max();
    return value >= 1 && value <= kMaxIdentity ? static_cast<std::uint32_t>(value) : 0;
}

// The loop types the manager offers: 1, 4 and 2 (2 counts its loops). Another one reads as 2,
// a new macro's type.
std::uint8_t LoopType(std::int64_t value) {
    constexpr std::uint8_t kLoopTypes[] = {1, Macro::kLoopCounted, 4};
    const bool known =
        std::find(std::begin(kLoopTypes), std::end(kLoopTypes), value) != std::end(kLoopTypes);
    return known ? static_cast<std::uint8_t>(value) : Macro::kLoopCounted;
}

// A loop count is 1 to 255, as the manager's box holds it: 0 and below read as 1, 256 and
// above as 255.
std::uint8_t LoopCount(std::int64_t value) {
    constexpr std::int64_t kFewest = 1;
    constexpr std::int64_t kMost = 255;
    return static_cast<std::uint8_t>(std::clamp(value, kFewest, kMost));
}

// The three lines before the items.
std::u16string HeaderText(const MacroLibrary& library, const MacroLocation& selected) {
    return std::u16string(kSection) + u"\nMacroKeyIndex=" + FormatDec(library.nextIdentity) +
           u"\n" + LocationText(u"Select Locaton", selected);
}

ParseResult ReadLibrary(LibraryReader& r, MacroLibrary& target);

}  // namespace

std::u16string FormatLibraryText(const MacroLibrary& library, const MacroLocation& selected) {
    std::u16string text = HeaderText(library, selected);
    library.ForEachItem([&text](const MacroLocation& location, const MacroLibraryItem& item) {
        text += ItemText(location, item);
    });
    return text;
}

bool SaveLibrary(const MacroLibrary& library, std::u16string_view path,
                 const MacroLocation& selected) {
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::Mode::Write)) {
        return false;
    }
    // Item by item: a full library is far larger than one text should be.
    bool ok = file.WriteString(HeaderText(library, selected));
    library.ForEachItem([&file, &ok](const MacroLocation& location, const MacroLibraryItem& item) {
        ok = ok && file.WriteString(ItemText(location, item));
    });
    return ok && file.Close();
}

ParseResult LoadLibrary(std::u16string_view path, MacroLibrary& target) {
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::Mode::Read, CStdioFileEx::kLibraryFileLimit)) {
        return ParseResult::CannotOpen(file);
    }
    return LoadLibraryFrom(file, target);
}

ParseResult LoadLibraryFrom(CStdioFileEx& file, MacroLibrary& target) {
    target.Clear();
    LibraryReader r(file);
    const ParseResult result = ReadLibrary(r, target);
    // The items read stay even when a later line ends the read, so they are made whole either
    // way: an identity names one macro, and the counter none.
    target.RenumberClashingIdentities();
    return result;
}

namespace {

ParseResult ReadLibrary(LibraryReader& r, MacroLibrary& target) {
    if (!r.Next() || r.line() != kSection) {
        return r.Fail("expected \"[MacroLibrary]\"");
    }
    std::int64_t number = 0;
    if (!r.Next() || !r.Number(number)) {
        return r.FailLine("the next identity number (MacroKeyIndex=...)");
    }
    target.nextIdentity = Identity(number);
    MacroLocation selected;
    if (!r.Next() || !r.Location(selected)) {
        return r.FailLine("the selected location (four numbers after '=')");
    }
    if (target.kind() == MacroLibrary::Kind::Scratch) {
        target.selected = selected;
    }

    ParseResult done;
    done.ok = true;
    if (!r.Next()) {
        return done;  // a library without items
    }
    for (;;) {
        MacroLibraryItem item;
        if (!r.Value(item.name)) {
            return r.FailLine("an item name (...MacroItemName=...)");
        }
        MacroLocation location;
        if (!r.Next() || !r.Location(location)) {
            return r.FailLine("the item's location (four numbers after '=')");
        }
        std::int64_t isFolder = 0;
        std::int64_t open = 0;
        if (!r.Next() || !r.Number(isFolder)) {
            return r.FailLine("MacroItemIsFolder with a value");
        }
        if (!r.Next() || !r.Number(open)) {
            return r.FailLine("MacroItemFolderIsOpen with a value");
        }
        if (isFolder != 0) {
            item.isFolder = 1;
            item.folderOpen = open != 0 ? 1 : 0;
        } else {
            // A macro's open flag is written as the tree left it but means nothing: it reads
            // back as 0.
            auto macro = std::make_unique<Macro>();
            macro->name = item.name;
            std::int64_t identity = 0, loopType = 0, loopCount = 0, actions = 0, commands = 0;
            const std::pair<std::int64_t*, const char*> fields[] = {
                {&identity, "MacroKeyIndex"},
                {&loopType, "MacroKeyLoopType"},
                {&loopCount, "MacroKeyLoopNum"},
                {&actions, "MacroActionNum"},
                {&commands, "MacroCommandActionNum"}};
            for (const auto& [value, key] : fields) {
                if (!r.Next() || !r.Number(*value)) {
                    return r.FailLine((std::string(key) + " with a value").c_str());
                }
            }
            macro->MacroKeyIndex = Identity(identity);
            macro->MacroKeyLoopType = LoopType(loopType);
            macro->MacroKeyLoopNum = LoopCount(loopCount);
            macro->MacroActionNum = Clamped(actions, Macro::kMaxActions);
            macro->MacroCommandActionNum =
                static_cast<std::uint8_t>(Clamped(commands, Macro::kMaxCommandActions));
            if (!r.Next()) {
                return r.FailLine("AllAction with 2000 hexadecimal digits");
            }
            const size_t eq = r.line().find(u'=');
            const size_t digits = eq == std::u16string::npos ? 0 : r.line().size() - eq - 1;
            if (eq == std::u16string::npos || digits != kAllActionDigits) {
                return r.Fail("expected AllAction with exactly 2000 hexadecimal digits, found " +
                              std::to_string(digits));
            }
            ParseAllActions(std::u16string_view(r.line()).substr(eq + 1), *macro);
            item.macro = std::move(macro);
        }
        // A well-formed item at a place the tree does not have is skipped; reading goes on.
        target.PlaceItem(location, std::move(item));
        if (!r.Next()) {
            return done;
        }
    }
}

}  // namespace

}  // namespace tarvex

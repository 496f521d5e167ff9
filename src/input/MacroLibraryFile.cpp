#include "input/MacroLibraryFile.h"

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

}  // namespace

bool SaveLibrary(const MacroLibrary& library, std::u16string_view path,
                 const MacroLocation& selected) {
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::Mode::Write)) {
        return false;
    }
    bool ok = file.WriteString(std::u16string(kSection) + u"\nMacroKeyIndex=" +
                               FormatDec(library.nextIdentity) + u"\n" +
                               LocationText(u"Select Locaton", selected));
    library.ForEachItem([&file, &ok](const MacroLocation& location, const MacroLibraryItem& item) {
        ok = ok && file.WriteString(ItemText(location, item));
    });
    return ok && file.Close();
}

ParseResult LoadLibrary(std::u16string_view path, MacroLibrary& target) {
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::Mode::Read)) {
        return ParseResult::CannotOpen();
    }
    return LoadLibraryFrom(file, target);
}

ParseResult LoadLibraryFrom(CStdioFileEx& file, MacroLibrary& target) {
    target.Clear();
    LibraryReader r(file);
    if (!r.Next() || r.line() != kSection) {
        return r.Fail("expected \"[MacroLibrary]\"");
    }
    std::int64_t number = 0;
    if (!r.Next() || !r.Number(number)) {
        return r.FailLine("the next identity number (MacroKeyIndex=...)");
    }
    target.nextIdentity = static_cast<std::uint32_t>(number);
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
            macro->MacroKeyIndex = static_cast<std::uint32_t>(identity);
            macro->MacroKeyLoopType = static_cast<std::uint8_t>(loopType);
            macro->MacroKeyLoopNum = static_cast<std::uint8_t>(loopCount);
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

}  // namespace tarvex

/*
 * Turns command-line text into a ButtonChoice or an error message. ParseButtonFunction picks a
 * parser by a case-insensitive prefix (code:, fire-key:, shortcut:, macro:, launch:) and otherwise
 * looks up the whole text among the assignment menus' names. Each parser returns either the
 * choice, carrying the name the profile will store, or a sentence saying what was expected and
 * what was given.
 */
#include "input/ButtonFunctionText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "input/FunctionCatalogue.h"
#include "input/KeyTables.h"
#include "input/MacroLibrary.h"
#include "storage/LanguageTable.h"
#include "storage/Utf.h"

namespace tarvex {
namespace {

// The menus are searched by name and by code in this order, and CodeNamed takes the first entry
// with a matching code.
constexpr AssignmentMenu kMenus[] = {AssignmentMenu::Main,    AssignmentMenu::Dpi,
                                     AssignmentMenu::DpiLock, AssignmentMenu::Multimedia,
                                     AssignmentMenu::Office,  AssignmentMenu::WindowManagement};
constexpr std::uint8_t kLowestFireRate = 5;

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// substr clamps to the text's length, so a text shorter than the prefix simply fails the
// comparison.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A whole decimal number from 0 to `max`.
bool WholeNumber(std::string_view text, unsigned max, unsigned& value) {
    // The whole text must be used: "12" passes, while "12a", "" and "-1" fail, and "256" fails
    // when max is 255.
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end && value <= max;
}

// The entry of any menu whose label or stored name is `words` (any case). Two entries of that
// name with different codes make it ambiguous.
std::variant<ButtonChoice, std::string> MenuEntryNamed(std::string_view words,
                                                       const LanguageTable& language) {
    // Case is ignored on both sides, compared through UTF-8, and an empty label or stored name
    // never matches.
    const std::string wanted = Lower(words);
    std::vector<ButtonChoice> found;
    for (const AssignmentMenu menu : kMenus) {
        for (const MenuEntry& entry : MenuEntries(menu)) {
            if (entry.action != MenuEntry::Action::Assign) {
                continue;
            }
            const std::u16string stored = EntryAssignmentName(menu, entry, language);
            const std::u16string label = EntryLabel(entry, language);
            if ((!label.empty() && Lower(ToUtf8(label)) == wanted) ||
                (!stored.empty() && Lower(ToUtf8(stored)) == wanted)) {
                // Entries with the same code found in several menus collapse into one choice that
                // keeps the first stored name; only distinct codes make the name ambiguous.
                const bool same =
                    std::any_of(found.begin(), found.end(),
                                [&entry](const ButtonChoice& c) { return c.code == entry.code; });
                if (!same) {
                    found.push_back({stored, entry.code, nullptr, u""});
                }
            }
        }
    }
    if (found.size() == 1) {
        return found.front();
    }
    if (found.size() > 1) {
        return "\"" + std::string(words) + "\" names " + std::to_string(found.size()) +
               " functions; give its code instead (code:XXYYZZ)";
    }
    return "no function is called \"" + std::string(words) +
           "\" (a menu entry's name, or code:, fire-key:, shortcut:, macro:, launch:)";
}

std::variant<ButtonChoice, std::string> CodeNamed(std::string_view hex,
                                                  const LanguageTable& language) {
    // Exactly six hex digits in either case: "10010a" gives bytes 0x10, 0x01 and 0x0A. Because of
    // this check, from_chars cannot fail on any pair.
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return "expected code:XXYYZZ with six hexadecimal digits, got code:" + std::string(hex);
    }
    FunctionCode code;
    for (size_t i = 0; i < 3; ++i) {
        std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, code.bytes[i], 16);
    }
    // Macro and launch codes need the macro or the path that goes with them, which a bare code
    // cannot carry.
    if (code.Is(FunctionClass::MacroFunction)) {
        return "a macro is named with macro:NAME, not with its code";
    }
    if (code.IsProgramLaunch()) {
        return "a program launch is named with launch:PATH, not with its code";
    }
    // The name a menu entry of that code stores; a code no menu offers shows as its bytes.
    for (const AssignmentMenu menu : kMenus) {
        for (const MenuEntry& entry : MenuEntries(menu)) {
            if (entry.action == MenuEntry::Action::Assign && entry.code == code) {
                return ButtonChoice{EntryAssignmentName(menu, entry, language), code, nullptr, u""};
            }
        }
    }
    return ButtonChoice{FromUtf8(CodeText(code)), code, nullptr, u""};
}

std::variant<ButtonChoice, std::string> FireKeyNamed(std::string_view values,
                                                     const LanguageTable& language) {
    // Splits at the first comma: "10,3" gives rate 10 and count 3. "10,3,1" fails because "3,1" is
    // not a whole number, and "3,5" fails on the rate minimum below.
    const size_t comma = values.find(',');
    unsigned rate = 0;
    unsigned count = 0;
    if (comma == std::string_view::npos || !WholeNumber(values.substr(0, comma), 255, rate) ||
        !WholeNumber(values.substr(comma + 1), 255, count)) {
        return "expected fire-key:RATE,COUNT with two whole numbers up to 255, got fire-key:" +
               std::string(values);
    }
    if (rate < kLowestFireRate) {
        return "the fire key's first value must be 5 or more, got " + std::to_string(rate);
    }
    return ButtonChoice{
        FireKeyAssignmentName(language),
        FireKeyCode(static_cast<std::uint8_t>(rate), static_cast<std::uint8_t>(count)), nullptr,
        u""};
}

// A key's name as the command line may write it: without spaces ("pageup" for "Page Up"), and
// the long names of the keys whose shown names are short ("delete" for "Del").
std::string KeyWord(std::string word) {
    // Spaces go first, so "Page Up" from the key table and a typed "pageup" both become "pageup".
    // The same mapping is applied to the typed word and to every key name, so either the long or
    // the short form matches.
    std::erase(word, ' ');
    static constexpr std::pair<std::string_view, std::string_view> kLongNames[] = {
        {"delete", "del"},    {"escape", "esc"},       {"return", "enter"},
        {"insert", "ins"},    {"left", "leftarrow"},   {"right", "rightarrow"},
        {"up", "uparrow"},    {"down", "downarrow"},   {"pgup", "pageup"},
        {"pgdn", "pagedown"}, {"prtsc", "printscreen"}};
    for (const auto& [longName, shown] : kLongNames) {
        if (word == longName) {
            return std::string(shown);
        }
    }
    return word;
}

std::variant<ButtonChoice, std::string> ShortcutNamed(std::string_view keys) {
    std::uint8_t modifiers = 0;
    std::uint8_t vk = 0;
    size_t from = 0;
    // Splits on "+" into words, and `from` is set one past the end to stop the loop after the last
    // word. For "ctrl++" the first word is "ctrl" with `from` at 5; the "+" at 5 is then the final
    // character, so it becomes the key word and `from` becomes 7.
    while (from <= keys.size()) {
        size_t plus = keys.find('+', from);
        // A "+" as the key itself: "ctrl++".
        if (plus == from && plus + 1 == keys.size()) {
            plus = std::string_view::npos;
        }
        const std::string word = Lower(keys.substr(
            from, plus == std::string_view::npos ? std::string_view::npos : plus - from));
        from = plus == std::string_view::npos ? keys.size() + 1 : plus + 1;
        if (word == "ctrl" || word == "control") {
            modifiers |= kModCtrl;
        } else if (word == "shift") {
            modifiers |= kModShift;
        } else if (word == "alt") {
            modifiers |= kModAlt;
        } else if (word == "win" || word == "super" || word == "meta") {
            modifiers |= kModWin;
        } else {
            if (vk != 0) {
                return "a shortcut holds one key besides its modifiers: shortcut:" +
                       std::string(keys);
            }
            const std::string wanted = KeyWord(word);
            bool named = false;
            // Takes the first virtual-key code from 1 to 255 whose name matches. A match without a
            // HID usage leaves vk at 0, so the search goes on, and `named` then tells an unknown
            // name apart from a key the mouse cannot send.
            for (int code = 1; code < 256 && vk == 0; ++code) {
                const auto candidate = static_cast<std::uint8_t>(code);
                const std::u16string_view name = VkKeyName(candidate);
                if (name != u"Undefined" && KeyWord(Lower(ToUtf8(name))) == wanted) {
                    named = true;
                    vk = VkToHidUsage(candidate) != 0 ? candidate : 0;
                }
            }
            if (vk == 0) {
                return named ? "the mouse has no keyboard code for the key \"" + word + "\""
                             : "no key is called \"" + word + "\" in shortcut:" + std::string(keys);
            }
        }
    }
    // Modifiers alone are accepted with vk at 0; only an input with neither is rejected.
    if (modifiers == 0 && vk == 0) {
        return "expected shortcut:KEYS such as ctrl+shift+a, got shortcut:" + std::string(keys);
    }
    return ButtonChoice{ShortcutAssignmentName(modifiers, vk), ShortcutCode(modifiers, vk), nullptr,
                        u""};
}

std::variant<ButtonChoice, std::string> MacroNamed(std::string_view name,
                                                   const LanguageTable& language,
                                                   const MacroLibrary& library) {
    const std::u16string wanted = FromUtf8(name);
    std::vector<const Macro*> found;
    library.ForEachItem([&](const MacroLocation&, const MacroLibraryItem& item) {
        // Names compare exactly, case included, and only macro items count.
        if (item.IsMacro() && item.name == wanted) {
            found.push_back(item.macro.get());
        }
    });
    if (found.empty()) {
        return "the macro library holds no macro called \"" + std::string(name) + "\"";
    }
    if (found.size() > 1) {
        return "the macro library holds " + std::to_string(found.size()) + " macros called \"" +
               std::string(name) + "\"; rename one";
    }
    // The button is tied to the macro the library finds under its identity.
    const MacroLibraryItem* item = library.FindMacro(found.front()->MacroKeyIndex);
    // The lookup by identity must return this very macro, or the name and the identity would lead
    // to different macros.
    if (item == nullptr || item->macro.get() != found.front()) {
        return "the macro \"" + std::string(name) +
               "\" lies where the buttons cannot find it (below a free place in its list)";
    }
    return ButtonChoice{MacroSelectionAssignmentName(language, wanted), kMacroSelectionCode,
                        found.front(), u""};
}

std::variant<ButtonChoice, std::string> LaunchNamed(std::string_view path) {
    if (path.empty()) {
        return "expected launch:PATH with the program's path";
    }
    // The window starts it later from wherever it runs: the path is kept whole.
    std::error_code error;
    // A relative path is resolved against the current directory; when that fails, the path is kept
    // as given.
    const std::filesystem::path absolute =
        std::filesystem::absolute(std::filesystem::path(path), error);
    const std::u16string url = FromPath(error ? std::filesystem::path(path) : absolute);
    return ButtonChoice{ProgramLaunchAssignmentName(url), kProgramLaunchCode, nullptr, url};
}

}  // namespace

std::string CodeText(const FunctionCode& code) {
    // The text is always 11 characters: bytes 10 01 0A give "code:10010A", which fits the 16-byte
    // buffer.
    char text[16];
    std::snprintf(text, sizeof text, "code:%02X%02X%02X", code.bytes[0], code.bytes[1],
                  code.bytes[2]);
    return text;
}

std::variant<ButtonChoice, std::string> ParseButtonFunction(std::string_view text,
                                                            const LanguageTable& language,
                                                            const MacroLibrary& library) {
    // Only the prefix test uses the lowered copy. Each parser gets the rest of the original text,
    // so paths and macro names keep their case, and the skipped lengths 5, 9, 9, 6 and 7 are those
    // of the prefixes.
    const std::string lower = Lower(text);
    if (StartsWith(lower, "code:")) {
        return CodeNamed(text.substr(5), language);
    }
    if (StartsWith(lower, "fire-key:")) {
        return FireKeyNamed(text.substr(9), language);
    }
    if (StartsWith(lower, "shortcut:")) {
        return ShortcutNamed(text.substr(9));
    }
    if (StartsWith(lower, "macro:")) {
        return MacroNamed(text.substr(6), language, library);
    }
    if (StartsWith(lower, "launch:")) {
        return LaunchNamed(text.substr(7));
    }
    return MenuEntryNamed(text, language);
}

}  // namespace tarvex

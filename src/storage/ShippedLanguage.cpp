#include "storage/ShippedLanguage.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "storage/CStdioFileEx.h"
#include "storage/DataFolder.h"
#include "storage/LanguageTable.h"
#include "storage/Utf.h"

namespace tarvex {
namespace {

constexpr std::u16string_view kSelectionFile = u"LanSetting.ini";
constexpr std::u16string_view kEnglishFile = u"Lan_EN.txt";
constexpr std::u16string_view kChineseFile = u"Lan.txt";
constexpr std::u16string_view kSection = u"[Setting]";

// Anything at the path, a dangling link included, counts as there: it is the user's.
bool SomethingAt(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (error) {
        // A folder that cannot be looked into: better to copy nothing than to guess.
        return status.type() != std::filesystem::file_type::not_found;
    }
    return std::filesystem::exists(status) || std::filesystem::is_symlink(status);
}

bool IsRegularFile(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

// The language code of the selection file in `folder`, or nothing when it cannot be opened;
// `why` then says why, unless the file is simply missing.
std::optional<std::u16string> SelectionCode(const std::u16string& folder, std::string* why) {
    CStdioFileEx selection;
    if (!selection.Open(folder + std::u16string(kSelectionFile), CStdioFileEx::Mode::Read,
                        CStdioFileEx::kLanguageFileLimit)) {
        if (why != nullptr && selection.problem() != fs::OpenProblem::Missing) {
            *why = selection.reason().empty() ? "cannot be opened" : selection.reason();
        }
        return std::nullopt;
    }
    return ReadLanguageCode(selection);
}

constexpr const char* kShippedUsed =
    "; the program's own copy is used and the file is kept as it is";

std::u16string LanguageFileFor(const std::u16string& code) {
    return std::u16string(code == u"EN" ? kEnglishFile : kChineseFile);
}

bool HasAnyText(const LanguageTable& table) {
    for (int i = 0; i < LanguageTable::kSize; ++i) {
        if (!table.Text(i).empty()) {
            return true;
        }
    }
    return false;
}

// A language file read into its own table: whether it gave a whole table, and if not, why, as
// the phrase that follows the file's name.
struct LanguageRead {
    LanguageTable table;
    bool complete = false;
    bool missing = false;
    std::string why;
};

LanguageRead ReadLanguage(const std::u16string& path, float uiScale) {
    LanguageRead read;
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::Mode::Read, CStdioFileEx::kLanguageFileLimit)) {
        read.missing = file.problem() == fs::OpenProblem::Missing;
        read.why = file.reason().empty() ? "cannot be opened" : file.reason();
        return read;
    }
    const bool whole = ReadLanguageFile(file, uiScale, read.table);
    if (file.readFailed()) {
        read.why = "could not be read to its end";
    } else if (!whole) {
        // Why it stopped, for the notice: the first line tells an empty file or one of another
        // kind from one that breaks off at a malformed line.
        CStdioFileEx again;
        std::u16string first;
        if (again.Open(path, CStdioFileEx::Mode::Read, CStdioFileEx::kLanguageFileLimit) &&
            !again.ReadString(first)) {
            read.why = "is empty";
        } else if (first != kSection) {
            read.why = "does not begin with the line [Setting]";
        } else {
            read.why = "breaks off at a line that is not <number>=<text>";
        }
    } else if (!HasAnyText(read.table)) {
        read.why = "holds no texts";
    } else {
        read.complete = true;
    }
    return read;
}

// Copies one shipped file to `target` line by line through the safe writing; the empty text
// when it worked, else why not.
std::string CopyLanguageFile(const std::u16string& source, const std::u16string& target) {
    CStdioFileEx in;
    if (!in.Open(source, CStdioFileEx::Mode::Read, CStdioFileEx::kLanguageFileLimit)) {
        return ToUtf8(source) + " " + in.reason();
    }
    std::u16string text;
    std::u16string line;
    while (in.ReadString(line)) {
        // An empty line reads as the line end itself; every other line lost its line end.
        text += line == u"\n" ? line : line + u"\n";
    }
    if (in.readFailed()) {
        return ToUtf8(source) + " could not be read to its end";
    }
    CStdioFileEx out;
    if (!out.Open(target, CStdioFileEx::Mode::Write) || !out.WriteString(text) || !out.Close()) {
        return ToUtf8(target) + " " + out.reason();
    }
    return {};
}

}  // namespace

std::u16string FindShippedLanguageFolder(std::u16string_view programFolder) {
    if (programFolder.empty()) {
        return {};
    }
    const std::u16string base = WithTrailingSeparator(std::u16string(programFolder));
    for (const std::u16string& candidate : {base + u"lang/", base + u"../share/tarvex/lang/"}) {
        const std::filesystem::path folder = ToPath(candidate).lexically_normal();
        for (const std::u16string_view name : kLanguageFileNames) {
            if (IsRegularFile(folder / ToPath(name))) {
                return WithTrailingSeparator(FromPath(folder));
            }
        }
    }
    return {};
}

LanguageInstallResult InstallLanguageFiles(std::u16string_view shippedFolder,
                                           std::u16string_view dataFolder) {
    LanguageInstallResult result;
    if (shippedFolder.empty()) {
        return result;
    }
    CreateDataFolders(dataFolder);
    const std::u16string config = ConfigFolder(dataFolder);
    for (const std::u16string_view name : kLanguageFileNames) {
        const std::u16string source = std::u16string(shippedFolder) + std::u16string(name);
        const std::u16string target = config + std::u16string(name);
        if (SomethingAt(ToPath(target)) || !IsRegularFile(ToPath(source))) {
            continue;
        }
        if (std::string failure = CopyLanguageFile(source, target); failure.empty()) {
            result.copied.emplace_back(name);
        } else {
            result.failures.push_back(std::move(failure));
        }
    }
    return result;
}

LanguageLoadResult LoadLanguageWithFallback(std::u16string_view dataFolder,
                                            std::u16string_view shippedFolder, float uiScale,
                                            LanguageTable& table) {
    LanguageLoadResult result;
    const std::u16string config = ConfigFolder(dataFolder);
    const std::u16string shipped(shippedFolder);

    // The user's choice of language holds for the shipped copies too; without a selection
    // file of the user's the shipped one chooses, as it would once installed.
    std::string selectionWhy;
    std::optional<std::u16string> code = SelectionCode(config, &selectionWhy);
    if (!code && !shipped.empty()) {
        code = SelectionCode(shipped, nullptr);
        if (code && !selectionWhy.empty()) {
            result.notices.push_back(ToUtf8(config) + std::string(ToUtf8(kSelectionFile)) + " " +
                                     selectionWhy + kShippedUsed);
        }
    }
    const std::u16string name = LanguageFileFor(code.value_or(std::u16string()));
    const std::u16string userPath = config + name;

    LanguageRead user = ReadLanguage(userPath, uiScale);
    std::optional<LanguageRead> own;
    if (!shipped.empty()) {
        own = ReadLanguage(shipped + name, uiScale);
        if (!own->complete) {
            own.reset();
        }
    }

    if (user.complete) {
        table = std::move(user.table);
        result.source = LanguageLoadResult::Source::DataFolder;
        if (own) {
            for (int i = 0; i < LanguageTable::kSize; ++i) {
                if (table.Text(i).empty() && !own->table.Text(i).empty()) {
                    table.SetText(i, own->table.Text(i));
                    ++result.textsFilledIn;
                }
            }
        }
        return result;
    }
    if (own) {
        table = std::move(own->table);
        result.source = LanguageLoadResult::Source::Shipped;
        if (!user.missing) {
            result.notices.push_back(ToUtf8(userPath) + " " + user.why + kShippedUsed);
        }
        return result;
    }
    // No copy gives a table: what the user's file gave before its fault stays, as without a
    // fallback.
    for (int i = 0; i < LanguageTable::kSize; ++i) {
        if (!user.table.Text(i).empty()) {
            table.SetText(i, user.table.Text(i));
        }
    }
    if (!user.missing) {
        result.notices.push_back(ToUtf8(userPath) + " " + user.why +
                                 "; no other copy of it was found, so captions may be missing");
    }
    return result;
}

}  // namespace tarvex

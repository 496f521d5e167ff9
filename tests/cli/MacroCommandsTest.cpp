// tarvexctl's macro library commands: the macro manager's list commands on the data folder's
// library, with its refusals and their texts, and the library file after each.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "input/MacroLibrary.h"
#include "input/MacroLibraryFile.h"
#include "storage/Utf.h"

namespace tarvex::test {
namespace {

namespace fs = std::filesystem;

using Tree = std::vector<std::string>;

// A data folder with the shipped (English) language files and an empty library.
class MacroFolder {
  public:
    // Each folder is a fresh temporary data folder; the refusal texts checked below come from the
    // language files installed here, and the library starts empty.
    MacroFolder() { InstallLanguageFiles(dir_); }

    // Puts --data-dir and the macros command in front, so callers pass only the subcommand and its
    // arguments; args is taken by value, so the insertion leaves the caller's vector as it was.
    Result Run(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--data-dir", dir_.path().string(), "macros"});
        return Tarvexctl(args);
    }
    fs::path LibraryFile() const { return dir_.path() / "config" / "MacroLibraryFile.mlf"; }
    // Gives a path inside the temporary folder without creating anything there, so it also serves
    // for files that must not exist.
    std::string File(const std::string& name) const { return PathIn(dir_, name); }

    // Every item of the library file in file order, "Games/Burst #2" for a macro and
    // "Games/" for a folder, and the selected location it was saved with.
    Tree Items(MacroLocation* selected = nullptr) const {
        // The file is read back with the library code itself, apart from tarvexctl, so the check
        // sees what was saved rather than what the command printed.
        MacroLibrary library(MacroLibrary::Kind::Scratch);
        // A file that does not load fails the calling test, which still goes on with whatever the
        // library then holds.
        EXPECT_TRUE(LoadLibrary(FromPath(LibraryFile()), library));
        if (selected != nullptr) {
            *selected = library.selected;
        }
        Tree tree;
        library.ForEachItem([&](const MacroLocation& l, const MacroLibraryItem& item) {
            std::string path;
            // Builds the prefix from the item's folders, one name per stage above the item's own,
            // looked up at that stage with the item's index0 and index1, so Spray at stage 2 under
            // Shooters under Games becomes Games/Shooters/Spray.
            for (int stage = 0; stage < l.stage; ++stage) {
                path += ToUtf8(library.ItemAt({stage, l.index0, l.index1, 0})->name) + "/";
            }
            path += ToUtf8(item.name);
            // Names are joined as they are, without the backslash escape tarvexctl prints, so the
            // macro named a/b shows as Games/a/b #4; a macro ends in its MacroKeyIndex, the
            // identity the commands report.
            tree.push_back(item.isFolder != 0
                               ? path + "/"
                               : path + " #" + std::to_string(item.macro->MacroKeyIndex));
        });
        return tree;
    }
    const TempDir& dir() const { return dir_; }

  private:
    TempDir dir_;
};

struct Step {
    std::vector<std::string> args;
    int code;
    std::string line;  // stdout for a success, stderr for a failure
    Tree items;        // the library file afterwards; for a failure, unchanged
};

// Runs each step against the same folder in order, so every step starts from the library the steps
// before it left.
void RunSteps(const MacroFolder& folder, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        std::string joined;
        for (const std::string& a : step.args) {
            joined += a + " ";
        }
        // Traces the step's arguments so a failed expectation names the step it came from.
        SCOPED_TRACE(joined);
        // The whole folder is captured before the command so a refused step can be shown to have
        // changed no file at all.
        const auto before = Snapshot(folder.dir().path());
        const Result result = folder.Run(step.args);
        EXPECT_EQ(result.code, step.code) << result.err;
        if (step.code == cli::kExitOk) {
            EXPECT_EQ(result.out, step.line + "\n");
            EXPECT_EQ(result.err, "");
        } else {
            // A refusal must be exactly one stderr line, the step's text after the tarvexctl
            // prefix, whatever its exit code.
            ExpectOneErrorLine(result);
            EXPECT_EQ(result.err, "tarvexctl: " + step.line + "\n");
            EXPECT_EQ(Snapshot(folder.dir().path()), before);
        }
        // The library is compared only once its file exists; from then on every step compares it,
        // successes and refusals alike.
        if (fs::exists(folder.LibraryFile())) {
            MacroLocation selected;
            EXPECT_EQ(folder.Items(&selected), step.items);
            EXPECT_EQ(selected, kNoLocation);  // saved as the manager saves on closing
        }
    }
}

TEST(TarvexctlMacros, BuildRenameAndDeleteTheLibraryWithTheManagersRefusals) {
    MacroFolder folder;
    // Identities are handed out in creation order, 1 to 4, and the expected trees list all
    // top-level items first, then those one folder down, then those two down.
    const Tree built = {"Combo #1",        "Games/",       "Games/Burst fire #2",
                        "Games/Shooters/", "Games/a/b #4", "Games/Shooters/Spray #3"};
    // Renaming keeps the macro's identity and its place in the file.
    const Tree renamed = {"Combo #1",        "Games/",       "Games/Burst #2",
                          "Games/Shooters/", "Games/a/b #4", "Games/Shooters/Spray #3"};
    // Among the refusals, a macro may not take the name of the folder Shooters beside it, and the
    // slash in a/b is written as \/ in paths, both in output and in arguments; deleting Games
    // counts Burst, Shooters and Spray as its 3 items.
    RunSteps(
        folder,
        {
            {{"new", "Combo"}, 0, "created macro \"Combo\" (identity 1)", {"Combo #1"}},
            {{"folder", "Games"}, 0, "created folder \"Games\"", {"Combo #1", "Games/"}},
            {{"new", "Burst fire", "--in", "Games"},
             0,
             "created macro \"Games/Burst fire\" (identity 2)",
             {"Combo #1", "Games/", "Games/Burst fire #2"}},
            {{"folder", "Shooters", "--in", "Games"},
             0,
             "created folder \"Games/Shooters\"",
             {"Combo #1", "Games/", "Games/Burst fire #2", "Games/Shooters/"}},
            {{"new", "Spray", "--in", "Games/Shooters"},
             0,
             "created macro \"Games/Shooters/Spray\" (identity 3)",
             {"Combo #1", "Games/", "Games/Burst fire #2", "Games/Shooters/",
              "Games/Shooters/Spray #3"}},
            {{"new", "a/b", "--in", "Games"},
             0,
             "created macro \"Games/a\\/b\" (identity 4)",
             built},
            // Refusals: the language texts, or one plain line where the manager says nothing.
            {{"new", "Combo"}, 1, "This name is already in use.", built},
            {{"new", ""}, 1, "Please enter a name.", built},
            {{"folder", "Deeper", "--in", "Games/Shooters"},
             1,
             "folders go two levels deep: a folder inside a folder holds macros only",
             built},
            {{"new", "x", "--in", "Combo"}, 1, "\"Combo\" is a macro, not a folder", built},
            {{"new", "x", "--in", "Arcade"},
             1,
             "the macro library holds no item \"Arcade\"",
             built},
            {{"new", "two\nlines"}, 1, "a name must be one line", built},
            {{"rename", "Games/Burst fire", "Shooters"}, 1, "This name is already in use.", built},
            {{"rename", "Games/Burst fire", "Burst fire"}, 1, "the name is unchanged", built},
            {{"rename", "Games//Burst fire", "x"},
             1,
             "\"Games//Burst fire\" is no item's path: expected names separated by single /",
             built},
            {{"rename", "Games/Burst fire", "Burst"},
             0,
             "renamed \"Games/Burst fire\" to \"Games/Burst\"",
             renamed},
            {{"delete", "Games/a\\/b", "--yes"},
             0,
             "deleted macro \"Games/a\\/b\"",
             {"Combo #1", "Games/", "Games/Burst #2", "Games/Shooters/",
              "Games/Shooters/Spray #3"}},
            {{"delete", "Games", "--yes"},
             0,
             "deleted folder \"Games\" and the 3 items in it",
             {"Combo #1"}},
            // The next macro never takes an identity a button may still name.
            {{"new", "Later"}, 0, "created macro \"Later\" (identity 5)", {"Combo #1", "Later #5"}},
        });

    // list shows each remaining macro with its identity and its action count, 0 here since macros
    // are created empty.
    const Result list = folder.Run({"list"});
    EXPECT_EQ(list.code, cli::kExitOk);
    EXPECT_EQ(list.out, "Combo  (macro 1, 0 actions)\nLater  (macro 5, 0 actions)\n");
}

TEST(TarvexctlMacros, DeleteIsRefusedWhileAButtonOfTheCurrentProfileUsesTheMacro) {
    MacroFolder folder;
    // Games is created before Combo, so Spray gets identity 1 and Combo 2, while the file keeps
    // Games first.
    ASSERT_EQ(folder.Run({"folder", "Games"}).code, cli::kExitOk);
    ASSERT_EQ(folder.Run({"new", "Spray", "--in", "Games"}).code, cli::kExitOk);
    ASSERT_EQ(folder.Run({"new", "Combo"}).code, cli::kExitOk);
    // The button names the macro by its name alone, without its folder, and the refusals below
    // quote that name.
    const Result set = Tarvexctl(
        {"--data-dir", folder.dir().path().string(), "button", "set", "3", "macro:Spray"});
    ASSERT_EQ(set.code, cli::kExitOk) << set.err;

    const Tree all = {"Games/", "Combo #2", "Games/Spray #1"};
    // Deleting a used macro is refused, and so is deleting a folder holding it, with the same text
    // naming the button; an unknown path and an unused macro behave as they would without the
    // button.
    RunSteps(folder, {
                         {{"delete", "Games/Spray", "--yes"},
                          1,
                          "A button of the current profile uses it. (button 3 holds \"Spray\")",
                          all},
                         {{"delete", "Games", "--yes"},
                          1,
                          "A button of the current profile uses it. (button 3 holds \"Spray\")",
                          all},
                         {{"delete", "Games/Nothing", "--yes"},
                          1,
                          "the macro library holds no item \"Games/Nothing\"",
                          all},
                         {{"delete", "Combo", "--yes"},
                          0,
                          "deleted macro \"Combo\"",
                          {"Games/", "Games/Spray #1"}},
                     });

    // Without --yes nothing is asked and nothing goes.
    const auto before = Snapshot(folder.dir().path());
    const Result unconfirmed = folder.Run({"delete", "Games"});
    // Leaving out --yes is a usage error, unlike the refusals above, which exit 1.
    EXPECT_EQ(unconfirmed.code, cli::kExitUsage);
    ExpectOneErrorLine(unconfirmed);
    EXPECT_TRUE(HasText(unconfirmed.err, "add --yes to delete \"Games\" and everything in it"));
    EXPECT_EQ(Snapshot(folder.dir().path()), before);
}

TEST(TarvexctlMacros, ExportAndImportMacrosAndLibraries) {
    MacroFolder folder;
    // Builds the tree that start lists; the assertion stops the test at the first command that
    // fails, since every later step depends on this tree.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"new", "Combo"},
                                                 {"folder", "Games"},
                                                 {"new", "Burst", "--in", "Games"},
                                                 {"folder", "Shooters", "--in", "Games"},
                                                 {"new", "Spray", "--in", "Games/Shooters"}}) {
        ASSERT_EQ(folder.Run(args).code, cli::kExitOk);
    }
    const Tree start = {"Combo #1", "Games/", "Games/Burst #2", "Games/Shooters/",
                        "Games/Shooters/Spray #3"};
    ASSERT_EQ(folder.Items(), start);
    // These files live in the temporary folder and do not exist until the exports below write
    // them.
    const std::string burst = folder.File("Burst.mkf");
    const std::string shooters = folder.File("Shooters.mbf");
    const std::string all = folder.File("AllMacroKey.mbf");

    // Exports never change the library, so start holds after each; an imported macro takes the
    // next free identity, 4, and the imported Shooters folder brings Spray as identity 5, counted
    // as 2 items, while imports that clash or would nest too deep are refused whole, quoting the
    // clashing name and leaving the tree as it was.
    RunSteps(
        folder,
        {
            {{"export", "Games/Burst", burst},
             0,
             "exported macro \"Games/Burst\" to " + burst,
             start},
            {{"export", "Games", burst}, 1, "\"Games\" is not a macro", start},
            {{"export-all", shooters, "--selected", "Games/Shooters"},
             0,
             "exported the library (5 items) with \"Games/Shooters\" selected to " + shooters,
             start},
            {{"export-all", all}, 0, "exported the library (5 items) to " + all, start},
            {{"export", "Combo", folder.File("missing/Combo.mkf")},
             1,
             folder.File("missing/Combo.mkf") + " could not be written: its folder does not exist",
             start},
            // A macro comes in with a new identity; its name must be free where it goes.
            {{"import", burst, "--in", "Games"}, 1, "This name is already in use.", start},
            {{"import", burst},
             0,
             "imported macro \"Burst\" (identity 4)",
             {"Combo #1", "Games/", "Burst #4", "Games/Burst #2", "Games/Shooters/",
              "Games/Shooters/Spray #3"}},
            // A folder comes with its macros, or not at all.
            {{"import", shooters, "--in", "Games"},
             1,
             "This name is already in use. (\"Shooters\")",
             {"Combo #1", "Games/", "Burst #4", "Games/Burst #2", "Games/Shooters/",
              "Games/Shooters/Spray #3"}},
            {{"import", shooters},
             0,
             "imported 2 items into the top level",
             {"Combo #1", "Games/", "Burst #4", "Shooters/", "Games/Burst #2", "Games/Shooters/",
              "Shooters/Spray #5", "Games/Shooters/Spray #3"}},
            {{"import", all},
             1,
             "This name is already in use. (\"Combo\")",
             {"Combo #1", "Games/", "Burst #4", "Shooters/", "Games/Burst #2", "Games/Shooters/",
              "Shooters/Spray #5", "Games/Shooters/Spray #3"}},
            {{"import", all, "--in", "Shooters"},
             1,
             "folders go two levels deep: the folder \"Shooters\" would land deeper",
             {"Combo #1", "Games/", "Burst #4", "Shooters/", "Games/Burst #2", "Games/Shooters/",
              "Shooters/Spray #5", "Games/Shooters/Spray #3"}},
            {{"import", folder.File("none.mbf")},
             1,
             folder.File("none.mbf") + " does not exist",
             {"Combo #1", "Games/", "Burst #4", "Shooters/", "Games/Burst #2", "Games/Shooters/",
              "Shooters/Spray #5", "Games/Shooters/Spray #3"}},
        });

    // The whole library into an empty one gives the same tree.
    MacroFolder empty;
    // An import into an empty library gives the exported tree back with the same identities, since
    // the items compared include them.
    const Result imported = empty.Run({"import", all});
    EXPECT_EQ(imported.code, cli::kExitOk) << imported.err;
    EXPECT_EQ(imported.out, "imported 5 items into the top level\n");
    EXPECT_EQ(empty.Items(), start);

    // notes.txt is never written, so the usage exit code comes from its name, where the missing
    // none.mbf above gave code 1 with its own message.
    const Result wrongKind = folder.Run({"import", folder.File("notes.txt")});
    EXPECT_EQ(wrongKind.code, cli::kExitUsage);
    ExpectOneErrorLine(wrongKind);
}

TEST(TarvexctlMacros, ADamagedLibraryIsShownButNeverSavedOver) {
    MacroFolder folder;
    ASSERT_EQ(folder.Run({"new", "Combo"}).code, cli::kExitOk);
    ASSERT_EQ(folder.Run({"new", "Burst"}).code, cli::kExitOk);
    // Cut the file in the middle of its second macro.
    std::string bytes = ReadBytes(folder.LibraryFile());
    // The cut is a fixed 3000 bytes from the end, which the test takes to fall inside the second
    // macro.
    bytes.resize(bytes.size() - 3000);
    WriteBytes(folder.LibraryFile(), bytes);
    // Taken after the damage, so the checks below show that neither a refused change nor a listing
    // rewrites the damaged file.
    const auto before = Snapshot(folder.dir().path());

    const Result created = folder.Run({"new", "Other"});
    // A change is refused with the failure code when the library does not read completely, and the
    // message points at a line of the library file.
    EXPECT_EQ(created.code, cli::kExitFailure);
    ExpectOneErrorLine(created);
    EXPECT_TRUE(HasText(created.err, "MacroLibraryFile.mlf: line "));
    EXPECT_TRUE(HasText(created.err, "; nothing was changed"));
    EXPECT_EQ(Snapshot(folder.dir().path()), before);

    // What could be read is still listed, with a warning.
    const Result list = folder.Run({"list"});
    EXPECT_EQ(list.code, cli::kExitOk);
    // Of the two macros only Combo, saved before Burst, comes out of the damaged file, and the
    // warning on stderr leaves the exit code at kExitOk.
    EXPECT_EQ(list.out, "Combo  (macro 1, 0 actions)\n");
    EXPECT_TRUE(BeginsWith(list.err, "tarvexctl: warning: "));
    EXPECT_EQ(Snapshot(folder.dir().path()), before);
}

}  // namespace
}  // namespace tarvex::test

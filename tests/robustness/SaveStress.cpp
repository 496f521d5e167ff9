// tarvex_save_stress DATA_FOLDER REFERENCE_FOLDER
//
// Saves the settings, the five profiles and the macro library of a data folder again and again,
// switching between two generations of content of different sizes, exactly as the program
// saves them, until it is killed. Before the first save it writes both generations of every
// file into REFERENCE_FOLDER/a/ and REFERENCE_FOLDER/b/, and after the first full round it
// prints "ready". A script kills it at random moments and checks that every file in the data
// folder is still whole: byte for byte one of the two generations, never a mix, never empty,
// and that the next start finds nothing to keep aside as damaged.

#include <cstdio>
#include <filesystem>
#include <string>

#include "input/MacroLibrary.h"
#include "input/MacroLibraryFile.h"
#include "storage/DataFolder.h"
#include "storage/LanguageTable.h"
#include "storage/ProfileStore.h"
#include "storage/TextFormat.h"
#include "storage/Utf.h"

namespace {

using namespace tarvex;

// Generation 0 is small; generation 1 fills every profile's macros and a large library, so the
// files span many write chunks and a torn one could not pass for either.
void Shape(ProfileStore& store, MacroLibrary& library, int generation) {
    const std::u16string tag = generation == 0 ? u"a" : u"b";
    store.settings().SetValue(AppSettings::kMacId, generation == 0 ? u"0xAAAAAAAA" : u"0xBBBB");
    for (int slot = 0; slot < kProfileCount; ++slot) {
        ProfileImage& image = store.profile(slot);
        image.SetPairValue(kPairProfileName, u"generation " + tag + u" of profile " +
                                                 std::u16string(1, char16_t(u'1' + slot)));
        for (KeyAssignment& key : image.keys) {
            key.macro.name = generation == 0 ? u"" : u"a long macro name for generation b";
            key.macro.MacroActionNum = generation == 0 ? 0 : Macro::kMaxActions;
            for (MacroAction& action : key.macro.actions) {
                action = generation == 0 ? MacroAction{} : MacroAction::Key(0x41, false);
            }
        }
    }
    library.Clear();
    library.nextIdentity = 1;
    const int macros = generation == 0 ? 3 : 60;
    for (int i = 0; i < macros; ++i) {
        library.CreateMacro(0, 0, 0, u"macro " + tag + u" " + FormatDec(i));
    }
}

bool SaveAll(ProfileStore& store, const MacroLibrary& library, const std::u16string& folder) {
    const bool settings = store.WriteAppSettings();
    const bool profiles = store.WriteAllProfileFiles();
    const bool macros = SaveLibrary(library, MacroLibrary::FilePath(folder), library.selected);
    return settings && profiles && macros;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tarvex_save_stress DATA_FOLDER REFERENCE_FOLDER\n");
        return 2;
    }
    const std::u16string folder = WithTrailingSeparator(FromUtf8(argv[1]));
    const std::filesystem::path references = argv[2];
    CreateDataFolders(folder);
    const LanguageTable language;
    ProfileStore store(folder, language);
    store.ReadAppSettings();
    MacroLibrary library;
    LoadLibrary(MacroLibrary::FilePath(folder), library);

    // Both generations as they must look, written through the same code into folders of their
    // own whose settings point at their own profile files.
    for (int generation = 0; generation < 2; ++generation) {
        const std::filesystem::path to = references / (generation == 0 ? "a" : "b");
        const std::u16string referenceFolder = WithTrailingSeparator(FromPath(to));
        CreateDataFolders(referenceFolder);
        ProfileStore copy(referenceFolder, language);
        copy.settings() = store.settings();
        copy.profiles() = store.profiles();
        MacroLibrary copyLibrary;
        Shape(copy, copyLibrary, generation);
        if (!copy.settings().Write(referenceFolder)) {
            std::fprintf(stderr, "tarvex_save_stress: cannot write the references\n");
            return 1;
        }
        for (int slot = 0; slot < kProfileCount; ++slot) {
            const std::u16string path = ConfigFolder(referenceFolder) + u"default" +
                                        std::u16string(1, char16_t(u'0' + slot)) + u".psf";
            if (!WriteProfileFile(copy.profile(slot), path) ||
                !SaveLibrary(copyLibrary, MacroLibrary::FilePath(referenceFolder),
                             copyLibrary.selected)) {
                std::fprintf(stderr, "tarvex_save_stress: cannot write the references\n");
                return 1;
            }
        }
    }

    for (long round = 0;; ++round) {
        Shape(store, library, static_cast<int>(round % 2));
        if (!SaveAll(store, library, folder)) {
            std::fprintf(stderr, "tarvex_save_stress: a save failed\n");
            return 1;
        }
        if (round == 1) {
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }
}

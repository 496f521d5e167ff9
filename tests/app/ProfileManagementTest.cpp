// The profile list's add row and context menu, the add and rename dialogs, removing, and import
// and export through the file dialogs (replaced by a seam), driven through the popups' and
// dialogs' own routing on the virtual mouse; what the files and the mouse got after each step.
// And the pictures of the list, the menu and both dialogs at the three UI scales.

#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "app/AppIds.h"
#include "app/pages/CComboProfilePopup.h"
#include "app/profiles/CAddProfileDlg.h"
#include "app/profiles/CEditProfileDlg.h"
#include "app/profiles/CProfileRKeyPopup.h"
#include "app/profiles/ProfileController.h"
#include "app/profiles/ProfileMessages.h"
#include "model/ProfileDefaults.h"
#include "model/ProfileImage.h"
#include "support/Bytes.h"
#include "ui/dialogs/CAttentionDlg.h"

namespace tarvex::app::test {
namespace {

using tarvex::test::ReadBytes;
using tarvex::test::Utf16File;
using tarvex::test::WriteBytes;
using Order = std::array<int, 5>;

// Tests profile management on the app window: the profile list opened from its button, the
// right-click menu of a name row, the add and rename dialogs, removing, importing and exporting.
// SetUp replaces ProfileController's file chooser with a lambda that records each request and
// returns chosenFile, where an empty path acts as a cancel, and TearDown removes it again. Rows
// and menu entries are clicked at their rectangle centres through the popups' own Route calls, and
// the chosen action runs only when RunProfileTimer fires the profile timer. AnswerNames installs a
// modalAnswer that types scripted names into name dialogs and records attention dialogs. Tests
// then compare the store, the bytes under config, and the mouse's command frames.
class ProfileManagementTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // The chooser is static, so it is set for every controller; the lambda reads chosenFile at
        // call time, so a test can change the answer between requests.
        ProfileController::SetFileChooser(
            [this](QWidget*, const ProfileController::FileRequest& request) {
                fileRequests.push_back(request);
                return chosenFile;
            });
    }
    void TearDown() override {
        // Cleared before the base teardown so the static chooser no longer holds a lambda that
        // captured this fixture.
        ProfileController::SetFileChooser(nullptr);
        AppTest::TearDown();
    }

    ProfileStore& store() { return window->store(); }
    CComboProfilePopup* List() { return window->profiles().List(); }
    CProfileRKeyPopup* Menu() { return window->profiles().ContextMenu(); }

    // The refresh makes the list and the pages use the new count and order.
    void SetOrder(int count, Order order) {
        store().settings().SetShowOrder(count, order);
        window->RefreshAll();
    }
    Order OrderNow() const {
        // Copies only the first five entries, which is all the Order comparisons use.
        const AppSettings::ShowList order = window->store().settings().ShowOrder();
        return {order[0], order[1], order[2], order[3], order[4]};
    }

    void RouteRow(CComboProfilePopup* popup, int row, bool right) {
        ASSERT_NE(popup, nullptr);
        const ui::WinRect r = popup->RowRect(row);
        // The row's centre, for example left 10 and right 110 give x 60.
        const int x = (r.left + r.right) / 2;
        const int y = (r.top + r.bottom) / 2;
        // The move comes before the button, so the popup gets the pointer over the row before it
        // gets the click. A right click is only a release, and a left click is a press and a
        // release.
        popup->RouteMove(x, y);
        if (right) {
            popup->RouteRightUp(x, y);
        } else {
            popup->RouteLeftDown(x, y);
            popup->RouteLeftUp(x, y);
        }
    }
    // Opens the list from its button and clicks a row of it.
    void ClickListRow(int row, bool right = false) {
        Click(kMsgProfileList);
        RouteRow(List(), row, right);
    }
    // Opens the context menu of the name row at `position` and chooses `action` in it; the
    // action is then due 100 ms later.
    void ChooseFromMenu(int position, int action) {
        // Positions count from the first name row, so position 0 is the first shown profile, and
        // the right click opens that row's menu.
        ClickListRow(CComboProfilePopup::kFirstNameRow + position, true);
        CProfileRKeyPopup* menu = Menu();
        ASSERT_NE(menu, nullptr);
        const ui::WinRect r = menu->EntryRect(action);
        // An empty rectangle means the menu has no such entry, so the test stops instead of
        // clicking nowhere.
        ASSERT_FALSE(r.IsEmpty());
        const int x = (r.left + r.right) / 2;
        const int y = (r.top + r.bottom) / 2;
        menu->RouteMove(x, y);
        menu->RouteLeftDown(x, y);
        menu->RouteLeftUp(x, y);
    }
    // Runs what the list or the menu left for timer 60.
    void RunProfileTimer() {
        ASSERT_TRUE(window->IsTimerActive(kTimerProfileAction));
        window->FireTimer(kTimerProfileAction);
        // The timer must be off after firing, so each action runs once.
        EXPECT_FALSE(window->IsTimerActive(kTimerProfileAction));
    }

    // The scripted answers of the name dialogs: each text is typed in turn and confirmed with
    // Enter; an attention dialog on top is acknowledged and remembered.
    void AnswerNames(std::vector<QString> names) {
        typedNames = std::move(names);
        // The lambda reads typedNames when a dialog opens, not when it is installed.
        modalAnswer = [this](ui::CDlgBase& dialog) -> int {
            if (auto* attention = dynamic_cast<ui::CAttentionDlg*>(&dialog)) {
                // Recorded as "title | message" and acknowledged with 1.
                attentions.push_back(attention->title() + " | " + attention->message());
                return 1;
            }
            auto* named = dynamic_cast<CProfileNameDlg*>(&dialog);
            // Any other dialog is answered with 1 and left untouched.
            if (named == nullptr) {
                return 1;
            }
            // The box's text and focus are captured before anything is typed, so they show how the
            // dialog opened.
            opened.push_back(named->edit()->text());
            hadFocus.push_back(named->focusWidget() == named->edit());
            // Escape never ends the dialog.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(named->edit(), &escape);
            for (const QString& name : typedNames) {
                // Typing stops once the dialog has a result or has taken a name. With a refused
                // empty name, neither happens, so the loop runs out and the result stays 0.
                if (named->result() != 0 || named->taken()) {
                    break;
                }
                named->edit()->setText(name);
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QCoreApplication::sendEvent(named->edit(), &enter);
            }
            // The dialog's own result stands in for its modal return value.
            return named->result();
        };
    }

    std::string FileOf(int slot) {
        // Slot 3, for example, reads config/default3.psf.
        return ReadBytes(dir.path() / "config" / ("default" + std::to_string(slot) + ".psf"));
    }
    std::string SettingsFile() { return ReadBytes(dir.path() / "config" / "config.ini"); }
    // The whole data folder, file by file.
    std::vector<std::pair<std::string, std::string>> FolderBytes() {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "config")) {
            files.emplace_back(entry.path().filename().string(), ReadBytes(entry.path()));
        }
        // Sorted by file name, so two snapshots compare equal whatever order the directory is
        // listed in.
        std::sort(files.begin(), files.end());
        return files;
    }
    ProfileImage Defaults(int slot) {
        ProfileImage image;
        // A freshly reset image for the slot, using the window's language and the store's sensor
        // id, which is what a newly added slot must equal.
        ResetProfileToDefaults(image, slot, window->language(), store().sensorId());
        return image;
    }
    QString Text(int index) { return window->LanguageText(index); }

    // One entry per chooser call, in order, so a cancelled dialog still counts.
    std::vector<ProfileController::FileRequest> fileRequests;
    QString chosenFile;
    std::vector<QString> typedNames;
    std::vector<QString> opened;  // what each name dialog's box held when it opened
    // Kept in step with `opened`, one entry per name dialog.
    std::vector<bool> hadFocus;
    // Each attention dialog as "title | message", in the order it appeared.
    std::vector<QString> attentions;
};

TEST_F(ProfileManagementTest, RemoveThenAddFromTheListUsesTheFirstHiddenSlotResetToDefaults) {
    Start();
    // Slot 3 still holds something of its own: adding must not bring it back.
    store().profile(3).CurrentDPILevelValue = 5;
    store().profile(3).SetPairValue(kPairProfileName, u"Old three");
    mouse->ClearTransfers();

    // With the shown order 0 to 4 and three shown profiles, position 1 is slot 1.
    ChooseFromMenu(1, CProfileRKeyPopup::kRemove);
    EXPECT_EQ(Menu(), nullptr);
    EXPECT_EQ(List(), nullptr);
    EXPECT_EQ(OrderNow(), (Order{0, 1, 2, 3, 4}));  // not yet: 100 ms later
    RunProfileTimer();
    // The removed slot moves to the end of the order and the others shift up, leaving two shown.
    EXPECT_EQ(OrderNow(), (Order{0, 2, 3, 4, 1}));
    EXPECT_EQ(store().ShownCount(), 2);
    const std::string settings = SettingsFile();
    // The encoded line without its first two bytes, so it can be found inside the file's text.
    EXPECT_NE(settings.find(Utf16File(u"ProfileShowCount=2\n").substr(2)), std::string::npos);
    EXPECT_NE(settings.find(Utf16File(u"ProfileShowList4=1\n").substr(2)), std::string::npos);

    AnswerNames({QStringLiteral("Aim=Fast")});
    // With the order {0, 2, 3, 4, 1} and two shown, the first hidden slot is 3, so the new profile
    // takes slot 3.
    ClickListRow(CComboProfilePopup::kAddRow);
    EXPECT_TRUE(modals.empty());  // the dialog opens 100 ms later, once the list has gone
    RunProfileTimer();
    ASSERT_EQ(ModalCount("CAddProfileDlg"), 1);
    // The add dialog opened with an empty box that had the focus.
    EXPECT_EQ(opened, (std::vector<QString>{QString()}));
    EXPECT_EQ(hadFocus, (std::vector<bool>{true}));
    EXPECT_EQ(store().ShownCount(), 3);
    EXPECT_EQ(store().ShownSlots(), (std::vector<int>{0, 2, 3}));
    ProfileImage expected = Defaults(3);
    expected.SetPairValue(kPairProfileName, u"Aim=Fast");
    // Slot 3's earlier DPI level and name are gone: it equals the defaults plus the typed name.
    EXPECT_EQ(store().profile(3), expected);
    // Adding a profile does not switch to it.
    EXPECT_EQ(window->CurrentSlot(), 0);
    // Saved at once, name and all, and read back from the file as typed.
    EXPECT_NE(FileOf(3).find(Utf16File(u"ProfileName=Aim=Fast\n").substr(2)), std::string::npos);
    // A second store reading the same folder shows that the name with "=" and the new order
    // survive a read back from disk.
    ProfileStore reread(store().dataFolder(), window->language());
    reread.ReadAppSettings();
    EXPECT_EQ(reread.profile(3).PairValue(kPairProfileName), u"Aim=Fast");
    EXPECT_EQ(reread.ShownSlots(), (std::vector<int>{0, 2, 3}));
    // Nothing of it went to the mouse, and no write is pending.
    EXPECT_TRUE(CommandFrames().empty());
    EXPECT_FALSE(window->IsTimerActive(kTimerApply));
}

TEST_F(ProfileManagementTest, RefusalsAreSaidAndChangeNothing) {
    struct Case {
        const char* name;
        int count;
        int position;  // the name row right-clicked; -1 for the add row
        int action;
        int titleText;  // -1: the fixed warning title
        int messageText;
    };
    const Case cases[] = {
        {"a sixth profile", 5, -1, 0, kTextAttentionTitle, kTextTooManyProfiles},
        {"removing the current profile", 3, 0, CProfileRKeyPopup::kRemove, kTextAttentionTitle,
         kTextRemoveCurrent},
        {"an empty new name", 3, 1, CProfileRKeyPopup::kRename, -1, kTextEmptyName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again with a new window and mouse, and empty records of modals and
        // attentions.
        window.reset();
        mouse.reset();
        modals.clear();
        attentions.clear();
        Start();
        // The files are saved after the order is set, so the snapshot below includes the saved
        // settings.
        SetOrder(c.count, {0, 1, 2, 3, 4});
        store().SaveAll();
        const auto before = FolderBytes();
        const ProfileTable profiles = store().profiles();
        // An empty name, then cancel: the box stays open after the refusal.
        AnswerNames({QString()});
        // Wraps the scripted answer: a name dialog must still be open after the empty name is
        // refused, and it is then cancelled with 0.
        modalAnswer = [inner = modalAnswer](ui::CDlgBase& dialog) -> int {
            const int result = inner(dialog);
            if (auto* named = dynamic_cast<CProfileNameDlg*>(&dialog)) {
                EXPECT_EQ(named->result(), 0) << "the dialog ended after a refusal";
                return 0;
            }
            return result;
        };

        if (c.position < 0) {
            ClickListRow(CComboProfilePopup::kAddRow);
        } else {
            ChooseFromMenu(c.position, c.action);
        }
        // The refusal appears only when the action runs on the timer, not when it is chosen.
        EXPECT_TRUE(attentions.empty());
        RunProfileTimer();
        // The empty-name case uses a fixed literal title instead of a language text.
        const QString title = c.titleText < 0 ? QStringLiteral("警告!") : Text(c.titleText);
        EXPECT_EQ(attentions, (std::vector<QString>{title + " | " + Text(c.messageText)}));
        EXPECT_EQ(ModalCount("CAddProfileDlg"), 0);
        EXPECT_EQ(store().ShownCount(), c.count);
        EXPECT_EQ(store().profiles(), profiles);
        // A refusal leaves the data folder byte-for-byte unchanged.
        EXPECT_EQ(FolderBytes(), before);
    }
}

TEST_F(ProfileManagementTest, RenameFromTheMenuOrTheHiddenButtonKeepsTheNameAsTyped) {
    Start();
    // Three shown with the order {0, 2, 4, 1, 3}, so menu position 1 is slot 2.
    SetOrder(3, {0, 2, 4, 1, 3});
    AnswerNames({QStringLiteral("  Tank = slow  ")});
    ChooseFromMenu(1, CProfileRKeyPopup::kRename);
    RunProfileTimer();
    ASSERT_EQ(ModalCount("CEditProfileDlg"), 1);
    // The rename dialog opens holding slot 2's current name.
    EXPECT_EQ(opened.back(), QString::fromStdU16String(Defaults(2).PairValue(kPairProfileName)));
    // Leading and trailing spaces and the "=" are kept exactly as typed, in the store and in the
    // file.
    EXPECT_EQ(store().profile(2).PairValue(kPairProfileName), u"  Tank = slow  ");
    EXPECT_NE(FileOf(2).find(Utf16File(u"ProfileName=  Tank = slow  \n").substr(2)),
              std::string::npos);
    // The list shows it at once.
    Click(kMsgProfileList);
    ASSERT_NE(List(), nullptr);
    // Position 1 of the reopened list shows the new name.
    EXPECT_EQ(List()->entries()[1].name, "  Tank = slow  ");
    window->ClosePopup(kPopupSlotProfileList);

    // The hidden rename button renames the current slot.
    AnswerNames({QStringLiteral("Daily")});
    // The button is driven by its click notice, and it renames the current slot, 0.
    window->SendMessage(kCtlRenameProfile, 0, ui::kNoticeClicked);
    EXPECT_EQ(store().profile(0).PairValue(kPairProfileName), u"Daily");
    EXPECT_TRUE(CommandFrames().empty());
}

// Slot 3 is shown as position 3 because four profiles are shown in order.
TEST_F(ProfileManagementTest, ExportThenImportIsByteIdenticalAndSendsNothing) {
    Start();
    SetOrder(4, {0, 1, 2, 3, 4});
    store().profile(3).SetPairValue(kPairProfileName, u"Sniper");
    store().profile(3).CurrentDPILevelValue = 2;
    store().SaveAll();
    const std::string saved = FileOf(3);
    mouse->ClearTransfers();

    chosenFile = QString::fromStdString((dir.path() / "Sniper.psf").string());
    ChooseFromMenu(3, CProfileRKeyPopup::kExport);
    RunProfileTimer();
    ASSERT_EQ(fileRequests.size(), 1U);
    EXPECT_TRUE(fileRequests[0].save);
    EXPECT_EQ(fileRequests[0].title, Text(kTextExportTitle));
    EXPECT_EQ(fileRequests[0].filter, "psf file(*.psf)");
    // The suggested file name is the profile's name with ".psf".
    EXPECT_EQ(fileRequests[0].defaultName, "Sniper.psf");
    // The exported file must equal slot 3's saved file byte for byte.
    EXPECT_EQ(ReadBytes(dir.path() / "Sniper.psf"), saved);

    // Changed, then imported back: the file and the pages are as they were.
    store().profile(3).CurrentDPILevelValue = 6;
    store().profile(3).SetPairValue(kPairProfileName, u"Changed");
    store().SaveAll();
    ChooseFromMenu(3, CProfileRKeyPopup::kImport);
    RunProfileTimer();
    ASSERT_EQ(fileRequests.size(), 2U);
    EXPECT_FALSE(fileRequests[1].save);
    EXPECT_EQ(fileRequests[1].title, Text(kTextImportTitle));
    // Importing the exported file restores slot 3's file and its DPI level, and sends nothing to
    // the mouse.
    EXPECT_EQ(FileOf(3), saved);
    EXPECT_EQ(store().profile(3).CurrentDPILevelValue, 2);
    EXPECT_TRUE(CommandFrames().empty());
    EXPECT_FALSE(window->IsTimerActive(kTimerApply));
    EXPECT_TRUE(attentions.empty());

    // A cancelled file dialog does nothing.
    chosenFile.clear();
    const auto before = FolderBytes();
    window->SendMessage(kCtlImportProfile, 0, ui::kNoticeClicked);
    // The chooser is still asked, but its empty answer changes no file and opens no dialog.
    EXPECT_EQ(fileRequests.size(), 3U);
    EXPECT_EQ(FolderBytes(), before);
    EXPECT_TRUE(modals.empty());
}

TEST_F(ProfileManagementTest, AnImportThatDoesNotParseKeepsTheProfileAndSaysWhy) {
    Start();
    // No names are typed; this only installs the handler that records attention dialogs.
    AnswerNames({});
    store().profile(1).SetPairValue(kPairProfileName, u"Mine");
    store().SaveAll();
    const auto before = FolderBytes();
    const ProfileImage mine = store().profile(1);
    const std::filesystem::path bad = dir.path() / "bad.psf";
    // A file with a section and a name only, which the import must not accept.
    WriteBytes(bad, Utf16File(u"[Setting]\nProfileName=half a file\n"));
    chosenFile = QString::fromStdString(bad.string());

    ChooseFromMenu(1, CProfileRKeyPopup::kImport);
    RunProfileTimer();
    EXPECT_EQ(store().profile(1), mine);
    EXPECT_EQ(FolderBytes(), before);
    ASSERT_EQ(attentions.size(), 1U);
    EXPECT_TRUE(attentions[0].contains(Text(kTextProfileNotImported)))
        << attentions[0].toStdString();
    // The message must contain both the language text and the path that was chosen.
    EXPECT_TRUE(attentions[0].contains(chosenFile)) << attentions[0].toStdString();
}

TEST_F(ProfileManagementTest, EmptyRowsAndTheHeaderReactToNothing) {
    Start();
    // Two shown, so name rows 2 and 4 have no profile behind them.
    SetOrder(2, {0, 2, 3, 4, 1});
    for (const int row : {CComboProfilePopup::kHeaderRow, CComboProfilePopup::kFirstNameRow + 2,
                          CComboProfilePopup::kFirstNameRow + 4}) {
        SCOPED_TRACE(row);
        for (const bool right : {false, true}) {
            // Both a left and a right click on the header or an empty row must leave the list
            // open, open no menu and arm no timer.
            ClickListRow(row, right);
            EXPECT_NE(List(), nullptr);
            EXPECT_EQ(Menu(), nullptr);
            EXPECT_FALSE(window->IsTimerActive(kTimerProfileAction));
            window->ClosePopup(kPopupSlotProfileList);
        }
    }
    EXPECT_EQ(window->CurrentSlot(), 0);
    EXPECT_TRUE(modals.empty());
}

// ---- gallery ---------------------------------------------------------------------------------

TEST_F(ProfileManagementTest, GalleryOfTheListTheMenuAndTheDialogsAtEachScale) {
    for (const double scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        window.reset();
        mouse.reset();
        // Each scale restarts the window so the pictures are taken at that scale.
        Start({}, scale);
        const std::array<const char16_t*, 5> names = {u"Everyday", u"Sniper", u"配置 3",
                                                      u"Racing=fast", u"A long name for the fifth"};
        for (int slot = 0; slot < 5; ++slot) {
            store().profile(slot).SetPairValue(kPairProfileName, names[static_cast<size_t>(slot)]);
        }
        SetOrder(5, {0, 1, 2, 3, 4});
        // Slot 1 is selected so the list picture shows a current profile other than the first.
        store().SelectSlot(1);

        Click(kMsgProfileList);
        ASSERT_NE(List(), nullptr);
        const ui::WinRect row = List()->RowRect(CComboProfilePopup::kFirstNameRow + 3);
        // The pointer is moved over position 3 before the list picture is taken.
        List()->RouteMove((row.left + row.right) / 2, (row.top + row.bottom) / 2);
        EXPECT_TRUE(PictureOf(*List()).save(GalleryPath("profiles-list", scale)));
        window->ClosePopup(kPopupSlotProfileList);

        CProfileRKeyPopup menu(window->context(), 3);
        // Laid out before EntryRect is read.
        menu.LayOut();
        const ui::WinRect rename = menu.EntryRect(CProfileRKeyPopup::kRename);
        menu.RouteMove((rename.left + rename.right) / 2, (rename.top + rename.bottom) / 2);
        EXPECT_TRUE(PictureOf(menu).save(GalleryPath("profiles-menu", scale)));

        // The handler accepts nothing and returns an empty outcome, so the dialogs are only drawn.
        const auto take = [](const std::u16string&) { return ProfileOutcome{}; };
        CAddProfileDlg add(window->context(), take, window.get());
        add.Initialize();
        add.edit()->setText(QStringLiteral("New profile"));
        EXPECT_TRUE(PictureOf(add).save(GalleryPath("profiles-add", scale)));
        // The rename dialog opens on "Racing=fast" and is drawn as it opens.
        CEditProfileDlg edit(window->context(), u"Racing=fast", take, window.get());
        edit.Initialize();
        EXPECT_TRUE(PictureOf(edit).save(GalleryPath("profiles-rename", scale)));
    }
}

}  // namespace
}  // namespace tarvex::app::test

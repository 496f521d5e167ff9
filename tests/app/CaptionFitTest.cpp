// Every caption the windows paint, in English and in Chinese at UI scales 1, 1.5 and 2, measured
// with the font each control paints with against the rectangle it paints into. The controls
// and their texts come from the real windows: the main window as it starts, and each dialog as
// its opener builds it. A control whose caption changes (the button combos, the effect menu,
// the attention dialog's message) is tried with every text it can show.
#include <QFontMetrics>
#include <QString>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "app/AppIds.h"
#include "app/buttons/CFireKeyDlg.h"
#include "app/buttons/CMacroSelectDlg.h"
#include "app/buttons/CQuickLaunchDlg.h"
#include "app/buttons/CShortcutDlg.h"
#include "app/dialogs/CColorPaletteDlg.h"
#include "app/dialogs/CDPIValueSettingDlg.h"
#include "app/dialogs/CDPIValueSyncSettingDlg.h"
#include "app/macros/CActionKeyModifyDlg.h"
#include "app/macros/CActionTimeModifyDlg.h"
#include "app/macros/CActionXYModifyDlg.h"
#include "app/macros/CComboActionInsertPopup.h"
#include "app/macros/CMacroKeyOrFolderNameDlg.h"
#include "app/macros/CMacroKeyRenameDlg.h"
#include "app/macros/CMacroManagerDlg.h"
#include "app/maintenance/CCheckFWDlg.h"
#include "app/maintenance/CFirmwareResetDlg.h"
#include "app/maintenance/CParingDlg.h"
#include "app/maintenance/ResetPairIds.h"
#include "app/profiles/CAddProfileDlg.h"
#include "app/profiles/CEditProfileDlg.h"
#include "device/maintenance/FirmwarePackage.h"
#include "device/maintenance/FirmwareUpdater.h"
#include "input/FunctionCatalogue.h"
#include "storage/LanguageTable.h"
#include "ui/TextPainter.h"
#include "ui/controls/CComboButton.h"
#include "ui/controls/CDPIRadioButton.h"
#include "ui/controls/CDPIValueShowControl.h"
#include "ui/controls/CStaticText.h"
#include "ui/controls/ToolkitWords.h"
#include "ui/dialogs/CAttentionDlg.h"
#include "ui/dialogs/CProgressBarDlg.h"

namespace tarvex::app::test {
namespace {

constexpr double kScales[] = {1.0, 1.5, 2.0};
constexpr int kLanguageTexts = 500;
constexpr int kFirstEffectText = 100;
constexpr int kLastEffectText = 111;
constexpr int kEffectButton = 3120;
constexpr int kFirstDpiBar = 3300;
constexpr int kFirstDpiLevel = ui::kMsgDpiLevelFirst;
constexpr int kDpiLevels = 7;
constexpr int kTextApplying = 146;
constexpr int kTextSleepBefore = 266;
constexpr int kTextSleepAfter = 267;
constexpr int kSleepLevels = 8;
constexpr int kTextOnlineSupport = 370;
// Resolutions the DPI plates show: the narrowest, a four-digit and the widest five-digit ones.
constexpr int kDpiValues[] = {2, 32, 320, 600};  // units of 50 DPI

struct Language {
    const char* name;
    bool chinese;
};
constexpr Language kLanguages[] = {{"English", false}, {"中文", true}};

class CaptionFit : public AppTest {
  protected:
    // The main window in one language at one scale, on a fresh data folder.
    void StartIn(const Language& language, double scale) {
        window.reset();
        mouse.reset();
        InstallLanguageFiles();
        if (language.chinese) {
            SelectChinese();
        }
        Start({}, scale, false);
        where_ = std::string(language.name) + " @" + std::to_string(scale) + ": ";
    }

    // A caption must show whole. The only cut allowed is an ellipsis on a text the user
    // typed or chose (a profile, macro or program name), and then the host shows it whole on
    // hover.
    void Expect(const ui::CDlgBase& host, const ui::CControlBase& control, const std::string& what,
                bool userText = false) {
        const std::optional<ui::CaptionLayout> caption = control.Caption();
        if (!caption || caption->text.isEmpty()) {
            return;
        }
        ++measured_;
        const ui::TextFit fit =
            ui::MeasureControlText(caption->text, caption->box, caption->format, caption->font);
        if (fit == ui::TextFit::kWhole) {
            return;
        }
        const ui::WinRect r = control.GetRect();
        const bool offered =
            host.ToolTipAt((r.left + r.right) / 2, (r.top + r.bottom) / 2) == caption->text;
        if (fit == ui::TextFit::kElided && userText && offered) {
            return;
        }
        ADD_FAILURE() << where_ << what << " control " << control.messageId() << ": \""
                      << caption->text.toStdString() << "\" "
                      << (fit == ui::TextFit::kElided ? "is cut with an ellipsis" : "is clipped")
                      << " in a " << caption->box.Width() << "x" << caption->box.Height()
                      << " box at " << caption->font.pixelSize() << " px"
                      << (offered ? " (whole on hover)" : "");
    }

    // Every control a host draws, or shows when its panel opens. The main window's debounce
    // and firmware panels have no header on the window, so they never show.
    void ExpectAll(const ui::CDlgBase& host, const std::string& what) {
        for (int list = 0; list <= ui::CDlgBase::kPanelLists; ++list) {
            if (&host == window.get() && (list == kListDebounce || list == kListFirmware)) {
                continue;
            }
            for (const auto& control : host.List(list)) {
                const bool shown = list == 0 ? control->IsDrawn() : control->present();
                if (shown) {
                    Expect(host, *control, what);
                }
            }
        }
    }

    // A control tried with each text it can show; its own caption comes back afterwards.
    void ExpectEach(ui::CControlBase& control, const std::vector<QString>& texts,
                    const std::string& what, bool userText = false) {
        const QString own = control.GetText();
        for (const QString& text : texts) {
            control.SetText(text);
            Expect(*window, control, what, userText);
        }
        control.SetText(own);
    }

    // What a button combo can name: every entry that assigns, and the dialogs' names.
    std::vector<QString> FunctionNames() const {
        const LanguageTable& language = window->language();
        std::vector<QString> names;
        for (const AssignmentMenu menu :
             {AssignmentMenu::Main, AssignmentMenu::Dpi, AssignmentMenu::DpiLock,
              AssignmentMenu::Multimedia, AssignmentMenu::Office,
              AssignmentMenu::WindowManagement}) {
            for (const MenuEntry& entry : MenuEntries(menu)) {
                if (entry.action == MenuEntry::Action::Assign) {
                    names.push_back(
                        QString::fromStdU16String(EntryAssignmentName(menu, entry, language)));
                }
            }
        }
        names.push_back(QString::fromStdU16String(FireKeyAssignmentName(language)));
        names.push_back(QString::fromStdU16String(ShortcutAssignmentName(0x07, 0x41)));
        return names;
    }

    std::vector<QString> Texts(int first, int last) const {
        std::vector<QString> texts;
        for (int i = first; i <= last; ++i) {
            if (!window->LanguageText(i).isEmpty()) {
                texts.push_back(window->LanguageText(i));
            }
        }
        return texts;
    }

    // The small dialogs, built as their openers build them and walked before they would run.
    void ExpectDialogs() {
        const ui::UiContext& context = window->context();
        CTarvexDlg& owner = *window;
        auto* bar = window->Find<ui::CDPIValueShowControl>(kFirstDpiBar + 2);
        ASSERT_NE(bar, nullptr);
        const auto none = [](const std::u16string&) { return ProfileOutcome{}; };
        const std::vector<std::pair<std::string, std::function<std::unique_ptr<ui::CDlgBase>()>>>
            dialogs = {
                {"fire key", [&] { return std::make_unique<CFireKeyDlg>(context, owner, &owner); }},
                {"shortcut",
                 [&] { return std::make_unique<CShortcutDlg>(context, owner, &owner); }},
                {"program launch",
                 [&] { return std::make_unique<CQuickLaunchDlg>(context, owner, &owner); }},
                {"macro selection",
                 [&] {
                     return std::make_unique<CMacroSelectDlg>(context, owner.library(), owner,
                                                              &owner);
                 }},
                {"DPI value",
                 [&] {
                     return std::make_unique<CDPIValueSettingDlg>(context, *bar, owner.dpiTable(),
                                                                  &owner);
                 }},
                {"DPI value, X and Y",
                 [&] {
                     return std::make_unique<CDPIValueSyncSettingDlg>(context, *bar,
                                                                      owner.dpiTable(), &owner);
                 }},
                {"colour palette",
                 [&] {
                     return std::make_unique<CColorPaletteDlg>(context, owner.CurrentImage(),
                                                               CColorPaletteDlg::Target::Dpi, 2, 0,
                                                               &owner);
                 }},
                {"macro manager",
                 [&] {
                     return std::make_unique<CMacroManagerDlg>(
                         context, owner.library(),
                         [&owner]() -> const ProfileImage& { return owner.CurrentImage(); }, u"",
                         &owner);
                 }},
                {"action key",
                 [&] { return std::make_unique<CActionKeyModifyDlg>(context, &owner); }},
                {"action delay",
                 [&] { return std::make_unique<CActionTimeModifyDlg>(context, 100, &owner); }},
                {"action movement",
                 [&] {
                     return std::make_unique<CActionXYModifyDlg>(
                         context, CComboActionInsertPopup::kMoveLeft, 1, &owner);
                 }},
                {"new macro",
                 [&] {
                     return std::make_unique<CMacroKeyOrFolderNameDlg>(context, false, &owner);
                 }},
                {"new folder",
                 [&] { return std::make_unique<CMacroKeyOrFolderNameDlg>(context, true, &owner); }},
                {"macro rename",
                 [&] { return std::make_unique<CMacroKeyRenameDlg>(context, u"Macro", &owner); }},
                {"factory reset",
                 [&] { return std::make_unique<CFirmwareResetDlg>(context, &owner); }},
                {"pairing",
                 [&] {
                     return std::make_unique<CParingDlg>(context, &owner, [] { return true; });
                 }},
                {"add profile",
                 [&] { return std::make_unique<CAddProfileDlg>(context, none, &owner); }},
                {"rename profile",
                 [&] {
                     return std::make_unique<CEditProfileDlg>(context, u"Profile 1", none, &owner);
                 }},
                {"progress",
                 [&] {
                     return std::make_unique<ui::CProgressBarDlg>(
                         context, owner.LanguageText(kTextApplying), &owner);
                 }},
            };
        for (const auto& [name, make] : dialogs) {
            std::unique_ptr<ui::CDlgBase> dialog = make();
            dialog->Initialize();
            ExpectAll(*dialog, name + " dialog");
        }
    }

    // The attention dialog with every text as its message (the box grows for a long one).
    void ExpectAttentionMessages() {
        ui::CAttentionDlg box(window->context(), window->LanguageText(kTextAttentionTitle),
                              QString(), window.get());
        box.Initialize();
        ExpectAll(box, "attention dialog");
        auto* message = box.Find<ui::CStaticText>(ui::CAttentionDlg::kIdMessage);
        ASSERT_NE(message, nullptr);
        for (int i = 0; i < kLanguageTexts; ++i) {
            const QString text = window->LanguageText(i);
            if (!text.isEmpty()) {
                box.SetMessage(text);
                Expect(box, *message, "attention message " + std::to_string(i));
            }
        }
    }

    // The pairing button with each status it steps through, and the firmware dialog with each
    // line an update can show, its block counts as long as they get.
    void ExpectMaintenanceStates() {
        const ui::UiContext& context = window->context();
        CParingDlg pairing(context, window.get(), [] { return false; });
        pairing.Initialize();
        ui::CControlBase* start = pairing.FindControl(CParingDlg::kIdStart);
        ASSERT_NE(start, nullptr);
        ExpectEach(*start, Texts(kTextPairStart, kTextPaired), "pairing status");

        CCheckFWDlg firmware(
            context, BuiltInFirmware(), [](FirmwareObserver&) { return FirmwareOutcome::Updated; },
            window.get());
        firmware.Initialize();
        ExpectAll(firmware, "firmware dialog");
        auto* status = firmware.Find<ui::CStaticText>(CCheckFWDlg::kIdStatus);
        ASSERT_NE(status, nullptr);
        const QString own = status->caption();
        for (const int text :
             {kTextNotUpdateMode, kTextUpToDate, kTextErasingWriting, kTextLowWriteFailed,
              kTextVerifying, kTextVerifyFailed, kTextClearingApplication, kTextWritingApplication,
              kTextApplicationWriteFailed, kTextLastBlockWriteFailed, kTextReadingBack,
              kTextRestarting, kTextStarting, kTextWaiting, kTextReadBackMismatch,
              kTextStillDifferent, kTextMouseWentAway}) {
            status->SetCaption(CCheckFWDlg::StatusText({text, "%s(%d/%d)", {1419, 1419}}, context));
            Expect(firmware, *status, "firmware status " + std::to_string(text));
        }
        status->SetCaption(own);
    }

    std::string where_;
    int measured_ = 0;
};

TEST_F(CaptionFit, EveryLanguageTextShowsWholeInEveryControlAtEveryScale) {
    for (const Language& language : kLanguages) {
        for (const double scale : kScales) {
            StartIn(language, scale);
            SCOPED_TRACE(where_);
            ASSERT_FALSE(window->LanguageText(kTextOnlineSupport).isEmpty());
            // Every panel once open, so that each body is laid out where it is shown.
            for (const int header : {kHeaderRate, kHeaderPointer, kHeaderSensor, kHeaderPairing}) {
                Click(header);
            }
            ExpectAll(*window, "main window");

            for (int k = 0; k < 10; ++k) {
                auto* combo = window->Find<ui::CComboButton>(kCtlFirstButtonCombo + k);
                ASSERT_NE(combo, nullptr);
                ExpectEach(*combo, FunctionNames(), "button " + std::to_string(k + 1));
            }
            auto* effect = window->Find<ui::CComboButton>(kEffectButton);
            ASSERT_NE(effect, nullptr);
            ExpectEach(*effect, Texts(kFirstEffectText, kLastEffectText), "lighting effect");
            if (auto* sleep = window->Find<ui::CStaticText>(kCtlSleepText)) {
                const QString before = sleep->caption();
                for (int level = 1; level <= kSleepLevels; ++level) {
                    sleep->SetCaption(window->LanguageText(kTextSleepBefore) +
                                      QString::number(level) +
                                      window->LanguageText(kTextSleepAfter));
                    Expect(*window, *sleep, "sleep time");
                }
                sleep->SetCaption(before);
            }
            for (int level = 0; level < kDpiLevels; ++level) {
                auto* plate = window->Find<ui::CDPIRadioButton>(kFirstDpiLevel + level);
                ASSERT_NE(plate, nullptr);
                const int own = plate->value();
                for (const int value : kDpiValues) {
                    plate->SetValue(value);
                    Expect(*window, *plate, "DPI level " + std::to_string(level + 1));
                }
                plate->SetValue(own);
            }

            ExpectDialogs();
            ExpectMaintenanceStates();
            ExpectAttentionMessages();
        }
    }
    EXPECT_GT(measured_, 1000) << "the walk measured the windows' captions";
}

// The measure the walk relies on: a line that fits, one cut with an ellipsis, one clipped
// where no ellipsis is asked for, wrapped lines that fit or overflow their box, and glyphs
// that leave a box too low for them.
TEST(CaptionMeasure, TellsWholeElidedAndClippedText) {
    const QFont font = ui::UiContext::MakeFont(16, "Tahoma");
    const QFontMetrics metrics(font);
    const QString word = "Settings";
    const int width = metrics.horizontalAdvance(word);
    const int line = metrics.height();
    const unsigned single = ui::kDtSingleLine | ui::kDtVCenter | ui::kDtCenter;
    const unsigned wrapped = ui::kDtCenter | ui::kDtWordBreak;
    struct Case {
        const char* name;
        QString text;
        ui::WinRect box;
        unsigned format;
        ui::TextFit fit;
    };
    const Case cases[] = {
        {"fits", word, {0, 0, width + 4, line}, single, ui::TextFit::kWhole},
        {"too wide, ellipsis",
         word,
         {0, 0, width / 2, line},
         single | ui::kDtWordEllipsis,
         ui::TextFit::kElided},
        {"too wide, no ellipsis", word, {0, 0, width / 2, line}, single, ui::TextFit::kClipped},
        {"too low", word, {0, 0, width + 4, line / 3}, single, ui::TextFit::kClipped},
        {"two lines in two",
         word + " " + word,
         {0, 0, width + 4, 2 * line},
         wrapped,
         ui::TextFit::kWhole},
        {"two lines in one",
         word + " " + word,
         {0, 0, width + 4, line},
         wrapped,
         ui::TextFit::kClipped},
        {"empty text", QString(), {0, 0, 1, 1}, single, ui::TextFit::kWhole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::MeasureControlText(c.text, c.box, c.format, font), c.fit);
    }
}

// A name the user gave may be cut, but then the window offers it whole on hover.
TEST_F(CaptionFit, ACutNameIsOfferedWholeOnHover) {
    Start();
    auto* combo = window->Find<ui::CComboButton>(kCtlFirstButtonCombo + 4);
    ASSERT_NE(combo, nullptr);
    const ui::WinRect r = combo->GetRect();
    const int x = (r.left + r.right) / 2;
    const int y = (r.top + r.bottom) / 2;

    const QString longName = "Macro-A macro whose name is much longer than the combo";
    combo->SetText(longName);
    const std::optional<ui::CaptionLayout> caption = combo->Caption();
    ASSERT_TRUE(caption.has_value());
    EXPECT_EQ(ui::MeasureControlText(caption->text, caption->box, caption->format, caption->font),
              ui::TextFit::kElided);
    EXPECT_EQ(window->ToolTipAt(x, y), longName);

    combo->SetText("Macro-Short");
    EXPECT_EQ(window->ToolTipAt(x, y), QString()) << "a caption shown whole has no tooltip";
    EXPECT_EQ(window->ToolTipAt(-5, -5), QString());
}

// The combo's caption stops before its drop arrow whatever its insets say, and a centred one
// is centred in what is left.
TEST_F(CaptionFit, AComboCaptionNeverRunsUnderItsArrow) {
    Start();
    auto* effect = window->Find<ui::CComboButton>(kEffectButton);
    ASSERT_NE(effect, nullptr);
    effect->SetTextInsets(0, 0);
    const ui::WinRect r = effect->GetRect();
    const int arrow = r.Width() * ui::CComboButton::kArrowUnits / effect->imageWidth();
    EXPECT_GT(arrow, 0);
    EXPECT_EQ(effect->Caption()->box.right, r.right - arrow);
    EXPECT_EQ(effect->Caption()->box.left, r.left);
}

// The support sequence shows the caption as the title and the supplier line as the message.
TEST_F(CaptionFit, TheSupportDialogShowsItsCaptionAsTitle) {
    Start();
    QString title;
    QString message;
    modalAnswer = [&](ui::CDlgBase& dialog) {
        if (auto* box = dynamic_cast<ui::CAttentionDlg*>(&dialog)) {
            title = box->title();
            message = box->message();
        }
        return 1;
    };
    for (const char key : std::string("HJNQVHJNQV")) {
        window->FilterKey(Qt::Key_A + (key - 'A'));
    }
    EXPECT_EQ(title, window->LanguageText(310));
    EXPECT_EQ(message, window->LanguageText(311));
}

}  // namespace
}  // namespace tarvex::app::test

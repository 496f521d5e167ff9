/*
 * Drives the profile list, its per-profile context menu and the hidden profile controls, and runs
 * add, rename, remove, import and export on the window's ProfileStore. RegisterHandlers binds
 * window messages to the handlers below. The list and the menu live in two popup slots of the
 * window and tag their results with the opener id or the slot's tab id, which the handlers compare
 * with the popup now open. List and menu choices are deferred: Defer stores one action and slot
 * and starts a timer, and RunDeferred runs it once the popups have closed. Add, rename and remove
 * save through the window's SaveAll when they succeed.
 */
#include "app/profiles/ProfileController.h"

#include <algorithm>
#include <array>
#include <utility>

#include "app/AppIds.h"
#include "app/CTarvexDlg.h"
#include "app/dialogs/FileDialogs.h"
#include "app/pages/CComboProfilePopup.h"
#include "app/profiles/CAddProfileDlg.h"
#include "app/profiles/CEditProfileDlg.h"
#include "app/profiles/CProfileRKeyPopup.h"
#include "app/profiles/ProfileMessages.h"
#include "model/ProfileImage.h"
#include "ui/dialogs/CAttentionDlg.h"

namespace tarvex::app {
namespace {

// Slot indices run from 0 to kProfileCount - 1; slots taken from messages or deferred actions are
// checked against this range before use.
bool IsSlot(int slot) {
    return slot >= 0 && slot < kProfileCount;
}

// The name as kept in the profile's kPairProfileName pair, converted from UTF-16.
QString NameOfSlot(const ProfileStore& store, int slot) {
    return QString::fromStdU16String(store.profile(slot).PairValue(kPairProfileName));
}

// The characters no file name may hold on one of the platforms.
bool UnfitForFileName(QChar c) {
    return c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c);
}

}  // namespace

ProfileController::ProfileController(CTarvexDlg& window) : window_(window) {}

// Null when the popup slot is empty or holds another kind of popup; the dynamic_cast does the kind
// check.
CComboProfilePopup* ProfileController::List() const {
    return dynamic_cast<CComboProfilePopup*>(window_.Popup(kPopupSlotProfileList));
}

CProfileRKeyPopup* ProfileController::ContextMenu() const {
    return dynamic_cast<CProfileRKeyPopup*>(window_.Popup(kPopupSlotProfileMenu));
}

// Builds the suggested export file name: " my:prof. " becomes " my_prof. ", then loses the space
// at the front and the dot and space at the end, giving my_prof, a dot and kFileSuffix.
QString ProfileController::ExportFileName(const std::u16string& profileName) {
    QString name;
    for (const QChar c : QString::fromStdU16String(profileName)) {
        name += UnfitForFileName(c) ? QChar(u'_') : c;
    }
    // Spaces and dots at the ends make names that the file dialogs show badly or hide.
    while (!name.isEmpty() && (name.front() == u' ' || name.front() == u'.')) {
        name.remove(0, 1);
    }
    while (!name.isEmpty() && (name.back() == u' ' || name.back() == u'.')) {
        name.chop(1);
    }
    // When nothing is left, as for " . ", the base name falls back to profile.
    return (name.isEmpty() ? QStringLiteral("profile") : name) + "." + kFileSuffix;
}

// ---------------------------------------------------------------------------------------------
// Messages

void ProfileController::RegisterHandlers() {
    // on registers a raw handler; onClick wraps an action so it runs only on a click notice, and
    // the message is always answered with 0.
    const auto on = [this](int message, CTarvexDlg::MessageHandler handler) {
        window_.OnMessage(message, std::move(handler));
    };
    const auto onClick = [&](int message, std::function<void()> action) {
        on(message, [action = std::move(action)](std::intptr_t, std::intptr_t lParam) {
            if (lParam == ui::kNoticeClicked) {
                action();
            }
            return std::intptr_t{0};
        });
    };

    on(kMsgProfileList, [this](std::intptr_t, std::intptr_t l) { return OnListButton(l); });
    on(kMsgProfileComboOpen, [this](std::intptr_t, std::intptr_t l) {
        if (l == ui::kNoticeClicked) {
            OpenProfileList(kCtlProfileCombo);
        }
        return std::intptr_t{0};
    });
    on(kMsgProfileListResult,
       [this](std::intptr_t w, std::intptr_t l) { return OnListResult(w, l); });
    // The list is closed only if its tag, the opener id, matches w, so a notice from a list that
    // has already been replaced leaves the new one open.
    on(kMsgProfileListLost, [this](std::intptr_t w, std::intptr_t) {
        if (const CComboProfilePopup* list = List(); list != nullptr && list->tag() == w) {
            window_.ClosePopup(kPopupSlotProfileList);
        }
        return std::intptr_t{0};
    });
    on(kMsgProfileMenuChoice,
       [this](std::intptr_t w, std::intptr_t l) { return OnMenuChoice(w, l); });
    on(kMsgProfileMenuLost, [this](std::intptr_t w, std::intptr_t) {
        if (const CProfileRKeyPopup* menu = ContextMenu(); menu != nullptr && menu->tag() == w) {
            window_.ClosePopup(kPopupSlotProfileMenu);
        }
        return std::intptr_t{0};
    });

    // The hidden controls run the same operations as the list and its menu, at once.
    for (int slot = 0; slot < kProfileCount; ++slot) {
        // Each slot has its own tab id, kCtlFirstProfileTab + slot; the context menu uses the same
        // id as its tag, and OnMenuChoice turns it back into the slot.
        on(kCtlFirstProfileTab + slot,
           [this, slot](std::intptr_t, std::intptr_t l) { return OnTab(slot, l); });
    }
    onClick(kCtlAddProfile, [this] { AddProfile(); });
    // These act on the current slot at once, without a deferral.
    onClick(kCtlRenameProfile, [this] { RenameProfile(window_.CurrentSlot()); });
    onClick(kCtlExportProfile, [this] { ExportProfile(window_.CurrentSlot()); });
    onClick(kCtlImportProfile, [this] { ImportProfile(window_.CurrentSlot()); });

    window_.OnTimerId(kTimerProfileAction, [this] {
        // The timer is killed before running, so each Defer leads to exactly one run.
        window_.KillTimer(kTimerProfileAction);
        RunDeferred();
    });
}

std::intptr_t ProfileController::OnListButton(std::intptr_t lParam) {
    // Whether the list was open is recorded on pointer-over, so a click made while it was open
    // does not reopen it once its loss of focus has closed it.
    if (lParam == ui::kNoticePointerOver) {
        profileMenuOpen_ = List() != nullptr;
    } else if (lParam == ui::kNoticeClicked && !profileMenuOpen_) {
        OpenProfileList(kMsgProfileList);
    }
    return 0;
}

std::intptr_t ProfileController::OnListResult(std::intptr_t wParam, std::intptr_t lParam) {
    const CComboProfilePopup* list = List();
    // lParam 0 carries no result, and a tag other than wParam means the result does not come from
    // the list now open.
    if (lParam == 0 || list == nullptr || list->tag() != wParam) {
        return 0;
    }
    // A copy: the result lives in the list, which closes now.
    const CComboProfilePopup::Result result =
        *reinterpret_cast<const CComboProfilePopup::Result*>(lParam);
    const ProfileStore& store = window_.store();

    if (result.row == CComboProfilePopup::kAddRow) {
        // The add row answers only a left click; a full set of shown profiles defers the refusal
        // instead of the add.
        if (result.click != CComboProfilePopup::kLeftClick) {
            return 0;
        }
        window_.ClosePopup(kPopupSlotProfileList);
        Defer(store.ShownCount() >= kProfileCount ? Deferred::RefuseAdd : Deferred::Add, -1);
        return 0;
    }
    // For example, row kFirstNameRow + 2 gives position 2; in the profile button's list that is
    // SlotAtPosition(2) only while more than 2 profiles are shown, else -1, and the result is
    // ignored.
    const int position = result.row - CComboProfilePopup::kFirstNameRow;
    if (position < 0 || position >= CComboProfilePopup::kNameRows) {
        return 0;
    }
    // The list of the profile button holds the shown profiles in their order; the one of the
    // hidden combo every slot in slot order. Either way the row names its slot.
    const int slot = wParam == kMsgProfileList
                         ? (position < store.ShownCount() ? store.SlotAtPosition(position) : -1)
                         : result.slot;
    if (!IsSlot(slot)) {
        return 0;
    }
    window_.ClosePopup(kPopupSlotProfileList);
    // A left click selects the profile, a right click opens its menu; any other click only closes
    // the list.
    if (result.click == CComboProfilePopup::kLeftClick) {
        SelectProfile(slot);
    } else if (result.click == CComboProfilePopup::kRightClick) {
        OpenContextMenu(slot);
    }
    return 0;
}

std::intptr_t ProfileController::OnMenuChoice(std::intptr_t wParam, std::intptr_t lParam) {
    // For example, wParam kCtlFirstProfileTab + 3 gives slot 3.
    const int slot = static_cast<int>(wParam) - kCtlFirstProfileTab;
    if (!IsSlot(slot) || lParam < 0 || lParam >= CProfileRKeyPopup::kActionCount) {
        return 0;
    }
    CloseMenus();
    // Indexed by the menu's action values kImport to kRemove (0 to 3), so lParam 2 defers a
    // rename.
    constexpr std::array<Deferred, CProfileRKeyPopup::kActionCount> kActions = {
        Deferred::Import, Deferred::Export, Deferred::Rename, Deferred::Remove};
    Defer(kActions[static_cast<size_t>(lParam)], slot);
    return 0;
}

std::intptr_t ProfileController::OnTab(int slot, std::intptr_t lParam) {
    if (lParam == ui::kNoticeClicked) {
        SelectProfile(slot);
    } else if (lParam == ui::kNoticeContextClick) {
        OpenContextMenu(slot);
    }
    return 0;
}

void ProfileController::Defer(Deferred action, int slot) {
    // Only one action waits at a time; a second Defer before the timer fires replaces the first.
    deferred_ = action;
    deferredSlot_ = slot;
    window_.SetTimer(kTimerProfileAction, kActionDelayMs);
}

void ProfileController::RunDeferred() {
    // Both fields are reset before the action runs, so an action that defers again starts clean.
    const Deferred action = std::exchange(deferred_, Deferred::None);
    const int slot = std::exchange(deferredSlot_, -1);
    switch (action) {
        case Deferred::None:
            break;
        case Deferred::RefuseAdd:
            window_.ShowAttention(kTextAttentionTitle, kTextTooManyProfiles);
            break;
        case Deferred::Add:
            AddProfile();
            break;
        case Deferred::Import:
            ImportProfile(slot);
            break;
        case Deferred::Export:
            ExportProfile(slot);
            break;
        case Deferred::Rename:
            RenameProfile(slot);
            break;
        case Deferred::Remove:
            RemoveProfile(slot);
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// The list and its menu

void ProfileController::OpenProfileList(int opener) {
    // The profile button's list shows only the shown profiles in their order; the combo's list
    // shows every slot by index.
    const bool shownOnly = opener == kMsgProfileList;
    const ui::CControlBase* control = window_.FindControl(opener);
    if (control == nullptr) {
        return;
    }
    const ProfileStore& store = window_.store();
    const int current = window_.CurrentSlot();
    std::array<CComboProfilePopup::Entry, CComboProfilePopup::kNameRows> entries;
    int marked = -1;
    for (int i = 0; i < CComboProfilePopup::kNameRows; ++i) {
        // Rows with no slot keep default entries; for example, with 3 shown profiles the button's
        // list fills rows 0 to 2 only.
        const int slot = shownOnly ? (i < store.ShownCount() ? store.SlotAtPosition(i) : -1) : i;
        if (!IsSlot(slot)) {
            continue;
        }
        entries[static_cast<size_t>(i)] = {NameOfSlot(store, slot), slot};
        if (slot == current) {
            // marked stays -1 when the current slot has no row.
            marked = i;
        }
    }
    const ui::UiContext& ctx = window_.context();
    auto* list = new CComboProfilePopup(
        ctx, ctx.Skin(shownOnly ? "header2_nr.png" : "header_nr.png"), entries, marked);
    list->LoadArrowImage();
    const ui::WinRect r = control->GetRect();
    // The profile button's list drops up from it; the combo's drops down.
    const QPoint corner =
        shownOnly ? QPoint(r.left, r.top - window_.Units(kListRise)) : QPoint(r.left, r.bottom);
    // Opening the list closes any open context menu first.
    window_.ClosePopup(kPopupSlotProfileMenu);
    window_.SetPopup(kPopupSlotProfileList, list);
    const QPoint screen = window_.mapToGlobal(corner);
    const int extent = window_.Units(kRequestedExtent);
    // The list gets a square of kRequestedExtent units at the corner and reports to
    // kMsgProfileListResult tagged with the opener, which OnListResult compares with wParam.
    list->Create(&window_, {screen.x(), screen.y(), screen.x() + extent, screen.y() + extent},
                 kMsgProfileListResult, opener);
}

void ProfileController::OpenContextMenu(int slot) {
    if (!IsSlot(slot)) {
        return;
    }
    auto* menu = new CProfileRKeyPopup(window_.context(), slot);
    menu->LoadArrowImage();
    // Beside the profile list button, rising from its bottom edge as the list rises from its
    // top, so the menu sits where the list was and stays inside the window's bottom edge.
    QPoint corner = window_.mapToGlobal(QPoint(0, 0));
    // Without the button, the menu falls back to the window's top-left corner.
    if (const ui::CControlBase* button = window_.FindControl(kMsgProfileList); button != nullptr) {
        const ui::WinRect r = button->GetRect();
        corner = window_.mapToGlobal(
            QPoint(r.right + window_.Units(kMenuGap), r.bottom - menu->WindowHeight()));
    }
    // And on the screen, whatever the window's place.
    const QRect& screen = window_.environment().screenArea;
    // The top is clamped between the screen's top and its bottom minus the menu height; with the
    // screen top at 0, height 1080, menu height 200 and corner.y 950, min(950, 880) then max(880,
    // 0) gives 880.
    const int top = std::max(
        std::min(corner.y(), screen.top() + screen.height() - menu->WindowHeight()), screen.top());
    window_.SetPopup(kPopupSlotProfileMenu, menu);
    const int extent = window_.Units(kRequestedExtent);
    // The tag kCtlFirstProfileTab + slot comes back as wParam with the choice and with the
    // lost-focus notice.
    menu->Create(&window_, {corner.x(), top, corner.x() + extent, top + extent},
                 kMsgProfileMenuChoice, kCtlFirstProfileTab + slot);
}

void ProfileController::CloseMenus() {
    window_.ClosePopup(kPopupSlotProfileMenu);
    window_.ClosePopup(kPopupSlotProfileList);
}

// ---------------------------------------------------------------------------------------------
// Operations

void ProfileController::SelectProfile(int slot) {
    window_.SelectProfile(slot);
}

void ProfileController::AddProfile() {
    ProfileStore& store = window_.store();
    // The limit is checked again here because kCtlAddProfile reaches AddProfile directly, without
    // the list's check.
    if (store.ShownCount() >= kProfileCount) {
        window_.ShowAttention(kTextAttentionTitle, kTextTooManyProfiles);
        return;
    }
    CloseMenus();
    // The operation holds a reference to the store; the dialog is local to this call, so it cannot
    // outlive it.
    CAddProfileDlg dialog(
        window_.context(), [&store](const std::u16string& name) { return store.AddProfile(name); },
        &window_);
    window_.RunDialog(dialog);
    // A cancel or a refused name leaves taken() false and nothing to save.
    if (dialog.taken()) {
        window_.SaveAll();
    }
}

void ProfileController::RenameProfile(int slot) {
    ProfileStore& store = window_.store();
    if (!IsSlot(slot)) {
        return;
    }
    CloseMenus();
    CEditProfileDlg dialog(
        window_.context(), store.profile(slot).PairValue(kPairProfileName),
        [&store, slot](const std::u16string& name) { return store.RenameProfile(slot, name); },
        &window_);
    window_.RunDialog(dialog);
    if (dialog.taken()) {
        window_.SaveAll();
    }
}

void ProfileController::RemoveProfile(int slot) {
    // The outcome decides: a refusal is shown and nothing is saved.
    const ProfileOutcome outcome = window_.store().RemoveProfile(slot);
    if (!outcome) {
        ShowRefusal(outcome);
        return;
    }
    window_.SaveAll();
}

void ProfileController::ImportProfile(int slot) {
    if (!IsSlot(slot)) {
        return;
    }
    CloseMenus();
    FileRequest request;
    request.title = window_.LanguageText(kTextImportTitle);
    request.filter = kFileFilter;
    request.defaultSuffix = kFileSuffix;
    const QString path = ChooseFile(request);
    // An empty path means the file dialog returned no file.
    if (path.isEmpty()) {
        return;
    }
    const ProfileOutcome outcome = window_.store().ImportProfileFile(slot, path.toStdU16String());
    if (!outcome) {
        ShowRefusal(outcome);
        return;
    }
    // The store has saved the settings and the profiles; what it could not write is said.
    // The mouse gets nothing: the imported profile goes to it with the next change.
    window_.TellSaveFailures();
    // The window then refreshes from the store so that the controls show the imported profile.
    window_.RefreshAll();
}

void ProfileController::ExportProfile(int slot) {
    if (!IsSlot(slot)) {
        return;
    }
    CloseMenus();
    FileRequest request;
    request.save = true;
    request.title = window_.LanguageText(kTextExportTitle);
    request.filter = kFileFilter;
    request.defaultSuffix = kFileSuffix;
    // The suggested file name comes from the profile's name, made fit for a file by
    // ExportFileName.
    request.defaultName = ExportFileName(window_.store().profile(slot).PairValue(kPairProfileName));
    const QString path = ChooseFile(request);
    if (path.isEmpty()) {
        return;
    }
    const ProfileOutcome outcome = window_.store().ExportProfileFile(slot, path.toStdU16String());
    if (!outcome) {
        // A failed export is explained; success is silent.
        ShowRefusal(outcome);
    }
}

QString ProfileController::ChooseFile(const FileRequest& request) {
    // Goes through app::ChooseFile with the window as the file dialog's parent.
    return app::ChooseFile(&window_, request);
}

void ProfileController::ShowRefusal(const ProfileOutcome& outcome) {
    // Success shows nothing.
    if (outcome) {
        return;
    }
    // Refusals with a fixed text show it under the attention title.
    if (const int text = ProfileRefusalText(outcome.refusal); text >= 0) {
        window_.ShowAttention(kTextAttentionTitle, text);
        return;
    }
    // A file the user named: the heading, then the file's problem on a line of its own as the
    // start-up notices give it.
    QString message;
    // For example, FileUnreadable with a detail gives the not-imported heading, a blank line and
    // the detail.
    if (outcome.refusal == ProfileRefusal::FileUnreadable) {
        message = window_.LanguageText(kTextProfileNotImported);
    } else if (outcome.refusal == ProfileRefusal::FileUnwritable) {
        message = window_.LanguageText(kTextProfileNotExported);
    }
    if (!outcome.detail.empty()) {
        message += (message.isEmpty() ? QString() : QStringLiteral("\n\n")) +
                   QString::fromStdString(outcome.detail);
    }
    // With neither a heading nor a detail there is nothing to say, so no dialog opens.
    if (message.isEmpty()) {
        return;
    }
    ui::CAttentionDlg dialog(window_.context(), window_.LanguageText(kTextAttentionTitle), message,
                             &window_);
    window_.RunDialog(dialog);
}

}  // namespace tarvex::app

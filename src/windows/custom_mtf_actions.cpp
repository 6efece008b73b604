// The base window's menu actions: the status operations with their
// confirmations, returning the blank to the open queue and attaching the
// session's selected call.
#include "blank/rmt_blank.h"
#include "frame/host_objects.h"
#include "frame/host_requests.h"
#include "platform/cp1251.h"
#include "windows/custom_mtf.h"
#include "windows/message_dialog.h"

namespace vx {

namespace {

// Passed to ShowMessageDialog with every confirmation.
constexpr int32_t kConfirmSeconds = 10;

}  // namespace

// True only for OK. kResultCancel is passed as the dialog's default result.
bool TfmCustomMTF::Confirm(std::string_view text) {
    return ShowMessageDialog(text, tDialogKind::Warning, dlg::kOK | dlg::kCancel, dlg::kResultCancel,
                             kConfirmSeconds) == dlg::kResultOK;
}

// Commits the fields first, so the check sees the operator's current values. It returns null when
// there is no blank, the blank is view-only, the check fails (the error is reported), the operator
// declines, or the blank was replaced while the dialog was open. An empty confirmation skips the
// dialog.
tRMTBlank* TfmCustomMTF::BlankForAction(bool (tRMTBlank::*check)(), std::string_view confirmation) {
    tRMTBlank* blank = Blank;
    if (blank == nullptr || blank->ViewOnly != 0) return nullptr;
    CommitFields();
    if (!(blank->*check)()) {
        blank->ReportLastError();
        return nullptr;
    }
    // The dialog must not have taken the blank away.
    if (!confirmation.empty() && (!Confirm(confirmation) || Blank != blank)) return nullptr;
    return blank;
}

void TfmCustomMTF::ArchiveBlank() {
    if (tRMTBlank* b = BlankForAction(&tRMTBlank::CanArchive, "Архивировать бланк?"_cp)) b->Archive(false);
}

void TfmCustomMTF::AnnulBlank() {
    if (tRMTBlank* b = BlankForAction(&tRMTBlank::CanAnnul, "Аннулировать заказ?"_cp)) b->Annul(false);
}

void TfmCustomMTF::PostponeBlank() {
    if (tRMTBlank* b = BlankForAction(&tRMTBlank::CanPostpone, "Отложить заказ?"_cp)) b->Postpone();
}

void TfmCustomMTF::ExecuteBlank() {
    if (tRMTBlank* b = BlankForAction(&tRMTBlank::CanExecute, {})) b->Execute();
}

void TfmCustomMTF::DuplicateBlank() {
    if (tRMTBlank* b = BlankForAction(&tRMTBlank::CanDuplicate, "Создать дубль бланка?"_cp)) b->Duplicate(0);
}

void TfmCustomMTF::ReturnToOpenQueue() {
    // The session is taken while the window still holds the blank, before it is detached.
    tRMTSession* session = GetBlankSession();
    SetBlank(nullptr);
    if (session != nullptr) req::ReturnToQueue(session->HostHandle);
}

// Attaches the current session's selected call to this blank's session as the party named by
// letter. It shows a message when no call is selected and reports the blank's error when the party
// cannot be attached.
void TfmCustomMTF::AttachSelectedCall(char letter) {
    tRMTBlank* blank = Blank;
    if (blank == nullptr) return;
    tRMTSession* current = req::GetCurrentSession();
    tRMTCall* call = current != nullptr ? current->GetSelectedCall() : nullptr;
    if (call == nullptr) {
        blank->ShowText("Не указан вызов для привязки!"_cp);
        return;
    }
    if (!blank->CanAttachParty(letter)) {
        blank->ReportLastError();
        return;
    }
    // A blank without a session attaches nothing.
    if (tRMTSession* session = blank->GetSession()) session->AttachCall(call, letter);
}

}  // namespace vx

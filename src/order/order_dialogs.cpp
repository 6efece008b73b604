/*
 * Holds the installed tOrderDialogs in a function-local static owner. OrderDialogs() hands out
 * that instance, or a static unattended one when none is set.
 */
#include "order/order_dialogs.h"

#include <utility>

namespace vx {

namespace {

std::unique_ptr<tOrderDialogs>& InstalledDialogs() {
    static std::unique_ptr<tOrderDialogs> installed;
    return installed;
}

}  // namespace

int32_t tUnattendedDialogs::ShowMessageDialog(std::string_view, tDialogKind, tDialogButtons,
                                              int32_t timeoutResult, int32_t) {
    // Answers as if the countdown had already run out, whatever the buttons or timeout length.
    return timeoutResult;
}

int32_t tUnattendedDialogs::AskDuplicateAction() { return dlg::kDuplicateCancelled; }

bool tUnattendedDialogs::ShowAddCash(double&, std::string_view) { return false; }

tOrderDialogs& OrderDialogs() {
    static tUnattendedDialogs unattended;
    std::unique_ptr<tOrderDialogs>& installed = InstalledDialogs();
    return installed ? *installed : unattended;
}

std::unique_ptr<tOrderDialogs> SetOrderDialogs(std::unique_ptr<tOrderDialogs> dialogs) {
    // The previous owner goes back to the caller, so a reference taken earlier from OrderDialogs()
    // stays valid only while that returned pointer is kept.
    return std::exchange(InstalledDialogs(), std::move(dialogs));
}

}  // namespace vx

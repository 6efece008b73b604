#include "windows/window_dialogs.h"

#include "frame/reentry.h"
#include "ui/form.h"
#include "ui/input_scope.h"
#include "windows/add_cash_dialog.h"
#include "windows/duplicate_dialog.h"
#include "windows/message_dialog.h"

namespace vx {

namespace {

// Every dialog of the plug-in is a modal form, shown over whatever was in
// front; nothing else is shown while one is open (frame/reentry.h).
bool ModalFormInFront() {
    const ui::tForm* front = ui::ActiveForm();
    return front != nullptr && front->IsModal();
}

struct tWindowHooks {
    tWindowHooks() {
        SetDialogProbe(&ModalFormInFront);
        // Every piece of input the forms take is a call into the plug-in.
        ui::SetInputHooks({&BeginPluginCall, &EndPluginCall});
    }
};
const tWindowHooks kWindowHooks;

}  // namespace

int32_t tWindowDialogs::ShowMessageDialog(std::string_view text, tDialogKind kind, tDialogButtons buttons,
                                          int32_t timeoutResult, int32_t timeoutSeconds) {
    return vx::ShowMessageDialog(text, kind, buttons, timeoutResult, timeoutSeconds);
}

int32_t tWindowDialogs::AskDuplicateAction() { return vx::AskDuplicateAction(); }

bool tWindowDialogs::ShowAddCash(double& amount, std::string_view currencyName) {
    return vx::ShowAddCash(amount, currencyName);
}

}  // namespace vx

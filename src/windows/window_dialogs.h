// The questions of the blanks answered by the plug-in's real dialogs.
#pragma once

#include "order/order_dialogs.h"

namespace vx {

class tWindowDialogs : public tOrderDialogs {
public:
    int32_t ShowMessageDialog(std::string_view text, tDialogKind kind, tDialogButtons buttons,
                              int32_t timeoutResult, int32_t timeoutSeconds) override;
    int32_t AskDuplicateAction() override;
    bool ShowAddCash(double& amount, std::string_view currencyName) override;
};

}  // namespace vx

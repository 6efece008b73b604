// The question what becomes of a blank after it is duplicated, when nothing
// has been charged on it yet: postpone, archive or annul it.
#pragma once

#include <cstdint>

#include "ui/form.h"
#include "ui/lists.h"

namespace vx {

class TfmQueryDuplicateAction : public ui::tForm {
public:
    TfmQueryDuplicateAction();

    ui::tPanel* pnlRShadow;
    ui::tPanel* pnlBShadow;
    ui::tPanel* MainPanel;
    ui::tPanel* pTop;
    ui::tLabel* lMsg;
    ui::tPanel* pSep2;
    ui::tPanel* pSep1;
    ui::tListBox* lbDuplicateAction;

protected:
    void FormKeyDown(int& key, ui::tShift shift) override;
};

// The after-action (0 postpone, 1 archive, 2 annul), or -1 when declined.
int32_t AskDuplicateAction();

}  // namespace vx

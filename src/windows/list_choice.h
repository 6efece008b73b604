// The drop-down list: a border-less window next to a field in which the
// operator picks one entry (ShowListChoice) or checks several
// (ShowCheckListChoice). It is modal: the caller waits for the answer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/form.h"
#include "ui/lists.h"

namespace vx {

class TShowListForm : public ui::tForm {
public:
    TShowListForm();

    ui::tListBox* lbItems;
    ui::tCheckListBox* clbItems;
    int32_t chosenIndex = -1;

    // The list shown now (the check list when it is visible).
    ui::tListBox& VisibleList();

protected:
    void FormKeyDown(int& key, ui::tShift shift) override;
};

// Height modes and widths of the list window.
inline constexpr int kListAbove = -3;       // (or -4) above the anchor
inline constexpr int kListWidthOfAnchor = -2;
inline constexpr int kListWidthOfWidest = -1;

// An entry and its object: 1 checked, 0 unchecked (ShowCheckListChoice).
struct tListEntry {
    std::string text;
    intptr_t object = 0;
};

// Answers the chosen index, or -1 when the operator cancels.
int32_t ShowListChoice(ui::tControl* anchor, int topOffset, int leftOffset, ui::tControl* bounds, int preselect,
                       const std::vector<std::string>& items, int heightMode, int width);
// True when the operator confirms; then every entry's object is 1 when
// checked and 0 when not. Left unchanged otherwise.
bool ShowCheckListChoice(ui::tControl* anchor, int topOffset, int leftOffset, ui::tControl* bounds,
                         std::vector<tListEntry>& items, int heightMode, int width);

// The window's place and size before it shows (for the tests): made by the
// same steps as the two functions above.
std::unique_ptr<TShowListForm> MakeListForm(ui::tControl* anchor, int topOffset, int leftOffset,
                                            ui::tControl* bounds, const std::vector<std::string>& items,
                                            int heightMode, int width, bool checkList);

}  // namespace vx

/*
 * Shows entries in a border-less modal list placed next to a control and answers the single pick
 * or the checked set. TShowListForm holds a plain list and a check list, only one of them visible.
 * MakeListForm picks that list, sets place, width and height, then clips the window to a bounding
 * control or the screen. ShowListChoice and ShowCheckListChoice build the form through it,
 * preselect or check entries, run it modally and translate the modal result.
 */
#include "windows/list_choice.h"

#include <algorithm>

#include "platform/screen.h"
#include "ui/backend.h"

namespace vx {

namespace {

// The list's width whenever the width argument asks for no other.
constexpr int kDesignWidth = 269;
constexpr int kDesignHeight = 207;

ui::tFont ListFont() {
    ui::tFont f;
    f.name = "Courier New";
    // 13 pixels converted to points.
    f.size = ui::PixelsToPoints(13);
    f.charset = ui::kRussianCharset;
    return f;
}

}  // namespace

TShowListForm::TShowListForm() : ui::tForm("ShowListForm") {
    borderStyle = ui::tBorderStyle::None;
    keyPreview = true;
    SetClientSize(kDesignWidth, kDesignHeight);
    lbItems = ui::Make<ui::tListBox>(this, "lbItems");
    clbItems = ui::Make<ui::tCheckListBox>(this, "clbItems");
    for (ui::tListBox* l : {static_cast<ui::tListBox*>(lbItems), static_cast<ui::tListBox*>(clbItems)}) {
        l->SetAlign(ui::tAlign::Client);
        l->SetColor(ui::clWhite);
        l->SetFont(ListFont());
        l->itemHeight = 16;
        l->tabStops = true;
    }
    clbItems->SetVisible(false);
    // A press on an entry of the single-choice list answers at once.
    lbItems->OnMouseDown = [this](ui::tControl&, int, ui::tShift, int x, int y) {
        // A press below the last entry hits no item and leaves the list open.
        if (lbItems->ItemAtPos({x, y}) < 0) return;
        chosenIndex = lbItems->ItemIndex();
        SetModalResult(ui::mr::Ok);
    };
    OnActivate = [this](ui::tForm&) {
        ui::tListBox& l = VisibleList();
        // With entries but nothing selected, the first is selected so that Enter has something to
        // answer.
        if (l.Count() > 0 && l.ItemIndex() < 0) l.SetItemIndex(0);
    };
}

ui::tListBox& TShowListForm::VisibleList() {
    return clbItems->Visible() ? static_cast<ui::tListBox&>(*clbItems) : *lbItems;
}

void TShowListForm::FormKeyDown(int& key, ui::tShift shift) {
    if (key == ui::vk::Return) {
        chosenIndex = VisibleList().ItemIndex();
        // Enter with no selection, e.g. on an empty list, counts as cancel.
        SetModalResult(chosenIndex >= 0 ? ui::mr::Ok : ui::mr::Cancel);
        key = 0;
    } else if (key == ui::vk::Escape) {
        SetModalResult(ui::mr::Cancel);
        key = 0;
    }
    tForm::FormKeyDown(key, shift);
}

std::unique_ptr<TShowListForm> MakeListForm(ui::tControl* anchor, int topOffset, int leftOffset,
                                            ui::tControl* bounds, const std::vector<std::string>& items,
                                            int heightMode, int width, bool checkList) {
    auto form = std::make_unique<TShowListForm>();
    ui::tListBox& list = checkList ? static_cast<ui::tListBox&>(*form->clbItems) : *form->lbItems;
    if (checkList) {
        form->lbItems->SetVisible(false);
        form->clbItems->SetVisible(true);
    }
    // 1. Position, width, entries and height.
    ui::tPoint p = anchor ? anchor->ClientToScreen({leftOffset, topOffset}) : ui::tPoint{leftOffset, topOffset};
    // Offsets are relative to the anchor's client area, or are screen coordinates without an
    // anchor. Width: an explicit value of 0 or more; the anchor's width for -2; the widest entry
    // plus 10 for -1; otherwise the design width of 269.
    int w = form->Width();
    if (width >= 0)
        w = width;
    else if (width == kListWidthOfAnchor && anchor)
        w = anchor->Width();
    else if (width == kListWidthOfWidest) {
        int widest = 0;
        for (const auto& s : items) widest = std::max(widest, ui::Backend().Metrics().Measure(list.Font(), s).cx);
        w = widest + 10;
    }
    list.SetItems(items);
    int n = int(items.size());
    // One row more than the entries, and at least three rows: with itemHeight 16, five entries
    // give 96, and one or two give 48.
    int h = list.itemHeight * (n > 2 ? n + 1 : 3);
    // The above-modes move the window up by its height plus 2, so its bottom ends 2 pixels above
    // the offset point.
    if (anchor && (heightMode == -3 || heightMode == -4)) p.y -= h + 2;

    // 3. Fit into the bounds.
    ui::tRect b;
    if (bounds) {
        ui::tPoint o = bounds->ClientToScreen({0, 0});
        bool isForm = bounds->Kind() == ui::tControlKind::Form;
        // A form bounds by its client area, any other control by its outer size, both measured
        // from the screen origin of its client area.
        int cw = isForm ? static_cast<ui::tForm*>(bounds)->ClientWidth() : bounds->Width();
        int ch = isForm ? static_cast<ui::tForm*>(bounds)->ClientHeight() : bounds->Height();
        b = {o.x, o.y, o.x + cw, o.y + ch};
    } else {
        b = {0, 0, Screen().Width(), Screen().Height()};
    }
    if (p.x < b.left) {
        // Overflow on the left or top shrinks the size rather than moving the window: p.x of -10
        // against a left of 0, with w 100, gives w 90 at x 0.
        w -= b.left - p.x;
        p.x = b.left;
    }
    if (p.y < b.top) {
        h -= b.top - p.y;
        p.y = b.top;
    }
    if (p.x + w > b.right) w = b.right - p.x;
    if (p.y + h > b.bottom) h = b.bottom - p.y;
    // Clipping can leave a negative size, which becomes 0.
    form->SetBounds(p.x, p.y, std::max(w, 0), std::max(h, 0));
    return form;
}

int32_t ShowListChoice(ui::tControl* anchor, int topOffset, int leftOffset, ui::tControl* bounds, int preselect,
                       const std::vector<std::string>& items, int heightMode, int width) {
    auto form = MakeListForm(anchor, topOffset, leftOffset, bounds, items, heightMode, width, false);
    // A preselect outside the entries is ignored.
    if (preselect >= 0 && preselect < int(items.size())) form->lbItems->SetItemIndex(preselect);
    form->FocusControl(form->lbItems);
    int result = form->ShowModal();
    return result == ui::mr::Ok ? form->chosenIndex : -1;
}

bool ShowCheckListChoice(ui::tControl* anchor, int topOffset, int leftOffset, ui::tControl* bounds,
                         std::vector<tListEntry>& items, int heightMode, int width) {
    std::vector<std::string> texts;
    for (const auto& e : items) texts.push_back(e.text);
    auto form = MakeListForm(anchor, topOffset, leftOffset, bounds, texts, heightMode, width, true);
    // 2. The entries whose object is 1 start checked.
    form->clbItems->BeginUpdate();
    // Only object 1 starts checked; any other value starts unchecked.
    for (int i = 0; i < int(items.size()); ++i) form->clbItems->SetChecked(i, items[std::size_t(i)].object == 1);
    form->clbItems->EndUpdate();
    form->FocusControl(form->clbItems);
    if (form->ShowModal() != ui::mr::Ok) return false;
    // On confirm every object is overwritten with 1 or 0, including values that were neither
    // before.
    for (int i = 0; i < int(items.size()); ++i) items[std::size_t(i)].object = form->clbItems->Checked(i) ? 1 : 0;
    return true;
}

}  // namespace vx

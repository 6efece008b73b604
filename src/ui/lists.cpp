/*
 * Implements the list box, the check list box, the tab strip and the page control on tControl. The
 * list box keeps items_ and objects_ as parallel vectors of equal length, a selection index that
 * is -1 or a valid entry, and a scroll position in topIndex_. Every change passes through
 * ListChanged, which folds the changes made between BeginUpdate and EndUpdate into one Changed
 * call. The check list box keeps a third parallel vector by overriding Clear, Add and Delete. The
 * tab strip routes an operator's choice through OnChanging and OnChange, and the page control
 * keeps only its active page visible.
 */
#include "ui/lists.h"

#include <algorithm>

namespace vx::ui {

// --- list box ---------------------------------------------------------------------

tListBox::tListBox(tControl* parent, std::string name, tControlKind kind) : tControl(parent, std::move(name), kind) {
    SetTabStop(true);
    SetColor(clWhite);
}

void tListBox::ListChanged() {
    // Updates nest as a count. A change at any depth only sets the flag.
    if (updating_ > 0)
        changedWhileUpdating_ = true;
    else
        Changed();
}

void tListBox::EndUpdate() {
    // Returns early when no update is open (an extra EndUpdate is ignored), when an outer update
    // is still open, or when nothing changed. Only the outermost close that follows a change calls
    // Changed, and it does so once.
    if (updating_ == 0 || --updating_ > 0 || !changedWhileUpdating_) return;
    changedWhileUpdating_ = false;
    Changed();
}

void tListBox::Clear() {
    items_.clear();
    objects_.clear();
    itemIndex_ = -1;
    topIndex_ = 0;
    ListChanged();
}

void tListBox::Add(std::string item, intptr_t object) {
    items_.push_back(std::move(item));
    objects_.push_back(object);
    ListChanged();
}

// Clear and Add are virtual, so a check list box keeps its flags in step here too. The update
// bracket turns every step into a single Changed.
void tListBox::SetItems(std::vector<std::string> items) {
    BeginUpdate();
    Clear();
    items_.reserve(items.size());
    objects_.reserve(items.size());
    for (auto& i : items) Add(std::move(i));
    EndUpdate();
}

void tListBox::Delete(int i) {
    if (i < 0 || i >= Count()) return;
    items_.erase(items_.begin() + i);
    objects_.erase(objects_.begin() + i);
    // If the selection now lies past the end, it is cleared. If it lay after the deleted entry, it
    // moves up one so it stays on the same entry: with selection 3, deleting 1 gives 2. Deleting
    // the selected entry itself leaves the index on the entry that moved into its place.
    if (itemIndex_ >= Count()) itemIndex_ = -1;
    else if (itemIndex_ > i) --itemIndex_;
    ListChanged();
}

void tListBox::SetItemIndex(int i) {
    itemIndex_ = (i >= 0 && i < Count()) ? i : -1;
    // The number of visible rows is the client height divided by itemHeight, at least 1. A height
    // of 100 with itemHeight 16 gives 6 rows.
    int visible = itemHeight > 0 ? std::max(ClientRect().Height() / itemHeight, 1) : 1;
    if (itemIndex_ >= 0) {
        if (itemIndex_ < topIndex_) topIndex_ = itemIndex_;
        // Scrolls so the selection becomes the bottom row. With 6 rows visible and top 0,
        // selecting 8 sets top to 3.
        if (itemIndex_ >= topIndex_ + visible) topIndex_ = itemIndex_ - visible + 1;
    }
    ListChanged();
}

int tListBox::ItemAtPos(tPoint p) const {
    // A point below the last entry maps to an index of Count or more and gives -1.
    if (itemHeight <= 0 || p.y < 0 || p.x < 0 || p.x >= Width()) return -1;
    int i = topIndex_ + p.y / itemHeight;
    return i < Count() ? i : -1;
}

void tListBox::MakeVisible(int i) {
    if (i < 0 || i >= Count()) return;
    int visible = itemHeight > 0 ? std::max(ClientRect().Height() / itemHeight, 1) : 1;
    if (i < topIndex_) topIndex_ = i;
    if (i >= topIndex_ + visible) topIndex_ = i - visible + 1;
    ListChanged();
}

void tListBox::DefaultMouseDown(int x, int y) {
    int i = ItemAtPos({x, y});
    if (i >= 0) SetItemIndex(i);
}

bool tListBox::WantsKey(int key, tShift) const {
    return key == vk::Up || key == vk::Down || key == vk::Left || key == vk::Right;
}

void tListBox::DefaultKeyDown(int& key, tShift) {
    if (Count() == 0) return;
    int visible = itemHeight > 0 ? std::max(ClientRect().Height() / itemHeight, 1) : 1;
    int i = itemIndex_;
    switch (key) {
        // From no selection (-1), both Up and Down land on entry 0.
        case vk::Up: case vk::Left: i = std::max(i - 1, 0); break;
        case vk::Down: case vk::Right: i = std::min(i + 1, Count() - 1); break;
        case vk::Home: i = 0; break;
        case vk::End: i = Count() - 1; break;
        case vk::Prior: i = std::max(i - visible, 0); break;
        // With no selection, paging starts from 0. With 6 rows visible, PgDn selects entry 6, or
        // the last entry if there are fewer.
        case vk::Next: i = std::min(std::max(i, 0) + visible, Count() - 1); break;
        default: return;
    }
    SetItemIndex(i);
    // Zeroing the key marks it consumed. Keys not handled above return with the key unchanged.
    key = 0;
}

// --- check list box ---------------------------------------------------------------------

void tCheckListBox::Clear() {
    // The flags change before the base call because the base call fires Changed, and by then
    // checked_ must already match the items. Add and Delete keep the same order.
    checked_.clear();
    tListBox::Clear();
}

void tCheckListBox::Add(std::string item, intptr_t object) {
    checked_.push_back(false);
    tListBox::Add(std::move(item), object);
}

void tCheckListBox::Delete(int i) {
    if (i < 0 || i >= Count()) return;
    checked_.erase(checked_.begin() + i);
    tListBox::Delete(i);
}

void tCheckListBox::SetChecked(int i, bool c) {
    // at() throws std::out_of_range for a bad index instead of ignoring it.
    checked_.at(std::size_t(i)) = c;
    ListChanged();
}

void tCheckListBox::DefaultKeyPress(char& ch) {
    // Space toggles the selected entry and is consumed. With no selection it passes on unchanged.
    if (ch == ' ' && ItemIndex() >= 0) {
        Toggle(ItemIndex());
        ch = 0;
    }
}

// A click on an entry both selects it and toggles it. A click outside the entries does nothing.
void tCheckListBox::DefaultMouseDown(int x, int y) {
    int i = ItemAtPos({x, y});
    if (i < 0) return;
    SetItemIndex(i);
    Toggle(i);
}

// --- tab strip ----------------------------------------------------------------------------

void tTabStrip::SelectTab(int i) {
    // An index out of range, or the current tab, fires no events.
    if (i < 0 || i >= int(tabs.size()) || i == tabIndex_) return;
    bool allow = true;
    // OnChanging may set allow to false. The index then stays as it was and OnChange is not
    // called.
    if (OnChanging) OnChanging(*this, allow);
    if (!allow) return;
    SetTabIndex(i);
    if (OnChange) OnChange(*this);
}

void tTabStrip::SetTabIndex(int i) {
    tabIndex_ = (i >= 0 && i < int(tabs.size())) ? i : -1;
    Changed();
}

bool tTabStrip::WantsKey(int key, tShift) const { return key == vk::Left || key == vk::Right; }

void tTabStrip::DefaultKeyDown(int& key, tShift) {
    int n = int(tabs.size());
    if (n == 0) return;
    if (key == vk::Left)
        SelectTab(std::max(tabIndex_ - 1, 0));
    else if (key == vk::Right)
        SelectTab(std::min(tabIndex_ + 1, n - 1));
    else
        return;
    key = 0;
}

// --- page control --------------------------------------------------------------------------

tTabSheet* tPageControl::AddPage(std::string name, std::string caption) {
    // Each new page starts hidden. Only when no page is active yet does SetActivePageIndex(0) show
    // the first one.
    auto* page = Make<tTabSheet>(this, std::move(name));
    page->caption = std::move(caption);
    page->SetAlign(tAlign::Client);
    pages_.push_back(page);
    page->SetVisible(false);
    if (active_ < 0) SetActivePageIndex(0);
    return page;
}

void tPageControl::SetActivePageIndex(int i) {
    if (i < 0 || i >= PageCount()) return;
    active_ = i;
    // Afterwards exactly the page at i is visible.
    for (int k = 0; k < PageCount(); ++k) pages_[std::size_t(k)]->SetVisible(k == i);
    Changed();
}

void tPageControl::HideTabs() {
    for (auto* p : pages_) p->tabVisible = false;
    Changed();
}

}  // namespace vx::ui

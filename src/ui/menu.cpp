/*
 * Creates the menu items the popup menu owns, and finds them by name or by short-cut; each search
 * returns the first match in the order the items were added.
 */
#include "ui/menu.h"

namespace vx::ui {

tMenuItem* tPopupMenu::Add(std::string name, std::string caption, tShortCut shortCut) {
    items_.push_back(std::make_unique<tMenuItem>(std::move(name), std::move(caption), shortCut));
    return items_.back().get();
}

tMenuItem* tPopupMenu::Find(std::string_view name) const {
    for (const auto& i : items_)
        if (i->name == name) return i.get();
    return nullptr;
}

tMenuItem* tPopupMenu::FindShortCut(tShortCut sc) const {
    // Zero means no short-cut, so items added without one never match.
    if (sc == 0) return nullptr;
    for (const auto& i : items_)
        if (i->shortCut == sc && i->enabled && !i->IsSeparator()) return i.get();
    return nullptr;
}

}  // namespace vx::ui

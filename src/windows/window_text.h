// The blank window written down as text, as the operator sees it: the
// fields of the page shown with their captions and state, the header and
// the payment lines, the account panel's text as painted, and the items of
// the window's menu with their state. The simulated host prints it.
#pragma once

#include <string>
#include <string_view>

namespace vx {

namespace ui {
class tForm;
}

// The window or dialog `form`, in Windows-1251, lines ended by '\n'.
std::string DescribeWindow(ui::tForm& form);

// The text an HTML panel shows, line by line: tags dropped, the line and
// block breaks kept, entities resolved, blanks collapsed, empty lines left out.
std::string PanelLines(std::string_view html);

}  // namespace vx

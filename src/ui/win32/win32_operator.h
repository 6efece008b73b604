// What a host in the plug-in's process may read of the windows
// (vexorin/operator_api.h, VX_OPERATOR_QUERY_NAME): each form window
// answers the query message with its description, where a control is
// clicked, and its modal state. The windows layer gives the description of
// a form (the panel's picture included); without it the form is written
// down by the widget layer alone. Nothing here needs the Windows headers.
#pragma once

#include <functional>
#include <string>

namespace vx::ui {
class tForm;
}

namespace vx::ui::win32 {

using tFormDescriber = std::function<std::string(tForm&)>;
void SetFormDescriber(tFormDescriber describe);

}  // namespace vx::ui::win32

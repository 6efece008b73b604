// Where the account panel's template comes from, in order of preference:
//   1. an override file beside the plug-in library: the library's path with
//      the extension ".nfo" (read as lines, each followed by CR LF);
//   2. the library's resource of the type "template_html" + the screen-size
//      suffix, named after the override file ("Vexorin.nfo" -> "Vexorin_nfo";
//      types and names ignore letter case);
//   3. the default template, when the template found is blank or cannot be
//      read.
#pragma once

#include <string>
#include <string_view>

namespace vx {

// "_800" below 1024 pixels of width, "_1024" below 1280, "_1280" above.
std::string_view ScreenSizeSuffix(int screenWidth);
// The suffix of the screen in use (platform/screen.h).
std::string_view ScreenSizeSuffix();

// The opening body element of the panel's built-in HTML (the default template
// and the frame around plain text), with the given text colour.
std::string PanelBodyTag(std::string_view color);

// The built-in template: one body element with the account's state, type,
// balance and currency.
std::string DefaultPanelTemplate();

// The override file's path, and the resource's type and name that go with
// the plug-in library in use and the screen in use.
std::string PanelOverridePath();
std::string PanelResourceType();
std::string PanelResourceName();

// The template by the sources above. Never throws.
std::string LoadPanelTemplate();

}  // namespace vx

/*
 * Finds the account panel's HTML template. LoadPanelTemplate tries the override file first, then
 * the library resource, whose type depends on the screen width and whose name comes from the
 * override path, and finally the built-in default. PanelBodyTag is shared by the default template
 * and the plain-text frame.
 */
#include "panel/panel_template.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "platform/cp1251.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "platform/string_list.h"
#include "platform/text_util.h"

namespace vx {

namespace {

constexpr int kMediumScreenWidth = 1024;
constexpr int kLargeScreenWidth = 1280;

constexpr std::string_view kOverrideExt = ".nfo";
constexpr std::string_view kResourceTypePrefix = "template_html";

// The panel's background; the scroll bars take it too, so none shows.
constexpr std::string_view kPanelBackground = "#FFFFC0";
constexpr std::string_view kScrollBarParts[] = {"3dlight", "arrow",     "base",  "darkshadow",
                                                "face",    "highlight", "shadow"};

// The content of the default template. The word before the account type
// begins with a Latin "C", as the installed templates have always had it.
std::string_view DefaultPanelContent() {
    return "<b>%Account_Status</b> Cчет:<b>%Account_Type</b> На счете:<b><i>%Account_Summ</i></b>"
           "(%Account_Currency)"_cp;
}

// The override file's text as lines, each followed by CR LF; nothing when
// it cannot be read.
std::optional<std::string> ReadOverrideFile(const std::string& path) {
    std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes) return std::nullopt;
    StringList lines;
    lines.SetText(*bytes);
    return lines.Text();
}

}  // namespace

std::string_view ScreenSizeSuffix(int screenWidth) {
    // Each bound belongs to the larger suffix: a width of 1024 gives "_1024" and a width of 1280
    // gives "_1280".
    if (screenWidth < kMediumScreenWidth) return "_800";
    if (screenWidth < kLargeScreenWidth) return "_1024";
    return "_1280";
}

std::string_view ScreenSizeSuffix() { return ScreenSizeSuffix(Screen().Width()); }

std::string PanelBodyTag(std::string_view color) {
    std::string tag = "<body scroll=\"no\" color=\"";
    tag += color;
    tag += "\" bgcolor=\"";
    tag += kPanelBackground;
    tag += "\" style=\"";
    // Each of the seven scroll-bar parts gets the background colour, for example
    // "scrollbar-face-color:#FFFFC0;".
    for (std::string_view part : kScrollBarParts) {
        tag += "scrollbar-";
        tag += part;
        tag += "-color:";
        tag += kPanelBackground;
        tag += ';';
    }
    tag += "\" topmargin=\"3\" leftmargin=\"5\" rightmargin=\"0\" bottommargin=\"0\">";
    return tag;
}

std::string DefaultPanelTemplate() {
    return PanelBodyTag("#000") + std::string(DefaultPanelContent()) + "</body>";
}

std::string PanelOverridePath() { return ChangeFileExt(PluginModulePath(), kOverrideExt); }

std::string PanelResourceType() {
    return std::string(kResourceTypePrefix) + std::string(ScreenSizeSuffix());
}

std::string PanelResourceName() {
    std::string name = ExtractFileName(PanelOverridePath());
    // Every "." is replaced, not only the extension's, so "a.b.nfo" becomes "a_b_nfo".
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

std::string LoadPanelTemplate() {
    std::string result;
    try {
        const std::string path = PanelOverridePath();
        // An override file that exists wins even when it cannot be read or is blank. In that case
        // the resource is not tried, and the default template is used.
        if (FileExists(path)) {
            result = ReadOverrideFile(path).value_or(std::string());
        } else if (auto bytes = FindPluginResource(PanelResourceType(), PanelResourceName())) {
            result.assign(bytes->data(), bytes->size());
        }
    } catch (const std::exception&) {
        // A failure thrown as a std::exception leaves an empty result, which the blank check below
        // turns into the default template.
        result.clear();
    }
    if (TrimView(result).empty()) return DefaultPanelTemplate();
    return result;
}

}  // namespace vx

/*
 * Turns a text into what the panel paints. A text that already holds "</body>" goes out as it is;
 * any other text is wrapped line by line in the plain frame built on PanelBodyTag.
 */
#include "panel/panel_frame.h"

#include "panel/panel_template.h"
#include "platform/string_list.h"
#include "platform/text_util.h"

namespace vx {

namespace {

constexpr std::string_view kBodyEnd = "</body>";
constexpr std::string_view kFrameColor = "black";
constexpr std::string_view kFrameOpen = "<font face=\"serif,tahoma\"><b>";
constexpr std::string_view kFrameClose = "</b></font></body>";
constexpr std::string_view kLineBreak = "<br>";

}  // namespace

std::string PlainTextPanelFrame(std::string_view text) {
    std::string html = PanelBodyTag(kFrameColor);
    html += kFrameOpen;
    StringList lines;
    lines.SetText(text);
    for (int i = 0; i < lines.Count(); ++i) {
        html += TrimView(lines[i]);
        html += kLineBreak;
    }
    html += kFrameClose;
    return html;
}

bool IsPanelHtml(std::string_view text) {
    // The search is case-sensitive, so a body closed with "</BODY>" is framed as plain text.
    return !TrimView(text).empty() && text.find(kBodyEnd) != std::string_view::npos;
}

tPanelPicture PreparePanelPicture(std::string_view text) {
    tPanelPicture picture;
    // InfoText is trimmed even when Html keeps the text untrimmed.
    picture.InfoText = Trim(text);
    picture.Html = IsPanelHtml(text) ? std::string(text) : PlainTextPanelFrame(text);
    return picture;
}

}  // namespace vx

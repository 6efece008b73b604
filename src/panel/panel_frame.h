// Text for the account panel's picture. The renderer paints HTML; a text
// that is not an HTML body (an error, a hint, an empty text) is first put
// into a plain frame: the panel's body element with black text, a serif
// bold font, and each line of the text trimmed and followed by "<br>".
#pragma once

#include <string>
#include <string_view>

namespace vx {

// The text in the plain frame.
std::string PlainTextPanelFrame(std::string_view text);

// True when the text is drawn as it is: it is not blank and contains
// "</body>" (as written, in lower case).
bool IsPanelHtml(std::string_view text);

// What the window keeps and what it paints for a text to show.
struct tPanelPicture {
    std::string InfoText;  // the text trimmed: the window's last info text
    std::string Html;      // the text, or the text in the plain frame
};
tPanelPicture PreparePanelPicture(std::string_view text);

}  // namespace vx

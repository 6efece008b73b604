/*
 * Checks how panel text becomes HTML. PlainTextPanelFrame trims the text, ends every line with
 * <br> and wraps the result in a fixed bold frame. PreparePanelPicture passes text through
 * unchanged only when it carries a lower-case body end tag, and frames everything else. It also
 * keeps the trimmed text as InfoText.
 */
#include "panel/panel_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "panel/panel_template.h"

namespace vx {
namespace {

// Every expected string shares these two ends, and the opening comes from PanelBodyTag with
// "black", so any change to that helper reaches all the cases here.
const std::string kFrameOpen = PanelBodyTag("black") + "<font face=\"serif,tahoma\"><b>";
const std::string kFrameClose = "</b></font></body>";

TEST(PanelFrameTest, PlainLinesAreTrimmedAndBrokenInBold) {
    const struct {
        std::string_view text;
        std::string body;
    } cases[] = {
        {"  No account \r\n\tTry again  ", "No account<br>Try again<br>"},
        {"one\ntwo\rthree\r\n", "one<br>two<br>three<br>"},
        {"a\r\n\r\nb", "a<br><br>b<br>"},
        {"", ""},
    };
    // Each of \r\n, \n and a lone \r counts as one break. A break at the very end starts no extra
    // line, so "one\ntwo\rthree\r\n" gives three <br>, and empty text still gets the frame.
    for (const auto& c : cases)
        EXPECT_EQ(PlainTextPanelFrame(c.text), kFrameOpen + c.body + kFrameClose) << c.text;
    EXPECT_NE(kFrameOpen.find("color=\"black\""), std::string::npos);
}

TEST(PanelFrameTest, OnlyTextWithABodyEndIsDrawnAsItIs) {
    const struct {
        std::string_view text;
        bool asItIs;
    } cases[] = {
        {"<body>x</body>", true},
        {"  <p>x</p></body>\r\n", true},
        {"<b>bold</b> but no body", false},
        {"Error: no account", false},
        {"", false},
        {" \r\n ", false},
        {"</BODY>", false},  // the end tag as the templates write it, in lower case
    };
    for (const auto& c : cases) {
        // Anything not drawn as it is becomes exactly the plain frame, and that includes
        // whitespace-only text.
        const tPanelPicture picture = PreparePanelPicture(c.text);
        EXPECT_EQ(picture.Html, c.asItIs ? std::string(c.text) : PlainTextPanelFrame(c.text))
            << c.text;
    }
}

TEST(PanelFrameTest, TheInfoTextIsTheTextTrimmed) {
    EXPECT_EQ(PreparePanelPicture(" \r\n<body>x</body>\r\n").InfoText, "<body>x</body>");
    EXPECT_EQ(PreparePanelPicture(" \t ").InfoText, "");
}

TEST(PanelFrameTest, TheDefaultTemplateIsDrawnWithoutAFrame) {
    EXPECT_TRUE(IsPanelHtml(DefaultPanelTemplate()));
}

}  // namespace
}  // namespace vx

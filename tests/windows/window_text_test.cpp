// The window written down: the panel's text as painted from its HTML.
#include <gtest/gtest.h>

#include "platform/cp1251.h"
#include "windows/window_text.h"

namespace vx {
namespace {

// Each case pairs HTML with its expected lines: style and script contents vanish, a break,
// paragraph end or table row ends a line, cells join with a space, white space collapses, unknown
// entities and an unclosed tag drop, and empty input gives nothing.
TEST(PanelLines, KeepsTheShownTextLineByLine) {
    struct Case {
        const char* html;
        const char* lines;
    } cases[] = {
        {"<html><head><style>p { x: 1; }</style><script>a<b</script></head><body><p><b>ACTIVE</b> "
         "Sum:&nbsp;1.00<br>Date:<b>---</b></p></body></html>",
         "ACTIVE Sum: 1.00\nDate:---\n"},
        {"plain text", "plain text\n"},
        {"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>", "a b\nc\n"},
        {"&lt;&amp;&gt;&quot;&#65;&unknown;", "<&>\"A\n"},
        {"  <p>\r\n  spaced \t out  </p>  ", "spaced out\n"},
        {"<p>unclosed <b", "unclosed\n"},
        {"", ""},
    };
    // The HTML is streamed into the failure message so a failing case names itself.
    for (const auto& c : cases) EXPECT_EQ(PanelLines(c.html), c.lines) << c.html;
}

}  // namespace
}  // namespace vx

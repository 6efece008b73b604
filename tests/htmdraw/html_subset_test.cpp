// What htmDraw makes of the HTML it understands, and of what it does not,
// read back from the recording canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas_painter.h"
#include "platform/cp1251.h"
#include "ui/recording_canvas.h"

namespace vx {
namespace {

using ui::tPaintedText;
using ui::tRecordingCanvas;

// A body without margins on a white page, 16px Times New Roman: 12pt in
// the headless metric, 8 pixels a character (9 in bold), 16 a line.
constexpr std::string_view kBody = "<body style=\"margin:0\">";
constexpr htmdraw::tRect kPage{0, 0, 400, 200};
constexpr int kAdvance = 8;
constexpr int kLine = 16;

class HtmlSubsetTest : public ::testing::Test {
protected:
    // Clears canvas first, so each call sees only its own picture. The copy into std::string gives
    // the string_view a terminating zero for c_str. A return other than 1 fails the test without
    // stopping it.
    const tRecordingCanvas& Draw(std::string_view html, const htmdraw::tRect& rect = kPage) {
        canvas.Clear();
        EXPECT_EQ(htmdraw::DrawHtml(std::string(html).c_str(), canvas.Canvas(), rect), 1);
        return canvas;
    }
    // The text of each painted run, in painting order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const tPaintedText& t : canvas.Texts()) out.push_back(t.text);
        return out;
    }

    tRecordingCanvas canvas;
};

TEST_F(HtmlSubsetTest, ThePictureReadsAsStableText) {
    Draw("<body bgcolor=\"#FFFFC0\" style=\"margin:0\"><b>Hi</b> x&quot;\\<br>"
         "<font color=\"#2F6DFF\" face=\"Courier New\"><u>z</u></font></body>",
         {0, 0, 100, 40});
    EXPECT_EQ(canvas.Picture(),
              "clip 0 0 100 40\n"
              "fill 0 0 100 40 #FFFFC0\n"
              "text 0 0 18x16 \"Times New Roman\" 12pt bold #000000 \"Hi\"\n"
              "text 26 0 24x16 \"Times New Roman\" 12pt #000000 \"x\\\"\\\\\"\n"
              "text 0 16 10x16 \"Courier New\" 12pt underline #2F6DFF \"z\"\n");
    // Clear empties texts, picture and clip alike.
    canvas.Clear();
    EXPECT_TRUE(canvas.Empty());
    EXPECT_EQ(canvas.Picture(), "");
    EXPECT_FALSE(canvas.Clip().has_value());
}

TEST_F(HtmlSubsetTest, EntitiesBecomeTheirCharacters) {
    const struct {
        std::string_view html;
        std::string_view text;
    } cases[] = {
        {"&amp; &lt;b&gt; &quot;q&quot; &apos;", "& <b> \"q\" '"},
        {"&#1040;&#x411;&#X412; &#171;&raquo;", "АБВ «»"_cp},
        {"&nosuch; &amp &#; &#x;", "&nosuch; &amp &#; &#x;"},
        {"&#0; &#99999999999999; &#x1F600; &#x4E2D;", "? ? ? ?"},
        {"&#65&#66 &#x43", "AB C"},
    };
    for (const auto& c : cases) {
        Draw(std::string(kBody) + std::string(c.html));
        EXPECT_EQ(Texts(), std::vector<std::string>{std::string(c.text)}) << c.html;
    }
}

TEST_F(HtmlSubsetTest, ANoBreakSpaceKeepsWordsTogether) {
    // Room for 10 characters a line.
    Draw(std::string(kBody) + "aaaa bbb&nbsp;ccc dd", {0, 0, 10 * kAdvance, 100});
    EXPECT_EQ(Texts(), (std::vector<std::string>{"aaaa", "bbb ccc dd"}));
}

TEST_F(HtmlSubsetTest, HeadScriptStyleCommentsAndUnknownMarkupDrawOnlyTheirText) {
    // The head, script and style contents, comment, doctype and processing instruction give no
    // text. Unknown tags keep their text, and "</SCRIPT >" ends a script whatever its case and
    // trailing blank. Text after </html> is still drawn, all as one run.
    Draw("<!DOCTYPE html><html><head><title>Title</title>"
         "<script type=\"text/javascript\">if (a < b) document.write('<b>no</b>');</script>"
         "<style>/* b { color: red } */ body { margin: 0 }</style></head>"
         "<body><!-- a <b>comment</b> --><blink>one</blink> <x:tag a=1>two</x:tag> <?php three ?>"
         "<script>four</SCRIPT >five</body></html> trailing");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"one two five trailing"}));
    // The default body margin is 8 px, so x 0 shows that the margin:0 inside the style element was
    // applied.
    EXPECT_EQ(canvas.Texts().front().x, 0);  // the style sheet's margin counted
}

TEST_F(HtmlSubsetTest, FormattingIsRestoredWhenItsElementCloses) {
    struct tRun {
        std::string text;
        int bold;
        int italic;
        ui::tColor color;
        std::string face;
    };
    // red and tnr are the expected colour and face; the colour 0 in the runs is the run's colour
    // field value when no colour is set.
    const ui::tColor red = ui::clRed;
    const std::string tnr = "Times New Roman";
    const struct {
        std::string_view html;
        std::vector<tRun> runs;
    } cases[] = {
        {"<b>a<i>b<font color=red face=Arial>c</font>d</i>e</b>f",
         {{"a", 1, 0, 0, tnr}, {"b", 1, 1, 0, tnr}, {"c", 1, 1, red, "Arial"}, {"d", 1, 1, 0, tnr},
          {"e", 1, 0, 0, tnr}, {"f", 0, 0, 0, tnr}}},
        // Closed out of order: the italic goes on after the bold has ended.
        {"<b>a<i>b</b>c</i>d", {{"a", 1, 0, 0, tnr}, {"b", 1, 1, 0, tnr}, {"c", 0, 1, 0, tnr}, {"d", 0, 0, 0, tnr}}},
        // End tags of elements that are not open change nothing.
        {"</font></i><b>a</u></p>b</b>c", {{"ab", 1, 0, 0, tnr}, {"c", 0, 0, 0, tnr}}},
        // A font inside a font, and the outer one's colour back after it.
        {"<font color=#00FF00>a<font face='Nope, Verdana'>b</font>c</font>",
         {{"a", 0, 0, ui::Rgb(0, 255, 0), tnr}, {"b", 0, 0, ui::Rgb(0, 255, 0), "Verdana"},
          {"c", 0, 0, ui::Rgb(0, 255, 0), tnr}}},
    };
    // Only Arial and Verdana are offered, so "Nope, Verdana" resolves to its second family.
    canvas.SetAvailableFonts({"Arial", "Verdana"});
    for (const auto& c : cases) {
        Draw(std::string(kBody) + std::string(c.html));
        ASSERT_EQ(canvas.Texts().size(), c.runs.size()) << c.html << "\n" << canvas.Picture();
        for (std::size_t i = 0; i < c.runs.size(); ++i) {
            const tPaintedText& t = canvas.Texts()[i];
            const tRun& want = c.runs[i];
            EXPECT_EQ(t.text, want.text) << c.html;
            EXPECT_EQ(t.font.bold, want.bold != 0) << c.html << " " << want.text;
            EXPECT_EQ(t.font.italic, want.italic != 0) << c.html << " " << want.text;
            EXPECT_EQ(t.font.color, want.color) << c.html << " " << want.text;
            EXPECT_EQ(t.font.name, want.face) << c.html << " " << want.text;
        }
    }
}

TEST_F(HtmlSubsetTest, LineBreaksAndParagraphs) {
    const struct {
        std::string_view html;
        std::vector<int> tops;  // of the texts, in order
    } cases[] = {
        {"a<br>b<br><br>c", {0, kLine, 3 * kLine}},
        {"a<br>\n  <br/>b</br>c", {0, 2 * kLine, 3 * kLine}},
        // A paragraph's margin (1em) counts between paragraphs, not at the top.
        {"<p>a</p><p>b</p>c", {0, kLine + kLine, 2 * kLine + 2 * kLine}},
        {"<p>a<p>b", {0, 2 * kLine}},
        {"<div>a</div><div>b</div>", {0, kLine}},
        {"<table><tr><th>x</th><td>1</td></tr><tr><td>2<td>3</table>", {0, 0, kLine, kLine}},
    };
    for (const auto& c : cases) {
        Draw(std::string(kBody) + std::string(c.html));
        std::vector<int> tops;
        for (const tPaintedText& t : canvas.Texts()) tops.push_back(t.y);
        EXPECT_EQ(tops, c.tops) << c.html << "\n" << canvas.Picture();
    }
}

TEST_F(HtmlSubsetTest, TableRowsReadAsLinesWithABlankBetweenCells) {
    Draw(std::string(kBody) +
         std::string("<style>th { background-color: #7297CE; color: #FFFFFF }</style>"
                     "<table><tr><th>Счет</th><th>Сумма</th></tr><tr><td>12</td><td>3.50</td></tr></table>"_cp));
    ASSERT_EQ(Texts(), (std::vector<std::string>{std::string("Счет"_cp), std::string("Сумма"_cp), "12", "3.50"}));
    const auto& t = canvas.Texts();
    // The th rule from the style sheet makes header text white, and th text is bold, unlike the td
    // text checked below.
    EXPECT_TRUE(t[0].font.bold);
    EXPECT_EQ(t[0].font.color, ui::clWhite);
    // Neighbouring cells are one advance (8 px) apart, the blank between them.
    EXPECT_EQ(t[1].x, t[0].x + t[0].width + kAdvance);
    EXPECT_EQ(t[3].x, t[2].x + t[2].width + kAdvance);
    EXPECT_FALSE(t[2].font.bold);
    // Header cells on their background, painted before their text.
    std::vector<ui::tRect> header;
    // Header backgrounds are picked out by the th rule's colour and must match the header text
    // boxes exactly.
    for (const auto& r : canvas.Rects())
        if (r.color == ui::Rgb(0x72, 0x97, 0xCE)) header.push_back(r.rect);
    EXPECT_EQ(header, (std::vector<ui::tRect>{t[0].Box(), t[1].Box()}));
}

TEST_F(HtmlSubsetTest, BodyAttributesAndStyleSheetsSetColoursMarginsAndFonts) {
    const struct {
        std::string_view html;
        ui::tColor background;
        ui::tColor color;
        int x, y;
        int points;
    } cases[] = {
        {"<body>a", ui::clWhite, ui::clBlack, 8, 8, 12},
        {"<body bgcolor=navy text=white topmargin=2 leftmargin=7>a", ui::clNavy, ui::clWhite, 7, 2, 12},
        {"<body bgcolor=FFFFC0 color=\"#F00\" marginwidth=1 marginheight=0>a", ui::Rgb(255, 255, 192), ui::clRed,
         1, 0, 12},
        // The style sheet over the attributes, the style attribute over both.
        {"<style>body { margin: 3px 0px 0px 4px; font-size: 13px; background: #EEE url(x.png) }</style>"
         "<body leftmargin=20 style='color: rgb(0, 0, 128); font-size: 20pt'>a",
         ui::Rgb(0xEE, 0xEE, 0xEE), ui::clNavy, 4, 3, 20},
        {"<style>@media print { body { color: red } } p { font-size: 9pt } * { color: #008000 }</style>"
         "<body style='margin: 0'><p>a", ui::clWhite, ui::clGreen, 0, 0, 9},
    };
    for (const auto& c : cases) {
        Draw(c.html);
        ASSERT_EQ(canvas.Texts().size(), 1u) << c.html;
        const tPaintedText& t = canvas.Texts().front();
        // The first rectangle painted is the page background.
        EXPECT_EQ(canvas.Rects().front().color, c.background) << c.html;
        EXPECT_EQ(t.font.color, c.color) << c.html;
        EXPECT_EQ(t.x, c.x) << c.html;
        EXPECT_EQ(t.y, c.y) << c.html;
        EXPECT_EQ(t.font.size, c.points) << c.html;
    }
}

TEST_F(HtmlSubsetTest, WordsWrapInsideTheRectangle) {
    // Left 10 and 96 px wide: 12 characters of 8 px.
    const htmdraw::tRect rect{10, 20, 10 + 12 * kAdvance, 200};  // 12 characters a line
    // Tab and CRLF count as blanks. "six" runs into "seven" with no blank, so "sixseven" is one
    // word that cannot follow "five" (4 + 1 + 27 px bold + 40 > 96 px). It goes on the next line
    // as two runs, which is why "seven" alone is not at the left edge.
    Draw(std::string(kBody) + "one two three\tfour\r\nfive <b>six</b>seven eight-nine-ten-eleven x", rect);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"one two", "three four", "five", "six", "seven",
                                                 "eight-nine-ten-eleven", "x"}));
    for (const tPaintedText& t : canvas.Texts()) {
        EXPECT_EQ(t.x == rect.Left || t.text == "seven", true) << t.text;
        if (t.text != "eight-nine-ten-eleven") {
            EXPECT_LE(t.x + t.width, rect.Right) << t.text;
        }
    }
    // The word longer than a line stands alone, cut by the clip.
    EXPECT_EQ(canvas.FindText("eight")->y, rect.Top + 4 * kLine);
    EXPECT_EQ(*canvas.Clip(), (ui::tRect{10, 20, 10 + 12 * kAdvance, 200}));
}

TEST_F(HtmlSubsetTest, EmptyInputPaintsOnlyTheBackground) {
    // Blank text, an empty document and empty elements each give exactly one rectangle: the
    // background over the whole page.
    for (std::string_view html : {"", "   \r\n", "<html><head></head><body></body></html>", "<b></b><p></p>"}) {
        Draw(html);
        EXPECT_TRUE(canvas.Texts().empty()) << html;
        ASSERT_EQ(canvas.Rects().size(), 1u) << html;
        EXPECT_EQ(canvas.Rects().front().rect, (ui::tRect{0, 0, 400, 200}));
    }
}

TEST_F(HtmlSubsetTest, AnEmptyOrInvertedRectanglePaintsNothing) {
    // Rectangles of zero or negative width or height, given in either order, paint nothing at all,
    // not even the background.
    const htmdraw::tRect rects[] = {{0, 0, 0, 0}, {10, 10, 10, 50}, {10, 10, 50, 10}, {50, 10, 10, 60},
                                    {10, 60, 50, 10}, {-5, -5, -10, -10}};
    for (const htmdraw::tRect& r : rects) {
        Draw("<body bgcolor=red>text", r);
        EXPECT_TRUE(canvas.Empty()) << r.Left << " " << r.Top << " " << r.Right << " " << r.Bottom;
    }
}

TEST_F(HtmlSubsetTest, HostileTextStaysBoundedAndInsideTheRectangle) {
    std::string nested, blocks, binary, spaced;
    for (int i = 0; i < 2000; ++i) nested += "<b><i><font color=red>";
    nested += "deep";
    for (int i = 0; i < 2000; ++i) nested += "</i></font>";
    for (int i = 0; i < 2000; ++i) blocks += "<div><p><table><tr><td>";
    blocks += "x";
    // i * 7 % 255 + 1 lies in 1..255, so no zero byte cuts the string short at c_str.
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>(i * 7 % 255 + 1);
    for (int i = 0; i < 100000; ++i) spaced += "a <br>";
    std::string styled = "<style>* {";
    for (int i = 0; i < 2000; ++i) styled += "color: red; font-family: a, b, c, d, e, f, g, h, i, j, k;";
    styled += "}</style>";
    for (int i = 0; i < 20000; ++i) styled += "<span style='font-family: l, m, n'><font face='o, p'>x</font></span>";
    const std::string cases[] = {
        nested,
        blocks,
        binary,
        spaced,
        styled,
        "<font face=\"" + std::string(1 << 20, 'A') + "\">x</font>",
        "<font face=" + std::string(100000, 'A') + " color=" + std::string(100000, '#') + ">x",
        "<p style='margin-left:99999999999999999999px;font-size:1e308px'>x</p>y",
        "<body leftmargin=-2147483648 topmargin=99999999999>x",
        "<font size=99999999999999>x</font><font size=-99999999>y</font>",
        "<style>" + std::string(100000, '{') + "</style>x",
        "<style>" + std::string(50000, '@') + "</style><p style=\"" + std::string(50000, ';') + "\">x",
        std::string(200000, 'x'),
        std::string(100000, '<'),
        "<a" + std::string(100000, ' ') + "b='",
        "x<!--",
        "<b>unclosed <i>tags <table><tr><td>everywhere",
    };
    for (const std::string& html : cases) {
        const htmdraw::tRect rect{-3, -3, 300, 50};
        Draw(html, rect);
        // Texts and rectangles together never exceed kMaxPaintOps, however many elements the input
        // holds.
        EXPECT_LE(canvas.Texts().size() + canvas.Rects().size(), htmdraw::kMaxPaintOps);
        const ui::tRect area{-3, -3, 300, 50};
        for (const tPaintedText& t : canvas.Texts()) {
            const ui::tRect box = t.Box();
            // Half-open overlap of the text box with the area; a run may also pass when its origin
            // lies inside the area.
            bool meets = box.left < area.right && area.left < box.right && box.top < area.bottom &&
                         area.top < box.bottom;
            EXPECT_TRUE(meets || area.Contains({t.x, t.y})) << html.substr(0, 40) << ": " << t.text.substr(0, 40);
        }
        // Each rectangle must start inside the area.
        for (const auto& r : canvas.Rects()) EXPECT_TRUE(area.Contains({r.rect.left, r.rect.top}));
    }
}

}  // namespace
}  // namespace vx

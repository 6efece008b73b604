// The account panel as htmDraw paints it: the ticket templates filled with
// an account, the default template and the plain-text frame, read back from
// the recording canvas.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "canvas_painter.h"
#include "panel/panel_fields.h"
#include "panel/panel_frame.h"
#include "panel/panel_template.h"
#include "platform/cp1251.h"
#include "platform/resources.h"
#include "ui/recording_canvas.h"

namespace vx {
namespace {

using ui::tPaintedText;
using ui::tRecordingCanvas;

// The background colour the ticket templates and the default template give the panel.
constexpr ui::tColor kPanelBackground = ui::Rgb(0xFF, 0xFF, 0xC0);

// The rectangle the window gives for an image of 400 x 45 pixels.
constexpr htmdraw::tRect kPanel{-3, -3, 410, 60};
// The same rectangle as kPanel in the recording canvas's type, for comparing with recorded boxes.
const ui::tRect kPanelArea{-3, -3, 410, 60};

std::string FilledTemplate(std::string_view templateText) {
    const std::pair<std::string_view, std::string_view> values[] = {
        {"ACCOUNT_STATUS", "АКТИВЕН"_cp},
        {"ACCOUNT_TYPE", "ДЕБЕТ"_cp},
        {"ACCOUNT_SUMM", "1234.50"},
        {"ACCOUNT_CURRENCY", "руб"_cp},
        {"LASTSERV_TIME", "01.02.2024 в 10:15"_cp},
        {"LASTSERV_PAY", "12.30"},
    };
    // Names are matched case-insensitively against the list, and an unknown name becomes an empty
    // string. The second argument of the lookup is not used.
    return RenderPanelText(templateText, [&](const std::string& name, const std::string&) {
               for (const auto& [n, v] : values)
                   if (UpperCase(name) == n) return std::string(v);
               return std::string();
           }).Text;
}

std::string TicketTemplate(std::string_view type) {
    // A missing resource gives an empty string, which the "</body>" assertion in the first test
    // then catches.
    std::optional<std::string_view> bytes = FindPluginResource(type, "VEXORIN_NFO");
    return bytes ? std::string(*bytes) : std::string();
}

class PanelPictureTest : public ::testing::Test {
protected:
    void Draw(const std::string& html, const htmdraw::tRect& rect = kPanel) {
        canvas.Clear();
        ASSERT_EQ(htmdraw::DrawHtml(html.c_str(), canvas.Canvas(), rect), 1);
    }
    const tPaintedText& Text(std::string_view part) {
        const tPaintedText* t = canvas.FindText(part);
        // When no run contains the part, the failure report shows the whole picture converted to
        // UTF-8. A static empty run is returned, so the caller can go on reading fields without a
        // null check.
        if (!t) {
            ADD_FAILURE() << "no text " << Cp1251ToUtf8(part) << " in\n" << Cp1251ToUtf8(canvas.Picture());
            static const tPaintedText none;
            return none;
        }
        return *t;
    }
    // Every word painted, in painting order.
    std::vector<std::string> Words() const {
        std::vector<std::string> words;
        for (const tPaintedText& t : canvas.Texts()) {
            std::istringstream in(t.text);
            for (std::string w; in >> w;) words.push_back(w);
        }
        return words;
    }

    tRecordingCanvas canvas;
};

TEST_F(PanelPictureTest, TicketTemplatesShowTheAccountInTheirFontsAndColours) {
    // Each template sets its status font size and whether the status is bold; the layout checks
    // below are the same for all three.
    const struct {
        std::string_view type;
        int points;  // 13px and 15px
        bool boldStatus;
    } cases[] = {
        {"TEMPLATE_HTML_800", 10, true},
        {"TEMPLATE_HTML_1024", 11, true},
        {"TEMPLATE_HTML_1280", 11, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string html = TicketTemplate(c.type);
        ASSERT_NE(html.find("</body>"), std::string::npos);
        Draw(FilledTemplate(html));

        ASSERT_FALSE(canvas.Rects().empty());
        EXPECT_EQ(canvas.Rects().front().rect, kPanelArea);
        EXPECT_EQ(canvas.Rects().front().color, kPanelBackground);

        const tPaintedText& status = Text("АКТИВЕН"_cp);
        EXPECT_EQ(status.x, -3 + 4);  // the style sheet's body margins: 3px 0px 0px 4px
        EXPECT_EQ(status.y, -3 + 3);
        EXPECT_EQ(status.font.name, "Verdana");
        EXPECT_EQ(status.font.size, c.points);
        EXPECT_EQ(status.font.bold, c.boldStatus);
        EXPECT_EQ(status.font.color, ui::clBlack);

        // The balance run is not bold and shares the status line.
        const tPaintedText& balance = Text("Тип:ДЕБЕТ На счете:1234.50(руб)"_cp);
        EXPECT_FALSE(balance.font.bold);
        EXPECT_EQ(balance.y, status.y);

        const tPaintedText& date = Text("Дата:"_cp);
        EXPECT_EQ(date.y, status.y + status.height);  // the second line of the paragraph
        EXPECT_FALSE(date.font.bold);
        EXPECT_TRUE(Text("01.02.2024 в 10:15"_cp).font.bold);
        EXPECT_FALSE(Text("Стоимость:"_cp).font.bold);
        EXPECT_TRUE(Text("12.30").font.bold);
        EXPECT_EQ(Text("12.30").y, date.y);

        // Nothing of the head: no script, no style sheet, no title.
        for (const tPaintedText& t : canvas.Texts()) {
            // Braces, semicolons or '=' in painted text would show script or style sheet leaking
            // into the picture.
            EXPECT_EQ(t.text.find_first_of("{};="), std::string::npos) << t.text;
            EXPECT_TRUE(kPanelArea.Contains({t.x, t.y})) << t.text;
        }
    }
}

TEST_F(PanelPictureTest, TheFirstFamilyTheCanvasHasIsUsed) {
    const std::string html = FilledTemplate(TicketTemplate("TEMPLATE_HTML_1024"));
    const struct {
        std::vector<std::string> available;
        std::string_view face;
    } cases[] = {
        {{"Arial", "MS Sans Serif", "Verdana"}, "Verdana"},
        {{"Arial", "MS Shell Dlg", "ms sans serif"}, "MS Sans Serif"},
        {{"Tahoma"}, "Arial"},  // none of the named fonts: the generic sans-serif
    };
    for (const auto& c : cases) {
        canvas.SetAvailableFonts(c.available);
        Draw(html);
        EXPECT_EQ(Text("АКТИВЕН"_cp).font.name, c.face);
    }
}

TEST_F(PanelPictureTest, ANarrowPanelWrapsTheWordsInsideIt) {
    const std::string html = FilledTemplate(TicketTemplate("TEMPLATE_HTML_1024"));
    Draw(html);
    const std::vector<std::string> wide = Words();
    const int wideLines = Text("Дата:"_cp).y;

    // 175 - (-3) = 178 px wide.
    const htmdraw::tRect narrow{-3, -3, 175, 400};  // room for the longest word
    Draw(html, narrow);
    // The words and their order stay the same; only the lines change, so the date drops lower.
    EXPECT_EQ(Words(), wide);
    EXPECT_GT(Text("Дата:"_cp).y, wideLines);
    for (const tPaintedText& t : canvas.Texts()) {
        // No run starts left of the 4-px body margin or ends past the right edge.
        EXPECT_GE(t.x, narrow.Left + 4) << t.text;
        EXPECT_LE(t.x + t.width, narrow.Right) << t.text;
    }
}

TEST_F(PanelPictureTest, LinesBelowThePanelAreLeftOutAndTheRestIsClipped) {
    // A bottom of 8 leaves 11 px from the top at -3.
    const htmdraw::tRect low{-3, -3, 410, 8};  // room for part of the first line only
    Draw(FilledTemplate(TicketTemplate("TEMPLATE_HTML_800")), low);
    ASSERT_TRUE(canvas.Clip().has_value());
    EXPECT_EQ(*canvas.Clip(), (ui::tRect{-3, -3, 410, 8}));
    // The background covers exactly the clip. Only the status line is painted; the date and cost
    // lines below are left out entirely.
    EXPECT_EQ(canvas.Rects().front().rect, *canvas.Clip());
    EXPECT_NE(canvas.FindText("АКТИВЕН"_cp), nullptr);
    EXPECT_EQ(canvas.FindText("Дата:"_cp), nullptr);
    EXPECT_EQ(canvas.FindText("12.30"), nullptr);
}

TEST_F(PanelPictureTest, TheDefaultTemplateShowsTheBalanceInBoldItalic) {
    Draw(FilledTemplate(DefaultPanelTemplate()));
    EXPECT_EQ(canvas.Rects().front().color, kPanelBackground);
    const tPaintedText& status = Text("АКТИВЕН"_cp);
    EXPECT_EQ(status.x, -3 + 5);  // leftmargin 5, topmargin 3
    EXPECT_EQ(status.y, -3 + 3);
    EXPECT_TRUE(status.font.bold);
    EXPECT_EQ(status.font.name, "Times New Roman");  // no family given
    EXPECT_EQ(status.font.size, 12);
    EXPECT_FALSE(Text("Cчет:"_cp).font.bold);
    EXPECT_TRUE(Text("ДЕБЕТ"_cp).font.bold);
    const tPaintedText& summ = Text("1234.50");
    EXPECT_TRUE(summ.font.bold);
    EXPECT_TRUE(summ.font.italic);
    const tPaintedText& currency = Text("(руб)"_cp);
    EXPECT_FALSE(currency.font.bold);
    EXPECT_FALSE(currency.font.italic);
    // The currency run starts exactly where the amount ends, with no blank between them.
    EXPECT_EQ(currency.x, summ.x + summ.width);  // no blank between them
}

TEST_F(PanelPictureTest, PlainTextIsDrawnLineByLineInBoldSerif) {
    // Leading and trailing blanks are trimmed, and CRLF splits the text into two lines, each drawn
    // as one run.
    Draw(PreparePanelPicture("  Нет связи с сервером \r\n Повторите позже"_cp).Html);
    const tPaintedText& first = Text("Нет связи с сервером"_cp);
    const tPaintedText& second = Text("Повторите позже"_cp);
    for (const tPaintedText* t : {&first, &second}) {
        EXPECT_TRUE(t->font.bold);
        EXPECT_EQ(t->font.name, "Times New Roman");  // face "serif,tahoma"
        EXPECT_EQ(t->font.color, ui::clBlack);
        EXPECT_EQ(t->x, -3 + 5);
    }
    // The second line starts directly under the first, and exactly two runs are painted.
    EXPECT_EQ(second.y, first.y + first.height);
    EXPECT_EQ(canvas.Texts().size(), 2u);
}

}  // namespace
}  // namespace vx

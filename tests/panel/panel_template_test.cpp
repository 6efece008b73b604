/*
 * Checks how the panel template is chosen and what the bundled templates hold. The screen width
 * picks a size suffix for the resource type. The plug-in library's file name gives both the
 * resource name and the path of a sibling .nfo override file. LoadPanelTemplate takes a non-blank
 * override first, rewritten into CRLF lines. Failing that it takes the bundled resource for the
 * current width, and otherwise the built-in default. The bundled templates are also checked for
 * their header, fonts, exact body and the set of placeholders the renderer finds in them.
 */
#include "panel/panel_template.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "panel/panel_fields.h"
#include "platform/cp1251.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "platform_os/temp_dir.h"

namespace vx {
namespace {

// The placeholder names a template asks for, as written.
std::set<std::string> PlaceholderNames(std::string_view text) {
    std::set<std::string> names;
    // The callback records each name the renderer reports and substitutes an empty string, so the
    // set ends up with every distinct placeholder. The expected set shows that "%Account_Status[]"
    // is reported as plain "Account_Status".
    RenderPanelText(text, [&](const std::string& name, const std::string&) {
        names.insert(name);
        return std::string();
    });
    return names;
}

std::string Resource(std::string_view type) {
    // The lookup always uses the fixed name VEXORIN_NFO, whatever module path is current. A
    // missing resource gives an empty string, so the test fails on content rather than on an empty
    // optional.
    auto bytes = FindPluginResource(type, "VEXORIN_NFO");
    return bytes ? std::string(*bytes) : std::string();
}

TEST(ScreenSizeSuffixTest, FollowsTheScreenWidth) {
    const struct {
        int width;
        std::string_view suffix;
    } cases[] = {{640, "_800"},   {800, "_800"},   {1023, "_800"},  {1024, "_1024"},
                 {1100, "_1024"}, {1279, "_1024"}, {1280, "_1280"}, {1920, "_1280"}};
    // The boundaries sit at 1024 and 1280. Anything below 1024, even 640, gives _800. 1024 through
    // 1279 gives _1024, and 1280 or wider gives _1280.
    for (const auto& c : cases) {
        ScopedScreen screen(c.width, 600);
        EXPECT_EQ(ScreenSizeSuffix(), c.suffix) << c.width;
    }
}

// The templates the library carries, one per screen-size class.
TEST(PanelResourcesTest, TheLibraryCarriesThreeTicketTemplates) {
    // The 800 and 1024 templates share this bold-status first line. The 1280 line drops the bold
    // and adds a space before <br>.
    const std::string_view line800(
        "  <b>%Account_Status[]</b> Тип:%Account_Type[]  На счете:%Account_Summ[](%Account_Currency[])<br>"_cp);
    const std::string_view line1280(
        "  %Account_Status[]  Тип:%Account_Type[]  На счете:%Account_Summ[](%Account_Currency[]) <br>"_cp);
    const std::string_view lastLine(
        "  Дата:<b>%LASTSERV_TIME</b> Стоимость:<b>%LASTSERV_PAY</b><br>"_cp);
    const struct {
        std::string_view type;
        std::string_view fontSize;
        std::string_view firstLine;
    } cases[] = {{"TEMPLATE_HTML_800", "font-size: 13px", line800},
                 {"TEMPLATE_HTML_1024", "font-size: 15px", line800},
                 {"TEMPLATE_HTML_1280", "font-size: 15px", line1280}};
    const std::set<std::string> placeholders = {"Account_Status", "Account_Type",
                                                "Account_Summ",   "Account_Currency",
                                                "LASTSERV_TIME",  "LASTSERV_PAY"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string html = Resource(c.type);
        ASSERT_FALSE(html.empty());
        // rfind from position 0 only matches at the start, so this checks that the text begins
        // with <html>.
        EXPECT_EQ(html.rfind("<html>", 0), 0u);
        EXPECT_NE(html.find("charset=windows-1251"), std::string::npos);
        EXPECT_NE(html.find("document.oncontextmenu"), std::string::npos);
        EXPECT_NE(
            html.find("Verdana, \"MS Sans Serif\", \"MS Shell Dlg\", sans-serif, Helvetica, Arial"),
            std::string::npos);
        EXPECT_NE(html.find(c.fontSize), std::string::npos);
        // One paragraph of two lines.
        const std::string body = "<body scroll=\"no\">\r\n<p>\r\n" + std::string(c.firstLine) +
                                 "\r\n" + std::string(lastLine) + "\r\n</p>\r\n</body>";
        // The body is matched as one exact string, CRLF endings included, so the resource must
        // keep \r\n line ends and this exact spacing.
        EXPECT_NE(html.find(body), std::string::npos);
        // No "%" anywhere else (style sheet, script) that would be taken
        // for a placeholder.
        EXPECT_EQ(PlaceholderNames(html), placeholders);
    }
    // These two share a first line, so the difference shown here comes from elsewhere in the text,
    // such as the 13px and 15px font sizes.
    EXPECT_NE(Resource("TEMPLATE_HTML_800"), Resource("TEMPLATE_HTML_1024"));
}

TEST(PanelResourcesTest, TypesAndNamesIgnoreLetterCase) {
    auto upper = FindPluginResource("TEMPLATE_HTML_1024", "VEXORIN_NFO");
    auto lower = FindPluginResource("template_html_1024", "Vexorin_nfo");
    ASSERT_TRUE(upper && lower);
    // Equal data() pointers show that both spellings reach the same stored bytes.
    EXPECT_EQ(upper->data(), lower->data());
    EXPECT_FALSE(FindPluginResource("TEMPLATE_HTML_1024", "OTHER_NFO"));
    // Only whole names match: the type without its size suffix, an empty type and an empty name
    // all find nothing.
    EXPECT_FALSE(FindPluginResource("TEMPLATE_HTML", "VEXORIN_NFO"));
    EXPECT_FALSE(FindPluginResource("", ""));
}

// The plug-in library "Vexorin.so" in a fresh folder, on a 1024-pixel screen.
class PanelTemplateTest : public ::testing::Test {
protected:
    void WriteOverride(const std::string& text) {
        test::WriteAll(dir.path() / "Vexorin.nfo", text);
    }

    test::TempDir dir;
    // Declared after dir so that dir already exists when this path is built from it.
    ScopedPluginModulePath module{dir / "Vexorin.so"};
    ScopedScreen screen{1024, 768};
};

TEST_F(PanelTemplateTest, TheResourceNameComesFromTheLibraryFileName) {
    // For "Vexorin.so" the name becomes "Vexorin_nfo" and the type is the lower-case
    // "template_html_1024". That type still finds TEMPLATE_HTML_1024 because lookups ignore letter
    // case.
    EXPECT_EQ(PanelOverridePath(), dir / "Vexorin.nfo");
    EXPECT_EQ(PanelResourceName(), "Vexorin_nfo");
    EXPECT_EQ(PanelResourceType(), "template_html_1024");
}

TEST_F(PanelTemplateTest, TheScreenWidthChoosesTheResource) {
    const struct {
        int width;
        std::string_view type;
    } cases[] = {
        {800, "TEMPLATE_HTML_800"}, {1100, "TEMPLATE_HTML_1024"}, {1280, "TEMPLATE_HTML_1280"}};
    for (const auto& c : cases) {
        // The inner ScopedScreen replaces the fixture's 1024 width for this iteration only.
        ScopedScreen wide(c.width, 768);
        EXPECT_EQ(LoadPanelTemplate(), Resource(c.type)) << c.width;
    }
}

TEST_F(PanelTemplateTest, ALibraryOfAnotherNameGetsTheDefaultTemplate) {
    // This name becomes Other_nfo, which the library carries no resource for, so loading falls
    // back to the default template.
    ScopedPluginModulePath other(dir / "Other.so");
    EXPECT_EQ(LoadPanelTemplate(), DefaultPanelTemplate());
}

TEST_F(PanelTemplateTest, TheOverrideFileIsReadAsLinesEndingInCrLf) {
    const struct {
        std::string file;
        std::string templateText;
    } cases[] = {
        {"<b>%Account_Summ</b>", "<b>%Account_Summ</b>\r\n"},
        {"one\ntwo\r\n\r\nthree", "one\r\ntwo\r\n\r\nthree\r\n"},
        {"one\rtwo\r\n", "one\r\ntwo\r\n"},
    };
    // Each line gets \r\n, the last one included, and a lone \r or \n becomes \r\n while blank
    // lines inside are kept. For example, "one\rtwo\r\n" becomes "one\r\ntwo\r\n".
    for (const auto& c : cases) {
        WriteOverride(c.file);
        EXPECT_EQ(LoadPanelTemplate(), c.templateText) << c.file;
    }
}

TEST_F(PanelTemplateTest, ABlankOverrideFileGivesTheDefaultNotTheResource) {
    // A whitespace-only override does not fall through to the 1024 resource. It yields the default
    // template.
    for (const std::string blank : {"", "  \r\n\r\n \t \n", "\n"}) {
        WriteOverride(blank);
        EXPECT_EQ(LoadPanelTemplate(), DefaultPanelTemplate());
    }
}

TEST(DefaultPanelTemplateTest, IsOneBodyElementWithTheAccountLine) {
    std::string expected =
        "<body scroll=\"no\" color=\"#000\" bgcolor=\"#FFFFC0\" style=\""
        "scrollbar-3dlight-color:#FFFFC0;scrollbar-arrow-color:#FFFFC0;"
        "scrollbar-base-color:#FFFFC0;scrollbar-darkshadow-color:#FFFFC0;"
        "scrollbar-face-color:#FFFFC0;scrollbar-highlight-color:#FFFFC0;"
        "scrollbar-shadow-color:#FFFFC0;\" "
        "topmargin=\"3\" leftmargin=\"5\" rightmargin=\"0\" bottommargin=\"0\">"
        "<b>%Account_Status</b> C";  // a Latin "C"
    // Appended as a separate _cp literal so that only this part passes through the code-page
    // conversion, while the first part stays plain ASCII.
    expected += "чет:<b>%Account_Type</b> На счете:<b><i>%Account_Summ</i></b>(%Account_Currency)"_cp;
    expected += "</body>";
    EXPECT_EQ(DefaultPanelTemplate(), expected);
}

}  // namespace
}  // namespace vx

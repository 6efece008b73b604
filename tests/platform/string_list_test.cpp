#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "platform/string_list.h"

namespace vx {
namespace {

using Lines = std::vector<std::string>;

StringList Make(const Lines& lines) {
    StringList l;
    for (const auto& s : lines) l.Add(s);
    return l;
}

TEST(StringList, EditsLinesAndTheirObjects) {
    StringList l;
    EXPECT_EQ(l.Add("b", 2), 0);
    EXPECT_EQ(l.Add("c", 3), 1);
    l.Insert(0, "a", 1);
    l.Insert(3, "d");  // at the end
    EXPECT_EQ(l.Strings(), (Lines{"a", "b", "c", "d"}));
    EXPECT_EQ(l.GetObject(0), 1);
    EXPECT_EQ(l.GetObject(2), 3);
    EXPECT_EQ(l.GetObject(3), 0);
    l.Set(1, "B");
    EXPECT_EQ(l[1], "B");
    EXPECT_EQ(l.GetObject(1), 2);  // Set keeps the object
    l.SetObject(1, -7);
    EXPECT_EQ(l.IndexOfObject(-7), 1);
    l.Delete(0);
    EXPECT_EQ(l.Strings(), (Lines{"B", "c", "d"}));
    EXPECT_EQ(l.GetObject(0), -7);
    l.Clear();
    EXPECT_EQ(l.Count(), 0);
    EXPECT_TRUE(l.Empty());
}

TEST(StringList, IndexesOutOfRangeThrow) {
    StringList l = Make({"a"});
    EXPECT_THROW(l.Get(1), std::out_of_range);
    EXPECT_THROW(l.Get(-1), std::out_of_range);
    EXPECT_THROW(l.Set(1, "x"), std::out_of_range);
    EXPECT_THROW(l.Delete(1), std::out_of_range);
    EXPECT_THROW(l.Insert(2, "x"), std::out_of_range);
    EXPECT_THROW(l.Insert(-1, "x"), std::out_of_range);
    EXPECT_THROW(l.GetObject(5), std::out_of_range);
    EXPECT_THROW(l.Name(1), std::out_of_range);
    EXPECT_EQ(l.Count(), 1);
}

TEST(StringList, IndexOfIgnoresCyrillicCase) {
    const StringList l = Make({"abc", "Талон ЁЖ"_cp.data(), "x"});
    EXPECT_EQ(l.IndexOf("ABC"), 0);
    EXPECT_EQ(l.IndexOf("тАЛОН ёж"_cp), 1);
    EXPECT_EQ(l.IndexOf("талон е"_cp), -1);
    EXPECT_EQ(l.IndexOf("ab"), -1);
}

TEST(StringList, NamesAndValues) {
    const StringList l = Make({"Dest=Москва"_cp.data(), "noname", "=empty name", "dest=second",
                               "Ключ=a=b"_cp.data(), "Blank="});
    struct Case {
        std::string_view name;
        int index;
        std::string_view value;
    };
    const Case cases[] = {
        {"DEST", 0, "Москва"_cp},  // first line of the name wins
        {"dest", 0, "Москва"_cp},
        {"КЛЮЧ"_cp, 4, "a=b"},     // the value runs from the first "="
        {"ключ"_cp, 4, "a=b"},
        {"", 2, "empty name"},
        {"noname", -1, ""},        // a line without "=" has no name
        {"Blank", 5, ""},
        {"missing", -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Cp1251ToUtf8(c.name));
        EXPECT_EQ(l.IndexOfName(c.name), c.index);
        EXPECT_EQ(l.Value(c.name), c.value);
    }
    EXPECT_EQ(l.Name(0), "Dest");
    EXPECT_EQ(l.Name(1), "");
    EXPECT_EQ(l.ValueFromIndex(1), "");
    EXPECT_EQ(l.ValueFromIndex(4), "a=b");
}

TEST(StringList, SetValueReplacesRemovesOrAppends) {
    StringList l = Make({"a=1", "B=2", "b=3", "c"});
    l.SetValue("b", "x");  // the first line of the name, under its new spelling
    EXPECT_EQ(l.Strings(), (Lines{"a=1", "b=x", "b=3", "c"}));
    l.SetValue("B", "");   // removes the first; the second now answers
    EXPECT_EQ(l.Strings(), (Lines{"a=1", "b=3", "c"}));
    EXPECT_EQ(l.Value("b"), "3");
    l.SetValue("new", "v");
    l.SetValue("none", "");  // nothing to remove, nothing added
    EXPECT_EQ(l.Strings(), (Lines{"a=1", "b=3", "c", "new=v"}));
    EXPECT_EQ(l.IndexOfName("NEW"), 3);
}

// Name look-ups answered from the index must equal a scan of the lines after
// every kind of change.
TEST(StringList, NameIndexFollowsEveryChange) {
    const std::vector<std::string> names = {"a", "A", "b", "Имя", "ИМЯ", ""};
    auto scan = [](const StringList& l, const std::string& name) {
        for (int i = 0; i < l.Count(); ++i) {
            const std::string& s = l[i];
            const auto eq = s.find('=');
            if (eq != std::string::npos && SameText(s.substr(0, eq), name)) return i;
        }
        return -1;
    };
    std::mt19937 rng(12345);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto line = [&] {
        const int k = pick(8);
        if (k == 7) return std::string("plain");
        const std::string& n = names[static_cast<std::size_t>(pick(static_cast<int>(names.size())))];
        return Utf8ToCp1251(n) + "=" + std::to_string(k);
    };
    StringList l;
    for (int step = 0; step < 6000; ++step) {
        const int op = pick(12);
        if (op <= 2 || l.Count() == 0) {
            l.Add(line());
        } else if (op == 3) {
            l.Insert(pick(l.Count() + 1), line());
        } else if (op == 4) {
            l.Delete(pick(l.Count()));
        } else if (op == 10) {
            // The ends, which keep the index as it is.
            if (pick(2) == 0)
                l.Delete(pick(3) == 0 ? l.Count() - 1 : 0);
            else
                l.Insert(0, line());
        } else if (op == 11 && pick(20) == 0) {
            StringList copy = l;
            l = copy;
        } else if (op == 5) {
            l.Set(pick(l.Count()), line());
        } else if (op == 6) {
            const auto& n = names[static_cast<std::size_t>(pick(static_cast<int>(names.size())))];
            l.SetValue(Utf8ToCp1251(n), pick(3) == 0 ? "" : "v");
        } else if (op == 7 && pick(20) == 0) {
            l.Clear();
        } else if (op == 8 && pick(10) == 0) {
            const std::string text = l.Text();
            l.SetText(text);
        } else if (op == 9 && pick(10) == 0) {
            const std::string text = l.CommaText();
            l.SetCommaText(text);
        }
        for (const auto& n : names) {
            const std::string name = Utf8ToCp1251(n);
            ASSERT_EQ(l.IndexOfName(name), scan(l, name)) << "step " << step << " name " << n;
        }
    }
}

// Taking lines off the front leaves room there that later inserts at the
// front use and that is given back once it is half the list; positions and
// names stay right throughout, with names that recur further down.
TEST(StringList, LinesComeAndGoAtTheFront) {
    StringList l;
    for (int i = 0; i < 200; ++i) l.Add("n" + std::to_string(i % 50) + "=" + std::to_string(i));
    for (int i = 0; i < 120; ++i) {
        l.Delete(0);
        ASSERT_EQ(l.Count(), 199 - i);
        ASSERT_EQ(l[0], "n" + std::to_string((i + 1) % 50) + "=" + std::to_string(i + 1));
        // The deleted line's name now answers with its next line, if any.
        const int next = i + 50 < 200 ? 50 - 1 : -1;
        ASSERT_EQ(l.IndexOfName("N" + std::to_string(i % 50)), next) << i;
    }
    l.Insert(0, "front=1");
    l.Insert(0, "n199=first");
    EXPECT_EQ(l.IndexOfName("front"), 1);
    EXPECT_EQ(l.IndexOfName("n199"), 0);
    EXPECT_EQ(l.Value("n199"), "first");
    EXPECT_EQ(l.IndexOfName("n20"), 2);  // line 120, behind the two new ones
    // The last line goes; its name answers with its earlier line (149).
    EXPECT_EQ(l[l.Count() - 1], "n49=199");
    l.Delete(l.Count() - 1);
    EXPECT_EQ(l.IndexOfName("n49"), 31);
    EXPECT_EQ(l.Value("n49"), "149");

    // Names all different, most of them taken off the front: the index
    // shrinks with the list on the way.
    StringList d;
    for (int i = 0; i < 400; ++i) d.Add("k" + std::to_string(i) + "=" + std::to_string(i));
    for (int i = 0; i < 390; ++i) {
        d.SetValue("K" + std::to_string(i), "");
        ASSERT_EQ(d.IndexOfName("k" + std::to_string(i)), -1) << i;
        ASSERT_EQ(d.IndexOfName("k399"), 398 - i) << i;
    }
    EXPECT_EQ(d.Strings().front(), "k390=390");
}

TEST(StringList, TextJoinsAndSplitsLines) {
    EXPECT_EQ(Make({"a", "", "b"}).Text(), "a\r\n\r\nb\r\n");
    EXPECT_EQ(Make({}).Text(), "");
    struct Case {
        std::string_view text;
        Lines lines;
    };
    const Case cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"", {}},
        {"k=v\r\nK2=v2\r\n", {"k=v", "K2=v2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        StringList l = Make({"old=1"});
        l.SetText(c.text);
        EXPECT_EQ(l.Strings(), c.lines);
    }
    StringList l;
    l.SetText("x=1\r\ny=2\r\n");
    EXPECT_EQ(l.Value("Y"), "2");
    EXPECT_EQ(l.Value("old"), "");
}

TEST(CommaText, WritesItemsQuotedWhereNeeded) {
    struct Case {
        Lines items;
        std::string_view text;
    };
    const Case cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"", ""}, ","},
        {{"a", "", "b"}, "a,,b"},
        {{"a", "b c"}, "a,\"b c\""},
        {{"a\"b"}, "\"a\"\"b\""},
        {{"a,b", "c"}, "\"a,b\",c"},
        {{"x\ty"}, "\"x\ty\""},
        {{"Москва"_cp.data(), "ВЫЗОВ"_cp.data()}, "Москва,ВЫЗОВ"_cp},
        {{"a=b"}, "a=b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CommaText(c.items), c.text);
        EXPECT_EQ(Make(c.items).CommaText(), c.text);
        EXPECT_EQ(SplitCommaText(c.text), c.items);  // and reads back the same
    }
}

TEST(CommaText, ReadsItems) {
    struct Case {
        std::string_view text;
        Lines items;
    };
    const Case cases[] = {
        {"a, b", {"a", "b"}},
        {"a b", {"a", "b"}},       // a blank ends an unquoted item
        {"a\tb", {"a", "b"}},
        {"  a  ,  b  ", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {",a", {"", "a"}},
        {"\"a, b\",c", {"a, b", "c"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"\"\",\"\"", {"", ""}},
        {"\"abc", {"abc"}},        // an open quote runs to the end
        {"\"a\"b", {"a", "b"}},
        {"   ", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitCommaText(c.text), c.items);
        StringList l = Make({"old"});
        l.SetCommaText(c.text);
        EXPECT_EQ(l.Strings(), c.items);
    }
    StringList l;
    l.SetCommaText("a=1,\"B=2 3\"");
    EXPECT_EQ(l.Value("b"), "2 3");
}

TEST(CommaText, JoinsTwoTextsAsOneList) {
    struct Case {
        std::string_view first, second, joined;
    };
    const Case cases[] = {
        {"a,b", "c", "a,b,c"},
        {"", "", ""},
        {"", "a", "a"},
        {"\"\"", "", "\"\""},        // one empty item alone is written ""
        {"\"\"", "\"\"", ","},        // two are nothing between a comma
        {"a", "\"\"", "a,"},
        {"a,", "b", "a,,b"},          // the comma at the end stood for an item
        {" a , \"b c\"", "\"d\"\"e\"", "a,\"b c\",\"d\"\"e\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " + " + std::string(c.second));
        EXPECT_EQ(JoinCommaTexts(c.first, c.second), c.joined);
        Lines both = SplitCommaText(c.first);
        for (auto& item : SplitCommaText(c.second)) both.push_back(item);
        EXPECT_EQ(CommaText(both), c.joined);
    }
}

}  // namespace
}  // namespace vx

/*
 * Lays out HTML into paint operations inside a clip rectangle. tLayoutBuilder reads tokens from
 * tHtmlTokenizer and keeps a stack of open elements. Each element's style comes from kElements,
 * its attributes, the style sheet and its style attribute. Text is gathered into words of styled
 * fragments, words into line runs, and finished lines into fill and text operations, with y moving
 * down until it reaches the clip's bottom. All sizes come from the tTextMeasurer. Caps on nesting
 * depth, word length, runs per line, paint operations and style work bound how much is built.
 */
#include "html_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "html_tokenizer.h"

namespace vx::htmdraw {

namespace {

constexpr tColor kWhite = Rgb(255, 255, 255);
constexpr int kBodyMargin = 8;
constexpr int kListIndent = 40;
constexpr std::size_t kMaxReopened = 8;  // formatting elements opened again after a misnested end tag
constexpr std::size_t kMaxLineRuns = 1000;
// A single measurement is capped at 2^20 pixels, so sums of widths in int64_t stay far from
// overflow.
constexpr int32_t kMaxMeasure = 1 << 20;
// Declarations applied over one layout; a font family list counts as the
// most families it may ask the canvas about.
constexpr std::size_t kStyleBudget = 200000;
// An ordinary declaration costs 1 unit of the budget. A font-family list costs kMaxFamilies, the
// most faces it may ask the canvas about.
constexpr std::size_t kFamilyCost = kMaxFamilies;

// The kind decides how StartTag and EndTag treat an element; a name not in kElements gets Inline
// through kUnknown.
enum class tElementKind {
    Inline,  // text-level: changes the style of its text
    Block,   // starts and ends lines, with vertical margins and indents
    Cell,    // a table cell: a space before it on its row
    Break,   // br
    Rule,    // hr: ends the line
    Void,    // no content, nothing drawn (img, meta, input ...)
    Head,    // head-only elements: script, style, title, meta, link, base
    Document,
    HeadElement,
    Body,
};

// The default style of one element. The builder methods return changed copies, so the table
// entries can be chained in constant expressions.
struct tElementInfo {
    std::string_view Name;
    tElementKind Kind = tElementKind::Inline;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Formatting = false;  // opened again inside a block closed over it
    double MarginEm = 0;      // top and bottom margin, in ems of the element's font
    int IndentLeft = 0;
    int IndentRight = 0;
    double SizeScale = 1;
    std::string_view Face;

    constexpr tElementInfo Fmt() const { auto e = *this; e.Formatting = true; return e; }
    constexpr tElementInfo B() const { auto e = *this; e.Bold = true; return e; }
    constexpr tElementInfo I() const { auto e = *this; e.Italic = true; return e; }
    constexpr tElementInfo U() const { auto e = *this; e.Underline = true; return e; }
    constexpr tElementInfo Margin(double em) const { auto e = *this; e.MarginEm = em; return e; }
    constexpr tElementInfo Indent(int l, int r = 0) const { auto e = *this; e.IndentLeft = l; e.IndentRight = r; return e; }
    constexpr tElementInfo Scale(double s) const { auto e = *this; e.SizeScale = s; return e; }
    constexpr tElementInfo WithFace(std::string_view f) const { auto e = *this; e.Face = f; return e; }
};

constexpr tElementInfo El(std::string_view name, tElementKind kind = tElementKind::Inline) {
    tElementInfo e;
    e.Name = name;
    e.Kind = kind;
    return e;
}

constexpr tElementKind kBlock = tElementKind::Block;
constexpr tElementKind kVoid = tElementKind::Void;
constexpr tElementKind kHead = tElementKind::Head;
constexpr std::string_view kMono = "Courier New";

// Looked up by a linear search on the exact name. Scales apply to the parent's height: small on a
// 16 px parent gives lround(16 * 5 / 6) = 13, big gives 19.
const tElementInfo kElements[] = {
    El("html", tElementKind::Document), El("head", tElementKind::HeadElement), El("body", tElementKind::Body),
    El("script", kHead), El("style", kHead), El("title", kHead), El("meta", kHead), El("link", kHead),
    El("base", kHead),
    El("br", tElementKind::Break), El("hr", tElementKind::Rule),
    El("img", kVoid), El("input", kVoid), El("col", kVoid), El("area", kVoid), El("wbr", kVoid),
    El("param", kVoid), El("embed", kVoid), El("source", kVoid), El("basefont", kVoid),
    El("frame", kVoid), El("track", kVoid), El("keygen", kVoid),
    El("b").B().Fmt(), El("strong").B().Fmt(), El("i").I().Fmt(), El("em").I().Fmt(),
    El("u").U().Fmt(), El("font").Fmt(), El("s").Fmt(), El("strike").Fmt(), El("nobr").Fmt(),
    El("a").Fmt(), El("big").Scale(1.2).Fmt(), El("small").Scale(5.0 / 6).Fmt(),
    El("code").WithFace(kMono).Fmt(), El("tt").WithFace(kMono).Fmt(), El("kbd").WithFace(kMono),
    El("samp").WithFace(kMono), El("cite").I(), El("var").I(), El("dfn").I(), El("ins").U(),
    El("span"),
    El("p", kBlock).Margin(1), El("div", kBlock), El("center", kBlock), El("form", kBlock),
    El("h1", kBlock).B().Scale(2).Margin(0.67), El("h2", kBlock).B().Scale(1.5).Margin(0.83),
    El("h3", kBlock).B().Scale(1.17).Margin(1), El("h4", kBlock).B().Margin(1.33),
    El("h5", kBlock).B().Scale(0.83).Margin(1.67), El("h6", kBlock).B().Scale(0.67).Margin(2.33),
    El("ul", kBlock).Margin(1).Indent(kListIndent), El("ol", kBlock).Margin(1).Indent(kListIndent),
    El("li", kBlock), El("dl", kBlock).Margin(1), El("dt", kBlock), El("dd", kBlock).Indent(kListIndent),
    El("blockquote", kBlock).Margin(1).Indent(kListIndent, kListIndent),
    El("pre", kBlock).Margin(1).WithFace(kMono), El("address", kBlock).I(),
    El("table", kBlock), El("caption", kBlock), El("tr", kBlock),
    El("td", tElementKind::Cell), El("th", tElementKind::Cell).B(),
    El("fieldset", kBlock), El("section", kBlock), El("article", kBlock), El("header", kBlock),
    El("footer", kBlock), El("nav", kBlock), El("main", kBlock), El("aside", kBlock),
};

const tElementInfo kUnknown = El("");

const tElementInfo& InfoOf(std::string_view name) {
    for (const tElementInfo& e : kElements)
        if (e.Name == name) return e;
    return kUnknown;
}

// The whitespace that separates words; any other byte is part of a word or a control byte that
// AddText drops.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// An empty text counts as blank.
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), IsSpace);
}

// Box coordinates are computed in 64 bits and saturated to the int32_t range of tRect.
int32_t ToInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// What a run of text is drawn with.
struct tRunStyle {
    tFontSpec Font;
    tColor Color = 0;
    std::optional<tColor> Background;

    // Two neighbouring pieces of text share a run only when font, colour and background are all
    // equal.
    bool operator==(const tRunStyle&) const = default;
};

// Single use: Run moves the layout out of the builder.
class tLayoutBuilder {
public:
    tLayoutBuilder(const tRect& rect, tTextMeasurer& measurer) : measurer_(measurer) {
        layout_.Clip = rect;
    }

    // An empty clip gives a layout with no operations. Otherwise the first operation is a white
    // fill over the whole clip, which StartBody recolours later through Ops.front(). After the
    // last token, the last word and line are flushed.
    tLayout Run(std::string_view html) {
        if (layout_.Clip.Empty()) return std::move(layout_);
        tPaintOp background;
        background.Box = layout_.Clip;
        background.Color = kWhite;
        layout_.Ops.push_back(background);
        tHtmlTokenizer tokenizer(html.substr(0, kMaxHtmlLength));
        tToken token;
        while (!done_ && tokenizer.Next(token)) Handle(token);
        EndWord();
        FinishLine();
        return std::move(layout_);
    }

private:
    // SavedLeft and SavedRight keep the content edges from before a block was indented, so closing
    // the block restores them.
    struct tOpen {
        std::string Name;
        const tElementInfo* Info = nullptr;
        std::vector<tAttribute> Attributes;
        tStyle Style;
        std::optional<tColor> RunBackground;  // its own or the nearest enclosing one
        int64_t SavedLeft = 0;
        int64_t SavedRight = 0;
    };
    struct tFragment {
        tRunStyle Style;
        std::string Text;
    };
    struct tLineRun {
        tRunStyle Style;
        std::string Text;
        int64_t X = 0;
        int64_t Width = 0;
        int64_t Height = 0;
    };

    // Before any element is open, the body's style applies.
    const tStyle& CurrentStyle() const { return open_.empty() ? body_ : open_.back().Style; }

    // The run background comes only from open elements. The body's own background goes to the
    // first fill operation instead.
    void UpdateRunStyle() {
        const tStyle& s = CurrentStyle();
        current_.Font = s.Font;
        current_.Color = s.Color;
        current_.Background = open_.empty() ? std::nullopt : open_.back().RunBackground;
    }

    // Negative sizes become 0, and huge ones are capped at kMaxMeasure.
    tTextSize Measure(const tFontSpec& font, std::string_view text) {
        tTextSize size = measurer_.Measure(font, text);
        size.Width = std::clamp(size.Width, 0, kMaxMeasure);
        size.Height = std::clamp(size.Height, 0, kMaxMeasure);
        return size;
    }

    // Only the last font's space is cached, which helps because consecutive words usually share
    // one font.
    tTextSize SpaceSize(const tFontSpec& font) {
        if (!spaceFont_ || !(*spaceFont_ == font)) {
            spaceFont_ = font;
            spaceSize_ = Measure(font, " ");
        }
        return spaceSize_;
    }

    // --- tokens

    void Handle(const tToken& token) {
        // Raw text matters only inside style, where it feeds the style sheet. Blank text before
        // the body or in the head is dropped. Other text leaves the head and starts the body
        // implicitly.
        switch (token.Kind) {
            case tToken::tKind::RawText:
                if (token.Name == "style") sheet_.Add(token.Text);
                return;
            case tToken::tKind::Text:
                if (!bodyStarted_ || inHead_) {
                    if (IsBlank(token.Text)) return;
                    inHead_ = false;
                    if (!bodyStarted_) StartBody(nullptr);
                }
                AddText(token.Text);
                return;
            case tToken::tKind::StartTag:
                StartTag(token);
                return;
            case tToken::tKind::EndTag:
                EndTag(token);
                return;
        }
    }

    // html is ignored. head marks the head only before the body has started, and only the first
    // body tag's attributes count. Head-only elements draw nothing; their contents arrive as
    // RawText. Any other tag leaves the head and starts the body.
    void StartTag(const tToken& token) {
        const tElementInfo& info = InfoOf(token.Name);
        switch (info.Kind) {
            case tElementKind::Document:
                return;
            case tElementKind::HeadElement:
                if (!bodyStarted_) inHead_ = true;
                return;
            case tElementKind::Body:
                inHead_ = false;
                if (!bodyTagSeen_) {
                    bodyTagSeen_ = true;
                    StartBody(&token);
                }
                return;
            case tElementKind::Head:
                return;
            default:
                break;
        }
        inHead_ = false;
        if (!bodyStarted_) StartBody(nullptr);
        switch (info.Kind) {
            case tElementKind::Break:
                BreakLine();
                return;
            // hr closes an open paragraph and ends the line, but draws no rule.
            case tElementKind::Rule:
                CloseOpenParagraph();
                EndBlockLine();
                return;
            case tElementKind::Void:
                return;
            default:
                break;
        }
        // Implied ends come first, so "<li>a<li>b" closes the first li before the second one
        // opens.
        CloseImplied(token.Name, info);
        Push(token, info);
    }

    // The stack is searched from the top for an element of the same name, and an end tag with no
    // match is ignored. "<b><i>x</b>y" closes i and b, then opens i again, so y stays italic.
    void EndTag(const tToken& token) {
        const tElementInfo& info = InfoOf(token.Name);
        switch (info.Kind) {
            case tElementKind::HeadElement:
                inHead_ = false;
                return;
            case tElementKind::Break:  // "</br>" breaks the line as "<br>" does
                if (bodyStarted_) BreakLine();
                return;
            case tElementKind::Document:
            case tElementKind::Body:
            case tElementKind::Head:
            case tElementKind::Void:
            case tElementKind::Rule:
                return;
            default:
                break;
        }
        for (std::size_t k = open_.size(); k-- > 0;) {
            if (open_[k].Name == token.Name) {
                CloseAt(k);
                return;
            }
        }
    }

    // --- elements

    void StartBody(const tToken* tag) {
        // When text was placed before a body tag arrives, the position is kept and only the style
        // and background change.
        const bool placed = anyLine_ || !line_.empty() || !word_.empty();
        tStyle document;
        tStyle s = document.Inherited();
        s.Margins = {kBodyMargin, kBodyMargin, kBodyMargin, kBodyMargin};
        if (tag) {
            if (const std::string* v = tag->Attribute("bgcolor"))
                if (auto c = ParseColor(*v)) s.Background = *c;
            for (const char* name : {"text", "color"})
                if (const std::string* v = tag->Attribute(name))
                    if (auto c = ParseColor(*v)) s.Color = *c;
            // Lengths are clamped to [0, kMaxMargin]. The calls below run in order, so leftmargin
            // overrides the left side that marginwidth set.
            auto margin = [&](const char* name, std::initializer_list<int*> sides) {
                if (const std::string* v = tag->Attribute(name))
                    if (auto px = ParseLength(*v, s.Font.Height))
                        for (int* side : sides) *side = std::clamp(*px, 0, kMaxMargin);
            };
            margin("marginwidth", {&s.Margins.Left, &s.Margins.Right});
            margin("marginheight", {&s.Margins.Top, &s.Margins.Bottom});
            margin("topmargin", {&s.Margins.Top});
            margin("bottommargin", {&s.Margins.Bottom});
            margin("leftmargin", {&s.Margins.Left});
            margin("rightmargin", {&s.Margins.Right});
        }
        // Sheet rules and the style attribute apply after the attributes, so they win over them.
        ApplyRules(s, document, "body", tag ? tag->Attribute("style") : nullptr);
        body_ = s;
        layout_.Ops.front().Color = s.Background.value_or(kWhite);
        if (!placed) {
            y_ = int64_t(layout_.Clip.Top) + s.Margins.Top;
            left_ = int64_t(layout_.Clip.Left) + s.Margins.Left;
            right_ = int64_t(layout_.Clip.Right) - s.Margins.Right;
            lineX_ = left_;
            // When the top margin alone reaches the clip's bottom, nothing more is laid out.
            if (y_ >= layout_.Clip.Bottom) done_ = true;
        }
        bodyStarted_ = true;
        UpdateRunStyle();
    }

    // The style sheet's declarations for the element, then its style
    // attribute; font sizes first, so that ems of the others refer to the
    // element's own font.
    void ApplyRules(tStyle& s, const tStyle& parent, std::string_view element, const std::string* styleAttribute,
                    double marginEm = 0) {
        // The rule pointers include ones into inline_, which lives until the function returns. A
        // negative marginEm leaves the margins alone; otherwise they are recomputed from the
        // element's final font. An h1 on a 16 px parent becomes 32 px, with margins lround(0.67 *
        // 32) = 21.
        std::vector<const tDeclaration*> rules;
        if (styleBudget_ > 0) rules = sheet_.For(element);
        std::vector<tDeclaration> inline_;
        if (styleAttribute && styleBudget_ > 0) inline_ = ParseDeclarations(*styleAttribute);
        for (const tDeclaration& d : inline_) rules.push_back(&d);
        std::size_t cost = 0;
        for (const tDeclaration* d : rules) cost += d->Property == "font-family" ? kFamilyCost : 1;
        // When the whole cost does not fit in the remaining budget, every rule of this element is
        // dropped and the budget becomes zero.
        if (!Spend(cost)) rules.clear();
        for (const tDeclaration* d : rules)
            if (d->Property == "font-size") ApplyDeclaration(s, parent, *d, measurer_);
        if (marginEm > 0) s.Margins.Top = s.Margins.Bottom = static_cast<int>(std::lround(marginEm * s.Font.Height));
        for (const tDeclaration* d : rules)
            if (d->Property != "font-size") ApplyDeclaration(s, parent, *d, measurer_);
    }

    // Style work left: once it is spent, style sheets, style attributes and
    // font faces no longer apply, so that no text can make the layout run
    // away with them. A page of the panel's kind needs a few hundred.
    bool Spend(std::size_t cost) {
        // After the budget is spent once, every later call with a cost above zero fails.
        if (cost > styleBudget_) {
            styleBudget_ = 0;
            return false;
        }
        styleBudget_ -= cost;
        return true;
    }

    // The left and right indents come from the table, not from the parent. bgcolor works on any
    // element; color, face and size only on font. A face costs kFamilyCost even when it resolves
    // to nothing.
    tStyle ComputeStyle(const std::string& name, const tElementInfo& info, const std::vector<tAttribute>& attributes,
                        const tStyle& parent) {
        tStyle s = parent.Inherited();
        if (info.Bold) s.Font.Bold = true;
        if (info.Italic) s.Font.Italic = true;
        if (info.Underline) s.Font.Underline = true;
        if (!info.Face.empty()) s.Font.Face = std::string(info.Face);
        if (info.SizeScale != 1)
            s.Font.Height = std::clamp(static_cast<int>(std::lround(parent.Font.Height * info.SizeScale)),
                                       kMinFontHeight, kMaxFontHeight);
        s.Margins.Left = info.IndentLeft;
        s.Margins.Right = info.IndentRight;
        const std::string* style = nullptr;
        for (const tAttribute& a : attributes) {
            if (a.Name == "style") {
                style = &a.Value;
            } else if (a.Name == "bgcolor") {
                if (auto c = ParseColor(a.Value)) s.Background = *c;
            } else if (name == "font") {
                if (a.Name == "color") {
                    if (auto c = ParseColor(a.Value)) s.Color = *c;
                } else if (a.Name == "face") {
                    if (!Spend(kFamilyCost)) continue;
                    if (auto face = ResolveFontFamily(a.Value, measurer_)) s.Font.Face = *face;
                } else if (a.Name == "size") {
                    if (auto h = FontSizeAttribute(a.Value, parent.Font.Height)) s.Font.Height = *h;
                }
            }
        }
        ApplyRules(s, parent, name, style, info.MarginEm);
        return s;
    }

    // A block ends the current line. A cell ends the word and queues a space when its row already
    // has text. When the stack is at kMaxDepth these line effects still happen, but the element
    // itself is not pushed.
    void Push(const tToken& token, const tElementInfo& info) {
        if (info.Kind == tElementKind::Block) {
            EndBlockLine();
        } else if (info.Kind == tElementKind::Cell) {
            EndWord();
            if (!line_.empty() && !pendingSpace_) {
                pendingSpace_ = true;
                spaceStyle_ = current_;
            }
            cellStart_ = true;
        }
        if (open_.size() >= kMaxDepth) return;
        tOpen e;
        e.Name = token.Name;
        e.Info = &info;
        e.Attributes = token.Attributes;
        Open(std::move(e));
    }

    // Puts an element on the stack with its style from the current one.
    void Open(tOpen e) {
        // A block's top margin collapses with any margin still pending, taking the larger. A p
        // right after a closed p with 16 px margins adds 16, not 32. The indents then narrow left_
        // and right_.
        const tStyle& parent = CurrentStyle();
        std::optional<tColor> parentBackground = open_.empty() ? std::nullopt : open_.back().RunBackground;
        e.Style = ComputeStyle(e.Name, *e.Info, e.Attributes, parent);
        e.RunBackground = e.Style.Background ? e.Style.Background : parentBackground;
        if (e.Info->Kind == tElementKind::Block) {
            pendingMargin_ = std::max<int64_t>(pendingMargin_, e.Style.Margins.Top);
            e.SavedLeft = left_;
            e.SavedRight = right_;
            left_ += e.Style.Margins.Left;
            right_ -= e.Style.Margins.Right;
        }
        open_.push_back(std::move(e));
        UpdateRunStyle();
    }

    // Closes open_[k] and everything above it; formatting elements above it
    // are opened again (up to kMaxReopened of them).
    void CloseAt(std::size_t k) {
        // Blocks popped end their line, add their bottom margin and restore the edges. The
        // formatting elements above k are collected innermost first. They are reopened from the
        // end of that list, which keeps their nesting order, and each one's style is recomputed
        // under its new parent. Element k itself is never reopened.
        std::vector<tOpen> reopen;
        while (open_.size() > k) {
            tOpen e = std::move(open_.back());
            open_.pop_back();
            if (e.Info->Kind == tElementKind::Block) {
                EndBlockLine();
                pendingMargin_ = std::max<int64_t>(pendingMargin_, e.Style.Margins.Bottom);
                left_ = e.SavedLeft;
                right_ = e.SavedRight;
            }
            if (open_.size() > k && e.Info->Formatting) reopen.push_back(std::move(e));
        }
        UpdateRunStyle();
        std::size_t count = std::min(reopen.size(), kMaxReopened);
        for (std::size_t i = count; i-- > 0;) Open(std::move(reopen[i]));
    }

    // The nearest open element that `match` accepts, looking no further
    // down than an element that `stop` accepts.
    template <typename Match, typename Stop>
    std::optional<std::size_t> Nearest(Match match, Stop stop) const {
        // Searching from the top, the match test runs before the stop test, so an element that
        // both accepts is the one found.
        for (std::size_t k = open_.size(); k-- > 0;) {
            if (match(open_[k])) return k;
            if (stop(open_[k])) return std::nullopt;
        }
        return std::nullopt;
    }

    static bool Named(const tOpen& e, std::initializer_list<std::string_view> names) {
        return std::find(names.begin(), names.end(), e.Name) != names.end();
    }

    // The search stops at any element that is not Inline, so a p outside the current block or cell
    // stays open.
    void CloseOpenParagraph() {
        auto p = Nearest([](const tOpen& e) { return e.Name == "p"; },
                         [](const tOpen& e) { return e.Info->Kind != tElementKind::Inline; });
        if (p) CloseAt(*p);
    }

    // Elements that an opening tag closes: a paragraph before a block, a
    // list item before the next, a row or cell before the next.
    void CloseImplied(const std::string& name, const tElementInfo& info) {
        // Lists and tables shield the outer items from being closed. Because li and tr are blocks,
        // they also close an open paragraph.
        std::optional<std::size_t> k;
        if (name == "li") {
            k = Nearest([](const tOpen& e) { return e.Name == "li"; },
                        [](const tOpen& e) { return Named(e, {"ul", "ol", "table"}); });
        } else if (name == "tr") {
            k = Nearest([](const tOpen& e) { return e.Name == "tr"; },
                        [](const tOpen& e) { return e.Name == "table"; });
        } else if (info.Kind == tElementKind::Cell) {
            k = Nearest([](const tOpen& e) { return Named(e, {"td", "th"}); },
                        [](const tOpen& e) { return Named(e, {"tr", "table"}); });
        }
        if (k) CloseAt(*k);
        if (info.Kind == tElementKind::Block) CloseOpenParagraph();
    }

    // --- text

    void AddText(std::string_view text) {
        // A run of whitespace collapses into one pending space that takes the style of its first
        // character. Control bytes are dropped. A no-break space becomes ' ' inside the word, so
        // it never breaks the line. A word is cut every kMaxWordLength bytes.
        for (char c : text) {
            if (done_) return;
            if (IsSpace(c)) {
                EndWord();
                if (!pendingSpace_) {
                    pendingSpace_ = true;
                    spaceStyle_ = current_;
                }
                continue;
            }
            auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7F) continue;
            // A change of style in the middle of a word starts a new fragment, so one word can mix
            // fonts.
            if (word_.empty() || !(word_.back().Style == current_)) word_.push_back({current_, {}});
            word_.back().Text += c == kNoBreakSpace ? ' ' : c;
            if (++wordBytes_ >= kMaxWordLength) EndWord();
        }
    }

    // Places the word gathered so far on the line, or on a new line when it
    // does not fit.
    void EndWord() {
        // With lineX_ at 100, a space of 4, a word of 50 and right_ at 150, the total 154 exceeds
        // 150, so the word wraps and the space is dropped. A word wider than an empty line is
        // still placed and runs past the edge.
        if (word_.empty()) return;
        std::vector<tTextSize> sizes;
        int64_t total = 0;
        for (const tFragment& f : word_) {
            sizes.push_back(Measure(f.Style.Font, f.Text));
            total += sizes.back().Width;
        }
        bool space = pendingSpace_ && !line_.empty();
        int64_t spaceWidth = space ? SpaceSize(spaceStyle_.Font).Width : 0;
        if (!line_.empty() && (lineX_ + spaceWidth + total > right_ || line_.size() >= kMaxLineRuns)) {
            FinishLine();
            space = false;
            spaceWidth = 0;
        }
        if (!done_ && line_.empty()) StartLine();
        if (!done_) {
            int64_t x = lineX_ + spaceWidth;
            for (std::size_t i = 0; i < word_.size(); ++i) {
                tFragment& f = word_[i];
                bool spaceBefore = i == 0 && space;
                // A fragment joins the previous run only when the style is the same, it does not
                // begin a cell, and any space before it has that style too. Otherwise it becomes a
                // new run at x, which already includes the space's width.
                bool join = !(i == 0 && cellStart_) && (!spaceBefore || spaceStyle_ == f.Style);
                if (!line_.empty() && line_.back().Style == f.Style && join) {
                    tLineRun& run = line_.back();
                    if (spaceBefore) run.Text += ' ';
                    run.Text += f.Text;
                    run.Width = x + sizes[i].Width - run.X;
                    run.Height = std::max<int64_t>(run.Height, sizes[i].Height);
                } else {
                    line_.push_back({std::move(f.Style), std::move(f.Text), x, sizes[i].Width, sizes[i].Height});
                }
                x += sizes[i].Width;
            }
            lineX_ = x;
        }
        word_.clear();
        wordBytes_ = 0;
        pendingSpace_ = false;
        cellStart_ = false;
    }

    // Margins count only after the first line, so margins gathered before any text do not push the
    // page down; the body's top margin is already in y_.
    void StartLine() {
        if (anyLine_) y_ += pendingMargin_;
        pendingMargin_ = 0;
        lineX_ = left_;
        if (y_ >= layout_.Clip.Bottom) done_ = true;
    }

    // Runs are aligned at the bottom of the line. With a line height of 20, a run of 14 starts 6
    // pixels lower. Room for a fill and a text is needed before each run, or layout stops.
    void FinishLine() {
        if (line_.empty()) return;
        int64_t height = 0;
        for (const tLineRun& r : line_) height = std::max(height, r.Height);
        for (tLineRun& r : line_) {
            if (layout_.Ops.size() + 2 > kMaxPaintOps) {
                done_ = true;
                break;
            }
            int64_t top = y_ + height - r.Height;
            tRect box{ToInt32(r.X), ToInt32(top), ToInt32(r.X + r.Width), ToInt32(top + r.Height)};
            if (r.Style.Background) {
                tPaintOp fill;
                fill.Box = box;
                fill.Color = *r.Style.Background;
                layout_.Ops.push_back(std::move(fill));
            }
            tPaintOp text;
            text.Kind = tPaintOp::tKind::Text;
            text.Box = box;
            text.Color = r.Style.Color;
            text.Font = std::move(r.Style.Font);
            text.Text = std::move(r.Text);
            layout_.Ops.push_back(std::move(text));
        }
        line_.clear();
        y_ += height;
        anyLine_ = true;
        if (y_ >= layout_.Clip.Bottom) done_ = true;
    }

    // A line break: ends the line, or makes an empty line of the current
    // font's height when the line is empty.
    void BreakLine() {
        // On an empty line a break adds the height of a space in the current font, so "<br><br>"
        // leaves one blank line.
        EndWord();
        if (!line_.empty()) {
            FinishLine();
        } else if (!done_) {
            StartLine();
            y_ += SpaceSize(current_.Font).Height;
            anyLine_ = true;
            if (y_ >= layout_.Clip.Bottom) done_ = true;
        }
        pendingSpace_ = false;
    }

    void EndBlockLine() {
        EndWord();
        FinishLine();
        pendingSpace_ = false;
    }

    tLayout layout_;
    tTextMeasurer& measurer_;
    tStyleSheet sheet_;
    tStyle body_;
    std::vector<tOpen> open_;
    tRunStyle current_;
    bool inHead_ = false;
    bool bodyStarted_ = false;
    bool bodyTagSeen_ = false;
    // Once set, no more text is placed and the token loop in Run stops.
    bool done_ = false;
    bool anyLine_ = false;  // a line has been laid out: vertical margins count from now on

    // y_ is the top of the line being built; left_ and right_ are the current content edges.
    int64_t y_ = 0;
    int64_t left_ = 0;
    int64_t right_ = 0;
    // The largest of the vertical margins met since the last line, added before the next line
    // starts.
    int64_t pendingMargin_ = 0;

    std::vector<tLineRun> line_;
    int64_t lineX_ = 0;
    std::vector<tFragment> word_;
    std::size_t wordBytes_ = 0;
    bool pendingSpace_ = false;
    tRunStyle spaceStyle_;
    bool cellStart_ = false;  // the next word begins a table cell: a run of its own

    std::size_t styleBudget_ = kStyleBudget;
    std::optional<tFontSpec> spaceFont_;
    tTextSize spaceSize_;
};

}  // namespace

tLayout LayoutHtml(std::string_view html, const tRect& rect, tTextMeasurer& measurer) {
    return tLayoutBuilder(rect, measurer).Run(html);
}

}  // namespace vx::htmdraw

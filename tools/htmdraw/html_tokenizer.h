// The HTML text split into tokens: text, start tags with their attributes,
// end tags, and the raw content of script, style and title elements. The
// tokenizer forgives everything a browser forgives and never fails: a "<"
// that opens no tag is text, a tag cut off by the end of the text is
// dropped, comments and declarations ("<!...>", "<?...>") are skipped.
//
// Names are lower-cased. Entities are decoded in text and attribute values
// (&nbsp; becomes the byte 0xA0; a numeric entity without a Windows-1251
// byte becomes "?"). Every part of a token has a size limit (kMax...);
// whatever lies beyond it is read over and dropped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vx::htmdraw {

inline constexpr std::size_t kMaxTagName = 32;
inline constexpr std::size_t kMaxAttributeName = 64;
inline constexpr std::size_t kMaxAttributeValue = 2048;
inline constexpr std::size_t kMaxAttributes = 16;
inline constexpr std::size_t kMaxRawText = 64 * 1024;

inline constexpr char kNoBreakSpace = '\xA0';

struct tAttribute {
    std::string Name;
    std::string Value;
};

struct tToken {
    enum class tKind { Text, StartTag, EndTag, RawText };
    tKind Kind = tKind::Text;
    std::string Name;  // the element (start and end tags, raw text)
    std::string Text;  // decoded text, or the raw content
    std::vector<tAttribute> Attributes;
    bool SelfClosing = false;

    // The value of an attribute, or nullptr when the tag has none of that name.
    const std::string* Attribute(std::string_view name) const;
};

class tHtmlTokenizer {
public:
    explicit tHtmlTokenizer(std::string_view html) : html_(html) {}

    // The next token; false at the end of the text.
    bool Next(tToken& token);

private:
    bool ReadTag(tToken& token);
    void ReadAttributes(tToken& token);
    void SkipUntil(std::string_view end);
    void ReadRawText(tToken& token, const std::string& element);

    std::string_view html_;
    std::size_t pos_ = 0;
    std::string rawElement_;  // set after a start tag of script, style or title
};

// Text with its entities decoded.
std::string DecodeEntities(std::string_view text);

}  // namespace vx::htmdraw

/*
 * Checks two pieces of the template-field code. One is the help text the blank class lists for its
 * fields. The other is StoreText, which writes a text value into an area laid out as a kind byte,
 * a 16-bit length and then the data. The length holds the capacity on the way in and the bytes
 * written on the way out.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "blank/template_fields.h"
#include "platform/cp1251.h"
#include "support/test_kind.h"

namespace vx {
namespace {

TEST(TemplateFields, BaseHelpTextIsElevenPaddedLines) {
    // Each field name is padded with blanks to 13 characters before its caption. The lines are
    // joined by CR LF with no break after the last.
    const std::string expected = std::string(
        "%NORDER      Номер заказа\r\n"
        "%PAYMTYPE    Тип бланка\r\n"
        "%NOW         Текущие дата и время\r\n"
        "%ORDERTIME   Время создания бланка\r\n"
        "%PROCTIME    Заказанное время разговора\r\n"
        "%CLOSETIME   Время закрытия бланка\r\n"
        "%STATUS      Статус заказа\r\n"
        "%CUROPER     ID оператора, работающего с бланком\r\n"
        "%FIRSTOPER   ID оператора, создавшего бланк\r\n"
        "%LASTOPER    ID последнего оператора, работавшего с бланком\r\n"
        "%HISTORY     История исполнения заказа"_cp);
    EXPECT_EQ(test::TestBlankClass().GetFieldHelp(0), expected);
}

TEST(TemplateFields, StoreValueKeepsToCapacityAndArea) {
    struct Case {
        uint16_t capacity;
        std::size_t areaSize;
        std::string_view data;
        uint16_t written;
    };
    // The bytes written are the smallest of the capacity, the room after the three header bytes
    // and the data length. An area of 5 leaves room for 2 of "abc".
    const Case cases[] = {
        {10, 13, "abc", 3},    // fits
        {2, 13, "abc", 2},     // capacity cuts
        {10, 5, "abc", 2},     // the area itself is smaller than the capacity claims
        {10, 13, "", 0},
    };
    for (const auto& c : cases) {
        // The buffer is two bytes longer than the span passed in and filled with 0xEE, so a write
        // past the area shows at area[areaSize].
        std::vector<uint8_t> area(c.areaSize + 2, 0xEE);
        std::memcpy(&area[1], &c.capacity, 2);
        StoreText(std::span<uint8_t>(area.data(), c.areaSize), c.data);
        EXPECT_EQ(area[0], kValueText);
        uint16_t written;
        std::memcpy(&written, &area[1], 2);
        EXPECT_EQ(written, c.written) << c.capacity << "/" << c.areaSize;
        EXPECT_EQ(area[c.areaSize], 0xEE);  // nothing past the area
    }
    std::vector<uint8_t> tiny(2, 0xEE);
    // Two bytes cannot hold the kind byte and the length, so the area stays as it was.
    StoreText(tiny, "x");  // no room for kind and length: nothing written
    EXPECT_EQ(tiny, (std::vector<uint8_t>{0xEE, 0xEE}));
}

}  // namespace
}  // namespace vx

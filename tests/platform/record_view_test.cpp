// The bounds-checked view of host records, shared by the plug-in and the
// simulated host.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/record_view.h"

namespace vx {
namespace {

TEST(RecordView, RefusesEveryAccessOutsideTheRecord) {
    std::vector<uint8_t> buf(16, 0);
    RecordView view(buf.data(), 12);
    EXPECT_NO_THROW(view.SetI32(8, 1));
    EXPECT_THROW(view.SetI32(9, 1), RecordBoundsError);
    EXPECT_THROW(view.Byte(12), RecordBoundsError);
    EXPECT_THROW(view.Bytes(4, 0xFFFFFFFFu), RecordBoundsError);
    EXPECT_THROW(view.CharArray(10, 4), RecordBoundsError);
    EXPECT_THROW(view.SetCharArray(10, 8, "abcdef"), RecordBoundsError);
    EXPECT_EQ(buf[12], 0);
    EXPECT_FALSE(view.Area(4, 10));
    EXPECT_FALSE(view.Area(-1, 0));
    EXPECT_FALSE(view.Area(1, -1));
    ASSERT_TRUE(view.Area(2, 10));
    EXPECT_EQ(view.Area(0, 12)->size(), 0u);
    // Lengths and offsets from a host's int32 fields, and a capacity plus its
    // NUL, never wrap into the record.
    EXPECT_FALSE(view.Area(int64_t(INT32_MAX) + 1, 0));
    EXPECT_FALSE(view.Area(INT32_MIN, 4));
    EXPECT_FALSE(view.Area(4, INT32_MIN));
    EXPECT_FALSE(view.Area(4, INT32_MAX));
    EXPECT_THROW(view.Sub(8, 5), RecordBoundsError);
    EXPECT_EQ(view.Sub(8, 4).Size(), 4u);
    EXPECT_THROW(view.Need(13), RecordBoundsError);
    EXPECT_NO_THROW(view.Need(12));
}

TEST(RecordView, OfRecordTakesTheSizeTheRecordGives) {
    EXPECT_THROW(RecordView::OfRecord(nullptr), RecordBoundsError);
    std::vector<uint8_t> buf(16, 0);
    OutRecord built(10);
    EXPECT_EQ(RecordView::OfRecord(built.Data()).Size(), 10u);
    buf[0] = 3;  // too short for its own Size field
    EXPECT_THROW(RecordView::OfRecord(buf.data()), RecordBoundsError);
}

TEST(RecordView, TextFieldsAreCutToTheirCapacity) {
    std::vector<uint8_t> buf(16, 0xFF);
    RecordView view(buf.data(), 16);
    view.SetCharArray(0, 4, "abcdef");  // three characters and a NUL
    EXPECT_EQ(view.CharArray(0, 4), "abc");
    EXPECT_EQ(buf[3], 0);
    EXPECT_EQ(buf[4], 0xFF);

    view.SetShortString(5, 3, "wxyz");  // length byte 3, then three characters
    EXPECT_EQ(buf[5], 3);
    EXPECT_EQ(view.ShortString(5, 3), "wxy");
    EXPECT_EQ(buf[9], 0xFF);
    buf[5] = 200;  // a length byte beyond the field is taken as the field's size
    EXPECT_EQ(view.ShortString(5, 3), "wxy");

    std::vector<uint8_t> noNul(4, 'q');
    EXPECT_EQ(RecordView(noNul.data(), 4).CharArray(0, 4), "qqqq");
}

}  // namespace
}  // namespace vx

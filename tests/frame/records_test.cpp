/*
 * Tests the record helpers that the frame uses to read and write record headers. SetResultCode
 * writes a code through an optional pointer and hands the pointer back. InitRecord writes only a
 * 32-bit size at the front. CheckRecordSize compares that size with a minimum and reports a code.
 * The service variants zero-fill the record and use their own numbering for results and codes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frame/records.h"

namespace vx {
namespace {

TEST(ResultCode, StoresThroughPointerAndIgnoresNull) {
    int32_t code = 5;
    EXPECT_EQ(SetResultCode(&code, 7), &code);
    EXPECT_EQ(code, 7);
    EXPECT_EQ(SetResultCode(nullptr, 7), nullptr);
}

TEST(InitRecord, WritesOnlyTheSize) {
    std::vector<uint8_t> buf(16, 0xAA);
    InitRecord(buf.data(), 0x01020304);
    // 0x01020304 lands as bytes 4, 3, 2, 1, so the size is stored little-endian in the first four
    // bytes.
    EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 4), (std::vector<uint8_t>{4, 3, 2, 1}));
    for (std::size_t i = 4; i < buf.size(); ++i) EXPECT_EQ(buf[i], 0xAA) << i;
    InitRecord(nullptr, 9);  // no effect, no crash
}

TEST(CheckRecordSize, Table) {
    struct Case {
        bool null;
        uint32_t size;
        uint32_t min;
        bool result;
        int32_t code;
    };
    // A null record fails with code 2, and a size below the minimum fails with code 7. A size at
    // or above the minimum passes with code 0. The 0xFFFFFFF0 case passes, which shows the size is
    // compared unsigned and not read as a negative number.
    const Case cases[] = {
        {true, 0, 9, false, 2},            // null record
        {false, 8, 9, false, 7},           // one byte short
        {false, 9, 9, true, 0},            // exactly enough
        {false, 0xFFFFFFF0u, 9, true, 0},  // compared unsigned
        {false, 0, 0, true, 0},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> rec(16, 0);
        InitRecord(rec.data(), c.size);
        int32_t code = -1;
        EXPECT_EQ(CheckRecordSize(c.null ? nullptr : rec.data(), c.min, &code), c.result) << c.size;
        EXPECT_EQ(code, c.code) << c.size;
        // The same call with a null code pointer must give the same result, so the code pointer is
        // optional.
        EXPECT_EQ(CheckRecordSize(c.null ? nullptr : rec.data(), c.min, nullptr), c.result);
    }
}

TEST(ServiceRecord, InitZeroFillsAndSetsSize) {
    std::vector<uint8_t> buf(12, 0xEE);
    // InitServiceRecord zero-fills exactly size bytes, writes the size at the front and returns
    // the buffer it was given.
    EXPECT_EQ(InitServiceRecord(buf.data(), 10), buf.data());
    EXPECT_EQ((std::vector<uint8_t>(buf.begin(), buf.begin() + 10)),
              (std::vector<uint8_t>{10, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(buf[10], 0xEE);  // nothing past the size
    EXPECT_EQ(InitServiceRecord(nullptr, 10), nullptr);
}

TEST(ServiceRecord, CheckSizeUsesServiceNumbering) {
    std::vector<uint8_t> rec(48, 0);
    int32_t code = -1;
    InitRecord(rec.data(), 47);
    // The service check returns an integer: 1 when the record is short or null, 0 when it is big
    // enough. It reports code 4 where CheckRecordSize reports 7.
    EXPECT_EQ(CheckServiceRecordSize(rec.data(), 48, &code), 1);
    EXPECT_EQ(code, 4);
    InitRecord(rec.data(), 48);
    EXPECT_EQ(CheckServiceRecordSize(rec.data(), 48, &code), 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(CheckServiceRecordSize(nullptr, 48, &code), 1);
    EXPECT_EQ(code, 4);
}

}  // namespace
}  // namespace vx

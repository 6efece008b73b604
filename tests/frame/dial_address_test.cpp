/*
 * Tests for the fixed-layout dial address record and the list that holds these records. They check
 * the layout by reading the raw bytes through a RecordView at the offsets of tDialAddressEntry and
 * tMsgDialAddresses, and they also check what the accessors give back. Fresh entries start with
 * set values: Channel -1, Extra1 and Extra2 -2, and zeros from Number onward. Text fields are
 * stored as length-prefixed short strings and cut to the length of their field. The list keeps its
 * first ten entries, and its image starts at the message's count field.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "frame/dial_address.h"
#include "frame/records.h"
#include "platform/cp1251.h"

namespace vx {
namespace {

// The const_cast only lets the entry's bytes fit the RecordView constructor. The tests only read
// through this view and never write.
RecordView ViewOf(const tDialAddress& entry) {
    return {const_cast<uint8_t*>(entry.Bytes().data()), sizeof(::tDialAddressEntry)};
}

TEST(DialAddress, FreshEntryIsMinusOneMinusTwoMinusTwoThenZeros) {
    tDialAddress entry;
    RecordView view = ViewOf(entry);
    EXPECT_EQ(view.I32(offsetof(tDialAddressEntry, Channel)), -1);
    EXPECT_EQ(view.I32(offsetof(tDialAddressEntry, Extra1)), -2);
    EXPECT_EQ(view.I32(offsetof(tDialAddressEntry, Extra2)), -2);
    // Everything from Number to the end of the record must be zero. That covers every text field,
    // the ServicePhone flag and the reserved bytes.
    auto rest = view.Bytes(offsetof(tDialAddressEntry, Number), sizeof(::tDialAddressEntry) - offsetof(tDialAddressEntry, Number));
    EXPECT_TRUE(std::all_of(rest.begin(), rest.end(), [](uint8_t b) { return b == 0; }));
}

TEST(DialAddress, FieldsLandAtTheirOffsetsAsShortStrings) {
    tDialAddress entry;
    entry.SetChannel(7);
    entry.SetExtra1(15);
    entry.SetExtra2(16);
    entry.SetNumber("4951234567");
    entry.SetServicePhone(true);
    // The 120 characters do not fit, so the first 100 are kept and the length byte reads 100, as
    // the checks on Caption below show.
    entry.SetCaption(std::string(120, 'c'));  // cut to 100
    entry.SetPlace("Москва"_cp);
    entry.SetShownNumber("123-45-67");
    entry.SetName("Иванов И.И."_cp);

    RecordView view = ViewOf(entry);
    EXPECT_EQ(view.I32(offsetof(tDialAddressEntry, Channel)), 7);
    EXPECT_EQ(view.I32(offsetof(tDialAddressEntry, Extra1)), 15);
    EXPECT_EQ(view.I32(offsetof(tDialAddressEntry, Extra2)), 16);
    // The first byte of a short string is its length: "4951234567" has 10 characters.
    EXPECT_EQ(view.Byte(offsetof(tDialAddressEntry, Number)), 10);
    EXPECT_EQ(view.ShortString(offsetof(tDialAddressEntry, Number), 32), "4951234567");
    EXPECT_EQ(view.Byte(offsetof(tDialAddressEntry, ServicePhone)), 1);
    EXPECT_EQ(view.Byte(offsetof(tDialAddressEntry, Caption)), 100);
    EXPECT_EQ(view.ShortString(offsetof(tDialAddressEntry, Caption), 100), std::string(100, 'c'));
    EXPECT_EQ(view.ShortString(offsetof(tDialAddressEntry, Place), 50), "Москва"_cp);
    EXPECT_EQ(view.ShortString(offsetof(tDialAddressEntry, ShownNumber), 50), "123-45-67");
    EXPECT_EQ(view.ShortString(offsetof(tDialAddressEntry, Name), 50), "Иванов И.И."_cp);
    auto reserved = view.Bytes(offsetof(tDialAddressEntry, Reserved), sizeof(tDialAddressEntry::Reserved));
    EXPECT_TRUE(std::all_of(reserved.begin(), reserved.end(), [](uint8_t b) { return b == 0; }));

    EXPECT_EQ(entry.Number(), "4951234567");
    EXPECT_TRUE(entry.IsServicePhone());
    EXPECT_EQ(entry.Caption(), std::string(100, 'c'));
    EXPECT_EQ(entry.Name(), "Иванов И.И."_cp);
    // Turning the entry into bytes and back must give an equal entry, so every field survives the
    // trip through the raw record.
    EXPECT_EQ(tDialAddress::FromBytes(entry.Bytes()), entry);
}

TEST(DialAddress, AShorterTextLeavesNothingOfTheLongerOne) {
    tDialAddress entry;
    entry.SetNumber("84951234567");
    entry.SetNumber("02");
    // The entry must equal one that only ever held "02". Setting a shorter number must therefore
    // clear the bytes past its length that the eleven-digit number had filled.
    EXPECT_EQ(entry, [] {
        tDialAddress e;
        e.SetNumber("02");
        return e;
    }());
}

tDialAddress Numbered(int i) {
    tDialAddress entry;
    entry.SetNumber(std::to_string(i));
    return entry;
}

TEST(DialAddressList, KeepsAtMostTenAndNeverFillsTheEleventhSlot) {
    tRMTDialAddressList list;
    // Twelve entries are added, and the last two are dropped. The list keeps the first ten it
    // gets, in order, so slot 9 holds "9".
    for (int i = 0; i < 12; ++i) list.Add(Numbered(i));
    EXPECT_EQ(list.GetCount(), 10);
    ASSERT_NE(list.GetEntry(9), nullptr);
    EXPECT_EQ(list.GetEntry(9)->Number(), "9");
    // Indexes past the count, and negative ones, give nullptr instead of an entry.
    EXPECT_EQ(list.GetEntry(10), nullptr);
    EXPECT_EQ(list.GetEntry(-1), nullptr);

    auto image = list.GetImage();
    // Slots in the image sit at Entries minus kImageAt plus slot times the entry size. The checks
    // below reach through an eleventh slot, which stays zero because Add stops at ten.
    static_assert(tRMTDialAddressList::kImageSize == 4415);
    // The image is the list's part of message 0x3001F, from its count on.
    constexpr uint32_t kImageAt = offsetof(tMsgDialAddresses, Count);
    RecordView view(image.data(), static_cast<uint32_t>(image.size()));
    EXPECT_EQ(view.I32(offsetof(tMsgDialAddresses, Count) - kImageAt), 10);
    for (uint32_t slot = 0; slot < 10; ++slot) {
        auto bytes = view.Bytes(offsetof(tMsgDialAddresses, Entries) - kImageAt + slot * sizeof(tDialAddressEntry),
                                sizeof(tDialAddressEntry));
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), Numbered(int(slot)).Bytes().begin()));
    }
    auto eleventh = view.Bytes(offsetof(tMsgDialAddresses, Entries) - kImageAt + 10 * sizeof(tDialAddressEntry),
                               sizeof(tDialAddressEntry));
    EXPECT_TRUE(std::all_of(eleventh.begin(), eleventh.end(), [](uint8_t b) { return b == 0; }));
}

TEST(DialAddressList, ClearForgetsTheEntriesButTheImageKeepsTheSlots) {
    tRMTDialAddressList list;
    list.Add(Numbered(1));
    list.Add(Numbered(2));
    // Clear only resets the count. The slot bytes stay in the image, so slot 0 still reads "1"
    // below.
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetEntry(0), nullptr);
    auto image = list.GetImage();
    RecordView view(image.data(), static_cast<uint32_t>(image.size()));
    constexpr uint32_t kImageAt = offsetof(tMsgDialAddresses, Count);  // the image starts at the count
    EXPECT_EQ(view.I32(offsetof(tMsgDialAddresses, Count) - kImageAt), 0);
    EXPECT_EQ(view.ShortString(offsetof(tMsgDialAddresses, Entries) - kImageAt + offsetof(tDialAddressEntry, Number), 32),
              "1");

    // After Clear, Add starts again at slot 0 and writes over the entry that was left there.
    list.Add(Numbered(3));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetEntry(0)->Number(), "3");
}

}  // namespace
}  // namespace vx

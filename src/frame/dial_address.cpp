/*
 * Gives typed access to a fixed-size byte image of ::tDialAddressEntry, and packs up to ten such
 * images into the list image the host receives. Nearly every getter and setter goes through
 * ReadI32/WriteI32 or ReadShort/WriteShort, which wrap image_ in a RecordView sized to one entry.
 * Field positions come from offsetof on the wire struct, so the layout is defined in one place.
 * The list keeps count_ apart from its fixed slots, and GetImage writes that count followed by
 * every slot, used or not.
 */
#include "frame/dial_address.h"

#include <algorithm>
#include <cstring>

#include "frame/records.h"

namespace vx {

namespace {
// The image seen through the record view, so every field access is bounds-checked.
RecordView ViewOf(const tDialAddress::Image& image) {
    // The const_cast lets const readers and writers share one view type. The view spans exactly
    // one entry, so the view checks an offset past the entry instead of it reaching memory beyond
    // image_.
    return {const_cast<uint8_t*>(image.data()), sizeof(::tDialAddressEntry)};
}
}  // namespace

// image_{} zeroes every byte first, so all strings start empty and the service flag false; only
// the three integer fields then get their non-zero defaults.
tDialAddress::tDialAddress() : image_{} {
    WriteI32(offsetof(::tDialAddressEntry, Channel), kNoChannel);
    WriteI32(offsetof(::tDialAddressEntry, Extra1), kExtraNotSet);
    WriteI32(offsetof(::tDialAddressEntry, Extra2), kExtraNotSet);
}

// ZeroTag selects the private constructor that skips the -1/-2 defaults. Such an entry compares
// unequal to a default-constructed one, since Channel is 0 rather than -1.
tDialAddress tDialAddress::Zeroed() { return tDialAddress(ZeroTag{}); }

tDialAddress tDialAddress::FromBytes(std::span<const uint8_t> bytes) {
    // Longer input is accepted and its tail ignored; only shorter input throws.
    if (bytes.size() < sizeof(::tDialAddressEntry)) throw RecordBoundsError("dial-address image too short");
    // Starting from the zero image does not matter here, because memcpy overwrites every byte of
    // it.
    tDialAddress entry(ZeroTag{});
    std::memcpy(entry.image_.data(), bytes.data(), sizeof(::tDialAddressEntry));
    return entry;
}

int32_t tDialAddress::ReadI32(uint32_t off) const { return ViewOf(image_).I32(off); }
void tDialAddress::WriteI32(uint32_t off, int32_t value) { ViewOf(image_).SetI32(off, value); }

std::string tDialAddress::ReadShort(uint32_t off, uint32_t maxLen) const {
    return ViewOf(image_).ShortString(off, maxLen);
}

void tDialAddress::WriteShort(uint32_t off, uint32_t maxLen, std::string_view text) {
    RecordView view = ViewOf(image_);
    // Clears maxLen + 1 bytes, the whole field, since each k*Len is the field size less one.
    // Writing "12" after "12345" therefore leaves no trailing "345".
    view.Fill(off, maxLen + 1, 0);
    view.SetShortString(off, maxLen, text);
}

int32_t tDialAddress::Channel() const { return ReadI32(offsetof(::tDialAddressEntry, Channel)); }
void tDialAddress::SetChannel(int32_t channel) { WriteI32(offsetof(::tDialAddressEntry, Channel), channel); }
int32_t tDialAddress::Extra1() const { return ReadI32(offsetof(::tDialAddressEntry, Extra1)); }
void tDialAddress::SetExtra1(int32_t value) { WriteI32(offsetof(::tDialAddressEntry, Extra1), value); }
int32_t tDialAddress::Extra2() const { return ReadI32(offsetof(::tDialAddressEntry, Extra2)); }
void tDialAddress::SetExtra2(int32_t value) { WriteI32(offsetof(::tDialAddressEntry, Extra2), value); }

std::string tDialAddress::Number() const { return ReadShort(offsetof(::tDialAddressEntry, Number), kNumberLen); }
void tDialAddress::SetNumber(std::string_view text) { WriteShort(offsetof(::tDialAddressEntry, Number), kNumberLen, text); }

// Any non-zero byte reads as true, while the setter stores only 1 or 0.
bool tDialAddress::IsServicePhone() const { return image_[offsetof(::tDialAddressEntry, ServicePhone)] != 0; }
void tDialAddress::SetServicePhone(bool value) { image_[offsetof(::tDialAddressEntry, ServicePhone)] = value ? 1 : 0; }

std::string tDialAddress::Caption() const { return ReadShort(offsetof(::tDialAddressEntry, Caption), kCaptionLen); }
void tDialAddress::SetCaption(std::string_view text) { WriteShort(offsetof(::tDialAddressEntry, Caption), kCaptionLen, text); }
std::string tDialAddress::Place() const { return ReadShort(offsetof(::tDialAddressEntry, Place), kPlaceLen); }
void tDialAddress::SetPlace(std::string_view text) { WriteShort(offsetof(::tDialAddressEntry, Place), kPlaceLen, text); }
std::string tDialAddress::ShownNumber() const { return ReadShort(offsetof(::tDialAddressEntry, ShownNumber), kShownNumberLen); }
void tDialAddress::SetShownNumber(std::string_view text) {
    WriteShort(offsetof(::tDialAddressEntry, ShownNumber), kShownNumberLen, text);
}
std::string tDialAddress::Name() const { return ReadShort(offsetof(::tDialAddressEntry, Name), kNameLen); }
void tDialAddress::SetName(std::string_view text) { WriteShort(offsetof(::tDialAddressEntry, Name), kNameLen, text); }

// Zeroed slots make the unused part of GetImage all zeros until something is added.
tRMTDialAddressList::tRMTDialAddressList() { slots_.fill(tDialAddress::Zeroed()); }

void tRMTDialAddressList::Add(const tDialAddress& entry) {
    // Entries past the tenth are dropped without notice, so Add never fills the eleventh slot.
    if (count_ >= kMaxCount) return;
    slots_[static_cast<std::size_t>(count_)] = entry;
    ++count_;
}

tDialAddress* tRMTDialAddressList::GetEntry(int32_t i) {
    // Bounds are checked against count_, not kSlotCount. After Clear, slots keep stale bytes but
    // cannot be reached through GetEntry.
    if (i < 0 || i >= count_) return nullptr;
    return &slots_[static_cast<std::size_t>(i)];
}

const tDialAddress* tRMTDialAddressList::GetEntry(int32_t i) const {
    // Reuses the non-const overload for its bounds check; that overload only returns a pointer and
    // changes nothing.
    return const_cast<tRMTDialAddressList*>(this)->GetEntry(i);
}

std::array<uint8_t, tRMTDialAddressList::kImageSize> tRMTDialAddressList::GetImage() const {
    std::array<uint8_t, kImageSize> image{};
    // The image is tMsgDialAddresses from its Count on.
    constexpr uint32_t kImageAt = offsetof(tMsgDialAddresses, Count);
    RecordView view(image.data(), kImageSize);
    view.SetI32(offsetof(tMsgDialAddresses, Count) - kImageAt, count_);
    // Copies all kSlotCount slots, including those past count_, which still hold whatever they
    // held before a Clear.
    for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
        const auto& bytes = slots_[slot].Bytes();
        auto dest = view.Bytes(offsetof(tMsgDialAddresses, Entries) - kImageAt + slot * sizeof(::tDialAddressEntry),
                               sizeof(::tDialAddressEntry));
        std::copy(bytes.begin(), bytes.end(), dest.begin());
    }
    return image;
}

}  // namespace vx

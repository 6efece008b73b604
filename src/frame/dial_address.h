// Dial addresses: the numbers offered for dialling one party of a blank.
//
// An entry is a packed 401-byte wire image; it travels to and from the host
// in the call requests that read and set a call's dial address, and a list of
// them goes to the host when it asks a blank for the addresses of a party.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "vexorin/messages.h"

namespace vx {

class tDialAddress {
public:
    // Text lengths of the short strings of the image.
    static constexpr uint32_t kNumberLen = sizeof(::tDialAddressEntry::Number) - 1;
    static constexpr uint32_t kCaptionLen = sizeof(::tDialAddressEntry::Caption) - 1;
    static constexpr uint32_t kPlaceLen = sizeof(::tDialAddressEntry::Place) - 1;
    static constexpr uint32_t kShownNumberLen = sizeof(::tDialAddressEntry::ShownNumber) - 1;
    static constexpr uint32_t kNameLen = sizeof(::tDialAddressEntry::Name) - 1;

    static constexpr int32_t kNoChannel = -1;
    static constexpr int32_t kExtraNotSet = -2;

    using Image = std::array<uint8_t, sizeof(::tDialAddressEntry)>;

    // A fresh entry: channel -1, both extra values -2, every other byte zero.
    tDialAddress();
    // An entry of all zeros (an unused slot of a list).
    static tDialAddress Zeroed();
    // The entry whose image is the first kSize bytes of `bytes` (which must
    // hold at least that many).
    static tDialAddress FromBytes(std::span<const uint8_t> bytes);

    const Image& Bytes() const { return image_; }

    int32_t Channel() const;
    void SetChannel(int32_t channel);
    int32_t Extra1() const;
    void SetExtra1(int32_t value);
    int32_t Extra2() const;
    void SetExtra2(int32_t value);
    std::string Number() const;
    void SetNumber(std::string_view text);
    bool IsServicePhone() const;
    void SetServicePhone(bool value);
    std::string Caption() const;
    void SetCaption(std::string_view text);
    std::string Place() const;
    void SetPlace(std::string_view text);
    std::string ShownNumber() const;
    void SetShownNumber(std::string_view text);
    std::string Name() const;
    void SetName(std::string_view text);

    friend bool operator==(const tDialAddress&, const tDialAddress&) = default;

private:
    struct ZeroTag {};
    explicit tDialAddress(ZeroTag) : image_{} {}
    int32_t ReadI32(uint32_t off) const;
    void WriteI32(uint32_t off, int32_t value);
    std::string ReadShort(uint32_t off, uint32_t maxLen) const;
    // Writes the text cut to maxLen and clears the rest of the field, so an
    // entry never carries leftovers of a longer earlier text.
    void WriteShort(uint32_t off, uint32_t maxLen, std::string_view text);

    Image image_;
};

// The dial addresses of one party of a blank: at most 10 in use, in eleven
// slots of which the last is never filled.
class tRMTDialAddressList {
public:
    static constexpr int32_t kMaxCount = 10;
    static constexpr uint32_t kSlotCount = sizeof(tMsgDialAddresses::Entries) / sizeof(::tDialAddressEntry);  // 11
    // Count (int32) followed by the eleven slots, as the host receives it.
    static constexpr uint32_t kImageSize = sizeof(tMsgDialAddresses) - offsetof(tMsgDialAddresses, Count);  // 4415

    tRMTDialAddressList();

    // Count := 0; the slots keep their bytes.
    void Clear() { count_ = 0; }
    // Copies the entry into the next free slot; ignored when 10 are in use.
    void Add(const tDialAddress& entry);
    int32_t GetCount() const { return count_; }
    // The entry in slot i when 0 <= i < Count, otherwise null.
    tDialAddress* GetEntry(int32_t i);
    const tDialAddress* GetEntry(int32_t i) const;

    // Count and all eleven slots exactly as they are.
    std::array<uint8_t, kImageSize> GetImage() const;

private:
    int32_t count_ = 0;
    std::array<tDialAddress, kSlotCount> slots_;
};

}  // namespace vx

// The choices of a fuzz target's run: taken from the fuzzer's bytes while
// they last, then from a generator seeded with the whole input. So every
// input, however short, plays a whole run (the fuzzer's mutations steer its
// beginning, and a new input is a new run), and the same input always plays
// the same run. The calls are those of FuzzedDataProvider that the targets
// use; bytes are taken from the front.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace vx::fuzz {

class tSteer {
public:
    tSteer(const uint8_t* data, std::size_t size) : data_(data), size_(size), random_(Seed(data, size)) {}

    // Bytes of the input not taken yet.
    std::size_t remaining_bytes() const { return size_ - at_; }
    // Choices taken from the input's bytes, and from the generator.
    std::size_t FromInput() const { return fromInput_; }
    std::size_t FromGenerator() const { return fromGenerator_; }

    template <class T>
    T ConsumeIntegralInRange(T min, T max) {
        static_assert(std::is_integral_v<T>);
        if (min >= max) return min;
        using U = std::make_unsigned_t<T>;
        const uint64_t range = uint64_t(U(max) - U(min));
        uint64_t value = 0;
        bool input = false;
        for (uint64_t left = range; left != 0; left >>= 8) {
            value = (value << 8) | NextByte(input);
        }
        if (input)
            ++fromInput_;
        else
            ++fromGenerator_;
        if (range != std::numeric_limits<uint64_t>::max()) value %= range + 1;
        return T(U(min) + U(value));
    }

    template <class T>
    T ConsumeIntegral() {
        return ConsumeIntegralInRange<T>(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    }

    bool ConsumeBool() { return (ConsumeIntegral<uint8_t>() & 1) != 0; }

    template <class T, std::size_t N>
    T PickValueInArray(const T (&values)[N]) {
        return values[ConsumeIntegralInRange<std::size_t>(0, N - 1)];
    }

    template <class T>
    std::vector<T> ConsumeBytes(std::size_t n) {
        std::vector<T> out(n);
        bool input = false;
        for (auto& b : out) b = T(NextByte(input));
        return out;
    }

    // Up to `max` characters; a backslash followed by another ends the string
    // early (FuzzedDataProvider's convention), so the fuzzer can make it short.
    std::string ConsumeRandomLengthString(std::size_t max) {
        std::string out;
        bool input = false;
        while (out.size() < max) {
            char c = char(NextByte(input));
            if (c == '\\') {
                c = char(NextByte(input));
                if (c != '\\') break;
            }
            out.push_back(c);
        }
        return out;
    }

private:
    static uint64_t Seed(const uint8_t* data, std::size_t size) {
        uint64_t h = 1469598103934665603ull;  // FNV-1a
        for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
        return h;
    }
    uint8_t NextByte(bool& fromInput) {
        if (at_ < size_) {
            fromInput = true;
            return data_[at_++];
        }
        return uint8_t(random_());
    }

    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    std::mt19937_64 random_;
    std::size_t fromInput_ = 0;
    std::size_t fromGenerator_ = 0;
};

}  // namespace vx::fuzz

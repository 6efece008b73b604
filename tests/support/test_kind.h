// A blank kind for frame tests: it records when its blanks are freed, and a
// fixture that registers it in place of the library's kind for one test.
#pragma once

#include <string>
#include <vector>

#include "blank/blank_class.h"
#include "blank/rmt_blank.h"
#include "support/test_window.h"

namespace vx::test {

class TestBlank : public tRMTBlank {
public:
    using tRMTBlank::tRMTBlank;
    ~TestBlank() override;
    const tBlankClass& Class() const override;

    bool LoadFromBuffer(const char* data, int32_t length, int32_t& code) override;
    bool CanArchive() override { return AllowArchive; }
    bool AllowArchive = true;

    // Host handles of the blanks freed so far, in order.
    static std::vector<vx_handle_t>& Freed();
    // LoadFromBuffer refuses this text.
    static constexpr const char* kBadText = "bad";
};

class TestBlankClass : public tRMTBlankClass {
public:
    int32_t GetKindId() const override { return 77; }
    const char* GetKindName() const override { return "Test"; }
    std::string DescribeData(std::string_view) const override { return {}; }
    std::unique_ptr<tRMTBlank> Create(vx_handle_t hostHandle, vx_handle_t sessionHandle, int32_t low,
                                      int32_t high) const override {
        return std::make_unique<TestBlank>(hostHandle, sessionHandle, low, high);
    }
};

// Registers a blank kind with a window class (the stand-in window when none
// is given) for the lifetime of the object and puts the previous
// registration back afterwards; a null kind leaves the registration alone.
// Registering drops the window made at PT_Initialize, so it comes before the
// plug-in is initialised.
class ScopedKind {
public:
    explicit ScopedKind(const tBlankClass* kind, const tWindowClass* window = nullptr);
    ~ScopedKind();
    ScopedKind(const ScopedKind&) = delete;
    ScopedKind& operator=(const ScopedKind&) = delete;

private:
    bool registered_ = false;
    const tBlankClass* blank_ = nullptr;
    const tWindowClass* window_ = nullptr;
    tStartStopHandler start_ = nullptr;
    tStartStopHandler stop_ = nullptr;
    tMessageHandler handler_ = nullptr;
};

// TestBlank registered, with no blank freed so far.
class ScopedTestKind : public ScopedKind {
public:
    ScopedTestKind();
};

}  // namespace vx::test

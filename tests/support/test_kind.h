// A blank kind for frame tests: it records when its blanks are freed, and a
// fixture that registers it in place of the library's kind for one test.
#pragma once

#include <string>
#include <vector>

#include "blank/rmt_blank.h"
#include "frame/blank_class.h"
#include "windows/stand_in_window.h"

namespace vx::test {

class TestBlank : public tRMTBlank {
public:
    using tRMTBlank::tRMTBlank;
    ~TestBlank() override;

    static int32_t GetKindId() { return 77; }
    static const char* GetKindName() { return "Test"; }
    static bool GetTypeCodes(int32_t*, int32_t& count) {
        count = 0;
        return true;
    }
    static std::string GetFieldHelp(int32_t) { return {}; }
    static std::string DescribeData(std::string_view) { return {}; }
    static int32_t GetKindOrder() { return 0; }

    bool LoadFromBuffer(const char* data, int32_t length) override;

    // Host handles of the blanks freed so far, in order.
    static std::vector<vx_handle_t>& Freed();
    // LoadFromBuffer refuses this text.
    static constexpr const char* kBadText = "bad";
};

// Registers TestBlank (and the stand-in window) for the lifetime of the object
// and puts the previous registration back afterwards.
class ScopedTestKind {
public:
    ScopedTestKind();
    ~ScopedTestKind();

private:
    const tBlankClass* blank_;
    const tWindowClass* window_;
    tStartStopHandler start_;
    tStartStopHandler stop_;
    tMessageHandler handler_;
};

}  // namespace vx::test

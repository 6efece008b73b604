// What the exports write to the plug-in log: the leak count at shutdown and
// the failure of initialisation.
#include <gtest/gtest.h>

#include "log/plugin_log.h"
#include "platform/datetime.h"
#include "platform/process.h"
#include "platform_os/temp_dir.h"
#include "platform/cp1251.h"
#include "support/fake_host.h"
#include "support/test_kind.h"

namespace vx {
namespace {

// The host program in a folder of its own, the clock at 3 May 2024 14:05:09.123.
class ExportsLog : public ::testing::Test {
protected:
    std::string LogText() const { return test::ReadAll(LogFile()); }
    std::filesystem::path LogFile() const { return tmp.path() / "Logs" / "2024_05_03" / "14_Vexorin.dll.log"; }

    test::TempDir tmp;
    ScopedHostProgramPath hostProgram{tmp / "Host.exe"};
    ScopedPluginModulePath plugin{tmp / "Vexorin.dll"};
    ScopedClock clock{EncodeDateTime(2024, 5, 3, 14, 5, 9, 123)};
    test::FakeHost host;
};

TEST_F(ExportsLog, FinalizeCountsTheObjectsStillRegistered) {
    test::ScopedTestKind kind;
    {
        test::PluginSession session(host);
        ASSERT_NE(test::CreateBlank(1), 0u);
        ASSERT_NE(test::CreateBlank(2), 0u);
    }
    EXPECT_EQ(LogText(), std::string("14:05:09.123 ") + std::string("Зависших объектов: 2"_cp) + "\r\n");
}

TEST_F(ExportsLog, CleanShutdownWritesNothing) {
    { test::PluginSession session(host); }
    EXPECT_FALSE(std::filesystem::exists(LogFile()));
}

TEST_F(ExportsLog, FailedInitializationIsLoggedWithTheErrorText) {
    int32_t code = -1;
    EXPECT_EQ(PT_Initialize(nullptr, nullptr, nullptr, test::FakeHost::Callback(), &code), 0);
    EXPECT_EQ(code, 1);
    PT_Finalize(nullptr);
    EXPECT_EQ(LogText(), "14:05:09.123 PT_Initialize -> FAIL Message:KindId is a null pointer\r\n");
}

}  // namespace
}  // namespace vx

/*
 * Checks that HostProgramPath names the running test program by an absolute path to an existing
 * file, and that the plug-in module is that same program. It also checks that scoped overrides of
 * both paths stack and, when they end, give back the value that was in force before them.
 */
#include "platform/process.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files.h"

namespace vx {
namespace {

TEST(Process, NamesTheRunningProgram) {
    const std::string program = HostProgramPath();
    ASSERT_FALSE(program.empty());
    EXPECT_TRUE(std::filesystem::path(program).is_absolute());
    EXPECT_TRUE(FileExists(program));
    EXPECT_EQ(HostProgramFileName(), ExtractFileName(program));
    // Linked into the program, the plug-in's code lives in the program itself.
    EXPECT_EQ(PluginModuleFileName(), ExtractFileName(program));
}

TEST(Process, OverridesNestAndRestore) {
    const std::string realHost = HostProgramPath();
    const std::string realPlugin = PluginModulePath();
    {
        ScopedHostProgramPath host("/a/Host.exe");
        ScopedPluginModulePath plugin("/b/Vexorin.dll");
        EXPECT_EQ(HostProgramPath(), "/a/Host.exe");
        EXPECT_EQ(PluginModulePath(), "/b/Vexorin.dll");
        {
            ScopedHostProgramPath inner("/c/Other.exe");
            // The inner override changes the host path only while it lives.
            EXPECT_EQ(HostProgramFileName(), "Other.exe");
        }
        // Ending the inner override restores the outer override, not the real path.
        EXPECT_EQ(HostProgramFileName(), "Host.exe");
        EXPECT_EQ(PluginModuleFileName(), "Vexorin.dll");
    }
    // Once every override has ended, both real paths return.
    EXPECT_EQ(HostProgramPath(), realHost);
    EXPECT_EQ(PluginModulePath(), realPlugin);
}

}  // namespace
}  // namespace vx

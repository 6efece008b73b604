/*
 * Loads a probe library from VX_PROBE_FILE and checks that DynamicLibrary finds entry points,
 * answers null for unknown names, passes its handle on a move and drops it on Free.
 * LoadLibraryNear is checked with a copy of the probe in a fresh folder. The fixture points the
 * host program path at a Host.exe in that folder, so the folder counts as the host's own.
 */
#include "platform/dynlib.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files.h"
#include "platform/process.h"
#include "platform_os/temp_dir.h"

namespace vx {
namespace {

using AnswerFn = int (*)();
using PathFn = const char* (*)();

TEST(DynamicLibrary, LoadsTakesEntryPointsAndFrees) {
    DynamicLibrary lib(VX_PROBE_FILE);
    ASSERT_TRUE(lib.Loaded()) << lib.Error();
    auto answer = lib.Function<AnswerFn>("VxProbeAnswer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    // An unknown name answers null through both Symbol and Function instead of failing the object.
    EXPECT_EQ(lib.Symbol("NoSuchEntryPoint"), nullptr);
    EXPECT_EQ(lib.Function<AnswerFn>("NoSuchEntryPoint"), nullptr);

    DynamicLibrary moved = std::move(lib);
    // The move leaves the source unloaded, so only one object ever frees the handle.
    EXPECT_FALSE(lib.Loaded());
    EXPECT_TRUE(moved.Loaded());
    moved.Free();
    EXPECT_FALSE(moved.Loaded());
    // After Free no symbol is found, even one that resolved before.
    EXPECT_EQ(moved.Symbol("VxProbeAnswer"), nullptr);
}

TEST(DynamicLibrary, AMissingFileIsReported) {
    test::TempDir tmp;
    DynamicLibrary lib;
    // The fresh folder holds nothing, so the load fails and Error must explain why.
    EXPECT_FALSE(lib.Load(tmp / "missing.so"));
    EXPECT_FALSE(lib.Loaded());
    EXPECT_FALSE(lib.Error().empty());
}

TEST(DynamicLibrary, ReportsTheLibraryAsTheModuleOfItsCode) {
    DynamicLibrary lib(VX_PROBE_FILE);
    ASSERT_TRUE(lib.Loaded()) << lib.Error();
    auto modulePath = lib.Function<PathFn>("VxProbeModulePath");
    ASSERT_NE(modulePath, nullptr);
    // The probe reports PluginModulePath from inside the library; its file name must match the
    // library's, not the test program's.
    EXPECT_EQ(ExtractFileName(modulePath()), LibraryFileName("vx_probe"));
}

class LoadLibraryNearTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(VX_PROBE_FILE, tmp.path() / LibraryFileName("Probe"));
    }
    test::TempDir tmp;
    // Declared after tmp, so it is built from tmp's path and is undone before the folder is
    // removed.
    ScopedHostProgramPath host{tmp / "Host.exe"};
};

TEST_F(LoadLibraryNearTest, FindsABareNameBesideTheHostProgram) {
    const std::string name = LibraryFileName("Probe");
    DynamicLibrary plain(name);
    // This guard makes the later success prove that the host's folder was searched.
    EXPECT_FALSE(plain.Loaded()) << "the probe must not be on the system's search path";

    DynamicLibrary near = LoadLibraryNear(name);
    ASSERT_TRUE(near.Loaded()) << near.Error();
    EXPECT_EQ(near.Function<AnswerFn>("VxProbeAnswer")(), 42);
}

TEST_F(LoadLibraryNearTest, DoesNotRetryANameWithAFolder) {
    std::filesystem::create_directory(tmp.path() / "sub");
    std::string relative = "sub";
    relative += kPathDelim;
    relative += LibraryFileName("Probe");  // exists only as <host folder>/Probe
    // The name has a folder part, so it is not tried beside the host program, although Probe
    // itself lies there.
    EXPECT_FALSE(LoadLibraryNear(relative).Loaded());
    EXPECT_FALSE(LoadLibraryNear(LibraryFileName("Missing")).Loaded());
}

}  // namespace
}  // namespace vx

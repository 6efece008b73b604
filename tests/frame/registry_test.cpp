/*
 * Tests the object registry reached through ObjectManager() and the tHandleIndex lookup from host
 * handles to objects. Objects for calls, connections and sessions come into being the first time
 * their handle is asked for. Blanks get fresh handles from creation. Release frees objects, and
 * for sessions it also sends a request to the host. Remove and RemoveObject only unregister an
 * object and leave its lifetime to the caller. The index tests check it against a std::map through
 * growth, erasure, reinsertion and shrinking.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "blank/rmt_blank.h"
#include "frame/handle_index.h"
#include "frame/host_objects.h"
#include "frame/object_manager.h"
#include "support/fake_host.h"
#include "support/test_kind.h"

namespace vx {
namespace {

using test::FakeHost;

class Registry : public ::testing::Test {
protected:
    test::ScopedTestKind kind;
    FakeHost host;
    test::PluginSession session{host};
    // Taken after session, since members are built in order and the registry exists only once the
    // session has started.
    tObjectManager& registry = *ObjectManager();
};

TEST_F(Registry, FirstMentionCreatesLaterMentionsFind) {
    // The first request for handle 7 creates a tRMTCall, and later requests return the same
    // object. Handle 0 gives null and adds no entry.
    auto* call = registry.GetCallObject(7);
    ASSERT_NE(dynamic_cast<tRMTCall*>(call), nullptr);
    EXPECT_EQ(call->HostHandle, 7u);
    EXPECT_EQ(registry.GetCallObject(7), call);
    EXPECT_EQ(registry.Count(), 1u);
    EXPECT_EQ(registry.GetCallObject(0), nullptr);
    EXPECT_EQ(registry.Count(), 1u);
}

TEST_F(Registry, NoClassCheckOnFind) {
    auto* conn = registry.GetConnectionObject(9);
    // Lookup goes by handle alone: asking for a call on a connection's handle returns the
    // connection object.
    EXPECT_EQ(registry.GetCallObject(9), conn);
    EXPECT_NE(dynamic_cast<tRMTConn*>(registry.GetCallObject(9)), nullptr);
}

TEST_F(Registry, FindEntryGivesRegistrationIndex) {
    registry.GetCallObject(3);
    registry.GetSessionObject(4);
    std::ptrdiff_t index = 99;
    ASSERT_NE(registry.FindEntry(4, &index), nullptr);
    // The index is the entry's position in registration order: handle 4 was registered second, so
    // it is 1. A miss sets -1.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(registry.FindEntry(5, &index), nullptr);
    EXPECT_EQ(index, -1);
}

TEST_F(Registry, BlankHandlesAreFreshAndNeverReused) {
    std::set<vx_handle_t> seen;
    // 50 blanks are made and the even-numbered 25 released, leaving 25. No handle repeats,
    // including after a release.
    for (int i = 0; i < 50; ++i) {
        vx_handle_t h = test::CreateBlank(static_cast<vx_handle_t>(100 + i));
        ASSERT_NE(h, 0u);
        EXPECT_TRUE(seen.insert(h).second);
        if (i % 2 == 0) {
            EXPECT_TRUE(registry.Release(h));
        }
    }
    EXPECT_EQ(registry.Count(), 25u);
}

TEST_F(Registry, BlankThatDoesNotLoadIsFreedAndNotRegistered) {
    // kBadText makes the blank fail to load: creation returns 0, nothing is registered, and the
    // blank is freed under host handle 30.
    EXPECT_EQ(test::CreateBlank(30, 0, 1, 0, test::TestBlank::kBadText), 0u);
    EXPECT_EQ(registry.Count(), 0u);
    EXPECT_EQ(test::TestBlank::Freed(), (std::vector<vx_handle_t>{30}));
}

TEST_F(Registry, RegisteredBlankForgetsItsCreationServiceId) {
    vx_handle_t h = test::CreateBlank(31, 0, 5, 6);
    auto* blank = dynamic_cast<tRMTBlank*>(registry.FindObject(h));
    ASSERT_NE(blank, nullptr);
    // The service ids 5 and 6 given at creation are reset to -1 once the blank is registered.
    EXPECT_EQ(blank->ServiceIdLow, -1);
    EXPECT_EQ(blank->ServiceIdHigh, -1);
}

TEST_F(Registry, ReleasingASessionTellsTheHost) {
    registry.GetSessionObject(55);
    registry.GetSessionObject(0);
    EXPECT_TRUE(registry.Release(55));
    // Releasing session 55 sends exactly one release request to the host, carrying handle 55 and
    // an empty record.
    auto released = host.RequestsWithCode(VX_REQ_RELEASE_SESSION);
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0].Handle, 55u);
    EXPECT_TRUE(released[0].Record.empty());
}

TEST_F(Registry, ObjectFreedElsewhereLeavesNoStaleEntry) {
    registry.GetCallObject(8);
    auto* call = registry.FindObject(8);
    // RemoveObject unregisters by pointer without freeing; the test deletes the object itself, and
    // no entry is left to point at it.
    EXPECT_TRUE(registry.RemoveObject(call));
    delete call;
    EXPECT_EQ(registry.FindObject(8), nullptr);
    EXPECT_EQ(registry.Count(), 0u);
}

TEST_F(Registry, RemoveKeepsTheObjectAlive) {
    auto* call = registry.GetCallObject(12);
    // Remove by handle unregisters without deleting; a second Remove of the same handle finds
    // nothing and returns false.
    EXPECT_TRUE(registry.Remove(12));
    EXPECT_FALSE(registry.Remove(12));
    EXPECT_EQ(call->HostHandle, 12u);  // still a live object, owned by the caller now
    delete call;
}

// The flat index against a map, over runs of handles, handles that meet in
// the table (multiples of 65536) and random ones, erased in random order
// while it grows.
TEST(HandleIndex, FindsWhatItHoldsThroughGrowthAndErasure) {
    // A fixed seed keeps the handles and the erase order the same on every run.
    std::mt19937 random(7);
    tHandleIndex index;
    std::map<vx_handle_t, tInternalClass*> expected;
    // Fake pointers, h times 16, that are distinct for each handle and are only compared, never
    // dereferenced.
    auto object = [](vx_handle_t h) { return reinterpret_cast<tInternalClass*>(uintptr_t(h) * 16); };
    auto add = [&](vx_handle_t h) {
        // Zero and handles already present are skipped, so the index and the map always hold the
        // same keys.
        if (h == 0 || expected.count(h) != 0) return;
        index.Insert(h, object(h));
        expected[h] = object(h);
    };
    for (int round = 0; round < 4; ++round) {
        // The 300 * round offset gives each round a new run of consecutive handles that does not
        // overlap earlier rounds.
        for (vx_handle_t h = 1; h <= 300; ++h) add(0x40000000u + 300u * round + h);
        for (vx_handle_t h = 1; h <= 100; ++h) add(h << 16);
        for (int i = 0; i < 200; ++i) add(random());
        std::vector<vx_handle_t> keys;
        for (const auto& e : expected) keys.push_back(e.first);
        std::shuffle(keys.begin(), keys.end(), random);
        // Half of the held keys are erased, in shuffled order, before every key is checked in both
        // directions.
        for (std::size_t i = 0; i < keys.size() / 2; ++i) {
            index.Erase(keys[i]);
            expected.erase(keys[i]);
        }
        for (const auto& e : expected) ASSERT_EQ(index.Find(e.first), e.second) << std::hex << e.first;
        for (std::size_t i = 0; i < keys.size() / 2; ++i) ASSERT_EQ(index.Find(keys[i]), nullptr) << std::hex << keys[i];
    }
    EXPECT_EQ(index.Find(0), nullptr);
}

// A long run of handles emptied from either end, handles taken again after
// they were erased, and the table made smaller once most entries are gone.
TEST(HandleIndex, RunsEmptiedFromEitherEndAndHandlesTakenAgain) {
    auto object = [](vx_handle_t h, int round) {
        // The round is folded into the pointer, so a handle inserted again can be told apart from
        // its first object.
        return reinterpret_cast<tInternalClass*>(uintptr_t(h) * 16 + uintptr_t(round) * 8);
    };
    constexpr vx_handle_t kFirst = 0x40000001, kCount = 5000;
    for (bool newestFirst : {false, true}) {
        SCOPED_TRACE(newestFirst ? "newest first" : "oldest first");
        tHandleIndex index;
        for (vx_handle_t i = 0; i < kCount; ++i) index.Insert(kFirst + i, object(kFirst + i, 0));
        // The capacity with all 5000 entries held, used later to check that the table shrank.
        const std::size_t full = index.Capacity();
        for (vx_handle_t n = 0; n < kCount - 10; ++n) {
            const vx_handle_t h = newestFirst ? kFirst + kCount - 1 - n : kFirst + n;
            index.Erase(h);
            // On every 97th handle, a second erase must do nothing, then the handle is inserted
            // again under a new object and erased again.
            if (n % 97 == 0) {
                index.Erase(h);  // a second time: nothing there
                ASSERT_EQ(index.Find(h), nullptr);
                // Taken again under a new object, then erased again.
                index.Insert(h, object(h, 1));
                ASSERT_EQ(index.Find(h), object(h, 1));
                index.Erase(h);
                ASSERT_EQ(index.Find(h), nullptr);
            }
        }
        EXPECT_EQ(index.Count(), 10u);
        // Once only 10 of 5000 entries are left, the capacity must be at most a quarter of its
        // full size.
        EXPECT_LE(index.Capacity(), full / 4);
        for (vx_handle_t n = kCount - 10; n < kCount; ++n) {
            const vx_handle_t h = newestFirst ? kFirst + kCount - 1 - n : kFirst + n;
            EXPECT_EQ(index.Find(h), object(h, 0));
        }
        for (vx_handle_t n = kCount - 10; n < kCount; ++n) index.Erase(newestFirst ? kFirst + kCount - 1 - n : kFirst + n);
        EXPECT_EQ(index.Count(), 0u);
        // A handle can be inserted again after the index has been emptied completely.
        index.Insert(kFirst, object(kFirst, 2));
        EXPECT_EQ(index.Find(kFirst), object(kFirst, 2));
    }
}

}  // namespace
}  // namespace vx

/*
 * Checks unsigned tick arithmetic and the life cycle of a loaded shared library. The tick tests
 * use fixed pairs first and then a real sleep. The library tests follow one handle from empty
 * through loaded and moved to unloaded, and then a load that fails.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "platform/shared_library.h"
#include "platform/tick_count.h"

namespace {

TEST(TickCount, ElapsedTimeSurvivesTheWrap) {
    struct Case {
        uint32_t start;
        uint32_t now;
        uint32_t elapsed;
    };
    // From 0xFFFFFFF0 to 0x10 there are 16 ticks up to the wrap and 16 after it, so 0x20. Equal
    // readings give 0, not a full turn.
    const std::vector<Case> cases = {
        {100, 250, 150}, {0xFFFFFFF0u, 0x10u, 0x20u},    {0xFFFFFFFFu, 0u, 1u},
        {7, 7, 0},       {0u, 0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) EXPECT_EQ(TicksElapsed(c.start, c.now), c.elapsed) << c.start;
}

TEST(TickCount, CountsMilliseconds) {
    const uint32_t start = GetTickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const uint32_t elapsed = TicksElapsed(start, GetTickCount());
    // One millisecond of slack for whole-tick rounding; the upper bound is loose because a busy
    // machine may oversleep.
    EXPECT_GE(elapsed, 29u);
    EXPECT_LT(elapsed, 60000u);
}

TEST(SharedLibrary, LoadsLooksUpAndUnloads) {
    SharedLibrary lib;
    EXPECT_FALSE(lib.IsLoaded());
    EXPECT_EQ(lib.Symbol("cos"), nullptr);
    ASSERT_TRUE(lib.Load("libm.so.6")) << lib.Error();
    EXPECT_TRUE(lib.Error().empty());
    const auto cosine = lib.Function<double (*)(double)>("cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(lib.Symbol("no_such_function_in_libm"), nullptr);

    // The move hands the library over: the source reports unloaded while lookups still work
    // through the new owner.
    SharedLibrary moved(std::move(lib));
    EXPECT_FALSE(lib.IsLoaded());
    EXPECT_NE(moved.Symbol("sin"), nullptr);
    moved.Unload();
    EXPECT_FALSE(moved.IsLoaded());
    EXPECT_EQ(moved.Symbol("sin"), nullptr);
}

TEST(SharedLibrary, MissingLibraryGivesAReason) {
    SharedLibrary lib;
    EXPECT_FALSE(lib.Load("/nonexistent/libk5830_missing.so"));
    EXPECT_FALSE(lib.IsLoaded());
    EXPECT_FALSE(lib.Error().empty());
}

}  // namespace

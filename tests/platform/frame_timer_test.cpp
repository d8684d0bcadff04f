// The frame timer: ticks of 14.2 ms at rate 70, the tenth-of-a-millisecond remainder, the counter's
// wrap and long pauses.
#include "platform/input.h"
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

namespace {

class FrameTimer : public testing::Test {
  protected:
    void SetUp() override { resetEditorAndHost(); }

    // The timer last read `last`; the clock now stands at `now`.
    void startAt(uint32_t last, uint32_t now, int32_t remainder = 0) {
        input.frameTimer.lastTime = last;
        input.frameTimer.remainder = remainder;
        simSetClock(now);
    }
};

TEST_F(FrameTimer, CarriesTheRemainderBetweenCalls) {
    startAt(1000, 1020);
    EXPECT_EQ(waitFrameTicks(70), 1);
    EXPECT_EQ(input.frameTimer.remainder, 58);

    simSetClock(1030);
    EXPECT_EQ(waitFrameTicks(70), 1);
    EXPECT_EQ(input.frameTimer.remainder, 16);

    // 5 ms later: 66 tenths, no tick: a sleep of (142 - 66) / 10 = 7 ms, then a new reading.
    simSetClock(1035);
    EXPECT_EQ(waitFrameTicks(70), 1);
    ASSERT_GE(simSleeps().size(), 1u);
    EXPECT_EQ(simSleeps()[0], 7u);
    EXPECT_GE(input.frameTimer.remainder, 0);
    EXPECT_LT(input.frameTimer.remainder, 142);
}

TEST_F(FrameTimer, NeverReturnsZeroAndWaitsForTheTick) {
    startAt(500, 500);
    EXPECT_EQ(waitFrameTicks(70), 1);
    EXPECT_GE(simNow(), 514u);
    EXPECT_LE(simNow(), 516u);
}

TEST_F(FrameTimer, FirstCallMeasuresFromCounterZero) {
    // The timer starts at zero, so the first call after a reading of 10 seconds reports every tick
    // since then; the main loop caps what it uses.
    startAt(0, 10000);
    EXPECT_EQ(waitFrameTicks(70), 100000 / 142);
    EXPECT_EQ(input.frameTimer.remainder, 100000 % 142);
}

TEST_F(FrameTimer, LongPausesStayPositive) {
    struct Case {
        uint32_t last, now;
        int64_t ticks;
    } cases[] = {
        {0, 300000000u, 3000000000LL / 142},   // elapsed x 10 passes 2^31
        {0, 0xFFFFFFF0u, 42949672800LL / 142}, // a first reading near the top of the counter
        {0xFFFFFFF0u, 0x00000004u, 200 / 142}, // the counter wraps: 20 ms elapsed
        {1000, 1000 + 0x7FFFFFFFu, 21474836470LL / 142},
    };
    for (const Case& c : cases) {
        startAt(c.last, c.now);
        int32_t ticks = waitFrameTicks(70);
        EXPECT_EQ(ticks, c.ticks) << c.last << " -> " << c.now;
        EXPECT_GE(ticks, 1);
        EXPECT_GE(input.frameTimer.remainder, 0);
        EXPECT_LT(input.frameTimer.remainder, 142);
    }
}

} // namespace

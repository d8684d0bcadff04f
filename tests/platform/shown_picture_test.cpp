// The unchanged-picture test on its own: it skips words whose bytes match or differ only between the
// two backgrounds, and stops at the first pixel whose colour differs, so it is checked here against
// the plain rule, pixel by pixel.
#include "platform/shown_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Two devices: one that shows the backgrounds 0 and 1 alike (as our palette does), one that does not.
// Both show 9 like 1 and 200 like 2; every other entry is a colour of its own.
uint32_t colourOf(uint32_t index, bool backgroundsAlike) {
    if (index == 9) index = 1;
    if (index == 200) index = 2;
    if (index == 1 && backgroundsAlike) index = 0;
    return index;
}

class ShownPictureTest : public testing::Test {
  protected:
    void TearDown() override { resetShownPicture(); }
};

TEST_F(ShownPictureTest, AgreesWithThePlainRuleWhereverTheFramesDiffer) {
    // 16 x 4 frames are whole words; 5 x 3 leaves a part word at the end; 40 x 5 is three 64-byte
    // steps of the byte comparison and a part step.
    const uint32_t sizes[][2] = {{16, 4}, {5, 3}, {40, 5}};
    const uint8_t values[] = {0, 1, 9, 2, 200, 3};
    uint32_t random = 12345;
    auto next = [&random](uint32_t below) {
        random = random * 1103515245u + 12345u;
        return (random >> 16) % below;
    };
    for (bool alike : {true, false}) {
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::string(alike ? "0 and 1 alike, " : "0 and 1 apart, ") +
                         std::to_string(size[0]) + " x " + std::to_string(size[1]));
            const size_t count = size_t(size[0]) * size[1];
            int32_t outcomes[2] = {};
            for (int32_t trial = 0; trial < 400; trial++) {
                resetShownPicture();
                uint32_t colours[256];
                for (uint32_t i = 0; i < 256; i++) colours[i] = colourOf(i, alike);
                setShownColours(colours);
                // Mostly backgrounds, a few pixels of colour; then one to three pixels changed.
                std::vector<uint8_t> shown(count);
                for (uint8_t& p : shown) p = values[next(4) ? next(2) : next(6)];
                std::vector<uint8_t> frame = shown;
                for (uint32_t k = 0, changes = 1 + next(3); k < changes; k++)
                    frame[next(uint32_t(count))] = values[next(6)];
                if (next(2))
                    for (uint8_t& p : frame) p = p == 0 ? 1 : p == 1 ? 0 : p; // the other background too

                bool same = true;
                for (size_t i = 0; i < count; i++)
                    same &= colourOf(frame[i], alike) == colourOf(shown[i], alike);
                outcomes[same]++;
                ASSERT_FALSE(frameAlreadyShown(shown.data(), size[0], size[1])) << "nothing shown yet";
                ASSERT_EQ(frameAlreadyShown(frame.data(), size[0], size[1]), same) << "trial " << trial;
                // Either way the frame now counts as on the screen, as the shown frame or its twin, and
                // the first frame counts as shown only if the second was not handed over.
                ASSERT_TRUE(frameAlreadyShown(frame.data(), size[0], size[1])) << "trial " << trial;
                ASSERT_EQ(frameAlreadyShown(shown.data(), size[0], size[1]), same) << "trial " << trial;
            }
            EXPECT_GT(outcomes[0], 10);
            EXPECT_GT(outcomes[1], 10);
        }
    }
}

} // namespace

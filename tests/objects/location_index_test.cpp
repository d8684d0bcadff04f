// The random location index must give, frame after frame, what the plain walk over all 32768 slots
// gives, however the slots change between frames (each change counted as a write, as the editor's
// writers count theirs): slots filled and emptied at both ends of the list,
// moved to other rows (also rows outside the map and at the ends of the 32-bit range), a type changed
// in place, and the view moved.
#include "editor/editor_state.h"
#include "objects/location_index.h"
#include "objects/object_screen.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

void noteIndexedSlot(int32_t slot, void* visited) {
    static_cast<std::vector<int32_t>*>(visited)->push_back(slot);
}

class LocationIndexTest : public testing::Test {
  protected:
    void SetUp() override {
        resetEditorState();
        resetRandomLocationIndex();
        slots.assign(randomLocationCapacity, RandomLocation{});
    }
    void TearDown() override {
        resetEditorState();
        resetRandomLocationIndex();
    }

    // One frame through the index beside the plain walk.
    void expectSameAsThePlainWalk(const char* after) {
        SCOPED_TRACE(after);
        const ObjectCellWindow window = objectCellWindow();
        std::vector<int32_t> indexed, plain;
        const LocationTally& tally =
            indexRandomLocations(slots.data(), writes, window, noteIndexedSlot, &indexed);
        LocationTally expected;
        walkRandomLocationsPlainly(slots.data(), randomLocationCapacity, window, &expected, noteIndexedSlot,
                                   &plain);
        EXPECT_EQ(indexed, plain);
        for (int32_t e = 0; e <= actorTypeCount; e++)
            EXPECT_EQ(tally.byType[e], expected.byType[e]) << "entry " << e;
    }

    std::vector<RandomLocation> slots;
    uint64_t writes = 0; // the writes to slots so far
};

TEST_F(LocationIndexTest, EveryFrameGivesWhatThePlainWalkGives) {
    editor.viewX = 1531;
    editor.viewY = 1525;
    for (int32_t i = 0; i < randomLocationCapacity; i++)
        slots[size_t(i)] = {1 + (i * 7) % 519, 1 + (i / 37 * 5) % 519, i % 5 == 0 ? 23 : 37 + i % 12};
    writes++;
    expectSameAsThePlainWalk("the first frame");
    expectSameAsThePlainWalk("an unchanged frame");
    ASSERT_GT(randomLocationIndex.groupStart[locationIndexGroups], 0);

    slots[0] = {100, 100, 28};
    slots[randomLocationCapacity - 1] = {101, 99, 42};
    writes++;
    expectSameAsThePlainWalk("slots at both ends moved into view");
    slots[0] = {};
    writes++;
    expectSameAsThePlainWalk("the first slot emptied");
    slots[5].type = 61;
    writes++;
    expectSameAsThePlainWalk("a type changed in place");
    slots[7].type = 70;
    slots[8].type = -3;
    writes++;
    expectSameAsThePlainWalk("types outside the table");
    slots[9] = {100, 0, 37};
    slots[10] = {0, 100, 37};
    writes++;
    expectSameAsThePlainWalk("a coordinate set to 0");

    const int32_t otherRows[] = {-1, 520, INT32_MAX, INT32_MIN, 519};
    for (int32_t k = 0; k < 5; k++) slots[size_t(20 + k)] = {5, otherRows[k], 37};
    editor.viewX = 0;
    editor.viewY = -40;
    writes++;
    expectSameAsThePlainWalk("rows outside the map, the view above it");
    editor.viewY = 519 * 16 - 100;
    expectSameAsThePlainWalk("the view at the bottom row");
    editor.viewX = INT32_MAX;
    editor.viewY = INT32_MAX;
    slots[30] = {INT32_MAX / 16, INT32_MAX / 16 + 5, 38};
    writes++;
    expectSameAsThePlainWalk("the view at the end of the 32-bit range");
    editor.viewX = INT32_MIN;
    editor.viewY = INT32_MIN;
    slots[31] = {INT32_MIN / 16, INT32_MIN / 16 + 1, 38};
    writes++;
    expectSameAsThePlainWalk("the view at the start of the 32-bit range");

    editor.viewX = 80;
    editor.viewY = 80;
    for (RandomLocation& s : slots) s = {7, 8, 63};
    writes++;
    expectSameAsThePlainWalk("every slot on one cell in view");
    for (RandomLocation& s : slots) s = {};
    writes++;
    expectSameAsThePlainWalk("every slot emptied");
}

} // namespace

// The random location walk four slots at a time must count and visit exactly what the plain walk
// does: slots with a coordinate or the type 0, types outside the table, cells on every edge of the
// window and far outside it, a count that leaves part of a group, and windows near the ends of the
// 32-bit range (where the plain walk takes over).
#include "editor/editor_state.h"
#include "objects/location_walk.h"
#include "objects/object_screen.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

void noteSlot(int32_t slot, void* visited) {
    static_cast<std::vector<int32_t>*>(visited)->push_back(slot);
}

TEST(LocationWalk, FourAtATimeCountsAndVisitsWhatThePlainWalkDoes) {
    const int32_t views[][2] = {
        {1531, 1525}, {0, 0}, {-200, -37}, {INT32_MAX, INT32_MIN}, {17, INT32_MAX - 100}};
    for (const auto& view : views) {
        resetEditorState();
        editor.viewX = view[0];
        editor.viewY = view[1];
        const ObjectCellWindow window = objectCellWindow();
        SCOPED_TRACE("view " + std::to_string(view[0]) + "," + std::to_string(view[1]));

        // Cells around the window's edges and beyond, with every kind of type, in a mixed order.
        const int64_t firstX = window.firstX, firstY = window.firstY;
        const int64_t xs[] = {firstX - 1,
                              firstX,
                              firstX + 1,
                              firstX + int64_t(window.columns) - 1,
                              firstX + int64_t(window.columns),
                              0,
                              INT32_MIN,
                              INT32_MAX};
        const int64_t ys[] = {
            firstY - 1, firstY,   firstY + int64_t(window.rows) - 1, firstY + int64_t(window.rows), 0,
            INT32_MIN,  INT32_MAX};
        const int32_t types[] = {0, 1, 23, 28, 37, 63, 64, 65, -1, INT32_MIN, INT32_MAX};
        std::vector<RandomLocation> slots;
        uint32_t mix = 7;
        for (int64_t x : xs)
            for (int64_t y : ys)
                for (int32_t type : types) {
                    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) continue;
                    mix = mix * 1103515245u + 12345u;
                    slots.push_back({int32_t(x), int32_t(y), types[(mix >> 16) % 11]});
                    slots.push_back({int32_t(x), int32_t(y), type});
                }

        for (int32_t count : {int32_t(slots.size()), int32_t(slots.size()) - 3, 2, 0}) {
            SCOPED_TRACE("count " + std::to_string(count));
            LocationTally fast, plain;
            std::vector<int32_t> fastVisits, plainVisits;
            walkRandomLocations(slots.data(), count, window, &fast, noteSlot, &fastVisits);
            walkRandomLocationsPlainly(slots.data(), count, window, &plain, noteSlot, &plainVisits);
            EXPECT_EQ(fastVisits, plainVisits);
            for (int32_t e = 0; e <= actorTypeCount; e++)
                EXPECT_EQ(fast.byType[e], plain.byType[e]) << "entry " << e;
            if (count == int32_t(slots.size()) && view[0] == 1531) {
                EXPECT_GT(plainVisits.size(), 10u);
            }
        }
    }
    resetEditorState();
}

} // namespace

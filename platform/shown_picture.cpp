// The unchanged-picture test of presentation: the last frame handed over, and a second frame with
// other bytes that shows the same colours (the layer modes alternate two such frames), so that an
// idle editor costs one plain comparison per frame and a changed frame a walk up to its first change.
#include "platform/shown_picture.h"

#include <bit>
#include <cstddef>
#include <cstring>

#include <emmintrin.h>

ShownPicture shownPicture;

void resetShownPicture() {
    shownPicture = {};
}

void forgetShownPicture() {
    shownPicture.pictureKnown = 0;
    shownPicture.twinKnown = 0;
}

void forgetShownColours() {
    shownPicture.coloursKnown = 0;
    forgetShownPicture();
}

void setShownColours(const uint32_t colours[256]) {
    for (int i = 0; i < 256; i++) {
        int first = 0;
        while (colours[first] != colours[i]) first++;
        shownPicture.colourClass[i] = uint8_t(first);
    }
    shownPicture.coloursKnown = 1;
    forgetShownPicture();
}

void setShownColourEntries(const uint8_t entries[256][4]) {
    uint32_t colours[256];
    for (int i = 0; i < 256; i++)
        colours[i] = uint32_t(entries[i][0]) | uint32_t(entries[i][1]) << 8 | uint32_t(entries[i][2]) << 16;
    setShownColours(colours);
}

namespace {

// The index of the first byte at which a and b differ, or count when they hold the same bytes: a
// changed frame is walked once, 64 bytes a step, and only its part from there on is looked at again.
size_t firstDifference(const uint8_t* a, const uint8_t* b, size_t count) {
    size_t i = 0;
    for (; i + 64 <= count; i += 64) {
        uint32_t same[4];
        for (int k = 0; k < 4; k++) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i + 16 * k));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i + 16 * k));
            same[k] = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
        }
        if ((same[0] & same[1] & same[2] & same[3]) == 0xFFFF) continue;
        for (int k = 0; k < 4; k++)
            if (same[k] != 0xFFFF) return i + 16 * size_t(k) + size_t(std::countr_one(same[k]));
    }
    for (; i < count; i++)
        if (a[i] != b[i]) return i;
    return count;
}

constexpr uint64_t lowBits = 0x0101010101010101ull;

// True when two words of 8 pixels differ only where both hold 0 or 1: the two backgrounds the layer
// modes alternate between.
inline bool onlyBackgroundsDiffer(uint64_t a, uint64_t b) {
    uint64_t d = a ^ b;
    d |= d >> 4;
    d |= d >> 2;
    d |= d >> 1;
    const uint64_t differing = (d & lowBits) * 0xFF; // 0xFF in each byte that differs
    return ((a | b) & ~lowBits & differing) == 0;
}

// True when the frame shows the shown frame's colours. Words of 8 pixels with the same bytes show the
// same colours, and so do words that differ only between the backgrounds 0 and 1 when the device
// shows those alike; only the pixels of the other words are looked up, and the first pixel whose
// colour differs ends the walk. A changed frame therefore costs a walk up to its first change.
bool sameColours(const uint8_t* frame, const uint8_t* shown, size_t count) {
    const uint8_t* colourClass = shownPicture.colourClass;
    const bool backgroundsAlike = colourClass[0] == colourClass[1];
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t a, b;
        std::memcpy(&a, frame + i, 8);
        std::memcpy(&b, shown + i, 8);
        if (a == b || (backgroundsAlike && onlyBackgroundsDiffer(a, b))) continue;
        for (size_t k = i; k < i + 8; k++)
            if (colourClass[frame[k]] != colourClass[shown[k]]) return false;
    }
    for (; i < count; i++)
        if (colourClass[frame[i]] != colourClass[shown[i]]) return false;
    return true;
}

} // namespace

bool frameAlreadyShown(const uint8_t* frame, uint32_t width, uint32_t height) {
    size_t count = size_t(width) * height;
    ShownPicture& s = shownPicture;
    if (!s.coloursKnown || count > shownPictureCapacity) {
        forgetShownPicture();
        return false;
    }
    size_t unchanged = 0; // the leading bytes the frame shares with the shown one
    if (s.pictureKnown && s.width == width && s.height == height) {
        // The same bytes as the shown frame or its twin: a plain comparison settles it.
        unchanged = firstDifference(frame, s.shown, count);
        if (unchanged == count) return true;
        if (s.twinKnown && firstDifference(frame, s.twin, count) == count) return true;
        if (sameColours(frame + unchanged, s.shown + unchanged, count - unchanged)) {
            std::memcpy(s.twin, frame, count);
            s.twinKnown = 1;
            return true;
        }
    }
    std::memcpy(s.shown + unchanged, frame + unchanged, count - unchanged);
    s.width = width;
    s.height = height;
    s.pictureKnown = 1;
    s.twinKnown = 0;
    return false;
}

// The unchanged-picture test of presentation: the last frame handed over, and a second frame with
// other bytes that shows the same colours (the layer modes alternate two such frames), so that an
// idle editor costs one plain comparison per frame.
#include "platform/shown_picture.h"

#include <cstddef>
#include <cstring>

ShownPicture shownPicture;

void resetShownPicture() {
    // The pixel blocks need no clearing: nothing reads them while their flags are clear.
    shownPicture.coloursKnown = 0;
    shownPicture.pictureKnown = 0;
    shownPicture.twinKnown = 0;
    shownPicture.width = shownPicture.height = 0;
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

// Every pixel shows the same colour in both frames; whole 8-byte groups that are equal byte for byte
// are passed over at once.
bool sameColours(const uint8_t* a, const uint8_t* b, size_t count) {
    const uint8_t* colourClass = shownPicture.colourClass;
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x == y) continue;
        for (size_t k = i; k < i + 8; k++)
            if (colourClass[a[k]] != colourClass[b[k]]) return false;
    }
    for (; i < count; i++)
        if (colourClass[a[i]] != colourClass[b[i]]) return false;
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
    if (s.pictureKnown && s.width == width && s.height == height) {
        if (std::memcmp(frame, s.shown, count) == 0) return true;
        if (s.twinKnown && std::memcmp(frame, s.twin, count) == 0) return true;
        if (sameColours(frame, s.shown, count)) {
            std::memcpy(s.twin, frame, count);
            s.twinKnown = 1;
            return true;
        }
    }
    std::memcpy(s.shown, frame, count);
    s.width = width;
    s.height = height;
    s.pictureKnown = 1;
    s.twinKnown = 0;
    return false;
}

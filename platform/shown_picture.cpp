// The unchanged-picture test of presentation: the last frame handed over with its pixels' colour
// classes, and a second frame with other bytes that shows the same colours (the layer modes
// alternate two such frames), so that an idle editor costs one plain comparison per frame and a
// changed frame one pass of table look-ups.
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

// The colour classes of the frame into colours; true when they are those of the shown frame. No
// early exit: the classes of a frame that differs are kept as the new shown ones.
bool classifyAndCompare(const uint8_t* frame, size_t count) {
    const uint8_t* colourClass = shownPicture.colourClass;
    const uint8_t* shown = shownPicture.shownColours;
    uint8_t* colours = shownPicture.colours;
    uint8_t differ = 0;
    for (size_t i = 0; i < count; i++) {
        uint8_t c = colourClass[frame[i]];
        differ |= uint8_t(c ^ shown[i]);
        colours[i] = c;
    }
    return differ == 0;
}

} // namespace

bool frameAlreadyShown(const uint8_t* frame, uint32_t width, uint32_t height) {
    size_t count = size_t(width) * height;
    ShownPicture& s = shownPicture;
    if (!s.coloursKnown || count > shownPictureCapacity) {
        forgetShownPicture();
        return false;
    }
    bool comparable = s.pictureKnown && s.width == width && s.height == height;
    // The same bytes as the shown frame or its twin: a plain comparison settles it.
    if (comparable && std::memcmp(frame, s.shown, count) == 0) return true;
    if (comparable && s.twinKnown && std::memcmp(frame, s.twin, count) == 0) return true;
    if (classifyAndCompare(frame, count) && comparable) {
        std::memcpy(s.twin, frame, count);
        s.twinKnown = 1;
        return true;
    }
    std::memcpy(s.shown, frame, count);
    std::memcpy(s.shownColours, s.colours, count);
    s.width = width;
    s.height = height;
    s.pictureKnown = 1;
    s.twinKnown = 0;
    return false;
}

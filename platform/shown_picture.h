#pragma once
// What the screen shows now, so that presentation hands over only frames that would show something
// else: an editor that draws the same picture 70 times a second then costs next to nothing.
//
// Frames are compared by the colours the device shows, not by their bytes: two palette indices the
// device shows alike (the layer modes' alternating background, entries 0 and 1, both black) count
// as the same pixel.
#include <cstdint>

// The editor's own picture; a larger frame is always handed over.
constexpr uint32_t shownPictureCapacity = 320 * 200;

struct ShownPicture {
    int32_t coloursKnown = 0;      // colourClass holds the device's current colours
    uint8_t colourClass[256] = {}; // per palette index: the lowest index the device shows in the same colour
    int32_t pictureKnown = 0;      // shown holds the frame on the screen
    uint32_t width = 0, height = 0;
    uint8_t shown[shownPictureCapacity] = {}; // the frame last handed over
    int32_t twinKnown = 0;                    // twin holds another frame that shows the same colours
    uint8_t twin[shownPictureCapacity] = {};
};

extern ShownPicture shownPicture;

// Start-up values: neither the colours nor the picture are known, so the next frame goes out.
void resetShownPicture();
// The screen may no longer show the last frame (expose, resize, a failed hand-over): the next goes out.
void forgetShownPicture();
// The device's colours are unknown (a new or no display): every frame goes out until they are set.
void forgetShownColours();
// The colour the device now shows for each palette index, in any packing that tells colours apart;
// the next frame goes out.
void setShownColours(const uint32_t colours[256]);
// The same from 4-byte palette entries whose first three bytes are the colour.
void setShownColourEntries(const uint8_t entries[256][4]);
// True when the frame would show exactly what the screen shows. Otherwise the frame is taken as
// shown from now on and the result is false: the caller hands it over, or forgets it if it cannot.
bool frameAlreadyShown(const uint8_t* frame, uint32_t width, uint32_t height);

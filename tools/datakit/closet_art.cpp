// closet.spr: the network closet. Frame 1 is the closet seen from above; frame 2 the side view of
// its rack, 40 x 98 pixels with nine shelves 10 pixels apart; frames 3 to 10 the equipment that
// sits on a shelf (40 x 9, the mounting ears over the rack's rails). Pairs of frames differ only in
// their lights, so the editor's random choice between them makes the lights blink.
#include "tools/datakit/art.h"
#include "tools/datakit/palette_indices.h"

namespace {

using namespace colour;

constexpr int rackWidth = 40;
constexpr int shelfTop = 5;    // the first shelf's row in the rack picture
constexpr int shelfPitch = 10; // the editor draws the shelves 10 pixels apart
constexpr int unitHeight = 9;  // one row of air between pieces of equipment

Picture closetFromAbove() {
    Picture p = centredPicture(16, 16);
    fillRect(p, 1, 1, 14, 14, shade(greys, 5));
    frameRect(p, 1, 1, 14, 14, shade(greys, 2));
    fillRect(p, 2, 2, 12, 1, shade(greys, 8));
    fillRect(p, 2, 2, 1, 12, shade(greys, 7));
    // Vents on the roof and the door handle side.
    for (int y = 4; y <= 10; y += 2) fillRect(p, 4, y, 8, 1, shade(greys, 3));
    fillRect(p, 1, 13, 14, 2, shade(greys, 3));
    setPixel(p, 12, 13, ledGreen);
    addOutline(p, outline);
    return p;
}

Picture rack() {
    const int height = 98;
    Picture p = makePicture(rackWidth, height, 0, 0);
    // Inside: dark, with the square holes of the rails.
    fillRect(p, 0, 0, rackWidth, height, shade(greys, 0));
    for (int x : {0, rackWidth - 3}) {
        fillRect(p, x, 0, 3, height, shade(metal, 3));
        fillRect(p, x + (x ? 0 : 2), 0, 1, height, shade(metal, 1));
        for (int y = shelfTop + 2; y < height - 3; y += 5) setPixel(p, x + 1, y, shade(greys, 0));
    }
    // The top with its fan grille, the plinth and the feet.
    fillRect(p, 0, 0, rackWidth, shelfTop, shade(greys, 3));
    fillRect(p, 0, 0, rackWidth, 1, shade(greys, 6));
    for (int x = 6; x < rackWidth - 6; x += 3) fillRect(p, x, 2, 2, 2, shade(greys, 1));
    fillRect(p, 0, height - 4, rackWidth, 4, shade(greys, 3));
    fillRect(p, 0, height - 4, rackWidth, 1, shade(greys, 5));
    fillRect(p, 2, height - 1, 5, 1, shade(greys, 1));
    fillRect(p, rackWidth - 7, height - 1, 5, 1, shade(greys, 1));
    // The shelf runners every 10 rows, under each piece of equipment.
    for (int k = 0; k < 9; k++)
        fillRect(p, 3, shelfTop + k * shelfPitch + unitHeight, rackWidth - 6, 1, shade(metal, 2));
    return p;
}

// The common front of a piece of equipment: ears with screws at both ends, a face in between.
Picture unit(int face, int edge) {
    Picture p = makePicture(rackWidth, unitHeight, 0, 0);
    fillRect(p, 0, 0, rackWidth, unitHeight, face);
    fillRect(p, 0, 0, rackWidth, 1, edge);
    fillRect(p, 0, unitHeight - 1, rackWidth, 1, shade(greys, 1));
    for (int x : {0, rackWidth - 3}) {
        fillRect(p, x, 0, 3, unitHeight, shade(metal, 5));
        setPixel(p, x + 1, 2, shade(metal, 1));
        setPixel(p, x + 1, unitHeight - 3, shade(metal, 1));
    }
    return p;
}

// Patch panel: two rows of ports, some with cables plugged in.
Picture patchPanel() {
    Picture p = unit(shade(greys, 2), shade(greys, 5));
    const int cables[] = {clothBlue + 5, yellow + 6, clothRed + 5, clothGreen + 5};
    for (int i = 0; i < 12; i++) {
        int x = 5 + i * 2 + (i / 6) * 4;
        for (int row = 0; row < 2; row++) {
            int y = 2 + row * 3;
            bool plugged = (i * 7 + row * 3) % 5 < 3;
            fillRect(p, x, y, 1, 2, plugged ? cables[(i + row) % 4] : shade(greys, 0));
        }
    }
    return p;
}

// Switch: a row of ports and a light above each that blinks with the traffic.
Picture networkSwitch(int phase) {
    Picture p = unit(shade(greys, 9), shade(greys, 12));
    for (int i = 0; i < 12; i++) {
        int x = 6 + i * 2 + (i / 4) * 1;
        fillRect(p, x, 4, 1, 2, shade(greys, 1));
        bool lit = ((i * 5 + phase * 3) % 7) < 4;
        setPixel(p, x, 2, lit ? ledGreen : shade(greys, 6));
    }
    fillRect(p, 34, 2, 1, 1, ledGreen);
    return p;
}

// Router: a blue front with its status lights.
Picture router(int phase) {
    Picture p = unit(shade(clothBlue, 2), shade(clothBlue, 4));
    fillRect(p, 5, 3, 10, 3, shade(clothBlue, 1));
    for (int i = 0; i < 4; i++) fillRect(p, 6 + i * 2, 4, 1, 1, shade(greys, 10));
    for (int i = 0; i < 6; i++) {
        bool lit = ((i + phase * 2) % 3) != 0;
        setPixel(p, 19 + i * 3, 4, lit ? (i < 3 ? ledAmber : ledGreen) : shade(clothBlue, 0));
    }
    return p;
}

// Server: drive bays and their activity lights.
Picture server(int phase) {
    Picture p = unit(shade(greys, 3), shade(greys, 6));
    for (int i = 0; i < 4; i++) {
        int x = 5 + i * 6;
        fillRect(p, x, 2, 5, 5, shade(greys, 5));
        fillRect(p, x, 6, 5, 1, shade(greys, 1));
        setPixel(p, x + 3, 3, ((i + phase) % 2) ? ledGreen : shade(greys, 1));
    }
    setPixel(p, 32, 3, ledBlue);
    setPixel(p, 34, 3, phase ? ledAmber : shade(greys, 1));
    return p;
}

// The UPS: a battery gauge on a small screen.
Picture powerSupply() {
    Picture p = unit(shade(greys, 1), shade(greys, 4));
    fillRect(p, 6, 2, 12, 5, shade(phosphor, 1));
    fillRect(p, 7, 3, 8, 3, shade(phosphor, 6));
    fillRect(p, 15, 4, 1, 1, shade(phosphor, 6));
    for (int x = 22; x < 34; x += 2) fillRect(p, x, 3, 1, 3, shade(greys, 3));
    setPixel(p, 35, 3, ledGreen);
    return p;
}

} // namespace

std::vector<Picture> closetFrames() {
    return {
        closetFromAbove(), // 1
        rack(),            // 2
        patchPanel(),      // 3: equipment 1
        networkSwitch(0),
        networkSwitch(1), // 4, 5: equipment 2
        router(0),
        router(1), // 6, 7: equipment 3
        server(0),
        server(1),     // 8, 9: equipment 4
        powerSupply(), // 10: equipment 5
    };
}

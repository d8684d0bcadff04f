#include "objects/closet_editor.h"

#include "editor/cell_access.h"
#include "editor/editor_state.h"
#include "editor/overlay_text.h"
#include "editor/selection_keys.h"
#include "mission/mission.h"
#include "objects/object_screen.h"
#include "objects/random_bits.h"
#include "render/sprites.h"
#include "render/text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

ClosetEditorState closetEditor;

void resetClosetEditor() {
    closetEditor = {};
}

namespace {

constexpr int32_t nameLimit = closetNameBytes - 1; // 15 characters and the terminating zero
constexpr int32_t equipmentKinds = 6;              // 0 empty, 1 to 5 a piece of equipment
constexpr uint8_t backspace = 8;
constexpr uint8_t enter = 13;
constexpr SpriteRef closetMarker = spriteRef(editorSlot, closetMarkerFrame);
constexpr SpriteRef closetSideView = spriteRef(closetSlot, 2);

NetworkCloset& currentCloset() {
    return mission.closets[std::clamp(closetEditor.currentCloset, 0, closetCapacity - 1)];
}

void editName() {
    uint8_t c = takeTypedChar();
    if (c >= 'a' && c <= 'z') c = uint8_t(c - 'a' + 'A');
    char* name = currentCloset().name;
    int32_t n = int32_t(strnlen(name, closetNameBytes));
    if (c == backspace && n > 0) name[n - 1] = 0;
    if (c == enter) closetEditor.closetNameEditing = false;
    if (c >= 32 && c <= 95 && n < nameLimit) {
        name[n] = char(c);
        name[n + 1] = 0;
    }
    // Wraps instead of overflowing: only bit 4 matters.
    closetEditor.closetNameBlink = int32_t(uint32_t(closetEditor.closetNameBlink) + 1);
}

// In 64 bits and counted from 0 upwards, so a damaged file's value comes back into 0..5 too.
int32_t nextEquipment(int32_t value) {
    int64_t next = (int64_t(value) + 1) % equipmentKinds;
    return int32_t(next < 0 ? next + equipmentKinds : next);
}

void editPlacedCloset() {
    NetworkCloset& closet = currentCloset();
    if (editor.key == keyG) centreViewOnCell(closet.x, closet.y);
    if (editor.key == keyF) closet.animated ^= 1;
    if (editor.key >= key1 && editor.key <= key9) {
        int32_t& slot = closet.equipment[editor.key - key1];
        slot = nextEquipment(slot);
    }
    if (editor.key == keyN) closetEditor.closetNameEditing = true;
}

void editCloset() {
    closetEditor.currentCloset = stepSelection(closetEditor.currentCloset, editor.key, 0, closetCapacity - 1);
    NetworkCloset& closet = currentCloset();
    const int32_t cx = layerEdit.cursorCellX, cy = layerEdit.cursorCellY;
    // Column 0 and row 0 mean "not set": a closet dragged there would vanish from the count and the
    // saved file while its name and equipment stayed in memory, so it stays on its last cell instead.
    if ((editor.mouseButtons & leftButton) && cx != 0 && cy != 0) {
        closet.x = cx;
        closet.y = cy;
    }
    if (freshPress(rightButton) && closet.x == cx && closet.y == cy) closet = {};
    if (closetInUse(closet)) editPlacedCloset();
}

// The side-view frame of an equipment value: values 2 to 4 flicker between two frames.
SpriteRef equipmentPicture(int32_t value) {
    switch (value) {
    case 1:
        return spriteRef(closetSlot, 3);
    case 2:
        return spriteRef(closetSlot, 4 + randomBit());
    case 3:
        return spriteRef(closetSlot, 6 + randomBit());
    case 4:
        return spriteRef(closetSlot, 8 + randomBit());
    case 5:
        return spriteRef(closetSlot, 10);
    default:
        return 0; // names no frame: nothing is drawn
    }
}

void printLabelled(int32_t x, int32_t y, const char* label, const char* value) {
    char line[64];
    std::snprintf(line, sizeof line, "%s%s", label, value);
    printText(x, y, fontSlot, line);
}

void drawPlacedCloset(const NetworkCloset& closet) {
    drawSprite(cellScreenCoordinate(closet.x, 0, editor.viewX),
               cellScreenCoordinate(closet.y, 0, editor.viewY), closetMarker);
    drawSprite(223, 48, closetSideView);
    for (int32_t k = closetEquipmentSlots; k >= 1; k--) {
        SpriteRef picture = equipmentPicture(closet.equipment[k - 1]);
        if (picture) drawSprite(223, 43 + 10 * k, picture);
    }
    printNumber(8, 90, "X: %d", closet.x);
    printNumber(8, 100, "Y: %d", closet.y);
    // Only a damaged file holds another value than 0 or 1; it is shown as the number it is.
    char animated[16];
    if (closet.animated == 0 || closet.animated == 1)
        std::snprintf(animated, sizeof animated, "%s", closet.animated ? "YES" : "NO");
    else
        std::snprintf(animated, sizeof animated, "%d", closet.animated);
    printLabelled(8, 110, "ANIM: ", animated);
    if (!closetEditor.closetNameEditing || (closetEditor.closetNameBlink & 16)) {
        char name[closetNameBytes + 1] = {};
        std::memcpy(name, closet.name, closetNameBytes); // ends with a zero even if the name does not
        printLabelled(8, 120, "NAME: ", name);
    }
}

} // namespace

void editClosets() {
    if (closetEditor.closetNameEditing)
        editName();
    else
        editCloset();
}

void drawClosetOverlay() {
    const NetworkCloset& closet = currentCloset();
    if (closetInUse(closet)) drawPlacedCloset(closet);
    printText(220, 8, fontSlot, "CLOSET EDITOR");
    int32_t placed = 0;
    for (const NetworkCloset& c : mission.closets) placed += closetInUse(c);
    printNumber(220, 180, "CLOSETS: %d", placed);
    printNumber(8, 80, "CLOSET NUM: %d", closetEditor.currentCloset);
}

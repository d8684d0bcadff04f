/*
 * Gives each actor type a name and a picture rule from one table indexed by type, and turns angles
 * and map cells into picture directions and screen points. drawActor looks the type up, moves off
 * the base frame by the direction according to the type's rule, and draws that frame from the
 * type's bank. Any lookup happens only after inTable has accepted the type. Angles are in 1024ths
 * of a turn, and objects sit at the centres of 16-pixel cells.
 */
#include "mission/actor_types.h"

#include "render/primitives.h"
#include "render/sprites.h"

namespace {

// How a type's frame follows from its base frame and the direction index d.
enum class FrameRule : uint8_t {
    none,      // nothing is drawn
    fixed,     // the base frame alone
    perEighth, // base + d: one frame per direction
    walker8,   // base + 8 d: eight frames per direction, the first shown
    walker11,  // base + 11 d: eleven frames per direction, the first shown
    body,      // base + 2 d: two frames per direction, the first shown
    halfTurns, // base + d / 2: directions share frames in pairs
    pixel,     // one pixel of colour 6
};

// One table row: the name shown for the type, the sprite bank, the first frame, and how the
// direction moves off that frame.
struct ActorPicture {
    const char* name;
    uint8_t bank;
    uint16_t base;
    FrameRule rule;
};

// clang-format off
const ActorPicture actorPictures[actorTypeCount] = {
    {"NONE", 0, 0, FrameRule::none},
    {"QARN (DON'T USE)", playerSlot, 1, FrameRule::walker11},
    {"MUZZLE (DON'T USE)", weaponSlot, 25, FrameRule::perEighth},
    {"BULLET (DON'T USE)", 0, 0, FrameRule::none},
    {"SMOKE (DON'T USE)", weaponSlot, 33, FrameRule::fixed},
    {"ACER WORKSTATION", machineSlot, 1, FrameRule::perEighth},
    {"POMI WORKSTATION", machineSlot, 9, FrameRule::perEighth},
    {"SYSTECH WORKSTATION", machineSlot, 17, FrameRule::perEighth},
    {"IBM THINKPAD LAPTOP", machineSlot, 25, FrameRule::perEighth},
    {"DOCKING STATION", machineSlot, 33, FrameRule::perEighth},
    {"LASER PRINTER", machineSlot, 41, FrameRule::perEighth},
    {"INKJET PRINTER", machineSlot, 49, FrameRule::perEighth},
    {"BIG NETWORK PRINTER", machineSlot, 57, FrameRule::perEighth},
    {"CD TOWER", machineSlot, 89, FrameRule::fixed},
    {"SUN SERVER", machineSlot, 90, FrameRule::fixed},
    {"COMPAQ SERVER", machineSlot, 91, FrameRule::perEighth},
    {"EXPLOSION (DON'T USE)", machineSlot, 65, FrameRule::fixed},
    {"FISTHIT (DON'T USE)", 0, 0, FrameRule::none},
    {"WHIPHIT (DON'T USE)", 0, 0, FrameRule::none},
    {"CHUNK (DON'T USE)", machineSlot, 69, FrameRule::fixed},
    {"SPARK (DON'T USE)", machineSlot, 77, FrameRule::fixed},
    {"BLOOD", machineSlot, 81, FrameRule::fixed},
    {"FISTMAN", fistmanSlot, 1, FrameRule::walker11},
    {"PISTOLMAN", gunmanSlot, 1, FrameRule::walker8},
    {"SHOTGUNMAN", shotgmanSlot, 1, FrameRule::walker8},
    {"UZIMAN", uzimanSlot, 1, FrameRule::walker8},
    {"TECHNICIAN", techSlot, 1, FrameRule::walker11},
    {"SADIST", sadistSlot, 1, FrameRule::walker11},
    {"LEADER", leaderSlot, 1, FrameRule::walker8},
    {"DEAD FISTMAN", fistmanSlot, 90, FrameRule::body},
    {"DEAD QARN (DON'T USE)", playerSlot, 90, FrameRule::fixed},
    {"DEAD PISTOLMAN", gunmanSlot, 66, FrameRule::body},
    {"DEAD SHOTGUNMAN", shotgmanSlot, 66, FrameRule::body},
    {"DEAD UZIMAN", uzimanSlot, 66, FrameRule::body},
    {"DEAD TECHNICIAN", techSlot, 90, FrameRule::body},
    {"DEAD LEADER", leaderSlot, 66, FrameRule::body},
    {"DEAD SADIST", sadistSlot, 90, FrameRule::body},
    {"CAT-5 WHIP", playerSlot, 106, FrameRule::fixed},
    {"PISTOL", playerSlot, 108, FrameRule::fixed},
    {"SHOTGUN", playerSlot, 109, FrameRule::fixed},
    {"UZI", playerSlot, 110, FrameRule::fixed},
    {"SMALL MEDIKIT", playerSlot, 111, FrameRule::fixed},
    {"BIG MEDIKIT", playerSlot, 112, FrameRule::fixed},
    {"INSTRUCTIONS (DON'T USE)", playerSlot, 113, FrameRule::fixed},
    {"DRILL", playerSlot, 107, FrameRule::fixed},
    {"DRILL HIT (DON'T USE)", 0, 0, FrameRule::none},
    {"BAZOOKA", playerSlot, 114, FrameRule::fixed},
    {"KEYBOARD", machineSlot, 86, FrameRule::fixed},
    {"MULTITRACK", machineSlot, 87, FrameRule::fixed},
    {"VIDEOTAPE RECORDER + MONITOR", machineSlot, 88, FrameRule::fixed},
    {"SHELL", weaponSlot, 36, FrameRule::fixed},
    {"SHOTGSHELL", weaponSlot, 40, FrameRule::fixed},
    {"RICOCHET", weaponSlot, 52, FrameRule::fixed},
    {"TRAP BEAM (TO PROTECT THE SERVER ROOM)", machineSlot, 99, FrameRule::halfTurns},
    {"FLAME (DON'T USE)", weaponSlot, 60, FrameRule::fixed},
    {"SHARD (DON'T USE)", weaponSlot, 68, FrameRule::fixed},
    {"FLYING GRENADE (DON'T USE)", weaponSlot, 76, FrameRule::fixed},
    {"GRENADE", weaponSlot, 76, FrameRule::fixed},
    {"BAZOOKA PROJECTILE (DON'T USE)", weaponSlot, 81, FrameRule::perEighth},
    {"BAZOOKA STRAP", weaponSlot, 89, FrameRule::fixed},
    {"BAZOOKA USED", weaponSlot, 93, FrameRule::fixed},
    {"CROSSBOW", playerSlot, 115, FrameRule::fixed},
    {"ARROW (DON'T USE)", 0, 0, FrameRule::pixel},
    {"SCANNER", playerSlot, 116, FrameRule::fixed},
};
// clang-format on

constexpr uint8_t arrowColour = 6;
// Pixels on a side of a map cell; a cell's centre is half of this in from its corner.
constexpr int64_t cellSize = 16;

// Guards every table lookup: a negative type, or one of 64 and above, names no row.
bool inTable(ActorType type) {
    return type >= 0 && type < actorTypeCount;
}

} // namespace

const char* actorTypeName(ActorType type) {
    return inTable(type) ? actorPictures[type].name : "UNKNOWN";
}

// The bounds are the table rows from ACER WORKSTATION to COMPAQ SERVER, so they depend on the
// table's order.
bool isComputerType(ActorType type) {
    return type >= 5 && type <= 15;
}

int32_t actorDirectionIndex(int32_t angle) {
    // In 64 bits, so that the largest angle cannot overflow; the low three bits of the truncated
    // quotient, as a negative angle gives them too.
    int64_t eighths = (int64_t(angle) + 64) / 128;
    // Example: angle 200 gives 264 / 128 = 2; angle 960 gives 1024 / 128 = 8, and the mask turns
    // it back to direction 0; angle -100 gives -36 / 128 = 0.
    return int32_t(eighths & 7);
}

int32_t turnedAngle(int32_t angle, int32_t by) {
    // Example: 1000 turned by 50 is 1050, masked to 26; 10 turned by -20 wraps as unsigned and the
    // low ten bits give 1014.
    return int32_t((uint32_t(angle) + uint32_t(by)) & 1023u);
}

void drawActor(int32_t x, int32_t y, ActorType type, int32_t direction) {
    if (!inTable(type)) return;
    const ActorPicture& picture = actorPictures[type];
    // The direction is the caller's 0..7; the frame arithmetic wraps like 32-bit registers rather
    // than overflowing on anything else.
    uint32_t d = uint32_t(direction);
    uint32_t frame = picture.base;
    switch (picture.rule) {
    case FrameRule::none:
        // Nothing is drawn and the function returns before drawSprite.
        return;
    case FrameRule::pixel:
        plotPixel(x, y, arrowColour);
        return;
    case FrameRule::fixed:
        break;
    case FrameRule::perEighth:
        // Example: ACER WORKSTATION, base 1, direction 3, draws frame 4.
        frame += d;
        break;
    case FrameRule::walker8:
        frame += 8 * d;
        break;
    case FrameRule::walker11:
        // Example: FISTMAN, base 1, direction 2, draws frame 23.
        frame += 11 * d;
        break;
    case FrameRule::body:
        frame += 2 * d;
        break;
    case FrameRule::halfTurns:
        // The signed direction is halved, so directions 0 and 1 share the base frame; TRAP BEAM,
        // base 99, direction 5, draws frame 101.
        frame += uint32_t(direction >> 1);
        break;
    }
    drawSprite(x, y, spriteRef(picture.bank, frame));
}

int64_t objectCellCentre(int32_t cell) {
    // Example: cell 3 is at 3 * 16 + 8 = 56.
    return int64_t(cell) * cellSize + cellSize / 2;
}

bool objectScreenPointFrom(int32_t cellX, int32_t cellY, int32_t viewX, int32_t viewY, int32_t* screenX,
                           int32_t* screenY) {
    int64_t x = objectCellCentre(cellX) - viewX;
    int64_t y = objectCellCentre(cellY) - viewY;
    // The test runs in 64 bits before narrowing, so a far-off point is refused instead of being
    // truncated into range. Example: cell 2 seen from view x 100 is 40 - 100 = -60, below -16, so
    // the result is false.
    if (x < -16 || x >= 336 || y < -16 || y >= 216) return false;
    *screenX = int32_t(x);
    *screenY = int32_t(y);
    return true;
}

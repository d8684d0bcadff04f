// The people: the player and the enemies, seen from above. Each is one sketch facing up, drawn in
// the eight directions; an outfit (clothes, head, what the hands hold) tells the kinds apart at a
// glance, and hands, feet and weapons in front of the body show where a person faces.
#include "tools/datakit/art.h"
#include "tools/datakit/palette_indices.h"
#include "tools/datakit/sketch.h"

#include <cmath>

namespace {

using namespace colour;

enum class Held { nothing, fists, pistol, goldPistol, shotgun, uzi, drill, whip, bazooka, crossbow, scanner };
enum class Head { hair, bald, hardHat, bandana, cap };

struct Outfit {
    int torso;   // jacket or shirt, middle shade
    int sleeves; // arms; skin for bare arms
    int legs;    // trousers, seen on the fallen
    int skin;
    Head head;
    int headColour; // hair, hat or cap
    Held held;
    bool backpack;
    bool bulky; // wide shoulders
};

// A pose: step is the walking phase (0 standing), attack the stage of a blow or shot (0 none).
struct Pose {
    float stride; // -1..1, the right foot forward when positive
    int attack;
};

void addHeld(Sketch& s, Held held, int attack, float* rightHandU, float* rightHandV, float* leftHandU,
             float* leftHandV) {
    float kick = attack ? -0.6f : 0; // recoil pulls the weapon back a little
    switch (held) {
    case Held::nothing:
        // Empty hands held a little forward, so the facing shows.
        *rightHandU = 3.8f;
        *rightHandV = 3.0f + (attack ? 1.5f : 0);
        *leftHandU = -3.8f;
        *leftHandV = 3.0f;
        break;
    case Held::fists:
        *rightHandU = 2.4f;
        *rightHandV = attack == 1 || attack == 3 ? 7.0f : 4.6f;
        *leftHandU = -2.4f;
        *leftHandV = attack == 2 || attack == 4 ? 7.0f : 4.6f;
        break;
    case Held::pistol:
    case Held::goldPistol: {
        int metalColour = held == Held::goldPistol ? shade(yellow, 5) : shade(greys, 3);
        *rightHandU = 1.2f;
        *rightHandV = 5.4f + kick;
        *leftHandU = 0.2f;
        *leftHandV = 4.6f + kick;
        addCapsule(s, 1.2f, 5.6f + kick, 1.2f, 7.9f + kick, 0.75f, metalColour);
        break;
    }
    case Held::shotgun:
        *rightHandU = 2.2f;
        *rightHandV = 3.0f + kick;
        *leftHandU = 1.4f;
        *leftHandV = 6.0f + kick;
        addCapsule(s, 2.2f, 1.4f + kick, 1.8f, 4.2f + kick, 0.95f, shade(wood, 3));
        addCapsule(s, 1.8f, 4.2f + kick, 1.5f, 8.3f + kick, 0.7f, shade(greys, 4));
        break;
    case Held::uzi:
        *rightHandU = 1.8f;
        *rightHandV = 4.2f + kick;
        *leftHandU = 0.2f;
        *leftHandV = 5.0f + kick;
        addBox(s, 1.1f, 5.6f + kick, 1.1f, 1.7f, shade(greys, 1));
        addCapsule(s, 1.1f, 7.0f + kick, 1.1f, 8.2f + kick, 0.55f, shade(greys, 6));
        break;
    case Held::drill:
        *rightHandU = 1.8f;
        *rightHandV = 3.8f;
        *leftHandU = 0.0f;
        *leftHandV = 4.6f;
        addBox(s, 1.2f, 5.0f, 1.4f, 1.8f, shade(yellow, 4), 1.5f, 0.5f);
        addCapsule(s, 1.2f, 6.8f, 1.2f, attack ? 8.4f : 7.9f, 0.55f, shade(metal, 6));
        break;
    case Held::whip: {
        *rightHandU = 3.8f;
        *rightHandV = 3.6f;
        // The cable trails from the hand in a loose curve, or lashes forward in an attack.
        float lash = attack ? 1.0f : 0.0f;
        float points[5][2] = {{3.8f, 3.6f},
                              {5.6f, 5.2f - lash},
                              {5.2f + lash, 7.2f},
                              {3.4f + lash * 2, 8.0f},
                              {1.8f + lash * 3, 7.4f + lash}};
        for (int i = 0; i < 4; i++)
            addCapsule(s, points[i][0], points[i][1], points[i + 1][0], points[i + 1][1], 0.6f,
                       shade(greys, 1));
        break;
    }
    case Held::bazooka:
        *rightHandU = 2.4f;
        *rightHandV = 2.4f;
        *leftHandU = 2.2f;
        *leftHandV = 5.0f;
        addCapsule(s, 3.0f, -3.0f, 3.0f, 8.0f, 1.3f, shade(clothOlive, 3), 1.5f);
        break;
    case Held::crossbow:
        *rightHandU = 1.0f;
        *rightHandV = 3.6f;
        *leftHandU = 0.2f;
        *leftHandV = 5.8f;
        addCapsule(s, 0.8f, 3.0f, 0.8f, 8.0f, 0.6f, shade(wood, 3));
        addCapsule(s, -2.2f, 6.4f, 0.8f, 7.6f, 0.5f, shade(greys, 3));
        addCapsule(s, 3.8f, 6.4f, 0.8f, 7.6f, 0.5f, shade(greys, 3));
        break;
    case Held::scanner:
        *rightHandU = 1.4f;
        *rightHandV = 4.2f;
        *leftHandU = -1.0f;
        *leftHandV = 4.2f;
        addBox(s, 0.2f, 5.2f, 1.9f, 1.3f, shade(greys, 2));
        addBox(s, 0.2f, 5.4f, 1.2f, 0.7f, shade(phosphor, 6));
        break;
    }
}

Sketch personSketch(const Outfit& o, const Pose& pose) {
    Sketch s;
    s.scale = 1.12f;
    // Feet, under everything; the walking ones reach out in front of the body.
    float right = 1.4f + 3.0f * pose.stride, left = 1.4f - 3.0f * pose.stride;
    addCapsule(s, 2.0f, -0.5f, 2.0f, right, 1.2f, shade(leather, 1));
    addCapsule(s, -2.0f, -0.5f, -2.0f, left, 1.2f, shade(leather, 1));

    // Arms swing against the feet unless the hands hold something.
    float rightHandU = 4.8f, rightHandV = 1.2f;
    float leftHandU = -4.8f, leftHandV = 1.2f;
    Sketch heldShapes;
    addHeld(heldShapes, o.held, pose.attack, &rightHandU, &rightHandV, &leftHandU, &leftHandV);
    if (o.held == Held::nothing || o.held == Held::fists) {
        rightHandV -= 1.6f * pose.stride;
        leftHandV += 1.6f * pose.stride;
    }
    float shoulder = o.bulky ? 5.0f : 4.3f;
    float armRadius = o.bulky ? 1.5f : 1.25f;
    addCapsule(s, shoulder, 0, rightHandU, rightHandV, armRadius, o.sleeves, 1.2f);
    addCapsule(s, -shoulder, 0, leftHandU, leftHandV, armRadius, o.sleeves, 1.2f);
    float handRadius = o.held == Held::fists ? 1.6f : 1.2f;
    addDisc(s, rightHandU, rightHandV, handRadius, handRadius, o.skin, 1.0f);
    addDisc(s, leftHandU, leftHandV, handRadius, handRadius, o.skin, 1.0f);
    for (const Shape& shape : heldShapes.shapes) s.shapes.push_back(shape);

    // The body, then what is worn on the back, then the head.
    addDisc(s, 0, -0.4f, o.bulky ? 5.6f : 5.0f, 3.0f, o.torso, 2.0f);
    if (o.backpack) addBox(s, 0, -2.8f, 3.0f, 1.5f, shade(leather, 3), 1.5f, 0.8f);
    addDisc(s, 0, 1.1f, 2.4f, 2.4f, o.skin, 1.5f); // the face shows in front of the hair
    switch (o.head) {
    case Head::hair:
        addDisc(s, 0, -0.5f, 2.5f, 2.3f, o.headColour, 1.5f);
        break;
    case Head::bald:
        addDisc(s, 0, -0.2f, 1.0f, 0.9f, shade(o.skin - (o.skin - skinLight) % rampSize, 7));
        break;
    case Head::hardHat:
        addDisc(s, 0, 0.3f, 3.1f, 3.1f, o.headColour, 2.0f);
        addCapsule(s, 0, -1.6f, 0, 2.0f, 0.5f, shade(yellow, 7));
        break;
    case Head::bandana:
        addDisc(s, 0, -0.1f, 2.6f, 2.4f, o.headColour, 1.5f);
        addCapsule(s, -0.6f, -2.4f, -1.2f, -4.0f, 0.6f, o.headColour);
        break;
    case Head::cap:
        addDisc(s, 0, -0.1f, 2.6f, 2.4f, o.headColour, 1.5f);
        addBox(s, 0, 2.9f, 2.0f, 1.2f, o.headColour - 2, 0, 0.9f); // the peak points forward
        break;
    }
    return s;
}

// Lying on the back with the head towards the direction, in a pool that grows in the second frame.
Picture fallen(const Outfit& o, int direction, bool later) {
    Sketch s;
    if (later) {
        addDisc(s, 0.5f, 1.5f, 7.5f, 6.5f, shade(blood, 3));
        addDisc(s, -1.5f, 3.0f, 4.0f, 3.5f, shade(blood, 4));
    } else {
        addDisc(s, 3.0f, 5.0f, 4.0f, 3.0f, shade(blood, 3));
        addDisc(s, 3.5f, 5.5f, 2.0f, 1.5f, shade(blood, 4));
    }
    addCapsule(s, 1.6f, -1.0f, 2.4f, -7.0f, 1.3f, o.legs, 1.0f);
    addCapsule(s, -1.6f, -1.0f, -2.6f, -6.6f, 1.3f, o.legs, 1.0f);
    addDisc(s, 2.6f, -7.6f, 1.2f, 1.2f, shade(leather, 1));
    addDisc(s, -2.8f, -7.2f, 1.2f, 1.2f, shade(leather, 1));
    addCapsule(s, 3.2f, 3.0f, 6.8f, 0.6f, 1.2f, o.sleeves, 1.0f);
    addCapsule(s, -3.2f, 3.0f, -6.4f, 5.8f, 1.2f, o.sleeves, 1.0f);
    addDisc(s, 6.8f, 0.6f, 1.1f, 1.1f, o.skin);
    addDisc(s, -6.4f, 5.8f, 1.1f, 1.1f, o.skin);
    addBox(s, 0, 1.0f, o.bulky ? 4.0f : 3.4f, 3.0f, o.torso, 1.5f, 1.2f);
    addDisc(s, 0, 6.2f, 2.5f, 2.5f, o.skin, 1.5f);
    if (o.head != Head::bald) addDisc(s, 0, 7.0f, 2.4f, 1.8f, o.headColour, 1.0f);
    Picture p = centredPicture(23, 23);
    drawSketch(s, p, 11.5f, 11.5f, direction);
    addOutline(p, outline);
    return p;
}

Picture standing(const Outfit& o, const Pose& pose, int direction) {
    Picture p = centredPicture(19, 19);
    drawSketch(personSketch(o, pose), p, 9.5f, 9.5f, direction);
    addOutline(p, outline);
    return p;
}

Picture bloodPool() {
    Sketch s;
    addDisc(s, 0, 0, 4.5f, 3.5f, shade(blood, 3));
    addDisc(s, 1.0f, -0.5f, 2.0f, 1.5f, shade(blood, 5));
    addDisc(s, -4.0f, 3.0f, 1.0f, 1.0f, shade(blood, 3));
    Picture p = centredPicture(15, 15);
    drawSketch(s, p, 7.5f, 7.5f, 0);
    return p;
}

// Frames per direction: the standing picture the editor shows, a walk, and a blow or a shot.
std::vector<Picture> walker(const Outfit& o, int perDirection) {
    std::vector<Picture> frames;
    int walkFrames = perDirection == 11 ? 6 : 4;
    for (int d = 0; d < 8; d++) {
        frames.push_back(standing(o, {0, 0}, d));
        for (int k = 0; k < walkFrames; k++) {
            float phase = float(k + 1) / float(walkFrames) * 6.2831853f;
            frames.push_back(standing(o, {std::sin(phase), 0}, d));
        }
        for (int k = walkFrames + 1; k < perDirection; k++)
            frames.push_back(standing(o, {0, k - walkFrames}, d));
    }
    return frames;
}

std::vector<Picture> walkerBank(const Outfit& o, int perDirection) {
    std::vector<Picture> frames = walker(o, perDirection);
    // Then a pool of blood and two frames of the fallen per direction: from frame 90 for the
    // eleven-frame walkers, 66 for the eight-frame ones.
    while (int(frames.size()) < 8 * perDirection + 1) frames.push_back(bloodPool());
    for (int d = 0; d < 8; d++) {
        frames.push_back(fallen(o, d, false));
        frames.push_back(fallen(o, d, true));
    }
    return frames;
}

Outfit outfitOf(Enemy enemy) {
    switch (enemy) {
    case Enemy::fistman:
        return {shade(greys, 13),
                shade(skinDark, 5),
                shade(clothBlue, 1),
                shade(skinDark, 5),
                Head::bald,
                0,
                Held::fists,
                false,
                true};
    case Enemy::gunman:
        return {shade(clothBlue, 3),
                shade(clothBlue, 2),
                shade(clothBlue, 1),
                shade(skinLight, 5),
                Head::hair,
                shade(hair, 1),
                Held::pistol,
                false,
                false};
    case Enemy::shotgunman:
        return {shade(clothOlive, 5),
                shade(clothOlive, 4),
                shade(clothOlive, 2),
                shade(skinDark, 5),
                Head::cap,
                shade(leather, 2),
                Held::shotgun,
                false,
                false};
    case Enemy::uziman:
        return {shade(greys, 3),     shade(greys, 2), shade(greys, 1),
                shade(skinLight, 5), Head::bandana,   shade(clothRed, 4),
                Held::uzi,           false,           false};
    case Enemy::technician:
        return {shade(clothOrange, 4),
                shade(clothOrange, 3),
                shade(clothOrange, 2),
                shade(skinDark, 5),
                Head::hardHat,
                shade(greys, 13),
                Held::drill,
                false,
                false};
    case Enemy::leader:
        return {shade(clothPurple, 4),
                shade(clothPurple, 3),
                shade(clothPurple, 1),
                shade(skinLight, 5),
                Head::hair,
                shade(greys, 12),
                Held::goldPistol,
                false,
                true};
    case Enemy::sadist:
        return {shade(clothRed, 2),  shade(greys, 2), shade(greys, 1),
                shade(skinLight, 3), Head::hair,      shade(greys, 1),
                Held::whip,          false,           false};
    case Enemy::closetUnused:
        break;
    }
    return {shade(greys, 8),     shade(greys, 7), shade(greys, 5),
            shade(skinLight, 5), Head::hair,      shade(hair, 2),
            Held::nothing,       false,           false};
}

const Outfit player = {shade(clothGreen, 5),
                       shade(clothGreen, 4),
                       shade(clothBlue, 2),
                       shade(skinLight, 5),
                       Head::hair,
                       shade(hair, 5),
                       Held::nothing,
                       false,
                       false};

} // namespace

std::vector<Picture> enemyFrames(Enemy enemy) {
    bool eleven = enemy == Enemy::fistman || enemy == Enemy::technician || enemy == Enemy::sadist;
    return walkerBank(outfitOf(enemy), eleven ? 11 : 8);
}

std::vector<Picture> playerFrames() {
    // 1..88 the player by direction, 89 blood, 90 the fallen player, 91..97 fallen in the other
    // directions, 98..105 the player facing right with each weapon, 106..116 the pick-up items.
    std::vector<Picture> frames = walker(player, 11);
    frames.push_back(bloodPool());
    for (int d = 0; d < 8; d++) frames.push_back(fallen(player, d, true));
    const Held armed[8] = {Held::pistol,  Held::shotgun,  Held::uzi,  Held::drill,
                           Held::bazooka, Held::crossbow, Held::whip, Held::scanner};
    for (Held held : armed) {
        Outfit o = player;
        o.held = held;
        frames.push_back(standing(o, {0, 0}, 2));
    }
    const Item items[11] = {Item::whip,    Item::drill,        Item::pistol,     Item::shotgun,
                            Item::uzi,     Item::smallMedikit, Item::bigMedikit, Item::instructions,
                            Item::bazooka, Item::crossbow,     Item::scanner};
    for (Item item : items) frames.push_back(itemPicture(item));
    return frames;
}

// machine.spr: the office's machines seen from above, their fronts (screens, paper trays, drive
// bays) towards the direction they face, plus explosions, debris, sparks, blood and the trap beam.
#include "tools/datakit/art.h"
#include "tools/datakit/palette_indices.h"
#include "tools/datakit/sketch.h"

#include <cmath>

namespace {

using namespace colour;

// Draws a keyboard centred at (u, v) with half-width halfU: a light grey base and two rows of keys
// as thin capsules in the keys colour. The rows sit 0.5 above and below the centre and are inset
// 1.0 from each end.
void addKeyboard(Sketch& s, float u, float v, float halfU, int keys) {
    addBox(s, u, v, halfU, 1.4f, shade(greys, 11), 1.0f, 0.4f);
    addCapsule(s, u - halfU + 1.0f, v - 0.5f, u + halfU - 1.0f, v - 0.5f, 0.3f, keys);
    addCapsule(s, u - halfU + 1.0f, v + 0.5f, u + halfU - 1.0f, v + 0.5f, 0.3f, keys);
}

// A workstation: a monitor with its screen towards the front, keyboard and mouse before it.
Sketch workstation(int caseColour, int glow) {
    Sketch s;
    // The back of the monitor uses caseColour - 1, one shade darker in the same ramp. Every caller
    // passes shade 4 or 5; a shade 0 would reach into the ramp below.
    addBox(s, 0, -5.0f, 3.2f, 1.6f, caseColour - 1, 1.0f, 0.8f);
    addBox(s, 0, -1.2f, 5.2f, 3.4f, caseColour, 1.5f, 1.0f);
    // The screen strip at v = 1.6 and the keyboard at v = 5.2 put the sketch's front towards
    // positive v, where most of the other machines keep their panels and lights too.
    addBox(s, 0, 1.6f, 4.4f, 0.7f, glow);
    addKeyboard(s, -0.6f, 5.2f, 4.4f, shade(greys, 7));
    addDisc(s, 5.5f, 5.0f, 0.9f, 1.2f, shade(greys, 12));
    return s;
}

Sketch laptop() {
    Sketch s;
    // The open lid lies behind the base, towards negative v, with a strip of screen glow along its
    // front edge.
    addBox(s, 0, -3.6f, 5.2f, 0.9f, shade(greys, 3), 1.0f, 0.3f);
    addBox(s, 0, -2.5f, 4.6f, 0.4f, shade(screenGlow, 5));
    addBox(s, 0, 1.0f, 5.2f, 3.4f, shade(greys, 5), 1.5f, 0.6f);
    addBox(s, 0, 0.0f, 4.2f, 1.6f, shade(greys, 2));
    addCapsule(s, -3.4f, -0.6f, 3.4f, -0.6f, 0.3f, shade(greys, 6));
    addCapsule(s, -3.4f, 0.6f, 3.4f, 0.6f, 0.3f, shade(greys, 6));
    addBox(s, 0, 3.2f, 1.3f, 0.8f, shade(greys, 7));
    return s;
}

Sketch dockingStation() {
    Sketch s;
    addBox(s, 0, 0, 5.4f, 3.4f, shade(greys, 3), 1.5f, 1.0f);
    addBox(s, 0, -0.8f, 3.6f, 0.6f, shade(greys, 0));
    addBox(s, 0, 2.3f, 4.6f, 0.5f, shade(greys, 5));
    addDisc(s, 4.0f, 2.3f, 0.7f, 0.7f, ledGreen);
    return s;
}

Sketch laserPrinter() {
    Sketch s;
    addBox(s, 0, 0, 5.8f, 5.4f, shade(beigeCase, 6), 1.5f, 1.2f);
    addBox(s, 0, -1.2f, 4.2f, 2.6f, shade(beigeCase, 3));
    addBox(s, -0.3f, 0.2f, 3.0f, 2.0f, paper);
    addCapsule(s, -1.8f, -0.4f, 1.2f, -0.4f, 0.3f, shade(greys, 9));
    addBox(s, 0, 4.6f, 5.6f, 0.7f, shade(greys, 5));
    addDisc(s, 4.2f, 4.6f, 0.6f, 0.6f, ledGreen);
    return s;
}

Sketch inkjetPrinter() {
    Sketch s;
    addBox(s, 0, -4.0f, 3.6f, 1.8f, paper);
    addBox(s, 0, 0.4f, 5.6f, 3.2f, shade(greys, 4), 1.5f, 1.0f);
    addBox(s, 0, 4.4f, 3.6f, 1.2f, shade(greys, 8));
    addDisc(s, 2.4f, 0.6f, 0.7f, 0.7f, shade(screenGlow, 6));
    addDisc(s, 3.8f, 0.6f, 0.7f, 0.7f, shade(pink, 5));
    addDisc(s, 3.1f, -0.8f, 0.7f, 0.7f, shade(yellow, 7));
    return s;
}

Sketch networkPrinter() {
    Sketch s;
    // The output sheet sticks out at the left to u = -7.8, and the body's half-size is 6.8. This
    // makes it the widest sketch and the only directed machine given 21 rather than 17 pixels in
    // machineFrames.
    addBox(s, -6.2f, 2.0f, 1.6f, 3.0f, paper);
    addBox(s, 0, 0, 6.8f, 6.8f, shade(beigeCase, 5), 1.5f, 1.2f);
    addBox(s, -0.6f, -1.8f, 5.6f, 4.0f, shade(beigeCase, 6), 1.0f, 0.6f);
    addCapsule(s, -5.6f, 1.6f, 4.6f, 1.6f, 0.3f, shade(beigeCase, 3));
    addBox(s, 3.8f, 4.6f, 2.2f, 1.2f, shade(greys, 2));
    addBox(s, 3.4f, 4.6f, 1.2f, 0.6f, shade(phosphor, 6));
    addBox(s, -3.0f, 5.6f, 3.0f, 0.6f, shade(greys, 5));
    return s;
}

Sketch rackServer() {
    Sketch s;
    addBox(s, 0, 0, 3.8f, 6.4f, shade(greys, 4), 1.5f, 0.6f);
    addBox(s, 0, 5.8f, 3.6f, 0.7f, shade(greys, 1));
    // Five vent slots run across the front at v = -3.6, -1.8, 0, 1.8 and 3.6.
    for (int i = -2; i <= 2; i++)
        addCapsule(s, -2.4f, float(i) * 1.8f, 2.4f, float(i) * 1.8f, 0.3f, shade(greys, 2));
    addDisc(s, -2.2f, 5.8f, 0.55f, 0.55f, ledGreen);
    addDisc(s, -0.6f, 5.8f, 0.55f, 0.55f, ledGreen);
    addDisc(s, 1.0f, 5.8f, 0.55f, 0.55f, ledAmber);
    return s;
}

Sketch cdTower() {
    Sketch s;
    addBox(s, 0, 0, 4.6f, 5.6f, shade(greys, 3), 1.5f, 0.8f);
    for (int i = 0; i < 4; i++) {
        // Four drive bays sit at v = -4.2, -1.6, 1.0 and 3.6. Their lights are amber for even i
        // and green for odd i.
        float v = -4.2f + float(i) * 2.6f;
        addBox(s, 0, v, 3.6f, 0.9f, shade(greys, 1));
        addDisc(s, 2.4f, v, 0.5f, 0.5f, i % 2 ? ledGreen : ledAmber);
    }
    addDisc(s, -1.0f, -1.6f, 2.4f, 2.4f, shade(metal, 7));
    addDisc(s, -1.0f, -1.6f, 0.6f, 0.6f, shade(greys, 3));
    return s;
}

Sketch sunServer() {
    Sketch s;
    addBox(s, 0, 0, 6.0f, 6.6f, shade(clothPurple, 2), 1.5f, 1.0f);
    addBox(s, 0, 5.8f, 5.8f, 0.8f, shade(greys, 2));
    addDisc(s, 0, -1.0f, 2.2f, 2.2f, shade(yellow, 6), 1.0f);
    // Five lights run from u = -4 to 4 in steps of 2; only the last one, i == 2, is red.
    for (int i = -2; i <= 2; i++) addDisc(s, float(i) * 2.0f, 5.8f, 0.5f, 0.5f, i == 2 ? ledRed : ledGreen);
    return s;
}

Sketch keyboard() {
    Sketch s;
    addBox(s, 0, 0, 6.4f, 2.6f, shade(greys, 11), 1.0f, 0.6f);
    for (int i = -1; i <= 1; i++)
        addCapsule(s, -5.2f, float(i) * 1.4f, 5.2f, float(i) * 1.4f, 0.45f, shade(greys, 6));
    return s;
}

Sketch multitrack() {
    Sketch s;
    addBox(s, 0, 0, 6.6f, 4.8f, shade(greys, 3), 1.5f, 0.8f);
    // Six channel strips sit at u = -5, -3 and so on up to 5. Each fader's box steps through v =
    // -1.8, -0.2 and 1.4 by i % 3, and the top lights alternate screen glow (even i) and warning
    // red (odd i).
    for (int i = 0; i < 6; i++) {
        float u = -5.0f + float(i) * 2.0f;
        addCapsule(s, u, -3.6f, u, 2.8f, 0.3f, shade(greys, 0));
        addBox(s, u, float(i % 3) * 1.6f - 1.8f, 0.8f, 0.5f, shade(greys, 12));
        addDisc(s, u, -3.8f, 0.6f, 0.6f, i % 2 ? shade(warning, 6) : shade(screenGlow, 6));
    }
    return s;
}

Sketch videoRecorder() {
    Sketch s;
    addBox(s, 0, 3.2f, 6.0f, 2.4f, shade(greys, 1), 1.0f, 0.6f);
    addBox(s, -1.5f, 4.4f, 3.0f, 0.5f, shade(greys, 0));
    addDisc(s, 4.2f, 4.4f, 0.6f, 0.6f, ledRed);
    addBox(s, 0, -2.2f, 4.8f, 3.4f, shade(greys, 4), 1.5f, 0.8f);
    addBox(s, 0, 0.8f, 4.0f, 0.6f, shade(screenGlow, 5));
    return s;
}

Picture explosion(int frame) {
    Sketch s;
    // The radius grows by 1.6 per frame: 3.0, 4.6, 6.2 and 7.8 for frames 0 to 3. Only in frame 3
    // do the outer and inner discs switch to darker fire shades.
    float r = 3.0f + 1.6f * float(frame);
    addDisc(s, 0, 0, r, r, shade(fire, frame > 2 ? 1 : 3));
    addDisc(s, r * 0.2f, -r * 0.15f, r * 0.75f, r * 0.7f, shade(fire, 4));
    addDisc(s, -r * 0.1f, r * 0.1f, r * 0.45f, r * 0.45f, shade(fire, frame > 2 ? 5 : 7));
    for (int i = 0; i < 5; i++) {
        // Five puffs sit on a ring at 0.8 r, 1.3 radians apart, and the ring turns 1 radian
        // further each frame. At frame 3 their centres lie 6.24 from the middle and they reach out
        // to 8.58.
        float a = 1.3f * float(i) + float(frame);
        addDisc(s, std::cos(a) * r * 0.8f, std::sin(a) * r * 0.8f, r * 0.3f, r * 0.3f,
                shade(fire, 2 + i % 3));
    }
    return sketchTurned(s, 23, 0, false);
}

Picture chunk(int frame) {
    Sketch s;
    addBox(s, 0, 0, 2.2f, 1.4f, shade(beigeCase, 4), 1.5f);
    addBox(s, 1.2f, 0.6f, 0.8f, 0.6f, shade(greys, 2));
    // Each frame turns the same piece of debris a further 45 degrees, so the eight frames make one
    // full turn.
    return sketchTurned(s, 9, float(frame) * 45.0f, true);
}

Picture spark(int frame) {
    Sketch s;
    float r = 1.5f + float(frame);
    for (int i = 0; i < 4; i++) {
        // Four rays sit a quarter turn apart; each frame turns them a further 0.4 radians and
        // lengthens them by 1. Frames 0 and 1 are white, frames 2 and 3 yellow.
        float a = 1.5707963f * float(i) + 0.4f * float(frame);
        addCapsule(s, std::cos(a) * 0.5f, std::sin(a) * 0.5f, std::cos(a) * r, std::sin(a) * r, 0.45f,
                   frame < 2 ? white : shade(yellow, 7));
    }
    addDisc(s, 0, 0, 0.8f, 0.8f, white);
    return sketchTurned(s, 11, 0, false);
}

Picture bloodSplat(int frame) {
    Sketch s;
    float r = 2.0f + 0.7f * float(frame);
    addDisc(s, 0, 0, r, r * 0.85f, shade(blood, 4));
    for (int i = 0; i < 5; i++) {
        float a = 1.9f * float(i) + 0.5f;
        // (i * 3) % 4 gives 0, 3, 2, 1, 0 for i = 0..4, so the droplets sit 0, 1.5, 1.0, 0.5 and 0
        // beyond r + 0.8. Both r and the droplet size grow each frame.
        float d = r + 0.8f + float((i * 3) % 4) * 0.5f;
        addDisc(s, std::cos(a) * d, std::sin(a) * d, 0.7f + 0.1f * float(frame), 0.7f + 0.1f * float(frame),
                shade(blood, 3));
    }
    addDisc(s, -r * 0.3f, -r * 0.3f, r * 0.35f, r * 0.3f, shade(blood, 6));
    return sketchTurned(s, 15, 0, false);
}

// The trap beam: an emitter on the wall and its beam reaching across the frame.
Picture trapBeam(int pair) {
    Sketch s;
    addCapsule(s, 0, -3.0f, 0, 8.0f, 0.9f, shade(warning, 3));
    addCapsule(s, 0, -3.0f, 0, 8.0f, 0.4f, shade(warning, 7));
    addBox(s, 0, -5.0f, 2.6f, 2.2f, shade(metal, 4), 1.5f, 0.6f);
    addDisc(s, 0, -3.6f, 1.1f, 1.1f, ledRed);
    Picture p = centredPicture(17, 17);
    // pair * 2 uses only the even directions 0, 2, 4 and 6, one frame for each pair.
    drawSketch(s, p, 8.5f, 8.5f, pair * 2);
    return p;
}

} // namespace

// The numbers in the comments are 1-based positions, so the push order here fixes every frame
// number; inserting a frame anywhere shifts all the ones after it.
std::vector<Picture> machineFrames() {
    std::vector<Picture> frames;
    const Sketch directedMachines[8] = {
        workstation(shade(beigeCase, 5), shade(screenGlow, 5)), // 1..8 the first workstation
        workstation(shade(teal, 5), shade(greys, 15)),          // 9..16
        workstation(shade(greys, 4), shade(amber, 6)),          // 17..24
        laptop(),                                               // 25..32
        dockingStation(),                                       // 33..40
        laserPrinter(),                                         // 41..48
        inkjetPrinter(),                                        // 49..56
        networkPrinter(),                                       // 57..64
    };
    for (int m = 0; m < 8; m++)
        for (int d = 0; d < 8; d++)
            frames.push_back(sketchFacing(directedMachines[m], m == 7 ? 21 : 17, d, true));
    for (int f = 0; f < 4; f++) frames.push_back(explosion(f));                            // 65..68
    for (int f = 0; f < 8; f++) frames.push_back(chunk(f));                                // 69..76
    for (int f = 0; f < 4; f++) frames.push_back(spark(f));                                // 77..80
    for (int f = 0; f < 5; f++) frames.push_back(bloodSplat(f));                           // 81..85
    // These five machines are drawn facing one direction only: the video recorder and sunServer
    // use direction 4, the others direction 0.
    frames.push_back(sketchFacing(keyboard(), 17, 0, true));                               // 86
    frames.push_back(sketchFacing(multitrack(), 17, 0, true));                             // 87
    frames.push_back(sketchFacing(videoRecorder(), 17, 4, true));                          // 88
    frames.push_back(sketchFacing(cdTower(), 17, 0, true));                                // 89
    frames.push_back(sketchFacing(sunServer(), 17, 4, true));                              // 90
    for (int d = 0; d < 8; d++) frames.push_back(sketchFacing(rackServer(), 17, d, true)); // 91..98
    // Four beam frames follow the rack server's eight, ending the set at frame 102.
    for (int pair = 0; pair < 4; pair++) frames.push_back(trapBeam(pair));                 // 99..102
    return frames;
}

// weapon.spr: what flies and flashes: bullets, hits, muzzle flashes, smoke, cases, ricochets,
// flames, shards, grenades and the bazooka's rocket, with a few frames of motion for each.
#include "tools/datakit/art.h"
#include "tools/datakit/palette_indices.h"
#include "tools/datakit/sketch.h"

#include <cmath>

namespace {

using namespace colour;

// Two overlapping capsules along v. The higher shade on the forward part is added second, so it
// lies on top where they overlap. The bullet is drawn 7 x 7 facing one of the eight directions.
Picture bullet(int direction) {
    Sketch s;
    addCapsule(s, 0, -2.5f, 0, 1.0f, 0.55f, shade(yellow, 3));
    addCapsule(s, 0, 0.5f, 0, 2.2f, 0.7f, shade(yellow, 7));
    return sketchFacing(s, 7, direction, false);
}

// A star of rays that grows and thins out over the frames.
Picture burst(int frame, int frames, int inner, int outer, int rays, float size) {
    Sketch s;
    // grow runs from 0.5 + 0.5 / frames on the first frame to 1 on the last: with 8 frames, from
    // 0.5625 to 1.
    float grow = 0.5f + 0.5f * float(frame + 1) / float(frames);
    for (int r = 0; r < rays; r++) {
        // The rays are spaced evenly around the circle, and the whole star turns a further 0.3
        // radians each frame. Odd-numbered rays are 0.6 times as long.
        float a = 6.2831853f * float(r) / float(rays) + 0.3f * float(frame);
        float length = size * grow * (r % 2 ? 0.6f : 1.0f);
        addCapsule(s, std::cos(a) * 1.0f, std::sin(a) * 1.0f, std::cos(a) * length, std::sin(a) * length,
                   0.55f, outer);
    }
    // The inner disc shrinks as grow rises and is left out of the last frame.
    if (frame < frames - 1)
        addDisc(s, 0, 0, 1.6f * (1.0f - grow * 0.5f) + 0.6f, 1.6f * (1.0f - grow * 0.5f) + 0.6f, inner);
    // The picture side is twice the size plus 3: size 4 gives 11 and size 3 gives 9.
    int box = int(size) * 2 + 3;
    return sketchTurned(s, box, 0, false);
}

Picture muzzleFlash(int direction) {
    Sketch s;
    // The layers are painted in order, so the last and smallest disc lies over the side tongues.
    // Everything sits forward along v and turns with the direction.
    addDisc(s, 0, 1.0f, 2.6f, 3.6f, shade(fire, 5));
    addCapsule(s, 0, 1.0f, 0, 5.0f, 0.9f, shade(fire, 6));
    addCapsule(s, 0, 1.0f, -2.8f, 3.8f, 0.6f, shade(fire, 5));
    addCapsule(s, 0, 1.0f, 2.8f, 3.8f, 0.6f, shade(fire, 5));
    addDisc(s, 0, 1.2f, 1.4f, 2.0f, shade(fire, 7));
    return sketchFacing(s, 13, direction, false);
}

Picture smoke(int frame) {
    Sketch s;
    // Each frame the puffs grow by 1.2 and step one down the grey ramp: frame 0 uses grey shades 9
    // and 11, and frame 2 uses shades 7 and 9.
    float r = 2.2f + 1.2f * float(frame);
    addDisc(s, -0.8f, 0.4f, r, r * 0.9f, shade(greys, 9 - frame), 1.5f);
    addDisc(s, 1.0f, -0.6f, r * 0.7f, r * 0.7f, shade(greys, 11 - frame), 1.5f);
    return sketchTurned(s, 15, 0, false);
}

Picture casing(int colourRamp, float degrees, float length) {
    Sketch s;
    // The body runs from -length to length, and the short second capsule caps its -v end in
    // yellow.
    addCapsule(s, 0, -length, 0, length, 1.0f, shade(colourRamp, 5), 1.5f);
    addCapsule(s, 0, -length - 0.6f, 0, -length + 0.2f, 1.1f, shade(yellow, 3));
    return sketchTurned(s, 9, degrees, true);
}

Picture flame(int frame) {
    Sketch s;
    // flicker cycles 0..3 and moves the second disc forward, that disc swaps sides every frame,
    // and the whole flame turns 45 degrees per frame.
    float flicker = float(frame % 4);
    addDisc(s, 0, -0.5f, 3.6f, 4.2f, shade(fire, 2));
    addDisc(s, (frame % 2) ? 0.8f : -0.8f, 1.5f + flicker * 0.3f, 2.6f, 3.4f, shade(fire, 4));
    addDisc(s, 0, 0.5f, 1.8f, 2.4f, shade(fire, 6));
    addDisc(s, 0, 0, 0.9f, 1.2f, shade(fire, 7));
    return sketchTurned(s, 13, float(frame) * 45.0f, false);
}

Picture shard(int frame) {
    Sketch s;
    addCapsule(s, -1.8f, -1.2f, 2.0f, 0.8f, 0.8f, shade(screenGlow, 6));
    addCapsule(s, -1.8f, -1.2f, 0.2f, -0.2f, 0.5f, white);
    // Eight frames of 45 degrees make one full spin, outlined.
    return sketchTurned(s, 9, float(frame) * 45.0f, true);
}

Picture grenade(int frame) {
    Sketch s;
    addDisc(s, 0, 0, 2.6f, 3.0f, shade(clothOlive, 4), 2.0f);
    addCapsule(s, -2.4f, 0, 2.4f, 0, 0.35f, shade(clothOlive, 1));
    addBox(s, 0, 3.2f, 1.0f, 0.8f, shade(greys, 6));
    addCapsule(s, 1.0f, 3.6f, 2.2f, 2.4f, 0.4f, shade(greys, 10));
    // 72 degrees a frame, so the five frames make one turn.
    return sketchTurned(s, 11, float(frame) * 72.0f, true);
}

Picture rocket(int direction) {
    Sketch s;
    addDisc(s, 0, -5.0f, 1.4f, 2.4f, shade(fire, 6));
    addCapsule(s, 0, -3.5f, 0, 3.0f, 1.3f, shade(clothOlive, 4), 1.5f);
    addCapsule(s, 0, 3.0f, 0, 4.6f, 1.0f, shade(warning, 5));
    addCapsule(s, -2.2f, -3.6f, 2.2f, -3.6f, 0.5f, shade(clothOlive, 2));
    return sketchFacing(s, 15, direction, true);
}

// The bazooka's strap of rockets: three in a band, lying a little differently in each frame.
Picture strap(int frame) {
    Sketch s;
    addCapsule(s, -4.5f, 0, 4.5f, 0, 0.9f, shade(leather, 3));
    for (int i = -1; i <= 1; i++) {
        float u = float(i) * 2.8f;
        addCapsule(s, u, -3.0f, u, 2.4f, 1.1f, shade(clothOlive, 4), 1.5f);
        addCapsule(s, u, 2.4f, u, 3.6f, 0.8f, shade(warning, 5));
    }
    // Frames 0 to 3 tilt at -30, -10, 10 and 30 degrees.
    return sketchTurned(s, 15, float(frame) * 20.0f - 30.0f, true);
}

Picture usedBazooka() {
    Sketch s;
    addCapsule(s, 0, -6.0f, 0, 6.0f, 1.6f, shade(clothOlive, 3), 1.5f);
    addDisc(s, 0, 6.0f, 1.0f, 0.6f, shade(greys, 1));
    addBox(s, 1.6f, 1.0f, 0.8f, 1.0f, shade(greys, 2));
    // A single picture at a fixed 60-degree turn.
    return sketchTurned(s, 17, 60.0f, true);
}

} // namespace

// The order of pushes fixes the frame numbers noted beside each line, so changing a count or the
// order shifts every later number.
std::vector<Picture> weaponFrames() {
    std::vector<Picture> frames;
    for (int d = 0; d < 8; d++) frames.push_back(bullet(d)); // 1..8
    for (int f = 0; f < 8; f++)
        frames.push_back(burst(f, 8, shade(greys, 15), shade(yellow, 7), 6, 4));                  // 9..16
    // Same burst with four rays in white and screenGlow, and a smaller size.
    for (int f = 0; f < 8; f++) frames.push_back(burst(f, 8, white, shade(screenGlow, 6), 4, 3)); // 17..24
    for (int d = 0; d < 8; d++) frames.push_back(muzzleFlash(d));                                 // 25..32
    for (int f = 0; f < 3; f++) frames.push_back(smoke(f));                                       // 33..35
    for (int f = 0; f < 4; f++) frames.push_back(casing(yellow, float(f) * 45.0f, 1.2f));         // 36..39
    for (int f = 0; f < 4; f++) frames.push_back(casing(warning, float(f) * 45.0f, 2.0f));        // 40..43
    // The pellets reuse the bullet pictures as a second run of eight.
    for (int d = 0; d < 8; d++) frames.push_back(bullet(d));                                // 44..51 pellets
    for (int f = 0; f < 8; f++) frames.push_back(burst(f, 8, white, shade(fire, 6), 5, 3)); // 52..59
    for (int f = 0; f < 8; f++) frames.push_back(flame(f));                                 // 60..67
    for (int f = 0; f < 8; f++) frames.push_back(shard(f));                                 // 68..75
    for (int f = 0; f < 5; f++) frames.push_back(grenade(f));                               // 76..80
    for (int d = 0; d < 8; d++) frames.push_back(rocket(d));                                // 81..88
    for (int f = 0; f < 4; f++) frames.push_back(strap(f));                                 // 89..92
    frames.push_back(usedBazooka());                                                        // 93
    return frames;
}

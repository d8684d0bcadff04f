/*
 * Draws a Sketch into a Picture. The add functions append shapes, and each shape's palette ramp is
 * resolved once by rampOf. drawTurned maps the 16 subsamples of each pixel back into the sketch's
 * frame, tests them against the shapes near that pixel, and chooses one shape and one shade for
 * the pixel. Later shapes lie on top of earlier ones. drawSketch and drawSketchAngle differ only
 * in how they get the cosine and sine, and sketchFacing and sketchTurned wrap them in a centred
 * square picture with an optional outline.
 */
#include "tools/datakit/sketch.h"

#include "tools/datakit/palette_indices.h"

#include <cmath>

namespace {

// The ramp that holds a palette index, for shading; single colours have a ramp of their own.
void rampOf(int colour, int* first, int* last) {
    // There are three kinds of ramp: the 16 greys, the 7 lino entries, and, between wallBeige and
    // lino, a run of ramps of rampSize each. For that run the first index is found by stepping
    // back to the ramp boundary. With a ramp size of 8, wallBeige + 11 gives first = wallBeige + 8
    // and last = wallBeige + 15.
    if (colour >= colour::greys && colour < colour::greys + 16) {
        *first = colour::greys;
        *last = colour::greys + 15;
    } else if (colour >= colour::lino && colour < colour::lino + 7) {
        *first = colour::lino;
        *last = colour::lino + 6;
    } else if (colour >= colour::wallBeige && colour < colour::lino) {
        *first = colour - (colour - colour::wallBeige) % colour::rampSize;
        *last = *first + colour::rampSize - 1;
    } else {
        *first = *last = colour;
    }
}

Shape makeShape(ShapeKind kind, float u1, float v1, float u2, float v2, float radius, int colour,
                float spread) {
    // The aggregate follows Shape's field order. Both ramp ends start as the colour itself, and
    // rampOf overwrites them on the next line.
    Shape shape = {kind, u1, v1, u2, v2, radius, colour, colour, colour, spread};
    rampOf(colour, &shape.rampFirst, &shape.rampLast);
    return shape;
}

// Whether the local point lies in the shape and, if so, its surface offset (-1..1 each way).
bool hit(const Shape& s, float u, float v, float* nu, float* nv) {
    switch (s.kind) {
    case ShapeKind::disc: {
        // Ellipse test in normalised units: u2 and v2 are the radii, so the rim lies on the unit
        // circle and (du, dv) doubles as the surface offset.
        float du = (u - s.u1) / s.u2, dv = (v - s.v1) / s.v2;
        if (du * du + dv * dv > 1.0f) return false;
        *nu = du;
        *nv = dv;
        return true;
    }
    case ShapeKind::capsule: {
        float au = s.u2 - s.u1, av = s.v2 - s.v1;
        float length2 = au * au + av * av;
        // The point is projected onto the segment between the ends, clamped to 0..1, and measured
        // against the nearest point on it. A capsule whose two ends coincide uses its first end,
        // so it acts as a disc.
        float t = length2 > 0 ? ((u - s.u1) * au + (v - s.v1) * av) / length2 : 0;
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        float du = u - (s.u1 + t * au), dv = v - (s.v1 + t * av);
        if (du * du + dv * dv > s.radius * s.radius) return false;
        *nu = du / s.radius;
        *nv = dv / s.radius;
        return true;
    }
    case ShapeKind::box: {
        float du = std::fabs(u - s.u1), dv = std::fabs(v - s.v1);
        if (du > s.u2 || dv > s.v2) return false;
        float r = s.radius;
        // Corner rounding applies only inside the r-sized corner squares: there the point must
        // also lie within a circle of radius r inset from the corner.
        if (r > 0 && du > s.u2 - r && dv > s.v2 - r) {
            float cu = du - (s.u2 - r), cv = dv - (s.v2 - r);
            if (cu * cu + cv * cv > r * r) return false;
        }
        // Flat on top with bevelled edges: only the outer part of each side is shaded.
        float eu = (u - s.u1) / s.u2, ev = (v - s.v1) / s.v2;
        *nu = std::fabs(eu) > 0.6f ? eu : 0;
        *nv = std::fabs(ev) > 0.6f ? ev : 0;
        return true;
    }
    }
    // Reached only for a kind outside the three cases above.
    return false;
}

} // namespace

void addDisc(Sketch& s, float u, float v, float radiusU, float radiusV, int colour, float shadeSpread) {
    s.shapes.push_back(makeShape(ShapeKind::disc, u, v, radiusU, radiusV, 0, colour, shadeSpread));
}

void addCapsule(Sketch& s, float u1, float v1, float u2, float v2, float radius, int colour,
                float shadeSpread) {
    s.shapes.push_back(makeShape(ShapeKind::capsule, u1, v1, u2, v2, radius, colour, shadeSpread));
}

void addBox(Sketch& s, float u, float v, float halfU, float halfV, int colour, float shadeSpread,
            float rounding) {
    s.shapes.push_back(makeShape(ShapeKind::box, u, v, halfU, halfV, rounding, colour, shadeSpread));
}

// Draws with the turn given by its cosine and sine.
static void drawTurned(const Sketch& s, Picture& picture, float centreX, float centreY, float cosine,
                       float sine) {
    // Screen directions of the sketch's right (u) and forward (v) axes; screen y grows downwards.
    const float rightX = cosine / s.scale, rightY = sine / s.scale;
    // Both vectors are divided by scale, so below they turn screen offsets into sketch units. The
    // rotation is orthogonal, so the same numbers used the other way, multiplied by scale, turn a
    // sketch normal back into a screen direction.
    const float forwardX = sine / s.scale, forwardY = -cosine / s.scale;
    // Light falls from the top left of the screen, whatever the direction.
    const float lightX = -0.6f, lightY = -0.8f;
    // The count is kept as an int for the loops that run down to zero.
    const int count = int(s.shapes.size());
    const size_t shapeCount = s.shapes.size();
    // Each shape's bounding circle on the screen, so a pixel tests only the shapes that can reach it.
    std::vector<float> boundX(shapeCount), boundY(shapeCount), boundRadius(shapeCount);
    for (int i = 0; i < count; i++) {
        const Shape& shape = s.shapes[size_t(i)];
        float cu, cv, r;
        // A capsule's circle is centred between its ends and spans half its length plus its
        // radius. A disc or box uses its centre and the length of (u2, v2), which reaches a box's
        // corner and covers an ellipse's larger radius.
        if (shape.kind == ShapeKind::capsule) {
            cu = (shape.u1 + shape.u2) / 2;
            cv = (shape.v1 + shape.v2) / 2;
            r = std::sqrt((shape.u2 - shape.u1) * (shape.u2 - shape.u1) +
                          (shape.v2 - shape.v1) * (shape.v2 - shape.v1)) /
                    2 +
                shape.radius;
        } else {
            cu = shape.u1;
            cv = shape.v1;
            r = std::sqrt(shape.u2 * shape.u2 + shape.v2 * shape.v2);
        }
        r *= s.scale;
        // Sketch point to screen: u runs along (cos, sin) and v along (sin, -cos), because screen
        // y grows downwards. At eighth 2 (cos 0, sin 1), v maps to screen (1, 0), that is, to the
        // right.
        boundX[size_t(i)] = centreX + (cu * cosine + cv * sine) * s.scale;
        boundY[size_t(i)] = centreY + (cu * sine - cv * cosine) * s.scale;
        boundRadius[size_t(i)] = r + 0.75f; // half a pixel's diagonal
    }
    std::vector<int> coverage(shapeCount);
    std::vector<int> candidates;
    for (int py = 0; py < picture.height; py++)
        for (int px = 0; px < picture.width; px++) {
            candidates.clear();
            // Candidates are collected from the last shape down, so the sample loop tests the
            // topmost shape first and stops at the first hit. Each sample therefore counts toward
            // one shape only.
            for (int i = count - 1; i >= 0; i--) {
                float dx = float(px) + 0.5f - boundX[size_t(i)], dy = float(py) + 0.5f - boundY[size_t(i)];
                if (dx * dx + dy * dy <= boundRadius[size_t(i)] * boundRadius[size_t(i)])
                    candidates.push_back(i);
            }
            if (candidates.empty()) continue;
            // Per-pixel counts, reset before the samples of each pixel that has candidates.
            for (int& c : coverage) c = 0;
            int covered = 0;
            int topShape = -1;
            float topBright = 0;
            // A 4 x 4 grid of samples at quarter-pixel centres, 16 in all.
            for (int sy = 0; sy < 4; sy++)
                for (int sx = 0; sx < 4; sx++) {
                    float x = float(px) + (float(sx) + 0.5f) / 4 - centreX,
                          y = float(py) + (float(sy) + 0.5f) / 4 - centreY;
                    float u = x * rightX + y * rightY, v = x * forwardX + y * forwardY;
                    for (int i : candidates) {
                        float nu, nv;
                        if (!hit(s.shapes[size_t(i)], u, v, &nu, &nv)) continue;
                        coverage[size_t(i)]++;
                        covered++;
                        // The middle samples decide the shade of the pixel.
                        if ((sx == 1 || sx == 2) && (sy == 1 || sy == 2) && i >= topShape) {
                            // The normal is turned back to screen space, and brightness is its dot
                            // product with the light. A rim facing the top left gives up to 1, the
                            // opposite rim -1, and the middle of a disc 0. Among the four middle
                            // samples, the highest-index shape that is hit sets the brightness.
                            float nx = (nu * rightX + nv * forwardX) * s.scale;
                            float ny = (nu * rightY + nv * forwardY) * s.scale;
                            topShape = i;
                            topBright = nx * lightX + ny * lightY;
                        }
                        break;
                    }
                }
            // If fewer than 6 of the 16 samples are covered, the pixel is left untouched, which
            // keeps thin fringes off the edges.
            if (covered < 6) continue;
            // The topmost shape with a fair share of the pixel wins, so thin details on top survive.
            int chosen = -1;
            // Five of 16 samples are enough for the topmost such shape, so a thin detail over a
            // large body wins even when the body covers more samples.
            for (int i = count - 1; i >= 0; i--)
                if (coverage[size_t(i)] >= 5) {
                    chosen = i;
                    break;
                }
            // If no shape reaches 5, for example when 6 covered samples split 3 and 3, the
            // most-covered shape wins, and the lower index wins ties.
            if (chosen < 0)
                for (int i = 0; i < count; i++)
                    if (chosen < 0 || coverage[size_t(i)] > coverage[size_t(chosen)]) chosen = i;
            const Shape& shape = s.shapes[size_t(chosen)];
            // A chosen shape that no middle sample hit gets brightness 0, its base colour.
            float bright = chosen == topShape ? topBright : 0;
            // Example: colour 20 with spread 2 and brightness 0.8 gives 20 + lround(1.6) = 22,
            // which is then clamped to the ramp's ends.
            int c = shape.colour + int(std::lround(bright * shape.shadeSpread));
            c = c < shape.rampFirst ? shape.rampFirst : c > shape.rampLast ? shape.rampLast : c;
            setPixel(picture, px, py, c);
        }
}

void drawSketchAngle(const Sketch& s, Picture& picture, float centreX, float centreY, float degrees) {
    // Degrees clockwise from up are converted to radians for cos and sin.
    const float radians = degrees * 3.14159265f / 180.0f;
    drawTurned(s, picture, centreX, centreY, std::cos(radians), std::sin(radians));
}

void drawSketch(const Sketch& s, Picture& picture, float centreX, float centreY, int eighths) {
    // Exact values for the eight directions, so the pictures do not hang on the maths library.
    const float h = 0.70710678f;
    static const float cosines[8] = {1, h, 0, -h, -1, -h, 0, h};
    static const float sines[8] = {0, h, 1, h, 0, -h, -1, -h};
    // The mask wraps any integer into 0..7, so 9 picks the same direction as 1, and -1 the same as
    // 7.
    int d = eighths & 7;
    drawTurned(s, picture, centreX, centreY, cosines[d], sines[d]);
}

Picture sketchFacing(const Sketch& s, int size, int eighths, bool outlined) {
    Picture p = centredPicture(size, size);
    // The centre is passed as a float: size 7 gives 3.5, the middle of pixel 3, which matches the
    // integer hot spot (3, 3).
    drawSketch(s, p, float(size) / 2.0f, float(size) / 2.0f, eighths);
    // The outline is added after drawing, so it wraps the drawn shapes.
    if (outlined) addOutline(p, colour::outline);
    return p;
}

Picture sketchTurned(const Sketch& s, int size, float degrees, bool outlined) {
    Picture p = centredPicture(size, size);
    drawSketchAngle(s, p, float(size) / 2.0f, float(size) / 2.0f, degrees);
    if (outlined) addOutline(p, colour::outline);
    return p;
}

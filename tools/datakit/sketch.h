#pragma once
// Top-down pictures described once, facing "up", and drawn in any of eight directions: a sketch is
// a list of simple shapes in the picture's own frame (u to its right, v forward), painted in order.
// Drawing turns the frame to the direction and samples every pixel 4 x 4 times, so the shapes keep
// their proportions at 45 degrees too.
#include "tools/datakit/picture.h"

enum class ShapeKind { disc, capsule, box };

struct Shape {
    ShapeKind kind;
    float u1, v1, u2, v2;    // disc: centre and radii; capsule: both ends; box: centre and half sizes
    float radius;            // capsule radius, box corner rounding
    int colour;              // palette index (the middle shade when shaded)
    int rampFirst, rampLast; // shading stays within these indices
    float shadeSpread;       // 0 flat; else shades added on the lit side, taken on the dark side
};

struct Sketch {
    std::vector<Shape> shapes;
    float scale = 1; // pixels per unit of the sketch's frame
};

// Shapes; colours are palette indices. shaded uses the ramp that holds the colour.
void addDisc(Sketch& s, float u, float v, float radiusU, float radiusV, int colour, float shadeSpread = 0);
void addCapsule(Sketch& s, float u1, float v1, float u2, float v2, float radius, int colour,
                float shadeSpread = 0);
void addBox(Sketch& s, float u, float v, float halfU, float halfV, int colour, float shadeSpread = 0,
            float rounding = 0);

// Eighth turns clockwise from "up": 0 up, 2 right, 4 down, 6 left. The direction index of the
// editor's actor pictures counts the same way.
void drawSketch(const Sketch& s, Picture& picture, float centreX, float centreY, int eighths);
// Any angle, in degrees clockwise from up (for debris and other free turns).
void drawSketchAngle(const Sketch& s, Picture& picture, float centreX, float centreY, float degrees);

// A square picture of size x size with its hot spot in the middle, holding the sketch drawn at its
// centre, facing an eighth turn or any angle; outlined with the actors' dark edge when asked.
Picture sketchFacing(const Sketch& s, int size, int eighths, bool outlined);
Picture sketchTurned(const Sketch& s, int size, float degrees, bool outlined);

// editor.spr: the editor's own pointer and markers. Each is drawn where its screen puts it: the
// pointer at its tip, area corners and the closet marker from a cell's top-left corner, the row
// cursor left of a label, flag cells on a 4-pixel grid, and stairs arrows at a cell's centre.
#include "tools/datakit/art.h"
#include "tools/datakit/palette_indices.h"
#include "tools/datakit/sketch.h"

namespace {

const MapKey markerKeys[] = {{'X', colour::outline},
                             {'W', colour::white},
                             {'Y', colour::pureYellow},
                             {'G', colour::shade(colour::greys, 10)}};

Picture pointer() {
    static const char* const rows[] = {
        "X.........", //
        "XX........", //
        "XWX.......", //
        "XWWX......", //
        "XWWWX.....", //
        "XWWWWX....", //
        "XWWWWWX...", //
        "XWWWWWWX..", //
        "XWWWWWWWX.", //
        "XWWWWWXXXX", //
        "XWWXWWX...", //
        "XWX.XWWX..", //
        "XX..XWWX..", //
        "X....XWWX.", //
        ".....XWWX.", //
        "......XX..", //
    };
    return pictureFromMap(rows, 16, markerKeys, 4, 0, 0);
}

// The first corner of a marked area: a bracket in the cell's top-left corner.
Picture firstCorner() {
    static const char* const rows[] = {
        "XXXXXXXX", //
        "XYYYYYYX", //
        "XYYYYYYX", //
        "XYYXXXXX", //
        "XYYX....", //
        "XYYX....", //
        "XYYX....", //
        "XXXX....", //
    };
    Picture corner = pictureFromMap(rows, 8, markerKeys, 4, 0, 0);
    Picture frame = makePicture(16, 16, 0, 0);
    stamp(frame, corner, 0, 0);
    return frame;
}

// The second corner: the same bracket turned to the cell's bottom-right corner.
Picture secondCorner() {
    Picture frame = rotatedQuarter(rotatedQuarter(firstCorner()));
    frame.hotX = 0;
    frame.hotY = 0;
    return frame;
}

// Points right; drawn 6 pixels left of the screen on the lift page, so the head lies in the
// columns that remain visible.
Picture rowCursor() {
    static const char* const rows[] = {
        ".......XX....", //
        ".......XYXX..", //
        "XXXXXXXXYYYX.", //
        "XYYYYYYYYYYYX", //
        "XXXXXXXXYYYX.", //
        ".......XYXX..", //
        ".......XX....", //
    };
    return pictureFromMap(rows, 7, markerKeys, 4, 0, 0);
}

Picture flagCell(bool set) {
    Picture cell = makePicture(4, 4, 0, 0, colour::shade(colour::greys, 1));
    fillRect(cell, 0, 0, 3, 3, set ? colour::ledGreen : colour::shade(colour::greys, 5));
    if (set) setPixel(cell, 0, 0, colour::shade(colour::clothGreen, 7));
    return cell;
}

// Stairs ends: the start is a green arrow leaving a ring, the end a red arrow stopped by a bar,
// so the two differ in shape as well as colour.
Picture stairsArrow(int direction, bool start) {
    Sketch s;
    int body = start ? colour::shade(colour::clothGreen, 6) : colour::shade(colour::warning, 6);
    float tip = start ? 5.4f : 3.2f;
    addCapsule(s, 0, start ? -3.5f : -5.6f, 0, tip - 0.4f, 0.85f, body);
    addCapsule(s, 0, tip, -3.4f, tip - 3.4f, 0.85f, body);
    addCapsule(s, 0, tip, 3.4f, tip - 3.4f, 0.85f, body);
    if (start) {
        addDisc(s, 0, -4.4f, 2.3f, 2.3f, body);
        addDisc(s, 0, -4.4f, 1.0f, 1.0f, colour::outline);
    } else {
        addCapsule(s, -3.6f, 6.3f, 3.6f, 6.3f, 0.85f, body);
    }
    Picture p = centredPicture(17, 17);
    drawSketch(s, p, 8.5f, 8.5f, direction);
    addOutline(p, colour::outline);
    return p;
}

// The selected closet: a double frame around its 16 x 16 cell, light inside dark.
Picture closetMarker() {
    Picture p = makePicture(16, 16, 0, 0);
    frameRect(p, 0, 0, 16, 16, colour::outline);
    frameRect(p, 1, 1, 14, 14, colour::pureCyan);
    frameRect(p, 2, 2, 12, 12, colour::outline);
    // Cut the middle of each side so the cell's contents still show through.
    for (int i = 6; i < 10; i++) {
        setPixel(p, i, 2, transparent);
        setPixel(p, i, 13, transparent);
        setPixel(p, 2, i, transparent);
        setPixel(p, 13, i, transparent);
    }
    return p;
}

} // namespace

std::vector<Picture> editorFrames() {
    std::vector<Picture> frames;
    frames.push_back(pointer());                                         // 1
    frames.push_back(firstCorner());                                     // 2
    frames.push_back(secondCorner());                                    // 3
    frames.push_back(rowCursor());                                       // 4
    frames.push_back(flagCell(true));                                    // 5
    frames.push_back(flagCell(false));                                   // 6
    for (int d = 0; d < 8; d++) frames.push_back(stairsArrow(d, true));  // 7..14
    for (int d = 0; d < 8; d++) frames.push_back(stairsArrow(d, false)); // 15..22
    frames.push_back(closetMarker());                                    // 23
    return frames;
}

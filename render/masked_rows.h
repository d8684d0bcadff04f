#pragma once
// Small run-length pictures (glyphs, markers, the editor's 16-pixel blocks) are also kept decoded as
// masked rows, so that drawing one takes a few word moves per row instead of a step per run and gap.
// A row is one pair of 64-bit values per 8 columns: the 8 colours, then their mask, 0xFF under a run
// and 0 under a gap or beyond the width. Laying the colours over the picture through the mask writes
// the pixels under gaps back as they were, so the result is the run-length decoder's.
#include "render/primitives.h"

#include <cstddef>
#include <cstdint>

// Only pictures at most this wide get masked rows: wider ones are mostly opaque runs, which the
// decoder copies as fast.
constexpr uint32_t maskedRowsMaxWidth = 16;
// The 64-bit values one bank or block set may spend on masked rows (1 MiB), handed out to its
// pictures in order: a bound on what a file whose records share one tall picture can make it take.
constexpr size_t maskedRowsBudget = 131072;

// The 64-bit values a width x height picture's masked rows take; 0 for a picture that gets none.
inline size_t maskedRowsValues(uint32_t width, uint32_t height) {
    if (width == 0 || width > maskedRowsMaxWidth) return 0;
    return size_t(height) * ((width + 7) / 8) * 2;
}

// Whether the masked rows of a picture width wide, drawn from column x, lie between the clip window's
// left and right edges, word padding included: only then may they be drawn.
inline bool maskedRowsFitAcross(const ClipWindow& clip, int64_t x, uint32_t width) {
    return x >= clip.left && x + int64_t((width + 7) / 8 * 8) <= clip.right;
}

// Decodes a checked run-length picture of width x height (width at most maskedRowsMaxWidth) into its
// maskedRowsValues (width, height) values.
void decodeMaskedRows(const uint8_t* picture, uint32_t width, uint32_t height, uint64_t* rows);

// Draws masked rows with the picture's top-left corner at (x, y), where maskedRowsFitAcross holds and
// the picture reaches into the window's rows; rows above and below the window are skipped.
void drawMaskedRows(const uint64_t* rows, uint32_t width, uint32_t height, int64_t x, int64_t y,
                    const ClipWindow& clip);

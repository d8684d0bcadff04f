// The Windows host: the blit path through GDI. Each seam object is the GDI object itself: a
// HostDeviceContext is an HDC, a HostSection the HBITMAP of a DIB section, a HostGdiPalette an HPALETTE.
#include "platform/host_win32.h"

#include <cstring>

namespace {

// The seam's handles are the GDI handles cast through unchanged; no wrapper objects are allocated.
HDC contextOf(HostDeviceContext* context) {
    return reinterpret_cast<HDC>(context);
}
HostDeviceContext* hostContextOf(HDC context) {
    return reinterpret_cast<HostDeviceContext*>(context);
}
HPALETTE paletteOf(HostGdiPalette* palette) {
    return reinterpret_cast<HPALETTE>(palette);
}
HostGdiPalette* hostPaletteOf(HPALETTE palette) {
    return reinterpret_cast<HostGdiPalette*>(palette);
}

// PALETTEENTRY is red, green, blue, flags and RGBQUAD blue, green, red, 0: both the seam's own orders.
const PALETTEENTRY* entriesOf(const uint8_t entries[256][4]) {
    return reinterpret_cast<const PALETTEENTRY*>(&entries[0][0]);
}
// Each RGBQUAD is four bytes, so the 256 rows of four map onto 256 colour-table entries one for
// one.
const RGBQUAD* colourTableOf(const uint8_t colourTable[256][4]) {
    return reinterpret_cast<const RGBQUAD*>(&colourTable[0][0]);
}

// BITMAPINFO with room for all 256 colour entries, since BITMAPINFO itself declares only one.
struct SectionInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

// LOGPALETTE with room for 256 entries, for the same reason.
struct PaletteRecord {
    WORD version;
    WORD count;
    PALETTEENTRY entries[256];
};

} // namespace

// Null while no window exists. A context got here must go back through hostReleaseWindowDC, not
// hostDeleteDC.
HostDeviceContext* hostGetWindowDC() {
    return win32Host.window ? hostContextOf(::GetDC(win32Host.window)) : nullptr;
}

void hostReleaseWindowDC(HostDeviceContext* context) {
    if (context && win32Host.window) ::ReleaseDC(win32Host.window, contextOf(context));
}

// There is no null check, so the context must be live. The answers describe the screen behind it.
void hostGetDeviceCaps(HostDeviceContext* context, int32_t* width, int32_t* height, int32_t* bitsPerPixel) {
    HDC device = contextOf(context);
    *width = ::GetDeviceCaps(device, HORZRES);
    *height = ::GetDeviceCaps(device, VERTRES);
    *bitsPerPixel = ::GetDeviceCaps(device, BITSPIXEL);
}

// Makes an 8-bit top-down DIB section with one byte per pixel; GDI pads each row to a multiple of
// four bytes. On a null context or a failed creation it returns null and leaves *pixels untouched.
// The pixel memory belongs to the section and goes away with hostDeleteSection.
HostSection* hostCreateSection(HostDeviceContext* context, int32_t width, int32_t height,
                               const uint8_t colourTable[256][4], uint8_t** pixels) {
    if (!context) return nullptr;
    SectionInfo info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width;
    info.header.biHeight = -height; // top-down: the first row is the top one
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    info.header.biCompression = BI_RGB;
    // All 256 colours of the table are used, not just as many as the depth would imply by default.
    info.header.biClrUsed = 256;
    std::memcpy(info.colours, colourTableOf(colourTable), sizeof info.colours);
    void* bits = nullptr;
    HBITMAP section = ::CreateDIBSection(contextOf(context), reinterpret_cast<BITMAPINFO*>(&info),
                                         DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!section) return nullptr;
    *pixels = static_cast<uint8_t*>(bits);
    return reinterpret_cast<HostSection*>(section);
}

void hostDeleteSection(HostSection* section) {
    if (section) ::DeleteObject(reinterpret_cast<HBITMAP>(section));
}

HostGdiPalette* hostCreateGdiPalette(const uint8_t entries[256][4]) {
    PaletteRecord record{};
    // 0x300 is the version GDI expects in a LOGPALETTE.
    record.version = 0x300;
    record.count = 256;
    std::memcpy(record.entries, entriesOf(entries), sizeof record.entries);
    return hostPaletteOf(::CreatePalette(reinterpret_cast<LOGPALETTE*>(&record)));
}

// Selects the palette as a foreground one (FALSE means not background) and returns the one it
// replaced, so the caller can put that back. Null when either argument is null.
HostGdiPalette* hostSelectPalette(HostDeviceContext* context, HostGdiPalette* palette) {
    if (!context || !palette) return nullptr;
    return hostPaletteOf(::SelectPalette(contextOf(context), paletteOf(palette), FALSE));
}

void hostRealizePalette(HostDeviceContext* context) {
    if (context) ::RealizePalette(contextOf(context));
}

// Replaces all 256 entries. The screen follows only once the palette is realized again.
void hostSetGdiPaletteEntries(HostGdiPalette* palette, const uint8_t entries[256][4]) {
    if (palette) ::SetPaletteEntries(paletteOf(palette), 0, 256, entriesOf(entries));
}

// The output is zeroed first, so a null context or a failed read leaves black entries with zero
// flags.
void hostGetSystemPaletteEntries(HostDeviceContext* context, uint8_t entries[256][4]) {
    std::memset(entries, 0, sizeof(uint8_t[256][4]));
    if (context)
        ::GetSystemPaletteEntries(contextOf(context), 0, 256,
                                  reinterpret_cast<PALETTEENTRY*>(&entries[0][0]));
}

void hostDeleteGdiPalette(HostGdiPalette* palette) {
    if (palette) ::DeleteObject(paletteOf(palette));
}

HostDeviceContext* hostCreateCompatibleDC(HostDeviceContext* context) {
    return context ? hostContextOf(::CreateCompatibleDC(contextOf(context))) : nullptr;
}

// SelectObject returns the previously selected object, or null on failure, so a non-null result
// means the section is now selected.
bool hostSelectSection(HostDeviceContext* memoryContext, HostSection* section) {
    if (!memoryContext || !section) return false;
    return ::SelectObject(contextOf(memoryContext), reinterpret_cast<HBITMAP>(section)) != nullptr;
}

// SetDIBColorTable acts on the section currently selected into the context, so hostSelectSection
// must come first.
void hostSetSectionColourTable(HostDeviceContext* memoryContext, const uint8_t colourTable[256][4]) {
    if (memoryContext) ::SetDIBColorTable(contextOf(memoryContext), 0, 256, colourTableOf(colourTable));
}

// Copies width x height pixels unscaled, from the memory context's top-left corner to the window's
// top-left corner.
void hostBitBlt(HostDeviceContext* window, int32_t width, int32_t height, HostDeviceContext* memoryContext) {
    if (window && memoryContext)
        ::BitBlt(contextOf(window), 0, 0, width, height, contextOf(memoryContext), 0, 0, SRCCOPY);
}

// Only for contexts from hostCreateCompatibleDC; window contexts go back through
// hostReleaseWindowDC.
void hostDeleteDC(HostDeviceContext* memoryContext) {
    if (memoryContext) ::DeleteDC(contextOf(memoryContext));
}

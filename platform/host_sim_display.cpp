// The simulated display driver and device contexts. Deterministic and strict: calls made out of
// order (a surface before the driver object, a flip chain outside exclusive mode, a second primary)
// fail as a real driver would refuse them, so the platform logic's order is checked too.
#include "platform/host_sim_display.h"

#include "platform/host_sim.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>
#include <vector>

// ---- The objects behind the seam's opaque handles --------------------------------------------

struct HostDevicePalette {
    uint8_t entries[256][4];
};

struct HostClipper {
    bool hasWindow;
};

// A primary keeps every buffer of its flip chain in chain. Its back buffer is a separate
// HostSurface with an empty chain: it reaches its pixels through owner->chain[1] (memoryOf) and
// its lost flag through the primary (primaryOf). Only primaries and off-screen surfaces are listed
// in simDisplay.surfaces, so a back buffer never passes isLive, and deleteSurface frees it
// together with its primary.
struct HostSurface {
    bool isPrimary;
    HostSurface* owner;      // a back buffer's primary; null otherwise
    HostSurface* backBuffer; // a primary's attached back buffer; null without a flip chain
    uint32_t width, height, bytesPerPixel;
    int32_t pitch;
    // hostFlip rotates this vector, so a three-buffer chain [A, B, C] becomes [B, C, A], and B,
    // the buffer the back buffer drew into, is shown.
    std::vector<std::vector<uint8_t>> chain; // [0] is shown (primary) or the only buffer
    HostDevicePalette* palette;
    HostClipper* clipper;
    // Set by simLoseSurfaces and cleared by hostRestoreSurface; while set, locks fail and flips
    // and blits to or from the surface do nothing.
    bool lost;
    bool locked;
};

// Pixels are one byte each, and rows lie width bytes apart with no padding, unlike surfaces, whose
// rows lie pitch bytes apart.
struct HostSection {
    int32_t width, height;
    uint8_t colourTable[256][4]; // blue, green, red, 0
    std::vector<uint8_t> pixels;
};

struct HostGdiPalette {
    uint8_t entries[256][4];
};

// Distinguishes a compatible (memory) context from a window context: hostReleaseWindowDC accepts
// only window contexts, and hostDeleteDC and hostSelectSection accept only memory contexts.
struct HostDeviceContext {
    bool memory;
    HostSection* section; // selected into a memory context
};

namespace {

// Fill for new buffers and for buffers whose surface is lost, so pixels the editor never wrote
// show up in pictures as this fill and not as zero.
constexpr uint8_t scribble = 0xCD;
// keepPicture keeps at most this many pictures; the oldest is dropped to make room.
constexpr size_t pictureCapacity = 32;

// The whole state of the simulated display, held in one global. As a global it starts
// zero-initialized, and simResetDisplay gives it its start values.
struct SimDisplay {
    HostDisplayFormat desktop;
    std::vector<HostDisplayMode> modes; // as the test set them; the default list when defaultModes
    bool defaultModes;
    // One refusal switch per SimDisplayCall, set by simFailDisplayCall; each host call that can be
    // refused checks its own switch through failing().
    bool fails[int(SimDisplayCall::count)];
    bool sendDisplayChange;
    // Bytes added to the pitch of every new surface, so drawing code that assumes pitch equals
    // width times bytes per pixel produces skewed rows.
    int32_t pitchPadding;
    uint8_t systemPalette[256][4];

    // Steps of driver start-up. Each step's host call requires the flag of the step before it, so
    // calls made out of order fail.
    bool libraryLoaded, entryFound, objectCreated, interfaceQueried;
    bool exclusive;
    bool modeChanged;
    // Read only while modeChanged is set; otherwise the desktop's size is used.
    HostDisplayMode currentMode;

    std::vector<HostSurface*> surfaces; // primaries and off-screen surfaces (back buffers hang off primaries)
    std::vector<HostClipper*> clippers;
    std::vector<HostDevicePalette*> devicePalettes;
    std::vector<HostSection*> sections;
    std::vector<HostGdiPalette*> gdiPalettes;
    std::vector<HostDeviceContext*> contexts;

    // Stands for the window context's palette before the editor selects its own. simResetDisplay
    // points windowPalette at it, simWindowPaletteIsEditors compares against it, and
    // hostRealizePalette does nothing while it is selected.
    HostGdiPalette stockPalette;
    HostGdiPalette* windowPalette; // selected into the window's device context
    // Copy of the entries last attached or set on any device palette, returned by
    // simDevicePaletteEntries.
    uint8_t lastDevicePalette[256][4];

    SimDisplayCounts counts;
    std::vector<SimPicture> pictures;
    // Total number of pictures ever kept, including those dropped from the capped list.
    int64_t pictureCount;
};

SimDisplay simDisplay;

bool failing(SimDisplayCall call) {
    return simDisplay.fails[int(call)];
}

// Trace: for i = 1, entry 1 becomes (128, 0, 0) and entry 254 becomes (255, 192, 192); for i = 7,
// entry 7 is (128, 128, 128) and entry 248 is (255, 255, 255). Entry 0 stays black, and entries 10
// to 245 stay zero until hostRealizePalette copies the editor's colours into exactly that range.
void defaultSystemPalette(uint8_t entries[256][4]) {
    // Twenty static colours at both ends, the middle black until a palette is realized.
    std::memset(entries, 0, 256 * 4);
    for (int i = 1; i < 10; i++) {
        entries[i][0] = uint8_t((i & 1) ? 128 : 0);
        entries[i][1] = uint8_t((i & 2) ? 128 : 0);
        entries[i][2] = uint8_t((i & 4) ? 128 : 0);
        entries[255 - i][0] = uint8_t((i & 1) ? 255 : 192);
        entries[255 - i][1] = uint8_t((i & 2) ? 255 : 192);
        entries[255 - i][2] = uint8_t((i & 4) ? 255 : 192);
    }
    entries[255][0] = entries[255][1] = entries[255][2] = 255;
}

// Removes only the first match and does nothing when the object is absent.
template <typename T> void eraseLive(std::vector<T*>& list, T* object) {
    auto found = std::find(list.begin(), list.end(), object);
    if (found != list.end()) list.erase(found);
}

// Null is never live. A handle already released is no longer in its list, so calls given it are
// refused.
template <typename T> bool isLive(const std::vector<T*>& list, const T* object) {
    return object && std::find(list.begin(), list.end(), object) != list.end();
}

// Frees a primary's back buffer with it; a null back buffer makes that delete a no-op.
void deleteSurface(HostSurface* surface) {
    delete surface->backBuffer;
    delete surface;
}

// Deletes the objects but leaves the vectors holding their pointers, so simResetDisplay clears
// every vector right after calling this.
void freeEverything() {
    for (HostSurface* s : simDisplay.surfaces) deleteSurface(s);
    for (HostClipper* c : simDisplay.clippers) delete c;
    for (HostDevicePalette* p : simDisplay.devicePalettes) delete p;
    for (HostSection* s : simDisplay.sections) delete s;
    for (HostGdiPalette* p : simDisplay.gdiPalettes) delete p;
    for (HostDeviceContext* c : simDisplay.contexts) delete c;
}

// The display's pixel format: the mode set in exclusive mode, else the desktop.
uint32_t currentBytesPerPixel() {
    // Always 1 after a mode change, because hostSetDisplayMode accepts only 8 bits per pixel; a
    // 32-bit desktop gives 4.
    return simDisplay.modeChanged ? 1 : simDisplay.desktop.bitsPerPixel / 8;
}

// Makes buffers chain buffers of pitch times height bytes each, filled with scribble, and
// registers the surface as live. Example: 1920 wide at 4 bytes with the default padding of 64
// gives a pitch of 7744, so each buffer of a 1080-row surface holds 7744 * 1080 bytes.
HostSurface* newSurface(bool primary, uint32_t width, uint32_t height, uint32_t bytesPerPixel,
                        int32_t buffers) {
    auto* surface = new HostSurface{};
    surface->isPrimary = primary;
    surface->width = width;
    surface->height = height;
    surface->bytesPerPixel = bytesPerPixel;
    surface->pitch = int32_t(width * bytesPerPixel) + simDisplay.pitchPadding;
    for (int32_t i = 0; i < buffers; i++)
        surface->chain.emplace_back(size_t(surface->pitch) * height, scribble);
    simDisplay.surfaces.push_back(surface);
    return surface;
}

// Calls the window procedure directly, so the editor handles the display change before the call
// that changed the mode returns. Nothing is sent when the test has turned it off or no window
// exists.
void sendDisplayChange() {
    if (!simDisplay.sendDisplayChange || !simWindow().exists) return;
    simDisplay.counts.displayChangesSent++;
    HostMessage message = {};
    message.kind = HostMessageKind::displayChange;
    windowProc(message);
}

// Stamps the picture with the virtual clock and counts it; once 32 are held, the oldest is erased
// before the new one is appended.
void keepPicture(SimPicture&& picture) {
    picture.atMs = simNow();
    simDisplay.pictureCount++;
    if (simDisplay.pictures.size() == pictureCapacity) simDisplay.pictures.erase(simDisplay.pictures.begin());
    simDisplay.pictures.push_back(std::move(picture));
}

// Packs bytes 0, 1 and 2 of a palette entry as 0x00RRGGBB, so the entries it reads are stored red
// first.
uint32_t rgbOf(const uint8_t entry[4]) {
    return uint32_t(entry[0]) << 16 | uint32_t(entry[1]) << 8 | entry[2];
}

// One channel of a desktop pixel, widened to 8 bits. Worked out once per picture, as every pixel of
// a picture is read through the same masks.
struct Channel {
    // shift is the position of the mask's lowest set bit, and maximum is the channel's largest
    // value; for mask 0xF800, shift is 11 and maximum is 31.
    uint32_t mask, shift, maximum;
    explicit Channel(uint32_t channelMask) : mask(channelMask), shift(0), maximum(0) {
        if (!mask) return;
        while (!((mask >> shift) & 1)) shift++;
        maximum = mask >> shift;
    }
    // Scales the channel to 0..255: with maximum 31, a value of 31 gives 255 and 16 gives 16 * 255
    // / 31 = 131. An 8-bit channel is returned unscaled, and an empty mask reads as 0.
    uint32_t of(uint32_t pixel) const {
        if (!mask) return 0;
        uint32_t v = (pixel & mask) >> shift;
        return maximum == 255 ? v : uint32_t(uint64_t(v) * 255 / maximum);
    }
};

// A picture of a surface buffer read as the screen would show it.
SimPicture readSurface(const HostSurface* surface, const std::vector<uint8_t>& memory, HostRect area,
                       SimPictureSource source) {
    SimPicture picture;
    picture.source = source;
    // The area is clamped to the surface: {-5, 0, 100, 50} on an 80-by-60 surface becomes {0, 0,
    // 80, 50}, giving an 80-by-50 picture. An area wholly outside gives a zero size through the
    // max with 0.
    area.left = std::max(area.left, 0);
    area.top = std::max(area.top, 0);
    area.right = std::min(area.right, int32_t(surface->width));
    area.bottom = std::min(area.bottom, int32_t(surface->height));
    picture.width = std::max(area.right - area.left, 0);
    picture.height = std::max(area.bottom - area.top, 0);
    // Drawn at the origin by default; hostBlitToPrimary replaces this with its own destination.
    picture.destination = {0, 0, picture.width, picture.height};
    picture.rgb.resize(size_t(picture.width) * size_t(picture.height));
    uint32_t redMask = simDisplay.desktop.redMask, greenMask = simDisplay.desktop.greenMask,
             blueMask = simDisplay.desktop.blueMask;
    // A 24- or 32-bit surface whose desktop reports no masks is read as 0xRRGGBB.
    if (surface->bytesPerPixel >= 3 && !redMask && !greenMask && !blueMask)
        redMask = 0xFF0000, greenMask = 0xFF00, blueMask = 0xFF;
    const Channel red(redMask), green(greenMask), blue(blueMask);
    // The usual desktop: 32-bit pixels whose low three bytes already are red, green and blue.
    if (surface->bytesPerPixel == 4 && redMask == 0xFF0000 && greenMask == 0xFF00 && blueMask == 0xFF) {
        for (int32_t y = 0; y < picture.height; y++) {
            const uint8_t* row =
                memory.data() + size_t(area.top + y) * size_t(surface->pitch) + size_t(area.left) * 4;
            uint32_t* out = picture.rgb.data() + size_t(y) * size_t(picture.width);
            for (int32_t x = 0; x < picture.width; x++) {
                uint32_t pixel;
                std::memcpy(&pixel, row + size_t(x) * 4, 4); // little-endian host
                out[x] = pixel & 0xFFFFFF;
            }
        }
        return picture;
    }
    for (int32_t y = 0; y < picture.height; y++) {
        const uint8_t* row = memory.data() + size_t(area.top + y) * size_t(surface->pitch);
        for (int32_t x = 0; x < picture.width; x++) {
            const uint8_t* p = row + size_t(area.left + x) * surface->bytesPerPixel;
            uint32_t value = 0;
            // One-byte pixels are palette indices, looked up in a table of red, green and blue
            // entries.
            if (surface->bytesPerPixel == 1) {
                // Full screen shows indices through the device palette, a desktop through the system palette.
                const uint8_t(*entries)[4] = simDisplay.systemPalette;
                // A back buffer has no palette of its own, so its owner's is used.
                const HostSurface* primary = surface->isPrimary ? surface : surface->owner;
                if (simDisplay.modeChanged && primary && primary->palette)
                    entries = primary->palette->entries;
                value = rgbOf(entries[p[0]]);
            } else {
                uint32_t pixel = 0;
                std::memcpy(&pixel, p, surface->bytesPerPixel); // little-endian host
                // Any other width goes through the three Channel readers worked out above.
                value = red.of(pixel) << 16 | green.of(pixel) << 8 | blue.of(pixel);
            }
            picture.rgb[size_t(y) * size_t(picture.width) + size_t(x)] = value;
        }
    }
    return picture;
}

// The classic modes at three rates, then the desktop's own size.
const std::vector<HostDisplayMode>& offeredModes() {
    // A list the test set is returned unchanged. The default list is rebuilt on each call, so a
    // later simSetDesktop is reflected: 6 sizes times 3 rates plus the desktop gives 19 modes, the
    // last being, for example, 1920 by 1080 at 60.
    if (!simDisplay.defaultModes) return simDisplay.modes;
    simDisplay.modes.clear();
    const uint32_t sizes[][2] = {{320, 200}, {320, 240}, {640, 400}, {640, 480}, {800, 600}, {1024, 768}};
    for (const auto& size : sizes)
        for (uint32_t rate : {60u, 70u, 75u}) simDisplay.modes.push_back({size[0], size[1], rate});
    simDisplay.modes.push_back({simDisplay.desktop.width, simDisplay.desktop.height, 60});
    return simDisplay.modes;
}

// Maps a back buffer to its owning primary, whose lost flag stands for the whole chain.
HostSurface* primaryOf(HostSurface* surface) {
    return surface->owner ? surface->owner : surface;
}

// A back buffer draws into chain[1], the buffer hostFlip shows next; a primary or an off-screen
// surface uses chain[0], which for a plain primary is the screen itself.
std::vector<uint8_t>& memoryOf(HostSurface* surface) {
    return surface->owner ? surface->owner->chain[1] : surface->chain[0];
}

} // namespace

// ---- Controls ----------------------------------------------------------------------------------

void simResetDisplay() {
    // Objects are freed before the lists are cleared, because freeing walks those lists.
    freeEverything();
    simDisplay.surfaces.clear();
    simDisplay.clippers.clear();
    simDisplay.devicePalettes.clear();
    simDisplay.sections.clear();
    simDisplay.gdiPalettes.clear();
    simDisplay.contexts.clear();
    simDisplay.pictures.clear();
    // The default desktop: 1920 by 1080, 32 bits per pixel, with 0xRRGGBB masks, which readSurface
    // takes on its fast path.
    simDisplay.desktop = {1920, 1080, 32, 0xFF0000, 0xFF00, 0xFF};
    simDisplay.modes.clear();
    simDisplay.defaultModes = true;
    std::fill(std::begin(simDisplay.fails), std::end(simDisplay.fails), false);
    simDisplay.sendDisplayChange = true;
    simDisplay.pitchPadding = 64;
    defaultSystemPalette(simDisplay.systemPalette);
    simDisplay.libraryLoaded = simDisplay.entryFound = simDisplay.objectCreated =
        simDisplay.interfaceQueried = false;
    simDisplay.exclusive = false;
    simDisplay.modeChanged = false;
    simDisplay.currentMode = {};
    std::memset(&simDisplay.stockPalette, 0, sizeof simDisplay.stockPalette);
    // The window's context starts with the stock palette selected.
    simDisplay.windowPalette = &simDisplay.stockPalette;
    std::memset(simDisplay.lastDevicePalette, 0, sizeof simDisplay.lastDevicePalette);
    simDisplay.counts = {};
    simDisplay.pictureCount = 0;
}

void simSetDesktop(const HostDisplayFormat& desktop) {
    simDisplay.desktop = desktop;
}

void simSetDisplayModes(const std::vector<HostDisplayMode>& modes) {
    simDisplay.modes = modes;
    // From now on offeredModes returns exactly this list, even an empty one.
    simDisplay.defaultModes = false;
}
void simFailDisplayCall(SimDisplayCall call, bool fail) {
    simDisplay.fails[int(call)] = fail;
}
void simSetSendDisplayChange(bool send) {
    simDisplay.sendDisplayChange = send;
}
void simSetSystemPalette(const uint8_t entries[256][4]) {
    std::memcpy(simDisplay.systemPalette, entries, 256 * 4);
}
void simSetSurfacePitchPadding(int32_t bytes) {
    simDisplay.pitchPadding = bytes;
}

const SimDisplayCounts& simDisplayCounts() {
    return simDisplay.counts;
}

// Counts live objects of each kind; contexts are split into window and memory contexts by their
// memory flag.
SimDisplayObjects simDisplayObjects() {
    SimDisplayObjects objects = {};
    objects.surfaces = int32_t(simDisplay.surfaces.size());
    objects.clippers = int32_t(simDisplay.clippers.size());
    objects.devicePalettes = int32_t(simDisplay.devicePalettes.size());
    objects.sections = int32_t(simDisplay.sections.size());
    objects.gdiPalettes = int32_t(simDisplay.gdiPalettes.size());
    for (const HostDeviceContext* c : simDisplay.contexts)
        (c->memory ? objects.memoryDCs : objects.windowDCs)++;
    objects.driverLibrary = simDisplay.libraryLoaded;
    objects.driverObject = simDisplay.objectCreated;
    objects.driverInterface = simDisplay.interfaceQueried;
    return objects;
}

bool simExclusiveMode() {
    return simDisplay.exclusive;
}
bool simDisplayModeChanged() {
    return simDisplay.modeChanged;
}

HostDisplayMode simCurrentDisplayMode() {
    // Without a mode change, the desktop's size is reported at 60.
    return simDisplay.modeChanged ? simDisplay.currentMode
                                  : HostDisplayMode{simDisplay.desktop.width, simDisplay.desktop.height, 60};
}

// Looks at the first primary found: its chain size minus the shown buffer, so a plain primary
// gives 0, as does having no primary.
int32_t simBackBufferCount() {
    for (const HostSurface* s : simDisplay.surfaces)
        if (s->isPrimary) return int32_t(s->chain.size()) - 1;
    return 0;
}

const std::vector<SimPicture>& simPictures() {
    return simDisplay.pictures;
}
const SimPicture* simLastPicture() {
    return simDisplay.pictures.empty() ? nullptr : &simDisplay.pictures.back();
}
int64_t simPictureCount() {
    return simDisplay.pictureCount;
}

const uint8_t* simSectionPixels() {
    // Returns the newest section's pixels, or null when none exists.
    return simDisplay.sections.empty() ? nullptr : simDisplay.sections.back()->pixels.data();
}

const uint8_t (*simSectionColourTable())[4] {
    return simDisplay.sections.empty() ? nullptr : simDisplay.sections.back()->colourTable;
}

int32_t simWindowPaletteIsEditors() {
    // Nonzero while any palette other than the stock one is selected into the window context.
    return simDisplay.windowPalette != &simDisplay.stockPalette;
}
const uint8_t (*simDevicePaletteEntries())[4] {
    return simDisplay.lastDevicePalette;
}

// Every live surface is marked lost and its buffers are refilled with scribble; a back buffer's
// memory lives in its primary's chain, so it is covered as well. Restoring clears the flag but
// brings back no pixels, so the editor has to redraw.
void simLoseSurfaces() {
    for (HostSurface* s : simDisplay.surfaces) {
        s->lost = true;
        for (auto& buffer : s->chain) std::fill(buffer.begin(), buffer.end(), scribble);
    }
}

// ---- Direct path -------------------------------------------------------------------------------

bool hostLoadDriverLibrary() {
    if (failing(SimDisplayCall::driverLibrary)) return false;
    simDisplay.libraryLoaded = true;
    return true;
}

bool hostFindDriverEntry() {
    // Start-up is a chain of library, entry, object and interface: each step fails unless the step
    // before succeeded, and a refusal switch fails a step even when the steps come in order.
    if (!simDisplay.libraryLoaded || failing(SimDisplayCall::driverEntry)) return false;
    simDisplay.entryFound = true;
    return true;
}

bool hostCreateDriverObject() {
    if (!simDisplay.entryFound || failing(SimDisplayCall::driverObject)) return false;
    simDisplay.objectCreated = true;
    return true;
}

bool hostQueryDriverInterface() {
    if (!simDisplay.objectCreated || failing(SimDisplayCall::driverInterface)) return false;
    simDisplay.interfaceQueried = true;
    return true;
}

// Returns the number of modes offered even when capacity is smaller, copying only the first
// capacity of them; with the default list and capacity 10, ten are copied and 19 is returned.
// Returns -1 before the interface is queried or when refused.
int32_t hostEnumDisplayModes(HostDisplayMode* modes, int32_t capacity) {
    if (!simDisplay.interfaceQueried || failing(SimDisplayCall::modeWalk)) return -1;
    const std::vector<HostDisplayMode>& offered = offeredModes();
    int32_t count = int32_t(offered.size());
    for (int32_t i = 0; i < count && i < capacity; i++) modes[i] = offered[size_t(i)];
    return count;
}

// Needs the driver object and an existing window. Only successful calls are counted, and passing
// false turns exclusive mode off.
bool hostSetCooperativeLevel(bool exclusiveFullScreen) {
    if (!simDisplay.objectCreated || !simWindow().exists || failing(SimDisplayCall::cooperativeLevel))
        return false;
    simDisplay.counts.cooperativeLevels++;
    simDisplay.exclusive = exclusiveFullScreen;
    return true;
}

bool hostSetDisplayMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t refreshRate) {
    // Only 8 bits per pixel in exclusive mode is accepted, and only for a width, height and rate
    // offered exactly: 640 by 480 at 70 is accepted from the default list, while 640 by 480 at 72
    // is refused.
    if (!simDisplay.interfaceQueried || !simDisplay.exclusive || bitsPerPixel != 8 ||
        failing(SimDisplayCall::setDisplayMode))
        return false;
    bool offered = false;
    for (const HostDisplayMode& m : offeredModes())
        offered |= m.width == width && m.height == height && m.refreshRate == refreshRate;
    if (!offered) return false;
    simDisplay.counts.setDisplayMode++;
    // State is updated before the display change is sent, so a handler that calls
    // hostGetDisplayMode sees the new mode.
    simDisplay.modeChanged = true;
    simDisplay.currentMode = {width, height, refreshRate};
    sendDisplayChange();
    return true;
}

bool hostGetDisplayMode(HostDisplayFormat* format) {
    if (!simDisplay.interfaceQueried || failing(SimDisplayCall::getDisplayMode)) return false;
    // A set mode is reported as 8 bits with empty masks, that is, palette indices.
    if (simDisplay.modeChanged)
        *format = {simDisplay.currentMode.width, simDisplay.currentMode.height, 8, 0, 0, 0};
    else
        *format = simDisplay.desktop;
    return true;
}

void hostRestoreDisplayMode() {
    // Counted on every call, even when there is nothing to restore; a display change is sent only
    // if a mode had been set.
    simDisplay.counts.restoreDisplayMode++;
    if (!simDisplay.modeChanged) return;
    simDisplay.modeChanged = false;
    sendDisplayChange();
}

HostSurface* hostCreatePrimarySurface(int32_t backBufferCount) {
    // The range check must precede the refusal lookup, which indexes a three-entry array by the
    // count. A second primary is refused while one is live, and flip chains are refused outside
    // exclusive mode.
    if (!simDisplay.objectCreated || backBufferCount < 0 || backBufferCount > 2) return nullptr;
    for (const HostSurface* s : simDisplay.surfaces)
        if (s->isPrimary) return nullptr; // one primary per driver object
    const SimDisplayCall refusal[] = {SimDisplayCall::plainPrimary, SimDisplayCall::oneBackBuffer,
                                      SimDisplayCall::twoBackBuffers};
    if (failing(refusal[backBufferCount])) return nullptr;
    if (backBufferCount > 0 && !simDisplay.exclusive) return nullptr; // flip chains need exclusive mode
    // A primary takes the set mode's size after a mode change, and the desktop's size otherwise.
    uint32_t width = simDisplay.modeChanged ? simDisplay.currentMode.width : simDisplay.desktop.width;
    uint32_t height = simDisplay.modeChanged ? simDisplay.currentMode.height : simDisplay.desktop.height;
    HostSurface* primary = newSurface(true, width, height, currentBytesPerPixel(), 1 + backBufferCount);
    // The back buffer gets no chain of its own; it shares the pitch and format of the primary,
    // whose chain holds its memory.
    if (backBufferCount > 0) {
        primary->backBuffer = new HostSurface{};
        primary->backBuffer->owner = primary;
        primary->backBuffer->width = width;
        primary->backBuffer->height = height;
        primary->backBuffer->bytesPerPixel = primary->bytesPerPixel;
        primary->backBuffer->pitch = primary->pitch;
    }
    simDisplay.counts.primariesCreated++;
    return primary;
}

HostSurface* hostGetAttachedBackBuffer(HostSurface* primary) {
    // Returns null for a plain primary, which has no back buffer.
    if (!isLive(simDisplay.surfaces, primary) || failing(SimDisplayCall::backBufferFetch)) return nullptr;
    return primary->backBuffer;
}

HostSurface* hostCreateOffscreenSurface(uint32_t width, uint32_t height) {
    // A zero size is refused. The format is read now, so an off-screen surface made before a mode
    // change keeps the desktop's format.
    if (!simDisplay.objectCreated || width == 0 || height == 0 || failing(SimDisplayCall::offscreenSurface))
        return nullptr;
    return newSurface(false, width, height, currentBytesPerPixel(), 1);
}

HostClipper* hostCreateClipper() {
    if (!simDisplay.objectCreated || failing(SimDisplayCall::clipper)) return nullptr;
    auto* clipper = new HostClipper{};
    simDisplay.clippers.push_back(clipper);
    return clipper;
}

bool hostSetClipperWindow(HostClipper* clipper) {
    // Binding the clipper to the window needs the window to exist.
    if (!isLive(simDisplay.clippers, clipper) || !simWindow().exists ||
        failing(SimDisplayCall::clipperWindow))
        return false;
    clipper->hasWindow = true;
    return true;
}

bool hostAttachClipper(HostSurface* primary, HostClipper* clipper) {
    if (!isLive(simDisplay.surfaces, primary) || !isLive(simDisplay.clippers, clipper) ||
        failing(SimDisplayCall::attachClipper))
        return false;
    primary->clipper = clipper;
    return true;
}

HostDevicePalette* hostCreateDevicePalette(const uint8_t entries[256][4]) {
    // The entries are copied, so later changes to the caller's array have no effect.
    if (!simDisplay.objectCreated || failing(SimDisplayCall::devicePalette)) return nullptr;
    auto* palette = new HostDevicePalette{};
    std::memcpy(palette->entries, entries, sizeof palette->entries);
    simDisplay.devicePalettes.push_back(palette);
    return palette;
}

bool hostAttachDevicePalette(HostSurface* primary, HostDevicePalette* palette) {
    if (!isLive(simDisplay.surfaces, primary) || !isLive(simDisplay.devicePalettes, palette) ||
        failing(SimDisplayCall::attachDevicePalette))
        return false;
    primary->palette = palette;
    // Also records the entries for simDevicePaletteEntries.
    std::memcpy(simDisplay.lastDevicePalette, palette->entries, sizeof simDisplay.lastDevicePalette);
    return true;
}

void hostSetDevicePaletteEntries(HostDevicePalette* palette, const uint8_t entries[256][4]) {
    // A released or unknown palette is ignored and not counted.
    if (!isLive(simDisplay.devicePalettes, palette)) return;
    simDisplay.counts.devicePaletteSets++;
    std::memcpy(palette->entries, entries, sizeof palette->entries);
    std::memcpy(simDisplay.lastDevicePalette, entries, sizeof simDisplay.lastDevicePalette);
}

bool hostRestoreSurface(HostSurface* surface) {
    // Accepts any non-null surface, including a back buffer, whose primary is the one restored;
    // each call is counted.
    if (!surface) return false;
    simDisplay.counts.restores++;
    primaryOf(surface)->lost = false;
    return true;
}

bool hostLockSurface(HostSurface* surface, uint8_t** pixels, int32_t* pitch) {
    // Every refusal is counted as a failed lock: null, a lost chain, a surface already locked, or
    // the refusal switch; so a second lock without an unlock fails.
    if (!surface || primaryOf(surface)->lost || surface->locked || failing(SimDisplayCall::lockSurface)) {
        simDisplay.counts.failedLocks++;
        return false;
    }
    simDisplay.counts.locks++;
    surface->locked = true;
    *pixels = memoryOf(surface).data();
    *pitch = surface->pitch;
    return true;
}

// Unlocking a surface that is not locked is ignored and not counted.
void hostUnlockSurface(HostSurface* surface) {
    if (!surface || !surface->locked) return;
    simDisplay.counts.unlocks++;
    surface->locked = false;
    // A plain primary in full screen is the screen itself: what was written is seen now.
    if (surface->isPrimary && surface->chain.size() == 1 && simDisplay.modeChanged)
        keepPicture(readSurface(surface, surface->chain[0],
                                {0, 0, int32_t(surface->width), int32_t(surface->height)},
                                SimPictureSource::primaryUnlock));
}

void hostFlip(HostSurface* primary) {
    // Needs a live primary with at least one back buffer and a chain that is not lost; the picture
    // is read from the buffer that has just become [0].
    if (!isLive(simDisplay.surfaces, primary) || primary->chain.size() < 2 || primary->lost) return;
    simDisplay.counts.flips++;
    std::rotate(primary->chain.begin(), primary->chain.begin() + 1, primary->chain.end());
    keepPicture(readSurface(primary, primary->chain[0],
                            {0, 0, int32_t(primary->width), int32_t(primary->height)},
                            SimPictureSource::flip));
}

void hostBlitToPrimary(HostSurface* primary, const HostRect* destination, HostSurface* offscreen,
                       const HostRect* source) {
    // Both rectangles are dereferenced, so they must not be null. No pixels are copied into the
    // primary: the off-screen source area is kept as a picture, tagged with the destination as
    // given.
    if (!isLive(simDisplay.surfaces, primary) || !isLive(simDisplay.surfaces, offscreen) || primary->lost ||
        offscreen->lost)
        return;
    simDisplay.counts.blitsToPrimary++;
    SimPicture picture =
        readSurface(offscreen, offscreen->chain[0], *source, SimPictureSource::blitToPrimary);
    picture.destination = *destination;
    keepPicture(std::move(picture));
}

void hostWaitVerticalBlank(bool atEnd) {
    (atEnd ? simDisplay.counts.waitsForBlankEnd : simDisplay.counts.waitsForBlankBegin)++;
}

void hostReleaseDevicePalette(HostDevicePalette* palette) {
    // The palette is detached from every surface before deletion, so readSurface never looks up a
    // freed palette.
    if (!isLive(simDisplay.devicePalettes, palette)) return;
    for (HostSurface* s : simDisplay.surfaces)
        if (s->palette == palette) s->palette = nullptr;
    eraseLive(simDisplay.devicePalettes, palette);
    delete palette;
}

void hostReleaseClipper(HostClipper* clipper) {
    // The clipper is detached from every surface before deletion.
    if (!isLive(simDisplay.clippers, clipper)) return;
    for (HostSurface* s : simDisplay.surfaces)
        if (s->clipper == clipper) s->clipper = nullptr;
    eraseLive(simDisplay.clippers, clipper);
    delete clipper;
}

void hostReleaseSurface(HostSurface* surface) {
    if (!isLive(simDisplay.surfaces, surface)) return; // a back buffer goes with its primary
    eraseLive(simDisplay.surfaces, surface);
    deleteSurface(surface);
}

void hostReleaseDriverInterface() {
    // Clears only the interface flag: the driver object and any set mode remain.
    simDisplay.interfaceQueried = false;
}

void hostReleaseDriverObject() {
    if (!simDisplay.objectCreated) return;
    // Like the real driver, letting go of the object gives the desktop its own mode back.
    if (simDisplay.modeChanged) {
        simDisplay.modeChanged = false;
        sendDisplayChange();
    }
    simDisplay.exclusive = false;
    simDisplay.objectCreated = false;
}

void hostFreeDriverLibrary() {
    // The entry flag is cleared too, so the entry has to be found again after the library is
    // loaded again.
    simDisplay.libraryLoaded = false;
    simDisplay.entryFound = false;
}

// ---- Blit path ---------------------------------------------------------------------------------

HostDeviceContext* hostGetWindowDC() {
    // Needs the window; each call creates a new context that must be released on its own.
    if (!simWindow().exists || failing(SimDisplayCall::windowDC)) return nullptr;
    auto* context = new HostDeviceContext{};
    simDisplay.contexts.push_back(context);
    return context;
}

void hostReleaseWindowDC(HostDeviceContext* context) {
    // Memory contexts are refused here; hostDeleteDC frees them.
    if (!isLive(simDisplay.contexts, context) || context->memory) return;
    eraseLive(simDisplay.contexts, context);
    delete context;
}

// Always reports the desktop, even while a full-screen mode is set; the context is not consulted.
void hostGetDeviceCaps(HostDeviceContext*, int32_t* width, int32_t* height, int32_t* bitsPerPixel) {
    *width = int32_t(simDisplay.desktop.width);
    *height = int32_t(simDisplay.desktop.height);
    *bitsPerPixel = int32_t(simDisplay.desktop.bitsPerPixel);
}

HostSection* hostCreateSection(HostDeviceContext* context, int32_t width, int32_t height,
                               const uint8_t colourTable[256][4], uint8_t** pixels) {
    // The section's pixels start zeroed, and a pointer to them is handed back through pixels; the
    // colour table is copied.
    if (!isLive(simDisplay.contexts, context) || width <= 0 || height <= 0 ||
        failing(SimDisplayCall::section))
        return nullptr;
    auto* section = new HostSection{};
    section->width = width;
    section->height = height;
    std::memcpy(section->colourTable, colourTable, sizeof section->colourTable);
    section->pixels.assign(size_t(width) * size_t(height), 0);
    simDisplay.sections.push_back(section);
    simDisplay.counts.sectionsCreated++;
    *pixels = section->pixels.data();
    return section;
}

void hostDeleteSection(HostSection* section) {
    if (!isLive(simDisplay.sections, section)) return;
    // The section is deselected from every context first, so hostBitBlt sees no selected section
    // rather than a freed one.
    for (HostDeviceContext* c : simDisplay.contexts)
        if (c->section == section) c->section = nullptr;
    eraseLive(simDisplay.sections, section);
    delete section;
}

HostGdiPalette* hostCreateGdiPalette(const uint8_t entries[256][4]) {
    // Needs neither the driver nor a context, only the refusal switch.
    if (failing(SimDisplayCall::gdiPalette)) return nullptr;
    auto* palette = new HostGdiPalette{};
    std::memcpy(palette->entries, entries, sizeof palette->entries);
    simDisplay.gdiPalettes.push_back(palette);
    return palette;
}

HostGdiPalette* hostSelectPalette(HostDeviceContext* context, HostGdiPalette* palette) {
    // Only a live window context takes a palette, which must be the stock palette or a live one.
    // The previous palette is returned so it can be selected back; null means refused.
    if (!isLive(simDisplay.contexts, context) || context->memory || !palette) return nullptr;
    if (palette != &simDisplay.stockPalette && !isLive(simDisplay.gdiPalettes, palette)) return nullptr;
    HostGdiPalette* previous = simDisplay.windowPalette;
    simDisplay.windowPalette = palette;
    return previous;
}

void hostRealizePalette(HostDeviceContext* context) {
    // Copies entries 10 to 245 of the selected palette into the system palette, leaving the ten
    // static colours at each end untouched: the editor's entry 100 becomes system entry 100, while
    // system entry 5 keeps its static colour.
    if (!isLive(simDisplay.contexts, context) || simDisplay.windowPalette == &simDisplay.stockPalette) return;
    simDisplay.counts.realizes++;
    for (int i = 10; i < 246; i++) {
        std::memcpy(simDisplay.systemPalette[i], simDisplay.windowPalette->entries[i], 3);
        simDisplay.systemPalette[i][3] = 0;
    }
}

void hostSetGdiPaletteEntries(HostGdiPalette* palette, const uint8_t entries[256][4]) {
    // Changes take effect in the system palette only at the next hostRealizePalette.
    if (!isLive(simDisplay.gdiPalettes, palette)) return;
    std::memcpy(palette->entries, entries, sizeof palette->entries);
}

void hostGetSystemPaletteEntries(HostDeviceContext* context, uint8_t entries[256][4]) {
    if (!isLive(simDisplay.contexts, context)) return;
    // Counted only when the context is live; otherwise entries is left as it was.
    simDisplay.counts.systemPaletteReads++;
    std::memcpy(entries, simDisplay.systemPalette, 256 * 4);
}

void hostDeleteGdiPalette(HostGdiPalette* palette) {
    // A palette still selected into the window cannot be deleted: it stays, and shows as a leak.
    if (!isLive(simDisplay.gdiPalettes, palette) || simDisplay.windowPalette == palette) return;
    eraseLive(simDisplay.gdiPalettes, palette);
    delete palette;
}

HostDeviceContext* hostCreateCompatibleDC(HostDeviceContext* context) {
    // Any live context serves as the model; the new context is a memory context and starts with no
    // section.
    if (!isLive(simDisplay.contexts, context) || failing(SimDisplayCall::compatibleDC)) return nullptr;
    auto* memory = new HostDeviceContext{};
    memory->memory = true;
    simDisplay.contexts.push_back(memory);
    return memory;
}

bool hostSelectSection(HostDeviceContext* memoryContext, HostSection* section) {
    // Only a live memory context takes a section, which must itself be live.
    if (!isLive(simDisplay.contexts, memoryContext) || !memoryContext->memory ||
        !isLive(simDisplay.sections, section) || failing(SimDisplayCall::selectSection))
        return false;
    memoryContext->section = section;
    return true;
}

void hostSetSectionColourTable(HostDeviceContext* memoryContext, const uint8_t colourTable[256][4]) {
    // Replaces the table of the section selected into the context; ignored when none is selected.
    if (!isLive(simDisplay.contexts, memoryContext) || !memoryContext->section) return;
    std::memcpy(memoryContext->section->colourTable, colourTable, sizeof memoryContext->section->colourTable);
}

void hostBitBlt(HostDeviceContext* windowContext, int32_t width, int32_t height,
                HostDeviceContext* memoryContext) {
    // Copies to the window from the origin, clamped to the section: 800 wide from a 640-wide
    // section gives 640. The section's table holds blue, green, red, so the bytes are swapped:
    // entry {0x10, 0x20, 0x30} becomes 0x302010.
    if (!isLive(simDisplay.contexts, windowContext) || !isLive(simDisplay.contexts, memoryContext) ||
        !memoryContext->section)
        return;
    simDisplay.counts.bitBlts++;
    const HostSection* section = memoryContext->section;
    SimPicture picture;
    picture.source = SimPictureSource::bitBlt;
    picture.width = std::min(width, section->width);
    picture.height = std::min(height, section->height);
    picture.destination = {0, 0, picture.width, picture.height};
    picture.rgb.resize(size_t(std::max(picture.width, 0)) * size_t(std::max(picture.height, 0)));
    for (int32_t y = 0; y < picture.height; y++)
        for (int32_t x = 0; x < picture.width; x++) {
            const uint8_t* entry =
                section->colourTable[section->pixels[size_t(y) * size_t(section->width) + size_t(x)]];
            picture.rgb[size_t(y) * size_t(picture.width) + size_t(x)] =
                uint32_t(entry[2]) << 16 | uint32_t(entry[1]) << 8 | entry[0];
        }
    keepPicture(std::move(picture));
}

void hostDeleteDC(HostDeviceContext* memoryContext) {
    // Only memory contexts are freed here; a window context goes back through hostReleaseWindowDC.
    if (!isLive(simDisplay.contexts, memoryContext) || !memoryContext->memory) return;
    eraseLive(simDisplay.contexts, memoryContext);
    delete memoryContext;
}

#include "objects/location_walk.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool inUse(const RandomLocation& location) {
    return location.type != 0 && location.x != 0 && location.y != 0;
}

// The entry a slot is counted in.
int32_t tallyEntry(const RandomLocation& location) {
    const bool counted =
        location.x != 0 && location.y != 0 && uint32_t(location.type) < uint32_t(actorTypeCount);
    return counted ? location.type : actorTypeCount;
}

} // namespace

void walkRandomLocationsPlainly(const RandomLocation* slots, int32_t count, const ObjectCellWindow& window,
                                LocationTally* tally, VisitLocation visit, void* context) {
    *tally = {};
    for (int32_t i = 0; i < count; i++) {
        const RandomLocation& location = slots[i];
        tally->byType[tallyEntry(location)]++;
        if (inUse(location) && cellInWindow(window, location.x, location.y)) visit(i, context);
    }
}

#if defined(__SSE2__)

namespace {

// The lanes compare cell - first against the window's extent as unsigned 32-bit numbers. That is the
// 64-bit test of cellInWindow as long as the first cell lies within 2^30 of 0: a difference that
// wraps is then at least 2^30 away from the window.
bool windowFitsLanes(const ObjectCellWindow& window) {
    constexpr int64_t limit = int64_t(1) << 30;
    return window.firstX >= -limit && window.firstX <= limit && window.firstY >= -limit &&
           window.firstY <= limit && window.columns < uint64_t(limit) && window.rows < uint64_t(limit);
}

// Four 12-byte slots, loaded as three vectors (x0 y0 t0 x1 | y1 t1 x2 y2 | t2 x3 y3 t3), sorted into
// one vector of columns, one of rows and one of types.
static_assert(sizeof(RandomLocation) == 12);
struct FourSlots {
    __m128i x, y, type;
};

FourSlots loadFourSlots(const RandomLocation* slots) {
    const __m128 a = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(slots)));
    const __m128 b = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(slots) + 1));
    const __m128 c = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(slots) + 2));
    const __m128 x23 = _mm_shuffle_ps(b, c, _MM_SHUFFLE(0, 1, 0, 2)); // x2 . x3 .
    const __m128 y01 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 0, 1)); // y0 . y1 .
    const __m128 y23 = _mm_shuffle_ps(b, c, _MM_SHUFFLE(0, 2, 0, 3)); // y2 . y3 .
    const __m128 t01 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 1, 0, 2)); // t0 . t1 .
    const __m128 t23 = _mm_shuffle_ps(c, c, _MM_SHUFFLE(0, 3, 0, 0)); // t2 . t3 .
    return {_mm_castps_si128(_mm_shuffle_ps(a, x23, _MM_SHUFFLE(2, 0, 3, 0))),
            _mm_castps_si128(_mm_shuffle_ps(y01, y23, _MM_SHUFFLE(2, 0, 2, 0))),
            _mm_castps_si128(_mm_shuffle_ps(t01, t23, _MM_SHUFFLE(2, 0, 2, 0)))};
}

// All ones in the lanes where value - first, as an unsigned 32-bit number, is below extent.
inline __m128i inExtent(__m128i value, __m128i first, __m128i biasedExtent) {
    const __m128i bias = _mm_set1_epi32(INT32_MIN);
    return _mm_cmplt_epi32(_mm_xor_si128(_mm_sub_epi32(value, first), bias), biasedExtent);
}

} // namespace

void walkRandomLocations(const RandomLocation* slots, int32_t count, const ObjectCellWindow& window,
                         LocationTally* tally, VisitLocation visit, void* context) {
    if (!windowFitsLanes(window) || count < 0) {
        walkRandomLocationsPlainly(slots, count, window, tally, visit, context);
        return;
    }
    // Four tables, one per lane, so that neighbouring slots of one type (a loaded mission groups them)
    // do not wait on each other's count.
    int32_t byLane[4][actorTypeCount + 1] = {};
    const __m128i zero = _mm_setzero_si128();
    const __m128i outsideTable = _mm_set1_epi32(~(actorTypeCount - 1));
    const __m128i notCounted = _mm_set1_epi32(actorTypeCount);
    const __m128i firstX = _mm_set1_epi32(int32_t(window.firstX));
    const __m128i firstY = _mm_set1_epi32(int32_t(window.firstY));
    const __m128i columns = _mm_set1_epi32(int32_t(uint32_t(window.columns) ^ 0x80000000u));
    const __m128i rows = _mm_set1_epi32(int32_t(uint32_t(window.rows) ^ 0x80000000u));
    const int32_t whole = count & ~3;
    // The slots to draw are marked in a bit set and visited after the walk, so that the walk itself
    // calls nothing and keeps its constants in registers.
    uint64_t toDraw[(randomLocationCapacity + 63) / 64] = {};
    const int32_t marked = whole < randomLocationCapacity ? whole : randomLocationCapacity;
    for (int32_t i = 0; i < marked; i += 4) {
        const FourSlots s = loadFourSlots(slots + i);
        const __m128i noCell = _mm_or_si128(_mm_cmpeq_epi32(s.x, zero), _mm_cmpeq_epi32(s.y, zero));
        const __m128i inTable = _mm_cmpeq_epi32(_mm_and_si128(s.type, outsideTable), zero);
        const __m128i counted = _mm_andnot_si128(noCell, inTable);
        const __m128i entry =
            _mm_or_si128(_mm_and_si128(counted, s.type), _mm_andnot_si128(counted, notCounted));
        alignas(16) int32_t entries[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(entries), entry);
        byLane[0][entries[0]]++;
        byLane[1][entries[1]]++;
        byLane[2][entries[2]]++;
        byLane[3][entries[3]]++;

        const __m128i unused = _mm_or_si128(noCell, _mm_cmpeq_epi32(s.type, zero));
        const __m128i inView = _mm_and_si128(inExtent(s.x, firstX, columns), inExtent(s.y, firstY, rows));
        const int32_t drawn = _mm_movemask_ps(_mm_castsi128_ps(_mm_andnot_si128(unused, inView)));
        if (drawn != 0) toDraw[i >> 6] |= uint64_t(drawn) << (i & 63);
    }
    for (int32_t word = 0; word < (marked + 63) / 64; word++)
        for (uint64_t bits = toDraw[word]; bits != 0; bits &= bits - 1)
            visit(word * 64 + std::countr_zero(bits), context);
    for (int32_t e = 0; e <= actorTypeCount; e++)
        tally->byType[e] = byLane[0][e] + byLane[1][e] + byLane[2][e] + byLane[3][e];
    for (int32_t i = marked; i < count; i++) {
        const RandomLocation& location = slots[i];
        tally->byType[tallyEntry(location)]++;
        if (inUse(location) && cellInWindow(window, location.x, location.y)) visit(i, context);
    }
}

#else

void walkRandomLocations(const RandomLocation* slots, int32_t count, const ObjectCellWindow& window,
                         LocationTally* tally, VisitLocation visit, void* context) {
    walkRandomLocationsPlainly(slots, count, window, tally, visit, context);
}

#endif

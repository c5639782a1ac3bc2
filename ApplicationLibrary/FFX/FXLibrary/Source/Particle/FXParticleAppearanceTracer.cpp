/*
 * Keeps a trail of past particle positions in parallel arrays and turns it into ribbon vertices.
 * FXBuildTracerParameterBlock packs the settings into a block that the class later reads by byte
 * offset. Initialize has to succeed first, since it makes the arrays; Update then rewrites the
 * young end of the trail, and BuildVertices reads the result without changing it. The arrays hold
 * committed points from oldest to newest, then tentative points that the next update overwrites,
 * then one uncounted phantom entry. Committed points stop at the key before the latest, because
 * the curve between the last two keys still bends with the particle until another key is pushed.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearanceTracer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXTracerMath.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXThreadRandom.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardParamWriter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXTracerStripBuilders.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"

namespace FFX {

namespace FXParticleAppearanceTracerDetail {

typedef FXTracerParams P;

// Points no further apart than this count as one. Update skips the second, so a particle at rest
// adds no zero-length segments.
constexpr zk_float32 kMinStep = 1.1920929e-07f;
// The constant ribbon axes, one value for every point.
alignas(16) constexpr zk_float32 kAxisY[3] = {0.0f, 1.0f, 0.0f};
alignas(16) constexpr zk_float32 kAxisX[3] = {1.0f, 0.0f, 0.0f};

using namespace FFX::FXTracerMath;

}  // namespace FXParticleAppearanceTracerDetail

void* FXBuildTracerParameterBlock(FXParamList* list, ZKKR::ZKAllocator* allocator) {
    using namespace FXParticleAppearanceTracerDetail;
    // Entries 0 to 21 are read; 27, 32, 34, 35 and 36 are optional.
    FXBillboardParamWriter w(list, 22);
    if (!w.Ok()) return nullptr;
    const zk_float32 param21 = w.Float(21);
    const zk_float32 fadeOut = w.Float(15);
    const zk_int32 texture0 = w.Int(0);
    const zk_int32 texture1 = w.Int(1);
    const zk_int32 orientation = w.Int(5);
    const zk_int32 shader = w.Int(6);
    const zk_int32 frameCount = w.Int(2);
    FXParam* frame = w.Value(3);
    FXParam* lengthScale = w.Value(4);
    // A missing or null entry 34 falls back to the default parameter, so the block has a record
    // here in either case. Initialize reads that record's type without a null test to decide
    // whether the trail needs an extras array.
    FXParam* extra = w.Count() > 34 && list->items[34] != nullptr ? w.Value(34)
                                                                     : FXParameterUtility::GetDefaultFloatParam();
    FXParam* widthRange = w.Value(7);
    FXParam* width = w.Value(8);
    const zk_float32 interval = w.Float(9);
    const zk_float32 life = w.Float(10);
    const zk_int32 maxKeys = w.Int(11);
    const zk_int32 subdivisions = w.Int(12);
    const zk_float32 relax = w.FloatOr(35, 0.0f);
    FXParam* colour = w.Value(16);
    FXParam* colourRange = w.Value(17);
    const zk_int32 param20 = w.Int(20);
    const zk_int32 param19 = w.Int(19);
    const zk_float32 param27 = w.FloatOr(27, 0.0f);
    FXParam* vertexValue = w.Value(18);
    FXParam* oldEnd = w.Value(13);
    FXParam* newEnd = w.Value(14);
    const zk_int32 lifeFade = w.Count() > 32 ? w.Int(32) : 0;
    // Both the list's head count and the writer's count must reach entry 36 before it is read; a
    // shorter list leaves the flag clear.
    const zk_int32 normalisedU = list->headCount >= 37 && w.Count() > 36 ? w.Int(36) : 0;

    w.Record(P::kFrameCurve, frame);
    w.Record(P::kLengthScaleCurve, lengthScale);
    w.Record(P::kExtraCurve, extra);
    w.Partner(P::kWidthCurve, width, widthRange);
    for (zk_int32 c = 0; c < 4; ++c) w.Partner(P::kColourCurves + 8u * c, colourRange, colour, c);
    w.Record(P::kVertexValueCurve, vertexValue);
    w.Record(P::kOldEndFadeCurve, oldEnd);
    w.Record(P::kNewEndFadeCurve, newEnd);
    w.FloatWord(P::kParam21, param21);
    w.FloatWord(P::kFadeOutTime, fadeOut);
    w.Word(P::kTexture0, texture0);
    w.Word(P::kTexture1, texture1);
    w.Word(P::kOrientation, orientation);
    w.Word(P::kShader, shader);
    w.Word(P::kFrameCount, frameCount);
    w.FloatWord(P::kKeyInterval, interval);
    w.FloatWord(P::kPointLife, life);
    w.Word(P::kMaxKeys, maxKeys);
    // A negative count becomes 0, which means one point per key interval. Initialize and Update
    // clamp again when they read the word, and the two must agree on the number of points per
    // interval.
    w.Word(P::kSubdivisions, std::max(0, subdivisions));
    w.FloatWord(P::kRelaxFactor, relax);
    w.Word(P::kParam20, param20);
    w.Word(P::kParam19, param19);
    w.FloatWord(P::kParam27, param27);
    w.Word(P::kFlags, static_cast<zk_int32>((lifeFade != 0 ? P::kFlagLifeFade : 0u) |
                                            (normalisedU != 0 ? P::kFlagNormalisedU : 0u)));
    return w.Build(P::kType, P::kFixedEnd, allocator, FXParticleAppearance_Tracer::kSourcePath,
                   FXParticleAppearance_Tracer::kSizeCheckLine);
}

// The offset counts bytes from the start of the block and comes from FXTracerParams. Copying the
// bytes avoids reading them through a pointer of another type, which the aliasing rules forbid;
// Float does the same.
zk_int32 FXParticleAppearance_Tracer::Word(zk_uint32 at) const {
    zk_int32 v;
    std::memcpy(&v, m_block->Bytes() + at, sizeof v);
    return v;
}

zk_float32 FXParticleAppearance_Tracer::Float(zk_uint32 at) const {
    zk_float32 v;
    std::memcpy(&v, m_block->Bytes() + at, sizeof v);
    return v;
}

// All the arrays are slices of one buffer that begins at m_times, so this single call releases
// them together. The other array pointers must not be freed on their own.
FXParticleAppearance_Tracer::~FXParticleAppearance_Tracer() {
    if (m_allocator != nullptr && m_times != nullptr) m_allocator->Free(m_times);
    m_times = nullptr;
}

// False also comes back for null arguments and for a trail too large to count. No member has been
// changed by then, so on a new object m_times is still null, Update answers a zero box and
// BuildVertices writes nothing.
bool FXParticleAppearance_Tracer::Initialize(const FXParticleDrawData* particle, ZKKR::ZKAllocator* allocator) {
    using namespace FXParticleAppearanceTracerDetail;
    if (particle == nullptr || allocator == nullptr) return false;
    // Points per key interval: the subdivisions plus the key itself, so 3 subdivisions give s = 4.
    const zk_uint64 s = static_cast<zk_uint64>(std::max(0, Word(P::kSubdivisions))) + 1u;
    const zk_float32 storedInterval = Float(P::kKeyInterval);
    const zk_float32 interval = storedInterval > 0.0f ? storedInterval : 0.016666668f;
    const zk_float32 storedLife = Float(P::kPointLife);
    const zk_float32 life = storedLife >= 0.0f ? storedLife : 0.0f;
    const zk_int32 maxKeys = Word(P::kMaxKeys);
    // A negative key count means no limit of its own, which leaves the lifetime below to set the
    // size.
    const zk_uint64 keyLimit = maxKeys < 0 ? 0xFFFFFFFFull : (static_cast<zk_uint64>(maxKeys) * s) & 0xFFFFFFFFull;
    const zk_uint64 timed =
        SaturatingCount(std::ceil(static_cast<double>(static_cast<zk_float32>(s) / interval * life))) + s;
    // With s = 4, an interval of 0.5 and a life of 2, timed is 4 / 0.5 * 2 + 4 = 20, and without a
    // key limit the capacity is 22. A limit of 2 keys allows 8 points and gives 10.
    const zk_uint64 capacity = std::min(keyLimit, timed) + 2u;
    // One update writes up to 2S + 1 points after the committed ones and the phantom entry: the
    // arrays hold at least that, so a small capacity never lets a write past them.
    const zk_uint64 room = (std::max(capacity, 2u * s + 3u) + 3u) & ~zk_uint64{3};
    if (capacity > 0xFFFFFFFFull || room > 0x3FFFFFFFull) return false;
    const bool hasExtras = m_block->RecordAt(P::kExtraCurve)->type != kCurveZero;
    const bool hasDirections = Word(P::kOrientation) == 1;
    const zk_uint32 arrays = 5u + (hasExtras ? 1u : 0u) + (hasDirections ? 3u : 0u);
    auto* buffer = static_cast<zk_float32*>(allocator->AllocateAligned(room * 4u * arrays, 16));
    if (buffer == nullptr) return false;
    // The clearing also supplies the time, u and extra of entry 0, which are not set separately
    // below.
    std::memset(buffer, 0, room * 4u * arrays);
    m_allocator = allocator;
    m_capacity = static_cast<zk_uint32>(capacity);
    m_room = static_cast<zk_uint32>(room);
    m_arrayCount = arrays;
    zk_float32* next = buffer;
    // Hands out consecutive slices of room entries. The number of calls must match the arrays
    // count used for the allocation: times, three positions and u, then the optional extras and
    // three directions.
    auto carve = [&]() {
        zk_float32* a = next;
        next += room;
        return a;
    };
    m_times = carve();
    for (zk_float32*& a : m_pos) a = carve();
    m_us = carve();
    if (hasExtras) m_extras = carve();
    if (hasDirections)
        for (zk_float32*& a : m_dir) a = carve();

    m_lastKeyTime = 0.0f;
    // No time exceeds this value, so Update sees no finished segment until the first key push
    // replaces it with 0.
    m_prevKeyTime = FLT_MAX;
    const Matrix34& w = particle->world;
    const zk_float32 p[3] = {w.row[0].w, w.row[1].w, w.row[2].w};
    // All three keys start at the same place, so the first curve tangents have no stray point to
    // aim at.
    for (auto& k : m_keyPos) std::memcpy(k, p, sizeof p);
    m_keyLength = 0.0f;
    for (int j = 0; j < 3; ++j) m_pos[j][0] = p[j];
    if (hasDirections) {
        const zk_float32 d[3] = {w.row[0].z, w.row[1].z, w.row[2].z};
        for (int j = 0; j < 3; ++j) m_dir[j][0] = d[j];
        for (auto& k : m_keyDir) std::memcpy(k, d, sizeof d);
    }
    m_committedCount = 1;
    m_tentativeCount = 0;
    XorShiftRandom* random = GetThreadRandom();
    m_updateSeed = random->Next();
    m_drawSeed = random->Next();
    return true;
}

// Moves the survivors down in each array that exists; memmove is needed because source and target
// can overlap. The caller lowers its own count, and nothing moves when no entry would be left.
void FXParticleAppearance_Tracer::DropFront(zk_uint32 from, zk_uint32 count) {
    if (from == 0 || count <= from) return;
    zk_float32* arrays[9] = {m_times, m_pos[0], m_pos[1], m_pos[2], m_us, m_extras, m_dir[0], m_dir[1], m_dir[2]};
    for (zk_float32* a : arrays)
        if (a != nullptr) std::memmove(a, a + from, (count - from) * sizeof(zk_float32));
}

bool FXParticleAppearance_Tracer::WritePoint(zk_uint32 i, zk_float32 time, const zk_float32 p[3], zk_float32 u,
                                             zk_float32 extra, const zk_float32 d[3]) {
    // Entry i + 1 has to exist as well, because Update puts the phantom entry right behind the
    // last point written.
    if (i + 1 >= m_room) return false;
    m_times[i] = time;
    for (int j = 0; j < 3; ++j) m_pos[j][i] = p[j];
    m_us[i] = u;
    if (m_extras != nullptr) m_extras[i] = extra;
    if (m_dir[0] != nullptr)
        for (int j = 0; j < 3; ++j) m_dir[j][i] = d[j];
    return true;
}

FXBounds FXParticleAppearance_Tracer::Update(FXParticleDrawData* particle, const zk_float32* values) {
    using namespace FXParticleAppearanceTracerDetail;
    if (m_times == nullptr) return {{0, 0, 0, 1}, {0, 0, 0, 1}};
    const zk_float32 now = particle->localTime;
    const zk_uint32 sub = static_cast<zk_uint32>(std::max(0, Word(P::kSubdivisions)));
    const zk_uint64 s = zk_uint64{sub} + 1u;
    const zk_float32 life = Float(P::kPointLife);
    // A working copy: it is stored back only when a key is pushed, so updates between two keys
    // start from the same seed and do not flicker.
    zk_uint32 seed = m_updateSeed;
    zk_uint32 n = m_committedCount;

    // 1. Expiry: a whole key interval dies at once once the trail holds more than one.
    zk_uint64 k = 0;
    if (n > s + 1) {
        // With s = 4, the first four points go together once the point at index 4 has outlived its
        // life, and one update removes no more than one interval this way. A short trail loses its
        // points singly in the branch below.
        if (m_times[s] + life < now) k = s;
    } else {
        while (k < n && m_times[k] + life <= now) ++k;
    }
    // 2, 3. Room for this update's points: the oldest go first.
    const bool committed = now > m_prevKeyTime;
    // With capacity 22, n = 20, s = 4, nothing expired and a finished segment, need is 9 and free
    // is 2, so 7 more of the oldest points are dropped. That leaves 13, and 13 + 9 fits exactly.
    const zk_uint64 need = std::min<zk_uint64>(m_capacity, s + (committed ? s : 0) + 1);
    const zk_int64 free = static_cast<zk_int64>(m_capacity) - n + static_cast<zk_int64>(k);
    const zk_uint64 forced = static_cast<zk_int64>(need) > free ? static_cast<zk_uint64>(static_cast<zk_int64>(need) - free) : 0;
    zk_uint64 drop = k + forced;
    // What the arrays hold bounds the writes: the committed points, up to 2S + 1 new ones and the
    // phantom entry.
    const zk_uint64 writes = (committed ? s : 0) + s + 1;
    if (n + writes + 1 > m_room) drop = std::max<zk_uint64>(drop, n + writes + 1 - m_room);
    // Points that all expired leave an empty trail (nothing to move).
    if (drop > 0 && n > drop) DropFront(static_cast<zk_uint32>(drop), n);
    // The drop can exceed n, and the unsigned count would wrap around without the minimum.
    n -= static_cast<zk_uint32>(std::min<zk_uint64>(drop, n));

    // 4, 5. The particle now and the running state.
    const Matrix34& w = particle->world;
    const zk_float32 P0[3] = {w.row[0].w, w.row[1].w, w.row[2].w};
    const zk_float32 D[3] = {w.row[0].z, w.row[1].z, w.row[2].z};
    m_tentativeCount = 0;
    const zk_float32 uScale = FXEvaluateParam(m_block->RecordAt(P::kLengthScaleCurve), now, values, &seed) * 0.01f;
    zk_float32 L[3];
    // New points continue from K1, where the committed trail stops. L and len follow the last
    // point actually written, so a skipped point's distance is carried into the next one's u.
    std::memcpy(L, m_keyPos[1], sizeof L);
    zk_float32 len = m_keyLength;
    zk_uint32 c1 = 0;
    const zk_float32 step = 1.0f / static_cast<zk_float32>(sub + 1);
    const zk_float32* K0 = m_keyPos[0];
    const zk_float32* K1 = m_keyPos[1];
    const zk_float32* K2 = m_keyPos[2];
    // The extras run one step ahead of the keys: E[0] belongs to the head, E[1] to K0, E[2] to K1
    // and E[3] to K2.
    const zk_float32* E = m_keyExtra;

    // 6. The committed segment K1 to K0.
    if (committed) {
        zk_float32 T0[3], T1[3];
        for (int j = 0; j < 3; ++j) {
            // Catmull-Rom tangents for a curve run backwards from K0 to K1, each half the span
            // between the neighbouring points. T0 depends on the particle's present position,
            // which is why this segment is computed afresh on each update until a push commits it.
            T0[j] = (K1[j] - P0[j]) * 0.5f;
            T1[j] = (K2[j] - K0[j]) * 0.5f;
        }
        const zk_float32 M0 = E[2] - E[0];
        const zk_float32 M1 = E[3] - E[1];
        for (zk_uint32 j = 0; j < sub; ++j) {
            // Fractions fall from the old end to the new one: 3 subdivisions give 0.75, 0.5 and
            // 0.25. Fraction 1 would be K1, which is already in the trail, and fraction 0 is K0,
            // written after the loop.
            const zk_float32 frac = static_cast<zk_float32>(sub - j) * step;
            const zk_float32 time = m_lastKeyTime + (m_prevKeyTime - m_lastKeyTime) * frac;
            zk_float32 p[3];
            for (int a = 0; a < 3; ++a) p[a] = Hermite(K0[a], T0[a], K1[a], T1[a], frac);
            const zk_float32 dist = Distance(p, L);
            if (dist <= kMinStep) continue;
            zk_float32 d[3];
            for (int a = 0; a < 3; ++a) d[a] = m_keyDir[0][a] + (m_keyDir[1][a] - m_keyDir[0][a]) * frac;
            const zk_float32 u = len + dist * uScale;
            if (!WritePoint(n + c1, time, p, u, Hermite(E[1], M0, E[2], M1, frac), d)) continue;
            std::memcpy(L, p, sizeof L);
            len = u;
            ++c1;
        }
        const zk_float32 dist = Distance(K0, L);
        if (dist > kMinStep && WritePoint(n + c1, m_lastKeyTime, K0, len + dist * uScale, E[1], m_keyDir[0])) {
            std::memcpy(L, K0, sizeof L);
            len += dist * uScale;
            ++c1;
        }
    }

    // 7. The tentative segment K0 to the particle, linear.
    zk_uint32 c2 = 0;
    // This stretch is straight because no later key exists yet to give a tangent. Its points never
    // become committed; once the particle's position is a key, the segment is rebuilt as a curve.
    for (zk_uint32 j = 0; j < sub; ++j) {
        const zk_float32 frac = static_cast<zk_float32>(sub - j) * step;
        const zk_float32 time = now + (m_lastKeyTime - now) * frac;
        zk_float32 p[3], d[3];
        for (int a = 0; a < 3; ++a) {
            p[a] = P0[a] + (K0[a] - P0[a]) * frac;
            d[a] = D[a] + (m_keyDir[0][a] - D[a]) * frac;
        }
        const zk_float32 dist = Distance(p, L);
        if (dist <= kMinStep) continue;
        const zk_float32 u = len + dist * uScale;
        if (!WritePoint(n + c1 + c2, time, p, u, E[0] + (E[1] - E[0]) * frac, d)) continue;
        std::memcpy(L, p, sizeof L);
        len = u;
        ++c2;
    }
    // 8. The head.
    const zk_float32 headDist = Distance(P0, L);
    if (headDist > kMinStep && WritePoint(n + c1 + c2, now, P0, len + headDist * uScale, E[0], D)) ++c2;

    // 9. The phantom entry continues the last segment.
    const zk_uint32 total = n + c1 + c2;
    if (total >= 2) {
        m_times[total] = now;
        // Repeats the last step beyond the particle's position: points at 4 and 6 with the
        // particle at 6 give 8. Neither count includes this entry, so the bounds and the vertex
        // total ignore it.
        for (int a = 0; a < 3; ++a) m_pos[a][total] = m_pos[a][total - 1] - m_pos[a][total - 2] + P0[a];
        m_us[total] = 0.0f;
    }
    m_tentativeCount = c1 + c2;

    // 11. Key push.
    if (now - m_lastKeyTime > Float(P::kKeyInterval)) {
        n += c1;
        m_tentativeCount -= c1;
        m_prevKeyTime = m_lastKeyTime;
        m_lastKeyTime = now;
        // The oldest key is overwritten first; in the reverse order the new position would spread
        // through all three. K0 to K2 point into these arrays, so the segments above must be
        // finished before this shift.
        std::memcpy(m_keyPos[2], m_keyPos[1], sizeof m_keyPos[2]);
        std::memcpy(m_keyPos[1], m_keyPos[0], sizeof m_keyPos[1]);
        std::memcpy(m_keyPos[0], P0, sizeof m_keyPos[0]);
        std::memcpy(m_keyDir[1], m_keyDir[0], sizeof m_keyDir[1]);
        std::memcpy(m_keyDir[0], D, sizeof m_keyDir[0]);
        m_keyLength = len;
        m_keyExtra[3] = m_keyExtra[2];
        m_keyExtra[2] = m_keyExtra[1];
        m_keyExtra[1] = m_keyExtra[0];
        const zk_uint32 r = GetThreadRandom()->Next();
        // Builds a random float from 23 bits, rounded by the next bit. Added to the bit pattern of
        // 1.0 it gives a value from 1 to 2, and subtracting 1 leaves 0 to 1 with both ends
        // possible: r = 0x80000000 gives 0.5, and r = 0xFFFFFFFF gives 1.
        const zk_uint32 m = (r >> 9) + ((r >> 8) & 1u);
        zk_float32 one = 1.0f;
        zk_uint32 bits;
        std::memcpy(&bits, &one, sizeof bits);
        bits += m;
        zk_float32 fraction;
        std::memcpy(&fraction, &bits, sizeof fraction);
        m_keyExtra[0] = FXEvaluateParam(m_block->RecordAt(P::kExtraCurve), now, values, &seed) * (fraction - 1.0f);
        m_updateSeed = seed;
    }
    m_committedCount = n;

    // 12. Relaxation of the committed points towards their successors.
    const zk_float32 relax = Float(P::kRelaxFactor);
    // Going from old to new, each point moves towards a successor that has not moved yet, and the
    // newest committed point stays put. With a factor of 0.5, positions 0, 2, 4 become 1, 3, 4.
    // The factor applies per update, not per second.
    if (relax > 0.0f)
        for (zk_uint32 i = 1; i < n; ++i)
            for (int a = 0; a < 3; ++a) m_pos[a][i - 1] += (m_pos[a][i] - m_pos[a][i - 1]) * relax;

    // 13. Normalised u: 1 at the oldest point, 0 at the head.
    const zk_uint32 points = n + m_tentativeCount;
    if ((static_cast<zk_uint32>(Word(P::kFlags)) & P::kFlagNormalisedU) != 0 && points >= 1) {
        const zk_float32 inv = 1.0f / static_cast<zk_float32>(points);
        // Replaces the length-based u and is redone on each update because the point count
        // changes. Four points get 0.75, 0.5, 0.25 and 0, and the line after the loop then raises
        // the oldest to 1.
        for (zk_uint32 i = 0; i < points; ++i) m_us[i] = static_cast<zk_float32>(points - 1 - i) * inv;
        m_us[0] = 1.0f;
    }

    // 14. Bounds grown by the widest ribbon.
    FXBounds box;
    FXComputePointBounds(&box.minimum, &box.maximum, static_cast<zk_int32>(points), m_pos[0], m_pos[1], m_pos[2]);
    const zk_float32 ext = FXGetParamMaximum(m_block->RecordAt(P::kWidthCurve), values) * particle->scale[0];
    box.minimum = {box.minimum.x - ext, box.minimum.y - ext, box.minimum.z - ext, 1.0f};
    box.maximum = {box.maximum.x + ext, box.maximum.y + ext, box.maximum.z + ext, 1.0f};
    return box;
}

void FXParticleAppearance_Tracer::ApplyMatrix(FXParticleDrawData*, const Matrix34& m) {
    using namespace FXParticleAppearanceTracerDetail;
    // The keys have to move together with the stored points, since the next update joins its new
    // points to K1 and K0.
    for (auto& k : m_keyPos) MapPoint(k, m);
    // Directions move with the translation too: the stored trail is re-based as a whole.
    for (auto& d : m_keyDir) MapPoint(d, m);
    for (zk_float32* const* arrays : {m_pos, m_dir}) {
        // The direction arrays exist only for orientation 1; otherwise their pointers are null and
        // the set is passed over.
        if (arrays[0] == nullptr || arrays[1] == nullptr || arrays[2] == nullptr) continue;
        // Every entry of the room: a small capacity can hold fewer entries than one update writes.
        for (zk_uint32 i = 0; i < m_room; ++i) {
            zk_float32 p[3] = {arrays[0][i], arrays[1][i], arrays[2][i]};
            MapPoint(p, m);
            for (int a = 0; a < 3; ++a) arrays[a][i] = p[a];
        }
    }
}

void FXParticleAppearance_Tracer::BuildVertices(FXTracerVertex* vertices, const FXParticleDrawData* particle,
                                                const zk_float32* values, const Matrix44& camera, zk_float32 alpha,
                                                zk_int32 mode) const {
    using namespace FXParticleAppearanceTracerDetail;
    // The caller must provide space for two vertices per counted point. The mode comes from the
    // caller and is not checked against the block's orientation.
    if (m_times == nullptr || mode < 0 || mode > 3) return;
    const zk_int32 total = static_cast<zk_int32>(m_committedCount + m_tentativeCount);
    if (total <= 0) return;
    // Drawing works on a copy of the seed, so repeated calls for the same trail start alike. The
    // evaluations below share that copy, so changing their order can change the result of random
    // curves.
    zk_uint32 seed = m_drawSeed;
    const zk_float32 t = particle->localTime;
    const zk_uint32 c = particle->colour;
    // The packed colour holds alpha in the top byte, then red, green and blue. For example,
    // 0x80FF0000 is full red with alpha 128 / 255.
    const zk_float32 colour[4] = {static_cast<zk_float32>((c >> 16) & 0xFFu) / 255.0f,
                                  static_cast<zk_float32>((c >> 8) & 0xFFu) / 255.0f,
                                  static_cast<zk_float32>(c & 0xFFu) / 255.0f,
                                  static_cast<zk_float32>((c >> 24) & 0xFFu) / 255.0f};
    FXTracerStripParams prm{};
    prm.t = t;
    prm.width = FXEvaluateParam(m_block->RecordAt(P::kWidthCurve), t, values, &seed) * particle->scale[0];
    for (int k = 0; k < 3; ++k)
        prm.colour[k] = FXEvaluateParam(m_block->RecordAt(P::kColourCurves + 8u * k), t, values, &seed) * colour[k];
    // Alpha is the caller's value times the particle's own; the loop above evaluates just the red,
    // green and blue curves.
    prm.colour[3] = alpha * colour[3];
    prm.life = (static_cast<zk_uint32>(Word(P::kFlags)) & P::kFlagLifeFade) != 0 ? Float(P::kPointLife) : 0.0f;
    prm.vertexValue = FXEvaluateParam(m_block->RecordAt(P::kVertexValueCurve), t, values, &seed);
    // No frames counts as one.
    const zk_int32 frames = std::max(1, Word(P::kFrameCount));
    const zk_float32 frameCount = static_cast<zk_float32>(frames);
    // The frame number is cut to a whole number and wrapped. With 4 frames, a curve value of 6.7
    // gives index 2, so the offset is 0.5 and the size 0.25.
    const zk_float32 index =
        std::fmod(std::floor(FXEvaluateParam(m_block->RecordAt(P::kFrameCurve), t, values, &seed)), frameCount);
    prm.frameSize = 1.0f / frameCount;
    prm.frameOffset = index * prm.frameSize;
    // The curve gives a percentage of the trail, converted here to a number of points: 20 on a
    // trail of 50 points is 10.
    const zk_float32 fadeOld = FXEvaluateParam(m_block->RecordAt(P::kOldEndFadeCurve), t, values, &seed) *
                               static_cast<zk_float32>(total) * 0.01f;
    const zk_float32 fadeNew = FXEvaluateParam(m_block->RecordAt(P::kNewEndFadeCurve), t, values, &seed) *
                               static_cast<zk_float32>(total) * 0.01f;
    prm.oldEnd = fadeOld;
    prm.newEnd = fadeNew;
    prm.total = total;
    prm.eye[0] = camera.row[3].x;
    prm.eye[1] = camera.row[3].y;
    prm.eye[2] = camera.row[3].z;

    FXTracerStripPoints pts{m_times, m_pos[0], m_pos[1], m_pos[2], m_us, m_extras, nullptr, nullptr, nullptr, 0};
    if (mode == 1) {
        // Mode 1 needs the per-point axes, which Initialize makes only when the block's
        // orientation is 1.
        if (m_dir[0] == nullptr) return;
        pts.axisXs = m_dir[0];
        pts.axisYs = m_dir[1];
        pts.axisZs = m_dir[2];
        pts.axisStep = 1;
    } else if (mode >= 2) {
        // The axis step stays 0 for these modes, as one constant axis serves the whole strip.
        const zk_float32* axis = mode == 2 ? kAxisY : kAxisX;
        pts.axisXs = axis;
        pts.axisYs = axis + 1;
        pts.axisZs = axis + 2;
    }
    // Whole groups of four go to the four-wide builder and the remainder to the single-point one.
    // For 11 points that is 2 groups, then 3 points starting at point 8 and vertex 16.
    const zk_int32 groups = total / 4;
    const zk_int32 rest = total % 4;
    if (groups > 0) {
        if (mode == 0)
            FXBuildTracerStripFacing4(vertices, groups, pts, prm);
        else
            FXBuildTracerStripAxis4(vertices, groups, pts, prm);
    }
    if (rest == 0) return;
    const zk_int32 skip = 4 * groups;
    pts.times += skip;
    for (const zk_float32** a : {&pts.xs, &pts.ys, &pts.zs, &pts.us}) *a += skip;
    if (pts.extras != nullptr) pts.extras += skip;
    // A constant axis has just three floats, so moving its pointers on would read past the array.
    if (pts.axisStep != 0)
        for (const zk_float32** a : {&pts.axisXs, &pts.axisYs, &pts.axisZs}) *a += skip;
    // Gives the remainder its place in the whole trail, since its pointers now begin at the first
    // leftover point while the total and the fade lengths still refer to all points.
    prm.start = skip;
    if (mode == 0)
        FXBuildTracerStripFacing(vertices + 2 * skip, rest, pts, prm);
    else
        FXBuildTracerStripAxis(vertices + 2 * skip, rest, pts, prm);
}

}  // namespace FFX

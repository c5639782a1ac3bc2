/*
 * Turns a moving effect's sampled positions into the points of a trail strip. The ring keeps the
 * recent samples in age order; BuildRecords copies them into flat records with projected positions
 * and normalised coordinates, and Subdivide walks those records to emit the samples plus curve
 * points between them. Both steps must get the same Shape and view-projection matrix, since
 * interpolated points blend values the records already hold. Scratch supplies the memory for
 * records and points and returns it when it goes out of scope.
 */
#include "SfxFramework/Source/DrawEntity/SfxFxTrailCore.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "Framework/Source/Memory/AppMemoryManager.h"

namespace SfxFxTrailCore {

namespace TrailCoreDetail {

inline constexpr zk_int32 kTemporaryHeap = 14;

Vector4 Sub(const Vector4& a, const Vector4& b) { return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
Vector4 Add(const Vector4& a, const Vector4& b) { return Vector4{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
Vector4 Scale(const Vector4& a, zk_float32 s) { return Vector4{a.x * s, a.y * s, a.z * s, a.w * s}; }
Vector4 Lerp(const Vector4& a, const Vector4& b, zk_float32 s) { return Add(a, Scale(Sub(b, a), s)); }
zk_float32 Distance3(const Vector4& a, const Vector4& b) {
    const zk_float32 x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}
// The processor's approximate reciprocal (about 12 bits).
zk_float32 ApproximateReciprocal(zk_float32 x) { return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(x))); }

zk_float32 Channel(zk_uint32 colour, zk_int32 shift) {
    return static_cast<zk_float32>((colour >> shift) & 0xFFu) / 255.0f;
}
// Clamps before scaling so that a channel can't spill into its neighbour once shifted; 0.5 gives
// 127.5, which rounds away from zero to 128.
zk_uint32 Byte(zk_float32 v) {
    // A channel that is not a number counts as 0.
    if (!(v > 0.0f)) return 0;
    const zk_float32 c = std::min(v, 1.0f);
    return static_cast<zk_uint32>(std::lround(c * 255.0f));
}

Vector4 Midpoint(const Record& r) { return Scale(Add(r.world[0], r.world[1]), 0.5f); }

}  // namespace TrailCoreDetail

// Drops any earlier block first, and sets the capacity only after the memory is there, so a failed
// request leaves an empty ring on which Push does nothing.
void Ring::Allocate(ZKKR::ZKAllocator* allocator, zk_int32 requested) {
    Free();
    const zk_int32 capacity = std::min(requested, kMaxSamples);
    if (allocator == nullptr || capacity <= 0) return;
    void* block = allocator->AllocateAligned(sizeof(Sample) * static_cast<zk_size_t>(capacity), 16);
    if (block == nullptr) return;
    m_samples = static_cast<Sample*>(block);
    for (zk_int32 i = 0; i < capacity; ++i) new (&m_samples[i]) Sample();
    m_allocator = allocator;
    m_capacity = capacity;
}

void Ring::Free() {
    if (m_samples != nullptr && m_allocator != nullptr) m_allocator->Free(m_samples);
    m_samples = nullptr;
    m_allocator = nullptr;
    m_capacity = 0;
    m_head = 0;
    m_count = 0;
}

// The negated test also turns away a dt that is not a number. Without the started flag, a first
// frame with dt 0 would leave no sample.
bool Ring::BeginFrame(zk_float32 dt) {
    if (m_started != 0 && !(dt > 0.0f)) return false;
    m_started = 1;
    return true;
}

void Ring::Push(const Sample& sample) {
    if (m_capacity <= 0) return;
    if (m_count < m_capacity) {
        ++m_count;
    } else {
        // Moving the head frees the oldest slot, which the index below then lands on: with
        // capacity 3, head 0 and count 3, the head becomes 1 and the slot is (1 + 3 - 1) % 3 = 0.
        m_head = static_cast<zk_uint16>((m_head + 1) % m_capacity);
    }
    Sample& slot = m_samples[(m_head + m_count - 1) % m_capacity];
    slot = sample;
    slot.dead = 0;
}

void Ring::Age(zk_float32 dt) {
    for (zk_int32 i = 0; i < m_count; ++i) {
        Sample& s = At(i);
        // Tested before the subtraction, so a sample that runs out stays usable for one more aging
        // step: life 0.05 with dt 0.1 drops to -0.05 still alive, and is marked dead on the next
        // call. Subdivide needs that sample to cut the trail where life crosses 0.
        if (s.life <= 0.0f) s.dead = 1;
        s.life -= dt;
    }
}

// At t = 0 the weights are 1, 0, 0, 0 and at t = 1 they are 0, 1, 0, 0, so the curve passes
// exactly through both samples; at 0.5 they are 0.5, 0.5, 0.125 and -0.125.
Vector4 HermitePoint(zk_float32 t, const Vector4& p0, const Vector4& p1, const Vector4& t0, const Vector4& t1) {
    using namespace TrailCoreDetail;
    const zk_float32 t2 = t * t, t3 = t2 * t;
    const zk_float32 h0 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const zk_float32 h1 = -2.0f * t3 + 3.0f * t2;
    const zk_float32 h2 = t3 - 2.0f * t2 + t;
    const zk_float32 h3 = t3 - t2;
    return Add(Add(Scale(p0, h0), Scale(p1, h1)), Add(Scale(t0, h2), Scale(t1, h3)));
}

// Row-vector convention: the translation sits in row 3, and the w of p is ignored and taken as 1.
Vector4 Transform(const Matrix44& m, const Vector4& p) {
    Vector4 out;
    out.x = p.x * m.row[0].x + p.y * m.row[1].x + p.z * m.row[2].x + m.row[3].x;
    out.y = p.x * m.row[0].y + p.y * m.row[1].y + p.z * m.row[2].y + m.row[3].y;
    out.z = p.x * m.row[0].z + p.y * m.row[1].z + p.z * m.row[2].z + m.row[3].z;
    out.w = p.x * m.row[0].w + p.y * m.row[1].w + p.z * m.row[2].w + m.row[3].w;
    return out;
}

// Alpha goes to the top byte, then red, green and blue: (1, 0.5, 0, 1) packs to 0xFFFF8000.
zk_uint32 PackColour(const Vector4& colour) {
    using TrailCoreDetail::Byte;
    return (Byte(colour.w) << 24) | (Byte(colour.x) << 16) | (Byte(colour.y) << 8) | Byte(colour.z);
}

zk_uint32 LerpColour(zk_uint32 a, zk_uint32 b, zk_float32 s) {
    using namespace TrailCoreDetail;
    zk_uint32 out = 0;
    for (zk_int32 shift = 0; shift < 32; shift += 8) {
        const zk_float32 ca = Channel(a, shift), cb = Channel(b, shift);
        out |= Byte(ca + (cb - ca) * s) << shift;
    }
    return out;
}

// The 3x4 matrix keeps its translation in the w of each row, unlike the 4x4 one Transform reads,
// so the two layouts can't be swapped.
Vector4 InstancePosition(const PosQuat& placement, const Matrix34& world) {
    const Vector4& p = placement.position;
    Vector4 out{0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32* lanes[3] = {&out.x, &out.y, &out.z};
    for (zk_int32 r = 0; r < 3; ++r) {
        const Vector4& row = world.row[r];
        *lanes[r] = row.x * p.x + row.y * p.y + row.z * p.z + row.w;
    }
    return out;
}

void BuildRecords(const Ring& ring, const Shape& shape, const Matrix44& viewProjection, Record* records) {
    using namespace TrailCoreDetail;
    const zk_int32 count = ring.GetCount();
    // Clamped because k indexes arrays of kMaxPoints entries.
    const zk_int32 k = std::min(std::max(shape.points, 0), kMaxPoints);
    for (zk_int32 i = 0; i < count; ++i) {
        const Sample& s = ring.At(i);
        Record& r = records[i];
        r = Record();
        for (zk_int32 p = 0; p < kMaxPoints; ++p) {
            r.world[p] = Vector4{s.points[p].x, s.points[p].y, s.points[p].z, 1.0f};
            r.blade[p] = 0.0f;
            r.screen[p] = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
        }
        for (zk_int32 p = 0; p < k; ++p) {
            const Vector4 clip = Transform(viewProjection, r.world[p]);
            if (shape.divide) {
                const zk_float32 inv = ApproximateReciprocal(clip.w);
                r.screen[p] = Vector4{clip.x * inv, clip.y * inv, 0.0f, 0.0f};
            } else {
                r.screen[p] = clip;
            }
        }
        if (shape.divide && k >= 2) {
            zk_float32 lengths[kMaxPoints] = {};
            zk_float32 total = 0.0f;
            for (zk_int32 p = 0; p < k - 1; ++p) {
                lengths[p] = Distance3(r.world[p], r.world[p + 1]);
                total += lengths[p];
            }
            // Coincident blade points have no length to share out: every coordinate stays 0.
            zk_float32 running = 0.0f;
            // Running length over total length: three points 1 and 3 apart get 0, 0.25 and 1.
            for (zk_int32 p = 1; p < k; ++p) {
                running += lengths[p - 1];
                r.blade[p] = total > 0.0f ? running / total : 0.0f;
            }
        }
        r.width = s.width;
        r.colour1 = s.colour1;
        r.colour2 = s.colour2;
        r.life = s.life;
        r.dead = s.dead;
    }
    zk_float32 total = 0.0f;
    for (zk_int32 i = 0; i + 1 < count; ++i) {
        // Measured between the midpoints of the first two points, so the length follows the
        // ribbon's centre line. A dead sample's segment counts as 0 and takes no share of the
        // trail.
        records[i].distance = records[i].dead == 0 ? Distance3(Midpoint(records[i + 1]), Midpoint(records[i])) : 0.0f;
        total += records[i].distance;
    }
    // A trail that never moved has no length either: its coordinates stay 0 up to the newest.
    zk_float32 running = 0.0f;
    for (zk_int32 i = 0; i + 1 < count; ++i) {
        if (records[i].dead != 0) continue;
        records[i].trail = running;
        if (total > 0.0f) running += records[i].distance / total;
    }
    // The loop above stops before the newest record, so it is set here. With live segments of
    // length 1 and 3, the three records get 0, 0.25 and 1.
    if (count > 0) records[count - 1].trail = 1.0f;
}

zk_int32 Subdivide(const Record* records, zk_int32 count, const Shape& shape, zk_float32 density,
                   const Matrix44& viewProjection, TrailPoint* points) {
    using namespace TrailCoreDetail;
    const zk_int32 k = std::min(std::max(shape.points, 0), kMaxPoints);
    zk_int32 made = 0;
    auto takeRecord = [&](const Record& r) {
        TrailPoint& p = points[made++];
        for (zk_int32 q = 0; q < kMaxPoints; ++q) {
            p.world[q] = r.world[q];
            p.screen[q] = r.screen[q];
            p.blade[q] = r.blade[q];
        }
        p.colour1 = r.colour1;
        p.colour2 = r.colour2;
        p.trail = r.trail;
    };
    // Two samples give no curve, only their own points. The end tangent below reads the record
    // before the segment, which for two records would be index -1.
    if (count == 2) {
        for (zk_int32 i = 0; i < 2; ++i)
            if (records[i].dead == 0) takeRecord(records[i]);
        return made;
    }
    for (zk_int32 i = 0; i < count; ++i) {
        const Record& a = records[i];
        if (a.dead != 0) continue;
        // A sample past its life but not yet dead adds no point of its own, though its segment is
        // still walked for the part that remains alive.
        if (a.life >= 0.0f) takeRecord(a);
        if (i + 1 >= count) break;
        const Record& b = records[i + 1];
        const zk_float32 parts = a.distance * density;
        // Compared as floats before the cast, because converting a huge value to an integer is
        // undefined; a product that is not a number falls through to 0. Distance 0.5 at density 10
        // gives 5 parts, hence 4 points between the samples.
        const zk_int32 m = parts >= static_cast<zk_float32>(kMaxParts) ? kMaxParts
                           : parts > 0.0f                              ? static_cast<zk_int32>(parts)
                                                                       : 0;
        if (m < 2) continue;
        zk_int32 j0 = -1;
        for (zk_int32 j = 1; j < m; ++j) {
            const zk_float32 t = static_cast<zk_float32>(j) / static_cast<zk_float32>(m);
            // Skips the expired start of the segment. With lives -0.1 and 0.1 and m = 5, j = 1 and
            // 2 are below 0 and j0 becomes 3.
            if (a.life + (b.life - a.life) * t < 0.0f) continue;
            if (j0 < 0) j0 = j;
            // Restarts the linear parameter at the first living point, while t still places it on
            // the curve. For m = 5, j0 = 3 and a bias of 1, j = 3 and 4 give 1/3 and 2/3; a bias
            // of 0 makes the first point take the values of a unchanged.
            const zk_float32 s = static_cast<zk_float32>(j - j0 + shape.linearBias) /
                                 static_cast<zk_float32>(m - j0 + shape.linearBias);
            TrailPoint& p = points[made++];
            for (zk_int32 q = 0; q < kMaxPoints; ++q) {
                p.world[q] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
                p.screen[q] = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
                p.blade[q] = 0.0f;
            }
            for (zk_int32 q = 0; q < k; ++q) {
                const Vector4& p0 = a.world[q];
                const Vector4& p1 = b.world[q];
                // Half the chord between the neighbours on either side, so adjoining segments
                // share a tangent and meet without a kink. The oldest segment has no earlier
                // neighbour and uses its own chord.
                const Vector4 t0 = i == 0 ? Sub(p1, p0) : Scale(Sub(p1, records[i - 1].world[q]), 0.5f);
                // The newest segment has no later neighbour. It is reached only with three or more
                // records, so i is at least 1 and i - 1 is valid.
                const Vector4 t1 = i + 2 < count ? Scale(Sub(records[i + 2].world[q], p0), 0.5f)
                                                 : Add(Sub(p1, p0), Scale(Sub(records[i - 1].world[q], p1), 0.5f));
                Vector4 world = HermitePoint(t, p0, p1, t0, t1);
                world.w = 1.0f;
                p.world[q] = world;
                // The divided form blends the two projected ends linearly, off the curve, whereas
                // the clip-space form projects the curve point itself.
                p.screen[q] = shape.divide ? Lerp(a.screen[q], b.screen[q], s) : Transform(viewProjection, world);
                p.blade[q] = a.blade[q] + (b.blade[q] - a.blade[q]) * s;
            }
            p.colour1 = LerpColour(a.colour1, b.colour1, s);
            p.colour2 = LerpColour(a.colour2, b.colour2, s);
            p.trail = a.trail + (b.trail - a.trail) * s;
        }
    }
    return made;
}

Scratch::Scratch(bool small, zk_size_t size) {
    if (size == 0) return;
    if (small) {
        m_allocator = ZKKR::GetTemporaryAllocator();
        m_block = m_allocator != nullptr ? m_allocator->AllocateAligned(size, 16) : nullptr;
        if (m_block != nullptr) return;
    }
    // Replaces the allocator as well as the block, so that the destructor frees to the one that
    // gave the memory.
    m_allocator = GetHeapAllocator(TrailCoreDetail::kTemporaryHeap);
    m_block = m_allocator != nullptr ? m_allocator->AllocateAligned(size, 16) : nullptr;
}

Scratch::~Scratch() {
    if (m_block != nullptr) m_allocator->Free(m_block);
}

}  // namespace SfxFxTrailCore

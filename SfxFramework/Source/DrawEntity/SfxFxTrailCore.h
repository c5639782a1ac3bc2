// The trail core the sword tracer and the tracer share: a ring of samples that age every frame,
// the per-sample records rebuilt from it each draw (world and screen positions, blade and trail
// coordinates), and the subdivision of neighbouring samples into trail points along cubic Hermite
// curves. The ring lives on the entity's allocator; records and trail points are scratch memory
// that the caller frees before its draw returns. Subdivision is O(samples x parts), at most
// 100 x 101 points.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace ZKKR {
class ZKAllocator;
}

namespace SfxFxTrailCore {

inline constexpr zk_int32 kMaxSamples = 100;
inline constexpr zk_int32 kMaxParts = 100;
inline constexpr zk_int32 kMaxPoints = 4;
// Samples up to this count keep their scratch memory on the thread's temporary allocator.
inline constexpr zk_int32 kSmallTrail = 80;

// One ring entry: up to four points (x, y, z), the remaining life, width and the two colours
// (Direct3D colours, bytes B, G, R, A).
struct alignas(16) Sample {
    Vector4 points[kMaxPoints];
    zk_float32 life = 0.0f;
    zk_float32 width = 0.0f;
    zk_uint32 colour1 = 0;
    zk_uint32 colour2 = 0;
    zk_uint8 dead = 0;
};

// The ring of samples, oldest at head.
class Ring {
public:
    Ring() = default;
    Ring(const Ring&) = delete;
    Ring& operator=(const Ring&) = delete;
    ~Ring() { Free(); }

    // min(requested, 100) samples from allocator, 16-byte aligned; the capacity stays 0 when the
    // request is not positive or the memory is not there.
    void Allocate(ZKKR::ZKAllocator* allocator, zk_int32 requested);
    void Free();
    // True when this frame samples and ages: the first call always, later ones only with dt > 0.
    bool BeginFrame(zk_float32 dt);
    // Appends sample; a full ring drops its oldest.
    void Push(const Sample& sample);
    // A sample already out of life is marked dead, then every life drops by dt.
    void Age(zk_float32 dt);

    // Ring order, oldest first.
    Sample& At(zk_int32 i) { return m_samples[(m_head + i) % m_capacity]; }
    const Sample& At(zk_int32 i) const { return m_samples[(m_head + i) % m_capacity]; }
    zk_int32 GetCapacity() const { return m_capacity; }
    zk_int32 GetCount() const { return m_count; }
    zk_int32 GetHead() const { return m_head; }
    bool IsStarted() const { return m_started != 0; }

private:
    Sample* m_samples = nullptr;
    ZKKR::ZKAllocator* m_allocator = nullptr;
    zk_int32 m_capacity = 0;
    zk_uint16 m_head = 0;
    zk_uint16 m_count = 0;
    zk_uint8 m_started = 0;
};

// The points a sample record and a trail point both carry.
struct alignas(16) Points {
    Vector4 world[kMaxPoints];
    // The sword tracer's (x / w, y / w); the tracer's clip-space position.
    Vector4 screen[kMaxPoints];
    zk_float32 blade[kMaxPoints];
};

// A sample as the draw sees it, oldest first.
struct alignas(16) Record : Points {
    zk_float32 distance = 0.0f;
    zk_float32 width = 0.0f;
    zk_uint32 colour1 = 0;
    zk_uint32 colour2 = 0;
    zk_float32 trail = 0.0f;
    zk_float32 life = 0.0f;
    zk_uint8 dead = 0;
};

struct alignas(16) TrailPoint : Points {
    zk_uint32 colour1 = 0;
    zk_uint32 colour2 = 0;
    zk_float32 trail = 0.0f;
};

// (2t^3 - 3t^2 + 1) P0 + (-2t^3 + 3t^2) P1 + (t^3 - 2t^2 + t) T0 + (t^3 - t^2) T1.
Vector4 HermitePoint(zk_float32 t, const Vector4& p0, const Vector4& p1, const Vector4& t0, const Vector4& t1);

// (x, y, z, 1) · m.
Vector4 Transform(const Matrix44& m, const Vector4& p);
// A Direct3D colour from channels in [0, 1] (x red ... w alpha): clamped, x 255, rounded.
zk_uint32 PackColour(const Vector4& colour);
// Each channel of a and b interpolated with s (in [0, 1] channels), clamped and packed back.
zk_uint32 LerpColour(zk_uint32 a, zk_uint32 b, zk_float32 s);

// How the records and trail points of a trail are made.
struct Shape {
    zk_int32 points = 2;
    // True: screen = (x / w, y / w) of the projected point with blade coordinates (sword tracer);
    // false: screen = the clip-space position, for samples and interpolated points alike.
    bool divide = true;
    // Added to j - j0 and to m - j0 in the linear parameter of interpolated points.
    zk_int32 linearBias = 1;
};

// Fills records[0 .. count - 1] from the ring (oldest first) with the view-projection matrix:
// positions, screen positions, blade coordinates, distances and trail coordinates. Coincident
// blade points or a trail that never moves give coordinates of 0.
// The instance position of a frame record: the placement's translation moved by the world matrix.
Vector4 InstancePosition(const PosQuat& placement, const Matrix34& world);

void BuildRecords(const Ring& ring, const Shape& shape, const Matrix44& viewProjection, Record* records);
// The trail points of count records into points (room for count x 101); answers how many.
zk_int32 Subdivide(const Record* records, zk_int32 count, const Shape& shape, zk_float32 density,
                   const Matrix44& viewProjection, TrailPoint* points);

// Scratch memory of a draw: the thread's temporary allocator when small (the temporary heap when
// that one is full), the temporary heap otherwise; none when neither can give it.
class Scratch {
public:
    Scratch(bool small, zk_size_t size);
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch();
    void* Get() const { return m_block; }

private:
    ZKKR::ZKAllocator* m_allocator = nullptr;
    void* m_block = nullptr;
};

}  // namespace SfxFxTrailCore

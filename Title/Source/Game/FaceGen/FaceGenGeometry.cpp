/*
 * Builds the morphed positions and packed vertex normals of one face mesh. The constructor sizes
 * two buffers from the TRI entry, and Run later fills them: ComputePositions first, then
 * ComputeNormals, which reads the finished positions. Both computations are static and take their
 * data as arguments, so they touch no member. The request flag and the state are the atomics that
 * threads share: a run starts only from a taken request in the idle state, and it ends by storing
 * the computed state with release order, which publishes the buffers to a thread that loads the
 * state with acquire order.
 */
#include "Title/Source/Game/FaceGen/FaceGenGeometry.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "Title/Source/Game/FaceGen/FaceGenParameter.h"
#include "Title/Source/Game/FaceGen/FaceGenSam.h"

namespace FaceGenGeometryDetail {

// Half the packed range: 0.49804 x 255 is about 127.0002, so a component of -1, 0 or 1 truncates
// to 0, 127 or 254 and the result stays inside a byte.
constexpr float kPackHalf = 0.49804f;
constexpr float kMinNormalLength = 1e-6f;

// Zeroed floats on the allocator, or null.
float* AllocateFloats(ZKKR::ZKAllocator* allocator, zk_size_t count) {
    // A count of 0 gives null just as a failed allocation does, so callers cannot tell the two
    // apart.
    if (allocator == nullptr || count == 0) return nullptr;
    void* block = allocator->AllocateAligned(count * sizeof(float), 4);
    if (block != nullptr) std::memset(block, 0, count * sizeof(float));
    return static_cast<float*>(block);
}

// sqrt of the squared length, except that 0 and infinity are taken as they are.
float Length(float squared) {
    if (squared == 0.0f || std::isinf(squared)) return squared;
    return std::sqrt(squared);
}

// Called between the passes over the mesh, not inside a vertex or face loop.
void Yield() { ZKKR::ZKThread::Yield(); }

// Adds the unit normal of the triangle (a, b, c) of vertex indices, built from p[a] - p[c] and
// p[b] - p[c], to the sums of the three given vertices.
void AddNormal(const float* p, float* sums, zk_uint32 a, zk_uint32 b, zk_uint32 c, const zk_uint32 (&to)[3]) {
    const float* pa = p + 3 * static_cast<zk_size_t>(a);
    const float* pb = p + 3 * static_cast<zk_size_t>(b);
    const float* pc = p + 3 * static_cast<zk_size_t>(c);
    // Both edges start at c. With a = (1,0,0), b = (0,1,0) and c at the origin, v x u is (0,0,-1).
    // That is the reverse of u x v, and it matches positions whose z was negated: mirroring one
    // axis flips the winding, so the swapped product yields the mirror image of the normal u x v
    // had before.
    const float u[3] = {pa[0] - pc[0], pa[1] - pc[1], pa[2] - pc[2]};
    const float v[3] = {pb[0] - pc[0], pb[1] - pc[1], pb[2] - pc[2]};
    // n = v x u.
    const float n[3] = {v[1] * u[2] - v[2] * u[1], v[2] * u[0] - v[0] * u[2], v[0] * u[1] - v[1] * u[0]};
    const float length = Length(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Written as a negated test so that NaN is dropped along with the zero length of a degenerate
    // triangle, which would otherwise divide by zero.
    if (!(length > 0.0f)) return;
    for (zk_uint32 vertex : to) {
        float* sum = sums + 3 * static_cast<zk_size_t>(vertex);
        // Dividing by the length gives each triangle the same weight in the sum, whatever its
        // area.
        for (int k = 0; k < 3; ++k) sum[k] += n[k] / length;
    }
}

}  // namespace FaceGenGeometryDetail

FaceGenGeometry::FaceGenGeometry(ZKKR::ZKAllocator* allocator, FaceGenParameter* parameters,
                                 const FaceGenSam* modelSet, zk_int32 triIndex, zk_int32 egmIndex)
    : m_allocator(allocator),
      m_parameters(parameters),
      m_modelSet(modelSet),
      m_vertexCount(0),
      m_positions(nullptr),
      m_packedNormals(nullptr),
      m_state(kIdle),
      m_requested(0),
      m_triIndex(triIndex),
      m_egmIndex(egmIndex) {
    // The reference is taken before the early returns below, because the destructor drops it
    // whenever the pointer is set.
    if (m_parameters != nullptr) m_parameters->AddRef();
    const FaceGenTriData* tri = GetTri();
    if (tri == nullptr || allocator == nullptr || tri->vertices.empty()) return;
    const zk_size_t count = tri->vertices.size();
    m_positions = FaceGenGeometryDetail::AllocateFloats(allocator, count * 3);
    // Four bytes a vertex: the same storage size as one float.
    m_packedNormals = reinterpret_cast<zk_uint8*>(FaceGenGeometryDetail::AllocateFloats(allocator, count));
    // The job holds both buffers or neither. Clearing the pointers after freeing keeps the
    // destructor from freeing them again.
    if (m_positions == nullptr || m_packedNormals == nullptr || count > 0xFFFFFFFFu) {
        if (m_positions != nullptr) allocator->Free(m_positions);
        if (m_packedNormals != nullptr) allocator->Free(m_packedNormals);
        m_positions = nullptr;
        m_packedNormals = nullptr;
        return;
    }
    // Set last, so a non-zero count implies that both buffers exist; Run relies on this.
    m_vertexCount = static_cast<zk_uint32>(count);
}

// A non-null buffer implies a non-null allocator, since AllocateFloats returns null without one.
FaceGenGeometry::~FaceGenGeometry() {
    if (m_positions != nullptr) m_allocator->Free(m_positions);
    if (m_packedNormals != nullptr) m_allocator->Free(m_packedNormals);
    if (m_parameters != nullptr) m_parameters->Unref();
}

const FaceGenTriData* FaceGenGeometry::GetTri() const {
    // The sign is tested first, because a negative index cast to zk_size_t would become a huge
    // value.
    if (m_modelSet == nullptr || m_triIndex < 0 || static_cast<zk_size_t>(m_triIndex) >= m_modelSet->GetTriCount()) {
        return nullptr;
    }
    return m_modelSet->GetTri(static_cast<zk_size_t>(m_triIndex))->GetData();
}

const FaceGenEgmData* FaceGenGeometry::GetEgm() const {
    if (m_modelSet == nullptr || m_egmIndex < 0 || static_cast<zk_size_t>(m_egmIndex) >= m_modelSet->GetEgmCount()) {
        return nullptr;
    }
    return m_modelSet->GetEgm(static_cast<zk_size_t>(m_egmIndex))->GetData();
}

void FaceGenGeometry::Run() {
    // The exchange takes the request and clears it in one step. A request that arrives during the
    // computation stays set for a later Run, while one taken in a state other than idle is dropped
    // by the next line.
    if (m_requested.exchange(0, std::memory_order_acq_rel) == 0) return;
    if (m_state.load(std::memory_order_acquire) != kIdle) return;
    const FaceGenTriData* tri = GetTri();
    const FaceGenCoefficients* coefficients = m_parameters != nullptr ? m_parameters->GetCoefficients() : nullptr;
    if (m_parameters != nullptr) {
        m_state.store(kComputing, std::memory_order_release);
        if (tri != nullptr && m_vertexCount != 0) {
            // Missing coefficients pass null vectors, which skip both mode groups and leave the
            // base shape.
            const FaceGenMatrix* gs = coefficients != nullptr ? &coefficients->coefficients[kFaceGenGeometrySymmetric] : nullptr;
            const FaceGenMatrix* ga = coefficients != nullptr ? &coefficients->coefficients[kFaceGenGeometryAsymmetric] : nullptr;
            ComputePositions(m_allocator, *tri, GetEgm(), gs, ga, m_positions, m_vertexCount);
            ComputeNormals(m_allocator, *tri, m_positions, m_packedNormals, m_vertexCount);
        }
    }
    // Reached without parameters or mesh data too; the buffers then keep their earlier contents.
    m_state.store(kComputed, std::memory_order_release);
}

bool FaceGenGeometry::ComputePositions(ZKKR::ZKAllocator* allocator, const FaceGenTriData& tri,
                                       const FaceGenEgmData* egm, const FaceGenMatrix* gs, const FaceGenMatrix* ga,
                                       float* positions, zk_uint32 vertexCount) {
    using namespace FaceGenGeometryDetail;
    Yield();
    const zk_size_t count = vertexCount < tri.vertices.size() ? vertexCount : tri.vertices.size();
    // Restarting from the base vertices keeps a repeated run from stacking its offsets and z
    // negation on the previous result.
    for (zk_size_t v = 0; v < count; ++v) {
        positions[3 * v] = tri.vertices[v].x;
        positions[3 * v + 1] = tri.vertices[v].y;
        positions[3 * v + 2] = tri.vertices[v].z;
    }
    float* accumulation = AllocateFloats(allocator, static_cast<zk_size_t>(vertexCount) * 3);
    Yield();
    if (accumulation != nullptr && egm != nullptr) {
        const FaceGenList<FaceGenEgmMode>* groups[2] = {&egm->symmetricModes, &egm->asymmetricModes};
        const FaceGenMatrix* vectors[2] = {gs, ga};
        for (int group = 0; group < 2; ++group) {
            const FaceGenList<FaceGenEgmMode>& modes = *groups[group];
            const FaceGenMatrix* c = vectors[group];
            // Coefficient m belongs to mode m, so a vector of another length skips the whole
            // group. The count test keeps values[m] within the stored values.
            if (c == nullptr || modes.empty() || modes.size() != c->rows || c->GetCount() < modes.size()) continue;
            for (zk_size_t m = 0; m < modes.size(); ++m) {
                const float coefficient = c->values[m];
                const FaceGenList<FaceGenVector3>& offsets = modes[m].offsets;
                // The size match also keeps the writes below inside the accumulation buffer, which
                // holds three floats per vertex.
                if (offsets.size() != vertexCount || coefficient == 0.0f) continue;
                for (zk_size_t v = 0; v < offsets.size(); ++v) {
                    accumulation[3 * v] += coefficient * offsets[v].x;
                    accumulation[3 * v + 1] += coefficient * offsets[v].y;
                    accumulation[3 * v + 2] += coefficient * offsets[v].z;
                }
            }
        }
    }
    Yield();
    if (accumulation != nullptr) {
        for (zk_size_t i = 0; i < static_cast<zk_size_t>(vertexCount) * 3; ++i) positions[i] += accumulation[i];
        allocator->Free(accumulation);
    }
    Yield();
    // Negation comes after the offsets are added, as they share the base mesh's axes: base z 2
    // with coefficient 0.5 and offset 1 gives 2.5, then -2.5.
    for (zk_size_t v = 0; v < vertexCount; ++v) positions[3 * v + 2] = -positions[3 * v + 2];
    Yield();
    // The block is already freed; the pointer is only compared with null.
    return accumulation != nullptr;
}

bool FaceGenGeometry::ComputeNormals(ZKKR::ZKAllocator* allocator, const FaceGenTriData& tri,
                                     const float* positions, zk_uint8* packedNormals, zk_uint32 vertexCount) {
    using namespace FaceGenGeometryDetail;
    float* sums = AllocateFloats(allocator, static_cast<zk_size_t>(vertexCount) * 3);
    if (sums == nullptr) return false;
    Yield();
    for (const FaceGenTriTriangle& t : tri.triangles) {
        const zk_uint32* i = t.indices;
        // One index out of range drops the whole face, since its normal needs all the corners.
        if (i[0] >= vertexCount || i[1] >= vertexCount || i[2] >= vertexCount) continue;
        AddNormal(positions, sums, i[0], i[1], i[2], {i[0], i[1], i[2]});
    }
    for (const FaceGenTriQuad& q : tri.quads) {
        const zk_uint32* i = q.indices;
        if (i[0] >= vertexCount || i[1] >= vertexCount || i[2] >= vertexCount || i[3] >= vertexCount) continue;
        AddNormal(positions, sums, i[0], i[1], i[2], {i[0], i[1], i[2]});
        AddNormal(positions, sums, i[0], i[1], i[3], {i[1], i[2], i[3]});
    }
    Yield();
    for (zk_size_t v = 0; v < vertexCount; ++v) {
        const float* s = sums + 3 * v;
        const float length = Length(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
        // Also rejects NaN, and the zero sum of a vertex that no face reached.
        if (!(length >= kMinNormalLength)) continue;
        const float unit[3] = {s[0] / length, s[1] / length, s[2] / length};
        // A sum that overflowed has no direction to pack; the vertex keeps its bytes.
        if (!std::isfinite(unit[0]) || !std::isfinite(unit[1]) || !std::isfinite(unit[2])) continue;
        zk_uint8* out = packedNormals + 4 * v;
        for (int k = 0; k < 3; ++k) {
            // A unit component of 0.5 gives 0.74706 x 255 = 190.5, stored as 190.
            out[k] = static_cast<zk_uint8>(static_cast<zk_int32>((unit[k] * kPackHalf + kPackHalf) * 255.0f));
        }
        out[3] = 0;
    }
    Yield();
    allocator->Free(sums);
    return true;
}

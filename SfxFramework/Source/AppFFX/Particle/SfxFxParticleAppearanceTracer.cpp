/*
 * Draws a ribbon along the path a particle has travelled. Compile, SetUpResources and Create turn
 * a parameter list into an appearance whose history is one allocation of parallel arrays, oldest
 * point first. Update drops expired points, interpolates new ones between recorded states and
 * leaves the newest stretch provisional, to be rewritten on the next call; m_length counts the
 * permanent points and m_provisional the rest. Draw reads that history through BuildVertices and
 * emits two vertices per point. Initialize must have succeeded before the history is used.
 */
#include "SfxFramework/Source/AppFFX/Particle/SfxFxParticleAppearanceTracer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXTracerMath.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXThreadRandom.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXGraphicsResourceManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardParamWriter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXTracerStripBuilders.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "SfxFramework/Source/AppFFX/SfxFxDefaultAppearanceClasses.h"
#include "SfxFramework/Source/Draw/FXCGDrawContext.h"
#include "SfxFramework/Source/Draw/SfxDrawHolder.h"
#include "SfxFramework/Source/Draw/SfxFxDrawBuffers.h"
#include "SfxFramework/Source/Shader/FXCGShaderContextEntity.h"

// CurvesPresent walks this list before Update and Draw evaluate curves, so a curve added to the
// block has to be listed here or it is evaluated unchecked.
const zk_uint32 TracerParticleParamBlock::kCurves[TracerParticleParamBlock::kCurveCount] = {
    kFrameCurve,        kLengthCurve,        kExtraCurve,         kWidthCurve, kColourCurves,
    kColourCurves + 8u, kColourCurves + 16u, kColourCurves + 24u, kOldEndFade, kNewEndFade};

namespace SfxFxParticleAppearanceTracerDetail {

typedef TracerParticleParamBlock B;

constexpr zk_float32 kMinStep = 1.1920929e-07f;
constexpr zk_float32 kDefaultInterval = 0.016666668f;
// The largest finite float. As the previous time it makes now > m_previousTime false, so Update
// adds no curved segment until a first state has been recorded.
constexpr zk_float32 kNoTime = 3.4028235e38f;
constexpr zk_int32 kTriangleStrip = 4;
// The resource record is the one of the library's tracer kind: its references are kept the same way.
constexpr zk_int32 kResourceKind = 40;
// Every subdivision loop stops after this many candidates: no history holds more points.
constexpr zk_uint32 kMaxSubdivisionSteps = SfxFXParticleAppearance_Tracer::kMaxCapacity;
// The constant ribbon axes of modes 2 and 3, one value for every point.
alignas(16) constexpr zk_float32 kAxisY[4] = {0.0f, 1.0f, 0.0f, 0.0f};
alignas(16) constexpr zk_float32 kAxisX[4] = {1.0f, 0.0f, 0.0f, 0.0f};

using namespace FFX::FXTracerMath;

zk_uint32 Subdivisions(const FFX::FXParamBlock* block) {
    return static_cast<zk_uint32>(std::max(0, block->WordAt(B::kSubdivisions)));
}

const FFX::FXParamRecord* Curve(const FFX::FXParamBlock* block, zk_uint32 offset) {
    return block->RecordAt(offset);
}

// The seed comes in by value and the evaluator gets the address of that copy, so an evaluation
// cannot advance the stored m_updateSeed or m_drawSeed, and each call starts from the same seed.
zk_float32 Evaluate(const FFX::FXParamBlock* block, zk_uint32 offset, zk_float32 t, const zk_float32* values,
                    zk_uint32 seed) {
    return FFX::FXEvaluateParam(Curve(block, offset), t, values, &seed);
}

}  // namespace SfxFxParticleAppearanceTracerDetail

// ---- Callbacks

void* SfxFXParticleAppearance_Tracer::Compile(FFX::FXParamList* list, ZKKR::ZKAllocator* allocator) {
    typedef TracerParticleParamBlock B;
    // Reads the entries into locals first and writes the block afterwards, because the curves have
    // to be written in the block's own order, which differs from the entry order. A missing list
    // or allocator, or a list the writer refuses, gives null.
    if (list == nullptr || allocator == nullptr) return nullptr;
    FFX::FXBillboardParamWriter w(list, B::kRequired);
    if (!w.Ok()) return nullptr;
    const zk_int32 count = w.Count();
    const zk_int32 texture1 = w.Int(0);
    const zk_int32 texture2 = w.Int(1);
    const zk_int32 frameCount = w.Int(2);
    FFX::FXParam* frame = w.Value(3);
    FFX::FXParam* length = w.Value(4);
    const zk_int32 mode = w.Int(5);
    const zk_int32 blend = w.Int(6);
    FFX::FXParam* p7 = w.Value(7);
    FFX::FXParam* p8 = w.Value(8);
    const zk_float32 interval = w.Float(9);
    const zk_float32 lifetime = w.Float(10);
    const zk_int32 stateLimit = w.Int(11);
    const zk_int32 subdivisions = w.Int(12);
    FFX::FXParam* oldEnd = w.Value(13);
    FFX::FXParam* newEnd = w.Value(14);
    const zk_float32 param15 = w.Float(15);
    FFX::FXParam* p16 = w.Value(16);
    FFX::FXParam* p17 = w.Value(17);
    const zk_float32 vertexValue = w.Float(18);
    // Entries later formats added: read only when the list is long enough.
    const zk_int32 param19 = count >= 20 ? w.Int(19) : 0;
    // Index 20 needs at least 21 entries, and the item can be null even then; either case falls
    // back to the library's default float parameter, so kExtraCurve still has a source.
    FFX::FXParam* extra = count > 20 && list->items[20] != nullptr
                              ? w.Value(20)
                              : FFX::FXParameterUtility::GetDefaultFloatParam();
    const zk_float32 param21 = count >= 22 ? w.Float(21) : 0.0f;
    const zk_int32 param22 = count >= 23 ? w.Int(22) : 0;
    const zk_float32 param23 = count >= 24 ? w.Float(23) : 0.0f;

    // The sequences write themselves in this order.
    w.Record(B::kFrameCurve, frame);
    w.Record(B::kLengthCurve, length);
    w.Record(B::kExtraCurve, extra);
    // Sequence 8 writes entry 7 with its range, sequence 17 entry 16 (one part per channel).
    w.Partner(B::kWidthCurve, p8, p7);
    for (zk_int32 part = 0; part < 4; ++part) w.Partner(B::kColourCurves + 8u * part, p17, p16, part);
    w.Record(B::kOldEndFade, oldEnd);
    w.Record(B::kNewEndFade, newEnd);
    w.Word(B::kTexture1, texture1);
    w.Word(B::kTexture2, texture2);
    w.Word(B::kFrameCount, frameCount);
    w.Word(B::kMode, mode);
    w.Word(B::kBlend, blend);
    w.FloatWord(B::kInterval, interval);
    w.FloatWord(B::kLifetime, lifetime);
    w.Word(B::kStateLimit, stateLimit);
    w.Word(B::kSubdivisions, std::max(0, subdivisions));
    w.FloatWord(B::kParam15, param15);
    w.FloatWord(B::kVertexValue, vertexValue);
    w.Word(B::kParam19, param19);
    w.FloatWord(B::kParam21, param21);
    w.Word(B::kParam22, param22);
    w.FloatWord(B::kParam23, param23);
    w.Word(B::kFlags, static_cast<zk_int32>((param19 != 0 ? B::kFlagParam19 : 0u) |
                                            (param22 != 0 ? B::kFlagParam22 : 0u)));
    return w.Build(B::kKind, B::kFixedEnd, allocator, kSourcePath, kSizeCheckLine);
}

zk_int32 SfxFXParticleAppearance_Tracer::SetUpResources(void* block, void* manager, void* record,
                                                        void* passOut, void* valueOut) {
    typedef TracerParticleParamBlock B;
    if (block == nullptr || manager == nullptr || record == nullptr || passOut == nullptr ||
        valueOut == nullptr)
        return sizeof(Resources);
    const auto* b = static_cast<const FFX::FXParamBlock*>(block);
    auto* m = static_cast<FFX::FXGraphicsResourceManager*>(manager);
    auto* out = static_cast<Resources*>(record);
    out->texture[0] = SfxFxFindAppearanceTexture(m, b->WordAt(B::kTexture1));
    out->texture[1] = SfxFxFindAppearanceTexture(m, b->WordAt(B::kTexture2));
    // The choice follows the texture that was found, not the stored id: a second id that resolves
    // to nothing selects index 2, the same as a ribbon with one texture.
    out->program = m->GetProgramIndex(out->texture[1] != nullptr ? 3 : 2);
    const zk_int32 setting = b->WordAt(B::kBlend);
    out->blend = m->GetBlendCode(setting, 2);
    *static_cast<zk_int32*>(passOut) = m->GetDrawGroupForBlend(setting, 2);
    *static_cast<zk_int32*>(valueOut) = m->GetValue(0);
    return sizeof(Resources);
}

void* SfxFXParticleAppearance_Tracer::Create(void* block, void* resources, void* data, void* allocator) {
    typedef TracerParticleParamBlock B;
    auto* heap = static_cast<ZKKR::ZKAllocator*>(allocator);
    const auto* b = static_cast<const FFX::FXParamBlock*>(block);
    if (b == nullptr || resources == nullptr || data == nullptr || heap == nullptr) return nullptr;
    // Only a block of this kind that holds the whole fixed part is read as one.
    if (b->type != B::kKind || b->size < 0 || static_cast<zk_uint32>(b->size) < B::kFixedEnd) return nullptr;
    void* memory = heap->AllocateAligned(sizeof(SfxFXParticleAppearance_Tracer),
                                         alignof(SfxFXParticleAppearance_Tracer));
    if (memory == nullptr) return nullptr;
    auto* appearance =
        new (memory) SfxFXParticleAppearance_Tracer(b, *static_cast<const Resources*>(resources), heap);
    if (appearance->Initialize(static_cast<const FFX::FXParticleDrawData*>(data))) return appearance;
    // The constructor has already retained the resources, so the destructor must run to release
    // them before the raw memory goes back.
    appearance->~SfxFXParticleAppearance_Tracer();
    heap->Free(memory);
    return nullptr;
}

bool SfxFxRegisterTracerParticleAppearance() {
    return FFX::FXRegisterParticleAppearance(
        TracerParticleParamBlock::kKind, &SfxFXParticleAppearance_Tracer::Compile,
        &SfxFXParticleAppearance_Tracer::Create, &SfxFXParticleAppearance_Tracer::SetUpResources, nullptr);
}

// ---- History

zk_uint32 SfxFXParticleAppearance_Tracer::Capacity(const FFX::FXParamBlock* block) {
    using namespace SfxFxParticleAppearanceTracerDetail;
    // The result is the smaller of two limits plus 2. With 3 subdivisions a segment has 4 points;
    // an interval of 0.5 and a lifetime of 2 give 2 * (4 / 0.5) = 16, plus 4 is 20 by time, and a
    // state limit of 10 gives 40 by count, so the result is 22 unless kMaxCapacity is lower. A
    // state limit of 3 would give 12 + 2 = 14.
    const zk_uint64 steps = zk_uint64{Subdivisions(block)} + 1u;
    const zk_float32 storedInterval = block->FloatAt(B::kInterval);
    const zk_float32 interval = storedInterval > 0.0f ? storedInterval : kDefaultInterval;
    const zk_float32 storedLifetime = block->FloatAt(B::kLifetime);
    const zk_float32 lifetime = storedLifetime < 0.0f ? 0.0f : storedLifetime;
    const zk_float32 rate = static_cast<zk_float32>(steps) / interval;
    const zk_float32 product = lifetime * rate;
    const zk_uint64 byTime = SaturatingCount(std::ceil(static_cast<double>(product))) + steps;
    const zk_int32 limit = block->WordAt(B::kStateLimit);
    const zk_uint64 byCount =
        limit < 0 ? 0xFFFFFFFFull : (static_cast<zk_uint64>(limit) * steps) & 0xFFFFFFFFull;
    // The file's values set the size of a per-particle block: it stays bounded whatever they say.
    return static_cast<zk_uint32>(std::min<zk_uint64>(std::min(byTime, byCount) + 2u, kMaxCapacity));
}

SfxFXParticleAppearance_Tracer::SfxFXParticleAppearance_Tracer(const FFX::FXParamBlock* block,
                                                               const Resources& resources,
                                                               ZKKR::ZKAllocator* allocator)
    : FXParticleAppearance(block), m_allocator(allocator), m_resources(resources) {
    SfxFxRetainAppearanceResources(SfxFxParticleAppearanceTracerDetail::kResourceKind, &m_resources);
}

SfxFXParticleAppearance_Tracer::~SfxFXParticleAppearance_Tracer() {
    // m_times is the start of the single block that holds the other arrays, so this one call frees
    // them too.
    if (m_times != nullptr) m_allocator->Free(m_times);
    m_times = nullptr;
    SfxFxReleaseAppearanceResources(SfxFxParticleAppearanceTracerDetail::kResourceKind, &m_resources);
}

bool SfxFXParticleAppearance_Tracer::Initialize(const FFX::FXParticleDrawData* particle) {
    using namespace SfxFxParticleAppearanceTracerDetail;
    if (particle == nullptr || m_allocator == nullptr || m_times != nullptr) return false;
    const zk_uint32 capacity = Capacity(m_block);
    const zk_uint32 length = ArrayLength(capacity);
    // A zero curve needs no stored values; WritePoint then sees a null m_extras and leaves them
    // out.
    const bool hasExtras = Curve(m_block, B::kExtraCurve)->type != FFX::kCurveZero;
    const bool hasAxes = m_block->WordAt(B::kMode) == 1;
    // Time, three coordinates, length and the sixth array are the fixed 6. Mode 1 with an extra
    // curve needs 6 + 1 + 3 = 10, so a length of 24 takes 10 * 24 * 4 = 960 bytes.
    const zk_uint32 arrays = 6u + (hasExtras ? 1u : 0u) + (hasAxes ? 3u : 0u);
    const zk_size_t bytes = static_cast<zk_size_t>(arrays) * length * sizeof(zk_float32);
    auto* block = static_cast<zk_float32*>(m_allocator->AllocateAligned(bytes, 16));
    if (block == nullptr) return false;
    // Entries past the history are never drawn but are moved by ApplyMatrix: they start defined.
    std::memset(block, 0, bytes);
    zk_float32* next = block;
    // Hands out consecutive stretches of the block. The calls below have to match the count in
    // arrays, and m_times has to come first because the destructor frees the block through it.
    auto carve = [&]() {
        zk_float32* a = next;
        next += length;
        return a;
    };
    m_times = carve();
    for (zk_float32*& a : m_xyz) a = carve();
    m_lengths = carve();
    m_sixth = carve();
    if (hasExtras) m_extras = carve();
    if (hasAxes)
        for (zk_float32*& a : m_axes) a = carve();
    m_capacity = capacity;

    const Matrix34& w = particle->world;
    const zk_float32 p[3] = {w.row[0].w, w.row[1].w, w.row[2].w};
    for (int a = 0; a < 3; ++a) m_xyz[a][0] = p[a];
    for (auto& stored : m_positions) std::memcpy(stored, p, sizeof p);
    if (hasAxes) {
        const zk_float32 axis[3] = {w.row[0].z, w.row[1].z, w.row[2].z};
        for (int a = 0; a < 3; ++a) m_axes[a][0] = axis[a];
        for (auto& stored : m_orientations) std::memcpy(stored, axis, sizeof axis);
    }
    m_length = 1;
    m_provisional = 0;
    m_newestTime = 0.0f;
    m_previousTime = kNoTime;
    m_carriedLength = 0.0f;
    XorShiftRandom* random = FFX::GetThreadRandom();
    m_updateSeed = random->Next();
    m_drawSeed = random->Next();
    return true;
}

// Guards the evaluation of a block: it refuses a type code outside the known range and a curve
// without data. Update then answers with a box at the particle's position, and Draw draws nothing.
bool SfxFXParticleAppearance_Tracer::CurvesPresent() const {
    if (m_block == nullptr) return false;
    for (zk_uint32 offset : TracerParticleParamBlock::kCurves) {
        const FFX::FXParamRecord* record = m_block->RecordAt(offset);
        // Every code but the zero curve reads data after its record.
        if (record->type >= FFX::kParamTypeCount) return false;
        if (record->type != FFX::kCurveZero && record->dataOffset == 0) return false;
    }
    return true;
}

// Removes the oldest points by moving the rest down; drop = 5 of count = 12 moves entries 5 to 11
// to 0 to 6. The ranges can overlap, hence memmove. Dropping everything moves nothing, since the
// caller then sets its count to 0. A new per-point array has to join the list, or its entries
// would fall out of step with the times.
void SfxFXParticleAppearance_Tracer::DropFront(zk_uint32 drop, zk_uint32 count) {
    if (drop == 0 || drop >= count) return;
    zk_float32* arrays[10] = {m_times, m_xyz[0], m_xyz[1],  m_xyz[2],  m_lengths,
                              m_sixth, m_extras, m_axes[0], m_axes[1], m_axes[2]};
    for (zk_float32* a : arrays)
        if (a != nullptr) std::memmove(a, a + drop, (count - drop) * sizeof(zk_float32));
}

// Writes one point into each array in use. A full history returns false with nothing written, and
// Update then leaves its running position and length alone.
bool SfxFXParticleAppearance_Tracer::WritePoint(zk_uint32 i, zk_float32 time, const zk_float32 p[3],
                                                zk_float32 length, zk_float32 extra,
                                                const zk_float32 axis[3]) {
    // One entry past the points stays free for the ribbon's closing direction.
    if (i + 1 >= m_capacity) return false;
    m_times[i] = time;
    for (int a = 0; a < 3; ++a) m_xyz[a][i] = p[a];
    m_lengths[i] = length;
    m_sixth[i] = 0.0f;
    if (m_extras != nullptr) m_extras[i] = extra;
    if (m_axes[0] != nullptr)
        for (int a = 0; a < 3; ++a) m_axes[a][i] = axis[a];
    return true;
}

// Rebuilds the tail of the ribbon for the current time and returns its box. The permanent points
// fill the first m_length entries; each call writes the points after them anew, so the provisional
// ones from the last call need no removal. Without a history or valid curves the box is just the
// particle's position.
FFX::FXBounds SfxFXParticleAppearance_Tracer::Update(FFX::FXParticleDrawData* particle,
                                                     const zk_float32* values) {
    using namespace SfxFxParticleAppearanceTracerDetail;
    if (particle == nullptr) return FFX::FXBounds{};
    const Matrix34& w = particle->world;
    const zk_float32 P0[3] = {w.row[0].w, w.row[1].w, w.row[2].w};
    const FFX::FXBounds still{{P0[0], P0[1], P0[2], 1.0f}, {P0[0], P0[1], P0[2], 1.0f}};
    if (m_times == nullptr || !CurvesPresent()) return still;
    const zk_float32 now = particle->localTime;
    const zk_uint32 sub = Subdivisions(m_block);
    const zk_uint64 steps = zk_uint64{sub} + 1u;
    const zk_float32 lifetime = m_block->FloatAt(B::kLifetime);
    zk_uint32 n = m_length;

    // 1. Expiry: with more than one segment only its oldest whole segment is tested.
    zk_uint64 drop = 0;
    // With 3 subdivisions steps is 4: a history of 10 points looks at m_times[4], and once that
    // has expired 4 points go together. A history of 5 or fewer is trimmed point by point and can
    // become empty.
    if (n > steps + 1) {
        if (now > m_times[steps] + lifetime) drop = steps;
    } else if (n > 0 && now >= m_times[0] + lifetime) {
        while (drop < n && now >= m_times[drop] + lifetime) ++drop;
    }
    // Room for this frame's points: the oldest make way.
    const bool advancing = now > m_previousTime;
    // An advancing frame can write a curved and a linear segment of steps points each, plus one
    // closing entry: 9 entries for steps = 4, otherwise 5. With a capacity of 22 and 16 points
    // kept, 6 are free, so 3 more points are dropped.
    const zk_uint64 need = std::min<zk_uint64>(m_capacity, advancing ? 2u * steps + 1u : steps + 1u);
    const zk_uint64 free = m_capacity - (n - drop);
    if (need > free) drop += need - free;
    drop = std::min<zk_uint64>(drop, n);
    DropFront(static_cast<zk_uint32>(drop), n);
    n -= static_cast<zk_uint32>(drop);

    const zk_float32 D[3] = {w.row[0].z, w.row[1].z, w.row[2].z};
    const zk_float32 lengthFactor = Evaluate(m_block, B::kLengthCurve, now, values, m_updateSeed) * 0.01f;
    // The last kept point (the older recorded state when the whole history expired) and its
    // accumulated length.
    zk_float32 last[3];
    std::memcpy(last, m_positions[1], sizeof last);
    if (n > 0)
        for (int a = 0; a < 3; ++a) last[a] = m_xyz[a][n - 1];
    // Provisional points are outside n, so position and length restart here from the permanent
    // history on every call; otherwise the provisional distance would be added again each frame.
    zk_float32 length = m_carriedLength;
    const zk_uint32 loops = static_cast<zk_uint32>(std::min<zk_uint64>(sub, kMaxSubdivisionSteps));
    const zk_float32 step = 1.0f / static_cast<zk_float32>(steps);
    const zk_float32* K0 = m_positions[0];
    const zk_float32* K1 = m_positions[1];
    const zk_float32* K2 = m_positions[2];
    const zk_float32* E = m_extraValues;
    zk_uint32 written = 0;
    // Distance is measured from the last accepted point, so a movement too small to store still
    // counts toward the next point. The negated comparison also rejects a NaN distance. The
    // running position and length change after a successful write, so a refused point does not
    // affect the ones after it.
    auto add = [&](zk_float32 time, const zk_float32 p[3], zk_float32 extra, const zk_float32 axis[3]) {
        const zk_float32 distance = Distance(p, last);
        if (!(distance > kMinStep)) return;
        const zk_float32 grown = length + distance * lengthFactor;
        if (!WritePoint(n + written, time, p, grown, extra, axis)) return;
        std::memcpy(last, p, sizeof last);
        length = grown;
        ++written;
    };

    // 2. The segment between the two newest recorded states, by cubic Hermite interpolation.
    zk_uint32 kept = 0;
    if (advancing) {
        // The interpolation parameter is 0 at the newest state K0 and 1 at the older K1, and each
        // tangent is half the difference of the neighbours on either side. The particle's current
        // position serves as the neighbour beyond K0, so this segment still changes until the next
        // state is recorded.
        zk_float32 T0[3], T1[3];
        for (int a = 0; a < 3; ++a) {
            T0[a] = (K1[a] - P0[a]) * 0.5f;
            T1[a] = (K2[a] - K0[a]) * 0.5f;
        }
        const zk_float32 M0 = E[2] - E[0];
        const zk_float32 M1 = E[3] - E[1];
        for (zk_uint32 i = 0; i < loops; ++i) {
            // Counts down so that points come oldest first: 3 subdivisions give 0.75, 0.5 and
            // 0.25. The state at 0 is added after the loop.
            const zk_float32 at = static_cast<zk_float32>(sub - i) * step;
            const zk_float32 time = m_newestTime + (m_previousTime - m_newestTime) * at;
            zk_float32 p[3], axis[3];
            for (int a = 0; a < 3; ++a) {
                p[a] = Hermite(K0[a], T0[a], K1[a], T1[a], at);
                axis[a] = m_orientations[0][a] + (m_orientations[1][a] - m_orientations[0][a]) * at;
            }
            add(time, p, Hermite(E[1], M0, E[2], M1, at), axis);
        }
        // 3. The newest recorded state itself.
        add(m_newestTime, K0, E[1], m_orientations[0]);
        kept = written;
    }
    // The provisional segment from the newest recorded state to the particle, linear.
    for (zk_uint32 i = 0; i < loops; ++i) {
        const zk_float32 at = static_cast<zk_float32>(sub - i) * step;
        const zk_float32 time = now + (m_newestTime - now) * at;
        zk_float32 p[3], axis[3];
        for (int a = 0; a < 3; ++a) {
            p[a] = P0[a] + (K0[a] - P0[a]) * at;
            axis[a] = D[a] + (m_orientations[0][a] - D[a]) * at;
        }
        add(time, p, E[0] + (E[1] - E[0]) * at, axis);
    }
    add(now, P0, E[0], D);

    // The entry past the last point continues its segment, so the ribbon's end has a direction.
    const zk_uint32 total = n + written;
    // Two points are needed to continue a direction: x values 3 and 5 give 7. The entry is not
    // counted in m_length or m_provisional, and later points may overwrite it.
    if (total >= 2 && total < ArrayLength(m_capacity)) {
        m_times[total] = now;
        for (int a = 0; a < 3; ++a) m_xyz[a][total] = 2.0f * m_xyz[a][total - 1] - m_xyz[a][total - 2];
        m_lengths[total] = 0.0f;
    }

    // A new state is recorded once the interval is over: the interpolated segment joins the
    // history and the particle's position and orientation become the newest state.
    m_provisional = written;
    if (now - m_newestTime > m_block->FloatAt(B::kInterval)) {
        n += kept;
        // The linear points stay drawable for this frame but do not join the history: with kept =
        // 4 and written = 8, 4 become permanent and 4 remain provisional.
        m_provisional = written - kept;
        // Each value moves to the older place before the newer one overwrites it; in the opposite
        // order the states would become equal. K0, K1 and K2 point into m_positions, so from here
        // on they no longer show the old states.
        m_previousTime = m_newestTime;
        m_newestTime = now;
        std::memcpy(m_positions[2], m_positions[1], sizeof m_positions[2]);
        std::memcpy(m_positions[1], m_positions[0], sizeof m_positions[1]);
        std::memcpy(m_positions[0], P0, sizeof m_positions[0]);
        std::memcpy(m_orientations[1], m_orientations[0], sizeof m_orientations[1]);
        std::memcpy(m_orientations[0], D, sizeof m_orientations[0]);
        // When nothing was kept, as for a particle that did not move, the old length carries on
        // and n - 1 is not used, since n may be 0.
        m_carriedLength = kept > 0 ? m_lengths[n - 1] : m_carriedLength;
        m_extraValues[3] = m_extraValues[2];
        m_extraValues[2] = m_extraValues[1];
        m_extraValues[1] = m_extraValues[0];
        m_extraValues[0] = Evaluate(m_block, B::kExtraCurve, now, values, m_updateSeed);
    }
    m_length = n;

    FFX::FXBounds box;
    const zk_uint32 points = m_length + m_provisional;
    FFX::FXComputePointBounds(&box.minimum, &box.maximum, static_cast<zk_int32>(points), m_xyz[0], m_xyz[1],
                              m_xyz[2]);
    // Uses the same percent and scale factors as the width in BuildVertices, but with the curve's
    // maximum: 200 at scale 1.5 widens the box by 3 on each side.
    const zk_float32 extent =
        FFX::FXGetParamMaximum(Curve(m_block, B::kWidthCurve), values) * 0.01f * particle->scale[0];
    box.minimum = {box.minimum.x - extent, box.minimum.y - extent, box.minimum.z - extent, 1.0f};
    box.maximum = {box.maximum.x + extent, box.maximum.y + extent, box.maximum.z + extent, 1.0f};
    return box;
}

// The history holds positions taken from earlier world matrices, so a change of space has to reach
// the recorded states and the point arrays alike; otherwise the next segment would join points
// from two different spaces.
void SfxFXParticleAppearance_Tracer::ApplyMatrix(FFX::FXParticleDrawData*, const Matrix34& m) {
    using namespace SfxFxParticleAppearanceTracerDetail;
    for (auto& p : m_positions) MapPoint(p, m);
    // The orientation vectors are re-based as points too, translation included: the next frames
    // interpolate between them and the particle's own axis as the history always has.
    for (auto& d : m_orientations) MapPoint(d, m);
    for (zk_float32* const* arrays : {m_xyz, m_axes}) {
        if (arrays[0] == nullptr || arrays[1] == nullptr || arrays[2] == nullptr) continue;
        // Runs over the capacity rather than the point count, so the provisional points and the
        // closing entry move as well.
        for (zk_uint32 i = 0; i < m_capacity; ++i) {
            zk_float32 p[3] = {arrays[0][i], arrays[1][i], arrays[2][i]};
            MapPoint(p, m);
            for (int a = 0; a < 3; ++a) arrays[a][i] = p[a];
        }
    }
}

// ---- Draw

void SfxFXParticleAppearance_Tracer::BuildVertices(FFX::FXTracerVertex* vertices,
                                                   const FFX::FXParticleDrawData* particle,
                                                   const zk_float32* values, const Matrix44& camera,
                                                   zk_float32 brightness, zk_int32 mode) const {
    using namespace SfxFxParticleAppearanceTracerDetail;
    // Mode 4 is not accepted here because Draw splits it into modes 3 and 2. The buffer must hold
    // two vertices for each point, and the caller has to have checked the curves with
    // CurvesPresent.
    if (m_times == nullptr || particle == nullptr || mode < 0 || mode > 3) return;
    const zk_int32 total = static_cast<zk_int32>(GetPointCount());
    if (total <= 0) return;
    const zk_float32 t = particle->localTime;
    const zk_uint32 c = particle->colour;
    // The top byte of the word is the fourth channel and the other three follow in order:
    // 0x80FF4000 gives 1.0, 0.251 and 0, with 0.502 as the fourth.
    const zk_float32 bytes[4] = {static_cast<zk_float32>((c >> 16) & 0xFFu) / 255.0f,
                                 static_cast<zk_float32>((c >> 8) & 0xFFu) / 255.0f,
                                 static_cast<zk_float32>(c & 0xFFu) / 255.0f,
                                 static_cast<zk_float32>((c >> 24) & 0xFFu) / 255.0f};
    FFX::FXTracerStripParams prm{};
    prm.t = t;
    prm.width = Evaluate(m_block, B::kWidthCurve, t, values, m_drawSeed) * 0.01f * particle->scale[0];
    for (int k = 0; k < 3; ++k)
        prm.colour[k] = Evaluate(m_block, B::kColourCurves + 8u * k, t, values, m_drawSeed) * bytes[k];
    // Draw has already evaluated the fourth colour curve and applied the life fade to it, so it is
    // not evaluated again here.
    prm.colour[3] = brightness * bytes[3];
    prm.life = 0.0f;
    prm.vertexValue = m_block->FloatAt(B::kVertexValue);
    // No frame count draws the whole texture as one frame.
    const zk_float32 frames = static_cast<zk_float32>(std::max(1, m_block->WordAt(B::kFrameCount)));
    // A curve value of 5.7 with 4 frames is floored to 5 and wraps to frame 1, which gives an
    // offset of 0.25 and a size of 0.25.
    const zk_float32 frame =
        std::fmod(std::floor(Evaluate(m_block, B::kFrameCurve, t, values, m_drawSeed)), frames);
    prm.frameSize = 1.0f / frames;
    prm.frameOffset = (std::isfinite(frame) ? frame : 0.0f) * prm.frameSize;
    const zk_float32 points = static_cast<zk_float32>(total);
    prm.oldEnd = Evaluate(m_block, B::kOldEndFade, t, values, m_drawSeed) * points * 0.01f;
    prm.newEnd = Evaluate(m_block, B::kNewEndFade, t, values, m_drawSeed) * points * 0.01f;
    prm.total = total;
    prm.start = 0;
    prm.eye[0] = camera.row[3].x;
    prm.eye[1] = camera.row[3].y;
    prm.eye[2] = camera.row[3].z;

    FFX::FXTracerStripPoints pts{m_times,  m_xyz[0], m_xyz[1], m_xyz[2], m_lengths,
                                 m_extras, nullptr,  nullptr,  nullptr,  0};
    if (mode == 1) {
        if (m_axes[0] == nullptr) return;
        pts.axisXs = m_axes[0];
        pts.axisYs = m_axes[1];
        pts.axisZs = m_axes[2];
        pts.axisStep = 1;
    } else if (mode >= 2) {
        // axisStep stays 0 here, so the tail below does not advance these pointers; an advance
        // would run off the four-element constants.
        const zk_float32* axis = mode == 2 ? kAxisY : kAxisX;
        pts.axisXs = axis;
        pts.axisYs = axis + 1;
        pts.axisZs = axis + 2;
    }
    // A total of 10 gives 2 groups and a rest of 2, so skip is 8 and the tail's vertices start at
    // 16, two per point.
    const zk_int32 groups = total / 4;
    const zk_int32 rest = total % 4;
    if (groups > 0) {
        if (mode == 0)
            FFX::FXBuildTracerStripFacing4(vertices, groups, pts, prm);
        else
            FFX::FXBuildTracerStripAxis4(vertices, groups, pts, prm);
    }
    if (rest == 0) return;
    const zk_int32 skip = 4 * groups;
    pts.times += skip;
    for (const zk_float32** a : {&pts.xs, &pts.ys, &pts.zs, &pts.us}) *a += skip;
    if (pts.extras != nullptr) pts.extras += skip;
    if (pts.axisStep != 0)
        for (const zk_float32** a : {&pts.axisXs, &pts.axisYs, &pts.axisZs}) *a += skip;
    prm.start = skip;
    if (mode == 0)
        FFX::FXBuildTracerStripFacing(vertices + 2 * skip, rest, pts, prm);
    else
        FFX::FXBuildTracerStripAxis(vertices + 2 * skip, rest, pts, prm);
}

void SfxFXParticleAppearance_Tracer::Draw(void* context, FFX::FXParticleDrawData* particle,
                                          const zk_float32* values) {
    using namespace SfxFxParticleAppearanceTracerDetail;
    SfxDrawHolder* holder = SfxFxAppearanceDrawHolder(context);
    if (holder == nullptr || particle == nullptr || m_times == nullptr) return;
    const zk_uint32 points = GetPointCount();
    if (points < 2 || !CurvesPresent()) return;
    const zk_int32 mode = m_block->WordAt(B::kMode);
    if (mode < 0 || mode > 4) return;
    // The age over the particle's life fades the whole ribbon; a life not above 0 is over at once.
    const zk_float32 life = particle->endTime;
    // At localTime 1.5 of a life of 2 the age is 0.75, leaving a quarter of the curve's
    // brightness. The clamp keeps an age past the end from turning the factor negative.
    const zk_float32 age = life > 0.0f ? particle->localTime / life : 1.0f;
    const zk_float32 fade = age >= 0.0f ? (age <= 1.0f ? age : 1.0f) : 0.0f;
    const zk_float32 brightness =
        Evaluate(m_block, B::kColourCurves + 24u, particle->localTime, values, m_drawSeed) * (1.0f - fade);
    // A ribbon with another blend code is skipped at zero, negative or NaN brightness, while code
    // 0 is drawn regardless.
    if (m_resources.blend != 0 && !(brightness > 0.0f)) return;

    auto* draw = static_cast<FX4CG::FXCGDrawContext*>(context);
    FX4CG::FXCGShaderContextEntity* shader = SfxFxAppearanceShaderContext(draw);
    const Vector4 eye = draw->camera.row[3];
    FX4CG::FXCGShaderDrawItem item;
    item.instance = particle->instance;
    item.cameraPosition = &eye;
    item.position =
        Vector4{particle->world.row[0].w, particle->world.row[1].w, particle->world.row[2].w, 1.0f};
    if (shader != nullptr) {
        FX4CG::FXCGProgramRequest request;
        request.program = m_resources.program;
        request.light = -1;
        request.time = particle->localTime;
        request.item = &item;
        shader->SelectSpriteProgram(request);
        shader->SetViewProjectionMatrix(draw->GetViewProjection());
    }
    if (m_resources.texture[0] != nullptr) holder->SetTextureStage0(m_resources.texture[0]);
    if (m_resources.texture[1] != nullptr) holder->SetTextureStage1(m_resources.texture[1]);
    if (shader != nullptr) {
        shader->ApplyBlendMode(m_resources.blend, draw);
        shader->CommitConstants();
    }
    // Mode 4 draws the ribbon along world X, then once more along world Y.
    const zk_int32 modes[2] = {mode == 4 ? 3 : mode, 2};
    const zk_int32 passes = mode == 4 ? 2 : 1;
    const zk_int32 vertexCount = static_cast<zk_int32>(2 * points);
    const zk_int32 stride = static_cast<zk_int32>(sizeof(FFX::FXTracerVertex));
    for (zk_int32 pass = 0; pass < passes; ++pass) {
        void* vertices = nullptr;
        // Each pass takes its own buffers, because the draw call at its end gives them back. A
        // failure in the second pass leaves the first one drawn.
        if (!AllocateDrawBuffers(holder, kTriangleStrip, 0, vertexCount, stride, nullptr, &vertices,
                                 m_allocator))
            return;
        BuildVertices(static_cast<FFX::FXTracerVertex*>(vertices), particle, values, draw->camera, brightness,
                      modes[pass]);
        DrawAndReleaseDrawBuffers(holder, kTriangleStrip, 0, vertexCount, stride, nullptr, &vertices,
                                  m_allocator);
    }
}

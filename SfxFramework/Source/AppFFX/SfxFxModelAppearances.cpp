/*
 * Plugs two appearance classes into the effect library, one for whole clusters and one for single
 * particles, by registering a block builder, a resource callback and a creator for each kind. The
 * resource callback looks up the system, model and blend code, and the creator accepts that result
 * only when system and model were found. From then on, drawing evaluates the parameter block's
 * curves for a particle, composes its matrix, colour and texture offset, and passes the record to
 * the appearance's own renderer. Both classes share the helpers in the detail namespace and the
 * free arithmetic functions. Texture scroll is the state that builds up between calls: the cluster
 * advances it in its update, the particle in its draw.
 */
#include "SfxFramework/Source/AppFFX/SfxFxModelAppearances.h"

#include <cmath>
#include <cstring>
#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardAppearanceSupport.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "SfxFramework/Source/Draw/FXCGDrawContext.h"
#include "SfxFramework/Source/Graphics/SfxFxGraphicsResourceManager.h"
#include "SfxFramework/Source/Model/SfxFlverModelRenderer.h"
#include "SfxFramework/Source/System/SfxSystem.h"

namespace SfxFxModelAppearancesDetail {

constexpr zk_uint32 kOneBits = 0x3F800000u;  // the bits of 1.0f: the seed of a particle without one
constexpr zk_float32 kHalfPi = 1.57079632679f;
// SfxFxModelAppearanceKinds hands out this array itself, so its order, particle kinds before the
// cluster kind, is what callers see.
constexpr zk_int32 kKinds[kSfxFxModelAppearanceKindCount] = {3, 61, 108};

// A curve of the block at x with its own copy of the seed, so every curve of a particle starts
// from the same random state.
zk_float32 Curve(const FFX::FXParamBlock* block, zk_uint32 offset, zk_float32 x, const zk_float32* values,
                 zk_uint32 seed) {
    return FFX::FXEvaluateParam(block->RecordAt(offset), x, values, &seed);
}

// Whether count consecutive curve records from offset have a known evaluator: a block that was not
// built or checked by the library's readers must not index past the evaluator tables.
bool CurvesKnown(const FFX::FXParamBlock* block, zk_uint32 offset, zk_uint32 count) {
    // Curve records lie 8 bytes apart, so three curves from offset 64 are the records at 64, 72
    // and 80.
    for (zk_uint32 k = 0; k < count; ++k)
        if (block->RecordAt(offset + 8u * k)->type >= FFX::kParamTypeCount) return false;
    return true;
}

bool ClusterCurvesKnown(const FFX::FXParamBlock* block) {
    typedef SfxFxClusterModelOffsets O;
    // The counts rely on neighbouring groups being contiguous: six from 64 take in the scale
    // curves by birth and by age (64 to 104), four from 184 the offsets and the speeds (184 to
    // 208), eight from 216 both colour groups. A curve newly read by Update or Draw must fall
    // inside one of these runs, or it is evaluated unchecked.
    return block != nullptr && CurvesKnown(block, O::kScaleByBirth, 6) && CurvesKnown(block, O::kFrameA, 2) &&
           CurvesKnown(block, O::kUOffset, 4) && CurvesKnown(block, O::kColourByBirth, 8);
}

bool ParticleCurvesKnown(const FFX::FXParamBlock* block) {
    typedef SfxFxParticleModelOffsets O;
    // Four curves from kUOffset reach over the two offsets at 128 and 136 and the two speeds at
    // 144 and 152. Draw relies on this one test, made at construction, for each curve it
    // evaluates.
    return block != nullptr && CurvesKnown(block, O::kScale, 3) && CurvesKnown(block, O::kFrameA, 2) &&
           CurvesKnown(block, O::kUOffset, 4) && CurvesKnown(block, O::kColour, 4);
}

zk_float32 Clamp01(zk_float32 v) {
    // Not a number counts as 0.
    if (!(v > 0.0f)) return 0.0f;
    return v < 1.0f ? v : 1.0f;
}

zk_uint32 Channel(zk_float32 v) {
    // The clamp comes first, so the result fits a byte and the packed channels cannot run into
    // each other. Halves round away from zero: 0.5 gives 127.5 and so 128.
    return static_cast<zk_uint32>(std::lround(Clamp01(v) * 255.0f));
}

Matrix44 Scale(zk_float32 x, zk_float32 y, zk_float32 z) {
    Matrix44 s = Matrix44::Identity();
    s.row[0].x = x;
    s.row[1].y = y;
    s.row[2].z = z;
    return s;
}

// The rotation of a look along direction: the transposed look-at, so its rows are the axes.
Matrix44 LookRows(const Vector4& direction, const Vector4& up) {
    // With the eye at the origin the direction serves directly as the target and the view has no
    // translation, which is why a plain transpose is enough to invert it.
    const Vector4 eye{0.0f, 0.0f, 0.0f, 1.0f};
    Matrix44 view;
    Matrix44::LookAt(&view, &eye, &direction, &up);
    Matrix44 rows;
    Matrix44::Transpose(&rows, &view);
    return rows;
}

Matrix44 QuarterTurnZ() {
    Matrix44 r;
    MatrixRotationZ(&r, kHalfPi);
    return r;
}

// Never gives 0: zero and not-a-number count as positive, so an up vector built from it always has
// length one.
zk_float32 SignOf(zk_float32 v) {
    return v < 0.0f ? -1.0f : 1.0f;
}

// The orientation of modes 1, 3, 4 and 5 from the camera's axes; false for the other modes.
bool CameraOrientation(Matrix44* out, zk_int32 mode, const Matrix44& camera) {
    const Vector4& c0 = camera.row[0];
    const Vector4& c2 = camera.row[2];
    switch (mode) {
        case 1:
            *out = Matrix44::Identity();
            // Only x, y and z are copied, which leaves the camera's position out; the last row
            // stays that of the identity.
            for (int r = 0; r < 3; ++r)
                out->row[r] = Vector4{camera.row[r].x, camera.row[r].y, camera.row[r].z, 0.0f};
            return true;
        // Dropping the x part of the camera's third row keeps the look direction in the YZ plane,
        // so the model pivots about the X axis only. The up vector is that axis, on the side the
        // camera's first row points to: an x of -0.2 there gives (-1, 0, 0).
        case 3: {
            const Matrix44 look = LookRows({0.0f, c2.y, c2.z, 0.0f}, {SignOf(c0.x), 0.0f, 0.0f, 0.0f});
            *out = QuarterTurnZ().Multiply(&look);
            return true;
        }
        // The same idea about the Y axis: the y part is dropped and up is fixed at +Y, so no sign
        // and no quarter turn are involved.
        case 4:
            *out = LookRows({c2.x, 0.0f, c2.z, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f});
            return true;
        // The pivot here is the Z axis, with the sign taken from the z part of the camera's first
        // row.
        case 5: {
            const Matrix44 look = LookRows({c2.x, c2.y, 0.0f, 0.0f}, {0.0f, 0.0f, SignOf(c0.z), 0.0f});
            *out = QuarterTurnZ().Multiply(&look);
            return true;
        }
        default:
            // The output is left as it was, so callers decide what an unhandled mode means: the
            // cluster keeps the identity it passed in, while the particle replaces it with its own
            // rotation.
            return false;
    }
}

// The 4x4 of a 3x4 placement with its translation in the last row, or with (0, 0, 0, 1) there.
Matrix44 Placement(const Matrix34& m, bool withTranslation) {
    Matrix44 out;
    Matrix44::FromMatrix34(&out, &m);
    if (!withTranslation) out.row[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    return out;
}

// The cast checks nothing: whoever calls Draw must pass a pointer to an FXCGDrawContext, or null,
// which stays null and makes Draw return early.
FX4CG::FXCGDrawContext* DrawContextOf(void* context) {
    return static_cast<FX4CG::FXCGDrawContext*>(context);
}

GXDrawExecContext* RenderContextOf(const FX4CG::FXCGDrawContext* draw) {
    return draw != nullptr && draw->pair != nullptr ? draw->pair->renderContext : nullptr;
}

// The shared resource callback: the block at modelOffset and blendOffset.
zk_int32 SetUpModelResources(void* block, void* manager, void* blockOut, void* blendOut, void* valueOut,
                             zk_uint32 modelOffset, zk_uint32 blendOffset) {
    // The size is returned even when a pointer is null, so a call without outputs works as a size
    // query and writes nothing.
    constexpr zk_int32 kSize = static_cast<zk_int32>(sizeof(ClusterModelResourceBlock));
    if (block == nullptr || manager == nullptr || blockOut == nullptr || blendOut == nullptr ||
        valueOut == nullptr)
        return kSize;
    const auto* params = static_cast<const FFX::FXParamBlock*>(block);
    auto* general = static_cast<FFX::FXGraphicsResourceManager*>(manager);
    // The untyped pointer has to go back to the general manager type before the dynamic cast can
    // test for this framework's own manager. With any other manager, system and model stay null,
    // and the appearance's Initialize later refuses the block.
    const auto* sfx = dynamic_cast<const SfxFxGraphicsResourceManager*>(general);
    const zk_int32 setting = params->WordAt(blendOffset);
    auto* out = static_cast<ClusterModelResourceBlock*>(blockOut);
    out->system = sfx != nullptr ? sfx->GetSystem() : nullptr;
    out->model = sfx != nullptr ? sfx->FindModel(params->WordAt(modelOffset)) : nullptr;
    out->blend = general->GetBlendCode(setting, 0);
    *static_cast<zk_int32*>(blendOut) = general->GetBlendCode(setting, 2);
    *static_cast<zk_int32*>(valueOut) = general->GetValue(0);
    return kSize;
}

// The system must not be null here, which both Initialize methods check first. Null comes back
// only when the system makes no renderer; the result of the renderer's own Initialize does not
// change the answer.
SfxFlverModelRenderer* MakeRenderer(const ClusterModelResourceBlock& resources,
                                    ZKKR::ZKAllocator* allocator) {
    SfxFlverModelRenderer* renderer = resources.system->CreateFlverModelRenderer(allocator);
    if (renderer != nullptr) renderer->Initialize(resources.system, resources.model);
    return renderer;
}

// Takes the pointer by reference and clears it, so a repeated call does nothing. The destructor is
// called by hand because the memory goes back to an allocator and not to delete; it must be the
// allocator the renderer was created with.
void DestroyRenderer(SfxFlverModelRenderer*& renderer, ZKKR::ZKAllocator* allocator) {
    if (renderer == nullptr) return;
    renderer->~SfxFlverModelRenderer();
    allocator->Free(renderer);
    renderer = nullptr;
}

// Both Create callbacks run through here and differ only in the appearance type and in the type
// behind the untyped draw data pointer.
template <class T, class Data>
void* CreateModelAppearance(void* block, void* resources, void* data, void* allocator) {
    auto* heap = static_cast<ZKKR::ZKAllocator*>(allocator);
    if (block == nullptr || resources == nullptr || data == nullptr || heap == nullptr) return nullptr;
    void* memory = heap->AllocateAligned(sizeof(T), alignof(T));
    if (memory == nullptr) return nullptr;
    auto* appearance = new (memory) T(static_cast<const FFX::FXParamBlock*>(block), heap);
    // Construction only stores and checks the block; whatever can fail happens in Initialize,
    // which can report it.
    if (appearance->Initialize(*static_cast<const ClusterModelResourceBlock*>(resources),
                               static_cast<Data*>(data)))
        return appearance;
    // The destructor comes before the free because a partly finished Initialize may already own
    // scroll arrays or a renderer, and the destructor releases those.
    appearance->~T();
    heap->Free(memory);
    return nullptr;
}

}  // namespace SfxFxModelAppearancesDetail

// ---- Shared arithmetic

void SfxFxModelSheetOffset(zk_int32 columns, zk_int32 frames, zk_int64 frameSum, zk_float32* u,
                           zk_float32* v) {
    *u = 0.0f;
    *v = 0.0f;
    if (frames <= 0) return;
    // Example with 4 columns, 10 frames and a sum of 17: rows = 3 and f = 7, so u = 3 / 4 = 0.75
    // and v = 1 / 3. A sum of -1 gives f = -1, u = -0.25 and v = 0. Forcing at least one column
    // also keeps the divisions below from dividing by zero.
    const zk_int64 c = columns > 0 ? columns : 1;
    const zk_int64 rows = frames / c + (frames % c != 0 ? 1 : 0);
    const zk_int64 f = frameSum % frames;
    *u = static_cast<zk_float32>(f % c) / static_cast<zk_float32>(c);
    *v = static_cast<zk_float32>((f / c) % rows) / static_cast<zk_float32>(rows);
}

zk_int32 SfxFxModelFrame(zk_float32 value) {
    // Also false for a value that is not a number.
    if (!(value > -2147483648.0f && value < 2147483648.0f)) return static_cast<zk_int32>(0x80000000u);
    // Cuts toward zero, 2.9 to 2 and -2.9 to -2. The range test above is needed because C++ leaves
    // the conversion of an out-of-range float undefined; the excluded lower bound itself yields
    // the same number either way.
    return static_cast<zk_int32>(value);
}

// The seed is taken by value and not advanced, so Update and Draw compute the same lifetime for a
// particle at every call. Seed 1 becomes 0x42021, giving the bits 0x3F842021 or about 1.032; seed
// 0 stays 0 and gives exactly 1.
zk_float32 SfxFxModelLifetimeRandom(zk_uint32 seed) {
    zk_uint32 x = seed;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    const zk_uint32 bits = SfxFxModelAppearancesDetail::kOneBits | (x & 0x007FFFFFu);
    zk_float32 r;
    // Copying the bytes is the defined way to read an integer's bits as a float; a pointer cast
    // would break the aliasing rules.
    std::memcpy(&r, &bits, sizeof r);
    return r;
}

zk_uint32 SfxFxPackModelColour(zk_float32 r, zk_float32 g, zk_float32 b, zk_float32 a) {
    using SfxFxModelAppearancesDetail::Channel;
    // Red 1, green 0.5, blue 0 and alpha 1 become 255, 128, 0 and 255, packed as 0xFFFF8000.
    return Channel(a) << 24 | Channel(r) << 16 | Channel(g) << 8 | Channel(b);
}

// ---- The cluster model

SfxFxClusterAppearanceModel::SfxFxClusterAppearanceModel(const FFX::FXParamBlock* block,
                                                         ZKKR::ZKAllocator* allocator)
    : FFX::FXClusterAppearance_Model(block),
      m_allocator(allocator),
      m_curvesValid(SfxFxModelAppearancesDetail::ClusterCurvesKnown(block)) {}

// Also runs after an Initialize that stopped halfway, so each release copes with a member that is
// still null.
SfxFxClusterAppearanceModel::~SfxFxClusterAppearanceModel() {
    if (m_allocator != nullptr) SfxFxModelAppearancesDetail::DestroyRenderer(m_renderer, m_allocator);
    FreeScroll(m_uScroll);
    FreeScroll(m_vScroll);
}

void SfxFxClusterAppearanceModel::FreeScroll(zk_float32*& array) {
    if (array != nullptr && m_allocator != nullptr) m_allocator->Free(array);
    array = nullptr;
}

zk_int32 SfxFxClusterAppearanceModel::SetUpResources(void* block, void* manager, void* blockOut,
                                                     void* blendOut, void* valueOut) {
    typedef SfxFxClusterModelOffsets O;
    return SfxFxModelAppearancesDetail::SetUpModelResources(block, manager, blockOut, blendOut, valueOut,
                                                            O::kModel, O::kBlendSetting);
}

void* SfxFxClusterAppearanceModel::Create(void* block, void* resources, void* data, void* allocator) {
    return SfxFxModelAppearancesDetail::CreateModelAppearance<SfxFxClusterAppearanceModel,
                                                              FFX::FXClusterDrawData>(block, resources, data,
                                                                                      allocator);
}

bool SfxFxClusterAppearanceModel::Initialize(const ClusterModelResourceBlock& resources,
                                             FFX::FXClusterDrawData* data) {
    if (resources.system == nullptr || resources.model == nullptr || data == nullptr ||
        m_allocator == nullptr)
        return false;
    if (!FXClusterAppearance_Model::Initialize(data, m_allocator)) return false;
    // Four bytes per slot, rounded up to a multiple of 16: a capacity of 5 needs 20 bytes and gets
    // 32. The size follows the capacity and not the current count, so the arrays need not grow as
    // particles are added.
    const zk_size_t bytes =
        (static_cast<zk_size_t>(data->capacity > 0 ? data->capacity : 0) * 4u + 15u) & ~zk_size_t{15};
    // Walking over the members' addresses stores each allocation in its member at once. If the
    // second one fails, the destructor still finds and frees the first. A capacity of 0 requests
    // 16 bytes, so the pointers are non-null whenever this succeeds.
    for (zk_float32** array : {&m_uScroll, &m_vScroll}) {
        *array = static_cast<zk_float32*>(m_allocator->AllocateAligned(bytes > 0 ? bytes : 16u, 16));
        if (*array == nullptr) return false;
        // Update only ever adds to these values, so they must start at 0.
        std::memset(*array, 0, bytes);
    }
    // A missing renderer is not a failure here, unlike in the particle class: the appearance lives
    // on, Update still runs, Draw returns early and GetBounds adds no extent.
    m_renderer = SfxFxModelAppearancesDetail::MakeRenderer(resources, m_allocator);
    m_resources = resources;
    return true;
}

void SfxFxClusterAppearanceModel::MoveParticle(zk_int32 to, zk_int32 from) {
    FXClusterAppearance_Model::MoveParticle(to, from);
    for (zk_float32* scroll : {m_uScroll, m_vScroll}) {
        if (scroll == nullptr) continue;
        scroll[to] = scroll[from];
        // The cleared slot lets the next particle placed there start without inherited scroll. The
        // two indices must differ, since the clear comes after the copy and would otherwise wipe
        // the value just moved.
        scroll[from] = 0.0f;
    }
}

FFX::FXBounds SfxFxClusterAppearanceModel::Update(FFX::FXClusterDrawData* data, const zk_float32* values,
                                                  zk_int32 emitted) {
    using namespace SfxFxModelAppearancesDetail;
    typedef SfxFxClusterModelOffsets O;
    if (data == nullptr) return FFX::FXBounds{};
    if (!m_curvesValid) {
        // A block whose curves cannot be evaluated: the update is skipped, the box kept.
        FFX::FXBounds box = data->bounds;
        box.minimum.w = box.maximum.w = 1.0f;
        return box;
    }
    // Time since the previous step, by which the speed curves are multiplied to give a distance.
    const zk_float32 dt = data->localTime - data->previousLocalTime;
    // Two separate seeds are in play: those in the draw data fix the lifetime, these feed the
    // random part of the curves.
    const zk_uint32* curveSeeds = GetSeeds();
    const zk_float32* birth = data->arrays[FFX::FXClusterDrawData::kBirth];
    const zk_float32 base = data->params != nullptr ? data->params->lifeScale : 1.0f;
    const zk_float32 range = data->params != nullptr ? data->params->lifeSpread : 0.0f;
    for (zk_int32 i = 0; i < data->count && m_uScroll != nullptr && m_vScroll != nullptr; ++i) {
        const zk_float32 r = SfxFxModelLifetimeRandom(data->seeds != nullptr ? data->seeds[i] : kOneBits);
        // Age as a share of the particle's lifetime. With lifeScale 2, lifeSpread 1 and r = 1.5
        // the lifetime is 2.5, so a particle born at 10 is at t = 0.4 when the local time is 11.
        // Without params the divisor is 1 and t is the plain age. Draw repeats this formula, and
        // the two must stay alike.
        const zk_float32 t = (data->localTime - birth[i]) / (base + (r - 1.0f) * range);
        const zk_uint32 seed = curveSeeds != nullptr ? curveSeeds[i] : kOneBits;
        m_uScroll[i] += Curve(m_block, O::kUSpeed, t, values, seed) * dt;
        m_vScroll[i] += Curve(m_block, O::kUSpeed + 8u, t, values, seed) * dt;
    }
    // The loop above uses the count and slots as they stand on entry; the base's update follows
    // and supplies the returned box.
    return FXClusterAppearance_Model::Update(data, values, emitted);
}

void SfxFxClusterAppearanceModel::Draw(void* context, FFX::FXClusterDrawData* data,
                                       const zk_float32* values) {
    using namespace SfxFxModelAppearancesDetail;
    typedef SfxFxClusterModelOffsets O;
    FX4CG::FXCGDrawContext* draw = DrawContextOf(context);
    if (data == nullptr || draw == nullptr || m_renderer == nullptr || !m_curvesValid) return;
    const zk_int32 count = data->count;
    if (count <= 0 || m_uScroll == nullptr || m_vScroll == nullptr) return;

    // The base orientation B and the second matrix N: modes 0 and 2 turn the models with the
    // emitter, the camera modes turn them towards the camera.
    const Matrix44 emitterRotation = Placement(data->reference, false);
    const Matrix44 emitter = Placement(data->reference, true);
    Matrix44 basis = Matrix44::Identity();
    Matrix44 second = Matrix44::Identity();
    const zk_int32 mode = m_block->WordAt(O::kOrientation);
    if (mode == 0 || mode == 2) {
        second = emitterRotation;
    } else {
        // The result is ignored on purpose of the default: for an unknown mode the basis stays the
        // identity, and the models turn by their own angles alone.
        CameraOrientation(&basis, mode, draw->camera);
    }

    // Depth order from the temporary heap; slot order when it has no room.
    ZKKR::ZKAllocator* temporary = GetHeapAllocator(kAppHeapTemp);
    zk_uint32* keys = nullptr;
    if (m_block->WordAt(O::kSortFlag) != 0 && temporary != nullptr)
        keys = FFX::FXBillboardAppearanceSupport::SortKeys(data, count, draw->view, temporary);

    // Set once ahead of the loop, so all instances of this draw share one model state taken from
    // the cluster's local time.
    m_renderer->SetModelState(data->localTime);
    GXDrawExecContext* renderContext = RenderContextOf(draw);
    const zk_uint32* curveSeeds = GetSeeds();
    const zk_float32* birthTimes = data->arrays[FFX::FXClusterDrawData::kBirth];
    const zk_float32* xs = data->arrays[FFX::FXClusterDrawData::kX];
    const zk_float32* ys = data->arrays[FFX::FXClusterDrawData::kY];
    const zk_float32* zs = data->arrays[FFX::FXClusterDrawData::kZ];
    const zk_float32 base = data->params != nullptr ? data->params->lifeScale : 1.0f;
    const zk_float32 range = data->params != nullptr ? data->params->lifeSpread : 0.0f;
    const bool uniform = m_block->WordAt(O::kUniformScale) != 0;
    const zk_int32 columns = m_block->WordAt(O::kSheetColumns);
    const zk_int32 frames = m_block->WordAt(O::kSheetFrames);
    const zk_uint8 drawFlag = m_block->WordAt(O::kInstanceFlag) != 0 ? 1 : 0;
    // Only the low byte survives: a stored 0x102 selects 2.
    const auto blendSelector = static_cast<zk_uint8>(m_block->WordAt(O::kInstanceByte));
    const zk_float32* angles[3] = {GetAngles(0), GetAngles(1), GetAngles(2)};

    for (zk_int32 k = 0; k < count; ++k) {
        // A sort key carries the particle's slot in its upper 16 bits: 0x00050123 means slot 5.
        // Everything below is indexed by this slot and not by the drawing position k.
        const zk_int32 i = keys != nullptr ? static_cast<zk_int32>(keys[k] >> 16) : k;
        const zk_float32 r = SfxFxModelLifetimeRandom(data->seeds != nullptr ? data->seeds[i] : kOneBits);
        const zk_float32 birth = birthTimes[i];
        const zk_float32 t = (data->localTime - birth) / (base + (r - 1.0f) * range);
        const zk_uint32 seed = curveSeeds != nullptr ? curveSeeds[i] : kOneBits;
        // Properties are products of two curves: one read at the birth time, which does not change
        // during a particle's life, and one read at its relative age t.
        const auto byBirth = [&](zk_uint32 at) { return Curve(m_block, at, birth, values, seed); };
        const auto byAge = [&](zk_uint32 at) { return Curve(m_block, at, t, values, seed); };

        const zk_float32 sx = byBirth(O::kScaleByBirth) * byAge(O::kScaleByAge) * data->scale[0];
        zk_float32 sy = sx;
        zk_float32 sz = sx;
        // With the uniform flag the x curves and the x scale of the cluster drive all three axes,
        // and the y and z curves are not evaluated.
        if (!uniform) {
            sy = byBirth(O::kScaleByBirth + 8u) * byAge(O::kScaleByAge + 8u) * data->scale[1];
            sz = byBirth(O::kScaleByBirth + 16u) * byAge(O::kScaleByAge + 16u) * data->scale[2];
        }
        Matrix44 rotation;
        const Vector4 euler{angles[0] != nullptr ? angles[0][i] : 0.0f,
                            angles[1] != nullptr ? angles[1][i] : 0.0f,
                            angles[2] != nullptr ? angles[2][i] : 0.0f, 0.0f};
        MatrixFromEulerAngles(euler, &rotation);
        // The factors are chained in a fixed order: scale, camera basis, the particle's own
        // angles, then the emitter's rotation. Matrix products do not commute, so swapping any two
        // changes the picture.
        Matrix44 axes = Scale(sx, sy, sz).Multiply(&basis);
        axes.MultiplyInPlace(&rotation);
        axes.MultiplyInPlace(&second);

        SfxModelInstanceRecord record;
        for (int row = 0; row < 3; ++row) record.world.row[row] = axes.row[row];
        const Vector4 position{xs[i], ys[i], zs[i], 1.0f};
        const Vector4* e = emitter.row;
        // The position goes through the full emitter matrix in every mode, even where the model's
        // axes ignore the emitter. Vectors are rows here: with unturned axes and an emitter at
        // (10, 0, 0), a particle at (1, 2, 3) lands at (11, 2, 3).
        record.world.row[3] =
            Vector4{position.x * e[0].x + position.y * e[1].x + position.z * e[2].x + e[3].x,
                    position.x * e[0].y + position.y * e[1].y + position.z * e[2].y + e[3].y,
                    position.x * e[0].z + position.y * e[1].z + position.z * e[2].z + e[3].z, 1.0f};

        zk_float32 channels[4];
        // The products are clamped only when packed, so a birth factor of 2 with an age factor of
        // 0.4 still gives 0.8.
        for (zk_uint32 c = 0; c < 4; ++c)
            channels[c] = byBirth(O::kColourByBirth + 8u * c) * byAge(O::kColourByAge + 8u * c);
        record.colour = SfxFxPackModelColour(channels[0], channels[1], channels[2], channels[3]);

        zk_float32 u = 0.0f;
        zk_float32 v = 0.0f;
        if (frames > 0) {
            // Each curve is truncated before the addition, so 1.6 and 1.6 make frame 2 and not 3.
            // The sum is 64 bits wide because two frames of -2147483648 would overflow 32.
            const zk_int64 sum = static_cast<zk_int64>(SfxFxModelFrame(byAge(O::kFrameA))) +
                                 static_cast<zk_int64>(SfxFxModelFrame(byAge(O::kFrameB)));
            SfxFxModelSheetOffset(columns, frames, sum, &u, &v);
        }
        record.uOffset = m_uScroll[i] + byAge(O::kUOffset) + u;
        record.vOffset = m_vScroll[i] + byAge(O::kUOffset + 8u) + v;
        record.drawFlag = drawFlag;
        record.blendSelector = blendSelector;
        m_renderer->Draw(renderContext, record);
    }
    // Keys exist only if the temporary allocator did, so it needs no second null check.
    if (keys != nullptr) temporary->Free(keys);
}

FFX::FXBounds SfxFxClusterAppearanceModel::GetBounds(const Vector4& minimum, const Vector4& maximum,
                                                     const Matrix34& transform, zk_float32 sx, zk_float32 sy,
                                                     zk_float32 sz) {
    (void)sx;
    (void)sy;
    (void)sz;
    const Matrix44 m = SfxFxModelAppearancesDetail::Placement(transform, true);
    Vector4 e{0.0f, 0.0f, 0.0f, 0.0f};
    // Without a renderer the extent stays zero and the particles' box is returned unchanged in x,
    // y and z. An extent of 2 turns a range of 0 to 1 into -2 to 3.
    if (m_renderer != nullptr) m_renderer->QueryModel(&e, &m);
    FFX::FXBounds box;
    box.minimum = Vector4{minimum.x - e.x, minimum.y - e.y, minimum.z - e.z, 1.0f};
    box.maximum = Vector4{maximum.x + e.x, maximum.y + e.y, maximum.z + e.z, 1.0f};
    return box;
}

// ---- The particle model

SfxFxParticleAppearanceModel::SfxFxParticleAppearanceModel(const FFX::FXParamBlock* block,
                                                           ZKKR::ZKAllocator* allocator)
    : FFX::FXParticleAppearance_Model(block),
      m_allocator(allocator),
      m_curvesValid(SfxFxModelAppearancesDetail::ParticleCurvesKnown(block)) {}

SfxFxParticleAppearanceModel::~SfxFxParticleAppearanceModel() {
    if (m_allocator != nullptr) SfxFxModelAppearancesDetail::DestroyRenderer(m_renderer, m_allocator);
}

zk_int32 SfxFxParticleAppearanceModel::SetUpResources(void* block, void* manager, void* blockOut,
                                                      void* blendOut, void* valueOut) {
    typedef SfxFxParticleModelOffsets O;
    return SfxFxModelAppearancesDetail::SetUpModelResources(block, manager, blockOut, blendOut, valueOut,
                                                            O::kModel, O::kBlendSetting);
}

void* SfxFxParticleAppearanceModel::Create(void* block, void* resources, void* data, void* allocator) {
    return SfxFxModelAppearancesDetail::CreateModelAppearance<SfxFxParticleAppearanceModel,
                                                              const FFX::FXParticleDrawData>(block, resources,
                                                                                             data, allocator);
}

bool SfxFxParticleAppearanceModel::Initialize(const ClusterModelResourceBlock& resources,
                                              const FFX::FXParticleDrawData* particle) {
    typedef SfxFxParticleModelOffsets O;
    if (resources.system == nullptr || resources.model == nullptr || particle == nullptr ||
        m_allocator == nullptr)
        return false;
    if (!FXParticleAppearance_Model::Initialize(particle)) return false;
    // Only mode 0 derives these angles; in the other modes they stay 0. They are kept for
    // GetBaseAngles, while Draw shows a mode 0 model unturned.
    if (m_block->WordAt(O::kOrientation) == 0) {
        const Matrix44 m = SfxFxModelAppearancesDetail::Placement(particle->world, false);
        m_baseAngles[0] = std::atan2(m.row[1].z, m.row[2].z);
        // Taking the square root as the second argument keeps this angle between minus and plus a
        // quarter turn. A first row of (0, 1, 0) with a third row of (0, 0, 1) gives 0, 0 and a
        // quarter turn about Z.
        m_baseAngles[1] =
            std::atan2(-m.row[0].z, std::sqrt(m.row[1].z * m.row[1].z + m.row[2].z * m.row[2].z));
        m_baseAngles[2] = std::atan2(m.row[0].y, m.row[0].x);
    }
    m_renderer = SfxFxModelAppearancesDetail::MakeRenderer(resources, m_allocator);
    m_resources = resources;
    // Returning false makes the creator destroy the appearance, so one that was created
    // successfully has a renderer.
    return m_renderer != nullptr;
}

void SfxFxParticleAppearanceModel::Draw(void* context, FFX::FXParticleDrawData* particle,
                                        const zk_float32* values) {
    using namespace SfxFxModelAppearancesDetail;
    typedef SfxFxParticleModelOffsets O;
    FX4CG::FXCGDrawContext* draw = DrawContextOf(context);
    if (particle == nullptr || draw == nullptr || m_renderer == nullptr || !m_curvesValid) return;
    const zk_float32 dt = particle->localTime - particle->previousLocalTime;
    const zk_float32 now = particle->localTime;
    const zk_uint32 seed = particle->seed;
    // Curves are read at the particle's local time itself, not at a share of its lifetime as in
    // the cluster.
    const auto at = [&](zk_uint32 offset) { return Curve(m_block, offset, now, values, seed); };

    // Mode 0 shows the model unturned; 2 and any unknown mode keep the particle's own rotation.
    const zk_int32 mode = m_block->WordAt(O::kOrientation);
    Matrix44 orientation = Matrix44::Identity();
    if (mode != 0 && !CameraOrientation(&orientation, mode, draw->camera))
        orientation = Placement(particle->world, false);

    // The totals move on before the record is filled, so this draw already shows them. Each call
    // adds its step: a speed of 0.5 over a dt of 0.1 adds 0.05, and a second call with the same
    // times adds it again. A call that returned early above adds nothing.
    m_uScroll += at(O::kUSpeed) * dt;
    m_vScroll += at(O::kUSpeed + 8u) * dt;

    zk_float32 u = 0.0f;
    zk_float32 v = 0.0f;
    const zk_int32 frames = m_block->WordAt(O::kSheetFrames);
    if (frames > 0) {
        const zk_int64 sum = static_cast<zk_int64>(SfxFxModelFrame(at(O::kFrameA))) +
                             static_cast<zk_int64>(SfxFxModelFrame(at(O::kFrameB)));
        SfxFxModelSheetOffset(m_block->WordAt(O::kSheetColumns), frames, sum, &u, &v);
    }

    // All three scale curves count here whatever the uniform-scale flag says.
    const zk_float32 sx = at(O::kScale) * particle->scale[0];
    const zk_float32 sy = at(O::kScale + 8u) * particle->scale[1];
    const zk_float32 sz = at(O::kScale + 16u) * particle->scale[2];

    SfxModelInstanceRecord record;
    const Matrix44 axes = Scale(sx, sy, sz).Multiply(&orientation);
    for (int row = 0; row < 3; ++row) record.world.row[row] = axes.row[row];
    // The particle's 3x4 matrix holds its translation in the w of its rows, while the record wants
    // it as the last row.
    record.world.row[3] =
        Vector4{particle->world.row[0].w, particle->world.row[1].w, particle->world.row[2].w, 1.0f};

    // The particle's colour bytes are stored blue, green, red, alpha.
    const auto byte = [&](int k) {
        // For the colour 0xFF336699, byte(2) is 0x33, so red is 51 / 255 = 0.2, and byte(3) is
        // 0xFF, so alpha is 1.
        return static_cast<zk_float32>((particle->colour >> (8 * k)) & 0xFFu) / 255.0f;
    };
    // At local time exactly 0 the instance is still submitted, but with alpha 0 whatever the curve
    // says.
    const zk_float32 alpha = now == 0.0f ? 0.0f : at(O::kColour + 24u) * byte(3);
    record.colour = SfxFxPackModelColour(at(O::kColour) * byte(2), at(O::kColour + 8u) * byte(1),
                                         at(O::kColour + 16u) * byte(0), alpha);
    record.uOffset = m_uScroll + at(O::kUOffset) + u;
    record.vOffset = m_vScroll + at(O::kUOffset + 8u) + v;
    record.drawFlag = m_block->WordAt(O::kInstanceFlag) != 0 ? 1 : 0;
    record.blendSelector = static_cast<zk_uint8>(m_block->WordAt(O::kInstanceByte));
    m_renderer->Draw(RenderContextOf(draw), record);
}

FFX::FXBounds SfxFxParticleAppearanceModel::GetBounds(const Matrix34& transform, zk_float32 sx, zk_float32 sy,
                                                      zk_float32 sz) {
    (void)sx;
    (void)sy;
    (void)sz;
    const Matrix44 m = SfxFxModelAppearancesDetail::Placement(transform, true);
    Vector4 e{0.0f, 0.0f, 0.0f, 0.0f};
    if (m_renderer != nullptr) m_renderer->QueryModel(&e, &m);
    const Vector4& t = m.row[3];
    FFX::FXBounds box;
    // The box is centred on the matrix's translation: a position of 5 with an extent of 2 spans 3
    // to 7.
    box.minimum = Vector4{t.x - e.x, t.y - e.y, t.z - e.z, 1.0f};
    box.maximum = Vector4{t.x + e.x, t.y + e.y, t.z + e.z, 1.0f};
    return box;
}

// ---- Registration

bool SfxFxRegisterModelAppearances() {
    typedef SfxFxParticleAppearanceModel P;
    typedef SfxFxClusterAppearanceModel C;
    // The two particle kinds differ only in their block builder and share creator and resource
    // callback, so both builders must fill the same offsets. If the older kind is refused, the
    // newer one is not attempted.
    const bool particles =
        FFX::FXRegisterParticleAppearance(P::kOlderKind, &FFX::FXBuildParticleModelParamBlock3, &P::Create,
                                          &P::SetUpResources, nullptr) &&
        FFX::FXRegisterParticleAppearance(P::kKind, &FFX::FXBuildParticleModelParamBlock61, &P::Create,
                                          &P::SetUpResources, nullptr);
    // Kept as a statement of its own so that the cluster kind is registered even when a particle
    // kind was refused.
    const bool cluster = FFX::FXRegisterClusterAppearance(C::kKind, &FFX::FXBuildClusterModelParamBlock,
                                                          &C::Create, &C::SetUpResources, nullptr);
    return particles && cluster;
}

// The array is a constant with static lifetime and kSfxFxModelAppearanceKindCount entries; callers
// must not free it.
const zk_int32* SfxFxModelAppearanceKinds() {
    return SfxFxModelAppearancesDetail::kKinds;
}

// The frame the framework's three cluster appearance kinds share (15000 billboard, 15001
// multi-texture billboard, 15002 point sprite): the first words of their parameter blocks, the
// reader that turns a kind's parameter list into its block, the per-particle arrays, the draw
// count with the effect's detail divisor, the distance cull, the orientation basis and the index
// writers. Parameter lists come from effect files: the reader checks every count and type and
// answers none, with nothing kept, for a list a kind cannot run with.
//
// Readers run once per definition while effects load; the rest runs per cluster and frame on the
// thread that updates or draws it, touching only the arrays it is given. Nothing here locks.
#pragma once

#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardParamWriter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "SfxFramework/Source/AppFFX/SfxFxDefaultAppearanceClasses.h"
#include "SfxFramework/Source/Cluster/SfxClusterDrawParams.h"

struct ClusterBuilderInputs;
struct ClusterTemplateVertex;
struct SfxDrawHolder;

namespace FX4CG {
class FXCGDrawContext;
class FXCGShaderContextEntity;
}  // namespace FX4CG
namespace ZKKR {
class ZKAllocator;
}
namespace FFX {
class FXParam;
struct FXClusterCommonParams;
struct FXClusterDrawData;
struct FXParamBlock;
struct FXParamList;
}  // namespace FFX

// The first words of every block of the three kinds: the library's block header (kind, total
// size, index entry count, the offsets of the two index areas, the owning list's link) and the
// value range of the kind's size-range curve.
struct ParamBlockHeader {
    static constexpr zk_uint32 kKind = 0;
    static constexpr zk_uint32 kSize = 4;
    static constexpr zk_uint32 kIndexCount = 8;
    static constexpr zk_uint32 kIndexAreaA = 12;
    static constexpr zk_uint32 kIndexAreaB = 16;
    static constexpr zk_uint32 kMidpoint = 24;  // lo + (hi - lo) x 0.5
    static constexpr zk_uint32 kLowRatio = 28;  // lo / m; 0 when |m| <= 1.1920929e-7
    static constexpr zk_uint32 kSpread = 32;    // (hi - lo) / m; 1 when |m| <= 1.1920929e-7
    static constexpr zk_uint32 kEnd = 36;
};

// Entry type codes of a parameter list.
constexpr zk_int32 kSfxFxParamInt = 1;
constexpr zk_int32 kSfxFxParamFloat = 4;
constexpr zk_int32 kSfxFxParamObject = 9;

// The reader of one kind: own entries 0 .. N-1 by position (N the list's own count), extension
// entries N, N+1, ... by their position past N (entry k exists when T - N > k). Curves are queued
// with their block offsets and written in the order queued; scalar fields are written after the
// curves. A required entry that is missing or of the wrong kind makes the reader fail; optional
// entries take their defaults.
class SfxFxClusterParamReader {
public:
    static constexpr zk_int32 kMaxFields = 48;

    // requiredOwn: the own entries the kind cannot do without (a shorter own count fails).
    SfxFxClusterParamReader(const FFX::FXParamList* list, const FFX::FXClusterCommonParams* common,
                            zk_int32 requiredOwn);

    bool Ok() const { return m_ok && m_writer.Ok(); }
    void Fail() { m_ok = false; }
    zk_int32 OwnCount() const { return m_own; }
    zk_int32 TotalCount() const { return m_total; }

    // Own entry k: its value object, integer or float (a required entry; fails when k >= N, the
    // entry has no value or, for the numbers, is no integer or float value or curve).
    FFX::FXParam* Own(zk_int32 k);
    zk_int32 OwnInt(zk_int32 k);
    zk_float32 OwnFloat(zk_int32 k);
    // Optional own entry k: the fallback when k >= N or the entry is none or no number.
    bool HasOwn(zk_int32 k) const { return k >= 0 && k < m_own; }
    zk_int32 OwnIntOr(zk_int32 k, zk_int32 fallback);
    zk_float32 OwnFloatOr(zk_int32 k, zk_float32 fallback);

    // Extension entry k exists when T - N > k.
    bool HasExtra(zk_int32 k) const { return k >= 0 && m_total - m_own > k; }
    zk_int32 ExtraType(zk_int32 k) const;
    // An optional extension float: absent when the entry does not exist, 0 when it is not a float
    // entry, else its value.
    zk_float32 ExtraFloat(zk_int32 k, zk_float32 absent) const;
    // A required extension object entry (type 9): its value object; fails otherwise.
    FFX::FXParam* ExtraObject(zk_int32 k);

    // The cluster's common record: first curve, second curve (the library's default curve with the
    // uniform-size flag), colour curve, uniform-size flag. Fail when the record or a curve is none.
    FFX::FXParam* CommonFirst();
    FFX::FXParam* CommonSecond();
    FFX::FXParam* CommonColour();
    bool CommonUniform() const;

    // Queues a curve's write (channel: one channel of a colour curve).
    void Curve(zk_uint32 offset, FFX::FXParam* curve, zk_int32 channel = 0) {
        m_writer.Record(offset, curve, channel);
    }
    // Queues value's write relative to range (range must be a curve).
    void Relative(zk_uint32 offset, FFX::FXParam* value, FFX::FXParam* range, zk_int32 channel = 0) {
        m_writer.Partner(offset, range, value, channel);
    }
    // The written curve at offset goes from degrees to radians.
    void Radians(zk_uint32 offset) { m_writer.Radians(offset); }
    // The header's range fields from the curve's value range; fails for an entry with no range.
    void SizeRange(FFX::FXParam* curve) { m_writer.SpreadBounds(curve); }
    void Word(zk_uint32 offset, zk_int32 value);
    void FloatWord(zk_uint32 offset, zk_float32 value);

    // The block of the kind with its fixed part ending at fixedEnd, or none (nothing kept). A
    // written size that differs from the computed one stops the program with sourcePath and line.
    FFX::FXParamBlock* Build(zk_int32 kind, zk_uint32 fixedEnd, ZKKR::ZKAllocator* allocator,
                             const char* sourcePath, int line);

private:
    const FFX::FXParam* EntryAt(zk_int32 index) const;

    FFX::FXBillboardParamWriter m_writer;
    const FFX::FXParamList* m_list;
    const FFX::FXClusterCommonParams* m_common;
    zk_int32 m_total;
    zk_int32 m_own;
    bool m_ok;
    struct Field {
        zk_uint32 offset;
        zk_uint32 bits;
    };
    Field m_fields[kMaxFields] = {};
    zk_int32 m_fieldCount = 0;
};

// Bytes of one per-particle array for capacity K: K x 4 raised to a multiple of 16.
zk_size_t SfxFxClusterArrayBytes(zk_int32 capacity);
// One 16-byte aligned array from the allocator (zero-filled when asked); none on failure.
void* SfxFxAllocateClusterArray(ZKKR::ZKAllocator* allocator, zk_int32 capacity, bool zeroFill);

// The draw count: n = count; with a divisor d other than 0, n = capacity / (d + 1) when that is
// smaller, at least 1. reserved receives n raised to a multiple of 4 (vertex room in groups of
// four particles). Answers n, the particles drawn; 0 for an empty cluster.
zk_int32 SfxFxClusterDrawCount(zk_int32 count, zk_int32 capacity, zk_uint8 divisor, zk_int32* reserved);

// True when the draw is skipped by its distances (either negative: not set): d2 the squared
// distance of the camera from the cluster; skipped when near >= 0 and d2 <= near^2 or far >= 0
// and d2 >= far^2.
bool SfxFxClusterDistanceCulled(zk_float32 nearDistance, zk_float32 farDistance, const Vector4& camera,
                                const Vector4& position);

// What the cluster's effect says of the view (through its object root's view record): the detail
// divisor (0 without a root), the reduced-detail switch that forces the 4-vertex shape, and
// whether the reference position lies within distance of the effect (false without a position).
zk_uint8 SfxFxClusterDetailDivisor(const FFX::FXClusterDrawData* data);
bool SfxFxClusterForcesQuad(const FFX::FXClusterDrawData* data);
bool SfxFxClusterWithin(const FFX::FXClusterDrawData* data, zk_float32 distance);
// The shape of this frame: shapeVertices, or 4 when it is not 4 and either the 8-vertex distance
// is 0 or more and the effect lies beyond it, or the effect forces the quad.
zk_int32 SfxFxClusterFrameShape(const FFX::FXClusterDrawData* data, zk_int32 shapeVertices,
                                zk_float32 shapeDistance);

// The value of the cluster's emitter rate parameter (kind 76); false when it has none.
bool SfxFxClusterEmitterRate(const FFX::FXClusterDrawData* data, zk_float32* value);
// Adds step x rate to each of the count accumulators.
void SfxFxAccumulateDissolve(zk_float32* accumulator, zk_int32 count, zk_float32 step, zk_float32 rate);

// The cluster's box widened by radius on every axis, both corners with w = 1.
void SfxFxWidenClusterBox(Vector4 out[2], const FFX::FXClusterDrawData* data, zk_float32 radius);

// The orientation basis of a draw: 0 the identity axes, 1 the camera's axes (rows 0-2 of the draw
// context's camera matrix), 2 the cluster's own matrix, 3 the camera's with the first axis
// (1, 0, 0), 4 with the second axis (0, 1, 0), 5 with the first axis (0, 0, 1). False for any
// other type.
bool SfxFxClusterOrientationBasis(Matrix44* out, zk_int32 type, const Matrix44& camera,
                                  const Matrix34& cluster);

// Index writers over a shape's pattern of length L: a list writer writes, for particle i, each
// pattern index + i x shapeVertices (count x L indices); a cut-strip writer writes the pattern
// without its last index, then 0xFFFF. The sorted forms write the particles farthest first in the
// view, from keys built in a 16-byte aligned buffer from allocator, and fall back to the unsorted
// form when the buffer cannot be had.
void WriteListIndices(zk_uint16* out, zk_int32 count, const zk_uint16* pattern, zk_int32 length,
                      zk_int32 shapeVertices);
void WriteCutStripIndices(zk_uint16* out, zk_int32 count, const zk_uint16* pattern, zk_int32 length,
                          zk_int32 shapeVertices);
void WriteSortedListIndices(zk_uint16* out, const FFX::FXClusterDrawData* data, zk_int32 count,
                            const zk_uint16* pattern, zk_int32 length, zk_int32 shapeVertices,
                            const Matrix44& view, ZKKR::ZKAllocator* allocator);
void WriteSortedCutStripIndices(zk_uint16* out, const FFX::FXClusterDrawData* data, zk_int32 count,
                                const zk_uint16* pattern, zk_int32 length, zk_int32 shapeVertices,
                                const Matrix44& view, ZKKR::ZKAllocator* allocator);
// Indices of one particle for a primitive kind: strip kinds (2, 4, 5) cut with 0xFFFF.
bool SfxFxIsStripPrimitive(zk_int32 primitive);

// The shape template of a draw on the calling thread's temporary heap (the caller holds the
// scope): the library's shape of shapeVertices vertices with positions times the cluster's scale,
// colours times the cluster's colour, x moved by half the width with the pivot shift. None when
// the heap has no room or the shape is unknown.
ClusterTemplateVertex* SfxFxPrepareClusterTemplate(const FFX::FXClusterDrawData* data, zk_int32 shapeVertices,
                                                   bool pivotShift);

// ---- The appearance object

// What the objects of the three kinds share: the resource block (its references taken for the
// object's life, counted as resourceKind's), the allocator, the curve seed and accumulator arrays
// (none until the kind allocates them) and the effect's detail divisor of the last update or draw.
template <class Res, zk_int32 ResourceKind>
class SfxFxClusterAppearanceKind
    : public SfxFxAppearanceRenderer<FFX::FXClusterAppearance, Res, ResourceKind> {
public:
    using SfxFxAppearanceRenderer<FFX::FXClusterAppearance, Res, ResourceKind>::SfxFxAppearanceRenderer;

    const zk_uint32* GetSeeds() const { return m_seeds; }
    const zk_float32* GetAccumulator() const { return m_accumulator; }
    zk_uint8 GetDetailDivisor() const { return m_detailDivisor; }
    void Relocate(FFX::FXClusterDrawData*, const Matrix34&) override {}

protected:
    // The seed travels with its particle; the accumulator too, and the freed slot starts from 0.
    void MoveSeedAndAccumulator(zk_int32 to, zk_int32 from) {
        if (m_seeds != nullptr) m_seeds[to] = m_seeds[from];
        if (m_accumulator != nullptr) {
            m_accumulator[to] = m_accumulator[from];
            m_accumulator[from] = 0.0f;
        }
    }

    // An array of the allocator's back to it (none: nothing); the pointer is cleared.
    template <class T>
    void Release(T*& array) {
        if (array != nullptr && this->m_allocator != nullptr) this->m_allocator->Free(array);
        array = nullptr;
    }

    zk_uint32* m_seeds = nullptr;
    zk_float32* m_accumulator = nullptr;
    zk_uint8 m_detailDivisor = 0;
};

// True when a curve record from offset from up to end is a random one (which needs a per-particle
// seed).
bool SfxFxAnyRandomCurve(const FFX::FXParamBlock* block, zk_uint32 from, zk_uint32 end);
// True when the channel of the start and speed curves moves: unless both are no curve.
bool SfxFxChannelMoves(const FFX::FXParamBlock* block, zk_uint32 start, zk_uint32 speed);

// The creator of kind T (parameter block, resource block, cluster draw data, allocator): the
// object made on the allocator with its per-particle arrays (T::AllocateArrays), or none, with
// nothing kept, when an argument is missing, the resource block lacks a texture T needs
// (T::HasRequiredTextures) or memory fails.
template <class T>
void* SfxFxCreateClusterAppearance(void* block, void* resources, void* data, void* allocator) {
    auto* heap = static_cast<ZKKR::ZKAllocator*>(allocator);
    auto* cluster = static_cast<FFX::FXClusterDrawData*>(data);
    if (block == nullptr || resources == nullptr || cluster == nullptr || heap == nullptr) return nullptr;
    const auto& copy = *static_cast<const typename T::Resources*>(resources);
    if (!T::HasRequiredTextures(copy)) return nullptr;
    void* memory = heap->AllocateAligned(sizeof(T), alignof(T));
    if (memory == nullptr) return nullptr;
    auto* appearance = new (memory) T(static_cast<const FFX::FXParamBlock*>(block), copy, heap);
    if (appearance->AllocateArrays(cluster)) return appearance;
    appearance->~T();
    heap->Free(memory);
    return nullptr;
}

// The births of an update: emitted, at least 0 and at most the free slots of capacity.
zk_int32 SfxFxClusterBirths(zk_int32 count, zk_int32 capacity, zk_int32 emitted);

// The start and speed curves of a billboard kind's channel.
struct SfxFxClusterChannelCurves {
    zk_uint32 start;
    zk_uint32 speed;
};
// The births and channels of a billboard update: the births (as SfxFxClusterBirths) get their
// curve seeds, the count channels (none: not moving) are integrated from their curves for the live
// particles and the births, their rates scaled by the accumulator times dissolveScale, and the
// rotation angles of channels 0 to 2 are wrapped. Answers the births.
zk_int32 SfxFxUpdateBillboardChannels(const FFX::FXParamBlock* block, const FFX::FXClusterDrawData* data,
                                      const zk_float32* values, zk_int32 emitted, zk_uint32* seeds,
                                      zk_float32* const* channels, const SfxFxClusterChannelCurves* curves,
                                      zk_int32 count, const zk_float32* accumulator,
                                      zk_float32 dissolveScale);

// The bounding radius of particles of width and height: sqrt(w^2 + h^2) x 0.5, x 1.0 with the
// pivot shift.
zk_float32 SfxFxBillboardRadius(zk_float32 width, zk_float32 height, bool pivotShift);
// The box of a billboard update: the four size curves at sizeCurves evaluated at values (width
// curves 0 and 2 times the x scale, height curves 1 and 3 times the y scale), and the cluster's
// box widened by their radius.
FFX::FXBounds SfxFxBillboardBounds(const FFX::FXParamBlock* block, zk_uint32 sizeCurves, bool pivotShift,
                                   const FFX::FXClusterDrawData* data, const zk_float32* values);

// ---- The draw

// Where a draw of the three kinds starts: its holder and draw context, the camera's and the
// cluster's positions.
struct SfxFxClusterDrawStart {
    SfxDrawHolder* holder = nullptr;
    FX4CG::FXCGDrawContext* draw = nullptr;
    Vector4 camera;
    Vector4 position;
};
// False when nothing is drawn: no holder (outside a draw walk), no cluster or an empty one, a
// cluster with no alpha under a blend, no emitter parameter record, or a cull by the near and far
// distances.
bool SfxFxBeginClusterDraw(SfxFxClusterDrawStart* out, void* context, const FFX::FXClusterDrawData* data,
                           zk_int32 blend, zk_float32 nearDistance, zk_float32 farDistance);

// Where a billboard draw starts besides: the orientation type and basis, the extension entries the
// block's list keeps, the draw's shader context (the soft edge set up when the block asks), whether
// it turns soft particles off, and the block's target and light words and scene-light switch.
struct SfxFxBillboardDrawStart : SfxFxClusterDrawStart {
    zk_int32 orientation = 0;
    Matrix44 basis;
    ClusterDrawParamList extension;
    FX4CG::FXCGShaderContextEntity* shader = nullptr;
    bool noSoft = false;
    zk_int32 target = -1;
    zk_int32 light = -1;
    bool sceneLight = false;
};
// The block offsets a billboard draw starts from.
struct SfxFxBillboardDrawOffsets {
    zk_uint32 nearDistance;
    zk_uint32 farDistance;
    zk_uint32 orientation;
    zk_uint32 softParticleValue;
    zk_uint32 runTime;  // the target word, then the light word
    zk_uint32 sceneLight;
    template <class B>
    static constexpr SfxFxBillboardDrawOffsets Of() {
        return {B::kNearDistance,      B::kFarDistance, B::kOrientation,
                B::kSoftParticleValue, B::kRunTime,     B::kSceneLight};
    }
};
// False when nothing is drawn (as SfxFxBeginClusterDraw). An orientation type without a basis stops
// the program with sourcePath, orientationLine and "invalid orientationType.".
bool SfxFxBeginBillboardDraw(SfxFxBillboardDrawStart* out, void* context, const FFX::FXClusterDrawData* data,
                             const FFX::FXParamBlock* block, zk_int32 blend,
                             const SfxFxBillboardDrawOffsets& at, const char* sourcePath,
                             int orientationLine);

// The billboards' program: the request of program with the light word through the shader context
// (the extension entries with it with the scene-light switch), constants 213 = (1, 1, 1, 1) and 221
// = (1, 0, 0, 0) for orientation 1 else 0, then the view-projection matrix. Nothing without a
// shader context.
void SfxFxSelectBillboardProgram(const SfxFxBillboardDrawStart& start, const FFX::FXClusterDrawData* data,
                                 zk_int32 program);
// The target value, the blend and the commit of the shader context's constants (none: nothing).
void SfxFxCommitClusterShader(FX4CG::FXCGShaderContextEntity* shader, const FX4CG::FXCGDrawContext* draw,
                              zk_int32 target, zk_int32 blend);

// The curve and fade offsets of a kind's block that the builders read.
struct SfxFxClusterInputOffsets {
    zk_uint32 size;            // the size curves
    zk_uint32 colour;          // the colour curves
    zk_uint32 extraCurves;     // the extension curves
    zk_uint32 fadeValues;      // four floats: near start, far start, near end, far end
    zk_uint32 dissolveFactor;  // float
};
// The billboards' further offsets.
struct SfxFxBillboardInputOffsets {
    SfxFxClusterInputOffsets common;
    zk_uint32 atlasOffset;  // the two frame curves
    zk_uint32 atlasColumns;
    zk_uint32 atlasFrames;
    zk_uint32 sizeFlags;
    zk_uint32 directional;  // word: directional when 1 or more
    template <class B>
    static constexpr SfxFxBillboardInputOffsets Of(zk_uint32 directional) {
        return {{B::kSize, B::kColour, B::kExtraCurves, B::kFadeValues, B::kDissolveFactor},
                B::kAtlasOffset,
                B::kAtlasColumns,
                B::kAtlasFrames,
                B::kSizeFlags,
                directional};
    }
};
// The builders' inputs of a draw: the cluster's arrays, time, emitter, lifetimes, scale and
// colour; the appearance's seeds and accumulator; the block's curves, dissolve factor and depth
// fade; the evaluation context and the eye, with the extension values on.
void SfxFxFillClusterInputs(ClusterBuilderInputs* in, const FFX::FXClusterDrawData* data,
                            const zk_float32* values, const FFX::FXParamBlock* block,
                            const SfxFxClusterInputOffsets& at, const zk_uint32* seeds,
                            const zk_float32* accumulator, const Vector4& eye);
// Those of a billboard draw: the above, the rotation channels, the atlas, the size flags, the
// directional switch, the orientation basis and the camera's matrix as the fallback direction.
void SfxFxFillBillboardInputs(ClusterBuilderInputs* in, const FFX::FXClusterDrawData* data,
                              const zk_float32* values, const FFX::FXParamBlock* block,
                              const SfxFxBillboardInputOffsets& at, const zk_uint32* seeds,
                              const zk_float32* const channels[3], const zk_float32* accumulator,
                              const SfxFxBillboardDrawStart& start);

// The shapes of a billboard draw: shape vertices per particle, vertices of stride bytes, the
// detail divisor, the pivot shift of the template and the depth sort of the indices.
struct SfxFxClusterShapeDraw {
    zk_int32 shape;
    zk_int32 stride;
    zk_uint8 divisor;
    bool pivotShift;
    bool depthSort;
};
// Writes the vertices of groups groups of four particles from the shape template.
typedef void (*SfxFxClusterShapeFill)(void* vertices, const ClusterTemplateVertex* shapeTemplate,
                                      zk_int32 shape, zk_int32 groups, const void* user);
// The indexed draw of the cluster's shapes: the draw count with the divisor, the library's pattern
// of the shape, vertex and index memory from allocator, the template on the thread's temporary
// heap, fill, the indices (sorted farthest first with the depth sort; cut strips for the strip
// primitives) and the draw, the memory given back. Nothing is drawn when the shape is unknown or
// memory fails.
void SfxFxDrawClusterShapes(const SfxFxClusterDrawStart& start, const FFX::FXClusterDrawData* data,
                            ZKKR::ZKAllocator* allocator, const SfxFxClusterShapeDraw& shape,
                            SfxFxClusterShapeFill fill, const void* user);

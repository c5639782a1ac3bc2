/*
 * Provides the steps cluster appearances share, from parameter list to indexed draw.
 * SfxFxClusterParamReader gathers curves and plain words, remembers a failure and writes the
 * result into one block in Build. Each frame the update helpers limit the births, seed the
 * newborns, integrate the angle channels and give the bounds. For a draw, SfxFxBeginBillboardDraw
 * turns away what need not be drawn and fills a start record; program selection, input filling and
 * SfxFxDrawClusterShapes read that record, so it has to succeed first. The last of them fills
 * vertices in groups of four particles, writes 16-bit indices, and draws and releases the buffers.
 */
#include "SfxFramework/Source/AppFFX/Cluster/SfxFxClusterAppearanceFrame.h"

#include <cmath>
#include <cstring>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamListValues.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardAppearanceSupport.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterChannels.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "SfxFramework/Source/System/SfxFxObjectRoot.h"
#include "SfxFramework/Source/System/SfxSystem.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "SfxFramework/Source/Cluster/SfxClusterDrawParams.h"
#include "SfxFramework/Source/Cluster/SfxClusterVertexBuilders.h"
#include "SfxFramework/Source/Draw/FXCGDrawContext.h"
#include "SfxFramework/Source/Draw/SfxFxDrawBuffers.h"
#include "SfxFramework/Source/Shader/FXCGShaderContextEntity.h"
#include "SfxFramework/Source/Shader/SfxFxDefaultShaderContext.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"

// ---- The parameter reader

SfxFxClusterParamReader::SfxFxClusterParamReader(const FFX::FXParamList* list,
                                                 const FFX::FXClusterCommonParams* common,
                                                 zk_int32 requiredOwn)
    : m_writer(list, 0),
      m_list(list),
      m_common(common),
      m_total(list != nullptr && list->items != nullptr && list->count > 0 ? list->count : 0),
      m_own(0),
      m_ok(list != nullptr) {
    // The own count can only lie within the list; a list that claims more own entries than it
    // holds has only those it holds.
    const zk_int32 head = list != nullptr ? list->headCount : 0;
    // A head count of 40 in a list of 36 gives 36 own entries, and a negative one gives 0.
    // Extension entry k is then found at m_own + k, so this clamp also fixes where the extension
    // starts.
    m_own = head < 0 ? 0 : (head > m_total ? m_total : head);
    // Too few own entries fail the whole read at once; the caller can test Ok before it asks for
    // an entry.
    if (m_own < requiredOwn) m_ok = false;
}

// Makes no range check against the own or extension part; the readers below ask HasOwn or HasExtra
// before they come here.
const FFX::FXParam* SfxFxClusterParamReader::EntryAt(zk_int32 index) const {
    return m_list != nullptr ? m_list->Get(index) : nullptr;
}

// For required entries that hold an object. A missing entry or one without a value object clears
// m_ok for good, so the caller may go on reading and still gets no block from Build.
FFX::FXParam* SfxFxClusterParamReader::Own(zk_int32 k) {
    if (!HasOwn(k)) {
        m_ok = false;
        return nullptr;
    }
    FFX::FXParam* value = FFX::FXParamListValues::ValueObjectOf(EntryAt(k));
    if (value == nullptr) m_ok = false;
    return value;
}

namespace SfxFxClusterAppearanceFrameDetail {

// Entries that hold a plain number: integers and floats, as values or as curves (read as their
// least value).
bool IsNumber(const FFX::FXParam* entry) {
    // Null counts as not a number, so an absent entry and one of another type take the same path
    // in the readers below.
    if (entry == nullptr) return false;
    const zk_int32 type = entry->GetParamType();
    return type == 1 || type == 3 || type == 4 || type == 6;
}

}  // namespace SfxFxClusterAppearanceFrameDetail

// For required numbers: the 0 returned on failure is only a filler, since m_ok is cleared and
// Build will refuse the block.
zk_int32 SfxFxClusterParamReader::OwnInt(zk_int32 k) {
    const FFX::FXParam* entry = HasOwn(k) ? EntryAt(k) : nullptr;
    if (!SfxFxClusterAppearanceFrameDetail::IsNumber(entry)) {
        m_ok = false;
        return 0;
    }
    return FFX::FXParamListValues::IntOf(entry);
}

zk_float32 SfxFxClusterParamReader::OwnFloat(zk_int32 k) {
    const FFX::FXParam* entry = HasOwn(k) ? EntryAt(k) : nullptr;
    if (!SfxFxClusterAppearanceFrameDetail::IsNumber(entry)) {
        m_ok = false;
        return 0.0f;
    }
    return FFX::FXParamListValues::FloatOf(entry);
}

// For optional numbers: an absent entry, or one that is not a number, gives the fallback and
// leaves m_ok alone, so shorter lists still build.
zk_int32 SfxFxClusterParamReader::OwnIntOr(zk_int32 k, zk_int32 fallback) {
    const FFX::FXParam* entry = HasOwn(k) ? EntryAt(k) : nullptr;
    return SfxFxClusterAppearanceFrameDetail::IsNumber(entry) ? FFX::FXParamListValues::IntOf(entry)
                                                              : fallback;
}

zk_float32 SfxFxClusterParamReader::OwnFloatOr(zk_int32 k, zk_float32 fallback) {
    const FFX::FXParam* entry = HasOwn(k) ? EntryAt(k) : nullptr;
    return SfxFxClusterAppearanceFrameDetail::IsNumber(entry) ? FFX::FXParamListValues::FloatOf(entry)
                                                              : fallback;
}

zk_int32 SfxFxClusterParamReader::ExtraType(zk_int32 k) const {
    const FFX::FXParam* entry = HasExtra(k) ? EntryAt(m_own + k) : nullptr;
    return entry != nullptr ? entry->GetParamType() : 0;
}

// Absent and wrong type are told apart. With -1.0 as the absent value, a list without the entry
// gives -1.0, while an entry of another type gives 0.0. Neither case fails the read.
zk_float32 SfxFxClusterParamReader::ExtraFloat(zk_int32 k, zk_float32 absent) const {
    if (!HasExtra(k)) return absent;
    if (ExtraType(k) != kSfxFxParamFloat) return 0.0f;
    return FFX::FXParamListValues::FloatOf(EntryAt(m_own + k));
}

// An extension object is required, unlike an extension float: an absent entry, another type or an
// empty object fails the block.
FFX::FXParam* SfxFxClusterParamReader::ExtraObject(zk_int32 k) {
    FFX::FXParam* value = ExtraType(k) == kSfxFxParamObject
                              ? FFX::FXParamListValues::ValueObjectOf(EntryAt(m_own + k))
                              : nullptr;
    if (value == nullptr) m_ok = false;
    return value;
}

FFX::FXParam* SfxFxClusterParamReader::CommonFirst() {
    FFX::FXParam* curve = m_common != nullptr ? m_common->width : nullptr;
    if (curve == nullptr) m_ok = false;
    return curve;
}

FFX::FXParam* SfxFxClusterParamReader::CommonSecond() {
    if (m_common == nullptr) {
        m_ok = false;
        return nullptr;
    }
    // A square cluster does not need a height curve: the default float parameter takes its place,
    // so a null height fails the read only when the cluster is not square.
    FFX::FXParam* curve = m_common->square != 0
                              ? static_cast<FFX::FXParam*>(FFX::FXParameterUtility::GetDefaultFloatParam())
                              : m_common->height;
    if (curve == nullptr) m_ok = false;
    return curve;
}

FFX::FXParam* SfxFxClusterParamReader::CommonColour() {
    FFX::FXParam* curve = m_common != nullptr ? m_common->colour : nullptr;
    if (curve == nullptr) m_ok = false;
    return curve;
}

bool SfxFxClusterParamReader::CommonUniform() const {
    return m_common != nullptr && m_common->square != 0;
}

void SfxFxClusterParamReader::Word(zk_uint32 offset, zk_int32 value) {
    // A word too many fails the block instead of being dropped, because a dropped word would leave
    // its field in the block unset.
    if (m_fieldCount >= kMaxFields) {
        m_ok = false;
        return;
    }
    m_fields[m_fieldCount++] = {offset, static_cast<zk_uint32>(value)};
}

void SfxFxClusterParamReader::FloatWord(zk_uint32 offset, zk_float32 value) {
    // Copies the bit pattern and does not convert the number: -1.0 is stored as 0xBF800000, which
    // FloatAt can read back as the same float.
    zk_int32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    Word(offset, bits);
}

FFX::FXParamBlock* SfxFxClusterParamReader::Build(zk_int32 kind, zk_uint32 fixedEnd,
                                                  ZKKR::ZKAllocator* allocator, const char* sourcePath,
                                                  int line) {
    if (!Ok()) return nullptr;
    // The writer makes the block with its curves first; the collected words go in afterwards in
    // the order they were given, so of two words at one offset the later one stays.
    FFX::FXParamBlock* block = m_writer.Build(kind, fixedEnd, allocator, sourcePath, line);
    if (block == nullptr) return nullptr;
    // A word has to lie wholly inside the fixed part. With fixedEnd 364 a word at 360 just fits,
    // as 360 + 4 is 364, and one at 364 is skipped.
    for (zk_int32 i = 0; i < m_fieldCount; ++i)
        if (m_fields[i].offset + sizeof(zk_uint32) <= fixedEnd)
            std::memcpy(block->Bytes() + m_fields[i].offset, &m_fields[i].bits, sizeof(zk_uint32));
    return block;
}

// ---- Per-particle arrays and counts

zk_size_t SfxFxClusterArrayBytes(zk_int32 capacity) {
    return FFX::FXBillboardAppearanceSupport::ArrayBytes(capacity);
}

// Returns 16-byte aligned memory that the caller owns, or null. Without zeroFill the contents are
// undefined until a particle's slot is first written.
void* SfxFxAllocateClusterArray(ZKKR::ZKAllocator* allocator, zk_int32 capacity, bool zeroFill) {
    if (allocator == nullptr) return nullptr;
    const zk_size_t bytes = SfxFxClusterArrayBytes(capacity);
    // An empty cluster still gets one group, so that a pointer exists and the builders' reads stay
    // inside it.
    const zk_size_t size = bytes > 0 ? bytes : 16u;
    void* array = allocator->AllocateAligned(size, 16);
    if (array != nullptr && zeroFill) std::memset(array, 0, size);
    return array;
}

bool SfxFxAnyRandomCurve(const FFX::FXParamBlock* block, zk_uint32 from, zk_uint32 end) {
    // The range is half open and walked in steps of one 8-byte curve record, so each slot between
    // from and end must be a curve. Plain words inside the range would be read as records; callers
    // split their ranges around them.
    for (zk_uint32 at = from; at < end; at += 8u)
        if (FFX::FXParameterUtility::IsRandom(block->RecordAt(at))) return true;
    return false;
}

bool SfxFxChannelMoves(const FFX::FXParamBlock* block, zk_uint32 start, zk_uint32 speed) {
    // Only a pair of zero curves needs no array. A constant start angle with zero speed still
    // counts, because the angle has to be stored for the builders.
    return !(block->RecordAt(start)->type == FFX::kCurveZero &&
             block->RecordAt(speed)->type == FFX::kCurveZero);
}

zk_int32 SfxFxClusterDrawCount(zk_int32 count, zk_int32 capacity, zk_uint8 divisor, zk_int32* reserved) {
    zk_int32 n = count > 0 ? count : 0;
    if (n > 0 && divisor != 0) {
        // The limit comes from the capacity and not from the live count, so sparse clusters are
        // drawn whole. With capacity 100 and divisor 3 the limit is 25: 80 particles are cut to
        // 25, while 10 stay 10.
        const zk_int32 limit = (capacity > 0 ? capacity : 0) / (static_cast<zk_int32>(divisor) + 1);
        if (limit < n) n = limit;
        // A cluster with live particles draws at least one, even where the division gives 0, as
        // with capacity 3 and divisor 7.
        if (n < 1) n = 1;
    }
    // Rounded up to whole groups of four, the unit in which vertices are filled: 25 drawn
    // particles reserve 28.
    if (reserved != nullptr) *reserved = (n + 3) & ~3;
    return n;
}

bool SfxFxClusterDistanceCulled(zk_float32 nearDistance, zk_float32 farDistance, const Vector4& camera,
                                const Vector4& position) {
    // A negative limit switches its test off. Written as a negated comparison, so that a NaN limit
    // counts as off too.
    if (!(nearDistance >= 0.0f) && !(farDistance >= 0.0f)) return false;
    const zk_float32 dx = camera.x - position.x;
    const zk_float32 dy = camera.y - position.y;
    const zk_float32 dz = camera.z - position.z;
    const zk_float32 d2 = dx * dx + dy * dy + dz * dz;
    // Distances are compared squared, which needs no square root. Both borders are culled: with
    // near 2 and far 10, squared distances up to 4 and from 100 on are left out.
    if (nearDistance >= 0.0f && d2 <= nearDistance * nearDistance) return true;
    return farDistance >= 0.0f && d2 >= farDistance * farDistance;
}

namespace SfxFxClusterAppearanceFrameDetail {

// The framework's root of the cluster's effect, or none.
const SfxFxObjectRoot* RootOf(const FFX::FXClusterDrawData* data) {
    if (data == nullptr || data->instance == nullptr) return nullptr;
    // The cast holds only for instances whose root is a SfxFxObjectRoot; an instance without a
    // root gives null, which the helpers below accept.
    return static_cast<const SfxFxObjectRoot*>(data->instance->root);
}

const SfxViewRecord* ViewOf(const FFX::FXClusterDrawData* data) {
    const SfxFxObjectRoot* root = RootOf(data);
    return root != nullptr ? root->view : nullptr;
}

}  // namespace SfxFxClusterAppearanceFrameDetail

zk_uint8 SfxFxClusterDetailDivisor(const FFX::FXClusterDrawData* data) {
    const SfxViewRecord* view = SfxFxClusterAppearanceFrameDetail::ViewOf(data);
    // Without a view the divisor is 0, which SfxFxClusterDrawCount takes as no reduction.
    return view != nullptr ? view->detailDivisor : 0;
}

bool SfxFxClusterForcesQuad(const FFX::FXClusterDrawData* data) {
    const SfxViewRecord* view = SfxFxClusterAppearanceFrameDetail::ViewOf(data);
    return view != nullptr && view->reducedDetail != 0;
}

bool SfxFxClusterWithin(const FFX::FXClusterDrawData* data, zk_float32 distance) {
    const SfxFxObjectRoot* root = SfxFxClusterAppearanceFrameDetail::RootOf(data);
    // Without a root the answer is false, that is, not within; SfxFxClusterFrameShape then falls
    // back to the 4-vertex shape if a distance is set.
    return root != nullptr && root->IsWithin(distance);
}

zk_int32 SfxFxClusterFrameShape(const FFX::FXClusterDrawData* data, zk_int32 shapeVertices,
                                zk_float32 shapeDistance) {
    if (shapeVertices == 4) return 4;
    // A shape distance below 0 skips this test. With 20, an 8-vertex shape stays 8 only while the
    // cluster is within 20 and the view does not ask for reduced detail.
    if (shapeDistance >= 0.0f && !SfxFxClusterWithin(data, shapeDistance)) return 4;
    if (SfxFxClusterForcesQuad(data)) return 4;
    return shapeVertices;
}

bool SfxFxClusterEmitterRate(const FFX::FXClusterDrawData* data, zk_float32* value) {
    return FFX::FXFindClusterEmitterRate(data, value);
}

void SfxFxAccumulateDissolve(zk_float32* accumulator, zk_int32 count, zk_float32 step, zk_float32 rate) {
    if (accumulator == nullptr) return;
    const zk_float32 add = step * rate;
    // Each slot grows by the same amount: a step of 0.5 at rate 2 adds 1. Particles differ only by
    // how many updates they have been through.
    for (zk_int32 i = 0; i < count; ++i) accumulator[i] += add;
}

void SfxFxWidenClusterBox(Vector4 out[2], const FFX::FXClusterDrawData* data, zk_float32 radius) {
    const FFX::FXBounds box = FFX::FXBillboardAppearanceSupport::Grow(data->bounds, radius);
    out[0] = box.minimum;
    out[1] = box.maximum;
}

bool SfxFxClusterOrientationBasis(Matrix44* out, zk_int32 type, const Matrix44& camera,
                                  const Matrix34& cluster) {
    // False means that the type has no basis; SfxFxBeginBillboardDraw treats that as a broken
    // block and panics.
    return FFX::FXBillboardAppearanceSupport::OrientationMatrix(out, type, camera, cluster);
}

// ---- Index writers

namespace SfxFxClusterAppearanceFrameDetail {

// One particle's pattern at base; cut: without its last index, then the strip cut.
zk_uint16* WritePattern(zk_uint16* out, const zk_uint16* pattern, zk_int32 length, zk_uint32 base, bool cut) {
    // The cut replaces the last index and is not added after it, so both forms write exactly
    // length indices and the index count stays particles times length. A pattern of 5 at base 8
    // gives four indices and then 0xFFFF.
    const zk_int32 n = cut ? length - 1 : length;
    // The sum is cut to 16 bits, so vertex numbers must stay below 0xFFFF; the capacity lowered
    // when the arrays are allocated is what keeps them there.
    for (zk_int32 k = 0; k < n; ++k) *out++ = static_cast<zk_uint16>(pattern[k] + base);
    if (cut) *out++ = 0xFFFF;
    return out;
}

void WriteIndices(zk_uint16* out, zk_int32 count, const zk_uint16* pattern, zk_int32 length,
                  zk_int32 shapeVertices, bool cut) {
    if (out == nullptr || pattern == nullptr || length <= 0) return;
    // The base steps by the shape's vertex count, in the order the vertices were filled: particle
    // 3 of a 4-vertex shape starts at vertex 12.
    for (zk_int32 i = 0; i < count; ++i)
        out = WritePattern(out, pattern, length, static_cast<zk_uint32>(i * shapeVertices), cut);
}

void WriteSortedIndices(zk_uint16* out, const FFX::FXClusterDrawData* data, zk_int32 count,
                        const zk_uint16* pattern, zk_int32 length, zk_int32 shapeVertices,
                        const Matrix44& view, ZKKR::ZKAllocator* allocator, bool cut) {
    if (out == nullptr || pattern == nullptr || length <= 0) return;
    zk_uint32* keys = FFX::FXBillboardAppearanceSupport::SortKeys(data, count, view, allocator);
    // Without memory for the keys the cluster is still drawn, only in slot order instead of
    // sorted.
    if (keys == nullptr) {
        WriteIndices(out, count, pattern, length, shapeVertices, cut);
        return;
    }
    // The upper 16 bits of a key are the particle number. A key of 0x00050000 with 8 vertices
    // gives base 40, so only the index order changes and the vertices stay where they are.
    for (zk_int32 i = 0; i < count; ++i)
        out =
            WritePattern(out, pattern, length, (keys[i] >> 16) * static_cast<zk_uint32>(shapeVertices), cut);
    // The keys come from the caller's allocator and belong to this function, so they are freed
    // here on the one path where they exist.
    allocator->Free(keys);
}

}  // namespace SfxFxClusterAppearanceFrameDetail

void WriteListIndices(zk_uint16* out, zk_int32 count, const zk_uint16* pattern, zk_int32 length,
                      zk_int32 shapeVertices) {
    SfxFxClusterAppearanceFrameDetail::WriteIndices(out, count, pattern, length, shapeVertices, false);
}

void WriteCutStripIndices(zk_uint16* out, zk_int32 count, const zk_uint16* pattern, zk_int32 length,
                          zk_int32 shapeVertices) {
    SfxFxClusterAppearanceFrameDetail::WriteIndices(out, count, pattern, length, shapeVertices, true);
}

void WriteSortedListIndices(zk_uint16* out, const FFX::FXClusterDrawData* data, zk_int32 count,
                            const zk_uint16* pattern, zk_int32 length, zk_int32 shapeVertices,
                            const Matrix44& view, ZKKR::ZKAllocator* allocator) {
    SfxFxClusterAppearanceFrameDetail::WriteSortedIndices(out, data, count, pattern, length, shapeVertices,
                                                          view, allocator, false);
}

void WriteSortedCutStripIndices(zk_uint16* out, const FFX::FXClusterDrawData* data, zk_int32 count,
                                const zk_uint16* pattern, zk_int32 length, zk_int32 shapeVertices,
                                const Matrix44& view, ZKKR::ZKAllocator* allocator) {
    SfxFxClusterAppearanceFrameDetail::WriteSortedIndices(out, data, count, pattern, length, shapeVertices,
                                                          view, allocator, true);
}

bool SfxFxIsStripPrimitive(zk_int32 primitive) {
    // Decides between the two index forms in SfxFxDrawClusterShapes: these primitives need a cut
    // after each particle so that neighbouring shapes are not joined.
    return primitive == 2 || primitive == 4 || primitive == 5;
}

ClusterTemplateVertex* SfxFxPrepareClusterTemplate(const FFX::FXClusterDrawData* data, zk_int32 shapeVertices,
                                                   bool pivotShift) {
    const FFX::FXShapeVertex* source = FFX::FXBillboardAppearanceSupport::PrepareTemplate(shapeVertices, data);
    if (source == nullptr) return nullptr;
    // The copy lives on the temporary heap, so the caller must have a ZKTemporaryHeap scope open
    // and must not use the result after it closes.
    auto* out = static_cast<ClusterTemplateVertex*>(ZKKR::TemporaryHeapAllocateAligned(
        static_cast<zk_size_t>(shapeVertices) * sizeof(ClusterTemplateVertex), 16));
    if (out == nullptr) return nullptr;
    for (zk_int32 i = 0; i < shapeVertices; ++i) {
        const FFX::FXShapeVertex& v = source[i];
        // The values are placed by position, not by name: axisY goes ahead of axisX here, and the
        // order has to follow the members of ClusterTemplateVertex.
        out[i] = ClusterTemplateVertex{v.position[0], v.position[1], v.position[2], v.uv[0],    v.uv[1],
                                       v.normal[0],   v.normal[1],   v.normal[2],   v.axisY[0], v.axisY[1],
                                       v.axisY[2],    v.axisX[0],    v.axisX[1],    v.axisX[2], v.color[0],
                                       v.color[1],    v.color[2],    v.color[3]};
        // Moves the whole template sideways by half the cluster's x scale: a scale of 2 shifts
        // every vertex by 1. This is why the bounds need a larger radius with the pivot shift.
        if (pivotShift) out[i].x += 0.5f * data->scale[0];
    }
    return out;
}

// ---- Update

zk_int32 SfxFxClusterBirths(zk_int32 count, zk_int32 capacity, zk_int32 emitted) {
    // The births land in the cluster's free slots; the arrays have room for the capacity only.
    const zk_int32 live = count > 0 ? count : 0;
    // With 98 live in a capacity of 100, an emission of 5 gives 2 births. A count at or above the
    // capacity leaves no room, and a negative emission gives none.
    const zk_int32 room = capacity - live > 0 ? capacity - live : 0;
    return emitted <= 0 ? 0 : (emitted < room ? emitted : room);
}

zk_int32 SfxFxUpdateBillboardChannels(const FFX::FXParamBlock* block, const FFX::FXClusterDrawData* data,
                                      const zk_float32* values, zk_int32 emitted, zk_uint32* seeds,
                                      zk_float32* const* channels, const SfxFxClusterChannelCurves* curves,
                                      zk_int32 count, const zk_float32* accumulator,
                                      zk_float32 dissolveScale) {
    const zk_int32 live = data->count > 0 ? data->count : 0;
    const zk_int32 born = SfxFxClusterBirths(live, data->capacity, emitted);
    // Seeds come first because Integrate reads them for the newborn slots, which follow directly
    // after the live ones.
    FFX::FXSeedNewbornParticles(seeds, live, born);
    FFX::FXClusterChannelSet set;
    for (zk_int32 k = 0; k < count; ++k)
        set.Add(channels[k], block->RecordAt(curves[k].start), block->RecordAt(curves[k].speed));
    // Live and newborn counts are passed apart, so that newborns can start from their start curve
    // while live particles carry on from their stored angle.
    set.Integrate(live, born, data->arrays[FFX::FXClusterDrawData::kBirth], values, seeds, data->localTime,
                  data->previousLocalTime, accumulator, dissolveScale);
    // Wraps after integration, over newborns as well. It reads channels[0] to channels[2] whatever
    // count is, so the caller must always pass three pointers, null for an unused axis.
    FFX::FXWrapClusterAngles(static_cast<zk_uint32>(live + born), channels[0], channels[1], channels[2]);
    return born;
}

zk_float32 SfxFxBillboardRadius(zk_float32 width, zk_float32 height, bool pivotShift) {
    // Half the diagonal reaches the corners of a centred shape: 3 by 4 gives 2.5. A shifted shape
    // reaches further from its particle, so the full diagonal, 5, is used.
    return std::sqrt(width * width + height * height) * (pivotShift ? 1.0f : 0.5f);
}

FFX::FXBounds SfxFxBillboardBounds(const FFX::FXParamBlock* block, zk_uint32 sizeCurves, bool pivotShift,
                                   const FFX::FXClusterDrawData* data, const zk_float32* values) {
    // Each side is the product of the largest common size, the largest own size and the cluster
    // scale: 2 x 1.5 x 2 gives 6. The maxima make the bounds hold for every particle at any age.
    // Width uses the first and third size curve, height the second and fourth.
    const zk_float32 width = FFX::FXGetParamMaximum(block->RecordAt(sizeCurves), values) *
                             FFX::FXGetParamMaximum(block->RecordAt(sizeCurves + 16u), values) *
                             data->scale[0];
    const zk_float32 height = FFX::FXGetParamMaximum(block->RecordAt(sizeCurves + 8u), values) *
                              FFX::FXGetParamMaximum(block->RecordAt(sizeCurves + 24u), values) *
                              data->scale[1];
    Vector4 box[2];
    SfxFxWidenClusterBox(box, data, SfxFxBillboardRadius(width, height, pivotShift));
    return FFX::FXBounds{box[0], box[1]};
}

// ---- Draw

bool SfxFxBeginClusterDraw(SfxFxClusterDrawStart* out, void* context, const FFX::FXClusterDrawData* data,
                           zk_int32 blend, zk_float32 nearDistance, zk_float32 farDistance) {
    SfxDrawHolder* holder = SfxFxAppearanceDrawHolder(context);
    if (holder == nullptr || data == nullptr || data->count <= 0) return false;
    // With a blend mode other than 0, a colour whose top byte is 0, such as 0x00FFFFFF, ends the
    // draw here. With blend 0 that byte does not decide, so the cluster is drawn.
    if (blend != 0 && (data->colour >> 24) == 0) return false;
    // The effect's emitter parameters (lifetimes) are what the builders age the particles by.
    if (data->params == nullptr) return false;
    out->holder = holder;
    out->draw = static_cast<FX4CG::FXCGDrawContext*>(context);
    out->camera = out->draw->camera.row[3];
    // The cluster's translation sits in the w of each row, while the camera keeps its position in
    // its fourth row; the two must not be read the same way.
    out->position = Vector4{data->world.row[0].w, data->world.row[1].w, data->world.row[2].w, 1.0f};
    return !SfxFxClusterDistanceCulled(nearDistance, farDistance, out->camera, out->position);
}

bool SfxFxBeginBillboardDraw(SfxFxBillboardDrawStart* out, void* context, const FFX::FXClusterDrawData* data,
                             const FFX::FXParamBlock* block, zk_int32 blend,
                             const SfxFxBillboardDrawOffsets& at, const char* sourcePath,
                             int orientationLine) {
    if (!SfxFxBeginClusterDraw(out, context, data, blend, block->FloatAt(at.nearDistance),
                               block->FloatAt(at.farDistance)))
        return false;
    out->orientation = block->WordAt(at.orientation);
    // Parameter readers refuse types without a basis, so getting here with one means the block
    // broke that rule, and there is no basis to go on with.
    if (!SfxFxClusterOrientationBasis(&out->basis, out->orientation, out->draw->camera, data->world))
        ::ZKKR::Panic(sourcePath, orientationLine, "invalid orientationType.");
    // The extension entries stay with the block's parameter list once the block is built.
    out->extension = ClusterDrawParamList::Of(FFX::FXParamList::FromPartBlock(block));
    // The context may be null. The soft-edge setup, program selection and commit then do nothing,
    // and the buffers are still built and drawn.
    out->shader = SfxFxAppearanceShaderContext(out->draw);
    if (out->shader != nullptr && block->WordAt(at.softParticleValue) != 0)
        SfxFxSetUpSoftEdge(out->shader, out->holder, out->draw);
    auto* defaults = dynamic_cast<SfxFxDefaultShaderContext*>(out->shader);
    // Only the default shader context has the draw argument; with another context, or none, the
    // cast gives null and soft programs stay allowed.
    out->noSoft = defaults != nullptr && defaults->GetDrawArgument() != 0;
    out->target = block->WordAt(at.runTime);
    out->light = block->WordAt(at.runTime + 4u);
    out->sceneLight = block->WordAt(at.sceneLight) > 0;
    return true;
}

void SfxFxSelectBillboardProgram(const SfxFxBillboardDrawStart& start, const FFX::FXClusterDrawData* data,
                                 zk_int32 program) {
    FX4CG::FXCGShaderContextEntity* shader = start.shader;
    if (shader == nullptr) return;
    // Item and request are locals and the item points into the start record, so these pointers are
    // good only for the length of the SelectClusterProgram call.
    FX4CG::FXCGShaderDrawItem item;
    item.instance = data->instance;
    item.cameraPosition = &start.camera;
    item.position = start.position;
    // The scene-light constants come from the extension entries only when the block asks.
    if (start.sceneLight) item.params = start.extension;
    FX4CG::FXCGProgramRequest request;
    request.program = program;
    request.light = start.light;
    request.time = data->localTime;
    request.item = &item;
    shader->SelectClusterProgram(request);
    if (auto* defaults = dynamic_cast<SfxFxDefaultShaderContext*>(shader)) {
        defaults->SetPixelConstant(213, 1.0f, 1.0f, 1.0f, 1.0f);
        // The first component tells the shader about orientation 1, which includes blocks whose
        // entry was 6, since that is stored as 1.
        defaults->SetVertexConstant(221, start.orientation == 1 ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f);
    }
    shader->SetViewProjectionMatrix(start.draw->GetViewProjection());
}

void SfxFxCommitClusterShader(FX4CG::FXCGShaderContextEntity* shader, const FX4CG::FXCGDrawContext* draw,
                              zk_int32 target, zk_int32 blend) {
    if (shader == nullptr) return;
    shader->SetTargetValue(target, draw);
    shader->ApplyBlendMode(blend, draw);
    // Constants are committed last, after target and blend mode and after everything
    // SfxFxSelectBillboardProgram has set.
    shader->CommitConstants();
}

void SfxFxFillClusterInputs(ClusterBuilderInputs* in, const FFX::FXClusterDrawData* data,
                            const zk_float32* values, const FFX::FXParamBlock* block,
                            const SfxFxClusterInputOffsets& at, const zk_uint32* seeds,
                            const zk_float32* accumulator, const Vector4& eye) {
    // The inputs borrow their arrays and curve records from the cluster and the block and own
    // nothing, so both must outlive the vertex fill.
    in->birth = data->arrays[FFX::FXClusterDrawData::kBirth];
    in->positionX = data->arrays[FFX::FXClusterDrawData::kX];
    in->positionY = data->arrays[FFX::FXClusterDrawData::kY];
    in->positionZ = data->arrays[FFX::FXClusterDrawData::kZ];
    // Two seed arrays are in play: the cluster's own for lifetimes here, and the appearance's for
    // random curves in curveSeeds below, which may be null.
    in->lifetimeSeeds = data->seeds;
    in->directionX = data->arrays[FFX::FXClusterDrawData::kVelocityX];
    in->directionY = data->arrays[FFX::FXClusterDrawData::kVelocityY];
    in->directionZ = data->arrays[FFX::FXClusterDrawData::kVelocityZ];
    in->now = data->localTime;
    in->emitter = data->reference;
    // Needs data->params, which SfxFxBeginClusterDraw has already checked; filling inputs without
    // that step could read through null.
    in->lifetimeBase = data->params->lifeScale;
    in->lifetimeRange = data->params->lifeSpread;
    for (int k = 0; k < 3; ++k) in->clusterSize[k] = data->scale[k];
    // Unpacks from the lowest byte up: 0x80402010 gives 0x10, 0x20, 0x40 and 0x80.
    for (int k = 0; k < 4; ++k) in->clusterColour[k] = static_cast<zk_uint8>(data->colour >> (8 * k));
    in->curveSeeds = seeds;
    in->dissolve = accumulator;
    in->sizeCurves = block->RecordAt(at.size);
    in->colourCurves = block->RecordAt(at.colour);
    in->extraCurves = block->RecordAt(at.extraCurves);
    in->context = values;
    in->extraValues = true;
    in->dissolveFactor = block->FloatAt(at.dissolveFactor);
    in->eye = eye;
    // Used only to derive the far range and the squared near end, so the builders do not work them
    // out for each particle.
    ClusterDrawParams fade;
    fade.nearStart = block->FloatAt(at.fadeValues);
    fade.farStart = block->FloatAt(at.fadeValues + 4u);
    fade.nearEnd = block->FloatAt(at.fadeValues + 8u);
    fade.farEnd = block->FloatAt(at.fadeValues + 12u);
    in->nearStart = fade.nearStart;
    in->farStart = fade.farStart;
    in->farRange = fade.FarRange();
    in->nearEndSquared = fade.NearEndSquared();
}

void SfxFxFillBillboardInputs(ClusterBuilderInputs* in, const FFX::FXClusterDrawData* data,
                              const zk_float32* values, const FFX::FXParamBlock* block,
                              const SfxFxBillboardInputOffsets& at, const zk_uint32* seeds,
                              const zk_float32* const channels[3], const zk_float32* accumulator,
                              const SfxFxBillboardDrawStart& start) {
    SfxFxFillClusterInputs(in, data, values, block, at.common, seeds, accumulator, start.camera);
    // A null channel is passed on as it is and stands for an axis whose start and speed curves are
    // both zero.
    for (int k = 0; k < 3; ++k) in->channels[k] = channels[k];
    in->frameCurves = block->RecordAt(at.atlasOffset);
    in->atlasColumns = block->WordAt(at.atlasColumns);
    in->frameCount = block->WordAt(at.atlasFrames);
    in->sizeFlags = static_cast<zk_uint32>(block->WordAt(at.sizeFlags));
    in->directional = block->WordAt(at.directional) >= 1;
    in->basis = start.basis;
    in->fallback = start.draw->camera;
}

void SfxFxDrawClusterShapes(const SfxFxClusterDrawStart& start, const FFX::FXClusterDrawData* data,
                            ZKKR::ZKAllocator* allocator, const SfxFxClusterShapeDraw& shape,
                            SfxFxClusterShapeFill fill, const void* user) {
    zk_int32 reserved = 0;
    const zk_int32 drawn = SfxFxClusterDrawCount(data->count, data->capacity, shape.divisor, &reserved);
    const zk_int32 vertices = shape.shape;
    zk_int32 length = 0;
    zk_int32 primitive = 0;
    const zk_uint16* pattern = FFX::FXParameterUtility::GetShapeIndices(vertices, &length, &primitive);
    if (pattern == nullptr || length <= 0 || drawn <= 0) return;
    void* indexMemory = nullptr;
    void* vertexMemory = nullptr;
    // Indices cover only the drawn particles, vertices the reserved ones. With 25 drawn, 28 are
    // reserved, so a 4-vertex shape gets 112 vertices, and the last three particles are filled but
    // never referenced.
    const zk_int32 indexCount = drawn * length;
    const zk_int32 vertexCount = reserved * vertices;
    if (!AllocateDrawBuffers(start.holder, primitive, indexCount, vertexCount, shape.stride, &indexMemory,
                             &vertexMemory, allocator))
        return;
    bool built = false;
    {
        // The template is needed only for the fill; closing this scope gives its memory back
        // before the indices are written and the draw is made.
        ZKKR::ZKTemporaryHeap scope;
        const ClusterTemplateVertex* shapeTemplate =
            SfxFxPrepareClusterTemplate(data, vertices, shape.pivotShift);
        if (shapeTemplate != nullptr) {
            // Dividing by 4 loses nothing, since reserved is a multiple of four: 28 gives 7
            // groups, which fill the vertex memory exactly.
            fill(vertexMemory, shapeTemplate, vertices, reserved / 4, user);
            built = true;
        }
    }
    if (!built) {
        // Nothing to draw from: both blocks go back undrawn.
        if (indexMemory != nullptr) allocator->Free(indexMemory);
        allocator->Free(vertexMemory);
        return;
    }
    // This may be null, when the primitive needs no index memory; the index writers return at once
    // for a null target.
    auto* out = static_cast<zk_uint16*>(indexMemory);
    const bool strip = SfxFxIsStripPrimitive(primitive);
    const Matrix44& view = start.draw->view;
    // Sorting changes the order of the indices and not their number, so indexCount holds for all
    // four writers.
    if (shape.depthSort) {
        if (strip)
            WriteSortedCutStripIndices(out, data, drawn, pattern, length, vertices, view, allocator);
        else
            WriteSortedListIndices(out, data, drawn, pattern, length, vertices, view, allocator);
    } else if (strip) {
        WriteCutStripIndices(out, drawn, pattern, length, vertices);
    } else {
        WriteListIndices(out, drawn, pattern, length, vertices);
    }
    // Takes the addresses of both pointers and ends their use here: the memory is released along
    // with the draw and must not be touched afterwards.
    DrawAndReleaseDrawBuffers(start.holder, primitive, indexCount, vertexCount, shape.stride, &indexMemory,
                              &vertexMemory, allocator);
}

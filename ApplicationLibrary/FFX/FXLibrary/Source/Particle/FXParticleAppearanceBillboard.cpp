/*
 * Turns two layouts of billboard parameter lists into one common parameter block, then simulates
 * and builds the billboard from that block. Initialize sets the starting angle, Update advances it
 * and answers the bounds, and BuildVertices, which is const, reads it to place the corners. That
 * angle is the state carried from frame to frame; position, colour and sizes are worked out afresh
 * from the particle and the block. GetVertexCount and BuildVertices must pick the shape by the
 * same conditions.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearanceBillboard.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamListValues.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardAppearanceSupport.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardParamWriter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitterConverter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXDrawLightSet.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXVertexLanes.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace FFX {

namespace FXParticleAppearanceBillboardDetail {

typedef FXParticleBillboardParams P;

// Parameter families as GetParamType reports them. An optional entry of another family is replaced
// by its default and does not refuse the list.
constexpr zk_int32 kIntSequence = 3;
constexpr zk_int32 kFloatValue = 4;
constexpr zk_int32 kFloatSequence = 6;

// The layout written straight into the vertex buffer: 12 bytes of position, 12 of packed axes, 4
// of colour, 16 for the four floats and 4 at the end make 48. Reordering fields changes what the
// vertex reader sees.
struct Vertex {
    zk_float32 position[3];
    zk_uint32 axes[3];
    zk_uint32 colour;
    zk_float32 u;
    zk_float32 v;
    zk_float32 wrap;
    zk_float32 size;
    zk_uint32 unused;
};
static_assert(sizeof(Vertex) == FXParticleAppearance_Billboard::kVertexSize, "a billboard vertex is 48 bytes");

// The w is carried through Add, Sub and Scale but is not written to a vertex; Normalise resets it
// to 0.
struct V3 {
    zk_float32 x, y, z, w;
};

V3 Add(const V3& a, const V3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
V3 Sub(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
V3 Scale(const V3& a, zk_float32 s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
V3 Row(const Vector4& r) { return {r.x, r.y, r.z, r.w}; }
V3 Normalise(const V3& a) {
    V3 n{0, 0, 0, 0};
    NormalizeScalar3(&n.x, &n.y, &n.z, &a.x, &a.y, &a.z);
    return n;
}
zk_uint32 PackAxis(const V3& a) { return PackNormalScalar(a.x, a.y, a.z); }

// The entry's value object when it is of the family, else the default.
FXParam* ValueIfType(FXBillboardParamWriter& w, const FXParamList* list, zk_int32 index, zk_int32 family,
                     FXParam* fallback) {
    return FXParamListValues::GetParamType(list, index) == family ? w.Value(index) : fallback;
}

// An atlas cell number from an evaluated value: NaN is cell 0 and values past the 32-bit range
// (infinities too) saturate to its ends, so the cell and its texture coordinates stay finite.
zk_float32 CellNumber(zk_float32 f) {
    if (std::isnan(f)) return 0.0f;
    // 2147483520 is the largest float below 2^31; 2147483647 would round up to 2^31 itself.
    // Flooring makes 3.7 cell 3.
    return std::floor(std::clamp(f, -2147483648.0f, 2147483520.0f));
}

}  // namespace FXParticleAppearanceBillboardDetail

// Reads the entries into locals first, then writes them to the fixed offsets that the appearance
// reads back. Returns null when the writer does not accept the list.
void* FXBuildBillboardParamBlock59(FXParamList* list, ZKKR::ZKAllocator* allocator) {
    using namespace FXParticleAppearanceBillboardDetail;
    // Entries 0 to 17 are read; 20 to 27 and 29 are optional.
    FXBillboardParamWriter w(list, 18);
    if (!w.Ok()) return nullptr;
    FXParam* const defaultFloat = FXParameterUtility::GetDefaultFloatParam();
    const zk_float32 param17 = w.Float(17);
    const zk_int32 texture = w.Int(0);
    const zk_int32 normalTexture = w.Int(12);
    const zk_int32 orientation = w.Int(6);
    const zk_int32 renderState = w.Int(7);
    const zk_int32 uniform = w.Int(5);
    FXParam* width = w.Value(1);
    const zk_float32 f3 = w.Float(3);
    // With uniform size, entries 2 and 4 are not read, because BuildVertices then uses the width
    // for both sides.
    FXParam* height = uniform != 0 ? defaultFloat : w.Value(2);
    const zk_float32 f4 = uniform != 0 ? 0.0f : w.Float(4);
    const zk_int32 columns = w.Int(9);
    const zk_int32 cells = w.Int(10);
    // The octagon needs both counts to reach entry 29; a shorter list keeps the flag off.
    const zk_int32 octagon = list->headCount >= 30 && w.Count() > 29 ? w.Int(29) : 0;
    FXParam* cellOffset = ValueIfType(w, list, 20, kIntSequence, FXParameterUtility::GetDefaultIntParam());
    FXParam* cell = w.Value(11);
    FXParam* cameraOffset = w.Value(16);
    FXParam* birthRotation = ValueIfType(w, list, 21, kFloatSequence, defaultFloat);
    FXParam* speed = ValueIfType(w, list, 22, kFloatSequence, defaultFloat);
    // Unlike its neighbours this entry is taken whatever its family, as long as it is present and
    // not null.
    FXParam* speedRange = w.Count() > 23 && list->items[23] != nullptr ? w.Value(23) : defaultFloat;
    FXParam* u = w.Count() > 25 ? ValueIfType(w, list, 25, kFloatSequence, defaultFloat) : defaultFloat;
    FXParam* v = w.Count() > 26 ? ValueIfType(w, list, 26, kFloatSequence, defaultFloat) : defaultFloat;
    FXParam* colour = w.Value(8);
    const zk_int32 drawSetting = w.Int(13);
    const zk_int32 lightSet = w.Int(14);
    const zk_int32 shaderFlag = w.Int(15);
    const zk_float32 param27 = w.FloatOr(27, 0.0f);
    // The sign of the wrap value selects the shape: 0 or more asks for the lit five-vertex one, so
    // the default of -1 leaves the billboard unlit here.
    const zk_float32 wrap = w.Count() > 24 && FXParamListValues::GetParamType(list, 24) == kFloatValue
                                ? w.Float(24)
                                : -1.0f;
    // The shapes are only defined for these orientations; anything else in a file is refused.
    if (orientation < 0 || orientation > 5) w.Fail();

    // The entry may lie on either side of 1, so the bounds are sorted: 0.25 gives the range 0.25
    // to 1, and 3 gives 1 to 3.
    w.Ranged(P::kWidth, width, std::min(1.0f, f3), std::max(1.0f, f3));
    w.Ranged(P::kHeight, height, std::min(1.0f, f4), std::max(1.0f, f4));
    w.Record(P::kAtlasCellOffset, cellOffset);
    w.Record(P::kAtlasCell, cell);
    w.Record(P::kCameraOffset, cameraOffset);
    w.Record(P::kBirthRotation, birthRotation);
    w.Partner(P::kRotationSpeed, speedRange, speed);
    w.Record(P::kTextureU, u);
    w.Record(P::kTextureV, v);
    // One record per channel, 8 bytes apart, in the order red, green, blue, alpha. BuildVertices
    // steps through them with the same stride.
    for (zk_int32 c = 0; c < 4; ++c) w.Record(P::kColour + 8u * c, colour, c);

    w.FloatWord(P::kFrameworkValue24, param17);
    w.FloatWord(P::kReserved28, 0.0f);
    w.Word(P::kTexture, texture);
    w.Word(P::kNormalTexture, normalTexture);
    w.Word(P::kOrientation, orientation);
    w.Word(P::kRenderState, renderState);
    w.Word(P::kAtlasColumns, columns);
    w.Word(P::kAtlasCells, cells);
    w.Word(P::kDrawSetting, drawSetting);
    w.Word(P::kLightSet, lightSet);
    w.FloatWord(P::kFrameworkValue168, param27);
    w.Word(P::kShaderFlag, shaderFlag);
    w.FloatWord(P::kLightWrap, wrap);
    w.Word(P::kFlags, static_cast<zk_int32>((uniform != 0 ? P::kFlagUniformSize : 0u) |
                                            (octagon != 0 ? P::kFlagOctagon : 0u)));
    return w.Build(P::kType, P::kFixedEnd, allocator, FXParticleAppearance_Billboard::kSourcePath,
                   FXParticleAppearance_Billboard::kSizeCheckLine59);
}

// Reads the shorter layout, whose entries are numbered differently, into a block of the same type
// and fixed size as the other builder's, so the appearance needs no separate path for it.
void* FXBuildBillboardParamBlock20(FXParamList* list, ZKKR::ZKAllocator* allocator) {
    using namespace FXParticleAppearanceBillboardDetail;
    // Entries 0 to 14 are read.
    FXBillboardParamWriter w(list, 15);
    if (!w.Ok()) return nullptr;
    FXParam* const zero = FXParameterUtility::GetDefaultFloatParam();
    const zk_float32 param14 = w.Float(14);
    const zk_int32 texture = w.Int(0);
    const zk_int32 normalTexture = w.Int(9);
    const zk_int32 orientation = w.Int(3);
    const zk_int32 renderState = w.Int(4);
    const zk_int32 columns = w.Int(6);
    const zk_int32 cells = w.Int(7);
    const zk_int32 drawSetting = w.Int(10);
    const zk_int32 lightSet = w.Int(11);
    const zk_int32 shaderFlag = w.Int(12);
    if (orientation < 0 || orientation > 5) w.Fail();

    // Entry 1 is the height and entry 2 the width here, the reverse of the other layout.
    w.Record(P::kWidth, w.Value(2));
    w.Record(P::kHeight, w.Value(1));
    w.Record(P::kAtlasCell, w.Value(8));
    w.Record(P::kCameraOffset, w.Value(13));
    FXParam* colour = w.Value(5);
    for (zk_int32 c = 0; c < 4; ++c) w.Record(P::kColour + 8u * c, colour, c);
    // The slots this layout has no entry for evaluate to 0.
    for (const zk_uint32 at : {P::kBirthRotation, P::kRotationSpeed, P::kAtlasCellOffset, P::kTextureU, P::kTextureV})
        w.Record(at, zero);

    w.FloatWord(P::kFrameworkValue24, param14);
    w.FloatWord(P::kReserved28, 0.0f);
    w.Word(P::kTexture, texture);
    w.Word(P::kNormalTexture, normalTexture);
    w.Word(P::kOrientation, orientation);
    w.Word(P::kRenderState, renderState);
    w.Word(P::kAtlasColumns, columns);
    w.Word(P::kAtlasCells, cells);
    w.Word(P::kDrawSetting, drawSetting);
    w.Word(P::kLightSet, lightSet);
    w.FloatWord(P::kFrameworkValue168, 0.0f);
    w.Word(P::kShaderFlag, shaderFlag);
    // A negative wrap together with flags of 0 means that blocks from this layout are drawn with
    // four vertices.
    w.FloatWord(P::kLightWrap, -1.0f);
    w.Word(P::kFlags, 0);
    return w.Build(P::kType, P::kFixedEnd, allocator, FXParticleAppearance_Billboard::kSourcePath,
                   FXParticleAppearance_Billboard::kSizeCheckLine20);
}

FXParticleAppearance_Billboard::~FXParticleAppearance_Billboard() = default;

// Brings an angle into the range from -pi to pi by removing whole turns. For 4 the turn count is
// trunc(7.1416 / 6.2832) = 1, giving -2.2832; for 3 it is 0 and the angle stays as it is.
zk_float32 FXParticleAppearance_Billboard::WrapAngle(zk_float32 x) {
    const zk_float32 pi = 3.1415927f;
    const zk_float32 twoPi = 6.2831855f;
    // Half a turn with the angle's own sign makes the truncation round to the nearest whole turn,
    // for negative angles as well.
    const double c = std::signbit(x) ? -static_cast<double>(pi) : static_cast<double>(pi);
    // Kept as a double: a huge or NaN angle has no integer turn count to convert to.
    const double n = std::trunc((static_cast<double>(x) + c) / static_cast<double>(twoPi));
    return static_cast<zk_float32>(static_cast<double>(x) - n * static_cast<double>(twoPi));
}

// Sets the starting angle from the birth rotation at time 0. Every path answers true; without a
// particle the angle is 0.
bool FXParticleAppearance_Billboard::Initialize(const FXParticleDrawData* particle) {
    typedef FXParticleBillboardParams P;
    m_rotation = 0.0f;
    if (particle == nullptr) return true;
    zk_uint32 state = particle->seed;
    // No instance supplies runtime values yet: a runtime-scaled rotation reads a scale of 1.
    ZKKR::ZKTemporaryHeap scope;
    zk_float32* ones = nullptr;
    if (m_block->runtimeCount > 0) {
        ones = static_cast<zk_float32*>(
            ZKKR::TemporaryHeapAllocateAligned(static_cast<zk_size_t>(m_block->runtimeCount) * sizeof(zk_float32), 16));
        // When the scratch array cannot be had, the angle stays 0 and the start still counts as a
        // success.
        if (ones == nullptr) return true;
        std::fill(ones, ones + m_block->runtimeCount, 1.0f);
    }
    m_rotation = FXEvaluateParam(m_block->RecordAt(P::kBirthRotation), 0.0f, ones, &state);
    return true;
}

// Advances the angle and answers the particle's bounds grown by a radius. It does not write
// previousLocalTime, so the caller has to move that on between updates, or the same time step is
// added again.
FXBounds FXParticleAppearance_Billboard::Update(FXParticleDrawData* particle, const zk_float32* values) {
    typedef FXParticleBillboardParams P;
    const zk_float32 t = particle->localTime;
    const zk_float32 dt = t - particle->previousLocalTime;
    zk_uint32 state = particle->seed;
    // An angle of 3.1 with speed 0.2 over a step of 0.5 becomes 3.2 and wraps to about -3.083.
    // Wrapping each time keeps the float small, and so precise, on long-lived particles.
    m_rotation = WrapAngle(m_rotation + FXEvaluateParam(m_block->RecordAt(P::kRotationSpeed), t, values, &state) * dt);
    // The bounds use the curves' maxima and not their values at t, so the radius does not follow
    // the size animation.
    const zk_float32 w = FXGetParamMaximum(m_block->RecordAt(P::kWidth), values) * particle->scale[0];
    const zk_float32 h = FXGetParamMaximum(m_block->RecordAt(P::kHeight), values) * particle->scale[1];
    // Half the diagonal does not depend on the current angle: maxima of 3 and 4 give 2.5.
    const zk_float32 r = std::sqrt(w * w + h * h) * 0.5f;
    return FXBillboardAppearanceSupport::Grow(particle->bounds, r);
}

// Nothing to move: BuildVertices reads the position from the particle's world matrix, and the kept
// angle is relative to the orientation matrix.
void FXParticleAppearance_Billboard::ApplyMatrix(FXParticleDrawData*, const Matrix34&) {}

zk_int32 FXParticleAppearance_Billboard::GetVertexCount() const {
    typedef FXParticleBillboardParams P;
    // The lit shape wins over the octagon flag, as it does in BuildVertices. If the two tests
    // drift apart, the number of vertices written no longer matches the count given here.
    if (m_block->WordAt(P::kNormalTexture) == 0 && m_block->FloatAt(P::kLightWrap) >= 0.0f) return 5;
    return (static_cast<zk_uint32>(m_block->WordAt(P::kFlags)) & P::kFlagOctagon) != 0 ? 8 : 4;
}

// Writes GetVertexCount() vertices to the buffer, which must have room for them at kVertexSize
// bytes each. The angle comes from the last Update or Initialize.
void FXParticleAppearance_Billboard::BuildVertices(void* vertices, const FXParticleDrawData* particle,
                                                   const zk_float32* values, const Matrix44& camera,
                                                   const FXDrawLightSet& light) const {
    using namespace FXParticleAppearanceBillboardDetail;
    // A local copy of the seed, so each call starts from the same state and the particle's own
    // seed is untouched. The evaluations below share it by address, so keep their order when
    // editing.
    zk_uint32 state = particle->seed;
    const zk_float32 t = particle->localTime;

    // 2. The orientation.
    Matrix44 o;
    if (!FXBillboardAppearanceSupport::OrientationMatrix(&o, m_block->WordAt(P::kOrientation), camera,
                                                         particle->world))
        ::ZKKR::Panic(kSourcePath, kOrientationLine, "invalid orientationType.");

    // 3, 4. Particle colour, sizes and the offset towards the camera.
    const zk_uint32 pc = particle->colour;
    // The packed colour holds alpha in the top byte, then red, green and blue: 0x80FF0000 unpacks
    // to red 1, green 0, blue 0 and alpha about 0.502.
    const zk_float32 c[4] = {static_cast<zk_float32>((pc >> 16) & 0xFFu) / 255.0f,
                             static_cast<zk_float32>((pc >> 8) & 0xFFu) / 255.0f,
                             static_cast<zk_float32>(pc & 0xFFu) / 255.0f,
                             static_cast<zk_float32>((pc >> 24) & 0xFFu) / 255.0f};
    const zk_uint32 flags = static_cast<zk_uint32>(m_block->WordAt(P::kFlags));
    const zk_float32 width = FXEvaluateParam(m_block->RecordAt(P::kWidth), t, values, &state) * particle->scale[0];
    // The uniform height copies the finished width, so scale[1] has no effect: a width of 2 with
    // scale[0] of 1.5 gives 3 by 3.
    const zk_float32 height = (flags & P::kFlagUniformSize) != 0
                                  ? width
                                  : FXEvaluateParam(m_block->RecordAt(P::kHeight), t, values, &state) *
                                        particle->scale[1];
    const zk_float32 offset = FXEvaluateParam(m_block->RecordAt(P::kCameraOffset), t, values, &state);

    // 5. R = Rz(rotation) · O.
    const zk_float32 cs = std::cos(m_rotation);
    const zk_float32 sn = std::sin(m_rotation);
    const V3 o0 = Row(o.row[0]), o1 = Row(o.row[1]);
    // Turns the first two axes within the billboard's plane and leaves the third alone. At a
    // quarter turn xr becomes o1 and yr becomes -o0.
    const V3 xr = Add(Scale(o0, cs), Scale(o1, sn));
    const V3 yr = Add(Scale(o0, -sn), Scale(o1, cs));
    const V3 zr = Row(o.row[2]);

    // 6. The texture rectangle.
    zk_float32 uMin = 0.0f, uMax = 1.0f, vMin = 0.0f, vMax = 1.0f;
    const FXParamRecord* uRecord = m_block->RecordAt(P::kTextureU);
    const FXParamRecord* vRecord = m_block->RecordAt(P::kTextureV);
    const zk_int32 columns = m_block->WordAt(P::kAtlasColumns);
    const zk_int32 cellCount = m_block->WordAt(P::kAtlasCells);
    // Texture curves take precedence over the atlas: if either is not the zero curve, the
    // rectangle is one full texture wide and high, shifted by their values, so u = 0.25 spans 0.25
    // to 1.25.
    if (uRecord->type != kCurveZero || vRecord->type != kCurveZero) {
        uMin = FXEvaluateParam(uRecord, t, values, &state);
        vMin = FXEvaluateParam(vRecord, t, values, &state);
        uMax = uMin + 1.0f;
        vMax = vMin + 1.0f;
    } else if (cellCount > 1 && columns > 0) {
        // No columns would divide by zero: such an atlas is drawn as one cell.
        const zk_float32 cols = static_cast<zk_float32>(columns);
        const zk_float32 cells = static_cast<zk_float32>(cellCount);
        // Rounded up so that a partly filled last row counts: 10 cells in 4 columns make 3 rows.
        const zk_float32 rows = std::ceil(cells / cols);
        const zk_float32 f = FXEvaluateParam(m_block->RecordAt(P::kAtlasCell), t, values, &state);
        // The offset is evaluated at time 0, so it does not follow the particle's age as the cell
        // curve does.
        const zk_float32 g = f + FXEvaluateParam(m_block->RecordAt(P::kAtlasCellOffset), 0.0f, values, &state);
        // Cell numbers past the end start over. With 10 cells in 4 columns, 16.6 becomes 16, then
        // 6, which is row 1, column 2: u from 0.5 to 0.75 and v from 1/3 to 2/3.
        const zk_float32 n = std::fmod(CellNumber(g), cells);
        const zk_float32 row = std::floor(n / cols);
        const zk_float32 col = n - row * cols;
        uMin = col * (1.0f / cols);
        uMax = uMin + 1.0f / cols;
        vMin = row * (1.0f / rows);
        vMax = vMin + 1.0f / rows;
    }

    // 7, 8. Tint and the per-vertex constants.
    zk_float32 tint[4];
    for (int k = 0; k < 4; ++k)
        tint[k] = FXEvaluateParam(m_block->RecordAt(P::kColour + 8u * k), t, values, &state) * c[k];
    const zk_float32 wrap = m_block->FloatAt(P::kLightWrap);
    const zk_float32 size = (width + height) * 0.5f;
    const bool axes = m_block->WordAt(P::kNormalTexture) != 0;

    // 9. Position, moved towards the eye.
    const Matrix34& m = particle->world;
    // The world matrix keeps its translation in the w of each row, whereas the camera matrix below
    // keeps the eye in row 3.
    V3 p{m.row[0].w, m.row[1].w, m.row[2].w, 0.0f};
    // An offset of 0 or less leaves the position unchanged.
    if (offset > 0.0f) {
        const V3 eye = Row(camera.row[3]);
        V3 d = Scale(Normalise(Sub(eye, p)), offset);
        d.w = 0.0f;
        p = Add(p, d);
    }

    // 10. Half axes.
    const V3 a = Scale(xr, width / 2.0f);
    const V3 b = Scale(yr, height / 2.0f);
    // The sum and difference of the half axes reach all four corners. With a = (1, 0) and b = (0,
    // 2), s is (1, 2) and d is (1, -2), so p - d is the corner at (-1, 2).
    const V3 s = Add(a, b);
    const V3 d = Sub(a, b);

    auto* out = static_cast<Vertex*>(vertices);
    // Fills what all shapes share. The axes are zeroed first, since only billboards with a normal
    // texture fill them in at the end.
    auto put = [&](int i, const V3& pos, zk_float32 u, zk_float32 v, zk_uint32 colour) {
        Vertex& x = out[i];
        x.position[0] = pos.x;
        x.position[1] = pos.y;
        x.position[2] = pos.z;
        x.axes[0] = x.axes[1] = x.axes[2] = 0;
        x.colour = colour;
        x.u = u;
        x.v = v;
        x.wrap = wrap;
        x.size = size;
    };

    // 11. The shape.
    if (!axes && wrap >= 0.0f) {
        // The centre comes first, then the corners in the same order as the plain quad below.
        const V3 positions[5] = {p, Sub(p, d), Add(p, s), Sub(p, s), Add(p, d)};
        const V3 X = Normalise(xr);
        const V3 Y = Normalise(yr);
        const V3 N = Normalise(Scale(zr, -1.0f));
        // Each corner's normal leans outward along its own diagonal, so light varies across the
        // flat card as it would on a rounded surface.
        const V3 normals[5] = {N, Normalise(Sub(N, Sub(X, Y))), Normalise(Add(N, Add(X, Y))),
                               Normalise(Sub(N, Add(X, Y))), Normalise(Add(N, Sub(X, Y)))};
        const zk_float32 us[5] = {(uMin + uMax) / 2.0f, uMin, uMax, uMin, uMax};
        const zk_float32 vs[5] = {(vMin + vMax) / 2.0f, vMin, vMin, vMax, vMax};
        const Vector4& L = light.direction;
        const Vector4& k0 = light.colours[0];
        const Vector4& k1 = light.colours[1];
        const Vector4& k2 = light.colours[2];
        for (int i = 0; i < 5; ++i) {
            const V3& n = normals[i];
            const zk_float32 dot = n.x * L.x + n.y * L.y + n.z * L.z;
            // Wrap lifts the light on faces turned away: a dot of -0.5 gives 0 at wrap 0 and 0.25
            // at wrap 0.5, while wrap 1 gives 1 for any direction.
            const zk_float32 k = std::clamp(dot * (1.0f - wrap) + wrap, 0.0f, 1.0f);
            const zk_float32 lit[4] = {k * k2.x + k0.x + k1.x, k * k2.y + (1.0f + n.y) * k0.y + k1.y,
                                       k * k2.z + k0.z + k1.z, k * k2.w + k0.w + k1.w};
            const zk_float32 r = tint[0] * lit[0], g = tint[1] * lit[1], bl = tint[2] * lit[2], al = tint[3] * lit[3];
            put(i, positions[i], us[i], vs[i], PackColorScalar(&r, &g, &bl, &al));
        }
        return;
    }
    // Without per-vertex light one packed colour serves every corner.
    const zk_uint32 colour = PackColorScalar(&tint[0], &tint[1], &tint[2], &tint[3]);
    zk_int32 count = 4;
    if ((flags & P::kFlagOctagon) != 0) {
        const FXShapeVertex* shape = FXParameterUtility::GetShapeVertices(8);
        count = 8;
        for (int i = 0; i < 8; ++i) {
            const FXShapeVertex& sv = shape[i];
            // The shape's x and y are fractions of the width and height along the turned axes.
            const V3 local = Add(Add(Scale(xr, sv.position[0] * width), Scale(yr, sv.position[1] * height)),
                                 Scale(zr, sv.position[2]));
            // The shape's texture coordinates are mapped into the chosen rectangle: 0.5 in a cell
            // from 0.5 to 0.75 becomes 0.625.
            put(i, Add(local, p), sv.uv[0] * (uMax - uMin) + uMin, sv.uv[1] * (vMax - vMin) + vMin, colour);
        }
    } else {
        put(0, Sub(p, d), uMin, vMin, colour);
        put(1, Add(p, s), uMax, vMin, colour);
        put(2, Sub(p, s), uMin, vMax, colour);
        put(3, Add(p, d), uMax, vMax, colour);
    }
    if (!axes) return;
    // This is the cross product yr × xr, so it points against zr for a right-handed set of axes:
    // xr along +x and yr along +y give -z, matching the direction of N in the lit shape.
    const V3 normal{yr.y * xr.z - xr.y * yr.z, xr.x * yr.z - yr.x * xr.z, yr.x * xr.y - yr.y * xr.x, 0.0f};
    // The card is flat, so its vertices share one set of axes; count is 4 or 8, as just written.
    for (zk_int32 i = 0; i < count; ++i) {
        out[i].axes[0] = PackAxis(normal);
        out[i].axes[1] = PackAxis(yr);
        out[i].axes[2] = PackAxis(xr);
    }
}

}  // namespace FFX

/*
 * Writes the model definition's parameter block and keeps the per-particle angles, extra channels
 * and seeds that go with it. Initialize reads the block to decide which arrays exist; a null array
 * means that the channel stays at zero or that nothing is random. Update seeds the newborn,
 * integrates the channels, wraps the angles, turns the newborn along their velocity if asked, and
 * finally gets the box from GetBounds. It takes data->count as the number of older particles, with
 * the newborn in the slots right after them. FXLookRotation and FXEulerFromMatrixXZY work as a
 * pair that turns a direction into the three angles stored here.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceModel.h"

#include <cmath>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXThreadRandom.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardAppearanceSupport.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardParamWriter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterChannels.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"

namespace FFX {

namespace FXClusterAppearanceModelDetail {

typedef FXClusterModelParams P;

// A speed up to this value counts as rest, which also keeps the division by the length away from
// zero.
constexpr zk_float32 kEpsilon = 1.1920929e-07f;

// Initial value and rate records of the angle channels and the two extra channels.
constexpr zk_uint32 kAngleRecords[3][2] = {{P::kAngleX, P::kRateX}, {P::kAngleY, P::kRateY}, {P::kAngleZ, P::kRateZ}};
constexpr zk_uint32 kChannelRecords[2][2] = {{P::kChannel4, P::kChannel4Rate}, {P::kChannel5, P::kChannel5Rate}};

// Tests the curve type alone: a constant curve whose value happens to be 0 does not count as zero
// here and still gets its array.
bool IsZero(const FXParamBlock* block, zk_uint32 at) { return block->RecordAt(at)->type == kCurveZero; }

zk_float32* AllocateArray(ZKKR::ZKAllocator* allocator, zk_size_t bytes) {
    return static_cast<zk_float32*>(allocator->AllocateAligned(bytes, 16));
}

}  // namespace FXClusterAppearanceModelDetail

void* FXBuildClusterModelParamBlock(FXParamList* list, FXClusterCommonParams* common, ZKKR::ZKAllocator* allocator) {
    typedef FXClusterModelParams P;
    typedef FXClusterAppearance_Model A;
    FXBillboardParamWriter w(list, A::kRequiredEntries);
    if (common == nullptr) w.Fail();
    // Has to return before common->square is read, as common may be null.
    if (!w.Ok()) return nullptr;
    // The entries are read in the file's order: a scalar entry with a range draws as it is read.
    FXParam* spread = w.Value(2);
    const zk_int32 param21 = w.Int(21);
    const zk_float32 param32 = w.Float(32);
    const zk_int32 model = w.Int(1);
    const zk_int32 orientation = w.Int(23);
    const zk_int32 param28 = w.Int(28);
    const zk_int32 param22 = w.Int(22);
    const zk_int32 param33 = w.Int(33);
    const bool uniform = common->square != 0;
    // With a uniform size the y and z records get the default parameter in place of the common
    // height and depth. The flag written to kUniformSize below tells Update to use the x size for
    // all three axes.
    FXParam* sizeY = uniform ? FXParameterUtility::GetDefaultFloatParam() : common->height;
    FXParam* sizeZ = uniform ? FXParameterUtility::GetDefaultFloatParam() : common->depth;
    w.Record(P::kSizeX, common->width);
    w.Record(P::kSizeY, sizeY);
    w.Record(P::kSizeZ, sizeZ);
    w.Record(P::kScaleX, w.Value(3));
    w.Record(P::kScaleY, w.Value(4));
    w.Record(P::kScaleZ, w.Value(5));
    w.Record(P::kAngleX, w.Value(14));
    w.Record(P::kAngleY, w.Value(15));
    w.Record(P::kAngleZ, w.Value(16));
    w.Partner(P::kRateX, w.Value(9), w.Value(8));
    w.Partner(P::kRateY, w.Value(11), w.Value(10));
    w.Partner(P::kRateZ, w.Value(13), w.Value(12));
    w.Record(P::kParam20, w.Value(20));
    w.Record(P::kParam19, w.Value(19));
    w.Record(P::kChannel4, w.Value(26));
    w.Record(P::kChannel5, w.Value(27));
    w.Record(P::kChannel4Rate, w.Value(24));
    w.Record(P::kChannel5Rate, w.Value(25));
    for (zk_int32 c = 0; c < 4; ++c) w.Record(P::kColour + 8u * c, common->colour, c);
    for (zk_int32 c = 0; c < 4; ++c) w.Partner(P::kColourFactor + 8u * c, w.Value(7), w.Value(6), c);

    w.SpreadBounds(spread);
    w.Word(P::kParam21, param21);
    w.FloatWord(P::kParam32, param32);
    w.Word(P::kModel, model);
    w.Word(P::kOrientation, orientation);
    w.Word(P::kParam28, param28);
    w.Word(P::kParam22, param22);
    w.Word(P::kParam33, param33);
    w.Word(P::kParam17, w.Int(17));
    w.Word(P::kParam18, w.Int(18));
    w.Word(P::kParam29, w.Int(29));
    w.Word(P::kParam30, w.Int(30));
    w.Word(P::kParam31, w.Int(31));
    w.FloatWord(P::kParam36, w.Float(36));
    w.Word(P::kUniformSize, uniform ? 1 : 0);
    return w.Build(P::kType, P::kFixedEnd, allocator, A::kSourcePath, A::kSizeCheckLine);
}

// Expects n to be of unit length, since the tests on n.y compare it with a cosine.
void FXLookRotation(Matrix44* out, const Vector4& n) {
    Vector4 up{0.0f, 1.0f, 0.0f, 0.0f};
    // Within about 8 degrees of the vertical (the cosine of 8.1 degrees is 0.99) the usual up
    // vector is nearly parallel to n, and their cross product would be too short to give a side
    // axis. An up vector along z is used there instead: for n = (0, 1, 0) it is (0, 0, -1).
    if (n.y > 0.99f) up = {0.0f, 0.0f, -1.0f, 0.0f};
    if (n.y < -0.99f) up = {0.0f, 0.0f, 1.0f, 0.0f};
    // The view from the origin towards n holds the axes as columns; its inverse holds them as rows.
    const Vector4 eye{0.0f, 0.0f, 0.0f, 1.0f};
    Matrix44 view;
    Matrix44::LookAt(&view, &eye, &n, &up);
    Matrix44::InverseRigid(out, &view);
}

// Peels the rotation apart from the right: the y turn is found in row 0 and undone, then the z
// turn, and what is left is the x turn, read from row 1. The order of the steps is tied to the
// product Rx · Rz · Ry.
void FXEulerFromMatrixXZY(const Matrix44& m, zk_float32* ax, zk_float32* ay, zk_float32* az) {
    Matrix44 r = m;
    Matrix44 turn;
    // Row 0 is not affected by the x turn and equals (cos z · cos y, sin z, -cos z · sin y), hence
    // the minus sign. For a row 0 of (0, 0, -1), atan2 gives -pi/2 and y becomes pi/2.
    const zk_float32 y = -std::atan2(r.row[0].z, r.row[0].x);
    MatrixRotationY(&turn, -y);
    r.MultiplyInPlace(&turn);
    // With the y turn undone, row 0 is (cos z, sin z, 0) and its x is not negative, so z stays
    // within -pi/2 to pi/2, apart from rounding.
    const zk_float32 z = std::atan2(r.row[0].y, r.row[0].x);
    MatrixRotationZ(&turn, -z);
    r.MultiplyInPlace(&turn);
    *ax = std::atan2(r.row[1].z, r.row[1].y);
    *ay = y;
    *az = z;
}

// The arrays are separate allocations and some may be null, because the block did not need them or
// because Initialize stopped halfway; each one present is freed on its own.
FXClusterAppearance_Model::~FXClusterAppearance_Model() {
    if (m_allocator == nullptr) return;
    for (zk_float32* a : m_angles)
        if (a != nullptr) m_allocator->Free(a);
    for (zk_float32* c : m_channels)
        if (c != nullptr) m_allocator->Free(c);
    if (m_seeds != nullptr) m_allocator->Free(m_seeds);
}

bool FXClusterAppearance_Model::Initialize(FXClusterDrawData* data, ZKKR::ZKAllocator* allocator) {
    using namespace FXClusterAppearanceModelDetail;
    if (data == nullptr || allocator == nullptr) return false;
    m_allocator = allocator;
    const zk_size_t bytes = FXBillboardAppearanceSupport::ArrayBytes(data->capacity);
    // In this mode all three angle arrays are allocated even if their records are zero, because
    // Update adds the turn to each of them without a null test.
    const bool turned = m_block->WordAt(P::kOrientation) == P::kOrientationAlongVelocity;
    for (int k = 0; k < 3; ++k) {
        if (!turned && IsZero(m_block, kAngleRecords[k][0]) && IsZero(m_block, kAngleRecords[k][1])) continue;
        m_angles[k] = AllocateArray(allocator, bytes);
        if (m_angles[k] == nullptr) return false;
    }
    for (int k = 0; k < 2; ++k) {
        // The array is left out only when both the start and the rate are zero; a channel that
        // starts at zero but has a rate still needs its own value per particle.
        if (IsZero(m_block, kChannelRecords[k][0]) && IsZero(m_block, kChannelRecords[k][1])) continue;
        m_channels[k] = AllocateArray(allocator, bytes);
        if (m_channels[k] == nullptr) return false;
    }
    bool random = false;
    // Every 8 bytes from size x to the last colour factor is a record, but for the two words at 160.
    for (zk_uint32 at = P::kSizeX; at <= P::kColourFactor + 24u; at += 8u)
        if (at != P::kParam17 && FXParameterUtility::IsRandom(m_block->RecordAt(at))) random = true;
    // Without seeds m_seeds stays null, which is a normal state and not a failure.
    if (!random) return true;
    m_seeds = static_cast<zk_uint32*>(allocator->AllocateAligned(bytes, 16));
    return m_seeds != nullptr;
}

// Each array that exists must be copied here, otherwise the particle in slot to would go on with
// another particle's angles, channels or seed.
void FXClusterAppearance_Model::MoveParticle(zk_int32 to, zk_int32 from) {
    for (zk_float32* a : m_angles)
        if (a != nullptr) a[to] = a[from];
    for (zk_float32* c : m_channels)
        if (c != nullptr) c[to] = c[from];
    if (m_seeds != nullptr) m_seeds[to] = m_seeds[from];
}

FXBounds FXClusterAppearance_Model::Update(FXClusterDrawData* data, const zk_float32* values, zk_int32 emitted) {
    using namespace FXClusterAppearanceModelDetail;
    // The count does not yet include the newborn: with 10 older particles and 3 emitted, the
    // newborn are slots 10 to 12. A negative emitted value is taken as 0.
    const zk_int32 oldCount = data->count;
    const zk_int32 newCount = emitted > 0 ? emitted : 0;
    // Seeds come first because Integrate below is given them along with the records.
    FXSeedNewbornParticles(m_seeds, oldCount, newCount);
    FXClusterChannelSet set;
    for (int k = 0; k < 3; ++k)
        set.Add(m_angles[k], m_block->RecordAt(kAngleRecords[k][0]), m_block->RecordAt(kAngleRecords[k][1]));
    for (int k = 0; k < 2; ++k)
        set.Add(m_channels[k], m_block->RecordAt(kChannelRecords[k][0]), m_block->RecordAt(kChannelRecords[k][1]));
    set.Integrate(oldCount, newCount, data->arrays[FXClusterDrawData::kBirth], values, m_seeds, data->localTime,
                  data->previousLocalTime);
    FXWrapClusterAngles(static_cast<zk_uint32>(oldCount + newCount), m_angles[0], m_angles[1], m_angles[2]);

    // Turned after the wrap: a newborn's angle may lie outside -pi..pi until the next update.
    if (m_block->WordAt(P::kOrientation) == P::kOrientationAlongVelocity) {
        // The newborn's velocities must already be in the arrays at this point. Older particles
        // are not turned again, so a later change of course does not alter their angles.
        const zk_float32* vx = data->arrays[FXClusterDrawData::kVelocityX];
        const zk_float32* vy = data->arrays[FXClusterDrawData::kVelocityY];
        const zk_float32* vz = data->arrays[FXClusterDrawData::kVelocityZ];
        for (zk_int32 i = oldCount; i < oldCount + newCount; ++i) {
            // A velocity of (3, 0, 4) has length 5 and gives the unit direction (0.6, 0, 0.8) that
            // FXLookRotation needs.
            const zk_float32 length = std::sqrt(vx[i] * vx[i] + vy[i] * vy[i] + vz[i] * vz[i]);
            // A particle at rest (or with a velocity that is not a number) keeps its angles.
            if (!(std::fabs(length) > kEpsilon)) continue;
            const Vector4 direction{vx[i] / length, vy[i] / length, vz[i] / length, 0.0f};
            Matrix44 m;
            FXLookRotation(&m, direction);
            zk_float32 ax, ay, az;
            FXEulerFromMatrixXZY(m, &ax, &ay, &az);
            // The turn is added to the angles the channels have just received, so the angle
            // parameters act as an offset from the direction of motion.
            m_angles[0][i] += ax;
            m_angles[1][i] += ay;
            m_angles[2][i] += az;
        }
    }

    // The sizes are upper limits built from the parameters' maxima, not the present size of a
    // particle. A size of 2, a scale of 1.5 and a cluster scale of 2 give 6.
    const zk_float32 sx = FXGetParamMaximum(m_block->RecordAt(P::kSizeX), values) *
                          FXGetParamMaximum(m_block->RecordAt(P::kScaleX), values) * data->scale[0];
    zk_float32 sy = sx;
    zk_float32 sz = sx;
    // In the uniform case y and z keep sx, including the cluster's x scale; the cluster's y and z
    // scales are then not used.
    if (m_block->WordAt(P::kUniformSize) == 0) {
        sy = FXGetParamMaximum(m_block->RecordAt(P::kSizeY), values) *
             FXGetParamMaximum(m_block->RecordAt(P::kScaleY), values) * data->scale[1];
        sz = FXGetParamMaximum(m_block->RecordAt(P::kSizeZ), values) *
             FXGetParamMaximum(m_block->RecordAt(P::kScaleZ), values) * data->scale[2];
    }
    FXBounds box = GetBounds(data->bounds.minimum, data->bounds.maximum, data->reference, sx, sy, sz);
    // Both corners are marked as points, whatever w the overriding GetBounds left in them.
    box.minimum.w = 1.0f;
    box.maximum.w = 1.0f;
    return box;
}

}  // namespace FFX

/*
 * Turns editable light and fog settings into Direct3D 9 shader constants. Setters and map rows
 * change the live fields, Latch copies them into a second set, and Apply or Record puts that copy
 * into scratch memory for a callback that writes the registers. An edit therefore reaches the
 * shaders only after the next latch. The tables allocate the records as one array; Bind gives each
 * light record its table and index, which Latch needs to find record 0.
 */
#include "Framework/Source/Draw/System/SceneLightRecord.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Context/RenderUtilities.h"

namespace SceneLightRecordDetail {

constexpr zk_float32 kDegreesToRadians = 3.14159265358979323846f / 180.0f;
// The callbacks' value: no texture is bound behind the context's back.
void* const kCallbackData = reinterpret_cast<void*>(static_cast<zk_uintptr>(1));

// Copying the bytes works at any alignment, which a cast pointer into a row would not; the value
// is taken in the machine's own byte order.
zk_float32 ReadFloat(const zk_uint8* at) {
    zk_float32 value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

zk_int32 ReadInt(const zk_uint8* at) {
    zk_int32 value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// A light row colour: three bytes over 255 and the fourth over 10 as the intensity.
Vector4 RowColour(const zk_uint8* at) {
    // Bytes 255, 128, 0, 10 give 1.0, about 0.502, 0.0 and intensity 1.0; the largest intensity is
    // 25.5.
    return Vector4{at[0] / 255.0f, at[1] / 255.0f, at[2] / 255.0f, at[3] / 10.0f};
}

// A light-node colour: three bytes over 255 and the float at offset w as the intensity.
Vector4 NodeColour(const zk_uint8* row, zk_size_t rgb, zk_size_t w) {
    return Vector4{row[rgb] / 255.0f, row[rgb + 1] / 255.0f, row[rgb + 2] / 255.0f, ReadFloat(row + w)};
}

// SquareColor scaled, all four components, by the colour's own w.
Vector4 LinearColour(const Vector4& colour) {
    // The intensity multiplies w as well, so a colour with w 0 contributes nothing at all.
    const Vector4 square = RenderUtilities::SquareColor(colour);
    return Vector4{square.x * colour.w, square.y * colour.w, square.z * colour.w, square.w * colour.w};
}

Vector4 Add(const Vector4& a, const Vector4& b) { return Vector4{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
Vector4 Half(const Vector4& a) { return Vector4{a.x * 0.5f, a.y * 0.5f, a.z * 0.5f, a.w * 0.5f}; }

// The direction turned half a turn about Y (x and z negated), then by the camera's rotation.
Vector4 TurnByCamera(const Vector4& direction, const Matrix44& camera) {
    // For example (0.6, 0, 0.8) becomes (-0.6, 0, -0.8). With w at 0 the matrix's translation adds
    // nothing to a direction.
    const Vector4 turned{-direction.x, direction.y, -direction.z, 0.0f};
    Vector4 out;
    Vector4::Transform(&out, &turned, &camera);
    return out;
}

// (0, 0, -1) turned by roll about Z, then pitch about X, then yaw about Y (radians).
Vector4 NodeDirection(zk_float32 pitch, zk_float32 yaw, zk_float32 roll) {
    Vector4 sines, cosines;
    // A quaternion is built from half angles. A yaw of 90 degrees alone gives qy = qw = 0.7071,
    // hence tx = -1.4142 and the direction (-1, 0, 0). Roll alone changes nothing, since it turns
    // the start vector about its own axis.
    VectorSinCos(Vector4{pitch * 0.5f, yaw * 0.5f, roll * 0.5f, 0.0f}, &sines, &cosines);
    const zk_float32 sp = sines.x, sy = sines.y, sr = sines.z;
    const zk_float32 cp = cosines.x, cy = cosines.y, cr = cosines.z;
    const zk_float32 qx = cr * sp * cy + sr * cp * sy;
    const zk_float32 qy = cr * cp * sy - sr * sp * cy;
    const zk_float32 qz = sr * cp * cy - cr * sp * sy;
    const zk_float32 qw = cr * cp * cy + sr * sp * sy;
    // v' = v + 2w (q × v) + 2 q × (q × v) with v = (0, 0, -1).
    const zk_float32 vx = 0.0f, vy = 0.0f, vz = -1.0f;
    const zk_float32 tx = 2.0f * (qy * vz - qz * vy);
    const zk_float32 ty = 2.0f * (qz * vx - qx * vz);
    const zk_float32 tz = 2.0f * (qx * vy - qy * vx);
    return Normalize3(Vector4{vx + qw * tx + (qy * tz - qz * ty), vy + qw * ty + (qz * tx - qx * tz),
                              vz + qw * tz + (qx * ty - qy * tx), 0.0f});
}

IDirect3DDevice9* NativeDevice(const DrawDeviceRecord* record) {
    // Null when there is no record or no device; the callbacks then return without writing a
    // register.
    return record != nullptr && record->device != nullptr ? record->device->GetD3DDevice() : nullptr;
}

}  // namespace SceneLightRecordDetail

Vector4 Normalize3(const Vector4& vector) {
    const zk_float32 squared = vector.x * vector.x + vector.y * vector.y + vector.z * vector.z;
    // Avoids dividing by zero. Components so small that their squares underflow to 0 end here too.
    if (squared == 0.0f) return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    // A component of 2e19 squares to 4e38, past the float range. The result is then NaN
    // throughout, not the zeros that dividing by infinity would give.
    if (std::isinf(squared)) {
        const zk_float32 nan = std::numeric_limits<zk_float32>::quiet_NaN();
        return Vector4{nan, nan, nan, nan};
    }
    const zk_float32 length = std::sqrt(squared);
    return Vector4{vector.x / length, vector.y / length, vector.z / length, 0.0f};
}

Vector4 DirectionFromAngles(zk_float32 angleX, zk_float32 angleY) {
    // Angles of 0 give (0, 0, 1), and a positive angleX points downwards: 30 degrees about X with
    // 90 about Y gives (0.866, -0.5, 0).
    const zk_float32 cx = std::cos(angleX);
    return Vector4{cx * std::sin(angleY), -std::sin(angleX), cx * std::cos(angleY), 0.0f};
}

Vector4 NormalizedDirectionFromAngles(zk_float32 angleX, zk_float32 angleY) {
    return Normalize3(DirectionFromAngles(angleX, angleY));
}

void SetModelInstanceShaderConstants(IDrawContext* context, const Vector4* block) {
    if (context == nullptr || block == nullptr) return;
    // The block must hold four vectors: one each for registers 138 and 139, and two for 140 and
    // 141.
    context->SetVertexShaderConstantF(138, 1, &block[0].x);
    context->SetVertexShaderConstantF(139, 1, &block[1].x);
    context->SetVertexShaderConstantF(140, 2, &block[2].x);
}

// ---- Light records.

SceneLightRecord::SceneLightRecord() {
    const Vector4 direction = Normalize3(Vector4{1.0f, 1.0f, 0.0f, 0.0f});
    const Vector4 grey{0.5f, 0.5f, 0.5f, 1.0f};
    // SetDefaults does not touch mainDirection, so a new record starts with (0.7071, 0.7071, 0),
    // and a later reset keeps the direction set by then.
    mainDirection = direction;
    mainDiffuse = mainSpecular = grey;
    secondDirection = direction;
    secondDiffuse = secondSpecular = grey;
    SetDefaults();
    // An Apply before the first Latch uploads zeros, not the defaults set above.
    std::memset(static_cast<void*>(&applied), 0, sizeof(applied));
}

void SceneLightRecord::SetDefaults() {
    const Vector4 one{1.0f, 1.0f, 1.0f, 1.0f};
    const Vector4 grey{0.5f, 0.5f, 0.5f, 1.0f};
    mainDiffuse = mainSpecular = one;
    secondDirection = Vector4{0.0f, -0.70710677f, 0.70710677f, 0.0f};
    secondDiffuse = secondSpecular = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    hemisphereMean[0] = hemisphereMean[1] = grey;
    hemisphereUp = hemisphereDown = grey;
    hemisphereMeanMore[0] = hemisphereMeanMore[1] = grey;
    hemisphereAxis = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    // With w at 0 both colours scale to zero, so the additional light is off until an intensity is
    // given.
    additionalUp = additionalDown = Vector4{1.0f, 1.0f, 1.0f, 0.0f};
    mapColour = Vector4{0.7f, 0.9f, 1.0f, 1.0f};
    for (Vector4& scale : pointCloudScale) scale = one;
    pointCloudOffset[0] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    pointCloudOffset[1] = Vector4{0.5f, 0.5f, 0.5f, 0.5f};
    pointCloudOffset[2] = pointCloudOffset[3] = Vector4{0.5f, 0.5f, 0.5f, 0.0f};
    giColourScale = one;
    mapValue = 0.1f;
    followCamera = 0;
    directionFollowsLight0 = 1;
    disableLightMap = 0;
}

SceneLightRecord* SceneLightRecord::Latch() {
    SceneLightRecord* first = nullptr;
    applied.direction = mainDirection;
    // Record 0 keeps its own direction, as does a record that was never bound. The others take
    // record 0's live direction, not its latched one, so the order in which records are latched
    // makes no difference. The return value is record 0 if it was looked up, otherwise null.
    if (directionFollowsLight0 != 0 && index != 0 && owner != nullptr) {
        first = owner->Get(0);
        if (first != nullptr) applied.direction = first->mainDirection;
    }
    applied.diffuse = mainDiffuse;
    applied.specular = mainSpecular;
    applied.hemisphereUp = hemisphereUp;
    applied.hemisphereDown = hemisphereDown;
    applied.hemisphereAxis = hemisphereAxis;
    applied.additionalUp = additionalUp;
    applied.additionalDown = additionalDown;
    applied.giColourScale = giColourScale;
    applied.followCamera = followCamera;
    return first;
}

Vector4 SceneLightRecord::GetMainLightDirection(const Matrix44& camera) const {
    // Reads the live fields, so it can differ from what Apply sends until the next Latch, and it
    // does not follow record 0.
    if (followCamera == 0) return mainDirection;
    return SceneLightRecordDetail::TurnByCamera(mainDirection, camera);
}

bool SceneLightRecord::Apply(IDrawContext* context, const Matrix44& camera) const {
    if (context == nullptr) return false;
    // Taken before the allocation, so that restoring it gives the block's memory back; the block
    // must not be touched after that.
    const zk_uintptr mark = context->GetScratchMark();
    void* memory = context->AllocScratch(sizeof(SceneLightApplyBlock), alignof(SceneLightApplyBlock));
    if (memory == nullptr) return false;
    auto* block = new (memory) SceneLightApplyBlock{};
    block->applied = applied;
    // The callback tests the same copied flag, so it reads turnedDirection only when it was filled
    // here.
    if (applied.followCamera != 0)
        block->turnedDirection = SceneLightRecordDetail::TurnByCamera(applied.direction, camera);
    context->CallWithDeviceContext(&ApplySceneLightConstants, block, SceneLightRecordDetail::kCallbackData);
    context->SetScratchMark(mark);
    return true;
}

Vector4 SceneLightRecord::GetPointCloudScale(zk_int32 slot) const {
    // A slot out of range yields zeros, which as a scale removes the term.
    if (slot < 0 || slot >= kPointCloudSlots) return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    return SceneLightRecordDetail::LinearColour(pointCloudScale[slot]);
}

Vector4 SceneLightRecord::GetPointCloudOffset(zk_int32 slot) const {
    if (slot < 0 || slot >= kPointCloudSlots) return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    return SceneLightRecordDetail::LinearColour(pointCloudOffset[slot]);
}

void SceneLightRecord::SetHemisphere(const Vector4& up, const Vector4& down) {
    hemisphereUp = up;
    hemisphereDown = down;
    // Up 1.0 and down 0.5 give 0.75. All the mean fields have to change together with the pair, so
    // colours should be set through this method and not field by field.
    const Vector4 mean = SceneLightRecordDetail::Half(SceneLightRecordDetail::Add(up, down));
    hemisphereMean[0] = hemisphereMean[1] = mean;
    hemisphereMeanMore[0] = hemisphereMeanMore[1] = mean;
}

bool SceneLightRecord::SetFromMapLightRow(const zk_uint8* row, zk_size_t size) {
    using namespace SceneLightRecordDetail;
    // Tested before any read, so a short row leaves the record as it was.
    if (row == nullptr || size < kMapLightRowSize) return false;
    // The row stores degrees. DirectionFromAngles negates the sine for y, so the minus makes a
    // positive row angle point up: 30 and 0 give (0, 0.5, 0.866).
    mainDirection = NormalizedDirectionFromAngles(-ReadFloat(row + 4) * kDegreesToRadians,
                                                  ReadFloat(row + 8) * kDegreesToRadians);
    mainDiffuse = RowColour(row + 12);
    mainSpecular = RowColour(row + 16);
    secondDirection = NormalizedDirectionFromAngles(-ReadFloat(row + 28) * kDegreesToRadians,
                                                    ReadFloat(row + 32) * kDegreesToRadians);
    secondDiffuse = RowColour(row + 36);
    secondSpecular = RowColour(row + 40);
    SetHemisphere(RowColour(row + 52), RowColour(row + 56));
    mapColour = RowColour(row + 60);
    mapValue = ReadFloat(row + 64);
    return true;
}

bool SceneLightRecord::SetFromMapLightNode(const MapLightNodeInfo& node, const zk_uint8* row, zk_size_t size) {
    using namespace SceneLightRecordDetail;
    // The header's size is tested before its first integer is read. A value of 2 or more means
    // that the row carries point cloud colours and has to be longer.
    const bool withPointCloud = node.lightingHeader != nullptr && node.lightingHeaderSize >= sizeof(zk_int32) &&
                                ReadInt(node.lightingHeader) >= 2;
    const zk_size_t needed = withPointCloud ? kMapLightNodeRowSizeWithPointCloud : kMapLightNodeRowSize;
    if (row == nullptr || size < needed) return false;
    const Vector4 colour1 = NodeColour(row, 25, 28);
    const Vector4 colour2 = NodeColour(row, 32, 36);
    const Vector4 colour3 = NodeColour(row, 96, 100);
    const Vector4 colour4 = NodeColour(row, 104, 108);
    const zk_int32 mode = ReadInt(row + 92);
    // Mode 0 sets the main light and mode 1 the second. Any other mode leaves lights and
    // hemisphere alone, yet the point cloud colours below are still taken and the call succeeds.
    if (mode == 0 || mode == 1) {
        // These angles are used as radians, unlike the degrees of a map light row.
        const Vector4 direction = NodeDirection(ReadFloat(row + 64), ReadFloat(row + 68), ReadFloat(row + 72));
        if (mode == 0) {
            mainDirection = direction;
            mainDiffuse = colour1;
            mainSpecular = colour2;
        } else {
            secondDirection = direction;
            secondDiffuse = colour1;
            secondSpecular = colour2;
        }
        SetHemisphere(colour3, colour4);
    }
    if (withPointCloud) {
        // Only slot 0 comes from the row; the other slots keep their values.
        pointCloudScale[0] = NodeColour(row, 128, 132);
        pointCloudOffset[0] = NodeColour(row, 136, 140);
    }
    return true;
}

void ApplySceneLightConstants(const DrawDeviceRecord* record, void* block) {
    using namespace SceneLightRecordDetail;
    IDirect3DDevice9* device = NativeDevice(record);
    if (device == nullptr || block == nullptr) return;
    const SceneLightApplyBlock& values = *static_cast<const SceneLightApplyBlock*>(block);
    const SceneLightApplied& a = values.applied;
    // Direction, diffuse and specular go to consecutive registers, 5 to 7, so their order here is
    // fixed.
    const Vector4 light[3] = {a.followCamera != 0 ? values.turnedDirection : a.direction, LinearColour(a.diffuse),
                              LinearColour(a.specular)};
    device->SetPixelShaderConstantF(5, &light[0].x, 3);
    const Vector4 up = LinearColour(a.additionalUp);
    const Vector4 down = LinearColour(a.additionalDown);
    // Half the difference, then half the sum: up 1.0 and down 0.5 give 0.25 and 0.75. The sum plus
    // or minus the difference restores either end, so a factor from -1 to 1 blends between them.
    const Vector4 additional[2] = {
        Vector4{(up.x - down.x) * 0.5f, (up.y - down.y) * 0.5f, (up.z - down.z) * 0.5f, (up.w - down.w) * 0.5f},
        Half(Add(up, down))};
    device->SetPixelShaderConstantF(10, &additional[0].x, 2);
    const Vector4 A = LinearColour(a.hemisphereUp);
    const Vector4 B = LinearColour(a.hemisphereDown);
    // Averaged again from the scaled colours; the record's own mean fields hold averages of the
    // unscaled ones.
    const zk_float32 mean[3] = {(A.x + B.x) * 0.5f, (A.y + B.y) * 0.5f, (A.z + B.z) * 0.5f};
    const zk_float32 half[3] = {(A.x - B.x) * 0.5f, (A.y - B.y) * 0.5f, (A.z - B.z) * 0.5f};
    const Vector4& axis = a.hemisphereAxis;
    Vector4 hemisphere[3];
    // One register per colour channel, so that a dot product with (normal, 1) gives that channel.
    // With up 1.0, down 0.2 and the axis along Y, the register is (0, 0.4, 0, 0.6): a normal
    // pointing up gives 1.0, one pointing down 0.2.
    for (int c = 0; c < 3; ++c) hemisphere[c] = Vector4{half[c] * axis.x, half[c] * axis.y, half[c] * axis.z, mean[c]};
    device->SetPixelShaderConstantF(32, &hemisphere[0].x, 3);
}

// ---- Fog records.

void SceneFogRecord::SetDefaults() {
    colour = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    // A distance of 0 means no depth fog: SceneFogValues then sends 0 for both the distance and
    // the height term.
    distance = 0.0f;
    heightBase = 0.0f;
    heightStrength = 100.0f;
    attenuateUpward = 1;
    alpha = 1.0f;
    contrast = 0.0f;
    curve = 0.0f;
    // This clears the latched copy as well, so a Latch has to follow before Record sends the
    // defaults.
    std::memset(static_cast<void*>(&latched), 0, sizeof(latched));
}

void SceneFogRecord::Latch() {
    latched.colour = colour;
    latched.distance = distance;
    latched.heightBase = heightBase;
    latched.heightStrength = heightStrength;
    latched.alpha = alpha;
    latched.contrast = contrast;
    // Maps the curve to an exponent that is 1 at 0: a curve of 0.5 gives 1.5, and -0.5 gives 1 / 2
    // = 0.5. The divisor is at least 1 for curves of 0 and below, so it cannot reach zero.
    latched.curveExponent = curve > 0.0f ? curve + 1.0f : 1.0f / (1.0f - 2.0f * curve);
    latched.attenuateUpward = attenuateUpward;
}

bool SceneFogRecord::Record(IDrawContext* context, const Matrix44& camera) const {
    if (context == nullptr) return false;
    const zk_uintptr mark = context->GetScratchMark();
    void* memory = context->AllocScratch(sizeof(SceneFogApplyBlock), alignof(SceneFogApplyBlock));
    if (memory == nullptr) return false;
    auto* block = new (memory) SceneFogApplyBlock{};
    block->latched = latched;
    // Row 3 is the matrix's translation. The height is read when recording, not when latching, so
    // one latched record can serve several cameras.
    block->cameraHeight = camera.row[3].y;
    context->CallWithDeviceContext(&ApplySceneFogConstants, block, SceneLightRecordDetail::kCallbackData);
    context->SetScratchMark(mark);
    return true;
}

Vector4 SceneFogValues(const SceneFogLatched& latched, zk_float32 cameraHeight) {
    zk_float32 s = latched.attenuateUpward != 0 ? latched.heightStrength : -latched.heightStrength;
    // A strength of 0 (or nearly) would make the height factor's divisor infinite.
    if (std::fabs(s) < SceneFogRecord::kMinHeightStrength)
        s = std::signbit(s) ? -SceneFogRecord::kMinHeightStrength : SceneFogRecord::kMinHeightStrength;
    const zk_float32 d = 1.0f / s;
    const zk_float32 k = latched.distance > 0.0f ? 1.0f / latched.distance : 0.0f;
    // With strength 100 upward, base 0 and the camera at 100, d is 0.01 and e is 2^-1 = 0.5. A
    // distance of 200 makes k 0.005 and the height term 0.0025.
    const zk_float32 e = std::exp2((latched.heightBase - cameraHeight) * d);
    // Without depth fog the height term is 0 too, even when e overflows.
    return Vector4{latched.alpha * latched.colour.w, k, k != 0.0f ? e * k : 0.0f, d};
}

void ApplySceneFogConstants(const DrawDeviceRecord* record, void* block) {
    IDirect3DDevice9* device = SceneLightRecordDetail::NativeDevice(record);
    if (device == nullptr || block == nullptr) return;
    const SceneFogApplyBlock& values = *static_cast<const SceneFogApplyBlock*>(block);
    const Vector4 fog = SceneFogValues(values.latched, values.cameraHeight);
    const Vector4 square = RenderUtilities::SquareColor(values.latched.colour);
    // The colour's own w has already gone into fog.x through the alpha product, which leaves this
    // component free for the curve exponent.
    const Vector4 colour{square.x, square.y, square.z, values.latched.curveExponent};
    device->SetPixelShaderConstantF(13, &fog.x, 1);
    device->SetPixelShaderConstantF(14, &colour.x, 1);
    // The vertex shader gets the same four values as pixel register 13, so both stages compute
    // with one set.
    device->SetVertexShaderConstantF(105, &fog.x, 1);
}

// ---- Tables.

bool SceneLightRecordTable::Create(ZKKR::ZKAllocator* allocator) {
    // Creating again replaces the old records, so pointers to them become invalid even if the new
    // allocation fails.
    Free();
    if (allocator == nullptr) return false;
    void* memory = allocator->AllocateAligned(sizeof(SceneLightRecord) * kRecordCount, alignof(SceneLightRecord));
    if (memory == nullptr) return false;
    m_allocator = allocator;
    m_records = static_cast<SceneLightRecord*>(memory);
    for (zk_int32 i = 0; i < kRecordCount; ++i) new (&m_records[i]) SceneLightRecord();
    // Set only once every record is constructed, because Free runs this many destructors.
    m_count = kRecordCount;
    return true;
}

void SceneLightRecordTable::Bind() {
    for (zk_int32 i = 0; i < m_count; ++i) {
        // Each record keeps the table's address, so the table must stay in place while they are in
        // use. Create makes fresh records, so Bind has to follow each Create.
        m_records[i].owner = this;
        m_records[i].index = i;
    }
}

void SceneLightRecordTable::LatchAll() {
    for (zk_int32 i = 0; i < m_count; ++i) m_records[i].Latch();
}

void SceneLightRecordTable::Free() {
    if (m_records != nullptr && m_allocator != nullptr) {
        // The records were built with placement new in one block, so their destructors are called
        // by hand before the memory goes back.
        for (zk_int32 i = 0; i < m_count; ++i) m_records[i].~SceneLightRecord();
        m_allocator->Free(m_records);
    }
    m_records = nullptr;
    m_count = 0;
}

void SceneFogRecordTable::Init(ZKKR::ZKAllocator* allocator) {
    // Must come before the allocator is replaced, since the old records have to go back to the one
    // they came from.
    Clear();
    m_allocator = allocator;
}

bool SceneFogRecordTable::Create() {
    Clear();
    // The allocator comes from Init, so Create fails until Init has supplied one; Clear keeps it
    // for the next Create.
    if (m_allocator == nullptr) return false;
    void* memory = m_allocator->AllocateAligned(sizeof(SceneFogRecord) * kRecordCount, alignof(SceneFogRecord));
    if (memory == nullptr) return false;
    m_records = static_cast<SceneFogRecord*>(memory);
    for (zk_int32 i = 0; i < kRecordCount; ++i) new (&m_records[i]) SceneFogRecord();
    m_count = kRecordCount;
    return true;
}

void SceneFogRecordTable::Clear() {
    if (m_records != nullptr && m_allocator != nullptr) {
        for (zk_int32 i = 0; i < m_count; ++i) m_records[i].~SceneFogRecord();
        m_allocator->Free(m_records);
    }
    m_records = nullptr;
    m_count = 0;
}

void SceneFogRecordTable::LatchAll() {
    // Fog edits made after this pass wait for the next one before Record sends them.
    for (zk_int32 i = 0; i < m_count; ++i) m_records[i].Latch();
}

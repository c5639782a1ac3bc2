/*
 * Writes a line definition's parameter block, then keeps a direction and, when needed, a random
 * value per particle and turns them into vertices. Initialize has to succeed first: until then the
 * direction pointers are null, and MoveParticle, Relocate and BuildVertices return at once. Update
 * prepares the newborn slots that start at data->count, so it must run before the count is raised
 * to include them. BuildVertices later reads the slots below the count, handing whole groups of
 * four to one builder and the remainder to a scalar one.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceLine.h"

#include <cmath>
#include <cstring>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXThreadRandom.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardAppearanceSupport.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardParamWriter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXPointLineVertexBuilders.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"

namespace FFX {

void* FXClusterAppearance_Line::CreateParamBlock(FXParamList* list, FXClusterCommonParams* common,
                                                 ZKKR::ZKAllocator* allocator) {
    typedef FXClusterLineParams P;
    // Entries 1 to 12 are read.
    FXBillboardParamWriter w(list, 13);
    if (common == nullptr || common->height == nullptr || common->colour == nullptr) w.Fail();
    // This return has to come before the Record calls, which read common's height and colour
    // without another test.
    if (!w.Ok()) return nullptr;
    FXParam* spread = w.Value(1);
    // A scalar entry with a range draws its value as it is read: this order is the file's.
    const zk_int32 param12 = w.Int(12);
    const zk_float32 param10 = w.Float(10);
    const zk_int32 param2 = w.Int(2);
    FXParam* clusterLength = w.Value(3);
    FXParam* clusterColour = w.Value(4);
    FXParam* head = w.Value(6);
    FXParam* tail = w.Value(7);
    FXParam* lengthOverLife = w.Value(8);
    FXParam* colourOverLife = w.Value(9);

    // The height is the length whatever the square flag says.
    w.Record(P::kLength, common->height);
    w.Record(P::kLengthOverLife, lengthOverLife);
    for (zk_int32 c = 0; c < 4; ++c) w.Record(P::kColour + 8u * c, common->colour, c);
    for (zk_int32 c = 0; c < 4; ++c) w.Record(P::kHeadColour + 8u * c, head, c);
    for (zk_int32 c = 0; c < 4; ++c) w.Record(P::kTailColour + 8u * c, tail, c);
    for (zk_int32 c = 0; c < 4; ++c) w.Record(P::kColourOverLife + 8u * c, colourOverLife, c);
    w.Record(P::kClusterLength, clusterLength);
    for (zk_int32 c = 0; c < 4; ++c) w.Record(P::kClusterColour + 8u * c, clusterColour, c);
    w.SpreadBounds(spread);
    w.Word(P::kParam12, param12);
    w.FloatWord(P::kParam10, param10);
    w.Word(P::kParam2, param2);
    return w.Build(P::kType, P::kFixedEnd, allocator, kSourcePath, kSizeCheckLine);
}

// The three direction arrays and the random values share one allocation that starts at
// m_direction[0], so a single Free releases them all. The other pointers lie inside that
// allocation and must not be freed.
FXClusterAppearance_Line::~FXClusterAppearance_Line() {
    if (m_allocator != nullptr && m_direction[0] != nullptr) m_allocator->Free(m_direction[0]);
    m_direction[0] = nullptr;
}

bool FXClusterAppearance_Line::Initialize(FXClusterDrawData* data, ZKKR::ZKAllocator* allocator) {
    if (data == nullptr || allocator == nullptr) return false;
    m_allocator = allocator;
    bool random = false;
    // The range comes from virtual methods, so a derived class can have its own records tested,
    // but each step of 8 bytes must land on a record. For the line it runs from 48 to 224, which
    // is 23 records. One random record is enough to add the fourth array.
    for (zk_uint32 at = FirstRandomRecord(); at <= LastRandomRecord(); at += 8u)
        if (FXParameterUtility::IsRandom(m_block->RecordAt(at))) random = true;
    const zk_size_t a = FXBillboardAppearanceSupport::ArrayBytes(data->capacity);
    const zk_size_t bytes = a * (random ? 4u : 3u);
    // If the size comes to 0, 16 bytes are still requested, so m_direction[0] is non-null after
    // success and the other methods can take null to mean that there are no arrays.
    auto* storage = static_cast<unsigned char*>(allocator->AllocateAligned(bytes > 0 ? bytes : 16u, 16));
    if (storage == nullptr) return false;
    std::memset(storage, 0, bytes);
    // With a = 64 the directions start at bytes 0, 64 and 128, and the random values, if present,
    // at 192.
    for (int k = 0; k < 3; ++k) m_direction[k] = reinterpret_cast<zk_float32*>(storage + a * k);
    if (random) m_randomValues = reinterpret_cast<zk_uint32*>(storage + a * 3);
    m_storageBytes = bytes;
    return true;
}

// Overwrites slot to with slot from; both must lie below the capacity.
void FXClusterAppearance_Line::MoveParticle(zk_int32 to, zk_int32 from) {
    if (m_direction[0] == nullptr) return;
    for (zk_float32* d : m_direction) d[to] = d[from];
    if (m_randomValues != nullptr) m_randomValues[to] = m_randomValues[from];
}

// Slots past the capacity are skipped: with a count of 6, a capacity of 8 and 4 emitted, just
// slots 6 and 7 are prepared. An emitted value of 0 or less changes nothing.
void FXClusterAppearance_Line::StartNewborn(const FXClusterDrawData* data, zk_int32 emitted) {
    const zk_int32 first = data->count;
    // Stays null when no record is random, which also keeps the second loop from touching the
    // missing array.
    XorShiftRandom* random = m_randomValues != nullptr ? GetThreadRandom() : nullptr;
    for (zk_int32 k = 0; k < emitted && first + k < data->capacity && m_direction[0] != nullptr; ++k)
        for (zk_float32* d : m_direction) d[first + k] = 0.0f;
    for (zk_int32 k = 0; random != nullptr && k < emitted && first + k < data->capacity; ++k)
        m_randomValues[first + k] = random->Next();
}

FXBounds FXClusterAppearance_Line::Update(FXClusterDrawData* data, const zk_float32* values, zk_int32 emitted) {
    typedef FXClusterLineParams P;
    StartNewborn(data, emitted);
    // The longest possible line is the product of the three maxima and the x scale, whatever the
    // particles' present ages are.
    const double product = static_cast<double>(FXGetParamMaximum(m_block->RecordAt(P::kLength), values)) *
                           FXGetParamMaximum(m_block->RecordAt(P::kLengthOverLife), values) *
                           FXGetParamMaximum(m_block->RecordAt(P::kClusterLength), values);
    const zk_float32 f = static_cast<zk_float32>(product * data->scale[0]);
    // The box grows by f times the square root of 2: for f = 3 the sum is 18 and the growth about
    // 4.24, which is more than the line's own length.
    const zk_float32 sum = f * f + f * f;
    return FXBillboardAppearanceSupport::Grow(data->bounds, std::sqrt(sum));
}

void FXClusterAppearance_Line::Relocate(FXClusterDrawData* data, const Matrix34& m) {
    if (m_direction[0] == nullptr) return;
    for (zk_int32 i = 0; i < data->count; ++i) {
        // All three components are copied first because the loop over the rows overwrites them in
        // place.
        const zk_float32 x = m_direction[0][i], y = m_direction[1][i], z = m_direction[2][i];
        for (int r = 0; r < 3; ++r) m_direction[r][i] = m.row[r].x * x + m.row[r].y * y + m.row[r].z * z;
    }
}

void FXClusterAppearance_Line::BuildVertices(void* vertices, const FXClusterDrawData* data,
                                             const zk_float32* values) const {
    typedef FXClusterLineParams P;
    const zk_int32 n = data->count;
    if (n <= 0 || m_direction[0] == nullptr) return;
    // The cluster-level values start from the same seed at every draw, so a random cluster length
    // or colour holds still.
    const zk_float32 one = 1.0f;
    // The seed is the bit pattern of 1.0f, 0x3F800000. One state runs through the length and then
    // red, green, blue and alpha, so changing the order of these evaluations would change the
    // values a random record yields.
    zk_uint32 state;
    std::memcpy(&state, &one, sizeof state);
    const zk_float32 length =
        FXEvaluateParam(m_block->RecordAt(P::kClusterLength), data->localTime, values, &state) * data->scale[0];
    // The packed colour holds alpha in the top byte, then red, green and blue. 0x80FF4000 gives
    // red 255, green 64, blue 0 and alpha 128, which become factors of about 1, 0.25, 0 and 0.5.
    const zk_uint32 c = data->colour;
    const zk_uint32 bytes[4] = {(c >> 16) & 0xFFu, (c >> 8) & 0xFFu, c & 0xFFu, (c >> 24) & 0xFFu};
    FXPointFrame frame{values, data->localTime, &data->reference, data->params->lifeScale, data->params->lifeSpread,
                       data->scale[0], {}};
    for (int k = 0; k < 4; ++k)
        frame.colour[k] =
            FXEvaluateParam(m_block->RecordAt(P::kClusterColour + 8u * k), data->localTime, values, &state) *
            (static_cast<zk_float32>(bytes[k]) / 255.0f);
    FXPointParticles p{data->arrays[FXClusterDrawData::kBirth], data->arrays[FXClusterDrawData::kX],
                       data->arrays[FXClusterDrawData::kY],     data->arrays[FXClusterDrawData::kZ],
                       data->seeds,                             m_randomValues};
    const zk_float32* direction[3] = {m_direction[0], m_direction[1], m_direction[2]};
    const FXParamRecord* lengths = m_block->RecordAt(P::kLength);
    const FXParamRecord* colours = m_block->RecordAt(P::kColour);
    // For 10 particles there are 2 groups and a rest of 2. The scalar builder then starts at
    // particle 8 and at byte 256, since a group fills 4 particles × 2 vertices × 16 bytes = 128
    // bytes.
    const zk_int32 groups = n / 4;
    if (groups > 0) FXBuildLineVertices(vertices, groups, p, direction, frame, length, lengths, colours);
    const zk_int32 rest = n % 4;
    if (rest == 0) return;
    const zk_int32 skip = 4 * groups;
    p.Skip(skip);
    // Advances the local copies of the pointers; the members keep pointing at the first particle.
    for (const zk_float32*& d : direction) d += skip;
    FXBuildLineVerticesScalar(static_cast<unsigned char*>(vertices) + 128 * groups, rest, p, direction, frame, length,
                              lengths, colours);
}

}  // namespace FFX

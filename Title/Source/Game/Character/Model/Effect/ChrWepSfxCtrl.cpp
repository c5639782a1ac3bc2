/*
 * Spreads copies of an effect along chains of dummy polygons and keeps every copy attached to its
 * polygon. SetEffect empties the slot and has AddChain measure each chain in world space, turning
 * each sample into an offset in one polygon's axes; these entries hold no running effect yet.
 * Update then walks the shared m_entries list, rebuilds world placements from the polygons'
 * current matrices and starts, moves, stops or drops the effects. Initialize has to come before
 * SetEffect, because without models no polygon is found and no entry is made.
 */
#include "Title/Source/Game/Character/Model/Effect/ChrWepSfxCtrl.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKFloatMath.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModel.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/Model/ModelDummyPolyAllCollector.h"

namespace ChrWepSfxCtrlDetail {

// One stretch of a chain: from polygon firstId + k back towards polygon firstId + k - 1.
struct Segment {
    // Turns a world-space offset into the axes of polygon dummyPolyId; identity when that
    // polygon's matrix cannot be inverted.
    Matrix44 inverse;
    // Unit vector in world space, or zero when both polygons lie on the same point.
    Vector4 direction;
    zk_float32 length = 0.0f;
    zk_uint8 dummyPolyId = 0;
};

ZKKR::ZKAllocator* ScratchHeap() {
    ZKKR::ZKAllocator* heap = GetTempHeapAllocator();
    return heap != nullptr ? heap : GetSystemHeapAllocator();
}

// x * r0 + y * r1 + z * r2 over the first three rows of m (no translation), w 0.
Vector4 ThroughRows(const Vector4& v, const Matrix44& m) {
    // Leaving out row 3 keeps the model's position out of the result, so the same routine serves
    // both ways: into a polygon's axes through its inverse, and back out through its matrix.
    Vector4 out;
    out.x = v.x * m.row[0].x + v.y * m.row[1].x + v.z * m.row[2].x;
    out.y = v.x * m.row[0].y + v.y * m.row[1].y + v.z * m.row[2].y;
    out.z = v.x * m.row[0].z + v.y * m.row[1].z + v.z * m.row[2].z;
    out.w = 0.0f;
    return out;
}

// A value in [-jitter, jitter] from the generator's next word: the word's top 23 bits, rounded by
// the next one, as the mantissa of a float in [1, 2].
zk_float32 Displacement(XorShiftRandom& random, zk_float32 jitter) {
    const zk_uint32 w = random.Next();
    // The word 0x80000000 gives 0x3FC00000, which is 1.5, so u is 0.5 and the displacement 0. The
    // word 0xFFFFFFFF rounds up to 0x40000000, which is 2.0, and yields exactly +jitter.
    const zk_uint32 bits = 0x3F800000u + (w >> 9) + ((w >> 8) & 1u);
    zk_float32 one = 0.0f;
    std::memcpy(&one, &bits, sizeof(one));
    const zk_float32 u = one - 1.0f;
    return -jitter + 2.0f * jitter * u;
}

}  // namespace ChrWepSfxCtrlDetail

ChrWepSfxCtrl::~ChrWepSfxCtrl() { Clear(); }

bool ChrWepSfxCtrl::Initialize(CharacterModelCtrl* bodyModel, ChrAsmModel* asmModel) {
    // Only the pointers are kept, so both models must stay valid for as long as lookups or Update
    // run.
    m_bodyModel = bodyModel;
    m_asmModel = asmModel;
    return true;
}

ChrAsmModelBase* ChrWepSfxCtrl::GetHandPart(zk_int32 kind) const {
    if (m_asmModel == nullptr) return nullptr;
    if (kind == kLeftHand) return m_asmModel->GetHandPartModel(-2);
    if (kind == kRightHand) return m_asmModel->GetHandPartModel(-1);
    return nullptr;
}

bool ChrWepSfxCtrl::IsModelShown(zk_int32 kind) const {
    // The body counts as shown even with a null body model; Update then places its entries with
    // the identity matrix.
    if (kind == kBody) return true;
    if (kind != kLeftHand && kind != kRightHand) return false;
    if (m_asmModel == nullptr || !m_asmModel->IsDrawable() || GetHandPart(kind) == nullptr) return false;
    // The shown flags count hands from 0 (left).
    const zk_int32 hand = kind - 1;
    return m_asmModel->IsHandShown(hand) && m_asmModel->IsHandShownAlt(hand);
}

bool ChrWepSfxCtrl::CanShow(zk_int32 kind) const {
    // While assembly runs even the body is refused. With no assembled model this test is passed
    // over, so the body reports true and a hand fails in IsModelShown.
    if (m_asmModel != nullptr && !m_asmModel->IsComplete()) return false;
    return IsModelShown(kind);
}

bool ChrWepSfxCtrl::GetDummyPolyMatrix(zk_int32 kind, zk_int32 id, Matrix44* out) const {
    ModelDummyPolyAllCollector collector(ChrWepSfxCtrlDetail::ScratchHeap());
    // Ids are matched as bytes, so 261 looks up polygon 5.
    const zk_int32 byteId = static_cast<zk_uint8>(id);
    if (kind == kBody) {
        if (m_bodyModel == nullptr) return false;
        m_bodyModel->CollectDummyPolys(byteId, &collector, m_bodyModel->GetWorldMatrix());
    } else {
        const ChrAsmModelBase* part = GetHandPart(kind);
        if (part == nullptr) return false;
        part->CollectDummyPolys(byteId, &collector);
    }
    const DummyPolyMatrixQuery* first = collector.GetFirst();
    if (first == nullptr) return false;
    zk_float32 rows[4][4];
    first->GetMatrix(rows);
    // A null out asks only whether the polygon exists. On failure out is left untouched.
    if (out != nullptr) {
        for (zk_int32 r = 0; r < 4; ++r) out->row[r] = Vector4{rows[r][0], rows[r][1], rows[r][2], rows[r][3]};
    }
    return true;
}

bool ChrWepSfxCtrl::GetModelMatrix(zk_int32 kind, Matrix44* out) const {
    if (kind == kBody) {
        if (m_bodyModel == nullptr) return false;
        if (out != nullptr) *out = m_bodyModel->GetWorldMatrix();
        return true;
    }
    const ChrAsmModelBase* part = GetHandPart(kind);
    const AppFlverModelCtrl* model = part != nullptr ? part->GetModelCtrl() : nullptr;
    if (model == nullptr) return false;
    if (out != nullptr) *out = model->GetWorldMatrix();
    return true;
}

void ChrWepSfxCtrl::SetEffect(zk_int32 kind, zk_int32 slot, zk_int32 effectId, const ChrWepSfxRequest& parameters) {
    // Clearing first also frees room in the fixed list for the new chains. They are filled in the
    // order of kChainStarts, so when the list runs full it is the later chains that go short.
    RemoveSlot(slot);
    if (effectId == 0) return;
    for (zk_int32 first : kChainStarts) AddChain(kind, first, kChainLength, slot, effectId, parameters);
}

void ChrWepSfxCtrl::AddChain(zk_int32 kind, zk_int32 firstId, zk_int32 count, zk_int32 slot, zk_int32 effectId,
                             const ChrWepSfxRequest& parameters) {
    using ChrWepSfxCtrlDetail::Segment;
    // A step that does not advance would lay every remaining effect on one spot until the holder
    // is full: such a row places nothing.
    if (!(parameters.step > 0.0f)) return;
    if (count > kChainLength) count = kChainLength;
    // Points, then the segments between them (one fewer).
    ZKUT::ZKFixedVector<Segment, kChainLength> segments;
    Vector4 previousPoint{0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 total = 0.0f;
    for (zk_int32 k = 0; k < count; ++k) {
        Matrix44 m;
        // The chain ends at the first missing polygon: with 160, 161 and 163 present but not 162,
        // only the stretch between 160 and 161 is used.
        if (!GetDummyPolyMatrix(kind, firstId + k, &m)) break;
        const Vector4 p = m.row[3];
        if (k >= 1) {
            Segment segment;
            segment.dummyPolyId = static_cast<zk_uint8>(firstId + k);
            // A polygon whose axes collapse (bad model data) has no inverse: its offsets stay in
            // world axes rather than becoming infinite.
            Vector4 determinant;
            Matrix44::Inverse(&segment.inverse, &determinant, &m);
            if (!(std::fabs(determinant.x) > 0.0f) || !std::isfinite(determinant.x)) {
                segment.inverse = Matrix44::Identity();
            }
            // The difference runs from this polygon back to the previous one, matching the walk
            // below, which starts at the chain's last polygon.
            const zk_float32 dx = previousPoint.x - p.x;
            const zk_float32 dy = previousPoint.y - p.y;
            const zk_float32 dz = previousPoint.z - p.z;
            segment.length = std::sqrt(dx * dx + dy * dy + dz * dz);
            segment.direction = segment.length > 0.0f
                                    ? Vector4{dx / segment.length, dy / segment.length, dz / segment.length, 0.0f}
                                    : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
            total += segment.length;
            segments.push_back(segment);
        }
        previousPoint = p;
    }
    if (segments.empty()) return;

    // Distances are measured from the last polygon. A total of 3 with fractions 0.5 and 1 fills
    // from 1.5 to 3.
    const zk_float32 a = total * parameters.startFraction;
    const zk_float32 b = total * parameters.endFraction;
    const zk_float32 span = b - a;
    // Rejects an empty, reversed or NaN range; a zero span would otherwise be divided by below.
    if (!(a < b)) return;
    XorShiftRandom random(kJitterSeed);
    // The walk starts on the last segment (the chain's last polygon) and moves towards the first.
    zk_int32 current = static_cast<zk_int32>(segments.size()) - 1;
    // Length of the segments already passed, so t - base is the distance into the current one.
    zk_float32 base = 0.0f;
    constexpr zk_float32 kHalfPi = 1.5707964f;
    // The end is exclusive: a range from 0 to 1 with step 0.25 gives four samples, at 0, 0.25, 0.5
    // and 0.75.
    for (zk_float32 u = a; u < b; u += parameters.step) {
        const zk_float32 v = u <= a ? 0.0f : u >= b ? 1.0f : (u - a) / span;
        // Blends the even position with 1 - cos. At v = 0.5 a curve of 1 gives about 0.29 instead
        // of 0.5, pulling the sample towards the start.
        const zk_float32 curved = v + ((1.0f - ZKKR::FastCos(v * kHalfPi)) - v) * parameters.curve;
        const zk_float32 t = a + span * curved;
        // With lengths 1 (last segment) and 2 (the one before), t = 1.5 passes the first, sets
        // base to 1 and lands 0.5 into the second. Zero-length segments are passed over too. The
        // negated test also lets a NaN run off the end, which the next line catches.
        while (current >= 0 && !(t - base < segments[static_cast<zk_uint32>(current)].length)) {
            base += segments[static_cast<zk_uint32>(current)].length;
            --current;
        }
        // Ends the whole chain when t lies beyond its length or no entry is free; entries already
        // laid stay.
        if (current < 0 || m_entries.full()) return;
        const Segment& segment = segments[static_cast<zk_uint32>(current)];
        Vector4 jitter{0.0f, 0.0f, 0.0f, 0.0f};
        if (parameters.jitter > 0.0f) {
            jitter.x = ChrWepSfxCtrlDetail::Displacement(random, parameters.jitter);
            jitter.y = ChrWepSfxCtrlDetail::Displacement(random, parameters.jitter);
            jitter.z = ChrWepSfxCtrlDetail::Displacement(random, parameters.jitter);
        }
        const zk_float32 along = t - base;
        // An offset from the segment's polygon rather than a world position, which is why w is 0
        // and no translation is applied.
        const Vector4 p{jitter.x + along * segment.direction.x, jitter.y + along * segment.direction.y,
                        jitter.z + along * segment.direction.z, 0.0f};
        Entry& entry = m_entries.emplace_back();
        // Stored in the polygon's axes so that the offset turns with the model when Update maps it
        // back through the current matrix.
        entry.localOffset = ChrWepSfxCtrlDetail::ThroughRows(p, segment.inverse);
        entry.effectId = effectId;
        entry.slot = static_cast<zk_uint8>(slot);
        entry.modelKind = static_cast<zk_uint8>(kind);
        entry.dummyPolyId = segment.dummyPolyId;
    }
}

// Leaves started and the list alone: the caller resets or drops the entry. RemoveSlot and Clear
// call this without checking started.
void ChrWepSfxCtrl::StopEntry(Entry& entry) { entry.handle.StopEffect(); }

void ChrWepSfxCtrl::RemoveSlot(zk_int32 slot) {
    // Narrowed like the stored slot; a comparison with the full integer would miss slot 257, which
    // is held as 1.
    const zk_uint8 own = static_cast<zk_uint8>(slot);
    // The index stays put after a removal because the entry moved in from the back is still
    // untested. With slots 1, 2, 1 and slot 1 removed, the last entry lands at index 0, is removed
    // in turn, and only slot 2 remains.
    for (zk_uint32 i = 0; i < m_entries.size();) {
        if (m_entries[i].slot != own) {
            ++i;
            continue;
        }
        StopEntry(m_entries[i]);
        if (i + 1 < m_entries.size()) m_entries[i] = m_entries.back();
        m_entries.pop_back();
    }
}

void ChrWepSfxCtrl::Clear() {
    for (Entry& entry : m_entries) StopEntry(entry);
    m_entries.clear();
}

void ChrWepSfxCtrl::Update(zk_float32 dt) {
    for (zk_uint32 i = 0; i < m_entries.size();) {
        Entry& entry = m_entries[i];
        // Age grows while the model is hidden too, so an entry added then can start on the first
        // update that shows it.
        entry.age += dt;
        if (!IsModelShown(entry.modelKind)) {
            if (entry.started != 0) {
                StopEntry(entry);
                // Marks the stop as deliberate. The ended-by-itself test below requires started,
                // so the entry survives and its effect is created anew when the model reappears.
                entry.started = 0;
            }
            ++i;
            continue;
        }
        if (entry.started != 0 && entry.handle.IsEmpty()) {
            // Ended by itself: the entries behind keep their order.
            m_entries.erase(m_entries.begin() + i);
            continue;
        }
        Matrix44 world = Matrix44::Identity();
        Matrix44 dummy;
        if (GetDummyPolyMatrix(entry.modelKind, entry.dummyPolyId, &dummy)) {
            // While the polygon has not moved since AddChain, this gives back the original world
            // offset.
            const Vector4 offset = ChrWepSfxCtrlDetail::ThroughRows(entry.localOffset, dummy);
            world = dummy;
            world.row[3].x += offset.x;
            world.row[3].y += offset.y;
            world.row[3].z += offset.z;
        } else if (!GetModelMatrix(entry.modelKind, &world)) {
            world = Matrix44::Identity();
        }
        PosQuat placement;
        placement.FromMatrix(&placement, &world);
        // A running effect is only moved. A new one waits until its age is above zero, so an
        // update with dt 0 creates nothing.
        if (entry.started != 0) {
            entry.handle.SetPosQuat(placement);
        } else if (entry.age > 0.0f) {
            GameWorld* game = GetGameWorld();
            RaveloSfxSystem* effects = game != nullptr ? game->GetSfxSystem() : nullptr;
            FX4CG::FXCGSfxCtrl made;
            if (effects != nullptr) effects->CreateSfx(&made, entry.effectId, placement, 0, 255, false);
            entry.handle = made;
            // Set even when no effect system was there. A handle that is still empty at the next
            // shown update then gets the entry dropped instead of retried each frame.
            entry.started = 1;
        }
        ++i;
    }
}

/*
 * Turns an attack's chain of damage rows into registered hit volumes and visual effects, and keeps
 * both attached to the attacker while the attack lasts. StartAttack walks the chain, places the
 * volumes at dummy polygons and files the handles in m_hits and m_effects under one serial. Update
 * looks the polygons up again and moves what is listed; EndAttack takes out the entries of one
 * serial, EndAll those of all attacks. Both lists have a fixed capacity and no order, since
 * removal moves the last entry into the gap. The hit manager and the effect system are fetched
 * from the game world on use and may be null.
 */
#include "Title/Source/Game/Character/Damage/CharacterDamageCtrl.h"

#include <algorithm>
#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Title/Source/Game/Character/Damage/ChrAttackOwner.h"
#include "Title/Source/Game/Character/Damage/ChrAttackRequests.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/World/Hit/DamageRowFields.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/ModelDummyPolyAllCollector.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"

namespace CharacterDamageCtrlDetail {

// Damage row fields.
constexpr zk_uint32 kNextRow = 0x04;
constexpr zk_uint32 kRowInt = 0x08;
// The source, polygon and shape fields are single bytes read with U8, while radius and length are
// floats read with F32. An offset paired with the wrong reader would mix neighbouring fields.
constexpr zk_uint32 kFirstSource = 0x30;
constexpr zk_uint32 kFirstDummyPoly = 0x31;
constexpr zk_uint32 kFirstShape = 0x33;
constexpr zk_uint32 kFirstRadius = 0x34;
constexpr zk_uint32 kFirstLength = 0x38;
constexpr zk_uint32 kRowFloat = 0x3C;
constexpr zk_uint32 kFlags = 0x40;
// An effect id of 0 or less means that the row has no trace effect.
constexpr zk_uint32 kTraceEffect = 0x54;
constexpr zk_uint32 kTraceColourRow = 0x58;
constexpr zk_uint32 kTraceAtFarEnd = 0x5C;
constexpr zk_uint32 kSecondSource = 0x62;
constexpr zk_uint32 kSecondDummyPoly = 0x63;
constexpr zk_uint32 kSecondShape = 0x64;
constexpr zk_uint32 kSecondRadius = 0x68;
constexpr zk_uint32 kSecondLength = 0x6C;
// When this bit of the kFlags byte is set, the hit is registered with system group 0 in place of
// the owner's collision group.
constexpr zk_uint8 kNoOwnerGroupBit = 0x04;

// The trace dummy polygons tried for a trail, in order.
constexpr zk_int32 kTraceDummyPolys[5] = {160, 165, 170, 175, 180};

const zk_uint8* Bytes(const void* row) {
    return static_cast<const zk_uint8*>(row);
}
using DamageRowFields::F32;
using DamageRowFields::I32;
using DamageRowFields::U8;

// Codes other than 0 and 1 become kAttackSourceNone, for which GetDummyPolyTransform searches
// nothing and falls back to the owner's world matrix.
zk_uint8 SourceKindOf(zk_uint8 code) {
    if (code == 0) return kAttackSourceOwn;
    if (code == 1) return kAttackSourceEquip;
    return kAttackSourceNone;
}

// Slots 0, 2, 4 and -2 swing with the right hand.
zk_uint8 HandOf(zk_int32 sourceIndex) {
    // The result is 1 or 2, which leaves 0 for hits that do not come from equipment; StartAttack
    // writes that 0 itself.
    return sourceIndex == 0 || sourceIndex == 2 || sourceIndex == 4 || sourceIndex == -2 ? 1 : 2;
}

zk_float32 Length3(const Vector4& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The matrix's Z row as a direction (w 0), normalised; negated for effects that face back.
Vector4 DirectionOf(const Matrix44& matrix, bool back) {
    Vector4 z = matrix.row[2];
    // Cleared before normalising, so that only the three spatial components describe the
    // direction.
    z.w = 0.0f;
    z = DummyPolyMatrixQuery::Normalize(z);
    if (back) z = {-z.x, -z.y, -z.z, 0.0f};
    return z;
}

// The translation moved by (0, 0, length) in the matrix's local frame.
Matrix44 AtFarEnd(const Matrix44& matrix, zk_float32 length) {
    // Only the translation changes. The Z row is used with its own length, so a scaled matrix
    // stretches the distance: a Z row of (0, 0, 2) and a length of 3 move the point by 6.
    Matrix44 moved = matrix;
    moved.row[3].x += matrix.row[2].x * length;
    moved.row[3].y += matrix.row[2].y * length;
    moved.row[3].z += matrix.row[2].z * length;
    return moved;
}

// A transform split into position, normalised rotation and the lengths of its three axis rows;
// the rotation is taken of the rows with that scale removed.
ChrBoneTransform Split(const Matrix44& matrix) {
    ChrBoneTransform out;
    out.position = {matrix.row[3].x, matrix.row[3].y, matrix.row[3].z, 1.0f};
    Matrix44 rotation = matrix;
    zk_float32 scale[3];
    for (zk_int32 i = 0; i < 3; ++i) {
        // Measured on the untouched input, so that dividing the copy does not alter the reported
        // scale. A row of length 0 is left as it is, which avoids a division by zero.
        scale[i] = Length3(matrix.row[i]);
        if (scale[i] > 0.0f) {
            rotation.row[i].x /= scale[i];
            rotation.row[i].y /= scale[i];
            rotation.row[i].z /= scale[i];
        }
        rotation.row[i].w = 0.0f;
    }
    // The position has been saved above, so the translation can be reset here; the conversion then
    // sees a pure rotation.
    rotation.row[3] = {0.0f, 0.0f, 0.0f, 1.0f};
    Matrix44::ToUnitQuaternion(&out.rotation, &rotation);
    out.scale = {scale[0], scale[1], scale[2], 0.0f};
    return out;
}

AttackHitManager* Hits() {
    GameWorld* game = GetGameWorld();
    return game ? game->GetAttackHitManager() : nullptr;
}

RaveloSfxSystem* Effects() {
    GameWorld* game = GetGameWorld();
    return game ? game->GetSfxSystem() : nullptr;
}

// The row ids a chain walk has visited, kept sorted on the temporary heap.
class VisitedRows {
public:
    VisitedRows() : m_ids(ZKKR::GetTemporaryAllocator()) {}
    // The binary search is valid only because Insert keeps the ids in ascending order.
    bool Contains(zk_int32 id) const { return std::binary_search(m_ids.begin(), m_ids.end(), id); }
    void Insert(zk_int32 id) {
        // Finds the sorted place and ignores an id already present. The position is used at once,
        // because an insertion may move the storage and make older pointers invalid.
        zk_int32* at = std::lower_bound(m_ids.begin(), m_ids.end(), id);
        if (at != m_ids.end() && *at == id) return;
        m_ids.insert(at, id);
    }

private:
    ZKUT::PODVector<zk_int32> m_ids;
};

}  // namespace CharacterDamageCtrlDetail

CharacterDamageCtrl::CharacterDamageCtrl(ChrAttackOwner* owner) : m_owner(owner) {}

CharacterDamageCtrl::~CharacterDamageCtrl() {
    // Only replaces the effect handles with empty ones; hits are unregistered by EndAttack and
    // EndAll, not here.
    for (AttackEffectEntry& entry : m_effects) entry.effect = FX4CG::FXCGSfxCtrl();
}

ChrBoneTransform CharacterDamageCtrl::OwnerTransform() const {
    return CharacterDamageCtrlDetail::Split(m_owner->GetWorldMatrix());
}

ChrBoneTransform CharacterDamageCtrl::GetBoneTransform(zk_int32 boneIndex) const {
    Matrix44 bone;
    // A negative index, or a bone the owner cannot supply, gives the character's own transform.
    if (boneIndex < 0 || !m_owner->GetBoneModelMatrix(boneIndex, &bone)) return OwnerTransform();
    const Matrix44 world = m_owner->GetWorldMatrix();
    // The bone matrix is relative to the model, so it is combined with the world matrix before
    // being split.
    return CharacterDamageCtrlDetail::Split(bone.Multiply(&world));
}

ChrBoneTransform CharacterDamageCtrl::GetPartTransform(zk_int32 part) const {
    // Indexed by part number. Entry 0 is null because part 0 is searched under two names of its
    // own and never reads this table.
    static constexpr const char* kPartBones[7] = {nullptr,     "R_Hand", "L_Hand", "R_Forearm",
                                                  "L_Forearm", "R_Foot", "L_Foot"};
    if (part == 0) {
        zk_int32 bone = m_owner->FindBone("Sword");
        if (bone < 0) bone = m_owner->FindBone("R_Hand_Sword");
        // A model without a sword bone has no sword: the origin, not the character.
        if (bone < 0) return ChrBoneTransform();
        return GetBoneTransform(bone);
    }
    if (part >= 1 && part <= 6) {
        const zk_int32 bone = m_owner->FindBone(kPartBones[part]);
        // A missing limb bone falls back to the character's transform, unlike the missing sword of
        // part 0.
        return bone < 0 ? OwnerTransform() : GetBoneTransform(bone);
    }
    return OwnerTransform();
}

ChrBoneTransform CharacterDamageCtrl::GetPoseTransform(zk_int32 index) const {
    Matrix44 pose;
    if (index < 0 || !m_owner->GetPoseMatrix(index, &pose)) return OwnerTransform();
    // The pose matrix is split as it comes, without the world matrix that GetBoneTransform
    // applies.
    return CharacterDamageCtrlDetail::Split(pose);
}

void CharacterDamageCtrl::SetHitShape(const AttackHitShape& shape, AttackHitDesc* registration) const {
    // Shape 0 needs a radius only, shape 1 a segment with a radius. Any other value leaves the
    // registration's shape as it was.
    if (shape.shape == 0) {
        registration->shape.kind = 0;
        registration->shape.radius = shape.radius;
    } else if (shape.shape == 1) {
        registration->shape.kind = 1;
        registration->shape.radius = shape.radius;
        registration->shape.pointA[0] = shape.segmentStart.x;
        registration->shape.pointA[1] = shape.segmentStart.y;
        registration->shape.pointA[2] = shape.segmentStart.z;
        registration->shape.pointB[0] = shape.segmentEnd.x;
        registration->shape.pointB[1] = shape.segmentEnd.y;
        registration->shape.pointB[2] = shape.segmentEnd.z;
    }
}

bool CharacterDamageCtrl::FindColouredDummyPoly(Matrix44* out, zk_uint8 sourceKind, zk_int32 dummyPolyId,
                                                zk_int32 sourceIndex, zk_uint32 colour) {
    ModelDummyPolyAllCollector collector(ZKKR::GetTemporaryAllocator());
    if (sourceKind == kAttackSourceOwn)
        m_owner->CollectOwnDummyPolys(dummyPolyId, &collector);
    else
        m_owner->CollectEquipDummyPolys(dummyPolyId, sourceIndex, &collector);
    for (zk_size_t i = 0; i < collector.GetCount(); ++i) {
        const DummyPolyMatrixQuery& query = collector[i];
        // Several polygons can share one id and differ by tag; the first with the wanted colour
        // wins. Without a match, out is left untouched and the caller has to supply a fallback.
        if (query.IsEmpty() || query.GetTag() != colour) continue;
        zk_float32 rows[4][4];
        query.GetMatrix(rows);
        for (zk_int32 r = 0; r < 4; ++r) out->row[r] = {rows[r][0], rows[r][1], rows[r][2], rows[r][3]};
        return true;
    }
    return false;
}

bool CharacterDamageCtrl::GetDummyPolyTransform(Matrix44* out, zk_uint8 sourceKind, zk_int32 dummyPolyId,
                                                zk_int32 sourceIndex, zk_int32 colourRowId) {
    bool coloured = false;
    zk_uint32 colour = 0;
    // Colour row 0 means any polygon with the id will do. If the manager or the row is missing,
    // coloured stays false and the plain lookup is used as well.
    if (colourRowId != 0) {
        AttackHitManager* hits = CharacterDamageCtrlDetail::Hits();
        const void* row = hits ? hits->GetDamageParams().FindDamageSfxTraceDummyPolyColorParam(
                                     static_cast<zk_uint32>(colourRowId))
                               : nullptr;
        if (row) {
            const zk_uint8* bytes = CharacterDamageCtrlDetail::Bytes(row);
            // Packs the row's first three bytes under a fixed top byte of 0xFF, the form the
            // polygon tags are compared in: bytes 0x10, 0x20, 0x30 give 0xFF102030.
            colour = 0xFF000000u | static_cast<zk_uint32>(bytes[0]) << 16 |
                     static_cast<zk_uint32>(bytes[1]) << 8 | bytes[2];
            coloured = true;
        }
    }
    Matrix44 found;
    // The output matrix is filled in either case, with the owner's world matrix when nothing was
    // found. Hit placement ignores the result and so falls back to the character, while the trail
    // code relies on it to tell real polygons from the fallback.
    bool ok = false;
    if (sourceKind == kAttackSourceOwn) {
        ok = coloured ? FindColouredDummyPoly(&found, sourceKind, dummyPolyId, sourceIndex, colour)
                      : m_owner->GetOwnDummyPoly(dummyPolyId, &found);
    } else if (sourceKind == kAttackSourceEquip) {
        ok = coloured ? FindColouredDummyPoly(&found, sourceKind, dummyPolyId, sourceIndex, colour)
                      : m_owner->GetEquipDummyPoly(dummyPolyId, sourceIndex, &found);
    }
    *out = ok ? found : m_owner->GetWorldMatrix();
    return ok;
}

zk_uint32 CharacterDamageCtrl::RegisterHit(const AttackHitSpec& spec, const Matrix44& matrix) {
    AttackHitManager* hits = CharacterDamageCtrlDetail::Hits();
    // 0 stands for no hit, the same value StartAttack checks for a registration that failed.
    if (!hits) return 0;
    AttackHitRequest request;
    AttackHitDesc& desc = request.desc;
    desc.damageParamId = spec.damageParamId;
    desc.layer = spec.hitKind;
    desc.systemGroup = spec.noOwnerGroup ? 0 : m_owner->GetCollisionGroup();
    // Adds the five lowest category bits to those the description already holds.
    desc.categoryBits |= 0x1Fu;
    desc.owner = m_owner->GetEntityHandle();
    AttackHitShape shape;
    shape.shape = spec.shape;
    shape.radius = spec.radius;
    // The end point is given in the volume's local frame: the length runs along +Z, the axis along
    // which AtFarEnd also moves effects.
    shape.segmentEnd = {0.0f, 0.0f, spec.length, 0.0f};
    SetHitShape(shape, &desc);
    const ChrAttributeRecord* attributes = m_owner->GetAttributeRecord();
    desc.attackAttributes[0] = static_cast<zk_uint8>(attributes ? GetChrTypeRemapped(*attributes) : 0);
    desc.attackAttributes[1] = spec.hand;
    desc.rehitInterval = spec.rowFloat;
    desc.groupId = spec.rowInt;
    desc.linkedHitId = spec.linkedHandle;
    request.modifiers = spec.modifiers;
    // Only position and rotation are handed over, so radius and length are not multiplied by any
    // scale in the matrix.
    const Vector4 position = {matrix.row[3].x, matrix.row[3].y, matrix.row[3].z, 1.0f};
    Vector4 rotation;
    Matrix44::ToUnitQuaternion(&rotation, &matrix);
    return hits->Register(request, position, rotation);
}

zk_int32 CharacterDamageCtrl::StartAttack(const AttackRequest& request) {
    using namespace CharacterDamageCtrlDetail;
    const void* found = FindDamageParamRow(request.damageParamId);
    // An unknown first row gives 0 and uses up no serial.
    if (!found) return 0;
    // One serial covers the whole chain. It is returned even if no volume could be registered, and
    // IsAttackActive then answers false for it.
    const zk_int32 serial = m_nextSerial++;
    AttackHitManager* hits = Hits();
    zk_int32 rowId = request.damageParamId;
    const zk_uint8* row = Bytes(found);
    VisitedRows visited;
    zk_int32 chainIndex = 0;
    // Each turn handles one row and then follows its link. The walk ends at link 0, at a row that
    // does not exist or at one already visited: for 100 to 200 and back to 100, both rows are
    // handled once and the second link to 100 stops it.
    for (;;) {
        const zk_uint8 kind = SourceKindOf(U8(row, kFirstSource));
        const zk_uint8 firstPoly = U8(row, kFirstDummyPoly);
        // A disabled polygon of the character skips this row's volumes, but the walk goes on to
        // the next row. chainIndex is not advanced, so the next volume registered can still count
        // as the first and draw the trails.
        if (!(kind == kAttackSourceOwn &&
              m_owner->IsDummyPolyDisabled(ChrAttackOwner::kDisabledForAttacks, firstPoly))) {
            Matrix44 matrix;
            GetDummyPolyTransform(&matrix, kind, firstPoly, request.sourceIndex, 0);
            AttackHitSpec spec;
            spec.damageParamId = rowId;
            spec.hitKind = kFirstHitKind;
            spec.noOwnerGroup = (U8(row, kFlags) & kNoOwnerGroupBit) ? 1 : 0;
            spec.shape = U8(row, kFirstShape);
            spec.radius = request.firstRadiusScale * F32(row, kFirstRadius);
            spec.length = request.firstLengthScale * F32(row, kFirstLength);
            spec.rowFloat = F32(row, kRowFloat);
            spec.rowInt = I32(row, kRowInt);
            spec.hand = kind == kAttackSourceEquip ? HandOf(request.sourceIndex) : 0;
            spec.modifiers = request.modifiers;
            if (request.computeModifiers) {
                // The additive values are cleared before the owner fills them in, so nothing from
                // the request remains in them; the other modifier members start from the
                // request's.
                std::fill(std::begin(spec.modifiers.additive), std::end(spec.modifiers.additive), 0.0f);
                m_owner->FillAttackModifiers(rowId, &spec.modifiers);
            }
            const zk_uint32 handle = RegisterHit(spec, matrix);
            // Ends the chain but keeps the volumes of earlier rows. A non-zero handle also proves
            // that the hit manager exists, which is why it is used unchecked below.
            if (handle == 0) break;
            if (m_hits.full()) {
                // A hit that cannot be listed is given back at once, since Update and the end
                // routines reach hits only through the list.
                hits->Unregister(handle, 0);
                break;
            }
            m_hits.push_back({serial, handle, request.sourceIndex, kind, firstPoly, 0});
            // Counts registered volumes from 1 and has to be raised before the call below, which
            // compares it with 1.
            ++chainIndex;
            StartTraceEffect(row, serial, kind, request.sourceIndex, chainIndex, matrix);

            // A second radius of 0 or less means that the row has no second volume.
            if (F32(row, kSecondRadius) > 0.0f) {
                const zk_uint8 secondKind = SourceKindOf(U8(row, kSecondSource));
                const zk_uint8 secondPoly = U8(row, kSecondDummyPoly);
                Matrix44 secondMatrix;
                GetDummyPolyTransform(&secondMatrix, secondKind, secondPoly, request.sourceIndex, 0);
                // Copies the row id, group flag, row float and row int from the first volume; the
                // fields that differ are replaced below.
                AttackHitSpec second = spec;
                second.hitKind = kSecondHitKind;
                second.shape = U8(row, kSecondShape);
                second.radius = request.secondRadiusScale * F32(row, kSecondRadius);
                second.length = request.secondLengthScale * F32(row, kSecondLength);
                second.hand = secondKind == kAttackSourceEquip ? HandOf(request.sourceIndex) : 0;
                // Ties the second volume to the first, which therefore has to be registered before
                // it.
                second.linkedHandle = handle;
                // The request's modifiers and the computed ones apply to the first volume only;
                // the second starts from default values.
                second.modifiers = HitDamageModifiers();
                const zk_uint32 secondHandle = RegisterHit(second, secondMatrix);
                // A second volume that fails to register or finds the list full is simply dropped.
                // The first one stays and the chain continues, unlike a failure of the first
                // volume.
                if (secondHandle != 0) {
                    if (m_hits.full())
                        hits->Unregister(secondHandle, 0);
                    else
                        m_hits.push_back(
                            {serial, secondHandle, request.sourceIndex, secondKind, secondPoly, 1});
                }
            }
        }
        // Rows skipped for a disabled polygon are noted too, otherwise a loop made up of such rows
        // would never end.
        visited.Insert(rowId);
        const zk_int32 next = I32(row, kNextRow);
        if (next == 0 || visited.Contains(next)) break;
        const void* nextRow = FindDamageParamRow(next);
        if (!nextRow) break;
        rowId = next;
        row = Bytes(nextRow);
    }
    return serial;
}

void CharacterDamageCtrl::StartTraceEffect(const zk_uint8* row, zk_int32 serial, zk_uint8 sourceKind,
                                           zk_int32 sourceIndex, zk_int32 chainIndex,
                                           const Matrix44& firstMatrix) {
    using namespace CharacterDamageCtrlDetail;
    const zk_int32 effectId = I32(row, kTraceEffect);
    RaveloSfxSystem* effects = Effects();
    if (effectId <= 0 || !effects || effects->GetSwitchByte() == 0) return;
    const zk_int32 colourRow = I32(row, kTraceColourRow);
    const zk_float32 length = F32(row, kFirstLength);
    // Copies what Update needs to find the same polygons again, so the damage row is not read
    // after the start.
    auto track = [&](const FX4CG::FXCGSfxCtrl& handle, zk_uint8 placement, zk_uint8 dummyPoly) {
        if (m_effects.full()) return;
        AttackEffectEntry entry;
        entry.attackSerial = serial;
        entry.effect = handle;
        entry.sourceIndex = sourceIndex;
        entry.colourRowId = colourRow;
        entry.length = length;
        entry.placement = placement;
        entry.sourceKind = sourceKind;
        entry.dummyPolyId = dummyPoly;
        m_effects.push_back(entry);
    };
    bool anyFound = false;
    for (zk_int32 poly : kTraceDummyPolys) {
        Matrix44 matrix;
        // Asks for the row's colour, so polygons of another colour do not count. The result must
        // be checked, because the matrix is filled even when nothing was found.
        if (!GetDummyPolyTransform(&matrix, sourceKind, poly, sourceIndex, colourRow)) continue;
        anyFound = true;
        // Trails belong to the swing as a whole: only the chain's first volume draws them.
        if (chainIndex != 1) return;
        FX4CG::FXCGSfxCtrl handle;
        PosQuat placement;
        placement.FromMatrix(&placement, &matrix);
        effects->CreateSfx(&handle, effectId, placement, 0, 255, false);
        track(handle, AttackEffectEntry::kTrail, static_cast<zk_uint8>(poly));
    }
    // The single effect below is used only when none of the five trace polygons exists. Unlike
    // trails it is not limited to the first volume, so each volume in the chain can get one.
    if (anyFound) return;
    const bool farEnd = U8(row, kTraceAtFarEnd) > 0;
    const Matrix44 placed = farEnd ? AtFarEnd(firstMatrix, length) : firstMatrix;
    FX4CG::FXCGSfxCtrl handle;
    PosQuat placement;
    placement.FromMatrix(&placement, &placed);
    effects->CreateSfx(&handle, effectId, placement, 0, 255, false);
    // An effect at the far end is turned round, so that it points back along the volume towards
    // its start.
    handle.SetDirection(DirectionOf(firstMatrix, farEnd));
    track(handle, farEnd ? AttackEffectEntry::kAtFarEnd : AttackEffectEntry::kAtDummyPoly,
          U8(row, kFirstDummyPoly));
}

void CharacterDamageCtrl::StopEffect(AttackEffectEntry& entry) {
    // Status flag 1 cleared (the effect stops emitting), then every instance goes.
    entry.effect.SetStatusFlag(false, FX4CG::FXCGSfxCtrl::kEmittingBit);
    entry.effect.DeleteAll();
}

void CharacterDamageCtrl::EndAttack(zk_int32 serial, bool letFinish) {
    AttackHitManager* hits = CharacterDamageCtrlDetail::Hits();
    // The index advances only past entries that stay. With entries A, B, C, removing A puts C into
    // slot 0, and C is tested next; stepping on would miss it.
    for (zk_uint32 i = 0; i < m_hits.size();) {
        if (m_hits[i].attackSerial != serial) {
            ++i;
            continue;
        }
        // Whether the hit may finish is left to the hit manager; the attack's effects are stopped
        // below in both cases.
        if (hits) hits->Unregister(m_hits[i].hitHandle, letFinish ? 1 : 0);
        m_hits[i] = m_hits.back();
        m_hits.pop_back();
    }
    for (zk_uint32 i = 0; i < m_effects.size();) {
        if (m_effects[i].attackSerial != serial) {
            ++i;
            continue;
        }
        // Has to come before the swap, which overwrites this entry and its handle.
        StopEffect(m_effects[i]);
        m_effects[i] = m_effects.back();
        m_effects.pop_back();
    }
}

void CharacterDamageCtrl::EndAll() {
    AttackHitManager* hits = CharacterDamageCtrlDetail::Hits();
    // Unregisters with 0, as EndAttack does without letFinish. The list is cleared only
    // afterwards, because the handles are read from it.
    for (const AttackHitEntry& entry : m_hits)
        if (hits) hits->Unregister(entry.hitHandle, 0);
    m_hits.clear();
    for (AttackEffectEntry& entry : m_effects) StopEffect(entry);
    m_effects.clear();
}

// An attack counts as active while either list holds an entry of its serial, so effects alone keep
// it active after its hits are gone.
bool CharacterDamageCtrl::IsAttackActive(zk_int32 serial) const {
    for (const AttackHitEntry& entry : m_hits)
        if (entry.attackSerial == serial) return true;
    for (const AttackEffectEntry& entry : m_effects)
        if (entry.attackSerial == serial) return true;
    return false;
}

void CharacterDamageCtrl::Update() {
    using namespace CharacterDamageCtrlDetail;
    AttackHitManager* hits = Hits();
    // Read once per update and passed on as pause or resume, so second hits run again as soon as
    // the counter is back at 0.
    const bool pauseSecond = m_owner->GetRequestCounter(kSecondHitPauseCounter) != 0;
    for (zk_uint32 i = 0; i < m_hits.size();) {
        AttackHitEntry& entry = m_hits[i];
        // A polygon of the character that becomes disabled during the attack ends only the volumes
        // placed at it; other entries of the same serial go on.
        if (entry.sourceKind == kAttackSourceOwn &&
            m_owner->IsDummyPolyDisabled(ChrAttackOwner::kDisabledForAttacks, entry.dummyPolyId)) {
            // The reference points into the slot that is about to be overwritten, so its handle
            // has to be used first.
            if (hits) hits->Unregister(entry.hitHandle, 0);
            m_hits[i] = m_hits.back();
            m_hits.pop_back();
            continue;
        }
        Matrix44 matrix;
        // The result is not needed: if the polygon has disappeared, the matrix is the owner's
        // world matrix and the hit follows the character.
        GetDummyPolyTransform(&matrix, entry.sourceKind, entry.dummyPolyId, entry.sourceIndex, 0);
        if (hits) {
            const Vector4 position = {matrix.row[3].x, matrix.row[3].y, matrix.row[3].z, 1.0f};
            Vector4 rotation;
            Matrix44::ToUnitQuaternion(&rotation, &matrix);
            hits->MoveHit(entry.hitHandle, position, rotation);
            if (entry.isSecondHit) hits->SetHitPaused(entry.hitHandle, pauseSecond ? 1 : 0);
        }
        ++i;
    }
    for (zk_uint32 i = 0; i < m_effects.size();) {
        AttackEffectEntry& entry = m_effects[i];
        if (entry.sourceKind == kAttackSourceOwn &&
            m_owner->IsDummyPolyDisabled(ChrAttackOwner::kDisabledForAttacks, entry.dummyPolyId)) {
            StopEffect(entry);
            m_effects[i] = m_effects.back();
            m_effects.pop_back();
            continue;
        }
        // Trails are shaped by several points, while the other placements follow a single
        // transform.
        if (entry.placement == AttackEffectEntry::kTrail) {
            UpdateTrailEffect(entry);
        } else {
            Matrix44 matrix;
            // Looked up with colour row 0, as StartAttack did for the matrix this effect was first
            // placed with.
            GetDummyPolyTransform(&matrix, entry.sourceKind, entry.dummyPolyId, entry.sourceIndex, 0);
            const bool farEnd = entry.placement == AttackEffectEntry::kAtFarEnd;
            const Matrix44 placed = farEnd ? AtFarEnd(matrix, entry.length) : matrix;
            const Vector4 position = {placed.row[3].x, placed.row[3].y, placed.row[3].z, 1.0f};
            Vector4 rotation;
            Matrix44::ToUnitQuaternion(&rotation, &placed);
            entry.effect.SetPosQuat(PosQuat{position, rotation});
            entry.effect.SetDirection(DirectionOf(matrix, farEnd));
        }
        ++i;
    }
}

void CharacterDamageCtrl::UpdateTrailEffect(AttackEffectEntry& entry) {
    // Nothing to update without a live effect or a base polygon id.
    if (entry.effect.IsEmpty() || entry.dummyPolyId == 0) return;
    Vector4 points[4];
    zk_int32 count = 0;
    // Collects up to four points from consecutive ids, for example 160 to 163; the base ids lie
    // five apart, so the runs do not overlap. The first gap ends the run: with 160, 161 and 163
    // present, only two points are used.
    for (zk_int32 i = 0; i < 4; ++i) {
        Matrix44 matrix;
        if (!GetDummyPolyTransform(&matrix, entry.sourceKind, entry.dummyPolyId + i, entry.sourceIndex,
                                   entry.colourRowId))
            break;
        points[count++] = {matrix.row[3].x, matrix.row[3].y, matrix.row[3].z, 1.0f};
    }
    // Fewer than two points make no trail, and the effect then keeps the points it had.
    if (count == 2)
        entry.effect.SetTargetPoints(points[0], points[1]);
    else if (count == 3)
        entry.effect.SetTargetPoints(points[0], points[1], points[2]);
    else if (count == 4)
        entry.effect.SetTargetPoints(points[0], points[1], points[2], points[3]);
}

/*
 * Runs one character's side of a throw, as thrower or as thrown, from the first checks to the
 * release. TryThrow tests range, angles and room and then asks the shared grab registry to open a
 * pair; StartAsThrower or StartAsThrown binds this controller to that pair's id, and BeginThrowing
 * or BeginBeingThrown raises the status counters and flags. Update copies the registry's record
 * and, by its state, holds the pose (1), turns the character (2) or places it against its partner
 * (3). When the pair is gone from the registry, Update lets everything go through Release. Poses
 * are not set directly but requested through the status and target records. A remotely driven
 * character gets its pose and state from received messages instead of from TryThrow.
 */
#include "Title/Source/Game/Character/Action/Grab/ChrGrabActionCtrl.h"

#include <cmath>

#include "Title/Source/Game/Character/Core/Routine/ChrEffectRoutines.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Action/ChrActionServices.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Damage/ChrDownActionCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Character/Action/Grab/ChrGrabSync.h"
#include "Title/Source/Game/Character/Action/Grab/ChrThrowMessage.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Physics/PXCollisionCollector.h"
#include "Title/Source/Physics/PXGroupFilter.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"

namespace ChrGrabActionCtrlDetail {
using ChrMotionReads::RowF32;
using ChrMotionReads::RowI32;
using ChrMotionReads::RowU8;

constexpr zk_float32 kPi = 3.14159265358979f;

Vector4 Position(const CharacterCtrl* c) {
    // These starting values are what the caller sees if the getter writes nothing: the origin
    // here, and +Z for the facing below.
    Vector4 p = {0.0f, 0.0f, 0.0f, 1.0f};
    c->GetPosition(&p);
    return p;
}
Vector4 Facing(const CharacterCtrl* c) {
    Vector4 f = {0.0f, 0.0f, 1.0f, 0.0f};
    c->GetForward(&f);
    // A direction carries w = 0, so that a matrix would turn it but not move it.
    f.w = 0.0f;
    return f;
}
// The horizontal unit direction, or the fallback for a zero one.
Vector4 Horizontal(const Vector4& v, const Vector4& fallback) {
    const zk_float32 len = std::sqrt(v.x * v.x + v.z * v.z);
    // Written as a negated test so that a NaN length also takes the fallback, which a plain len <=
    // 0 would let through to the division.
    if (!(len > 0.0f)) return fallback;
    return {v.x / len, 0.0f, v.z / len, 0.0f};
}
// The angle is 0 along +Z and grows towards +X, so (1, 0, 0) gives pi/2. RotateY uses the same
// sense, which lets Turn add a yaw difference straight onto a facing.
zk_float32 Yaw(const Vector4& v) {
    return std::atan2(v.x, v.z);
}
// A positive angle carries +Z towards +X: (0, 0, 1) turned by pi/2 has x = sin = 1 and z = cos =
// 0.
Vector4 RotateY(const Vector4& v, zk_float32 angle) {
    const zk_float32 c = std::cos(angle);
    const zk_float32 s = std::sin(angle);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c, v.w};
}
void StopForcedMove(CharacterCtrl* c) {
    if (CharacterActionCtrl* action = c->GetActionCtrl())
        action->SetForcedMoveVector({0.0f, 0.0f, 0.0f, 0.0f});
}
// Whether the two alignment kinds make the partners face each other.
bool FaceEachOther(zk_int32 throwerKind, zk_int32 thrownKind) {
    // Kinds 0 and 2 in either order, 1 and 1, or 2 and 2 give the half turn; 0 and 0, or 1 and 2,
    // leave the dummies pointing the same way.
    return (throwerKind == 0 && thrownKind == 2) || (thrownKind == 0 && throwerKind == 2) ||
           (throwerKind == thrownKind && throwerKind != 0);
}

// The aligned pose of the moving character: its world matrix such that its dummy polygon (row +0
// for the thrower, +24 for the thrown; the world matrix when missing) lands on the partner's,
// turned by pi about Y when the row's alignment kinds make the two face each other.
Matrix44 AlignedPose(const void* row, CharacterCtrl* mover, CharacterCtrl* partner, bool moverIsThrower) {
    using G = ChrGrabActionCtrl;
    Matrix44 moverMatrix = mover->GetWorldMatrix();
    Matrix44 partnerMatrix = partner->GetWorldMatrix();
    mover->GetDummyPolyMatrix(RowI32(row, moverIsThrower ? G::kRowThrowerDummy : G::kRowThrownDummy),
                              &moverMatrix, true);
    partner->GetDummyPolyMatrix(RowI32(row, moverIsThrower ? G::kRowThrownDummy : G::kRowThrowerDummy),
                                &partnerMatrix, true);
    Matrix44 moverInverse;
    // The rigid inverse holds for a rotation plus a translation, so the dummy matrix must carry no
    // scale.
    Matrix44::InverseRigid(&moverInverse, &moverMatrix);
    Matrix44 turn = Matrix44::Identity();
    if (FaceEachOther(RowI32(row, G::kRowThrowerKind), RowI32(row, G::kRowThrownKind))) {
        // Negating x and z is the half turn about Y; the y axis stays as it is, so the mover
        // remains upright.
        turn.row[0].x = -1.0f;
        turn.row[2].z = -1.0f;
    }
    // W' = W · inv(D_mover) · turn · D_partner.
    Matrix44 pose = mover->GetWorldMatrix().Multiply(&moverInverse);
    // Vectors are rows here, so factors apply from left to right and the turn must come before the
    // partner's dummy. Example with unturned matrices: mover root at z = 0, its dummy at z = 1,
    // the partner's dummy at z = 5. The root lies at -1 seen from its own dummy, so it lands at z
    // = 4; with the half turn the -1 becomes +1 and it lands at z = 6, on the far side.
    pose.Multiply(&pose, &turn);
    pose.Multiply(&pose, &partnerMatrix);
    return pose;
}

// The rotation rows that turn +Z onto the unit direction by the shortest arc; +Z itself (and a
// direction too close to it) gives the identity, -Z a half turn about Y.
Matrix44 TurnFromZ(const Vector4& unit) {
    Matrix44 turn = Matrix44::Identity();
    const zk_float32 c = unit.z;
    // Near +Z and -Z the cross product below shrinks towards zero and no longer names an axis, so
    // both ends are answered without it.
    if (c > 0.99999f) return turn;
    if (c < -0.99999f) {
        turn.row[0] = {-1.0f, 0.0f, 0.0f, 0.0f};
        turn.row[2] = {0.0f, 0.0f, -1.0f, 0.0f};
        return turn;
    }
    // This is +Z cross the direction. For (1, 0, 0) it gives the axis (0, 1, 0) and the angle
    // acos(0) = pi/2, which takes +Z to +X.
    const Vector4 axis = {-unit.y, unit.x, 0.0f, 0.0f};
    Matrix44::FromAxisAngleNormalised(&turn, &axis, std::acos(c));
    return turn;
}

}  // namespace ChrGrabActionCtrlDetail

// Gives null without a game world or character manager, so callers can use the result both as the
// row and as the test that the id can be used at the moment.
const void* ChrGrabActionCtrl::FindGrabParam(zk_int32 id) {
    GameWorld* game = GetGameWorld();
    CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    return characters != nullptr ? characters->GetGrabParam(id) : nullptr;
}

// The return value says whether the query was made, and hit says whether the box overlaps
// something. On false, hit is left untouched, so a caller must look at both or preset hit.
bool ChrGrabActionCtrl::QueryThrowBox(const Vector4& position, const Vector4& direction, const Vector4& extents,
                                      zk_int32 layer, bool* hit) {
    using namespace ChrGrabActionCtrlDetail;
    GameWorld* game = GetGameWorld();
    PXWorld* world = game != nullptr ? game->GetPhysicsWorld() : nullptr;
    if (world == nullptr || layer < 0 || layer >= PXGroupFilter::kLayerCount) return false;
    // A box the row or the placement cannot describe is not asked about.
    if (!IsFinite(position) || !IsFinite(direction) || !IsFinite(extents)) return false;
    // The negated form refuses zero and negative extents on each axis.
    if (!(extents.x > 0.0f && extents.y > 0.0f && extents.z > 0.0f)) return false;
    const zk_float32 length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // A direction too long to square has no unit direction to turn the box to.
    if (!std::isfinite(length)) return false;
    // Finite components can still overflow when squared: 1e20 squared is past the float range and
    // makes the length infinite, which is why the length is tested apart from the components. A
    // zero direction leaves the box unturned.
    const Vector4 unit = length > 0.0f ? Vector4{direction.x / length, direction.y / length, direction.z / length, 0.0f}
                                       : Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    Matrix44 placement = TurnFromZ(unit);
    placement.row[3] = {position.x, position.y, position.z, 1.0f};
    PXBoxCastInput input;
    input.Init({{extents.x, extents.y, extents.z, 0.0f}, placement},
               PXGroupFilter::ComposeWord(static_cast<zk_uint32>(layer), 0));
    // One overlap is enough: the box is not swept, so only what it overlaps where it stands counts.
    TPXFixedCollisionCollector<1> hits;
    hits.m_startPoints = true;
    world->CastBox(input, hits);
    if (hit != nullptr) *hit = hits.GetCount() > 0;
    return true;
}

// The grab table refuses rows that end before the furthest field the throw reads.
static_assert(ChrGrabActionCtrl::kRowPitchDown + 4 <= GetChrParamRequiredRowSize(ChrParamSlot::GrabParam),
              "grab rows must cover the throw's reads");

ChrGrabActionCtrl::ChrGrabActionCtrl() {
    for (AttackRequest& slot : m_attackSlots) slot = AttackRequest();
}

ChrGrabActionCtrl::~ChrGrabActionCtrl() = default;

// Keeps the pointer without taking ownership. The other methods treat a null owner as not set up
// and do nothing, so a false result leaves the controller idle.
bool ChrGrabActionCtrl::Initialize(CharacterCtrl* owner) {
    m_owner = owner;
    return owner != nullptr;
}

void ChrGrabActionCtrl::Finalize() {
    // Release must run while the owner is still set, because Lower needs it to reach the status
    // record and the proxy whose counters were raised.
    if (m_owner) Release();
    m_owner = nullptr;
}

CharacterCtrl* ChrGrabActionCtrl::ResolveCharacter(const ChrHandle& handle) {
    return CharacterCtrl::CastFrom(handle.GetCharacter());
}

bool ChrGrabActionCtrl::IsFinite(const Vector4& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// The registry can drop a pair without telling this controller, so the stored id alone proves
// nothing and Contains is asked at each call. Id 0 stands for no pair.
bool ChrGrabActionCtrl::IsPairLive() const {
    return m_pair.throwId != 0 && m_pair.manager && m_pair.row && m_pair.manager->Contains(m_pair.throwId);
}

// The copy may be read only when this returns true. It is a snapshot: marks put on the pair
// afterwards do not show in it.
bool ChrGrabActionCtrl::CopyLiveRecord(ChrGrabPair* out) const {
    return IsPairLive() && m_pair.manager->CopyPair(m_pair.throwId, out);
}

// The state can outlast the pair until Update sees the loss and calls Release, so a character
// still counts as holding in between.
bool ChrGrabActionCtrl::HoldsGrab() const {
    return IsPairLive() || m_grabState != kStateNone;
}

ChrGrabActionCtrl* ChrGrabActionCtrl::Of(const CharacterCtrl* character) {
    const CharacterActionCtrl* action = character ? character->GetActionCtrl() : nullptr;
    return action ? action->GetGrabCtrl() : nullptr;
}

bool ChrGrabActionCtrl::CharacterHoldsGrab(const CharacterCtrl* character) {
    const ChrGrabActionCtrl* grab = Of(character);
    return grab && grab->HoldsGrab();
}

// Picks the other side by the stored role, so m_pair.role must be set before the call; BeginPair
// relies on that order.
CharacterCtrl* ChrGrabActionCtrl::Partner(const ChrGrabPair& record) const {
    return ResolveCharacter(m_pair.role == kRoleThrower ? record.grabbed : record.grabber);
}

bool ChrGrabActionCtrl::IsMovingSide() const {
    if (!m_pair.row) return false;
    // Row value 0 moves the thrown side and 1 moves the thrower; with other values neither side
    // moves and both keep their own position.
    const zk_int32 side = ChrGrabActionCtrlDetail::RowI32(m_pair.row, kRowMovingSide);
    return (side == 0 && m_pair.role == kRoleThrown) || (side == 1 && m_pair.role == kRoleThrower);
}

void ChrGrabActionCtrl::Raise(zk_uint32 bit) {
    namespace D = ChrGrabActionCtrlDetail;
    // m_raised remembers what this controller has raised, so raising a bit twice counts once and
    // Lower takes back exactly one. Without it, a repeated start would leave a counter up after
    // the release.
    if ((m_raised & bit) != 0 || !m_owner) return;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    switch (bit) {
        case kRaised71:
            RaiseStatusCounter(status, 71);
            break;
        case kRaisedProxy:
            if (ChrPhysicalProxy* proxy = m_owner->GetPhysicalProxy()) proxy->RaiseSuspendCounter();
            break;
        case kRaised72:
            RaiseStatusCounter(status, 72);
            break;
        case kRaised86:
            RaiseStatusCounter(status, 86);
            break;
        case kRaised59And35:
            RaiseStatusCounter(status, 59);
            RaiseStatusCounter(status, 35);
            break;
        case kRaised36:
            RaiseStatusCounter(status, 36);
            break;
        case kRaised64:
            RaiseStatusCounter(status, 64);
            break;
        case kRaised65:
            RaiseStatusCounter(status, 65);
            break;
        case kRaisedThrowActive:
            // This is a plain flag rather than a counter, so Lower writes 0 whatever else may have
            // set it.
            if (status) status->throwActive = 1;
            break;
        default:
            // An unknown bit leaves before it is recorded, so Lower will not try to undo something
            // that was not raised.
            return;
    }
    m_raised |= bit;
}

void ChrGrabActionCtrl::Lower(zk_uint32 bit) {
    namespace D = ChrGrabActionCtrlDetail;
    if ((m_raised & bit) == 0) return;
    // The bit is cleared before the owner is checked, so the record empties even when there is no
    // owner left to lower.
    m_raised &= ~bit;
    if (!m_owner) return;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    switch (bit) {
        case kRaised71:
            LowerStatusCounter(status, 71);
            break;
        case kRaisedProxy:
            if (ChrPhysicalProxy* proxy = m_owner->GetPhysicalProxy()) proxy->LowerSuspendCounter();
            break;
        case kRaised72:
            LowerStatusCounter(status, 72);
            break;
        case kRaised86:
            LowerStatusCounter(status, 86);
            break;
        case kRaised59And35:
            LowerStatusCounter(status, 59);
            LowerStatusCounter(status, 35);
            break;
        case kRaised36:
            LowerStatusCounter(status, 36);
            break;
        case kRaised64:
            LowerStatusCounter(status, 64);
            break;
        case kRaised65:
            LowerStatusCounter(status, 65);
            break;
        case kRaisedThrowActive:
            if (status) status->throwActive = 0;
            break;
        default:
            break;
    }
}

// ---- Starting

bool ChrGrabActionCtrl::StartCounterThrow(zk_int32 counterId, const ChrHandle& partner) {
    // Must be stored before TryThrow, which checks the partner against grabTarget when the owner
    // has no main row or its type word is 0. It stays set even if the throw is refused.
    grabTarget.Copy(partner);
    if (FindGrabParam(counterId) == nullptr) return false;
    return TryThrow(partner, counterId);
}

// Each test can only refuse, and nothing in this controller changes here. Success means that the
// registry returned a non-zero id; the pair itself is bound by StartAsThrower and StartAsThrown.
bool ChrGrabActionCtrl::TryThrow(const ChrHandle& partnerHandle, zk_int32 grabParamId) {
    namespace D = ChrGrabActionCtrlDetail;
    if (!m_owner) return false;
    const void* row = FindGrabParam(grabParamId);
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    if (!row || !status || status->throwLock != 0 || IsPairLive()) return false;
    CharacterCtrl* partner = ResolveCharacter(partnerHandle);
    if (!partner || partner == m_owner) return false;

    const void* ownRow = m_owner->GetMainRow();
    // An owner with a non-zero type word may throw only the character it has locked on to. If the
    // partner's type word is non-zero as well, its kThrowExempt field must also be non-zero. Other
    // owners need the partner to be the stored grabTarget.
    if (ownRow && ReadRow(ownRow, ChrParamRow::kTypeWord) != 0) {
        CharacterLockTargetCtrl* lock = m_owner->GetLockTargetCtrl();
        TargetCtrl* target = lock ? lock->GetLockedTarget() : nullptr;
        if (!target || target->GetEntity() != static_cast<GameEntity*>(partner)) return false;
        const void* partnerRow = partner->GetMainRow();
        if (partnerRow && ReadRow(partnerRow, ChrParamRow::kTypeWord) != 0 &&
            ReadRow(partnerRow, ChrParamRow::kThrowExempt) == 0)
            return false;
    } else if (!grabTarget.IsSet() || !grabTarget.IsCharacter(partner)) {
        return false;
    }
    if (!partner->IsVitalAboveZero()) return false;

    const Vector4 ownPos = D::Position(m_owner);
    const Vector4 partnerPos = D::Position(partner);
    const Vector4 d = {partnerPos.x - ownPos.x, partnerPos.y - ownPos.y, partnerPos.z - ownPos.z, 0.0f};
    zk_float32 yaw = 0.0f;
    if (const ChrGameParamCalculator* calc = m_owner->GetGameParamCalculator())
        yaw = calc->GetSignedYawTo(d).x;
    else
        yaw = WrapAngle(D::Yaw(d) - D::Yaw(D::Facing(m_owner)));
    // The limit works to both sides: with 0.5 radians, yaws from -0.5 to 0.5 pass. The negated
    // comparison also refuses a NaN yaw.
    if (!(std::fabs(yaw) <= D::RowF32(row, kRowYawLimit))) return false;
    const zk_float32 len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The vertical part of the unit vector is the sine of the elevation, so it is compared with
    // the sines of the limits. For d = (0, 1, 1) it is 1 / 1.414 = 0.707, and an upward limit of
    // 0.5 radians (sine 0.479) refuses it. Sines rise only up to a quarter turn, so the limits
    // must stay within that. Characters at the same point count as level.
    const zk_float32 uy = len > 0.0f ? d.y / len : 0.0f;
    if (uy > std::sin(D::RowF32(row, kRowPitchUp)) || uy < std::sin(-D::RowF32(row, kRowPitchDown)))
        return false;

    // A row can switch the room test off in two ways: by its check mode, or by a first extent that
    // is not positive.
    if (D::RowI32(row, kRowCheckMode) != kCheckModeNoQuery && D::RowF32(row, kRowExtents) > 0.0f) {
        // The box stands where the thrower would be placed, turned from +Z to its throw direction.
        const zk_int32 side = D::RowI32(row, kRowMovingSide);
        Matrix44 pose = m_owner->GetWorldMatrix();
        // Only when the row moves the thrower does its position change, so only then is the
        // aligned pose tested; otherwise the box stands where the thrower already is.
        if (side == 1) pose = D::AlignedPose(row, m_owner, partner, true);
        const Vector4 direction = D::Horizontal(pose.row[2], D::Facing(m_owner));
        const Vector4 extents = {D::RowF32(row, kRowExtents), D::RowF32(row, kRowExtents + 4),
                                 D::RowF32(row, kRowExtents + 8), 0.0f};
        bool hit = false;
        // Refuses only when the query was made and found something. A query that could not be made
        // does not stop the throw.
        if (QueryThrowBox(pose.row[3], direction, extents, kObstructionLayer, &hit) && hit) return false;
    }

    ChrGrabActionCtrl* partnerGrab = ChrGrabActionCtrl::Of(partner);
    // Starting a pair replaces the partner's m_pair, so a partner that is already in a live throw
    // is refused before the registry is asked.
    if (partnerGrab && partnerGrab->IsPairLive()) return false;
    ChrGrabSync* sync = GetChrGrabSync();
    return sync && sync->StartLocalGrab(m_owner, partner, grabParamId) != 0;
}

// The owner must be set; both callers check it. The order matters: the role has to be known before
// Partner picks the other side, and the row before RelativeDirection reads the alignment kind.
void ChrGrabActionCtrl::BeginPair(zk_int32 throwId, zk_uint8 role) {
    m_pair = Pair();
    m_pair.throwId = throwId;
    m_pair.role = role;
    m_pair.manager = GetChrGrabSync();
    ChrGrabPair record;
    if (m_pair.manager && m_pair.manager->CopyPair(throwId, &record)) {
        m_pair.row = FindGrabParam(record.grabParamId);
        if (CharacterCtrl* partner = Partner(record)) {
            m_storedDirection = RelativeDirection(role, partner);
            const CharacterCtrl* thrower = role == kRoleThrower ? m_owner : partner;
            const CharacterCtrl* thrown = role == kRoleThrower ? partner : m_owner;
            // Both sides store the pair in thrower and thrown order, whichever role the owner has,
            // so later code can use the same fields for either role.
            m_pair.throwerMatrix = thrower->GetWorldMatrix();
            m_pair.thrownMatrix = thrown->GetWorldMatrix();
            m_pair.throwerRoot = ChrGrabActionCtrlDetail::Position(thrower);
            m_pair.thrownRoot = ChrGrabActionCtrlDetail::Position(thrown);
        } else {
            m_storedDirection = ChrGrabActionCtrlDetail::Facing(m_owner);
        }
    }
    // Hold asks for this spot while the record is in state 1, so the character stays where the
    // pair began.
    m_storedPosition = ChrGrabActionCtrlDetail::Position(m_owner);
}

Vector4 ChrGrabActionCtrl::RelativeDirection(zk_uint8 role, CharacterCtrl* partner) const {
    namespace D = ChrGrabActionCtrlDetail;
    const Vector4 facing = D::Facing(m_owner);
    if (!m_pair.row || !partner) return facing;
    const zk_int32 kind = D::RowI32(m_pair.row, role == kRoleThrower ? kRowThrowerKind : kRowThrownKind);
    const Vector4 own = D::Position(m_owner);
    const Vector4 other = D::Position(partner);
    // Kind 1 looks away from the partner and kind 2 towards it. With the owner at the origin and
    // the partner at z = 2, kind 1 gives (0, 0, -1) and kind 2 gives (0, 0, 1). Two characters
    // standing on one spot have no direction between them, so the facing is used.
    if (kind == 1) return D::Horizontal({own.x - other.x, 0.0f, own.z - other.z, 0.0f}, facing);
    if (kind == 2) return D::Horizontal({other.x - own.x, 0.0f, other.z - own.z, 0.0f}, facing);
    return facing;
}

void ChrGrabActionCtrl::StartAsThrower(zk_int32 throwId) {
    if (!m_owner) return;
    BeginPair(throwId, kRoleThrower);
    // Marks the time between pairing and the throw itself. BeginThrowing clears it, and so does
    // Update if the pair disappears first.
    SetStatusRecordFlag(m_owner->GetStatusRecord(), ChrStatusFlag::ThrowStarted, true);
}

void ChrGrabActionCtrl::StartAsThrown(zk_int32 throwId) {
    if (!m_owner) return;
    BeginPair(throwId, kRoleThrown);
    // Stays raised from pairing until Release, whether or not BeginBeingThrown is reached.
    Raise(kRaised36);
}

// Call after StartAsThrower: IsMovingSide reads the row and role that BeginPair stores, and
// without them the moving side would not suspend its proxy.
void ChrGrabActionCtrl::BeginThrowing() {
    namespace D = ChrGrabActionCtrlDetail;
    if (!m_owner) return;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    SetStatusRecordFlag(status, ChrStatusFlag::ThrowAttack, true);
    Raise(kRaisedThrowActive);
    Raise(kRaised71);
    Raise(kRaised64);
    if (IsMovingSide()) {
        // The side that the throw places suspends its physical proxy and raises 86; the other side
        // leaves both alone.
        Raise(kRaised86);
        Raise(kRaisedProxy);
    }
    m_grabState = kStateThrowing;
    SetStatusRecordFlag(status, ChrStatusFlag::Damage, false);
    SetStatusRecordFlag(status, ChrStatusFlag::ThrowStarted, false);
    D::StopForcedMove(m_owner);
}

void ChrGrabActionCtrl::BeginBeingThrown(const zk_int32 sourceWords[2]) {
    namespace D = ChrGrabActionCtrlDetail;
    if (!m_owner) return;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    SetStatusRecordFlag(status, ChrStatusFlag::CatchDamage, true);
    if (status) {
        // The source words are optional; with null the record keeps the words it had.
        if (sourceWords) {
            status->throwSourceWords[0] = sourceWords[0];
            status->throwSourceWords[1] = sourceWords[1];
        }
        status->throwHeld = 1;
    }
    Raise(kRaised72);
    Raise(kRaised59And35);
    Raise(kRaised65);
    if (IsMovingSide()) {
        Raise(kRaised86);
        Raise(kRaisedProxy);
    }
    SetStatusRecordFlag(status, ChrStatusFlag::HeldByThrow, true);
    m_grabState = kStateThrown;
    // Despite its name, this stays 1 while the release is still owed: counter 72 and HeldByThrow
    // are up, and Update takes them back once the status record allows it.
    m_thrownReleased = 1;
    SetStatusRecordFlag(status, ChrStatusFlag::Damage, false);
    D::StopForcedMove(m_owner);
}

// ---- Ending

void ChrGrabActionCtrl::Release() {
    // Walks the bits from 1 up to kRaisedThrowActive, so that must remain the highest one; a
    // larger bit would stay raised. Lower skips what is not raised, so a second Release changes
    // nothing more.
    for (zk_uint32 bit = 1; bit <= kRaisedThrowActive; bit <<= 1) Lower(bit);
    // Clearing the id is enough to make IsPairLive false. The m_thrownReleased mark is left on
    // purpose for Update, which still has HeldByThrow to clear.
    m_pair.throwId = 0;
    m_pair.role = 0;
    m_grabState = kStateNone;
}

void ChrGrabActionCtrl::Escape() {
    ChrGrabPair record;
    // The record has to be copied before Release, which zeroes the throw id and would make the
    // copy fail. The release happens even when no live pair was found; only the damage is then
    // skipped.
    const bool live = CopyLiveRecord(&record);
    Release();
    if (!live || !m_owner) return;
    CharacterCtrl* breaker = ResolveCharacter(record.lastHandle);
    if (!breaker) return;
    Vector4 at = ChrGrabActionCtrlDetail::Position(m_owner);
    // Lifts the point to half the height reference above the character's position: a reference of
    // 1.8 raises it by 0.9. Without attributes the position itself is used.
    if (const ChrAttributeRecord* attributes = m_owner->GetAttributeRecord())
        at.y += attributes->heightReference * 0.5f;
    ApplyDamageByIdTo(breaker, m_owner, kEscapeDamageId, at, ChrGrabActionCtrlDetail::Facing(m_owner),
                      Vector4{0.0f, 0.0f, 0.0f, 0.0f});
}

void ChrGrabActionCtrl::OnDamage(zk_int32 attackKind, zk_int32 damageType, const ChrHandle& attacker) {
    if (attackKind != 5 && attackKind != 6 && attackKind != 8) return;
    if (damageType != 4 && damageType != 5 && damageType != 7) return;
    ChrGrabPair record;
    // Only a throw in its running state, 3, is counted down; hits while the pair is still holding
    // or turning are ignored.
    if (!CopyLiveRecord(&record) || record.state != 3) return;
    m_pair.manager->CountDown(m_pair.throwId, attacker);
}

void ChrGrabActionCtrl::SetAttackSlot(zk_int32 slot, const AttackRequest& request) {
    if (slot < 0 || slot >= kAttackSlotCount) return;
    m_attackSlots[slot] = request;
}

void ChrGrabActionCtrl::ClearAttackSlots() {
    // Zeroes the id alone, and the other fields of a slot keep their last values until
    // SetAttackSlot replaces the whole request.
    for (AttackRequest& slot : m_attackSlots) slot.damageParamId = 0;
}

// ---- Per frame

void ChrGrabActionCtrl::PreUpdate() {
    namespace D = ChrGrabActionCtrlDetail;
    // Place reads this flag to tell the first running frame from later ones. It must still be 0
    // when Place first runs in state 3, so Update has to see that state before this method does;
    // otherwise the aligned pose would be skipped.
    m_active = 0;
    ChrGrabPair record;
    if (!m_owner || !CopyLiveRecord(&record) || record.state != 3) return;
    m_active = 1;
    if (!IsMovingSide()) return;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    SetStatusRecordFlag(status, ChrStatusFlag::KeepControllerPosition, true);
    SetStatusRecordFlag(status, ChrStatusFlag::KeepControllerOrientation, true);
    CharacterCtrl* partner = Partner(record);
    if (!partner) return;
    const CharacterCtrl* thrower = m_pair.role == kRoleThrower ? m_owner : partner;
    const CharacterCtrl* thrown = m_pair.role == kRoleThrower ? partner : m_owner;
    const Vector4 throwerNow = D::Position(thrower);
    const Vector4 thrownNow = D::Position(thrown);
    const Vector4* before[2] = {&m_pair.throwerRoot, &m_pair.thrownRoot};
    const Vector4* now[2] = {&throwerNow, &thrownNow};
    for (int i = 0; i < 2; ++i) {
        // Adds up how far each root has moved since it was last stored: from x = 2.0 to 2.5 adds
        // 0.5. Place refreshes the stored roots on the moving side, so the sum takes in only
        // movement made after it.
        m_pair.working[i].x += now[i]->x - before[i]->x;
        m_pair.working[i].y += now[i]->y - before[i]->y;
        m_pair.working[i].z += now[i]->z - before[i]->z;
    }
    m_pair.throwerRoot = throwerNow;
    m_pair.thrownRoot = thrownNow;
}

void ChrGrabActionCtrl::UpdateAfterMotion(const GameFrameRecord& /*frame*/) {
    PreUpdate();
}

void ChrGrabActionCtrl::TakeGrab(const GameEntityHandle& attacker, zk_int32 value) {
    grabAttacker = attacker;
    grabValue = value;
}

// Returns whether the character is held by a throw, and writes the same answer to throwHeld. Apart
// from a live pair in the thrown role, the thrown state or a release still owed also counts.
bool ChrGrabActionCtrl::Update(zk_float32 frameTime) {
    namespace D = ChrGrabActionCtrlDetail;
    m_turned = 0;
    if (!m_owner) return false;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    ChrGrabPair record;
    const bool live = CopyLiveRecord(&record);
    if (live) {
        switch (record.state) {
            case 1:
                Hold();
                break;
            case 2:
                Turn(frameTime);
                break;
            case 3:
                Place(record);
                break;
            default:
                break;
        }
    } else {
        // Runs on each frame without a live pair, so a throw that ended elsewhere is cleaned up
        // here. With nothing raised it has no further effect.
        Release();
        SetStatusRecordFlag(status, ChrStatusFlag::ThrowStarted, false);
    }
    // Comes before the result is worked out, so a release granted this frame no longer counts as
    // held by itself.
    if (m_thrownReleased && status && (status->throwLock == 0 || status->throwRelease != 0)) {
        m_thrownReleased = 0;
        Lower(kRaised72);
        SetStatusRecordFlag(status, ChrStatusFlag::HeldByThrow, false);
    }
    const bool held =
        (live && m_pair.role != kRoleThrower) || m_grabState == kStateThrown || m_thrownReleased;
    if (status) status->throwHeld = held ? 1 : 0;
    return held;
}

void ChrGrabActionCtrl::Hold() {
    if (ChrTargetRecord* target = m_owner->GetTargetRecord()) {
        target->requestedPosition = m_storedPosition;
        // The position needs its request flag set again at each call, beside the value.
        target->requestFlags |= ChrTargetRecord::kRequestPosition;
        target->requestedDirection = m_storedDirection;
    }
}

void ChrGrabActionCtrl::Turn(zk_float32 frameTime) {
    namespace D = ChrGrabActionCtrlDetail;
    const Vector4 facing = D::Horizontal(D::Facing(m_owner), {0.0f, 0.0f, 1.0f, 0.0f});
    const Vector4& stored = m_storedDirection;
    // The Y part of facing cross stored tells which way is shorter. Facing +Z with +X stored gives
    // 1 * 1 - 0 * 0 = 1, and a positive step in RotateY does turn +Z towards +X.
    const zk_float32 crossY = facing.z * stored.x - facing.x * stored.z;
    const zk_float32 sign = crossY > 0.0f ? 1.0f : (crossY < 0.0f ? -1.0f : 0.0f);
    // Full speed from 50 degrees of difference upwards, then slowing in proportion: 90 degrees
    // gives 1.8, cut to 1, and 25 degrees gives 0.5.
    zk_float32 f = std::fabs(WrapAngle(D::Yaw(stored) - D::Yaw(facing))) * (180.0f / D::kPi) / 50.0f;
    f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    const zk_float32 step = frameTime * kTurnRate * sign * f;
    ChrTargetRecord* target = m_owner->GetTargetRecord();
    // The step shrinks with the remaining angle, so a small step means nearly there, and the
    // stored direction is taken exactly instead of being approached without end. A direction
    // exactly opposite has sign 0 and step 0, so it is also taken at once.
    if (std::fabs(step) <= kTurnSnap) {
        if (target) target->requestedDirection = stored;
        m_turned = 1;
        m_grabState = kStateTurned;
    } else if (target) {
        target->requestedDirection = D::RotateY(facing, step);
    }
    if (ChrStatusRecord* status = m_owner->GetStatusRecord()) {
        // Pins the controller to its current position while the body turns, so turning does not
        // shift it.
        status->controllerPosition = D::Position(m_owner);
        status->SetStatusFlag(ChrStatusFlag::SetControllerPosition, true);
    }
}

void ChrGrabActionCtrl::Place(const ChrGrabPair& record) {
    namespace D = ChrGrabActionCtrlDetail;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    if (m_pair.role == kRoleThrower) {
        // The two sides hand over through the registry: once throwActive is down the thrower marks
        // the flag, and the thrown side, seeing it in its copied record, lowers 59 and 35, zeroes
        // its down time and marks the pair finished.
        if (!status || status->throwActive == 0) m_pair.manager->MarkControllerFlag(m_pair.throwId);
    } else if (record.controllerFlag) {
        Lower(kRaised59And35);
        if (CharacterActionCtrl* action = m_owner->GetActionCtrl())
            if (ChrDownActionCtrl* down = action->GetDownActionCtrl()) down->SetDownTime(0.0f);
        m_pair.manager->MarkFinished(m_pair.throwId);
    }
    CharacterCtrl* partner = Partner(record);
    if (!partner || !m_pair.row) return;
    const bool moving = IsMovingSide();
    const bool ownerIsThrower = m_pair.role == kRoleThrower;
    Vector4 partnerRoot = D::Position(partner);
    if (moving) {
        // Stores the roots as they are before this frame's movement, so that PreUpdate afterwards
        // measures only what came later.
        m_pair.throwerRoot = ownerIsThrower ? D::Position(m_owner) : partnerRoot;
        m_pair.thrownRoot = ownerIsThrower ? partnerRoot : D::Position(m_owner);
    }
    ChrTargetRecord* target = m_owner->GetTargetRecord();
    if (!m_active) {
        // The first frame of the running throw: the pair transform.
        Vector4 position = D::Position(m_owner);
        // The side that does not move keeps its own position and turns to the direction stored at
        // pairing.
        Vector4 direction = m_storedDirection;
        if (moving) {
            const Matrix44 pose = D::AlignedPose(m_pair.row, m_owner, partner, ownerIsThrower);
            position = pose.row[3];
            direction = D::Horizontal(pose.row[2], m_storedDirection);
            // Remembered in world axes for the following frames. With the partner at (10, 0, 5)
            // and the pose at (10, 0, 6.5) the offset is (0, 0, 1.5); when the partner goes to
            // (11, 0, 5), the mover is put at (11, 0, 6.5). The offset does not turn with the
            // partner.
            m_placementOffset = {position.x - partnerRoot.x, position.y - partnerRoot.y,
                                 position.z - partnerRoot.z, 0.0f};
        }
        if (status) {
            status->controllerPosition = {position.x, position.y, position.z, 1.0f};
            // The motion control takes the orientation as a quaternion: the one facing the
            // direction (the direction itself, taken as a quaternion, would turn the body over).
            status->controllerOrientation = FacingToQuaternion(direction);
            status->SetStatusFlag(ChrStatusFlag::SetControllerPosition, true);
            status->SetStatusFlag(ChrStatusFlag::KeepControllerPosition, true);
            status->SetStatusFlag(ChrStatusFlag::SetControllerOrientation, true);
            status->SetStatusFlag(ChrStatusFlag::KeepControllerOrientation, true);
        }
        if (target) target->requestedDirection = direction;
    } else if (moving && status) {
        // From the second frame on, the mover follows the partner's root, and the dummies are not
        // aligned again.
        status->controllerPosition = {partnerRoot.x + m_placementOffset.x,
                                        partnerRoot.y + m_placementOffset.y,
                                        partnerRoot.z + m_placementOffset.z, 1.0f};
        status->SetStatusFlag(ChrStatusFlag::SetControllerPosition, true);
    }
}

// ---- Received throw messages

bool ChrGrabActionCtrl::ApplyRemoteThrower(const ChrThrowMessage& message) {
    return ApplyRemoteSide(message, kRoleThrower, kStateThrowing);
}

bool ChrGrabActionCtrl::ApplyRemoteThrown(const ChrThrowMessage& message) {
    return ApplyRemoteSide(message, kRoleThrown, kStateThrown);
}

bool ChrGrabActionCtrl::ApplyRemoteSide(const ChrThrowMessage& message, zk_uint8 role,
                                        zk_int32 runningState) {
    namespace D = ChrGrabActionCtrlDetail;
    // Only a remotely driven character takes its throw from messages; a local one would have its
    // own state overwritten.
    if (!m_owner || !m_owner->IsRemotelyDriven()) return false;
    // Accepts no state, turned, or the running state that belongs to this role, so a thrower
    // cannot be put into the thrown state or the other way round.
    if (message.grabState != kStateNone && message.grabState != kStateTurned &&
        message.grabState != runningState)
        return false;
    if (!IsFinite(message.position) || !IsFinite(message.direction)) return false;
    // The zero fallback marks a direction without a horizontal part: (0, 1, 0) comes back as zero
    // and the message is refused before anything changes.
    const Vector4 direction = D::Horizontal(message.direction, {0.0f, 0.0f, 0.0f, 0.0f});
    if (direction.x == 0.0f && direction.z == 0.0f) return false;
    const void* row = FindGrabParam(message.grabParamId);
    if (!row) return false;
    // A side the registry has just paired keeps the registry's id: the sender's id numbers its
    // own registry, and its state 0 or id 0 only says that its control has not turned yet.
    const bool registered = m_pair.role == role && IsPairLive();
    // With no pair of its own here, such a message means that the sender holds no throw, so what
    // is left is released. It still counts as applied and returns true.
    if (!registered && (message.grabState == kStateNone || message.throwId == 0)) {
        Release();
        return true;
    }
    if (!registered) {
        m_pair.throwId = message.throwId;
        m_pair.role = role;
        m_pair.manager = GetChrGrabSync();
        m_pair.row = row;
    }
    m_storedPosition = {message.position.x, message.position.y, message.position.z, 1.0f};
    m_storedDirection = direction;
    // For a pair from the local registry, a message with no state refreshes the pose but must not
    // wipe the state already reached here.
    if (!registered || message.grabState != kStateNone) m_grabState = message.grabState;
    return true;
}

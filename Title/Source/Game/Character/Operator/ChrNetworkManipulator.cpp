/*
 * Turns the state received for a remotely decided character into this frame's request bits and
 * vectors, without moving the character itself. Update clears the bits and, once synchronised data
 * exists, has ReadTargets store the received goals that WarpCheck and Steer then compare with the
 * character's own position. WarpCheck must run before Steer, because it measures progress towards
 * the steering target left by the previous update; the last position is taken after both. The
 * action record follows a separate path: it is stored as raw bytes on arrival and decoded when
 * GetReceivedState asks for it.
 */
#include "Title/Source/Game/Character/Operator/ChrNetworkManipulator.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/ZKSpanReader.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkDataCtrl.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetCharacterRefs.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Source/Network/Session/NetPacketQuantizers.h"

namespace ChrNetworkManipulatorDetail {

// The target record's request that warps to the ground position.
constexpr zk_uint32 kRequestWarpToGround = 0x4;
// A map object of this reaction kind carries the character: its own height is kept.
constexpr zk_uint8 kLiftReactionKind = 11;
constexpr zk_float32 kClimbTolerance = 0.1f;
// Squared, so it stands for a flat step of 0.01 units.
constexpr zk_float32 kMoveDistanceSq = 0.0001f;
constexpr zk_float32 kOppositeTolerance = 1.1920929e-07f;

Vector4 Point(zk_float32 x, zk_float32 y, zk_float32 z) {
    return {x, y, z, 1.0f};
}

zk_float32 DistanceSq(const Vector4& a, const Vector4& b) {
    const zk_float32 x = a.x - b.x;
    const zk_float32 y = a.y - b.y;
    const zk_float32 z = a.z - b.z;
    return x * x + y * y + z * z;
}

// (x, 0, z) normalised; zero for a zero vector.
Vector4 FlatNormalised(zk_float32 x, zk_float32 z) {
    const zk_float32 length = std::sqrt(x * x + z * z);
    // The negated test also catches a NaN length, which a plain "length <= 0" check would let
    // through to the divisions.
    if (!(length > 0.0f)) return {0.0f, 0.0f, 0.0f, 0.0f};
    return {x / length, 0.0f, z / length, 0.0f};
}

bool StandsOnLift(const GameEntity* entity) {
    const MapObjReactionData* data =
        entity ? GetMapObjReactionData(const_cast<GameEntity*>(entity)) : nullptr;
    return data != nullptr && data->kind == kLiftReactionKind;
}

}  // namespace ChrNetworkManipulatorDetail

// A longer buffer is accepted and its tail ignored. The bytes are not interpreted until Decode.
bool ChrNetActionRecord::FromBytes(const void* data, zk_size_t size, ChrNetActionRecord* out) {
    if (data == nullptr || size < kSize || out == nullptr) return false;
    std::memcpy(out->bytes, data, kSize);
    return true;
}

bool ChrNetworkManipulator::Attach(CharacterCtrl* character) {
    if (!ChrManipulator::Attach(character)) return false;
    Vector4 position;
    character->GetPosition(&position);
    // These are points, so w is forced to 1 whatever GetPosition leaves there.
    position.w = 1.0f;
    m_receivedPosition = position;
    m_groundPosition = position;
    m_lastPosition = position;
    character->GetForward(&m_receivedDirection);
    return true;
}

void ChrNetworkManipulator::Detach() {
    ChrManipulator::Detach();
}

void ChrNetworkManipulator::Update(const GameFrameRecord& frame) {
    namespace D = ChrNetworkManipulatorDetail;
    // Requests last for one update: whatever is still wanted must be raised again below.
    ClearBits();
    CharacterCtrl* character = GetCharacter();
    const CharacterOperator* op = character ? character->GetOperator() : nullptr;
    const ChrNetworkDataCtrl* data = op ? op->GetNetworkData() : nullptr;
    if (data != nullptr && data->HasSync()) {
        const ChrSyncState state = data->GetReceived();
        // Runs even while the character is held, so the received position and direction stay
        // current for when it is let go.
        ReadTargets(state);
        const ChrAttributeRecord* attribute = character->GetAttributeRecord();
        const ChrStatusRecord* status = character->GetStatusRecord();
        const bool held = (attribute != nullptr && attribute->byteC != 0) ||
                          (status != nullptr &&
                           (status->byteF170 != 0 || status->GetStatusFlag(ChrStatusFlag::HeldByThrow)));
        if (!held) {
            WarpCheck(frame.frameTime);
            Steer(frame.frameTime, state);
            UpdateFacing(state);
        }
        // Taken on held frames too; otherwise the first progress test after a hold would count the
        // whole distance covered during it.
        character->GetPosition(&m_lastPosition);
        m_lastPosition.w = 1.0f;
    }
    // Outside the branch because ClearBits wiped the bit, and a record can arrive before any
    // synchronised state.
    SetBit3(kBitRecordPresent, m_recordPresent != 0);
}

// Needs an attached character; Update calls it only after reaching the network data through one.
void ChrNetworkManipulator::ReadTargets(const ChrSyncState& state) {
    namespace D = ChrNetworkManipulatorDetail;
    m_receivedPosition = D::Point(state.position[0], state.position[1], state.position[2]);
    m_groundPosition = m_receivedPosition;
    const ChrPhysicalProxy* proxy = GetCharacter()->GetPhysicalProxy();
    // On a lift only the ground position changes. With a received height of 12 and an own height
    // of 10 it gets the received x and z but y = 10, so steering does not fight the lift; the
    // received position keeps 12.
    if (proxy != nullptr && D::StandsOnLift(proxy->GetStandingMapEntity())) {
        Vector4 own;
        GetCharacter()->GetPosition(&own);
        m_groundPosition.y = own.y;
    }
    m_receivedDirection = {state.direction[0], state.direction[1], state.direction[2], 0.0f};
}

void ChrNetworkManipulator::Warp(const Vector4& position) {
    m_warpPosition = {position.x, position.y, position.z, 1.0f};
    m_lastPosition = m_warpPosition;
    SetBit1(kBitWarp, true);
    m_stuckTimer = 0.0f;
}

// Tries three reasons to warp, in order: an explicit request, too great a distance, and too little
// progress for long enough. The request and the progress case use the ground position, the
// distance case the received one.
void ChrNetworkManipulator::WarpCheck(zk_float32 dt) {
    namespace D = ChrNetworkManipulatorDetail;
    CharacterCtrl* character = GetCharacter();
    const ChrTargetRecord* target = character->GetTargetRecord();
    if (target != nullptr && (target->requestFlags & D::kRequestWarpToGround) != 0) {
        Warp(m_groundPosition);
        return;
    }
    Vector4 position;
    character->GetPosition(&position);
    const zk_float32 d2 = D::DistanceSq(position, m_receivedPosition);
    // Height counts as well, and with the default distance the squared limit is 900.
    if (d2 > m_warpDistance * m_warpDistance) {
        Warp(m_receivedPosition);
        return;
    }
    if (d2 <= kArrivedDistanceSq) return;
    // Progress along the segment from the last position to the steering target.
    const Vector4 s = {m_steeringTarget.x - m_lastPosition.x, m_steeringTarget.y - m_lastPosition.y,
                       m_steeringTarget.z - m_lastPosition.z, 0.0f};
    const zk_float32 s2 = s.x * s.x + s.y * s.y + s.z * s.z;
    const zk_float32 moved = (position.x - m_lastPosition.x) * s.x + (position.y - m_lastPosition.y) * s.y +
                             (position.z - m_lastPosition.z) * s.z;
    // The guard covers a steering target equal to the last position. Progress is then 0 and the
    // threshold also 0, so the strict comparison below fails and the timer restarts.
    const zk_float32 t = s2 > 0.0f ? moved / s2 : 0.0f;
    const zk_float32 progress = std::fabs(t) * std::sqrt(s2);
    // Progress is the length of the frame's movement projected on the segment, while the threshold
    // grows with the segment's square. At the default ratio a target 1 unit ahead needs 0.01 units
    // of progress, and one 0.5 ahead needs 0.0025. Time below the threshold adds up until it
    // reaches a second, about 30 updates at 1/30 s.
    if (progress < m_stuckRatio * s2) {
        m_stuckTimer += dt;
        if (m_stuckTimer >= kStuckTime) Warp(m_groundPosition);
        return;
    }
    m_stuckTimer = 0.0f;
}

void ChrNetworkManipulator::Steer(zk_float32 dt, const ChrSyncState& state) {
    namespace D = ChrNetworkManipulatorDetail;
    CharacterCtrl* character = GetCharacter();
    Vector4 position;
    Vector4 forward;
    character->GetPosition(&position);
    character->GetForward(&forward);
    const Vector4 dir = D::FlatNormalised(m_receivedDirection.x, m_receivedDirection.z);
    const bool ghost = ChrType::GetRole(character->GetChrType()) == kChrTypeRoleGhost;
    if (ghost) {
        // A ghost is carried on from its own position by the received velocity and yaw rate; the
        // received position affects it only through WarpCheck.
        m_steeringTarget = D::Point(position.x + dt * state.velocity[0], position.y + dt * state.velocity[1],
                                    position.z + dt * state.velocity[2]);
        Matrix44 rotation;
        MatrixRotationY(&rotation, state.yawRate * dt);
        const Vector4 axis = {forward.x, forward.y, forward.z, 0.0f};
        Vector4::Transform(&m_steeringFacing, &axis, &rotation);
        m_steeringFacing.w = 0.0f;
    } else {
        // Each frame closes a share of the remaining gap: at 1/30 s about 0.167 horizontally and
        // 0.2 in height and facing. The cap at 1 stops a long frame from overshooting the goal.
        const zk_float32 k5 = std::fmin(5.0f * dt, 1.0f);
        const zk_float32 k6 = std::fmin(6.0f * dt, 1.0f);
        m_steeringTarget = D::Point(position.x + k5 * (m_groundPosition.x - position.x),
                                    position.y + k6 * (m_groundPosition.y - position.y),
                                    position.z + k5 * (m_groundPosition.z - position.z));
        const bool opposite = std::fabs(forward.x + dir.x) <= D::kOppositeTolerance &&
                              std::fabs(forward.y + dir.y) <= D::kOppositeTolerance &&
                              std::fabs(forward.z + dir.z) <= D::kOppositeTolerance &&
                              std::fabs(forward.w + dir.w) <= D::kOppositeTolerance;
        // Blending cannot turn between opposite directions. From z = 1 towards z = -1 with a share
        // of 0.2 it gives 0.6, which normalises back to 1, so the character would never turn; it
        // takes the new direction at once instead.
        if (opposite) {
            m_steeringFacing = dir;
        } else {
            m_steeringFacing =
                D::FlatNormalised(forward.x + k6 * (dir.x - forward.x), forward.z + k6 * (dir.z - forward.z));
        }
    }

    const bool below = position.y < m_steeringTarget.y;
    bool climbing = false;
    const ChrStatusRecord* status = character->GetStatusRecord();
    if (status != nullptr && status->GetStatusFlag(ChrStatusFlag::LadderAttached)) {
        climbing = true;
        // Near the goal height neither climb bit is raised, so small differences do not make the
        // character alternate between up and down.
        if (std::fabs(position.y - m_groundPosition.y) > D::kClimbTolerance) {
            SetBit1(kBitClimbUp, below);
            SetBit1(kBitClimbDown, m_steeringTarget.y < position.y);
        }
    }
    const ChrPhysicalProxy* proxy = character->GetPhysicalProxy();
    // The first matching branch wins: a ghost gets bit 1 alone even when its target is higher.
    // Without a physical proxy the last branch applies.
    if (ghost) {
        SetBit3(1, true);
    } else if (below || climbing) {
        SetBit3(1, true);
        SetBit3(0, true);
    } else if (proxy != nullptr && proxy->GetTeleportCounter() == 0) {
        SetBit3(3, true);
    } else {
        SetBit3(1, true);
    }
    SetBit3(4, true);
    SetBit3(5, state.IsMoving());

    const zk_float32 dx = m_steeringTarget.x - position.x;
    const zk_float32 dz = m_steeringTarget.z - position.z;
    // The test is on this frame's step, not on the whole gap. At 1/30 s a step is a sixth of the
    // gap, so a non-ghost stops asking to move once less than about 0.06 units remain. The vector
    // is the current forward axis, not the direction to the target.
    m_moveVector = dx * dx + dz * dz >= D::kMoveDistanceSq
                       ? Vector4{forward.x, forward.y, forward.z, forward.w}
                       : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

// Unlike the steering facing, this one is not blended: it is the received direction flattened, or
// zero when that points straight up or down.
void ChrNetworkManipulator::UpdateFacing(const ChrSyncState& state) {
    m_receivedFacing = ChrNetworkManipulatorDetail::FlatNormalised(state.direction[0], state.direction[2]);
}

// A newer record replaces the older one, and nothing in this class lowers the flag again.
void ChrNetworkManipulator::ReceiveNetworkState(const ChrNetActionRecord& record) {
    m_record = record;
    m_recordPresent = 1;
}

Vector4 ChrNetworkManipulator::GetVector(zk_int32 kind) const {
    switch (kind) {
        case 0:
            return m_moveVector;
        case 1:
            return m_receivedFacing;
        case 2:
            return m_steeringTarget;
        case 3:
            return m_steeringFacing;
        case 4:
            // Keeps the last warp's position after the warp bit is cleared, so the bit tells
            // whether it applies now.
            return m_warpPosition;
        default:
            return m_spareVector;
    }
}

void ChrNetActionRecord::Decode(ChrReceivedState* out) const {
    if (out == nullptr) return;
    ChrReceivedState state;
    ZKUT::ZKSpanReader reader(bytes, kSize);
    // Unused values are still read, because each read moves the reader on to the next field: 4 + 4
    // + 8 + 4 + 4 bytes make up the 24.
    reader.ReadU32LE();
    const zk_int32 onlineId = reader.ReadI32LE();
    NetPackedPosition packed;
    packed.x = static_cast<zk_int16>(reader.ReadU16LE());
    packed.y = static_cast<zk_int16>(reader.ReadU16LE());
    packed.z = static_cast<zk_int16>(reader.ReadU16LE());
    packed.yaw = static_cast<zk_int16>(reader.ReadU16LE());
    reader.ReadU32LE();
    // For a word of 0xAB050064 the fields are value16 = 100, value8 = 5 and, from the top byte
    // 0xAB, the values 3, 1 and 5.
    const zk_uint32 word = reader.ReadU32LE();
    state.character = CharacterCtrl::CastFrom(NetGetEntityByRef(onlineId));
    state.yaw = NetDequantizeYaw16(packed);
    state.value16 = static_cast<zk_uint16>(word & 0xFFFFu);
    state.value8 = static_cast<zk_uint8>((word >> 16) & 0xFFu);
    state.values[0] = static_cast<zk_uint8>((word >> 24) & 7u);
    state.values[1] = static_cast<zk_uint8>((word >> 27) & 3u);
    state.values[2] = static_cast<zk_uint8>((word >> 29) & 7u);
    *out = state;
}

void ChrNetworkManipulator::GetReceivedState(ChrReceivedState* out) const {
    if (out == nullptr) return;
    if (m_recordPresent == 0) {
        *out = ChrReceivedState();
        return;
    }
    m_record.Decode(out);
}

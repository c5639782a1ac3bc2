/*
 * Drives an enemy that another machine owns, turning its synchronised position and the events
 * received for it into request bits. The receive methods only store what arrives, in state flags,
 * one-shot bits, a mode byte and a single pending-event slot; Update later turns that into
 * requests. Each update clears the bits, follows the position, applies the stored events and then
 * checks for a fall, and the later steps add to what the movement raised. The vectors and target
 * details behind those requests are read through the getters.
 */
#include "Title/Source/Game/Character/Operator/ChrNetAiManipulator.h"

#include <cmath>

#include "ClassLibrary/Core/Util/ZKSpanReader.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Routine/ChrEffectRoutines.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkDataCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetCharacterRefs.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameFrameRecord.h"

namespace ChrNetAiManipulatorDetail {

// Event sizes by type, header included.
constexpr zk_uint8 kEventSizes[ChrNetAiManipulator::kEventTypeCount] = {3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2,
                                                                         2, 2, 2, 12, 8, 4, 2, 2, 2, 2, 2};
// The single-precision constant one step above the float nearest to 0.01.
constexpr zk_float32 kMovedDistanceSq = 0.0100000007f;
// Multiplied by the squared length of the commanded step to give the least progress that counts as
// moving.
constexpr zk_float32 kStuckRatio = 0.01f;
// Compared with summed frame times, so it is in the same unit as they are.
constexpr zk_float32 kStuckTime = 1.0f;
constexpr zk_float32 kClimbTolerance = 0.1f;
constexpr zk_float32 kOppositeTolerance = 1.1920929e-07f;
// The synchronised flags' bit that holds back the fall request.
constexpr zk_uint8 kSyncFlagFallHold = 0x08;
// The animation state bytes the fall and mode events watch.
constexpr zk_int32 kFallStateByte = ChrActionBytes::kFirst + kNodeSlotFalling;
constexpr zk_int32 kLandingByte = ChrActionBytes::kFirst + kNodeSlotRollLanding;

bool IsFinite(const zk_float32* values, zk_int32 count) {
    for (zk_int32 i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

// (x, y, z) normalised with w = 0; zero for a zero vector.
Vector4 Normalised(zk_float32 x, zk_float32 y, zk_float32 z) {
    const zk_float32 length = std::sqrt(x * x + y * y + z * z);
    // The negated test also catches a length that is not a number, which a plain comparison with
    // zero would let through to the divisions.
    if (!(length > 0.0f)) return {0.0f, 0.0f, 0.0f, 0.0f};
    return {x / length, y / length, z / length, 0.0f};
}

}  // namespace ChrNetAiManipulatorDetail

ChrNetAiManipulator::~ChrNetAiManipulator() = default;

bool ChrNetAiManipulator::Attach(CharacterCtrl* character) {
    if (!ChrManipulator::Attach(character)) return false;
    character->GetPosition(&m_lastPos);
    m_lastPos.w = 1.0f;
    const ChrStatusRecord* status = character->GetStatusRecord();
    // This kind gets its own snap radius, and the state bit also makes every follow step raise
    // group 1 bits 0 and 1, whether or not the target lies above.
    if (status != nullptr && status->kind == kBigSnapKind) {
        m_state = static_cast<zk_uint8>(m_state | kStateBigSnap);
        m_snapRadius = kBigSnapRadius;
    }
    return true;
}

void ChrNetAiManipulator::Update(const GameFrameRecord& frame) {
    ClearBits();
    // Set again on every update because ClearBits has just wiped it; it comes before the early
    // returns, so a held death notice is reported even without synchronised data.
    SetBit3(25, (m_state & kStateDeathHeld) != 0);
    CharacterCtrl* character = GetCharacter();
    if (character == nullptr) return;
    const CharacterOperator* op = character->GetOperator();
    const ChrNetworkDataCtrl* data = op != nullptr ? op->GetNetworkData() : nullptr;
    // Leaving early here or at the hold checks below keeps the one-shot bits and the pending
    // event, so they are applied by the first update that gets through.
    if (data == nullptr || !data->HasSync()) return;
    const ChrStatusRecord* status = character->GetStatusRecord();
    if (status == nullptr || status->networkHoldByte != 0 || status->holdByte != 0 ||
        status->GetStatusFlag(ChrStatusFlag::HeldByThrow))
        return;
    const ChrSyncState sync = data->GetReceived();
    FollowSyncedPosition(frame.frameTime, sync);
    ApplyEvents();
    CheckFallRequest(sync);
    // Taken after the follow step, which needs the previous update's position to measure how far
    // the character has moved since.
    character->GetPosition(&m_lastPos);
    m_lastPos.w = 1.0f;
}

// Gives up gradual following and makes the received position the target at once. The stuck time
// restarts, so another second of blocked movement must pass before the stuck test can snap again.
void ChrNetAiManipulator::Snap(const Vector4& position, const Vector4& direction) {
    m_targetPos = position;
    m_aimDir = position;
    m_lastPos = position;
    m_faceDir = direction;
    m_stuckTime = 0.0f;
    SetBit0(4, true);
    SetBit1(1, true);
    SetBit1(0, true);
    SetBit1(4, true);
}

void ChrNetAiManipulator::FollowSyncedPosition(zk_float32 dt, const ChrSyncState& sync) {
    namespace D = ChrNetAiManipulatorDetail;
    // A peer's position that is not a number would carry the enemy with it.
    if (!D::IsFinite(sync.position, 3) || !D::IsFinite(sync.direction, 3)) return;
    CharacterCtrl* character = GetCharacter();
    Vector4 position;
    character->GetPosition(&position);
    const Vector4 p = {sync.position[0], sync.position[1], sync.position[2], 1.0f};
    const Vector4 dir = {sync.direction[0], sync.direction[1], sync.direction[2], 0.0f};
    const zk_float32 dx = p.x - position.x;
    const zk_float32 dy = p.y - position.y;
    const zk_float32 dz = p.z - position.z;
    const zk_float32 d2 = dx * dx + dy * dy + dz * dz;
    // Compares squares to avoid a root; a gap of exactly the snap radius already snaps.
    if (d2 >= m_snapRadius * m_snapRadius) {
        Snap(p, dir);
        return;
    }
    // Within about 0.1 of the received position the stuck test is skipped and the stuck time is
    // neither raised nor reset.
    if (d2 > D::kMovedDistanceSq) {
        // Progress along the path commanded last update.
        const zk_float32 ux = m_targetPos.x - m_lastPos.x;
        const zk_float32 uy = m_targetPos.y - m_lastPos.y;
        const zk_float32 uz = m_targetPos.z - m_lastPos.z;
        const zk_float32 u2 = ux * ux + uy * uy + uz * uz;
        const zk_float32 dot =
            (position.x - m_lastPos.x) * ux + (position.y - m_lastPos.y) * uy + (position.z - m_lastPos.z) * uz;
        // The length of the actual movement projected on the commanded step; moving backwards
        // counts too because of the absolute value. A zero step gives 0 and avoids the division.
        const zk_float32 progress = u2 > 0.0f ? std::fabs(dot) / std::sqrt(u2) : 0.0f;
        // For a commanded step 0.5 long the squared length is 0.25, so less than 0.0025 of
        // movement along it counts as stuck. A zero step compares 0 with 0 and resets the time.
        if (D::kStuckRatio * u2 > progress) {
            m_stuckTime += dt;
            if (m_stuckTime >= D::kStuckTime) {
                Snap(p, dir);
                return;
            }
        } else {
            m_stuckTime = 0.0f;
        }
    }
    // Closes part of the gap each frame: with dt 0.02, k is 0.1 and j is 0.12, so a gap of 2 along
    // x puts the target 0.2 ahead. The cap at 1 stops a long frame from overshooting.
    const zk_float32 k = std::fmin(5.0f * dt, 1.0f);
    const zk_float32 j = std::fmin(6.0f * dt, 1.0f);
    m_targetPos = {position.x + k * dx, position.y + j * dy, position.z + k * dz, 1.0f};
    Vector4 facing;
    character->GetForward(&facing);
    // Blending towards the exact opposite cannot start a turn: with j 0.12 the sum is 0.76 times
    // the old facing, which normalises back to it, and at 0.5 it is zero. The received direction
    // is therefore taken whole.
    const bool opposite = std::fabs(facing.x + dir.x) <= D::kOppositeTolerance &&
                          std::fabs(facing.y + dir.y) <= D::kOppositeTolerance &&
                          std::fabs(facing.z + dir.z) <= D::kOppositeTolerance;
    m_faceDir = opposite ? dir
                         : D::Normalised(facing.x + j * (dir.x - facing.x), facing.y + j * (dir.y - facing.y),
                                         facing.z + j * (dir.z - facing.z));

    const bool above = m_targetPos.y > position.y;
    // Used without a null check because Update returns before this call when there is no status
    // record.
    const ChrStatusRecord* status = character->GetStatusRecord();
    const bool ladder = status->GetStatusFlag(ChrStatusFlag::LadderAttached);
    if (above || ladder || (m_state & kStateBigSnap) != 0) {
        SetBit1(1, true);
        SetBit1(0, true);
        // On a ladder, a height gap over 0.1 raises group 0 bit 2, and bit 3 joins it only when
        // the target is above, so bit 2 alone goes with a target that is not.
        if (ladder && std::fabs(p.y - position.y) > D::kClimbTolerance) {
            SetBit0(2, true);
            if (above) SetBit0(3, true);
        }
    } else {
        const ChrPhysicalProxy* proxy = character->GetPhysicalProxy();
        // The condition covers both tests: bit 1 is raised without a proxy or while its teleport
        // counter runs, bit 3 otherwise.
        SetBit1(proxy == nullptr || proxy->GetTeleportCounter() != 0 ? 1 : 3, true);
    }
    SetBit1(4, true);
    if (sync.IsMoving()) SetBit1(5, true);
}

void ChrNetAiManipulator::ApplyEvents() {
    namespace D = ChrNetAiManipulatorDetail;
    const CharacterCtrl* character = GetCharacter();
    const ChrStatusRecord* status = character->GetStatusRecord();
    if ((m_state & kStateAttackPending) != 0 && GetPendingEvent() == 14) SetBit1(17, true);
    if ((m_state & kStateAttackPending) != 0) {
        // A received attack is asked for on every update until the status record shows that same
        // attack selected. Until then the return holds back the one-shot bits, the mode and the
        // pending event; once it matches, they are applied in the same update.
        if (status->attackSelectedByte != 0 && status->selectedAttackIndex == GetAiValueA() &&
            status->selectedAttackValue == GetStatusFlag()) {
            m_state = static_cast<zk_uint8>(m_state & ~kStateAttackPending);
        } else {
            SetBit0(2, true);
            return;
        }
    }
    // Only raised: the snap above may have raised request bit 4 already.
    if ((m_oneShotBits & 0x01) != 0) SetBit0(4, true);
    if ((m_oneShotBits & 0x02) != 0) SetBit0(5, true);
    if ((m_oneShotBits & 0x04) != 0) SetBit0(6, true);
    if ((m_oneShotBits & 0x08) != 0) SetBit1(16, true);
    // Bits 4 and 5 form one choice, since events 5 and 6 each clear the other's bit: 0x10 raises
    // bit 23 and 0x20 raises bit 24.
    if ((m_oneShotBits & 0x30) == 0x10) SetBit2(23, true);
    if ((m_oneShotBits & 0x30) == 0x20) SetBit2(24, true);
    if ((m_oneShotBits & 0x40) != 0) SetBit2(25, true);
    if ((m_oneShotBits & 0x80) != 0) SetBit2(26, true);
    // Each one-shot request lasts for a single update, however often its event arrived before it.
    m_oneShotBits = 0;
    // Raised, not assigned: the movement above may have raised the same bit.
    if ((m_modeByte & 0x08) != 0) SetBit1(1, true);
    // The mode from event 16 is requested for as long as the fall byte is raised, paused while the
    // landing byte is raised too, and dropped once the fall byte is clear. Mode 1, for example,
    // raises bits 22 and 20.
    if ((m_modeByte & 0x04) != 0) {
        if (ChrActionBytes::IsRaised(character, D::kFallStateByte)) {
            if (!ChrActionBytes::IsRaised(character, D::kLandingByte)) {
                const zk_int32 mode = m_modeByte & 0x03;
                SetBit3(21, mode == 0);
                SetBit3(22, mode == 1);
                SetBit3(23, mode == 2);
                SetBit3(20, true);
            }
        } else {
            m_modeByte = static_cast<zk_uint8>(m_modeByte & ~0x04);
        }
    }
    // While a death notice is held the event stays pending and raises nothing.
    if ((m_state & kStateEventPending) == 0 || (m_state & kStateDeathHeld) != 0) return;
    // Cleared before the switch so that an event acts once, including types that raise no request
    // here.
    m_state = static_cast<zk_uint8>(m_state & ~kStateEventPending);
    switch (GetPendingEvent()) {
        case 0:
            SetBit0(2, true);
            break;
        case 1:
            SetBit0(3, true);
            break;
        case 10:
            SetBit1(5, true);
            break;
        case 11:
            SetBit1(9, true);
            break;
        case 12:
            SetBit1(12, true);
            break;
        case 13:
            SetBit1(13, true);
            break;
        case 15:
            SetBit2(16, true);
            break;
        case 21:
            SetBit3(26, true);
            break;
        default:
            break;
    }
}

void ChrNetAiManipulator::CheckFallRequest(const ChrSyncState& sync) {
    namespace D = ChrNetAiManipulatorDetail;
    if ((m_state & kStateFallSent) != 0) return;
    const CharacterCtrl* character = GetCharacter();
    if (!ChrActionBytes::IsRaised(character, D::kFallStateByte) ||
        ChrActionBytes::IsMasked(character, D::kFallStateByte) || (sync.flags & D::kSyncFlagFallHold) != 0)
        return;
    // Remembered so that a continuing fall does not raise the request again on each update.
    m_state = static_cast<zk_uint8>(m_state | kStateFallSent);
    SetBit1(16, true);
}

void ChrNetAiManipulator::ReceiveNetworkState(const ChrNetActionRecord& record) {
    // Keeps the record for GetReceivedState to decode; the state bit also makes each following
    // update raise group 3 bit 25.
    m_deathNotice = record;
    m_state = static_cast<zk_uint8>(m_state | kStateDeathHeld);
}

void ChrNetAiManipulator::ReceiveShortActionPacket(const void* data, zk_uint32 size) {
    ReceiveEnemyEvent(static_cast<const zk_uint8*>(data), size);
}

zk_uint32 ChrNetAiManipulator::EventSize(zk_uint32 type) {
    // Zero marks an unknown type, which ReceiveEnemyEvent refuses.
    return type < kEventTypeCount ? ChrNetAiManipulatorDetail::kEventSizes[type] : 0;
}

bool ChrNetAiManipulator::IsFromOwner() const {
    const CharacterCtrl* character = GetCharacter();
    // An enemy without a generator is always driven here, so no other machine speaks for it.
    if (!HasGeneratorId(character)) return false;
    // An enemy owned here refuses events, as this machine decides what it does.
    return !IsEnemyOwnedHere(GeneratorIdOf(character));
}

bool ChrNetAiManipulator::ReceiveEnemyEvent(const zk_uint8* event, zk_uint32 size) {
    if (event == nullptr || size < 2) return false;
    const zk_uint32 type = event[1];
    // The exact size match is what keeps the fixed reads below within the event: type 14, for
    // instance, must have 12 bytes, and its id ends at the last of them.
    if (EventSize(type) == 0 || size != EventSize(type)) return false;
    if (!IsFromOwner()) return false;
    ZKUT::ZKSpanReader reader(event, size);
    switch (type) {
        case 0:
            // One payload byte is split over two fields: 0xA7 leaves 0x07 in the low five bits of
            // the attack byte and 0xA0 in the top three of the event byte.
            m_attackByte = static_cast<zk_uint8>((m_attackByte & 0xE0) | (event[2] & 0x1F));
            m_eventByte = static_cast<zk_uint8>((m_eventByte & 0x1F) | (event[2] & 0xE0));
            break;
        case 1:
            // With a payload of 0x35 the low three bits (5) become 0xA0 in the attack byte, and
            // bits 4 to 6 (3) become 0x60 in the event byte.
            m_attackByte = static_cast<zk_uint8>((m_attackByte & 0x1F) | ((event[2] & 0x07) << 5));
            m_eventByte = static_cast<zk_uint8>((m_eventByte & 0x1F) | (((event[2] >> 4) & 0x07) << 5));
            break;
        case 2:
        case 3:
        case 4:
            m_oneShotBits = static_cast<zk_uint8>(m_oneShotBits | (1u << (type - 2)));
            // Types 2, 3 and 4 set one-shot bits 0, 1 and 2. Returning here leaves the
            // pending-event slot alone, so they cannot displace an event waiting in it.
            return true;
        case 9:
            m_oneShotBits = static_cast<zk_uint8>(m_oneShotBits | 0x08);
            return true;
        case 5:
            m_oneShotBits = static_cast<zk_uint8>((m_oneShotBits & ~0x20) | 0x10);
            return true;
        case 6:
            m_oneShotBits = static_cast<zk_uint8>((m_oneShotBits & ~0x10) | 0x20);
            return true;
        case 7:
            // Events 7 and 8 replace each other in the top two bits, so the later one wins.
            m_oneShotBits = static_cast<zk_uint8>((m_oneShotBits & 0x3F) | 0x40);
            return true;
        case 8:
            m_oneShotBits = static_cast<zk_uint8>((m_oneShotBits & 0x3F) | 0x80);
            return true;
        case 14:
            reader.Skip(8);
            m_targetId = reader.ReadI32LE();
            m_targetKind = event[2];
            m_targetValue = event[3];
            m_targetExtra = event[4];
            break;
        case 15:
            reader.Skip(4);
            m_targetId = reader.ReadI32LE();
            // An odd byte 2 gives kind 2 and an even one gives kind 3.
            m_targetKind = static_cast<zk_uint8>(2 + (1 - (event[2] & 1)));
            m_targetValue = 0;
            m_targetExtra = 0;
            break;
        case 16:
            // Bits 16-17 of the little-endian payload word are byte 2's low bits.
            m_modeByte = static_cast<zk_uint8>((m_modeByte & ~0x07) | (event[2] & 0x03) | 0x04);
            m_targetId = 0;
            m_targetKind = 0;
            m_targetValue = 0;
            m_targetExtra = 0;
            break;
        case 17:
            m_modeByte = static_cast<zk_uint8>(m_modeByte | 0x08);
            return true;
        case 18:
            m_modeByte = static_cast<zk_uint8>(m_modeByte & ~0x08);
            return true;
        default:
            break;
    }
    m_state = static_cast<zk_uint8>(m_state | kStateEventPending);
    // The type takes the low five bits, which hold every type below 22, and the top three set by
    // events 0 and 1 or an attack record are kept. A second event before the next update replaces
    // the first.
    m_eventByte = static_cast<zk_uint8>((m_eventByte & 0xE0) | type);
    return true;
}

void ChrNetAiManipulator::ReceiveAttackRecord(const void* record) {
    if (record == nullptr) return;
    const zk_uint8 value = *static_cast<const zk_uint8*>(record);
    m_state = static_cast<zk_uint8>(m_state | kStateAttackPending);
    m_attackByte = static_cast<zk_uint8>((m_attackByte & 0xE0) | (value & 0x1F));
    // Splits the byte as event 0 does but keeps the event type, so after an event 14 ApplyEvents
    // still sees 14 and raises group 1 bit 17 for this attack.
    m_eventByte = static_cast<zk_uint8>((m_eventByte & 0x1F) | (value & 0xE0));
}

Vector4 ChrNetAiManipulator::GetVector(zk_int32 kind) const {
    switch (kind) {
        case 2:
            return m_targetPos;
        case 3:
            return m_faceDir;
        case 4:
            return m_aimDir;
        default:
            return {0.0f, 0.0f, 0.0f, 0.0f};
    }
}

void ChrNetAiManipulator::GetTargetInfo(ChrTargetInfo* out) const {
    if (out == nullptr) return;
    out->value = m_targetKind;
    // The owner names the target by its online id, which means nothing as a handle here: the
    // target is whatever this machine knows by that id, none when it knows nothing by it.
    GameEntity* target = m_targetId != 0 ? NetGetEntityByRef(m_targetId) : nullptr;
    out->target = target != nullptr ? GameEntityHandle::FromEntity(target) : GameEntityHandle();
    // The last two bytes of event 14 come out in reverse order: bytes 2, 3 and 4 of 1, 6 and 9
    // give the value 1 and the words 9 and 6.
    out->words[0] = m_targetExtra;
    out->words[1] = m_targetValue;
}

void ChrNetAiManipulator::GetReceivedState(ChrReceivedState* out) const {
    if (out == nullptr) return;
    // Until a notice has been received the caller gets the default state, with no character named.
    if ((m_state & kStateDeathHeld) == 0) {
        *out = ChrReceivedState();
        return;
    }
    m_deathNotice.Decode(out);
}

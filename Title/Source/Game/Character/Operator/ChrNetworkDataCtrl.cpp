/*
 * Turns the state of one character into network messages each update, and puts received state back
 * onto the character. SendUpdate drives the outgoing side: a locally driven player-class character
 * writes its sync record and then sends long action messages, while other locally driven
 * characters send short ones named by a one-byte index. On the incoming side ReceiveSync reads a
 * member's record through ReadSync, stores it and lets ApplySync copy it to the gauge and status
 * records. ChrSyncRecord holds the packing both directions share, so Write and Read have to change
 * together. The m_last fields carry what the previous update saw, which is how starts, ends and
 * changes are told from states that merely continue.
 */
#include "Title/Source/Game/Character/Operator/ChrNetworkDataCtrl.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Core/Util/ZKSpanReader.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Damage/ChrDamageActionCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/NetSyncDataManager.h"
#include "Title/Source/Network/Session/NetCharacterRefs.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Network/ChrEquipPacketReceiver.h"
#include "Title/Source/Game/Character/Network/ChrLockOnPacketReceiver.h"
#include "Title/Source/Game/Character/Network/ChrMotionPacketReceiver.h"
#include "Title/Source/Game/Character/Network/ChrStatusPacketReceiver.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

namespace ChrNetworkDataCtrlDetail {

// The damage reaction controller of the character's action controller, or null.
const ChrDamageActionCtrl* DamageCtrlOf(const CharacterCtrl* character) {
    const CharacterActionCtrl* action = character->GetActionCtrl();
    return action != nullptr ? action->GetDamageActionCtrl() : nullptr;
}

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2.0;
// Within this many quanta of the end of the range an angle counts as the end itself: float
// rounding of pi (a quarter of a 16-bit quantum) must not flip +pi into -pi or lose a quantum.
constexpr double kEndTolerance = 0.01;

// Request-bit numbers the messages read.
constexpr zk_int32 kChainWeaponKind = 17;
// The held item's scope: unequipped and equipped entries of its list.
constexpr zk_uint8 kHeldScope = 3;
// Each manager on the way to the inventory may be missing; a missing one counts as not holding the
// item.
bool HoldsItem(zk_int32 itemId) {
    GameWorld* game = GetGameWorld();
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    ItemInventory2* inventory = data != nullptr ? data->GetItemInventory() : nullptr;
    return inventory != nullptr && inventory->CountHeld(itemId, kHeldScope) > 0;
}

// An action message being built: the header, then the payload, other bytes 0.
struct Message {
    // Zero-filled so that payload bytes a message does not set go out as 0. The setters do not
    // check their offset: the largest message, the 20-byte jump, ends exactly at the array's end
    // with a float at 16.
    zk_uint8 bytes[20] = {};
    zk_size_t size = 0;

    void U8(zk_size_t at, zk_uint32 value) { bytes[at] = static_cast<zk_uint8>(value); }
    void I16(zk_size_t at, zk_int32 value) {
        // Keeps the low 16 bits, so a negative angle travels as two's complement: -1 is stored as
        // FF FF.
        ZKUT::StoreLittleEndian16(bytes + at, static_cast<zk_uint16>(value));
    }
    void I32(zk_size_t at, zk_int32 value) {
        ZKUT::StoreLittleEndian32(bytes + at, static_cast<zk_uint32>(value));
    }
    void F32(zk_size_t at, zk_float32 value) {
        zk_uint32 bits;
        // Copies the bit pattern instead of converting the number; the store then fixes the byte
        // order whatever the host's is.
        std::memcpy(&bits, &value, sizeof bits);
        ZKUT::StoreLittleEndian32(bytes + at, bits);
    }
};

// Type 55: the network id, the message id; 8, 12, 16 or 20 bytes.
Message Action(const CharacterCtrl* owner, zk_uint8 id, zk_size_t size) {
    // The smallest size in use is 8, so bytes 5 to 7 exist in each message and can hold small
    // fields without making it longer.
    Message m;
    m.size = size;
    m.I32(0, NetGetCharacterRef(owner));
    m.U8(4, id);
    return m;
}

// The index a short packet (56, 65) names the character by: it carries one byte, so a character
// whose index does not fit cannot be named (-1), rather than naming whoever has the low byte.
constexpr zk_int32 kMaxShortIndex = 255;
zk_int32 ShortIndexOf(const CharacterCtrl* owner) {
    // A null character or one without an index already gives -1 here, which passes the upper test
    // unchanged. Callers therefore need just one check for a negative result. Index 256 would
    // otherwise be sent as 0 and name another character.
    const zk_int32 index = ChrNetworkDataCtrl::GetNetworkIndex(owner);
    return index <= kMaxShortIndex ? index : -1;
}

// Type 56: the network index, the message id; 2, 3, 4, 8 or 12 bytes.
Message ShortAction(zk_int32 index, zk_uint8 id, zk_size_t size) {
    Message m;
    m.size = size;
    m.U8(0, static_cast<zk_uint32>(index));
    m.U8(1, id);
    return m;
}

// The local player's own messages also go into the ghost recording.
void Send(const CharacterCtrl* owner, const Message& m) {
    // A null owner is tolerated for the recording decision alone; the packet is sent either way.
    const bool record = owner != nullptr && ChrType::GetRole(owner->GetChrType()) == kChrTypeRoleLocalPlayer;
    ChrPacketSender::SendMotionPacket(m.bytes, m.size, record);
}
void SendShort(const CharacterCtrl* owner, const Message& m) {
    (void)owner;
    ChrPacketSender::SendEnemyMotionPacket(m.bytes, m.size);
}

bool Active(const ChrMotionStateRecord* motion, zk_int32 slot) {
    return motion != nullptr && ChrMotionStateRecord::IsActive(motion->GetNodeState(slot));
}
// Entered: active and the node flag both set.
bool Entered(const ChrMotionStateRecord* motion, zk_int32 slot) {
    // A missing record reads as state 0, so it never counts as entered.
    const zk_uint8 state = motion != nullptr ? motion->GetNodeState(slot) : 0;
    return (state & (kNodeStateActive | kNodeStateFlag)) == (kNodeStateActive | kNodeStateFlag);
}
bool Settled(const ChrMotionStateRecord* motion, zk_int32 slot) {
    return motion != nullptr && ChrMotionStateRecord::IsSettled(motion->GetNodeState(slot));
}

const ChrManipulator* Manipulator(const CharacterCtrl* owner) {
    // Needs a non-null owner; the operator and its manipulator may both be missing, and the group
    // tests below then read the bit as clear.
    const CharacterOperator* op = owner->GetOperator();
    return op != nullptr ? op->GetManipulator() : nullptr;
}

bool Group0(const CharacterCtrl* owner, zk_int32 bit) {
    const ChrManipulator* m = Manipulator(owner);
    return m != nullptr && m->TestBit0(bit);
}
bool Group1(const CharacterCtrl* owner, zk_int32 bit) {
    const ChrManipulator* m = Manipulator(owner);
    return m != nullptr && m->TestBit1(bit);
}
bool Group2(const CharacterCtrl* owner, zk_int32 bit) {
    const ChrManipulator* m = Manipulator(owner);
    return m != nullptr && m->TestBit2(bit);
}

// The owner's position and the first lanes of its forward axis.
void Placement(const CharacterCtrl* owner, zk_float32 (&position)[3], zk_float32* forward,
               zk_int32 forwardLanes) {
    // forward must have room for forwardLanes values, and forwardLanes may be at most 4.
    // FillSnapshot asks for four lanes, WriteSync for three.
    Vector4 p;
    Vector4 f;
    owner->GetPosition(&p);
    owner->GetForward(&f);
    position[0] = p.x;
    position[1] = p.y;
    position[2] = p.z;
    const zk_float32 lanes[4] = {f.x, f.y, f.z, f.w};
    for (zk_int32 i = 0; i < forwardLanes; ++i) forward[i] = lanes[i];
}

zk_float32 Length3(const Vector4& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The scaled angle truncated towards zero in [-range, range], both ends of the turn giving +range.
zk_int32 QuantizeWrapped(double wrapped, double range) {
    // Expects an angle that WrapAngle has already reduced. With range 127, a quarter turn gives
    // 63.5 and is sent as 63. An angle at either end gives +127, because -pi and +pi are one
    // direction and must not have two encodings.
    double q = wrapped * (range / kPi);
    if (std::fabs(q) >= range - kEndTolerance) return static_cast<zk_int32>(range);
    return static_cast<zk_int32>(std::trunc(q));
}

}  // namespace ChrNetworkDataCtrlDetail

// ---- The record

double ChrSyncRecord::WrapAngle(zk_float32 radians) {
    namespace D = ChrNetworkDataCtrlDetail;
    // NaN and infinity become 0 here, since converting them to an integer further on would be
    // undefined. Finite angles are reduced to the nearest turn: 270 degrees becomes -90.
    if (!std::isfinite(radians)) return 0.0;
    double a = std::remainder(static_cast<double>(radians), 2.0 * D::kPi);
    // remainder gives [-pi, pi]; -pi (and float rounding around it) is the same direction as pi.
    if (a <= -D::kPi + 1e-6) a += 2.0 * D::kPi;
    return a;
}

zk_int16 ChrSyncRecord::QuantizeAngle16(zk_float32 radians) {
    // The result lies between -32766 and 32767, as the negative end is folded onto the positive
    // one, so the cast cannot overflow.
    return static_cast<zk_int16>(ChrNetworkDataCtrlDetail::QuantizeWrapped(WrapAngle(radians), 32767.0));
}

zk_int8 ChrSyncRecord::QuantizeAngle8(zk_float32 radians) {
    return static_cast<zk_int8>(ChrNetworkDataCtrlDetail::QuantizeWrapped(WrapAngle(radians), 127.0));
}

zk_float32 ChrSyncRecord::DequantizeAngle16(zk_int16 value) {
    // Uses the same scale as the quantizer, so an angle loses less than one step to truncation. A
    // received -32768 comes out slightly beyond -pi, which Read tolerates because it only takes
    // the sine and cosine.
    return static_cast<zk_float32>(value * (ChrNetworkDataCtrlDetail::kPi / 32767.0));
}

zk_float32 ChrSyncRecord::DequantizeAngle8(zk_int8 value) {
    return static_cast<zk_float32>(value * (ChrNetworkDataCtrlDetail::kPi / 127.0));
}

zk_int8 ChrSyncRecord::QuantizeLookPitch(zk_float32 radians) {
    namespace D = ChrNetworkDataCtrlDetail;
    // Non-finite input gives 0 and is not clamped, so an infinite pitch reads as level rather than
    // straight up or down.
    if (!std::isfinite(radians)) return 0;
    double a = static_cast<double>(radians);
    // Clamped, not wrapped: look pitch covers half a turn, and an angle past vertical must stay at
    // the vertical instead of coming back on the other side. An eighth of a turn gives 63.5 and is
    // sent as 63.
    if (a > D::kHalfPi) a = D::kHalfPi;
    if (a < -D::kHalfPi) a = -D::kHalfPi;
    return static_cast<zk_int8>(std::trunc(a * (127.0 / D::kHalfPi)));
}

zk_float32 ChrSyncRecord::DequantizeLookPitch(zk_int8 value) {
    // Has to match the half-pi scale above, not the full-turn scale of DequantizeAngle8. 63 comes
    // back as about 44.6 degrees.
    return static_cast<zk_float32>(value * (ChrNetworkDataCtrlDetail::kHalfPi / 127.0));
}

zk_float32 ChrSyncRecord::YawOf(zk_float32 x, zk_float32 z) {
    // The arguments are x first, then z, so yaw 0 faces +z and +x is a positive quarter turn. Read
    // depends on this when it rebuilds x from the sine and z from the cosine.
    return std::atan2(x, z);
}

zk_float32 ChrSyncRecord::PitchOf(zk_float32 x, zk_float32 y, zk_float32 z) {
    // Measured against the horizontal length, so the vector need not be normalized, and the result
    // stays within a quarter turn up or down.
    return std::atan2(y, std::sqrt(x * x + z * z));
}

void ChrSyncRecord::Write(const Fields& fields, zk_uint8* data) {
    for (zk_int32 i = 0; i < 3; ++i) {
        zk_uint32 bits;
        std::memcpy(&bits, &fields.position[i], sizeof bits);
        ZKUT::StoreLittleEndian32(data + kPositionOffset + 4 * i, bits);
    }
    const zk_float32* f = fields.facing;
    // Facing is sent as two angles, so its length is lost and Read returns a unit direction.
    ZKUT::StoreLittleEndian16(data + kPitchOffset,
                              static_cast<zk_uint16>(QuantizeAngle16(PitchOf(f[0], f[1], f[2]))));
    ZKUT::StoreLittleEndian16(data + kYawOffset, static_cast<zk_uint16>(QuantizeAngle16(YawOf(f[0], f[2]))));
    // Clamped before the value is cut to 20 bits; without this a larger total would lose its high
    // bits and arrive as a different number.
    zk_int32 hp = fields.hitPoints;
    if (hp > kMaxHitPoints) hp = kMaxHitPoints;
    if (hp < -kMaxHitPoints) hp = -kMaxHitPoints;
    // The top bit of the packed word belongs to whatever is already in the buffer and is carried
    // over. The buffer must therefore be initialised before Write is called.
    const zk_uint32 keep = ZKUT::LoadLittleEndian32(data + kPackedOffset) & 0x80000000u;
    // Bits 0-19 hold the hit points, 20-21 the sync state, 22 the moving flag and 23-30 the look
    // pitch. With 1000 hit points, state 2, moving and level pitch, the word is 0x6003E8 plus the
    // kept bit. The pitch goes through an unsigned byte first, since a negative value would
    // otherwise extend its sign into bit 31.
    const zk_uint32 packed =
        keep | (static_cast<zk_uint32>(hp) & 0xFFFFFu) |
        (static_cast<zk_uint32>(fields.syncState & 3u) << 20) | (fields.moving ? 1u << 22 : 0u) |
        (static_cast<zk_uint32>(static_cast<zk_uint8>(QuantizeLookPitch(fields.lookPitch))) << 23);
    ZKUT::StoreLittleEndian32(data + kPackedOffset, packed);
}

bool ChrSyncRecord::Read(const zk_uint8* data, zk_size_t size, ChrSyncState* out) {
    ZKUT::ZKSpanReader reader(data, size);
    reader.Skip(kPositionOffset);
    zk_float32 position[3];
    for (zk_float32& p : position) p = reader.ReadF32LE();
    const zk_int16 pitch16 = reader.ReadI16LE();
    const zk_int16 yaw16 = reader.ReadI16LE();
    const zk_uint32 packed = reader.ReadU32LE();
    // One check covers all the reads above, so none of the values may be used before it. On
    // failure the caller's state is left untouched.
    if (reader.HasFailed()) return false;

    ChrSyncState state;
    for (zk_int32 i = 0; i < 3; ++i) state.position[i] = position[i];
    const zk_float32 pitch = DequantizeAngle16(pitch16);
    const zk_float32 yaw = DequantizeAngle16(yaw16);
    // The inverse of YawOf and PitchOf: the cosine of the pitch shortens the horizontal part,
    // giving a unit vector again. Yaw and pitch 0 give (0, 0, 1).
    state.direction[0] = std::sin(yaw) * std::cos(pitch);
    state.direction[1] = std::sin(pitch);
    state.direction[2] = std::cos(yaw) * std::cos(pitch);
    state.direction[3] = 0.0f;
    // Sign-extend the 20-bit hit points.
    zk_uint32 hp = packed & 0xFFFFFu;
    // Bit 19 is the sign. -5 was stored as 0xFFFFB; filling the upper twelve bits gives
    // 0xFFFFFFFB, which is -5 again.
    if ((hp & 0x80000u) != 0) hp |= 0xFFF00000u;
    state.hitPoints = static_cast<zk_int32>(hp);
    const zk_uint8 syncState = static_cast<zk_uint8>((packed >> 20) & 3u);
    const bool moving = ((packed >> 22) & 1u) != 0;
    // The mask leaves out the top bit of the word, and the signed cast restores a negative pitch.
    state.lookPitch = DequantizeLookPitch(static_cast<zk_int8>((packed >> 23) & 0xFFu));
    state.flags = static_cast<zk_uint8>((syncState << ChrSyncState::kSyncStateShift) |
                                        (moving ? ChrSyncState::kFlagMoving : 0));
    *out = state;
    return true;
}

// ---- The controller

ChrNetworkDataCtrl::~ChrNetworkDataCtrl() {
    // The character is not owned: the controller drops its pointer and deletes nothing.
    m_owner = nullptr;
}

void ChrNetworkDataCtrl::FillSnapshot(ChrNetSnapshot* record) const {
    if (record == nullptr || m_owner == nullptr) return;
    // Built in a local and copied out at the end, so without a character the caller's record keeps
    // its old contents.
    ChrNetSnapshot snapshot;
    ChrNetworkDataCtrlDetail::Placement(m_owner, snapshot.position, snapshot.forward, 4);
    snapshot.hitPoints = m_owner->GetGaugeRecord()->hitPoints;
    // Alive means hit points above 0. The falling bit and the sync state depend on a status record
    // and stay 0 without one.
    zk_uint8 flags = snapshot.hitPoints > 0 ? ChrNetSnapshot::kFlagAlive : 0;
    if (const ChrStatusRecord* status = m_owner->GetStatusRecord()) {
        if (status->GetStatusFlag(ChrStatusFlag::Falling)) flags |= ChrNetSnapshot::kFlagFalling;
        // Three bits of the sync state go to bits 4-6 here, whereas the sync record written by
        // WriteSync carries just the lower two.
        flags |= static_cast<zk_uint8>((status->playerSyncState & 7u) << 4);
    }
    const ChrPhysicalProxy* proxy = m_owner->GetPhysicalProxy();
    if (proxy != nullptr && proxy->IsGroundedOrHeld()) flags |= ChrNetSnapshot::kFlagGrounded;
    snapshot.flags = flags;
    *record = snapshot;
}

bool ChrNetworkDataCtrl::Attach(CharacterCtrl* character) {
    // A null character is refused without dropping the one already attached.
    if (character == nullptr) return false;
    m_owner = character;
    return true;
}

bool ChrNetworkDataCtrl::IsLocallyDriven() const {
    // Also proves that m_owner is set, which is why the notices that return early on this test use
    // m_owner afterwards without checking it.
    return m_owner != nullptr && m_owner->GetOperatorModeFlag();
}

bool ChrNetworkDataCtrl::IsPlayerBodied() const {
    // Decides the message form: player-class characters use the long messages that carry a
    // character reference, others the short ones that carry the generator index.
    return m_owner != nullptr && ChrType::IsPlayerClass(m_owner->GetChrType());
}

zk_int32 ChrNetworkDataCtrl::GetNetworkIndex(const CharacterCtrl* character) {
    if (character == nullptr) return -1;
    // A generated character is known to its peers by its generator's index in its block.
    const zk_int32 origin = character->generatorOrigin;
    // Has to come before the shift, which would turn -1 into the valid-looking index 1023.
    if (origin == -1) return -1;
    // The index is the top ten bits: an origin of 0x01400005 gives 5. The unsigned cast keeps
    // indices of 512 and above positive.
    return static_cast<zk_int32>(static_cast<zk_uint32>(origin) >> 22);
}

bool ChrNetworkDataCtrl::ReceiveSync() {
    ChrSyncState state;
    // Read into a local, so a failed read leaves the last received state and both flags as they
    // were.
    if (!ReadSync(&state)) return false;
    m_received = state;
    m_hasSync = 1;
    // Marks a state that arrived since the last SendUpdate, which clears it; m_hasSync stays set
    // instead.
    m_newSync = 1;
    ApplySync();
    return true;
}

void ChrNetworkDataCtrl::ReceiveGhostState(const ChrSyncState& state) {
    // Joins the same path as ReceiveSync after the read, with an already decoded state, so no
    // session or member record is needed.
    m_received = state;
    m_hasSync = 1;
    m_newSync = 1;
    ApplySync();
}

bool ChrNetworkDataCtrl::ReadSync(ChrSyncState* out) const {
    if (m_owner == nullptr || out == nullptr) return false;
    const ChrTypeTraits& traits = ChrType::GetTraits(m_owner->GetChrType());
    // Character types with role 0 or a zero column3 have no member record to look for, so the
    // session is not searched.
    if (traits.role == 0 || traits.column3 == 0) return false;
    if (!NetIsOnlineSetUp()) return false;
    const NetPlayerManager* players = NetGetPlayerManager();
    NetSyncDataManager* sync = NetGetSyncDataManager();
    const INetSessionManager* session = NetGetSessionManager();
    if (players == nullptr || sync == nullptr || session == nullptr) return false;
    // The object of the member whose player character this is.
    std::vector<ZKJT::JTPlayerDataHandle> members;
    session->GetReadyMembers(members);
    const NetPlayerSyncObject* object = nullptr;
    for (const ZKJT::JTPlayerDataHandle& member : members) {
        // The member is found by comparing characters, so a character that belongs to no ready
        // member ends with no object and false.
        if (players->GetCharacterOfHandle(member) != m_owner) continue;
        object = sync->GetMemberObject(member);
        break;
    }
    if (object == nullptr) return false;
    // Nothing to show before the member's first record arrived.
    if (m_hasSync == 0 && object->GetReceiveCount() == 0) return false;
    zk_uint32 size = 0;
    const zk_uint8* data = object->GetData(size);
    // The object's size is passed on unchecked because Read itself rejects a record that is too
    // short.
    return ChrSyncRecord::Read(data, size, out);
}

void ChrNetworkDataCtrl::ApplySync() {
    if (m_owner == nullptr) return;
    ChrGaugeRecord* gauge = m_owner->GetGaugeRecord();
    // The received total is held to this machine's own gauge limits: 1200 received with a maximum
    // of 1000 is stored as 1000. The minimum is applied last, so it wins if the two ever cross.
    zk_int32 hp = m_received.hitPoints;
    if (hp > gauge->maxHitPoints) hp = gauge->maxHitPoints;
    if (hp < gauge->minHitPoints) hp = gauge->minHitPoints;
    gauge->hitPoints = hp;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    // The hit points are already applied at this point; without a status record just the sync
    // state is skipped.
    if (status == nullptr) return;
    if (IsPlayerBodied()) {
        status->playerSyncState = m_received.GetSyncState();
    } else {
        status->nonPlayerSyncState = m_received.GetSyncState();
    }
}

void ChrNetworkDataCtrl::SendUpdate() {
    // Cleared before the ownership test, so characters driven by another machine lose the mark as
    // well, though they send nothing.
    m_newSync = 0;
    if (!IsLocallyDriven()) return;
    if (IsPlayerBodied()) {
        WriteSync();
        SendPlayerActions();
    } else {
        SendCharacterActions();
    }
}

void ChrNetworkDataCtrl::WriteSync() {
    // SendUpdate calls this for any locally driven player-class character, but the session has one
    // own object, and only the local player's role may write it.
    if (m_owner == nullptr || ChrType::GetRole(m_owner->GetChrType()) != kChrTypeRoleLocalPlayer) return;
    NetSyncDataManager* sync = NetGetSyncDataManager();
    NetPlayerSyncObject* object = sync != nullptr ? sync->GetOwnObject() : nullptr;
    if (object == nullptr) return;
    // Without a status record, sync state, moving and look pitch keep the defaults of Fields.
    ChrSyncRecord::Fields fields;
    ChrNetworkDataCtrlDetail::Placement(m_owner, fields.position, fields.facing, 3);
    fields.hitPoints = m_owner->GetGaugeRecord()->hitPoints;
    if (const ChrStatusRecord* status = m_owner->GetStatusRecord()) {
        fields.syncState = static_cast<zk_uint8>(status->playerSyncState & 3u);
        // The local player is moving while it walks, runs or dashes.
        fields.moving = status->movementMode != 0;
        fields.lookPitch = status->lookPitch;
    }
    zk_uint8 data[ChrSyncRecord::kSize] = {};
    zk_uint32 size = 0;
    const zk_uint8* current = object->GetData(size);
    // Starts from the record now published so that the bit Write preserves survives. If there is
    // none, or its size differs, the zeroed buffer is used.
    if (current != nullptr && size == ChrSyncRecord::kSize) std::memcpy(data, current, sizeof data);
    ChrSyncRecord::Write(fields, data);
    object->SetData(data, ChrSyncRecord::kSize);
}

// ---- Player actions

void ChrNetworkDataCtrl::SendPlayerActions() {
    // The one null check for the player senders below, which use both records freely; a new caller
    // of any of them has to make the same check.
    if (m_owner == nullptr || m_owner->GetStatusRecord() == nullptr ||
        m_owner->GetMotionStateRecord() == nullptr)
        return;
    // SendLadder has to run before SendPlayerAttack: it decides whether an attack on the ladder is
    // reported although the attack slot was not entered.
    bool followUp = false;
    SendLadder(&followUp);
    if (m_owner->GetStatusRecord()->GetStatusFlag(ChrStatusFlag::NpcAction)) {
        const ChrManipulator* manipulator = ChrNetworkDataCtrlDetail::Manipulator(m_owner);
        ChrNetworkDataCtrlDetail::Message m = ChrNetworkDataCtrlDetail::Action(m_owner, 8, 8);
        // The value comes from the manipulator and is sent as 0 when there is none, so the message
        // itself is not lost.
        m.U8(5, manipulator != nullptr ? static_cast<zk_uint32>(manipulator->GetAiValueA()) : 0u);
        ChrNetworkDataCtrlDetail::Send(m_owner, m);
    }
    SendPlayerAttack(followUp);
    SendPlayerAttackState();
    SendPlayerGuardMove();
    SendPlayerMovement();
    SendPlayerItemAndGestures();
    SendPlayerReactions();
}

void ChrNetworkDataCtrl::SendLadder(bool* followUp) {
    namespace D = ChrNetworkDataCtrlDetail;
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    const ChrMotionStateRecord* motion = m_owner->GetMotionStateRecord();
    // The ladder slot being active covers the whole stay; the entered tests inside pick out single
    // moments of it.
    const bool onLadder = D::Active(motion, kNodeSlotLadder);
    if (onLadder) {
        if (D::Entered(motion, kNodeSlotLadder)) {
            SendLadderEnter(status->ladderHandle, status->ladderStart);
        } else if (D::Entered(motion, kNodeSlotLadderMoveEnd)) {
            SendLadderExit();
        }
        const zk_uint8 side = status->GetStatusFlag(ChrStatusFlag::LadderDashAllowed) ? 1 : 0;
        // SendLadderSide stores the new side itself, so a change is sent once and an unchanged
        // side costs nothing.
        if (side != m_lastLadderSide) SendLadderSide(side != 0);
        // The attack and item parts are the player's only.
        if (followUp != nullptr) {
            // The first update with an active attack counts as a follow-up at once. After that
            // m_lastAttackFollowUp stays 1 until the ladder is left, so further ones need request
            // bit 8 or 9.
            if (motion->attackActiveWord != 0) {
                *followUp = D::Group0(m_owner, 8) || D::Group0(m_owner, 9) || m_lastAttackFollowUp == 0;
                m_lastAttackFollowUp = 1;
            }
            if (status->itemHoldByte != 0) SendItemUse();
        }
    } else {
        // The field holds whether the previous update was on the ladder, whatever its name
        // suggests. The first update off the ladder therefore sends an exit, even when a move end
        // has already sent one; this also covers leaving without a move end.
        if (m_lastLadderExitSent != 0) SendLadderExit();
        m_lastAttackFollowUp = 0;
    }
    m_lastLadderExitSent = onLadder ? 1 : 0;
}

void ChrNetworkDataCtrl::SendPlayerAttack(bool followUp) {
    namespace D = ChrNetworkDataCtrlDetail;
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    const ChrMotionStateRecord* motion = m_owner->GetMotionStateRecord();
    // Outside the ladder case the attack is reported on entering the slot, not for as long as it
    // lasts.
    if (!D::Entered(motion, kNodeSlotAttack) && !followUp) return;
    const zk_uint32 handBit = status->handByte == 0 ? 1u : 0u;
    // The attack hand takes bits 5-7 and the weapon kind bits 0-4: hand 1 with kind 17 gives 0x31.
    const zk_uint32 handWeapon =
        (static_cast<zk_uint32>(status->attackHand & 7u) << 5) | (status->weaponKind & 31u);
    // Which of the four attack messages: the ones that carry an attack parameter first, then a throw.
    if (status->attackParamA != 0) {
        // attackParamA outranks attackParamB, and both outrank a throw, so exactly one message
        // leaves even when several are set.
        D::Message m = D::Action(m_owner, 14, 12);
        // Bit 1 is inverted: it is set when the AttackVariant flag is clear. Bit 2 tells that
        // there are attack extras, and bits 3-5 hold the hand.
        m.U8(5, handBit | (status->GetStatusFlag(ChrStatusFlag::AttackVariant) ? 0u : 2u) |
                    (motion->attackExtrasWord != 0 ? 4u : 0u) |
                    (static_cast<zk_uint32>(status->attackHand & 7u) << 3));
        m.U8(6, status->attackCategory & 31u);
        m.I32(8, status->attackParamA);
        D::Send(m_owner, m);
    } else if (status->attackParamB != 0) {
        D::Message m = D::Action(m_owner, 11, 16);
        // The category sits one bit lower here than in the two messages below, so the receiver
        // must unpack byte 5 by message id.
        m.U8(5, handBit | (static_cast<zk_uint32>(status->attackCategory & 31u) << 1));
        m.U8(6, handWeapon);
        m.I32(8, motion->attackIds[0]);
        m.I32(12, status->attackParamB);
        D::Send(m_owner, m);
    } else if (motion->throwAttackId != 0) {
        D::Message m = D::Action(m_owner, 10, 12);
        // Uses the same category position as message 9, but leaves bits 0 and 1 at 0: a throw
        // reports neither the hand bit nor a follow-up.
        m.U8(5, (static_cast<zk_uint32>(status->attackCategory & 31u) << 2) & 0x7Fu);
        m.U8(6, handWeapon);
        m.U8(7, static_cast<zk_uint32>(status->attackSizeValue) & 3u);
        m.I32(8, motion->throwAttackId);
        D::Send(m_owner, m);
    } else {
        D::Message m = D::Action(m_owner, 9, 12);
        // The fallback, and the one form that carries the follow-up bit. Category 3 with handByte
        // 0 and a follow-up gives 1 + 2 + 12 = 15.
        m.U8(5, handBit | (followUp ? 2u : 0u) | (static_cast<zk_uint32>(status->attackCategory & 31u) << 2));
        m.U8(6, handWeapon);
        m.U8(7, static_cast<zk_uint32>(status->attackSizeValue) & 3u);
        m.I32(8, motion->attackIds[0]);
        D::Send(m_owner, m);
    }
}

void ChrNetworkDataCtrl::SendPlayerAttackState() {
    namespace D = ChrNetworkDataCtrlDetail;
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    const ChrMotionStateRecord* motion = m_owner->GetMotionStateRecord();
    // An attack chain lasts while its word is set, or while a weapon of kind 17 has an attack
    // active and not yet settled.
    bool chain = motion->attackChainWord != 0;
    if (D::Active(motion, kNodeSlotAttack)) {
        const zk_uint8 kind = static_cast<zk_uint8>(status->attackRequestKind);
        // Sent when the kind changes to 47 or 48, not while it stays there. The remembered kind is
        // updated only while the attack slot is active, so it carries over to the next attack.
        if (kind != m_lastAttackRequestKind && (kind == 47 || kind == 48))
            D::Send(m_owner, D::Action(m_owner, 15, 8));
        m_lastAttackRequestKind = kind;
        if (status->GetStatusFlag(ChrStatusFlag::AttackCancel)) D::Send(m_owner, D::Action(m_owner, 13, 8));
        if (status->weaponKind == D::kChainWeaponKind && !D::Settled(motion, kNodeSlotAttack)) chain = true;
    }
    // Reports the end of a chain once, on the first update where neither condition holds; the
    // start is not reported here.
    if (m_lastAttackChain != 0 && !chain) D::Send(m_owner, D::Action(m_owner, 12, 8));
    m_lastAttackChain = chain ? 1 : 0;
}

void ChrNetworkDataCtrl::SendPlayerGuardMove() {
    namespace D = ChrNetworkDataCtrlDetail;
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    const ChrMotionStateRecord* motion = m_owner->GetMotionStateRecord();
    // Both the slot and a non-zero guard side are needed. Losing either ends the guard move, which
    // sends message 17 once.
    const zk_uint8 on = D::Active(motion, kNodeSlotGuardWhileMoving) && status->guardSide != 0 ? 1 : 0;
    if (on != 0 && m_lastGuardMove == 0) {
        D::Message m = D::Action(m_owner, 16, 12);
        m.U8(5, status->guardSide == 2 ? 1u : 0u);
        // Laid out like the hand and weapon byte of the attack messages, with a fixed 13 in the
        // low five bits.
        m.U8(6, (static_cast<zk_uint32>(status->attackHand & 7u) << 5) | 13u);
        m.I32(8, motion->guardId);
        D::Send(m_owner, m);
    } else if (on == 0 && m_lastGuardMove != 0) {
        D::Send(m_owner, D::Action(m_owner, 17, 8));
    }
    m_lastGuardMove = on;
}

void ChrNetworkDataCtrl::SendPlayerMovement() {
    namespace D = ChrNetworkDataCtrlDetail;
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    const ChrMotionStateRecord* motion = m_owner->GetMotionStateRecord();
    // Dodge is tested before step and step before jump, so at most one movement message goes out
    // per update.
    const bool dodge = D::Entered(motion, kNodeSlotDodge);
    if (dodge || D::Entered(motion, kNodeSlotStep)) {
        D::Message m = D::Action(m_owner, dodge ? 18 : 19, 12);
        m.U8(5, dodge ? status->dodgeKind : status->stepKind);
        // A step also takes its direction and length from dodgeVector; only the kind byte comes
        // from a different field.
        const Vector4& v = status->dodgeVector;
        // Direction and length travel separately: (2, 0, 0) is a quarter turn, sent as 63, with
        // length 2. The angle ignores y, while the length includes it.
        m.U8(6, static_cast<zk_uint8>(ChrSyncRecord::QuantizeAngle8(ChrSyncRecord::YawOf(v.x, v.z))));
        m.F32(8, D::Length3(v));
        D::Send(m_owner, m);
    } else if (D::Entered(motion, kNodeSlotJump)) {
        // A jump sends the whole vector as floats because its height matters as well, which makes
        // it the longest message here.
        D::Message m = D::Action(m_owner, 20, 20);
        m.F32(8, status->jumpVector.x);
        m.F32(12, status->jumpVector.y);
        m.F32(16, status->jumpVector.z);
        D::Send(m_owner, m);
    }
}

void ChrNetworkDataCtrl::SendPlayerItemAndGestures() {
    namespace D = ChrNetworkDataCtrlDetail;
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    const ChrMotionStateRecord* motion = m_owner->GetMotionStateRecord();
    if (D::Active(motion, kNodeSlotItemUse)) {
        // Sent on entering the slot and again on each update while the hold byte is set.
        if (D::Entered(motion, kNodeSlotItemUse) || status->itemHoldByte != 0) SendItemUse();
    }
    // The hold also ends when the last of the item is gone, even with the flag still set. The
    // inventory is searched only when the flag is set.
    const zk_uint8 hold = status->GetStatusFlag(ChrStatusFlag::ItemHold) && D::HoldsItem(status->itemId) ? 1 : 0;
    if (hold == 0 && m_lastItemHold != 0) D::Send(m_owner, D::Action(m_owner, 22, 8));
    m_lastItemHold = hold;
    if (D::Entered(motion, kNodeSlotGesture)) {
        D::Message m = D::Action(m_owner, 23, 8);
        m.I16(6, status->gestureId);
        D::Send(m_owner, m);
    }
    // The bits are independent, so one update may send several of these messages.
    const zk_int32 word = motion->perFrameWords[0];
    if ((word & 1) != 0) D::Send(m_owner, D::Action(m_owner, 24, 8));
    if ((word & 2) != 0) D::Send(m_owner, D::Action(m_owner, 25, 8));
    if ((word & 16) != 0) {
        const ChrDamageActionCtrl* damage = D::DamageCtrlOf(m_owner);
        const zk_float32 x = GetReactionYawBase();
        D::Message m = D::Action(m_owner, 28, 20);
        // Without a damage controller the message still goes out, with its fields from there as 0.
        const zk_uint32 state = damage != nullptr ? damage->reactionState & 15u : 0u;
        const zk_uint32 flag = damage != nullptr ? damage->reactionFlag & 1u : 0u;
        // The reaction state takes bits 0-3, the flag bit 4 and the attack hand bits 5-7.
        m.U8(5, (static_cast<zk_uint32>(status->attackHand & 7u) << 5) | state | (flag << 4));
        m.I16(6, (status->reactionGuardByte == 0 ? 1 : 0) |
                     (status->GetStatusFlag(ChrStatusFlag::AttackGuard) ? 2 : 0));
        const zk_float32 angle = damage != nullptr ? damage->reactionAngle : 0.0f;
        // The sum may pass half a turn; the quantizer wraps it, so 170 + 20 degrees is sent as
        // -170. The base angle follows in its own field.
        m.I16(8, ChrSyncRecord::QuantizeAngle16(angle + x));
        m.I16(10, ChrSyncRecord::QuantizeAngle16(x));
        m.I32(12, motion->guardId);
        m.I32(16, damage != nullptr ? damage->messageWords[2] : 0);
        D::Send(m_owner, m);
    }
}

void ChrNetworkDataCtrl::SendPlayerReactions() {
    namespace D = ChrNetworkDataCtrlDetail;
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    const ChrMotionStateRecord* motion = m_owner->GetMotionStateRecord();
    const ChrDamageActionCtrl* damage = D::DamageCtrlOf(m_owner);
    // A hit-back hides a catch, and either hides the plain damage message, so one update reports a
    // single reaction.
    if (D::Entered(motion, kNodeSlotHitBack)) {
        D::Message m = D::Action(m_owner, 27, 12);
        m.U8(5, status->hitBackSubByte & 15u);
        // Cut to nine bits, the range 0 to 511: 600 would arrive as 88.
        m.I16(6, status->hitBackWord & 0x1FF);
        m.I16(8, (damage != nullptr ? damage->messageWords[1] : 0) & 0x1FF);
        D::Send(m_owner, m);
    } else if (D::Entered(motion, kNodeSlotCaught)) {
        D::Message m = D::Action(m_owner, 33, 16);
        m.I32(8, status->catchDamageId);
        m.I32(12, status->catchHitCategory);
        D::Send(m_owner, m);
    } else if (status->GetStatusFlag(ChrStatusFlag::DamageMotion) && status->damageLatchByte != 0) {
        // The flag alone is not enough; the latch byte has to be set as well for the damage
        // message to be sent.
        D::Message m = D::Action(m_owner, 26, 16);
        m.U8(8, status->reactionByte & 31u);
        const zk_float32 angle = damage != nullptr ? damage->reactionAngle : 0.0f;
        m.I16(6, ChrSyncRecord::QuantizeAngle16(angle + GetReactionYawBase()));
        m.I32(12, damage != nullptr ? damage->messageWords[0] : 0);
        D::Send(m_owner, m);
    }
    // Repeated on each update while the character moves, unlike the stagger notices below, which
    // are sent on change.
    if (status->movementMode != 0) D::Send(m_owner, D::Action(m_owner, 34, 8));
    if (status->GetStatusFlag(ChrStatusFlag::QuickStop)) D::Send(m_owner, D::Action(m_owner, 35, 8));
    // Any change counts: going from one non-zero value to another sends 29 again, and returning to
    // 0 sends 30.
    if (status->staggerByte != m_lastStagger) {
        D::Send(m_owner, D::Action(m_owner, status->staggerByte != 0 ? 29 : 30, 8));
        m_lastStagger = status->staggerByte;
    }
}

zk_float32 ChrNetworkDataCtrl::GetReactionYawBase() const {
    const ChrGameParamCalculator* calculator = m_owner->GetGameParamCalculator();
    if (calculator == nullptr) return 0.0f;
    // The x lane of the signed yaw to +z, the direction YawOf calls 0, with its sign reversed. It
    // is added to the reaction angle before sending.
    return -calculator->GetSignedYawTo({0.0f, 0.0f, 1.0f, 0.0f}).x;
}

// ---- Character actions

void ChrNetworkDataCtrl::SendCharacterActions() {
    // Covers the character senders below, which use these records without testing them.
    if (m_owner == nullptr || m_owner->GetStatusRecord() == nullptr ||
        m_owner->GetMotionStateRecord() == nullptr)
        return;
    const zk_int32 index = ChrNetworkDataCtrlDetail::ShortIndexOf(m_owner);
    // This check also stands in for the helpers: they fetch the index again but do not test it,
    // and a negative one would go out as byte 255.
    if (index < 0) return;
    SendCharacterAttack();
    SendCharacterRequests();
    SendCharacterMovement();
    SendLadder(nullptr);
    namespace D = ChrNetworkDataCtrlDetail;
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    // Both conditions must hold together, and message 21 is sent only on the update where they
    // first do.
    const zk_uint8 flag =
        status->damageLatchByte != 0 && status->GetStatusFlag(ChrStatusFlag::GuardBreak) ? 1 : 0;
    if (flag != 0 && m_lastShortFlag == 0) D::SendShort(m_owner, D::ShortAction(index, 21, 2));
    m_lastShortFlag = flag;
}

void ChrNetworkDataCtrl::SendCharacterAttack() {
    namespace D = ChrNetworkDataCtrlDetail;
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    const ChrMotionStateRecord* motion = m_owner->GetMotionStateRecord();
    const zk_int32 index = ChrNetworkDataCtrlDetail::ShortIndexOf(m_owner);
    const zk_int32 current = status->attackRequestKind;
    // The first number seen is kept until it is sent, so an attack requested one frame and noticed
    // the next is reported with the number it was started with.
    if (current >= 1 && current <= 39 && m_pendingAttackNumber == 0)
        m_pendingAttackNumber = static_cast<zk_uint8>(current);
    // Returning here keeps the pending number for a later update, when the attack becomes active.
    if (motion->attackActiveWord == 0 && !D::Entered(motion, kNodeSlotAttack)) return;
    // If kind 5 is seen first and the attack becomes active when the kind already reads 7, 5 is
    // reported.
    const zk_int32 number =
        m_pendingAttackNumber != 0 && m_pendingAttackNumber != current ? m_pendingAttackNumber : current;
    const zk_uint32 hand = static_cast<zk_uint32>(status->enemyAttackHand) & 7u;
    if (number >= 1 && number <= 32) {
        D::Message m = D::ShortAction(index, 0, 3);
        // The number is sent less one to fit five bits: 1 to 32 become 0 to 31. Number 5 with hand
        // 1 gives 0x24.
        m.U8(2, (hand << 5) | static_cast<zk_uint32>(number - 1));
        D::SendShort(m_owner, m);
    } else if (number >= 33 && number <= 39) {
        // Numbers above 32 do not fit the five bits, so a second message id stands for the offset:
        // 33 is sent as 0 and 39 as 6. The hand moves down to bit 4 here.
        D::Message m = D::ShortAction(index, 1, 3);
        m.U8(2, (hand << 4) | (static_cast<zk_uint32>(number - 1) & 15u));
        D::SendShort(m_owner, m);
    }
    // Freed so that the next update can take a new number; while the attack stays active, the
    // current kind is taken and sent again.
    m_pendingAttackNumber = 0;
    // Request bits 4, 5 and 6 become messages 2, 3 and 4. They are reached only while an attack is
    // active or entered, because of the return above.
    for (zk_int32 i = 0; i < 3; ++i)
        if (D::Group0(m_owner, 4 + i))
            D::SendShort(m_owner, D::ShortAction(index, static_cast<zk_uint8>(2 + i), 2));
}

void ChrNetworkDataCtrl::SendCharacterRequests() {
    namespace D = ChrNetworkDataCtrlDetail;
    const zk_int32 index = ChrNetworkDataCtrlDetail::ShortIndexOf(m_owner);
    // Hold bits 23 to 26 map in order to messages 5 to 8, one for each bit set, repeated on each
    // update while it stays set.
    for (zk_int32 i = 0; i < 4; ++i)
        if (D::Group2(m_owner, 23 + i))
            D::SendShort(m_owner, D::ShortAction(index, static_cast<zk_uint8>(5 + i), 2));
    if (D::Group1(m_owner, 16)) D::SendShort(m_owner, D::ShortAction(index, 9, 2));
}

void ChrNetworkDataCtrl::SendCharacterMovement() {
    namespace D = ChrNetworkDataCtrlDetail;
    const ChrMotionStateRecord* motion = m_owner->GetMotionStateRecord();
    const zk_int32 index = ChrNetworkDataCtrlDetail::ShortIndexOf(m_owner);
    // One id at most is sent. Step is tested before dodge, the reverse of the player's order, and
    // both outrank the two action bits.
    zk_int32 id = -1;
    if (D::Entered(motion, kNodeSlotStep)) {
        id = 11;
    } else if (D::Entered(motion, kNodeSlotDodge)) {
        id = 10;
    } else if (D::Group1(m_owner, 13)) {
        id = 13;
    } else if (D::Group1(m_owner, 12)) {
        id = 12;
    }
    if (id >= 0) D::SendShort(m_owner, D::ShortAction(index, static_cast<zk_uint8>(id), 2));
}

// ---- One-off notices

void ChrNetworkDataCtrl::SendActionId(zk_uint8 id) {
    // Does not ask whether the character is locally driven, so the caller decides when the notice
    // may be sent.
    if (m_owner == nullptr) return;
    ChrNetworkDataCtrlDetail::Send(m_owner, ChrNetworkDataCtrlDetail::Action(m_owner, id, 8));
}

void ChrNetworkDataCtrl::SendShortActionId(zk_uint8 id) {
    // The index lookup accepts a null owner, so no separate test is needed here.
    const zk_int32 index = ChrNetworkDataCtrlDetail::ShortIndexOf(m_owner);
    if (index < 0) return;
    ChrNetworkDataCtrlDetail::SendShort(m_owner, ChrNetworkDataCtrlDetail::ShortAction(index, id, 2));
}

void ChrNetworkDataCtrl::SendLockTarget(const CharacterCtrl* target) {
    namespace D = ChrNetworkDataCtrlDetail;
    if (!IsLocallyDriven()) return;
    D::Message m;
    m.size = 8;
    if (IsPlayerBodied()) {
        m.I32(0, NetGetCharacterRef(m_owner));
        m.I32(4, NetGetCharacterRef(target));
        // The bytes hold two references, owner then target; the type argument tells the receiver
        // whether the first word is a reference or an index.
        ChrPacketSender::SendLockTargetPacket(m_owner, m.bytes, ChrLockOnPacketReceiver::kTypePlayer);
        return;
    }
    // The whole index: the field is a word, and the receiver compares the whole index.
    const zk_int32 index = GetNetworkIndex(m_owner);
    if (index < 0) return;
    m.I32(0, index);
    m.I32(4, NetGetCharacterRef(target));
    ChrPacketSender::SendLockTargetPacket(m_owner, m.bytes, ChrLockOnPacketReceiver::kTypeCharacter);
}

void ChrNetworkDataCtrl::SendWeaponSlot(zk_int32 slot, zk_int32 flag) {
    if (!IsLocallyDriven()) return;
    const zk_int32 index = ChrNetworkDataCtrlDetail::ShortIndexOf(m_owner);
    if (index < 0) return;
    // The slot takes bits 0-2 and the lowest bit of the flag goes to bit 3: slot 2 with flag 1
    // gives 10. A flag of 2 would be sent as 0.
    const zk_uint8 bytes[2] = {static_cast<zk_uint8>(index),
                               static_cast<zk_uint8>(((flag << 3) & 8) | (slot & 7))};
    ChrPacketSender::SendEnemyStateByte(bytes);
}

void ChrNetworkDataCtrl::SendMessage6(zk_uint8 value) {
    // Open to any locally driven character, in the long form even for one that is not
    // player-class; SendMessage5 below also requires a player-class one.
    if (!IsLocallyDriven()) return;
    ChrNetworkDataCtrlDetail::Message m = ChrNetworkDataCtrlDetail::Action(m_owner, 6, 8);
    m.U8(5, value);
    ChrNetworkDataCtrlDetail::Send(m_owner, m);
}

void ChrNetworkDataCtrl::SendMessage7(zk_uint8 value) {
    if (!IsLocallyDriven()) return;
    ChrNetworkDataCtrlDetail::Message m = ChrNetworkDataCtrlDetail::Action(m_owner, 7, 8);
    m.U8(5, value);
    ChrNetworkDataCtrlDetail::Send(m_owner, m);
}

void ChrNetworkDataCtrl::SendMessage5(zk_int32 word, zk_uint8 firstByte, zk_uint8 secondByte) {
    if (!IsLocallyDriven() || !IsPlayerBodied()) return;
    ChrNetworkDataCtrlDetail::Message m = ChrNetworkDataCtrlDetail::Action(m_owner, 5, 12);
    m.U8(5, firstByte);
    m.U8(6, secondByte);
    // Byte 7 stays 0 so that the word starts at a multiple of four.
    m.I32(8, word);
    ChrNetworkDataCtrlDetail::Send(m_owner, m);
}

void ChrNetworkDataCtrl::SendTargetAction(const CharacterCtrl* target, zk_int32 word, zk_uint8 firstByte,
                                          zk_uint8 secondByte) {
    namespace D = ChrNetworkDataCtrlDetail;
    if (!IsLocallyDriven()) return;
    const zk_int32 handle = static_cast<zk_int32>(GameEntityHandle::FromCharacter(target).GetWord());
    if (IsPlayerBodied()) {
        D::Message m = D::Action(m_owner, 4, 16);
        m.I32(8, handle);
        // The word is cut to 16 bits here but to 8 in the short form below: 300 arrives whole in
        // this one and as 44 in the other. The two bytes are also in opposite order, second before
        // first here.
        m.I16(12, static_cast<zk_int16>(word));
        m.U8(14, secondByte);
        m.U8(15, firstByte);
        D::Send(m_owner, m);
        return;
    }
    const zk_int32 index = ChrNetworkDataCtrlDetail::ShortIndexOf(m_owner);
    if (index < 0) return;
    D::Message m = D::ShortAction(index, 14, 12);
    m.U8(2, static_cast<zk_uint32>(word));
    m.U8(3, firstByte);
    m.U8(4, secondByte);
    m.I32(8, handle);
    D::SendShort(m_owner, m);
}

void ChrNetworkDataCtrl::SendLadderEnter(const GameEntityHandle& ladder, zk_uint8 side) {
    namespace D = ChrNetworkDataCtrlDetail;
    if (!IsLocallyDriven()) return;
    const zk_int32 handle = static_cast<zk_int32>(ladder.GetWord());
    if (IsPlayerBodied()) {
        D::Message m = D::Action(m_owner, 0, 12);
        // The side is sent inverted, so 0 travels as 1. The short form below does the same, but
        // holds the handle at 4 instead of 8.
        m.U8(5, side == 0 ? 1u : 0u);
        m.I32(8, handle);
        D::Send(m_owner, m);
        return;
    }
    const zk_int32 index = ChrNetworkDataCtrlDetail::ShortIndexOf(m_owner);
    if (index < 0) return;
    D::Message m = D::ShortAction(index, 15, 8);
    m.U8(2, side == 0 ? 1u : 0u);
    m.I32(4, handle);
    D::SendShort(m_owner, m);
}

void ChrNetworkDataCtrl::SendLadderExit() {
    namespace D = ChrNetworkDataCtrlDetail;
    if (!IsLocallyDriven() || m_owner->GetStatusRecord() == nullptr) return;
    // Read at the moment of sending, so an exit sent after the ladder was left carries whatever
    // end the status record then holds.
    const zk_uint8 end = m_owner->GetStatusRecord()->ladderEnd;
    if (IsPlayerBodied()) {
        D::Message m = D::Action(m_owner, 1, 8);
        m.U8(5, end);
        D::Send(m_owner, m);
        return;
    }
    const zk_int32 index = ChrNetworkDataCtrlDetail::ShortIndexOf(m_owner);
    if (index < 0) return;
    D::Message m = D::ShortAction(index, 16, 4);
    m.U8(2, end);
    D::SendShort(m_owner, m);
}

void ChrNetworkDataCtrl::SendLadderSide(bool flag) {
    namespace D = ChrNetworkDataCtrlDetail;
    if (!IsLocallyDriven()) return;
    // Stored before sending, so SendLadder does not repeat a side that was announced by a direct
    // call. It is kept even when the character has no short index and nothing goes out.
    m_lastLadderSide = flag ? 1 : 0;
    if (IsPlayerBodied()) {
        D::Send(m_owner, D::Action(m_owner, flag ? 2 : 3, 8));
        return;
    }
    const zk_int32 index = ChrNetworkDataCtrlDetail::ShortIndexOf(m_owner);
    if (index >= 0) D::SendShort(m_owner, D::ShortAction(index, flag ? 17 : 18, 2));
}

void ChrNetworkDataCtrl::SendMessage31Or32(bool flag) {
    if (!IsLocallyDriven() || !IsPlayerBodied()) return;
    ChrNetworkDataCtrlDetail::Send(m_owner, ChrNetworkDataCtrlDetail::Action(m_owner, flag ? 31 : 32, 8));
}

void ChrNetworkDataCtrl::SendItemUse() {
    namespace D = ChrNetworkDataCtrlDetail;
    if (!IsLocallyDriven() || m_owner->GetStatusRecord() == nullptr) return;
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    D::Message m = D::Action(m_owner, 21, 12);
    // Bit 0 comes from ItemExtraWord and bit 1 from ItemImmediate, so both together give 3.
    m.U8(5, (status->GetStatusFlag(ChrStatusFlag::ItemExtraWord) ? 1u : 0u) |
                (status->GetStatusFlag(ChrStatusFlag::ItemImmediate) ? 2u : 0u));
    m.I32(8, status->itemId);
    D::Send(m_owner, m);
}

// ---- Received notices

void ChrNetworkDataCtrl::ReceiveLockOn(CharacterCtrl* target, zk_int32 value) {
    if (m_owner == nullptr) return;
    if (ChrTargetRecord* record = m_owner->GetTargetRecord()) {
        record->lockOnTarget.Assign(target);
        record->targetWord = 0;
        // The target is stored first and then flagged as a request. Without a target record this
        // part is skipped, but the value below is still kept.
        record->requestFlags |= ChrTargetRecord::kRequestLockOnTarget;
    }
    m_lockTargetRequested = value != 0 ? 1 : 0;
    m_lockTargetValue = value;
}

void ChrNetworkDataCtrl::ReceiveStatus(zk_int32 value) {
    const NetPlayerManager* players = NetGetPlayerManager();
    zk_uint16 index = 0;
    // The lookup serves as a test: the status is applied only when the player manager knows this
    // character, and the id it returns is not used.
    const bool local = m_owner != nullptr && players != nullptr && players->FindIdOfPlayer(m_owner, &index);
    if (local) ChrStatusPacketReceiver::ApplyStatusByte(m_owner, value);
}

bool ChrNetworkDataCtrl::ApplyEquipByte(const zk_uint8* data, zk_size_t size) {
    // The payload starts after a four-byte header, so 5 bytes are the least that reach it; up to 8
    // are accepted to allow for padding.
    if (m_owner == nullptr || data == nullptr || size < 5 || size > 8) return false;
    ChrAsmCtrl* appearance = m_owner->GetAppearance();
    if (appearance == nullptr) return false;
    appearance->SetNetworkByte(data[4]);
    return true;
}

bool ChrNetworkDataCtrl::ApplyEquipPair(const zk_uint8* data, zk_size_t size) {
    // One byte more than above, as bytes 4 and 5 are both read.
    if (m_owner == nullptr || data == nullptr || size < 6 || size > 8) return false;
    // No built part of the equipped state takes the two bytes: the assembly keeps them.
    ChrAsmCtrl* appearance = m_owner->GetAppearance();
    if (appearance == nullptr) return false;
    appearance->SetNetworkPair(data[4], data[5]);
    return true;
}

bool ChrNetworkDataCtrl::ApplyEquipSlot(const zk_uint8* data, zk_size_t size) {
    // The weapon id fills bytes 4 to 7 and the hand is byte 8, hence the minimum of 9.
    if (m_owner == nullptr || data == nullptr || size < 9 || size > 12) return false;
    ZKUT::ZKSpanReader reader(data, size);
    reader.Skip(4);
    const zk_int32 weaponId = reader.ReadI32LE();
    const zk_uint8 hand = reader.ReadU8();
    // The failure test comes first, so an incomplete read never reaches the equipment; otherwise
    // the result is that of the override itself.
    return !reader.HasFailed() && ChrEquipPacketReceiver::ApplyOverride(m_owner->GetEquipData(), hand, weaponId);
}

/*
 * Turns a decided hit into a fixed-size packet and back, and applies what arrives.
 * SendDamageToOwner and SendDamageToAll pack a ChrDamageEvent and hand it to the session.
 * OnReceivePacket goes by type: a damage packet is unpacked, checked for who may speak for the hit
 * and given to the target's damage control, while a parts packet updates a character or, when
 * there is none, its generator's record. PackDamagePacket and UnpackDamagePacket share one byte
 * layout, so a field changed in one must change in the other.
 */
#include "Title/Source/Game/Character/Network/ChrDamagePacketReceiver.h"

#include <cmath>

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Core/Util/ZKSpanReader.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Routine/ChrEffectRoutines.h"
#include "Title/Source/Game/Character/Model/EnemyPartsModelCtrl.h"
#include "Title/Source/Game/Character/Network/ChrPacketWire.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Game/Online/NetSessionQueries.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"

namespace ChrDamagePacketReceiverDetail {

constexpr zk_uint8 kTypes[] = {ChrDamagePacketReceiver::kTypeToOwner, ChrDamagePacketReceiver::kTypeToAll,
                               ChrDamagePacketReceiver::kTypeUnsent, ChrDamagePacketReceiver::kTypeParts};
// The attack power words the 128 bytes at 16 carry.
constexpr zk_int32 kWireWords = 32;
constexpr zk_int32 kCarriedSecond = ChrAttackPower::kCarried + 1;

// Maps 0 to 1 onto a byte, truncating: 0.5 becomes 127 and reads back as about 0.498. The negated
// test also sends NaN to 0.
zk_uint8 Ratio255(zk_float32 value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 1.0f) return 255;
    return static_cast<zk_uint8>(value * 255.0f);
}

// Truncated toward zero and held inside the field's range; a value that is not a number is 0.
zk_int32 Clamped(zk_float32 value, zk_int32 low, zk_int32 high) {
    // An infinity gives 0 as well, not the nearer limit.
    if (!std::isfinite(value)) return 0;
    const zk_float32 t = std::trunc(value);
    // The limits are tested before the cast because converting a float outside the integer's range
    // is undefined.
    if (t <= static_cast<zk_float32>(low)) return low;
    if (t >= static_cast<zk_float32>(high)) return high;
    return static_cast<zk_int32>(t);
}

void PutVector(zk_uint8* out, const Vector4& v) {
    ChrPacketWire::StoreF32(out, v.x);
    ChrPacketWire::StoreF32(out + 4, v.y);
    ChrPacketWire::StoreF32(out + 8, v.z);
}

// A direction of three floats, normalised; zero when it has no length or is not finite.
Vector4 ReadDirection(ZKUT::ZKSpanReader& reader) {
    // Braces evaluate their items from left to right, which keeps the reads in x, y, z order;
    // function arguments would not guarantee that.
    Vector4 v = {reader.ReadF32LE(), reader.ReadF32LE(), reader.ReadF32LE(), 0.0f};
    const zk_float32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Finite components so large that their squares overflow also end here, as the length is then
    // infinite.
    if (!std::isfinite(length) || length <= 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
    return {v.x / length, v.y / length, v.z / length, 0.0f};
}

bool IsDamageType(zk_uint8 type) {
    return type == ChrDamagePacketReceiver::kTypeToOwner || type == ChrDamagePacketReceiver::kTypeToAll ||
           type == ChrDamagePacketReceiver::kTypeUnsent;
}

// A 29 comes from the target's owner (its copies follow what it decided) or from the machine that
// drives the attacker when the target is driven here (that machine decided the hit on a character
// it does not drive). 28 and 30 reach the target's owner from the attacker's one (the host speaks
// for hits without an attacking character).
bool MaySpeakFor(zk_uint8 type, const ChrDamageEvent& event, const ZKJT::JTPlayerDataHandle& sender) {
    if (type == ChrDamagePacketReceiver::kTypeToAll) {
        if (ChrPacketWire::IsSentByOwner(event.target, sender)) return true;
        return event.attacker != nullptr && ChrPacketWire::IsOwnedHere(event.target) &&
               ChrPacketWire::IsSentByOwner(event.attacker, sender);
    }
    // From here on the type is one of the two meant for the target's owner, so a machine that does
    // not own the target drops the packet.
    if (!ChrPacketWire::IsOwnedHere(event.target)) return false;
    if (event.attacker != nullptr) return ChrPacketWire::IsSentByOwner(event.attacker, sender);
    const INetSessionManager* session = NetGetSessionManager();
    return session != nullptr && NetIsSessionHost(sender);
}

void ReceiveDamage(zk_uint8 type, const zk_uint8* body, zk_size_t size, const ZKJT::JTPlayerDataHandle& sender) {
    ChrDamageEvent event;
    DamageSource source;
    if (!UnpackDamagePacket(body, size, &event, &source)) return;
    // The check needs the target and the attacker, so it can only follow the unpacking; the hit
    // itself is not applied before it passes.
    if (!MaySpeakFor(type, event, sender)) return;
    CharacterActionCtrl* action = event.target->GetActionCtrl();
    ChrDamageActionCtrl* damage = action != nullptr ? action->GetDamageActionCtrl() : nullptr;
    if (damage == nullptr) return;
    ChrResolvedHit hit;
    hit.source = source;
    hit.context = event.context;
    // Points into the local event, which therefore has to live until ReceiveResolvedHit has
    // returned.
    hit.attackPower = &event.power;
    DamageResult result;
    damage->ReceiveResolvedHit(&result, hit);
    const HitDamageResult notice = DamageNoticeOf(result);
    if (notice.kind != 0) NotifyDamageApplied(notice, event.attacker, event.target);
}

void ReceiveParts(const zk_uint8* body, zk_size_t size, const ZKJT::JTPlayerDataHandle& sender) {
    // Must come before the read of the count at body[8]. A packet of just the 9 head bytes carries
    // no values.
    if (size < ChrDamagePacketReceiver::kPartsHeadSize) return;
    EnemyPartsModelCtrl::Durabilities values;
    // The count must match the size exactly: 9 + 4n, n at most 4.
    if (size != ChrDamagePacketReceiver::kPartsHeadSize + 4u * body[8]) return;
    if (!EnemyPartsModelCtrl::ReadPartDurabilities(body, static_cast<zk_uint32>(size), &values)) return;
    const zk_int32 id = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(body + 4));
    // A character that is found settles the packet: if the sender does not own it, the values are
    // dropped and the generator's record is not tried.
    if (CharacterCtrl* character = ChrPacketWire::FromNetCharacterId(id)) {
        if (ChrPacketWire::IsSentByOwner(character, sender))
            EnemyPartsModelCtrl::ApplyPartDurabilities(character, values);
        return;
    }
    EnemyGeneratorCtrl* generator = ChrPacketWire::FromNetGeneratorId(id);
    EnemyGeneratorChrRecord* record = generator != nullptr ? generator->GetRecord() : nullptr;
    // The record of an absent character takes the values only in a session and only for an enemy
    // owned by another machine.
    if (record == nullptr || NetGetSessionManager() == nullptr || IsEnemyOwnedHere(ChrPacketWire::EnemyIdOf(id)))
        return;
    record->SetDestroyedPartsFromList(values.values, static_cast<zk_int32>(values.count));
}

}  // namespace ChrDamagePacketReceiverDetail

// sizeof serves as the number of types because each entry is one byte; a wider entry type would
// need a division.
ChrDamagePacketReceiver::ChrDamagePacketReceiver()
    : ChrPacketReceiver(ChrDamagePacketReceiverDetail::kTypes, sizeof(ChrDamagePacketReceiverDetail::kTypes)) {}

void ChrDamagePacketReceiver::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) {
    using namespace ChrDamagePacketReceiverDetail;
    if (body == nullptr) return;
    // A type that is neither a damage type nor kTypeParts is ignored.
    if (IsDamageType(type)) ReceiveDamage(type, body, size, sender);
    if (type == kTypeParts) ReceiveParts(body, size, sender);
}

HitDamageResult DamageNoticeOf(const DamageResult& result) {
    HitDamageResult notice;
    // The notice goes back as constructed when there is no guard result; ReceiveDamage passes on
    // only notices whose kind is not 0.
    if (result.guardResult == kGuardResultNone) return notice;
    notice.kind = 1;
    // With damage type 0 the hit is still reported, as kind 1, but without a hit reaction.
    if (result.damageType != 0) {
        notice.actionType = ChrDamagePacketReceiver::kNoticeHitReaction;
        notice.actionValue = result.damageType;
    }
    return notice;
}

void PackDamagePacket(const ChrDamageEvent& event, zk_uint8 (&out)[ChrDamagePacketReceiver::kDamageSize]) {
    using namespace ChrDamagePacketReceiverDetail;
    const HitContext& c = event.context;
    // Clearing first gives the bytes without a field, such as 175, a fixed value of 0.
    for (zk_uint8& b : out) b = 0;
    ZKUT::StoreLittleEndian32(out + 0, static_cast<zk_uint32>(ChrPacketWire::ToNetCharacterId(event.target)));
    ZKUT::StoreLittleEndian32(out + 4, static_cast<zk_uint32>(ChrPacketWire::ToNetCharacterId(event.attacker)));
    ZKUT::StoreLittleEndian32(out + 8, static_cast<zk_uint32>(event.damageParamId));
    ZKUT::StoreLittleEndian32(out + 12, static_cast<zk_uint32>(c.weight));
    // The 32 words fill bytes 16 to 143; the two directions follow at 144 and 156 and end at 168.
    for (zk_int32 i = 0; i < kWireWords; ++i) ChrPacketWire::StoreF32(out + 16 + 4 * i, event.power[i]);
    PutVector(out + 144, c.hitDirection);
    PutVector(out + 156, c.defenderSideDirection);
    Vector4 origin = {0.0f, 0.0f, 0.0f, 1.0f};
    if (event.target != nullptr) event.target->GetPosition(&origin);
    const zk_float32 dx = c.hitPosition.x - origin.x;
    const zk_float32 dz = c.hitPosition.z - origin.z;
    // Height is sent relative to the target in signed centimetres, so the hit stays on the body
    // where the receiver has the target elsewhere: 1.5 m above its origin is 150, 0.5 m below is
    // -50.
    ZKUT::StoreLittleEndian16(out + 168, static_cast<zk_uint16>(Clamped((c.hitPosition.y - origin.y) * 100.0f, -32768, 32767)));
    // Only the horizontal distance is sent; the receiver takes the bearing from hitDirection. An
    // offset of 3 m in x and 4 m in z gives 500.
    ZKUT::StoreLittleEndian16(out + 170, static_cast<zk_uint16>(Clamped(std::sqrt(dx * dx + dz * dz) * 100.0f, 0, 65535)));
    out[172] = Ratio255(c.distanceFactor);
    out[173] = Ratio255(event.power[ChrAttackPower::kChance]);
    // Hundredths in one byte: 1.25 is sent as 125, and anything above 2.55 is held at 255.
    out[174] = static_cast<zk_uint8>(Clamped(event.power[ChrAttackPower::kStaminaWeight] * 100.0f, 0, 255));
    ZKUT::StoreLittleEndian16(out + 176, static_cast<zk_uint16>(Clamped(event.power[ChrAttackPower::kStaminaScale] * 100.0f, 0, 65535)));
    ZKUT::StoreLittleEndian16(out + 178, static_cast<zk_uint16>(Clamped(static_cast<zk_float32>(c.dummyPolyId), -32768, 32767)));
    out[180] = c.bodyPartIndex;
    // The low five bits hold staggerKind and the upper three are flags. Kind 3 with a nonzero
    // chance and a critical result gives 0x03 + 0x20 + 0x40 = 0x63.
    out[181] = static_cast<zk_uint8>((c.staggerKind & 0x1F) | (event.power[ChrAttackPower::kChance] != 0.0f ? 0x20 : 0) |
                                     (c.criticalResult != 0 ? 0x40 : 0) | (c.staggerThrough != 0 ? 0x80 : 0));
    // factorIndex takes bits 3 to 6, so index 5 with the bullet flag gives 0x28 + 0x01 = 0x29. An
    // index above 15 loses its higher bits.
    out[182] = static_cast<zk_uint8>((c.bulletFlag != 0 ? 0x01 : 0) | (event.attackerNotOwner ? 0x04 : 0) |
                                     ((c.factorIndex & 0x0F) << 3));
    out[183] = static_cast<zk_uint8>(c.attackKind & 0x07);
    out[184] = static_cast<zk_uint8>(c.criticalDirection & 0x07);
}

bool UnpackDamagePacket(const zk_uint8* body, zk_size_t size, ChrDamageEvent* out, DamageSource* source) {
    using namespace ChrDamagePacketReceiverDetail;
    if (body == nullptr || out == nullptr || source == nullptr || size != ChrDamagePacketReceiver::kDamageSize)
        return false;
    // The reader only moves forward, so the reads below must follow the byte order
    // PackDamagePacket writes, gaps included.
    ZKUT::ZKSpanReader reader(body, size);
    const zk_int32 targetId = reader.ReadI32LE();
    const zk_int32 attackerId = reader.ReadI32LE();
    // Filled locally and copied to out at the very end, so a rejected packet leaves out as it was.
    ChrDamageEvent event;
    event.damageParamId = reader.ReadI32LE();
    // The rows first: a damage that names no row is dropped before any character is looked up.
    if (!DamageSource::FromId(source, event.damageParamId)) return false;
    event.target = ChrPacketWire::FromNetCharacterId(targetId);
    // A character already dead or without hit points takes no more hits.
    if (event.target == nullptr || !event.target->IsVitalAboveZero()) return false;
    const ChrStatusRecord* status = event.target->GetStatusRecord();
    if (status != nullptr && status->GetStatusFlag(ChrStatusFlag::Dead)) return false;
    event.attacker = ChrPacketWire::FromNetCharacterId(attackerId);
    HitContext& c = event.context;
    c.weight = reader.ReadI32LE();
    for (zk_int32 i = 0; i < kWireWords; ++i) event.power[i] = reader.ReadF32LE();
    // Set to 1 on arrival, whatever the sender's power held in this word.
    event.power[kCarriedSecond] = 1.0f;
    c.hitDirection = ReadDirection(reader);
    c.defenderSideDirection = ReadDirection(reader);
    // The attacker's side is the exact opposite of the defender's, so only one of the two is sent.
    c.attackerSideDirection = {-c.defenderSideDirection.x, -c.defenderSideDirection.y, -c.defenderSideDirection.z, 0.0f};
    const zk_int16 heightCm = reader.ReadI16LE();
    // Unsigned: 400 m (40000 cm) stays a positive distance.
    const zk_uint16 distanceCm = reader.ReadU16LE();
    const zk_float32 d = distanceCm / 100.0f;
    Vector4 origin = {0.0f, 0.0f, 0.0f, 1.0f};
    event.target->GetPosition(&origin);
    // For a target at (10, 0, 20), direction (0, 0, 1), height 150 and distance 500 the hit is at
    // (10, 1.5, 25). A zero direction puts it straight above or below the target's origin, or on
    // it.
    c.hitPosition = {origin.x + c.hitDirection.x * d, origin.y + heightCm / 100.0f, origin.z + c.hitDirection.z * d, 1.0f};
    c.distanceFactor = reader.ReadU8() / 255.0f;
    // Replaces any chance read with the power words; flag 0x20 below can still force it to 0.
    event.power[ChrAttackPower::kChance] = reader.ReadU8() / 255.0f;
    event.power[ChrAttackPower::kStaminaWeight] = reader.ReadU8() / 100.0f;
    // Skips byte 175, which has no field; without this read every later field would shift by one
    // byte.
    reader.ReadU8();
    event.power[ChrAttackPower::kStaminaScale] = reader.ReadU16LE() / 100.0f;
    c.dummyPolyId = reader.ReadI16LE();
    c.bodyPartIndex = reader.ReadU8();
    const zk_uint8 bitsA = reader.ReadU8();
    const zk_uint8 bitsB = reader.ReadU8();
    const zk_uint8 bitsC = reader.ReadU8();
    const zk_uint8 bitsD = reader.ReadU8();
    // One test after the last read covers all of them, so a short read cannot reach out.
    if (reader.HasFailed()) return false;
    c.staggerKind = static_cast<zk_uint8>(bitsA & 0x1F);
    if ((bitsA & 0x20) == 0) event.power[ChrAttackPower::kChance] = 0.0f;
    c.criticalResult = static_cast<zk_uint8>((bitsA >> 6) & 1);
    c.staggerThrough = static_cast<zk_uint8>((bitsA >> 7) & 1);
    c.bulletFlag = static_cast<zk_uint8>(bitsB & 1);
    event.attackerNotOwner = (bitsB & 0x04) != 0;
    c.factorIndex = static_cast<zk_uint8>((bitsB >> 3) & 0x0F);
    c.attackKind = static_cast<zk_uint8>(bitsC & 0x07);
    c.criticalDirection = static_cast<zk_uint8>(bitsD & 0x07);
    // The hit was decided elsewhere; its source fields always name the attacker, its owner fields
    // unless the sender said otherwise.
    c.remoteByte = 1;
    c.attacker = event.attacker;
    c.attackerCharacter = event.attacker;
    // With the flag set, the root owner and root character keep their defaults and only the
    // attacker fields name the attacker.
    if (!event.attackerNotOwner) {
        c.rootOwner = event.attacker;
        c.rootCharacter = event.attacker;
    }
    *out = event;
    return true;
}

bool SendDamageToOwner(const ChrDamageEvent& event) {
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr || event.target == nullptr) return false;
    const NetPlayerManager* players = NetGetPlayerManager();
    // A target that is not another member's character is not sent, and the answer is false.
    if (players == nullptr || !players->IsCharacterOfOtherMember(event.target, session->GetOwnHandle())) return false;
    zk_uint8 body[ChrDamagePacketReceiver::kDamageSize];
    PackDamagePacket(event, body);
    // The packet goes out through SendToAll although it is meant for one machine; receivers that
    // do not own the target drop it in MaySpeakFor.
    return session->SendToAll(ChrDamagePacketReceiver::kTypeToOwner, body, sizeof(body));
}

bool SendDamageToAll(const ChrDamageEvent& event) {
    // Tested before packing, so offline play does not build a packet.
    if (NetGetSessionManager() == nullptr || event.target == nullptr) return false;
    zk_uint8 body[ChrDamagePacketReceiver::kDamageSize];
    PackDamagePacket(event, body);
    return ChrPacketWire::SendToAll(ChrDamagePacketReceiver::kTypeToAll, body, sizeof(body));
}

bool SendDamageParts(const zk_uint8* payload, zk_size_t size) {
    // The size test has to come before payload[8] is read. The length rule is the one ReceiveParts
    // applies: two values need exactly 9 + 4 * 2 = 17 bytes.
    if (payload == nullptr || size < ChrDamagePacketReceiver::kPartsHeadSize || payload[8] > ChrDamagePacketReceiver::kMaxPartValues ||
        size != ChrDamagePacketReceiver::kPartsHeadSize + 4u * payload[8])
        return false;
    return ChrPacketWire::SendToAll(ChrDamagePacketReceiver::kTypeParts, payload, size);
}

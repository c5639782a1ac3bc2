/*
 * Turns emitter requests and single bullets into little-endian packet bodies and back, and starts
 * emitters for local callers that hold only entity handles. On the way out, owners and targets
 * become ids that other machines can resolve. On the way in, the owner is resolved first and the
 * sender's right to it checked, then the numbers are bounded, and only then does a request reach
 * the emitter manager or a create info its caller. Bullet records pass through the bullet manager,
 * which may keep one whose owner is missing. Writers and readers share one set of offsets, so both
 * sides must change together.
 */
#include "Title/Source/Game/World/Bullet/BulletNetPackets.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetCharacterRefs.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Game/Online/NetSessionQueries.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrAttackOwner.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/World/Bullet/BulletCreateInfo.h"
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/Map/Object/MapBulletSlotComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Network/Session/NetPacketQuantizers.h"

namespace BulletNetPacketsDetail {

// A character's collision system group and its team type as bullets carry them (the team byte
// through the remap its record names); a bare character base has neither and answers 0.
zk_int32 CharacterGroup(CharacterCtrlBase* character) {
    const CharacterCtrl* full = CastGameEntity<CharacterCtrl>(character);
    return full ? static_cast<zk_int32>(full->GetCollisionSystemGroup()) : 0;
}
zk_uint8 CharacterType(CharacterCtrlBase* character) {
    const CharacterCtrl* full = CastGameEntity<CharacterCtrl>(character);
    const ChrAttributeRecord* attributes = full ? full->GetAttributeRecord() : nullptr;
    return attributes ? static_cast<zk_uint8>(GetChrTypeRemapped(*attributes)) : 0;
}

// Bullet and damage ids beyond the tables' ranges name nothing.
constexpr zk_uint32 kIdLimit = 1000000000u;

// The emitter body, also at byte 20 of packet 52.
enum EmitterOffset : zk_uint32 {
    // Six 32-bit values fill bytes 0 to 23 and four single bytes fill 24 to 27, so the modifiers
    // start at 28 on a four-byte boundary.
    kEmOwnerId = 0,
    kEmTargetId = 4,
    kEmBulletId = 8,
    kEmDamageId = 12,
    kEmHoming = 16,
    kEmFloat = 20,
    kEmPartId = 24,
    kEmOwnerKind = 25,
    kEmOwnerType = 26,
    kEmFlag = 27,
    kEmModifiers = 28,
};
// A field added to the body without a matching change of kEmitterSize stops the build here, before
// writer and size check can disagree.
static_assert(kEmModifiers + BulletNetPacket::kModifiersSize == BulletNetPacket::kEmitterSize,
              "the emitter body ends with its modifiers");
// The 20 bytes in front of the emitter body are the placement: x, y, z, pitch and yaw, five floats
// of four bytes.
constexpr zk_uint32 kAttachedBody = 20;

enum BulletOffset : zk_uint32 {
    // WritePlacement and ReadPlacement address bytes 0 to 19 by literal offsets, not by these
    // names, so a change to the placement has to be made in both of them as well.
    kBuPosition = 0,
    kBuPitch = 12,
    kBuYaw = 16,
    kBuOwnerId = 20,
    kBuTargetId = 24,
    kBuBulletId = 28,
    kBuDamageId = 32,
    kBuHoming = 36,
    kBuLife = 40,
    // The dummy id is the one 16-bit field here (bytes 44 and 45); the six single bytes after it
    // run up to 51.
    kBuDummyId = 44,
    kBuAttachKind = 46,
    kBuPartId = 47,
    kBuOwnerKind = 48,
    kBuOwnerType = 49,
    kBuFlag = 50,
    kBuLaunchEffect = 51,
    kBuModifiers = 52,
};
static_assert(kBuModifiers + BulletNetPacket::kModifiersSize == BulletNetRecord::kSize,
              "the bullet body ends with its modifiers");

void Put32(zk_uint8* p, zk_uint32 offset, zk_uint32 v) {
    ZKUT::StoreLittleEndian32(p + offset, v);
}
void PutInt(zk_uint8* p, zk_uint32 offset, zk_int32 v) {
    Put32(p, offset, static_cast<zk_uint32>(v));
}
void PutFloat(zk_uint8* p, zk_uint32 offset, zk_float32 v) {
    zk_uint32 bits;
    // Copying the bytes keeps the exact bit pattern, where a cast to an integer would convert the
    // value: 1.0f travels as 0x3F800000, not as 1.
    std::memcpy(&bits, &v, sizeof bits);
    Put32(p, offset, bits);
}
zk_uint32 Get32(const zk_uint8* p, zk_uint32 offset) {
    return ZKUT::LoadLittleEndian32(p + offset);
}
zk_int32 GetInt(const zk_uint8* p, zk_uint32 offset) {
    return static_cast<zk_int32>(Get32(p, offset));
}
zk_float32 GetFloat(const zk_uint8* p, zk_uint32 offset) {
    const zk_uint32 bits = Get32(p, offset);
    zk_float32 v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

bool Finite(zk_float32 v) {
    return std::isfinite(v);
}

void LogDropped(const char* what, const char* why, zk_int32 bulletId, const ZKJT::JTPlayerDataHandle& sender) {
    char line[192];
    std::snprintf(line, sizeof(line), "BulletNetPackets: %s (bullet %d) from member %016llx dropped: %s", what,
                  static_cast<int>(bulletId), static_cast<unsigned long long>(sender.GetSteamId()), why);
    AppLog::Line(line);
}

TargetManager* Targets() {
    GameWorld* game = GetGameWorld();
    return game ? game->GetTargetManager() : nullptr;
}

// The network id of the character a target id names, 0 for none.
zk_int32 TargetNetId(zk_uint32 targetId) {
    TargetManager* targets = Targets();
    // An id whose upper 16 bits are zero counts as no target, so 0x00000005 answers 0 without a
    // lookup.
    if (!targets || (targetId >> 16) == 0) return 0;
    const TargetCtrl* target = targets->GetTarget(targetId);
    const GameEntity* entity = target ? target->GetEntity() : nullptr;
    // Only characters are given a network id here, so a bullet aimed at a map object travels with
    // target 0 and arrives unaimed.
    return GameEntityHandle::FromEntity(entity).GetKind() == kGameEntityHandleCharacter
               ? NetGetCharacterRef(CharacterCtrl::CastFrom(const_cast<GameEntity*>(entity)))
               : 0;
}

// The target id of the character of a network id, 0 for none.
zk_uint32 TargetFromNetId(zk_int32 id) {
    TargetManager* targets = Targets();
    if (!targets || id == 0) return 0;
    GameEntity* character = NetGetEntityByRef(id);
    if (GameEntityHandle::FromEntity(character).GetKind() != kGameEntityHandleCharacter) return 0;
    // The result is a target id made by this machine's own target manager; the sender's target id
    // is never sent, only the character's network id.
    return targets->MakeHandle(GetEntityTargetCtrl(character));
}

// Owner kind and id of an owner handle; false for an empty handle or one of a kind that does not
// travel.
bool EncodeOwner(GameEntityHandle owner, zk_uint8* kind, zk_int32* id) {
    // kind and id are written only when the answer is true, so callers must test it before they
    // use either.
    if (owner.IsEmpty()) return false;
    if (owner.GetKind() == kGameEntityHandleCharacter) {
        *kind = BulletNetPacket::kCharacterOwner;
        *id = NetGetCharacterRef(CharacterCtrl::CastFrom(owner.GetEntity()));
        return true;
    }
    // A map entity travels as its raw handle word, which ResolveOwner turns straight back into a
    // handle. This relies on sender and receiver giving the same entity the same word.
    if (owner.GetKind() == kGameEntityHandleMapEntity) {
        *kind = BulletNetPacket::kMapObjectOwner;
        *id = static_cast<zk_int32>(owner.GetWord());
        return true;
    }
    return false;
}

zk_int32 MapObjectGroup(MapEntity* map) {
    const MapBulletSlotComponent* slot = map ? map->FindComponent<MapBulletSlotComponent>() : nullptr;
    return slot ? slot->GetCollisionGroup() : 0;
}

// The owner entity of a received body and its collision group, when the sender may speak for it.
// Character owners must resolve to an active character the sender drives; map-object owners must
// be map entities and come from the session host.
enum OwnerResult { kOwnerFound, kOwnerAbsent, kOwnerRefused };
// owner and group are written only with kOwnerFound. kOwnerAbsent is kept apart from kOwnerRefused
// because a bullet whose character has not appeared yet may be tried again later, while a refusal
// is final.
OwnerResult ResolveOwner(zk_uint8 kind, zk_int32 id, const ZKJT::JTPlayerDataHandle& sender, GameEntity** owner, zk_int32* group) {
    const INetSessionManager* session = NetGetSessionManager();
    if (kind == BulletNetPacket::kCharacterOwner) {
        GameEntity* entity = NetGetEntityByRef(id);
        const GameEntityHandle handle = GameEntityHandle::FromEntity(entity);
        CharacterCtrlBase* character =
            handle.GetKind() == kGameEntityHandleCharacter ? handle.GetActiveCharacter() : nullptr;
        // Absence is answered before the sender's right is checked, since that right cannot be
        // looked up without a character. A record that waits is therefore not yet approved and has
        // to pass the check below when it is converted again.
        if (!entity || !character) return kOwnerAbsent;
        const NetPlayerManager* players = NetGetPlayerManager();
        // Without a session or a player manager nobody can confirm who drives the character, so
        // the owner is refused and not assumed.
        if (!session || !players || !players->IsCharacterOfMember(CharacterCtrl::CastFrom(entity), sender)) return kOwnerRefused;
        *owner = entity;
        *group = CharacterGroup(character);
        return kOwnerFound;
    }
    if (kind == BulletNetPacket::kMapObjectOwner) {
        const GameEntityHandle handle(static_cast<zk_uint32>(id));
        // The id is a word from the network, so its kind is checked before the handle is asked for
        // a map entity.
        if (handle.IsEmpty() || handle.GetKind() != kGameEntityHandleMapEntity) return kOwnerRefused;
        MapEntity* map = handle.GetMapEntity();
        GameEntity* entity = map ? handle.GetEntity() : nullptr;
        // A map object that is not found is refused, not absent: waiting is meant for character
        // owners only, as OwnerMissing also answers.
        if (!entity) return kOwnerRefused;
        // The question is whether the sender is the host, not whether this machine is.
        if (!session || !NetIsSessionHost(sender)) return kOwnerRefused;
        *owner = entity;
        *group = MapObjectGroup(map);
        return kOwnerFound;
    }
    // Any other kind byte ends here, so a new owner kind needs a branch both here and in
    // EncodeOwner.
    return kOwnerRefused;
}

bool WithinRange(zk_float32 v, zk_float32 low, zk_float32 high) {
    // Both bounds are included. Infinities and NaN fail the first test whatever the bounds are.
    return Finite(v) && v >= low && v <= high;
}

// The emitter body of a request; false when its owner cannot travel.
bool WriteEmitterBody(const BulletEmitRequest& request, zk_uint8* body) {
    std::memset(body, 0, BulletNetPacket::kEmitterSize);
    zk_uint8 kind = 0;
    zk_int32 ownerId = 0;
    // The owner is encoded before any field is written, so a request that cannot travel leaves an
    // all-zero body and its sender sends nothing.
    if (!EncodeOwner(request.owner, &kind, &ownerId)) return false;
    PutInt(body, kEmOwnerId, ownerId);
    PutInt(body, kEmTargetId, TargetNetId(request.target));
    PutInt(body, kEmBulletId, request.bulletParamId);
    PutInt(body, kEmDamageId, request.damageParamId);
    // shotFloat travels in the slot named kEmHoming and unusedFloat in kEmFloat; ReadRequest takes
    // them back from the same slots.
    PutFloat(body, kEmHoming, request.shotFloat);
    PutFloat(body, kEmFloat, request.unusedFloat);
    // Only the low eight bits travel and the reader takes them as signed, so ids from -128 to 127
    // survive: -1 goes out as 0xFF and comes back as -1, while 200 would come back as -56.
    body[kEmPartId] = static_cast<zk_uint8>(request.attachmentPointId & 0xFF);
    body[kEmOwnerKind] = kind;
    body[kEmOwnerType] = request.attribute;
    body[kEmFlag] = request.keep;
    BulletNetPacket::WriteModifiers(request.modifiers, body + kEmModifiers);
    return true;
}

// Position, pitch and yaw of a transform's translation and z row.
void WritePlacement(const Matrix44& transform, zk_uint8* body) {
    const Vector4& p = transform.row[3];
    PutFloat(body, 0, p.x);
    PutFloat(body, 4, p.y);
    PutFloat(body, 8, p.z);
    // Only the z row is encoded. A roll about it is lost, and the receiver rebuilds the x and y
    // axes from pitch and yaw alone.
    PutFloat(body, 12, NetPitchFromDirection(transform.row[2]));
    PutFloat(body, 16, NetYawFromDirection(transform.row[2]));
}

// The transform of a placement; false when a value is not finite.
bool ReadPlacement(const zk_uint8* body, Matrix44* out) {
    const zk_float32 x = GetFloat(body, 0), y = GetFloat(body, 4), z = GetFloat(body, 8);
    const zk_float32 pitch = GetFloat(body, 12), yaw = GetFloat(body, 16);
    // The check comes before the first write to out, so a refused placement leaves the caller's
    // transform as it was. One NaN here would otherwise spread into the axes and the position.
    if (!Finite(x) || !Finite(y) || !Finite(z) || !Finite(pitch) || !Finite(yaw)) return false;
    // The pitch changes sign only on this side; the writer stores it just as NetPitchFromDirection
    // gives it. Negating it there too would flip the aim up and down. The third angle is 0 because
    // no roll is sent.
    MatrixFromEulerAngles(Vector4{-pitch, yaw, 0.0f, 0.0f}, out);
    out->row[3] = Vector4{x, y, z, 1.0f};
    return true;
}

bool Send(zk_uint8 type, const zk_uint8* body, zk_size_t size) {
    INetSessionManager* session = NetGetSessionManager();
    return session && session->SendToAll(type, body, size);
}

}  // namespace BulletNetPacketsDetail

// ---- Damage modifiers on the wire

void BulletNetPacket::WriteModifiers(const HitDamageModifiers& m, zk_uint8* out) {
    using namespace BulletNetPacketsDetail;
    // Bytes 135 and 141 to 143 belong to no field, so clearing first makes them go out as zero and
    // not as whatever the buffer held.
    std::memset(out, 0, kModifiersSize);
    // Thirteen floats fit before byte 52 and thirteen more before byte 104 (13 * 4 = 52). A
    // kDamageKindCount above 13 would write over the block that follows, here and in
    // ReadModifiers.
    for (zk_uint32 i = 0; i < HitDamageModifiers::kDamageKindCount; ++i) {
        PutFloat(out, 4 * i, m.additive[i]);
        PutFloat(out, 52 + 4 * i, m.rates[i]);
    }
    PutFloat(out, 104, m.rate);
    // Six floats from 108 end at 131, just before the 16-bit value at 132.
    for (zk_uint32 i = 0; i < 6; ++i) PutFloat(out, 108 + 4 * i, m.furtherRates[i]);
    ZKUT::StoreLittleEndian16(out + 132, m.value16);
    out[134] = m.byteA;
    PutInt(out, 136, m.id);
    out[140] = m.byteB;
    PutFloat(out, 144, m.lastRates[0]);
    PutFloat(out, 148, m.lastRates[1]);
}

bool BulletNetPacket::ReadModifiers(const zk_uint8* in, HitDamageModifiers* m) {
    using namespace BulletNetPacketsDetail;
    // Once one value is out of bounds this stays false, but reading goes on to the end. m is
    // filled even when the answer is false, so callers read into a local object and discard it.
    bool sound = true;
    const auto rate = [&](zk_uint32 offset) {
        const zk_float32 v = GetFloat(in, offset);
        // Rates may be 0 but not negative, so 0.0 passes and -0.5 fails the whole block.
        sound = sound && WithinRange(v, 0.0f, kRateLimit);
        return v;
    };
    for (zk_uint32 i = 0; i < HitDamageModifiers::kDamageKindCount; ++i) {
        m->additive[i] = GetFloat(in, 4 * i);
        // Additive values may lower damage as well as raise it, hence a range that is symmetric
        // about 0, unlike that of the rates.
        sound = sound && WithinRange(m->additive[i], -kAdditiveLimit, kAdditiveLimit);
        m->rates[i] = rate(52 + 4 * i);
    }
    m->rate = rate(104);
    for (zk_uint32 i = 0; i < 6; ++i) m->furtherRates[i] = rate(108 + 4 * i);
    m->value16 = ZKUT::LoadLittleEndian16(in + 132);
    m->byteA = in[134];
    m->id = GetInt(in, 136);
    m->byteB = in[140];
    m->lastRates[0] = rate(144);
    m->lastRates[1] = rate(148);
    return sound;
}

// ---- Emitters

bool BulletEmitterPacketReceiver::Register() {
    INetSessionManager* session = NetGetSessionManager();
    if (!session) return false;
    if (!session->RegisterPacketReceiver(BulletNetPacket::kEmitter, BulletNetPacket::kReceiverMode, this))
        return false;
    if (session->RegisterPacketReceiver(BulletNetPacket::kAttachedEmitter, BulletNetPacket::kReceiverMode, this))
        return true;
    // Both types or neither.
    session->UnregisterPacketReceiver(BulletNetPacket::kEmitter);
    return false;
}

void BulletEmitterPacketReceiver::Unregister() {
    INetSessionManager* session = NetGetSessionManager();
    if (!session) return;
    session->UnregisterPacketReceiver(BulletNetPacket::kAttachedEmitter);
    session->UnregisterPacketReceiver(BulletNetPacket::kEmitter);
}

// The body must hold kEmitterSize bytes, which OnReceivePacket makes sure of before calling.
// Everything is gathered in a local request and copied to out as the last step, so a false answer
// leaves out untouched.
bool BulletEmitterPacketReceiver::ReadRequest(const zk_uint8* body, const ZKJT::JTPlayerDataHandle& sender,
                                              BulletEmitRequest* out) {
    using namespace BulletNetPacketsDetail;
    BulletEmitRequest request;
    request.Reset();
    const zk_int32 bulletId = GetInt(body, kEmBulletId);
    GameEntity* owner = nullptr;
    zk_int32 group = 0;
    const OwnerResult found =
        ResolveOwner(body[kEmOwnerKind], GetInt(body, kEmOwnerId), sender, &owner, &group);
    // Both results end the request. An emitter whose owner is absent is dropped at once and not
    // kept for later, unlike a bullet record, which the bullet manager may defer.
    if (found != kOwnerFound) {
        LogDropped("an emitter",
                   found == kOwnerAbsent ? "its owner is not here" : "its owner is not the sender's",
                   bulletId, sender);
        return false;
    }
    request.owner = GameEntityHandle::FromEntity(owner);
    // The collision group is read from the owner found on this machine; the body carries none, so
    // a sender cannot choose it.
    request.systemGroup = group;
    request.bulletParamId = bulletId;
    request.damageParamId = GetInt(body, kEmDamageId);
    request.shotFloat = GetFloat(body, kEmHoming);
    request.unusedFloat = GetFloat(body, kEmFloat);
    request.attachmentPointId = static_cast<zk_int8>(body[kEmPartId]);
    request.attribute = body[kEmOwnerType];
    request.keep = body[kEmFlag];
    // Casting the ids to unsigned lets one comparison refuse negative ids too: -1 becomes
    // 4294967295, above the limit, while 999999999 still passes and 1000000000 does not.
    const bool sound = BulletNetPacket::ReadModifiers(body + kEmModifiers, &request.modifiers) &&
                       Finite(request.shotFloat) && Finite(request.unusedFloat) &&
                       static_cast<zk_uint32>(request.bulletParamId) < kIdLimit &&
                       static_cast<zk_uint32>(request.damageParamId) < kIdLimit;
    if (!sound) {
        LogDropped("an emitter", "a value out of bounds", bulletId, sender);
        return false;
    }
    // Looked up only after every check has passed. A target that is not found becomes 0, and the
    // emitter is still made, without a target.
    request.target = TargetFromNetId(GetInt(body, kEmTargetId));
    *out = request;
    return true;
}

void BulletEmitterPacketReceiver::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) {
    using namespace BulletNetPacketsDetail;
    if (!body) return;
    // The size must match its type exactly. The fixed offsets read later and the copy into the
    // local buffer rely on this, as neither checks the length again.
    const bool plain = type == BulletNetPacket::kEmitter && size == BulletNetPacket::kEmitterSize;
    const bool attached =
        type == BulletNetPacket::kAttachedEmitter && size == BulletNetPacket::kAttachedEmitterSize;
    if (!plain && !attached) return;
    zk_uint8 copy[BulletNetPacket::kAttachedEmitterSize];
    std::memcpy(copy, body, size);
    // The attached form is the plain body with a placement in front, so from here one reader
    // serves both.
    const zk_uint8* emitterBody = attached ? copy + kAttachedBody : copy;
    Matrix44 transform = Matrix44::Identity();
    // A bad placement ends the packet before ReadRequest runs, so no emitter is made that would
    // then lack its transform.
    if (attached && !ReadPlacement(copy, &transform)) {
        LogDropped("an emitter", "a placement that is not finite", GetInt(emitterBody, kEmBulletId), sender);
        return;
    }
    BulletEmitRequest request;
    if (!ReadRequest(emitterBody, sender, &request)) return;
    GameWorld* game = GetGameWorld();
    BulletEmitterManager* emitters = game ? game->GetBulletEmitterManager() : nullptr;
    if (!emitters) return;
    // The second argument is the announce flag. It is 0 because the request came from a peer and
    // must not be announced again.
    const zk_uint32 id = emitters->CreateEmitter(request, 0);
    // The transform is set by emitter id, so the emitter has to exist first; id 0 means none was
    // made.
    if (attached && id != 0) emitters->SetFixedTransform(id, transform);
}

bool SendEmitterPacket(const BulletEmitRequest& request) {
    zk_uint8 body[BulletNetPacket::kEmitterSize];
    if (!NetGetSessionManager() || !BulletNetPacketsDetail::WriteEmitterBody(request, body)) return false;
    return BulletNetPacketsDetail::Send(BulletNetPacket::kEmitter, body, sizeof body);
}

bool SendAttachedEmitterPacket(const BulletEmitRequest& request, const Matrix44& transform) {
    using namespace BulletNetPacketsDetail;
    zk_uint8 body[BulletNetPacket::kAttachedEmitterSize];
    // WriteEmitterBody clears only its own bytes from 20 on. The 20 in front need no clearing,
    // because WritePlacement sets all five floats.
    if (!NetGetSessionManager() || !WriteEmitterBody(request, body + kAttachedBody)) return false;
    WritePlacement(transform, body);
    return Send(BulletNetPacket::kAttachedEmitter, body, sizeof body);
}

// ---- Bullets

bool BulletPacketReceiver::Register() {
    INetSessionManager* session = NetGetSessionManager();
    return session &&
           session->RegisterPacketReceiver(BulletNetPacket::kBullet, BulletNetPacket::kReceiverMode, this);
}

void BulletPacketReceiver::Unregister() {
    if (INetSessionManager* session = NetGetSessionManager())
        session->UnregisterPacketReceiver(BulletNetPacket::kBullet);
}

void BulletPacketReceiver::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) {
    // The copy below takes a full record from the body, so a packet of any other length is ignored
    // before it.
    if (!body || type != BulletNetPacket::kBullet || size != BulletNetPacket::kBulletSize || !m_manager)
        return;
    BulletNetRecord record;
    std::memcpy(record.bytes, body, sizeof record.bytes);
    // The record goes to the manager and is not converted here, since the manager decides whether
    // one with a missing owner is to wait.
    m_manager->CreateFromRecords(&record, 1, sender);
}

zk_int32 BulletPacketReceiver::GetBulletParamId(const BulletNetRecord& record) {
    return BulletNetPacketsDetail::GetInt(record.bytes, BulletNetPacketsDetail::kBuBulletId);
}

bool BulletPacketReceiver::OwnerMissing(const BulletNetRecord& record) {
    using namespace BulletNetPacketsDetail;
    // A map-object owner never counts as missing, so such a record is not a candidate for waiting.
    if (record.bytes[kBuOwnerKind] != BulletNetPacket::kCharacterOwner) return false;
    const GameEntityHandle handle =
        GameEntityHandle::FromEntity(NetGetEntityByRef(GetInt(record.bytes, kBuOwnerId)));
    // The same test by which ResolveOwner answers kOwnerAbsent. Whether the sender may speak for
    // the character is not asked here and is left to Convert.
    return handle.GetKind() != kGameEntityHandleCharacter || handle.GetActiveCharacter() == nullptr;
}

// Answers kOwnerMissing without a log line, as the record may still be used later, and logs each
// kRefused with its reason. out may be null when only the result matters, and it is written only
// with kConverted.
BulletPacketReceiver::Conversion BulletPacketReceiver::Convert(const BulletNetRecord& record,
                                                               const ZKJT::JTPlayerDataHandle& sender, BulletCreateInfo* out) {
    using namespace BulletNetPacketsDetail;
    const zk_uint8* b = record.bytes;
    BulletCreateInfo info;
    info.Init(0, 0, nullptr);
    const zk_int32 bulletId = GetInt(b, kBuBulletId);
    GameEntity* owner = nullptr;
    zk_int32 group = 0;
    const OwnerResult found = ResolveOwner(b[kBuOwnerKind], GetInt(b, kBuOwnerId), sender, &owner, &group);
    if (found == kOwnerAbsent) return kOwnerMissing;
    if (found == kOwnerRefused) {
        LogDropped("a bullet", "its owner is not the sender's", bulletId, sender);
        return kRefused;
    }
    info.owner = owner;
    info.systemGroup = group;
    if (!ReadPlacement(b, &info.startTransform)) {
        LogDropped("a bullet", "a placement that is not finite", bulletId, sender);
        return kRefused;
    }
    info.bulletParamId = bulletId;
    info.damageParamId = GetInt(b, kBuDamageId);
    info.motionFloat = GetFloat(b, kBuHoming);
    info.lifeScale = GetFloat(b, kBuLife);
    // Read back as signed 16 bits, so an index of -1, sent as 0xFFFF, is -1 again; the point id
    // below is handled the same way in eight bits.
    info.attachmentIndex = static_cast<zk_int16>(ZKUT::LoadLittleEndian16(b + kBuDummyId));
    info.attachmentPart = b[kBuAttachKind];
    info.attachmentPointId = static_cast<zk_int8>(b[kBuPartId]);
    info.attribute = b[kBuOwnerType];
    info.suspension = b[kBuFlag];
    info.launchEffect = b[kBuLaunchEffect];
    // The life scale must lie from 0 to kRateLimit, whereas motionFloat need only be finite, so
    // negative values of it pass.
    const bool sound = BulletNetPacket::ReadModifiers(b + kBuModifiers, &info.modifiers) &&
                       Finite(info.motionFloat) &&
                       WithinRange(info.lifeScale, 0.0f, BulletNetPacket::kRateLimit) &&
                       static_cast<zk_uint32>(info.bulletParamId) < kIdLimit &&
                       static_cast<zk_uint32>(info.damageParamId) < kIdLimit;
    if (!sound) {
        LogDropped("a bullet", "a value out of bounds", bulletId, sender);
        return kRefused;
    }
    info.targetId = TargetFromNetId(GetInt(b, kBuTargetId));
    if (out) *out = info;
    return kConverted;
}

// Life scale and launch effect are arguments of their own, not taken from info. A snapshot can
// thus send a bullet's remaining life and no launch effect, while SendBulletPacket passes the
// values info holds.
bool BulletPacketReceiver::WriteBody(const BulletCreateInfo& info, zk_float32 lifeScale,
                                     zk_uint8 launchEffect, BulletNetRecord* out) {
    using namespace BulletNetPacketsDetail;
    if (!out) return false;
    zk_uint8* b = out->bytes;
    std::memset(b, 0, sizeof out->bytes);
    zk_uint8 kind = 0;
    zk_int32 ownerId = 0;
    // On failure the record stays all zero and must not be sent or counted.
    if (!EncodeOwner(GameEntityHandle::FromEntity(info.owner), &kind, &ownerId)) return false;
    WritePlacement(info.startTransform, b);
    PutInt(b, kBuOwnerId, ownerId);
    PutInt(b, kBuTargetId, TargetNetId(info.targetId));
    PutInt(b, kBuBulletId, info.bulletParamId);
    PutInt(b, kBuDamageId, info.damageParamId);
    PutFloat(b, kBuHoming, info.motionFloat);
    PutFloat(b, kBuLife, lifeScale);
    ZKUT::StoreLittleEndian16(b + kBuDummyId, static_cast<zk_uint16>(info.attachmentIndex & 0xFFFF));
    b[kBuAttachKind] = static_cast<zk_uint8>(info.attachmentPart & 0xFF);
    b[kBuPartId] = static_cast<zk_uint8>(info.attachmentPointId & 0xFF);
    b[kBuOwnerKind] = kind;
    b[kBuOwnerType] = info.attribute;
    b[kBuFlag] = info.suspension;
    b[kBuLaunchEffect] = launchEffect;
    BulletNetPacket::WriteModifiers(info.modifiers, b + kBuModifiers);
    return true;
}

bool SendBulletPacket(const BulletCreateInfo& info) {
    BulletNetRecord record;
    // The session is tested first, so without one no encoding is done.
    if (!NetGetSessionManager() ||
        !BulletPacketReceiver::WriteBody(info, info.lifeScale, info.launchEffect, &record))
        return false;
    return BulletNetPacketsDetail::Send(BulletNetPacket::kBullet, record.bytes, sizeof record.bytes);
}

// ---- Local emission from handles

BulletEmitOwnerInfo MakeEmitOwnerInfo(GameEntityHandle entity) {
    // valid is set only once the entity behind the handle has been found. Callers must test it,
    // because the other fields mean nothing without it.
    BulletEmitOwnerInfo info;
    if (entity.GetKind() == kGameEntityHandleCharacter) {
        CharacterCtrlBase* character = entity.GetActiveCharacter();
        if (!character) return info;
        info.collisionGroup = BulletNetPacketsDetail::CharacterGroup(character);
        info.ownerType = BulletNetPacketsDetail::CharacterType(character);
        info.target = GetEntityTargetCtrl(character);
        info.valid = true;
    } else if (entity.GetKind() == kGameEntityHandleMapEntity) {
        MapEntity* map = entity.GetMapEntity();
        if (!map) return info;
        info.collisionGroup = BulletNetPacketsDetail::MapObjectGroup(map);
        // Every map entity gets this one fixed type, where a character's comes from its attribute
        // record.
        info.ownerType = 25;
        const MapTargetComponent* component = map->FindComponent<MapTargetComponent>();
        // A map entity without the component is still valid: it can own a bullet but cannot be
        // aimed at.
        info.target = component ? component->GetTargetCtrl() : nullptr;
        info.valid = true;
    }
    return info;
}

zk_uint32 EmitBulletFromHandles(GameEntityHandle owner, GameEntityHandle target, zk_int32 bulletParamId,
                                zk_int32 damageParamId, const HitDamageModifiers& modifiers,
                                zk_uint8 announce) {
    GameWorld* game = GetGameWorld();
    BulletEmitterManager* emitters = game ? game->GetBulletEmitterManager() : nullptr;
    const BulletEmitOwnerInfo info = MakeEmitOwnerInfo(owner);
    // 0 means no emitter, the same answer the receiver tests for after CreateEmitter.
    if (!emitters || !info.valid) return 0;
    BulletEmitRequest request;
    request.Reset();
    request.bulletParamId = bulletParamId;
    request.damageParamId = damageParamId;
    request.owner = owner;
    request.systemGroup = info.collisionGroup;
    request.attribute = info.ownerType;
    // A target that is empty, gone or without a target control does not stop the emission; the
    // request keeps the target that Reset gave it.
    if (!target.IsEmpty()) {
        const BulletEmitOwnerInfo aimed = MakeEmitOwnerInfo(target);
        TargetManager* targets = BulletNetPacketsDetail::Targets();
        if (aimed.valid && aimed.target && targets) request.target = targets->MakeHandle(aimed.target);
    }
    request.modifiers = modifiers;
    return emitters->CreateEmitter(request, announce);
}

zk_uint32 EmitBulletWithDamage(GameEntityHandle owner, GameEntityHandle target, zk_int32 bulletParamId,
                               zk_int32 damageParamId, zk_uint8 announce) {
    HitDamageModifiers modifiers;
    // The damage row's values are added onto freshly made modifiers, so nothing but that row
    // shapes them.
    AddDamageParamValues(&modifiers, damageParamId);
    return EmitBulletFromHandles(owner, target, bulletParamId, damageParamId, modifiers, announce);
}

// One id names both the bullet row and the damage row, so id 1200 fires bullet 1200 with damage
// 1200. The emitter is not announced to other players.
zk_uint32 EmitBulletSameIds(GameEntityHandle owner, GameEntityHandle target, zk_int32 id) {
    return EmitBulletWithDamage(owner, target, id, id, 0);
}

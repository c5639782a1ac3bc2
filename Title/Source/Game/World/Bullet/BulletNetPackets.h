// Bullets and bullet emitters travelling between the peers of a session. When an emitter or a
// bullet is made here from an owner the other peers know, its creation is announced; each peer
// makes the same emitter or bullet from the packet without announcing it again. Packet 27 carries
// an emitter (180 bytes), 52 an emitter fixed to a transform (200 bytes), 39 a bullet (204 bytes);
// the 204-byte bullet body also carries the copies of live bullets the multiplayer layer sends.
// All bodies are little-endian with IEEE-754 floats.
//
// Owners travel as network ids: a character as its network id (owner kind 0), a map object as its
// raw entity handle word (owner kind 1). A packet is only believed as far as its sender may speak:
// a character owner must be one the sending peer drives, a map-object owner is accepted only from
// the session host, and every float must be finite, the damage modifiers inside fixed bounds
// (additive values within +-100000, rates within 0 to 100). Other packets are dropped with a log
// line; a wrong size for its type is ignored.
//
// Contract: main thread only; every operation is O(1) apart from the managers it calls.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Network/Session/NetPacketReceiver.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class BulletManager;
struct BulletCreateInfo;
struct BulletEmitRequest;
struct HitDamageModifiers;
class TargetCtrl;

// A bullet body as it travels between peers: 204 bytes, little-endian.
struct BulletNetRecord {
    static constexpr zk_uint32 kSize = 204;
    zk_uint8 bytes[kSize];
};

namespace BulletNetPacket {

enum Type : zk_uint8 { kEmitter = 27, kBullet = 39, kAttachedEmitter = 52 };
enum : zk_uint32 {
    kEmitterSize = 180,
    kAttachedEmitterSize = 200,
    kBulletSize = BulletNetRecord::kSize,
    kModifiersSize = 152,
};
enum OwnerKind : zk_uint8 { kCharacterOwner = 0, kMapObjectOwner = 1 };
// The registration mode the session is given for each packet type.
constexpr zk_int32 kReceiverMode = 2;
// The bounds of received damage modifiers.
constexpr zk_float32 kAdditiveLimit = 100000.0f;
constexpr zk_float32 kRateLimit = 100.0f;

// The 152-byte wire form of a modifier block (fields in order, little-endian).
void WriteModifiers(const HitDamageModifiers& modifiers, zk_uint8* out);
// False when a float is not finite or lies outside the bounds above (out may be partly written).
bool ReadModifiers(const zk_uint8* in, HitDamageModifiers* out);

}  // namespace BulletNetPacket

class BulletEmitterPacketReceiver : public NetPacketReceiver {
public:
    // Type 27, then (only when that worked) type 52; false without a session manager or when
    // either is refused (neither stays registered).
    bool Register();
    // Type 52, then 27.
    void Unregister();
    // Type 27 of 180 bytes or 52 of 200 bytes: the emitter of the body, made without announcing
    // it (52: fixed to the body's transform). Others are ignored; refused bodies are dropped.
    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) override;
    // The request of an emitter body (180 bytes) from the sender; false when the owner does not
    // resolve here or the sender may not speak for it, or a float is refused.
    static bool ReadRequest(const zk_uint8* body, const ZKJT::JTPlayerDataHandle& sender, BulletEmitRequest* out);
};

class BulletPacketReceiver : public NetPacketReceiver {
public:
    enum Conversion : zk_int32 { kConverted = 0, kOwnerMissing, kRefused };

    explicit BulletPacketReceiver(BulletManager* manager) : m_manager(manager) {}
    bool Register();
    void Unregister();
    // Type 39 of 204 bytes goes to the bullet manager as one record from the sender; others are
    // ignored.
    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) override;

    // The create info of a body from the sender: kOwnerMissing when its character owner is not
    // here (yet), kRefused when the owner is of no kind that travels, does not resolve, or is not
    // the sender's to speak for, or a value is refused (ids beyond the tables, floats that are not
    // finite, modifiers outside their bounds). Received bullets fly: the attach entity is not sent.
    static Conversion Convert(const BulletNetRecord& record, const ZKJT::JTPlayerDataHandle& sender, BulletCreateInfo* out);
    // True for a character owner (kind 0) that does not resolve to an active character here.
    static bool OwnerMissing(const BulletNetRecord& record);
    static zk_int32 GetBulletParamId(const BulletNetRecord& record);
    // The body of a create info with the life scale and launch-effect flag; false (out zeroed)
    // when its owner is missing or of a kind that cannot travel.
    static bool WriteBody(const BulletCreateInfo& info, zk_float32 lifeScale, zk_uint8 launchEffect,
                          BulletNetRecord* out);

    BulletManager* GetManager() const { return m_manager; }

private:
    BulletManager* m_manager;
};

// What a local emission takes from an owner handle: an active character's collision group, its
// remapped type and its target object; a map object's bullet-slot group, type 25 and its target
// component's object. Not valid for any other handle.
struct BulletEmitOwnerInfo {
    zk_int32 collisionGroup = 0;
    zk_uint8 ownerType = 0;
    TargetCtrl* target = nullptr;
    bool valid = false;
};
BulletEmitOwnerInfo MakeEmitOwnerInfo(GameEntityHandle entity);
// An emitter of the ids for the owner (with its group and type) at the target's target object
// (none for an empty or invalid target handle), with the modifiers: its id, or 0 without an
// emitter manager, for an invalid owner, or when the manager refuses.
zk_uint32 EmitBulletFromHandles(GameEntityHandle owner, GameEntityHandle target, zk_int32 bulletParamId,
                                zk_int32 damageParamId, const HitDamageModifiers& modifiers,
                                zk_uint8 announce);
// Fresh modifiers with the damage row's values added.
zk_uint32 EmitBulletWithDamage(GameEntityHandle owner, GameEntityHandle target, zk_int32 bulletParamId,
                               zk_int32 damageParamId, zk_uint8 announce);
// The id as both bullet and damage id, not announced.
zk_uint32 EmitBulletSameIds(GameEntityHandle owner, GameEntityHandle target, zk_int32 id);

// The session's send result, or false without a session manager or when the owner cannot travel.
bool SendEmitterPacket(const BulletEmitRequest& request);
bool SendAttachedEmitterPacket(const BulletEmitRequest& request, const Matrix44& transform);
bool SendBulletPacket(const BulletCreateInfo& info);

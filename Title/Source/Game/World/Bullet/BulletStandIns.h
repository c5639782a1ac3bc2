// Stand-ins for what bullets use of the character controllers, the online layer and the model
// layer, until those land (delete each when the real one lands):
//   - BulletShotMotion: straight flight at the control's shot speed; no homing, gravity or speed
//     rules.
//   - the 204-byte network record of a bullet with its conversion to and from a create info and
//     the test whether a record may wait for its owner;
//   - the bullet and emitter packet receivers (their send functions record what they would
//     send; Receive hands a peer's records to the bullet manager, as a packet would) and the
//     bullet network sync object;
//   - PredictTargetPoint: the target moving at the control's scripted velocity;
//   - which peer controls which entity (the online session's answer), from the control's table;
//   - ModelDummyPolyMatrix: the entity's dummy polygon of the point id, else its world matrix.
// BulletStandInControl holds what tests script and read. Main thread only.
#pragma once

#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/World/Bullet/BulletCreateInfo.h"
#include "Title/Source/Game/World/Bullet/BulletMotionBase.h"
#include "Title/Source/Game/World/GameEntityHandle.h"

class GameEntity;

// A bullet as it travels between players: 204 bytes, little-endian.
struct BulletNetRecord {
    static constexpr zk_uint32 kSize = 204;
    zk_uint8 bytes[kSize];
};

// A peer of the online session (0 is this machine).
using BulletNetPeer = zk_int32;

struct BulletStandInControl {
    // Straight flight speed of a new shot motion (units per second along its z axis).
    zk_float32 shotSpeed = 10.0f;
    // PredictTargetPoint moves the point by this velocity times the lead time.
    Vector4 targetVelocity{0.0f, 0.0f, 0.0f, 0.0f};
    // The lead times PredictTargetPoint was asked for.
    std::vector<zk_float32> predictedLeadTimes;
    // What the packet receivers would have sent.
    struct SentRequest {
        BulletEmitRequest request;
        bool withTransform = false;
        Matrix44 transform = Matrix44::Identity();
    };
    std::vector<SentRequest> sentRequests;
    std::vector<BulletCreateInfo> sentBullets;
    // (peer, entity handle word) pairs: the entities each peer controls.
    std::vector<std::pair<BulletNetPeer, zk_uint32>> peerEntities;
    // The network sync object's calls.
    zk_int32 netSyncSetUps = 0;
    zk_int32 netSyncStops = 0;
    zk_int32 netSyncSteps = 0;
};
BulletStandInControl& GetBulletStandInControl();
void ResetBulletStandInControl();

// Straight flight: each update moves the motion along its velocity, which starts as the start
// transform's z axis times the control's shot speed.
class BulletShotMotion : public BulletMotionBase {
public:
    void Setup(const BulletShotMotionSetup& setup);
    void Update(zk_float32 frameTime) override;
    zk_uint32 GetTargetHandle() const override { return m_setup.targetId; }
    // The target manager's id of the entity (0 for none).
    void SetTarget(GameEntity* entity) override;
    Vector4 GetVelocity() const override { return m_velocity; }
    void SetVelocity(const Vector4& velocity) override { m_velocity = velocity; }
    const BulletShotMotionSetup& GetSetup() const { return m_setup; }

private:
    BulletShotMotionSetup m_setup;
    Vector4 m_velocity{0.0f, 0.0f, 0.0f, 0.0f};
};

class BulletPacketReceiver {
public:
    // Conversion of a record into a create info: false when the record's owner or attach entity
    // does not resolve here (yet). The rotation is normalised (a zero one stays the identity);
    // lifeScale becomes the record's remaining life fraction.
    static bool ToCreateInfo(const BulletNetRecord& record, BulletCreateInfo* out);
    // The record of a create info, with the bullet's remaining life as a fraction.
    static void FromCreateInfo(const BulletCreateInfo& info, zk_float32 remainingLife, BulletNetRecord* out);
    // Whether a record that does not convert yet may wait: its owner may still arrive.
    static bool MayWait(const BulletNetRecord& record);
    // The record's fields as it holds them, before anything is resolved.
    struct Fields {
        zk_int32 bulletParamId = 0;
        zk_int32 damageParamId = 0;
        GameEntityHandle owner;
        GameEntityHandle attachEntity;
        Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
        Vector4 rotation{0.0f, 0.0f, 0.0f, 1.0f};
        zk_float32 motionFloat = 0.0f;
        zk_float32 remainingLife = 0.0f;
        zk_float32 secondScale = 0.0f;
        zk_float32 thirdScale = 0.0f;
    };
    static Fields Peek(const BulletNetRecord& record);

    // A created bullet goes to the other players.
    void SendCreated(const BulletCreateInfo& info);
    // A peer's packet of records reaches this machine: handed to the bullet manager.
    void Receive(BulletNetPeer sender, const BulletNetRecord* records, zk_int32 count);
};

class BulletEmitterPacketReceiver {
public:
    void SendRequest(const BulletEmitRequest& request);
    void SendRequestWithTransform(const BulletEmitRequest& request, const Matrix44& transform);
};

class BulletNetSync {
public:
    void SetUp();
    void Stop();
    void Step(zk_float32 frameTime);
};

// The point the target will reach after the lead time: point (in: the current point, out: the
// predicted one).
void PredictTargetPoint(Vector4* point, GameEntity* target, const Vector4& shooterPosition,
                        zk_float32 leadTime);

// Whether the peer controls the entity the handle names (this machine, peer 0, controls every
// entity no other peer is listed for).
bool NetIsControlledByPeer(GameEntityHandle entity, BulletNetPeer peer);

// The world matrix of the entity's attachment point (part and index select a part model, which
// the stand-in models have not): the dummy polygon of the point id, else the entity's world
// matrix. False, out untouched, for null.
bool ModelDummyPolyMatrix(Matrix44* out, GameEntity* entity, zk_int32 part, zk_int32 pointId, zk_int32 index);

#include "Title/Source/Game/World/Bullet/BulletStandIns.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/App/GameWorldStandIns.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/EntityStandIns.h"
#include "Title/Source/Game/World/GameEntity.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"

namespace BulletStandInsDetail {

BulletStandInControl& Control() {
    static BulletStandInControl control;
    return control;
}

zk_uint32 TargetIdOf(GameEntity* entity) {
    GameManager* game = GetGameManager();
    TargetManager* targets = game ? game->GetTargetManager() : nullptr;
    return targets ? targets->MakeHandle(entity) : 0;
}

// The record's fields, by byte offset.
enum Offset : zk_uint32 {
    kBulletParamId = 0,
    kDamageParamId = 4,
    kOwner = 8,
    kTargetId = 12,
    kAttachEntity = 16,
    kEmitterId = 20,
    kPosition = 24,
    kRotation = 36,
    kMotionFloat = 52,
    kRemainingLife = 56,
    kSecondScale = 60,
    kThirdScale = 64,
    kSystemGroup = 68,
    kAttachmentIndex = 72,
    kAttachmentPointId = 76,
    kAttachmentPart = 80,
    kAttribute = 81,
    kSuspension = 82,
    kLaunchEffect = 83,
    kModifierId = 84,
    kModifierRate = 88,
    kAdditive = 92,
    kRates = 144,
    kValue16 = 196,
    kByteA = 198,
    kByteB = 199,
    kReserved = 200,
};
static_assert(kReserved + 4 == BulletNetRecord::kSize, "the record's fields fill its 204 bytes");

zk_uint32 Load32(const BulletNetRecord& record, zk_uint32 offset) {
    return ZKUT::LoadLittleEndian32(record.bytes + offset);
}
zk_float32 LoadFloat(const BulletNetRecord& record, zk_uint32 offset) {
    const zk_uint32 bits = Load32(record, offset);
    zk_float32 value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
void Store32(BulletNetRecord* record, zk_uint32 offset, zk_uint32 value) {
    ZKUT::StoreLittleEndian32(record->bytes + offset, value);
}
void StoreFloat(BulletNetRecord* record, zk_uint32 offset, zk_float32 value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    Store32(record, offset, bits);
}
Vector4 LoadVector(const BulletNetRecord& record, zk_uint32 offset, zk_int32 lanes, zk_float32 w) {
    Vector4 v{0.0f, 0.0f, 0.0f, w};
    zk_float32* lane[4] = {&v.x, &v.y, &v.z, &v.w};
    for (zk_int32 i = 0; i < lanes; ++i)
        *lane[i] = LoadFloat(record, offset + 4u * static_cast<zk_uint32>(i));
    return v;
}

}  // namespace BulletStandInsDetail

BulletStandInControl& GetBulletStandInControl() {
    return BulletStandInsDetail::Control();
}
void ResetBulletStandInControl() {
    BulletStandInsDetail::Control() = BulletStandInControl();
}

// ---- Motions

void BulletShotMotion::Setup(const BulletShotMotionSetup& setup) {
    m_setup = setup;
    SetTransform(setup.startTransform);
    const zk_float32 speed = GetBulletStandInControl().shotSpeed;
    const Vector4& z = m_transform.row[2];
    m_velocity = Vector4{z.x * speed, z.y * speed, z.z * speed, 0.0f};
}

void BulletShotMotion::Update(zk_float32 frameTime) {
    MoveTo(Vector4{m_position.x + m_velocity.x * frameTime, m_position.y + m_velocity.y * frameTime,
                   m_position.z + m_velocity.z * frameTime, 1.0f});
}

void BulletShotMotion::SetTarget(GameEntity* entity) {
    m_setup.targetId = BulletStandInsDetail::TargetIdOf(entity);
}

// ---- Network records and packets

BulletPacketReceiver::Fields BulletPacketReceiver::Peek(const BulletNetRecord& record) {
    using namespace BulletStandInsDetail;
    Fields fields;
    fields.bulletParamId = static_cast<zk_int32>(Load32(record, kBulletParamId));
    fields.damageParamId = static_cast<zk_int32>(Load32(record, kDamageParamId));
    fields.owner = GameEntityHandle(Load32(record, kOwner));
    fields.attachEntity = GameEntityHandle(Load32(record, kAttachEntity));
    fields.position = LoadVector(record, kPosition, 3, 1.0f);
    fields.rotation = LoadVector(record, kRotation, 4, 0.0f);
    fields.motionFloat = LoadFloat(record, kMotionFloat);
    fields.remainingLife = LoadFloat(record, kRemainingLife);
    fields.secondScale = LoadFloat(record, kSecondScale);
    fields.thirdScale = LoadFloat(record, kThirdScale);
    return fields;
}

bool BulletPacketReceiver::ToCreateInfo(const BulletNetRecord& record, BulletCreateInfo* out) {
    using namespace BulletStandInsDetail;
    if (!out) return false;
    const GameEntityHandle owner(Load32(record, kOwner));
    const GameEntityHandle attach(Load32(record, kAttachEntity));
    GameEntity* ownerEntity = owner.GetEntity();
    GameEntity* attachEntity = attach.GetEntity();
    if ((!owner.IsEmpty() && !ownerEntity) || (!attach.IsEmpty() && !attachEntity)) return false;
    BulletCreateInfo info;
    info.bulletParamId = static_cast<zk_int32>(Load32(record, kBulletParamId));
    info.damageParamId = static_cast<zk_int32>(Load32(record, kDamageParamId));
    info.owner = ownerEntity;
    info.targetId = Load32(record, kTargetId);
    info.attachEntity = attachEntity;
    info.emitterId = Load32(record, kEmitterId);
    info.startTransform =
        MakeRigidTransform(LoadVector(record, kRotation, 4, 0.0f), LoadVector(record, kPosition, 3, 1.0f));
    info.motionFloat = LoadFloat(record, kMotionFloat);
    info.lifeScale = LoadFloat(record, kRemainingLife);
    info.secondScale = LoadFloat(record, kSecondScale);
    info.thirdScale = LoadFloat(record, kThirdScale);
    info.systemGroup = static_cast<zk_int32>(Load32(record, kSystemGroup));
    info.attachmentIndex = static_cast<zk_int32>(Load32(record, kAttachmentIndex));
    info.attachmentPointId = static_cast<zk_int32>(Load32(record, kAttachmentPointId));
    info.attachmentPart = record.bytes[kAttachmentPart];
    info.attribute = record.bytes[kAttribute];
    info.suspension = record.bytes[kSuspension];
    info.launchEffect = record.bytes[kLaunchEffect];
    HitDamageModifiers& m = info.modifiers;
    m.id = static_cast<zk_int32>(Load32(record, kModifierId));
    m.rate = LoadFloat(record, kModifierRate);
    for (zk_uint32 i = 0; i < HitDamageModifiers::kDamageKindCount; ++i) {
        m.additive[i] = LoadFloat(record, kAdditive + 4u * i);
        m.rates[i] = LoadFloat(record, kRates + 4u * i);
    }
    m.value16 = ZKUT::LoadLittleEndian16(record.bytes + kValue16);
    m.byteA = record.bytes[kByteA];
    m.byteB = record.bytes[kByteB];
    *out = info;
    return true;
}

void BulletPacketReceiver::FromCreateInfo(const BulletCreateInfo& info, zk_float32 remainingLife,
                                          BulletNetRecord* out) {
    using namespace BulletStandInsDetail;
    if (!out) return;
    std::memset(out->bytes, 0, sizeof out->bytes);
    Store32(out, kBulletParamId, static_cast<zk_uint32>(info.bulletParamId));
    Store32(out, kDamageParamId, static_cast<zk_uint32>(info.damageParamId));
    Store32(out, kOwner, GameEntityHandle::FromEntity(info.owner).GetWord());
    Store32(out, kTargetId, info.targetId);
    Store32(out, kAttachEntity, GameEntityHandle::FromEntity(info.attachEntity).GetWord());
    Store32(out, kEmitterId, info.emitterId);
    const Vector4& p = info.startTransform.row[3];
    StoreFloat(out, kPosition, p.x);
    StoreFloat(out, kPosition + 4, p.y);
    StoreFloat(out, kPosition + 8, p.z);
    Vector4 q;
    Matrix44::ToUnitQuaternion(&q, &info.startTransform);
    StoreFloat(out, kRotation, q.x);
    StoreFloat(out, kRotation + 4, q.y);
    StoreFloat(out, kRotation + 8, q.z);
    StoreFloat(out, kRotation + 12, q.w);
    StoreFloat(out, kMotionFloat, info.motionFloat);
    StoreFloat(out, kRemainingLife, remainingLife);
    StoreFloat(out, kSecondScale, info.secondScale);
    StoreFloat(out, kThirdScale, info.thirdScale);
    Store32(out, kSystemGroup, static_cast<zk_uint32>(info.systemGroup));
    Store32(out, kAttachmentIndex, static_cast<zk_uint32>(info.attachmentIndex));
    Store32(out, kAttachmentPointId, static_cast<zk_uint32>(info.attachmentPointId));
    out->bytes[kAttachmentPart] = static_cast<zk_uint8>(info.attachmentPart);
    out->bytes[kAttribute] = info.attribute;
    out->bytes[kSuspension] = info.suspension;
    out->bytes[kLaunchEffect] = info.launchEffect;
    const HitDamageModifiers& m = info.modifiers;
    Store32(out, kModifierId, static_cast<zk_uint32>(m.id));
    StoreFloat(out, kModifierRate, m.rate);
    for (zk_uint32 i = 0; i < HitDamageModifiers::kDamageKindCount; ++i) {
        StoreFloat(out, kAdditive + 4u * i, m.additive[i]);
        StoreFloat(out, kRates + 4u * i, m.rates[i]);
    }
    ZKUT::StoreLittleEndian16(out->bytes + kValue16, m.value16);
    out->bytes[kByteA] = m.byteA;
    out->bytes[kByteB] = m.byteB;
}

bool BulletPacketReceiver::MayWait(const BulletNetRecord& record) {
    return BulletStandInsDetail::Load32(record, BulletStandInsDetail::kOwner) != 0;
}

void BulletPacketReceiver::SendCreated(const BulletCreateInfo& info) {
    GetBulletStandInControl().sentBullets.push_back(info);
}

void BulletPacketReceiver::Receive(BulletNetPeer sender, const BulletNetRecord* records, zk_int32 count) {
    GameManager* game = GetGameManager();
    if (BulletManager* bullets = game ? game->GetBulletManager() : nullptr)
        bullets->CreateFromRecords(records, count, sender);
}

void BulletEmitterPacketReceiver::SendRequest(const BulletEmitRequest& request) {
    BulletStandInControl::SentRequest sent;
    sent.request = request;
    GetBulletStandInControl().sentRequests.push_back(sent);
}

void BulletEmitterPacketReceiver::SendRequestWithTransform(const BulletEmitRequest& request,
                                                           const Matrix44& transform) {
    BulletStandInControl::SentRequest sent;
    sent.request = request;
    sent.withTransform = true;
    sent.transform = transform;
    GetBulletStandInControl().sentRequests.push_back(sent);
}

void BulletNetSync::SetUp() {
    ++GetBulletStandInControl().netSyncSetUps;
}
void BulletNetSync::Stop() {
    ++GetBulletStandInControl().netSyncStops;
}
void BulletNetSync::Step(zk_float32) {
    ++GetBulletStandInControl().netSyncSteps;
}

// ---- Other services

void PredictTargetPoint(Vector4* point, GameEntity*, const Vector4&, zk_float32 leadTime) {
    BulletStandInControl& control = GetBulletStandInControl();
    control.predictedLeadTimes.push_back(leadTime);
    if (!point) return;
    point->x += control.targetVelocity.x * leadTime;
    point->y += control.targetVelocity.y * leadTime;
    point->z += control.targetVelocity.z * leadTime;
}

bool NetIsControlledByPeer(GameEntityHandle entity, BulletNetPeer peer) {
    bool listedForOther = false;
    for (const auto& entry : GetBulletStandInControl().peerEntities) {
        if (entry.second != entity.GetWord()) continue;
        if (entry.first == peer) return true;
        listedForOther = true;
    }
    return peer == 0 && !listedForOther;
}

bool ModelDummyPolyMatrix(Matrix44* out, GameEntity* entity, zk_int32, zk_int32 pointId, zk_int32) {
    if (!out || !entity) return false;
    DummyPolyMatrixQuery query;
    entity->GetDummyPolyInfo(pointId, &query);
    if (query.IsEmpty()) {
        GetEntityWorldMatrix(out, entity);
        return true;
    }
    zk_float32 rows[4][4];
    query.GetMatrix(rows);
    for (zk_int32 i = 0; i < 4; ++i) out->row[i] = Vector4{rows[i][0], rows[i][1], rows[i][2], rows[i][3]};
    return true;
}

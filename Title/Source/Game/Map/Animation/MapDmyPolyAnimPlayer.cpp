/*
 * Works out where a map object's dummy polygons are while an animation plays, without posing the
 * object's own model. Play builds a private animated skeleton and model instance from the target's
 * streamed resources, Advance moves the time on, and the collecting calls pose that instance at
 * the entity's current matrix before reading the points. While the private instance exists it
 * keeps a hold on the target's back-read component, which Stop gives back. Attach has to come
 * before Play, and Detach ends both.
 */
#include "Title/Source/Game/Map/Animation/MapDmyPolyAnimPlayer.h"

#include <cmath>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Graphics/Animation/Playback/MdlAnimatedSkeleton.h"
#include "Title/Source/Graphics/Animation/Playback/MdlDefaultAnimationControl.h"
#include "Title/Source/Graphics/Animation/Playback/MdlSkeletalAnimationContainer.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/ModelDummyPolyAllCollector.h"

namespace MapDmyPolyAnimPlayerDetail {

// A dummy polygon whose forward axis is this close to straight up has no heading.
constexpr zk_float32 kUpTolerance = 1.1920929e-7f;

// Null when there is no target or when its owner is not a map entity.
const MapEntity* EntityOf(const MapBackreadComponent* target) {
    return target != nullptr ? MapEntity::CastFrom(target->GetOwner()) : nullptr;
}

}  // namespace MapDmyPolyAnimPlayerDetail

MapDmyPolyAnimPlayer::MapDmyPolyAnimPlayer(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

MapDmyPolyAnimPlayer::~MapDmyPolyAnimPlayer() { MapDmyPolyAnimPlayer::Detach(); }

// Allocation in Play and deletion in Stop both go through here, so the model instance returns to
// the heap it came from.
ZKKR::ZKAllocator* MapDmyPolyAnimPlayer::Heap() const {
    return m_allocator != nullptr ? m_allocator : ZKKR::GetDefaultHeap();
}

// A null entity is refused before anything changes and the present target stays. Any other entity
// ends the current one first, so an entity without a back-read component leaves the player with no
// target.
bool MapDmyPolyAnimPlayer::Attach(GameEntity* entity) {
    if (entity == nullptr) return false;
    Detach();
    const MapEntity* map = MapEntity::CastFrom(entity);
    m_target = map != nullptr ? map->GetBackreadComponent() : nullptr;
    return m_target != nullptr;
}

bool MapDmyPolyAnimPlayer::IsTargetReady() const { return m_target != nullptr && m_target->IsReady(-1); }

// Can be called again while an animation runs: the skeleton and model instance are reused and only
// the control is replaced. An unknown animation id returns false and leaves the running animation
// as it was.
bool MapDmyPolyAnimPlayer::Play(zk_int32 animationId) {
    if (!IsTargetReady()) return false;
    auto* modelData = static_cast<AppFlverModelData*>(const_cast<void*>(m_target->GetModelResource(-1)));
    auto* animations =
        static_cast<MdlSkeletalAnimationContainer*>(const_cast<void*>(m_target->GetAnimationResource(-1)));
    const Flver::FlverModelData* flver = modelData != nullptr ? modelData->GetFlver(0) : nullptr;
    MdlSkeleton* skeleton = flver != nullptr ? flver->GetSkeleton() : nullptr;
    if (animations == nullptr || skeleton == nullptr) return false;
    // After the target has switched to another model resource, the private skeleton and instance
    // belong to the old one, so they are dropped and built anew below.
    if (m_skeleton != nullptr && m_modelResource != modelData) Stop();
    MdlSkeletalAnimation* animation = animations->GetAnimation(animationId, skeleton);
    if (animation == nullptr) return false;

    ZKKR::ZKAllocator* heap = Heap();
    if (m_skeleton == nullptr) {
        MdlAnimatedSkeleton* made = new (heap) MdlAnimatedSkeleton(heap, skeleton);
        if (made == nullptr) return false;
        ZKUT::HoldRef(m_skeleton, made);
        m_sampler = new (heap) AppFlverModelCtrl(heap);
        // If this fails, m_modelResource is still null, which tells Stop that no hold was taken
        // and none must be given back.
        if (m_sampler == nullptr || !m_sampler->SetModelData(modelData)) {
            Stop();
            return false;
        }
        m_modelResource = modelData;
        // Taken once for each private instance and not for each animation, to match the single
        // unit that Stop takes off.
        m_target->hold = static_cast<zk_uint16>(m_target->hold + kHoldUnit);
    }
    if (m_control != nullptr) {
        // The skeleton lets go of the control before this object's reference is dropped, so the
        // pointer is still valid for the call.
        m_skeleton->RemoveControl(m_control);
        ZKUT::DropRef(m_control);
    }
    MdlDefaultAnimationControl* control = new (heap) MdlDefaultAnimationControl(heap, skeleton, animation, 0);
    if (control == nullptr) return false;
    ZKUT::HoldRef(m_control, control);
    m_control->SetTime(0.0f);
    m_skeleton->AddControl(m_control);
    return true;
}

// Acts on the current control only. Play makes a new one, so the speed has to be set again after
// each Play.
void MapDmyPolyAnimPlayer::SetSpeed(zk_float32 speed) {
    if (m_control != nullptr) m_control->m_speed = speed;
}

// Counts as finished when nothing was played. Otherwise the control's local time is compared with
// the sampled length, so at 2.0 of 2.0 seconds it is finished.
bool MapDmyPolyAnimPlayer::IsFinished() const {
    return m_control == nullptr || m_control->m_localTime >= m_control->GetSamplerDuration();
}

// Moves the time only; the pose is brought up to date when points are collected, so several steps
// in a row cost no sampling.
void MapDmyPolyAnimPlayer::Advance(zk_float32 stepTime) {
    if (m_skeleton != nullptr && m_control != nullptr) m_skeleton->StepControls(stepTime);
}

void MapDmyPolyAnimPlayer::UpdatePose(const Matrix44& world) {
    if (m_sampler == nullptr || m_skeleton == nullptr) return;
    m_sampler->SetWorldMatrix(world);
    ModelBonePose& pose = m_sampler->GetPose();
    const zk_uint32 count = pose.GetBoneCount();
    if (count != 0) {
        // One slot for each bone of the instance's pose, filled with identity. The skeleton and
        // the pose come from the same model resource, so their bone indices agree.
        std::vector<BoneTransform> sampled(count, BoneTransform::Identity());
        if (m_skeleton->SamplePose(sampled.data()))
            for (zk_uint32 i = 0; i < count; ++i) pose.SetLocal(static_cast<zk_int32>(i), sampled[i]);
    }
    // Has to follow the local transforms and the world matrix, since it computes the final
    // matrices from them.
    m_sampler->UpdateMatrices();
}

void MapDmyPolyAnimPlayer::CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) {
    if (collector == nullptr) return;
    const MapEntity* entity = MapDmyPolyAnimPlayerDetail::EntityOf(m_target);
    // With nothing playing, the points come from the entity's own model, so callers get an answer
    // before Play and after Stop as well.
    if (m_control == nullptr || m_sampler == nullptr) {
        if (MapModelComponent* model = entity != nullptr ? GetMapModelComponent(entity) : nullptr)
            model->CollectDummyPolys(id, collector);
        return;
    }
    // Read on each call, so the points follow an entity that has moved since the last one.
    const Matrix44 world = entity != nullptr ? entity->GetMatrix() : Matrix44::Identity();
    UpdatePose(world);
    m_sampler->CollectDummyPolys(id, collector, world);
}

// The matrix is both input and output: its rotation is kept if the point has no heading, and it is
// left untouched when false is returned. The position is an offset in the resulting axes.
bool MapDmyPolyAnimPlayer::GetDummyPolyMatrix(zk_int32 id, const Vector4& position, Matrix44* matrix) {
    if (matrix == nullptr) return false;
    ModelDummyPolyAllCollector points(ZKKR::GetTemporaryAllocator());
    CollectDummyPolys(id, &points);
    const DummyPolyMatrixQuery* first = points.GetFirst();
    // When several dummy polygons share the id, only the first one collected is used.
    if (first == nullptr) return false;
    zk_float32 rows[4][4];
    first->GetMatrix(rows);
    Matrix44 placed = *matrix;
    if (std::fabs(rows[2][1] - 1.0f) > MapDmyPolyAnimPlayerDetail::kUpTolerance) {
        // Only the heading is kept and any tilt is dropped. A forward axis of (1, 0, 0) gives
        // atan2(1, 0), a quarter turn about Y.
        const zk_float32 yaw = std::atan2(rows[2][0], rows[2][2]);
        MatrixRotationY(&placed, yaw);
    }
    const Vector4& x = placed.row[0];
    const Vector4& y = placed.row[1];
    const Vector4& z = placed.row[2];
    // The offset is turned by the new axes and added to the point. With unturned axes, a point at
    // (10, 0, 0) and an offset of (1, 2, 3) give (11, 2, 3).
    placed.row[3] = Vector4{rows[3][0] + position.x * x.x + position.y * y.x + position.z * z.x,
                            rows[3][1] + position.x * x.y + position.y * y.y + position.z * z.y,
                            rows[3][2] + position.x * x.z + position.y * y.z + position.z * z.z, 1.0f};
    *matrix = placed;
    return true;
}

void MapDmyPolyAnimPlayer::Stop() {
    // All three are set only after Play has taken its hold, so a stop without one leaves the
    // counter alone.
    if (m_sampler != nullptr && m_target != nullptr && m_modelResource != nullptr) {
        // Bit 0 is no part of the count, so it is masked off and put back afterwards: a hold of 5
        // splits into a count part of 4 and a bit of 1. The count part stops at 0 instead of
        // wrapping round in 16 bits.
        const zk_uint16 held = static_cast<zk_uint16>(m_target->hold & ~1u);
        const zk_uint16 lowered = held >= kHoldUnit ? static_cast<zk_uint16>(held - kHoldUnit) : 0;
        m_target->hold = static_cast<zk_uint16>(lowered | (m_target->hold & 1u));
    }
    // The control is taken off the skeleton while both references are still held.
    if (m_skeleton != nullptr && m_control != nullptr) m_skeleton->RemoveControl(m_control);
    ZKUT::DropRef(m_control);
    ZKUT::DropRef(m_skeleton);
    if (m_sampler != nullptr) {
        ZKKR::DeleteObject(m_sampler, Heap());
        m_sampler = nullptr;
    }
    m_modelResource = nullptr;
}

// The target is cleared last because Stop needs it to give the hold back.
void MapDmyPolyAnimPlayer::Detach() {
    Stop();
    m_target = nullptr;
}

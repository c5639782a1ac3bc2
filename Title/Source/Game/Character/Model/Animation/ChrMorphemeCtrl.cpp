/*
 * Runs the per-character side of an animation network. Initialise attaches a node-state controller
 * and an event-track handler, InitialiseComponents takes over a list of sub-components and binds
 * them as tasks, and UpdateComponents steps them. ComputeRootTransform reads the network's
 * orientation and position back and lets flags and velocities in the status record override them.
 * Members stay in m_components even when their binding fails, so DestroyComponents has to run
 * before the destructor, which frees the array but not what it points to.
 */
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeCtrl.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "Framework/Source/Draw/System/MtTaskList.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeNodeCtrl.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMotionCtrl.h"
#include "Title/Source/Game/Character/Model/Animation/ChrEventTrackHandler.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Motion/ChrMotionSubComponent.h"
#include "Title/Source/Graphics/Morpheme/MorphemeMotionCtrl.h"
#include "Title/Source/Game/Map/Animation/MapDmyPolyAnimPlayer.h"
#include "Title/Source/Game/Map/MapStandIns.h"

namespace ChrMorphemeCtrlDetail {

typedef TMtTaskItem1<ChrMorphemeCtrl, ChrMorphemeCtrl::INITIALISE_COMPONENT_TASK_INFO>
    InitialiseComponentItem;

// The request counter that moves the root.
constexpr zk_int32 kCounterAirborne = ChrStatusRecord::kCounterAirborne;

// Room in a task list for the items of count binding tasks with their queue nodes, each at the
// worst alignment padding, so that no item of a list made with this size fails to fit.
zk_uint32 TaskListSize(zk_uint32 count) {
    // Aligning an object up skips at most alignof - 1 bytes, so sizeof plus alignof is enough for
    // it wherever the previous one ended.
    const zk_uint32 perItem =
        static_cast<zk_uint32>(sizeof(InitialiseComponentItem) + alignof(InitialiseComponentItem) +
                               sizeof(MtTaskNode) + alignof(MtTaskNode));
    return count * perItem + 64;
}

}  // namespace ChrMorphemeCtrlDetail

ChrMorphemeCtrl::ChrMorphemeCtrl(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_components(allocator) {}

ChrMorphemeCtrl::~ChrMorphemeCtrl() {
    // Virtual calls made during destruction stop at this class, so the DestroyNodeCtrl reached
    // from here is the base one. A kind with its own version has to call Finalise no later than in
    // its own destructor.
    ChrMorphemeCtrl::Finalise();
    m_components.Destroy();
}

bool ChrMorphemeCtrl::Initialise(CharacterCtrl* character, MorphemeMotionCtrl* motion) {
    if (character == nullptr || motion == nullptr) return false;
    m_character = character;
    m_motion = motion;
    m_nodeCtrl = CreateNodeCtrl(m_allocator);
    // On failure the stored pointers and a controller that did not bind stay in place until
    // Finalise clears them, directly or through the destructor.
    if (m_nodeCtrl == nullptr || !m_nodeCtrl->Bind(character, motion)) return false;
    // A handler that is already installed is kept. Having no memory for a new one does not make
    // the call fail.
    if (motion->GetEventTrackHandler() == nullptr) {
        // Owned by the network's event-track control, which returns it to this allocator.
        if (ChrEventTrackHandler* handler = new (m_allocator) ChrEventTrackHandler(character))
            motion->SetEventTrackHandler(handler, true);
    }
    return true;
}

void ChrMorphemeCtrl::Finalise() {
    if (m_nodeCtrl != nullptr) {
        m_nodeCtrl->Unbind();
        DestroyNodeCtrl(m_allocator, m_nodeCtrl);
        m_nodeCtrl = nullptr;
    }
    m_character = nullptr;
    m_motion = nullptr;
}

ChrMorphemeNodeCtrl* ChrMorphemeCtrl::CreateNodeCtrl(ZKKR::ZKAllocator* allocator) {
    return new (allocator) ChrMorphemeNodeCtrl(allocator);
}

void ChrMorphemeCtrl::DestroyNodeCtrl(ZKKR::ZKAllocator* allocator, ChrMorphemeNodeCtrl* nodeCtrl) {
    ZKKR::DeleteObject(nodeCtrl, allocator);
}

void ChrMorphemeCtrl::OnPostUpdate() {}

bool ChrMorphemeCtrl::InitialiseComponents(ChrMotionSubComponent* const* list, zk_uint32 count) {
    using namespace ChrMorphemeCtrlDetail;
    if (count == 0) return true;
    if (list == nullptr) return false;
    // Reserving up front keeps the push_back calls below from running out of room halfway: the
    // list is either kept whole or deleted whole.
    if (!m_components.TryReserveElements(m_components.size() + count)) {
        // Taken all the same: members that cannot be kept are released, not lost.
        for (zk_uint32 i = 0; i < count; ++i) ZKKR::DeleteObject(list[i], m_allocator);
        return false;
    }

    // The tasks hold the address of this local flag, so they must all have finished before the
    // method returns.
    std::atomic<bool> success{true};
    MtTaskList tasks;
    const bool listMade = tasks.Init(GetHeapAllocator(MorphemeMotionCtrl::kTempHeapId), TaskListSize(count));
    for (zk_uint32 i = 0; i < count; ++i) {
        ChrMotionSubComponent* component = list[i];
        // Stored before it is bound, so that DestroyComponents reaches the member whatever the
        // binding answers. A null entry is stored too and counts as a failed binding.
        m_components.push_back(component);
        const INITIALISE_COMPONENT_TASK_INFO info{component, m_character, m_motion, &success};
        InitialiseComponentItem* item = listMade ? tasks.NewItem<InitialiseComponentItem>(
                                                       this, &ChrMorphemeCtrl::InitialiseComponent, info)
                                                 : nullptr;
        if (item != nullptr && tasks.Append(item, 0)) continue;
        // Without room for its task the member binds here and now: a member that never bound
        // would be stepped with no character.
        if (item != nullptr) item->~InitialiseComponentItem();
        INITIALISE_COMPONENT_TASK_INFO direct = info;
        InitialiseComponent(nullptr, &direct);
    }
    if (!tasks.IsEmpty()) {
        MtTaskWorkerPool* pool = GameWorld::GetTaskWorkerPool();
        // Asks for one worker per sub-component, capped at kMaxWorkers. The count includes members
        // already bound directly above, so it can exceed the number of queued tasks.
        const zk_int32 wanted =
            static_cast<zk_int32>(count < static_cast<zk_uint32>(MtTaskWorkerSettings::kMaxWorkers)
                                      ? count
                                      : static_cast<zk_uint32>(MtTaskWorkerSettings::kMaxWorkers));
        // Without a pool, or when the pool turns the list down, the same tasks run on this thread,
        // so the members are bound either way.
        if (pool == nullptr || !pool->Execute(&tasks, nullptr, wanted, true))
            MtTaskWorkerPool::ExecuteOnCallingThread(&tasks, nullptr);
    }
    tasks.Release();
    return success.load();
}

void ChrMorphemeCtrl::InitialiseComponent(MtTaskContext* context, INITIALISE_COMPONENT_TASK_INFO* info) {
    (void)context;
    // Tasks may finish in any order: since they write nothing but false, one failure cannot be
    // overwritten by a later success.
    if (info->component == nullptr || !info->component->Bind(info->character, info->motion))
        info->success->store(false);
}

void ChrMorphemeCtrl::DestroyComponents() {
    // The index is unsigned, so the loop counts from size down to 1 and reads i - 1; three members
    // are visited as 2, 1, 0 and an empty array is skipped. Clearing the array afterwards makes a
    // second call harmless.
    for (zk_size_t i = m_components.size(); i > 0; --i) {
        ChrMotionSubComponent* component = m_components[i - 1];
        if (component == nullptr) continue;
        component->Unbind();
        ZKKR::DeleteObject(component, m_allocator);
    }
    m_components.clear();
}

void ChrMorphemeCtrl::UpdateComponents(zk_float32 stepTime) {
    // The node controller comes last, so its Update sees what the sub-components did in this step.
    for (ChrMotionSubComponent* component : m_components)
        if (component != nullptr) component->Update(stepTime);
    if (m_nodeCtrl != nullptr) m_nodeCtrl->Update(stepTime);
}

void ChrMorphemeCtrl::UpdateNodeStates(zk_float32 stepTime) {
    if (m_nodeCtrl != nullptr) m_nodeCtrl->UpdateNodeStates(stepTime);
}

Matrix44 ChrMorphemeCtrl::ComputeRootTransform(zk_float32 stepTime) const {
    using namespace ChrMorphemeCtrlDetail;
    Matrix44 m = Matrix44::Identity();
    if (m_character == nullptr || m_motion == nullptr) return m;
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    // The flag replaces the network's orientation and also switches off the pivot correction
    // below, which is based on the network's own turn.
    const bool forcedOrientation =
        status != nullptr && status->GetStatusFlag(ChrStatusFlag::ForcedOrientation);
    Quaternion::SetRotationRows(forcedOrientation ? status->forcedOrientation : m_motion->GetOrientation(),
                                &m);
    Vector4 translation = m_motion->GetPosition();
    translation.w = 1.0f;
    if (!forcedOrientation && status != nullptr) {
        // Turning about the pivot rather than the root: the root moves by v - dq v.
        const Vector4& pivot = status->vectorsA[2];
        // For a pivot of (0, 0, 1) and a half turn about the y axis, turned is (0, 0, -1) and the
        // root moves by (0, 0, 2), which leaves the pivot point where it was. Without a turn the
        // two vectors are equal and nothing moves.
        const Vector4 turned = Quaternion::Rotate(pivot, m_motion->GetTrajectoryDeltaOrientation());
        translation.x += pivot.x - turned.x;
        translation.y += pivot.y - turned.y;
        translation.z += pivot.z - turned.z;
    }
    if (status == nullptr) {
        m.row[3] = translation;
        return m;
    }
    // An attachment supplies the whole matrix, so the orientation and translation worked out above
    // are dropped. If there is no player, it is not playing or the lookup fails, the attached
    // matrix is discarded and the normal rules below apply.
    if (status->GetStatusFlag(ChrStatusFlag::HighSpeed)) {
        const ChrMotionCtrl* motionCtrl = m_character->GetMotionCtrl();
        MapDmyPolyAnimPlayer* attach = motionCtrl != nullptr ? motionCtrl->GetAttachPlayer() : nullptr;
        Matrix44 attached = m_character->GetWorldMatrix();
        if (attach != nullptr && attach->IsPlaying() &&
            attach->GetDummyPolyMatrix(status->attachPointId, status->attachOffset, &attached))
            return attached;
    }
    const Vector4& current = m_character->GetWorldMatrix().row[3];
    // The first matching case wins: full forced position, forced x and z with the height kept from
    // above, movement velocity, then the counter's velocity. Both velocity cases start from the
    // character's current world position and ignore the network's: from x = 10 with velocity 2 and
    // a step of 0.5, x becomes 11.
    if (status->GetStatusFlag(ChrStatusFlag::ForcedPosition)) {
        translation = status->forcedPosition;
    } else if (status->GetStatusFlag(ChrStatusFlag::ForcedHorizontalPosition)) {
        translation.x = status->forcedPosition.x;
        translation.z = status->forcedPosition.z;
    } else if (status->movementVelocityFlag != 0) {
        const Vector4& v = status->movementVelocity;
        translation = {current.x + v.x * stepTime, current.y + v.y * stepTime, current.z + v.z * stepTime,
                       1.0f};
    } else if (status->requestCounters[kCounterAirborne] != 0) {
        const Vector4& v = status->velocity;
        translation = {current.x + v.x * stepTime, current.y + v.y * stepTime, current.z + v.z * stepTime,
                       1.0f};
    }
    // The forced position is copied with its own w, so w is set again to keep the last row a
    // point.
    translation.w = 1.0f;
    m.row[3] = translation;
    return m;
}

// The local player's lock-on: once a frame it gathers the hostile characters near the player,
// grades each one on the task workers (distance, screen tier, angles from the camera's view axis,
// line of sight), scores them, keeps or moves the lock, lets the camera stick flick the lock to
// another candidate and tells the other players when the lock changes.
//
// Cost per update: the gathering walks the target manager's range once and keeps an ordered set
// (O(n log n)); the merge into the record list is one linear walk; grading is one task per record,
// at most as many as fit into one 6144-byte task buffer (the surplus keeps last frame's data). The
// tasks go to the task workers only from kPoolGradingFrom records on: below that the calling
// thread grades faster than any pool can (the lock-on benchmark), so it grades them itself.
// The tasks write only their own record and read the camera manager, the target manager, the
// parameter tables and the physics world, whose queries are serialised behind its query lock.
// Everything else runs on the main thread.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"

class MapGameBrightManager;
class PlayerLockTargetCtrl;
struct MtTaskContext;

// What one grading task is handed: the player's and the camera's frames, the screen windows and
// the angle limits of the row copy, and the record to update.
struct UPDATE_TARGET_DATA_TASK_INFO {
    Vector4 playerForward;
    Vector4 playerPosition;
    Vector4 cameraForward;
    Vector4 cameraPosition;
    zk_float32 verticalWindow;
    zk_float32 horizontalWindow;
    zk_float32 verticalLimit;
    zk_float32 horizontalLimit;
    LockTargetEntry* record;
};

class PlayerLockTargetCtrl : public CharacterLockTargetCtrl {
public:
    // The task list buffer taken from the temporary heap on every update.
    static constexpr zk_uint32 kTaskBufferSize = 6144;
    // The score a held lock keeps, so that nothing else outranks it.
    static constexpr zk_float32 kLockedScore = 3.3687953e38f;
    static constexpr zk_float32 kSwitchCoolDown = 0.5f;
    // The request record's flag: its lock-on parameter override id is valid.
    static constexpr zk_uint32 kRequestLockOnParam = 0x80;
    // The character's hold counters that keep it out of the candidates: dying, and a lock-on
    // TimeAct track running; status flag 82 (the torch effect) selects lock-on row index 2.
    static constexpr zk_int32 kCounterDying = 45;
    static constexpr zk_int32 kCounterLockOnBlocked = 84;
    // The logical input bit (group 2) that toggles the lock.
    static constexpr zk_int32 kInputBitLockToggle = 13;
    // The collision filter of the line-of-sight ray.
    static constexpr zk_uint32 kOcclusionFilter = 31;
    // The records from which the grading tasks go to the task workers. A task is a fraction of a
    // microsecond and its ray takes the physics world's query lock, so a pool of two workers is
    // still 1.7 times slower than the calling thread with the 38 records the task buffer holds
    // at most (PlayerLockTargetCtrlBench): the grading stays on the calling thread at every
    // count the buffer allows.
    static constexpr zk_int32 kPoolGradingFrom = 64;

    explicit PlayerLockTargetCtrl(ZKKR::ZKAllocator* allocator);

    void Update(const GameFrameRecord& frame) override;

    // The body of one grading task (runs on a task worker).
    void UpdateTargetData(MtTaskContext* context, UPDATE_TARGET_DATA_TASK_INFO* info);

    LockTargetEntry* GetSelectedRecord() const { return m_selected; }
    bool IsLocked() const { return m_hasTarget != 0; }
    zk_uint8 GetEngageRequest() const { return m_engageRequest; }
    zk_int32 GetLockOnParamOverrideId() const { return m_lockOnParamOverrideId; }
    zk_float32 GetSwitchCoolDown() const { return m_switchCoolDown; }
    zk_float32 GetOcclusionTimer() const { return m_occlusionTimer; }
    // The map's brightness manager asked whether the ground is unlit (null: never unlit).
    void SetBrightManager(const MapGameBrightManager* manager) { m_brightManager = manager; }
    // Records graded by the last update (tasks that found room in the buffer).
    zk_int32 GetGradedCount() const { return m_gradedCount; }
    // Whether the last update ran its tasks on the worker pool.
    bool RanOnPool() const { return m_ranOnPool; }
    // The records from which the grading goes to the pool (kPoolGradingFrom unless set); the
    // grading is the same either way.
    void SetPoolGradingFrom(zk_int32 records) { m_poolGradingFrom = records; }
    zk_int32 GetPoolGradingFrom() const { return m_poolGradingFrom; }

private:
    void ChooseLockOnParams();
    void GatherAndMerge(const Vector4& position);
    void RunTargetDataTasks(zk_float32 frameTime);
    void SelectTarget();
    void UpdateStickSwitch(zk_float32 frameTime);
    void SwitchTargetByDirection(zk_float32 frameTime, zk_float32 dirX, zk_float32 dirY);

    LockTargetEntry* m_selected = nullptr;
    zk_int32 m_lockOnParamOverrideId = -1;
    zk_float32 m_switchCoolDown = 0.0f;
    // Set at construction; nothing reads them.
    zk_int32 m_unreadCount = 5;
    zk_float32 m_unreadReal = 0.8f;
    zk_float32 m_switchConeHalfAngle = 1.5707964f;
    zk_float32 m_occlusionTimer = 0.0f;
    zk_uint8 m_engageRequest = 0;
    const MapGameBrightManager* m_brightManager = nullptr;
    zk_int32 m_gradedCount = 0;
    zk_int32 m_poolGradingFrom = kPoolGradingFrom;
    bool m_ranOnPool = false;
};

// The multithreaded update pass: each pushed entity becomes a task of a task list that the worker
// pool runs after the walk, with its data block in a linear work space taken once per frame.
// Entities pushed here must not share writable state. A push whose task item cannot be had still
// returns its block but loses that entity's update for the frame; such pushes are counted.
// O(1) per push.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKLinearHeap.h"
#include "SfxFramework/Source/Pass/FXCGDrawPass.h"

namespace ZKKR {
class ZKAllocator;
}
class MtTaskList;
struct MtTaskContext;
class SfxSystemPassInterface;

class SfxFxMtUpdatePass : public FX4CG::FXCGDrawPass {
public:
    struct _SFX_ENTITY_TASK {
        FX4CG::FXCGEntity* entity;
        void* data;
    };

    // The work space (workSpaceSize bytes) comes from allocator, the temporary heap (14); without
    // it every push answers none.
    SfxFxMtUpdatePass(SfxSystemPassInterface* system, MtTaskList* taskList, zk_uint32 workSpaceSize,
                      const zk_int32* groupIds, ZKKR::ZKAllocator* allocator);
    // Resets the work space and returns its buffer: only after the task list has run.
    ~SfxFxMtUpdatePass() override;
    SfxFxMtUpdatePass(const SfxFxMtUpdatePass&) = delete;
    SfxFxMtUpdatePass& operator=(const SfxFxMtUpdatePass&) = delete;

    void Begin() override {}
    void* PushEntity(FX4CG::FXCGEntity* entity, zk_uint32 value, zk_uint32 size) override;
    void End() override {}
    void PushEntityCommand(FX4CG::FXCGEntity* entity, zk_uint32 value, bool last) override;
    bool DrawEntity(FX4CG::FXCGDrawEntity*, zk_int32, const Vector4*, zk_float32) override { return true; }
    bool CopyData(const void* source, zk_uint32 size) override;
    void* Allocate(zk_uint32 size) override;
    bool IsVisible(const Vector4*) override { return true; }

    // On a worker: the entity's Draw with an update draw context (identity matrices, group 3).
    void RunEntityTask(MtTaskContext* context, _SFX_ENTITY_TASK* info);

    // Pushes whose update was lost because no task item or node could be had (debug counter).
    zk_uint32 GetDroppedTasks() const { return m_droppedTasks; }

private:
    // The header-prefixed block, or none.
    zk_uint8* TakeBlock(zk_uint32 size, zk_uint32 value);
    bool AppendTask(FX4CG::FXCGEntity* entity, void* header);

    zk_int32 m_groupIds[8];
    MtTaskList* m_taskList;
    ZKKR::ZKLinearHeap m_workSpace;
    void* m_buffer = nullptr;
    ZKKR::ZKAllocator* m_allocator;
    SfxSystemPassInterface* m_system;
    zk_uint32 m_droppedTasks = 0;
};

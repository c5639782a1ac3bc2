/*
 * Turns pushes into tasks that call an entity's Draw on worker threads. A push takes a block from
 * the work space, writes its header and queues a task holding the entity and the block. Tasks
 * point back at this pass and into its buffer, so both must last until the list has run.
 */
#include "SfxFramework/Source/Pass/SfxFxMtUpdatePass.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Framework/Source/Draw/System/MtTaskList.h"
#include "SfxFramework/Source/Draw/FXCGDrawContext.h"
#include "SfxFramework/Source/Draw/SfxDrawHolder.h"
#include "SfxFramework/Source/Entity/FXCGDrawEntity.h"

namespace SfxFxMtUpdatePassDetail {

constexpr zk_uint32 kHeaderSize = 16;
using EntityTask = TMtTaskItem1<SfxFxMtUpdatePass, SfxFxMtUpdatePass::_SFX_ENTITY_TASK>;

}  // namespace SfxFxMtUpdatePassDetail

SfxFxMtUpdatePass::SfxFxMtUpdatePass(SfxSystemPassInterface* system, MtTaskList* taskList, zk_uint32 workSpaceSize,
                                     const zk_int32* groupIds, ZKKR::ZKAllocator* allocator)
    : m_taskList(taskList), m_allocator(allocator), m_system(system) {
    std::memcpy(m_groupIds, groupIds, sizeof(m_groupIds));
    // With no allocator or a size of zero the buffer stays null, which the block-taking methods
    // test first.
    if (m_allocator != nullptr && workSpaceSize != 0) m_buffer = m_allocator->AllocateAligned(workSpaceSize, 16);
    if (m_buffer != nullptr) m_workSpace.Initialize(m_buffer, workSpaceSize);
}

SfxFxMtUpdatePass::~SfxFxMtUpdatePass() {
    m_workSpace.Clear();
    if (m_buffer != nullptr) m_allocator->Free(m_buffer);
}

zk_uint8* SfxFxMtUpdatePass::TakeBlock(zk_uint32 size, zk_uint32 value) {
    using namespace SfxFxMtUpdatePassDetail;
    // The largest accepted size is 0xFFFFFFEF, where adding the 16-byte header gives 0xFFFFFFFF;
    // one more would wrap to 0.
    if (m_buffer == nullptr || size > 0xFFFFFFFFu - kHeaderSize) return nullptr;
    auto* header = static_cast<zk_uint8*>(m_workSpace.AllocateAligned(size + kHeaderSize, 16));
    if (header == nullptr) return nullptr;
    // Clears just the header; the data behind it is not initialised here.
    std::memset(header, 0, kHeaderSize);
    std::memcpy(header, &value, sizeof(value));
    return header;
}

bool SfxFxMtUpdatePass::AppendTask(FX4CG::FXCGEntity* entity, void* header) {
    using namespace SfxFxMtUpdatePassDetail;
    void* memory = m_taskList->AllocItem(sizeof(EntityTask), 16);
    if (memory != nullptr) {
        auto* item = new (memory) EntityTask(this, &SfxFxMtUpdatePass::RunEntityTask, _SFX_ENTITY_TASK{entity, header});
        if (m_taskList->Append(item, 0)) return true;
        // Placement new needs the destructor called by hand; the memory came from the task list
        // and is not freed here.
        item->~EntityTask();
    }
    ++m_droppedTasks;
    return false;
}

void* SfxFxMtUpdatePass::PushEntity(FX4CG::FXCGEntity* entity, zk_uint32 value, zk_uint32 size) {
    zk_uint8* header = TakeBlock(size, value);
    if (header == nullptr) return nullptr;
    // The caller fills the block after this, so the list must not start running before the walk
    // has finished writing.
    AppendTask(entity, header);
    return header + SfxFxMtUpdatePassDetail::kHeaderSize;
}

void SfxFxMtUpdatePass::PushEntityCommand(FX4CG::FXCGEntity* entity, zk_uint32 value, bool) {
    zk_uint8* header = TakeBlock(0, value);
    if (header != nullptr) AppendTask(entity, header);
}

bool SfxFxMtUpdatePass::CopyData(const void* source, zk_uint32 size) {
    void* block = Allocate(size);
    if (block == nullptr) return false;
    // A zero size skips the copy, so source may then be null.
    if (size != 0) std::memcpy(block, source, size);
    return true;
}

void* SfxFxMtUpdatePass::Allocate(zk_uint32 size) {
    if (m_buffer == nullptr) return nullptr;
    return m_workSpace.AllocateAligned(size, 16);
}

// The pair has no execution context and the holder no record, so entities updated here must not
// rely on either. The context objects are local to each call, and tasks running side by side do
// not share them.
void SfxFxMtUpdatePass::RunEntityTask(MtTaskContext*, _SFX_ENTITY_TASK* info) {
    SfxDrawHolder holder{0, nullptr};
    SfxDrawPair pair{m_system, nullptr};
    FX4CG::FXCGDrawContext drawContext;
    const Matrix44 identity = Matrix44::Identity();
    drawContext.Set(&holder, identity, identity, identity, 0, m_groupIds[3], 0);
    drawContext.SetPair(&pair);
    info->entity->Draw(&drawContext, info->data, &pair);
}

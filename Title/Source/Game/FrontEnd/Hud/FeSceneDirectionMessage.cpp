/*
 * Holds each running banner as a job in one of a fixed set of slots, where an empty pointer means
 * a free slot. Show fills the first free one and passes this scene as the job's group factory,
 * CreateGroup being the factory call that builds the banner, and Update steps the jobs.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeSceneDirectionMessage.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/Hud/FeGroupDirectionMessage.h"

FeSceneDirectionMessage::FeSceneDirectionMessage(AppResourceManagerBase* resources)
    : m_resources(resources), m_shared(FeGroupDirectionMessage::kSharedBinder) {}

FeSceneDirectionMessage::~FeSceneDirectionMessage() {
    // The jobs dispose of their groups while the window they were pushed on still exists.
    for (ZKUT::ZKReferencePointer<FeJob>& job : m_jobs) job.Reset();
    // Released after the jobs, because the groups made by CreateGroup hold a pointer to this
    // binder.
    m_shared.Release();
}

void FeSceneDirectionMessage::LoadShared() {
    // The flag is set on the first call and not cleared here, so later calls do not load again.
    if (m_sharedRequested) return;
    m_sharedRequested = true;
    m_shared.Load(m_resources);
}

FeGroupBase* FeSceneDirectionMessage::CreateGroup(ZKKR::ZKAllocator* allocator, zk_int32 type) {
    const FeGroupDirectionMessage::Request request = FeGroupDirectionMessage::RequestOf(type);
    if (request.kind == 0 || allocator == nullptr) return nullptr;
    return new (allocator) FeGroupDirectionMessage(&m_shared, request, m_resources);
}

void FeSceneDirectionMessage::Show(zk_int32 type) {
    // A type without a banner is not even queued.
    if (FeGroupDirectionMessage::RequestOf(type).kind == 0) return;
    for (ZKUT::ZKReferencePointer<FeJob>& job : m_jobs) {
        if (job) continue;
        // With all slots taken the loop ends without reaching this, and the request is lost.
        job = FeNewDynamic<FrontendEx::FexDynamicGroupExecJob>(this, this, type);
        return;
    }
}

void FeSceneDirectionMessage::Update(zk_float32 dt) {
    FexScene::Update(dt);
    FeJobUpdateContext context;
    for (ZKUT::ZKReferencePointer<FeJob>& job : m_jobs) StepJobPointer(job, dt, context);
}

bool FeSceneDirectionMessage::IsShown() const {
    return GetRunningCount() > 0;
}

zk_int32 FeSceneDirectionMessage::GetRunningCount() const {
    zk_int32 count = 0;
    for (const ZKUT::ZKReferencePointer<FeJob>& job : m_jobs) count += job ? 1 : 0;
    return count;
}

void FeSceneDirectionMessage::CloseAll() {
    for (ZKUT::ZKReferencePointer<FeJob>& job : m_jobs) job.Reset();
}

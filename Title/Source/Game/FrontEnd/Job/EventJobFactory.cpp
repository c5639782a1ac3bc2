/*
 * Builds jobs and job creators that reach the event system through the inventory job world. The
 * event value job looks that world up when it is stepped, while a bonfire creator looks up its
 * manager when it is made and hands the same pointer to its jobs.
 */
#include "Title/Source/Game/FrontEnd/Job/EventJobFactory.h"

#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Title/Source/Game/FrontEnd/Job/FeInventoryJobWorld.h"

namespace EventJobFactoryDetail {

// The flag is cleared on destruction rather than on finishing, so a job dropped before its end
// clears it too. Whoever needs the flag must read it while the job lives.
class EndNpcEventJob : public FeBasicJob {
public:
    ~EndNpcEventJob() override {
        FeInventoryJobWorld* world = GetFeInventoryJobWorld();
        if (world->HasEventManager()) world->ClearNpcEventEnded();
    }
    void Update(zk_float32, FeJobUpdateContext&) override {
        if (HasEnded()) return;
        FeInventoryJobWorld* world = GetFeInventoryJobWorld();
        if (!world->HasEventManager() || world->IsNpcEventEnded()) SetResult(kFinished);
    }
};

void SetValue(zk_uint32 index, zk_int32 value) { GetFeInventoryJobWorld()->SetEventValue(index, value); }

ZKUT::ZKReferencePointer<FeJobCreator> FlagCreator(void (EventBonfireManager::*setter)()) {
    EventBonfireManager* bonfires = GetFeInventoryJobWorld()->GetBonfireManager();
    if (bonfires == nullptr) return ZKUT::ZKReferencePointer<FeJobCreator>();
    // The creator holds a bare pointer: the manager must outlive both the creator and the jobs it
    // makes.
    return MakeFunctorJobCreator(JOB_CREATOR_MEMFUN_ARG0<EventBonfireManager, void>{setter, bonfires});
}

}  // namespace EventJobFactoryDetail

namespace EventJobFactory {

ZKUT::ZKReferencePointer<FeJob> EndNpcEvent() { return FeNewDynamic<EventJobFactoryDetail::EndNpcEventJob>(); }

ZKUT::ZKReferencePointer<FeJob> SetEventValue(zk_uint32 index, zk_int32 value) {
    if (index == 0) return ZKUT::ZKReferencePointer<FeJob>();
    return MakeFunctorJob(JOB_STATIC_FUNCTOR_ARG2<zk_uint32, zk_int32, void>{&EventJobFactoryDetail::SetValue, index, value});
}

ZKUT::ZKReferencePointer<FeJobCreator> CreateBonfireFlag1Creator() {
    return EventJobFactoryDetail::FlagCreator(&EventBonfireManager::SetRequestFlag1);
}
ZKUT::ZKReferencePointer<FeJobCreator> CreateBonfireFlag2Creator() {
    return EventJobFactoryDetail::FlagCreator(&EventBonfireManager::SetRequestFlag2);
}
ZKUT::ZKReferencePointer<FeJobCreator> CreateBonfireFlag3Creator() {
    return EventJobFactoryDetail::FlagCreator(&EventBonfireManager::SetRequestFlag3);
}

}  // namespace EventJobFactory

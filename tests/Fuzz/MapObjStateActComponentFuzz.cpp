// Reads the input as a map object's prefab project ("PFBB") and asks the object's state-act
// component everything the state-act library asks of it: the graph, then for each of its states
// the action, the judge, the shared-state test and the state-record requests, and the prefab
// events the break control runs. Records, names and items come from the file; nothing may read
// outside it, and every state the graph holds comes from one of its records (or is the default).
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"
#include "Title/Source/Game/Prefab/AppPrefabSystem.h"
#include "Title/Source/Game/Prefab/PrefabBinaryData.h"
#include "Title/Source/Game/StateAct/StateActAction.h"
#include "Title/Source/Game/StateAct/StateActGraph.h"
#include "Title/Source/Game/StateAct/StateActJudge.h"
#include "Title/Source/Game/StateAct/StateActManager.h"

namespace MapObjStateActComponentFuzz {

struct Runner : StateActJudgeRunner {
    const PrefabLib::PfEvaluationRegistry* GetRegistry() override {
        static AppPrefabSystem system(nullptr);
        if (!system.IsInitialized() && !system.Initialize()) std::abort();
        return &system.GetRegistry();
    }
};

struct Services : StateActServices {
    bool HasMapManager() override { return true; }
    bool IsBlockBuilt(zk_int32) override { return true; }
    bool ReadEventFlag(zk_uint32, bool* value) override {
        *value = false;
        return true;
    }
    bool IsGuest() override { return false; }
    bool HasSession() override { return false; }
};

StateActManager* g_manager = nullptr;

class Component : public MapObjStateActComponent {
public:
    explicit Component(const MapObjStateActRows& rows, const PrefabLib::PfPrefabProject& project)
        : MapObjStateActComponent(rows), m_project(project) {}

protected:
    PrefabLib::PfPrefabProject FindBlockProject(const zk_wchar*) override { return m_project; }

private:
    PrefabLib::PfPrefabProject m_project;
};

}  // namespace MapObjStateActComponentFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace MapObjStateActComponentFuzz;
    if (size > (1u << 20)) return 0;
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    PrefabBinaryData file(heap);
    if (!file.SetData(data, static_cast<zk_uint32>(size))) return 0;
    static Runner runner;
    static Services services;
    StateActManager manager(heap);
    manager.SetServices(&services);
    manager.SetJudgeRunner(&runner);
    if (!manager.Start()) return 0;
    g_manager = &manager;
    MapObjStateActComponent::SetManagerQuery([] { return g_manager; });
    zk_uint8 instance[64] = {};
    instance[24] = 7;
    MapObjStateActRows rows;
    rows.instanceRow = {instance, sizeof instance};
    {
        Component component(rows, file.GetProject());
        StateActGraphMaker maker(heap, 7);
        if (component.BuildGraph(maker)) {
            StateActGraph* graph = maker.Finish();
            if (graph == nullptr || graph->GetStateCount() == 0 || graph->GetStateCount() > size / 24 + 1)
                std::abort();
            for (zk_uint32 i = 0; i < graph->GetStateCount(); ++i) {
                const zk_uint8 state = graph->GetStateAt(i)->GetId();
                StateActActionMaker action(heap);
                component.BuildAction(state, action);
                zk_uint8 next = 0;
                component.Judge(state, StateActJudgeStatus(), &next);
                component.CanTransit(state, next);
                component.PrepareState(state);
            }
            graph->DeleteThis();
        }
        for (zk_uint32 i = 0; i < file.GetProject().GetRecordCount() && i < 64; ++i)
            component.RequestStateOfRecord(file.GetProject().GetRecord(i).GetId());
        const zk_uint8 arguments[32] = {};
        component.RunPrefabEvent(3003, arguments, sizeof arguments);
        component.RunPrefabEventAt(Vector4{1.0f, 2.0f, 3.0f, 1.0f}, 0.5f, arguments, sizeof arguments);
    }
    MapObjStateActComponent::SetManagerQuery(nullptr);
    g_manager = nullptr;
    return 0;
}

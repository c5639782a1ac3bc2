// Test doubles around a map object's state-act component: a controller whose answers a test sets
// and whose calls it records, with an optional graph of plain states; and the component with the
// operator question, the prefab projects of its block and its animation mark and speed set by the
// test.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"
#include "Title/Source/Game/StateAct/StateActCtrl.h"
#include "Title/Source/Game/StateAct/StateActGraph.h"

namespace MapObjStateActTest {

class ScriptedCtrl : public NullStateActCtrl {
public:
    ScriptedCtrl() : NullStateActCtrl(ZKKR::GetDefaultHeap()) {}
    ~ScriptedCtrl() override {
        if (graph != nullptr) graph->DeleteThis();
    }
    // A graph of the states (group 0, local, no flags).
    void SetGraphStates(const std::vector<zk_uint8>& states) {
        StateActGraphMaker maker(ZKKR::GetDefaultHeap(), 1);
        maker.Begin(static_cast<zk_uint32>(states.size()));
        for (zk_uint8 s : states) maker.AddState(s, 0, 0, 0, 0, 0, false, false);
        if (graph != nullptr) graph->DeleteThis();
        graph = maker.Finish();
    }

    StateActGraph* GetGraph() const override { return graph; }
    zk_uint8 GetState() const override { return state; }
    void ChangeState(zk_uint8 s) override {
        changed.push_back(s);
        state = s;
    }
    void RequestState(zk_uint8 s) override { requested.push_back(s); }
    zk_uint8 GetSignal() const override { return signal; }
    void SetSignal(zk_uint8 value) override { signal = value; }
    bool IsStateMarked() const override { return marked; }
    zk_int32 GetCurrentAnimation() const override { return animation; }
    void Resync() override { ++resyncs; }
    bool Operate(const ChrHandle&) override {
        ++operations;
        return true;
    }
    bool IsRemoteLocked() const override { return remoteLocked; }
    void SetRemoteLocked(bool on) override { remoteLocked = on; }
    bool GetUserFlag() const override { return userFlag; }
    void SetUserFlag(bool on) override { userFlag = on; }

    StateActGraph* graph = nullptr;
    zk_uint8 state = 255;
    zk_uint8 signal = 255;
    bool marked = false;
    zk_int32 animation = MapObjStateActComponent::kNoAnimation;
    bool remoteLocked = false;
    bool userFlag = false;
    std::vector<zk_uint8> changed;
    std::vector<zk_uint8> requested;
    zk_int32 resyncs = 0;
    zk_int32 operations = 0;
};

template <class Base = MapObjStateActComponent>
class ScriptedComponentOf : public Base {
public:
    explicit ScriptedComponentOf(const MapObjStateActRows& rows = MapObjStateActRows()) : Base(rows) {}

    bool IsOperatorValid(const ChrHandle&) override {
        ++operatorQuestions;
        return operatorValid;
    }
    // The animation mark (the object taken by an interaction) and the speed of the animation.
    void Mark(bool on) {
        if (on)
            this->m_flags |= MapObjStateActComponent::kAnimationMarked;
        else
            this->m_flags &= ~MapObjStateActComponent::kAnimationMarked;
    }
    void SetSpeed(zk_float32 speed) { this->m_speed = speed; }

    // The prefab events run on the graph, kept in order with a copy of their argument blocks
    // (positional ones with their position and parameter); not evaluated.
    struct PrefabEventRun {
        zk_int32 eventId = 0;
        bool positional = false;
        Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
        zk_float32 parameter = 1.0f;
        std::vector<zk_uint8> arguments;
    };
    std::vector<PrefabEventRun> prefabEvents;
    void RunPrefabEvent(zk_int32 eventId, const void* arguments, zk_size_t size) override {
        PrefabEventRun run;
        run.eventId = eventId;
        if (arguments != nullptr)
            run.arguments.assign(static_cast<const zk_uint8*>(arguments),
                                 static_cast<const zk_uint8*>(arguments) + size);
        prefabEvents.push_back(std::move(run));
    }
    void RunPrefabEventAt(const Vector4& position, zk_float32 parameter, const void* arguments,
                          zk_size_t size) override {
        RunPrefabEvent(MapObjStateActComponent::kPositionEvent, arguments, size);
        prefabEvents.back().positional = true;
        prefabEvents.back().position = position;
        prefabEvents.back().parameter = parameter;
    }

    bool operatorValid = true;
    zk_int32 operatorQuestions = 0;
    // The block's prefab files by name.
    std::map<std::u16string, PrefabLib::PfPrefabProject> projects;
    std::vector<std::u16string> asked;

protected:
    PrefabLib::PfPrefabProject FindBlockProject(const zk_wchar* name) override {
        asked.push_back(name);
        auto found = projects.find(name);
        return found != projects.end() ? found->second : PrefabLib::PfPrefabProject();
    }
};

using ScriptedComponent = ScriptedComponentOf<>;

}  // namespace MapObjStateActTest

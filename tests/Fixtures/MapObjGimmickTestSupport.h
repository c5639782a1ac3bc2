// Doubles for tests of code that asks a map object's gimmick about its model and its states: a
// map entity whose model's dummy polygons the test places (world matrices) and whose model level
// the test makes available or not, a back-read component whose load state the test sets, and a
// state-act control whose state, broken mark and animation the test sets; a map object made of
// such components for tests of one component.
#pragma once

#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Map/Animation/MapAnimationComponents.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/StateAct/IStateActCtrl.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"

namespace ZKTest {

// A back-read component at a load state the test sets (3: level 0 loaded).
class LoadStateBackread : public MapBackreadComponent {
public:
    void SetWantedLevel(zk_int32 request) override { (void)request; }
    bool IsReady(zk_int32 level) const override { return GetLoadState() >= 3 * (level + 1); }
    bool IsSettled() const override { return true; }
    void SetLoadState(zk_uint8 loadState) { state = static_cast<zk_uint8>((state & 0xF0) | (loadState & 0x0F)); }
};

// Dummy polygons by id, each answering its world matrix (an orthonormal one comes back unchanged).
class PlacedDummyPolys {
public:
    void Place(zk_int32 id, const Matrix44& world) { polys.emplace_back(id, world); }
    void Clear() { polys.clear(); }
    // The first placed with the id; the query stays empty for any other.
    void Answer(zk_int32 id, DummyPolyMatrixQuery* out) const {
        if (out == nullptr) return;
        for (const auto& poly : polys) {
            if (poly.first != id) continue;
            out->Set(&Entry(), ModelMatrixMath::FromRowMatrix(poly.second), 0);
            return;
        }
    }
    std::vector<std::pair<zk_int32, Matrix44>> polys;

private:
    static const Flver::MdlDmyEntry& Entry() {
        static const Flver::MdlDmyEntry entry{{0, 0, 0, 1}, {0, 0, 1, 0}, {0, 1, 0, 0}, 1, 0, 0, -1, -1, 0};
        return entry;
    }
};

// A map entity (a map piece: components are found by search) whose model level is available from
// construction and whose dummy polygons the test places.
class DummyPolyMapEntity : public MapEntity {
public:
    DummyPolyMapEntity() {
        AddComponent(&backread);
        Initialize(nullptr, MsbPartEntry(), MsbModelEntry());
        SetComponents(nullptr, 0);
        SetModelLoaded(true);
    }
    ~DummyPolyMapEntity() override {
        Finalize();
        RemoveComponent(&backread, false);
    }
    void GetDummyPolyInfo(zk_int32 id, DummyPolyMatrixQuery* out) override { dummyPolys.Answer(id, out); }
    void SetModelLoaded(bool loaded) { backread.SetLoadState(loaded ? 3 : 0); }

    LoadStateBackread backread;
    PlacedDummyPolys dummyPolys;
};

// A map object (kind 1) with a back-read component at a load state the test sets, a model
// component of the test's kind, an animation component unless asked otherwise, and the components
// a test adds; the entity owns and frees them all.
template <class Model>
class ComponentTestObject {
public:
    explicit ComponentTestObject(bool withAnimation = true) : entity(nullptr, MapEntity::kKindObject) {
        RegisterTitleMapModule();
        backread = Add(new (ZKKR::GetDefaultHeap()) LoadStateBackread());
        model = Add(new (ZKKR::GetDefaultHeap()) Model());
        if (withAnimation) animation = Add(new (ZKKR::GetDefaultHeap()) MapMdlAnimationComponent());
    }
    ~ComponentTestObject() { entity.Finalize(); }
    ComponentTestObject(const ComponentTestObject&) = delete;
    ComponentTestObject& operator=(const ComponentTestObject&) = delete;
    template <class T>
    T* Add(T* component) {
        entity.AddComponent(component);
        components.push_back(component);
        entity.RebuildComponentCache();
        return component;
    }
    // The entity takes its components (the cache is built) and the component is set up.
    bool SetUp(MapEntityComponent* component) {
        Add(component);
        entity.Initialize(nullptr, MsbPartEntry(), MsbModelEntry());
        entity.SetComponents(components.data(), static_cast<zk_int32>(components.size()));
        return component->Initialize();
    }

    MapEntity entity;
    std::vector<GameEntityComponent*> components;
    LoadStateBackread* backread = nullptr;
    Model* model = nullptr;
    MapMdlAnimationComponent* animation = nullptr;
};

// A state-act control whose answers the test sets; it keeps the signals it was given (and the
// states requested) and, as a graph would, moves to each at once.
class FakeStateActCtrl : public IStateActCtrl {
public:
    StateActGraph* GetGraph() const override { return nullptr; }
    zk_uint8 GetState() const override { return state; }
    void ChangeState(zk_uint8 value) override { state = value; }
    // The state is taken at once.
    void RequestState(zk_uint8 value) override {
        requested.push_back(value);
        state = value;
    }
    zk_uint8 GetSignal() const override { return 0; }
    void SetSignal(zk_uint8 value) override {
        signals.push_back(value);
        state = value;
    }
    bool IsStateMarked() const override { return marked; }
    bool IsInitial() const override { return false; }
    zk_int32 GetCurrentAnimation() const override { return animation; }
    void Resync() override {}
    void RestartAction() override {}
    bool BeginOperation(const ChrHandle&) override { return false; }
    bool EndOperation(const ChrHandle&) override { return false; }
    bool Operate(const ChrHandle&) override { return false; }
    void ApplyDecidedState(const StateActDecisionRecord&) override {}
    void ApplyStateRequest(const StateActDecisionRecord&) override {}
    void ApplySharedState(const StateActSharedRecord&) override {}
    void ResumeAction() override {}
    void AbortAction() override {}
    bool IsRemoteLocked() const override { return remoteLocked; }
    void SetRemoteLocked(bool locked) override { remoteLocked = locked; }
    bool GetUserFlag() const override { return false; }
    void SetUserFlag(bool) override {}

    zk_uint8 state = 0;
    bool marked = false;
    zk_int32 animation = 0x3FFFFFFF;
    bool remoteLocked = false;
    std::vector<zk_uint8> requested;
    std::vector<zk_uint8> signals;
};

// The reaction and state-act components that give a map object its gimmick state: 0 (no break
// mode), 1 (whole) or 2 (broken). The parts are these, not the entity's to free.
struct GimmickStateParts {
    GimmickStateParts() { stateAct.SetCtrl(&ctrl); }
    ~GimmickStateParts() { Detach(); }
    void AttachTo(GameEntity* entity) {
        Detach();
        owner = entity;
        owner->AddComponent(&reaction);
        owner->AddComponent(&stateAct);
    }
    void Detach() {
        if (owner == nullptr) return;
        owner->RemoveComponent(&stateAct, false);
        owner->RemoveComponent(&reaction, false);
        owner = nullptr;
    }
    void SetState(zk_int32 state) {
        reaction.GetStatus().breakMode = state == 0 ? 0 : 1;
        ctrl.marked = state == 2;
    }

    MapObjReactionComponent reaction;
    FakeStateActCtrl ctrl;
    MapObjStateActComponent stateAct;
    GameEntity* owner = nullptr;
};

}  // namespace ZKTest

// Test doubles of the state-act library's neighbours: an object whose graph, actions, judge and
// readiness a test sets and whose calls it records; the game services (map blocks, event flags,
// guest and session) as plain fields; a listener that records everything it hears; and a world
// that starts a manager on them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/StateAct/IStateActEntity.h"
#include "Title/Source/Game/StateAct/StateActAction.h"
#include "Title/Source/Game/StateAct/StateActActionContext.h"
#include "Title/Source/Game/StateAct/StateActCtrl.h"
#include "Title/Source/Game/StateAct/StateActEventListener.h"
#include "Title/Source/Game/StateAct/StateActGraph.h"
#include "Title/Source/Game/StateAct/StateActManager.h"

namespace StateActTest {

struct StateDef {
    zk_uint8 id = 0;
    zk_uint8 group = 0;
    zk_uint8 syncKind = 0;
    zk_uint32 flagIds[3] = {0, 0, 0};
    bool notify = false;
    bool marked = false;
};

// The action a state gets: nothing (no action), or a minimum duration and/or an animation.
struct ActionDef {
    // Negative means no minimum duration: BuildAction appends one only from 0 up, so 0.0f still
    // appends an entry of length zero.
    zk_float32 minimumDuration = -1.0f;
    // Negative means no animation, so id 0 is a playable animation here.
    zk_int32 animationId = -1;
    bool loop = false;
};

// The fields up to the animation status are inputs a test may change at any time, since the
// overrides read them on each call. The pointer and vectors after it are recordings that nothing
// here clears, so a test that looks at one phase only must clear them itself. Overrides with an
// empty body accept the call and leave no trace.
class FakeEntity : public IStateActEntity {
public:
    zk_int32 graphId = 1;
    zk_uint8 initialState = 10;
    bool buildsGraph = true;
    // Empty by default, so a test has to fill it before the graph is built, for example from
    // SimpleStates, which contains the default initial state 10.
    std::vector<StateDef> states;
    // Keyed by state id. A state without an entry has no action, while an entry left at its
    // defaults gives an action with nothing appended.
    std::map<zk_uint8, ActionDef> actions;
    // The judge: the next state for (state, status), or false to stay.
    std::function<bool(zk_uint8, const StateActJudgeStatus&, zk_uint8*)> judge;
    bool ready = true;
    zk_uint32 hitGroupStatus = 1;
    bool synchronised = false;
    bool operatorValid = true;
    bool canTransit = true;
    StateActAnimationStatus animation;

    // Set through SetCtrl and not owned; null until a controller has been handed over.
    IStateActCtrl* ctrl = nullptr;
    std::vector<zk_uint8> prepared;
    std::vector<zk_uint8> hitGroups;
    // One copy for each call of Judge, in call order, also when no judge function is set.
    std::vector<StateActJudgeStatus> judged;
    std::vector<zk_uint8> built;
    // Only PlayAnimation, StopAnimation, ResetPose and SetProtected write here, as text in call
    // order, so a test can compare both the arguments and the sequence.
    std::vector<std::string> calls;

    zk_int32 GetGraphId() override { return graphId; }
    zk_uint8 GetInitialState() override { return initialState; }
    bool BuildGraph(StateActGraphMaker& maker) override {
        // The maker is told the number of states before the first one is added. With buildsGraph
        // false it is not touched at all, and with an empty list it is begun with 0.
        if (!buildsGraph || !maker.Begin(static_cast<zk_uint32>(states.size()))) return false;
        for (const StateDef& s : states)
            maker.AddState(s.id, s.group, s.syncKind, s.flagIds[0], s.flagIds[1], s.flagIds[2], s.notify,
                           s.marked);
        return true;
    }
    void SetCtrl(IStateActCtrl* c) override { ctrl = c; }
    bool BuildAction(zk_uint8 state, StateActActionMaker& maker) override {
        // Recorded before the lookup, so built also lists states that turn out to have no action.
        built.push_back(state);
        auto found = actions.find(state);
        if (found == actions.end()) return false;
        if (!maker.Begin(5)) return false;
        // The animation goes in before the minimum duration. An entry with animation 7 and
        // duration 0.5 appends both in that order; an entry with only a duration appends just
        // that.
        if (found->second.animationId >= 0)
            maker.AppendAnimation(found->second.animationId, found->second.loop ? 1u : 0u, 0.0f);
        if (found->second.minimumDuration >= 0.0f) maker.AppendMinimumDuration(found->second.minimumDuration);
        return true;
    }
    bool Judge(zk_uint8 state, const StateActJudgeStatus& status, zk_uint8* next) override {
        judged.push_back(status);
        // Calling an empty std::function throws, so an unset judge is answered here as staying in
        // the state. In that case next is left unwritten.
        return judge ? judge(state, status, next) : false;
    }
    void PrepareState(zk_uint8 state) override { prepared.push_back(state); }
    bool IsReady() override { return ready; }
    bool CanTransit(zk_uint8, zk_uint8) override { return canTransit; }
    bool SetHitGroup(zk_uint8 group) override {
        hitGroups.push_back(group);
        return true;
    }
    void GetHitGroupStatus(zk_uint32* out) override { *out = hitGroupStatus; }
    bool GetAnimationLength(zk_int32, zk_float32* seconds) override {
        *seconds = animation.length;
        return true;
    }
    zk_int32 PlayAnimation(zk_int32 id, bool, zk_float32, zk_float32, zk_int32) override {
        calls.push_back("PlayAnimation " + std::to_string(id));
        // The result differs from the id, 107 for animation 7, so code that mixes up the two
        // values can be noticed in a test.
        return 100 + id;
    }
    // The argument is not recorded, so the text shows that a stop came and when, but not for which
    // animation.
    void StopAnimation(zk_int32) override { calls.push_back("StopAnimation"); }
    void GetAnimationStatus(StateActAnimationStatus* out, zk_int32) override { *out = animation; }
    void ResetPose(zk_int32 mode, zk_int32 value) override {
        calls.push_back("ResetPose " + std::to_string(mode) + " " + std::to_string(value));
    }
    void StartEffect(zk_int16, zk_int32, zk_int32, zk_int32, bool, zk_int32, zk_int32, zk_float32,
                     zk_int32) override {}
    void StopEffect(zk_int16, zk_int32, zk_float32) override {}
    void SetColourChannels(zk_float32, zk_float32, zk_float32, zk_float32) override {}
    void SetOpacity(zk_float32) override {}
    void SetProtected(bool on) override { calls.push_back(on ? "SetProtected 1" : "SetProtected 0"); }
    void ApplyPush(zk_float32, zk_float32, zk_float32, zk_float32, zk_int32) override {}
    void FireBullet(zk_int32, zk_int32) override {}
    void StopBullet() override {}
    void PlaySound(bool, zk_int32, zk_int32, zk_int32) override {}
    void StopSound() override {}
    void TouchObject() override {}
    void CreateLocation(const Vector4&, zk_float32, zk_int32, zk_uint8, zk_int32,
                        const zk_float32 (&)[3]) override {}
    void ReleaseLocation() override {}
    void CreateKeyGuide(zk_int32, zk_int32) override {}
    void ReleaseKeyGuides() override {}
    bool IsOperatorValid(const ChrHandle&) override { return operatorValid; }
    bool IsSynchronised() override { return synchronised; }

    // The cast is unchecked: it holds only while the stored controller really is a StateActCtrl. A
    // null pointer stays null.
    StateActCtrl* Ctrl() const { return static_cast<StateActCtrl*>(ctrl); }
};

class FakeServices : public StateActServices {
public:
    bool mapManager = true;
    // Every block is built unless listed here.
    std::set<zk_int32> unbuiltBlocks;
    // An id that is missing here reads as false, and the read still succeeds; a test lists only
    // the flags it needs set.
    std::map<zk_uint32, bool> eventFlags;
    bool eventManager = true;
    bool guest = false;
    bool session = true;

    bool HasMapManager() override { return mapManager; }
    bool IsBlockBuilt(zk_int32 mapId) override { return unbuiltBlocks.count(mapId) == 0; }
    bool ReadEventFlag(zk_uint32 flagId, bool* value) override {
        // Without an event manager the read fails and value stays as the caller left it, which is
        // different from a successful read of false.
        if (!eventManager) return false;
        auto found = eventFlags.find(flagId);
        *value = found != eventFlags.end() && found->second;
        return true;
    }
    bool IsGuest() override { return guest; }
    bool HasSession() override { return session; }
};

// The heard list keeps one order across all kinds of event, so a test can check that one came
// before another. The two record lists keep the full data of decisions and requests, of which the
// text shows only the state and counter.
class RecordingListener : public StateActEventListener {
public:
    std::vector<std::string> heard;
    std::vector<StateActDecisionRecord> decided;
    std::vector<StateActDecisionRecord> requested;
    void OnStateNotified(IStateActEntity*, zk_uint8 state) override {
        heard.push_back("Notified " + std::to_string(state));
    }
    void OnMarkedStateEntered(IStateActEntity*) override { heard.push_back("MarkedEntered"); }
    void OnMarkedStateLeft(IStateActEntity*) override { heard.push_back("MarkedLeft"); }
    void OnStateDecided(const StateActDecisionRecord& r) override {
        decided.push_back(r);
        // Small integers are promoted to int here and print as digits: state 11 with counter 3
        // gives "Decided 11 3".
        heard.push_back("Decided " + std::to_string(r.state) + " " + std::to_string(r.counter));
    }
    void OnStateRequested(const StateActDecisionRecord& r) override {
        requested.push_back(r);
        heard.push_back("Requested " + std::to_string(r.state) + " " + std::to_string(r.counter));
    }
    void OnStateShared(const StateActSharedRecord& r) override {
        heard.push_back("Shared " + std::to_string(r.state));
    }
};

// A controller whose current state is marked (the object's broken state) or not.
class MarkedCtrl : public NullStateActCtrl {
public:
    // The null controller's base needs an allocator, so the default heap is passed and a test can
    // create this one without arguments.
    MarkedCtrl() : NullStateActCtrl(ZKKR::GetDefaultHeap()) {}
    bool marked = true;
    bool IsStateMarked() const override { return marked; }
};

// A started manager on the fake services with a recording listener, on the default allocator.
struct World {
    // Member order matters. The allocator is initialised before the manager that is built from it,
    // and the manager, declared last, is destroyed first, while the services and listener it was
    // given still exist.
    ZKKR::ZKAllocator* allocator = ZKKR::GetDefaultHeap();
    FakeServices services;
    RecordingListener listener;
    std::unique_ptr<StateActManager> manager;

    World() : manager(new StateActManager(allocator)) {
        // The services are in place before Start runs. The listener is added after it, so it hears
        // only what happens once the manager is started.
        manager->SetServices(&services);
        manager->Start();
        manager->AddListener(&listener);
    }
    // Registers the entity in the block; its controller (null when registration failed).
    StateActCtrl* Register(FakeEntity& entity, zk_int32 mapId = 0x0A000000) {
        // The controller comes from the entity, not from the manager: this relies on registration
        // having called SetCtrl on it.
        return manager->RegisterEntity(mapId, &entity) ? entity.Ctrl() : nullptr;
    }
};

// States 10 and 11 of group 0, and 20 of group 1 (the usual two-state door plus another group).
inline std::vector<StateDef> SimpleStates() {
    std::vector<StateDef> states(3);
    states[0].id = 10;
    states[1].id = 11;
    states[2].id = 20;
    states[2].group = 1;
    return states;
}

}  // namespace StateActTest

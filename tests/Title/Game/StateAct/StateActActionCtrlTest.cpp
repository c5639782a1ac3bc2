// State-act actions as a controller runs them across a change of state: what the two states'
// actions share plays on on the object.
#include <gtest/gtest.h>

#include <functional>

#include "Title/Game/StateAct/StateActTestSupport.h"
#include "Title/Source/Game/StateAct/StateActAction.h"
#include "Title/Source/Game/StateAct/StateActActionContext.h"

namespace StateActActionCtrlTest {

using StateActRecords::Animation;
using StateActRecords::Effect;

// An object whose actions a test builds and whose effect calls it records as well.
class ActionEntity : public StateActTest::FakeEntity {
public:
    std::function<void(zk_uint8, StateActActionMaker&)> build;
    bool BuildAction(zk_uint8 state, StateActActionMaker& maker) override {
        built.push_back(state);
        if (!build || !maker.Begin(5)) return false;
        build(state, maker);
        return true;
    }
    void StartEffect(zk_int16 id, zk_int32 first, zk_int32, zk_int32, bool, zk_int32, zk_int32, zk_float32,
                     zk_int32) override {
        calls.push_back("StartEffect " + std::to_string(id) + " " + std::to_string(first));
    }
    void StopEffect(zk_int16 id, zk_int32, zk_float32) override { calls.push_back("StopEffect " + std::to_string(id)); }
};

TEST(StateActActionCtrlTest, AnimationAndKeepEffectSharedByTheNextStatePlayOn) {
    StateActTest::World world;
    ActionEntity entity;
    entity.states = StateActTest::SimpleStates();
    entity.animation.finished = false;
    entity.animation.length = 4.0f;
    entity.build = [](zk_uint8 state, StateActActionMaker& maker) {
        const zk_uint32 mode = state == 10 ? Animation::kStartFromStart : Animation::kStartFromEnd;
        maker.AppendAnimation(5, Animation::ModeWord(false, mode, 0, 0), 0.0f);
        maker.AppendEffect(Effect::Control(true, false, 0, 0, 0), 30, 2, 0, 0, 0.0f, 0.0f);
        if (state == 11) maker.AppendEffect(Effect::Control(true, false, 0, 0, 0), 31, 2, 0, 0, 0.0f, 0.0f);
    };
    StateActCtrl* ctrl = world.Register(entity);
    ASSERT_NE(ctrl, nullptr);
    world.manager->Update(0.5f);
    ASSERT_EQ(ctrl->GetActionPhase(), StateActCtrl::kPhaseRunning);
    const zk_int32 handle = ctrl->GetCurrentAnimation();
    EXPECT_EQ(handle, 105);

    ctrl->RequestState(11);
    world.manager->Update(0.5f);
    EXPECT_EQ(ctrl->GetActionPhase(), StateActCtrl::kPhaseRunning);
    EXPECT_EQ(ctrl->GetCurrentAnimation(), handle);
    // The old action is ended against the new one, and once more as its running context is
    // replaced: neither pass stops effect 30, and the animation is not played again.
    EXPECT_EQ(entity.calls, (std::vector<std::string>{"PlayAnimation 5", "StartEffect 30 2", "SetProtected 0",
                                                      "SetProtected 0", "StartEffect 31 2"}));
}

}  // namespace StateActActionCtrlTest

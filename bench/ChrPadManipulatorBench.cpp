// One frame of the local player's pad manipulator: a character in play, its pad manipulator
// attached with the identity key map, the camera looking along +z and a run of 64 pad frames that
// the frames cycle through (stick sweeps, button presses and releases, mouse turns), so the move
// vector, the request bits, the buffered requests and the activity count all change. The first
// benchmark times Update alone; the second adds the character's network data sending the frame's
// player actions to a recording packet sink, with the character entering an attack and a dodge
// every 8 frames so messages are sent (the sink is emptied every 4096 frames). The evasion input
// is the real one (the game in play loads no player common row, so its window stays shut and the
// run's evasion presses ask for no roll), and so are the other detectors and the command resolver.
// The counter "frames_per_second" is the rate.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "BenchCheck.h"
#include "GameInPlayBench.h"

#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Input/AppPadState.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrKindOperatorStandIns.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkDataCtrl.h"
#include "Title/Source/Game/Character/Input/ChrPadManipulator.h"
#include "Title/Source/Game/World/Manager/PadKeyAssignTable.h"
#include "Title/Source/Game/World/Manager/PadOwnershipManager.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Fixtures/SpEffectStandInControl.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Fixtures/TestCamera.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"

namespace ChrPadManipulatorBench {

constexpr zk_int32 kFrames = 64;

// The run's pad states, one per frame, handed out in turn.
class PadRun : public ChrPadStateSource {
public:
    PadRun() {
        states.resize(kFrames);
        for (zk_int32 i = 0; i < kFrames; ++i) {
            AppPadState& pad = states[i];
            const zk_float32 angle = static_cast<zk_float32>(i) * 0.4f;
            pad.buttons = (i % 8 < 4) ? (1ull << 5) | (1ull << 17) : (1ull << 12);
            pad.pressed = (i % 8 == 0) ? (1ull << 5) | (1ull << 6) : (i % 8 == 4 ? (1ull << 12) : 0);
            pad.released = (i % 8 == 4) ? (1ull << 5) : 0;
            for (zk_float32& value : pad.floats) value = 0.0f;
            pad.floats[0] = 0.9f * std::cos(angle);
            pad.floats[1] = 0.9f * std::sin(angle);
            pad.floats[2] = 0.3f;
            pad.mouseDx = (i % 16) * 12 - 90;
            pad.mouseDy = 0;
        }
    }
    const AppPadState* GetPadState(zk_int32 index) override {
        (void)index;
        const AppPadState* state = &states[next];
        next = (next + 1) % kFrames;
        return state;
    }
    std::vector<AppPadState> states;
    zk_int32 next = 0;
};

// A player character in play with the pad as its owner's, the camera along +z, and its pad
// manipulator attached over the run; body(manipulator, character) runs the timing loop.
template <class Body>
void WithPad(benchmark::State& state, Body body) {
    GameInPlayBench::RunInPlay(state, [&state, &body](GameManagerImp* manager, GameFrameRecord& frame) {
        ZKKR::ZKAllocator* heap = GetGlobalHeapAllocator();
        CharacterCtrl* character = NewGameObject<CharacterCtrl>(heap, "CharacterCtrl", heap, 0u, 1u);
        ChrInitInfo info;
        info.type = 0;
        info.characterOperator = NewGameObject<ChrNullOperator>(heap, "ChrNullOperator");
        if (!character || !character->Initialize(info)) {
            state.SkipWithError("the character did not set up");
            return;
        }
        character->GetGaugeRecord()->stamina.value = 100.0f;
        character->GetStatusRecord()->requestCounters[2] = 1;
        manager->GetPadOwnershipManager()->SetOwner(character);
        ZKTest::UseTestCamera(manager->GetCameraManager());

        PadKeyAssignSet keys;
        for (zk_int32 i = 0; i < PadKeyAssignSet::kButtonCount; ++i) keys.buttons[i] = i;
        for (zk_int32 i = 0; i < PadKeyAssignSet::kAxisCount; ++i) keys.axes[i] = i;
        PadRun pads;
        ChrPadManipulator manipulator(heap);
        manipulator.SetPadStateSource(&pads);
        ChrPadAttachRecord record;
        record.character = character;
        record.keyMap = &keys;
        record.padIndex = 0;
        if (!manipulator.Attach(record)) {
            state.SkipWithError("the pad manipulator did not attach");
        } else {
            frame.frameTime = 1.0f / 30.0f;
            body(manipulator, character, frame);
            state.counters["frames_per_second"] =
                benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        }
        manipulator.Detach();
        character->PreDestroy();
        character->Finalize();
        DeleteGameObject(heap, character);
    });
}

void BM_PadManipulatorUpdate(benchmark::State& state) {
    WithPad(state,
            [&state](ChrPadManipulator& manipulator, CharacterCtrl* character, const GameFrameRecord& frame) {
                (void)character;
                // The stick of the run moves the character.
                for (zk_int32 i = 0; i < 8; ++i) manipulator.Update(frame);
                const Vector4& moved = manipulator.GetLastMoveVector();
                ZKBench::Require(moved.x != 0.0f || moved.z != 0.0f, "the pad run gives a move vector");
                for (auto _ : state) {
                    manipulator.Update(frame);
                    benchmark::DoNotOptimize(manipulator.GetRequestBits()[2]);
                }
            });
}
BENCHMARK(BM_PadManipulatorUpdate);

void BM_PadManipulatorUpdateAndSendPlayerActions(benchmark::State& state) {
    WithPad(state, [&state](ChrPadManipulator& manipulator, CharacterCtrl* character,
                            const GameFrameRecord& frame) {
        NetSessionTestSupport::NetSessionManagerFake packets;
        NetManagerRegistry registry;
        registry.sessionManager = &packets;
        SetNetManagerRegistry(&registry);
        ChrNetworkDataCtrl network;
        network.Attach(character);
        ChrMotionStateRecord* motion = character->GetMotionStateRecord();
        ChrStatusRecord* status = character->GetStatusRecord();
        zk_int32 n = 0;
        double sent = 0.0;
        auto step = [&] {
            const zk_int32 phase = n++ % 8;
            const bool attacking = phase < 4;
            motion->attackActiveWord = attacking ? 1 : 0;
            motion->nodeStates[kNodeSlotAttack] = phase == 0 ? (kNodeStateActive | kNodeStateFlag) : 0;
            motion->nodeStates[kNodeSlotDodge] = phase == 4 ? (kNodeStateActive | kNodeStateFlag) : 0;
            status->attackRequestKind = attacking ? 41 + (n / 8) % 8 : 0;
            manipulator.Update(frame);
            network.SendPlayerActions();
        };
        for (zk_int32 i = 0; i < 8; ++i) step();
        ZKBench::Require(!packets.sent.empty(), "eight frames of attacks and dodges send player actions");
        packets.sent.clear();
        n = 0;
        for (auto _ : state) {
            step();
            if ((n & 4095) == 0) {
                sent += static_cast<double>(packets.sent.size());
                packets.sent.clear();
            }
        }
        sent += static_cast<double>(packets.sent.size());
        state.counters["packets_per_frame"] = n > 0 ? sent / n : 0.0;
        network.Detach();
        SetNetManagerRegistry(nullptr);
    });
}
BENCHMARK(BM_PadManipulatorUpdateAndSendPlayerActions);

}  // namespace ChrPadManipulatorBench

/*
 * Turns a controller's judge status into the fixed 20-byte block of the judge event and evaluates
 * a prefab program with it. RunJudge finds the registry, creates a flow on the temporary heap,
 * packs the block, evaluates and destroys the flow again, so no state is kept between runs.
 */
#include "Title/Source/Game/StateAct/StateActJudge.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "Title/Source/Game/Prefab/AppPrefabSystem.h"
#include "Title/Source/Game/Prefab/PfEvaluationFlow.h"
#include "Title/Source/Game/Prefab/PrefabEvaluationContext.h"
#include "Title/Source/Game/World/GameWorld.h"

StateActJudgeBlock::StateActJudgeBlock(const StateActJudgeStatus& status) {
    // Clearing first gives bytes 17 to 19, which nothing below writes, a fixed value of zero.
    std::memset(bytes, 0, sizeof bytes);
    // The program reads the signal as a float, so it is converted before its bytes are copied: a
    // signal of 2 is stored as 2.0f, not as the integer's bit pattern.
    const zk_float32 signal = static_cast<zk_float32>(status.GetSignal());
    std::memcpy(bytes + 0, &signal, sizeof signal);
    bytes[4] = status.Has(StateActJudgeStatus::kFlag0) ? 1 : 0;
    bytes[5] = status.Has(StateActJudgeStatus::kFlag1) ? 1 : 0;
    bytes[6] = status.Has(StateActJudgeStatus::kFlag2) ? 1 : 0;
    bytes[7] = status.Has(StateActJudgeStatus::kLooped) ? 1 : 0;
    bytes[8] = status.Has(StateActJudgeStatus::kActionOver) ? 1 : 0;
    bytes[9] = 0;
    bytes[10] = status.Has(StateActJudgeStatus::kOperationBegun) ? 1 : 0;
    bytes[11] = status.Has(StateActJudgeStatus::kAnimationStopped) ? 1 : 0;
    std::memcpy(bytes + 12, &status.progress, sizeof status.progress);
    bytes[16] = status.Has(StateActJudgeStatus::kOperationEnded) ? 1 : 0;
}

StateActJudgeRunner::~StateActJudgeRunner() {}

const PrefabLib::PfEvaluationRegistry* StateActJudgeRunner::GetRegistry() {
    GameWorld* game = GetGameWorld();
    const AppPrefabSystem* prefabs = game != nullptr ? game->GetAppPrefabSystem() : nullptr;
    return prefabs != nullptr ? &prefabs->GetRegistry() : nullptr;
}

bool StateActJudgeRunner::RunJudge(const PrefabLib::PfPrefabChunk& program, const StateActJudgeStatus& status,
                                   PrefabActionHandler* handler) {
    const PrefabLib::PfEvaluationRegistry* registry = GetRegistry();
    if (registry == nullptr) return false;
    // The flow lives for this call only: it goes back with the temporary heap's rewind.
    ZKKR::ZKTemporaryHeap scope;
    PrefabLib::PfEvaluationFlow* flow =
        PrefabLib::CreateEvaluationFlow(program, ZKKR::GetTemporaryAllocator(), registry);
    if (flow == nullptr) return false;
    PrefabEvaluationContext context;
    context.handler = handler;
    context.hasPosition = false;
    context.parameter = 1.0f;
    const StateActJudgeBlock block(status);
    const bool ran = flow->Evaluate(context, StateActJudgeBlock::kEventId, block.bytes, StateActJudgeBlock::kSize);
    // This has to happen while scope is still alive, because its rewind takes back the memory the
    // flow occupies. The result is held in ran so that a refused evaluation reaches this line too.
    PrefabLib::DestroyEvaluationFlow(flow);
    return ran;
}

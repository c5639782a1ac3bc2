// One frame of a full character table: 80 characters built by their set-up over the recording
// component stand-ins (call log off), each stepped through the manager's per-frame operations in
// the manager's order (control, the motion task's steps, after-motion, movement, effects,
// transform). Half of them run a timed time factor, so the scaling path is taken both ways. What
// is timed is the character's own dispatch over its components; the stand-ins do next to nothing.
// The counter "characters_per_second" is the rate.
#include <benchmark/benchmark.h>

#include "BenchCheck.h"

#include <vector>

#include "GameInPlayBench.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Platform/Havok/HavokTesting.h"
#include "Title/Source/Game/Character/Operator/ChrKindOperatorStandIns.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/WorldModule.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/Regulation/WordCheckerHolder.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"

namespace CharacterFrameBench {

constexpr zk_uint32 kCharacters = CharacterManager::kSlotCount;

struct Table {
    std::vector<CharacterCtrl*> characters;
    CharacterResourceEntry entry;

    bool Build(GameWorld* game) {
        CharacterManager* manager = game->GetCharacterManager();
        ZKKR::ZKAllocator* heap = GetGlobalHeapAllocator();
        if (!manager) return false;
        for (zk_uint32 slot = 0; slot < kCharacters; ++slot) {
            CharacterCtrl* character =
                NewGameObject<CharacterCtrl>(heap, "CharacterCtrl", heap, &entry, slot, manager->GetNextSerial());
            if (!character) return false;
            characters.push_back(character);
            ChrInitInfo info;
            // Plain enemies and non-player characters, all with body effects.
            info.type = slot % 2 == 0 ? 14 : 10;
            info.position = {static_cast<zk_float32>(slot), 0.0f, 0.0f, 1.0f};
            info.characterOperator = NewGameObject<ChrNullOperator>(heap, "ChrNullOperator");
            if (!character->Initialize(info)) return false;
            manager->RegisterCharacter(character);
            if (slot % 2 == 0) character->SetTimedFactor(0.5f, 1.0e9f);
        }
        return true;
    }
    void Release(GameWorld* game) {
        CharacterManager* manager = game->GetCharacterManager();
        // The manager holds them: giving up the registration finalises and destroys each.
        for (CharacterCtrl* character : characters) manager->UnregisterCharacter(character);
        characters.clear();
    }
};

void StepFrame(Table& table, const GameFrameRecord& frame) {
    for (CharacterCtrl* character : table.characters) benchmark::DoNotOptimize(character->UpdateControl(frame));
    for (CharacterCtrl* character : table.characters) {
        character->UpdateMotion(frame, nullptr);
        while (!character->IsMotionStepDone()) character->StepMotion(frame);
        character->ApplyMotion(frame);
    }
    for (CharacterCtrl* character : table.characters) benchmark::DoNotOptimize(character->UpdateAfterMotion(frame));
    for (CharacterCtrl* character : table.characters) character->UpdateMovement(frame);
    for (CharacterCtrl* character : table.characters) character->UpdateEffects(frame);
    for (CharacterCtrl* character : table.characters) character->UpdateTransform(frame);
}

void BM_CharacterFrame80(benchmark::State& state) {
    GameInPlayBench::RunInPlay(state, [&state](GameManagerImp* manager, GameFrameRecord& frame) {
        Table table;
        frame.frameTime = 1.0f / 30.0f;
        if (!table.Build(manager)) {
            state.SkipWithError("a character did not set up");
        } else {
            StepFrame(table, frame);
            ZKBench::Require(manager->GetCharacterManager()->GetRegisteredCount() == kCharacters,
                             "every character set up and still registered after a frame");
            for (auto _ : state) StepFrame(table, frame);
            state.counters["characters_per_second"] =
                benchmark::Counter(kCharacters, benchmark::Counter::kIsIterationInvariantRate);
        }
        table.Release(manager);
    });
}
BENCHMARK(BM_CharacterFrame80)->Unit(benchmark::kMicrosecond);

}  // namespace CharacterFrameBench

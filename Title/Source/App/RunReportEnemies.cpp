// The run report's enemy fields: the characters the character manager holds that are not player
// bodied (the generated enemies), the first one's hit points and position, and the characters the
// enemy generators created; read at the frame limit, while play goes on.
#include "Title/Source/App/RunReportSamplers.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace RunReportSamplers {

void SampleEnemies(RunReport::Phase phase) {
    // The enemies as play left them at the frame limit: the shutdown removes them.
    if (phase != RunReport::Phase::AfterLastFrame) return;
    GameWorld* game = GetGameWorld();
    if (game == nullptr) return;
    if (const CharacterManager* characters = game->GetCharacterManager()) {
        long long enemies = 0;
        const CharacterCtrlBase* first = nullptr;
        const ZKUT::PODVector<CharacterCtrlBase*>& active = characters->GetActiveList();
        for (zk_size_t i = 0; i < active.size(); ++i) {
            const CharacterCtrlBase* character = active[i];
            if (character == nullptr || ChrType::IsPlayerClass(character->GetChrType())) continue;
            if (first == nullptr) first = character;
            ++enemies;
        }
        RunReport::SetInt("enemies", enemies);
        if (first != nullptr) {
            RunReport::SetInt("enemyHitPoints", first->GetVitalValue());
            Vector4 position{};
            first->GetPosition(&position);
            RunReport::SetStrings("enemyPosition",
                                  RunReportFrame::Position(position.x, position.y, position.z));
        }
    }
    if (const EnemyGeneratorManager* generators = game->GetEnemyGeneratorManager())
        RunReport::SetInt("generatorCreated", generators->GetCreatedCount());
}

}  // namespace RunReportSamplers

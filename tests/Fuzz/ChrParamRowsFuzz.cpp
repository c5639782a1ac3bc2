// Offers arbitrary bytes to the character manager as every character parameter table (main,
// enemy, common, move, mode, ground-material and landing-effect rows), then builds characters from
// the ids the table holds (and a few it may not), of several types and modes, and steps each
// through one frame before releasing it. A kept table's rows must hold the bytes the character
// code reads; a refused table gives the characters no rows; nothing reads outside the image.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "FuzzGameInPlay.h"
#include "Platform/Havok/HavokTesting.h"
#include "Title/Source/App/AppLog.h"
#include "Title/Source/App/GameManagerImp.h"
#include "Title/Source/App/GameWorldStandIns.h"
#include "Title/Source/Game/Character/CharacterCtrl.h"
#include "Title/Source/Game/Character/CharacterModule.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Physics/PXUserData.h"
#include "Title/Source/Game/World/WorldModule.h"

namespace ChrParamRowsFuzzDetail {

// The game every input shares.
inline GameManagerImp* Game() {
    return FuzzGameInPlay::Game();
}

const CharacterManager::ParamTableKind kKinds[] = {
    CharacterManager::kChrParam,           CharacterManager::kEnemyParam,
    CharacterManager::kChrCommonParam,     CharacterManager::kEnemyCommonParam,
    CharacterManager::kChrMoveParam,       CharacterManager::kEnemyMoveParam,
    CharacterManager::kChrModeParam,       CharacterManager::kGroundMaterialParam,
    CharacterManager::kChrLandingEffectParam,
};

}  // namespace ChrParamRowsFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    GameManagerImp* game = ChrParamRowsFuzzDetail::Game();
    CharacterManager* characters = game->GetCharacterManager();
    ZKKR::ZKAllocator* heap = GetGlobalHeapAllocator();
    const std::vector<std::uint8_t> image(data, data + size);

    std::vector<zk_int32> ids = {1, 5, 999, 1000, 999999, 1000000, -1};
    const ParamTable table(image.data(), image.size());
    if (ParamTable::CheckImage(image.data(), image.size())) {
        for (zk_int32 i = 0; i < table.GetRowCount() && i < 8; ++i) {
            const ParamRowView row = table.GetRow(i);
            if (!row.IsEmpty()) ids.push_back(static_cast<zk_int32>(row.id));
        }
    }
    for (CharacterManager::ParamTableKind kind : ChrParamRowsFuzzDetail::kKinds) {
        const bool kept = characters->SetParamTable(kind, image.data(), image.size());
        // A kept table's every row holds the bytes read at fixed offsets.
        for (zk_int32 id : ids) {
            const auto* row = static_cast<const std::uint8_t*>(characters->FindParamRow(kind, id));
            if (row == nullptr) continue;
            if (!kept) std::abort();
            if (row < image.data() || row + CharacterManager::GetRequiredRowSize(kind) > image.data() + image.size())
                std::abort();
        }
    }

    const zk_int8 types[] = {1, 8, 14, 3};
    const zk_uint8 modes[] = {0, 5};
    ChrResourceEntry entry;
    GameFrameRecord frame;
    frame.frameTime = 1.0f / 30.0f;
    zk_uint32 n = 0;
    for (zk_int32 id : ids) {
        ChrInitInfo info;
        info.paramId = id;
        info.type = types[n % 4];
        info.mode = modes[(n / 4) % 2];
        info.classValue = static_cast<zk_uint8>(n * 37);
        ++n;
        CharacterCtrl* character = NewGameObject<CharacterCtrl>(heap, "CharacterCtrl", heap, &entry, 3, 1);
        if (character == nullptr) std::abort();
        // A body standing on ground whose material is the id, so the action control's update
        // reads the ground-material row too.
        ChrPhysicsProxy proxy;
        proxy.groundEntity = character;
        proxy.materialIndex = id >= 0 ? id : 0;
        proxy.standing = 1;
        if (character->Initialize(info)) {
            if (character->GetPhysicsCtrl()) character->GetPhysicsCtrl()->proxy = &proxy;
            character->UpdateControl(frame);
            character->UpdateMotion(frame, nullptr);
            for (zk_int32 steps = 0; steps < 4 && !character->IsMotionStepDone(); ++steps) character->StepMotion(frame);
            character->ApplyMotion(frame);
            character->UpdateAfterMotion(frame);
            character->UpdateMovement(frame);
            character->UpdateEffects(frame);
            character->UpdateTransform(frame);
            Vector4 centre;
            character->GetCenterPosition(&centre);
            character->PreDestroy();
            if (character->GetPhysicsCtrl()) character->GetPhysicsCtrl()->proxy = nullptr;
        }
        character->Finalize();
        DeleteGameObject(heap, character);
    }
    for (CharacterManager::ParamTableKind kind : ChrParamRowsFuzzDetail::kKinds) characters->SetParamTable(kind, nullptr, 0);
    return 0;
}

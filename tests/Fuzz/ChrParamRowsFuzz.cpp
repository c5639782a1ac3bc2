// Offers arbitrary bytes to the character manager as every character parameter table the
// character reads at fixed offsets (main, enemy, common, move, ground-material and foot-effect rows
// through the manager's parameter files; the mode rows of the stand-in tables) and to the
// attack-hit manager as every damage table, then builds characters from the ids the table holds (and a few
// it may not), of several types and modes, steps each through one frame and hands it a hit of
// every result type with the id as its attack before releasing it. A kept table's rows must hold
// the bytes the character code reads; a refused table gives the characters no rows; nothing reads
// outside the image.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Fixtures/DamageParamWriter.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Fuzz/ChrParamFuzzRows.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Fuzz/FuzzWorldSettle.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Game/Character/Action/ChrRoutineStandInControl.h"
#include "Title/Source/Game/Character/Action/ChrRoutineStandIns.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/Ai/AiManager.h"

namespace ChrParamRowsFuzzDetail {

// The game every input shares.
GameManagerImp* Game() {
    static GameManagerImp* game = FuzzGameInPlay::Start();
    return game;
}

const ChrParamSlot kSlots[] = {
    ChrParamSlot::ChrParam,
    ChrParamSlot::EnemyParam,
    ChrParamSlot::ChrCommonParam,
    ChrParamSlot::EnemyCommonParam,
    ChrParamSlot::ChrMoveParam,
    ChrParamSlot::EnemyMoveParam,
    ChrParamSlot::GroundMaterialParam,
    ChrParamSlot::FootEffectSfxParam,
};
const ChrStandInTables::Kind kStandInKinds[] = {ChrStandInTables::kChrModeParam};

// Aborts unless a row found is inside the image with the bytes its table's readers take.
void CheckRow(const void* found, const std::vector<std::uint8_t>& image, zk_size_t need) {
    const auto* row = static_cast<const std::uint8_t*>(found);
    if (row == nullptr) return;
    if (row < image.data() || row + need > image.data() + image.size()) std::abort();
}

const zk_int32 kDamageTables[] = {
    DamageParamContainer::kPlayerDamageParam,
    DamageParamContainer::kEnemyDamageParam,
    DamageParamContainer::kSystemDamageParam,
    DamageParamContainer::kDamageCtrlParam,
};

// The damage tables reach the attack-hit manager through its resources, as the game loads them.
ZKTest::DamageTableLoader& DamageTables() {
    static ZKTest::DamageTableLoader* loader = [] {
        auto* l = new ZKTest::DamageTableLoader();
        l->Attach(Game()->GetAttackHitManager());
        return l;
    }();
    return *loader;
}

}  // namespace ChrParamRowsFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    GameManagerImp* game = ChrParamRowsFuzzDetail::Game();
    CharacterManager* characters = game->GetCharacterManager();
    ZKKR::ZKAllocator* heap = GetGlobalHeapAllocator();
    const std::vector<std::uint8_t> image(data, data + size);
    // The stand-ins' records of effects, sounds, delivered hits and damage notices would grow
    // from input to input.
    ResetChrActionRoutineLog();

    const std::vector<zk_int32> ids = ChrParamFuzzRows::IdsToBuild(image);
    namespace detail = ChrParamRowsFuzzDetail;
    // One installer for the process: loading the manager's 82 files is the setup, not the input.
    // Nothing holds a row of the last input's tables any more.
    static ChrParamTableTestSupport::ChrParamTableInstaller* installer =
        new ChrParamTableTestSupport::ChrParamTableInstaller(characters);
    ChrParamTableTestSupport::ChrParamTableInstaller& tables = *installer;
    tables.ForgetReplaced();
    for (ChrParamSlot slot : detail::kSlots)
        ChrParamFuzzRows::InstallChecked(tables, characters, slot, image, ids);
    for (ChrStandInTables::Kind kind : detail::kStandInKinds) {
        const bool kept = GetChrStandInTables().SetTable(kind, image.data(), image.size());
        for (zk_int32 id : ids) {
            const void* row = GetChrStandInTables().FindRow(kind, id);
            if (row != nullptr && !kept) std::abort();
            detail::CheckRow(row, image, ChrStandInTables::GetRequiredRowSize(kind));
        }
    }

    const DamageParamContainer& damage = game->GetAttackHitManager()->GetDamageParams();
    for (zk_int32 index : ChrParamRowsFuzzDetail::kDamageTables) {
        ChrParamRowsFuzzDetail::DamageTables().DeliverImage(index, image);
        // Every row the container answers lies inside its table's bytes with the checked size.
        const ParamFileResourceObject* resource = damage.GetResource(index);
        const auto* held =
            resource ? static_cast<const std::uint8_t*>(resource->GetMemory().GetData()) : nullptr;
        const zk_size_t heldSize = held ? resource->GetMemory().GetSize() : 0;
        for (zk_int32 id : ids) {
            const auto* row =
                static_cast<const std::uint8_t*>(damage.FindRow(index, static_cast<zk_uint32>(id)));
            if (row == nullptr) continue;
            if (held == nullptr || row < held ||
                row + DamageParamContainer::GetRequiredRowSize(index) > held + heldSize)
                std::abort();
        }
    }

    const zk_int8 types[] = {1, 8, 14, 3};
    const zk_uint8 modes[] = {0, 5};
    CharacterResourceEntry entry;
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
        CharacterCtrl* character =
            NewGameObject<CharacterCtrl>(heap, "CharacterCtrl", heap, &entry, 3, characters->GetNextSerial());
        if (character == nullptr) std::abort();
        // A body standing on ground whose material is the id, so the action control's update
        // reads the ground-material row too.
        ChrPhysicalProxy proxy(character);
        ChrProxyTestMapArea area(game->GetMapManager(), 1);
        MapEntity floor;
        ChrPhysicalProxyTestAccess::SetFloorPart(proxy, area.Add(floor), id >= 0 ? id : 0);
        ChrPhysicalProxyTestAccess::SetGrounded(proxy, true);
        if (character->Initialize(info)) {
            // Registered, so the hits below resolve their owner to the character (players,
            // phantoms and ghosts through a player slot).
            const bool registered =
                characters->RegisterCharacter(character) ||
                characters->RegisterPlayerSlot(character, characters->FindFreePlayerSlot());
            if (character->GetPhysicsCtrl()) character->GetPhysicsCtrl()->PlaceProxy(&proxy);
            character->UpdateControl(frame);
            character->UpdateMotion(frame, nullptr);
            for (zk_int32 steps = 0; steps < 4 && !character->IsMotionStepDone(); ++steps)
                character->StepMotion(frame);
            character->ApplyMotion(frame);
            character->UpdateAfterMotion(frame);
            character->UpdateMovement(frame);
            character->UpdateEffects(frame);
            character->UpdateTransform(frame);
            Vector4 centre;
            character->GetCenterPosition(&centre);
            // A hit of the id's attack with every result type reads its damage and control rows.
            if (CharacterActionCtrl* action = character->GetActionCtrl()) {
                HitDamageInfo hit;
                hit.record.desc.damageParamId = id;
                hit.record.desc.owner = GameEntityHandle::FromCharacter(character);
                for (zk_int32 type = 1; type <= 5; ++type) {
                    HitDamageResult result;
                    result.actionType = type;
                    result.hasFlag = 1;
                    action->OnApplyHit(&hit, character, &result);
                }
            }
            character->PreDestroy();
            if (character->GetPhysicsCtrl()) character->GetPhysicsCtrl()->PlaceProxy(nullptr);
            if (registered) {
                // The manager holds the character: its deletion (outside an update, at once)
                // destroys it and frees its slots.
                characters->DeleteCharacter(character);
                characters->ProcessPendingDeletes();
                continue;
            }
        }
        character->Finalize();
        DeleteGameObject(heap, character);
    }
    GetChrStandInTables().Clear();
    for (zk_int32 index : ChrParamRowsFuzzDetail::kDamageTables)
        ChrParamRowsFuzzDetail::DamageTables().DeliverImage(index, {});
    // The characters are gone: their targets and winds go as a frame's update would take them.
    FuzzWorldSettle::Settle(game);
    return 0;
}

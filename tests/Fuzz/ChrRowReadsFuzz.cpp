// Offers arbitrary bytes as every table whose rows the character's derived values read at fixed
// offsets (the character, common and move rows of players and enemies, FallingParam,
// ChrEquipLoadParam, NpcPlayerStatusParam and the damage container's DamageAdjustParam), then
// builds characters from the ids the table holds (and a few it may not) and asks their
// game-parameter calculator, its AI-player variant and the gravity control for every value they
// derive; every motion sub-component, bound to a network that carries its names, is stepped over
// those characters and over characters of its test world that take the same rows, through the
// records and requests that make it read them (dodges and steps, a damage's rotation, the ladder,
// a landing). A kept table's rows hold the bytes their readers take; a refused table gives no
// rows; nothing reads outside the image (the images live in their own blocks, so the sanitizers
// see a read past one).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Fixtures/DamageParamWriter.h"
#include "Fuzz/ChrParamFuzzRows.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Fuzz/FuzzWorldSettle.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Platform/Havok/HavokTesting.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Character/Motion/MotionSubWorld.h"
#include "Title/Source/Game/Character/Operator/ChrKindOperatorStandIns.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Physics/ChrGravityCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/WorldModule.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"

namespace ChrRowReadsFuzzDetail {

// The game every input shares.
GameManagerImp* Game() {
    static GameManagerImp* game = FuzzGameInPlay::Start();
    return game;
}

const ChrParamSlot kSlots[] = {
    ChrParamSlot::ChrParam,         ChrParamSlot::EnemyParam,        ChrParamSlot::ChrCommonParam,
    ChrParamSlot::EnemyCommonParam, ChrParamSlot::ChrMoveParam,      ChrParamSlot::EnemyMoveParam,
    ChrParamSlot::FallingParam,     ChrParamSlot::ChrEquipLoadParam, ChrParamSlot::NpcPlayerStatusParam,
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

// Keeps the results alive so that no read is optimised away.
volatile zk_float32 g_sink = 0.0f;

void Sink(zk_float32 value) {
    g_sink = g_sink + value;
}
void Sink(const Vector4& v) {
    g_sink = g_sink + v.x + v.y + v.z + v.w;
}

// Every value the calculator derives, for the character and against the other character.
void AskEverything(const ChrGameParamCalculator& c, CharacterCtrl* character, CharacterCtrl* other,
                   const void* equipLoadRows[2]) {
    const Vector4 direction = {0.3f, 0.0f, -0.9f, 0.0f};
    const Vector4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
    Sink(c.GetSignedYawTo(direction));
    Sink(c.GetHpRatioRate());
    Sink(static_cast<zk_float32>(c.GetLoadClass()));
    ChrLackOfStatsRequest request;
    request.id = 19;
    request.a = 1.0f;
    Sink(c.GetLackOfStatsFactorUp(request));
    Sink(c.GetLackOfStatsFactorDownById(18, 2.0f));
    Sink(c.GetFallValue());
    for (zk_float32 height : {0.0f, 3.0f, 12.0f, 40.0f, 9999.9f}) {
        Sink(static_cast<zk_float32>(c.GetFallDamage(height)));
        Sink(c.IsHeavyFall(height) ? 1.0f : 0.0f);
    }
    Sink(c.GetGravityRate());
    Sink(static_cast<zk_float32>(c.GetFallDamageBase()));
    Sink(c.GetImpulseForwardA(direction, 1.0f));
    Sink(c.GetImpulseForwardB(zero, 1.0f));
    Sink(c.GetImpulseBackA(zero, 1.0f));
    Sink(c.GetImpulseBackB(zero, 1.0f));
    Sink(c.GetJumpVerticalSpeed());
    Sink(c.GetJumpVerticalSpeedB());
    Sink(c.GetJumpValueC());
    Sink(c.GetJumpGravityRate());
    Sink(c.GetJumpGravityRateB());
    Sink(c.GetJumpRate());
    Sink(c.GetDodgeRateA(1.0f));
    Sink(c.GetDodgeRateB(1.0f));
    Sink(c.ApplyCommonReduction(5.0f));
    Sink(c.GetRandomAdjust());
    Sink(c.GetMultiplayAdjust(other));
    Sink(c.GetLevelAdjust(other));
    Sink(c.GetKindAdjust(other));
    Sink(c.GetPlayerStateAdjust(other));
    for (zk_int32 i = -1; i <= 7; ++i) Sink(c.GetAdjustByIndex(i));
    zk_float32 block[kChrDamageTypeCount];
    c.GetDefenceBlock(block, 0);
    c.GetCutRateBlock(block);
    c.GetAttackBlock(block, 0);
    for (zk_float32 value : block) Sink(value);
    Sink(c.GetCharacterRate(0));
    Sink(c.GetCommonRate());
    Sink(c.GetEffectBase());
    Sink(c.GetJumpVelocityNormal());
    Sink(c.GetJumpVelocitySecond());
    zk_float32 factors[6];
    c.GetHitReactionParamsA(factors, character);
    c.GetHitReactionParamsB(factors, other);
    for (zk_float32 value : factors) Sink(value);
    for (zk_float32 ratio : {0.0f, 0.3f, 0.7f, 1.2f})
        Sink(ChrGameParamCalculator::EvaluateLoadCurve(ratio, equipLoadRows[0], equipLoadRows[1], 1.0f));
}

// One network carrying every member's names, made once.
MorphemeMotionCtrl* MotionNetwork() {
    static MotionSubTestSupport::SubWorld* world = new MotionSubTestSupport::SubWorld();
    static MorphemeMotionCtrl* network = world->Make().release();
    if (network == nullptr) std::abort();
    return network;
}

// Every motion sub-component bound to the character and stepped through a plain frame, then a
// dodge, a step, a ladder climb and slide (dashing) with a damage waiting and alternating landing
// types. With the test world's fake action control, the character also falls onto a pending
// landing and holds a rope, and every status flag and node is set, the nodes every other frame in
// transition.
void StepMotionMembers(CharacterCtrl* character, MotionSubTestSupport::FakeActionCtrl* fake) {
    MorphemeMotionCtrl* network = MotionNetwork();
    MotionSubTestSupport::MotionMemberSet members(network->GetAllocator());
    members.Bind(character, network);
    if (fake != nullptr) {
        fake->hasFall = true;
        fake->hasRope = true;
        fake->fall.landingPending = 1;
        fake->fall.fallHeight = 30.0f;
    }
    ChrStatusRecord* status = character->GetStatusRecord();
    ChrMotionStateRecord* motion = character->GetMotionStateRecord();
    const zk_int32 actions[] = {0, 3, 2, 12, 13};
    for (zk_uint32 frame = 0; frame < 5; ++frame) {
        if (frame > 0) {
            status->actionKind = actions[frame];
            status->dodgeKind = 2;
            status->stepKind = 2;
            status->movementKind = actions[frame] >= 12 ? 4 : 0;
            status->landingType = frame % 2 == 0 ? 4 : 3;
            status->SetStatusFlag(ChrStatusFlag::Damage, true);
            if (fake != nullptr) {
                for (zk_uint32& word : status->statusFlags) word = 0xFFFFFFFFu;
                for (zk_uint8& state : motion->nodeStates) state = frame % 2 == 0 ? 0x03 : 0x0B;
            }
        }
        members.Update(1.0f / 30.0f);
    }
    members.Unbind();
}

// A character of the members' test world with the rows of the id, through the frames above.
void StepTestWorldCharacter(zk_int32 id) {
    MotionSubTestSupport::SubCharacter chr;
    chr.LoadParamRows(id);
    chr.GetGaugeRecord()->hitPoints = 40;
    chr.GetGaugeRecord()->baseMaxHitPoints = 100;
    StepMotionMembers(&chr, &chr.action);
}

}  // namespace ChrRowReadsFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace detail = ChrRowReadsFuzzDetail;
    if (size > (1u << 20)) return 0;
    GameManagerImp* game = detail::Game();
    CharacterManager* characters = game->GetCharacterManager();
    ZKKR::ZKAllocator* heap = GetGlobalHeapAllocator();
    const std::vector<std::uint8_t> image(data, data + size);

    const std::vector<zk_int32> ids = ChrParamFuzzRows::IdsToBuild(image);
    // One installer for the process: loading the manager's 82 files is the setup, not the input.
    // Nothing holds a row of the last input's tables any more.
    static ChrParamTableTestSupport::ChrParamTableInstaller* installer =
        new ChrParamTableTestSupport::ChrParamTableInstaller(characters);
    ChrParamTableTestSupport::ChrParamTableInstaller& tables = *installer;
    tables.ForgetReplaced();
    for (ChrParamSlot slot : detail::kSlots)
        ChrParamFuzzRows::InstallChecked(tables, characters, slot, image, ids);
    detail::DamageTables().DeliverImage(DamageParamContainer::kDamageAdjustParam, image);
    const DamageParamContainer& damage = game->GetAttackHitManager()->GetDamageParams();
    if (const auto* adjust =
            static_cast<const std::uint8_t*>(damage.GetFirstRow(DamageParamContainer::kDamageAdjustParam))) {
        const ParamFileResourceObject* resource =
            damage.GetResource(DamageParamContainer::kDamageAdjustParam);
        const auto* held =
            resource ? static_cast<const std::uint8_t*>(resource->GetMemory().GetData()) : nullptr;
        if (held == nullptr || adjust < held ||
            adjust + DamageParamContainer::kDamageAdjustRowSize > held + resource->GetMemory().GetSize())
            std::abort();
    }

    CharacterResourceEntry entry;
    ChrManipulator manipulator(heap);
    const void* equipLoadRows[2] = {characters->GetChrEquipLoadParam(1), nullptr};
    const zk_int8 types[] = {1, 6, 14, 8};
    std::vector<CharacterCtrl*> built;
    zk_uint32 n = 0;
    for (zk_int32 id : ids) {
        ChrInitInfo info;
        info.paramId = id;
        info.characterOperator = NewGameObject<ChrNullOperator>(heap, "ChrNullOperator");
        info.type = types[n % 4];
        info.vitalsLevel = static_cast<zk_uint8>(n % 11);
        ++n;
        CharacterCtrl* character = NewGameObject<CharacterCtrl>(heap, "CharacterCtrl", heap, &entry, 3, 1u);
        if (character == nullptr) std::abort();
        if (!character->Initialize(info)) {
            character->Finalize();
            DeleteGameObject(heap, character);
            continue;
        }
        built.push_back(character);
    }
    for (zk_uint32 i = 0; i < built.size(); ++i) {
        CharacterCtrl* character = built[i];
        CharacterCtrl* other = built[(i + 1) % built.size()];
        equipLoadRows[1] = characters->GetChrEquipLoadParam(ids[i % ids.size()]);
        if (const ChrGameParamCalculator* calculator = character->GetGameParamCalculator())
            detail::AskEverything(*calculator, character, other, equipLoadRows);
        AiPlayerGameParamCalculator aiPlayer(character);
        aiPlayer.Initialize();
        detail::AskEverything(aiPlayer, character, other, equipLoadRows);
        // The gravity control over two frames, the second with the jump node active.
        if (ChrGravityCtrl* gravity = character->GetGravityCtrl()) {
            ChrManipulator* own = character->GetOperator()->GetManipulator();
            manipulator.Attach(character);
            manipulator.SetBit3(ChrGravityCtrl::kGravityOffRequestBit, true);
            character->GetOperator()->SetManipulator(&manipulator);
            gravity->Update();
            character->GetMotionStateRecord()->nodeStates[kNodeSlotJump] = kNodeStateActive;
            character->GetStatusRecord()->jumpKind = static_cast<zk_int32>(4 + i % 2);
            gravity->Update();
            character->GetOperator()->SetManipulator(own);
            manipulator.Detach();
        }
        detail::StepMotionMembers(character, nullptr);
    }
    // The members' test world over the rows of the first ids.
    for (zk_uint32 i = 0; i < ids.size() && i < 10; ++i) detail::StepTestWorldCharacter(ids[i]);
    for (CharacterCtrl* character : built) {
        character->PreDestroy();
        character->Finalize();
        DeleteGameObject(heap, character);
    }
    detail::DamageTables().DeliverImage(DamageParamContainer::kDamageAdjustParam, {});
    // The characters are gone: their targets and winds go as a frame's update would take them.
    FuzzWorldSettle::Settle(game);
    return 0;
}

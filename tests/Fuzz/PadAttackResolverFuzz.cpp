// Offers arbitrary bytes as a pad attack: the character's holding style, status and animation
// states, four frames of logical input, and its weapon, weapon-type, action-category, motion and
// spell rows, each of any length (see Fixtures/PadAttackResolverInput.h). The rows go into the
// character manager's tables as the loader hands them over (a table whose rows are too short for
// its readers is refused whole), the fixed weapons take the weapon row too, and the resolver runs
// the frames and the casts of both hands. Every command must stay inside its fields' ranges;
// nothing reads outside the tables' images.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/PadAttackResolverInput.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Fixtures/TestCamera.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Input/ChrLogicalInput.h"
#include "Title/Source/Game/Character/Input/PadAttackCommandResolver.h"
#include "Title/Source/Game/Character/Operator/ChrKindOperatorStandIns.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace PadAttackResolverFuzzDetail {

using Input = ZKTest::PadAttackResolverInput;

constexpr zk_int32 kWeaponId = 100;
constexpr zk_int32 kTypeId = 10;
constexpr zk_int32 kCategoryId = 20;
constexpr zk_int32 kSpellId = 900;
constexpr zk_int32 kArrowId = 2000;

// The game, the tables' installer and one armed character, kept for the whole run.
struct World {
    World() {
        game = FuzzGameInPlay::Start();
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(game->GetCharacterManager());
        ZKKR::ZKAllocator* heap = GetGlobalHeapAllocator();
        character = NewGameObject<CharacterCtrl>(heap, "FuzzCharacter", heap, 0u, 1u);
        ChrInitInfo info;
        info.type = 14;
        info.paramId = -1;
        info.characterOperator = NewGameObject<ChrNullOperator>(heap, "ChrNullOperator");
        if (character == nullptr || !character->Initialize(info)) std::abort();
        equip.SetWeapon(0, 0, kWeaponId);
        equip.SetWeapon(1, 0, kWeaponId);
        character->SetEquipData(&equip);
        ZKTest::UseTestCamera(game->GetCameraManager());
        // The flick detector's values: a short window and rest, so pushes can flick.
        const zk_uint32 window = 4;
        ZKTest::ChrParamRow common(0, ZKTest::kPlayerCommonRowSize);
        common.F32(104, 0.5f).Put(108, &window, 4).F32(112, 0.5f).F32(116, 0.0f).F32(120, 3.5f);
        Install(ChrParamSlot::PlayerCommonParam, {common});
    }
    void Install(ChrParamSlot slot, const std::vector<ZKTest::ChrParamRow>& rows) {
        tables->Install(slot, ZKTest::WriteChrParamTable(rows));
    }
    GameManagerImp* game = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    EquipData equip;
    CharacterCtrl* character = nullptr;
};

World& Get() {
    static World* world = new World();
    return *world;
}

ZKTest::ChrParamRow Row(zk_int32 id, const ZKTest::Bytes& bytes) {
    ZKTest::ChrParamRow row(static_cast<zk_uint32>(id), static_cast<zk_uint32>(bytes.size()));
    row.data = bytes;
    return row;
}

void Check(const AttackCommand& command) {
    if (command.hand > 1 || command.button > 4 || command.kind > 25 || command.style > 6 ||
        command.fixedWeapon > 1)
        std::abort();
}

void Check(const CastCommand& cast) {
    if (cast.castKind > 11 || cast.castKind == 10 || cast.multiplicity > 2 || cast.hand > 1) std::abort();
}

}  // namespace PadAttackResolverFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace PadAttackResolverFuzzDetail;
    if (size < Input::kHeadSize || size > (1u << 20)) return 0;
    World& world = Get();
    // The tables the last input replaced go: the equipment takes its rows again below, and nothing
    // else holds a row of them. Kept, every input would end holding more than it began with.
    world.tables->ForgetReplaced();
    std::vector<ZKTest::Bytes> rows(Input::kRowCount);
    std::size_t at = Input::kHeadSize;
    for (zk_uint32 i = 0; i < Input::kRowCount && size - at >= 2; ++i) {
        std::size_t length = static_cast<std::size_t>(data[at]) | static_cast<std::size_t>(data[at + 1]) << 8;
        at += 2;
        if (length > size - at) length = size - at;
        rows[i].assign(data + at, data + at + length);
        at += length;
    }

    // The weapon names the offered type and action-category rows where it is long enough; the
    // motion table answers the first ids the action-category row names.
    ZKTest::Bytes weapon = rows[Input::kWeapon];
    if (weapon.size() >= 20) {
        std::memcpy(weapon.data() + 12, &kCategoryId, 4);
        std::memcpy(weapon.data() + 16, &kTypeId, 4);
    }
    std::vector<ZKTest::ChrParamRow> motions;
    const ZKTest::Bytes& category = rows[Input::kActionCategory];
    for (std::size_t word = 0; word + 4 <= category.size() && motions.size() < 8; word += 4) {
        zk_int32 id;
        std::memcpy(&id, category.data() + word, 4);
        bool present = false;
        for (const ZKTest::ChrParamRow& row : motions) present = present || static_cast<zk_int32>(row.id) == id;
        if (!present && id >= 0) motions.push_back(Row(id, rows[Input::kMotion]));
    }
    std::vector<ZKTest::ChrParamRow> weapons;
    for (zk_int32 id : {kWeaponId, PadAttackCommandResolver::kFixedWeaponHand0, PadAttackCommandResolver::kFixedWeaponHand1})
        weapons.push_back(Row(id, weapon));
    world.Install(ChrParamSlot::WeaponParam, weapons);
    world.Install(ChrParamSlot::WeaponTypeParam, {Row(kTypeId, rows[Input::kWeaponType])});
    world.Install(ChrParamSlot::WeaponActionCategoryParam, {Row(kCategoryId, category)});
    world.Install(ChrParamSlot::WeaponAttackMotionParam, motions);
    world.Install(ChrParamSlot::SpellParam, {Row(kSpellId, rows[Input::kSpell])});
    // Both hands hold the weapon, its rows taken now that they are installed.
    world.equip.SetWeapon(0, 0, kWeaponId);
    world.equip.SetWeapon(1, 0, kWeaponId);
    world.equip.SetSpell(0, kSpellId);  // the current spell
    // Arrows of category 1 in the first arrow slot: a bow's shots find them.
    world.Install(ChrParamSlot::ArrowParam,
                  {ZKTest::ChrParamRow(kArrowId, GetChrParamRequiredRowSize(ChrParamSlot::ArrowParam)).U8(86, 1)});
    world.equip.SetAmmunition(0, kArrowId, 1);

    CharacterCtrl* character = world.character;
    world.equip.SetHoldStyle(data[0] % 8);
    ChrStatusRecord& status = *character->GetStatusRecord();
    status.SetStatusFlag(ChrStatusFlag::FellShort, (data[1] & Input::kStatusForcedButton1) != 0);
    status.SetStatusFlag(ChrStatusFlag::LadderAttached, (data[1] & Input::kStatusStyle2) != 0);
    status.SetStatusFlag(ChrStatusFlag::MenuIdle, (data[1] & Input::kStatusGuardBlocked) != 0);
    status.requestCounters[ChrStatusRecord::kCounterCombo] = (data[1] & Input::kStatusCombo) != 0 ? 1 : 0;
    status.lastAttackHand = data[2] % 3;
    status.lastAttackKind = data[3];
    ChrMotionStateRecord& motion = *character->GetMotionStateRecord();
    const zk_uint8 states = data[4];
    motion.nodeStates[kNodeSlotLadder] = (states & Input::kStateLadder) != 0 ? kNodeStateActive : 0;
    motion.nodeStates[kNodeSlotLadderIdle] = (states & Input::kStateLadderIdle) != 0 ? kNodeStateActive : 0;
    motion.nodeStates[kNodeSlotDodge] = (states & Input::kStateDodge) != 0 ? kNodeStateActive : 0;
    motion.nodeStates[kNodeSlotCaught] = (states & Input::kStateCaught) != 0 ? kNodeStateActive : 0;
    motion.nodeStates[kNodeSlotAttack] = (states & Input::kStateMoveAttack) != 0 ? kNodeStateActive : 0;

    PadAttackCommandResolver resolver;
    resolver.Reset(character);
    if ((data[5] & 1) != 0) resolver.SetPendingCast(0.05f, data[5] >> 7, 1);
    for (zk_int32 frame = 0; frame < Input::kFrameCount; ++frame) {
        const std::uint8_t* at4 = data + 6 + frame * Input::kFrameSize;
        ChrLogicalInput input;
        std::memcpy(&input.pressed, at4, 4);
        std::memcpy(&input.held, at4 + 4, 4);
        std::memcpy(&input.moveX, at4 + 8, 4);
        std::memcpy(&input.moveY, at4 + 12, 4);
        resolver.Update(1.0f / 60.0f, &input);
        for (zk_int32 hand = 0; hand < 2; ++hand) {
            resolver.SetCastCommand(hand, 0, resolver.GetAttackCommand(hand).button);
            Check(resolver.GetAttackCommand(hand));
        }
        Check(resolver.GetCastCommand());
    }
    return 0;
}

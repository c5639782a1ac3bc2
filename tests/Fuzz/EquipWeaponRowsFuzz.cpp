// Offers arbitrary bytes as the tables a non-player character's weapon look reads: byte 0 chooses
// ChrEquipWeaponParam, EnemyEquipWeaponParam or EnemyCullingParam, byte 1 the definitions
// disabled, the rest is the table image, installed through the character manager's row checks.
// The character's own row names the table's first rows as its six weapons and takes its base
// part mask bits from the image; the weapon control then shows every weapon index (and two that
// are none) over hit points that fall to zero, restarts and stops each definition and writes the
// culling mask of every entry. A definition's effects stay within the ten records and the slot ids
// of its creation kind; a weapon row is read only when the bytes the control reads lie in its table;
// nothing reads outside the image, which lives in its own block.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/SfxSlotTestSystem.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Fuzz/ChrParamFuzzRows.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Equip/ChrEquipWeaponCtrl.h"
#include "Title/Source/Game/Character/Model/Effect/CharacterSfxSlotCtrl.h"
#include "Title/Source/Game/Character/Model/ChrCullingGroupCtrl.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace EquipWeaponRowsFuzzDetail {

// A character with effect slots, a culling group and hit points the input sets.
class WeaponCharacter : public CharacterCtrlBase {
public:
    WeaponCharacter() : CharacterCtrlBase(nullptr, 0, 1) { groups.Bind(this); }
    CharacterSfxSlotCtrl* GetSfxSlotCtrl() const override { return &slots; }
    ChrCullingGroupCtrl* GetCullingGroupCtrl() const override { return &groups; }
    bool IsVitalAboveZero() const override { return hp > 0; }
    zk_int32 GetVitalValue() const override { return hp; }
    zk_int32 GetVitalLimit() const override { return hpMax; }

    mutable ZKTest::TestCharacterSfxSlotCtrl slots;
    mutable ChrCullingGroupCtrl groups;
    zk_int32 hp = 100;
    zk_int32 hpMax = 100;
};

const ChrParamSlot kSlots[] = {ChrParamSlot::ChrEquipWeaponParam, ChrParamSlot::EnemyEquipWeaponParam,
                               ChrParamSlot::EnemyCullingParam};

GameManagerImp* Game() {
    static GameManagerImp* game = FuzzGameInPlay::Start();
    return game;
}

void Check(bool condition) {
    if (!condition) std::abort();
}

// Every live effect within the records and in the slot ids of a creation kind.
void CheckEffects(const ChrEquipWeaponCtrl& ctrl) {
    Check(ctrl.GetEffectCount() >= 0 && ctrl.GetEffectCount() <= ChrEquipWeaponCtrl::kMaxEffects);
    for (zk_int32 i = 0; i < ctrl.GetEffectCount(); ++i) {
        const zk_int32 slot = static_cast<zk_int16>(ctrl.GetEffect(i).slotId);
        Check((slot >= ChrEquipWeaponCtrl::kMultiSlotFirst && slot <= ChrEquipWeaponCtrl::kMultiSlotLast) ||
              (slot >= ChrEquipWeaponCtrl::kSingleSlotFirst && slot <= ChrEquipWeaponCtrl::kSingleSlotLast));
        Check(ctrl.GetEffect(i).definitionIndex < ChrEquipWeaponCtrl::kDefinitionCount);
    }
}

// A weapon row the control reads holds its bytes inside the table of its id's range.
void CheckInside(const CharacterManager* characters, const zk_uint8* row, zk_int32 id) {
    const ParamTable table = characters->GetParamTable(static_cast<zk_uint32>(id) <= 99999u
                                                           ? ChrParamSlot::ChrEquipWeaponParam
                                                           : ChrParamSlot::EnemyEquipWeaponParam);
    Check(table.IsLoaded() && row >= table.GetData() &&
          static_cast<zk_size_t>(row - table.GetData()) + ChrEquipWeaponCtrl::kEffectRowBytes <= table.GetSize());
}

}  // namespace EquipWeaponRowsFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace detail = EquipWeaponRowsFuzzDetail;
    if (size < 2 || size > (1u << 20)) return 0;
    CharacterManager* characters = detail::Game()->GetCharacterManager();
    // One installer for the process; nothing holds a row of the last input's tables any more.
    static ChrParamTableTestSupport::ChrParamTableInstaller* installer =
        new ChrParamTableTestSupport::ChrParamTableInstaller(characters);
    installer->ForgetReplaced();
    const ChrParamSlot slot = detail::kSlots[data[0] % 3];
    const zk_uint8 disabled = data[1];
    const std::vector<std::uint8_t> image(data + 2, data + size);
    std::vector<zk_int32> ids = ChrParamFuzzRows::IdsToBuild(image);
    ChrParamFuzzRows::InstallChecked(*installer, characters, slot, image, ids);

    // The character's row: its weapons are the table's first rows (the fixed ids when it has
    // none), its base mask bits the image's first bytes.
    std::vector<zk_int32> weapons(ids.begin() + 7, ids.end());
    if (weapons.empty()) weapons.assign(ids.begin(), ids.begin() + 7);
    ZKTest::ChrParamRow main(1, ZKTest::kChrMainRowSize);
    for (zk_uint32 i = 0; i < ChrEquipWeaponCtrl::kWeaponCount; ++i)
        main.Set(ChrParamRow::kEquipWeaponIds.At(i), weapons[i % weapons.size()]);
    for (zk_uint32 i = 0; i < ChrParamRow::kBasePartMaskBitCount && i < image.size(); ++i)
        main.Set(ChrParamRow::kBasePartMaskBits.At(i), static_cast<zk_int8>(image[i]));
    main.Set(ChrParamRow::kWeaponIndex, -1);
    detail::WeaponCharacter character;
    character.SetParamRows(main.data.data(), nullptr, nullptr);
    {
        ChrEquipWeaponCtrl ctrl;
        if (!ctrl.Initialize(&character)) std::abort();
        ctrl.SetDisabledDefinitions(disabled);
        for (zk_int32 index : {0, 1, 2, 3, 4, 5, 6, -1, 0}) {
            for (zk_int32 i = 0; i < ChrEquipWeaponCtrl::kWeaponCount; ++i)
                if (const zk_uint8* row = ctrl.GetWeaponEffectParam(i))
                    detail::CheckInside(characters, row, weapons[static_cast<zk_size_t>(i) % weapons.size()]);
            main.Set(ChrParamRow::kWeaponIndex, index);
            character.hp = 100;
            ctrl.Update(0.1f);
            detail::CheckEffects(ctrl);
            for (zk_int32 hp : {60, 1, 0, -5}) {
                character.hp = hp;
                ctrl.Update(0.1f);
                detail::CheckEffects(ctrl);
            }
            for (zk_int32 definition = -1; definition <= ChrEquipWeaponCtrl::kDefinitionCount; ++definition) {
                ctrl.StartEffectGroup(definition);
                detail::CheckEffects(ctrl);
            }
            ctrl.StopEffectGroup(index & 3);
            for (zk_int32 entry = -1; entry <= ChrEquipWeaponCtrl::kCullingEntryCount; ++entry) ctrl.ApplyCullingMask(entry);
            ctrl.ApplyWeaponPartMask(index);
            ctrl.SetDrawGroups(static_cast<zk_uint32>(index), ~static_cast<zk_uint32>(index));
        }
        ctrl.Finalize();
    }
    character.SetParamRows(nullptr, nullptr, nullptr);
    return 0;
}

// Offers arbitrary bytes as the boss tables (byte 0 chooses BossParam, BossPartsParam or
// BossPartsModelParam; the rest is the table image) and runs the parts model and the boss's damage
// motion member over a character of model number 0, whose rows those tables hold (boss row 0,
// model-state rows 1 to 9): its set-up, updates through every phase index and beyond, parts
// destroyed and restored, every model state switched both ways and the damage marks of every
// kind; the parts damage reaction wears the four entries by hits on every part number, with and
// without the part hold, and raises the parts' reactions; the rest of the input is also read as a
// damage-parts packet. A kept table's rows hold the
// bytes their readers take; nothing reads outside the image.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fuzz/ChrParamFuzzRows.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Character/Motion/MotionSubWorld.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Damage/EnemyPartsDamageActionCtrl.h"
#include "Title/Source/Game/Character/Model/EnemyPartsModelCtrl.h"
#include "Title/Source/Game/Character/Motion/BossDamageMotionCtrl.h"
#include "Title/Source/Game/Character/Status/ChrGaugeRecord.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace BossPartsRowsFuzzDetail {

GameManagerImp* Game() {
    static GameManagerImp* game = FuzzGameInPlay::Start();
    return game;
}

const ChrParamSlot kSlots[] = {ChrParamSlot::BossParam, ChrParamSlot::BossPartsParam,
                               ChrParamSlot::BossPartsModelParam};

MorphemeMotionCtrl* MotionNetwork() {
    static MotionSubTestSupport::SubWorld* world = new MotionSubTestSupport::SubWorld();
    static MorphemeMotionCtrl* network = world->Make().release();
    if (network == nullptr) std::abort();
    return network;
}

}  // namespace BossPartsRowsFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace detail = BossPartsRowsFuzzDetail;
    if (size < 1 || size > (1u << 20)) return 0;
    GameManagerImp* game = detail::Game();
    CharacterManager* characters = game->GetCharacterManager();
    static ChrParamTableTestSupport::ChrParamTableInstaller* installer =
        new ChrParamTableTestSupport::ChrParamTableInstaller(characters);
    installer->ForgetReplaced();
    const ChrParamSlot slot = detail::kSlots[data[0] % 3];
    const std::vector<std::uint8_t> image(data + 1, data + size);
    std::vector<zk_int32> ids = ChrParamFuzzRows::IdsToBuild(image);
    for (zk_int32 id = 0; id <= 9; ++id) ids.push_back(id);
    ChrParamFuzzRows::InstallChecked(*installer, characters, slot, image, ids);

    ZKTest::ChrRecordsTestCharacter chr(3, 1);
    EnemyPartsModelCtrl parts;
    parts.Initialise(&chr);
    BossDamageMotionCtrl damage(detail::MotionNetwork()->GetAllocator());
    damage.Bind(&chr, detail::MotionNetwork());
    FourSlotTable* entries = chr.GetGaugeSlots();
    for (zk_int32 frame = 0; frame < 10; ++frame) {
        chr.status.partPhaseIndex = frame - 1;
        const zk_uint32 part = static_cast<zk_uint32>(frame) % FourSlotTable::kSlotCount;
        entries->slots[part][0] = frame < 5 ? -1 : entries->slots[part][2];
        chr.status.damagedPartNumber = frame;
        chr.status.SetStatusFlag(ChrStatusFlag::PartReaction, frame % 3 == 0);
        chr.status.SetStatusFlag(ChrStatusFlag::Damage, frame % 2 == 0);
        chr.status.SetStatusFlag(ChrStatusFlag::SitUp, true);
        parts.Update();
        damage.Update(1.0f / 30.0f);
        parts.SetModelState(frame, frame < 5);
        parts.SwitchPartGroup(frame, frame < 5);
    }
    for (zk_int32 a = 0; a <= 10; ++a) parts.SetModelState(a, false);
    damage.Unbind();

    EnemyPartsDamageActionCtrl partsDamage;
    if (!partsDamage.Initialise(&chr)) std::abort();
    for (zk_uint32 part = 0; part < 256; ++part) {
        chr.status.requestCounters[91] = part % 2;
        const zk_int32 hit = static_cast<zk_int32>(data[part % size]) * ((part % 3 == 0) ? 1000000 : 1) - 20;
        const FourSlotTable before = *entries;
        const zk_int32 entry = partsDamage.ApplyPartDurability(static_cast<zk_uint8>(part), hit, part % 5 == 0);
        if (entry < -1 || entry >= static_cast<zk_int32>(FourSlotTable::kSlotCount)) std::abort();
        // The part hold never lets a hit destroy a part that has room above 0.
        if (entry >= 0 && chr.status.requestCounters[91] != 0 && before.slots[entry][0] > 0 &&
            before.slots[entry][1] <= before.slots[entry][2] && before.slots[entry][2] >= 1 &&
            entries->slots[entry][0] < 1)
            std::abort();
        if (part % 16 == 0) partsDamage.RaisePartReaction();
    }
    for (zk_int32 frame = 0; frame <= EnemyPartsDamageActionCtrl::kPendingPartCount; ++frame)
        partsDamage.Update(1.0f / 30.0f);
    if (partsDamage.GetPendingParts() != 0) std::abort();
    partsDamage.Finalise();

    EnemyPartsModelCtrl::Durabilities received;
    if (EnemyPartsModelCtrl::ReadPartDurabilities(image.data(), static_cast<zk_uint32>(image.size()), &received))
        EnemyPartsModelCtrl::ApplyPartDurabilities(&chr, received);
    return 0;
}

// Offers arbitrary bytes as a damage, damage control, reaction-weight or weapon rate table (rows of
// any length; the first byte chooses), beside fixed companion tables whose rows name the offered ids, and as
// the defender's common and character rows; then hands hits on those ids to the damage reaction
// controller. An accepted table's rows hold every byte the controller reads; nothing reads outside
// the images.
#include <cstdint>
#include <vector>

#include "Fixtures/DamageParamWriter.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Character/Damage/ChrDamageActionCtrl.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"

namespace ChrDamageHitFuzzDetail {

struct World {
    GameManagerImp* game = nullptr;
    ZKTest::DamageTableLoader* tables = nullptr;
    ZKTest::DamageTestPair pair;
    ChrDamageActionCtrl* ctrl = nullptr;
};

World& Get() {
    static World world = [] {
        World w;
        w.game = FuzzGameInPlay::Start(ZKTest::kGameInPlayFlags & ~kGameFlagPhysics);
        w.tables = new ZKTest::DamageTableLoader();
        w.tables->Attach(w.game->GetAttackHitManager());
        w.pair = ZKTest::MakeDamageTestPair(w.game->GetCharacterManager());
        w.ctrl = new ChrDamageActionCtrl();
        w.ctrl->Initialise(w.pair.defender);
        return w;
    }();
    return world;
}

}  // namespace ChrDamageHitFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ChrDamageHitFuzzDetail;
    using ZKTest::ChrParamRow;
    if (size < 2 || size > (1u << 20)) return 0;
    World& world = Get();
    static const zk_int32 kTables[] = {
        DamageParamContainer::kPlayerDamageParam, DamageParamContainer::kDamageCtrlParam,
        DamageParamContainer::kDamageMotionWeightParam, DamageParamContainer::kDeadDamageMotionWeightParam,
        DamageParamContainer::kDamageWeaponTypeDurabilityParam};
    const zk_int32 table = kTables[data[0] % 5];
    const zk_uint8 selector = data[1];
    const std::vector<std::uint8_t> image(data + 2, data + size);

    // Companions: a damage row 1 naming control row 1, a control row 1 asking for every path.
    ChrParamRow damage = ChrParamRow(1, ZKTest::kDamageParamRowSize).I32(0, 1).U8(0x40, 0x1C).U8(101, 0x22);
    ChrParamRow control = ChrParamRow(1, ZKTest::kDamageCtrlParamRowSize).U8(16, selector & 15).U8(150, 1);
    world.tables->Deliver(DamageParamContainer::kPlayerDamageParam, {damage});
    world.tables->Deliver(DamageParamContainer::kDamageCtrlParam, {control});
    world.tables->DeliverImage(table, image);
    // The weapon-type rates share the durability rates' row shape: the offered rows serve as both.
    if (table == DamageParamContainer::kDamageWeaponTypeDurabilityParam)
        world.tables->DeliverImage(DamageParamContainer::kDamageWeaponTypeParam, image);

    world.pair.defender->Reset(image.data(), image.size());
    world.pair.attacker->Reset(nullptr, 0);
    std::vector<zk_uint32> ids = {1, 5};
    if (ParamTable::CheckImage(image.data(), image.size())) {
        const ParamTable view(image.data(), image.size());
        for (zk_int32 i = 0; i < view.GetRowCount() && i < 8; ++i) {
            const ParamRowView row = view.GetRow(i);
            if (!row.IsEmpty()) ids.push_back(row.id % 100000000u);
        }
    }
    for (zk_uint32 id : ids) {
        ChrDamageHitRecord hit;
        hit.damageRowId = static_cast<zk_int32>(id);
        hit.attacker = GameEntityHandle::FromEntity(world.pair.attacker);
        hit.weight = selector >> 4;
        hit.weaponType = static_cast<zk_uint8>(id);
        hit.factorIndex = selector;
        hit.remoteByte = selector & 1;
        DamageResult result;
        world.ctrl->ReceiveHit(&result, hit);
        world.ctrl->LookUpReactionType(static_cast<zk_int32>(id % 24), static_cast<zk_int32>(selector % 9));
    }
    return 0;
}

// The bag's weapon, armour and ring slot changes reach the local player's equipment set: each by its
// kind's character slot with the entry's level, attribute and durability; the same item keeps the
// set's reference (its item id); a slot outside the kind's range and a world without a local
// player change nothing.
#include "Title/Source/Game/Item2/PlayerEquipSetters.h"

#include <gtest/gtest.h>

#include <vector>

#include "Fixtures/PlayerTestCharacter.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"

namespace PlayerEquipSettersTest {

class PlayerEquipSettersTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void TearDown() override {
        game->TakePlayer(nullptr);
        HandleWorldTest::TearDown();
    }
    static EquipSlotNotice Notice(zk_int32 slot, zk_int32 paramId) {
        EquipSlotNotice notice;
        notice.slot = slot;
        notice.paramId = paramId;
        notice.durability = 40.0f;
        notice.upgradeLevel = 3;
        notice.customAttribute = 2;
        return notice;
    }
};

TEST_F(PlayerEquipSettersTest, SlotChangesReachTheLocalPlayersSet) {
    ZKTest::PlayerTestCharacter player;
    EquipSet& set = player.appearance.GetEquipSet();
    PlayerEquipSetters* setters = GetPlayerEquipSetters();
    ASSERT_NE(setters, nullptr) << "the running game's own answers";
    const zk_int32 before = set.GetSlotParamId(1);
    setters->SetWeaponSlot(Notice(1, 100000));
    EXPECT_EQ(set.GetSlotParamId(1), before) << "no local player: nothing";

    game->TakePlayer(&player);
    // (setter, notice slot, the character slot it writes, parameter id)
    const struct {
        void (PlayerEquipSetters::*set)(const EquipSlotNotice&);
        zk_int32 slot;
        zk_int32 characterSlot;
        zk_int32 paramId;
    } cases[] = {{&PlayerEquipSetters::SetWeaponSlot, 1, 1, 100000},
                 {&PlayerEquipSetters::SetArmorSlot, 1, 7, 10001},
                 {&PlayerEquipSetters::SetRingSlot, 3, 19, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.characterSlot);
        (setters->*c.set)(Notice(c.slot, c.paramId));
        const EquipSetEntry& entry = set.GetEntry(c.characterSlot);
        EXPECT_EQ(entry.ref.paramId, c.paramId);
        EXPECT_EQ(entry.level, 3);
        EXPECT_EQ(entry.attribute, 2);
        EXPECT_FLOAT_EQ(entry.durability, 40.0f);
    }
    // Out of the kinds' ranges: nothing written.
    std::vector<zk_int32> ids;
    for (zk_int32 s = 0; s < kEquipSlotCount; ++s) ids.push_back(set.GetSlotParamId(s));
    setters->SetRingSlot(Notice(4, 301));
    setters->SetArmorSlot(Notice(-1, 10002));
    setters->SetWeaponSlot(Notice(6, 100001));
    for (zk_int32 s = 0; s < kEquipSlotCount; ++s) EXPECT_EQ(set.GetSlotParamId(s), ids[s]) << "slot " << s;

    // The same item keeps the set's reference (the item id it was equipped by), with the new level.
    EquipSetEntry all[kEquipSlotCount];
    for (zk_int32 s = 0; s < kEquipSlotCount; ++s) all[s] = set.GetEntry(s);
    all[1].ref.itemId = 100;
    set.Assign(all);
    EquipSlotNotice upgraded = Notice(1, 100000);
    upgraded.upgradeLevel = 5;
    setters->SetWeaponSlot(upgraded);
    EXPECT_EQ(set.GetEntry(1).ref.itemId, 100u);
    EXPECT_EQ(set.GetEntry(1).level, 5);
}

}  // namespace PlayerEquipSettersTest

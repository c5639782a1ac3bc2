// The notify manager: a hit's record (its word, attack id, damage kinds and the attack class of
// its damage rows) and the searches live for the frame they were added in.
#include <gtest/gtest.h>

#include "Title/Game/World/Hit/HitTestSupport.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventNotifyManager.h"
#include "Title/Source/Game/Map/Object/MapObjBreakCtrl.h"

namespace EventNotifyManagerTest {

using HitTestSupport::HitWorldTest;

HitDamageInfo Hit(zk_uint32 hitId, zk_int32 damageParamId) {
    HitDamageInfo info;
    info.record.hitId = hitId;
    info.record.desc.damageParamId = damageParamId;
    for (zk_float32& value : info.record.modifiers.additive) value = 0.0f;
    return info;
}

TEST_F(HitWorldTest, AHitRecordKeepsItsKindsInTheirBitOrderAndTheAttackClassOfItsSubRow) {
    Tables({DamageRow(5).I32(0, 77), DamageRow(6).I32(0, 78)}, {ControlRow(77).U8(151, 9)});
    EventNotifyManager* notices = game->GetEventManager()->GetNotifyManager();
    ASSERT_NE(notices, nullptr);
    const GameEntityHandle attacker(0x1001), target(0x1002), other(0x1003);
    HitDamageInfo info = Hit(40, 5);
    // Values 3 and 4 trade places in the first byte; 10 is bit 1 of the second.
    info.record.modifiers.additive[2] = 1.0f;
    info.record.modifiers.additive[9] = -2.0f;
    notices->AddHit(attacker, target, info);
    // Row 6 names a sub row that is missing, row 7 does not exist: class 0.
    notices->AddHit(attacker, other, Hit(41, 6));
    notices->AddHit(attacker, other, Hit(42, 7));
    const EventNotifyManager::HitRecord* hit = notices->FindHitOnTarget(target);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->attacker, attacker);
    EXPECT_EQ(hit->hitWord, 40u);
    EXPECT_EQ(hit->attackId, 5);
    EXPECT_EQ(hit->damageKinds[0], 0x08);
    EXPECT_EQ(hit->damageKinds[1], 0x02);
    EXPECT_EQ(hit->attackClass, 9);
    ASSERT_NE(notices->FindHitOnTarget(other), nullptr);
    EXPECT_EQ(notices->FindHitOnTarget(other)->hitWord, 41u) << "the first hit on the target";
    EXPECT_EQ(notices->FindHitOnTarget(other)->attackClass, 0);
    EXPECT_EQ(EventNotifyManager::AttackClassOf(7), 0);
    const zk_uint32 bits[13] = {0x1, 0x2, 0x8, 0x4, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000};
    for (zk_int32 k = 0; k < 13; ++k) EXPECT_EQ(EventNotifyManager::DamageKindBit(k), bits[k]) << k;
    EXPECT_EQ(EventNotifyManager::DamageKindBit(13), 0u);

    notices->AddSearch(attacker, target);
    EXPECT_NE(notices->FindSearchOf(target), nullptr);
    EXPECT_EQ(notices->FindSearchOf(attacker), nullptr);
    // The end of the frame's event update empties both lists; so does play stop.
    notices->Update(0.1f);
    EXPECT_EQ(notices->FindHitOnTarget(target), nullptr);
    EXPECT_EQ(notices->FindSearchOf(target), nullptr);
    notices->AddHit(attacker, target, info);
    notices->AddSearch(attacker, target);
    notices->Stop();
    EXPECT_EQ(notices->GetHitCount(), 0u);
    EXPECT_EQ(notices->GetSearchCount(), 0u);
}

// A break control's hit log reaches the game's event manager through the break services: found
// on its object during the frame, gone at the frame's end and at play stop.
TEST_F(HitWorldTest, MapObjectHitsGoToTheEventManagersListForOneFrame) {
    EventNotifyManager* notices = game->GetEventManager()->GetNotifyManager();
    ASSERT_NE(notices, nullptr);
    MapObjHitLogEntry entry;
    entry.attacker = GameEntityHandle(0x1001);
    entry.object = GameEntityHandle(0x2001);
    entry.durabilityBefore = 30;
    entry.damageParamId = 5;
    MapObjBreakServices services;
    services.AppendMapObjHit(entry);
    entry.object = GameEntityHandle(0x2002);
    entry.durabilityBefore = 12;
    services.AppendMapObjHit(entry);
    services.AppendMapObjHit(entry);
    EXPECT_EQ(notices->GetMapObjHitCount(), 3u);
    const MapObjHitLogEntry* first = notices->FindMapObjHitOn(GameEntityHandle(0x2001));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->attacker, GameEntityHandle(0x1001));
    EXPECT_EQ(first->durabilityBefore, 30);
    EXPECT_EQ(first->damageParamId, 5);
    EXPECT_EQ(notices->FindMapObjHitOn(GameEntityHandle(0x2003)), nullptr);
    notices->Update(0.1f);
    EXPECT_EQ(notices->FindMapObjHitOn(GameEntityHandle(0x2002)), nullptr);
    services.AppendMapObjHit(entry);
    notices->Stop();
    EXPECT_EQ(notices->GetMapObjHitCount(), 0u);
}

}  // namespace EventNotifyManagerTest

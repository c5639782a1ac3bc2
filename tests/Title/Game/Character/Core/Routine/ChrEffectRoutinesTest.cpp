// The character effect routines: the damage record they build and apply (team remap, vectors only
// when not zero, the result handed back, the notices of a notified hit), sound names and where a
// sound plays, free effects in the game's effect system, and enemy ownership offline and online.
#include "Title/Source/Game/Character/Core/Routine/ChrEffectRoutines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrEffectRoutineLog.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"
#include "Fixtures/AiManagerProbe.h"
#include "Fixtures/ChrParamWriter.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/Sound/SoundID.h"
#include "Title/Network/Session/support/NetEnemyTestTable.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"

namespace ChrEffectRoutinesTest {

// A character with its own attribute record that keeps every damage record handed to it and
// answers it with a result of the kind set.
class HitCharacter : public CharacterCtrl {
public:
    explicit HitCharacter(zk_uint32 slot) : CharacterCtrl(ZKKR::GetDefaultHeap(), slot, 1) {
        m_attributeRecord = &attribute;
    }
    ~HitCharacter() override { m_attributeRecord = nullptr; }
    void DeliverHit(HitDamageResult* result, ChrReceivedHitRecord* record) override {
        hits.push_back(*record);
        blocks.push_back(*static_cast<const HitDamageModifiers*>(record->damageBlock));
        result->kind = resultKind;
        result->actionValue = 77;
    }
    ChrAttributeRecord attribute;
    std::vector<ChrReceivedHitRecord> hits;
    std::vector<HitDamageModifiers> blocks;
    zk_int32 resultKind = 0;
};

// A character's sound takes its variant through the sound foot table, as a footstep does: a row
// of mode 0 gives variant 0, mode 1 its replacement, any other mode (and no row) the variant.
TEST(ChrSoundNames, NameFromPrefixVariantKindAndIdThroughTheFootTable) {
    HitCharacter chr(1);
    const Vector4 at = {1.0f, 2.0f, 3.0f, 1.0f};
    ChrEffectRoutineTestSupport::ChrEffectRoutineLog log;
    ZKTest::Bytes image =
        ZKTest::WriteChrParamTable({ZKTest::ChrParamRow(5, 4).U8(2, 0), ZKTest::ChrParamRow(6, 4).U16(0, 12).U8(2, 1),
                                    ZKTest::ChrParamRow(7, 4).U16(0, 12).U8(2, 7)});
    ParamFileResourceObject table(u"param:/SoundFootParam.param", u"SoundFootParam", ZKKR::GetDefaultHeap());
    ASSERT_TRUE(table.OnFileRead(image.data(), static_cast<zk_uint32>(image.size())));
    log.sounds.library.playback.tables[AppSoundID::kFootParam] = &table;
    struct Case {
        zk_int8 soundByte;
        zk_int32 variant, kind, id;
        const char* name;
    };
    const Case cases[] = {
        {0, 3, 1, 25, "c000302025"},  {-4, 1, 0, 7, "c000001007"}, {2, 0, 3, 999, "h000004999"},
        {0, 5, 1, 25, "c000002025"},  {0, 6, 1, 25, "c001202025"}, {0, 7, 1, 25, "c000702025"},
    };
    for (const Case& c : cases) {
        chr.attribute.soundByte = c.soundByte;
        chr.attribute.soundVariant = c.variant;
        log.Clear();
        EXPECT_TRUE(PlayCharacterSound(&chr, c.kind, c.id, at)) << c.name;
        ASSERT_EQ(log.Sounds().size(), 1u) << c.name;
        EXPECT_EQ(log.Sounds()[0].name, c.name);
    }
    log.sounds.library.playback.tables[AppSoundID::kFootParam] = nullptr;
}

TEST(ChrSoundNames, PlaysAtThePositionUnlessSuppressed) {
    HitCharacter chr(1);
    chr.attribute.soundVariant = 3;
    const Vector4 at = {1.0f, 2.0f, 3.0f, 1.0f};
    // Without a sound manager nothing plays.
    EXPECT_FALSE(PlayCharacterSound(&chr, 1, 25, at));
    ChrEffectRoutineTestSupport::ChrEffectRoutineLog log;
    EXPECT_TRUE(PlayCharacterSound(&chr, 1, 25, at));
    ASSERT_EQ(log.Sounds().size(), 1u);
    EXPECT_EQ(log.Sounds()[0].name, "c000302025");
    // Id 1, a set fallback state value or no character: nothing.
    EXPECT_FALSE(PlayCharacterSound(&chr, 1, 1, at));
    chr.attribute.vowValueFallbackWord = 2;
    EXPECT_FALSE(PlayCharacterSound(&chr, 1, 25, at));
    EXPECT_FALSE(PlayCharacterSound(nullptr, 1, 25, at));
    EXPECT_EQ(log.Sounds().size(), 1u);
}

TEST(ChrEnemyOwnership, OfflineEverythingIsOwnedHereOnlineTheManagerAnswers) {
    EXPECT_TRUE(IsEnemyOwnedHere(7));
    EXPECT_TRUE(IsEnemyOwnedHereWithHandOver(7));
    using NetSessionTestSupport::NetEnemyTestTable;
    NetEnemyTestTable enemies;
    NetRegistryStandIn registry;
    registry.enemies = &enemies.manager;
    SetNetManagerRegistry(&registry);
    // ownership → owned here, driven here.
    const struct {
        NetEnemyTestTable::Ownership ownership;
        bool owned, driven;
    } cases[] = {{NetEnemyTestTable::kRemote, false, false},
                 {NetEnemyTestTable::kOwnedHere, true, false},
                 {NetEnemyTestTable::kClaimedHere, true, true}};
    for (const auto& c : cases) {
        enemies.Build({{7, c.ownership}});
        EXPECT_EQ(IsEnemyOwnedHere(7), c.owned) << c.ownership;
        EXPECT_EQ(IsEnemyOwnedHereWithHandOver(7), c.driven) << c.ownership;
        EXPECT_TRUE(IsEnemyOwnedHere(8));  // an enemy the manager does not hold
        EXPECT_TRUE(IsEnemyOwnedHereWithHandOver(8));
    }
    SetNetManagerRegistry(nullptr);
}

TEST(ChrPlayerTable, TheLocalEntryAndRemotePlayers) {
    zk_int8 playerType = -1, otherType = -1;
    for (zk_int8 t = 0; t < 32; ++t) {
        if (ChrType::IsPlayerClass(t) && playerType < 0) playerType = t;
        if (!ChrType::IsPlayerClass(t) && otherType < 0) otherType = t;
    }
    ASSERT_GE(playerType, 0);
    ASSERT_GE(otherType, 0);
    HitCharacter local(1);
    HitCharacter remote(2);
    local.SetChrType(playerType);
    remote.SetChrType(playerType);
    EXPECT_TRUE(HasNoLocalPlayerEntry());
    EXPECT_FALSE(IsLocalPlayerEntity(&local));
    NetPlayerManager players;
    NetRegistryStandIn registry;
    registry.players = &players;
    SetNetManagerRegistry(&registry);
    NetPlayerTableTestSupport::PutPlayer(players, static_cast<zk_uint16>(kLocalPlayerEntry), &local);
    NetPlayerTableTestSupport::PutPlayer(players, 3, &remote);
    EXPECT_FALSE(HasNoLocalPlayerEntry());
    EXPECT_TRUE(IsLocalPlayerEntity(&local));
    EXPECT_FALSE(IsLocalPlayerEntity(&remote));
    EXPECT_FALSE(IsRemotePlayer(&local));
    EXPECT_TRUE(IsRemotePlayer(&remote));
    remote.SetChrType(otherType);
    EXPECT_FALSE(IsRemotePlayer(&remote));
    EXPECT_FALSE(IsRemotePlayer(nullptr));
    SetNetManagerRegistry(nullptr);
}

TEST(ChrDamageRecords, TheRecordCarriesTheAttackerTeamAndOnlyNonZeroVectors) {
    HitCharacter target(1);
    HitCharacter attacker(2);
    attacker.attribute.teamByte = 5;
    HitDamageModifiers block;
    block.additive[3] = 4.5f;
    const Vector4 zero = {0.0f, 0.0f, 0.0f, 1.0f};
    const Vector4 direction = {0.0f, 0.0f, -1.0f, 0.0f};
    HitDamageResult result;
    target.resultKind = 2;
    ApplyDamageToCharacter(&target, &attacker, 900, block, zero, direction, zero, &result);
    ASSERT_EQ(target.hits.size(), 1u);
    const ChrReceivedHitRecord& hit = target.hits[0];
    EXPECT_EQ(hit.hitId, 900);
    EXPECT_EQ(hit.attacker, GameEntityHandle::FromCharacter(&attacker));
    EXPECT_EQ(hit.attackerWords[0], 5);
    EXPECT_EQ(hit.vectorPresent[0], 0);
    EXPECT_EQ(hit.vectorPresent[1], 1);
    EXPECT_EQ(hit.vectorPresent[2], 0);
    EXPECT_FLOAT_EQ(hit.vectors[1][0].z, -1.0f);
    EXPECT_FLOAT_EQ(target.blocks[0].additive[3], 4.5f);
    EXPECT_EQ(result.kind, 2);
    EXPECT_EQ(result.actionValue, 77);

    // The remap flags send the team through the first, else the second column.
    attacker.attribute.secondRemapFlag = 1;
    ApplyDamageToCharacter(&target, &attacker, 901, block, zero, zero, zero);
    EXPECT_EQ(target.hits.back().attackerWords[0], ChrAttributeTable::GetSlotB(5));
    attacker.attribute.firstRemapFlag = 1;
    ApplyDamageToCharacter(&target, &attacker, 902, block, zero, zero, zero);
    EXPECT_EQ(target.hits.back().attackerWords[0], ChrAttributeTable::GetSlotA(5));

    // Without a target nothing; without damage parameters for the id nothing is built.
    ApplyDamageToCharacter(nullptr, &attacker, 903, block, zero, zero, zero);
    ApplyDamageByIdTo(&target, &attacker, 904, zero, direction, zero);
    ApplyDamageById(&target, 905);
    EXPECT_EQ(target.hits.size(), 3u);
}

class ChrDamageNoticeTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        GameCallLog::Clear();
    }
    zk_int32 Count(const std::string& line) const {
        zk_int32 n = 0;
        for (const std::string& l : GameCallLog::Lines()) n += l == line;
        return n;
    }
    GameManagerImp* game = nullptr;
};

TEST_F(ChrDamageNoticeTest, ANotifiedHitTellsTheAiTheGeneratorsAndTheEvents) {
    HitCharacter target(1);
    HitCharacter attacker(2);
    ZKTest::RecordingAi targetAi(game->GetAiManager(), &target);
    ZKTest::RecordingAi attackerAi(game->GetAiManager(), &attacker);
    const HitDamageModifiers block;
    const Vector4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
    // No hit result: nobody hears of it; an unnotified hit neither.
    ApplyDamageToCharacter(&target, &attacker, 900, block, zero, zero, zero, nullptr, true);
    target.resultKind = 1;
    ApplyDamageToCharacter(&target, &attacker, 900, block, zero, zero, zero, nullptr, false);
    EXPECT_TRUE(targetAi.damaged.empty());
    ApplyDamageToCharacter(&target, &attacker, 900, block, zero, zero, zero, nullptr, true);
    // The struck character's AI takes the hit, the attacker's hears it landed.
    ASSERT_EQ(targetAi.damaged.size(), 1u);
    EXPECT_EQ(targetAi.damaged[0].victim, &target);
    EXPECT_EQ(targetAi.damaged[0].source, &attacker);
    ASSERT_EQ(attackerAi.landed.size(), 1u);
    EXPECT_EQ(attackerAi.landed[0].victim, &target);
    EXPECT_TRUE(attackerAi.damaged.empty());
    EXPECT_EQ(Count("EventManager.OnDamageApplied"), 1);
    // The notice alone tells the AI and the generators, not the events.
    HitDamageResult result;
    result.kind = 1;
    NotifyDamageApplied(result, &attacker, &target);
    EXPECT_EQ(targetAi.damaged.size(), 2u);
    EXPECT_EQ(Count("EventManager.OnDamageApplied"), 1);
}

TEST_F(ChrDamageNoticeTest, FreeEffectsNeedARunningEffectSystem) {
    ChrEffectRoutineTestSupport::ChrEffectRoutineLog log;
    Matrix44 at = Matrix44::Identity();
    at.row[3] = {1.0f, 2.0f, 3.0f, 1.0f};
    EXPECT_TRUE(SpawnSfxAtMatrix(nullptr, 4100, at, 2));
    EXPECT_TRUE(SpawnSfxAtPosition(nullptr, 4101, {5.0f, 6.0f, 7.0f, 1.0f}, 3));
    ASSERT_EQ(log.effects.size(), 2u);
    EXPECT_EQ(log.effects[0].effectId, 4100);
    EXPECT_EQ(log.effects[0].category, 2u);
    EXPECT_FALSE(log.effects[0].secondViewHidden);
    EXPECT_FLOAT_EQ(log.effects[0].matrix.row[3].z, 3.0f);
    EXPECT_TRUE(log.effects[1].secondViewHidden);  // placed by position
    EXPECT_FLOAT_EQ(log.effects[1].matrix.row[3].y, 6.0f);
    // A character without the dummy polygon (here without a model) or none at all: nothing.
    HitCharacter chr(1);
    EXPECT_FALSE(SpawnSfxAtDummyPoly(nullptr, 4103, &chr, 5, 2));
    EXPECT_FALSE(SpawnSfxAtDummyPoly(nullptr, 4103, nullptr, 5, 2));
    game->GetSfxSystem()->SetSwitchByte(0);
    EXPECT_FALSE(SpawnSfxAtMatrix(nullptr, 4102, at, 2));
    EXPECT_EQ(log.effects.size(), 2u);
}

TEST(ChrFreeEffects, NothingWithoutAGame) {
    EXPECT_FALSE(SpawnSfxAtMatrix(nullptr, 4100, Matrix44::Identity(), 2));
}

}  // namespace ChrEffectRoutinesTest

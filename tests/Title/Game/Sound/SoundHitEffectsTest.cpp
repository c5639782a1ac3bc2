// Hit effect and sound selection over the game's damage parameter tables: the material entries
// (types, pairs, variants and the data version), the level choice and its adjustment, the fixed-
// level effect ids, the effect variant setting, the lists' caps, the second-material mark, mode 3,
// and the sound candidates.
#include "Title/Source/Game/Sound/SoundHitEffects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/DamageParamWriter.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Damage/ChrDamageAmounts.h"
#include "Title/Source/Game/Map/MapQueries.h"
#include "Title/Source/Game/Character/Damage/ChrHitEffectPlayer.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"

namespace SoundHitEffectsTest {

using ZKTest::ChrParamRow;
typedef DamageParamContainer C;

// A material row's entry at the offset.
ChrParamRow& Entry(ChrParamRow& row, zk_uint32 at, zk_int32 id1, zk_int32 id2, zk_uint8 index1 = 0,
                   zk_uint8 index2 = 0) {
    return row.I32(at, id1).I32(at + 4, id2).U8(at + 8, index1).U8(at + 9, index2);
}
constexpr zk_uint32 TypeAt(zk_int32 type) { return 24 + 12 * static_cast<zk_uint32>(type - 1); }

// An effect row whose ids say where they were read: row * 100 + sub-block * 10 + level (the
// further ids sub-block 4, the special id row * 100 + 99); level bytes 50 + level, normal 60,
// special 61; the extra value the row id.
ChrParamRow EffectRow(zk_int32 id, zk_uint8 flag = 0) {
    ChrParamRow row(static_cast<zk_uint32>(id), C::kEffectSfxRowSize);
    for (zk_int32 block = 0; block < 5; ++block)
        for (zk_int32 level = 0; level < 5; ++level)
            row.I32(static_cast<zk_uint32>((block * 5 + level) * 4), id * 100 + block * 10 + level);
    row.I32(100, id * 100 + 99).U8(104, flag);
    for (zk_int32 level = 0; level < 5; ++level) row.U8(105 + static_cast<zk_uint32>(level), static_cast<zk_uint8>(50 + level));
    return row.U8(110, 60).U8(111, 61).I32(112, id);
}

class HitEffectsTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game = Start(0x10 | 0x2 | 0x2000000);
        ASSERT_NE(game, nullptr);
        game->CreatePlay(GameTestSupport::Frame(0.0f));
        ASSERT_NE(game->GetAttackHitManager(), nullptr);
        loader.Attach(game->GetAttackHitManager());
        // Material row 5 (A): types 3 and 4, type 29 (read for 13), the two pair entries, a type
        // 20 entry of level index 3, a type 21 entry of the fixed-level id 7 and an effect id 0.
        ChrParamRow a(5, C::kEffectMaterialRowSize);
        Entry(a, TypeAt(3), 10, 0);
        Entry(a, TypeAt(4), 11, 0);
        Entry(a, TypeAt(29), 14, 0);
        Entry(a, 432, 12, 0);
        Entry(a, 444, 13, 0);
        Entry(a, TypeAt(20), 10, 0, 3);
        Entry(a, TypeAt(21), 7, 0, 3);
        Entry(a, TypeAt(22), 0, 0);
        Entry(a, TypeAt(23), 10, 11, 1, 2);
        // Material row 6 (D): the three variants.
        ChrParamRow d(6, C::kEffectMaterialRowSize);
        Entry(d, 0, 20, 0);
        Entry(d, 12, 21, 0);
        Entry(d, 456, 22, 0);
        materials = {a, d};
        ASSERT_TRUE(loader.Deliver(C::kDamageEffectMaterialParam, materials));
        ASSERT_TRUE(loader.Deliver(C::kDamageEffectSfxParam,
                                   {EffectRow(7), EffectRow(10, 1), EffectRow(11), EffectRow(12), EffectRow(13),
                                    EffectRow(14), EffectRow(20), EffectRow(21), EffectRow(22), EffectRow(1010)}));
        // Sound rows: kind 0 mode 0 (row 0) and kind 5 (row 50000) send material index 5 to row
        // h = 2 of their own, whose bytes name materials 3, 4 and 6 with o = 7, 8 and 9.
        ASSERT_TRUE(loader.Deliver(C::kDamageEffectSeParam,
                                   {ChrParamRow(0, 34).U8(4, 2), ChrParamRow(2, 34).U8(2, 7).U8(3, 8).U8(5, 9),
                                    ChrParamRow(50000, 34).U8(4, 2),
                                    ChrParamRow(50002, 34).U8(2, 7).U8(3, 8).U8(5, 9)}));
    }
    void TearDown() override {
        loader.Shutdown();
        GameTest::TearDown();
    }
    static HitEffectDescription Hit(zk_int32 f, zk_int32 m = 0, zk_int32 mode = 0) {
        HitEffectDescription d;
        d.materialA = 5;
        d.level = 1;
        d.mode = mode;
        d.materialF = f;
        d.materialM = m;
        return d;
    }
    static std::vector<zk_int32> Effects(const HitReactionSet& set) {
        std::vector<zk_int32> ids;
        for (const HitReactionSet::EffectEntry& entry : set.effects)
            if (entry.effectId >= 0) ids.push_back(entry.effectId);
        return ids;
    }
    static std::vector<std::string> Sounds(const HitReactionSet& set) {
        std::vector<std::string> names;
        for (const HitReactionSet::SoundEntry& entry : set.sounds)
            if (entry.valid) names.push_back(entry.sound.GetName());
        return names;
    }

    GameManagerImp* game = nullptr;
    ZKTest::DamageTableLoader loader;
    std::vector<ChrParamRow> materials;
};

TEST_F(HitEffectsTest, MaterialTypesPairsAndTheSecondMaterialMark) {
    HitReactionSet set;
    // Type 3 at level 1 in mode 0's sub-block; its flag, level byte and extra come along.
    BuildHitEffects(set, Hit(3));
    EXPECT_EQ(Effects(set), (std::vector<zk_int32>{1001}));
    EXPECT_EQ(set.effects[0].flag, 1);
    EXPECT_EQ(set.aiSoundIds[0], 51);
    EXPECT_EQ(set.extras[0], 10);
    EXPECT_EQ(set.range, 10.0f);
    // Mode 1's sub-block; type 13 reads type 29's entry.
    BuildHitEffects(set, Hit(13, 0, 1));
    EXPECT_EQ(Effects(set), (std::vector<zk_int32>{1411}));
    // Either order of a pair reads its pair entry, not the type entries.
    BuildHitEffects(set, Hit(14, 19));
    EXPECT_EQ(Effects(set), (std::vector<zk_int32>{1301}));
    BuildHitEffects(set, Hit(5, 19, 7));
    EXPECT_EQ(Effects(set), (std::vector<zk_int32>{1231})) << "another mode takes the fourth sub-block";
    // A second material: only its own effects are listed, but both levels and extras are.
    BuildHitEffects(set, Hit(3, 4));
    EXPECT_EQ(Effects(set), (std::vector<zk_int32>{1101}));
    EXPECT_EQ(set.aiSoundIds[0], 51);
    EXPECT_EQ(set.aiSoundIds[1], 51);
    EXPECT_EQ(set.extras[0], 10);
    EXPECT_EQ(set.extras[1], 11);
    // M of 1 is no second material; an entry id of 0 reads row 0, which the table lacks.
    BuildHitEffects(set, Hit(3, 1));
    EXPECT_EQ(Effects(set), (std::vector<zk_int32>{1001}));
    BuildHitEffects(set, Hit(22));
    EXPECT_TRUE(Effects(set).empty());
    EXPECT_EQ(set.aiSoundIds[0], -1);
}

TEST_F(HitEffectsTest, LevelsIndicesAdjustmentAndFixedLevelIds) {
    HitReactionSet set;
    HitEffectDescription hit = Hit(20);
    hit.adjust = 5;
    // Level index 3 gives level 2; the adjustment +5 clamps to 4 for the id and the level byte.
    BuildHitEffects(set, hit);
    EXPECT_EQ(Effects(set), (std::vector<zk_int32>{1004}));
    EXPECT_EQ(set.aiSoundIds[0], 54);
    // Id 7 takes its id at the unadjusted level 2, its level byte at the adjusted 4.
    hit.materialF = 21;
    BuildHitEffects(set, hit);
    EXPECT_EQ(Effects(set), (std::vector<zk_int32>{702}));
    EXPECT_EQ(set.aiSoundIds[0], 54);
    // A negative adjustment clamps to 0.
    hit = Hit(3);
    hit.adjust = -3;
    BuildHitEffects(set, hit);
    EXPECT_EQ(Effects(set), (std::vector<zk_int32>{1000}));
}

TEST_F(HitEffectsTest, TheFirstGroupTakesRowDsVariantUnlessTheModeIs3) {
    HitReactionSet set;
    HitEffectDescription hit = Hit(0);
    hit.materialD = 6;
    // Not special: the further ids at the level, the normal level byte.
    BuildHitEffects(set, hit);
    EXPECT_EQ(Effects(set), (std::vector<zk_int32>{2041}));
    EXPECT_EQ(set.aiSoundIds[0], 60);
    hit.flagP = 1;
    BuildHitEffects(set, hit);
    EXPECT_EQ(Effects(set), (std::vector<zk_int32>{2099}));
    EXPECT_EQ(set.aiSoundIds[0], 61);
    hit.flagP = 0;
    hit.variant = 1;
    BuildHitEffects(set, hit);
    EXPECT_EQ(Effects(set), (std::vector<zk_int32>{2141}));
    // Variant 2 needs data version 3: below it, entry 0.
    hit.variant = 2;
    BuildHitEffects(set, hit);
    EXPECT_EQ(Effects(set), (std::vector<zk_int32>{2041}));
    hit.variant = 3;
    BuildHitEffects(set, hit);
    EXPECT_TRUE(Effects(set).empty());
    hit.mode = 3;
    hit.variant = 0;
    BuildHitEffects(set, hit);
    EXPECT_TRUE(Effects(set).empty()) << "mode 3 skips the first group";
    hit.mode = 0;
    hit.materialA = 1;
    BuildHitEffects(set, hit);
    EXPECT_TRUE(Effects(set).empty()) << "material A 1 has no first group";

    ZKTest::Bytes image = ZKTest::WriteChrParamTable(materials);
    image[C::kDataVersionOffset] = 3;
    ASSERT_TRUE(loader.DeliverImage(C::kDamageEffectMaterialParam, image));
    EXPECT_FALSE(game->GetAttackHitManager()->GetDamageParams().IsDataVersionBelow(C::kDamageEffectMaterialParam, 3));
    hit = Hit(0);
    hit.materialD = 6;
    hit.variant = 2;
    BuildHitEffects(set, hit);
    EXPECT_EQ(Effects(set), (std::vector<zk_int32>{2241}));
}

TEST_F(HitEffectsTest, TheEffectVariantSettingOffsetsIdsWithRows) {
    GameDataManager* data = game->GetGameDataManager();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetEffectVariant(), 0);
    HitReactionSet set;
    data->SetEffectVariant(1);
    // Row 1010 exists; row 1011 does not, so type 4 keeps row 11.
    BuildHitEffects(set, Hit(3, 4));
    EXPECT_EQ(Effects(set), (std::vector<zk_int32>{1101}));
    EXPECT_EQ(set.extras[0], 1010);
    BuildHitEffects(set, Hit(3));
    EXPECT_EQ(Effects(set), (std::vector<zk_int32>{101001}));
    data->SetEffectVariant(0);
}

TEST_F(HitEffectsTest, TheListsKeepTheOrderOfTheGroupsUpToSix) {
    // Type 23's entry twice (F and M): the second-material mark leaves F's effects out of the
    // effect list but keeps their levels.
    HitEffectDescription hit = Hit(23, 23);
    hit.materialD = 6;
    HitReactionSet set;
    BuildHitEffects(set, hit);
    EXPECT_EQ(Effects(set), (std::vector<zk_int32>{2041, 1000, 1101}));
    EXPECT_EQ(set.aiSoundIds[4], 51);
    EXPECT_EQ(set.aiSoundIds[5], -1);

    // Both halves of all three groups: six effects, first group first.
    ChrParamRow a = materials[0];
    Entry(a, TypeAt(3), 10, 11);
    Entry(a, TypeAt(1), 12, 13);
    ChrParamRow d = materials[1];
    Entry(d, 0, 20, 21);
    ASSERT_TRUE(loader.Deliver(C::kDamageEffectMaterialParam, {a, d}));
    hit = Hit(3, 1);
    hit.materialD = 6;
    BuildHitEffects(set, hit);
    EXPECT_EQ(Effects(set), (std::vector<zk_int32>{2041, 2141, 1001, 1101, 1201, 1301}));
    EXPECT_EQ(set.aiSoundIds[5], 51);
    EXPECT_EQ(set.extras[5], 13);
}

TEST_F(HitEffectsTest, SoundCandidatesFMAndD) {
    HitReactionSet set;
    HitEffectDescription hit = Hit(3, 4);
    hit.materialD = 6;
    BuildHitEffects(set, hit);
    EXPECT_EQ(Sounds(set), (std::vector<std::string>{"z002000007", "z002000008", "z002000009"}));
    // D equal to F leaves two candidates.
    hit.materialD = 3;
    BuildHitEffects(set, hit);
    EXPECT_EQ(Sounds(set), (std::vector<std::string>{"z002000007", "z002000008"}));
    // Flag Q drops D and makes the kind 5.
    hit.materialD = 6;
    hit.flagQ = 1;
    BuildHitEffects(set, hit);
    EXPECT_EQ(Sounds(set), (std::vector<std::string>{"z002500007", "z002500008"}));
    // A candidate that is not valid (no byte for material 40) takes no slot.
    hit = Hit(40, 4);
    BuildHitEffects(set, hit);
    EXPECT_EQ(Sounds(set), (std::vector<std::string>{"z002000008"}));
}

TEST_F(HitEffectsTest, TheCharactersResolverDescribesTheHitByTheRequestsFields) {
    ChrHitEffectRequest request;
    request.effectRow = 5;
    request.effectKind = 1;
    request.material = 3;
    request.unset = 4;
    request.secondMaterial = 6;
    // The request's last byte (255) is the adjustment -1: level 1 becomes 0.
    const HitReactionSet set = ChrDamageEffectResolver().Resolve(request);
    EXPECT_EQ(Effects(set), (std::vector<zk_int32>{2040, 1100}));
    EXPECT_EQ(Sounds(set), (std::vector<std::string>{"z002000007", "z002000008", "z002000009"}));
    request.kill = 1;
    EXPECT_EQ(Sounds(ChrDamageEffectResolver().Resolve(request)),
              (std::vector<std::string>{"z002500007", "z002500008"}));
}

// A map hit is described as any hit (the damage row's effect row 5 and kind 1, the two values as
// the materials); each AI sound id found is posted with the given range at the contact.
TEST_F(HitEffectsTest, AMapHitPostsTheAiSoundsOfItsDescriptionAtTheContact) {
    AiSoundEventBoard& board = game->GetAiManager()->GetSoundBoard();
    std::vector<zk_uint8> damage(128, 0);
    damage[79] = 1;
    damage[80] = 5;
    const zk_uint8 control[4] = {0, 0, 0, 0};
    HitDamageInfo hit;
    hit.contact.position = {1.0f, 2.0f, 3.0f, 1.0f};
    hit.contact.flags = PXBulletHitEvent::kHasPosition;
    const auto count = [&board] {
        zk_int32 n = 0;
        for (const AiSoundEventBoard::Entry* e = board.GetAllEvents(); e != nullptr; e = e->nextAll) ++n;
        return n;
    };
    struct Case {
        const void* damageRow;
        zk_int32 kind;
        zk_int32 second;
        zk_int32 heard;
    };
    const Case cases[] = {
        {damage.data(), 1, 0, 1},   // material 3 gives AI sound id 51
        {damage.data(), 44, 4, 2},  // material 4 adds a second
        {damage.data(), 0, 0, 0},   // kinds outside 1-44 do nothing
        {damage.data(), 45, 0, 0},
        {nullptr, 1, 0, 0},
    };
    for (const Case& c : cases) {
        board.Clear();
        DispatchMapHitSound(c.damageRow, control, hit, c.kind, 3, c.second, 0, 20.0f);
        ASSERT_EQ(count(), c.heard) << c.kind;
        if (c.heard == 0) continue;
        const AiSoundEventBoard::Entry* heard = board.GetAllEvents();
        EXPECT_EQ(heard->level, AiSoundEventBoard::kMaxLevel);
        EXPECT_FLOAT_EQ(heard->radiusSquared, 102.0f * 102.0f);
        EXPECT_EQ(heard->position.y, 2.0f);
        EXPECT_TRUE(heard->source.IsEmpty());
    }
    // Without a contact position the hit volume's position is taken (none for an unknown hit).
    board.Clear();
    hit.contact.flags = 0;
    DispatchMapHitSound(damage.data(), control, hit, 1, 3, 0, 0, 20.0f);
    ASSERT_EQ(count(), 1);
    EXPECT_EQ(board.GetAllEvents()->position.y, 0.0f);
    board.Clear();
}

}  // namespace SoundHitEffectsTest

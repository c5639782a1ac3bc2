// The damage parameter container and the free damage operations: which table an id reads, the
// row-size refusal of tables read at fixed offsets, loading and releasing the resources, damage
// values added into a modifier block, the wall test and the hit-effect orientation.
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/StandIns/SfxStandInControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Fixtures/DamageParamWriter.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"
#include "Title/Game/Sound/SoundPlaybackTestSupport.h"

namespace DamageParamContainerTest {

using ZKTest::ChrParamRow;
typedef DamageParamContainer C;

// A game with its attack-hit manager, whose tables come through the loader.
class DamageTablesTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game = Start(0x10 | 0x2 | 0x2000000);
        ASSERT_NE(game, nullptr);
        game->CreatePlay(GameTestSupport::Frame(0.0f));
        if (RaveloSfxSystem* effects = game->GetSfxSystem()) effects->Tick();
        hits = game->GetAttackHitManager();
        ASSERT_NE(hits, nullptr);
        // The loader is bound to this game's manager, so rows handed to Deliver in a test turn up
        // in the tables that hits->GetDamageParams() reads.
        loader.Attach(hits);
    }
    void TearDown() override {
        // The loader goes first, while the game that owns the manager it is attached to is still
        // up.
        loader.Shutdown();
        GameTest::TearDown();
    }
    // A damage row whose first word names the control row.
    static ChrParamRow Damage(zk_uint32 id, zk_int32 control = 1) {
        // The default control id of 1 serves the tests that only look at which damage row answers;
        // they deliver no control row for it.
        return ChrParamRow(id, ZKTest::kDamageParamRowSize).I32(0, control);
    }
    static ChrParamRow Control(zk_uint32 id) { return ChrParamRow(id, ZKTest::kDamageCtrlParamRowSize); }

    GameManagerImp* game = nullptr;
    AttackHitManager* hits = nullptr;
    ZKTest::DamageTableLoader loader;
};

TEST_F(DamageTablesTest, IdsReadTheTableOfTheirRange) {
    // Each table holds every probe id, marked with its table's number at byte 4.
    const zk_uint32 ids[] = {0, 5, 99999999, 100000000, 150000000, 200000000, 999999999};
    // The loop relies on the three damage tables having consecutive numbers. The mark is table +
    // 1, which leaves 0 free to mean "nothing" in the cases below: the first table writes 1, the
    // last 3.
    for (zk_int32 table = C::kPlayerDamageParam; table <= C::kSystemDamageParam; ++table) {
        std::vector<ChrParamRow> rows;
        for (zk_uint32 id : ids) rows.push_back(Damage(id).I32(4, table + 1));
        ASSERT_TRUE(loader.Deliver(table, rows));
    }
    const C& params = hits->GetDamageParams();
    struct Case {
        zk_uint32 id;
        zk_int32 table;  // 0: nothing
    };
    // The limits are tried from both sides where an id changes table: 99999999 still reads the
    // first table and 100000000 the second, 200000000 reads the third up to 999999999, and from
    // 1000000000 on no table answers.
    const Case cases[] = {{0, 1},         {99999999, 1},  {100000000, 2},  {150000000, 2},
                          {200000000, 3}, {999999999, 3}, {1000000000, 0}, {0xFFFFFFFFu, 0}};
    for (const Case& c : cases) {
        // Every probe id is present in all three tables, so finding a row proves nothing by
        // itself. Only the mark tells which table it came from.
        const void* row = params.FindDamageParam(c.id);
        if (c.table == 0) {
            EXPECT_EQ(row, nullptr) << c.id;
            continue;
        }
        ASSERT_NE(row, nullptr) << c.id;
        zk_int32 mark;
        // The row is raw bytes, so the word is copied out rather than read through a cast pointer,
        // which would need the right alignment and type.
        std::memcpy(&mark, static_cast<const zk_uint8*>(row) + 4, 4);
        EXPECT_EQ(mark, c.table) << c.id;
    }
    // The free look-up refuses ids of 0 and below; the container's own search does not.
    EXPECT_EQ(FindDamageParamRow(0), nullptr);
    EXPECT_NE(params.FindDamageParam(0), nullptr);
    EXPECT_EQ(FindDamageParamRow(-5), nullptr);
    EXPECT_NE(FindDamageParamRow(150000000), nullptr);
    // Ids 5 and 6 belong to the same table, but only 5 has a row: the answer depends on the row
    // being there, not on the id lying in a valid range.
    EXPECT_TRUE(HasDamageParamRow(5));
    EXPECT_FALSE(HasDamageParamRow(6));
}

TEST_F(DamageTablesTest, TablesWithRowsShorterThanTheOffsetsReadAreRefused) {
    struct Case {
        zk_int32 table;
        zk_uint32 size;
    };
    // The size is the smallest row length each table accepts. A new table read at fixed offsets
    // needs an entry here and an id at the same place in the list below.
    const Case cases[] = {{C::kPlayerDamageParam, 124},
                          {C::kEnemyDamageParam, 124},
                          {C::kSystemDamageParam, 124},
                          {C::kDamageCtrlParam, 192},
                          {C::kDamageWindCateParam, 12},
                          {C::kDamageAdjustParam, 344},
                          {C::kDamageSfxTraceDummyPolyColorParam, 3},
                          {C::kDamageMotionWeightParam, 8},
                          {C::kDamageWeaponTypeParam, 20},
                          {C::kDamageWeaponTypeDurabilityParam, 20},
                          {C::kDamageOverWriteParam, 27}};
    // The ids run parallel to the cases. The second and third damage tables get ids from their own
    // ranges, the others simply use 7.
    const zk_uint32 ids[] = {7, 100000007, 200000007, 7, 7, 7, 7, 7, 7, 7, 7};
    static_assert(sizeof(ids) / sizeof(ids[0]) == sizeof(cases) / sizeof(cases[0]), "one id a case");
    for (zk_int32 i = 0; i < static_cast<zk_int32>(sizeof(cases) / sizeof(cases[0])); ++i) {
        const Case& c = cases[i];
        const C& params = hits->GetDamageParams();
        // One byte short: the table answers nothing.
        ASSERT_TRUE(loader.Deliver(c.table, {ChrParamRow(ids[i], c.size - 1)}));
        // The delivery itself succeeds even with rows that are too short. The refusal shows only
        // in the look-ups, which find no row.
        EXPECT_EQ(params.FindRow(c.table, ids[i]), nullptr) << c.table;
        // A refused table counts as having no rows, although its image holds one: the count is
        // below 1.
        EXPECT_TRUE(params.IsRowCountBelow(c.table, 1)) << c.table;
        // Long enough: the new image is checked again and accepted.
        ASSERT_TRUE(loader.Deliver(c.table, {ChrParamRow(ids[i], c.size)}));
        // A refusal does not stick to the table. The same entry answers as soon as an image with
        // long enough rows arrives.
        EXPECT_NE(params.FindRow(c.table, ids[i]), nullptr) << c.table;
        EXPECT_FALSE(params.IsRowCountBelow(c.table, 1)) << c.table;
    }
    // A row of exactly the size read is taken.
    ASSERT_TRUE(loader.Deliver(C::kDamageMotionWeightParam, {ChrParamRow(3, 8)}));
    EXPECT_NE(hits->GetDamageParams().FindDamageMotionWeightParam(3), nullptr);
}

TEST_F(DamageTablesTest, SingleRowAndWholeTableLookUps) {
    const C& params = hits->GetDamageParams();
    // Nothing has been delivered yet, so these lines fix what an empty table answers: no first
    // row, not loaded and a row count of 0, which is below 1 but not below 0.
    EXPECT_EQ(params.GetFirstRow(C::kDamageAdjustParam), nullptr);
    EXPECT_FALSE(params.GetTable(C::kDamageEffectSeParam).IsLoaded());
    EXPECT_TRUE(params.IsRowCountBelow(C::kDamageEffectMaterialParam, 1));
    EXPECT_FALSE(params.IsRowCountBelow(C::kDamageEffectMaterialParam, 0));

    // The ids 9 and 12 are there to show that the first row is taken by position: the value 99
    // sits in the row with id 9, and no row has id 0 or 1.
    ASSERT_TRUE(
        loader.Deliver(C::kDamageAdjustParam, {ChrParamRow(9, 344).I32(0, 99), ChrParamRow(12, 344)}));
    ASSERT_TRUE(loader.Deliver(C::kDamageOverWriteParam, {ChrParamRow(0, 27), ChrParamRow(1, 27)}));
    ASSERT_TRUE(loader.Deliver(C::kPoiseDamageParam, {ChrParamRow(1, 8)}));
    ASSERT_TRUE(loader.Deliver(C::kDamageEffectSeParam,
                               {ChrParamRow(1, C::kEffectSeRowSize), ChrParamRow(2, C::kEffectSeRowSize)}));
    ASSERT_TRUE(loader.Deliver(C::kDamageEffectMaterialParam,
                               {ChrParamRow(1, C::kEffectMaterialRowSize), ChrParamRow(2, C::kEffectMaterialRowSize)}));
    const void* first = params.GetFirstRow(C::kDamageAdjustParam);
    ASSERT_NE(first, nullptr);
    zk_int32 value;
    std::memcpy(&value, first, 4);
    EXPECT_EQ(value, 99);
    // Unlike the first-row look-up, this one searches for the id 0. The overwrite table has such a
    // row; the poise table holds only id 1, so it answers nothing although it is not empty.
    EXPECT_NE(params.GetRow0(C::kDamageOverWriteParam), nullptr);
    EXPECT_EQ(params.GetRow0(C::kPoiseDamageParam), nullptr);
    EXPECT_EQ(params.GetTable(C::kDamageEffectSeParam).GetRowCount(), 2);
    // The comparison is strict: two rows are below 3 but not below 2.
    EXPECT_TRUE(params.IsRowCountBelow(C::kDamageEffectMaterialParam, 3));
    EXPECT_FALSE(params.IsRowCountBelow(C::kDamageEffectMaterialParam, 2));
    // The hit effect tables read at fixed offsets: a short row refuses the table.
    ASSERT_TRUE(loader.Deliver(C::kDamageEffectSfxParam, {ChrParamRow(1, C::kEffectSfxRowSize - 1)}));
    EXPECT_EQ(params.FindDamageEffectSfxParam(1), nullptr);
    // The data version: a table without data is below any version but 0.
    EXPECT_TRUE(params.IsDataVersionBelow(C::kDamageEffectSfxParam, 1));
    EXPECT_FALSE(params.IsDataVersionBelow(C::kDamageEffectSfxParam, 0));
    EXPECT_FALSE(params.IsDataVersionBelow(C::kDamageEffectMaterialParam, 0));
    // A table with data can be below version 1 too. This one holds two rows, and its image carries
    // version 0.
    EXPECT_TRUE(params.IsDataVersionBelow(C::kDamageEffectMaterialParam, 1));
    // Table numbers run from 0 to kTableCount - 1. The first number past either end gives no row
    // instead of reading outside the entries.
    EXPECT_EQ(params.FindRow(C::kTableCount, 1), nullptr);
    EXPECT_EQ(params.FindRow(-1, 1), nullptr);
}

TEST_F(DamageTablesTest, LoadKeepsTheAnswerThatIsHeldAndReleaseEmptiesEveryEntry) {
    DamageParamContainer& params = hits->GetDamageParams();
    // Each entry's resource is named "param:/", the table name, then ".param". The table names are
    // narrow strings, so the expected text is widened character by character, which works for
    // plain ASCII names.
    for (zk_int32 i = 0; i < C::kTableCount; ++i) {
        ParamFileResourceObject* resource = params.GetResource(i);
        ASSERT_NE(resource, nullptr) << i;
        const std::u16string expected =
            u"param:/" +
            std::u16string(C::GetTableName(i), C::GetTableName(i) + std::strlen(C::GetTableName(i))) +
            u".param";
        EXPECT_EQ(std::u16string(resource->GetName()), expected);
        EXPECT_EQ(resource->GetUseCount(), 1u) << i;
    }
    ASSERT_TRUE(loader.Deliver(C::kPlayerDamageParam, {Damage(5)}));
    ParamFileResourceObject* held = params.GetResource(C::kPlayerDamageParam);
    // A second load answers the same resources: they stay held once, with their data.
    hits->BeginLoad();
    EXPECT_EQ(params.GetResource(C::kPlayerDamageParam), held);
    // A repeated load must not add a use. If it took the resource again without giving the old use
    // back, the count would read 2 here and a single release would no longer free it.
    EXPECT_EQ(held->GetUseCount(), 1u);
    EXPECT_NE(params.FindDamageParam(5), nullptr);
    // Without a resource manager every answer is nothing: each entry is let go.
    hits->SetResourceManager(nullptr);
    hits->BeginLoad();
    EXPECT_EQ(params.GetResource(C::kPlayerDamageParam), nullptr);
    EXPECT_EQ(params.FindDamageParam(5), nullptr);
    // The manager is put back and the tables are loaded again before the release. Otherwise the
    // entries would already be empty and the loop at the end would pass whatever Release does.
    hits->SetResourceManager(&loader.GetResources());
    hits->BeginLoad();
    params.Release();
    for (zk_int32 i = 0; i < C::kTableCount; ++i) EXPECT_EQ(params.GetResource(i), nullptr) << i;
}

TEST_F(DamageTablesTest, DamageValuesAddUpByKindAndTakeTheControlRowsModifierId) {
    // The values at bytes 12, 16 and 20 go with the kind bytes 25, 26 and 27. Here 10 and 20 are
    // both of kind 2, while 30 has kind 13 and must not show up in any kind that is checked.
    ASSERT_TRUE(loader.Deliver(
        C::kPlayerDamageParam,
        {Damage(5, 40).I32(12, 10).I32(16, 20).I32(20, 30).U8(25, 2).U8(26, 2).U8(27, 13), Damage(6, 41)}));
    ASSERT_TRUE(loader.Deliver(C::kDamageCtrlParam, {Control(40).I32(12, 77)}));
    HitDamageModifiers modifiers;
    // A start value other than 0 shows that values are added and not stored over: 0.5 + 10 + 20 =
    // 30.5.
    modifiers.additive[2] = 0.5f;
    EXPECT_TRUE(AddDamageParamValues(&modifiers, 5));
    EXPECT_FLOAT_EQ(modifiers.additive[2], 30.5f);
    for (zk_int32 k = 0; k < HitDamageModifiers::kDamageKindCount; ++k) {
        if (k != 2) EXPECT_EQ(modifiers.additive[k], 0.0f) << k;
    }
    // The id comes from byte 12 of control row 40, which the damage row names in its first word.
    EXPECT_EQ(modifiers.id, 77);
    // No control row, no damage row, an id of 0: false and nothing changed.
    const HitDamageModifiers before = modifiers;
    // Id 6 has a damage row, but its control row 41 was not delivered; 7 has no damage row; 0 and
    // -5 are refused as ids. The byte comparison covers the sums and the id together, so a
    // half-done change would show.
    for (zk_int32 id : {6, 7, 0, -5}) {
        EXPECT_FALSE(AddDamageParamValues(&modifiers, id)) << id;
        EXPECT_EQ(std::memcmp(&before, &modifiers, sizeof(modifiers)), 0) << id;
    }
    // The free look-up hands out the container's own row, not a copy: both pointers are equal.
    // Like the damage look-up it refuses the id 0.
    EXPECT_EQ(FindDamageSubParamRow(40), hits->GetDamageParams().FindDamageCtrlParam(40));
    EXPECT_EQ(FindDamageSubParamRow(0), nullptr);
}

// This is a plain TEST without the game fixture. The free functions reach their tables through the
// running game, so each must cope with there being none and answer null, false or 0.
TEST(DamageParamFreeOperationsTest, WithoutAGameEveryLookUpAnswersNothing) {
    HitDamageModifiers modifiers;
    EXPECT_EQ(FindDamageParamRow(5), nullptr);
    EXPECT_EQ(FindDamageSubParamRow(5), nullptr);
    EXPECT_FALSE(HasDamageParamRow(5));
    EXPECT_FALSE(AddDamageParamValues(&modifiers, 5));
    EXPECT_EQ(GetPlayerCommonValue(), 0.0f);
    zk_int32 a = 0, b = 0;
    zk_uint8 c = 0;
    EXPECT_FALSE(GetGroundMaterial(1, &a, &b, &c));
}

TEST(DamageParamFreeOperationsTest, AWallIsAMapHitWhoseNormalLiesWithinFortyFiveDegreesOfLevel) {
    struct Case {
        zk_uint32 targetKind;
        Vector4 normal;
        zk_uint32 flags;
        bool wall;
    };
    // The limit on the normal's height is sin 45 degrees, about 0.707, and its sign does not
    // matter. A height of 0.6 is about 37 degrees from level and makes a wall, 0.8 is about 53
    // degrees and does not, and -0.6, an overhang, is a wall again. The last two cases have a
    // level normal and fail only by their target kind.
    const Case cases[] = {
        {kGameEntityHandleMapHit, {0.8f, 0.6f, 0.0f, 0.0f}, 2, true},
        {kGameEntityHandleMapHit, {0.6f, 0.8f, 0.0f, 0.0f}, 2, false},
        {kGameEntityHandleMapHit, {0.0f, -0.6f, 0.8f, 0.0f}, 2, true},
        {kGameEntityHandleMapHit, {0.8f, 0.6f, 0.0f, 0.0f}, 1, false},  // normal unknown: up
        {kGameEntityHandleMapEntity, {1.0f, 0.0f, 0.0f, 0.0f}, 2, false},
        {kGameEntityHandleCharacter, {1.0f, 0.0f, 0.0f, 0.0f}, 2, false},
    };
    for (const Case& c : cases) {
        HitDamageInfo info;
        // The kind is combined with some lower bits, so the test has to pick the kind out of the
        // handle instead of comparing the whole value.
        info.target = GameEntityHandle(c.targetKind | 0x10u);
        info.contact.normal = c.normal;
        info.contact.flags = c.flags;
        EXPECT_EQ(IsWallHit(info), c.wall) << c.targetKind << " " << c.normal.x << " " << c.normal.y;
    }
}

TEST(DamageParamFreeOperationsTest, HitEffectsFaceAlongTheHitAndStandOnTheNormal) {
    const Vector4 a = {1.0f, 1.0f, 1.0f, 1.0f};
    const Vector4 up = {0.0f, 1.0f, 0.0f, 0.0f};
    const Vector4 side = {1.0f, 0.0f, 0.0f, 0.0f};
    // Straight up, straight down, no movement, or an upward normal: the identity, moved to B.
    const Vector4 plainEnds[] = {
        {1.0f, 2.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    for (const Vector4& b : plainEnds) {
        // The sideways normal is chosen so that the identity can come only from the movement,
        // which is (0, 1, 0), (0, -1, 0) or zero for the three end points.
        const Matrix44 m = HitEffectOrientation(a, b, side);
        EXPECT_EQ(m.row[0].x, 1.0f);
        EXPECT_EQ(m.row[1].y, 1.0f);
        EXPECT_EQ(m.row[2].z, 1.0f);
        EXPECT_EQ(m.row[3].x, b.x);
        EXPECT_EQ(m.row[3].y, b.y);
        EXPECT_EQ(m.row[3].w, 1.0f);
    }
    // Here the movement is plainly sideways, 3 along x, so the identity comes from the upward
    // normal alone. The position is still B.
    const Matrix44 flat = HitEffectOrientation(a, Vector4{4.0f, 1.0f, 1.0f, 1.0f}, up);
    EXPECT_EQ(flat.row[0].x, 1.0f);
    EXPECT_EQ(flat.row[3].x, 4.0f);
    // Twice as far up is not the plain case: the general path runs (its look-at is degenerate).
    const Matrix44 tall = HitEffectOrientation(a, Vector4{1.0f, 3.0f, 1.0f, 1.0f}, side);
    // The inequality also holds for a value that is not a number, which a degenerate look-at may
    // yield. The test thus asks only that the identity was not returned; the position must be
    // right all the same.
    EXPECT_NE(tall.row[0].x, 1.0f);
    EXPECT_EQ(tall.row[3].y, 3.0f);
    // Along +z onto a wall facing -x: z stays the hit direction, the up axis becomes the normal.
    const Vector4 wall = {-1.0f, 0.0f, 0.0f, 0.0f};
    // The movement is (0, 0, 2), so its direction is (0, 0, 1). With the normal (-1, 0, 0) the two
    // are already at right angles, and row 1 can be exactly the normal.
    const Matrix44 m = HitEffectOrientation(a, Vector4{1.0f, 1.0f, 3.0f, 1.0f}, wall);
    EXPECT_NEAR(m.row[1].x, -1.0f, 1e-6f);
    EXPECT_NEAR(m.row[1].y, 0.0f, 1e-6f);
    EXPECT_NEAR(m.row[2].z, 1.0f, 1e-6f);
    // The dot product of rows 0 and 1 must vanish: the side axis stays at right angles to the new
    // up axis. Its sign is left open.
    EXPECT_NEAR(m.row[0].x * m.row[1].x + m.row[0].y * m.row[1].y + m.row[0].z * m.row[1].z, 0.0f, 1e-6f);
    EXPECT_EQ(m.row[3].z, 3.0f);
}

TEST_F(DamageTablesTest, HitSoundsPlayTheValidEntriesAndTellTheAiOfItsSounds) {
    SoundPlaybackTestSupport::SoundLibrary sound;
    sound.SetUp(false);
    // A failed ASSERT returns from the test at once. The guard's destructor still takes the
    // library down then, and it runs before the library object itself is destroyed, because it was
    // declared later.
    struct Down {
        SoundPlaybackTestSupport::SoundLibrary& sound;
        ~Down() { sound.TearDown(); }
    } down{sound};
    ASSERT_TRUE(sound.Start());
    sound.Freeze();
    HitReactionSet set;
    set.sounds[0].valid = 1;
    set.sounds[0].sound.SetName("z000000011");
    set.sounds[2].valid = 1;
    set.sounds[2].sound.SetName("z000000013");
    // This entry has a name but is not marked valid, so it must stay silent: the flag decides, not
    // the name.
    set.sounds[1].sound.SetName("z000000012");
    // An AI sound id is added to the base id: 100 + 4 = 104 and 100 + 0 = 100. An id of 0 is a
    // real entry; the entries left at their default make no sound.
    set.aiSoundIds[1] = 4;
    set.aiSoundIds[5] = 0;
    set.baseId = 100;
    set.range = 7.5f;
    const Vector4 at = {1.0f, 2.0f, 3.0f, 1.0f};
    PlayHitSounds(set, at);
    // The cues are made in the game group at the position, one per valid entry.
    std::vector<std::string> names;
    for (zk_uint32 handle : sound.LiveCues()) {
        const SoundPlaybackTestSupport::SoundLibrary::CueView cue = sound.Cue(handle);
        names.push_back(cue.name);
        EXPECT_EQ(cue.group, 0u);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"z000000011", "z000000013"}));
    // The AI hears sounds 104 and 100 (the board lists the newest first); the radius grows with
    // the id and the set's range.
    ASSERT_NE(game->GetAiManager(), nullptr);
    const AiSoundEventBoard::Entry* heard = game->GetAiManager()->GetSoundBoard().GetAllEvents();
    ASSERT_NE(heard, nullptr);
    ASSERT_NE(heard->nextAll, nullptr);
    // Exactly two events are on the board, so the unset ids reported nothing.
    EXPECT_EQ(heard->nextAll->nextAll, nullptr);
    // The board stores squared radii. The newest event, sound 100, reaches 75, and the older one,
    // sound 104, reaches 78.
    EXPECT_FLOAT_EQ(heard->radiusSquared, 75.0f * 75.0f);
    EXPECT_FLOAT_EQ(heard->nextAll->radiusSquared, 78.0f * 78.0f);
    EXPECT_EQ(heard->position.y, 2.0f);
    PlayDefaultHitSound(at);
    const std::vector<zk_uint32> live = sound.LiveCues();
    // The two earlier cues are still live and the default sound adds a third at the end of the
    // list. The size is asserted because the next line indexes it.
    ASSERT_EQ(live.size(), 3u);
    EXPECT_EQ(sound.Cue(live[2]).name, "c000007777");
}

TEST_F(DamageTablesTest, HitEffectsAreCreatedAtTheContactForEveryEffectEntry) {
    RaveloSfxSystem* effects = game->GetSfxSystem();
    ASSERT_NE(effects, nullptr);
    HitReactionSet set;
    // Entry 4 uses the effect id 0 on purpose: 0 is a valid effect, and only entries left at their
    // default are passed over. The effects are created in entry order, so 500 comes first.
    set.effects[1].effectId = 500;
    set.effects[4].effectId = 0;
    HitDamageInfo info;
    info.contact.position = {2.0f, 0.0f, 5.0f, 1.0f};
    info.contact.normal = {0.0f, 1.0f, 0.0f, 0.0f};
    SpawnHitEffects(set, info);
    ASSERT_EQ(GetSfxStandInControl().createdSfx.size(), 2u);
    EXPECT_EQ(GetSfxStandInControl().createdSfx[0].effectId, 500);
    EXPECT_EQ(GetSfxStandInControl().createdSfx[1].effectId, 0);
    EXPECT_EQ(GetSfxStandInControl().createdSfx[0].category, 2u);
    // The effect's matrix carries the contact position in row 3, here z = 5.
    EXPECT_EQ(GetSfxStandInControl().createdSfx[0].matrix.row[3].z, 5.0f);
    // Without the effect system's switch nothing is made.
    effects->SetSwitchByte(0);
    // The list still holds the two effects from the first call, so an unchanged size of 2 means
    // this call made none.
    SpawnHitEffects(set, info);
    effects->SetSwitchByte(1);
    EXPECT_EQ(GetSfxStandInControl().createdSfx.size(), 2u);
}

}  // namespace DamageParamContainerTest

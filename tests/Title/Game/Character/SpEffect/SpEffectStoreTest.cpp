// The definition store and the shared tables: which file an effect id is looked up in, the
// definitions and argument blocks read from a loaded file, the store driven by the game manager's
// play states, the state-type table, the priority key and the entry rule of the (id, key) list.
#include "Title/Source/Game/Character/SpEffect/SpEffectScriptStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "SpEffectTestSupport.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"

namespace SpEffectStoreTest {

using namespace SpEffectTestSupport;

std::u16string FileOf(zk_int32 id) {
    const zk_int32 index = SpEffectScriptStore::GetFileIndex(id);
    return index < 0 ? std::u16string(u"none") : std::u16string(SpEffectScriptStore::kFiles[index].name);
}

TEST(SpEffectStoreFiles, AnIdIsLookedUpInTheFileOfItsRangeComparedAsUnsigned) {
    const struct {
        zk_int32 id;
        const char16_t* file;
    } cases[] = {
        {0, u"SpEffectTest0.emevd"},
        {199, u"SpEffectTest0.emevd"},
        {200, u"none"},
        {599, u"none"},
        {600, u"SpEffectCondition.emevd"},
        {799, u"SpEffectCondition.emevd"},
        {800, u"SpEffectMustSub.emevd"},
        {999, u"SpEffectMustSub.emevd"},
        {1000, u"SpEffectTest1.emevd"},
        {4999, u"SpEffectTest4.emevd"},
        {5000, u"none"},
        {899999, u"none"},
        {900000, u"SpEffectAbnormalState.emevd"},
        {5000000, u"SpEffectWeapon.emevd"},
        {29999999, u"SpEffectArmor.emevd"},
        {69999999, u"SpEffectActiveItem.emevd"},
        {70000000, u"none"},
        {89999999, u"none"},
        {90000000, u"SpEffectEnemy.emevd"},
        {999999999, u"SpEffectWideUse.emevd"},
        {1000000000, u"none"},
        {-1, u"none"},
    };
    for (const auto& c : cases) EXPECT_EQ(FileOf(c.id), c.file) << c.id;
}

class StoreTest : public SpEffectTest {};

TEST_F(StoreTest, DefinitionsComeFromTheLoadedFileOfTheirRange) {
    Install(
        {{"SpEffectWeapon.emevd",
          {SpEffectEvent(
              5000000, {SpEffectOp(100050, 3, SpEffectArgs().S32(42)), SpEffectOpWithoutArguments(100090, 8)},
              1)}}});
    const SpEffectDefinition definition = store->Find(5000000);
    ASSERT_TRUE(definition.IsValid());
    EXPECT_EQ(definition.id, 5000000);
    EXPECT_EQ(definition.instructionCount, 2u);
    EXPECT_EQ(definition.parameterFlag, 1u);
    const SpEffectInstruction first = definition.GetInstruction(0);
    EXPECT_EQ(first.bank, 100050);
    EXPECT_EQ(first.index, 3);
    EXPECT_EQ(first.arguments.S32(0), 42);
    // The block runs to the file's end; reads past it answer zero.
    EXPECT_EQ(first.arguments.size, 4u);
    EXPECT_FALSE(first.arguments.Has(0, 5));
    EXPECT_EQ(first.arguments.S32(2), 0);
    const SpEffectInstruction second = definition.GetInstruction(1);
    EXPECT_EQ(second.bank, 100090);
    EXPECT_TRUE(second.arguments.IsEmpty());
    EXPECT_FALSE(definition.GetInstruction(2).IsValid());

    // Another range's file, an event the file lacks, an id of no file.
    EXPECT_FALSE(store->Find(20000000).IsValid());
    EXPECT_FALSE(store->Find(5000001).IsValid());
    EXPECT_FALSE(store->Find(599).IsValid());

    store->Unload();
    EXPECT_FALSE(store->Find(5000000).IsValid());
}

TEST_F(StoreTest, TheGameManagerUnloadsTheFilesWhenAPlayEndsAndLoadsThemThroughItsResourceManager) {
    Install({{"SpEffectWideUse.emevd", {SpEffectEvent(100000001, {})}}});
    ASSERT_TRUE(store->Find(100000001).IsValid());
    game->EndPlay(GameTestSupport::Frame(0.0f));
    EXPECT_FALSE(store->Find(100000001).IsValid());
    store->Load();
    EXPECT_TRUE(store->Find(100000001).IsValid());
    // A play's load takes the game's own resource manager, which finds the files in the same
    // regulation binder: all sixteen asked for, the one installed found.
    game->BeginPlayLoad(GameTestSupport::Frame(0.0f));
    ASSERT_NE(game->GetResourceManager(), nullptr);
    EXPECT_EQ(store->GetResourceManager(), game->GetResourceManager());
    EXPECT_TRUE(store->Find(100000001).IsValid());
    EXPECT_EQ(store->GetFileCount().asked, SpEffectScriptStore::kFileCount);
    EXPECT_EQ(store->GetFileCount().loaded, 1);
}

TEST_F(StoreTest, WithoutAResourceManagerNothingLoads) {
    store->Load();
    EXPECT_EQ(store->GetFile(SpEffectScriptStore::GetFileIndex(5000000)), nullptr);
    EXPECT_FALSE(store->Find(5000000).IsValid());
}

// ---- The state-type table and the priority key

TEST(SpEffectStateTypes, TheIndexOfATypeIsItsFirstOccurrenceAndTheTypeOfAnIndexIsReadDirectly) {
    EXPECT_EQ(SpEffect::GetStateTypeIndex(-1), 0);
    EXPECT_EQ(SpEffect::GetStateTypeIndex(0), 22);
    EXPECT_EQ(SpEffect::GetStateTypeIndex(18), 23);  // not 28
    EXPECT_EQ(SpEffect::GetStateTypeIndex(17), 29);
    EXPECT_EQ(SpEffect::GetStateTypeIndex(5), 0);  // absent
    EXPECT_EQ(SpEffect::GetStateType(28), 18);
    EXPECT_EQ(SpEffect::GetStateType(30), 127);
    EXPECT_EQ(SpEffect::GetStateType(31), -2);  // past the table: refused
    EXPECT_TRUE(SpEffect::IsSpecialStateType(18));
    EXPECT_TRUE(SpEffect::IsSpecialStateType(-3));
    EXPECT_FALSE(SpEffect::IsSpecialStateType(17));
    EXPECT_FALSE(SpEffect::IsSpecialStateType(-2));
}

TEST(SpEffectKeys, AKeyCarriesTheRemainingTimeWithTheStateTypeAndModeInItsLowBits) {
    const struct {
        zk_float32 t;
        zk_int8 type;
        zk_uint8 mode;
        zk_uint32 bits;
        zk_int8 typeBack;
    } cases[] = {
        {3.0f, 20, 1, 0x404000A1u, 20}, {1.5f, -12, 4, 0x3FC001A4u, -12},
        {1.5f, -3, 2, 0x3FC001EAu, -3}, {1.0f, 127, 0, 0x3F8001F8u, -1},  // clamped to 63, read back as -1
        {1.0f, -1, 5, 0x3F8001FDu, -1},
    };
    for (const auto& c : cases) {
        const zk_float32 key = SpEffect::MakeKey(c.t, c.type, c.mode);
        EXPECT_EQ(SpEffect::KeyBits(key), c.bits) << c.t << " " << int(c.type);
        EXPECT_EQ(SpEffect::KeyStateType(key), c.typeBack);
        EXPECT_EQ(SpEffect::KeyOverlapMode(key), c.mode);
    }
    // An untimed slot's -1 gives a negative key.
    EXPECT_LT(SpEffect::MakeKey(-1.0f, 20, 1), 0.0f);
}

TEST(SpEffectKeys, TheListPlacesTypes18To31AtTheirIndexAndAppendsTheRestUpTo18WithoutRepeats) {
    SpEffectIdKeyList list;
    list.Enter(100, 2.0f, 20);
    list.Enter(101, 3.0f, 20);  // the same index: replaced
    EXPECT_EQ(list.pairs[20].effectId, 101);
    list.Enter(7, 1.0f, 0);
    list.Enter(7, 1.0f, 5);   // a repeated id
    list.Enter(8, -1.0f, 0);  // not above 0
    list.Enter(9, 1.0f, -5);  // equipment
    list.Enter(10, 1.0f, -1);
    list.Enter(11, 1.0f, 32);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.pairs[0].effectId, 7);
    for (zk_int32 id = 1; id <= 20; ++id) list.Enter(1000 + id, 1.0f, 3);
    EXPECT_EQ(list.count, 18);
    EXPECT_EQ(list.pairs[17].effectId, 1017);
    EXPECT_EQ(list.pairs[20].effectId, 101);  // untouched by the appends
}

}  // namespace SpEffectStoreTest

// The resident equipment models and the common cloth binder's entries: the entry names, the cloth
// look-up by group and model id, the resident set, the shared weapon models, and the running
// game's manager, which requests the binder with the parameters and tries its cloth once.
#include "Title/Source/Game/Character/Model/Asm/ChrAsmResidentResManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/ChrStandInControl.h"
#include "Fixtures/HavokPackfileWriter.h"
#include "Title/App/AppTestSupport.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCommonResData.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Framework/Source/Resource/FileLoadingService.h"
#include "Title/Source/Game/World/WorldModule.h"
#include "Title/StandIns/FallbackPlayerControl.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace ChrAsmResidentResManagerTest {

using ZKTest::ChrParamRow;

// The prefix is matched with its case ("wpx1234.hkx" fails) but the extension is not
// ("HD_0001.HKX" passes), and text may follow the digits, as in "BD_9999_c.hkx". The prefix gives
// the group: HD 0, BD 1, AM 2, LG 3, WPx 4. "WPx12:4.hkx" probes the edge of the digit check,
// since ':' is the character right after '9'.
TEST(ChrAsmCommonResNames, OnlyExactPrefixesFourDigitsAndTheHkxExtensionMakeAnEntry) {
    struct Case {
        const zk_wchar* name;
        bool accepted;
        zk_uint16 group;
        zk_uint16 modelId;
    };
    const Case cases[] = {
        {u"WPx1234.hkx", true, 4, 1234}, {u"HD_0001.HKX", true, 0, 1},   {u"BD_9999_c.hkx", true, 1, 9999},
        {u"AM_0042.Hkx", true, 2, 42},   {u"LG_0100.hkx", true, 3, 100}, {u"wpx1234.hkx", false, 0, 0},
        {u"WPx1234.tpf", false, 0, 0},   {u"WPx12a4.hkx", false, 0, 0},  {u"WPx12:4.hkx", false, 0, 0},
        {u"WP.hkx", false, 0, 0},        {u"WPx12.hkx", false, 0, 0},    {u"SD_1234.hkx", false, 0, 0},
        {u"", false, 0, 0},
    };
    for (const Case& c : cases) {
        // 77 is no expected group or id, so a parse that returns true without writing its outputs
        // fails the checks below.
        zk_uint16 group = 77;
        zk_uint16 modelId = 77;
        // On failure the name is printed by narrowing each char16_t to char, which is lossless
        // here because the names in the table are plain ASCII.
        EXPECT_EQ(ChrAsmCommonResData::ParseClothEntryName(c.name, group, modelId), c.accepted)
            << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
        // For a refused name the outputs are left unchecked, so this test promises nothing about
        // what they hold.
        if (!c.accepted) continue;
        EXPECT_EQ(group, c.group);
        EXPECT_EQ(modelId, c.modelId);
    }
    zk_uint16 group = 0;
    zk_uint16 modelId = 0;
    // A null name is refused like a malformed one, not dereferenced.
    EXPECT_FALSE(ChrAsmCommonResData::ParseClothEntryName(nullptr, group, modelId));
}

// The physics module is registered before a test loads cloth packfiles; the binder data and the
// manager are built on the same default heap.
struct ClothFixture : ::testing::Test {
    void SetUp() override { RegisterTitlePhysicsModule(); }
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
};

// Five files go in and two entries come out. "bd_0041" fails on its lower-case prefix, "AM_00x0"
// on a non-digit, and "LG_0050" has a good name but three bytes that do not load as cloth. One bad
// file is skipped without failing the load of the whole binder.
TEST_F(ClothFixture, TheBinderGivesOneEntryPerLoadableClothFileAndTheManagerFindsThem) {
    const ZKTest::Bytes cloth = ZKTest::MakeClothPackfile();
    ZKTest::Binder4Writer writer;
    writer.AddEntry("N:\\parts\\WPx1234.hkx", cloth);
    writer.AddEntry("N:\\parts\\BD_0040.hkx", cloth);
    writer.AddEntry("N:\\parts\\bd_0041.hkx", cloth);
    writer.AddEntry("N:\\parts\\LG_0050.hkx", ZKTest::Bytes{1, 2, 3});
    writer.AddEntry("N:\\parts\\AM_00x0.hkx", cloth);
    // Declared before the data object, so the bytes handed to Load are destroyed after it.
    const ZKTest::Binder4File binder = writer.Build();
    ChrAsmCommonResData data(heap);
    ASSERT_TRUE(data.Load(binder.bytes.data(), static_cast<zk_uint32>(binder.bytes.size())));
    ASSERT_EQ(data.GetEntryCount(), 2u);
    EXPECT_NE(data.textureContainer, nullptr);

    ChrAsmResidentResManager manager(heap);
    manager.InsertClothEntries(data);
    // Entries keep the binder's order with the skipped files left out: index 0 is WPx1234 and
    // index 1 is BD_0040, whose id reads as 40.
    EXPECT_EQ(manager.FindClothData(4, 1234), data.GetEntries()[0].data);
    EXPECT_EQ(manager.FindClothData(1, 40), data.GetEntries()[1].data);
    EXPECT_EQ(manager.FindClothData(1, 41), nullptr);
    EXPECT_EQ(manager.FindClothData(3, 50), nullptr);
    // Groups run from 0 to 4, so -1 and 5 lie just outside the range and must give null rather
    // than index past the buckets.
    EXPECT_EQ(manager.FindClothData(-1, 1234), nullptr);
    EXPECT_EQ(manager.FindClothData(5, 1234), nullptr);
    // The entries are unlinked while the data object still owns them, because the load below
    // discards them and the manager would be left pointing at dead entries.
    manager.RemoveClothEntries(data);
    EXPECT_EQ(manager.FindClothData(4, 1234), nullptr);

    // Bytes that are no binder load nothing.
    const zk_uint8 junk[8] = {'B', 'N', 'D', '4', 0, 0, 0, 0};
    // The right magic in eight bytes is not enough for a binder. The failed load also empties what
    // the object held before, so the count drops from 2 to 0.
    EXPECT_FALSE(data.Load(junk, sizeof(junk)));
    EXPECT_EQ(data.GetEntryCount(), 0u);
}

// Runs the resident manager inside a game that is already in play. The modules are registered
// before the game starts, and the parameter installer comes last because it works on that game's
// character manager and its LoadParams is what asks for the common binder the tests look at.
class ResidentGameTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        RegisterTitlePhysicsModule();
        RegisterTitleMapModule();
        RegisterTitleWorldModule();
        RegisterTitleCharacterModule();
        ResetChrStandInControl();
        GameCallLog::SetEnabled(false);
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        characters = game->GetCharacterManager();
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
    }
    void TearDown() override {
        // The installer was built on the game's character manager, so it goes before the base
        // class tears down.
        tables.reset();
        ResetChrStandInControl();
        GameTest::TearDown();
    }
    // Fills two fields of a row of the full required size: the weapon type at byte 16, which names
    // a WeaponTypeParam row, and the model id at byte 4.
    static ChrParamRow Weapon(zk_uint32 id, zk_int32 type, zk_int32 model) {
        return ChrParamRow(id, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam)).I32(16, type).I32(4, model);
    }
    // Byte 54 is the type byte that decides which resident model, if any, weapons of this type
    // use.
    static ChrParamRow Type(zk_uint32 id, zk_uint8 kind) {
        return ChrParamRow(id, GetChrParamRequiredRowSize(ChrParamSlot::WeaponTypeParam)).U8(54, kind);
    }

    // The common binder read with one cloth entry (WP 1234), loaded, and its cloth inserted as the
    // world becomes ready.
    ChrAsmResidentResManager* InsertLoadedCloth() {
        ChrAsmResidentResManager* residents = characters->GetResidentResources();
        // A helper that returns a value cannot use ASSERT_NE, so failures come back as null and
        // the calling test asserts on that.
        if (residents == nullptr || residents->GetCommonResource() == nullptr) return nullptr;
        ZKTest::Binder4Writer writer;
        writer.AddEntry("WPx1234.hkx", ZKTest::MakeClothPackfile());
        // Held in the fixture and not in a local, so the buffer given to OnFileRead outlives this
        // function.
        clothBytes = writer.Build().bytes;
        auto* file = static_cast<FileResourceObject*>(residents->GetCommonResource());
        if (!file->OnFileRead(clothBytes.data(), static_cast<zk_uint32>(clothBytes.size()))) return nullptr;
        // The load state is set by hand, and before the activation: the cloth is tried once, so
        // activating first would use up that try on an unloaded binder and insert nothing.
        file->SetLoadState(kResourceLoadLoaded);
        characters->ActivateResidentEquipment();
        return residents;
    }

    GameManagerImp* game = nullptr;
    CharacterManager* characters = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    ZKTest::Bytes clothBytes;
};

// The weapon row's type picks a type row, whose byte 54 decides. Weapon 10 has type 1 with byte 5
// and gets the shared id 3600000; weapon 20 has type 2 with byte 24 and gets its own id. Weapon 40
// has type 4 with byte 7 and an ordinary model, so it gets -1.
TEST_F(ResidentGameTest, AWeaponsResidentModelFollowsItsTypeByteOrItsModelId) {
    ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponParam,
                                ZKTest::WriteChrParamTable({Weapon(10, 1, 100), Weapon(20, 2, 100), Weapon(30, 3, 3240),
                                                            Weapon(40, 4, 100), Weapon(50, 9, 100)})));
    ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponTypeParam,
                                ZKTest::WriteChrParamTable({Type(1, 5), Type(2, 24), Type(3, 0), Type(4, 7)})));
    EXPECT_EQ(ChrAsmResidentResManager::ResidentModelIdOf(10), 3600000);
    EXPECT_EQ(ChrAsmResidentResManager::ResidentModelIdOf(20), 20);
    // Type 3 has byte 0, so it is the model id 3240 that qualifies this weapon. The result is the
    // weapon's id, 30, not the model id.
    EXPECT_EQ(ChrAsmResidentResManager::ResidentModelIdOf(30), 30);
    EXPECT_EQ(ChrAsmResidentResManager::ResidentModelIdOf(40), -1);
    EXPECT_EQ(ChrAsmResidentResManager::ResidentModelIdOf(50), -1);  // no type row
    EXPECT_EQ(ChrAsmResidentResManager::ResidentModelIdOf(60), -1);  // no weapon row

    // A weapon with a shared model gets one resident on demand; one without gets none.
    ChrAsmResidentResManager* residents = characters->GetResidentResources();
    ASSERT_NE(residents, nullptr);
    EXPECT_EQ(residents->GetResidentWeapon(40), nullptr);
    ChrAsmResidentResource* shared = residents->GetResidentWeapon(20);
    ASSERT_NE(shared, nullptr);
    // The second request finds the resident made by the first. The list holds one item, which also
    // shows that the refused weapon 40 added nothing.
    EXPECT_EQ(residents->GetResidentWeapon(20), shared);
    EXPECT_EQ(residents->GetOnDemand().size(), 1u);
}

TEST_F(ResidentGameTest, AWeaponWhoseSharedModelHasNoFileKeepsOneResident) {
    // Type byte 5 shares model 3600000, which has no WeaponParam row and so no file.
    ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponParam, ZKTest::WriteChrParamTable({Weapon(10, 1, 100)})));
    ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponTypeParam, ZKTest::WriteChrParamTable({Type(1, 5)})));
    ChrAsmResidentResManager* residents = characters->GetResidentResources();
    ASSERT_NE(residents, nullptr);
    ChrAsmResidentResource* shared = residents->GetResidentWeapon(10);
    ASSERT_NE(shared, nullptr);
    // The resident's current id is the no-model id, not 3600000. A look-up that compared current
    // ids would miss it and add another resident on each call, which the loop below would catch.
    EXPECT_EQ(shared->GetCurrentId(), ChrAsmResource::kNoModelId);
    for (zk_int32 i = 0; i < 3; ++i) EXPECT_EQ(residents->GetResidentWeapon(10), shared) << i;
    EXPECT_EQ(residents->GetOnDemand().size(), 1u);
    // The resident is still found under the shared model's id, although that model has no file.
    EXPECT_EQ(residents->FindResident(ChrAsmResidentResManager::kSharedModel), shared);
}

// The buckets point into the binder's data: dropping the binder unlinks them.
TEST_F(ResidentGameTest, TheLastReleaseOfTheCommonHandleTakesItsClothEntries) {
    ChrAsmResidentResManager* residents = InsertLoadedCloth();
    ASSERT_NE(residents, nullptr);
    ASSERT_NE(residents->FindClothData(4, 1234), nullptr);
    // The inserted entries hold the manager's own reference: a user's release alone keeps them.
    EXPECT_EQ(residents->GetReferenceCount(), 1);
    // The count goes from 1 to 2 and back to 1, so the manager's own reference still holds the
    // binder and its cloth.
    EXPECT_TRUE(residents->AddReference());
    residents->Release();
    EXPECT_NE(residents->FindClothData(4, 1234), nullptr);
    EXPECT_TRUE(residents->AddReference());
    // With a user's reference still out, Unload gives up just the manager's own one, and the
    // handle stays. The Release that follows is then the last, and it drops the binder and its
    // cloth together.
    residents->Unload();
    EXPECT_NE(residents->GetCommonResource(), nullptr);
    residents->Release();
    EXPECT_EQ(residents->GetCommonResource(), nullptr);
    EXPECT_EQ(residents->FindClothData(4, 1234), nullptr);
}

TEST_F(ResidentGameTest, ReleasingTheCommonBinderTakesItsClothEntries) {
    ChrAsmResidentResManager* residents = InsertLoadedCloth();
    ASSERT_NE(residents, nullptr);
    ASSERT_NE(residents->FindClothData(4, 1234), nullptr);
    // Drops the binder directly, without going through Release; the buckets must be emptied on
    // this path too, since they point into its data.
    residents->ReleaseCommonResource();
    EXPECT_EQ(residents->GetCommonResource(), nullptr);
    EXPECT_EQ(residents->FindClothData(4, 1234), nullptr);
}

TEST_F(ResidentGameTest, TheResidentSetIsTheLanternAndTheArrowAndBoltAccessories) {
    ASSERT_NE(game->GetResourceManager(), nullptr);
    ChrAsmResidentResManager* residents = characters->GetResidentResources();
    ASSERT_NE(residents, nullptr);
    // The started game may already have made its set, and creating is skipped when one exists, so
    // the old set is destroyed to see a fresh one.
    residents->DestroyResidents();
    residents->CreateResidentResources();
    std::vector<zk_int32> kinds;
    std::vector<zk_int32> ids;
    for (ChrAsmResidentResource* resident : residents->GetCreated()) {
        kinds.push_back(resident->GetResourceKind());
        ids.push_back(resident->GetCurrentId());
    }
    // Without a WeaponParam row the lantern asks for no file.
    const std::vector<zk_int32> expectedIds = {-1,   1000, 1010, 1020, 1030, 1040, 1050, 1060,
                                               1070, 3000, 3010, 3020, 3030, 3040, 3050};
    // Compares order as well as content: one weapon, then eight ids from 1000 to 1070 and six from
    // 3000 to 3050 in steps of 10, 15 in all.
    EXPECT_EQ(ids, expectedIds);
    EXPECT_EQ(kinds.front(), ChrAsmResource::kKindWeapon);
    // Starts at 1 because the first resident is the lantern, which is a weapon; the other 14 are
    // accessories.
    for (zk_size_t i = 1; i < kinds.size(); ++i) EXPECT_EQ(kinds[i], ChrAsmResource::kKindAccessory) << i;
    // A second call makes no second set.
    residents->CreateResidentResources();
    EXPECT_EQ(residents->GetCreated().size(), expectedIds.size());
}

// Walks through the late case: the world becomes ready, the binder arrives afterwards, and its
// cloth stays out until a release and a second activation.
TEST_F(ResidentGameTest, TheCommonClothIsRequestedWithTheParametersAndTriedOnceAsTheWorldBecomesReady) {
    ChrAsmResidentResManager* residents = characters->GetResidentResources();
    ASSERT_NE(residents, nullptr);
    // The installer's LoadParams asked for the binder through the game's resource manager.
    ResourceObject* common = residents->GetCommonResource();
    ASSERT_NE(common, nullptr);
    // Both names are copied into strings so that the text is compared and not the pointers.
    EXPECT_EQ(std::u16string(common->GetName()), std::u16string(AppResourceManager::kCommonClothPath));
    // Nothing is tried before the world is ready; then the cloth is tried once, loaded or not.
    EXPECT_FALSE(residents->HasTriedCommonCloth());
    // The binder has not been read yet, so this try inserts nothing, but it still counts as the
    // one try.
    characters->ActivateResidentEquipment();
    EXPECT_TRUE(residents->HasTriedCommonCloth());
    const ZKTest::Binder4File binder = [] {
        ZKTest::Binder4Writer writer;
        // An entry name without a folder is its own file name.
        writer.AddEntry("WPx1234.hkx", ZKTest::MakeClothPackfile());
        return writer.Build();
    }();
    ZKTest::Bytes bytes = binder.bytes;
    auto* file = static_cast<FileResourceObject*>(common);
    ASSERT_TRUE(file->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    const auto* data = dynamic_cast<const ChrAsmCommonResData*>(static_cast<CommonbndFileCap*>(common)->GetData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetEntryCount(), 1u);
    common->SetLoadState(kResourceLoadLoaded);
    auto* cap = static_cast<CommonbndFileCap*>(common);
    // Access kind 2 hands out the binder's texture container, while kind 1 has nothing to give and
    // returns null.
    EXPECT_EQ(cap->GetTextureAccess(2), cap->GetTextureContainer());
    EXPECT_NE(cap->GetTextureAccess(2), nullptr);
    EXPECT_EQ(cap->GetTextureAccess(1), nullptr);
    // The cloth is loaded by now, but the try is spent, so the call inserts nothing.
    residents->InsertCommonCloth();
    EXPECT_EQ(residents->FindClothData(4, 1234), nullptr);
    // After a release the next world tries again.
    characters->ReleaseResidentEquipment();
    EXPECT_FALSE(residents->HasTriedCommonCloth());
    characters->ActivateResidentEquipment();
    EXPECT_NE(residents->FindClothData(4, 1234), nullptr);
    characters->ReleaseResidentEquipment();
    EXPECT_EQ(residents->FindClothData(4, 1234), nullptr);
}

// No cloth is inserted here, so the manager holds no reference of its own and two users make a
// count of exactly 2. The last release sets the count to -1, not 0. That value is final: a later
// AddReference is refused and a later Release does not take it to -2.
TEST_F(ResidentGameTest, TheLastReleaseDropsTheCommonHandleForGood) {
    ChrAsmResidentResManager* residents = characters->GetResidentResources();
    ASSERT_NE(residents, nullptr);
    ASSERT_NE(residents->GetCommonResource(), nullptr);
    residents->AddReference();
    residents->AddReference();
    EXPECT_EQ(residents->GetReferenceCount(), 2);
    residents->Release();
    EXPECT_NE(residents->GetCommonResource(), nullptr);
    residents->Release();
    EXPECT_EQ(residents->GetCommonResource(), nullptr);
    EXPECT_EQ(residents->GetReferenceCount(), -1);
    EXPECT_FALSE(residents->AddReference());  // released for good
    residents->Release();
    EXPECT_EQ(residents->GetReferenceCount(), -1);
}

// The first scene's game manager stepped from its start: the character manager's resident manager
// asks for the common cloth binder as the parameters load and tries its cloth as the world becomes
// ready, before the game idles.
class ResidentStepTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        GetFallbackPlayerControl().playerExists = false;
        manager = Start(0xFFC01FF7u);
        ASSERT_NE(manager, nullptr);
    }
    // Steps the game at most 200 times and checks the state before each step, so a state already
    // reached costs none. The loader is drained after each step so that requested files are in
    // before the next one; if it does not drain, the wait fails. A state entered and left within
    // one step would go unnoticed.
    bool StepUntil(zk_int32 state) {
        for (int i = 0; i < 200 && manager->GetState() != state; ++i) {
            GameFrameRecord frame;
            frame.frameTime = 0.5f;
            manager->Step(frame);
            if (!AppTestSupport::DrainLoader(GetFileLoadingService())) return false;
        }
        return manager->GetState() == state;
    }
    GameManagerImp* manager = nullptr;
};

TEST_F(ResidentStepTest, TheClothIsRequestedWithTheParametersAndTriedAsTheWorldBecomesReady) {
    CharacterManager* characters = manager->GetCharacterManager();
    ASSERT_NE(characters, nullptr);
    ChrAsmResidentResManager* residents = characters->GetResidentResources();
    ASSERT_NE(residents, nullptr);
    // Stops between the request and the try: the binder has been asked for, but the cloth is
    // untried and no resident exists yet.
    ASSERT_TRUE(StepUntil(kGameStateWorldReady));
    ASSERT_NE(residents->GetCommonResource(), nullptr);
    EXPECT_EQ(std::u16string(residents->GetCommonResource()->GetName()),
              std::u16string(AppResourceManager::kCommonClothPath));
    EXPECT_FALSE(residents->HasTriedCommonCloth());
    EXPECT_TRUE(residents->GetCreated().empty());
    // On the way to idle the world becomes ready, which tries the cloth and creates the 15
    // residents.
    ASSERT_TRUE(StepUntil(kGameStateIdle));
    EXPECT_TRUE(residents->HasTriedCommonCloth());
    EXPECT_EQ(residents->GetCreated().size(), 15u);
}

}  // namespace ChrAsmResidentResManagerTest

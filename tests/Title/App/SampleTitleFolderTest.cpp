// The sample title folder against the game's own readers: the application starts on it, its keys
// are taken by the defaults hook (and open the sealed files), the resource manager installs its
// regulation and shared parts binders, and every consumer that asks for a parameter table, a
// special-effect file, the decal data or the word-filter lexicon finds and accepts what it asked
// for; the start-up draw inputs (model shaders and their information, the default environment,
// the materials, the filter, simple and font programs) are taken too, and the HUD's equipment
// panel and key guide find their elements in their layouts. The guard against the folder
// drifting from what the code asks for.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/MessageTexts.h"
#include "Fixtures/RumbleParamWriter.h"
#include "Fixtures/SampleTitleFolder.h"
#include "Fixtures/SampleWorldFloor.h"
#include "Fixtures/SampleWorldHitEffect.h"
#include "Fixtures/SampleWorldStartingItems.h"
#include "Framework/Source/Draw/Context/SimpleShaderSet.h"
#include "Framework/Source/Draw/Filter/FilterManager.h"
#include "Framework/Source/Draw/Filter/GXCubeMapBlurFilter.h"
#include "Framework/Source/Draw/Filter/GXLensFlareFilter.h"
#include "Framework/Source/Draw/Filter/GXToneMapFilter.h"
#include "Framework/Source/Draw/GX/AppDecalResourceObject.h"
#include "ClassLibrary/Graphics/Font/ZKFontRenderer.h"
#include "Framework/Source/Draw/Context/DrawContext.h"
#include "Framework/Source/Draw/System/AppFontRenderer.h"
#include "Framework/Source/Resource/CommonbndFileCap.h"
#include "Framework/Source/Resource/FlverModelHooks.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Framework/Source/Resource/RegulationBinderHooks.h"
#include "Framework/Source/Resource/RegulationManager.h"
#include "Framework/Source/Resource/RegulationResourceObject.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Title/App/AppTestSupport.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FePlayerHudSupport.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneGuide.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneMapName.h"
#include "Title/Source/Game/FrontEnd/Hud/FeScenePanelLEquip.h"
#include "Title/Source/Game/FrontEnd/NowLoading/FeGroupNowLoading.h"
#include "Title/Source/Graphics/Filter/AppBlackOutFilter.h"
#include "Title/Source/Graphics/Draw/AppDecalManager.h"
#include "Title/Source/Graphics/Filter/AppFogFilter.h"
#include "Title/Source/Graphics/Filter/AppVignettingFilter.h"
#include "Title/Source/Graphics/Filter/AppVolumeFogFilter.h"
#include "Title/Source/Game/Regulation/WordCheckerFileCap.h"
#include "Title/Source/Game/Regulation/WordCheckerHolder.h"
#include "Title/Source/Game/FrontEnd/Text/FeFileServiceTextSource.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectScriptStore.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Data/GameDataPath.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/World/Hit/DamageRowFields.h"
#include "Title/Source/Game/World/Manager/RumbleManager.h"
#include "Title/Source/Graphics/AppModel/AppChrAppearanceParams.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Fixtures/SampleWorldAttack.h"
#include "Fixtures/SampleWorldEnemy.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderInfoTable.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Graphics/AppModel/MapResourceObjects.h"
#include "Title/Source/Game/Map/Stream/MapAreaFileCaps.h"
#include "Framework/Source/Resource/MemoryResourceObject.h"
#include "Framework/Source/Resource/TextureContainerResourceObject.h"
#include "Platform/Havok/hkpPhysicsData.h"
#include "Title/Source/Game/Map/Environment/GIEngineFileCaps.h"
#include "Title/Source/Game/Map/Hit/MapHitNames.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/Map/Hit/MapAreaHitLoader.h"
#include "Title/Source/Game/Map/Stream/MapAreaPrefabSet.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Physics/Data/HkxPhysFileCap.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/Prefab/PrefabBinaryData.h"
#include "Title/Source/Graphics/AppModel/AcbFileCap.h"
#include "Title/Source/Graphics/AppModel/ModelDrawSettings.h"

namespace SampleTitleFolderTest {

using AppTestSupport::AppTest;

std::string Narrow(const zk_wchar* text) {
    std::string narrow;
    for (const zk_wchar* c = text; c != nullptr && *c != 0; ++c) narrow.push_back(static_cast<char>(*c));
    return narrow;
}

// Captures the standard output until Take; a failed assertion that leaves the test early still
// ends the capture, so the next test can capture in turn. The messages of checks that failed
// while it captured went into the capture, so a failed test hands the captured text on to the
// standard error, where they show.
class StdoutCapture {
public:
    StdoutCapture() { testing::internal::CaptureStdout(); }
    ~StdoutCapture() {
        if (m_open) ShowIfFailed(testing::internal::GetCapturedStdout());
    }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;
    std::string Take() {
        m_open = false;
        std::string text = testing::internal::GetCapturedStdout();
        ShowIfFailed(text);
        return text;
    }

private:
    static void ShowIfFailed(const std::string& text) {
        if (testing::Test::HasFailure()) std::fputs(text.c_str(), stderr);
    }
    bool m_open = true;
};

class SampleFolder : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(ZKTest::MakeSampleTitleKeys(keys));
        options.titleProperties = ZKTest::SampleTitleProperties();
        ASSERT_TRUE(ZKTest::AddSampleTitleData(options, keys));
    }
    void TearDown() override {
        RegulationBinderHooks::SetRegulationBinder(nullptr);
        RegulationResourceObject::SetRegulationKey(nullptr);
        WordCheckerFileCap::SetWordFilterKey(nullptr);
        char program[] = "Greyvault2";
        char* argv[] = {program, nullptr};
        plat::win32::ApplyHeadlessOptions(plat::win32::CommandLineArguments(1, argv), nullptr);
        AppTest::TearDown();
    }
    // The defaults hook, run as the entry runs it on the folder the command line names, with its
    // log lines: the three keys come from the folder's files alone.
    std::string TakeKeys(ZKSY::SettingsTable& properties) {
        const ZKTest::ScopedEnv save("GREYVAULT2_SAVE_KEY", nullptr);
        const ZKTest::ScopedEnv regulation("GREYVAULT2_REGULATION_KEY", nullptr);
        const ZKTest::ScopedEnv filter("GREYVAULT2_WORDFILTER_KEY", nullptr);
        char program[] = "Greyvault2";
        char option[] = "--title-dir";
        std::string native = folder.root;
        char* argv[] = {program, option, native.data(), nullptr};
        EXPECT_TRUE(plat::win32::ApplyHeadlessOptions(plat::win32::CommandLineArguments(3, argv), nullptr));
        AppLog::SetEnabled(true);
        testing::internal::CaptureStdout();
        EXPECT_EQ(AppEntry::ApplicationDefaults(&properties, nullptr), 1);
        return testing::internal::GetCapturedStdout();
    }

    // The start waits for the regulation (else the model tables are asked for before there is a
    // regulation to read them from).
    void InitializeOnRealClock(AppResourceManager& resources) {
        OnRealClock([&] { resources.Initialize(ZKKR::GetFallbackHeap()); });
    }

    ZKTest::SampleTitleKeys keys;
    ZKTest::TitleFolderOptions options;
};

TEST_F(SampleFolder, TheKeysOpenTheRegulationAndEveryConsumerAcceptsWhatItAsksFor) {
    ASSERT_TRUE(Start(options));
    for (const char* file : {ZKTest::kRegulationKeyFile, ZKTest::kWordFilterKeyFile, ZKTest::kSaveDataKeyFile}) {
        struct stat info;
        ASSERT_EQ(stat(folder.Native(file).c_str(), &info), 0) << file;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
    }
    ZKSY::SettingsTable properties(ZKKR::GetFallbackHeap());
    const std::string keyLog = TakeKeys(properties);
    for (const char* line : {"no save-data key configured", "no regulation key configured", "no word-filter key configured"})
        EXPECT_EQ(keyLog.find(line), std::string::npos) << keyLog;
    const std::string saveKey = ZKTest::KeyFileText(keys.saveData);
    for (const zk_uint8(*key)[16] : {&keys.regulation, &keys.wordFilter, &keys.saveData})
        EXPECT_EQ(keyLog.find(ZKTest::KeyFileText(*key).substr(0, 32)), std::string::npos);
    EXPECT_EQ(std::u16string(properties.Get(u"SaveLoad2.Title.EncryptionKey", u"").c_str()),
              std::u16string(saveKey.begin(), saveKey.begin() + 32));
    ASSERT_TRUE(RegulationResourceObject::HasRegulationKey());

    StdoutCapture capture;
    {
        AppResourceManager resources(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
        InitializeOnRealClock(resources);
        ASSERT_TRUE(DrainLoader(app->GetFileLoadingServiceObject()));
        // The regulation, opened with the folder's key: its version from the signature.
        auto* regulation = static_cast<RegulationResourceObject*>(resources.GetRegulationHolder().Get());
        ASSERT_NE(regulation, nullptr);
        ASSERT_NE(RegulationBinderHooks::GetRegulationBinder(), nullptr);
        EXPECT_EQ(regulation->GetVersion(), ZKTest::kSampleRegulationVersion);
        EXPECT_EQ(RegulationManager::FormatVersion(regulation->GetVersion()), "30.45");
        // Both shared parts binders, one texture container each.
        for (const ResourceObjectRef* held : {&resources.GetCommonPartsHolder(), &resources.GetHighQualityCommonPartsHolder()}) {
            auto* binder = static_cast<CommonbndFileCap*>(held->Get());
            ASSERT_NE(binder, nullptr);
            EXPECT_EQ(binder->GetLoadState(), kResourceLoadLoaded);
            ASSERT_NE(binder->GetTextureContainer(), nullptr);
            EXPECT_EQ(binder->GetTextureContainer()->GetTextureCount(), 1u);
        }

        // The character manager's 82 tables, the damage container's 23, the bullet manager's 4.
        CharacterManager characters(ZKKR::GetFallbackHeap());
        characters.SetResourceManager(&resources);
        characters.LoadParams();
        zk_int32 accepted = 0;
        for (zk_int32 slot = 0; slot < kChrParamSlotCount; ++slot)
            accepted += characters.GetParamTable(static_cast<ChrParamSlot>(slot)).GetRowCount() > 0 ? 1 : 0;
        EXPECT_EQ(accepted, kChrParamSlotCount);
        // The lock-on reaches the characters: row 0 of LockTargetParam, which the enemy's row
        // names, scales its gathering radius and candidate range by 1, the enemy's body puts its
        // lock point above the floor, and a player who locks on while running slows down.
        const void* lockTarget = characters.GetLockTargetParam(0);
        ASSERT_NE(lockTarget, nullptr);
        for (zk_uint32 at : {0u, 4u}) {
            zk_float32 factor = 0.0f;
            std::memcpy(&factor, static_cast<const zk_uint8*>(lockTarget) + at, sizeof(factor));
            EXPECT_EQ(factor, 1.0f) << at;
        }
        const void* enemyBody = characters.GetChrCommonParam(ZKTest::kSampleEnemyParamId);
        ASSERT_NE(enemyBody, nullptr);
        EXPECT_GT(ReadRow(enemyBody, ChrCommonParamRow::kCapsuleHeight), 0.0f);
        const void* move = characters.GetChrMoveParam(CharacterManager::kResidentCharacterId);
        ASSERT_NE(move, nullptr);
        EXPECT_GT(ReadRow(move, ChrMoveParamRow::kLockedWalkDeceleration), 0.0f);
        EXPECT_GT(ReadRow(move, ChrMoveParamRow::kLockedWalkSpeedMax), 0.0f);
        // An empty hand holds the bare-hand weapon, whose action category offers a punch (a weapon
        // attack) as every attack style's first attack but the left hand's (style 6), a guard.
        const auto* bareHand =
            static_cast<const zk_uint8*>(characters.GetWeaponParam(kEquipBareHandWeaponId));
        ASSERT_NE(bareHand, nullptr);
        zk_int32 category = 0;
        std::memcpy(&category, bareHand + 12, sizeof(category));
        const auto* actions = static_cast<const zk_uint8*>(characters.GetWeaponActionCategoryParam(category));
        ASSERT_NE(actions, nullptr);
        for (zk_int32 style = 2; style <= 6; ++style) {
            zk_int32 motionId = 0;
            std::memcpy(&motionId, actions + 40 * (style - 2), sizeof(motionId));
            const auto* motion =
                static_cast<const zk_uint8*>(characters.GetWeaponAttackMotionParam(motionId));
            ASSERT_NE(motion, nullptr) << style;
            EXPECT_EQ(motion[4], style == 6 ? 13 : 1) << style;
        }
        DamageParamContainer damage(ZKKR::GetFallbackHeap());
        damage.Load(&resources);
        accepted = 0;
        for (zk_int32 i = 0; i < DamageParamContainer::kTableCount; ++i)
            accepted += damage.GetTable(i).GetRowCount() > 0 ? 1 : 0;
        EXPECT_EQ(accepted, DamageParamContainer::kTableCount);
        // A hit of the sample's finds its hit effect rows: the material row and the effect row.
        EXPECT_NE(damage.FindDamageEffectMaterialParam(ZKTest::kSampleHitMaterialRowId), nullptr);
        EXPECT_NE(damage.FindDamageEffectSfxParam(ZKTest::kSampleHitSfxRowId), nullptr);
        // The punch's damage row names its control row and deals its damage directly (kind 5);
        // the adjustment row scales attacks and defences by 1.
        const void* punch = damage.FindDamageParam(static_cast<zk_uint32>(ZKTest::kSamplePunchDamageId));
        ASSERT_NE(punch, nullptr);
        EXPECT_NE(damage.FindDamageCtrlParam(static_cast<zk_uint32>(ReadRow(punch, DamageParamRow::kControlId))),
                  nullptr);
        EXPECT_EQ(ReadRow(punch, DamageParamRow::kAddedValues), ZKTest::kSamplePunchDamage);
        EXPECT_EQ(ReadRow(punch, DamageParamRow::kAddedValueKinds), 5);
        const void* adjust = damage.GetFirstRow(DamageParamContainer::kDamageAdjustParam);
        ASSERT_NE(adjust, nullptr);
        for (zk_uint32 at : {0x114u, 0x14Cu}) {
            zk_float32 factor = 0.0f;
            std::memcpy(&factor, static_cast<const zk_uint8*>(adjust) + at, sizeof(factor));
            EXPECT_EQ(factor, 1.0f) << at;
        }
        BulletManager bullets(ZKKR::GetFallbackHeap());
        bullets.SetResourceManager(&resources);
        bullets.LoadTables();
        for (zk_int32 t = 0; t < BulletManager::kTableCount; ++t)
            EXPECT_GT(bullets.GetTable(static_cast<BulletManager::Table>(t)).View().GetRowCount(), 0) << t;
        // The rumble rows start vibrations.
        RumbleManager rumble(ZKKR::GetFallbackHeap());
        ASSERT_TRUE(rumble.Setup(&resources));
        EXPECT_NE(rumble.StartCameraNoiseGlobal(static_cast<zk_int32>(ZKTest::CameraNoiseRowData{}.id), 1.0f, 0), 0u);
        EXPECT_NE(rumble.StartPadRumbleGlobal(static_cast<zk_int32>(ZKTest::PadRumbleRowData{}.id), 1.0f, 0), 0u);
        // The appearance rows are long enough for their readers.
        AppFlverShaderSystem shaders;
        AppChrAppearanceParams appearance;
        appearance.Load(&resources, nullptr);
        appearance.Publish(&shaders);
        EXPECT_GE(shaders.GetWetAspectRow(0).size, AppFlverShaderSystem::kWetAspectRowSize);
        EXPECT_GE(shaders.GetPhantomRow(0).size, AppFlverShaderSystem::kPhantomRowSize);
        EXPECT_GE(shaders.GetEmissiveRow(0).size, AppFlverShaderSystem::kEmissiveRowSize);
        appearance.Release();
        // The level-of-detail rows of every model name class.
        ResourceObjectRef lod;
        lod.Assign(resources.GetParamFileResourceObject(GameDataPath::ModelLinkLodTypeParam(), nullptr, 0));
        auto* lodFile = static_cast<ParamFileResourceObject*>(lod.Get());
        ASSERT_NE(lodFile, nullptr);
        // The table loads on the file-loading service: its bytes are there once the loader is idle.
        ASSERT_TRUE(DrainLoader(app->GetFileLoadingServiceObject()));
        ModelLinkLodTable lodRows;
        ASSERT_TRUE(lodRows.ReadParamTable(lodFile->GetMemory().GetData(), lodFile->GetMemory().GetSize()));
        for (const char16_t* model : {u"c0000", u"AM_M_1000", u"FG_A_0100", u"WP_A_0200"}) {
            const ModelLinkLodRow* row = lodRows.Find(ModelDrawSettingsRules::LodRowIdForName(model));
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->values[0], 20);
        }
        // The sixteen special-effect files, each with the event at the start of its range.
        SpEffectScriptStore* store = SpEffectScriptStore::Create(ZKKR::GetFallbackHeap());
        store->SetResourceManager(&resources);
        store->Load();
        for (zk_int32 i = 0; i < SpEffectScriptStore::kFileCount; ++i) {
            EXPECT_NE(store->GetFile(i), nullptr) << i;
            EXPECT_TRUE(store->Find(static_cast<zk_int32>(SpEffectScriptStore::kFiles[i].first)).IsValid()) << i;
        }
        SpEffectScriptStore::Destroy(store);
        // The decals: the table's row, its texture in the archive and every program of the shader
        // binder.
        AppDecalManager decals(ZKKR::GetFallbackHeap(), &resources);
        decals.Initialize();
        ASSERT_TRUE(DrainLoader(app->GetFileLoadingServiceObject()));
        ASSERT_TRUE(decals.PollShaders());
        for (zk_uint32 pass = 0; pass < GXDecalManager::kPassCount; ++pass)
            for (zk_uint32 variant = 0; variant < GXDecalManager::kVariantCount; ++variant)
                EXPECT_TRUE(decals.HasShaderProgram(pass, variant)) << pass << " " << variant;
        ASSERT_NE(decals.GetParamTable(), nullptr);
        const Memory& decalTable = decals.GetParamTable()->GetMemory();
        const ParamTable decalRows(decalTable.GetData(), decalTable.GetSize());
        ASSERT_EQ(decalRows.GetRowCount(), 1);
        const ParamRowView decalRow = decalRows.GetRow(0);
        DecalParamRow decal;
        ASSERT_TRUE(decal.Read(decalRow.data, decalRows.BytesFrom(decalRow.data)));
        ASSERT_NE(decals.GetArchive(), nullptr);
        EXPECT_EQ(decals.GetArchive()->GetTextureCount(), 1u);
        EXPECT_NE(decals.GetArchive()->FindTexture(decal.textureId), nullptr);
        decals.Finalize();
        // The word filter: the sealed lexicon opens with the folder's key and holds words.
        WordCheckerHolder* holder = WordCheckerHolder::Create(ZKKR::GetFallbackHeap());
        ASSERT_NE(holder, nullptr);
        holder->RequestFile(&resources, ZKKR::GetFallbackHeap());
        ASSERT_TRUE(DrainLoader(app->GetFileLoadingServiceObject()));
        EXPECT_TRUE(holder->Build());
        EXPECT_EQ(holder->GetWordCount(), 3u);
        WordCheckerHolder::Destroy(ZKKR::GetFallbackHeap());
        // The message texts: every resident category's English file reads and opens (no platform
        // here, so the language is English).
        FeFileServiceTextSource textFiles;
        FeMessageRepository* texts = CreateMessageRepository(nullptr, nullptr, &textFiles, false);
        ASSERT_NE(texts, nullptr);
        EXPECT_EQ(texts->CountLoadedCategories(), FeMessageRepository::kResidentCategoryCount);
        EXPECT_EQ(texts->GetLanguage(), 1);
        EXPECT_EQ(std::u16string(texts->GetText(0, 2)), u"Cancel");
        DestroyMessageRepository();

        characters.ReleaseParams();
        damage.Release();
        bullets.ReleaseTables();
        lod.Assign(nullptr);
        resources.Shutdown();
    }
    const std::string log = capture.Take();
    EXPECT_EQ(log.find("refused"), std::string::npos) << log;
    AppLog::SetEnabled(false);
    Stop();
}

// The start map's area: its layout, navigation graph, split archives and low textures load as
// the map's own requests ask for them, and every file its resource and prefab sets hold opens.
TEST_F(SampleFolder, TheStartMapsAreaNamePictureIsWhereTheHudAsksForIt) {
    const zk_int32 areaName = MapWorldHooks::MapIdToAreaNameNumber(MapWorldHooks::ParseMapName("m10_02_00_00"));
    ZKTX::ZKWString path;
    ASSERT_TRUE(GameDataPath::Icon(FeSceneMapName::kIconKind, areaName, path));
    const std::u16string wide(path.c_str());
    // The archive entry keeps the path below its mount.
    const std::string below(wide.begin() + static_cast<std::ptrdiff_t>(wide.find(u":/") + 1), wide.end());
    const auto found = std::find_if(options.archiveEntries.begin(), options.archiveEntries.end(),
                                    [&](const ZKTest::TitleArchiveEntry& entry) {
                                        return entry.name.size() >= below.size() &&
                                               entry.name.compare(entry.name.size() - below.size(), below.size(),
                                                                  below) == 0;
                                    });
    EXPECT_NE(found, options.archiveEntries.end()) << below;
}

TEST_F(SampleFolder, TheStartMapsAreaFilesLoad) {
    ASSERT_TRUE(Start(options));
    const std::vector<ZKTest::SampleAreaFile> files = ZKTest::SampleMapAreaFiles("m10_02_00_00");
    EXPECT_EQ(std::count_if(files.begin(), files.end(), [](const ZKTest::SampleAreaFile& f) { return f.counted; }), 31);
    StdoutCapture capture;
    {
        AppResourceManager resources(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
        InitializeOnRealClock(resources);
        constexpr zk_int32 kMap = 0x0A020000;
        ResourceObjectRef held[8];
        held[0].Assign(MapAreaFiles::RequestMapMsb(resources, kMap));
        held[1].Assign(resources.RequestMapBinder(kMap));
        held[2].Assign(resources.RequestMapTextureBinder(kMap));
        held[3].Assign(resources.RequestMapLowTextures(kMap));
        held[4].Assign(resources.RequestMapGiBinder(kMap));
        held[5].Assign(resources.RequestMapLowHkxBinder(kMap));
        held[6].Assign(resources.RequestMapHighHkxBinder(kMap));
        held[7].Assign(MapAreaFiles::RequestMapNavigation(resources, kMap));
        ResourceObjectRef plain[11];
        size_t tables = 0;
        for (const ZKTest::SampleAreaFile& file : files) {
            if (!file.counted || file.path.find(".param") == std::string::npos || tables == 11) continue;
            const std::u16string path(file.path.begin(), file.path.end());
            plain[tables++].Assign(resources.GetMemoryResourceObject(path.c_str(), nullptr, 0));
        }
        ASSERT_TRUE(DrainLoader(app->GetFileLoadingServiceObject()));
        for (size_t i = 0; i < 8; ++i) {
            ASSERT_NE(held[i].Get(), nullptr) << i;
            EXPECT_EQ(held[i].Get()->GetLoadState(), kResourceLoadLoaded) << i;
        }
        const MsbData* layout = static_cast<MsbFileCap*>(held[0].Get())->GetMsbData();
        ASSERT_NE(layout, nullptr);
        // The piece, the three objects, the navigation mesh, the start point and the floor's parts.
        EXPECT_EQ(layout->GetEntryCount(kMsbParts), static_cast<zk_int32>(6 + ZKTest::SampleFloorBoxes().size()));
        EXPECT_EQ(tables, 11u);
        for (const ResourceObjectRef& table : plain) {
            ASSERT_NE(table.Get(), nullptr);
            EXPECT_EQ(table.Get()->GetLoadState(), kResourceLoadLoaded);
        }
        // Read as the area's sets ask for them: the acb through the model archive's mount, the
        // environment textures and sound banks decompressed, the prefab files plain; each is what
        // its reader accepts.
        ResourceObjectRef acb;
        acb.Assign(resources.GetOrCreateFileResource<AcbFileCap>(u"mapbnd:/m10_02_00_00/m10_02_00_00.acb", nullptr, 0x200));
        // Each floor collision part's two shapes, as its loaders request them.
        const std::vector<ZKTest::SampleFloorBox> boxes = ZKTest::SampleFloorBoxes();
        std::vector<ResourceObjectRef> shapes(2 * boxes.size());
        for (size_t i = 0; i < shapes.size(); ++i) {
            const std::u16string& model = boxes[i / 2].model;
            zk_wchar path[MapHitNames::kPathCapacity] = {};
            ASSERT_TRUE(MapHitNames::FormatShapePath(i % 2 == 0, u"m10_02_00_00", model.c_str(), path, MapHitNames::kPathCapacity));
            shapes[i].Assign(resources.GetOrCreateFileResource<HkxPhysFileCap>(path, nullptr, MapAreaHitLoader::kReadFlags));
        }
        ResourceObjectRef environment;
        environment.Assign(
            resources.GetTextureContainerResourceObject(u"map:/model/map/e10_02_00_00.envbnd.dcx", nullptr, 1));
        // The three GI data files, decompressed through the GI archive's mount.
        ResourceObjectRef gi[3];
        const zk_wchar* const giPaths[] = {u"gibnd:/m10_02_00_00/light.btl.dcx", u"gibnd:/m10_02_00_00/atlasinfo.btab.dcx",
                                           u"gibnd:/m10_02_00_00/pointcloud.btpb.dcx"};
        for (int i = 0; i < 3; ++i)
            gi[i].Assign(MapGiFiles::GetOrCreate(&resources, static_cast<MapGiFiles::Kind>(i), giPaths[i], nullptr, 0x801));
        std::vector<std::unique_ptr<ResourceObjectRef>> banks, prefabs;
        for (const ZKTest::SampleAreaFile& file : files) {
            const std::u16string path(file.path.begin(), file.path.end());
            // The area's own banks (the cut scene's voice banks are not the area's).
            const bool bank = file.counted && file.path.find("map:/sound/") == 0;
            if (!bank && file.path.find(".pfbbin") == std::string::npos) continue;
            (bank ? banks : prefabs).push_back(std::make_unique<ResourceObjectRef>());
            (bank ? banks : prefabs).back()->Assign(resources.GetMemoryResourceObject(path.c_str(), nullptr, bank ? 1 : 0));
        }
        ASSERT_TRUE(DrainLoader(app->GetFileLoadingServiceObject()));
        // Failures are expectations, so the captured output and the manager are put back.
        EXPECT_EQ(acb.Get()->GetLoadState(), kResourceLoadLoaded);
        EXPECT_EQ(static_cast<AcbFileCap*>(acb.Get())->GetAssetConfig().GetEntryCount(), 1u);
        for (const ResourceObjectRef& shape : shapes) {
            ASSERT_NE(shape.Get(), nullptr);
            EXPECT_EQ(shape.Get()->GetLoadState(), kResourceLoadLoaded);
            const HavokPhysicsData* data = static_cast<HkxPhysFileCap*>(shape.Get())->GetPhysicsData();
            const hkpPhysicsData* physics = data != nullptr ? data->GetPhysicsData() : nullptr;
            ASSERT_NE(physics, nullptr);
            ASSERT_EQ(physics->getNumPhysicsSystems(), 1);
            EXPECT_EQ(physics->getPhysicsSystem(0)->getNumRigidBodies(), 1);
        }
        EXPECT_EQ(environment.Get()->GetLoadState(), kResourceLoadLoaded);
        EXPECT_EQ(static_cast<TextureContainerResourceObject*>(environment.Get())->GetContainer().GetTextureCount(), 1u);
        for (const ResourceObjectRef& file : gi) {
            ASSERT_NE(file.Get(), nullptr);
            EXPECT_EQ(file.Get()->GetLoadState(), kResourceLoadLoaded);
        }
        ASSERT_NE(MapGiFiles::LightDataOf(gi[0].Get()), nullptr);
        EXPECT_EQ(MapGiFiles::LightDataOf(gi[0].Get())->GetRecordCount(), 2);
        ASSERT_NE(MapGiFiles::AtlasInfoDataOf(gi[1].Get()), nullptr);
        EXPECT_EQ(MapGiFiles::AtlasInfoDataOf(gi[1].Get())->FindRecord(u"m0000B0", 0), 0);
        ASSERT_NE(MapGiFiles::PointCloudDataOf(gi[2].Get()), nullptr);
        EXPECT_NE(MapGiFiles::PointCloudDataOf(gi[2].Get())->GetDefaultGrid(), -1);
        EXPECT_EQ(banks.size(), 3u);
        for (const auto& bank : banks) EXPECT_EQ(bank->Get()->GetLoadState(), kResourceLoadLoaded);
        EXPECT_EQ(prefabs.size(), static_cast<size_t>(MapAreaPrefabSet::kResidentCount));
        for (const auto& prefab : prefabs) {
            EXPECT_EQ(prefab->Get()->GetLoadState(), kResourceLoadLoaded);
            if (prefab->Get()->GetLoadState() != kResourceLoadLoaded) continue;
            const auto& memory = static_cast<MemoryResourceObject*>(prefab->Get())->GetMemory();
            PrefabBinaryData data(ZKKR::GetFallbackHeap());
            EXPECT_TRUE(data.SetData(memory.GetData(), static_cast<zk_uint32>(memory.GetSize())));
        }
        acb.Reset();
        for (ResourceObjectRef& shape : shapes) shape.Reset();
        environment.Reset();
        for (ResourceObjectRef& file : gi) file.Reset();
        banks.clear();
        prefabs.clear();
        for (ResourceObjectRef& ref : held) ref.Reset();
        for (ResourceObjectRef& ref : plain) ref.Reset();
    }
    capture.Take();
    Stop();
}

TEST_F(SampleFolder, TheStartUpTakesItsDrawInputs) {
    ASSERT_TRUE(Start(options));
    // The model shader binder, its information on the materials' shader and the default
    // environment.
    AppFlverShaderSystem* shaders = subsystems.GetModelShaders();
    ASSERT_NE(shaders, nullptr);
    const std::u16string shader = AppFlverResourceFactory::kFallbackShaderGroup;
    ASSERT_NE(shaders->GetShaderInfo(), nullptr);
    EXPECT_EQ(shaders->GetShaderInfo()->GetCount(), 1u);
    AppFlverShaderInfoRecord record;
    EXPECT_TRUE(shaders->GetShaderInfo()->Find(shader.c_str(), record));
    for (zk_int32 kind = 0; kind < AppFlverShaderGroup::kKindCount; ++kind) {
        const std::u16string folderName = AppFlverShaderGroup::KindFolder(kind);
        EXPECT_NE(shaders->GetPixelShader(folderName, shaders->ResolvePixelShaderName(shader)), nullptr) << kind;
        EXPECT_NE(shaders->GetVertexShader(folderName, shaders->ResolveVertexShaderName(shader) + u"_Skin"), nullptr)
            << kind;
    }
    EXPECT_NE(shaders->GetDefaultEnvironment().cube.Get(), nullptr);
    // The materials: every definition of the binder, on the shader the information names.
    AppFlverResourceFactory* factory = FlverModelHooks::GetFlverFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->GetMtdSet().GetCount(), 1u);
    MaterialData* fallback = factory->GetMtdSet().Find(ZKTX::ZKWString(AppFlverResourceFactory::kFallbackMaterial));
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(std::u16string(fallback->GetShaderName().c_str()), shader);
    // The filter programs: the fixed slots and the programs the filters name.
    FilterManager* filters = subsystems.GetFilterManager();
    ASSERT_NE(filters, nullptr);
    for (zk_int32 slot = 0; slot < kFilterShaderSlotCount; ++slot)
        EXPECT_NE(filters->GetSlotShader(slot), nullptr) << slot;
    for (const zk_wchar* program : {AppFogFilter::kLayerPixelProgram, AppVolumeFogFilter::kPostVertexProgram,
                                    AppVignettingFilter::kPixelProgram, AppBlackOutFilter::kVertexProgram,
                                    GXLensFlareFilter::kPixelProgram, AppFlverShaderSystem::kBlendEnvironmentPs})
        EXPECT_NE(filters->FindShader(program), nullptr) << Narrow(program);
    for (const zk_wchar* program : GXToneMapFilter::kPrograms)
        EXPECT_NE(filters->FindShader(program), nullptr) << Narrow(program);
    zk_wchar finalPass[64];
    ASSERT_TRUE(GXToneMapFilter::FinalProgramName(0, false, true, finalPass, 64));
    EXPECT_NE(filters->FindShader(finalPass), nullptr) << Narrow(finalPass);
    const std::string blur = GXCubeMapBlurFilter::BlurProgramName(9);
    EXPECT_NE(filters->FindShader(std::u16string(blur.begin(), blur.end()).c_str()), nullptr) << blur;
    for (zk_int32 id : AppBlackOutFilter::kTextureIds) EXPECT_NE(filters->FindFilterTexture(id), nullptr) << id;
    // The font programs and the simple shader set.
    ASSERT_NE(subsystems.GetFontRenderer(), nullptr);
    EXPECT_NE(subsystems.GetFontRenderer()->GetVertexShaderData(), nullptr);
    EXPECT_NE(subsystems.GetFontRenderer()->GetFragmentShaderData(), nullptr);
    // The font renderers build their shaders from them, and the draw contexts' texts go to it.
    EXPECT_EQ(ZKGR::ZKFontEnvironment::Instance().GetVertexShaderCode(),
              subsystems.GetFontRenderer()->GetVertexShaderData());
    EXPECT_EQ(ZKGR::ZKFontEnvironment::Instance().GetPixelShaderCode(),
              subsystems.GetFontRenderer()->GetFragmentShaderData());
    EXPECT_EQ(DrawContext::GetTextRenderer(), subsystems.GetFontRenderer());
    {
        SimpleShaderSet simple;
        simple.Init(ZKKR::GetFallbackHeap());
        simple.Load();
        EXPECT_EQ(simple.GetLoadedCount(), SimpleShaderSet::kVertexShaderCount + SimpleShaderSet::kPixelShaderCount);
        for (zk_int32 i = 0; i < SimpleShaderSet::kCombinationCount; ++i)
            EXPECT_NE(simple.GetCombination(i).declaration, nullptr) << i;
    }
    Stop();
}

}  // namespace SampleTitleFolderTest

namespace SampleTitleFolderTest {

// The writer keeps a folder's key file only when the game would take it, and writes its own keys
// in a form the game takes.
TEST(SampleFolderKeys, TheWriterTakesExactlyTheKeyFilesTheGameTakes) {
    ZKTest::SampleTitleKeys keys;
    ASSERT_TRUE(ZKTest::MakeSampleTitleKeys(keys));
    const std::string written = ZKTest::KeyFileText(keys.saveData);
    const std::string cases[] = {written,
                                 "00112233445566778899AaBbCcDdEeFf\r\n",
                                 "00112233445566778899aabbccddeeff  \n",
                                 "00112233445566778899aabbccddeef\n",
                                 "00112233445566778899aabbccddeeff0\n",
                                 "00112233445566778899aabbccddeefg\n",
                                 ""};
    for (const std::string& text : cases) {
        zk_uint8 parsed[16] = {};
        const bool kept = ZKTest::ParseKeyFileText(text, parsed);
        const std::string line = text.substr(0, text.find('\n'));
        const ZKTest::ScopedEnv save("GREYVAULT2_SAVE_KEY", line.c_str());
        char16_t taken[33];
        EXPECT_EQ(kept, AppEntry::ReadSaveDataKey(taken)) << text;
    }
    zk_uint8 parsed[16] = {};
    ASSERT_TRUE(ZKTest::ParseKeyFileText(written, parsed));
    EXPECT_TRUE(std::equal(parsed, parsed + 16, keys.saveData));
}

}  // namespace SampleTitleFolderTest

// The floor's boxes, placed by their parts' matrices as the collision parts place their bodies:
// every top corner lies on the floor height the navigation mesh follows, and the ramp's top face
// runs from the ground at its start to the platform's top at its end.
TEST(SampleWorldFloor, TheBoxesTopsMatchTheFloorHeightAndTheRampJoinsGroundAndPlatform) {
    const std::vector<ZKTest::SampleFloorBox> boxes = ZKTest::SampleFloorBoxes();
    ASSERT_EQ(boxes.size(), 5u);
    const zk_float32 expectedTops[5] = {0.0f, ZKTest::kSampleStepHeight, 0.0f, ZKTest::kSamplePlatformTop,
                                        ZKTest::kSampleTopPlatformTop};
    for (size_t b = 0; b < boxes.size(); ++b) {
        const ZKTest::SampleFloorBox& box = boxes[b];
        const Matrix44 m = MakeMsbPartMatrix({box.centre[0], box.centre[1], box.centre[2], 1.0f},
                                             {box.rotationX, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.0f});
        for (const zk_float32 sx : {-1.0f, 1.0f})
            for (const zk_float32 sz : {-1.0f, 1.0f}) {
                const zk_float32 local[3] = {sx * box.halfExtents[0], box.halfExtents[1], sz * box.halfExtents[2]};
                zk_float32 world[3];
                for (int k = 0; k < 3; ++k) {
                    const zk_float32* rows[4] = {&m.row[0].x, &m.row[1].x, &m.row[2].x, &m.row[3].x};
                    world[k] = local[0] * rows[0][k] + local[1] * rows[1][k] + local[2] * rows[2][k] + rows[3][k];
                }
                SCOPED_TRACE(testing::Message() << "box " << b << " corner " << sx << "," << sz);
                const zk_float32 top = b == 2 ? (sz < 0 ? 0.0f : ZKTest::kSamplePlatformTop) : expectedTops[b];
                EXPECT_NEAR(world[1], top, 1e-4f);
                EXPECT_NEAR(ZKTest::SampleFloorHeight(world[0], world[2]), top, 1e-4f);
                if (b == 2) {
                    EXPECT_NEAR(world[2], sz < 0 ? ZKTest::kSampleRampStartZ : ZKTest::kSampleRampEndZ, 1e-4f);
                }
            }
    }
    // About 15 degrees: 2 m up over 8 m.
    EXPECT_NEAR(-boxes[2].rotationX, 14.036f, 0.01f);
}

// The navigation mesh spans the whole ground and follows the floor: flat ground at 0, the ramp's
// middle at half the platform's height, the platform on top.
TEST(SampleWorldFloor, TheNavigationMeshCoversTheGroundAtTheFloorsHeight) {
    const ZKTest::NgpFileDesc mesh = ZKTest::SampleFloorNavigationMesh();
    ASSERT_EQ(mesh.parts.size(), 4u);
    zk_float32 low[2] = {1e9f, 1e9f}, high[2] = {-1e9f, -1e9f};
    bool rampMiddle = false, platform = false;
    for (const ZKTest::NgpPartDesc& part : mesh.parts)
        for (size_t v = 0; v + 2 < part.vertices.size(); v += 3) {
            const zk_float32 x = part.vertices[v], y = part.vertices[v + 1], z = part.vertices[v + 2];
            EXPECT_FLOAT_EQ(y, ZKTest::SampleFloorHeight(x, z));
            EXPECT_LE(y, part.boundsMax[1]);
            low[0] = std::min(low[0], x), low[1] = std::min(low[1], z);
            high[0] = std::max(high[0], x), high[1] = std::max(high[1], z);
            rampMiddle = rampMiddle || (x == 0.0f && z == 8.0f && y == 1.0f);
            platform = platform || (x == 0.0f && z == 16.0f && y == ZKTest::kSamplePlatformTop);
        }
    EXPECT_EQ(low[0], -ZKTest::kSampleFloorHalfSize);
    EXPECT_EQ(low[1], -ZKTest::kSampleFloorHalfSize);
    EXPECT_EQ(high[0], ZKTest::kSampleFloorHalfSize);
    EXPECT_EQ(high[1], ZKTest::kSampleFloorHalfSize);
    EXPECT_TRUE(rampMiddle);
    EXPECT_TRUE(platform);
    EXPECT_EQ(ZKTest::SampleFloorHeight(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(ZKTest::SampleFloorHeight(8.0f, 0.0f), ZKTest::kSampleStepHeight);
    // The top platform lies past the mesh, behind the ladder.
    EXPECT_EQ(ZKTest::SampleFloorHeight(0.0f, 33.0f), ZKTest::kSampleTopPlatformTop);
}

namespace SampleTitleFolderTest {

// The HUD binder's layouts: every item shows scenes 0 to 3 (all the HUD asks of an item); the
// equipment panel's gives both hands an icon element that holds an image, and the key guide's
// main text field takes the prompt's text and draws it with a font set of the front end's.
TEST(SampleHudLayouts, EveryItemShowsItsScenesAndThePanelAndTheGuideFindTheirElements) {
    FeLayoutTestSupport::SystemOnHeap system;
    ZKTest::BufferHeap heap{1 << 20};
    FeManager manager;
    std::vector<std::vector<zk_uint8>> layouts;
    std::vector<std::unique_ptr<FeLayoutFile>> files;
    for (zk_int32 item = 0; item < 24; ++item) {
        SCOPED_TRACE(item);
        layouts.push_back(ZKTest::SampleHudLayout(item));
        files.push_back(std::make_unique<FeLayoutFile>());
        ASSERT_TRUE(files.back()->Attach(layouts.back().data(), static_cast<zk_uint32>(layouts.back().size())));
        for (zk_uint32 sceneId = 0; sceneId < 4; ++sceneId) {
            FeSceneBase scene;
            EXPECT_TRUE(scene.Attach(heap.get(), files.back().get(), sceneId, 0, 0)) << sceneId;
            scene.Detach(heap.get());
        }
    }

    FePlayerHudTest::FakeSource source;
    source.hands[0] = {ZKTest::kSampleStartingWeaponId, 100.0f, 100.0f, 0.0f, 0};
    source.hands[1] = {kEquipBareHandWeaponId, 0.0f, 0.0f, 0.0f, 0};
    FeScenePanelLEquip panel(&manager, &source);
    EXPECT_TRUE(panel.Attach(heap.get(), files[4].get(), 0, 0x21, -2));
    panel.Update(1.0f / 30.0f);
    for (const zk_uint32 hand : {1050002u, 1050001u}) {
        SCOPED_TRACE(hand);
        EXPECT_TRUE(FePlayerHudTest::Shown(panel, {hand, EquipPanelGroup::kIconElement}));
        auto* icon = dynamic_cast<FeComponentComposite*>(FePlayerHudTest::At(panel, {hand, EquipPanelGroup::kIconElement}));
        EXPECT_TRUE(icon != nullptr && icon->GetFirstChild() != nullptr) << "the image the icon replaces the texture of";
    }
    panel.Detach(heap.get());

    ZKTest::MessageTexts texts;
    texts.Set(FeSceneGuide::kCategory, 110, u"Rest");
    FeSceneGuide guide(&manager);
    EXPECT_TRUE(guide.Attach(heap.get(), files[7].get(), 0, 0x24, 0));
    guide.ShowGuide(110, 1);
    EXPECT_EQ(FePlayerHudTest::TextAt(guide, {FeSceneGuide::kMainText}), u"Rest");
    // The element is the part's object, which holds the field.
    auto* element = dynamic_cast<FeComponentComposite*>(FePlayerHudTest::At(guide, {FeSceneGuide::kMainText}));
    auto* field = element != nullptr ? dynamic_cast<FeComponentTextField*>(element->GetFirstChild()) : nullptr;
    const FloTextBox* box = field != nullptr ? field->GetRecord() : nullptr;
    EXPECT_NE(box, nullptr);
    if (box != nullptr) {
        EXPECT_TRUE(box->fontId == FeManager::kFontSetIds[0] || box->fontId == FeManager::kFontSetIds[1]) << box->fontId;
        EXPECT_GT(box->right - box->left, 0);
        EXPECT_FALSE(element->IsHidden() || field->IsHidden());
    }
    guide.CloseGuide();
    guide.Detach(heap.get());
}

TEST(SampleNowLoadingLayout, SceneZeroHoldsTheTipAreaItsPictureAndItsTwoCaptions) {
    FeLayoutTestSupport::SystemOnHeap system;
    ZKTest::BufferHeap heap{1 << 20};
    std::vector<zk_uint8> bytes = ZKTest::SampleNowLoadingTipsLayout();
    FeLayoutFile file;
    ASSERT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    FeSceneBase scene;
    ASSERT_TRUE(scene.Attach(heap.get(), &file, 0, 0, 0));
    const zk_uint32 caption = FrontendEx::SceneObjProxy::kCaptionId;
    for (const std::vector<zk_uint32>& path :
         {std::vector<zk_uint32>{FeGroupNowLoading::kTipArea, FeGroupNowLoading::kTipArea},
          std::vector<zk_uint32>{FeGroupNowLoading::kTipArea, FeGroupNowLoading::kNameField, caption},
          std::vector<zk_uint32>{FeGroupNowLoading::kTipArea, FeGroupNowLoading::kDescriptionField, caption}})
        EXPECT_NE(FePlayerHudTest::At(scene, path), nullptr) << path.back();
    scene.Detach(heap.get());
}

}  // namespace SampleTitleFolderTest

// The area's map-piece and map-object builders over a small layout: the object builder's batches
// over its eight steps, the loaders' file names (checked layout names, TimeAct numbers), and both
// loaders' state machines through a load, a release, and a want withdrawn while files load.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "Fixtures/AppModelDataWriter.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/MsbWriter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Fixtures/PfbbWriter.h"
#include "Framework/Source/Resource/FlverFileCap.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Area/MapAreaObjectBuilder.h"
#include "Title/Source/Game/Map/Area/MapAreaSceneryBuilder.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityFactory.h"
#include "Title/Source/Game/Map/Model/MapObjbndResourceObject.h"
#include "Title/Source/Game/Prefab/PrefabBinaryData.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/AppModel/AppModelModule.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"

namespace MapAreaBuildersTest {

using ZKTest::Bytes;

// One byte for each number of the map name, highest byte first: 0x0C is 12 and 0x01 is 1.
constexpr zk_int32 kMap = 0x0C010000;  // m12_01_00_00

// Makes a string object so that EXPECT_EQ compares characters; two raw pointers would be compared
// by address. The text must not be null.
std::u16string Text(const zk_wchar* text) { return std::u16string(text); }

// Holds the layout, tables, file images and builders that a test works on. A test calls Build
// first, then drives the builders step by step, and moves single loaders on with Run, which plays
// the part of the file reads.
class BuildersTest : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        // SetUp runs for each test, but the registrations are process-wide, so a static
        // initialiser makes them happen once.
        static const bool registered = [] {
            ZKRF::RegisterReflectionModule();
            RegisterFrameworkResourceModule();
            RegisterTitlePhysicsModule();
            RegisterTitleAppModelModule();
            RegisterTitleMapModule();
            return true;
        }();
        (void)registered;
        area.mapId = kMap;
    }
    // The builders hold a pointer to the factory and go before it. The model hooks are taken out
    // before flverFactory is destroyed, so no hook is left pointing at a dead object.
    void TearDown() override {
        objects.reset();
        pieces.reset();
        factory.reset();
        area.layout = nullptr;
        // The files were ended by hand, not read: their data goes before the device does.
        for (ResourceObject* file : filled) file->ReleaseData();
        manager.ReleaseAll();
        Flver::InstallFlverModelHooks(nullptr);
        flverFactory.reset();
        GraphicsDeviceTest::TearDown();
    }

    // Models: 0 piece m0000B0, 1 object o2710 (its MapObjectParam row names TimeAct 271010), 2
    // object o1000, 3 piece m0100B0. Object parts alternate between the two object models.
    void Build(zk_int32 objectParts) {
        // The data is made in the order it is used: layout image, msb, layout, parameter tables,
        // factory, then both builders. A failed ASSERT here leaves Build but not the calling test.
        ZKTest::MsbLayoutSpec plan;
        plan.models = {ZKTest::MsbModel(u"m0000B0", 0, 0), ZKTest::MsbModel(u"o2710", 1, 0, 2710),
                       ZKTest::MsbModel(u"o1000", 1, 1, 1000), ZKTest::MsbModel(u"m0100B0", 0, 1)};
        // The pieces show with display groups 0, 1 and 0.
        ZKTest::MsbPartSpec first = ZKTest::MsbPart(u"m0000B0_0000", 0, 0, 0);
        // The piece data carries the group that CollectByGroup looks for: 5 for the first and
        // third piece, 6 for the second.
        first.typeData = ZKTest::MsbPieceData(5);
        first.displayGroups[0] = 0x1;
        ZKTest::MsbPartSpec second = ZKTest::MsbPart(u"m0100B0_0000", 0, 1, 3);
        second.typeData = ZKTest::MsbPieceData(6);
        second.displayGroups[0] = 0x2;
        ZKTest::MsbPartSpec third = ZKTest::MsbPart(u"m0000B0_0001", 0, 2, 0);
        third.typeData = ZKTest::MsbPieceData(5);
        third.displayGroups[0] = 0x1;
        // A piece part naming an object model has no piece loader and no entity.
        ZKTest::MsbPartSpec stray = ZKTest::MsbPart(u"m9999B0_0000", 0, 3, 2);
        plan.parts = {first, second, third, stray};
        for (zk_int32 i = 0; i < objectParts; ++i) {
            // Two letters keep the names distinct for up to 676 parts: 0 gives oAa, 25 gives oZa
            // and 26 gives oAb.
            const std::u16string name = u"o" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                                        std::u16string(1, static_cast<char16_t>(u'a' + i / 26));
            ZKTest::MsbPartSpec part = ZKTest::MsbPart(name, 1, static_cast<zk_int16>(i), i % 2 == 0 ? 1 : 2);
            part.typeData = ZKTest::MsbObjectData(0, 0);
            plan.parts.push_back(part);
        }
        // The image is a member, so the bytes given to msb outlast this call.
        image = ZKTest::WriteMsb(plan).bytes;
        ASSERT_EQ(msb.Load(image.data(), static_cast<zk_uint32>(image.size())), kMsbLoaded);
        ASSERT_TRUE(layout.Load(&msb));
        area.layout = &layout;
        Bytes timeActRow(24, 0);
        const zk_uint32 timeAct = 271010;
        // The number goes into bytes 20 to 23, lowest byte first: 271010 is 0x000422A2, stored as
        // A2 22 04 00.
        for (int b = 0; b < 4; ++b) timeActRow[20 + b] = static_cast<zk_uint8>(timeAct >> (8 * b));
        MapEntityFactoryTables tables;
        // Model 1000 gets no row of its own, and its loader is expected to end up with TimeAct
        // number 0.
        tables.objectParam = Keep({{Row(0, Bytes(24, 0)), Row(2710, timeActRow)}});
        tables.gdParam = Keep({{Row(0, Bytes(16, 0))}});
        factory = std::make_unique<MapEntityFactory>(ZKKR::GetDefaultHeap(), &area, &layout, nullptr, tables);
        pieces = std::make_unique<MapAreaSceneryBuilder>(ZKKR::GetDefaultHeap(), &area, &manager, factory.get());
        objects = std::make_unique<MapAreaObjectBuilder>(ZKKR::GetDefaultHeap(), &area, &manager, factory.get());
    }
    static ZKTest::ParamTableRow Row(zk_uint32 id, Bytes data) {
        ZKTest::ParamTableRow row;
        row.id = id;
        row.data = std::move(data);
        return row;
    }
    ParamTable Keep(const ZKTest::ParamTableDescription& description) {
        // The image is stored before the table is made, because the table is given its address and
        // the writer's result is gone after this statement.
        tableImages.push_back(ZKTest::WriteParamTable(description).bytes);
        return ParamTable(tableImages.back().data(), tableImages.back().size());
    }
    // Runs the loader's updates, ending every requested file as loaded after each.
    template <class Loader>
    void Run(Loader& loader, int updates) {
        // A file requested in one update is loaded by the time of the next, so a loader does not
        // wait in its loading state. Files past the requested state are skipped, so a finished
        // file is not filled again.
        for (int i = 0; i < updates; ++i) {
            loader.Update();
            for (ResourceObjectRef* file : Files(loader))
                if (file->Get() != nullptr && file->Get()->GetLoadState() == kResourceLoadRequested)
                    Finish(file->Get());
        }
    }
    // Overloads let Run serve both loader types. They return the addresses of the references, so
    // an empty one can be seen and skipped.
    static std::vector<ResourceObjectRef*> Files(MapAreaSceneryLoader& l) { return {&l.mainFile, &l.simplifiedFile}; }
    static std::vector<ResourceObjectRef*> Files(MapAreaObjectLoader& l) { return {&l.binderFile, &l.timeActFile}; }
    // Does the work of a file read according to the type of the file: a binder is interpreted with
    // the fake factory, a model reads the simple image, and another kind gets its state alone. An
    // object loader test must therefore fill binderImage before it calls Run.
    void Finish(ResourceObject* file) {
        if (auto* binder = dynamic_cast<MapObjbndResourceObject*>(file)) {
            ASSERT_TRUE(binder->Interpret(binderImage.data(), static_cast<zk_uint32>(binderImage.size()), flverFactory.get()));
        } else if (auto* model = dynamic_cast<FlverFileCap*>(file)) {
            ASSERT_TRUE(model->OnFileRead(flverImage.data(), static_cast<zk_uint32>(flverImage.size())));
        }
        // The state is set after the data, so a loader that sees the file as loaded finds its
        // contents there.
        file->SetLoadState(kResourceLoadLoaded);
        filled.push_back(file);
    }

    // Members are destroyed in reverse order, so area, whose address the layout and the builders
    // hold, is the last to go.
    MapAreaCtrl area;
    MsbData msb{ZKKR::GetDefaultHeap()};
    MapAreaLayout layout{ZKKR::GetDefaultHeap(), &area};
    AppResourceManager manager{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    std::unique_ptr<ZKTest::FakeFlverResourceFactory> flverFactory = std::make_unique<ZKTest::FakeFlverResourceFactory>();
    Bytes image;
    std::vector<Bytes> tableImages;
    Bytes flverImage = ZKTest::WriteFlver(ZKTest::MakeSimpleFlver());
    Bytes binderImage;
    // Plain pointers to the files that Finish completed, kept so that TearDown can release their
    // data before it empties the manager.
    std::vector<ResourceObject*> filled;
    std::unique_ptr<MapEntityFactory> factory;
    std::unique_ptr<MapAreaSceneryBuilder> pieces;
    std::unique_ptr<MapAreaObjectBuilder> objects;
};

// The first step creates no object, the next six create count / 7 each, and the last takes what
// remains. For 30 parts that is 6 times 4, then 6; for 20 it is 6 times 2, then 8; for 5 the
// quotient is 0, so the last step creates all five.
TEST_F(BuildersTest, ObjectsAreCreatedInSevenBatchesOfACountBySevenAndTheRestInTheLastStep) {
    struct Case {
        zk_int32 parts;
        std::vector<zk_int32> builtAfterStep;  // steps 1-8
    };
    const Case cases[] = {
        {30, {0, 4, 8, 12, 16, 20, 24, 30}},
        {20, {0, 2, 4, 6, 8, 10, 12, 20}},
        {5, {0, 0, 0, 0, 0, 0, 0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parts);
        // The builder of the previous case goes first, since Build reloads the layout and replaces
        // the factory it was given.
        objects.reset();
        Build(c.parts);
        for (zk_int32 step = 0; step < 8; ++step) {
            objects->RunSubStep(step);
            // The argument is an index from 0, while GetStep counts the steps done, so index 7
            // leaves it at 8 and the builder settled.
            EXPECT_EQ(objects->GetStep(), step + 1);
            EXPECT_EQ(objects->GetBuiltCount(), c.builtAfterStep[static_cast<zk_size_t>(step)]);
            EXPECT_EQ(objects->GetCreatedCount(), c.builtAfterStep[static_cast<zk_size_t>(step)]);
            EXPECT_EQ(objects->IsSettled(), step == 7);
        }
        // A later call past the last step does nothing.
        objects->RunSubStep(7);
        EXPECT_EQ(objects->GetStep(), 8);
        ASSERT_EQ(area.entityTable->GetCount(), c.parts);
        EXPECT_EQ(objects->GetObject(c.parts - 1)->GetIndex(), c.parts - 1);
        EXPECT_EQ(objects->GetObject(c.parts - 1)->GetReferenceCount(), 1);
        EXPECT_TRUE(objects->NeedsReapply());
        // The applied mask starts as group 0, not empty, so NeedsReapply is what tells a fresh
        // build from one already applied. The outer parentheses keep the macro from splitting its
        // argument at the commas in the braces.
        EXPECT_EQ(objects->GetAppliedMask(), (MapGroupMask{{1, 0, 0, 0}}));
    }
    // Parts of one model share its loader; the loaders follow the model section.
    ASSERT_EQ(objects->GetLoaderCount(), 2);
    EXPECT_EQ(objects->GetLoader(0)->GetModelPosition(), 1);
    EXPECT_EQ(objects->GetLoader(1)->GetModelPosition(), 2);
    // The number comes from the parameter row with the model's own number, 2710; model 1000 has no
    // such row and gets 0.
    EXPECT_EQ(objects->GetLoader(0)->timeActId, 271010);
    EXPECT_EQ(objects->GetLoader(1)->timeActId, 0);
    EXPECT_EQ(objects->GetLoader(0)->mapId, kMap);

    // A fresh builder given the last target runs all eight steps at once.
    objects->Clear();
    // Clear takes the entity table off the area and sets the step back to 0, so the same builder
    // can run again.
    EXPECT_EQ(area.entityTable, nullptr);
    EXPECT_EQ(objects->GetStep(), 0);
    objects->Step(7);
    EXPECT_EQ(objects->GetStep(), 8);
    EXPECT_EQ(objects->GetCreatedCount(), 5);
}

TEST_F(BuildersTest, PartsOfAModelWithPrefabDataBecomePrefabOwnersAndTheOthersPlainObjects) {
    Build(4);
    // The first step makes the loaders but no objects, which leaves a gap to give one loader its
    // prefab data before the parts that use it are created.
    objects->Step(0);
    const zk_float32 translation[3] = {1.0f, 0.0f, 0.0f};
    const zk_float32 rotation[3] = {0.0f, 0.0f, 0.0f};
    ZKTest::PfbbPrefab prefab;
    prefab.nodes = {ZKTest::PfbbPartNode(7, translation, rotation, 1.0f)};
    const Bytes bytes = ZKTest::WritePfbb(prefab).bytes;
    auto* data = new (ZKKR::GetDefaultHeap()) PrefabBinaryData(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(data->SetData(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    objects->GetLoader(0)->SetPrefabData(data);
    EXPECT_TRUE(objects->GetLoader(0)->HasPrefab());
    EXPECT_FALSE(objects->GetLoader(1)->HasPrefab());
    // This goes on from the second step, so the objects are now created with the prefab data in
    // place.
    objects->Step(7);
    // Even parts use the first model (the prefab), odd ones the second.
    for (zk_int32 i = 0; i < 4; ++i)
        EXPECT_EQ(objects->GetObject(i)->GetKind(), i % 2 == 0 ? MapEntity::kKindPrefabOwner : MapEntity::kKindObject) << i;
    // A change of the prefab's part asks for the groups to be applied again, as the owner's does.
    objects->ClearReapply();
    const PrefabOwnerComponent* owner = objects->GetObject(0)->FindComponent<PrefabOwnerComponent>();
    ASSERT_NE(owner, nullptr);
    ASSERT_NE(owner->GetOwner(0), nullptr);
    // The flag had to be cleared before this change, because a fresh build leaves it set and the
    // check below would then prove nothing.
    owner->GetOwner(0)->SetDrawMask(MapGroupMask{{2, 0, 0, 0}});
    EXPECT_TRUE(objects->NeedsReapply());
    // The loader holds the only reference left; clearing lets the data go.
    EXPECT_EQ(data->GetRefCount(), 1);
    objects->Clear();
}

TEST_F(BuildersTest, PiecesGetOneEntityPerPartWithALoaderAndAreFoundByTheirGroup) {
    Build(0);
    pieces->Start();
    ASSERT_EQ(pieces->GetLoaderCount(), 2);
    // Four parts give two loaders and three entities: the first and third part share model 0, and
    // the stray part is dropped. The loaders keep the model's position in the whole model section,
    // hence 0 and 3.
    EXPECT_EQ(pieces->GetLoader(0)->GetModelPosition(), 0);
    EXPECT_EQ(pieces->GetLoader(1)->GetModelPosition(), 3);
    ASSERT_EQ(pieces->GetSceneryCount(), 3);
    EXPECT_TRUE(pieces->NeedsReapply());
    std::vector<MapEntity*> group5;
    pieces->CollectByGroup(5, &group5);
    // The result follows part order, and sharing a loader does not merge the two entities.
    EXPECT_EQ(group5, (std::vector<MapEntity*>{pieces->GetScenery(0), pieces->GetScenery(2)}));
    pieces->ClearReapply();
    pieces->Clear();
    EXPECT_EQ(pieces->GetSceneryCount(), 0);
    // Asking for a loader that is gone gives null.
    EXPECT_EQ(pieces->GetLoader(0), nullptr);
}

TEST_F(BuildersTest, PiecesShowOnTheVisibleGroupsAndTheFirstApplicationAfterABuildAlwaysRuns) {
    Build(0);
    pieces->Start();
    ASSERT_EQ(pieces->GetSceneryCount(), 3);
    // Reads back what each piece was last told to be: 3 for a shown piece, 0 for a hidden one.
    const auto wanted = [this] {
        std::vector<zk_uint8> states;
        for (zk_int32 i = 0; i < pieces->GetSceneryCount(); ++i)
            states.push_back(pieces->GetScenery(i)->GetBackreadComponent()->GetWantedState());
        return states;
    };
    // The visible groups equal the mask a build starts from, yet the first application runs.
    area.groupMasks[MapAreaInfo::kVisibleGroups] = MapGroupMask::Bit(0);
    EXPECT_FALSE(pieces->ApplyGroups());
    // Group 0 is bit 0x1 of the first word, which the first and third piece carry. The call
    // returned false because these shown pieces are not ready yet.
    EXPECT_EQ(wanted(), (std::vector<zk_uint8>{3, 0, 3}));
    // Not loaded yet: the next application runs again.
    EXPECT_TRUE(pieces->NeedsReapply());
    area.groupMasks[MapAreaInfo::kVisibleGroups] = MapGroupMask::Bit(1);
    EXPECT_FALSE(pieces->ApplyGroups());
    EXPECT_EQ(wanted(), (std::vector<zk_uint8>{0, 3, 0}));
    EXPECT_EQ(pieces->GetAppliedMask(), MapGroupMask::Bit(1));
    // Unchanged groups with nothing due: nothing is touched.
    pieces->ClearReapply();
    // The piece is changed behind the builder's back; level 2 reads back as state 3. Had the
    // groups been applied again, group 1 would have put it back to 0, so the 3 that stays proves
    // the call was skipped.
    pieces->GetScenery(0)->GetBackreadComponent()->SetWantedLevel(2);
    EXPECT_TRUE(pieces->ApplyGroups());
    EXPECT_EQ(wanted(), (std::vector<zk_uint8>{3, 3, 0}));
    // Nothing shown: every shown piece is ready.
    area.groupMasks[MapAreaInfo::kVisibleGroups] = MapGroupMask::Bit(9);
    // No piece carries group 9, so there is nothing to wait for; the call reports ready and leaves
    // no further application due.
    EXPECT_TRUE(pieces->ApplyGroups());
    EXPECT_FALSE(pieces->NeedsReapply());
    EXPECT_EQ(wanted(), (std::vector<zk_uint8>{0, 0, 0}));
}

TEST_F(BuildersTest, ObjectsShowOnTheVisibleGroups) {
    Build(3);
    objects->Step(7);
    ASSERT_EQ(objects->GetCreatedCount(), 3);
    area.groupMasks[MapAreaInfo::kVisibleGroups] = MapGroupMask::Bit(0);
    EXPECT_TRUE(objects->ApplyGroups());
    // Build sets no display groups on the object parts, and all three stay at 0 here. With none
    // shown, the application counts as complete and takes back the request left by the build.
    for (zk_int32 i = 0; i < 3; ++i) EXPECT_EQ(objects->GetObject(i)->GetBackreadComponent()->GetWantedState(), 0);
    EXPECT_FALSE(objects->NeedsReapply());
}

TEST_F(BuildersTest, LoaderFileNamesComeFromCheckedLayoutNames) {
    Build(2);
    objects->Step(0);
    zk_wchar path[MapAreaObjectLoader::kPathCapacity];
    MapAreaObjectLoader& numbered = *objects->GetLoader(0);
    ASSERT_TRUE(numbered.FormatTimeActPath(path, MapAreaObjectLoader::kPathCapacity));
    // The TimeAct number is split before its last four digits: 271010 gives 27 and 1010.
    EXPECT_EQ(Text(path), u"obj:/TimeAct/obj/o27_1010.tae");
    ASSERT_TRUE(numbered.FormatVariantName(2, path, MapAreaObjectLoader::kPathCapacity));
    EXPECT_EQ(Text(path), u"o2710_2");
    ASSERT_TRUE(objects->GetLoader(1)->FormatTimeActPath(path, MapAreaObjectLoader::kPathCapacity));
    // With TimeAct number 0 the path falls back to the model's name.
    EXPECT_EQ(Text(path), u"obj:/TimeAct/obj/o1000.tae");
    // A path that does not fit is refused, not cut.
    EXPECT_FALSE(numbered.FormatTimeActPath(path, 10));
    // The buffer still held the previous path, so an empty string shows that a refused call clears
    // it as well.
    EXPECT_EQ(path[0], 0);

    pieces->Start();
    ASSERT_TRUE(pieces->GetLoader(0)->FormatPath(false, path, MapAreaSceneryLoader::kPathCapacity));
    // The folder is made from the area's map id, and the simplified model differs by the suffix
    // _s.
    EXPECT_EQ(Text(path), u"mapbnd:/m12_01_00_00/m0000B0.flv.dcx");
    ASSERT_TRUE(pieces->GetLoader(0)->FormatPath(true, path, MapAreaSceneryLoader::kPathCapacity));
    EXPECT_EQ(Text(path), u"mapbnd:/m12_01_00_00/m0000B0_s.flv.dcx");

    // A model name that could leave its folder names no file.
    ZKTest::MsbLayoutSpec plan;
    plan.models = {ZKTest::MsbModel(u"..\\o1", 1, 0)};
    const Bytes bad = ZKTest::WriteMsb(plan).bytes;
    // Both loaders below are set up with a model of this data, so it is declared before them and
    // outlives them.
    MsbData badMsb{ZKKR::GetDefaultHeap()};
    ASSERT_EQ(badMsb.Load(bad.data(), static_cast<zk_uint32>(bad.size())), kMsbLoaded);
    MapAreaObjectLoader escaping;
    ASSERT_TRUE(escaping.Setup(nullptr, &manager, 0, badMsb.GetModel(0), kMap, 0));
    EXPECT_FALSE(escaping.FormatTimeActPath(path, MapAreaObjectLoader::kPathCapacity));
    EXPECT_FALSE(escaping.FormatVariantName(0, path, MapAreaObjectLoader::kPathCapacity));
    MapAreaSceneryLoader piece;
    ASSERT_TRUE(piece.Setup(nullptr, &area, &manager, 0, badMsb.GetModel(0), nullptr));
    EXPECT_FALSE(piece.FormatPath(false, path, MapAreaSceneryLoader::kPathCapacity));
    // Wanted, it requests nothing and, holding no binder, is ready with no models.
    escaping.flags += 1;
    // Eight updates are the full way from state 0 to ready, one state for each. Plain updates will
    // do, as there is no file to finish.
    for (int i = 0; i < 8; ++i) escaping.Update();
    EXPECT_EQ(escaping.binderFile.Get(), nullptr);
    EXPECT_EQ(escaping.state, MapAreaObjectLoader::kStateReady);
    EXPECT_EQ(escaping.models[0], nullptr);
}

TEST_F(BuildersTest, AnObjectLoaderFetchesTheBinderModelsOfItsNameAndVariantsAndLetsGo) {
    const Bytes flver = ZKTest::WriteFlver(ZKTest::MakeSimpleFlver());
    // The binder holds the base model, variant 1 and a model of another name. The last must not be
    // picked up, and the missing variant 2 must leave its slot null.
    ZKTest::Binder4Writer w;
    w.AddEntry("o2710.flv", flver);
    w.AddEntry("o2710_1.flv", flver);
    w.AddEntry("o9999.flv", flver);
    binderImage = w.Build().bytes;
    Build(2);
    objects->Step(7);
    MapAreaObjectLoader& loader = *objects->GetLoader(0);
    // A want is a count in the low bits of flags; raising it by hand stands for an object that
    // needs the model.
    loader.flags += 1;
    Run(loader, 3);  // 0 -> 1 -> 2 (requests) -> 3
    ASSERT_NE(loader.binderFile.Get(), nullptr);
    EXPECT_EQ(Text(loader.binderFile.Get()->GetPath()), u"obj:/model/obj/o2710.bnd");
    EXPECT_EQ(Text(loader.timeActFile.Get()->GetPath()), u"obj:/TimeAct/obj/o27_1010.tae");
    EXPECT_EQ(static_cast<MapObjbndResourceObject*>(loader.binderFile.Get())->GetMapId(), kMap);
    Run(loader, 5);  // 3 -> 4 -> 5 (fetch) -> 6 -> 7 -> 8
    ASSERT_EQ(loader.state, MapAreaObjectLoader::kStateReady);
    const auto* binder = static_cast<MapObjbndResourceObject*>(loader.binderFile.Get());
    EXPECT_EQ(loader.models[0], binder->Find(u"o2710"));
    // The null check is needed beside the comparison, since two failed lookups would also be
    // equal.
    EXPECT_NE(loader.models[0], nullptr);
    EXPECT_EQ(loader.models[1], binder->Find(u"o2710_1"));
    EXPECT_NE(loader.models[1], nullptr);
    EXPECT_EQ(loader.models[2], nullptr);
    // While the want lasts, further updates leave a ready loader where it is.
    Run(loader, 2);
    EXPECT_EQ(loader.state, MapAreaObjectLoader::kStateReady);

    loader.flags -= 1;
    Run(loader, 3);  // 8 -> 9 -> 10 -> 0
    EXPECT_EQ(loader.state, 0);
    EXPECT_EQ(loader.models[0], nullptr);
    EXPECT_EQ(loader.binderFile.Get(), nullptr);
    EXPECT_EQ(loader.timeActFile.Get(), nullptr);

    // Withdrawn while its files load: both are let go and nothing is fetched.
    loader.flags += 1;
    // Update is called directly instead of Run, so the requested files stay unfinished and the
    // loader is caught waiting in state 3.
    for (int i = 0; i < 3; ++i) loader.Update();
    ASSERT_EQ(loader.state, 3);
    loader.flags -= 1;
    for (int i = 0; i < 2; ++i) loader.Update();
    EXPECT_EQ(loader.state, 0);
    EXPECT_EQ(loader.binderFile.Get(), nullptr);
    EXPECT_EQ(loader.models[0], nullptr);
}

TEST_F(BuildersTest, APieceLoaderBuildsFromItsFilesAndAsksForTheSimplifiedOneOnlyWhenListed) {
    // The hooks are in place before the model data is built from the files in the fifth update;
    // TearDown takes them out again.
    Flver::InstallFlverModelHooks(flverFactory.get());
    ZKTest::AcbSpec spec;
    // The entry differs from m0000B0_s in case, folder and extension, yet it has to count as a
    // listing of that model.
    spec.entries.push_back({u"N:\\map\\M0000B0_S.SIB", 2, {}});
    const Bytes acb = ZKTest::WriteAcbFile(spec);
    // The area will point at this local object, so the pointer has to be cleared before the test
    // returns.
    AssetConfigData config;
    ASSERT_TRUE(config.Load(acb.data(), acb.size()));
    area.view.assetConfig = &config;
    Build(0);
    pieces->Start();
    MapAreaSceneryLoader& listed = *pieces->GetLoader(0);
    MapAreaSceneryLoader& plain = *pieces->GetLoader(1);
    EXPECT_TRUE(listed.HasSimplifiedModel());
    EXPECT_FALSE(plain.HasSimplifiedModel());

    // One 16-bit word holds both the state and the number of wants, so a want is added in units
    // that leave the state bits alone. The cast brings the sum back from int to 16 bits.
    listed.stateWord = static_cast<zk_uint16>(listed.stateWord + MapAreaSceneryLoader::kWantUnit);
    plain.stateWord = static_cast<zk_uint16>(plain.stateWord + MapAreaSceneryLoader::kWantUnit);
    Run(listed, 3);
    Run(plain, 3);
    ASSERT_NE(listed.simplifiedFile.Get(), nullptr);
    EXPECT_EQ(Text(listed.simplifiedFile.Get()->GetPath()), u"mapbnd:/m12_01_00_00/m0000B0_s.flv.dcx");
    EXPECT_EQ(static_cast<FileResourceObject*>(listed.mainFile.Get())->GetReadFlags(), 0x201u);
    // The unlisted model requests its main file and nothing else.
    EXPECT_EQ(plain.simplifiedFile.Get(), nullptr);
    Run(listed, 4);  // 3 -> 4 -> 5 (build) -> 6 -> 7
    ASSERT_EQ(listed.GetState(), MapAreaSceneryLoader::kStateReady);
    ASSERT_NE(listed.modelData, nullptr);
    EXPECT_TRUE(listed.modelData->IsLoaded());
    // The second model slot is filled because the simplified file was loaded too.
    EXPECT_NE(listed.modelData->GetFlver(1), nullptr);
    EXPECT_EQ(listed.modelData->GetName(), u"m0000B0");

    listed.stateWord = static_cast<zk_uint16>(listed.stateWord - MapAreaSceneryLoader::kWantUnit);
    Run(listed, 3);  // 7 -> 8 (model data goes) -> 9 -> 0
    EXPECT_EQ(listed.GetState(), 0);
    EXPECT_EQ(listed.modelData, nullptr);
    EXPECT_EQ(listed.mainFile.Get(), nullptr);

    // Withdrawn while waiting for its file: released without building.
    ASSERT_EQ(plain.GetState(), 3);
    // Run had already finished this file, so its state is set back by hand to make the loader see
    // it as still loading when the want goes.
    plain.mainFile.Get()->SetLoadState(kResourceLoadRequested);
    plain.stateWord = static_cast<zk_uint16>(plain.stateWord - MapAreaSceneryLoader::kWantUnit);
    plain.Update();
    plain.Update();
    EXPECT_EQ(plain.GetState(), 0);
    EXPECT_EQ(plain.modelData, nullptr);
    EXPECT_EQ(plain.mainFile.Get(), nullptr);
    // The area outlives config, which is destroyed when the test ends.
    area.view.assetConfig = nullptr;
}

}  // namespace MapAreaBuildersTest

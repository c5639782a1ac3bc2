// The running game's operators: slot 0 is the HUD operator and slot 2 the common operator, whose
// binders come through the resource manager onto the Menu heap and whose scenes appear once those
// binders have loaded; slot 5 is the in-game menu's operator; slot 7 the NPC menu, whose pages
// open once its binders have loaded; the slot without a maker stays empty.
// A test's title maker makes the title while set.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/FakeTitleOperator.h"
#include "Fixtures/FloTreeWriter.h"
#include "Fixtures/FloWriter.h"
#include "Fixtures/SampleTitleFolder.h"
#include "Fixtures/TpfWriter.h"
#include "Framework/Resource/TextureTestSupport.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/MemoryResourceObject.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeCommandPopupSupport.h"
#include "Title/Game/FrontEnd/support/FeHudTestSupport.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectDialog.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuideKey.h"
#include "Title/Source/Game/FrontEnd/Common/FeOperatorCommon.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeOperatorTestBonfire.h"
#include "Title/Source/Game/FrontEnd/FeGameOperatorFactory.h"
#include "Title/Source/Game/FrontEnd/Endroll/FeEndrollGameWorld.h"
#include "Title/Source/Game/FrontEnd/Endroll/FeOperatorEndroll.h"
#include "Title/Source/Game/FrontEnd/FeHudOperator.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/InGame/FeOperatorIngame.h"
#include "Title/Source/Game/FrontEnd/Layout/FeBindResourceFileResourceObject.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/FrontEnd/Layout/FrontEndLayoutModule.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuShop.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeOperatorNpcMenu.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"
#include "Title/Source/Game/World/Data/GameDataPath.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace FeGameOperatorFactoryTest {

// The tests play the file loader here. The manager makes operators through the factory, the
// factory's context gives them the resource manager and the Menu heap, and a binder an operator
// asked for stays unloaded until a test hands it bytes. A test can so look at an operator before,
// between and after its loads.
class FeGameOperatorFactoryTest : public ::testing::Test {
protected:
    // 4 MiB (4 * 1024 * 1024 bytes), taken anew for each test, so nothing left on the heap by one
    // test reaches the next.
    static constexpr zk_size_t kMenuHeapSize = 0x400000;
    // Runs once before the first test of the suite: the tests find their resources by runtime
    // class, so the modules that register those classes come first.
    static void SetUpTestSuite() {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        RegisterTitleFrontEndLayoutModule();
    }
    // The heap comes first because the factory's context takes its allocator, and the manager has
    // its factory and resources before a test can call Initialize. Initialize itself is left to
    // the tests, since some use the factory or a world without starting the manager.
    void SetUp() override {
        m_block = std::make_unique<unsigned char[]>(kMenuHeapSize);
        // A failure here ends SetUp and gtest skips the test's body, but TearDown still runs; its
        // reset of the manager is then a reset of a null pointer, which does nothing.
        ASSERT_TRUE(menuHeap.CreateOnBuffer(m_block.get(), kMenuHeapSize, "Menu"));
        factory.SetContext({&resources, menuHeap.GetAllocator()});
        manager = std::make_unique<FeManager>();
        manager->SetOperatorFactory(&factory);
        manager->SetResourceManager(&resources);
    }
    // Runs from user to provider: the manager goes first with its operators, which live on the
    // Menu heap and hold binders, then the resource manager, whose binders keep file data on that
    // heap, and the heap last.
    void TearDown() override {
        manager.reset();
        resources.Shutdown();
        menuHeap.Release();
    }
    // The HUD binder's file with a layout for each of the first items.
    void DeliverHudBinder(zk_int32 items) { DeliverBinder(u"menu:/01.febnd.dcx", items); }
    // Stands in for the load of a binder that an operator has already asked for: it does not
    // create the resource, so a path nobody requested fails at the null check. The ASSERTs leave
    // only this helper, and the calling test goes on after a failure.
    void DeliverBinder(const zk_wchar* path, zk_int32 items) {
        std::vector<std::pair<std::string, ZKTest::Bytes>> entries;
        // One layout's bytes serve for all entries, which differ only in their names.
        const FeHudTest::LoadedLayout layout;
        for (zk_int32 item = 0; item < items; ++item) {
            // Item 0 gives "menu\hud_00.flo", 15 characters and the terminator, well inside the
            // 32.
            char name[32];
            std::snprintf(name, sizeof name, "menu\\hud_%02d.flo", item);
            entries.push_back({name, layout.bytes});
        }
        // Held in the fixture and not in a local, so the buffer given to OnFileRead outlives this
        // call, until the next delivery replaces it.
        bytes = ZKTest::WriteFrontEndBindBinder(entries);
        auto* binder = static_cast<FeBindResourceFileResourceObject*>(
            resources.Find(path, ZKRF::GetRuntimeClassOf<FeBindResourceFileResourceObject>()));
        ASSERT_NE(binder, nullptr);
        // Shows that the allocator from the factory's context went all the way to the binder's
        // file data.
        EXPECT_EQ(binder->GetFileDataAllocator(), menuHeap.GetAllocator());
        ASSERT_TRUE(binder->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        // Parsing the bytes and being loaded are two steps; the state is set last, so an operator
        // that sees the binder as loaded finds its layouts there.
        binder->SetLoadState(kResourceLoadLoaded);
    }

    // Declared first and so destroyed last, after the manager, the resources and the heap.
    FeLayoutTestSupport::SystemOnHeap system;
    RegularHeapMemory menuHeap{26};
    // The resource manager's own two heaps are the fallback heap, which keeps them apart from the
    // Menu heap that the binders' file data is checked against.
    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    FeGameOperatorFactory factory;
    // Declared after the factory and the resources it points to; TearDown resets it earlier still.
    std::unique_ptr<FeManager> manager;
    ZKTest::Bytes bytes;

private:
    // As the last member it is destroyed first, before menuHeap, so the heap must have let go of
    // this buffer by then: that is what the Release in TearDown is for.
    std::unique_ptr<unsigned char[]> m_block;
};

// Follows the HUD operator from its making to its end: the resident operators do not include it,
// entering the game makes it, and it is busy until an update finds its binder loaded.
TEST_F(FeGameOperatorFactoryTest, TheHudMakesItsScenesFromTheBinderItLoadsThroughTheResources) {
    manager->Initialize(&menuHeap, nullptr);
    manager->CreateResidentOperators();
    EXPECT_EQ(manager->GetHudOperator(), nullptr);
    manager->EnterGame();
    FeHudOperator* hud = manager->GetHudOperator();
    ASSERT_NE(hud, nullptr);
    // No binder has been delivered yet, so this update can only leave the operator waiting.
    manager->Update(0.1f);
    EXPECT_TRUE(hud->IsBusy());
    // The delivery alone changes nothing in the operator; the update after it makes the scenes.
    DeliverHudBinder(24);
    manager->Update(0.1f);
    EXPECT_FALSE(hud->IsBusy());
    EXPECT_EQ(hud->GetSceneCount(), FeHudSceneTable::kSlotCount);
    EXPECT_NE(hud->GetSimpleBoard(), nullptr);
    // The return to the title deletes it, and its binder leaves the resource manager.
    manager->ReleaseForTitle();
    EXPECT_EQ(manager->GetHudOperator(), nullptr);
    EXPECT_EQ(resources.Find(u"menu:/01.febnd.dcx", ZKRF::GetRuntimeClassOf<FeBindResourceFileResourceObject>()),
              nullptr);
}

// No binder is delivered here: the menu counts as open from the call that opens it, before it has
// a page to show.
TEST_F(FeGameOperatorFactoryTest, TheMenusStillMadeOfStandInsOpenThroughTheirSlots) {
    manager->Initialize(&menuHeap, nullptr);
    manager->CreateResidentOperators();
    manager->EnterGame();
    manager->OpenNpcMenu(6);
    EXPECT_NE(manager->GetOperator(FeOperatorSlot::ForMenuKind(FeMenuKind::kNpcMenu)), nullptr);
    EXPECT_TRUE(manager->IsNpcMenuOpen());
    // Only tells that the opening was not turned down; which result an open menu gives is followed
    // in the NPC menu's own test.
    EXPECT_NE(manager->GetNpcMenuResult(), FeManager::kNpcMenuRefused);
}

TEST_F(FeGameOperatorFactoryTest, TheInGameMenuIsTheRealOperatorBusyUntilItsBindersHaveLoaded) {
    manager->Initialize(&menuHeap, nullptr);
    manager->CreateResidentOperators();
    manager->EnterGame();
    manager->UseIngameOperator();
    // The cast tells the in-game operator's real type from any other operator in the slot, which
    // would give null.
    auto* ingame = dynamic_cast<FeOperatorIngame*>(manager->GetIngameOperator());
    ASSERT_NE(ingame, nullptr);
    manager->Update(0.1f);
    EXPECT_TRUE(ingame->IsBusy());
    EXPECT_EQ(ingame->GetMenuScene(), nullptr);
    // The slot is empty from here on, so the test does not touch ingame again.
    manager->EndMenuOperator();
    EXPECT_EQ(manager->GetIngameOperator(), nullptr);
}

// This operator is resident: it is there without EnterGame, and unlike the HUD operator it is
// still in its slot after the return to the title.
TEST_F(FeGameOperatorFactoryTest, TheCommonOperatorMakesItsScenesFromBinder99AndSurvivesTheTitle) {
    manager->Initialize(&menuHeap, nullptr);
    manager->CreateResidentOperators();
    auto* common = dynamic_cast<FeOperatorCommon*>(manager->GetOperator(FeOperatorSlot::kCommon));
    ASSERT_NE(common, nullptr);
    manager->Update(0.1f);
    EXPECT_FALSE(common->AreScenesCreated());
    // Nine layouts, hud_00 to hud_08, while the scene count below is 10: the count is not simply
    // the number of layouts in the binder.
    DeliverBinder(u"menu:/99.febnd.dcx", 9);
    manager->Update(0.1f);
    ASSERT_TRUE(common->AreScenesCreated());
    EXPECT_EQ(common->GetLayoutSceneCount(), 10);
    EXPECT_NE(manager->GetCommonSortScene(), nullptr);
    EXPECT_NE(manager->GetCommonNumSelectScene(), nullptr);
    // A result above 0 means the request was taken, and the window then counts as open at once,
    // without an update.
    EXPECT_GT(manager->OpenCommonSelectWindowText(u"Quit?", u"OK", 0, 0), 0);
    EXPECT_FALSE(manager->IsCommonSelectWindowClosed(0));
    manager->ReleaseForTitle();
    // Compares with the pointer from before the return, so an operator made anew at another
    // address would fail.
    EXPECT_EQ(manager->GetOperator(FeOperatorSlot::kCommon), common);
}

// The common operator holds the message language's texture binder from its load until it goes;
// the binder's textures are the front end's while it is loaded.
TEST_F(FeGameOperatorFactoryTest, TheCommonOperatorHoldsTheLanguageTexturesUntilItGoes) {
    TextureTestSupport::FakeDrawSystem draw;
    // The draw system is set before the manager starts, so it is in place when the binder's
    // textures are made.
    SetDrawSystem(&draw);
    ZKTX::ZKWString path;
    ASSERT_TRUE(GameDataPath::LanguageTextureBinder(path));
    EXPECT_EQ(std::u16string(path.c_str()), u"menu:/tex/language/" + std::u16string(GetLanguageFolder()) + u".fetexbnd.dcx");
    manager->Initialize(&menuHeap, nullptr);
    manager->CreateResidentOperators();
    auto* binder = static_cast<FeBindResourceFileResourceObject*>(
        resources.Find(path.c_str(), ZKRF::GetRuntimeClassOf<FeBindResourceFileResourceObject>()));
    ASSERT_NE(binder, nullptr);
    // This binder brings textures and no layouts, unlike the numbered binders of the other tests.
    EXPECT_TRUE(binder->IsTexturesOnly());
    EXPECT_EQ(binder->GetFileDataAllocator(), menuHeap.GetAllocator());
    bytes = ZKTest::WriteFrontEndBindBinder({{"menu\\words.tpf", ZKTest::MakeSingleTpf("FE_Words")}});
    // No load state is set here: the textures are in the front end's container as soon as the file
    // has been read.
    ASSERT_TRUE(binder->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    EXPECT_NE(FeLayoutSystem::GetTextureContainer()->FindTexture(u"FE_Words"), nullptr);
    // Ends the common operator in the middle of the test, so that the release of the binder and
    // its textures can be checked; the reset in TearDown then finds nothing to do.
    manager.reset();
    EXPECT_EQ(resources.Find(path.c_str(), ZKRF::GetRuntimeClassOf<FeBindResourceFileResourceObject>()), nullptr);
    EXPECT_EQ(FeLayoutSystem::GetTextureContainer()->FindTexture(u"FE_Words"), nullptr);
    // The pointer is global and draw is local to this test, so it is cleared before draw goes;
    // TearDown runs only after that.
    SetDrawSystem(nullptr);
}

// The key guide's context menu opens on the sample folder's common binder, whose item 10 holds
// the menu's cells, through the resource manager of the host's front end.
TEST_F(FeGameOperatorFactoryTest, TheKeyGuidesContextMenuOpensOnTheSampleCommonBinder) {
    manager->Initialize(&menuHeap, nullptr);
    manager->CreateResidentOperators();
    auto* binder = static_cast<FeBindResourceFileResourceObject*>(
        resources.Find(u"menu:/99.febnd.dcx", ZKRF::GetRuntimeClassOf<FeBindResourceFileResourceObject>()));
    ASSERT_NE(binder, nullptr);
    bytes = ZKTest::SampleCommonBindBinder();
    ASSERT_TRUE(binder->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    binder->SetLoadState(kResourceLoadLoaded);
    // Eleven layouts have the indexes 0 to 10, so the menu's item 10 is the last one.
    ASSERT_EQ(binder->GetLayoutCount(), 11u);
    // Lets the common operator see its loaded binder before the menu is opened on it.
    manager->Update(0.1f);

    FeCommandPopupTest::Host host;
    host.SetFrontEndManager(manager.get());
    FrontendEx::FexKeyGuideList list;
    FrontendEx::FexKeyGuideEntry decide;
    decide.key = FrontendEx::FexKeyGuideKey::At(FrontendEx::FexKeyGuideKey::kDecide);
    list.Add(decide);
    ZKUT::ZKReferencePointer<FeJob> job = FrontendEx::MakeKeyGuideContextMenuJob(&host, list);
    ASSERT_TRUE(job);
    host.SetModalJob(job);
    // The job gets its dialog from the host's update, so the dialog is asked for only after this
    // first frame, which has no input.
    host.Update(FeMenuTest::kFrame, FeMenuInput());
    FrontendEx::FexCommandSelectDialog* dialog = static_cast<FrontendEx::FexCommandSelectJob*>(job.Get())->GetDialog();
    ASSERT_NE(dialog, nullptr);
    // The dialog is also the host's top group, so it is the one on top for the player.
    EXPECT_EQ(host.GetTopGroup(), dialog);
    FeLayoutSceneLinked* scene = dialog->GetSceneHolder().GetScene();
    ASSERT_NE(scene, nullptr);
    // Compares pointers: the scene uses the very layout held by the binder, not another one with
    // the same content.
    EXPECT_EQ(scene->GetFile(), binder->GetLayout(10));
    // A path of component ids from the outermost group inwards; the 3 in the call is its length.
    const zk_uint32 caption[] = {99992544, 99992608, 99990002};
    EXPECT_NE(scene->FindComponentByPath(caption, 3), nullptr);
    // The host gives up the job first and the test its own reference after it, both while the host
    // and the manager are still alive.
    host.ClearModalJob();
    job.Reset();
}

TEST_F(FeGameOperatorFactoryTest, EverySlotHasAMaker) {
    for (zk_int32 slot = 0; slot < FeOperatorSlot::kCount; ++slot)
        EXPECT_NE(FeGameOperatorFactory::GetMaker(slot), nullptr) << "slot " << slot;
    // Made past the manager, so no slot owns it and the test deletes it itself, with the allocator
    // it was made from.
    FeOperatorBase* roll = factory.Create(FeOperatorSlot::ForMenuKind(FeMenuKind::kEndroll), menuHeap.GetAllocator(), *manager);
    EXPECT_NE(dynamic_cast<FeOperatorEndroll*>(roll), nullptr);
    FeOperatorAllocation::Delete(menuHeap.GetAllocator(), roll);
    // The indexes just outside both ends of the range, -1 and kCount, give null instead of a read
    // past the table.
    EXPECT_EQ(FeGameOperatorFactory::GetMaker(-1), nullptr);
    EXPECT_EQ(FeGameOperatorFactory::GetMaker(FeOperatorSlot::kCount), nullptr);
}

// The game's NPC menu loads its binders 18 and 3 through the resources (read from the front end's
// memory copies), then opens the entry's page; a binder that fails ends the menu as left.
TEST_F(FeGameOperatorFactoryTest, TheNpcMenuOpensItsPageOnceItsBindersHaveLoaded) {
    manager->Initialize(&menuHeap, nullptr);
    manager->CreateResidentOperators();
    manager->EnterGame();
    const FeHudTest::LoadedLayout layout;
    bytes = ZKTest::WriteFrontEndBindBinder({{"menu\\npc.flo", layout.bytes}});
    // Two resources share each path here and are told apart by class: the binder, found by the
    // memory class and not by the file class of DeliverBinder, and the memory copy.
    const auto binderOf = [&](const zk_wchar* path) {
        return static_cast<FeBindResourceFileResourceObject*>(
            resources.Find(path, ZKRF::GetRuntimeClassOf<FeBindResourceMemoryResourceObject>()));
    };
    // The binder and the memory copy it reads from, both there.
    const auto deliver = [&](const zk_wchar* path) {
        FeBindResourceFileResourceObject* binder = binderOf(path);
        ASSERT_NE(binder, nullptr);
        ASSERT_TRUE(binder->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        binder->SetLoadState(kResourceLoadLoaded);
        ResourceObject* copy = resources.Find(path, ZKRF::GetRuntimeClassOf<MemoryResourceObject>());
        ASSERT_NE(copy, nullptr);
        copy->SetLoadState(kResourceLoadLoaded);
    };
    // Entry 3 leads to the shop's buying page, which is checked once both binders are there.
    manager->OpenNpcMenu(3);
    auto* npc = dynamic_cast<FeOperatorNpcMenu*>(manager->GetOperator(FeOperatorSlot::ForMenuKind(FeMenuKind::kNpcMenu)));
    ASSERT_NE(npc, nullptr);
    manager->Update(0.1f);
    deliver(u"menu:/18.febnd.dcx");
    // Binder 18 is enough for the scene but not for a page, so the top group is still null and the
    // result still 0.
    manager->Update(0.1f);
    ASSERT_NE(npc->GetScene(), nullptr);
    EXPECT_EQ(npc->GetScene()->GetTopGroup(), nullptr) << "binder 3 still loading";
    EXPECT_EQ(manager->GetNpcMenuResult(), 0);
    deliver(u"menu:/03.febnd.dcx");
    manager->Update(0.1f);
    ASSERT_NE(npc->GetScene(), nullptr);
    EXPECT_NE(dynamic_cast<FeGroupNpcMenuShopBuy*>(npc->GetScene()->GetTopGroup()), nullptr);
    // The result follows the menu: 0 while it waits for its binders, 2 with the page open and 23
    // once it has been left.
    EXPECT_EQ(manager->GetNpcMenuResult(), 2);
    // Closing works within the call: the result, the scene and the binders are checked with no
    // update between.
    manager->CloseNpcMenu();
    EXPECT_EQ(manager->GetNpcMenuResult(), 23);
    EXPECT_EQ(npc->GetScene(), nullptr);
    EXPECT_EQ(binderOf(u"menu:/18.febnd.dcx"), nullptr) << "the binders leave with the scene";

    // Binder 18's memory copy failed: the next opening ends as left.
    resources.Find(u"menu:/18.febnd.dcx", ZKRF::GetRuntimeClassOf<MemoryResourceObject>())
        ->SetLoadState(kResourceLoadFailed);
    // The first closing left 23, the same value the failed opening must give; without the clear
    // the last check would pass even if nothing had happened.
    manager->ClearNpcMenuResult();
    manager->OpenNpcMenu(3);
    manager->Update(0.1f);
    manager->Update(0.1f);
    EXPECT_FALSE(npc->IsOpen());
    EXPECT_EQ(manager->GetNpcMenuResult(), 23);
}

// The rest's opening reaches the game's bonfire operator with its bonfire, which stays open until
// it is left or closed.
TEST_F(FeGameOperatorFactoryTest, TheBonfireMenuIsTheRealOperatorOpenUntilClosed) {
    manager->Initialize(&menuHeap, nullptr);
    manager->CreateResidentOperators();
    manager->EnterGame();
    manager->OpenBonfireMenu(7);
    auto* bonfire =
        dynamic_cast<FeOperatorTestBonfire*>(manager->GetOperator(FeOperatorSlot::ForMenuKind(FeMenuKind::kTestBonfire)));
    ASSERT_NE(bonfire, nullptr);
    // The id given to OpenBonfireMenu arrives unchanged in the operator.
    EXPECT_EQ(bonfire->GetBonfireId(), 7);
    EXPECT_TRUE(manager->IsBonfireMenuOpen());
    for (int i = 0; i < 3; ++i) manager->Update(1.0f / 60.0f);
    EXPECT_TRUE(manager->IsBonfireMenuOpen()) << "nothing leaves it by itself";
    // Takes effect at once, without another update, and brings the operator back to its idle
    // state.
    manager->CloseBonfireMenu();
    EXPECT_FALSE(manager->IsBonfireMenuOpen());
    EXPECT_EQ(bonfire->GetState(), FeOperatorTestBonfire::kStateIdle);
}

// Without a credits file in the title folder the game's staff roll does not wait: the end steps
// start in the first update.
TEST_F(FeGameOperatorFactoryTest, TheStaffRollGoesOnAtOnceWhenItsCreditsFileIsMissing) {
    // The roll is made past the manager, so the test itself makes the calls in their order: Setup,
    // Start, then an Update for each frame.
    FeOperatorBase* made = factory.Create(FeOperatorSlot::ForMenuKind(FeMenuKind::kEndroll), menuHeap.GetAllocator(), *manager);
    auto* roll = dynamic_cast<FeOperatorEndroll*>(made);
    ASSERT_NE(roll, nullptr);
    roll->Setup();
    roll->Start();
    EXPECT_EQ(roll->GetState(), 1);
    roll->Update(1.0f / 60.0f);
    // One step of a sixtieth of a second is enough: a missing file is taken as a wait that is
    // already over, not as one to sit through.
    EXPECT_TRUE(roll->HasTimedOut());
    // The limit of 10 keeps a roll that never ends from hanging the test; the check after the loop
    // then fails instead.
    for (int i = 0; i < 10 && !roll->IsIdle(); ++i) roll->Update(1.0f / 60.0f);
    EXPECT_TRUE(roll->IsIdle());
    FeOperatorAllocation::Delete(menuHeap.GetAllocator(), made);
}

// An event script's StartEndroll switches to the game's roll and starts it; without its credits the
// roll runs its end steps in the manager's updates and is over.
TEST_F(FeGameOperatorFactoryTest, AStartedStaffRollRunsInTheManagersUpdatesToItsEnd) {
    manager->Initialize(&menuHeap, nullptr);
    manager->CreateResidentOperators();
    manager->EnterGame();
    // Switches the slot and starts the roll in one call, so state 1 is seen before any update of
    // the manager.
    manager->StartEndroll();
    auto* roll = dynamic_cast<FeOperatorEndroll*>(manager->GetOperator(FeOperatorSlot::ForMenuKind(FeMenuKind::kEndroll)));
    ASSERT_NE(roll, nullptr);
    EXPECT_TRUE(manager->IsEndrollRunning());
    EXPECT_EQ(roll->GetState(), 1);
    // Stops as soon as the roll is over; 20 updates are only the upper limit.
    for (int i = 0; i < 20 && manager->IsEndrollRunning(); ++i) manager->Update(1.0f / 60.0f);
    EXPECT_FALSE(manager->IsEndrollRunning());
    EXPECT_TRUE(roll->HasTimedOut());
}

// The game's staff roll asks for binder 19 with its credits, waits for it, draws its slots on the
// binder's layout 0 and lets the binder go with the credits.
TEST_F(FeGameOperatorFactoryTest, TheGamesStaffRollDrawsOnBinder19OnceItHasLoaded) {
    // The world is used without an operator around it, so the test decides when text is asked for
    // and let go.
    FeEndrollGameWorld world(*manager, &resources, menuHeap.GetAllocator());
    EXPECT_TRUE(world.IsDrawReady()) << "nothing asked for yet";
    world.RequestText(u"menu:/Text/engus/Staffroll.fmg");
    // Asking for the credits also asks for the binder, which makes the world not ready until that
    // load ends.
    EXPECT_FALSE(world.IsDrawReady());
    EXPECT_EQ(world.Measure(u"Name", 0), 24) << "without a scene a block measures as the default world's";

    using ZKTest::FloTreeGroup;
    using ZKTest::FloTreeText;
    std::vector<ZKTest::FloTreeNode> slots;
    // 32 slot groups with the ids 99992608 to 99992639, each holding one text under the same id,
    // so a slot is told by its group alone.
    for (zk_uint32 n = 0; n < 32; ++n) slots.push_back(FloTreeGroup(99992608 + n, {FloTreeText(99990002)}));
    ZKTest::FloTreeOptions options;
    // The layout needs label 102, which is played below.
    options.labels = {102, 104};
    const ZKTest::Bytes layout = ZKTest::WriteFloFile(ZKTest::FloTreeSpec({FloTreeGroup(99992544, slots)}, options));
    bytes = ZKTest::WriteFrontEndBindBinder({{"menu\\staffroll.flo", layout}});
    const zk_wchar* path = u"menu:/19.febnd.dcx";
    auto* binder = static_cast<FeBindResourceFileResourceObject*>(
        resources.Find(path, ZKRF::GetRuntimeClassOf<FeBindResourceFileResourceObject>()));
    ASSERT_NE(binder, nullptr);
    ASSERT_TRUE(binder->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    binder->SetLoadState(kResourceLoadLoaded);
    EXPECT_TRUE(world.IsDrawReady());

    world.PlayLabel(102);
    // Shows side 1, row 3. The group looked up below is 99992627 = 99992608 + 19, and 19 = 1 * 16
    // + 3, which fits 16 slots to a side.
    world.ShowSlot(1, 3, u"-Staff", 100.0f, 20.0f);
    FeLayoutSceneLinked* scene = world.GetScene().GetScene();
    ASSERT_NE(scene, nullptr);
    const zk_uint32 right3[3] = {99992544, 99992627, 99990002};
    FeComponentBase* slot = scene->FindComponentByPath(right3, 3);
    ASSERT_NE(slot, nullptr);
    EXPECT_FALSE(slot->IsHidden());
    world.HideAll();
    EXPECT_TRUE(slot->IsHidden());

    // The scene goes together with the binder it draws on, and the world is ready again because
    // nothing is asked for any more.
    world.ReleaseText();
    EXPECT_FALSE(world.GetScene().HasScene());
    EXPECT_EQ(resources.Find(path, ZKRF::GetRuntimeClassOf<FeBindResourceFileResourceObject>()), nullptr);
    EXPECT_TRUE(world.IsDrawReady());

    // A binder that fails leaves nothing to draw on: no wait for it.
    world.RequestText(u"menu:/Text/engus/Staffroll.fmg");
    EXPECT_FALSE(world.IsDrawReady());
    auto* failing = static_cast<FeBindResourceFileResourceObject*>(
        resources.Find(path, ZKRF::GetRuntimeClassOf<FeBindResourceFileResourceObject>()));
    ASSERT_NE(failing, nullptr);
    // A failed load ends the wait like a finished one, but no scene comes of it: Measure gives 24
    // again, as it did before the binder came.
    failing->SetLoadState(kResourceLoadFailed);
    EXPECT_TRUE(world.IsDrawReady());
    EXPECT_EQ(world.Measure(u"Name", 0), 24);
    world.ReleaseText();
}

// Each installed title maker makes the title until it ends and the one before it is back; null is
// the game's own title.
TEST_F(FeGameOperatorFactoryTest, AnInstalledTitleMakerMakesTheTitleUntilTheOneBeforeItIsBack) {
    // What came out of the title slot: no title operator, the game's own, or a fake that does not
    // or does start play.
    enum Made { kNone, kGames, kQuiet, kAsking };
    ZKKR::ZKAllocator* allocator = menuHeap.GetAllocator();
    // Makes a title through the factory, as the game would, notes its kind and deletes it, so each
    // check sees the maker set at that moment.
    const auto made = [&] {
        FeOperatorBase* op = factory.Create(FeOperatorSlot::kTitle, allocator, *manager);
        const auto* fake = dynamic_cast<ZKTest::FakeTitleOperator*>(op);
        // A null operator also ends up as kNone, because a dynamic_cast of null gives null.
        const Made kind = dynamic_cast<FeOperatorTitleBase*>(op) == nullptr ? kNone
                          : fake == nullptr                                 ? kGames
                          : fake->StartsPlay()                              ? kAsking
                                                                            : kQuiet;
        // The kind is worked out before this, since fake points into the operator that is deleted
        // here.
        FeOperatorAllocation::Delete(allocator, op);
        return kind;
    };
    // Keeps the maker that was set before the test, so the last line can put it back for later
    // tests.
    const FeGameOperatorFactory::Maker before = SetFeTitleOperatorMaker(nullptr);
    EXPECT_EQ(made(), kGames);
    {
        ZKTest::ScopedFakeTitleOperator quiet(false);
        EXPECT_EQ(made(), kQuiet);
        {
            ZKTest::ScopedFakeTitleOperator asking;
            EXPECT_EQ(made(), kAsking);
            EXPECT_EQ(FeGameOperatorFactory::GetMaker(FeOperatorSlot::kTitle), &ZKTest::MakeFakeTitleOperator);
        }
        // The end of the inner scope brings back the quiet maker and not the game's own title, so
        // nested makers undo one step at a time.
        EXPECT_EQ(made(), kQuiet);
    }
    EXPECT_EQ(made(), kGames);
    SetFeTitleOperatorMaker(before);
}

}  // namespace FeGameOperatorFactoryTest

// The rankings menu over a generated layout and a scripted ranking service: its rows and own
// panel, paging by 100, the keys it lets through while requests run, the caution and close of an
// empty ranking, the status page it returns from with its list and cursor, and the profile wait.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Belko/common/src/Marn2Sv/RequestStatus.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/MessageTexts.h"
#include "Fixtures/TpfWriter.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Title/Game/FrontEnd/Hud/FeHudSceneLayout.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuStatusInfo.h"
#include "Title/Source/Game/FrontEnd/Layout/FeBindResourceFileResourceObject.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"
#include "Title/Source/Game/FrontEnd/Layout/FrontEndLayoutModule.h"
#include "Title/Source/Game/FrontEnd/Ranking/FeGroupRanking.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace FeGroupRankingTest {

using FeHudSceneTest::Element;
using FeHudSceneTest::Group;
using FeHudSceneTest::Text;
// Drives FeGroupRanking from opening to closing, with its layout, resources and server requests
// supplied by the test. The FeRankingMenu fixture registers the fake service, Open hands over the
// two binder files, and Frame passes one key and updates the scene and the menu. FakeRanking
// completes a request at once, or holds it until CompleteHeld, which lets a test look at the menu
// while it waits. Results are read as texts found by id path in the layout and as the page and
// detail requests the service recorded. Totals have to be set before Open, because the first
// requests start there.
constexpr zk_float32 kFrame = 1.0f / 30.0f;
constexpr zk_uint32 kCaption = 99990002;
// Fewer rows than a page has entries, but one more than the two entries of the first test, so that
// an unfilled row can be checked.
constexpr zk_int32 kRows = 3;

// A status the test completes: at once (code given) or when it says so.
class ScriptedStatus : public Marn2Sv::RequestStatusEntityBase {
public:
    const char* GetStatusName() const override { return "ScriptedStatus"; }
    // Deletes itself, so a status must be made with new, as Start does.
    void DeleteSelf() override { delete this; }
    // The result is in place before the state says done.
    void Complete(zk_int32 code) {
        m_resultCode = code;
        m_resultDetail = 0;
        m_state = kDone;
    }
};

// Ranks 1..total; entry r has id (r, 100 + r), rank r (0 for the own entry unless set) and
// score 10000 - r, and the name "P<r>".
class FakeRanking : public PowerStoneRankingService {
public:
    zk_int32 RequestBasicInfo(NetRequestStatusSlot* slot) override { return Start(slot, holdBasic); }
    zk_int32 FetchBasicInfo(NetRequestStatusSlot*, zk_int32* value) override {
        *value = total;
        return 0;
    }
    zk_int32 RequestMyRanking(NetRequestStatusSlot* slot, zk_int32) override { return Start(slot, false); }
    // Fills only the rank. The default of 0 stands for a player who isn't ranked, which the menu
    // shows as its own text instead of a number.
    zk_int32 FetchMyRanking(NetRequestStatusSlot*, PowerStoneRankingEntry* entry) override {
        entry->values[3] = ownRank;
        return 0;
    }
    // Ranks count from 1, so the pages asked for begin at 1, 101 and 201. The list of first ranks
    // is what the paging test compares.
    zk_int32 RequestRanking(NetRequestStatusSlot* slot, zk_uint32 first, zk_uint32 count) override {
        pages.push_back(static_cast<zk_int32>(first));
        EXPECT_EQ(count, 100u);
        return Start(slot, holdPages);
    }
    // Answers for the page asked for last and stops at the total: with 250 entries, the page from
    // 201 gets 50.
    zk_int32 FetchRanking(NetRequestStatusSlot*, std::vector<PowerStoneRankingEntry>* entries) override {
        const zk_int32 first = pages.back();
        for (zk_int32 rank = first; rank <= total && rank < first + 100; ++rank) entries->push_back(Entry(rank));
        return 0;
    }
    zk_int32 RequestRankingDetail(NetRequestStatusSlot* slot, zk_int32 a, zk_int32 b) override {
        details.push_back({a, b});
        return Start(slot, false);
    }
    // The record carries 77 as a mark and no name, so a name on the status page can't have come
    // from here.
    zk_int32 FetchRankingDetail(NetRequestStatusSlot*, std::vector<zk_uint8>* detail) override {
        NetSvrPlayerAppData record;
        record.value1 = 77;
        SerializeAppData(record, detail);
        return 0;
    }
    // The tests here don't use the world record, so both calls answer 1, where the other requests
    // answer 0.
    zk_int32 RequestWorldRecord(NetRequestStatusSlot*) override { return 1; }
    zk_int32 FetchWorldRecord(NetRequestStatusSlot*, zk_int32*, zk_int32*) override { return 1; }

    // Rank 2, for example, gives id (2, 102), score 9998 and the name P2. The name travels inside
    // the serialised record, so the menu has to unpack it.
    static PowerStoneRankingEntry Entry(zk_int32 rank) {
        PowerStoneRankingEntry entry;
        entry.values[0] = rank;
        entry.values[1] = 100 + rank;
        entry.values[3] = rank;
        entry.values[4] = 10000 - rank;
        NetSvrPlayerAppData record;
        const std::string name = "P" + std::to_string(rank);
        for (zk_size_t i = 0; i < name.size(); ++i) record.characterName[i] = static_cast<zk_wchar>(name[i]);
        SerializeAppData(record, &entry.appData);
        return entry;
    }
    // The slots hold the statuses and this list has only plain pointers to them. It is emptied so
    // that a status is not touched again once its request is over.
    void CompleteHeld() {
        for (ScriptedStatus* status : held) status->Complete(0);
        held.clear();
    }

    zk_int32 total = 0;
    zk_int32 ownRank = 0;
    bool holdPages = false;
    bool holdBasic = false;
    std::vector<zk_int32> pages;
    std::vector<std::pair<zk_int32, zk_int32>> details;
    std::vector<ScriptedStatus*> held;

private:
    // The slot gets its status before anything completes. A held one stays pending and is
    // remembered; any other is done when the call returns.
    zk_int32 Start(NetRequestStatusSlot* slot, bool hold) {
        auto* status = new ScriptedStatus();
        *slot = NetRequestStatusSlot(status);
        if (hold) held.push_back(status);
        else status->Complete(0);
        return 0;
    }
};

// The three captions of one entry: rank, name and score, in that order. The rows and the player's
// own panel share this shape, so Cell and Own can read both through Field.
Element Fields(zk_uint32 id) { return Group(id, {Group(99992608, {Text(kCaption)}), Group(99992609, {Text(kCaption)}),
                                                 Group(99992610, {Text(kCaption)})}); }

// A small layout with the ids the menu looks up. Cell ids go up by 32 per row, so the three rows
// sit at the base, base + 32 and base + 64; Cell uses the same step.
std::vector<Element> MenuTree() {
    std::vector<Element> cells;
    for (zk_int32 row = 0; row < kRows; ++row)
        cells.push_back(Group(FrontendEx::FexGridControl::kCellIdBase + static_cast<zk_uint32>(32 * row), {Fields(99992544)}));
    return {Group(99992544, {Group(99992544, cells), Group(99992900),
                             Group(99992545, {Fields(99992545), Group(99992546, {Group(99992608, {Text(kCaption)})}),
                                              Group(99992608, {Text(kCaption)}), Group(99992609, {Text(kCaption)}),
                                              Group(99992610, {Text(kCaption)})}),
                             Group(99992700, {Group(99992705, {Text(kCaption)})}),
                             Group(99992710, {Group(99992720, {Text(kCaption)}), Group(99992715, {Text(kCaption)})})})};
}

class FeRankingMenu : public ::testing::Test {
protected:
    // Done once for the suite, before a test looks up runtime classes or builds a layout.
    static void SetUpTestSuite() {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        RegisterTitleFrontEndLayoutModule();
    }
    // The service, server and registry are linked before the menu is made, and the menu gets its
    // manager last, when that already has the resource manager.
    void SetUp() override {
        server.rankingService = &ranking;
        registry.server = &server;
        SetNetManagerRegistry(&registry);
        front.manager.SetResourceManager(&resources);
        texts.Set(0, FeGroupRanking::kUnrankedText, u"--");
        texts.Set(0, FeGroupRanking::kNoEntriesCaution, u"No rankings");
        texts.Set(0, 100, u"OK");
        menu = std::make_unique<FeGroupRanking>();
        menu->SetFrontEndManager(&front.manager);
    }
    void TearDown() override {
        // The menu goes first, while the registry and the resource manager it works with are still
        // set.
        menu.reset();
        front.manager.SetResourceManager(nullptr);
        SetNetManagerRegistry(nullptr);
    }
    // Opens the menu and delivers both binders; afterwards the requests have started.
    void Open() {
        menu->Open();
        Frame();
        const auto* cls = ZKRF::GetRuntimeClassOf<FeBindResourceFileResourceObject>();
        const ZKTest::FloFileSpec tree = FeHudSceneTest::LayoutBuilder().Build(MenuTree());
        // Kept in members, because the binder is read through a pointer and these bytes then last
        // until the test ends.
        layoutBytes = ZKTest::WriteFloFile(tree);
        binderBytes = ZKTest::WriteFrontEndBindBinder({{"menu\\ranking.flo", layoutBytes}});
        // The second binder is asked for once the first has loaded.
        for (const char16_t* path : {u"menu:/10.febnd.dcx", u"menu:/40.febnd.dcx"}) {
            Frame();
            auto* binder = static_cast<FeBindResourceFileResourceObject*>(resources.Find(path, cls));
            ASSERT_NE(binder, nullptr);
            ASSERT_TRUE(binder->OnFileRead(binderBytes.data(), static_cast<zk_uint32>(binderBytes.size())));
            // No file loader runs here, so the test sets the loaded state itself. Only then does
            // the menu go on to the next file.
            binder->SetLoadState(kResourceLoadLoaded);
        }
        Frames(3);
    }
    // A key counts for this one frame, both as pressed and as repeated; the next call without an
    // argument releases it. The scenes are updated before the menu.
    void Frame(zk_uint32 pressed = 0) {
        FeMenuInput input;
        input.pressed = pressed;
        input.repeat = pressed;
        FeLayoutSystem::UpdateScenes(kFrame);
        menu->Update(kFrame, input);
    }
    void Frames(zk_int32 count) {
        for (zk_int32 i = 0; i < count; ++i) Frame();
    }
    FeComponentBase* At(std::vector<zk_uint32> path) const {
        FeLayoutSceneLinked* scene = menu->GetScene().GetScene();
        return scene != nullptr ? scene->FindComponentByPath(path.data(), static_cast<zk_uint32>(path.size())) : nullptr;
    }
    // The caption below the path's field ("-" when missing).
    std::u16string Field(std::vector<zk_uint32> path, zk_uint32 field) const {
        path.insert(path.end(), {field, kCaption});
        FeComponentBase* found = At(path);
        auto* text = dynamic_cast<FeComponentTextField*>(found);
        // The path may lead to the text itself or to a composite whose first child is the text. A
        // missing caption gives a dash and an empty one gives an empty string, so a test can tell
        // them apart.
        if (text == nullptr) {
            auto* composite = dynamic_cast<FeComponentComposite*>(found);
            text = composite != nullptr ? dynamic_cast<FeComponentTextField*>(composite->GetFirstChild()) : nullptr;
        }
        return text != nullptr && text->GetText() != nullptr ? std::u16string(text->GetText()) : u"-";
    }
    std::u16string Cell(zk_int32 row, zk_uint32 field) const {
        return Field({99992544, 99992544, FrontendEx::FexGridControl::kCellIdBase + static_cast<zk_uint32>(32 * row), 99992544},
                     field);
    }
    std::u16string Own(zk_uint32 field) const { return Field({99992544, 99992545, 99992545}, field); }
    bool LoadingShown() const {
        FeComponentBase* indicator = At({99992544, 99992545, 99992546});
        return indicator != nullptr && !indicator->IsHidden();
    }
    // Runs until no request is left (at most a few seconds of frames).
    void Settle() {
        // 200 frames at 1/30 second are about 6.7 seconds, longer than the menu's three-second
        // profile wait. Reaching the limit is not reported here; the checks that follow have to
        // show it.
        for (zk_int32 i = 0; i < 200 && !menu->IsIdle(); ++i) Frame();
    }

    // Declared first, so the layout system is destroyed after the resources and the menu.
    FeLayoutTestSupport::SystemOnHeap system;
    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    FeCommonTest::ManagerWithCommon front;
    // Taken from front, so it has to stay below it.
    FeCommonTest::FakeCommonOperator* common = front.Common();
    ZKTest::MessageTexts texts;
    FakeRanking ranking;
    NetSvrManager server;
    NetRegistryStandIn registry;
    std::unique_ptr<FeGroupRanking> menu;
    ZKTest::Bytes layoutBytes;
    ZKTest::Bytes binderBytes;
};

TEST_F(FeRankingMenu, APageShowsRanksNamesAndScoresAndAnUnrankedOwnEntryShowsItsText) {
    ranking.total = 2;
    Open();
    Settle();
    EXPECT_EQ(menu->GetTotal(), 2);
    ASSERT_EQ(menu->GetEntries().size(), 2u);
    EXPECT_EQ(ranking.pages, std::vector<zk_int32>{1});
    EXPECT_EQ(Cell(0, 99992608), u"1");
    EXPECT_EQ(Cell(0, 99992609), u"P1");
    EXPECT_EQ(Cell(0, 99992610), u"9999");
    EXPECT_EQ(Cell(1, 99992609), u"P2");
    EXPECT_EQ(Cell(2, 99992608), u"") << "no entry: empty captions";
    EXPECT_EQ(Own(99992608), u"--") << "not ranked";
    EXPECT_FALSE(LoadingShown());
}

// From 201 of 250 a step right wraps to 1, and from 1 a step left goes to the last page. With
// exactly 200 entries that page starts at 101, not at an empty 201. With 100 there is a single
// page, and neither key sends another request.
TEST_F(FeRankingMenu, PagingStepsBy100AndWrapsAtBothEnds) {
    struct Case {
        zk_int32 total;
        std::vector<zk_uint32> keys;
        std::vector<zk_int32> pages;
    };
    const Case cases[] = {
        {250, {FeInputBit::kRight, FeInputBit::kRight, FeInputBit::kRight}, {1, 101, 201, 1}},
        {250, {FeInputBit::kLeft}, {1, 201}},
        {200, {FeInputBit::kLeft}, {1, 101}},
        {100, {FeInputBit::kRight, FeInputBit::kLeft}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        ranking.pages.clear();
        ranking.total = c.total;
        // A new menu for each case, so paging starts again at rank 1, while the service and
        // resources stay the same.
        menu = std::make_unique<FeGroupRanking>();
        menu->SetFrontEndManager(&front.manager);
        Open();
        Settle();
        for (zk_uint32 key : c.keys) {
            Frame(key);
            Settle();
        }
        EXPECT_EQ(ranking.pages, c.pages);
    }
}

TEST_F(FeRankingMenu, WhileAPageLoadsOnlyCancelAndPagingPassAndTheIndicatorShows) {
    ranking.total = 250;
    Open();
    Settle();
    // Held only after the first page has arrived, so it is the second page that stays pending.
    ranking.holdPages = true;
    Frame(FeInputBit::kRight);
    Frame();
    ASSERT_TRUE(menu->IsPageLoading());
    EXPECT_TRUE(LoadingShown());
    EXPECT_TRUE(menu->IsMenuBusy());
    Frame(FeInputBit::kDecide);
    EXPECT_TRUE(ranking.details.empty()) << "decide does nothing while busy";
    FrontendEx::FexKeyGuideList guide;
    menu->GetKeyGuide(guide);
    bool busyDecideListed = false;
    for (zk_int32 i = 0; i < guide.count; ++i) busyDecideListed |= guide.entries[i].key->label.id == 10024;
    EXPECT_TRUE(busyDecideListed);
    // The page now arrives, and the first rank moves to 101 as the key asked before the wait.
    ranking.CompleteHeld();
    Settle();
    EXPECT_FALSE(LoadingShown());
    EXPECT_EQ(menu->GetFirstRank(), 101);
    Frame(FeInputBit::kCancel);
    EXPECT_FALSE(menu->IsActiveNext()) << "cancel closes";
}

// The menu stays open behind its caution and closes only after the caution is over, so the test
// checks both moments.
TEST_F(FeRankingMenu, AnEmptyRankingCautionsAndCloses) {
    ranking.total = 0;
    Open();
    Settle();
    Frames(2);
    EXPECT_EQ(common->cautionText != nullptr ? std::u16string(common->cautionText) : u"-", u"No rankings");
    EXPECT_TRUE(menu->IsActiveNext());
    common->cautionState = 3;
    Frames(3);
    EXPECT_FALSE(menu->IsActiveNext());
}

TEST_F(FeRankingMenu, ReturningFromAStatusPageKeepsTheListAndTheCursor) {
    ranking.total = 3;
    Open();
    Settle();
    // One step down selects the second entry. Its detail is then asked for with both halves of the
    // id, 2 and 102.
    Frame(FeInputBit::kDown);
    ASSERT_EQ(menu->GetCursor(), 1);
    Frame(FeInputBit::kDecide);
    Frames(2);
    ASSERT_EQ(ranking.details.size(), 1u);
    EXPECT_EQ(ranking.details[0], (std::pair<zk_int32, zk_int32>{2, 102}));
    EXPECT_TRUE(menu->IsStatusPageOpen());
    EXPECT_EQ(menu->GetSelectedName(), u"P2");
    auto* page = dynamic_cast<FeGroupInGameMenuStatusInfo*>(menu->GetTopGroup());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(menu->GetSelectedDetail().value1, 77);
    EXPECT_EQ(page->GetSnapshot().kind, FeStatusInfoSnapshot::kKindRecord);
    // The fetched record has no name, so P2 must have been carried over from the list entry.
    EXPECT_EQ(page->GetSnapshot().FindRow(0).text, u"P2");
    FrontendEx::FexKeyGuideList guide;
    menu->GetKeyGuide(guide);
    EXPECT_EQ(guide.count, 0) << "the status page has the keys";
    Frame(FeInputBit::kCancel);
    Frames(3);
    EXPECT_FALSE(menu->IsStatusPageOpen());
    EXPECT_TRUE(menu->IsActiveNext());
    // The list is still there, with its three entries and the cursor on the second.
    EXPECT_EQ(menu->GetEntries().size(), 3u);
    EXPECT_EQ(menu->GetCursor(), 1);
}

TEST_F(FeRankingMenu, TheProfileWaitsThreeSecondsBeforeTheKeysWorkAgain) {
    ranking.total = 3;
    Open();
    Settle();
    EXPECT_TRUE(menu->CanOpenProfile());
    Frame(FeInputBit::kButton400);
    EXPECT_FALSE(menu->IsIdle());
    EXPECT_FALSE(menu->CanOpenProfile());
    // About 2.9 seconds pass with the menu still busy. Five more frames add 0.17 and take the wait
    // past three seconds.
    for (zk_float32 t = 0.0f; t < 2.9f; t += kFrame) Frame();
    EXPECT_FALSE(menu->IsIdle());
    Frames(5);
    EXPECT_TRUE(menu->IsIdle());
}

}  // namespace FeGroupRankingTest

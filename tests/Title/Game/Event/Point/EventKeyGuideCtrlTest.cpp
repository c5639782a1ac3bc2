// Key-guide regions: rows found in the event manager's KeyGuideParam table (short rows refused),
// the four region shapes, the facing limits, and the prompt a region offers the local player,
// refused for actions 13 and 14 to a guest.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Title/Game/FrontEnd/support/FeGameHud.h"
#include "Title/Game/Event/EventTablesTestSupport.h"
#include "Title/Game/Character/ChrMapActionTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Event/ChrEventActionCtrl.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideCtrl.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Point/EventPointManager.h"
#include "Title/Source/Game/Event/Talk/EventTalkCtrl.h"
#include "Title/Source/Game/Event/Talk/EventTalkManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"

namespace EventKeyGuideCtrlTest {

// A KeyGuideParam row.
struct RowSpec {
    zk_int32 text = 0;
    zk_float32 m1 = 1.0f, m2 = 1.0f, m3 = 1.0f, forward = 0.0f;
    zk_uint8 shape = 0, facingMode = 0, facingLimit = 180, follow = 0;
    zk_int16 dummy = -1;
    zk_uint8 ignoreBusy = 0, approachLimit = 180;
};

ZKTest::ParamTableRow MakeRow(zk_uint32 id, const RowSpec& spec, zk_size_t size = EventKeyGuideRow::kSize) {
    ZKTest::ParamTableRow row;
    row.id = id;
    row.data.assign(EventKeyGuideRow::kSize, 0);
    auto put = [&](zk_size_t at, const void* value, zk_size_t n) { std::memcpy(row.data.data() + at, value, n); };
    put(0, &spec.text, 4);
    put(4, &spec.m1, 4);
    put(8, &spec.m2, 4);
    put(12, &spec.m3, 4);
    put(16, &spec.forward, 4);
    row.data[20] = spec.shape;
    row.data[21] = spec.facingMode;
    row.data[22] = spec.facingLimit;
    row.data[23] = spec.follow;
    put(24, &spec.dummy, 2);
    row.data[26] = spec.ignoreBusy;
    row.data[27] = spec.approachLimit;
    row.data.resize(size);
    return row;
}

class KeyGuideCtrlTest : public EventTablesTestSupport::EventTablesTest {
protected:
    void TearDown() override {
        guide.reset();
        ClearCharacters();
        EventTablesTest::TearDown();
    }
    void ClearCharacters() {
        if (game != nullptr) {
            for (auto& character : characters) game->GetCharacterManager()->UnregisterCharacter(character.get());
        }
        characters.clear();
    }
    ZKTest::ChrRecordsTestCharacter* AddCharacter() {
        CharacterManager* manager = game->GetCharacterManager();
        characters.push_back(std::make_unique<ZKTest::ChrRecordsTestCharacter>(
            static_cast<zk_uint32>(characters.size()), manager->GetNextSerial()));
        ZKTest::ChrRecordsTestCharacter* character = characters.back().get();
        character->attributes.mode = 1;
        character->SetChrType(14);
        character->AddReference();
        EXPECT_TRUE(manager->RegisterCharacter(character));
        return character;
    }
    bool SetUpGuide(const RowSpec& spec, zk_int32 action) {
        Deliver(EventManager::kKeyGuideParam, {MakeRow(5, spec)});
        EventKeyGuideRequest request;
        request.rowId = 5;
        request.actionId = action;
        KeyGuideOptions::SetDefault(&request.options);
        return guide->Setup(request);
    }

    std::unique_ptr<EventKeyGuideCtrl> guide = std::make_unique<EventKeyGuideCtrl>();
    std::vector<std::unique_ptr<ZKTest::ChrRecordsTestCharacter>> characters;
};

TEST_F(KeyGuideCtrlTest, SetupFindsItsRowAndAMissingRowOrShortRowsResetTheGuide) {
    RowSpec spec;
    spec.text = 777;
    ASSERT_TRUE(SetUpGuide(spec, 36));
    ASSERT_NE(guide->GetRow(), nullptr);
    EXPECT_EQ(guide->GetRow()->textId, 777);
    EXPECT_EQ(guide->GetActionId(), 36);
    EXPECT_EQ(guide->GetOptions().bytes[1], 0xFC);
    EventKeyGuideRequest missing;
    missing.rowId = 6;
    missing.actionId = 3;
    EXPECT_FALSE(guide->Setup(missing));
    EXPECT_EQ(guide->GetRow(), nullptr);
    EXPECT_EQ(guide->GetActionId(), -1);
    EXPECT_FALSE(guide->GetOptions().GetBit(0));
    // A table whose rows are shorter than a guide reads is refused as a whole.
    Deliver(EventManager::kKeyGuideParam, {MakeRow(5, spec, 20)});
    missing.rowId = 5;
    EXPECT_FALSE(guide->Setup(missing));
}

TEST_F(KeyGuideCtrlTest, TheFourShapesTakeInWhatTheirMeasuresSayAndBadShapesCannotBePlaced) {
    struct Case {
        zk_uint8 shape;
        Vector4 position;
        bool inside;
    };
    // Measures 2, 1, 0.5 about the origin.
    const Case cases[] = {
        {0, {1.9f, 0, 0, 1}, true},   {0, {2.0f, 0, 0, 1}, false},   // sphere: strictly inside
        {1, {2.0f, 0.9f, 0, 1}, true}, {1, {0, 1.1f, 0, 1}, false},  // cylinder: edge included
        {2, {0, 2.9f, 0, 1}, true},   {2, {0, 3.0f, 0, 1}, false},   // capsule: the caps are round
        {2, {1.9f, 1.9f, 0, 1}, false},
        {3, {1.9f, 0.9f, 0.4f, 1}, true}, {3, {0, 0, 0.6f, 1}, false},  // box
    };
    AddCharacter();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        RowSpec spec;
        spec.shape = c.shape;
        spec.m1 = 2.0f;
        spec.m2 = 1.0f;
        spec.m3 = 0.5f;
        ASSERT_TRUE(SetUpGuide(spec, 0));
        EXPECT_EQ(guide->IsInside(c.position), c.inside);
    }
    EventKeyGuideManager manager;
    for (zk_uint8 shape : {zk_uint8(3), zk_uint8(4)}) {
        RowSpec bad;
        bad.shape = shape;
        bad.m3 = shape == 3 ? 0.0f : 1.0f;
        ASSERT_TRUE(SetUpGuide(bad, 0));
        EXPECT_FALSE(guide->PlaceForTest(characters[0].get(), &manager, nullptr));
        EXPECT_FALSE(guide->IsPlaced());
    }
}

TEST_F(KeyGuideCtrlTest, AFacingLimitOfZeroNeedsAnExactFacing) {
    RowSpec spec;
    spec.facingMode = 0;  // the placement's third axis (+z)
    spec.facingLimit = 0;
    ASSERT_TRUE(SetUpGuide(spec, 0));
    const Vector4 position{0.0f, 0.0f, 1.0f, 1.0f};
    EXPECT_TRUE(guide->PassesFacing(position, {0.0f, 0.0f, 1.0f, 0.0f}));
    EXPECT_FALSE(guide->PassesFacing(position, {0.01f, 0.0f, 1.0f, 0.0f}));
    // Mode 1 faces the other way; mode 2 faces the region from where the player stands.
    spec.facingMode = 1;
    ASSERT_TRUE(SetUpGuide(spec, 0));
    EXPECT_TRUE(guide->PassesFacing(position, {0.0f, 0.0f, -1.0f, 0.0f}));
    spec.facingMode = 2;
    spec.facingLimit = 10;
    spec.approachLimit = 90;
    ASSERT_TRUE(SetUpGuide(spec, 0));
    EXPECT_TRUE(guide->PassesFacing(position, {0.1f, 0.0f, -1.0f, 0.0f}));
    EXPECT_FALSE(guide->PassesFacing(position, {1.0f, 0.0f, 0.0f, 0.0f}));
    // Behind the region (against its facing) the approach limit refuses.
    EXPECT_FALSE(guide->PassesFacing({0.0f, 0.0f, -1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f}));
}

TEST_F(KeyGuideCtrlTest, ThePlayerInsideIsOfferedThePromptAndAGuestIsRefusedActionsThirteenAndFourteen) {
    RowSpec spec;
    spec.text = 0;  // the kind's default
    spec.facingMode = 2;
    for (zk_int32 action : {13, 14, 11}) {
        SCOPED_TRACE(action);
        ASSERT_TRUE(SetUpGuide(spec, action));
        EventKeyGuideManager manager;
        ZKTest::ChrRecordsTestCharacter* player = AddCharacter();
        ASSERT_TRUE(guide->PlaceForTest(player, &manager, nullptr));
        guide->UpdateForPlayer(&manager, player);
        ASSERT_EQ(manager.GetOrderCount(), 1);
        EXPECT_EQ(manager.FindPrompt(guide->GetPromptHandle())->kind, action);
        EXPECT_EQ(manager.FindPrompt(guide->GetPromptHandle())->textId, EventKeyGuideManager::GetKindDefaultText(action));
        EXPECT_EQ(guide->GetStateByte(), 2);
        // Hidden, the guide neither offers nor withdraws; hiding the guide removes its prompt.
        guide->Hide();
        EXPECT_EQ(manager.GetOrderCount(), 0);
        EXPECT_EQ(manager.GetPlacedGuides(), nullptr);
    }
    ClearCharacters();
    BecomeGuest();
    for (zk_int32 action : {13, 14, 11}) {
        SCOPED_TRACE(action);
        ASSERT_TRUE(SetUpGuide(spec, action));
        EventKeyGuideManager manager;
        ZKTest::ChrRecordsTestCharacter* player = AddCharacter();
        ASSERT_TRUE(guide->PlaceForTest(player, &manager, nullptr));
        guide->UpdateForPlayer(&manager, player);
        EXPECT_EQ(manager.GetOrderCount(), action == 11 ? 1 : 0);
        guide->Hide();
    }
}

// A character the guide's options refuse blocks the guide for the event sub-action it entered in:
// the player in that sub-action (a door's interaction) is not offered the prompt; once its event
// action control is idle again it is.
TEST_F(KeyGuideCtrlTest, AGuideIsHeldBackWhileThePlayerIsInASubActionItBlocks) {
    using ChrMapActionTestSupport::ChrEventSubActionFake;
    ChrMapActionServicesFake services;
    SetChrMapActionServices(&services);
    ChrMapActionTestSupport::MapActionCharacter player;
    EXPECT_EQ(EventKeyGuideActors::GetSubActionNumber(&player), EventKeyGuideActors::kNoSubAction);
    EXPECT_FALSE(EventKeyGuideActors::HasActionControl(&player));
    ChrEventActionCtrl events;
    ASSERT_TRUE(events.Initialize(&player));
    std::vector<std::unique_ptr<ChrEventSubActionFake>> fakes;
    for (zk_int32 i = 0; i < ChrEventActionCtrl::kSubActionCount; ++i) {
        fakes.push_back(std::make_unique<ChrEventSubActionFake>(i));
        events.ReplaceSubAction(i, fakes.back().get());
    }
    player.action.eventAction = &events;
    EXPECT_TRUE(EventKeyGuideActors::HasActionControl(&player));
    EXPECT_EQ(EventKeyGuideActors::GetSubActionNumber(&player), EventKeyGuideActors::kNoSubAction);
    // A door's interaction (kind 5, accepted as 17) begins from the basic movement state.
    fakes[ChrEventActionCtrl::kSubDoor]->acceptAnswer = 17;
    player.manipulator.SetBit2(ChrEventActionCtrl::kBitInteract, true);
    player.manipulator.info.value = 5;
    player.manipulator.info.target = GameEntityHandle(0x20021u);
    player.motion.nodeStates[ChrEventActionCtrl::kNodeBasicMove] = kNodeStateActive;
    events.Update(0.1f);
    player.manipulator.ClearBits();
    ASSERT_EQ(events.GetPhase(), ChrEventActionCtrl::kPhaseApproach);
    EXPECT_EQ(EventKeyGuideActors::GetSubActionNumber(&player), ChrEventActionCtrl::kSubDoor);

    RowSpec spec;
    ASSERT_TRUE(SetUpGuide(spec, 11));
    EventKeyGuideManager manager;
    ASSERT_TRUE(guide->PlaceForTest(AddCharacter(), &manager, nullptr));
    ASSERT_FALSE(KeyGuideOptions::Accepts(&player, guide->GetOptions())) << "the options refuse it";
    guide->OnEnter(&player);
    EXPECT_EQ(guide->GetBlockedMask(), zk_uint64{1} << ChrEventActionCtrl::kSubDoor);
    guide->UpdateForPlayer(&manager, &player);
    EXPECT_EQ(manager.GetOrderCount(), 0);
    // The interaction ends: idle, the player's bit is no longer the blocked one.
    events.SetPhase(ChrEventActionCtrl::kPhaseIdle);
    EXPECT_EQ(EventKeyGuideActors::GetSubActionNumber(&player), EventKeyGuideActors::kNoSubAction);
    guide->UpdateForPlayer(&manager, &player);
    EXPECT_EQ(manager.GetOrderCount(), 1);
    guide->Hide();
    player.action.eventAction = nullptr;
    events.Finalize();
    SetChrMapActionServices(nullptr);
}

TEST_F(KeyGuideCtrlTest, AManagerGoingFirstLeavesItsGuidesUnplaced) {
    ASSERT_TRUE(SetUpGuide(RowSpec(), 0));
    auto manager = std::make_unique<EventKeyGuideManager>();
    ASSERT_TRUE(guide->PlaceForTest(AddCharacter(), manager.get(), nullptr));
    manager.reset();
    EXPECT_FALSE(guide->IsPlaced());
    guide.reset();
}

TEST_F(KeyGuideCtrlTest, AGuideSetUpAgainWhileOfferedGivesItsPromptBack) {
    RowSpec spec;
    spec.facingMode = 2;
    ASSERT_TRUE(SetUpGuide(spec, 11));
    EventKeyGuideManager manager;
    ZKTest::ChrRecordsTestCharacter* player = AddCharacter();
    ASSERT_TRUE(guide->PlaceForTest(player, &manager, nullptr));
    guide->UpdateForPlayer(&manager, player);
    ASSERT_EQ(manager.GetOrderCount(), 1);
    ASSERT_TRUE(SetUpGuide(spec, 12));
    EXPECT_EQ(manager.GetOrderCount(), 0);
    EXPECT_EQ(manager.GetCurrentHandle(), 0u);
    guide->UpdateForPlayer(&manager, player);
    ASSERT_EQ(manager.GetOrderCount(), 1);
    EXPECT_EQ(manager.FindPrompt(guide->GetPromptHandle())->kind, 12);
    guide->Reset();
    EXPECT_EQ(manager.GetOrderCount(), 0);
}

// A character's guide outlives the event manager at shutdown: the guides are dropped, then the
// inside checks go, and only then is the character's guide destroyed.
TEST_F(KeyGuideCtrlTest, AGuideDestroyedAfterItsInsideChecksTouchesNothingOfThem) {
    ASSERT_TRUE(SetUpGuide(RowSpec(), 0));
    auto manager = std::make_unique<EventKeyGuideManager>();
    auto checks = std::make_unique<EventPointChrInsideCheckManager>();
    ASSERT_TRUE(guide->PlaceForTest(AddCharacter(), manager.get(), checks.get()));
    manager->DropGuides();
    EXPECT_FALSE(guide->IsPlaced());
    checks.reset();
    manager.reset();
    EXPECT_EQ(guide->CountInside(0xFFFFFFFFu), 0);
    guide.reset();
}

// The event manager frees its point manager (and the inside checks) before the key guide
// manager and the scripts, and clearing it empties the points before the tasks: a guide still
// placed then is let go by the inside checks as they go, and dropping it later reaches none of
// them.
TEST_F(KeyGuideCtrlTest, InsideChecksGoingFirstLetGoOfTheGuidesStillPlaced) {
    ASSERT_TRUE(SetUpGuide(RowSpec(), 0));
    auto manager = std::make_unique<EventKeyGuideManager>();
    auto checks = std::make_unique<EventPointChrInsideCheckManager>();
    ASSERT_TRUE(guide->PlaceForTest(AddCharacter(), manager.get(), checks.get()));
    ASSERT_NE(guide->GetFlags() & EventPointChrInsideCheckListener::kFlagActive, 0);
    checks.reset();
    EXPECT_EQ(guide->GetFlags() & EventPointChrInsideCheckListener::kFlagActive, 0) << "no longer tracking";
    EXPECT_TRUE(guide->IsPlaced()) << "the key guide manager still lists it";
    manager->DropGuides();
    EXPECT_FALSE(guide->IsPlaced());
    manager.reset();

    // The same through the event manager's own destruction order.
    auto events = std::make_unique<EventManager>(ZKKR::GetFallbackHeap());
    events->GetPointManager()->Initialize();
    ASSERT_TRUE(guide->PlaceForTest(AddCharacter(), events->GetKeyGuideManager(),
                                    events->GetPointManager()->GetInsideCheckManager()));
    events.reset();
    EXPECT_FALSE(guide->IsPlaced());
    EXPECT_EQ(guide->GetFlags() & EventPointChrInsideCheckListener::kFlagActive, 0);
    guide.reset();
}

// The event action control's answers for the suppression test: a busy player.
class BusyActors : public EventKeyGuideActors {
public:
    bool IsBusy(CharacterCtrl* player) const override {
        (void)player;
        return busy;
    }
    bool PassesCharacterCheck(GameEntity* entity, CharacterCtrl* player) const override {
        (void)entity;
        return player != nullptr && characterCheck;
    }
    bool busy = false;
    bool characterCheck = true;
};

// A manager on the game's world but for a front end of its own.
class OwnFrontEndGuides : public EventKeyGuideManager {
public:
    FeManager* GetFrontEnd() const override { return frontEnd; }
    FeManager* frontEnd = nullptr;
};

TEST_F(KeyGuideCtrlTest, PromptsAreSuppressedWithoutAPlayerWhileItIsBusyAndWhileTheNpcMenuIsOpen) {
    FeManager frontEnd;
    OwnFrontEndGuides guides;
    guides.frontEnd = &frontEnd;
    BusyActors actors;
    SetEventKeyGuideActors(&actors);
    EventKeyGuideManager::Slot entry;
    EXPECT_TRUE(guides.IsSuppressed(&entry));  // no local player
    ZKTest::ChrRecordsTestCharacter* player = AddCharacter();
    game->TakePlayer(player);
    EXPECT_FALSE(guides.IsSuppressed(&entry));
    actors.busy = true;
    EXPECT_TRUE(guides.IsSuppressed(&entry));
    entry.ignoreBusy = 1;  // a prompt that ignores a busy player
    EXPECT_FALSE(guides.IsSuppressed(&entry));
    // A menu open on the game's front end (an NPC menu).
    FeManager* gameFrontEnd = game->GetFeManager();
    ASSERT_NE(gameFrontEnd, nullptr);
    guides.frontEnd = gameFrontEnd;
    gameFrontEnd->OpenNpcMenu(1);
    ASSERT_TRUE(gameFrontEnd->IsNpcMenuOpen());
    EXPECT_TRUE(guides.IsSuppressed(&entry));
    gameFrontEnd->CloseNpcMenuAndClearFlag();
    gameFrontEnd->ReleaseMenus();
    guides.frontEnd = &frontEnd;
    game->TakePlayer(nullptr);
    SetEventKeyGuideActors(nullptr);
}

TEST_F(KeyGuideCtrlTest, PromptsAreSuppressedWhileTheEventsRunATalk) {
    FeManager frontEnd;
    OwnFrontEndGuides guides;
    guides.frontEnd = &frontEnd;
    ZKTest::ChrRecordsTestCharacter* player = AddCharacter();
    game->TakePlayer(player);
    EventKeyGuideManager::Slot entry;
    EXPECT_FALSE(guides.IsSuppressed(&entry));
    EventTalkManager* talks = events->GetTalkManager();
    ASSERT_NE(talks, nullptr);
    ASSERT_NE(game->GetFeManager(), nullptr);
    ZKTest::ParamTableDescription description;
    ZKTest::ParamTableRow line;
    line.id = 100;
    line.data.assign(EventTalkRow::kSize, 0);
    description.rows = {line};
    const ZKTest::Bytes image = ZKTest::WriteParamTable(description).bytes;
    talks->AddMap(0x0A000000, ParamTable(image.data(), image.size()));
    {
        EventTalkCtrl talk(talks);
        ASSERT_TRUE(talk.Setup(EventTalkCtrl::kModeLines, 0, 100, 0.0f, 10000.0f, AddCharacter(), 0x0A000000));
        ASSERT_TRUE(talk.Begin());
        talks->Update(0.0f);
        ASSERT_EQ(talks->GetCurrent(), &talk);
        EXPECT_TRUE(guides.IsSuppressed(&entry));
        entry.ignoreBusy = 1;  // a talk holds down even a prompt that ignores a busy player
        EXPECT_TRUE(guides.IsSuppressed(&entry));
    }
    EXPECT_FALSE(talks->IsBusy());
    EXPECT_FALSE(guides.IsSuppressed(&entry));
    talks->RemoveMap(0x0A000000);
    game->TakePlayer(nullptr);
}

TEST_F(KeyGuideCtrlTest, PromptsOfKindsTwoAndThreeAlsoNeedTheCharacterManagersTest) {
    FeManager frontEnd;
    OwnFrontEndGuides guides;
    guides.frontEnd = &frontEnd;
    BusyActors actors;
    SetEventKeyGuideActors(&actors);
    ZKTest::ChrRecordsTestCharacter* player = AddCharacter();
    EventKeyGuideManager::Slot entry;
    actors.characterCheck = false;
    for (zk_uint8 kind : {0, 1, 2, 3, 4}) {
        entry.kind = kind;
        EXPECT_EQ(guides.IsEntryUsable(entry, player), kind != 2 && kind != 3) << int(kind);
    }
    actors.characterCheck = true;
    entry.kind = 2;
    EXPECT_TRUE(guides.IsEntryUsable(entry, player));
    SetEventKeyGuideActors(nullptr);
}

TEST_F(KeyGuideCtrlTest, TheManagersFrameOffersAPlacedGuidesPromptButNotWhileTheCutSceneWorldFlagIsSet) {
    // A front end whose real HUD operator records what its guide scene is asked to show.
    FeHudTest::ManagerWithHud front;
    ASSERT_TRUE(front.ready);
    const FeHudTest::RecordingScenes& frontEnd = front.hud.scenes;
    OwnFrontEndGuides guides;
    guides.frontEnd = &front.manager;
    RowSpec spec;
    spec.text = 4321;
    spec.facingMode = 2;
    ASSERT_TRUE(SetUpGuide(spec, 11));
    ZKTest::ChrRecordsTestCharacter* player = AddCharacter();
    game->TakePlayer(player);
    ASSERT_TRUE(guide->PlaceForTest(player, &guides, nullptr));
    game->SetDemoWorldFlag(1);
    guides.Update(0.1f);
    guides.Update(0.1f);
    EXPECT_EQ(guides.GetOrderCount(), 0);
    EXPECT_FALSE(frontEnd.guideShown);
    game->SetDemoWorldFlag(0);
    guides.Update(0.1f);
    EXPECT_EQ(guides.GetOrderCount(), 1);
    EXPECT_TRUE(frontEnd.guideShown);
    EXPECT_EQ(frontEnd.guideText, 4321);
    // Hidden by its owner, the guide's prompt goes and the scene with it.
    EXPECT_TRUE(guide->SetHidden(true));
    EXPECT_FALSE(guide->SetHidden(true));
    guides.Update(0.1f);
    EXPECT_EQ(guides.GetCurrentHandle(), 0u);
    EXPECT_FALSE(frontEnd.guideShown);
    guide->Reset();
    EXPECT_EQ(guides.GetOrderCount(), 0);
    game->TakePlayer(nullptr);
}

}  // namespace EventKeyGuideCtrlTest

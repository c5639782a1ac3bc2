// The event script's service commands run through the unbound controller: windows and their
// anchors, the NPC menu and its camera focus, the front end's modes and request words, camera
// noise and pad rumble over event point regions, the event camera, cut-scenes, boss battles,
// online services, saves and achievements.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/AllowingDuelGame.h"
#include "Fixtures/LocalPlayerFixture.h"
#include "Fixtures/MessageTexts.h"
#include "Fixtures/RumbleParamWriter.h"
#include "Framework/Source/Resource/OrvaneData.h"
#include "Platform/Steam/SteamTesting.h"
#include "Title/Game/Character/Script/OrvaneQueryTestSupport.h"
#include "Title/Game/Event/Point/EventPointsTestSupport.h"
#include "Title/Game/Event/Script/EventRumbleTestSupport.h"
#include "Title/Game/Event/Script/EventScriptTestSupport.h"
#include "Title/Game/Event/EventTablesTestSupport.h"
#include "Title/Game/FrontEnd/support/FeGameHud.h"
#include "Title/Game/Sound/SoundManagerTestSupport.h"
#include "Title/Game/Sound/SoundPlaybackTestSupport.h"
#include "Title/StandIns/OnlineServicesStandInControl.h"
#include "Title/Source/Game/Demo/DemoManager.h"
#include "Title/Source/Game/Event/Scene/EventBossBattleManager.h"
#include "Title/Source/Game/Event/Scene/EventCameraManager.h"
#include "Title/Source/Game/Event/Scene/EventDrawCtrl.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideManager.h"
#include "Title/Source/Game/Event/Script/EventOrvaneCtrl.h"
#include "Title/Source/Game/Event/Point/EventPointManager.h"
#include "Title/Source/Game/Event/Script/EventTaskCtrl.h"
#include "Title/Source/Game/Event/Talk/EventWindowManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeOperatorNpcMenu.h"
#include "Title/Source/Game/Map/Area/MapWorld.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/Services/TrophyManager.h"
#include "Title/Source/Game/Sound/AppSoundManager.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"
#include "Title/Source/Game/World/Manager/RumbleManager.h"
#include "Fixtures/FakeNetLayer.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace EventServiceCommandsTest {

using OrvaneQueryTestSupport::Cells;
using OrvaneQueryTestSupport::F;
using OrvaneQueryTestSupport::I;

// The locations the test gives, by map.
using Points = EventPointsTestSupport::FakePointManager;

// Records the groups a battle start gathers, and gathers none.
class Battles : public EventBossBattleManager {
public:
    // Pairs of map index and group id, in the order of the calls. It is mutable because the
    // override that fills it is const, and it grows until a test clears it.
    mutable std::vector<std::pair<zk_int32, zk_int32>> gathered;

protected:
    // The out list is left as it came, so a battle start runs without needing real characters in
    // the map; the arguments alone are what a test checks.
    void CollectGroupCharacters(zk_int32 mapIndex, zk_uint8 groupId, std::vector<CharacterCtrlBase*>& out) const override {
        static_cast<void>(out);
        gathered.push_back({mapIndex, groupId});
    }
};

// The windows of a game whose inventory takes every item.
class Windows : public EventWindowManager {
protected:
    // Ids of 1 and up pass, which covers the items 7 and 9 that the item dialog is opened with; 0
    // and negative ids are refused.
    bool AcceptItem(zk_int32 itemId) override { return itemId > 0; }
};

// Swaps in the three sub-managers above and leaves the other kinds to the base factory. The
// fixture's static casts to Points and Battles rest on this: they are valid only while this
// factory is installed when the managers are created.
class Factory : public EventSubManagerFactory {
public:
    EventSubManager* Create(EventSubManagerKind kind, ZKKR::ZKAllocator* allocator) const override {
        if (kind == EventSubManagerKind::Point) return NewGameObject<Points>(allocator, "EventPointManager");
        if (kind == EventSubManagerKind::Window) return NewGameObject<Windows>(allocator, "EventWindowManager");
        if (kind == EventSubManagerKind::BossBattle) return NewGameObject<Battles>(allocator, "EventBossBattleManager");
        return EventSubManagerFactory::Create(kind, allocator);
    }
};

// Gives the row its place and shape kind only. A sphere or box gets its size from the caller, who
// chains Sphere or Box onto the returned row.
MapGeneralLocationTestSupport::LocationRow Location(zk_int32 id, zk_uint8 shape, const Vector4& at) {
    return MapGeneralLocationTestSupport::LocationRow(id).At(at).Shape(shape);
}


// The messages the window commands show: question and message 100, item names 7 and 9.
class Texts : public ZKTest::MessageTexts {
public:
    Texts() {
        Set(6, 100, u"text");
        Set(8, 7, u"text");
        // Needed by the dialog opened with the float 9.7, which is read as item 9.
        Set(8, 9, u"text");
    }
};

// Runs script commands on a controller that belongs to no character, inside the game that the base
// fixture builds. A test delivers its tables or points first, calls Run with a command id, then
// reads the outcome from the managers cached here. Those pointers are borrowed from the game and
// hold only between SetUp and TearDown.
class ServiceCommandTest : public EventTablesTestSupport::EventTablesTest {
protected:
    // The factory goes in before the base SetUp, because that is where the game creates its event
    // sub-managers; installed later, it would not be asked for them. A fatal failure in the base
    // returns only from the base's own function, so it is checked here before the managers are
    // read.
    void SetUp() override {
        SetGameEventSubManagerFactory(&factory);
        EventTablesTest::SetUp();
        if (HasFatalFailure()) return;
        points = static_cast<Points*>(events->GetPointManager());
        windows = events->GetWindowManager();
        camera = events->GetCameraManager();
        frontEnd = game->GetFeManager();
        ASSERT_TRUE(points != nullptr && windows != nullptr && camera != nullptr && frontEnd != nullptr);
        // Creates the script data and running task 1000 on map index 0, then initialises the
        // controller on both, so commands that fall back on the task's map use index 0.
        ASSERT_TRUE(script.Start(ctrl));
        texts.emplace();
    }
    // Undoes SetUp in reverse. The controller stops before the script data it was initialised on
    // is released, and the texts go before the base takes the game down. The recording services
    // are a local of one test's body, so their registration is dropped here for all tests. The
    // factory pointer is cleared last, since it points at a member of this fixture.
    void TearDown() override {
        ctrl.End();
        ctrl.Stop();
        script.Release();
        InstallRecordingOnlineServices(nullptr);
        texts.reset();
        EventTablesTest::TearDown();
        SetGameEventSubManagerFactory(nullptr);
    }
    // Goes through a fake event carrying the id and argument cells. With no cells the command sees
    // an empty argument list, which is how the tests reach the default values.
    void Run(zk_int32 id, const Cells& arguments = {}) { EventScriptTestSupport::RunCommand(ctrl, id, arguments); }
    // Uses the map of the default task definition, so that the controller's point lookups find the
    // row.
    void AddPoint(const MapGeneralLocationTestSupport::LocationRow& point) {
        points->Add(EventFlagsTestSupport::kMap10_02, point);
    }
    bool Logged(const std::string& line) const {
        const auto& lines = GameCallLog::Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Gives null when the slot holds no operator or one of another type, so a test asserts on the
    // result before it reads the menu through it.
    const FeOperatorNpcMenu* NpcMenu() const {
        return dynamic_cast<const FeOperatorNpcMenu*>(frontEnd->GetOperator(FeOperatorSlot::ForMenuKind(FeMenuKind::kNpcMenu)));
    }
    // Copies the entries into a vector so that a whole menu, with its order, can be compared in
    // one expectation.
    static std::vector<zk_int32> Contents(const NpcMenuRequest& menuRequest) {
        return std::vector<zk_int32>(menuRequest.GetContents().begin(), menuRequest.GetContents().end());
    }
    void LoadRumbleTables() { EventRumbleTestSupport::LoadRumbleTables(game, &rumbleTables); }

    // Held as a member because the installed pointer refers to it until the end of TearDown.
    Factory factory;
    // Optional so that the texts can be made after the base SetUp and destroyed before the base
    // TearDown, rather than living as long as the fixture.
    std::optional<Texts> texts;
    Points* points = nullptr;
    EventWindowManager* windows = nullptr;
    EventCameraManager* camera = nullptr;
    FeManager* frontEnd = nullptr;
    // The HUD a test gives the game's front end to read its banners; it outlives the game.
    std::optional<FeHudTest::GameHud> hud;
    // A member rather than a local of the test, so that the bytes the loaded tables were read from
    // last through TearDown.
    std::vector<ZKTest::Bytes> rumbleTables;
    // Declared before the controller and so destroyed after it. Release gives up only the script
    // data; the task the controller was initialised on lives until this holder is destroyed.
    EventScriptTestSupport::ScriptTask script;
    EventOrvaneCtrl ctrl{ZKKR::GetDefaultHeap()};
    // The collision part the player stands on, which names the map's current map.
    MapEntity playerFloor;
};

// Row 7 holds 6 and the other nine rows hold 1, so the closing distance shows which row was read.
// A distance argument of 0 gives 6 * 6 = 36, and an argument of 3 gives 3 * 3 = 9, so the table
// serves only as the fallback.
TEST_F(ServiceCommandTest, TheNpcScreenTakesCommonFloatSevenForADistanceOfZero) {
    std::vector<ZKTest::ParamTableRow> floats;
    // The row helper takes integer words, so the float is passed as its bit pattern; a plain
    // conversion would store the integer 6 instead of 6.0.
    for (zk_uint32 i = 0; i < 10; ++i) floats.push_back(Words(i, {std::bit_cast<zk_int32>(i == 7 ? 6.0f : 1.0f)}));
    Deliver(EventManager::kEventCommonParamFloat, floats);
    Run(130481, {I(5), I(6), F(0.0f)});
    EXPECT_EQ(windows->GetKind(), EventWindowManager::kNpcScreen);
    EXPECT_FLOAT_EQ(windows->GetAnchor(1).closeDistanceSquared, 36.0f);
    // The plural-select choice over rows 5 to 6 (the table is not loaded: no rows).
    ASSERT_NE(NpcMenu(), nullptr);
    // With no rows to offer, the request is empty, yet the screen still opens and its fixed title
    // and second text are filled in.
    EXPECT_TRUE(NpcMenu()->GetRequest().IsEmpty());
    EXPECT_EQ(NpcMenu()->GetPluralSelectParam().title.id, 80000);
    EXPECT_EQ(NpcMenu()->GetPluralSelectParam().secondText[0].id, 89901);
    Run(130482);
    EXPECT_EQ(windows->GetKind(), EventWindowManager::kNone);
    Run(130481, {I(5), I(6), F(3.0f)});
    EXPECT_FLOAT_EQ(windows->GetAnchor(1).closeDistanceSquared, 9.0f);
}

// The arguments are the distance, the camera id, the point and the row of the menu table. Row 50
// has two flag bits set, row 51 has none, and row 52 is not delivered.
TEST_F(ServiceCommandTest, TheNpcMenuFocusesTheCameraOnlyWithACameraIdAndAnEmptyMenuDoesNothing) {
    Deliver(EventManager::kNpcEventParam, {Words(50, {0x6}), Words(51, {0})});
    // A row the table lacks: nothing opens and the camera stays, whatever the camera id.
    Run(130461, {F(4.0f), I(9), I(-1), I(52)});
    EXPECT_EQ(windows->GetKind(), EventWindowManager::kNone);
    EXPECT_EQ(camera->GetOwner(), nullptr);
    // A row without flag bits still offers the leave entry.
    Run(130461, {F(4.0f), I(0), I(-1), I(51)});
    EXPECT_EQ(windows->GetKind(), EventWindowManager::kNpcMenu);
    ASSERT_NE(NpcMenu(), nullptr);
    // Entry 27 is the leave entry, present even though the row contributes nothing.
    EXPECT_EQ(Contents(NpcMenu()->GetRequest()), std::vector<zk_int32>{27});
    Run(130462);
    EXPECT_EQ(windows->GetKind(), EventWindowManager::kNone);
    // The front end drops its guard at its next update and the closed menu's flag at the one after.
    frontEnd->Update(0.1f);
    // Without this second update the closed menu's flag would still be up when the next command
    // tries to open the menu.
    frontEnd->Update(0.1f);
    Run(130461, {F(4.0f), I(0), I(-1), I(50)});
    EXPECT_EQ(windows->GetKind(), EventWindowManager::kNpcMenu);
    // The two bits of 0x6 give entries 2 and 4, and the leave entry follows them.
    EXPECT_EQ(Contents(NpcMenu()->GetRequest()), (std::vector<zk_int32>{2, 4, 27}));
    // The camera id was 0 here, so the menu opened without taking the camera.
    EXPECT_EQ(camera->GetOwner(), nullptr);
    Run(130462);
    EXPECT_EQ(windows->GetKind(), EventWindowManager::kNone);
    // With a camera id: the focus at the controller, following, the point argument as its polygon.
    Run(130461, {F(4.0f), I(9), I(3), I(50)});
    EXPECT_EQ(windows->GetKind(), EventWindowManager::kNpcMenu);
    EXPECT_EQ(camera->GetOwner(), &ctrl);
    EXPECT_EQ(camera->GetFocusArgument(), 9);
    EXPECT_EQ(camera->GetFocusDummyPolyId(), 3);
    EXPECT_EQ(camera->GetFollowMark(), 1);
    // The focus is given up by the camera's own command; no window close command has run since the
    // menu opened.
    Run(130922);
    EXPECT_EQ(camera->GetOwner(), nullptr);
}

// Each case opens one window, checks its kind and closes it with the paired command, so the next
// case starts with nothing open. The screen message has no close command in the table and stays up
// when the item dialog of the next case opens.
TEST_F(ServiceCommandTest, TheWindowCommandsOpenTheirWindowsFromTheirArgumentsAndTheirOwnCloseEndsThem) {
    const struct {
        zk_int32 open;
        Cells arguments;
        zk_int32 kind;
        zk_int32 close;
    } cases[] = {
        {130441, {I(100), F(3.0f), I(-1)}, EventWindowManager::kQuestion, 130442},
        {130443, {I(100), F(3.0f), F(0.0f), I(-1)}, EventWindowManager::kMessage, 130444},
        {130446, {I(100), F(3.0f), F(0.0f), I(7), I(-1)}, EventWindowManager::kMessage, 130448},
        {130447, {I(100)}, EventWindowManager::kScreenMessage, 0},
        {130491, {I(7), F(3.0f), I(-1)}, EventWindowManager::kItemDialog, 130492},
    };
    for (const auto& c : cases) {
        Run(c.open, c.arguments);
        EXPECT_EQ(windows->GetKind(), c.kind) << c.open;
        if (c.close == 0) continue;
        Run(c.close);
        EXPECT_EQ(windows->GetKind(), EventWindowManager::kNone) << c.close;
    }
    // The item is still readable after the dialog has closed, which is why this can follow the
    // loop.
    EXPECT_EQ(windows->GetItemDialogItem(), 7);
    // A float where an integer is read acts as its integer part.
    Run(130491, {F(9.7f), F(3.0f), I(-1)});
    EXPECT_EQ(windows->GetItemDialogItem(), 9);
}

TEST_F(ServiceCommandTest, EachCloseCommandClosesOnlyItsOwnKindOfWindow) {
    Run(130481, {I(5), I(6), F(3.0f)});
    // These close the question, both forms of message, the item dialog and the NPC menu; none of
    // them may touch the NPC screen opened above.
    for (const zk_int32 id : {130442, 130444, 130448, 130492, 130462})
        Run(id);
    EXPECT_EQ(windows->GetKind(), EventWindowManager::kNpcScreen);
    Run(130482);
    EXPECT_EQ(windows->GetKind(), EventWindowManager::kNone);
}

TEST_F(ServiceCommandTest, TheFrontEndSwitchesModesAndClearsItsRequestWords) {
    // Looks the operator up again at each call, so that the later comparison with the first
    // pointer shows whether the front end kept or replaced it. The cast is unchecked and relies on
    // this slot holding a character making operator.
    const auto making = [this] {
        return static_cast<const FeOperatorCharaMakingBase*>(
            frontEnd->GetOperator(FeOperatorSlot::ForMenuKind(FeMenuKind::kCharaMaking)));
    };
    Run(130452);
    ASSERT_NE(making(), nullptr);
    EXPECT_TRUE(frontEnd->IsCharaMakingOpen());
    EXPECT_EQ(making()->GetVariant(), 1);
    // Compared with the full mask because both bits have to be set; a test for non-zero would pass
    // with just one.
    EXPECT_EQ(frontEnd->GetWindowFlags() & 0x1001u, 0x1001u);
    // Character making again: the same operator, now of variant 0.
    const FeOperatorCharaMakingBase* first = making();
    Run(130451);
    ASSERT_EQ(making(), first);
    EXPECT_EQ(making()->GetVariant(), 0);
    EXPECT_EQ(frontEnd->GetCurrentMenuKind(), FeMenuKind::kCharaMaking);
    Run(132251);
    EXPECT_EQ(frontEnd->GetCurrentMenuKind(), FeMenuKind::kEndroll);
    EXPECT_FALSE(frontEnd->IsCharaMakingOpen());
    const struct {
        zk_int32 id;
        zk_uint32 first, second;
    } cases[] = {{130463, 0, 0}, {130464, 0, 2}, {130465, 1, 0}};
    for (const auto& c : cases) {
        // Both words start non-zero and different, so the result shows which were cleared: 130463
        // clears both, 130464 leaves {0, 2} and 130465 leaves {1, 0}.
        frontEnd->SetEventRequestWord(0, 1);
        frontEnd->SetEventRequestWord(1, 2);
        Run(c.id);
        EXPECT_EQ(frontEnd->GetEventRequestWord(0), c.first) << c.id;
        EXPECT_EQ(frontEnd->GetEventRequestWord(1), c.second) << c.id;
    }
}

// The game's sound manager with the setting files the test gives.
using TestAppSoundManager = SoundManagerTestSupport::TestSettingsOf<Sound::AppSoundManager>;

TEST_F(ServiceCommandTest, TheBannerOfKindTwentyTwoAlsoPlaysTheSystemSound) {
    ASSERT_TRUE(hud.emplace().Install(frontEnd));
    // A reference to the HUD's own record, so it shows each later banner without being fetched
    // again.
    const std::vector<zk_int32>& banners = hud->scenes.banners;
    // Without a sound manager the banner still shows.
    Run(130471, {I(22)});
    EXPECT_EQ(banners, (std::vector<zk_int32>{22}));
    SoundManagerTestSupport::RunningSoundManagerOf<TestAppSoundManager> sound;
    ASSERT_TRUE(sound.manager.IsRunning());
    // The baseline for the counts below: banner 21 must leave it as it is, and banner 22 must
    // raise it by exactly one.
    const zk_uint32 played = sound.manager.GetEventsPlayed();
    Run(130471, {I(21)});
    EXPECT_EQ(banners.back(), 21);
    EXPECT_EQ(sound.manager.GetEventsPlayed(), played);
    EXPECT_TRUE(sound.manager.GetEventMusic().IsEmpty());
    // No bank defines the system sound, so the sound thread's next cycle releases its cue: the
    // library is held while the cue is read as the command made it.
    SoundPlaybackTestSupport::LibraryHold hold;
    hold.Freeze();
    Run(130471, {I(22)});
    EXPECT_EQ(banners, (std::vector<zk_int32>{22, 21, 22}));
    EXPECT_EQ(sound.manager.GetEventsPlayed(), played + 1);
    EXPECT_EQ(SoundPlaybackTestSupport::SoundLibrary::Cue(sound.manager.GetEventMusic().GetCueHandle()).name,
              "m000000015");
    // Lets the sound thread go on before the sound manager is taken down at the end of the scope.
    hold.Thaw();
}

// The far radius comes from the region and the near radius is that times the scale, clamped to 0
// to 1. For the sphere of radius 4, scale 0.5 gives 2, scale 3 gives 4 and scale -1 gives 0. The 6
// by 8 box counts as half its diagonal, sqrt(36 + 64) / 2 = 5, so scale 0.5 gives 2.5. A bare
// point counts as radius 1.
TEST_F(ServiceCommandTest, PositionalRumbleCoversThePointsRegionScaledAndClamped) {
    LoadRumbleTables();
    AddPoint(Location(10, EventLocationRow::kSphere, {1.0f, 2.0f, 3.0f, 1.0f}).Sphere(4.0f));
    AddPoint(Location(11, EventLocationRow::kBox, {0.0f, 0.0f, 0.0f, 1.0f}).Box(6.0f, 0.0f, 8.0f));
    AddPoint(Location(12, EventLocationRow::kPoint, {0.0f, 0.0f, 0.0f, 1.0f}));
    RumbleManager* rumble = game->GetRumbleManager();
    const struct {
        zk_int32 point;
        zk_float32 scale;
        zk_float32 nearRadius, farRadius;
    } cases[] = {{10, 0.5f, 2.0f, 4.0f}, {10, 3.0f, 4.0f, 4.0f}, {10, -1.0f, 0.0f, 4.0f},
                 {11, 0.5f, 2.5f, 5.0f}, {12, 0.5f, 0.5f, 1.0f}};
    for (const auto& c : cases) {
        Run(130912, {I(5), F(1.0f), I(c.point), F(c.scale)});
        // The low six bits of a handle are its slot index; the handle as a whole is not an index.
        const RumbleCameraData* noise = rumble->GetCameraSlot(static_cast<zk_int32>(ctrl.GetCameraNoiseHandle() & 63));
        ASSERT_NE(noise, nullptr) << c.point;
        EXPECT_FLOAT_EQ(noise->innerRadius, c.nearRadius) << c.point << " " << c.scale;
        EXPECT_FLOAT_EQ(noise->outerRadius, c.farRadius) << c.point << " " << c.scale;
        // The pad command takes the same arguments and must arrive at the same radii as the camera
        // noise.
        Run(131912, {I(5), F(1.0f), I(c.point), F(c.scale)});
        const RumblePadData* pad = rumble->GetPadSlot(static_cast<zk_int32>(ctrl.GetPadRumbleHandle() & 63));
        ASSERT_NE(pad, nullptr);
        EXPECT_FLOAT_EQ(pad->innerRadius, c.nearRadius);
        EXPECT_FLOAT_EQ(pad->outerRadius, c.farRadius);
    }
    // Without its scale the camera noise starts at the centre; a missing point starts nothing.
    Run(130912, {I(5), F(1.0f), I(10)});
    EXPECT_FLOAT_EQ(rumble->GetCameraSlot(static_cast<zk_int32>(ctrl.GetCameraNoiseHandle() & 63))->innerRadius, 0.0f);
    // A request for the absent point 99 must also leave the running noise alone, so the handle has
    // to stay the same.
    const zk_uint32 held = ctrl.GetCameraNoiseHandle();
    Run(130912, {I(5), F(1.0f), I(99), F(0.5f)});
    EXPECT_EQ(ctrl.GetCameraNoiseHandle(), held);
}

TEST_F(ServiceCommandTest, ASecondNoiseRequestReleasesTheFirstAndTheStopsReleaseBoth) {
    LoadRumbleTables();
    RumbleManager* rumble = game->GetRumbleManager();
    Run(130913, {I(5), F(1.0f)});
    const zk_uint32 first = ctrl.GetCameraNoiseHandle();
    ASSERT_NE(first, 0u);
    Run(130913, {I(5), F(1.0f)});
    ASSERT_NE(ctrl.GetCameraNoiseHandle(), 0u);
    EXPECT_NE(ctrl.GetCameraNoiseHandle(), first);
    // Counts the slots that still have a table row. Exactly one means the second request freed the
    // first one's slot and did not merely overwrite the handle.
    zk_int32 live = 0;
    for (zk_int32 i = 0; i < RumbleManager::kSlotCount; ++i) live += rumble->GetCameraSlot(i)->row != nullptr ? 1 : 0;
    EXPECT_EQ(live, 1);
    Run(131913, {I(5), F(1.0f)});
    ASSERT_NE(ctrl.GetPadRumbleHandle(), 0u);
    // Copied before the stops, which set the controller's handles to 0; the slots could not be
    // found afterwards.
    const zk_uint32 noise = ctrl.GetCameraNoiseHandle();
    const zk_uint32 pad = ctrl.GetPadRumbleHandle();
    Run(130914);
    Run(131914);
    EXPECT_EQ(ctrl.GetCameraNoiseHandle(), 0u);
    EXPECT_EQ(ctrl.GetPadRumbleHandle(), 0u);
    EXPECT_EQ(rumble->GetCameraSlot(static_cast<zk_int32>(noise & 63))->row, nullptr);
    EXPECT_EQ(rumble->GetPadSlot(static_cast<zk_int32>(pad & 63))->row, nullptr);
}

TEST_F(ServiceCommandTest, TheCameraFocusesOnThePointOrTheControllerAndOnlyItsOwnerReleasesIt) {
    AddPoint(Location(10, EventLocationRow::kSphere, {1.0f, 2.0f, 3.0f, 1.0f}));
    // The first argument is kept as the focus argument and the second names the point. Its z of 3
    // tells the point's place apart from the controller's, whose z is 0.
    Run(130923, {I(41), I(10)});
    EXPECT_EQ(camera->GetOwner(), &ctrl);
    EXPECT_FLOAT_EQ(camera->GetFocusPosition().z, 3.0f);
    EXPECT_EQ(camera->GetFocusDummyPolyId(), -1);
    EXPECT_EQ(camera->GetFollowMark(), 0);
    EXPECT_EQ(camera->GetFocusArgument(), 41);
    Run(130923, {I(42), I(99)});
    EXPECT_FLOAT_EQ(camera->GetFocusPosition().z, 0.0f) << "the controller's own place";
    // Another owner's focus stays.
    camera->FocusOnNoOwner(EventCameraFocus());
    Run(130922);
    EXPECT_EQ(camera->GetFocusArgument(), 0);
    // Takes the camera back, so that the same release command now succeeds and clears both the
    // owner and the request id.
    Run(130923, {I(43), I(10)});
    Run(130922);
    EXPECT_EQ(camera->GetOwner(), nullptr);
    EXPECT_EQ(camera->GetFocusRequestId(), 0);
}

TEST_F(ServiceCommandTest, TheDrawModeAndTheKeyGuidesFollowTheirCommands) {
    Run(130721, {I(1)});
    EXPECT_EQ(events->GetDrawCtrl()->GetDrawMode(), 1);
    Run(130721, {I(0)});
    EXPECT_EQ(events->GetDrawCtrl()->GetDrawMode(), 0);
    EventKeyGuideManager* guides = events->GetKeyGuideManager();
    Run(130431, {F(2.5f)});
    EXPECT_FLOAT_EQ(guides->GetSuppressTime(), 2.5f);
    // The hold is taken for an argument above 0 only, and once.
    Run(132321, {I(-1)});
    EXPECT_EQ(guides->GetHoldCount(), 0);
    Run(132321, {I(1)});
    Run(132321, {I(2)});
    // The second command with a positive argument adds nothing, so the single release below is
    // enough to bring the count back to 0.
    EXPECT_EQ(guides->GetHoldCount(), 1);
    Run(132321, {I(0)});
    EXPECT_EQ(guides->GetHoldCount(), 0);
}

TEST_F(ServiceCommandTest, ACutSceneWithOnlyItsNumberFadesBothWays) {
    DemoManager* demo = game->GetDemoManager();
    ASSERT_NE(demo, nullptr);
    ASSERT_FALSE(demo->IsPlaying());
    // Both fade arguments are left out, and each then counts as on.
    Run(130801, {I(120)});
    EXPECT_EQ(demo->GetSceneNumber(), 120);
    EXPECT_TRUE(demo->GetFadeInAtEnd());
    EXPECT_TRUE(demo->GetFadeOutAtStart());
    // Taken only while the manager is idle.
    Run(130801, {I(121), I(0), I(0)});
    // The manager already has scene 120, so the request for 121 with both fades off is dropped.
    EXPECT_EQ(demo->GetSceneNumber(), 120);
}

// The group id byte is 20 plus the row id, so the gathered group tells which battle row was used:
// 21 for battle 1, the default, and 22 for battle 2. The 0 beside it is the map index of the task.
TEST_F(ServiceCommandTest, ABattleWithoutItsIdIsBattleOneOfTheTasksMap) {
    ZKTest::ParamTableRow row;
    row.data.assign(EventBossBattleManager::kRowSize, 0);
    std::vector<ZKTest::ParamTableRow> rows;
    for (const zk_uint32 id : {1u, 2u}) {
        row.id = id;
        // One row object serves both passes: this byte is overwritten and push_back stores a copy,
        // while the rest of the row stays zero.
        row.data[EventBossBattleManager::kRowGroupIds] = static_cast<zk_uint8>(20 + id);
        rows.push_back(row);
    }
    Deliver(EventManager::kBossBattleParam, rows);
    Battles* battles = static_cast<Battles*>(events->GetBossBattleManager());
    Run(132201);
    ASSERT_FALSE(battles->gathered.empty());
    EXPECT_EQ(battles->gathered.front(), std::make_pair(0, 21));
    // Cleared so that front() is the first group of the second start.
    battles->gathered.clear();
    Run(132201, {I(2)});
    ASSERT_FALSE(battles->gathered.empty());
    EXPECT_EQ(battles->gathered.front(), std::make_pair(0, 22));
}

TEST_F(ServiceCommandTest, TheOnlineCommandsActOnlyOnTheServicesThatExist) {
    // The game's own online manager gives the client library up, so the test's takes it.
    if (NetSvrManager* own = NetGetSvrManager()) {
        // The manager leaves the world and closes before it is finalized, and all of this comes
        // before the test's own manager is made, as the two would need the same client library.
        own->LeaveWorld();
        own->Close();
        own->Finalize();
    }
    ZKTest::InitializedNetSvrManager server;
    // The commands reach the server through this registry entry, so setting it back to null near
    // the end cuts them off while the manager itself lives on.
    registry.server = &server;
    RecordingOnlineServices services;
    InstallRecordingOnlineServices(&services);
    // Offline: nothing reaches the server.
    ASSERT_NE(maps->GetWorld(), nullptr);
    // The bytes of this id are 10, 2, 1 and 0, which written as decimal pairs give 10020100, the
    // map number used for the bell below.
    playerFloor.SetMapId(0x0A020100);
    maps->GetWorld()->SetFloor(&playerFloor);
    ASSERT_EQ(maps->GetCurrentMapId(), 0x0A020100);
    Run(130631);
    Run(130651, {I(3)});
    // Still -1, so the duel command run offline has started no join job.
    EXPECT_EQ(ZKTest::DuelJoinJobState(server), -1);
    GoOnline();
    // The bell goes out with the map number the online manager's host answers.
    server.mapNumber = 10020100;
    server.PushBell();
    // The pushed bell is taken in by the update, and only then does the manager report it as
    // received.
    server.Update(0.016f);
    ASSERT_TRUE(server.IsBellReceived());
    Run(130631);
    Run(130632);
    ASSERT_NE(server.Client(), nullptr);
    // The two bell commands together send exactly one notice and leave the received mark cleared.
    EXPECT_EQ(server.Client()->notify.notices, std::vector<std::string>{"RingBell 10020100 0"});
    EXPECT_FALSE(server.IsBellReceived());
    Run(130633, {I(7)});
    EXPECT_EQ(server.GetPowerStoneReport().pending, 7);
    ZKTest::AllowingDuelGame duels;
    ASSERT_NE(server.Client(), nullptr);
    // Set by hand because no real login takes place here; it is in place before the duel is asked
    // for.
    server.Client()->loggedIn = true;
    // A duel needs the local player's game data.
    ZKTest::RegisteredLocalPlayer local(game->GetCharacterManager());
    ASSERT_TRUE(local.IsRegistered());
    Run(130651, {I(3)});
    EXPECT_EQ(server.GetDuelManager()->GetBattleMap().value, 3);
    EXPECT_EQ(ZKTest::DuelJoinJobState(server), kNetSvrJobReady);
    // Cancels the join that the previous command made ready; the job moves to the cancelled state.
    Run(130652);
    EXPECT_EQ(ZKTest::DuelJoinJobState(server), kNetSvrJobCancelled);
    registry.server = nullptr;
    Run(130633, {I(7)});
    EXPECT_EQ(server.GetPowerStoneReport().pending, 7);
}

TEST_F(ServiceCommandTest, ASaveIsRequestedWithCodeFour) {
    SaveLoadSystem* saves = game->GetSaveLoadSystem();
    ASSERT_NE(saves, nullptr);
    Run(132241);
    // The command only leaves a request with the save system, so the code can be read before any
    // update has acted on it.
    EXPECT_EQ(saves->GetPendingCode(), 4);
}

// The command sets a mark that waits. The first map entry turns it into the active state, and the
// second entry ends that state because no new mark was set.
TEST_F(ServiceCommandTest, TheSpecialEntryMarkTakesEffectAtTheNextMapEntryOnly) {
    Run(132271);
    EXPECT_FALSE(events->IsSpecialEntry()) << "not before the entry";
    events->OnMapEnter();
    EXPECT_TRUE(events->IsSpecialEntry());
    events->OnMapEnter();
    EXPECT_FALSE(events->IsSpecialEntry());
}

TEST_F(ServiceCommandTest, AnAchievementUnlocksForAnIdOfZeroOrMoreOutsideAnotherPlayersWorld) {
    namespace steam = plat::steam::testing;
    AppTrophyManager* trophies = game->GetAppTrophyManager();
    ASSERT_NE(trophies, nullptr);
    // The platform's statistics with every achievement defined, asked for anew.
    trophies->Stop();
    steam::Reset();
    ASSERT_TRUE(SteamAPI_Init());
    for (int i = 0; i < AppTrophyManagerImp_win::kEntryCount; ++i) {
        char name[32];
        // Ids count from 0 and are padded to two digits, so id 3 is ACHIEVEMENT_03.
        std::snprintf(name, sizeof(name), "ACHIEVEMENT_%02d", i);
        steam::DefineAchievement(name, "n", "d", false);
    }
    ASSERT_TRUE(trophies->Start());
    // Steam hands over its answers only while callbacks are run, so without this the statistics
    // asked for by Start would not arrive.
    SteamAPI_RunCallbacks();
    const zk_int32 before = steam::GetStatsCalls().setAchievement;
    Run(132261, {I(-1)});
    EXPECT_EQ(steam::GetStatsCalls().setAchievement, before);
    GoOnline();
    // The flag is the only thing that changes between the two requests for id 3, so it alone
    // decides that the first is refused and the second unlocks.
    GetGameWorld()->SetMultiplayFlag(true);
    Run(132261, {I(3)});
    EXPECT_FALSE(steam::IsAchievementSet("ACHIEVEMENT_03"));
    GetGameWorld()->SetMultiplayFlag(false);
    Run(132261, {I(3)});
    EXPECT_TRUE(steam::IsAchievementSet("ACHIEVEMENT_03"));
    // Taken down in reverse: the manager first, then the platform interface, and last the recorded
    // state, so that nothing carries over to the next test.
    trophies->Stop();
    SteamAPI_Shutdown();
    steam::Reset();
}

}  // namespace EventServiceCommandsTest

// Event scripts' target requests: five commands become a request to the game manager's local
// player, which the player's request record takes as an event target or one of three flags.
#include <gtest/gtest.h>

#include <map>

#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Event/ChrEventTargetRequest.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Framework/Source/Resource/OrvaneData.h"
#include "Title/Game/Character/Script/OrvaneQueryTestSupport.h"
#include "Title/Source/Game/Event/Script/EventOrvaneCtrl.h"
#include "Title/Source/Game/Event/Script/EventTaskCtrl.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapStandIns.h"

namespace ChrEventTargetRequestTest {

using OrvaneQueryTestSupport::F;
using OrvaneQueryTestSupport::I;

// An event script controller whose target the test names, and the arguments of the command it runs.
class FakeScript : public EventOrvaneCtrl {
public:
    FakeScript() : EventOrvaneCtrl(ZKKR::GetDefaultHeap()) {}
    GameEntity* GetTargetEntity() const override { return target; }
    void SetInt(zk_int32 n, zk_int32 value) { Set(n, I(value)); }
    void SetFloat(zk_int32 n, zk_float32 value) { Set(n, F(value)); }
    // Script arguments are numbered from 1, so n must be at least 1 and argument n sits in cell n
    // - 1. The list grows on demand and never shrinks: setting argument 3 on an empty list makes
    // three cells, the first two default-constructed.
    void Set(zk_int32 n, const Orvane::OrvaneValue& value) {
        if (static_cast<zk_int32>(arguments.size()) < n) arguments.resize(n);
        arguments[n - 1] = value;
    }
    OrvaneQueryTestSupport::Cells arguments;
    GameEntity* target = nullptr;
    // Shared by the task definition in SetUp and the map object entries in the tests, so that both
    // name the same map.
    zk_int32 mapId = 0x0A020000;
};

// The entity's handle word as a signed int, the form in which requests and records hold a target.
zk_int32 Handle(const GameEntity* entity) {
    return static_cast<zk_int32>(GameEntityHandle::FromEntity(entity).GetWord());
}

// The local player with a request record of its own.
class RequestPlayer : public PlayerCtrl {
public:
    RequestPlayer() : PlayerCtrl(ZKKR::GetDefaultHeap(), 7, 1) { m_targetRecord = &target; }
    // Clears the base's pointer before the record member is destroyed and the PlayerCtrl
    // destructor runs, so the base never sees a pointer to a dead record.
    ~RequestPlayer() override { m_targetRecord = nullptr; }
    void DropRecord() { m_targetRecord = nullptr; }
    ChrTargetRecord target;
};

class EventTargetRequestTest : public GameTestSupport::GameTest {
protected:
    // A failed ASSERT leaves this method early, but GoogleTest still calls TearDown, which is why
    // TearDown checks data and game for null.
    void SetUp() override {
        GameTest::SetUp();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        player = std::make_unique<RequestPlayer>();
        game->TakePlayer(player.get());
        data = OrvaneData::Create(ZKKR::GetDefaultHeap());
        ASSERT_NE(data, nullptr);
        // This reference belongs to the fixture and is given back by the Unref in TearDown.
        data->AddRef();
        EventTaskCtrl::Definition definition;
        definition.mapId = script.mapId;
        task = std::make_unique<EventTaskCtrl>(definition);
        script.target = &targetA;
        ASSERT_TRUE(script.Init(data, task.get()));
    }
    // Order matters: the script stops before the fixture drops its reference to the data, and the
    // game gives up its raw player pointer before the player is destroyed.
    void TearDown() override {
        script.Stop();
        if (data != nullptr) data->Unref();
        if (game) game->TakePlayer(nullptr);
        player.reset();
        GameTest::TearDown();
    }
    // Reads the script's arguments and target as they are at the call, so a test changes them
    // first and then builds again. Nothing reaches the player's record until the request is
    // applied.
    EventTargetRequest Build(zk_int32 command) const {
        EventTargetRequest request;
        BuildEventTargetRequest(&request, &script, OrvaneQueryTestSupport::FakeEvent(command, script.arguments));
        return request;
    }
    GameManagerImp* game = nullptr;
    std::unique_ptr<RequestPlayer> player;
    MapEntity targetA;
    MapEntity targetB;
    OrvaneData* data = nullptr;
    std::unique_ptr<EventTaskCtrl> task;
    FakeScript script;
};

TEST_F(EventTargetRequestTest, EachCommandBuildsItsTargetValueAndType) {
    script.SetInt(1, 77);
    const zk_int32 target = Handle(&targetA);
    struct Case {
        zk_int32 command;
        zk_int32 target[2];
        zk_int32 value[2];
        zk_int32 type;
        bool toPlayer;
    };
    // Argument 1 is 77 for every row, yet only 132301 and 132302 carry it in value[1]; they differ
    // in target[1], -1 against 38. 132303 and 132306 set just the type and the character. The last
    // two rows build no request and show the defaults: target {0, -1}, value {-1, 0}, type 0, no
    // character.
    const Case cases[] = {
        {132301, {target, -1}, {-1, 77}, 0, true},
        {132302, {target, 38}, {-1, 77}, 0, true},
        {132303, {0, -1}, {-1, 0}, 1, true},
        {132306, {0, -1}, {-1, 0}, 2, true},
        {132304, {0, -1}, {-1, 0}, 0, false},
        {0, {0, -1}, {-1, 0}, 0, false},
    };
    for (const Case& c : cases) {
        const EventTargetRequest request = Build(c.command);
        EXPECT_EQ(request.target[0], c.target[0]) << c.command;
        EXPECT_EQ(request.target[1], c.target[1]) << c.command;
        EXPECT_EQ(request.value[0], c.value[0]) << c.command;
        EXPECT_EQ(request.value[1], c.value[1]) << c.command;
        EXPECT_EQ(request.type, c.type) << c.command;
        EXPECT_EQ(request.character, c.toPlayer ? player.get() : nullptr) << c.command;
    }
    // A float argument is truncated; one no int can hold, and an argument of another kind, give 0.
    script.SetFloat(1, -5.75f);
    // Truncation goes toward zero: -5.75 gives -5, where rounding down would give -6.
    EXPECT_EQ(Build(132301).value[1], -5);
    script.SetFloat(1, 1.0e20f);
    EXPECT_EQ(Build(132301).value[1], 0);
    // The text is a digit on purpose: a string is not parsed, so the result is 0 and not 7.
    script.Set(1, Orvane::OrvaneValue::FromString(Orvane::OrvaneValue::OrvaneSharedString::Create(nullptr, u"7", 1)));
    EXPECT_EQ(Build(132302).value[1], 0);
    // Without a local player the commands build requests nobody receives.
    game->TakePlayer(nullptr);
    EXPECT_EQ(Build(132303).character, nullptr);
}

TEST_F(EventTargetRequestTest, TheMapObjectCommandNamesTheObjectOfTheScriptsMap) {
    MapEntity object;
    MapManager* maps = game->GetMapManager();
    ASSERT_NE(maps, nullptr);
    // Both entries point to the same entity, so the lookup of 501 below can fail only because its
    // entry belongs to another map.
    maps->mapObjects.push_back({script.mapId, 500, &object});
    maps->mapObjects.push_back({script.mapId + 1, 501, &object});
    script.SetInt(1, 500);
    script.SetInt(2, 6);
    // Argument 1 is the object's id, argument 2 goes to target[1] and argument 3 to value[1]. The
    // value -9999 also turns the type from 0 into 3, while staying in the request.
    script.SetInt(3, -9999);
    EventTargetRequest request = Build(132305);
    EXPECT_EQ(request.target[0], static_cast<zk_int32>(GameEntityHandle::FromEntity(&object).GetWord()));
    EXPECT_EQ(request.target[1], 6);
    EXPECT_EQ(request.value[1], -9999);
    EXPECT_EQ(request.type, 3);
    EXPECT_EQ(request.character, player.get());
    // An object of another map is not the script's.
    script.SetInt(1, 501);
    script.SetInt(3, 4);
    request = Build(132305);
    EXPECT_EQ(request.target[0], 0);
    EXPECT_EQ(request.type, 0);
}

TEST_F(EventTargetRequestTest, ApplyingSetsTheTypesBitAndOnlyType0StoresTheTarget) {
    // A reference to the record the player points to, so assigning a fresh ChrTargetRecord resets
    // it in place between cases.
    ChrTargetRecord& record = player->target;
    script.SetInt(1, 42);
    ASSERT_TRUE(ApplyEventTargetRequest(Build(132301)));
    EXPECT_EQ(record.requestFlags, 1u << 22);
    EXPECT_EQ(record.eventPairA[0], Handle(&targetA));
    EXPECT_EQ(record.eventPairA[1], -1);
    EXPECT_EQ(record.eventPairB[0], -1);
    EXPECT_EQ(record.eventPairB[1], 42);

    // -9999 asks for type 3: bit 23, the event target as it was.
    record = ChrTargetRecord();
    script.SetInt(1, -9999);
    // A different target from the first case, so a wrongly stored one would show up as a nonzero
    // handle in eventPairA[0].
    script.target = &targetB;
    ASSERT_TRUE(ApplyEventTargetRequest(Build(132301)));
    EXPECT_EQ(record.requestFlags, 1u << 23);
    EXPECT_EQ(record.eventPairA[0], 0);
    EXPECT_EQ(record.eventPairB[1], 0);

    // The bits do not follow the type numbers: type 0 sets bit 22, type 3 bit 23, type 1 bit 24
    // and type 2 bit 25.
    const std::pair<zk_int32, zk_uint32> flagOf[] = {{132303, 1u << 24}, {132306, 1u << 25}};
    for (const auto& [command, bit] : flagOf) {
        record = ChrTargetRecord();
        ASSERT_TRUE(ApplyEventTargetRequest(Build(command)));
        EXPECT_EQ(record.requestFlags, bit) << command;
        EXPECT_EQ(record.eventPairA[1], -1) << command;
    }

    // Nothing is applied without character, with an unknown type, or to a character without
    // request record.
    record = ChrTargetRecord();
    EXPECT_FALSE(ApplyEventTargetRequest(Build(132399)));
    EventTargetRequest odd = Build(132303);
    // Types 0 to 3 are the known ones, so 4 is the first past the range; the character stays
    // valid, leaving the type as the only ground for refusal.
    odd.type = 4;
    EXPECT_FALSE(ApplyEventTargetRequest(odd));
    EXPECT_EQ(record.requestFlags, 0u);
    // Comes last because the player has no way to get its record back.
    player->DropRecord();
    EXPECT_FALSE(ApplyEventTargetRequest(Build(132303)));
}

}  // namespace ChrEventTargetRequestTest

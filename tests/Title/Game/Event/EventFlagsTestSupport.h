// What the flag, value and timer tests share: a game in play whose map manager holds a map table
// of 42 maps (index 0 "m10_02_00_00", 1 "m10_18_00_00", 2 "m10_10_00_00", 3 "m20_21_00_00", then
// m10_24_00_00 ...) with the first three loaded; the event manager's flag and value managers made
// anew and entered into the map as the event manager does; an online set-up
// (the registry, a session whose sends are kept) and guest mode (a reload with the guest mark)
// on demand; and the flag list table through a resource manager, as the game loads it.
#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/ParamTableWriter.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Fixtures/GameInPlay.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Event/Flag/EventFlagActionCtrl.h"
#include "Title/Source/Game/Event/Flag/EventFlagBuffer.h"
#include "Title/Source/Game/Event/Flag/EventFlagManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Flag/EventValueManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace EventFlagsTestSupport {

constexpr zk_int32 kMap10_02 = 0x0A020000;
constexpr zk_int32 kMap10_18 = 0x0A120000;
constexpr zk_int32 kMap10_10 = 0x0A0A0000;
constexpr zk_int32 kMap20_21 = 0x14150000;
// A map the map manager does not know.
constexpr zk_int32 kUnknownMap = 0x0B630000;

// The map of map index i.
inline zk_int32 MapOfIndex(zk_int32 index) {
    static const zk_int32 kFirst[] = {kMap10_02, kMap10_18, kMap10_10, kMap20_21};
    return index < 4 ? kFirst[index] : (10 << 24) | ((20 + index) << 16);
}

// Tells what it hears: the flag id it watches and each value, in order.
class RecordingListener : public EventFlagActionListener {
public:
    RecordingListener(std::vector<std::pair<const RecordingListener*, zk_uint8>>* log = nullptr) : m_log(log) {}
    void OnFlagChanged(zk_uint8 value) override {
        heard.push_back(value);
        if (m_log != nullptr) m_log->push_back({this, value});
    }
    std::vector<zk_uint8> heard;

private:
    std::vector<std::pair<const RecordingListener*, zk_uint8>>* m_log;
};

class EventFlagsTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = Start(ZKTest::kGameInPlayFlags);
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(StepUntil(kGameStateIdle));
        game->RequestStart(GameManagerImp::MakeDefaultStartRecord(), 7);
        ASSERT_TRUE(StepUntil(kGameStateInGame));
        BindWorld();
    }
    void TearDown() override {
        // The flag list table goes back to its resource manager before that goes.
        if (flags != nullptr) flags->ReleaseTable();
        loadedMaps.Clear();
        resources.reset();
        NetSetOnlineManager(nullptr);
        NetSessionTestSupport::InstallSessionManager(nullptr);
        SetNetManagerRegistry(nullptr);
        GameTest::TearDown();
    }

    bool StepUntil(zk_int32 state) {
        for (int i = 0; i < 200 && game->GetState() != state; ++i) game->Step(GameTestSupport::Frame(0.5f));
        return game->GetState() == state;
    }

    // The map table, the loaded maps and fresh managers entered into the map (blocks 10 and 20,
    // the value controls).
    void BindWorld() {
        maps = game->GetMapManager();
        events = game->GetEventManager();
        ASSERT_TRUE(maps != nullptr && events != nullptr);
        std::vector<zk_int32> mapIds;
        for (zk_int32 i = 0; i < EventFlagManager::kMapIndexCount; ++i) mapIds.push_back(MapOfIndex(i));
        ZKTest::SetMapTable(maps, mapIds);
        loadedMaps.Set(maps, {kMap10_02, kMap10_18, kMap10_10});
        flags = events->GetFlagManager();
        values = events->GetValueManager();
        ASSERT_TRUE(flags != nullptr && values != nullptr);
        flags->OnMapLeave();
        values->OnMapLeave();
        flags->Destroy();
        values->Destroy();
        flags->Create();
        values->Create();
        flags->OnMapEnter();
        values->OnMapEnter();
    }

    // Online play set up, with a session whose sends are kept.
    void GoOnline() {
        SetNetManagerRegistry(&registry);
        SetNetManagerRegistry(&registry);
        NetSessionTestSupport::InstallSessionManager(&session);
        NetSetOnlineManager(&online);
    }

    // Online, in a world entered as a guest (a reload with the guest mark), the managers entered
    // anew.
    void BecomeGuest() {
        GoOnline();
        ASSERT_TRUE(game->RequestReload(GameManagerImp::MakeDefaultStartRecord(), true));
        for (int i = 0; i < 200 && (game->GetState() == kGameStateInGame); ++i) game->Step(GameTestSupport::Frame(0.5f));
        ASSERT_TRUE(StepUntil(kGameStateInGame));
        ASSERT_TRUE(game->GetReloadMark());
        BindWorld();
        ASSERT_TRUE(flags->IsGuest());
    }

    // The sends of a packet type, in order.
    std::vector<std::vector<zk_uint8>> Sent(zk_uint8 type) const {
        std::vector<std::vector<zk_uint8>> bodies;
        for (const NetSessionTestSupport::NetSessionManagerFake::SentPacket& packet : session.sent)
            if (packet.type == type) bodies.push_back(packet.body);
        return bodies;
    }

    // The flag list table of the rows (id, first word), held by the flag manager.
    void HoldFlagList(const std::vector<std::pair<zk_uint32, zk_uint32>>& rows) {
        RegisterFrameworkResourceModule();
        if (!resources)
            resources = std::make_unique<AppResourceManager>(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
        ZKTest::ParamTableDescription description;
        for (const auto& [id, word] : rows) {
            ZKTest::ParamTableRow row;
            row.id = id;
            row.data.resize(4);
            ZKUT::StoreLittleEndian32(row.data.data(), word);
            description.rows.push_back(row);
        }
        ZKTest::Bytes image = ZKTest::WriteParamTable(description).bytes;
        ParamFileResourceObject* table =
            resources->GetParamFileResourceObject(u"param:/EventFlagListParam.param", nullptr, 0);
        ASSERT_NE(table, nullptr);
        // Held first, as the event manager asks for its tables; then the loader delivers.
        flags->HoldTable(table);
        ASSERT_TRUE(table->OnFileRead(image.data(), static_cast<zk_uint32>(image.size())));
        table->SetLoadState(kResourceLoadLoaded);
    }

    GameManagerImp* game = nullptr;
    MapManager* maps = nullptr;
    // The loaded maps' built areas (cleared before the game goes).
    ZKTest::LoadedMapAreas loadedMaps;
    EventManager* events = nullptr;
    // The event manager's own.
    EventFlagManager* flags = nullptr;
    EventValueManager* values = nullptr;
    NetRegistryStandIn registry;
    NetSessionTestSupport::NetSessionManagerFake session;
    // The online manager beside the session: its in-session flag and player list.
    NetOnlineManager online;
    std::unique_ptr<AppResourceManager> resources;
};

}  // namespace EventFlagsTestSupport

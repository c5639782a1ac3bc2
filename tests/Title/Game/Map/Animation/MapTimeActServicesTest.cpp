// The default map TimeAct services in a running game: an AI noise event of a map object reaches
// the AI manager's sound board.
#include "Title/Source/Game/Map/Animation/MapTimeActServices.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Fixtures/GameInPlay.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Map/Object/MapObjReactionTestSupport.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Animation/MapTimeActTracks.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"

namespace MapTimeActServicesTest {

class MapTimeActServicesInPlayTest : public GameTestSupport::GameTest {};

TEST_F(MapTimeActServicesInPlayTest, AnAiNoiseEventReachesTheAiManager) {
    GameManagerImp* game = StartInPlay();
    ASSERT_NE(game, nullptr);
    AiManager* ai = game->GetAiManager();
    ASSERT_NE(ai, nullptr);
    ai->GetSoundBoard().Clear();

    MapEntity entity(nullptr, MapEntity::kKindObject);
    TimeActTrackRecord record{MapTimeActTrackAi::kTrackType, nullptr, 0, 0, nullptr};
    MapTimeActTrackAi track(&record, &entity);
    zk_uint8 params[8] = {};
    const zk_int32 level = 5;
    const zk_float32 range = 2.0f;
    std::memcpy(params, &level, 4);
    std::memcpy(params + 4, &range, 4);
    TimeActEventInfo info{};
    info.type = 301;
    info.parameters = params;
    info.parameterBytes = sizeof(params);
    info.to = 0.1f;
    info.end = 1.0f;
    info.entered = 1;
    track.OnEvent(info);
    ASSERT_NE(ai->GetSoundBoard().GetAllEvents(), nullptr);
    EXPECT_EQ(ai->GetSoundBoard().GetAllEvents()->level, 5);

    // A later step of the same event posts nothing more.
    ai->GetSoundBoard().Clear();
    info.entered = 0;
    track.OnEvent(info);
    EXPECT_EQ(ai->GetSoundBoard().GetAllEvents(), nullptr);
}

// The instance row is the one the object's reaction component was built with; a row too short
// for the two parameter ids the tracks read, or an object without a reaction, has none.
TEST_F(MapTimeActServicesInPlayTest, TheInstanceRowComesFromTheObjectsReactionComponent) {
    ASSERT_NE(StartInPlay(), nullptr);
    SetMapTimeActServices(nullptr);
    MapTimeActServices* services = GetMapTimeActServices();
    MapObjReactionTestSupport::Rows rows;
    MapEntity bare(nullptr, MapEntity::kKindObject);
    EXPECT_EQ(services->GetInstanceRow(&bare), nullptr);
    EXPECT_EQ(services->GetInstanceRow(nullptr), nullptr);

    MapEntity object(nullptr, MapEntity::kKindObject);
    MapObjReactionTestSupport::Attach(object, rows);
    EXPECT_EQ(services->GetInstanceRow(&object), rows.instance);

    MapEntity shortRow(nullptr, MapEntity::kKindObject);
    auto* reaction = new (ZKKR::GetDefaultHeap()) MapObjReactionComponent(
        MapParamRow{rows.instance, MapTimeActServices::kInstanceRowBytes - 1}, rows.Object(), rows.Gd(), rows.Type());
    shortRow.AddComponent(reaction);
    EXPECT_EQ(services->GetInstanceRow(&shortRow), nullptr);
}

}  // namespace MapTimeActServicesTest

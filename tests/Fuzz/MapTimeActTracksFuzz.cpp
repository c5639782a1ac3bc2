// Hands arbitrary event parameter blocks to every map TimeAct track: the first byte picks the
// event, the second its step flags, the rest is the block. Nothing may read past the block.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Title/Source/Game/Map/Object/MapObjSupportComponents.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Animation/MapTimeActServices.h"
#include "Title/Source/Game/Map/Animation/MapTimeActTracks.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"

namespace MapTimeActTracksFuzz {

// Answers as a loaded object would, so every event's path runs to its end.
class Services : public MapTimeActServices {
public:
    zk_uint32 PlaySound(MapSoundComponent*, zk_int32, zk_int32, zk_int32, zk_uint8, zk_int32) override { return 1; }
    zk_uint32 PlaySoundDirect(MapSoundComponent*, zk_int32, zk_int32) override { return 1; }
    bool IsSoundLayerReady() const override { return true; }
    zk_uint32 CreateSoundEmitter(MapSoundComponent*, zk_uint16, zk_int32, zk_int32, zk_uint8) override { return 1; }
    bool CreateDamageAtDummyPolys(MapObjGimmickComponent*, zk_int32 attackId, zk_int32, zk_int32,
                                  std::vector<zk_uint32>* hits) override {
        for (zk_int32 i = 0; i < (attackId & 31); ++i) hits->push_back(static_cast<zk_uint32>(i + 1));
        return true;
    }
    const zk_uint8* GetInstanceRow(GameEntity*) override { return row; }
    bool GetModelFade(GameEntity*, zk_float32* out) override {
        *out = 0.5f;
        return true;
    }
    zk_uint8 row[12] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
};

const zk_int32 kEvents[] = {301,    1502,   503001, 503002, 503003, 503004, 2200,   2202,   500000, 500001,
                            500002, 500003, 500004, 502000, 502001, 2100,   2101,   2104,   2300,   2301};

}  // namespace MapTimeActTracksFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace MapTimeActTracksFuzz;
    if (size < 2 || size > 4096) return 0;
    static Services services;
    SetMapTimeActServices(&services);
    const zk_int32 type = kEvents[data[0] % (sizeof(kEvents) / sizeof(kEvents[0]))];
    // The block sits alone in its own allocation, so a read past it is caught.
    std::vector<zk_uint8> block(data + 2, data + size);
    TimeActEventInfo info{};
    info.type = type;
    info.parameters = block.empty() ? nullptr : block.data();
    info.parameterBytes = static_cast<zk_uint32>(block.size());
    info.from = 0.0f;
    info.to = (data[1] & 4) != 0 ? 2.0f : 0.5f;
    info.start = 0.0f;
    info.end = (data[1] & 8) != 0 ? 0.0f : 1.0f;
    info.entered = data[1] & 1;
    info.left = (data[1] >> 1) & 1;

    TimeActTrackRecord record{type, nullptr, 0, 0, nullptr};
    MapObjExtraComponent extra;
    MapTimeActTrackAi ai(&record, nullptr);
    MapTimeActTrackCamera camera(&record, nullptr);
    MapTimeActTrackExtra extraTrack(&record, &extra);
    MapTimeActTrackDamage damage(&record, nullptr);
    MapTimeActTrackGimmick gimmick(&record, nullptr);
    MapTimeActTrackSound sound(&record, nullptr);
    MapTimeActTrackSfx sfx(&record, nullptr);
    MapTimeActTrackBullet bullet(&record, nullptr);
    TimeActTrack* tracks[] = {&ai, &camera, &extraTrack, &damage, &gimmick, &sound, &sfx, &bullet};
    for (TimeActTrack* track : tracks) {
        track->OnEvent(info);
        track->BeginFrame();
        track->OnEvent(info);
    }
    SetMapTimeActServices(nullptr);
    return 0;
}

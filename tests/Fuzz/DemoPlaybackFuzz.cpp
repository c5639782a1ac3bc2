// Plays a two-cut cut-scene whose outside data comes from the input: the DemoParam row, the
// scene's DemoObject, DemoPointLight and DemoSpotLight tables, and the parameter payloads of every disposition and skeleton clip, of
// any length and content. Wrong lengths must leave their clips idle and nothing may read past
// what it was given.
//
// Input: a control byte (bits 0-4: frames to step; bits 5-7: the sequence's frame rate and cut
// frames, from plain to out of range), then length-prefixed chunks (one length byte each): the
// DemoParam row, the object table image, then one payload per entry of kTypes: a disposition's
// (its resource's and its clip's parameter), or, at kCharacterClip, the character clip's; then the
// point-light and spot-light table images.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/DemoSceneFixture.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Source/Game/Demo/DemoExtraResource.h"
#include "Title/Source/Game/Demo/DemoManager.h"
#include "Title/Source/Game/Demo/DemoModule.h"
#include "Title/Source/Game/Demo/DemoResource.h"
#include "Title/Source/Game/Demo/DemoResourceObject.h"
#include "Title/Source/Game/Demo/DemoTimeLineController.h"
#include "Title/Source/Game/Demo/DemoTimeLinePlayer.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Graphics/Light/GXLightManager.h"

namespace DemoPlaybackFuzzDetail {

constexpr std::int32_t kTypes[] = {12, 8, 10, 14, 11, 16, 265, 1, 20, 19, 9, 6, 7, 15, 13, 17, 18};
constexpr std::size_t kTypeCount = sizeof(kTypes) / sizeof(kTypes[0]);
constexpr std::size_t kCharacterClip = 7;
constexpr std::int32_t kScene = 101000;

std::vector<ZKTest::Bytes> Chunks(const std::uint8_t* data, std::size_t size, std::size_t count) {
    std::vector<ZKTest::Bytes> chunks;
    std::size_t at = 0;
    while (chunks.size() < count && at < size) {
        const std::size_t length = data[at++];
        const std::size_t take = length < size - at ? length : size - at;
        chunks.emplace_back(data + at, data + at + take);
        at += take;
    }
    chunks.resize(count);
    return chunks;
}

// The frame rate and the cut frames of layout 0 to 7: plain, then rates and cut frames the
// player must refuse or step through without overflow.
void Frames(ZKTest::MqbFileSpec& spec, std::uint8_t layout) {
    constexpr zk_int32 kMin = std::numeric_limits<zk_int32>::min();
    constexpr zk_int32 kMax = std::numeric_limits<zk_int32>::max();
    switch (layout) {
        case 1: spec.frameRate = 0.0f; break;
        case 2: spec.frameRate = std::numeric_limits<float>::quiet_NaN(); break;
        case 3: spec.frameRate = 3.0e38f; break;
        case 4: spec.cuts[1].start = kMin; spec.cuts[1].word72 = kMax; break;
        case 5: spec.cuts[0].start = kMax - 1; spec.cuts[0].word72 = kMin; break;
        case 6: spec.cuts[0].word72 = -1; spec.frameRate = 1.0e9f; break;
        case 7: spec.cuts[0].start = -3; spec.cuts[1].start = kMax; spec.cuts[1].word72 = 0; break;
        default: break;
    }
    for (ZKTest::MqbCutSpec& cut : spec.cuts)
        for (ZKTest::MqbTrackSpec& track : cut.tracks) track.start = cut.start;
}

ZKTest::MqbFileSpec Scene(const std::vector<ZKTest::Bytes>& payloads, std::uint8_t layout) {
    ZKTest::MqbFileSpec spec = ZKTest::DemoTwoCutSpec(4);
    std::vector<std::size_t> payloadOf;  // by resource index from 2 on
    for (std::size_t i = 0; i < kTypeCount; ++i) {
        if (i == kCharacterClip) continue;
        ZKTest::MqbResourceSpec resource;
        resource.name = i == 4 ? "talk" : "d" + std::to_string(i);
        resource.index = static_cast<zk_int32>(spec.resources.size());
        resource.type = kTypes[i];
        if (!payloads[i].empty()) resource.params = {ZKTest::DemoPayload(payloads[i])};
        spec.resources.push_back(resource);
        payloadOf.push_back(i);
    }
    for (ZKTest::MqbCutSpec& cut : spec.cuts) {
        // The character clip carries its payload; the dispositions' clips name it as parent and
        // carry their own payload as the clip's parameter too.
        if (!payloads[kCharacterClip].empty())
            cut.tracks[1].params = {ZKTest::DemoPayload(payloads[kCharacterClip])};
        for (std::size_t r = 2; r < spec.resources.size(); ++r) {
            ZKTest::MqbTrackSpec clip = cut.tracks[0];
            clip.resourceIndex = static_cast<zk_int32>(r);
            clip.length = 2 + static_cast<zk_int32>(r % 3);
            clip.parentGroup = 1;
            const ZKTest::Bytes& payload = payloads[payloadOf[r - 2]];
            clip.params.clear();
            if (!payload.empty()) clip.params = {ZKTest::DemoPayload(payload)};
            cut.tracks.push_back(clip);
            cut.groups.push_back({{static_cast<int>(cut.tracks.size() - 1)}, {}, -1});
        }
    }
    Frames(spec, layout);
    return spec;
}

void Run(const std::uint8_t* data, std::size_t size) {
    static GameManagerImp* game = [] {
        RegisterTitleDemoModule();
        return FuzzGameInPlay::Start();
    }();
    // The scene's lights the light clips' lights go to, so that they are made and moved.
    static GXLightManager* sceneLights = [] {
        auto* lights = new GXLightManager(ZKKR::GetDefaultHeap());
        if (RaveloSfxSystem* effects = game->GetSfxSystem()) effects->SetSceneLights(lights);
        return lights;
    }();
    if (size < 1) return;
    const std::uint8_t control = data[0];
    const std::vector<ZKTest::Bytes> chunks = Chunks(data + 1, size - 1, 2 + kTypeCount + 2);

    if (chunks[0].size() >= DemoParamRow::kSize) {
        const DemoParamRow row = DemoParamRow::Read(chunks[0].data());
        zk_uint32 mask[4];
        DemoManager::MakeDrawGroupMask(row.drawGroup, row.drawGroup2, mask);
        if ((mask[0] & 1u) == 0) std::abort();
    }

    AppResourceManager resources(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
    DemoResource scene(ZKKR::GetDefaultHeap(), &resources);
    DemoExtraResource extra(&resources);
    scene.Load(kScene);
    ZKTest::Bytes binder = ZKTest::DemoSceneBinder(Scene(std::vector<ZKTest::Bytes>(chunks.begin() + 2, chunks.begin() + 2 + kTypeCount), control >> 5));
    if (!ZKTest::FeedResource(scene.GetObject(), binder)) std::abort();
    extra.SetScene(kScene, 0);
    extra.Load();
    for (zk_int32 t = 0; t < DemoExtraResource::kTableCount; ++t) {
        ZKTest::Bytes table = t == 0 ? chunks[1] : chunks[2 + kTypeCount + static_cast<std::size_t>(t) - 1];
        if (auto* file = static_cast<ParamFileResourceObject*>(extra.GetFile(t))) ZKTest::FeedResource(file, table);
    }

    DemoTimeLinePlayer player(ZKKR::GetDefaultHeap());
    const bool refused = (control >> 5) == 1 || (control >> 5) == 2;
    if (player.Load(&scene, &extra, nullptr, nullptr, (10 << 24) | (10 << 16), 1, 0, 1.0f) == refused) std::abort();
    DemoRequirementCursor cursor;
    DemoRequirement entries[5];
    while (player.CollectRequirements(cursor, entries, 5) > 0) {
    }
    player.Start(0);
    for (int frame = 0; frame < 4 + (control & 31) && player.IsPlaying(); ++frame) player.Step(1.0f / 30.0f);
    player.Stop();
    player.Unload();
    // Every light a light clip made left the scene when its clip ended or the player unloaded.
    if (sceneLights->GetLightCount() != 0) std::abort();
}

}  // namespace DemoPlaybackFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DemoPlaybackFuzzDetail::Run(data, size);
    return 0;
}

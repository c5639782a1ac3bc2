// Loads arbitrary bytes as a TimeAct file. A refused load holds nothing. For an accepted file the
// animations of many ids are looked up, every event is walked (its parameter and track data bytes
// read to the end the data object states) and a player steps through each found id with tracks.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Graphics/Animation/Playback/MdlDefaultAnimationControl.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActEventHandler.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActPlayer.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActTrack.h"

namespace TimeActFuzz {

// Writes to a volatile must be carried out, which keeps the compiler from dropping the reads in
// Touch.
volatile zk_uint8 g_sink;

// A block must lie wholly inside the loaded data, though it may end exactly at its end. Only the
// first and last bytes are read, enough to show a wrong extent; a size of 0 reads nothing.
void Touch(const TimeActData& data, const zk_uint8* p, zk_uint32 size) {
    if (p == nullptr) return;
    if (p < data.GetData() || p + size > data.GetData() + data.GetSize()) std::abort();
    if (size > 0) g_sink = static_cast<zk_uint8>(p[0] ^ p[size - 1]);
}

class Track : public TimeActTrack {
public:
    Track(const TimeActTrackRecord* record, const TimeActData* data) : TimeActTrack(record), m_data(data) {}
    void OnEvent(const TimeActEventInfo& info) override { Touch(*m_data, info.parameters, info.parameterBytes); }

private:
    const TimeActData* m_data;
};

// Counts the tracks handed out and not yet returned, so the caller can tell whether the player
// gave every one back.
class Handler : public TimeActEventHandler {
public:
    explicit Handler(const TimeActData* data) : m_data(data) {}
    TimeActTrack* CreateTrack(TimeActPlayerBase*, const TimeActTrackRecord* track) override {
        ++live;
        return new Track(track, m_data);
    }
    void DestroyTrack(TimeActTrack* track) override {
        --live;
        delete track;
    }
    int live = 0;

private:
    const TimeActData* m_data;
};

void Explore(const TimeActData& data, const TimeActAnimationRecord* animation) {
    TimeActEventIterator it;
    // The budget ends the walk after 4096 events, so a file with very many cannot stall the run.
    zk_uint32 budget = 4096;
    while (budget-- > 0 && TimeActData::NextEvent(animation, &it) != nullptr) {
        Touch(data, it.parameters, it.parameterBytes);
        Touch(data, it.track->data, it.track->dataBytes);
    }
    // Two adjoining ranges, an empty one, a backward one and one far wider than the others.
    const float steps[][2] = {{0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 1.0f}, {2.0f, 0.0f}, {-1.0f, 100.0f}};
    for (zk_uint32 t = 0; t < TimeActData::GetTrackCount(animation) && t < 64; ++t) {
        for (const auto& step : steps) {
            // Each range needs a fresh iterator, since it carries the position of the walk.
            TimeActEventIterator range;
            zk_uint32 left = 4096;
            while (left-- > 0 && TimeActData::NextEventInRange(TimeActData::GetTrack(animation, t), step[0], step[1], &range) != nullptr)
                Touch(data, range.parameters, range.parameterBytes);
        }
    }
}

}  // namespace TimeActFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    // The limit of one mebibyte also keeps the cast of the size to 32 bits lossless.
    if (size > (1u << 20)) return 0;
    TimeActData data(GetSystemHeapAllocator());
    if (!data.Load(bytes, static_cast<zk_uint32>(size))) {
        if (data.IsLoaded() || data.FindAnimation(0) != nullptr) std::abort();
        return 0;
    }
    // Ids: small numbers and every aligned word of the file's first kilobyte.
    std::vector<zk_int32> ids;
    for (zk_int32 id = 0; id < 16; ++id) ids.push_back(id);
    // Taking ids from the file itself lets the lookup hit animations whose ids are not small. At
    // most 256 words are added; a repeated id is simply explored again.
    for (std::size_t at = 0; at + 4 <= size && at < 1024; at += 4) ids.push_back(static_cast<zk_int32>(ZKUT::LoadLittleEndian32(bytes + at)));
    // Declared after the data and before the player, the handler outlives the player that calls
    // it, and the data outlives both.
    TimeActFuzz::Handler handler(&data);
    TimeActPlayer player(GetSystemHeapAllocator());
    TimeActData* list[] = {&data};
    player.SetData(list, 1, &handler, false);
    MdlDefaultAnimationControl control(GetSystemHeapAllocator(), nullptr, nullptr, 0);
    for (zk_int32 id : ids) {
        const TimeActAnimationRecord* animation = data.FindAnimation(id);
        if (animation == nullptr) continue;
        TimeActFuzz::Explore(data, animation);
        // An id that the lookup finds must also start in the player.
        if (!player.Start(id)) std::abort();
        player.Advance(0.5f);
        // The range runs backward, from 2 to 1, right after a normal step forward.
        player.PlayRange(2.0f, 1.0f);
        control.m_localTime = 0.25f;
        player.SetTimeFrom(control);
        player.Stop();
        // Checked after each stop, so a track left over is caught at the id that caused it.
        if (handler.live != 0) std::abort();
    }
    return 0;
}

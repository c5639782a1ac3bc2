// What the TimeAct track fuzz targets share: they hand a run of event records to the tracks one
// handler makes for a list of track kinds. A record: byte 0 picks the track (mod the kinds), byte 1
// the event type among those the track knows (mod their count; 255 a type no track knows), byte 2
// the window flags (bit 0 begins, bit 1 ends, bit 2 new, bit 3 a wrap first, bit 4 destroys and
// remakes the track afterwards; bits 5-7 place the event's start), byte 3 the argument block's
// length, then that many bytes (cut short at the end of the input). Each block lies in a buffer of
// its own size, so a read past it is caught. Every track is destroyed at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActEventHandler.h"
#include "Title/Source/Graphics/Morpheme/MorphemeTimeActPlayer.h"

namespace TimeActTrackFuzzInput {

struct TrackKind {
    zk_int32 type;
    std::vector<zk_int32> events;
};

inline void Replay(TimeActEventHandler& handler, const std::vector<TrackKind>& kinds, const std::uint8_t* data,
                   std::size_t size) {
    std::vector<TimeActTrackRecord> records;
    for (const TrackKind& kind : kinds) records.push_back({kind.type, nullptr, 0, 0, nullptr});
    std::vector<MorphemeTimeActTrack*> tracks;
    for (const TimeActTrackRecord& record : records)
        tracks.push_back(static_cast<MorphemeTimeActTrack*>(handler.CreateTrack(nullptr, &record)));

    std::size_t at = 0;
    float time = 0.0f;
    while (at + 4 <= size) {
        const std::size_t t = data[at] % kinds.size();
        const TrackKind& kind = kinds[t];
        const zk_int32 type = data[at + 1] == 255 ? 7 : kind.events[data[at + 1] % kind.events.size()];
        const std::uint8_t flags = data[at + 2];
        std::size_t length = data[at + 3];
        at += 4;
        if (length > size - at) length = size - at;
        std::vector<zk_uint8> block(data + at, data + at + length);
        at += length;

        MorphemeTimeActTrack* track = tracks[t];
        if (track == nullptr) continue;
        if ((flags & 8) != 0) track->BeginFrame();
        MorphemeTimeActEventInfo info;
        info.event = nullptr;
        info.type = type;
        info.parameters = block.empty() ? nullptr : block.data();
        info.parameterBytes = static_cast<zk_uint32>(block.size());
        info.from = time;
        info.to = time + 1.0f / 30.0f;
        info.start = static_cast<float>(flags >> 5) * 0.1f - 0.1f;
        info.end = info.start + 0.5f;
        info.entered = (flags & 1) != 0 ? 1 : 0;
        info.left = (flags & 2) != 0 ? 1 : 0;
        info.newEvent = (flags & 4) != 0 ? 1 : 0;
        time = info.to > 10.0f ? 0.0f : info.to;
        track->OnEvent(info);
        if ((flags & 16) != 0) {
            handler.DestroyTrack(track);
            tracks[t] = static_cast<MorphemeTimeActTrack*>(handler.CreateTrack(nullptr, &records[t]));
        }
    }
    for (MorphemeTimeActTrack* track : tracks) handler.DestroyTrack(track);
}

}  // namespace TimeActTrackFuzzInput

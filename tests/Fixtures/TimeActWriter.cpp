/*
 * Serialises a TimeActDescription into one growing byte vector and builds ready-made descriptions
 * and seed files for it. WriteTimeAct reserves each block with Append, which returns its offset,
 * and stores those offsets in the records that refer to the block; an offset of 0 stands for an
 * absent one. The Make functions only fill descriptions, so a test can alter one before writing
 * it. Indices in a description are used unchecked, which lets a file carry deliberate faults.
 */
#include "Fixtures/TimeActWriter.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace ZKTest {

namespace TimeActWriterDetail {

// Returns an offset, not a pointer, because a later resize may move the buffer. The new bytes are
// zero, so fields that are not written read as 0. A size of 0 returns the current end, and no
// padding is added.
zk_uint32 Append(Bytes& out, zk_size_t size) {
    const auto at = static_cast<zk_uint32>(out.size());
    out.resize(out.size() + size, 0);
    return at;
}

void Put32(Bytes& out, zk_uint32 at, zk_uint32 value) { ZKUT::StoreLittleEndian32(out.data() + at, value); }

void PutFloat(Bytes& out, zk_uint32 at, float value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    Put32(out, at, bits);
}

}  // namespace TimeActWriterDetail

// Blocks are appended in file order, while the header, sets, references and ranges are filled in
// last, once the offsets they need are known. With one set, reference and range and an id index,
// references start at 0x50, the index at 0x60, ranges at 0x68 and animation records at 0x80.
Bytes WriteTimeAct(const TimeActDescription& d, TimeActLayout* layout) {
    using namespace TimeActWriterDetail;
    Bytes out;
    TimeActLayout where;
    Append(out, 0x20);
    const zk_uint32 headerBlock = Append(out, 16);
    where.setOffset = Append(out, 32 * zk_size_t(d.setCount));
    where.referencesOffset = Append(out, 16 * d.references.size());
    // 0 can mean "no index" because the header occupies offset 0, so no appended block ever starts
    // there.
    const zk_uint32 idIndex = d.hasIdIndex ? Append(out, 8) : 0;
    where.rangesOffset = Append(out, 16 * d.ranges.size());
    const zk_uint32 setBlock = Append(out, 8);
    // All animation records are reserved together before any of their data, so that record a lies
    // at animations + 48 * a.
    const zk_uint32 animations = Append(out, 48 * d.animations.size());
    for (zk_size_t a = 0; a < d.animations.size(); ++a) {
        const TimeActAnimationDescription& animation = d.animations[a];
        const zk_uint32 record = animations + static_cast<zk_uint32>(48 * a);
        where.animationOffsets.push_back(record);
        // The event records must be contiguous for the track entries below to find event i at
        // events + 16 * i; times, bodies and parameters therefore go after the whole array.
        const zk_uint32 events = Append(out, 16 * animation.events.size());
        where.eventOffsets.push_back(events);
        for (zk_size_t e = 0; e < animation.events.size(); ++e) {
            const TimeActEventDescription& event = animation.events[e];
            const zk_uint32 at = events + static_cast<zk_uint32>(16 * e);
            const zk_uint32 times = Append(out, 8);
            PutFloat(out, times, event.start);
            PutFloat(out, times + 4, event.end);
            Put32(out, at, times);
            Put32(out, at + 4, times + 4);
            if (event.hasBody) {
                const zk_uint32 body = Append(out, 8);
                Put32(out, body, static_cast<zk_uint32>(event.type));
                // Without parameters the body's second word stays 0 instead of pointing at an
                // empty block.
                if (!event.parameters.empty()) {
                    const zk_uint32 parameters = Append(out, event.parameters.size());
                    std::memcpy(out.data() + parameters, event.parameters.data(), event.parameters.size());
                    Put32(out, body + 4, parameters);
                }
                Put32(out, at + 8, body);
            }
        }
        const zk_uint32 tracks = Append(out, 32 * animation.tracks.size());
        where.trackOffsets.push_back(tracks);
        for (zk_size_t t = 0; t < animation.tracks.size(); ++t) {
            const TimeActTrackDescription& track = animation.tracks[t];
            const zk_uint32 at = tracks + static_cast<zk_uint32>(32 * t);
            const zk_uint32 entries = Append(out, 4 * track.events.size());
            for (zk_size_t k = 0; k < track.events.size(); ++k) {
                const zk_int32 index = track.events[k];
                // Entries are file offsets, not indices: with events at 0xB0, index 1 becomes
                // 0xC0. An index past the animation's events is written just the same.
                Put32(out, entries + static_cast<zk_uint32>(4 * k), index < 0 ? 0 : events + 16 * static_cast<zk_uint32>(index));
            }
            Put32(out, at, static_cast<zk_uint32>(track.events.size()));
            Put32(out, at + 4, track.events.empty() ? 0 : entries);
            if (track.hasHeader) {
                const zk_uint32 header = Append(out, 12);
                Put32(out, header, static_cast<zk_uint32>(track.type));
                // The header's second word points at its own last four bytes, which stay zero.
                Put32(out, header + 4, header + 8);
                Put32(out, at + 8, header);
            }
        }
        Put32(out, record + 0x00, static_cast<zk_uint32>(animation.events.size()));
        // An empty array gets offset 0 here, though the layout still records the position it would
        // have had.
        Put32(out, record + 0x04, animation.events.empty() ? 0 : events);
        Put32(out, record + 0x08, static_cast<zk_uint32>(animation.tracks.size()));
        Put32(out, record + 0x0C, animation.tracks.empty() ? 0 : tracks);
        if (animation.hasTiming) {
            // Eight bytes whose second word points at the 12-byte part directly behind them; the
            // frame rate is that part's byte 5 and the frame count its last word.
            const zk_uint32 timing = Append(out, 8 + 12);
            Put32(out, timing + 4, timing + 8);
            out[timing + 8 + 5] = static_cast<zk_uint8>(animation.frameRate);
            Put32(out, timing + 8 + 8, static_cast<zk_uint32>(animation.frameCount));
            Put32(out, record + 0x18, timing);
        }
    }
    // Runs after every record is complete, or the animation's own values would overwrite the
    // claim. Copies the first 16 bytes (event count and offset, track count and offset), leaving
    // the timing offset at 0x18 alone. Pairs apply in order, so a later pair can copy fields an
    // earlier one replaced.
    for (const auto& [animation, other] : d.sharedArrays) {
        const zk_uint32 to = animations + 48 * animation;
        const zk_uint32 from = animations + 48 * other;
        for (zk_uint32 field = 0; field < 16; field += 4) Put32(out, to + field, ZKUT::LoadLittleEndian32(out.data() + from + field));
    }
    const zk_uint32 trailer = Append(out, 8);

    // Only the word at +4 of each 16-byte reference is set; the rest stays zero.
    for (zk_size_t r = 0; r < d.references.size(); ++r) {
        const zk_int32 index = d.references[r];
        Put32(out, where.referencesOffset + static_cast<zk_uint32>(16 * r) + 4,
              index < 0 ? 0 : animations + 48 * static_cast<zk_uint32>(index));
    }
    for (zk_size_t r = 0; r < d.ranges.size(); ++r) {
        const zk_uint32 at = where.rangesOffset + static_cast<zk_uint32>(16 * r);
        Put32(out, at, d.ranges[r].firstId);
        Put32(out, at + 4, d.ranges[r].lastId);
        Put32(out, at + 8, where.referencesOffset + 16 * d.ranges[r].firstReference);
    }
    // Comes after the regular ranges so that the given offset replaces the computed one.
    for (const auto& [range, offset] : d.rangeReferenceOffsets) Put32(out, where.rangesOffset + 16 * range + 8, offset);
    if (idIndex != 0) {
        Put32(out, idIndex, static_cast<zk_uint32>(d.ranges.size()));
        Put32(out, idIndex + 4, d.ranges.empty() ? 0 : where.rangesOffset);
    }
    // Each set record receives the same offsets, so extra sets add 32 bytes apiece and share all
    // the data.
    for (zk_uint32 s = 0; s < d.setCount; ++s) {
        const zk_uint32 set = where.setOffset + 32 * s;
        Put32(out, set + 0x04, static_cast<zk_uint32>(d.references.size()));
        Put32(out, set + 0x08, d.references.empty() ? 0 : where.referencesOffset);
        Put32(out, set + 0x0C, idIndex);
        Put32(out, set + 0x10, setBlock);
        Put32(out, set + 0x14, static_cast<zk_uint32>(d.animations.size()));
        Put32(out, set + 0x18, d.animations.empty() ? 0 : animations);
    }
    Put32(out, 0x10, headerBlock);
    Put32(out, 0x14, d.setCount);
    Put32(out, 0x18, d.setCount == 0 ? 0 : where.setOffset);
    Put32(out, 0x1C, trailer);
    if (layout != nullptr) *layout = where;
    return out;
}

TimeActDescription MakeTimeActSample(zk_uint32 firstId, zk_uint32 idCount,
                                     const std::vector<std::pair<float, float>>& spans) {
    TimeActDescription d;
    for (zk_uint32 i = 0; i < idCount; ++i) {
        TimeActAnimationDescription animation;
        TimeActTrackDescription track;
        for (zk_size_t e = 0; e < spans.size(); ++e) {
            TimeActEventDescription event;
            event.start = spans[e].first;
            event.end = spans[e].second;
            event.type = 100 + static_cast<zk_int32>(e);
            event.parameters = {1, 2, 3, 4};
            animation.events.push_back(event);
            track.events.push_back(static_cast<zk_int32>(e));
        }
        animation.tracks.push_back(track);
        d.animations.push_back(animation);
        d.references.push_back(static_cast<zk_int32>(i));
    }
    // Guarded because idCount - 1 would wrap for an empty sample. With firstId 100 and idCount 3
    // the range is 100 to 102, starting at reference 0.
    if (idCount > 0) d.ranges.push_back({firstId, firstId + idCount - 1, 0});
    return d;
}

TimeActDescription MakeTimeActTracks(zk_uint32 firstId, const std::vector<std::vector<TimeActTrackPlan>>& animations,
                                     zk_int32 frameCount) {
    TimeActDescription d;
    for (const std::vector<TimeActTrackPlan>& plan : animations) {
        TimeActAnimationDescription animation;
        animation.frameCount = frameCount;
        for (const TimeActTrackPlan& trackPlan : plan) {
            TimeActTrackDescription track;
            track.type = trackPlan.type;
            for (const TimeActEventDescription& event : trackPlan.events) {
                // The index is taken before the push, so it names the event about to be added.
                // Events of all tracks share one list: after a track of one event, a track of two
                // gets indices 1 and 2.
                track.events.push_back(static_cast<zk_int32>(animation.events.size()));
                animation.events.push_back(event);
            }
            animation.tracks.push_back(track);
        }
        d.references.push_back(static_cast<zk_int32>(d.animations.size()));
        d.animations.push_back(animation);
    }
    if (!animations.empty())
        d.ranges.push_back({firstId, firstId + static_cast<zk_uint32>(animations.size()) - 1, 0});
    return d;
}

// The added animations have no events or tracks of their own, but each still gets a timing block.
// The sample's range covers id 1 alone, so its end is moved to take in the added references.
TimeActDescription MakeTimeActSharing(zk_uint32 animations) {
    std::vector<std::pair<float, float>> spans;
    for (int i = 0; i < 8; ++i) spans.emplace_back(static_cast<float>(i), static_cast<float>(i + 1));
    TimeActDescription d = MakeTimeActSample(1, 1, spans);
    for (zk_uint32 a = 1; a < animations; ++a) {
        d.animations.emplace_back();
        d.references.push_back(static_cast<zk_int32>(a));
        d.sharedArrays.emplace_back(a, 0);
    }
    d.ranges[0].lastId = animations;
    return d;
}

std::vector<std::pair<std::string, Bytes>> TimeActSeedImages() {
    std::vector<std::pair<std::string, Bytes>> seeds;
    seeds.emplace_back("sample.tae", WriteTimeAct(MakeTimeActSample(100, 3, {{0.0f, 1.0f}, {1.0f, 2.0f}, {0.5f, 3.0f}})));
    TimeActDescription rich = MakeTimeActSample(10, 2, {{0.0f, 0.5f}});
    // An event without a body: its record keeps 0 at +8, and its type is not written.
    rich.animations[1].events.push_back({0.25f, 0.75f, false, 0, {}});
    // The last entry, -1, becomes a zero in the event-offset list beside two real offsets.
    rich.animations[1].tracks.push_back({7, {0, 1, -1}, true});
    rich.animations[1].tracks.push_back({8, {}, false});
    rich.animations[1].hasTiming = false;
    rich.references.push_back(-1);
    // Id 20 leads to reference 2, the one just added without an animation.
    rich.ranges.push_back({20, 20, 2});
    // A range whose last id lies before its first.
    rich.ranges.push_back({30, 29, 0});
    rich.setCount = 2;
    seeds.emplace_back("rich.tae", WriteTimeAct(rich));
    // Arrays shared by two animations fit the file; shared by forty they claim more than it holds.
    TimeActDescription pair = MakeTimeActSharing(2);
    pair.setCount = 3;
    seeds.emplace_back("shared-pair.tae", WriteTimeAct(pair));
    // Forty records claim eight events each: 320 * 16 = 5,120 bytes of event records, against a
    // file of 3,844 bytes.
    seeds.emplace_back("shared-arrays.tae", WriteTimeAct(MakeTimeActSharing(40)));
    TimeActDescription bare;
    bare.hasIdIndex = false;
    seeds.emplace_back("no-index.tae", WriteTimeAct(bare));
    // Not made by WriteTimeAct: all zero, so the set count and the offsets are 0.
    seeds.emplace_back("header-only.tae", Bytes(32, 0));
    return seeds;
}

}  // namespace ZKTest

/*
 * Turns a little-endian animation event file into linked records in memory and answers lookups on
 * them. Load copies the bytes, then Parse checks each record of the first set that it will follow,
 * sizes one block for all the records and fills it. The records point into that block and into the
 * copied file, so both live and die together in Unload. FindAnimation maps an id to an animation
 * through the id ranges; the two event walks then step through its tracks, keeping their position
 * in the caller's iterator.
 */
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"

#include <cstring>
#include <new>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace TimeActDataFormat {

// These are sizes and strides in the file, not the sizeof of the records built from it. Offsets in
// the file count from its first byte, and 0 stands for an absent item.
constexpr zk_uint32 kHeaderSize = 0x20;
constexpr zk_uint32 kSetSize = 32;
constexpr zk_uint32 kReferenceSize = 16;
constexpr zk_uint32 kRangeSize = 16;
constexpr zk_uint32 kAnimationSize = 48;
constexpr zk_uint32 kEventSize = 16;
constexpr zk_uint32 kTrackSize = 32;

// The file image with bounded field reads. Every check uses 64-bit sums, so no count or offset
// can wrap.
struct Image {
    const zk_uint8* data;
    zk_uint32 size;

    bool Fits(zk_uint32 offset, zk_uint64 count, zk_uint32 recordSize) const {
        return zk_uint64(offset) + count * recordSize <= size;
    }
    // An array of count records: empty, or at a non-zero offset with every record inside.
    bool ArrayFits(zk_uint32 offset, zk_uint32 count, zk_uint32 recordSize) const {
        return count == 0 || (offset != 0 && Fits(offset, count, recordSize));
    }
    // The readers do no check of their own: the offset must already have passed Fits or ArrayFits.
    zk_uint32 U32(zk_uint32 offset) const { return ZKUT::LoadLittleEndian32(data + offset); }
    zk_int32 I32(zk_uint32 offset) const { return static_cast<zk_int32>(U32(offset)); }
    float F32(zk_uint32 offset) const {
        const zk_uint32 bits = U32(offset);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // The index of a record that an offset names inside an array, or -1 when it names none.
    static zk_int64 IndexIn(zk_uint32 offset, zk_uint32 arrayOffset, zk_uint32 count, zk_uint32 recordSize) {
        if (offset < arrayOffset) return -1;
        const zk_uint32 delta = offset - arrayOffset;
        if (delta % recordSize != 0 || delta / recordSize >= count) return -1;
        return delta / recordSize;
    }
};

// What the records of the first set need, counted while checking.
struct Counts {
    zk_uint64 animations = 0;
    zk_uint64 events = 0;
    zk_uint64 tracks = 0;
    zk_uint64 trackEntries = 0;
    zk_uint64 references = 0;
    zk_uint64 ranges = 0;
    // Bytes of event, track and entry arrays the animations claim, each claim counted (animations
    // may share arrays), and the most they may claim: the file size. Files whose arrays are their
    // own always fit; sharing beyond that would make the walk and the records it builds grow
    // with the product of animations and array lengths instead of with the file.
    zk_uint64 claimed = 0;
    zk_uint64 budget = 0;

    // In a file of 1000 bytes, animations sharing one array of 20 events claim 320 bytes each:
    // three make 960 and pass, the fourth makes 1280 and fails the load. Callers stop at the first
    // failure, so the sum stays far from overflow.
    bool Claim(zk_uint64 count, zk_uint32 recordSize) {
        claimed += count * recordSize;
        return claimed <= budget;
    }
};

// Checks all that Parse later reads for one animation and adds up the records it will need. Parse
// repeats these reads without checks, so a field newly read there needs its check here.
bool CheckAnimation(const Image& image, zk_uint32 at, Counts* counts) {
    const zk_uint32 eventCount = image.U32(at + 0x00);
    const zk_uint32 eventsOffset = image.U32(at + 0x04);
    const zk_uint32 trackCount = image.U32(at + 0x08);
    const zk_uint32 tracksOffset = image.U32(at + 0x0C);
    const zk_uint32 timing = image.U32(at + 0x18);
    if (!image.ArrayFits(eventsOffset, eventCount, kEventSize) || !image.ArrayFits(tracksOffset, trackCount, kTrackSize))
        return false;
    // Claimed before the loops below, so a huge count is refused before it costs any time.
    if (!counts->Claim(eventCount, kEventSize) || !counts->Claim(trackCount, kTrackSize)) return false;
    for (zk_uint32 e = 0; e < eventCount; ++e) {
        const zk_uint32 record = eventsOffset + e * kEventSize;
        const zk_uint32 start = image.U32(record + 0);
        const zk_uint32 end = image.U32(record + 4);
        const zk_uint32 body = image.U32(record + 8);
        // Start and end are offsets to floats stored elsewhere, not the times themselves.
        if ((start != 0 && !image.Fits(start, 1, 4)) || (end != 0 && !image.Fits(end, 1, 4))) return false;
        if (body != 0) {
            if (!image.Fits(body, 1, 8)) return false;
            // An offset equal to the file size is allowed and leaves zero bytes of parameters.
            if (image.U32(body + 4) > image.size) return false;
        }
    }
    for (zk_uint32 t = 0; t < trackCount; ++t) {
        const zk_uint32 record = tracksOffset + t * kTrackSize;
        const zk_uint32 entries = image.U32(record + 0);
        const zk_uint32 entriesOffset = image.U32(record + 4);
        const zk_uint32 header = image.U32(record + 8);
        if (!image.ArrayFits(entriesOffset, entries, 4) || !counts->Claim(entries, 4)) return false;
        for (zk_uint32 k = 0; k < entries; ++k) {
            const zk_uint32 event = image.U32(entriesOffset + 4 * k);
            // A track entry names an event by its file offset, and it must be one of this
            // animation's own events. Zero is an empty entry and stays null.
            if (event != 0 && Image::IndexIn(event, eventsOffset, eventCount, kEventSize) < 0) return false;
        }
        if (header != 0) {
            if (!image.Fits(header, 1, 8)) return false;
            if (image.U32(header + 4) > image.size) return false;
        }
        counts->trackEntries += entries;
    }
    if (timing != 0) {
        if (!image.Fits(timing, 1, 8)) return false;
        const zk_uint32 record = image.U32(timing + 4);
        // Twelve bytes cover the furthest field Parse reads from this record, a 32-bit value at
        // offset 8.
        if (record != 0 && !image.Fits(record, 1, 12)) return false;
    }
    // Shared arrays are counted once per animation, because Parse builds separate records for
    // each.
    counts->events += eventCount;
    counts->tracks += trackCount;
    return true;
}

// A set after the first is never looked up: its own arrays must lie inside the file, but its
// animations are not walked, so each such set costs O(1) however many arrays it shares.
bool CheckLaterSet(const Image& image, zk_uint32 at) {
    const zk_uint32 idIndex = image.U32(at + 0x0C);
    if (!image.ArrayFits(image.U32(at + 0x08), image.U32(at + 0x04), kReferenceSize) ||
        !image.ArrayFits(image.U32(at + 0x18), image.U32(at + 0x14), kAnimationSize))
        return false;
    return idIndex == 0 || (image.Fits(idIndex, 1, 8) && image.ArrayFits(image.U32(idIndex + 4), image.U32(idIndex), kRangeSize));
}

// The first set: every record a lookup follows is checked, within the claim budget.
bool CheckFirstSet(const Image& image, zk_uint32 at, Counts* counts) {
    const zk_uint32 referenceCount = image.U32(at + 0x04);
    const zk_uint32 referencesOffset = image.U32(at + 0x08);
    const zk_uint32 idIndex = image.U32(at + 0x0C);
    const zk_uint32 animationCount = image.U32(at + 0x14);
    const zk_uint32 animationsOffset = image.U32(at + 0x18);
    if (!image.ArrayFits(referencesOffset, referenceCount, kReferenceSize) ||
        !image.ArrayFits(animationsOffset, animationCount, kAnimationSize))
        return false;
    for (zk_uint32 r = 0; r < referenceCount; ++r) {
        const zk_uint32 animation = image.U32(referencesOffset + r * kReferenceSize + 4);
        // Animations may be named by several references or by none; a zero reference is kept as
        // null.
        if (animation != 0 && Image::IndexIn(animation, animationsOffset, animationCount, kAnimationSize) < 0) return false;
    }
    for (zk_uint32 a = 0; a < animationCount; ++a) {
        if (!CheckAnimation(image, animationsOffset + a * kAnimationSize, counts)) return false;
    }
    zk_uint32 rangeCount = 0;
    if (idIndex != 0) {
        if (!image.Fits(idIndex, 1, 8)) return false;
        rangeCount = image.U32(idIndex);
        const zk_uint32 rangesOffset = image.U32(idIndex + 4);
        if (!image.ArrayFits(rangesOffset, rangeCount, kRangeSize)) return false;
        for (zk_uint32 r = 0; r < rangeCount; ++r) {
            const zk_uint32 record = rangesOffset + r * kRangeSize;
            const zk_uint32 first = image.U32(record + 0);
            const zk_uint32 last = image.U32(record + 4);
            if (first > last) continue;  // holds no id
            const zk_int64 index = Image::IndexIn(image.U32(record + 8), referencesOffset, referenceCount, kReferenceSize);
            // The whole range must land inside the references. Ids 100 to 104 starting at
            // reference 3 end at 3 + 4 = 7, so at least 8 references are needed. The sum is made
            // in 64 bits so that a wide range cannot wrap.
            if (index < 0 || zk_uint64(index) + (last - first) >= referenceCount) return false;
        }
    }
    counts->animations = animationCount;
    counts->references = referenceCount;
    counts->ranges = rangeCount;
    return true;
}

// The fields both walks report for the event they stop at.
void Describe(TimeActEventIterator* it, const TimeActEventRecord* event, const TimeActTrackRecord* track) {
    it->type = event != nullptr ? event->type : -1;
    it->parameters = event != nullptr ? event->parameters : nullptr;
    it->parameterBytes = event != nullptr ? event->parameterBytes : 0;
    it->event = event;
    it->track = track;
}

}  // namespace TimeActDataFormat

TimeActData::TimeActData(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator),
      m_data(nullptr),
      m_size(0),
      m_records(nullptr),
      m_recordsSize(0),
      m_recordsUsed(0),
      m_hasIdIndex(false),
      m_rangeCount(0),
      m_ranges(nullptr),
      m_referenceCount(0),
      m_references(nullptr) {}

TimeActData::~TimeActData() { Unload(); }

// Ends the life of every record and parameter pointer handed out before. All fields return to
// their constructed values, so calling it again, or on an object that never loaded, does nothing.
void TimeActData::Unload() {
    if (m_records != nullptr) m_allocator->Free(m_records);
    if (m_data != nullptr) m_allocator->Free(m_data);
    m_data = nullptr;
    m_size = 0;
    m_records = nullptr;
    m_recordsSize = m_recordsUsed = 0;
    m_hasIdIndex = false;
    m_rangeCount = 0;
    m_ranges = nullptr;
    m_referenceCount = 0;
    m_references = nullptr;
}

// The caller may free its bytes after the call, since they are copied. The old contents go first,
// so a failed load leaves the object empty rather than as it was, and bytes must not point into
// the data held here.
bool TimeActData::Load(const void* bytes, zk_uint32 size) {
    Unload();
    if (m_allocator == nullptr || (bytes == nullptr && size != 0)) return false;
    // An empty input still gets a one-byte block; Parse then refuses it for being shorter than the
    // header.
    m_data = static_cast<zk_uint8*>(m_allocator->AllocateAligned(size != 0 ? size : 1, 16));
    if (m_data == nullptr) return false;
    if (size != 0) std::memcpy(m_data, bytes, size);
    m_size = size;
    if (!Parse()) {
        Unload();
        return false;
    }
    return true;
}

// Hands out the next piece of the record block, starting at a multiple of 16: with 20 bytes used,
// the piece starts at 32. There is no bounds check, so each Take in Parse must be covered by the
// sum that sets m_recordsSize.
void* TimeActData::Take(zk_size_t size) {
    const zk_size_t at = (m_recordsUsed + 15) & ~zk_size_t(15);
    m_recordsUsed = at + size;
    return m_records + at;
}

// Works in two passes: the first checks and counts, the second builds. Nothing is allocated for
// records until the checks have passed, and on false Load clears whatever was set.
bool TimeActData::Parse() {
    using namespace TimeActDataFormat;
    const Image image{m_data, m_size};
    if (m_size < kHeaderSize) return false;
    const zk_uint32 setCount = image.U32(0x14);
    const zk_uint32 setsOffset = image.U32(0x18);
    if (!image.ArrayFits(setsOffset, setCount, kSetSize)) return false;
    if (setCount == 0) return true;  // loads; every lookup answers null
    Counts counts;
    counts.budget = m_size;
    if (!CheckFirstSet(image, setsOffset, &counts)) return false;
    for (zk_uint32 s = 1; s < setCount; ++s) {
        if (!CheckLaterSet(image, setsOffset + s * kSetSize)) return false;
    }

    // The claim budget bounds every count by the file size, so these sums cannot overflow.
    // Take starts every array on a 16-byte boundary: one array of animations, references and
    // ranges, an event and a track array per animation and an entry array per track, each of
    // which may waste up to 15 bytes before it.
    const zk_size_t pad = 16 * (3 + 2 * counts.animations + counts.tracks);
    m_recordsSize = counts.animations * sizeof(TimeActAnimationRecord) + counts.events * sizeof(TimeActEventRecord) +
                    counts.tracks * sizeof(TimeActTrackRecord) + counts.trackEntries * sizeof(const TimeActEventRecord*) +
                    counts.ranges * sizeof(Range) + counts.references * sizeof(const TimeActAnimationRecord*) + pad;
    m_records = static_cast<zk_uint8*>(m_allocator->AllocateAligned(m_recordsSize, 16));
    if (m_records == nullptr) return false;
    m_recordsUsed = 0;

    const zk_uint32 set = setsOffset;
    const zk_uint32 referenceCount = image.U32(set + 0x04);
    const zk_uint32 referencesOffset = image.U32(set + 0x08);
    const zk_uint32 idIndex = image.U32(set + 0x0C);
    const zk_uint32 animationCount = image.U32(set + 0x14);
    const zk_uint32 animationsOffset = image.U32(set + 0x18);

    auto* animations = static_cast<TimeActAnimationRecord*>(Take(animationCount * sizeof(TimeActAnimationRecord)));
    for (zk_uint32 a = 0; a < animationCount; ++a) {
        const zk_uint32 at = animationsOffset + a * kAnimationSize;
        // The block is raw memory, so each record is constructed in place before its fields are
        // set.
        TimeActAnimationRecord& animation = *new (&animations[a]) TimeActAnimationRecord();
        const zk_uint32 eventCount = image.U32(at + 0x00);
        const zk_uint32 eventsOffset = image.U32(at + 0x04);
        const zk_uint32 trackCount = image.U32(at + 0x08);
        const zk_uint32 tracksOffset = image.U32(at + 0x0C);
        const zk_uint32 timing = image.U32(at + 0x18);
        // Events are built before the tracks because track entries become pointers into this
        // array.
        auto* events = static_cast<TimeActEventRecord*>(Take(eventCount * sizeof(TimeActEventRecord)));
        for (zk_uint32 e = 0; e < eventCount; ++e) {
            const zk_uint32 record = eventsOffset + e * kEventSize;
            TimeActEventRecord& event = *new (&events[e]) TimeActEventRecord();
            const zk_uint32 start = image.U32(record + 0);
            const zk_uint32 end = image.U32(record + 4);
            const zk_uint32 body = image.U32(record + 8);
            event.start = start != 0 ? image.F32(start) : 0.0f;
            event.end = end != 0 ? image.F32(end) : 0.0f;
            event.body = body != 0 ? m_data + body : nullptr;
            event.type = body != 0 ? image.I32(body) : -1;
            const zk_uint32 parameters = body != 0 ? image.U32(body + 4) : 0;
            event.parameters = parameters != 0 ? m_data + parameters : nullptr;
            // The file gives no length for the parameters, so this is the distance to the end of
            // the file, an upper bound. In a file of 4096 bytes, parameters at 4000 report 96.
            event.parameterBytes = parameters != 0 ? m_size - parameters : 0;
        }
        auto* tracks = static_cast<TimeActTrackRecord*>(Take(trackCount * sizeof(TimeActTrackRecord)));
        for (zk_uint32 t = 0; t < trackCount; ++t) {
            const zk_uint32 record = tracksOffset + t * kTrackSize;
            TimeActTrackRecord& track = *new (&tracks[t]) TimeActTrackRecord();
            track.eventCount = image.U32(record + 0);
            const zk_uint32 entriesOffset = image.U32(record + 4);
            const zk_uint32 header = image.U32(record + 8);
            auto** entries = static_cast<const TimeActEventRecord**>(Take(track.eventCount * sizeof(const TimeActEventRecord*)));
            for (zk_uint32 k = 0; k < track.eventCount; ++k) {
                const zk_uint32 event = image.U32(entriesOffset + 4 * k);
                // CheckAnimation has proved that a non-zero entry names an event here, so the
                // index cannot be -1.
                entries[k] = event != 0 ? &events[Image::IndexIn(event, eventsOffset, eventCount, kEventSize)] : nullptr;
            }
            track.events = entries;
            track.type = header != 0 ? image.I32(header) : -1;
            const zk_uint32 data = header != 0 ? image.U32(header + 4) : 0;
            track.data = data != 0 ? m_data + data : nullptr;
            // As with event parameters, this counts up to the end of the file.
            track.dataBytes = data != 0 ? m_size - data : 0;
        }
        animation.eventCount = eventCount;
        animation.events = events;
        animation.trackCount = trackCount;
        animation.tracks = tracks;
        const zk_uint32 timingRecord = timing != 0 ? image.U32(timing + 4) : 0;
        animation.hasTiming = timingRecord != 0;
        // The rate is a single signed byte, so a value above 127 in the file reads as negative.
        animation.frameRate = timingRecord != 0 ? static_cast<zk_int8>(m_data[timingRecord + 5]) : 0;
        animation.frameCount = timingRecord != 0 ? image.I32(timingRecord + 8) : 0;
    }

    auto** references = static_cast<const TimeActAnimationRecord**>(Take(referenceCount * sizeof(const TimeActAnimationRecord*)));
    for (zk_uint32 r = 0; r < referenceCount; ++r) {
        const zk_uint32 animation = image.U32(referencesOffset + r * kReferenceSize + 4);
        // The order of the file is kept, empty slots included, because the id ranges address
        // references by position.
        references[r] = animation != 0 ? &animations[Image::IndexIn(animation, animationsOffset, animationCount, kAnimationSize)] : nullptr;
    }
    m_references = references;
    m_referenceCount = referenceCount;

    m_hasIdIndex = idIndex != 0;
    if (m_hasIdIndex) {
        m_rangeCount = image.U32(idIndex);
        const zk_uint32 rangesOffset = image.U32(idIndex + 4);
        auto* ranges = static_cast<Range*>(Take(m_rangeCount * sizeof(Range)));
        for (zk_uint32 r = 0; r < m_rangeCount; ++r) {
            const zk_uint32 record = rangesOffset + r * kRangeSize;
            Range& range = ranges[r];
            range.firstId = image.U32(record + 0);
            range.lastId = image.U32(record + 4);
            // A range with first above last was let through without a check of its reference
            // offset, so the offset is not resolved. The 0 is never used, as no id can fall in
            // such a range.
            const zk_int64 index = range.firstId <= range.lastId
                                       ? Image::IndexIn(image.U32(record + 8), referencesOffset, referenceCount, kReferenceSize)
                                       : 0;
            range.firstReference = static_cast<zk_uint32>(index);
        }
        m_ranges = ranges;
    }
    return true;
}

// Ranges are searched in file order and the first that holds the id wins. The result is null for
// an unknown id and also for an id whose reference is empty; otherwise it is valid until the next
// Load or Unload.
const TimeActAnimationRecord* TimeActData::FindAnimation(zk_int32 id) const {
    if (m_data == nullptr || !m_hasIdIndex) return nullptr;
    // Ids compare as unsigned, so -1 is looked up as 0xFFFFFFFF.
    const zk_uint32 key = static_cast<zk_uint32>(id);
    for (zk_uint32 r = 0; r < m_rangeCount; ++r) {
        const Range& range = m_ranges[r];
        // With ids 100 to 104 starting at reference 3, id 102 gives reference 3 + 2 = 5.
        if (range.firstId <= key && key <= range.lastId) return m_references[range.firstReference + (key - range.firstId)];
    }
    return nullptr;
}

zk_uint32 TimeActData::GetTrackCount(const TimeActAnimationRecord* animation) {
    return animation != nullptr ? animation->trackCount : 0;
}

const TimeActTrackRecord* TimeActData::GetTrack(const TimeActAnimationRecord* animation, zk_uint32 index) {
    // The unsigned index makes one comparison enough for the range check.
    if (animation == nullptr || index >= animation->trackCount) return nullptr;
    return &animation->tracks[index];
}

// Start with index 0 and call again with the same iterator until it returns null. Each call
// resumes after the event it last reported. The end resets only the index; the other fields keep
// the last event's values.
TimeActEventIterator* TimeActData::NextEventInRange(const TimeActTrackRecord* track, float from, float to,
                                                    TimeActEventIterator* it) {
    if (track == nullptr || it == nullptr) return nullptr;
    for (zk_uint32 i = it->index; i < track->eventCount; ++i) {
        const TimeActEventRecord* event = track->events[i];
        const float start = GetEventStart(event);
        const float end = GetEventEnd(event);
        // The step must pass the start and begin before the end. An event from 1.0 to 2.0 is
        // missed by 0.5 to 1.0 and by 2.0 to 2.5, but found by 1.0 to 1.5. A step of no length at
        // 1.5 finds it too.
        if (!(to > start && end > from)) continue;
        const bool moving = from != to;
        // Steps that join end to end report each edge once. For an event from 1.0 to 2.0, the step
        // 0.9 to 1.0 misses it and 1.0 to 1.1 enters it; 1.9 to 2.0 leaves it and 2.0 to 2.1 no
        // longer finds it.
        it->entered = moving && (start >= from || (start == 0.0f && from == 0.0f));
        it->left = moving && to >= end;
        TimeActDataFormat::Describe(it, event, track);
        it->from = from;
        it->to = to;
        it->index = i + 1;
        return it;
    }
    it->index = 0;
    return nullptr;
}

// Walks every entry of every track in order, without regard to time. Position is trackIndex plus
// index, both 0 at the start. The other walk uses index as well, so an iterator must finish one
// walk before it serves the other.
TimeActEventIterator* TimeActData::NextEvent(const TimeActAnimationRecord* animation, TimeActEventIterator* it) {
    if (animation == nullptr || it == nullptr) return nullptr;
    while (it->trackIndex < animation->trackCount) {
        const TimeActTrackRecord* track = &animation->tracks[it->trackIndex];
        if (it->index < track->eventCount) {
            // Empty entries are reported too, with a null event and type -1. The times and the
            // entered and left marks are not written by this walk.
            TimeActDataFormat::Describe(it, track->events[it->index++], track);
            return it;
        }
        ++it->trackIndex;
        // Without this reset the next track would be entered at the old position and lose its
        // first events. Tracks with no entries are passed over by the same loop.
        it->index = 0;
    }
    // Back to the start, so the same iterator can walk again.
    it->trackIndex = 0;
    it->index = 0;
    return nullptr;
}

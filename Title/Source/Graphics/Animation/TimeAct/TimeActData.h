// One loaded TimeAct (".tae") file: for each animation id its tracks, each track a list of timed
// events with a type and a parameter block. Load copies the bytes and checks every offset, count
// and record the lookups follow against the copy before accepting it, so a bad file is refused
// instead of being followed outside its block; the copy is never rewritten. What the queries hand
// out (animation, track and event records) points into storage this object owns and stays valid
// until the next Load or Unload. Only the first set is looked up, so only its animations are
// walked; the event, track and entry arrays they claim, counted once per claim, may add up to at
// most the file size (animations may share arrays, but not so much that the walk outgrows the
// file), and later sets cost O(1) each. Load's work and the records it builds are O(size);
// FindAnimation is O(ranges).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct TimeActTrackRecord;
struct TimeActAnimationRecord;

// One event of an animation, its times already read from the file.
struct TimeActEventRecord {
    float start;
    float end;
    // Null when the event has no body: its type then reads -1.
    const zk_uint8* body;
    zk_int32 type;
    // The parameter block (its layout is the event type's), null when none; the bytes from it to
    // the end of the file are all that may be read.
    const zk_uint8* parameters;
    zk_uint32 parameterBytes;
};

// One track of an animation: its type and data (from the track header) and its events.
struct TimeActTrackRecord {
    zk_int32 type;  // -1 when the track has no header
    const zk_uint8* data;
    zk_uint32 dataBytes;
    zk_uint32 eventCount;
    // Each entry is an event of the same animation, or null for an empty entry.
    const TimeActEventRecord* const* events;
};

// One animation: its events, tracks and timing.
struct TimeActAnimationRecord {
    zk_uint32 eventCount;
    const TimeActEventRecord* events;
    zk_uint32 trackCount;
    const TimeActTrackRecord* tracks;
    // From the timing block: frames per second and length in frames; hasTiming is false when the
    // record has no timing block.
    bool hasTiming;
    zk_int8 frameRate;
    zk_int32 frameCount;
};

// The state of an event walk. A fresh iterator (index 0) starts at the first event; after each
// match the fields describe it.
struct TimeActEventIterator {
    zk_uint32 index = 0;
    zk_uint32 trackIndex = 0;  // NextEvent only
    zk_int32 type = -1;
    const zk_uint8* parameters = nullptr;
    zk_uint32 parameterBytes = 0;
    float from = 0.0f;
    float to = 0.0f;
    bool entered = false;
    bool left = false;
    const TimeActEventRecord* event = nullptr;
    const TimeActTrackRecord* track = nullptr;
};

class TimeActData {
public:
    explicit TimeActData(ZKKR::ZKAllocator* allocator);
    virtual ~TimeActData();
    TimeActData(const TimeActData&) = delete;
    TimeActData& operator=(const TimeActData&) = delete;

    // Frees any previous data, copies the bytes and reads their records. False, with no data held,
    // when the storage cannot be had or the file is malformed (an offset, count or record outside
    // the file, an event list entry that is not an event of its animation, an id range whose
    // references run past the reference list, first-set animations claiming more array bytes than
    // the file holds).
    bool Load(const void* bytes, zk_uint32 size);
    void Unload();
    bool IsLoaded() const { return m_data != nullptr; }
    const zk_uint8* GetData() const { return m_data; }
    zk_uint32 GetSize() const { return m_size; }

    // The animation record of an id in the first set, or null (no data, no set, no id index, no
    // range holding the id, or a reference without an animation record).
    const TimeActAnimationRecord* FindAnimation(zk_int32 id) const;

    static zk_uint32 GetTrackCount(const TimeActAnimationRecord* animation);
    static const TimeActTrackRecord* GetTrack(const TimeActAnimationRecord* animation, zk_uint32 index);
    // The next event of the track, from the iterator's position, that overlaps the step (from, to):
    // to > start and end > from, or with from = to an event with start < t < end. Null (and the
    // iterator reset) when none is left.
    static TimeActEventIterator* NextEventInRange(const TimeActTrackRecord* track, float from, float to,
                                                  TimeActEventIterator* it);
    // Every event of every track in order, regardless of time; null at the end (iterator reset).
    static TimeActEventIterator* NextEvent(const TimeActAnimationRecord* animation, TimeActEventIterator* it);
    static float GetEventStart(const TimeActEventRecord* event) { return event != nullptr ? event->start : 0.0f; }
    static float GetEventEnd(const TimeActEventRecord* event) { return event != nullptr ? event->end : 0.0f; }

private:
    struct Range {
        zk_uint32 firstId;
        zk_uint32 lastId;
        zk_uint32 firstReference;  // index into the references
    };
    bool Parse();
    void* Take(zk_size_t size);

    ZKKR::ZKAllocator* m_allocator;
    zk_uint8* m_data;
    zk_uint32 m_size;
    // One block for the parsed records of the first set, carved by Take.
    zk_uint8* m_records;
    zk_size_t m_recordsSize;
    zk_size_t m_recordsUsed;
    bool m_hasIdIndex;
    zk_uint32 m_rangeCount;
    const Range* m_ranges;
    zk_uint32 m_referenceCount;
    // One per reference: its animation record or null.
    const TimeActAnimationRecord* const* m_references;
};

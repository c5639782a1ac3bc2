// The action of a state: what a map object does while it is in that state, as a list of
// fixed-size records (a 32-bit kind and up to six 32-bit payload words), and the maker that an
// object's BuildAction appends them to.
//
// Records of the same kind may repeat: the passes that expect one record of a kind (animation,
// pose, fade out, protection, push, bullet, minimum duration, touch, fade in, location) take the
// first; effects, sounds and key guides are taken in order. An action is plain data once made;
// appending is amortised O(1), look-ups are linear over the few records an action holds.
//
// The end and abort passes (what leaving a state undoes on the object) live here because they
// need nothing but the action and the next one; the running passes are StateActActionContext's.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"

class IStateActEntity;

struct StateActActionRecord {
    enum Kind : zk_uint32 {
        kAnimation = 0,
        kPose = 1,
        kEffect = 2,
        kFadeOut = 3,
        kProtection = 4,
        kPush = 5,
        kBullet = 6,
        kMinimumDuration = 7,
        kSound = 8,
        kTouch = 9,
        kFadeIn = 10,
        kLocation = 11,
        kKeyGuide = 12,
    };
    static constexpr zk_int32 kWordCount = 6;

    zk_uint32 kind = 0;
    zk_uint32 words[kWordCount] = {0, 0, 0, 0, 0, 0};

    zk_int32 Int(zk_int32 i) const { return static_cast<zk_int32>(words[i]); }
    zk_float32 Float(zk_int32 i) const;
    void SetFloat(zk_int32 i, zk_float32 value);
};

// Typed views of the records; each reads the words of one kind.
namespace StateActRecords {

// Animation: id (word 0); mode word (word 1): bit 0 loop, bits 1-2 start mode (0 from the start,
// 1 from the end, 2 continue, 3 random frame), bits 3-16 lowest and 17-30 highest random frame;
// play value (word 2).
struct Animation {
    static constexpr zk_uint32 kStartFromStart = 0;
    static constexpr zk_uint32 kStartFromEnd = 1;
    static constexpr zk_uint32 kStartContinue = 2;
    static constexpr zk_uint32 kStartRandom = 3;
    static constexpr zk_uint32 kFrameMask = 0x3FFF;

    zk_int32 id = -1;
    bool loop = false;
    zk_uint32 startMode = 0;
    zk_uint32 lowestFrame = 0;
    zk_uint32 highestFrame = 0;
    zk_float32 playValue = 0.0f;

    static Animation From(const StateActActionRecord& record);
    static zk_uint32 ModeWord(bool loop, zk_uint32 startMode, zk_uint32 lowest, zk_uint32 highest);
};

// Effect: control half-word (bit 0 keep, bit 1 passed to the slot, bits 2-3 start variant, bits
// 4-5 stop mode, bits 6-15 target kind) and effect id in word 0; first and second dummy polygon,
// third value, start and stop value in words 1-5.
struct Effect {
    zk_uint16 control = 0;
    zk_int16 id = 0;
    zk_int32 firstDummyPolygon = 0;
    zk_int32 secondDummyPolygon = 0;
    zk_int32 thirdValue = 0;
    zk_float32 startValue = 0.0f;
    zk_float32 stopValue = 0.0f;

    bool IsKeep() const { return (control & 1u) != 0; }
    bool Bit1() const { return (control & 2u) != 0; }
    zk_int32 StartVariant() const { return (control >> 2) & 3; }
    zk_int32 StopMode() const { return (control >> 4) & 3; }
    zk_int32 TargetKind() const { return (control >> 6) & 0x3FF; }
    static zk_uint16 Control(bool keep, bool bit1, zk_uint32 startVariant, zk_uint32 stopMode, zk_uint32 targetKind);
    static Effect From(const StateActActionRecord& record);
};

// Fade out or in: per-channel flag (word 0, low byte); four durations in seconds (words 1-4),
// negative for a channel the fade leaves alone.
struct Fade {
    bool perChannel = false;
    zk_float32 durations[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    static Fade From(const StateActActionRecord& record);
};

// Push: strength, three coordinates (f32, words 0-3), point mode (word 4).
struct Push {
    zk_float32 strength = 0.0f;
    zk_float32 x = 0.0f;
    zk_float32 y = 0.0f;
    zk_float32 z = 0.0f;
    zk_int32 pointMode = 0;
    static Push From(const StateActActionRecord& record);
};

// Bullet: two values (words 0-1), keep (word 2, low byte).
struct Bullet {
    zk_int32 first = 0;
    zk_int32 second = 0;
    bool keep = false;
    static Bullet From(const StateActActionRecord& record);
};

// Sound: position kind (byte 0: 0 object origin, 1 model centre, 2 dummy polygon), keep (byte 1),
// sound id (bytes 2-3) of word 0; dummy polygon (word 1).
struct Sound {
    zk_int32 positionKind = 0;
    bool keep = false;
    zk_uint16 soundId = 0;
    zk_int32 dummyPolygon = 0;
    static Sound From(const StateActActionRecord& record);
};

// Location: flags word (bits 0-3 shape, 4-5 trigger mode, 6-13 the state to request); position as
// three s16 in 1/32 units from the current map block's origin and the angle as s16 (value / 32767
// * pi), packed two to a word (words 1-2); three sizes (f32, words 3-5).
struct Location {
    zk_int32 shape = 0;
    zk_int32 triggerMode = 0;
    zk_uint8 state = 0;
    zk_int16 offsets[3] = {0, 0, 0};
    zk_int16 angle = 0;
    zk_float32 sizes[3] = {0.0f, 0.0f, 0.0f};

    static zk_uint32 Flags(zk_uint32 shape, zk_uint32 triggerMode, zk_uint32 state);
    static Location From(const StateActActionRecord& record);
    // The angle in radians.
    zk_float32 AngleRadians() const;
};

}  // namespace StateActRecords

class StateActAction : public ZKUT::ZKNonCopyable {
public:
    // Room for capacity records on the allocator.
    StateActAction(ZKKR::ZKAllocator* allocator, zk_uint32 capacity);
    virtual ~StateActAction();

    // False when the allocator gives no memory; the action is unchanged then.
    bool Append(const StateActActionRecord& record);
    zk_size_t GetCount() const { return m_records.size(); }
    const StateActActionRecord& GetRecord(zk_size_t index) const { return m_records[index]; }
    // The first record of the kind, or null.
    const StateActActionRecord* FindFirst(zk_uint32 kind) const;
    bool Has(zk_uint32 kind) const { return FindFirst(kind) != nullptr; }

    // An effect record with the effect id and first dummy polygon.
    bool HasEffect(zk_int16 id, zk_int32 firstDummyPolygon) const;
    // The first bullet record has the two values.
    bool HasBullet(zk_int32 first, zk_int32 second) const;
    bool HasSound(zk_uint16 soundId) const;

    // The end pass, on leaving the state for one whose action is next (may be null): keep effects,
    // the keep bullet and keep sounds that the next action does not carry on are stopped; opacity,
    // colour channels and protection go back to normal; location and key guides are released.
    void End(IStateActEntity& entity, const StateActAction* next) const;
    // Undoes what the action keeps on the object without comparing with a next action (the abort
    // of an action that no context runs): keep effects, bullet and sounds stop, location and key
    // guides are released.
    void Abort(IStateActEntity& entity) const;

private:
    ZKUT::PODVector<StateActActionRecord> m_records;
};

class StateActActionMaker {
public:
    explicit StateActActionMaker(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    // Destroys an action that was never taken.
    virtual ~StateActActionMaker();
    StateActActionMaker(const StateActActionMaker&) = delete;
    StateActActionMaker& operator=(const StateActActionMaker&) = delete;

    // Creates the action with room for count records (an action already begun stays); false
    // without memory.
    bool Begin(zk_uint32 count);
    bool HasAction() const { return m_action != nullptr; }

    static constexpr zk_uint32 kDefaultCount = 5;

    // Every append begins the action (with room for five records) when none is begun yet, and
    // answers false without memory.
    // Animation: the mode word's loop bit and start mode (bits 0-2) are kept.
    bool AppendAnimation(zk_int32 animationId, zk_uint32 mode, zk_float32 playValue);
    // Animation from a random frame between lowest and highest (14 bits each).
    bool AppendRandomAnimation(zk_int32 animationId, bool loop, zk_uint32 lowest, zk_uint32 highest,
                               zk_float32 playValue);
    bool AppendPose(zk_int32 mode, zk_int32 value);
    bool AppendEffect(zk_uint16 control, zk_int16 id, zk_int32 firstDummyPolygon, zk_int32 secondDummyPolygon,
                      zk_int32 thirdValue, zk_float32 startValue, zk_float32 stopValue);
    // One duration for all four channels (per-channel flag 0), or four (flag 1).
    bool AppendFadeOut(zk_float32 duration);
    bool AppendFadeOut(const zk_float32 (&durations)[4]);
    bool AppendFadeIn(zk_float32 duration);
    bool AppendFadeIn(const zk_float32 (&durations)[4]);
    bool AppendProtection();
    bool AppendPush(zk_float32 strength, zk_float32 x, zk_float32 y, zk_float32 z, zk_int32 pointMode);
    bool AppendBullet(zk_int32 first, zk_int32 second, bool keep);
    bool AppendMinimumDuration(zk_float32 seconds);
    bool AppendSound(zk_int32 positionKind, bool keep, zk_uint16 soundId, zk_int32 dummyPolygon);
    bool AppendTouch();
    // Position offsets in 1/32 units from the block origin, angle as value / 32767 * pi.
    bool AppendLocation(zk_uint32 flags, const zk_int16 (&offsets)[3], zk_int16 angle, const zk_float32 (&sizes)[3]);
    bool AppendKeyGuide(zk_int32 id, zk_int32 value);

    // Hands the action over (null when none was begun) and forgets it.
    StateActAction* Take();

private:
    bool AppendRecord(const StateActActionRecord& record);
    bool AppendFade(zk_uint32 kind, bool perChannel, const zk_float32 (&durations)[4]);

    ZKKR::ZKAllocator* m_allocator;
    StateActAction* m_action = nullptr;
};

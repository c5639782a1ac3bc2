// The map objects' TimeAct tracks: what the events of an animation's TimeAct do to the object
// while it plays (effects, sounds, bullets, attack hits, rumble, AI noise, gimmick animation
// speed, model fades and snap records). Each keeps the component or entity it works on and
// reaches the layers behind it through MapTimeActServices. An event whose parameter block is too
// short for its layout is ignored. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActTrack.h"

class GameEntity;
class MapBulletSlotComponent;
class MapObjExtraComponent;
class MapObjGimmickComponent;
class MapSfxSlotComponent;
class MapSoundComponent;

// Track type 300: event 301 posts an AI noise at the entity.
class MapTimeActTrackAi : public TimeActTrack {
public:
    static constexpr zk_int32 kTrackType = 300;
    MapTimeActTrackAi(const TimeActTrackRecord* track, GameEntity* entity) : TimeActTrack(track), m_entity(entity) {}
    void OnEvent(const TimeActEventInfo& info) override;

private:
    GameEntity* m_entity;
};

// Track type 1500: event 1502 starts a rumble at the entity. The camera events 1500, 1501 and
// 1503 would hand back a camera request the map track never holds.
class MapTimeActTrackCamera : public TimeActTrack {
public:
    static constexpr zk_int32 kTrackType = 1500;
    MapTimeActTrackCamera(const TimeActTrackRecord* track, GameEntity* entity)
        : TimeActTrack(track), m_entity(entity) {}
    void OnEvent(const TimeActEventInfo& info) override;

private:
    GameEntity* m_entity;
    zk_uint32 m_cameraRequest = 0;
};

// Track type 503000: flag bit 4 (503001), model fades (503002), rumble at a dummy polygon
// (503003) and snap record entries (503004).
class MapTimeActTrackExtra : public TimeActTrack {
public:
    static constexpr zk_int32 kTrackType = 503000;
    static constexpr zk_uint32 kEventFlagBit = 1u << 4;
    MapTimeActTrackExtra(const TimeActTrackRecord* track, MapObjExtraComponent* extra)
        : TimeActTrack(track), m_extra(extra) {}
    void OnEvent(const TimeActEventInfo& info) override;

private:
    MapObjExtraComponent* m_extra;
    zk_float32 m_savedFade = 0.0f;
};

// Track type 1100: attack hits at the model's dummy polygons 100 while events 2200 and 2202 run.
class MapTimeActTrackDamage : public TimeActTrack {
public:
    static constexpr zk_int32 kTrackType = 1100;
    static constexpr zk_int32 kHitSlots = 16;
    static constexpr zk_int32 kDummyPoly = 100;
    struct HitSlot {
        zk_uint32 hit = 0;  // 0: none
        zk_int32 word = -1;
    };
    MapTimeActTrackDamage(const TimeActTrackRecord* track, MapObjGimmickComponent* gimmick)
        : TimeActTrack(track), m_gimmick(gimmick) {}
    // Ends every held hit.
    ~MapTimeActTrackDamage() override;
    void OnEvent(const TimeActEventInfo& info) override;
    const HitSlot& GetSlot(zk_int32 index) const { return m_slots[index]; }

private:
    void Begin(zk_int32 attackId);
    void EndAll();

    MapObjGimmickComponent* m_gimmick;
    HitSlot m_slots[kHitSlots];
};

// Track type 500000: the gimmick's state-act animation and its speed ramps and limits.
class MapTimeActTrackGimmick : public TimeActTrack {
public:
    static constexpr zk_int32 kTrackType = 500000;
    MapTimeActTrackGimmick(const TimeActTrackRecord* track, MapObjGimmickComponent* gimmick)
        : TimeActTrack(track), m_gimmick(gimmick) {}
    void OnEvent(const TimeActEventInfo& info) override;

private:
    MapObjGimmickComponent* m_gimmick;
};

// Track type 502000: plays a sound (502000) and ramps its parameter (502001).
class MapTimeActTrackSound : public TimeActTrack {
public:
    static constexpr zk_int32 kTrackType = 502000;
    enum State : zk_int32 { kIdle = 0, kPlaying = 1, kRamping = 2 };
    // The last emitter serial before the count starts again at 0.
    static constexpr zk_uint16 kLastSerial = 32766;

    MapTimeActTrackSound(const TimeActTrackRecord* track, MapSoundComponent* sound)
        : TimeActTrack(track), m_sound(sound) {}
    // As BeginFrame, and a kept sound stops too.
    ~MapTimeActTrackSound() override;
    // A playing sound that is to stop at its event's end stops now unless kept; a ramp resets
    // the parameter to 0.
    void BeginFrame() override;
    void OnEvent(const TimeActEventInfo& info) override;

    // The next serial of the counter all sound tracks share.
    static zk_uint16 TakeEmitterSerial();

    zk_int32 GetState() const { return m_state; }
    zk_uint32 GetPlaying() const { return m_playing; }
    zk_uint32 GetEmitter() const { return m_emitter; }
    bool IsKept() const { return m_kept; }

private:
    void Play(const TimeActEventInfo& info);
    void Ramp(const TimeActEventInfo& info);

    MapSoundComponent* m_sound;
    zk_uint32 m_playing = 0;
    zk_uint32 m_emitter = 0;
    bool m_stopAtEnd = true;
    bool m_kept = false;
    zk_int32 m_state = kIdle;
};

// Track type 2100: effects on the object's effect slots (2100 create, 2101 delete, 2104 a kept
// effect, once per frame).
class MapTimeActTrackSfx : public TimeActTrack {
public:
    static constexpr zk_int32 kTrackType = 2100;
    MapTimeActTrackSfx(const TimeActTrackRecord* track, MapSfxSlotComponent* sfx) : TimeActTrack(track), m_sfx(sfx) {}
    void BeginFrame() override { m_done = false; }
    void OnEvent(const TimeActEventInfo& info) override;

private:
    MapSfxSlotComponent* m_sfx;
    bool m_done = false;
};

// Track type 1150: bullets fired by objects (entity kinds 1 and 5).
class MapTimeActTrackBullet : public TimeActTrack {
public:
    static constexpr zk_int32 kTrackType = 1150;
    static constexpr zk_int32 kFireMode = 3;
    MapTimeActTrackBullet(const TimeActTrackRecord* track, MapBulletSlotComponent* bullets)
        : TimeActTrack(track), m_bullets(bullets) {}
    void OnEvent(const TimeActEventInfo& info) override;

private:
    MapBulletSlotComponent* m_bullets;
};

/*
 * Carries out the TimeAct events of a map object. Each track's OnEvent picks the action by event
 * type, checks that the parameter block is long enough, reads it at fixed offsets and calls the
 * installed MapTimeActServices, so no track reaches the sound, damage or effect layers itself. The
 * entered and left flags of the event info mark its first and last step; one-shot actions run on
 * entered alone. The damage and sound tracks hold handles between steps and give them back in
 * their destructors, while the fade and effect tracks keep only a small value or flag.
 */
#include "Title/Source/Game/Map/Animation/MapTimeActTracks.h"

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Object/MapBulletSlotComponent.h"
#include "Title/Source/Game/Map/Object/MapObjSupportComponents.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Animation/MapTimeActServices.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"

namespace MapTimeActTracks {

// Event parameter blocks: fixed layouts read at byte offsets, bounded by what the file holds.
bool Fits(const TimeActEventInfo& info, zk_uint32 bytes) {
    // The count runs from the start of the block to the end of the last field read: a one-byte
    // field at offset 8 needs 9.
    return info.parameters != nullptr && info.parameterBytes >= bytes;
}

// Makes no bounds check, so Fits must have passed for offset plus the size of T. The copy through
// memcpy allows fields at unaligned offsets.
template <class T>
T Read(const TimeActEventInfo& info, zk_uint32 offset) {
    T value;
    std::memcpy(&value, info.parameters + offset, sizeof(T));
    return value;
}

// The low 16 bits of a parameter word, as the signed slot or dummy-polygon number they carry.
zk_int32 Low16(zk_int32 word) { return static_cast<zk_int16>(static_cast<zk_uint16>(word & 0xFFFF)); }

// How far the step has come through the event, capped at 1 (an event without length is done).
zk_float32 Progress(const TimeActEventInfo& info) {
    // With start 2, end 4 and to 3 the result is 1 / 2 = 0.5; with to at 5 it is 1.5, capped to 1.
    // There is no lower cap.
    const zk_float32 length = info.end - info.start;
    if (!(length > 0.0f)) return 1.0f;
    const zk_float32 t = (info.to - info.start) / length;
    return t < 1.0f ? t : 1.0f;
}

// The translation is the fourth row of the world matrix.
Vector4 EntityPosition(const GameEntity* entity) {
    Matrix44 world;
    GetEntityWorldMatrix(&world, entity);
    return world.row[3];
}

// A null entity fails the cast and answers false, so callers need no null test of their own.
bool IsObjectKind(const GameEntity* entity) {
    const MapEntity* map = dynamic_cast<const MapEntity*>(entity);
    return map != nullptr && (map->GetKind() == MapEntity::kKindObject || map->GetKind() == MapEntity::kKindPrefabPart);
}

// The shared emitter serial.
zk_uint16& NextSerial() {
    // One counter for all sound tracks, handed out by reference so that TakeEmitterSerial can
    // advance it in place.
    static zk_uint16 serial = 0;
    return serial;
}

}  // namespace MapTimeActTracks

// ---- AI noise

void MapTimeActTrackAi::OnEvent(const TimeActEventInfo& info) {
    using namespace MapTimeActTracks;
    // Posted on the entering step only, so a long event makes one noise. The block holds the sound
    // type, then the range value.
    if (info.type != 301 || !info.entered || !Fits(info, 8)) return;
    GetMapTimeActServices()->PostAiSound(EntityPosition(m_entity), Read<zk_int32>(info, 0), Read<zk_float32>(info, 4));
}

// ---- Camera

void MapTimeActTrackCamera::OnEvent(const TimeActEventInfo& info) {
    using namespace MapTimeActTracks;
    // The rumble is requested once, on entry, and its duration is the event's own length rather
    // than a parameter.
    if (info.type != 1502 || !info.entered || !Fits(info, 12)) return;
    GetMapTimeActServices()->RequestRumble(Read<zk_int32>(info, 0), info.end - info.start, EntityPosition(m_entity),
                                           Read<zk_float32>(info, 4), Read<zk_float32>(info, 8), 2);
}

// ---- Extra

void MapTimeActTrackExtra::OnEvent(const TimeActEventInfo& info) {
    using namespace MapTimeActTracks;
    MapTimeActServices* services = GetMapTimeActServices();
    GameEntity* entity = m_extra != nullptr ? m_extra->GetOwner() : nullptr;
    switch (info.type) {
    case 503001:
        // The bit is only set here; leaving the event does not clear it.
        if (info.entered && m_extra != nullptr) m_extra->SetFlagBits(static_cast<zk_uint16>(kEventFlagBit));
        return;
    case 503002: {
        if (!Fits(info, 4)) return;
        zk_float32 current = 0.0f;
        if (!services->GetModelFade(entity, &current)) return;
        // The fade always starts from the opacity held at entry. Blending from the current value
        // instead would compound each step's change and bend the ramp.
        if (info.entered) m_savedFade = current;
        // A parameter of 0 fades in to 1, any other value fades out to 0. From a saved 0.8 towards
        // 0, half way through gives 0.8 + (0 - 0.8) * 0.5 = 0.4.
        const zk_float32 target = Read<zk_int32>(info, 0) == 0 ? 1.0f : 0.0f;
        services->SetModelFade(entity, m_savedFade + (target - m_savedFade) * Progress(info));
        return;
    }
    case 503003: {
        if (!info.entered || !Fits(info, 20)) return;
        const zk_int32 dummyPoly = Read<zk_int32>(info, 0);
        Vector4 position = EntityPosition(entity);
        // The query leaves position untouched when the model has no such polygon, so the rumble
        // falls back to the entity's own position, as it does for a negative id.
        if (dummyPoly >= 0) (void)services->GetDummyPolyPosition(entity, dummyPoly, &position);
        zk_float32 duration = Read<zk_float32>(info, 8);
        // A duration that is zero or negative stands for the length of the event.
        if (!(duration > 0.0f)) duration = info.end - info.start;
        services->RequestRumble(Read<zk_int32>(info, 4), duration, position, Read<zk_float32>(info, 12),
                                Read<zk_float32>(info, 16), 2);
        return;
    }
    case 503004:
        // Not tied to entered: the entry is updated at every step of the event.
        if (!Fits(info, 12) || m_extra == nullptr) return;
        // The entry index, then the fade-in and fade-out times in seconds.
        m_extra->UpdateSnapRecordEntry(Read<zk_int32>(info, 0), Read<zk_float32>(info, 4), Read<zk_float32>(info, 8));
        return;
    default:
        return;
    }
}

// ---- Damage

MapTimeActTrackDamage::~MapTimeActTrackDamage() { EndAll(); }

// Ends each held hit and empties its slot, so the destructor ends nothing a second time after an
// event that was left.
void MapTimeActTrackDamage::EndAll() {
    for (HitSlot& slot : m_slots) {
        if (slot.hit != 0) GetMapTimeActServices()->EndDamage(m_gimmick, slot.hit);
        slot = HitSlot();
    }
}

void MapTimeActTrackDamage::Begin(zk_int32 attackId) {
    std::vector<zk_uint32> hits;
    if (!GetMapTimeActServices()->CreateDamageAtDummyPolys(m_gimmick, attackId, kDummyPoly, 0, &hits)) return;
    if (hits.size() > static_cast<size_t>(kHitSlots)) return;
    // Slots fill from the first one. If three hits are held and two are made, the first two are
    // ended and replaced and the third stays until EndAll.
    for (size_t i = 0; i < hits.size(); ++i) {
        // A hit still held from an overlapping event would never end once its slot is reused.
        if (m_slots[i].hit != 0) GetMapTimeActServices()->EndDamage(m_gimmick, m_slots[i].hit);
        m_slots[i].hit = hits[i];
        m_slots[i].word = -1;
    }
}

void MapTimeActTrackDamage::OnEvent(const TimeActEventInfo& info) {
    using namespace MapTimeActTracks;
    if (info.type != 2200 && info.type != 2202) return;
    MapTimeActServices* services = GetMapTimeActServices();
    if (info.entered) {
        if (info.type == 2200) {
            // Type 2200 takes its attack id from the object's instance row and needs no parameter
            // block; type 2202 carries the id in its block. GetInstanceRow answers only rows of at
            // least 12 bytes, which covers the four read at offset 8.
            const zk_uint8* row = services->GetInstanceRow(m_gimmick != nullptr ? m_gimmick->GetOwner() : nullptr);
            if (row != nullptr) {
                zk_int32 attackId;
                std::memcpy(&attackId, row + 8, sizeof(attackId));
                Begin(attackId);
            }
        } else if (Fits(info, 4)) {
            Begin(Read<zk_int32>(info, 0));
        }
    }
    for (const HitSlot& slot : m_slots)
        if (slot.hit != 0) services->MoveDamageToDummyPoly(m_gimmick, slot.hit);
    // Comes last, so an event entered and left in the same step still makes its hits before they
    // are ended.
    if (info.left) EndAll();
}

// ---- Gimmick

void MapTimeActTrackGimmick::OnEvent(const TimeActEventInfo& info) {
    // These events read no parameter block. They are forwarded on every call, without regard to
    // entered or left, and the ramp receives the event's own start and end times.
    MapTimeActServices* services = GetMapTimeActServices();
    switch (info.type) {
    case 500000:
        services->GetStateActAnimation(m_gimmick);
        return;
    case 500001:
    case 500002:
        services->RampAnimationSpeed(m_gimmick, info.type == 500001 ? 1 : 0, info.start, info.end);
        return;
    case 500003:
    case 500004:
        services->SetAnimationSpeedLimit(m_gimmick, info.type == 500003 ? 0 : 1);
        return;
    default:
        return;
    }
}

// ---- Sound

zk_uint16 MapTimeActTrackSound::TakeEmitterSerial() {
    zk_uint16& next = MapTimeActTracks::NextSerial();
    const zk_uint16 taken = next;
    // The wrap is decided before adding, so the serial after kLastSerial is 0 and the counter
    // never goes beyond it.
    next = taken >= kLastSerial ? 0 : static_cast<zk_uint16>(taken + 1);
    return taken;
}

// BeginFrame first settles an open sound or ramp. It leaves a kept sound (kind 7) running, so that
// one is stopped here; a sound that is neither kept nor marked to stop at its end plays on without
// the track.
MapTimeActTrackSound::~MapTimeActTrackSound() {
    MapTimeActTrackSound::BeginFrame();
    if (m_kept && m_playing != 0) GetMapTimeActServices()->StopSound(m_sound, m_playing);
}

// Closes what earlier events left open. A playing sound marked to stop at its end is stopped
// unless it is kept, and an open ramp has its parameter set to 0. A kept sound without that mark
// stays in kPlaying, so a later step does not start it again.
void MapTimeActTrackSound::BeginFrame() {
    MapTimeActServices* services = GetMapTimeActServices();
    if (m_state == kPlaying) {
        if (m_playing != 0 && m_stopAtEnd) {
            if (!m_kept) {
                services->StopSound(m_sound, m_playing);
                m_playing = 0;
            }
            m_state = kIdle;
        } else if (!m_kept) {
            m_state = kIdle;
        }
    } else if (m_state == kRamping) {
        services->SetSoundParameter(m_sound, m_playing, 0.0f);
        m_state = kIdle;
    }
}

void MapTimeActTrackSound::OnEvent(const TimeActEventInfo& info) {
    if (info.type == 502000)
        Play(info);
    else if (info.type == 502001)
        Ramp(info);
}

void MapTimeActTrackSound::Play(const TimeActEventInfo& info) {
    using namespace MapTimeActTracks;
    // Nine bytes: the sound id at 0, the signed kind at 4, the keep-playing flag at 5, the dummy
    // polygon at 6 and the follow flag at 8. The kind must be read as signed, since -1 selects the
    // direct play below.
    if (!Fits(info, 9)) return;
    MapTimeActServices* services = GetMapTimeActServices();
    const zk_int32 soundId = Read<zk_int32>(info, 0);
    const zk_int32 kind = Read<zk_int8>(info, 4);
    const zk_uint8 keepPlaying = Read<zk_uint8>(info, 5);
    const zk_int32 dummyPoly = Read<zk_int16>(info, 6);
    const zk_uint8 follow = Read<zk_uint8>(info, 8);

    // Entering always starts anew, even when an earlier pass left the state at kPlaying. Past this
    // point kPlaying means the sound was already started, and the step only stops it or updates
    // the emitter.
    if (info.entered) m_state = kIdle;
    if (m_state == kPlaying) {
        if (m_playing != 0 && info.left && m_stopAtEnd) {
            services->StopSound(m_sound, m_playing);
            m_playing = 0;
            m_state = kIdle;
        }
        if (m_emitter != 0) services->UpdateSoundEmitter(m_sound, m_emitter);
        return;
    }

    // Cleared before the kind is examined, so only kind 7 leaves it set and the flag always
    // describes the latest start.
    m_kept = false;
    zk_uint8 emitterKeep = keepPlaying;
    // Stays 0 for a kind that no branch takes, such as 8. The state still becomes kPlaying, which
    // keeps the following steps from trying again.
    zk_uint32 played = 0;
    if (kind >= 0 && kind <= 6) {
        played = services->PlaySound(m_sound, kind, 0, dummyPoly, follow, -1);
    } else if (kind == 7) {
        played = services->PlaySound(m_sound, kind, 0, dummyPoly, follow, 0);
        m_kept = true;
        emitterKeep = 0;
    } else if (kind == 100) {
        played = services->PlaySound(m_sound, kind, soundId, dummyPoly, follow, -1);
    } else if (kind == -1) {
        played = services->PlaySoundDirect(m_sound, soundId, dummyPoly);
    }
    m_playing = played;
    // The track reuses its emitter for later sounds. While the service answers 0, each new start
    // asks again and uses up another serial.
    if (m_emitter == 0)
        m_emitter = services->CreateSoundEmitter(m_sound, TakeEmitterSerial(), dummyPoly, soundId, emitterKeep);
    m_state = kPlaying;
    m_stopAtEnd = keepPlaying == 0;
    if (m_emitter != 0) services->UpdateSoundEmitter(m_sound, m_emitter);
}

void MapTimeActTrackSound::Ramp(const TimeActEventInfo& info) {
    using namespace MapTimeActTracks;
    if (!Fits(info, 8)) return;
    MapTimeActServices* services = GetMapTimeActServices();
    const zk_float32 from = Read<zk_float32>(info, 0);
    const zk_float32 to = Read<zk_float32>(info, 4);
    const zk_float32 length = info.end - info.start;
    // Unlike Progress, this is not capped at 1, so a step that ends beyond the event goes past the
    // end value. From 0.2 to 1.0, half way gives 0.2 + 0.8 * 0.5 = 0.6.
    const zk_float32 t = length > 0.0f ? (info.to - info.start) / length : 1.0f;
    services->SetSoundParameter(m_sound, m_playing, from + (to - from) * t);
    // Entered wins over left: a ramp that does both in one step stays in kRamping, and the next
    // BeginFrame sets its parameter to 0.
    if (info.entered) {
        m_state = kRamping;
    } else if (info.left) {
        // With the sound layer ready, the leaving step replaces the interpolated value with the
        // exact end value.
        if (services->IsSoundLayerReady()) services->SetSoundParameter(m_sound, m_playing, to);
        m_state = kIdle;
    }
}

// ---- Effects

void MapTimeActTrackSfx::OnEvent(const TimeActEventInfo& info) {
    using namespace MapTimeActTracks;
    MapTimeActServices* services = GetMapTimeActServices();
    switch (info.type) {
    case 2100: {
        if (!Fits(info, 12)) return;
        const zk_int32 slotWord = Read<zk_int32>(info, 0);
        // A negative slot word makes the effect only on entry; otherwise it is requested at every
        // step. The test uses the whole word, not its low half: 0x0000FFFF is positive and
        // repeats, although Low16 turns it into slot -1.
        if (info.entered || slotWord >= 0)
            (void)services->CreateSlotSfx(m_sfx, Low16(slotWord), Read<zk_int32>(info, 4), Low16(Read<zk_int32>(info, 8)));
        return;
    }
    case 2101:
        if (info.entered && Fits(info, 4)) services->DeleteSlotSfx(m_sfx, Low16(Read<zk_int32>(info, 0)));
        return;
    case 2104: {
        if (m_done || !Fits(info, 16)) return;
        // The effect-slot component keeps no list of kept effects, so the effect is requested
        // once per frame.
        const zk_int32 slot = Low16(Read<zk_int32>(info, 0));
        const zk_int32 effect = Read<zk_int32>(info, 4);
        const zk_int32 dummyPoly = Low16(Read<zk_int32>(info, 8));
        // The byte at offset 13 chooses between the request for the id's dummy polygons and the
        // plain slot request.
        if (Read<zk_uint8>(info, 13) != 0)
            (void)services->CreateSlotSfxAtDummyPolys(m_sfx, slot, effect, dummyPoly);
        else
            (void)services->CreateSlotSfx(m_sfx, slot, effect, dummyPoly);
        // Set whatever the service answers, so a failed request is not repeated while the flag
        // holds.
        m_done = true;
        return;
    }
    default:
        return;
    }
}

// ---- Bullets

void MapTimeActTrackBullet::OnEvent(const TimeActEventInfo& info) {
    using namespace MapTimeActTracks;
    if (!info.entered || (info.type != 2300 && info.type != 2301)) return;
    GameEntity* entity = m_bullets != nullptr ? m_bullets->GetOwner() : nullptr;
    // Only objects and prefab parts fire; other map entities, and a missing bullet component, end
    // here.
    if (!IsObjectKind(entity)) return;
    MapTimeActServices* services = GetMapTimeActServices();
    if (info.type == 2300) {
        // Type 2300 fires with the bullet and attack ids of the object's instance row, so without
        // a row nothing is fired.
        const zk_uint8* row = services->GetInstanceRow(entity);
        if (row == nullptr) return;
        zk_int32 bulletId, attackId;
        std::memcpy(&bulletId, row + 4, sizeof(bulletId));
        std::memcpy(&attackId, row + 8, sizeof(attackId));
        services->FireBullet(m_bullets, attackId, bulletId, kFireMode);
    } else if (Fits(info, 8)) {
        // The block stores the bullet id first and the attack id second, while FireBullet takes
        // the attack id first, hence offset 4 before offset 0.
        services->FireBullet(m_bullets, Read<zk_int32>(info, 4), Read<zk_int32>(info, 0), kFireMode);
    }
}

// What the map TimeAct tracks ask of the object they play on: its sound component and sound slots,
// its gimmick and damage control, its bullets, its model's fade value and dummy polygons, its
// instance row, the AI noise list and the rumble manager. The tracks keep no knowledge of those
// layers; they call through the installed services (SetMapTimeActServices), whose default reaches
// the object's components, the AI manager's noises and the rumble manager directly (it makes no
// sound emitters yet). Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class GameEntity;
class MapBulletSlotComponent;
class MapObjGimmickComponent;
class MapSfxSlotComponent;
class MapSoundComponent;

class MapTimeActServices {
public:
    virtual ~MapTimeActServices();

    // ---- Sounds. Handles and emitters are 0 for none.
    // Plays a sound of the kind (0-7, 100) at the dummy polygon; the value is the sound id for
    // kind 100 and 0 otherwise; last is -1, or 0 for a kept sound (kind 7).
    virtual zk_uint32 PlaySound(MapSoundComponent* sound, zk_int32 kind, zk_int32 value, zk_int32 dummyPoly,
                                zk_uint8 follow, zk_int32 last);
    virtual zk_uint32 PlaySoundDirect(MapSoundComponent* sound, zk_int32 soundId, zk_int32 dummyPoly);
    virtual void StopSound(MapSoundComponent* sound, zk_uint32 handle);
    virtual void SetSoundParameter(MapSoundComponent* sound, zk_uint32 handle, zk_float32 value);
    // Whether the sound layer's ready switch is on.
    virtual bool IsSoundLayerReady() const;
    virtual zk_uint32 CreateSoundEmitter(MapSoundComponent* sound, zk_uint16 serial, zk_int32 dummyPoly,
                                         zk_int32 soundId, zk_uint8 keepPlaying);
    virtual void UpdateSoundEmitter(MapSoundComponent* sound, zk_uint32 emitter);

    // ---- Gimmick animation and attack hits.
    virtual void GetStateActAnimation(MapObjGimmickComponent* gimmick);
    virtual void RampAnimationSpeed(MapObjGimmickComponent* gimmick, zk_int32 reverse, zk_float32 start,
                                    zk_float32 end);
    virtual void SetAnimationSpeedLimit(MapObjGimmickComponent* gimmick, zk_int32 limit);
    // Appends one hit handle per dummy polygon of the id; false when nothing was made.
    virtual bool CreateDamageAtDummyPolys(MapObjGimmickComponent* gimmick, zk_int32 attackId, zk_int32 dummyPoly,
                                          zk_int32 flags, std::vector<zk_uint32>* hits);
    virtual void MoveDamageToDummyPoly(MapObjGimmickComponent* gimmick, zk_uint32 hit);
    virtual void EndDamage(MapObjGimmickComponent* gimmick, zk_uint32 hit);

    // ---- Bullets.
    virtual void FireBullet(MapBulletSlotComponent* bullets, zk_int32 attackId, zk_int32 bulletId, zk_int32 mode);

    // ---- Effects on the object's effect slots.
    virtual zk_int32 CreateSlotSfx(MapSfxSlotComponent* sfx, zk_int32 slot, zk_int32 effectId, zk_int32 dummyPoly);
    virtual bool CreateSlotSfxAtDummyPolys(MapSfxSlotComponent* sfx, zk_int32 slot, zk_int32 effectId,
                                           zk_int32 dummyPoly);
    virtual void DeleteSlotSfx(MapSfxSlotComponent* sfx, zk_int32 slot);

    // ---- The object.
    // The object's instance row (at least kInstanceRowBytes: the bullet parameter id at +4, the
    // attack parameter id at +8); null without one or for a shorter row.
    static constexpr zk_size_t kInstanceRowBytes = 12;
    virtual const zk_uint8* GetInstanceRow(GameEntity* entity);
    // The model control's fade value (the object's opacity on its model, 0..1); false without a
    // model control.
    virtual bool GetModelFade(GameEntity* entity, zk_float32* out);
    virtual void SetModelFade(GameEntity* entity, zk_float32 value);
    // The world position of the first dummy polygon of the id on the entity's model; false (out
    // untouched) when there is none.
    virtual bool GetDummyPolyPosition(GameEntity* entity, zk_int32 dummyPoly, Vector4* out);

    // ---- World services.
    // With an AI manager: a noise of the sound type, posted as the local player's, at the
    // position with the range value.
    virtual void PostAiSound(const Vector4& position, zk_int32 type, zk_float32 value);
    virtual void RequestRumble(zk_int32 rumbleId, zk_float32 duration, const Vector4& position, zk_float32 a,
                               zk_float32 b, zk_int32 mode);
};

// Null restores the default.
void SetMapTimeActServices(MapTimeActServices* services);
MapTimeActServices* GetMapTimeActServices();

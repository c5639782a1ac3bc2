// What a character's TimeAct tracks reach outside themselves: the attack-damage preparation of
// attack and bullet ids, camera requests, the throw-pair list with the grab rows, the effect-slot
// operations beyond creation (group-slot search, timed end, deletion), the character's effect
// bookkeeping, the equipment-effect cache and part hiding, and the sound system. Each service's own
// form asks its provider (the game's services); tests derive their own. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Damage/ChrAttackRequests.h"

class AppSoundID;
class CharacterCtrl;
class SfxSlotCtrl;

// The values a sound identifier is composed of (the identifier's layout is the sound system's).
struct ChrTimeActSoundComposition {
    zk_int32 typeValue = 0;  // the character type value rounded down to a multiple of 10
    zk_int32 soundId = 0;
    zk_int32 value = 0;
    zk_uint32 soundFlags = 0;
    zk_int32 traitValue = 0;  // ChrType trait column 1
    zk_int32 material = -1;   // a material-dependent sound: the ground material, else -1
};

// The character's equipment sound record: the sound values of categories 1 to 5.
struct ChrEquipSoundRecord {
    zk_int32 values[5] = {0, 0, 0, 0, 0};
};

// The character's sound-identifier record: its sound flags.
struct ChrSoundIdentifierRecord {
    zk_uint32 soundFlags = 0;
};

class ChrTimeActServices {
public:
    virtual ~ChrTimeActServices() = default;

    // ---- Attack-damage preparation: false when the id yields no hit definition (or no
    // emission); else the request to start and the stamina cost (or the emission count).
    virtual bool PrepareAttack(CharacterCtrl* character, zk_int32 attackId, AttackRequest* request,
                               zk_float32* cost);
    virtual bool PrepareBulletEmission(CharacterCtrl* character, zk_int32 bulletId, ChrBulletRequest* request,
                                       zk_int32* emissionCount);

    // ---- Camera requests: the request's handle (0 for none); ending 0 does nothing. The value is
    // the request's parameter id; the argument and the character go with the grappler camera's
    // requests (kind 6) only.
    static constexpr zk_int32 kGrapplerCameraRequest = 6;
    virtual zk_int32 StartCameraRequest(zk_int32 kind, zk_int32 value, zk_int32 argument,
                                        CharacterCtrl* character);
    virtual void EndCameraRequest(zk_int32 request);
    // The throw pair registered under the character's grab key: its second member and the grab
    // row's value at +0x4C; false without a pair or without the row.
    virtual bool FindThrowPairGrabValue(CharacterCtrl* character, CharacterCtrl** second,
                                        zk_int32* grabValue);
    // Whether the character is the local player.
    virtual bool IsLocalPlayer(const CharacterCtrl* character);

    // ---- Effect slots. Create answers the effect's handle (negative for none).
    virtual zk_int32 CreateSlotSfx(SfxSlotCtrl* slots, zk_int32 slotId, zk_int32 effectId, zk_int32 dummyPoly,
                                   bool allDummyPolys, bool follow);
    virtual bool IsSlotInUse(SfxSlotCtrl* slots, zk_int32 slotId);
    // Ends the slot's effects after value (the effects' own fade).
    virtual void EndSlotSfx(SfxSlotCtrl* slots, zk_int32 slotId, zk_int32 value);
    // Deletes the slot's effects at once.
    virtual void DeleteSlotSfx(SfxSlotCtrl* slots, zk_int32 slotId);
    // The character's effect bookkeeping of slot effects, and whether its status allows it.
    virtual bool AllowsEffectBookkeeping(CharacterCtrl* character);
    virtual void NoteSlotSfx(CharacterCtrl* character, zk_int32 slotId);

    // ---- Equipment: part hiding and the equipment-effect cache (handles; 0 is none).
    virtual bool IsDummyPolyPartHidden(CharacterCtrl* character, zk_int32 dummyPoly);
    virtual zk_int32 AcquireEquipEffect(CharacterCtrl* character, zk_int32 slotId, zk_int32 effectId,
                                        zk_int32 dummyPoly);
    virtual bool IsEquipEffectValid(CharacterCtrl* character, zk_int32 handle);
    virtual void RefreshEquipEffect(CharacterCtrl* character, zk_int32 handle);

    // ---- Sound.
    virtual bool IsSoundSystemUp();
    // The character's state operation the sound conditions test.
    virtual bool GetStateOperation(CharacterCtrl* character);
    // The ground material and ground kind of the character; the material is -1 (none) while the
    // character stands on no ground (its physical proxy neither grounded nor held).
    virtual zk_int32 GetGroundMaterial(CharacterCtrl* character);
    virtual zk_int32 GetGroundKind(CharacterCtrl* character);
    // The identifier into out; false when none was made. second: whether the composition asks for
    // a second sound.
    virtual bool ComposeSoundId(const ChrTimeActSoundComposition& composition, AppSoundID* out, bool* second);
    // The identifier built from an id and a value alone; categories 1 and 2 add 10 and 20 to the
    // value.
    virtual void ComposeDirectSoundId(zk_int32 soundId, zk_int32 value, zk_int32 category, AppSoundID* out);
    // Handles (0 for none): the sound's number as the character's sound bookkeeping knows it. An
    // attached sound follows the dummy polygon (the character itself for a negative id); one at a
    // position stays there. With keepPlaying the sound gets a cue of its own, even while the same
    // sound plays, and plays on after its event.
    virtual zk_int32 PlayAttached(CharacterCtrl* character, const AppSoundID& id, zk_int32 dummyPoly,
                                  bool keepPlaying);
    virtual zk_int32 PlaySoundAt(CharacterCtrl* character, const Vector4& position, const AppSoundID& id,
                                 bool keepPlaying);
    virtual void TrackSound(CharacterCtrl* character, zk_int32 handle);

    // The ground-material sounds (footsteps) the sound tracks handed to a character's sounds.
    void CountMaterialSound() { ++m_materialSounds; }
    zk_uint32 GetMaterialSoundCount() const { return m_materialSounds; }
    // The plain motion sounds (an attack's swing, a voice...) the sound tracks handed to a
    // character's sounds.
    void CountPlainSound() { ++m_plainSounds; }
    zk_uint32 GetPlainSoundCount() const { return m_plainSounds; }

private:
    zk_uint32 m_materialSounds = 0;
    zk_uint32 m_plainSounds = 0;
};

// The services the tracks use: the installed ones, else the game's own.
ChrTimeActServices* GetChrTimeActServices();
// Not owned; null restores the game's own.
void SetChrTimeActServices(ChrTimeActServices* services);

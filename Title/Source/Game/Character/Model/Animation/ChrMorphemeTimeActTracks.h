// The character's TimeAct track controllers: each is made for one track of the playing TimeAct
// entry and told the events of every window that overlap it. Most hold a request counter or a
// flag of the character's status record while their event lasts and give it back when it ends,
// when playback wraps (BeginFrame) or when the track is destroyed, so that an interrupted
// animation never leaves a state raised; the others start attacks, bullets, effects, sounds,
// camera requests and rumble.
//
// Parameter blocks come from outside data: every event whose block is shorter than what its type
// reads is skipped, a value slot index outside the slots is ignored and a weapon bit of 64 or more
// sets no mask. Counters are never lowered below 0.
//
// Main thread (or the character's animation task), one character per track. Each OnEvent is O(1)
// except the effect group-slot search (19 ids).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Graphics/Morpheme/MorphemeTimeActPlayer.h"

class AppSoundID;
class CharacterCtrl;
class SfxSlotCtrl;
struct ChrStatusRecord;
struct ChrAttributeRecord;
struct ChrEquipSoundRecord;
struct ChrSoundIdentifierRecord;

// The elapsed fraction of an event at the window's end: (windowEnd - max(eventStart, 0)) over
// (eventEnd - max(eventStart, 0)). An event without a positive span counts as elapsed (1).
zk_float32 TimeActEventFraction(zk_float32 windowEnd, zk_float32 eventStart, zk_float32 eventEnd);

// Reads a parameter block only within its bytes.
struct ChrTimeActParams;

// The base of the character's tracks: the character they act on.
class ChrMorphemeTimeActTrackBase : public MorphemeTimeActTrack {
public:
    ChrMorphemeTimeActTrackBase(const TimeActTrackRecord* track, CharacterCtrl* character)
        : MorphemeTimeActTrack(track), m_character(character) {}
    CharacterCtrl* GetCharacter() const { return m_character; }

protected:
    ChrStatusRecord* Status() const;
    // Counter n + 1.
    void Raise(zk_int32 n) const;
    // Counter n - 1, never below 0.
    void Lower(zk_int32 n) const;

    CharacterCtrl* m_character;
};

// Track 120000: counters 0, 48 and 30 while events 120100, 120200 and 120300 last.
class ChrMorphemeTimeActTrackAttackCtrl : public ChrMorphemeTimeActTrackBase {
public:
    using ChrMorphemeTimeActTrackBase::ChrMorphemeTimeActTrackBase;
    ~ChrMorphemeTimeActTrackAttackCtrl() override;
    void BeginFrame() override;
    void OnEvent(const MorphemeTimeActEventInfo& info) override;
    bool IsHolding(zk_int32 index) const { return index >= 0 && index < 3 && m_holding[index]; }

private:
    void ReleaseAll();
    bool m_holding[3] = {false, false, false};
};

// Track 101000: counter 34 (stamina recovery blocked) while event 101100 lasts.
class ChrMorphemeTimeActTrackStaminaCtrl : public ChrMorphemeTimeActTrackBase {
public:
    using ChrMorphemeTimeActTrackBase::ChrMorphemeTimeActTrackBase;
    ~ChrMorphemeTimeActTrackStaminaCtrl() override;
    void BeginFrame() override;
    void OnEvent(const MorphemeTimeActEventInfo& info) override;
    bool IsHolding() const { return m_holding; }

private:
    void Release();
    bool m_holding = false;
};

// Track 110000: the damage-action counters. It has no BeginFrame: a wrap keeps its holds.
class ChrMorphemeTimeActTrackDamageActionCtrl : public ChrMorphemeTimeActTrackBase {
public:
    using ChrMorphemeTimeActTrackBase::ChrMorphemeTimeActTrackBase;
    ~ChrMorphemeTimeActTrackDamageActionCtrl() override;
    void OnEvent(const MorphemeTimeActEventInfo& info) override;
    zk_uint32 GetHoldBits() const { return m_holding; }
    zk_int32 GetRememberedDamageKind() const { return m_damageKind; }

private:
    void Hold(zk_uint32 bit, zk_int32 first, zk_int32 second);
    void Release(zk_uint32 bit, zk_int32 first, zk_int32 second);
    void HoldDamageKind();
    void ReleaseDamageKind();
    zk_uint32 m_holding = 0;
    zk_int32 m_damageKind = 0;
};

// Track 1100: at most one attack of the character's attack-damage controller.
class ChrMorphemeTimeActTrackDamageCtrl : public ChrMorphemeTimeActTrackBase {
public:
    using ChrMorphemeTimeActTrackBase::ChrMorphemeTimeActTrackBase;
    ~ChrMorphemeTimeActTrackDamageCtrl() override;
    void BeginFrame() override;
    void OnEvent(const MorphemeTimeActEventInfo& info) override;
    zk_int32 GetActiveAttack() const { return m_attack; }

private:
    void StartDamageRow(zk_int32 id);
    void EndAttack();
    zk_int32 m_attack = 0;
};

// Track 1150: bullets of the attack-damage controller; an ended event only forgets its bullet.
class ChrMorphemeTimeActTrackBulletCtrl : public ChrMorphemeTimeActTrackBase {
public:
    using ChrMorphemeTimeActTrackBase::ChrMorphemeTimeActTrackBase;
    void OnEvent(const MorphemeTimeActEventInfo& info) override;
    zk_int32 GetActiveBullet() const { return m_bullet; }

private:
    zk_int32 m_bullet = 0;
};

// Track 1500: pad rumble and camera requests.
class ChrMorphemeTimeActTrackCameraCtrl : public ChrMorphemeTimeActTrackBase {
public:
    ChrMorphemeTimeActTrackCameraCtrl(const TimeActTrackRecord* track, CharacterCtrl* character,
                                      zk_int32 argument)
        : ChrMorphemeTimeActTrackBase(track, character), m_argument(argument) {}
    ~ChrMorphemeTimeActTrackCameraCtrl() override;
    void BeginFrame() override;
    void OnEvent(const MorphemeTimeActEventInfo& info) override;
    zk_int32 GetActiveRequest() const { return m_request; }

private:
    void EndRequest();
    void StartRequest(zk_int32 kind, zk_int32 value);
    zk_int32 m_request = 0;
    zk_int32 m_argument;
};

// Track 2100: slot effects on the character's two effect-slot controllers.
class ChrMorphemeTimeActTrackSfxCtrl : public ChrMorphemeTimeActTrackBase {
public:
    static constexpr zk_int32 kFirstGroupSlot = -16290;
    static constexpr zk_int32 kGroupSlotCount = 19;
    static constexpr zk_int32 kFullBodyKind = 5;
    static constexpr zk_int32 kEnchantEffect = 12500;
    ChrMorphemeTimeActTrackSfxCtrl(const TimeActTrackRecord* track, CharacterCtrl* character,
                                   SfxSlotCtrl* slots, SfxSlotCtrl* horizontalSlots)
        : ChrMorphemeTimeActTrackBase(track, character), m_slots(slots), m_horizontalSlots(horizontalSlots) {}
    ~ChrMorphemeTimeActTrackSfxCtrl() override;
    void BeginFrame() override;
    void OnEvent(const MorphemeTimeActEventInfo& info) override;
    zk_int32 GetGroupSlot() const { return m_groupSlot; }
    bool IsGroupSlotHeld() const { return m_groupSlotHeld; }
    bool IsStarted() const { return m_started; }
    zk_int32 GetCachedEffect() const { return m_cachedEffect; }

private:
    void CreateSlotEffect(const ChrTimeActParams& params);
    void CreateGroupEffect(const ChrTimeActParams& params);
    void RequestFullBody(zk_int32 id);
    void ReleaseFullBody();
    void UpdateEnchant(const MorphemeTimeActEventInfo& info);
    SfxSlotCtrl* m_slots;
    SfxSlotCtrl* m_horizontalSlots;
    zk_int32 m_groupSlot = -1;
    zk_int32 m_cachedEffect = 0;
    bool m_started = false;
    bool m_groupSlotHeld = false;
    bool m_fullBodyMade = false;
    bool m_fullBodyHeld = false;
};

// Track 2200: footstep suppression and forced footsteps on the foot-effect controller.
class ChrMorphemeTimeActTrackFootEffectCtrl : public ChrMorphemeTimeActTrackBase {
public:
    static constexpr zk_uint32 kCommonFootEffectOffset = 0x348;
    using ChrMorphemeTimeActTrackBase::ChrMorphemeTimeActTrackBase;
    ~ChrMorphemeTimeActTrackFootEffectCtrl() override;
    void OnEvent(const MorphemeTimeActEventInfo& info) override;
    bool IsSuppressing() const { return m_suppressed; }

private:
    bool m_suppressed = false;
};

// Track 2300: weapon style requests and the hand masks.
class ChrMorphemeTimeActTrackWeaponCtrl : public ChrMorphemeTimeActTrackBase {
public:
    using ChrMorphemeTimeActTrackBase::ChrMorphemeTimeActTrackBase;
    void OnEvent(const MorphemeTimeActEventInfo& info) override;
};

// What the sound track asks of its owner.
class ChrMorphemeTimeActTrackSoundCtrlInterfaceBase {
public:
    virtual ~ChrMorphemeTimeActTrackSoundCtrlInterfaceBase() = default;
    virtual zk_int32 GetTypeValue() const = 0;
    virtual zk_int32 GetSoundBankValue() const = 0;
    // False when the model has no dummy polygon of the id.
    virtual bool GetDummyPolyPosition(zk_int32 id, Vector4* out) const = 0;
    virtual void GetPosition(Vector4* out) const = 0;
    virtual CharacterCtrl* GetCharacter() const = 0;
    virtual const ChrSoundIdentifierRecord* GetSoundIdentifierRecord() const = 0;
    virtual ChrStatusRecord* GetStatusRecord() const = 0;
    virtual ChrAttributeRecord* GetAttributeRecord() const = 0;
    virtual const ChrEquipSoundRecord* GetEquipSoundRecord() const = 0;
};

// The character's answers for its sound tracks; held by the character.
class ChrMorphemeTimeActTrackSoundCtrlCharacterInterface
    : public ChrMorphemeTimeActTrackSoundCtrlInterfaceBase {
public:
    explicit ChrMorphemeTimeActTrackSoundCtrlCharacterInterface(CharacterCtrl* character)
        : character(character) {}
    zk_int32 GetTypeValue() const override;
    zk_int32 GetSoundBankValue() const override;
    bool GetDummyPolyPosition(zk_int32 id, Vector4* out) const override;
    void GetPosition(Vector4* out) const override;
    CharacterCtrl* GetCharacter() const override { return character; }
    const ChrSoundIdentifierRecord* GetSoundIdentifierRecord() const override;
    ChrStatusRecord* GetStatusRecord() const override;
    ChrAttributeRecord* GetAttributeRecord() const override;
    const ChrEquipSoundRecord* GetEquipSoundRecord() const override;
    CharacterCtrl* character;
};

// Track 200: sounds at the character or at its dummy polygons.
class ChrMorphemeTimeActTrackSoundCtrl : public MorphemeTimeActTrack {
public:
    ChrMorphemeTimeActTrackSoundCtrl(const TimeActTrackRecord* track,
                                     ChrMorphemeTimeActTrackSoundCtrlInterfaceBase* owner)
        : MorphemeTimeActTrack(track), m_owner(owner) {}
    void BeginFrame() override;
    void OnEvent(const MorphemeTimeActEventInfo& info) override;
    zk_int32 GetSound() const { return m_sound; }
    bool IsStarted() const { return m_started; }

private:
    void PlaySound(const ChrTimeActParams& params);
    void PlayMaterialSound(const ChrTimeActParams& params);
    // extra: a sound added beside another, so even the local player's keeps playing.
    zk_int32 Play(const AppSoundID& id, zk_int32 dummyPoly, bool keepPlaying, bool extra);
    ChrMorphemeTimeActTrackSoundCtrlInterfaceBase* m_owner;
    zk_int32 m_sound = 0;
    bool m_started = false;
};

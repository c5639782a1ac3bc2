// The character-side TimeAct track controllers beyond the core's: AI noises, the parry window,
// gimmick use, items, character and object generation, death variants, model restore and fades,
// parts, movement holds, collision flags, event flags and rumble, lock-on blocking and special
// effects; and the reduced TimeAct handler of the character types without body effects, which
// makes only the tracks such a character can use.
//
// A controller that starts a lasting effect (a raised counter, a set flag, a proxy hold, an item
// effect) keeps a latch and undoes the effect at the event's end and again, still latched, in its
// destructor, so an animation cut short never leaves it behind. Parameter blocks are outside data:
// a block shorter than what its event reads skips the event, and indices outside their tables are
// ignored. Events a controller does not know are ignored.
//
// Main thread (or the character's animation task), one character per controller; every OnEvent is
// O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeTimeActEventHandler.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeTimeActTracks.h"
#include "Title/Source/Game/Character/Status/ChrStatusFlags.h"

struct ChrMotionStateRecord;
struct ChrAttributeRecord;
struct SpEffectWatchEntry;
class EventKeyGuideCtrl;

// The shared helpers of this file's controllers.
class ChrTimeActTrackCtrlBase : public ChrMorphemeTimeActTrackBase {
public:
    using ChrMorphemeTimeActTrackBase::ChrMorphemeTimeActTrackBase;

protected:
    ChrMotionStateRecord* Motion() const;
    ChrAttributeRecord* Attribute() const;
    // Raises bits of the frame's action flags (cleared by the motion control every update).
    void RaiseActionFlags(zk_uint32 bits) const;
    void SetStatusFlag(ChrStatusFlag flag, bool on) const;
    // Column 2 of the character type's traits (body effects).
    bool HasBodyEffects() const;
};

// Track 300: AI noises, on an event's first step.
class ChrMorphemeTimeActTrackAiCtrl : public ChrTimeActTrackCtrlBase {
public:
    // Where the common parameter row keeps its five AI sound levels. No layout gives this offset:
    // it is a guess, placed after every field other readers take from the row (the remote damage
    // rates end at 860, the water effect byte at 885), so it can be moved without disturbing them.
    static constexpr zk_uint32 kSoundLevelTableAt = 888;
    static constexpr zk_uint32 kSoundLevelCount = 5;
    using ChrTimeActTrackCtrlBase::ChrTimeActTrackCtrlBase;
    void OnEvent(const MorphemeTimeActEventInfo& info) override;
    // True without the surface check or off a surface-checked state (control flag bit 10 clear);
    // else whether the ground material row's first byte has bit 0 set.
    static bool MayEmitAiSound(const CharacterCtrl* character, bool checkSurface);

private:
    void Emit(zk_int32 level, zk_float32 radius) const;
};

// Track 1220: counter 32 while the parry window (1220) runs, counter 18 while 1230 runs.
class ChrMorphemeTimeActTrackParryCtrl : public ChrTimeActTrackCtrlBase {
public:
    static constexpr zk_uint32 kWindowShareAt = 0x74;
    using ChrTimeActTrackCtrlBase::ChrTimeActTrackCtrlBase;
    ~ChrMorphemeTimeActTrackParryCtrl() override;
    void OnEvent(const MorphemeTimeActEventInfo& info) override;
    bool IsWindowHeld() const { return m_window; }
    bool IsGuardHeld() const { return m_guard; }

private:
    bool WindowOpen(const MorphemeTimeActEventInfo& info) const;
    bool m_window = false;
    bool m_guard = false;
};

// Track 210000: gimmick use.
class ChrMorphemeTimeActTrackGimmickCtrl : public ChrTimeActTrackCtrlBase {
public:
    using ChrTimeActTrackCtrlBase::ChrTimeActTrackCtrlBase;
    void OnEvent(const MorphemeTimeActEventInfo& info) override;
};

// Track 220000: item use requests, counter 27 and the item effects of slots 12000 to 12002.
class ChrMorphemeTimeActTrackChrItemCtrl : public ChrTimeActTrackCtrlBase {
public:
    static constexpr zk_int32 kFirstEffectSlot = 12000;
    using ChrTimeActTrackCtrlBase::ChrTimeActTrackCtrlBase;
    ~ChrMorphemeTimeActTrackChrItemCtrl() override;
    void OnEvent(const MorphemeTimeActEventInfo& info) override;
    zk_int32 GetEffectHandle() const { return m_effect; }
    bool IsCounterHeld() const { return m_counter; }

private:
    void StartItemEffect(const MorphemeTimeActEventInfo& info);
    void DeleteEffect();
    zk_int32 m_effect = -1;
    bool m_firstEffect = false;
    bool m_laterEffect = false;
    bool m_counter = false;
};

// Track 230000: generate requests; a 230001 cut short marks status flag 11.
class ChrMorphemeTimeActTrackChrGenerateCtrl : public ChrTimeActTrackCtrlBase {
public:
    using ChrTimeActTrackCtrlBase::ChrTimeActTrackCtrlBase;
    ~ChrMorphemeTimeActTrackChrGenerateCtrl() override;
    void OnEvent(const MorphemeTimeActEventInfo& info) override;
    bool IsRunning() const { return m_running; }

private:
    bool m_running = false;
};

// Track 240000: the death-type selector of the dead action controller while the event runs.
class ChrMorphemeTimeActTrackDeadCtrl : public ChrTimeActTrackCtrlBase {
public:
    using ChrTimeActTrackCtrlBase::ChrTimeActTrackCtrlBase;
    ~ChrMorphemeTimeActTrackDeadCtrl() override;
    void OnEvent(const MorphemeTimeActEventInfo& info) override;

private:
    void ResetSelector();
    bool m_set = false;
};

// Track 250000: status flag 17 on the event's first step.
class ChrMorphemeTimeActTrackObjGenerateCtrl : public ChrTimeActTrackCtrlBase {
public:
    using ChrTimeActTrackCtrlBase::ChrTimeActTrackCtrlBase;
    void OnEvent(const MorphemeTimeActEventInfo& info) override;

private:
    bool m_started = false;
};

// Track 260000: the model's restore, fade, model event value and hide fade.
class ChrMorphemeTimeActTrackChrModelCtrl : public ChrTimeActTrackCtrlBase {
public:
    static constexpr zk_int32 kRestoreEffectDummyPoly = 9;
    using ChrTimeActTrackCtrlBase::ChrTimeActTrackCtrlBase;
    void OnEvent(const MorphemeTimeActEventInfo& info) override;
    zk_float32 GetFadeStartAlpha() const { return m_startAlpha; }

private:
    void Restore() const;
    void Fade(const MorphemeTimeActEventInfo& info, zk_uint8 direction);
    zk_float32 m_startAlpha = 0.0f;
};

// Track 270000: a physics part group of an enemy's parts model while 270000 runs, counter 91 while
// 270001 runs, and the four-slot value table.
class ChrMorphemeTimeActTrackChrPartsCtrl : public ChrTimeActTrackCtrlBase {
public:
    using ChrTimeActTrackCtrlBase::ChrTimeActTrackCtrlBase;
    ~ChrMorphemeTimeActTrackChrPartsCtrl() override;
    void OnEvent(const MorphemeTimeActEventInfo& info) override;
    bool IsGroupHeld() const { return m_group; }
    zk_int32 GetGroup() const { return m_groupIndex; }

private:
    void SwitchGroup(bool on) const;
    bool m_group = false;
    bool m_counter = false;
    zk_int32 m_groupIndex = 0;
};

// Track 280000: the physical proxy's pin counter (the character held in place, its fixed body in the
// world) and the turn speed override.
class ChrMorphemeTimeActTrackChrMoveCtrl : public ChrTimeActTrackCtrlBase {
public:
    using ChrTimeActTrackCtrlBase::ChrTimeActTrackCtrlBase;
    ~ChrMorphemeTimeActTrackChrMoveCtrl() override;
    void OnEvent(const MorphemeTimeActEventInfo& info) override;
    bool IsHolding() const { return m_holding; }
    bool IsKept() const { return m_keep; }

private:
    void Release();
    bool m_holding = false;
    // Set by a keeping event: no hold this controller raises is lowered again.
    bool m_keep = false;
};

// Track 290000: collision action flags on every step.
class ChrMorphemeTimeActTrackChrCollidCtrl : public ChrTimeActTrackCtrlBase {
public:
    using ChrTimeActTrackCtrlBase::ChrTimeActTrackCtrlBase;
    void OnEvent(const MorphemeTimeActEventInfo& info) override;
};

// Track 300000: status flag 100, rumble at a dummy polygon, the key guide while 300200 runs and
// the state number.
class ChrMorphemeTimeActTrackEventCtrl : public ChrTimeActTrackCtrlBase {
public:
    // The key guide of kind 0.
    static constexpr zk_int32 kKeyGuideId = 750;
    static constexpr zk_int32 kKeyGuideValue = 36;
    using ChrTimeActTrackCtrlBase::ChrTimeActTrackCtrlBase;
    ~ChrMorphemeTimeActTrackEventCtrl() override;
    void BeginFrame() override;
    void OnEvent(const MorphemeTimeActEventInfo& info) override;
    bool IsHolding() const { return m_holding; }
    const EventKeyGuideCtrl* GetKeyGuide() const { return m_keyGuide; }

private:
    void Release();
    void StartRumble(const MorphemeTimeActEventInfo& info) const;
    void StartKeyGuide(const MorphemeTimeActEventInfo& info);
    void FreeKeyGuide();
    bool m_holding = false;
    EventKeyGuideCtrl* m_keyGuide = nullptr;
};

// Track 2400 (event 2600): counter 84 (the character cannot be locked on) while the event runs.
class ChrMorphemeTimeActTrackLockOnCtrl : public ChrTimeActTrackCtrlBase {
public:
    static constexpr zk_int32 kLockOnBlockCounter = 84;
    using ChrTimeActTrackCtrlBase::ChrTimeActTrackCtrlBase;
    ~ChrMorphemeTimeActTrackLockOnCtrl() override;
    void OnEvent(const MorphemeTimeActEventInfo& info) override;

private:
    bool m_holding = false;
};

// Track 310000: a special effect kept requested through the character's slot watcher.
class ChrMorphemeTimeActTrackSpEffectCtrl : public ChrTimeActTrackCtrlBase {
public:
    using ChrTimeActTrackCtrlBase::ChrTimeActTrackCtrlBase;
    void BeginFrame() override { m_request = nullptr; }
    void OnEvent(const MorphemeTimeActEventInfo& info) override;
    const SpEffectWatchEntry* GetRequest() const { return m_request; }

private:
    SpEffectWatchEntry* m_request = nullptr;
};

// The TimeAct handler of the character types without body effects: the parry, item, dead, model
// and collision tracks with the core's weapon, damage-action and attack tracks; no others.
class GhostChrMorphemeTimeActEventHandler : public ChrMorphemeTimeActEventHandler {
public:
    using ChrMorphemeTimeActEventHandler::ChrMorphemeTimeActEventHandler;
    TimeActTrack* CreateTrack(TimeActPlayerBase* player, const TimeActTrackRecord* track) override;
};

// The controller of one of this file's track types on the allocator (null for another type, or
// without memory).
TimeActTrack* ChrCreateTimeActTrackCtrl(ZKKR::ZKAllocator* allocator, const TimeActTrackRecord* track,
                                        CharacterCtrl* character);

// The talk manager: the talks event scripts hold with characters. It keeps each active map's talk
// table, the talks registered in order, of which it runs one at a time once the front end is free
// and a cooldown has passed, cancels talks whose speaker the player has walked away from, hides
// the HUD while lines show (restoring it a while after a talk), and remembers the character the
// player last addressed (the talk partner).
//
// Talk tables come from map data: a table is kept only when every row holds a whole talk row, so
// every line read stays inside the table.
//
// Contract: main thread only. Update is O(registered talks) plus the current talk's step; AddMap
// checks the table once, O(rows log rows).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Event/EventSubManager.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class DemoVoiceQueue;
class EventTalkCtrl;
class EventWindowManager;
class FeManager;
struct Vector4;

class EventTalkManager : public EventSubManager {
public:
    // The common float the cooldown and the HUD's restore wait read.
    static constexpr zk_int32 kCooldownFloat = 11;
    enum HudHold : zk_int32 { kHudNone = 0, kHudHidden = 1, kHudRestoring = 2 };
    static constexpr zk_size_t kMapRoom = 4;

    struct MapTalk {
        zk_int32 mapKey = -1;
        // No data when the map has no table or its table was refused.
        ParamTable table;
    };

    EventTalkManager();
    // Every registered talk is let go (unlisted, not ended).
    ~EventTalkManager() override;

    // Map start: no current talk, none registered, no partner (the maps' tables stay).
    void Reset();
    // Map end: inactive, the talk message closed and the HUD hold ended, no talk, no map, no
    // partner.
    void Clear();

    // The map's table (one whose rows are shorter than a talk row, or without a size, is kept as
    // none) and its talk texts; nothing without a front end.
    void AddMap(zk_int32 mapKey, const ParamTable& table);
    // A map activated without a table of its own.
    void AddMap(zk_int32 mapId) { AddMap(mapId, ParamTable()); }
    // Every talk of the map is cancelled and unregistered, its texts dropped, its table forgotten.
    void RemoveMap(zk_int32 mapKey);
    void OnAreaDeactivated(zk_int32 mapId) override { RemoveMap(mapId); }
    // The map's table as kept (no data for none).
    ParamTable FindMapTable(zk_int32 mapKey) const;
    zk_size_t GetMapCount() const { return m_maps.size(); }

    // False when listed, without the map's table, or in mode 0 without the talk id's row.
    bool Register(EventTalkCtrl* ctrl);
    void Unregister(EventTalkCtrl* ctrl);
    bool IsRegistered(const EventTalkCtrl* ctrl) const;
    zk_int32 GetRegisteredCount() const;

    void Update(zk_float32 frameTime) override;
    // No prompt shows and the front end has no window, dialog or message open.
    bool CanStartTalk() const;
    // A talk runs.
    bool IsBusy() const { return m_current != nullptr; }
    EventTalkCtrl* GetCurrent() const { return m_current; }
    zk_float32 GetCooldown() const { return m_cooldown; }
    // Talks that reached their first line (or opened their menu), and voices the sound manager
    // took for talk lines, since the manager was made.
    void OnTalkStarted() { ++m_talksStarted; }
    zk_int32 GetTalksStarted() const { return m_talksStarted; }
    zk_int32 GetVoicesQueued() const { return m_voicesQueued; }

    // The HUD hold: hidden for a talk's lines, restored a while after the talk.
    void HideHud();
    void RestoreHud();
    zk_int32 GetHudHoldState() const { return m_hudState; }
    zk_float32 GetHudHoldTimer() const { return m_hudTimer; }

    void SetPartner(const GameEntityHandle& partner) { m_partner = partner; }
    const GameEntityHandle& GetPartner() const { return m_partner; }
    void ClearPartner() { m_partner = GameEntityHandle(); }

    // ---- What the talks ask of the game (tests answer in its place).
    virtual FeManager* GetFrontEnd() const;
    virtual EventWindowManager* GetWindowManager() const;
    virtual zk_float32 GetCommonFloat(zk_int32 index) const;
    // False without a local player or a speaker that resolves.
    virtual bool GetPlayerPosition(Vector4* out) const;
    virtual bool GetSpeakerPosition(const GameEntityHandle& speaker, Vector4* out) const;
    // The local player's input flag 27 (its manipulator's event bit 27).
    virtual bool IsSkipRequested() const;
    // The key-guide manager's display state (0 without one) and its suppression.
    virtual zk_int32 GetKeyGuideState() const;
    virtual void SuppressKeyGuides(zk_float32 seconds);
    // The speaker's name id after name swapping, and setting the flag of a name-swap row.
    virtual zk_int32 SwapName(zk_int32 nameId) const;
    virtual void SetNameSwapFlag(zk_int32 nameSwapId);
    // The sound manager: running; the voice started for the talk's speaker and map (its length
    // in seconds, 0 when unknown); whether the talk's voice plays; stopping the speaker's voices.
    virtual bool IsSoundRunning() const;
    virtual zk_float32 PlayVoice(EventTalkCtrl& talk, zk_int32 voiceId);
    virtual bool IsVoicePlaying(const EventTalkCtrl& talk) const;
    virtual void StopVoices(EventTalkCtrl& talk);
    // Whether the cut-scene voice queue has nothing left to say (empty without one): a talk's
    // first line waits for a cut-scene's queued voices.
    bool IsVoiceQueueEmpty() const;
    // The cut-scene manager's voice queue; null without one.
    virtual const DemoVoiceQueue* GetVoiceQueue() const;
    // The speaker's talk component: its talk notice (0 a talk begins, 1 it ends) and its reaction
    // (reaction, message id; (-1, 0) stops it). Nothing for a speaker that no longer resolves.
    virtual void NotifySpeaker(const GameEntityHandle& speaker, zk_int32 notice);
    virtual void SendSpeakerReaction(const GameEntityHandle& speaker, zk_int32 reaction, zk_int32 messageId);
    // The speaker is a character controller (the talk's end stops its reaction only then).
    virtual bool IsCharacterSpeaker(const GameEntityHandle& speaker) const;

private:
    void UnlinkAll();
    void StepCurrent(zk_float32 frameTime);

    std::vector<MapTalk> m_maps;
    EventTalkCtrl* m_current = nullptr;
    EventTalkCtrl* m_registered = nullptr;
    GameEntityHandle m_partner;
    zk_float32 m_cooldown = 0.0f;
    zk_float32 m_hudTimer = 0.0f;
    zk_int32 m_hudState = kHudNone;
    zk_int32 m_talksStarted = 0;
    zk_int32 m_voicesQueued = 0;
};

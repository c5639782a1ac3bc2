// The key guide manager: the action prompts offered to the local player. Prompts live in 32 fixed
// slots (handle = slot | serial << 5, so a reused slot never answers a stale handle), are kept in
// a list sorted by priority (compared as unsigned bytes, so every negative priority ranks above
// every positive one), and drive the front end's guide scene through a four-state display:
// 0 hidden, 1 one prompt, 2 several prompts (the pad's cycle button steps through them), 3
// blocked while the player may not act. Guides placed with EventKeyGuideCtrl are walked every
// frame; event scripts hold the guides up through the hold count.
//
// Contract: main thread only. Every operation is O(32) but Update, O(placed guides + 32).
#pragma once

#include "Title/Source/Game/Event/EventSubManager.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class CharacterCtrl;
class EventKeyGuideCtrl;
class FeManager;
class GameEntity;

class EventKeyGuideManager : public EventSubManager {
public:
    static constexpr zk_int32 kSlotCount = 32;
    static constexpr zk_int32 kKindCount = 47;
    static constexpr zk_uint32 kSerialLimit = 0x7FFFFFF;
    static constexpr zk_uint32 kCycleButton = 0x8000;
    static constexpr zk_int32 kHiddenHoldFloat = 6;
    // The prompt kinds whose entity the character manager must also let the player use.
    static constexpr zk_uint8 kKindCharacterCheckA = 2;
    static constexpr zk_uint8 kKindCharacterCheckB = 3;

    enum DisplayState : zk_uint8 { kHidden = 0, kSingle = 1, kSeveral = 2, kBlocked = 3 };

    struct PromptRequest {
        zk_int32 kind = 0;
        GameEntity* entity = nullptr;
        zk_int32 textId = 0;
        zk_uint8 ignoreBusy = 0;
    };
    struct Slot {
        zk_uint32 handle = 0;
        GameEntityHandle entity;
        zk_int32 textId = 0;
        zk_int8 priority = 0;
        zk_uint8 kind = 0xFF;
        zk_uint8 hidden = 0;
        zk_uint8 ignoreBusy = 0;
    };
    struct PromptInfo {
        zk_int32 kind = 0;
        GameEntity* entity = nullptr;
    };

    // The kind's fixed priority and default text id (0 outside 0-46).
    static zk_int8 GetKindPriority(zk_int32 kind);
    static zk_int32 GetKindDefaultText(zk_int32 kind);

    EventKeyGuideManager();
    ~EventKeyGuideManager() override;

    // At map entry: slots emptied, lists and marks cleared, hold count 0.
    void Reset();
    // Leaving the map: every placed guide is hidden.
    void DropGuides();

    // 0 when the kind is outside 0-46 or all 32 slots are in use.
    zk_uint32 AddPrompt(const PromptRequest& request);
    void RemovePrompt(zk_uint32 handle);
    void SortPrompts();
    void SetPromptHidden(zk_uint32 handle, bool hidden);
    void SelectNextPrompt();
    const Slot* FindPrompt(zk_uint32 handle) const;
    // The entry the guides show now: the current one while one or several prompts show, else null.
    const Slot* GetShownPrompt() const;
    bool GetPromptInfo(PromptInfo* out, zk_uint32 handle) const;
    void SuppressFor(zk_float32 seconds);
    // The local player died: nothing shows until Reset.
    void SetDeathMark();

    void Update(zk_float32 frameTime) override;

    // The event scripts' hold count: each script that holds the guides up counts once.
    void RaiseHold() { ++m_holdCount; }
    void LowerHold() { --m_holdCount; }
    zk_int32 GetHoldCount() const { return m_holdCount; }

    // The placed guides (EventKeyGuideCtrl::Place and Hide keep the list).
    void LinkGuide(EventKeyGuideCtrl* guide);
    void UnlinkGuide(EventKeyGuideCtrl* guide);
    EventKeyGuideCtrl* GetPlacedGuides() const { return m_placed; }

    zk_uint32 GetCurrentHandle() const { return m_current; }
    zk_int32 GetOrderCount() const { return m_orderCount; }
    zk_uint32 GetOrderHandle(zk_int32 index) const {
        return index >= 0 && index < m_orderCount ? m_order[index] : 0;
    }
    zk_uint8 GetDisplayState() const { return m_state; }
    zk_float32 GetSuppressTime() const { return m_suppressTime; }
    bool IsDisabled() const { return m_disabled != 0; }
    zk_uint32 GetSerial() const { return m_serial; }
    void SetSerialForTest(zk_uint32 serial) { m_serial = serial; }

    // What the manager asks of the game (tests answer in its place): the cut-scene world flag,
    // the front end, the cycle button, whether the prompt must not show, the local player,
    // whether the current entry can be used (kinds 2 and 3 also by the character manager's test
    // of the entry's entity), whether a talk runs, and the hold time of a hidden entry.
    virtual bool IsWorldInCutScene() const;
    virtual FeManager* GetFrontEnd() const;
    virtual bool IsCycleTriggered() const;
    virtual bool IsSuppressed(const Slot* entry) const;
    virtual CharacterCtrl* GetLocalPlayer() const;
    virtual bool IsEntryUsable(const Slot& entry, CharacterCtrl* player) const;
    virtual bool IsTalkBusy() const;
    virtual zk_float32 GetHiddenHoldTime() const;

private:
    Slot* SlotOf(zk_uint32 handle);
    const Slot* SlotOf(zk_uint32 handle) const;
    void SelectFirstVisible();
    zk_int32 CountVisible() const;
    void HideScene(FeManager* frontEnd);
    void StepDisplay(FeManager* frontEnd);
    void EnterBlocked(FeManager* frontEnd);

    EventKeyGuideCtrl* m_placed = nullptr;
    zk_uint32 m_serial = 0;
    Slot m_slots[kSlotCount];
    zk_uint32 m_current = 0;
    zk_uint32 m_previous = 0;
    zk_uint32 m_order[kSlotCount] = {};
    zk_int32 m_orderCount = 0;
    zk_float32 m_suppressTime = 0.0f;
    zk_uint8 m_state = kHidden;
    zk_uint8 m_disabled = 0;
    zk_uint8 m_deathMark = 0;
    zk_uint8 m_noTextMark = 0;
    zk_int32 m_holdCount = 0;
};

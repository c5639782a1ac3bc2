// The event script controller of a task bound to a character: the character is named by its
// enemy-generator entry (a kind-4 handle) and resolved to an active character at every step; a
// step without one is skipped. Its own commands and queries act on the character, its generator
// entry and the talk it owns; every other id goes on to the unowned controller.
//
// Contract: main thread only. The character is cached for one step only (null outside Update).
#pragma once

#include "Title/Source/Game/Event/Script/EventOrvaneCtrl.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class CharacterCtrl;
class EnemyGeneratorChrRecord;
class EventTalkCtrl;

class EventOrvaneChrCtrl : public EventOrvaneCtrl {
public:
    // The entry hold: a bit of the generator entry's hold byte, set while a script holds it.
    static constexpr zk_uint8 kEntryHoldBit = 0x04;
    // Bit 3 of the entry's state flags, which the bound command SetEntryStateBit switches.
    static constexpr zk_uint8 kEntryStateBit = 0x08;
    // The common float of a talk's maximum distance when the script gives none.
    static constexpr zk_int32 kTalkMaximumDistanceFloat = 3;

    explicit EventOrvaneChrCtrl(ZKKR::ZKAllocator* allocator);
    ~EventOrvaneChrCtrl() override;

    // Init, then the reference is kept (the cached character cleared); on failure Stop, false.
    bool InitWithTarget(OrvaneData* data, EventTaskCtrl* task, const GameEntityHandle& reference);

    // Only while the character resolves: it is cached for the step and cleared after it.
    void Update(zk_float32 elapsed) override;
    // The entry hold is dropped first.
    void OnHook(Orvane::OrvaneMachine* machine) override;
    // The entry hold is dropped and the talk stopped and deleted first.
    bool Stop() override;
    void End() override;

    void ExecuteCommand(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) override;
    void EvaluateQuery(Orvane::OrvaneValue& out, const Orvane::OrvaneEnvironmentQuery& query,
                       Orvane::OrvaneMachine* machine) override;

    GameEntity* GetTargetEntity() const override;
    // The character's world matrix; else the entry's stored position turned by its stored yaw;
    // the identity without an entry.
    void GetMatrix(Matrix44* out) const override;
    bool GetDummyPolyMatrix(Matrix44* out, zk_int32 dummyPolyId) const override;

    const GameEntityHandle& GetReference() const { return m_reference; }
    CharacterCtrl* GetStepCharacter() const { return m_character; }
    EventTalkCtrl* GetTalk() const { return m_talk; }
    bool HoldsEntry() const { return m_entryHold; }

protected:
    // The generator entry's record and its active character through the reference (null when
    // either is missing).
    virtual EnemyGeneratorChrRecord* FindEntry() const;
    virtual CharacterCtrl* FindCharacter() const;
    // The talk the talk commands create on first use (null without memory).
    virtual EventTalkCtrl* CreateTalk();

private:
    bool ExecuteBoundCommand(zk_int32 id, Orvane::OrvaneEvent& event);
    bool EvaluateBoundQuery(zk_int32 id, const Orvane::OrvaneEnvironmentQuery& query, Orvane::OrvaneValue& out);
    void StartTalk(zk_uint8 kind, Orvane::OrvaneEvent& event);
    void ReleaseEntryHold();
    void DeleteTalk();
    CharacterCtrl* Character() const;

    GameEntityHandle m_reference;
    CharacterCtrl* m_character = nullptr;
    EventTalkCtrl* m_talk = nullptr;
    bool m_entryHold = false;
};

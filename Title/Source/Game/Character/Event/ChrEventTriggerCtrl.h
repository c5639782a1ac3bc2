// The event triggers a character is in: the event system's key-guide controllers add an entry when
// a character other than the local player enters their region and remove it when it leaves. While
// the character is in any, its input takes the event path (an active event). Other controllers
// (the ladder) block the character's event triggers through a counter while they run.
//
// At most eight entries; an entry names its entity by handle, so an entity destroyed while its
// entry is held no longer resolves and stays until Reset. Operations are O(8). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class CharacterCtrl;
class GameEntity;

class ChrEventTriggerCtrl {
public:
    static constexpr zk_int32 kCapacity = 8;

    struct Trigger {
        zk_int32 eventId = 0;
        GameEntityHandle entity;
    };

    ChrEventTriggerCtrl() = default;
    ChrEventTriggerCtrl(const ChrEventTriggerCtrl&) = delete;
    ChrEventTriggerCtrl& operator=(const ChrEventTriggerCtrl&) = delete;
    // Forgets the owner and empties the list.
    virtual ~ChrEventTriggerCtrl();
    // False for null, else stores the character.
    virtual bool Attach(CharacterCtrl* character);
    // Forgets the owner and empties the list.
    virtual void Reset();

    // Appends {event id, the entity's handle} while fewer than eight are held; ignored otherwise.
    void AddTrigger(zk_int32 eventId, const GameEntity* entity);
    // Removes every entry of the event id whose handle resolves to the entity, keeping the order of
    // the others.
    void RemoveTrigger(zk_int32 eventId, const GameEntity* entity);
    // The character is in at least one trigger.
    bool HasActiveEvent() const { return m_count > 0; }
    zk_int32 GetTriggerCount() const { return m_count; }
    // Null outside 0 .. count-1.
    const Trigger* GetTrigger(zk_int32 index) const {
        return index >= 0 && index < m_count ? &m_triggers[index] : nullptr;
    }
    CharacterCtrl* GetOwner() const { return m_owner; }

    // The block count other controllers hold (never below 0); blocked while it is not 0.
    void RaiseBlockCount() { ++m_blockCount; }
    void LowerBlockCount() {
        if (m_blockCount > 0) --m_blockCount;
    }
    zk_int32 GetBlockCount() const { return m_blockCount; }

private:
    Trigger m_triggers[kCapacity];
    zk_int32 m_count = 0;
    CharacterCtrl* m_owner = nullptr;
    zk_int32 m_blockCount = 0;
};

// The effect-end queue the enemy and boss action controllers own: the character's TimeAct effect
// track queues effect slot ids (at most 8) and the owner's update ends them all on the body and
// equipment effect slot controllers once attack event 120 no longer runs. O(1) per Add, O(n) per
// Flush. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"

class CharacterCtrl;

class ChrActionSfxCtrl {
public:
    static constexpr zk_uint32 kCapacity = 8;
    static constexpr zk_float32 kDefaultEndValue = 0.5f;

    ChrActionSfxCtrl() = default;
    ChrActionSfxCtrl(const ChrActionSfxCtrl&) = delete;
    ChrActionSfxCtrl& operator=(const ChrActionSfxCtrl&) = delete;
    virtual ~ChrActionSfxCtrl();
    // Stores the character; false for none.
    virtual bool Initialise(CharacterCtrl* character);
    // Empties the queue.
    virtual void Clear();

    // False when the queue is full (the id is not queued).
    bool Add(zk_int16 slotId);
    // Nothing while status byte E120 is set or the queue is empty; otherwise each queued id, in
    // order, ends on the body then the equipment slot controller with the end value, and the queue
    // empties.
    void Flush();

    const ZKUT::ZKFixedVector<zk_int16, kCapacity>& GetQueue() const { return m_queue; }
    zk_float32 GetEndValue() const { return m_endValue; }
    CharacterCtrl* GetCharacter() const { return m_character; }

private:
    CharacterCtrl* m_character = nullptr;
    ZKUT::ZKFixedVector<zk_int16, kCapacity> m_queue;
    zk_float32 m_endValue = kDefaultEndValue;
};

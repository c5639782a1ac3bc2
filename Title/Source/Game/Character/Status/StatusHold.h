// A character controller's holds on request counters of its character's status record and on its
// physical proxy's suspend counter, kept by the hold convention: each hold adds 1 to its counters
// once and marks its bit; each release subtracts 1 from its counters (none below 0) and clears the
// bit; holding a held bit or releasing an unheld one does nothing. Destruction releases whatever
// is still held, so an owner never leaves a count behind. O(1), main thread.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

class StatusHold {
public:
    // Hold bits.
    static constexpr zk_uint32 kBlockGroup = 0x1;  // counters 38, 39, 40, 41 and 44
    static constexpr zk_uint32 kCounter35 = 0x2;
    static constexpr zk_uint32 kCounter50 = 0x4;
    static constexpr zk_uint32 kCounters51To53 = 0x8;
    static constexpr zk_uint32 kProxy = 0x20;  // the physical proxy's suspend counter
    static constexpr zk_uint32 kCounter96 = 0x40;

    StatusHold() = default;
    StatusHold(const StatusHold&) = delete;
    StatusHold& operator=(const StatusHold&) = delete;
    ~StatusHold();

    // Stores the character with no bits held; false for null. A character bound before keeps
    // what this record still holds on it released first.
    bool Bind(CharacterCtrl* character);
    // The block group, counter 35, counter 50 and counters 51-53.
    void HoldAll();
    // Counters 51-53, counter 50, counter 35, then the block group.
    void ReleaseAll();
    void ReleaseBlockGroup();
    // Nothing without a physical proxy.
    void HoldProxy();
    void ReleaseProxy();
    void HoldCounter96();
    void ReleaseCounter96();

    zk_uint32 GetHoldBits() const { return m_holdBits; }
    CharacterCtrl* GetCharacter() const { return m_character; }

private:
    void Hold(zk_uint32 bit);
    void Release(zk_uint32 bit);
    // Everything still held, proxy included.
    void ReleaseEverything();

    CharacterCtrl* m_character = nullptr;
    zk_uint32 m_holdBits = 0;
};

// Stand-in for: map item packs (owner links)
// The owner link through which an enemy generator's record owns the item pack its character
// dropped: the two item-pack state words of the generator's dead-counter entry (A and B) and
// whether the pack is out in the map's item-pack system. The stand-in keeps the words and the
// shown state; no pack system exists to place a pack in. Delete when the map's item packs land.
//
// Main thread only; every operation is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class MapItemPackLink {
public:
    // The two words of the owner's dead-counter entry (either null: the link keeps its own).
    void Bind(zk_uint32* wordA, zk_uint32* wordB) {
        m_boundA = wordA;
        m_boundB = wordB;
    }
    void SetWords(zk_uint32 wordA, zk_uint32 wordB) {
        m_wordA = wordA;
        m_wordB = wordB;
    }
    zk_uint32 GetWordA() const { return m_boundA ? *m_boundA : m_wordA; }
    zk_uint32 GetWordB() const { return m_boundB ? *m_boundB : m_wordB; }
    // Shows the dropped pack (places it in the pack system).
    void Show(zk_int32 flag) {
        (void)flag;
        m_shown = true;
    }
    // Removes the shown pack from the pack system.
    void Hide() { m_shown = false; }
    // Drops the pack for good.
    void Discard(zk_int32 flag) {
        (void)flag;
        m_shown = false;
        ++m_discards;
    }
    bool IsShown() const { return m_shown; }
    zk_int32 GetDiscardCount() const { return m_discards; }
    // Set for the packs of characters of type 7 or 10.
    void SetCharacterTypeFlag(bool on) { m_typeFlag = on; }
    bool GetCharacterTypeFlag() const { return m_typeFlag; }

private:
    zk_uint32* m_boundA = nullptr;
    zk_uint32* m_boundB = nullptr;
    zk_uint32 m_wordA = 0;
    zk_uint32 m_wordB = 0;
    zk_int32 m_discards = 0;
    bool m_shown = false;
    bool m_typeFlag = false;
};

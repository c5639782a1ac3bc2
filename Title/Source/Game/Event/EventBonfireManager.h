// The bonfire manager: the table of every bonfire of the known maps with its lit mark, rest level
// and map mask, the rests at bonfires, and the bonfire part of the event save block. Until the
// table is built from the map manager's bonfire table it stays empty: it keeps its active mark (set
// at play start, cleared at play stop) and its guest mark, every bonfire look-up answers none, and
// its part of the save block is written as zeros and read as nothing.
//
// Contract: main thread only.
#pragma once

#include "Title/Source/Game/Event/EventSubManager.h"

class EventBonfireManager : public EventSubManager {
public:
    static constexpr zk_uint16 kNoIndex = 0xFFFF;

    // Game start and teardown: the table is built and freed (it stays empty).
    void Initialize() {}
    void Clear() {}
    // The emptying of the world's reset.
    void Reset() {}
    void OnMapEnter(bool guest) { m_guest = guest ? 1 : 0; }
    void Start() override { SetActive(true); }
    void Stop() override { SetActive(false); }
    // Every bonfire loses its lit mark and its map mask; levels stay.
    void BeginNextPlaythrough() {}

    // The table index of the bonfire id, kNoIndex when it is not there.
    zk_uint16 FindIndex(zk_int32 bonfireId) const {
        (void)bonfireId;
        return kNoIndex;
    }
    // The rest level (0-127) of the bonfire at the index; 0 for an index not below the count.
    zk_int32 GetLevelAt(zk_uint16 index) const {
        (void)index;
        return 0;
    }
    bool Exists(zk_int32 bonfireId) const { return FindIndex(bonfireId) != kNoIndex; }
    bool IsLit(zk_int32 bonfireId) const {
        (void)bonfireId;
        return false;
    }
    // The map id of the bonfire's row, -1 for an unknown bonfire.
    zk_int32 GetBonfireMap(zk_int32 bonfireId) const {
        (void)bonfireId;
        return -1;
    }

    // The bonfire part of the event save block (its offsets 5528 to 8599).
    void SaveBonfires(zk_uint8* block) const { (void)block; }
    void LoadBonfires(const zk_uint8* block) { (void)block; }

    // The word the AI's scripts test for non-zero.
    zk_uint32 GetWord() const { return m_word; }
    void SetWord(zk_uint32 word) { m_word = word; }

private:
    zk_uint32 m_word = 0;
    zk_uint8 m_guest = 0;
};

// Who is on which ladder: the registry the character manager holds for the ladder controls. A
// token is an entry's address and stays valid until it is unregistered. The rung queries ask the
// other characters' ladder controls (OccupiesRung), so two characters on one ladder never climb
// into each other's rungs. Its operations are stood in for with the ladders (ChrLadderStandIns.cpp)
// until the character manager's registry lands. Each query is O(kEntryCount); main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/GameEntityHandle.h"

class CharacterCtrl;
class GameEntity;

class LadderRegistry {
public:
    static constexpr zk_int32 kEntryCount = 32;
    struct Entry {
        CharacterCtrl* character = nullptr;
        GameEntity* ladder = nullptr;
        GameEntityHandle ladderHandle;
        bool used = false;
    };

    // Null (nothing registered) for a null character or ladder, or when every entry is taken.
    Entry* Register(CharacterCtrl* character, GameEntity* ladder, const GameEntityHandle& handle);
    // Nothing for null or for a token that is not registered.
    void Unregister(Entry* token);
    // True when no other character registered on the token's ladder occupies the rung as the
    // token's character asks; a special-mode owner, and a null token, always pass.
    bool IsRungFree(zk_int32 rung, const Entry* token) const;
    // Whether the other character is registered on the token's ladder.
    bool IsOnSameLadder(const Entry* token, const CharacterCtrl* other) const;
    // Whether the other character, on the token's ladder, occupies the rung as the token's
    // character asks; false when it is not on that ladder.
    bool OccupiesRung(const Entry* token, const CharacterCtrl* other, zk_int32 rung) const;
    zk_int32 GetCount() const;
    void Clear();

private:
    const Entry* Find(const CharacterCtrl* character) const;
    Entry m_entries[kEntryCount];
};

LadderRegistry& GetLadderRegistry();

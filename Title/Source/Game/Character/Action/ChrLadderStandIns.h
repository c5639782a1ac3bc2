// Stand-in for: ladders
// Recording stand-ins for what the ladder control asks of modules that come later: the ladder
// registry the character manager holds (which characters are on which ladder), the action-start
// test and the weapon stow and restore of the equipment's hand states. The registry keeps who is
// where; the action services ask the answers a test installs (ChrLadderActionAnswers); the ladder
// map object's gimmick component is with the other map-object stand-ins.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/GameEntity.h"
#include "Title/Source/Game/World/GameEntityHandle.h"

class CharacterCtrl;
class GameEntity;

// ---- The ladder registry (delete when the character manager's registry lands)

// Who is on which ladder. A token is an entry's address and stays valid until it is unregistered.
// The rung queries ask the other characters' ladder controls (OccupiesRung), so two characters on
// one ladder never climb into each other's rungs.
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

    zk_int32 registerCalls = 0;
    zk_int32 unregisterCalls = 0;

private:
    const Entry* Find(const CharacterCtrl* character) const;
    Entry m_entries[kEntryCount];
};

LadderRegistry& GetLadderRegistry();

// ---- The action services the ladder control calls (delete when the action utilities land)

// Where the action services go: a test's control answers the start tests and keeps the weapon
// requests; without one every action and interaction may start and the requests go nowhere.
class ChrLadderActionAnswers {
public:
    virtual bool CanStartAction(const CharacterCtrl* character) = 0;
    virtual bool CanStartInteraction(const CharacterCtrl* character) = 0;
    // kind 1 stow and 2 restore (each with its hand -1 or -2), 3 the after-action restore of the
    // weapon hold (hand 0).
    virtual void OnWeaponRequest(const CharacterCtrl* character, zk_int32 kind, zk_int32 hand) = 0;

protected:
    ~ChrLadderActionAnswers() = default;
};

// Installs the answers (not owned; null: the defaults above).
void SetChrLadderActionAnswers(ChrLadderActionAnswers* answers);

// Whether the character may start an action now, and an interaction.
bool ChrLadderCanStartAction(const CharacterCtrl* character);

bool ChrLadderCanStartInteraction(const CharacterCtrl* character);

// Puts the hand's weapon away (hand -1 or -2) while the hands are busy, and takes it out again.
void ChrLadderRequestWeaponStow(CharacterCtrl* character, zk_int32 hand);

void ChrLadderRequestWeaponRestore(CharacterCtrl* character, zk_int32 hand);

// The weapon hold the character had before the action.
void ChrLadderRestoreWeaponHold(CharacterCtrl* character);

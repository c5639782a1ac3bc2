// Who is on which ladder: every character on a ladder holds a ticket with it, so that ladder
// controls and AI can ask whether another user of the same ladder is in the way. The character
// manager initialises it with its other registries and releases it at shutdown.
//
// Tickets count up from 1 after Init; a ticket is taken by every Enter, also when the entry is
// not stored. An entry names its user by handle and resolves it on every query: an entry whose
// character has gone counts as absent until its ticket leaves. Queries are O(entries). Main
// thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"

class CharacterCtrl;
class GameEntity;

class ChrLadderOccupancy {
public:
    static constexpr zk_uint32 kReserve = 64;
    // Entries beyond this are not stored (their ticket is still handed out).
    static constexpr zk_uint32 kMaxEntries = 268435456u;

    struct Entry {
        GameEntity* ladder = nullptr;
        ChrHandle user;
        zk_int32 ticket = 0;
    };

    // The ticket counter restarts; the entries are cleared.
    void Init();
    // Clears the entries and reserves room for kReserve.
    void Reset();
    // Frees the entries.
    void Release();

    // The next ticket; the entry is stored unless the registry is full.
    zk_int32 Enter(GameEntity* ladder, CharacterCtrl* character);
    // Erases the entry of the ticket; an unknown ticket changes nothing.
    void Leave(zk_int32 ticket);
    // True when no other user of the ticket's ladder keeps the ticket holder off the rung range;
    // false when one does or when the ticket names no live character.
    bool IsClear(zk_int32 range, zk_int32 ticket) const;
    // The same test for the character against every other user of the ladder, with its rung span
    // as the range; false without a character.
    bool IsClearForCharacter(CharacterCtrl* character, GameEntity* ladder) const;
    // False without a ladder component on the entity or without a character; true when the
    // character already holds a ticket; otherwise the test with the ladder's rung count (its
    // dummy polygons 191 and 192) as the range.
    bool IsClearOnLadderObject(CharacterCtrl* character, GameEntity* ladder) const;
    // Whether an entry of the ticket's ladder holds the character; false without a character.
    bool IsUsedByOther(zk_int32 ticket, const CharacterCtrl* character) const;
    // Whether the character, on the ticket's ladder, covers the step: with s its current rung,
    // h its rung span and H the ticket holder's, s - h < step and step - H < s.
    bool OverlapsOther(zk_int32 ticket, zk_int32 step, const CharacterCtrl* character) const;

    // The entry of the ticket, or null.
    const Entry* Find(zk_int32 ticket) const;
    // The entry's user while its handle resolves, else null.
    static CharacterCtrl* UserOf(const Entry& entry);
    zk_int32 GetCount() const { return static_cast<zk_int32>(m_entries.size()); }
    zk_int32 GetTicketCounter() const { return m_ticketCounter; }

private:
    // Whether any user of the ladder other than the character keeps it off the range.
    bool IsClearOf(const CharacterCtrl* character, const GameEntity* ladder, zk_int32 range) const;

    zk_int32 m_ticketCounter = 0;
    std::vector<Entry> m_entries;
};

// The character manager's ladder registry; null without a game or character manager.
ChrLadderOccupancy* GetChrLadderOccupancy();

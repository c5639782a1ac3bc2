/*
 * Keeps a table of which character is on which ladder and answers whether a rung is free of the
 * others. Enter adds an entry and hands out a ticket, and Leave removes the entry by that ticket.
 * The table holds no rung numbers: the clearance queries pick the entries of one ladder, resolve
 * their users and ask each user's ladder controller about its current position. Init must run
 * before the first Enter, as it starts the ticket count.
 */
#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderOccupancy.h"

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Map/MapStandIns.h"

namespace ChrLadderOccupancyDetail {

const ChrLadderCtrl* LadderCtrlOf(const CharacterCtrl* character) {
    CharacterActionCtrl* action = character != nullptr ? character->GetActionCtrl() : nullptr;
    return action != nullptr ? action->GetLadderCtrl() : nullptr;
}

}  // namespace ChrLadderOccupancyDetail

void ChrLadderOccupancy::Init() {
    m_ticketCounter = 0;
    Reset();
}

// Leaves the ticket counter alone, so a ticket from before the reset does not match the entries
// that follow.
void ChrLadderOccupancy::Reset() {
    m_entries.clear();
    m_entries.reserve(kReserve);
}

void ChrLadderOccupancy::Release() {
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<Entry>().swap(m_entries);
}

zk_int32 ChrLadderOccupancy::Enter(GameEntity* ladder, CharacterCtrl* character) {
    // Counted without overflow: after the largest ticket the count goes on from the most negative.
    m_ticketCounter = static_cast<zk_int32>(static_cast<zk_uint32>(m_ticketCounter) + 1u);
    const zk_int32 ticket = m_ticketCounter;
    // A full table still yields a ticket, but one without an entry: Leave then does nothing and
    // IsClear answers false.
    if (m_entries.size() < kMaxEntries) {
        Entry entry;
        entry.ladder = ladder;
        if (character != nullptr) entry.user.Assign(character);
        entry.ticket = ticket;
        m_entries.push_back(entry);
    }
    return ticket;
}

void ChrLadderOccupancy::Leave(zk_int32 ticket) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->ticket != ticket) continue;
        // The erase invalidates the iterator, so the loop must end here.
        m_entries.erase(it);
        return;
    }
}

CharacterCtrl* ChrLadderOccupancy::UserOf(const Entry& entry) {
    return CharacterCtrl::CastFrom(entry.user.GetCharacter());
}

// The result points into the vector, so it must not be kept across Enter, Leave or Reset.
const ChrLadderOccupancy::Entry* ChrLadderOccupancy::Find(zk_int32 ticket) const {
    for (const Entry& entry : m_entries)
        if (entry.ticket == ticket) return &entry;
    return nullptr;
}

bool ChrLadderOccupancy::IsClearOf(const CharacterCtrl* character, const GameEntity* ladder,
                                   zk_int32 range) const {
    for (const Entry& entry : m_entries) {
        if (entry.ladder != ladder) continue;
        const CharacterCtrl* user = UserOf(entry);
        // An entry whose user does not resolve blocks nobody, and the asker's own entry must not
        // block the asker.
        if (user == nullptr || user == character) continue;
        const ChrLadderCtrl* other = ChrLadderOccupancyDetail::LadderCtrlOf(user);
        if (other != nullptr && other->OccupiesRung(character, range)) return false;
    }
    return true;
}

bool ChrLadderOccupancy::IsClear(zk_int32 range, zk_int32 ticket) const {
    const Entry* entry = Find(ticket);
    const CharacterCtrl* holder = entry != nullptr ? UserOf(*entry) : nullptr;
    // An unknown ticket or an unresolved holder counts as not clear.
    if (holder == nullptr) return false;
    return IsClearOf(holder, entry->ladder, range);
}

bool ChrLadderOccupancy::IsClearForCharacter(CharacterCtrl* character, GameEntity* ladder) const {
    if (character == nullptr) return false;
    const ChrLadderCtrl* own = ChrLadderOccupancyDetail::LadderCtrlOf(character);
    // The rung tested is the character's own rung span, or 0 without a ladder controller.
    return IsClearOf(character, ladder, own != nullptr ? own->GetRungSpan() : 0);
}

bool ChrLadderOccupancy::IsClearOnLadderObject(CharacterCtrl* character, GameEntity* ladder) const {
    if (character == nullptr || ladder == nullptr || GetMapObjGimmickComponent(ladder) == nullptr) return false;
    // A character that already has an entry, on whichever ladder, passes without a rung test.
    for (const Entry& entry : m_entries)
        if (UserOf(entry) == character) return true;
    Matrix44 bottom = Matrix44::Identity();
    Matrix44 top = Matrix44::Identity();
    // A ladder without its ends measures 0 rungs.
    zk_int32 range = 0;
    // The rung tested is the ladder's full height in rungs: ends 4.0 m apart give 400 / 40 = 10.
    if (GetMapObjDummyPolyMatrix(ladder, ChrLadderCtrl::kDummyBottom, &bottom) &&
        GetMapObjDummyPolyMatrix(ladder, ChrLadderCtrl::kDummyTop, &top))
        range = ChrLadderCtrl::RungCount(bottom.row[3].y, top.row[3].y);
    return IsClearOf(character, ladder, range);
}

bool ChrLadderOccupancy::IsUsedByOther(zk_int32 ticket, const CharacterCtrl* character) const {
    const Entry* own = Find(ticket);
    if (own == nullptr || character == nullptr) return false;
    for (const Entry& entry : m_entries)
        if (entry.ladder == own->ladder && UserOf(entry) == character) return true;
    return false;
}

bool ChrLadderOccupancy::OverlapsOther(zk_int32 ticket, zk_int32 step, const CharacterCtrl* character) const {
    namespace D = ChrLadderOccupancyDetail;
    // Also guarantees that Find(ticket) below is not null.
    if (!IsUsedByOther(ticket, character)) return false;
    const ChrLadderCtrl* other = D::LadderCtrlOf(character);
    const ChrLadderCtrl* holder = D::LadderCtrlOf(UserOf(*Find(ticket)));
    if (other == nullptr) return false;
    const zk_int32 s = other->GetCurrentRung();
    const zk_int32 h = other->GetRungSpan();
    const zk_int32 holderSpan = holder != nullptr ? holder->GetRungSpan() : 0;
    // Each character fills the rungs from just above (rung - span) up to its rung. With the other
    // at 10 and both spans 4, it fills 7 to 10, so steps 7 to 13 overlap while 6 and 14 do not.
    return s - h < step && step - holderSpan < s;
}

// Null while there is no game world or character manager, so callers must check.
ChrLadderOccupancy* GetChrLadderOccupancy() {
    GameWorld* game = GetGameWorld();
    CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    return characters != nullptr ? characters->GetLadderOccupancy() : nullptr;
}

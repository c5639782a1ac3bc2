/*
 * Keeps count of the summon slots that are reserved or taken, under limits that depend on the
 * current slot set. Constant data gives a set up to three limit tables: the first must list a kind
 * for it to be admitted, the other two cap several kinds together. SelectSet picks a set number
 * and SetSlotSet loads its limits with zero counts. A member then passes through Reserve, Confirm
 * and Release, which find its member slots by key pair and change them along with the table
 * counts. Room is tested against both, so the two must be kept in agreement.
 */
#include "Title/Source/Network/Session/NetSummonSlots.h"

#include "Title/Source/Network/Session/NetMultiplayTypeTable.h"

namespace NetSummonSlotsDetail {

using NetSummonSlots::Definition;
using NetSummonSlots::SetTables;

// One bit per kind, so kinds run from 0 to 31; CheckTable tests the same bit.
constexpr zk_uint32 Kinds(zk_int32 a) { return 1u << a; }
// Two kinds in one mask share a single capacity: Kinds(3, 4) is 8 | 16 = 24.
constexpr zk_uint32 Kinds(zk_int32 a, zk_int32 b) { return (1u << a) | (1u << b); }

constexpr Definition kSet0[] = {{3, Kinds(5)}};
// Capacity 0 turns kind 0 away, and a kind that table 0 does not list is turned away too, so a set
// with this table admits nobody.
constexpr Definition kNone[] = {{0, Kinds(0)}};
constexpr Definition kSet2a[] = {{2, Kinds(3)}, {2, Kinds(8)}, {1, Kinds(7)}, {1, Kinds(4)}, {3, Kinds(10)}};
constexpr Definition kSet3a[] = {{1, Kinds(2)}, {2, Kinds(3)}, {2, Kinds(8)},
                                 {1, Kinds(7)}, {1, Kinds(4)}, {3, Kinds(10)}};
// Caps kinds 4 and 7 together: table 0 of set 14 has room for one of each, but once a kind 4 is
// in, this entry makes HasRoom refuse kind 7.
constexpr Definition kOneOf4Or7[] = {{1, Kinds(4, 7)}};
constexpr Definition kTwoOf3Or4[] = {{2, Kinds(3, 4)}};
constexpr Definition kSet4[] = {{1, Kinds(9)}};
constexpr Definition kSet6[] = {{1, Kinds(4)}};
constexpr Definition kSet7[] = {{1, Kinds(11)}};
constexpr Definition kSet8[] = {{2, Kinds(2)}, {1, Kinds(11)}};
constexpr Definition kSet9[] = {{1, Kinds(12)}};
constexpr Definition kSet10[] = {{1, Kinds(13)}};
constexpr Definition kSet12[] = {{3, Kinds(3)}, {1, Kinds(7)}, {1, Kinds(4)}, {3, Kinds(10)}};
constexpr Definition kSet13a[] = {{3, Kinds(3)}, {2, Kinds(2)}, {1, Kinds(6)}, {1, Kinds(7)},
                                  {1, Kinds(4)}, {3, Kinds(10)}};
// Table 0 of set 13 alone would admit two of kind 2 and one of kind 6; the second entry here holds
// them to two in total.
constexpr Definition kSet13c[] = {{3, Kinds(3, 4)}, {2, Kinds(2, 6)}};
constexpr Definition kSet14[] = {{3, Kinds(3)}, {2, Kinds(2)}, {1, Kinds(7)}, {1, Kinds(4)}, {3, Kinds(10)}};

template <zk_int32 N>
constexpr zk_int32 CountOf(const Definition (&)[N]) {
    return N;
}

// The index is the set number. A row holds the three tables, their entry counts and whether
// members are carried over into the set, which is so for sets 7 and 8 only. Set 11 has no tables
// and therefore admits no kind.
constexpr SetTables kSets[NetSummonSlots::kSetCount] = {
    {{kSet0, nullptr, nullptr}, {CountOf(kSet0), 0, 0}, false},
    {{kNone, nullptr, nullptr}, {CountOf(kNone), 0, 0}, false},
    {{kSet2a, kOneOf4Or7, kTwoOf3Or4}, {CountOf(kSet2a), 1, 1}, false},
    {{kSet3a, kOneOf4Or7, kTwoOf3Or4}, {CountOf(kSet3a), 1, 1}, false},
    {{kSet4, nullptr, nullptr}, {CountOf(kSet4), 0, 0}, false},
    {{kNone, nullptr, nullptr}, {CountOf(kNone), 0, 0}, false},
    {{kSet6, nullptr, nullptr}, {CountOf(kSet6), 0, 0}, false},
    {{kSet7, nullptr, nullptr}, {CountOf(kSet7), 0, 0}, true},
    {{kSet8, nullptr, nullptr}, {CountOf(kSet8), 0, 0}, true},
    {{kSet9, nullptr, nullptr}, {CountOf(kSet9), 0, 0}, false},
    {{kSet10, nullptr, nullptr}, {CountOf(kSet10), 0, 0}, false},
    {{nullptr, nullptr, nullptr}, {0, 0, 0}, false},
    {{kSet12, kOneOf4Or7, nullptr}, {CountOf(kSet12), 1, 0}, false},
    {{kSet13a, kOneOf4Or7, kSet13c}, {CountOf(kSet13a), 1, CountOf(kSet13c)}, false},
    {{kSet14, kOneOf4Or7, nullptr}, {CountOf(kSet14), 1, 0}, false},
};

// One row of the set selection: -1 for a condition that always holds. Event mode 1: an event id is
// set and equals the row's; 2: none is set. Session flag 1: set; 2: not set.
struct SelectionRow {
    zk_int32 areaSlotKey;
    zk_int32 affiliation;
    zk_int32 eventMode;
    // Read only in event mode 1; in the other rows the 0 is a filler.
    zk_int32 eventId;
    zk_int32 sessionFlag;
    zk_int32 set;
};

constexpr zk_int32 kAny = -1;
// The first matching row wins, so narrow rows stand above the general row of the same area. Areas
// 1 to 3 are fully covered before the two event rows, so the event changes nothing there; areas 5
// and 0 come after them, so there the event wins.
constexpr SelectionRow kSelection[] = {
    {1, 9, kAny, 0, kAny, 0},
    {1, kAny, kAny, 0, kAny, 1},
    {2, 8, kAny, 0, kAny, 2},
    {2, kAny, kAny, 0, kAny, 3},
    {3, 5, kAny, 0, kAny, 4},
    {3, kAny, kAny, 0, 1, 5},
    {3, kAny, kAny, 0, 2, 6},
    {kAny, 8, 1, NetSummonSlots::kSlotSetEventId, kAny, 7},
    {kAny, kAny, 1, NetSummonSlots::kSlotSetEventId, kAny, 8},
    {4, 8, 2, 0, kAny, 12},
    {4, 4, 2, 0, kAny, 13},
    {4, kAny, 2, 0, kAny, 14},
    {5, 2, kAny, 0, kAny, 9},
    {5, 3, kAny, 0, kAny, 10},
    {5, kAny, kAny, 0, kAny, 11},
    {0, 8, kAny, 0, kAny, 12},
    {0, 4, kAny, 0, kAny, 13},
    {0, kAny, kAny, 0, kAny, 14},
};

}  // namespace NetSummonSlotsDetail

namespace NetSummonSlots {

// An unknown type gives -1, which CheckTable treats as not concerned and IsTypeAllowed refuses.
zk_int32 KindOf(zk_int32 type) {
    return NetMultiplayTypeTable::Find(type) != nullptr
               ? NetMultiplayTypeTable::Column(type, NetMultiplayTypeRow::kSlotKind)
               : -1;
}

// A member of the triple kind fills three member slots and adds 3 to the counts, so a capacity of
// 3 holds just one of them.
zk_int32 NeedOf(zk_int32 type) { return KindOf(type) == kTripleKind ? 3 : 1; }

const SetTables* FindSet(zk_int32 set) {
    return set >= 0 && set < kSetCount ? &NetSummonSlotsDetail::kSets[set] : nullptr;
}

// Area 0 with affiliation 8 gives set 7 when the event id equals the row's, and set 12 without an
// event. Area 4 with a different event id matches no row, since its own rows require that no event
// is set, and ends at the default set.
zk_int32 SelectSet(zk_uint32 areaSlotKey, zk_int32 affiliation, bool hasEvent, zk_int32 eventId, bool sessionFlag) {
    using namespace NetSummonSlotsDetail;
    const zk_int32 session = sessionFlag ? 1 : 2;
    for (const SelectionRow& row : kSelection) {
        if (row.areaSlotKey != kAny && static_cast<zk_uint32>(row.areaSlotKey) != areaSlotKey) continue;
        if (row.affiliation != kAny && row.affiliation != affiliation) continue;
        if (row.eventMode == 1 && !(hasEvent && eventId == row.eventId)) continue;
        if (row.eventMode == 2 && hasEvent) continue;
        if (row.sessionFlag != kAny && row.sessionFlag != session) continue;
        return row.set;
    }
    return kDefaultSet;
}

}  // namespace NetSummonSlots

NetSummonSlotCtrl::NetSummonSlotCtrl() : m_memberSlots(m_members) {
    for (Table& table : m_tables) table.count = 0;
    // SetSlotSet copies the member slots before it does anything else to them, so they get a
    // defined state first.
    FreeMembers();
    SetSlotSet(NetSummonSlots::kDefaultSet);
}

void NetSummonSlotCtrl::FreeMembers() {
    for (SummonMemberSlot& slot : m_members) slot = SummonMemberSlot{};
}

zk_int32 NetSummonSlotCtrl::CountFreeMembers() const {
    zk_int32 n = 0;
    for (const SummonMemberSlot& slot : m_members) n += slot.state == SummonMemberSlot::kFree ? 1 : 0;
    return n;
}

// An unknown set number leaves tables and members as they were. Otherwise the counts restart at
// zero, and a set that keeps members puts them back through Reserve and Confirm, so the new limits
// apply and the counts are built afresh. A member without room is dropped: a kind 3 taken in set
// 14 is gone after a change to set 8, which lists only kinds 2 and 11.
void NetSummonSlotCtrl::SetSlotSet(zk_int32 set) {
    const NetSummonSlots::SetTables* tables = NetSummonSlots::FindSet(set);
    if (tables == nullptr) return;
    // The loop at the end refills m_members while it walks the old slots, so it needs its own
    // copy.
    SummonMemberSlot kept[NetSummonSlots::kMemberSlotCount];
    for (zk_int32 i = 0; i < NetSummonSlots::kMemberSlotCount; ++i) kept[i] = m_members[i];
    for (zk_int32 t = 0; t < NetSummonSlots::kTableCount; ++t) {
        Table& table = m_tables[t];
        table.count = 0;
        const zk_int32 count = tables->tables[t] != nullptr ? tables->counts[t] : 0;
        for (zk_int32 e = 0; e < count && e < NetSummonSlots::kTableCapacity; ++e)
            table.entries[table.count++] = Entry{tables->tables[t][e], 0, 0};
    }
    FreeMembers();
    if (!tables->keepMembers) return;
    for (const SummonMemberSlot& slot : kept) {
        if (slot.state == SummonMemberSlot::kFree) continue;
        if (NetMultiplayTypeTable::Column(slot.multiplayType, NetMultiplayTypeRow::kMultiplierKind) == 0) continue;
        // A triple slot already came back with its first member slot.
        bool already = false;
        for (const SummonMemberSlot& now : m_members)
            already = already || (now.state != SummonMemberSlot::kFree && now.keyA == slot.keyA && now.keyB == slot.keyB);
        if (already) continue;
        if (slot.state == SummonMemberSlot::kReserved) {
            Reserve(slot.multiplayType, slot.keyA, slot.keyB);
        } else if (slot.state == SummonMemberSlot::kTaken) {
            // Only Confirm turns a reservation into a taken slot, so a taken member goes through
            // both steps.
            if (Reserve(slot.multiplayType, slot.keyA, slot.keyB)) Confirm(slot.multiplayType, slot.keyA, slot.keyB);
        }
    }
}

// Judges one table by the first entry that lists the kind. kNotConcerned (no such entry) differs
// from kNo: HasRoomBy passes over it in tables 1 and 2 but refuses on it in table 0. The index in
// entry is written for kNo as well and stays untouched for kNotConcerned, so the callers use it
// only after kYes.
NetSummonSlotCtrl::Check NetSummonSlotCtrl::CheckTable(zk_int32 table, zk_int32 type, Rule rule, zk_int32* entry) const {
    const zk_int32 kind = NetSummonSlots::KindOf(type);
    // The upper bound keeps the shift of the 32-bit mask defined.
    if (kind < 0 || kind >= 32 || table < 0 || table >= NetSummonSlots::kTableCount) return Check::kNotConcerned;
    const zk_uint32 need = static_cast<zk_uint32>(NetSummonSlots::NeedOf(type));
    const Table& t = m_tables[table];
    for (zk_int32 e = 0; e < t.count; ++e) {
        const Entry& candidate = t.entries[e];
        if ((candidate.definition.kindMask & (1u << kind)) == 0) continue;
        if (entry != nullptr) *entry = e;
        // Counts are kept at or below the capacity, so the sums cannot wrap.
        const zk_uint64 capacity = candidate.definition.capacity;
        bool yes = false;
        // With capacity 3, taken 2, reserved 1 and need 1, kRoom says no (3 < 4) while kRoomTaken
        // says yes (3 >= 3).
        switch (rule) {
            case Rule::kRoom: yes = capacity >= static_cast<zk_uint64>(need) + candidate.taken + candidate.reserved; break;
            case Rule::kRoomTaken: yes = capacity >= static_cast<zk_uint64>(need) + candidate.taken; break;
            case Rule::kHasReserved: yes = candidate.reserved >= need; break;
            case Rule::kHasTaken: yes = candidate.taken >= need; break;
        }
        return yes ? Check::kYes : Check::kNo;
    }
    return Check::kNotConcerned;
}

// Table 0 must say yes, the other tables can only object, and enough member slots must be usable.
// Under kRoomTaken a reserved member slot counts as usable, matching the way that rule ignores the
// reserved count.
bool NetSummonSlotCtrl::HasRoomBy(zk_int32 type, Rule rule) const {
    if (CheckTable(0, type, rule, nullptr) != Check::kYes) return false;
    for (zk_int32 t = 1; t < NetSummonSlots::kTableCount; ++t)
        if (CheckTable(t, type, rule, nullptr) == Check::kNo) return false;
    zk_int32 usable = 0;
    for (const SummonMemberSlot& slot : m_members)
        usable += slot.state == SummonMemberSlot::kFree ||
                          (rule == Rule::kRoomTaken && slot.state == SummonMemberSlot::kReserved)
                      ? 1
                      : 0;
    return usable >= NetSummonSlots::NeedOf(type);
}

bool NetSummonSlotCtrl::HasRoom(zk_int32 type) const { return HasRoomBy(type, Rule::kRoom); }

bool NetSummonSlotCtrl::HasRoomTaken(zk_int32 type) const { return HasRoomBy(type, Rule::kRoomTaken); }

// Works by kind through table 0, so types 7 and 9 get the same answer, whichever of them holds the
// slot.
bool NetSummonSlotCtrl::IsKindInUse(zk_int32 type, bool takenOnly) const {
    if (CheckTable(0, type, Rule::kHasTaken, nullptr) == Check::kYes) return true;
    return !takenOnly && CheckTable(0, type, Rule::kHasReserved, nullptr) == Check::kYes;
}

bool NetSummonSlotCtrl::IsTypeAllowed(zk_int32 type, bool takenOnly) const {
    const zk_int32 kind = NetSummonSlots::KindOf(type);
    if (kind < 0) return false;
    if (type == 5) {
        // Kind 4 (types 8 and 10) must be in use, kind 3 (types 7 and 9) must not.
        if (!IsKindInUse(8, takenOnly) && !IsKindInUse(10, takenOnly)) return false;
        return !IsKindInUse(7, takenOnly) && !IsKindInUse(9, takenOnly);
    }
    // The reverse of the type 5 rule: whichever of the two comes first, the other is refused.
    if (kind == 3) return !IsKindInUse(5, takenOnly);
    return true;
}

bool NetSummonSlotCtrl::CanReserve(zk_int32 type) const { return IsTypeAllowed(type) && HasRoom(type); }

// Only the first n elements of found are written. A triple member yields three indices for one key
// pair.
zk_int32 NetSummonSlotCtrl::FindMembers(zk_uint32 keyA, zk_uint32 keyB,
                                        zk_int32 (&found)[NetSummonSlots::kMemberSlotCount]) const {
    zk_int32 n = 0;
    for (zk_int32 i = 0; i < NetSummonSlots::kMemberSlotCount; ++i)
        if (m_members[i].state != SummonMemberSlot::kFree && m_members[i].keyA == keyA && m_members[i].keyB == keyB)
            found[n++] = i;
    return n;
}

// Makes its tests before the first write, so a false result changes nothing. It asks only table 0
// and the free member slots; the pairing rule and the objections of tables 1 and 2 are tested by
// CanReserve, which callers should ask beforehand.
bool NetSummonSlotCtrl::Reserve(zk_int32 type, zk_uint32 keyA, zk_uint32 keyB) {
    const zk_int32 need = NetSummonSlots::NeedOf(type);
    zk_int32 entries[NetSummonSlots::kTableCount] = {-1, -1, -1};
    Check answers[NetSummonSlots::kTableCount];
    for (zk_int32 t = 0; t < NetSummonSlots::kTableCount; ++t) answers[t] = CheckTable(t, type, Rule::kRoom, &entries[t]);
    if (answers[0] != Check::kYes) return false;
    zk_int32 chosen[NetSummonSlots::kMemberSlotCount];
    zk_int32 n = 0;
    for (zk_int32 i = 0; i < NetSummonSlots::kMemberSlotCount && n < need; ++i)
        if (m_members[i].state == SummonMemberSlot::kFree) chosen[n++] = i;
    if (n < need) return false;
    for (zk_int32 i = 0; i < n; ++i) {
        SummonMemberSlot& slot = m_members[chosen[i]];
        slot.state = SummonMemberSlot::kReserved;
        slot.keyA = keyA;
        slot.keyB = keyB;
        // The type is cut to 8 bits, and SetSlotSet reads it back to reserve again, so types must
        // stay below 256.
        slot.multiplayType = static_cast<zk_uint8>(type);
    }
    // Raising only the entries that said yes keeps their counts within capacity.
    for (zk_int32 t = 0; t < NetSummonSlots::kTableCount; ++t)
        if (answers[t] == Check::kYes) m_tables[t].entries[entries[t]].reserved += static_cast<zk_uint32>(need);
    return true;
}

// Moves need from reserved to taken, so the sum of the two counts stays the same. The type must be
// the one given to Reserve, since it decides which entries change and by how much. False, with
// nothing changed, when the keys are not found or table 0 has too few reserved for the kind.
bool NetSummonSlotCtrl::Confirm(zk_int32 type, zk_uint32 keyA, zk_uint32 keyB) {
    zk_int32 found[NetSummonSlots::kMemberSlotCount];
    const zk_int32 n = FindMembers(keyA, keyB, found);
    if (n == 0) return false;
    const zk_uint32 need = static_cast<zk_uint32>(NetSummonSlots::NeedOf(type));
    zk_int32 entries[NetSummonSlots::kTableCount] = {-1, -1, -1};
    Check answers[NetSummonSlots::kTableCount];
    for (zk_int32 t = 0; t < NetSummonSlots::kTableCount; ++t)
        answers[t] = CheckTable(t, type, Rule::kHasReserved, &entries[t]);
    if (answers[0] != Check::kYes) return false;
    for (zk_int32 t = 0; t < NetSummonSlots::kTableCount; ++t) {
        if (answers[t] != Check::kYes) continue;
        Entry& entry = m_tables[t].entries[entries[t]];
        // kYes meant reserved >= need, so this cannot wrap below zero.
        entry.reserved -= need;
        entry.taken += need;
    }
    // The slots of one key change state together, which lets Release read the state from the first
    // one found.
    for (zk_int32 i = 0; i < n; ++i) m_members[found[i]].state = SummonMemberSlot::kTaken;
    return true;
}

// The rule only serves to find the entries; the member's own state picks the count. Example: kind
// 3 has one taken and one reserved member, and the reserved one is released. Table 0 says yes for
// taken, yet reserved drops from 1 to 0 and taken stays 1.
void NetSummonSlotCtrl::Release(zk_int32 type, zk_uint32 keyA, zk_uint32 keyB) {
    zk_int32 found[NetSummonSlots::kMemberSlotCount];
    const zk_int32 n = FindMembers(keyA, keyB, found);
    if (n == 0) return;
    const zk_uint32 need = static_cast<zk_uint32>(NetSummonSlots::NeedOf(type));
    zk_int32 entries[NetSummonSlots::kTableCount] = {-1, -1, -1};
    Check answers[NetSummonSlots::kTableCount];
    Rule rule = Rule::kHasTaken;
    for (zk_int32 t = 0; t < NetSummonSlots::kTableCount; ++t) answers[t] = CheckTable(t, type, rule, &entries[t]);
    if (answers[0] != Check::kYes) {
        rule = Rule::kHasReserved;
        for (zk_int32 t = 0; t < NetSummonSlots::kTableCount; ++t) answers[t] = CheckTable(t, type, rule, &entries[t]);
        if (answers[0] != Check::kYes) return;
    }
    const zk_uint32 state = m_members[found[0]].state;
    for (zk_int32 t = 0; t < NetSummonSlots::kTableCount; ++t) {
        if (answers[t] != Check::kYes) continue;
        Entry& entry = m_tables[t].entries[entries[t]];
        // The answers were taken for one count; the slot's state says which one to lower, and a
        // count never goes below zero.
        if (state == SummonMemberSlot::kReserved) entry.reserved -= need <= entry.reserved ? need : entry.reserved;
        if (state == SummonMemberSlot::kTaken) entry.taken -= need <= entry.taken ? need : entry.taken;
    }
    // One call frees all three slots of a triple member.
    for (zk_int32 i = 0; i < n; ++i) m_members[found[i]] = SummonMemberSlot{};
}

// Uses the first free key of (0, 1), (0, 2) and (0, 3), so no more than three local reservations
// exist at once; with (0, 1) in use the result is (0, 2). The slot goes straight to taken, and the
// caller needs the returned key to release it.
NetSummonSlotKey NetSummonSlotCtrl::ReserveLocal(zk_int32 type) {
    if (!IsTypeAllowed(type) || !HasRoom(type)) return NetSummonSlotKey{};
    for (zk_uint32 b = 1; b <= 3; ++b) {
        zk_int32 found[NetSummonSlots::kMemberSlotCount];
        if (FindMembers(0, b, found) != 0) continue;
        if (Reserve(type, 0, b) && Confirm(type, 0, b)) return NetSummonSlotKey{0, b};
        // Another b would meet the same tables and member slots, so the search ends here.
        return NetSummonSlotKey{};
    }
    return NetSummonSlotKey{};
}

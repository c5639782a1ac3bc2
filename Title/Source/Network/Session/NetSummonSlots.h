// The summon slots of a world: which visitors it may hold at once. Every multiplay type has a slot
// kind; a slot set (one of 15, chosen by where the host stands) gives up to three tables of
// definitions, each a capacity and the kinds it counts. The slot control counts reserved and taken
// slots per definition against those capacities and holds the three member slots that name who
// occupies them (a key of two words and the multiplay type).
//
// Contract: main thread only; every operation is O(1) (at most 3 tables of 8 definitions and 3
// member slots). Types outside the multiplay type table, or whose kind no table counts, are
// refused; nothing here allocates.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace NetSummonSlots {

inline constexpr zk_int32 kSetCount = 15;
inline constexpr zk_int32 kDefaultSet = 14;
inline constexpr zk_int32 kTableCount = 3;
inline constexpr zk_int32 kTableCapacity = 8;
inline constexpr zk_int32 kMemberSlotCount = 3;
// The kind whose types take three member slots at once.
inline constexpr zk_int32 kTripleKind = 10;

// The slot kind of a multiplay type (the type table's column 4), -1 outside the table.
zk_int32 KindOf(zk_int32 type);
// The member slots a type takes: 3 for kind 10, else 1.
zk_int32 NeedOf(zk_int32 type);

// A capacity and the mask of the slot kinds it counts (bit k for kind k).
struct Definition {
    zk_uint32 capacity;
    zk_uint32 kindMask;
};

// One slot set: its three definition tables (the first decides, the other two limit further) and
// whether switching to it carries the existing member slots over.
struct SetTables {
    const Definition* tables[kTableCount];
    zk_int32 counts[kTableCount];
    bool keepMembers;
};

// The set's tables; null outside 0-14.
const SetTables* FindSet(zk_int32 set);

// The slot set the place selects: the area's slot key, the local player's affiliation, the event
// system's current event id (hasEvent false: none is set) and the basic manager's session flag.
// 14 when no row matches.
zk_int32 SelectSet(zk_uint32 areaSlotKey, zk_int32 affiliation, bool hasEvent, zk_int32 eventId, bool sessionFlag);

// The event id during which sets 7 and 8 apply.
inline constexpr zk_int32 kSlotSetEventId = 1021010;

}  // namespace NetSummonSlots

// Who holds a member slot: two words; B is -1 on a free slot.
struct NetSummonSlotKey {
    zk_uint32 a = 0;
    zk_uint32 b = 0xFFFFFFFFu;
    bool operator==(const NetSummonSlotKey& other) const { return a == other.a && b == other.b; }
    bool IsNone() const { return b == 0xFFFFFFFFu; }
};

struct SummonMemberSlot {
    static constexpr zk_uint32 kFree = 0;
    static constexpr zk_uint32 kReserved = 1;
    static constexpr zk_uint32 kTaken = 2;
    zk_uint32 keyA = 0;
    zk_uint32 keyB = 0xFFFFFFFFu;
    zk_uint32 state = kFree;
    zk_uint8 multiplayType = 0;
};

class NetSummonSlotCtrl : public ZKUT::ZKNonCopyable {
public:
    struct Entry {
        NetSummonSlots::Definition definition;
        zk_uint32 taken;
        zk_uint32 reserved;
    };
    struct Table {
        Entry entries[NetSummonSlots::kTableCapacity];
        zk_int32 count;
    };

    // Set 14's tables, every member slot free.
    NetSummonSlotCtrl();

    // Rebuilds the three tables from the set with all counts 0 and frees the member slots; a set
    // with the keep flag then re-reserves (and re-confirms) the slots it held whose type counts
    // towards the multiplier (column 1 not 0), in slot order. A set outside 0-14 changes nothing.
    void SetSlotSet(zk_int32 set);

    // The type may be reserved now: it is allowed beside what is in use and there is room.
    bool CanReserve(zk_int32 type) const;
    // Reserves the first free member slots the type needs under the key: false (nothing changed)
    // without room in the first table or without enough free member slots.
    bool Reserve(zk_int32 type, zk_uint32 keyA, zk_uint32 keyB);
    // Turns the key's reservation into taken slots: false (nothing changed) when no member slot
    // holds the key or the first table has nothing reserved for the type.
    bool Confirm(zk_int32 type, zk_uint32 keyA, zk_uint32 keyB);
    // Gives the key's member slots back (their taken or reserved count first); nothing when no
    // member slot holds the key.
    void Release(zk_int32 type, zk_uint32 keyA, zk_uint32 keyB);
    // A slot the local game takes for itself: the first of the keys (0, 1), (0, 2), (0, 3) no
    // member slot holds, reserved and confirmed; (0, -1) when that fails.
    NetSummonSlotKey ReserveLocal(zk_int32 type);

    // The rules the reservation follows, exposed for the area manager and tests.
    bool IsTypeAllowed(zk_int32 type, bool takenOnly = false) const;
    bool HasRoom(zk_int32 type) const;
    bool HasRoomTaken(zk_int32 type) const;
    // The first table counts the type's kind with reserved ≥ need or taken ≥ need (takenOnly:
    // taken only).
    bool IsKindInUse(zk_int32 type, bool takenOnly = false) const;

    const SummonMemberSlot& GetMemberSlot(zk_int32 index) const { return m_members[index]; }
    const Table& GetTable(zk_int32 index) const { return m_tables[index]; }
    zk_int32 CountFreeMembers() const;

private:
    // A table check's answer, with the entry it used.
    enum class Check { kYes, kNo, kNotConcerned };
    enum class Rule { kRoom, kRoomTaken, kHasReserved, kHasTaken };
    Check CheckTable(zk_int32 table, zk_int32 type, Rule rule, zk_int32* entry) const;
    bool HasRoomBy(zk_int32 type, Rule rule) const;
    void FreeMembers();
    zk_int32 FindMembers(zk_uint32 keyA, zk_uint32 keyB, zk_int32 (&found)[NetSummonSlots::kMemberSlotCount]) const;

    SummonMemberSlot m_members[NetSummonSlots::kMemberSlotCount];
    Table m_tables[NetSummonSlots::kTableCount];
    SummonMemberSlot* m_memberSlots;
};

// The last result the session library reported for each session member and for the local side,
// kept so that a failure the player sees later can be shown as an error-code text ("N..." code)
// that support can read back. The basic manager holds the one table; the library's event
// callback updates it on the event thread, the formatters run on the main thread: both take the
// table's own lock. Ten member entries; an eleventh member takes the entry used longest ago.
// Every operation is O(10).
#pragma once

#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class JTEvent;

class NetLastResultTable {
public:
    static constexpr zk_int32 kEntryCount = 10;
    // Room for one code with its terminator (35 characters).
    static constexpr zk_size_t kCodeCapacity = 40;

    struct Entry {
        ZKJT::JTPlayerDataHandle member;  // empty: the entry is free
        zk_uint32 serial = 0;
        zk_uint32 result = 0;
        zk_uint32 low = 0;
        zk_uint32 high = 0;
    };
    struct Record {
        zk_uint32 result = 0;
        zk_uint32 low = 0;
        zk_uint32 high = 0;
    };

    NetLastResultTable();
    NetLastResultTable(const NetLastResultTable&) = delete;
    NetLastResultTable& operator=(const NetLastResultTable&) = delete;

    // For every library event, before the session manager handles it: a non-zero result (value or
    // 64-bit value) is kept for the event's member (its entry, a free one, else the one of the
    // smallest serial) or, without a member, for the local side; an all-zero result frees the
    // member's entry (or clears the local record).
    void Update(const JTEvent& event);
    // The same with the event's fields given apart (the library's event record carries them).
    void Update(const ZKJT::JTPlayerDataHandle& member, zk_uint32 result, zk_uint64 value64);

    // The N-code of the local record, of the member's entry (the local record when the member has
    // none), or of the entry whose member's id text (16 lower-case hexadecimal digits of the
    // platform id) equals id. out always ends with a terminator when capacity > 0; the text is
    // cut to capacity - 1 characters. Answers the characters written.
    zk_size_t FormatLocalCode(zk_wchar* out, zk_size_t capacity, zk_int32 number, zk_int32 line);
    zk_size_t FormatMemberCode(zk_wchar* out, zk_size_t capacity, const ZKJT::JTPlayerDataHandle& member,
                               zk_int32 number, zk_int32 line);
    zk_size_t FormatMemberCodeById(zk_wchar* out, zk_size_t capacity, const zk_wchar* id, zk_int32 number,
                                   zk_int32 line);

    // Frees every member entry (the local record stays): the members' handles belong to the
    // session library and must be let go before it shuts down.
    void ReleaseMembers();

    // Copies, taken under the lock.
    Entry GetEntry(zk_int32 index);
    Record GetLocalRecord();
    zk_uint32 GetSerialCounter();
    // Sets the counter (a test's way to reach the wrap); 0 becomes 1.
    void SetSerialCounter(zk_uint32 counter);

private:
    zk_uint32 TakeSerial();

    Entry m_entries[kEntryCount];
    Record m_local;
    zk_uint32 m_serialCounter = 1;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
};

// "N%04X%04X_%04X%04X_%04X%04X_%04d%04X": the result's high and low 16 bits, the 64-bit value's
// high word's and low word's halves, the caller's number (decimal) and line (hexadecimal).
zk_size_t NetFormatResultCode(zk_wchar* out, zk_size_t capacity, zk_uint32 result, zk_uint32 low, zk_uint32 high,
                              zk_int32 number, zk_int32 line);

// The basic manager's table while one lives (null otherwise), and the codes through it: without
// a table the codes are those of an empty record.
NetLastResultTable* NetGetLastResultTable();
void NetSetLastResultTable(NetLastResultTable* table);
zk_size_t NetFormatLocalCode(zk_wchar* out, zk_size_t capacity, zk_int32 number, zk_int32 line);
zk_size_t NetFormatMemberCode(zk_wchar* out, zk_size_t capacity, const ZKJT::JTPlayerDataHandle& member,
                              zk_int32 number, zk_int32 line);
zk_size_t NetFormatMemberCodeById(zk_wchar* out, zk_size_t capacity, const zk_wchar* id, zk_int32 number,
                                  zk_int32 line);

/*
 * Stores results per member and turns them into code text. Update files each result either in the
 * local record or in one of the entries, and stamps an entry with a growing serial so that the
 * stalest one can be found when no entry is free. The Format methods pick a record, with the local
 * one as the fallback, and pass it to NetFormatResultCode, which prints it and widens the text.
 * The free functions at the end do the same through the table pointer set with
 * NetSetLastResultTable.
 */
#include "Title/Source/Network/Session/NetLastResultTable.h"

#include <cstdio>

#include "ApplicationLibrary/Tessaline2/Source/JTEvent.h"

namespace NetLastResultTableDetail {

// Not owned: nothing here deletes it, so whoever sets it must set it back to null before the table
// goes away.
NetLastResultTable* g_table = nullptr;

// written is snprintf's answer: a negative one (a formatting error) gives an empty text. capacity
// must be at least 1, because capacity - 1 would wrap round at 0; NetFormatResultCode checks this
// first. With 36 characters written and a capacity of 10, nine are copied and the terminator goes
// to out[9].
zk_size_t Widen(const char* narrow, int written, zk_wchar* out, zk_size_t capacity) {
    zk_size_t length = written > 0 ? static_cast<zk_size_t>(written) : 0;
    if (length > capacity - 1) length = capacity - 1;
    // The step through unsigned char keeps a byte above 0x7F from being sign-extended into a
    // different wide character.
    for (zk_size_t i = 0; i < length; ++i) out[i] = static_cast<zk_wchar>(static_cast<unsigned char>(narrow[i]));
    out[length] = 0;
    return length;
}

// Whether a wide id (zero-terminated) equals the member's id text: the platform id as 16
// lower-case hexadecimal digits, the form the player table and the member id records use.
bool IdMatches(const ZKJT::JTPlayerDataHandle& member, const zk_wchar* id) {
    // A free entry holds no valid member, so it can match no id.
    if (id == nullptr || !member.IsValid()) return false;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(member.GetSteamId()));
    // The comparison includes the terminator. A shorter id fails at its own terminator, so nothing
    // past its end is read, and a longer one fails at index 16, where text holds 0.
    for (zk_size_t i = 0; i < sizeof text; ++i) {
        if (id[i] != static_cast<zk_wchar>(static_cast<unsigned char>(text[i]))) return false;
        if (text[i] == 0) return true;
    }
    return false;
}

}  // namespace NetLastResultTableDetail

zk_size_t NetFormatResultCode(zk_wchar* out, zk_size_t capacity, zk_uint32 result, zk_uint32 low, zk_uint32 high,
                              zk_int32 number, zk_int32 line) {
    if (out == nullptr || capacity == 0) return 0;
    char narrow[64];
    const int written = std::snprintf(narrow, sizeof narrow, "N%04X%04X_%04X%04X_%04X%04X_%04d%04X", result >> 16,
                                      result & 0xFFFFu, high >> 16, high & 0xFFFFu, low >> 16, low & 0xFFFFu,
                                      static_cast<int>(number), static_cast<unsigned>(line));
    return NetLastResultTableDetail::Widen(narrow, written, out, capacity);
}

NetLastResultTable::NetLastResultTable() = default;

// The caller must hold m_lock. After 0xFFFFFFFF the counter goes to 1 and not to 0, because 0 is
// the serial of a freed entry.
zk_uint32 NetLastResultTable::TakeSerial() {
    const zk_uint32 serial = m_serialCounter;
    ++m_serialCounter;
    if (m_serialCounter == 0) m_serialCounter = 1;
    return serial;
}

// Assigning an empty Entry replaces the handle and zeroes the serial and the codes. The serial
// counter runs on.
void NetLastResultTable::ReleaseMembers() {
    ZKKR::ScopedLock lock(m_lock);
    for (Entry& entry : m_entries) entry = Entry();
}

// No lock here: the overload it calls takes m_lock itself.
void NetLastResultTable::Update(const JTEvent& event) {
    Update(event.player, static_cast<zk_uint32>(event.value), static_cast<zk_uint64>(event.value64));
}

// The 64-bit value is kept as two words: 0x0000000100000002 becomes high 1 and low 2.
void NetLastResultTable::Update(const ZKJT::JTPlayerDataHandle& member, zk_uint32 result, zk_uint64 value64) {
    const zk_uint32 low = static_cast<zk_uint32>(value64);
    const zk_uint32 high = static_cast<zk_uint32>(value64 >> 32);
    ZKKR::ScopedLock lock(m_lock);
    const bool valid = member.IsValid();
    Entry* held = nullptr;
    if (valid) {
        // A member has at most one entry, since a new one is taken below only when this search
        // finds none. The first match is therefore enough.
        for (Entry& entry : m_entries) {
            if (entry.member.IsValid() && entry.member == member) {
                held = &entry;
                break;
            }
        }
    }
    // This must come before the search for a free entry: an all-zero result for a member without
    // an entry then changes nothing and pushes nobody out.
    if (result == 0 && low == 0 && high == 0) {
        if (!valid) {
            m_local = Record();
        } else if (held != nullptr) {
            // Releasing the handle is what frees the entry, as the free-entry search looks only at
            // the member's validity.
            held->member.Release();
            held->serial = 0;
            held->result = held->low = held->high = 0;
        }
        return;
    }
    if (!valid) {
        m_local = Record{result, low, high};
        return;
    }
    Entry* target = held;
    if (target == nullptr) {
        for (Entry& entry : m_entries) {
            if (!entry.member.IsValid()) {
                target = &entry;
                break;
            }
        }
    }
    // Reached only when all ten entries belong to other members. With serials 4 to 13, the entry
    // with 4 is overwritten and its new serial is 14.
    if (target == nullptr) {
        target = &m_entries[0];
        for (Entry& entry : m_entries) {
            if (entry.serial < target->serial) target = &entry;
        }
    }
    if (target != held) target->member = member;
    // A held entry gets a fresh serial too, so a member that keeps reporting results moves to the
    // back of the queue for replacement.
    target->serial = TakeSerial();
    target->result = result;
    target->low = low;
    target->high = high;
}

// The record is copied under the lock and formatted after it is released, so an Update on another
// thread waits only for the copy and cannot change the words halfway through the text.
zk_size_t NetLastResultTable::FormatLocalCode(zk_wchar* out, zk_size_t capacity, zk_int32 number, zk_int32 line) {
    Record local;
    {
        ZKKR::ScopedLock lock(m_lock);
        local = m_local;
    }
    return NetFormatResultCode(out, capacity, local.result, local.low, local.high, number, line);
}

zk_size_t NetLastResultTable::FormatMemberCode(zk_wchar* out, zk_size_t capacity,
                                               const ZKJT::JTPlayerDataHandle& member, zk_int32 number,
                                               zk_int32 line) {
    Record record;
    {
        ZKKR::ScopedLock lock(m_lock);
        // The local record is the starting value, and a matching entry replaces it. An invalid
        // member or one without an entry thus still gives a code.
        record = m_local;
        if (member.IsValid()) {
            for (const Entry& entry : m_entries) {
                if (entry.member.IsValid() && entry.member == member) {
                    record = Record{entry.result, entry.low, entry.high};
                    break;
                }
            }
        }
    }
    return NetFormatResultCode(out, capacity, record.result, record.low, record.high, number, line);
}

// A null id, or one with upper-case digits A to F, matches no entry and gives the local record's
// code.
zk_size_t NetLastResultTable::FormatMemberCodeById(zk_wchar* out, zk_size_t capacity, const zk_wchar* id,
                                                   zk_int32 number, zk_int32 line) {
    Record record;
    {
        ZKKR::ScopedLock lock(m_lock);
        record = m_local;
        for (const Entry& entry : m_entries) {
            if (NetLastResultTableDetail::IdMatches(entry.member, id)) {
                record = Record{entry.result, entry.low, entry.high};
                break;
            }
        }
    }
    return NetFormatResultCode(out, capacity, record.result, record.low, record.high, number, line);
}

// An index outside the table gives an empty Entry. The copy carries the member's handle as well as
// the numbers, so a caller should not keep it past ReleaseMembers.
NetLastResultTable::Entry NetLastResultTable::GetEntry(zk_int32 index) {
    ZKKR::ScopedLock lock(m_lock);
    return index >= 0 && index < kEntryCount ? m_entries[index] : Entry();
}

NetLastResultTable::Record NetLastResultTable::GetLocalRecord() {
    ZKKR::ScopedLock lock(m_lock);
    return m_local;
}

zk_uint32 NetLastResultTable::GetSerialCounter() {
    ZKKR::ScopedLock lock(m_lock);
    return m_serialCounter;
}

void NetLastResultTable::SetSerialCounter(zk_uint32 counter) {
    ZKKR::ScopedLock lock(m_lock);
    m_serialCounter = counter != 0 ? counter : 1;
}

NetLastResultTable* NetGetLastResultTable() { return NetLastResultTableDetail::g_table; }
void NetSetLastResultTable(NetLastResultTable* table) { NetLastResultTableDetail::g_table = table; }

// Without a table the number and line still show where the code was asked for: 7 and 31 give
// N00000000_00000000_00000000_0007001F.
zk_size_t NetFormatLocalCode(zk_wchar* out, zk_size_t capacity, zk_int32 number, zk_int32 line) {
    if (NetLastResultTable* table = NetGetLastResultTable()) return table->FormatLocalCode(out, capacity, number, line);
    return NetFormatResultCode(out, capacity, 0, 0, 0, number, line);
}

zk_size_t NetFormatMemberCode(zk_wchar* out, zk_size_t capacity, const ZKJT::JTPlayerDataHandle& member,
                              zk_int32 number, zk_int32 line) {
    if (NetLastResultTable* table = NetGetLastResultTable())
        return table->FormatMemberCode(out, capacity, member, number, line);
    return NetFormatResultCode(out, capacity, 0, 0, 0, number, line);
}

zk_size_t NetFormatMemberCodeById(zk_wchar* out, zk_size_t capacity, const zk_wchar* id, zk_int32 number,
                                  zk_int32 line) {
    if (NetLastResultTable* table = NetGetLastResultTable())
        return table->FormatMemberCodeById(out, capacity, id, number, line);
    return NetFormatResultCode(out, capacity, 0, 0, 0, number, line);
}

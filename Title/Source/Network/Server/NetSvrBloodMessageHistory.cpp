/*
 * Keeps two bounded lists of messages, own and read, and turns the own list into bytes and back.
 * Writer and Reader move one byte at a time, little-endian, and remember the first overrun, so
 * Save and Load can run through whole records and ask Ok afterwards. The lists differ when full:
 * the own list refuses a new record, the read list drops its oldest. Ratings are counted in both
 * lists and passed on to the signs of placed messages.
 */
#include "Title/Source/Network/Server/NetSvrBloodMessageHistory.h"

#include <cstring>

namespace NetSvrBloodMessageHistoryIo {

// Writes values in order into a fixed buffer. A byte that does not fit is dropped and clears m_ok
// for good; the bytes before it stay written.
class Writer {
public:
    Writer(zk_uint8* bytes, zk_uint32 size) : m_bytes(bytes), m_size(size) {}
    void U8(zk_uint8 v) {
        if (m_at + 1 > m_size) {
            m_ok = false;
            return;
        }
        m_bytes[m_at++] = v;
    }
    void U16(zk_uint16 v) {
        U8(zk_uint8(v));
        U8(zk_uint8(v >> 8));
    }
    void U32(zk_uint32 v) {
        for (int i = 0; i < 4; ++i) U8(zk_uint8(v >> (8 * i)));
    }
    void F32(zk_float32 v) {
        // The float's bit pattern is copied, so the value comes back exactly.
        zk_uint32 u;
        std::memcpy(&u, &v, 4);
        U32(u);
    }
    bool Ok() const { return m_ok; }

private:
    zk_uint8* m_bytes;
    zk_uint32 m_size;
    zk_uint32 m_at = 0;
    bool m_ok = true;
};

// The counterpart of Writer. Reading past the end gives zeros and clears m_ok for good, so values
// count only once Ok has been asked.
class Reader {
public:
    Reader(const zk_uint8* bytes, zk_uint32 size) : m_bytes(bytes), m_size(size) {}
    zk_uint8 U8() {
        if (m_at + 1 > m_size) {
            m_ok = false;
            return 0;
        }
        return m_bytes[m_at++];
    }
    zk_uint16 U16() {
        // The low byte is read in its own statement because the order of two U8 calls within one
        // expression is not fixed.
        const zk_uint16 lo = U8();
        return zk_uint16(lo | (zk_uint16(U8()) << 8));
    }
    zk_uint32 U32() {
        zk_uint32 v = 0;
        for (int i = 0; i < 4; ++i) v |= zk_uint32(U8()) << (8 * i);
        return v;
    }
    zk_float32 F32() {
        const zk_uint32 u = U32();
        zk_float32 v;
        std::memcpy(&v, &u, 4);
        return v;
    }
    bool Ok() const { return m_ok; }

private:
    const zk_uint8* m_bytes;
    zk_uint32 m_size;
    zk_uint32 m_at = 0;
    bool m_ok = true;
};

}  // namespace NetSvrBloodMessageHistoryIo

NetSvrBloodMessageHistory::NetSvrBloodMessageHistory(zk_uint32 ownCapacity, zk_uint32 readCapacity)
    : m_ownCapacity(ownCapacity), m_readCapacity(readCapacity) {
    m_own.reserve(ownCapacity);
    m_read.reserve(readCapacity);
}

NetSvrBloodMessageHistory::~NetSvrBloodMessageHistory() {}

void NetSvrBloodMessageHistory::SetCapacities(zk_uint32 ownCapacity, zk_uint32 readCapacity) {
    m_ownCapacity = ownCapacity;
    m_readCapacity = readCapacity;
    m_own.reserve(ownCapacity);
    m_read.reserve(readCapacity);
}

void NetSvrBloodMessageHistory::AddOwn(const BloodMessageInfo& record) {
    if (m_own.size() < m_ownCapacity) m_own.push_back(record);
}

void NetSvrBloodMessageHistory::RemoveOwn(zk_uint32 messageId) {
    for (auto it = m_own.begin(); it != m_own.end(); ++it) {
        if (it->messageId == messageId) {
            m_own.erase(it);
            return;
        }
    }
}

void NetSvrBloodMessageHistory::AddRead(const BloodMessageInfo& record) {
    // With a capacity of 0 the dropping loop below would erase from an empty vector.
    if (m_readCapacity == 0) return;
    // The old copy goes first, so rereading a message does not push another one out: with a
    // capacity of 3 and ids 7, 8, 9, reading 8 gives 7, 9, 8.
    for (auto it = m_read.begin(); it != m_read.end(); ++it) {
        if (it->messageId == record.messageId) {
            m_read.erase(it);
            break;
        }
    }
    while (m_read.size() >= m_readCapacity) m_read.erase(m_read.begin());
    m_read.push_back(record);
}

void NetSvrBloodMessageHistory::CountRating(zk_uint32 messageId) {
    // The same message may be in both lists, and each record has its own count, so both are
    // raised.
    for (BloodMessageInfo* r : {FindOwn(messageId), FindRead(messageId)}) {
        if (r == nullptr) continue;
        ++r->ratingCount;
        if (r->signHandle != 0 && m_counter != nullptr) m_counter->SetSignRatingCount(r->signHandle, r->ratingCount);
    }
}

void NetSvrBloodMessageHistory::SetSignHandle(zk_uint32 ownIndex, zk_uint32 handle) {
    if (ownIndex < m_own.size()) m_own[ownIndex].signHandle = handle;
}

void NetSvrBloodMessageHistory::Clear() {
    m_own.clear();
    m_read.clear();
}

// The pointer leads into the vector; adding, removing or loading records can invalidate it.
BloodMessageInfo* NetSvrBloodMessageHistory::FindOwn(zk_uint32 messageId) {
    for (BloodMessageInfo& r : m_own)
        if (r.messageId == messageId) return &r;
    return nullptr;
}

BloodMessageInfo* NetSvrBloodMessageHistory::FindRead(zk_uint32 messageId) {
    for (BloodMessageInfo& r : m_read)
        if (r.messageId == messageId) return &r;
    return nullptr;
}

// Needs 8 bytes for the header and 50 for each record, so two records take 108. The sign handle is
// left out. When the buffer is too short the result is false, but the part that fitted has already
// been written.
bool NetSvrBloodMessageHistory::Save(zk_uint8* bytes, zk_uint32 size) const {
    NetSvrBloodMessageHistoryIo::Writer w(bytes, size);
    w.U32(kListVersion);
    w.U32(zk_uint32(m_own.size()));
    for (const BloodMessageInfo& r : m_own) {
        w.U32(kRecordVersion);
        w.U8(r.valid);
        w.U32(r.messageId);
        w.U32(zk_uint32(r.placement.mapId));
        w.F32(r.placement.x);
        w.F32(r.placement.y);
        w.F32(r.placement.z);
        w.F32(r.placement.yaw);
        w.U32(r.placement.cellId);
        w.U16(zk_uint16(r.content.template1));
        w.U16(zk_uint16(r.content.template2));
        w.U16(zk_uint16(r.content.word1));
        w.U16(zk_uint16(r.content.word2));
        w.U8(r.content.conjunction);
        // Three filler bytes, which Load reads and discards; they are part of the record's size.
        w.U8(0);
        w.U8(0);
        w.U8(0);
        w.U32(r.ratingCount);
        w.U8(r.floorIndex);
    }
    return w.Ok();
}

bool NetSvrBloodMessageHistory::Load(const zk_uint8* bytes, zk_uint32 size) {
    if (bytes == nullptr) return false;
    NetSvrBloodMessageHistoryIo::Reader rd(bytes, size);
    if (rd.U32() != kListVersion) return false;
    const zk_uint32 count = rd.U32();
    // The count comes from the data, so it is held to the capacity before it drives the loop.
    if (!rd.Ok() || count > m_ownCapacity) return false;
    std::vector<BloodMessageInfo> loaded;
    loaded.reserve(m_ownCapacity);
    for (zk_uint32 i = 0; i < count; ++i) {
        const zk_uint32 version = rd.U32();
        // A record of an unknown layout cannot be skipped safely: its size is not known, so
        // reading on would misread everything behind it.
        if (version != kRecordVersion && version != kOlderRecordVersion) return false;
        BloodMessageInfo r;
        r.valid = rd.U8();
        r.messageId = rd.U32();
        r.placement.mapId = zk_int32(rd.U32());
        r.placement.x = rd.F32();
        r.placement.y = rd.F32();
        r.placement.z = rd.F32();
        r.placement.yaw = rd.F32();
        r.placement.cellId = rd.U32();
        r.content.template1 = zk_int16(rd.U16());
        r.content.template2 = zk_int16(rd.U16());
        r.content.word1 = zk_int16(rd.U16());
        r.content.word2 = zk_int16(rd.U16());
        r.content.conjunction = rd.U8();
        rd.U8();
        rd.U8();
        rd.U8();
        r.ratingCount = rd.U32();
        // The floor is the last byte of a version 5 record; a version 4 record ends before it, at
        // 49 bytes, and gets floor 0.
        r.floorIndex = version == kRecordVersion ? rd.U8() : 0;
        if (!rd.Ok()) return false;
        loaded.push_back(r);
    }
    // The own list is replaced only after every record has been read, so a failure part way keeps
    // the old one. Loaded records have sign handle 0 until SetSignHandle is called.
    m_own = std::move(loaded);
    return true;
}

// The two streams a session member carries for each channel on Steam: the output stream turns
// each written message into one peer-to-peer packet to the member (the channel's port as 16-bit
// little-endian, then the whole message), the input stream queues the messages received from
// the member in a growing ring until they are read.
#pragma once

#include "ApplicationLibrary/Tessaline2/Source/JTDataType.h"
#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/IO/ZKPseudoAsyncInputStream.h"
#include "ClassLibrary/IO/ZKPseudoAsyncOutputStream.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKJTD {

class SteamRingBuffer;

// Created on the library allocator; the last released reference destroys it there. Every
// operation holds the stream's mutex, the send included, so several threads may write.
class SteamSocketOutputStream : public ZKIO::ZKPseudoAsyncOutputStream, public ZKUT::ZKReferenceCountObject {
public:
    // Channel options with either bit make a reliable channel.
    static constexpr zk_uint32 kReliableOptions = 0x24;
    // The largest message of an unreliable channel (a 1200-byte packet) and of a reliable one.
    static constexpr zk_uint32 kUnreliablePayload = 1198;
    static constexpr zk_uint32 kReliablePayloadLimit = 999998;

    SteamSocketOutputStream();
    // Clears the destination, frees the send buffer, maximum payload 0.
    ~SteamSocketOutputStream() override;

    // Once after construction. A reliable channel gets a send buffer of its send size + 2 on the
    // library allocator (refused above 999998 or without memory, logged); others send from the
    // stack with at most 1198 bytes.
    bool Configure(const JTDataType& type);
    // Refused (logged) before Configure.
    bool SetDestination(zk_uint64 steamId);
    void ClearDestination();

    void SetError(zk_int32) override {}
    zk_int32 GetError() override { return 0; }
    // One message, one packet: size bytes sent whole, or 0 with nothing sent (not configured,
    // larger than the maximum payload, refused by Steam). The destination is not checked.
    zk_uint32 Write(const void* data, zk_uint32 size) override;
    zk_uint32 GetWritableSize() override;
    void Close() override {}
    void Flush() override {}
    bool IsOpen() override { return true; }

    void DeleteSelf() override;

    zk_uint64 GetDestination() const { return m_destination; }
    const JTDataType& GetDataType() const { return m_type; }

private:
    zk_uint64 m_destination;
    JTDataType m_type;
    zk_uint32 m_maxPayload;
    zk_uint8* m_sendBuffer;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
};

// Created on the library allocator; its ring and the ring's storage live on the run-time heap.
// The packet reader pushes while other threads read: every operation holds the stream's mutex,
// growing the ring included.
class SteamSocketInputStream : public ZKIO::ZKPseudoAsyncInputStream, public ZKUT::ZKReferenceCountObject {
public:
    // Push errors, in the upper 32 bits of its result.
    static constexpr zk_uint32 kErrorNotInitialized = 0x80011019u;
    static constexpr zk_uint32 kErrorRingAtLimit = 0x8001101Eu;
    static constexpr zk_uint32 kErrorNoMemory = 0x8001101Fu;
    // The ring grows by doubling up to this size.
    static constexpr zk_uint32 kRingLimit = 0x1400000u;

    // runtimeHeap: where rings and their storage go; null for the class library's run-time heap.
    explicit SteamSocketInputStream(ZKKR::ZKAllocator* runtimeHeap = nullptr);
    // Empties and frees the ring.
    ~SteamSocketInputStream() override;

    // Creates the ring of ringSize bytes once; true when it exists.
    bool Initialize(zk_uint32 ringSize);
    // Empties the ring for a new peer and drops the current message; refused (logged) without a ring.
    bool Open();
    // Empties the ring and drops the current message.
    void Reset();
    // Queues one message: 0, or an error code (above) shifted into the upper 32 bits.
    zk_uint64 Push(const void* data, zk_uint32 size);

    void SetError(zk_int32) override {}
    zk_int32 GetError() override { return 0; }
    // Up to size bytes of the current message; a message may be read in several calls, and the
    // next one starts only once the current one is read to its end. 0 when nothing is stored.
    zk_int32 Read(void* buffer, zk_uint32 size) override;
    bool HasMoreData() override { return GetRemainingSize() != 0; }
    // What is left of the current message, starting the next stored one when none is current.
    zk_uint32 GetRemainingSize() override;
    zk_uint64 Skip(zk_uint64) override { return 0; }
    void Close() override {}
    bool IsOpen() override { return true; }

    void DeleteSelf() override;

    // The ring's size (capacity - 1); 0 without a ring.
    zk_uint32 GetRingSize() const;

private:
    SteamRingBuffer* CreateRing(zk_uint32 size, bool* objectFailed);
    void DestroyRing(SteamRingBuffer* ring);
    zk_uint32 RemainingLocked();

    SteamRingBuffer* m_ring;
    zk_uint32 m_remaining;
    ZKKR::ZKAllocator* m_runtimeHeap;
    mutable ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
};

}  // namespace ZKJTD

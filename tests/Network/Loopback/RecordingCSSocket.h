// A recording fake of the client's datagram socket: every call is logged, messages written and
// flushed to a channel become sent packets, the test raises events and queues incoming messages.
// RecordingSocketFactory installs itself as the process-wide factory for its lifetime.
#pragma once

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "Belko/common/src/Communication/CSNW/CSSocket.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"

namespace NetworkTest {

// These fakes stand in for the datagram socket and its factory, so a test can play the network by
// hand. A test queues packets in a socket's input and reads what was sent from its output, where
// bytes collect until a flush or the release of the stream closes them into one message. Raise
// hands an event straight to the installed listener. The factory creates the sockets, keeps track
// of those still alive and deletes any that remain when it goes, so it has to outlive their use.
typedef std::vector<zk_uint8> Packet;

// Input: whole messages; GetRemainingSize is the size of the next one.
class FakeMessageInput : public ZKIO::ZKInputStream {
public:
    std::deque<Packet> messages;
    void SetError(zk_int32) override {}
    zk_int32 GetError() override { return 0; }
    zk_int32 Read(void* buffer, zk_uint32 size) override {
        // A message is read whole or not at all. With a 100-byte message waiting, a 64-byte buffer
        // gets 0 and the message stays queued.
        if (messages.empty() || size < messages.front().size()) return 0;
        // Copied before the pop, which destroys the queue's own element.
        const Packet message = messages.front();
        messages.pop_front();
        if (!message.empty()) std::copy(message.begin(), message.end(), static_cast<zk_uint8*>(buffer));
        return static_cast<zk_int32>(message.size());
    }
    bool HasMoreData() override { return !messages.empty(); }
    zk_uint32 GetRemainingSize() override {
        // 0 can mean an empty queue or an empty message; HasMoreData tells the two apart.
        return messages.empty() ? 0 : static_cast<zk_uint32>(messages.front().size());
    }
    zk_uint64 Skip(zk_uint64) override { return 0; }
    void Close() override {}
    bool IsOpen() override { return true; }
    zk_uint32 GetAsyncAlignment() override { return 1; }
    zk_uint32 GetAsyncGranularity() override { return 1; }
    bool GetLastResult(zk_uint32*, zk_uint32*) override { return false; }
    bool ReadExact(void*, zk_uint32) override { return false; }
};

// Output: what is written until a flush is one message.
class FakeMessageOutput : public ZKIO::ZKOutputStream {
public:
    // A limit for each single write. It does not shrink as current grows, so several writes may
    // add up to more than this in one message.
    zk_uint32 writable = 0x4000;
    // Messages the channel takes before it is full (-1: no limit).
    zk_int32 budget = -1;
    Packet current;
    std::vector<Packet> flushed;
    void SetError(zk_int32) override {}
    zk_int32 GetError() override { return 0; }
    zk_uint32 Write(const void* buffer, zk_uint32 size) override {
        // No partial writes: a block that is too large leaves current unchanged.
        if (size > GetWritableSize()) return 0;
        const zk_uint8* bytes = static_cast<const zk_uint8*>(buffer);
        current.insert(current.end(), bytes, bytes + size);
        return size;
    }
    // A used-up budget reports no room, which makes Write refuse any block of one byte or more.
    zk_uint32 GetWritableSize() override { return budget == 0 ? 0 : writable; }
    void Close() override {}
    void Flush() override {
        // Releasing the stream always flushes, so without this check an explicit Flush followed by
        // a release would add an empty message and use up budget twice.
        if (current.empty()) return;
        flushed.push_back(current);
        current.clear();
        // Starting from 2, two non-empty flushes bring the budget to 0 and the channel is full. A
        // negative budget is left alone and so never runs out.
        if (budget > 0) --budget;
    }
    bool IsOpen() override { return true; }
    zk_uint32 GetAsyncAlignment() override { return 1; }
    zk_uint32 GetAsyncGranularity() override { return 1; }
    bool GetLastResult(zk_uint32*, zk_uint32*) override { return false; }
    bool WriteExact(const void* buffer, zk_uint32 size) override { return Write(buffer, size) == size; }
};

// Holds one input and one output for all channels, since the stream methods ignore the channel
// number. Most setup and connection calls go into calls as text, while options, waits, polls and
// wakes have their own records.
class RecordingCSSocket : public CSNW::CSSocket {
public:
    // Answers the tests set.
    bool openResult = true;
    bool bindResult = true;
    zk_int32 connectResult = 0;
    bool disconnectResult = true;
    bool noOutputStream = false;
    // Option numbers that fail.
    std::vector<zk_uint32> failingOptions;

    // What the socket was asked.
    std::vector<std::string> calls;
    std::vector<std::pair<zk_uint32, zk_uint32>> options;
    CSNW::CSSocketEventListener* listener = nullptr;
    CSNW::CSSocketCryptoListener* crypto = nullptr;
    zk_uint32 cryptoArguments[4] = {};
    std::vector<zk_int32> disconnected;
    // Grows together with disconnected, so equal indexes describe the same call.
    std::vector<zk_uint64> disconnectTimes;  // the clock's wall time of each Disconnect
    std::vector<zk_uint32> waits;
    zk_int32 polls = 0;
    zk_int32 wakes = 0;
    bool closed = false;
    // The flag belongs to the test and must outlive the socket, because the destructor writes
    // through it.
    bool* destroyed = nullptr;  // set on destruction when given

    FakeMessageInput input;
    FakeMessageOutput output;

    ~RecordingCSSocket() override {
        if (destroyed != nullptr) *destroyed = true;
    }

    bool Open() override {
        calls.push_back("Open");
        return openResult;
    }
    void Close() override {
        calls.push_back("Close");
        closed = true;
    }
    bool Bind(zk_uint32, zk_uint16) override {
        calls.push_back("Bind");
        return bindResult;
    }
    zk_int32 Connect(zk_uint32 address, zk_uint16 port) override {
        // The address is written as one decimal number: 0x7F000001 with port 80 gives "Connect
        // 2130706433:80".
        calls.push_back("Connect " + std::to_string(address) + ":" + std::to_string(port));
        return connectResult;
    }
    bool Disconnect(zk_int32 channel) override {
        calls.push_back("Disconnect " + std::to_string(channel));
        disconnected.push_back(channel);
        disconnectTimes.push_back(ZKKR::GetClock().GetSystemFileTime());
        return disconnectResult;
    }
    bool Poll() override {
        ++polls;
        return true;
    }
    bool Wait(zk_uint32 milliseconds) override {
        // Returns at once; only the requested time is noted, and the clock is not moved.
        waits.push_back(milliseconds);
        return true;
    }
    bool Wake() override {
        ++wakes;
        return true;
    }
    ZKIO::ZKInputStream* AcquireInputStream(zk_int32) override { return &input; }
    bool ReleaseInputStream(zk_int32) override { return true; }
    ZKIO::ZKOutputStream* AcquireOutputStream(zk_int32) override { return noOutputStream ? nullptr : &output; }
    bool ReleaseOutputStream(zk_int32) override {
        // The release ends the message, so code that writes and releases without flushing still
        // produces a packet.
        output.Flush();
        return true;
    }
    void SetEventListener(CSNW::CSSocketEventListener* l, bool) override {
        calls.push_back("SetEventListener");
        listener = l;
    }
    bool SetOption(zk_uint32 number, const void* value, zk_uint32 length) override {
        zk_uint32 v = 0;
        // Only the first four bytes are kept, in the machine's byte order. A null or shorter value
        // is recorded as 0.
        if (value != nullptr && length >= 4) std::memcpy(&v, value, 4);
        // Recorded before the failure check, so refused options show up in the list too.
        options.emplace_back(number, v);
        for (zk_uint32 failing : failingOptions)
            if (failing == number) return false;
        return true;
    }
    bool SetCryptoListener(CSNW::CSSocketCryptoListener* l, zk_uint32 mode, zk_uint32 send, zk_uint32 receive,
                           zk_uint32 overhead) override {
        calls.push_back("SetCryptoListener");
        crypto = l;
        cryptoArguments[0] = mode;
        cryptoArguments[1] = send;
        cryptoArguments[2] = receive;
        cryptoArguments[3] = overhead;
        return true;
    }

    // Raises an event to the installed listener; answers its reply (-1 without one).
    zk_int32 Raise(zk_uint32 kind, zk_int32 channel = 0, zk_uint32 address = 0, zk_uint32 port = 0) {
        if (listener == nullptr) return -1;
        CSNW::CSSocketEvent event{};
        event.kind = kind;
        event.channel = channel;
        event.remoteAddress = address;
        event.remotePort = port;
        // Runs the listener inside this call, so its effects are visible to the test as soon as
        // Raise returns.
        return listener->OnSocketEvent(this, event);
    }
};

class RecordingSocketFactory : public CSNW::CSSocketFactory {
public:
    const char* GetName() override { return "UDP"; }
    const char16_t* GetWideName() override { return u"UDP"; }
    zk_uint32 GetProtocolId() override { return 0x1001; }
    // Creating the object is enough to install it; two alive at once would replace each other.
    RecordingSocketFactory() { CSNWD::SetUDPSocketFactory(this); }
    ~RecordingSocketFactory() override {
        // Uninstalled before the sockets are deleted, so the process-wide pointer no longer leads
        // here during the cleanup.
        CSNWD::SetUDPSocketFactory(nullptr);
        for (RecordingCSSocket* socket : live) delete socket;
    }
    bool refuse = false;
    std::vector<zk_uint32> flags;
    std::vector<RecordingCSSocket*> live;
    // Keeps every socket handed out, in order, even after its destruction. Follow a pointer from
    // here only while it is also in live.
    std::vector<RecordingCSSocket*> made;
    // Applied to each new socket before it is handed out.
    void (*prepare)(RecordingCSSocket&) = nullptr;
    zk_int32 destroyedCount = 0;

    CSNW::CSSocket* CreateSocket(zk_uint32 flagWord) override {
        // Noted before the refusal, so refused attempts are counted as well.
        flags.push_back(flagWord);
        if (refuse) return nullptr;
        RecordingCSSocket* socket = new RecordingCSSocket();
        // Runs before the caller sees the socket, so answers such as openResult = false already
        // apply to its first call.
        if (prepare != nullptr) prepare(*socket);
        live.push_back(socket);
        made.push_back(socket);
        return socket;
    }
    void DestroySocket(CSNW::CSSocket* socket) override {
        for (size_t i = 0; i < live.size(); ++i) {
            if (live[i] == socket) {
                // Taken out of live before the delete, otherwise the factory's destructor would
                // delete it a second time.
                live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
                ++destroyedCount;
                delete socket;
                return;
            }
        }
        // A socket not found in live is deleted without being counted; for null the delete does
        // nothing.
        delete socket;
    }
};

}  // namespace NetworkTest

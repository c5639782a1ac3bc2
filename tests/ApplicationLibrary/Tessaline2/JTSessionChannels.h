// In-memory message channels for the light-session tests: an input stream that hands over whole
// queued messages one by one, and an output stream that records each write as one message and can
// be made to take fewer bytes than it is given (a full send buffer).
#pragma once

#include <cstring>
#include <deque>
#include <vector>

#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"

namespace JTSessionChannels {

typedef std::vector<unsigned char> Message;

class MessageInputStream : public ZKIO::ZKInputStream {
public:
    void Push(const Message& message) { m_messages.push_back(message); }
    // The next read takes only this many bytes of the next message (a short read), once.
    void ShortenNextRead(zk_uint32 bytes) {
        m_shorten = true;
        m_shortSize = bytes;
    }
    size_t Pending() const { return m_messages.size(); }

    void SetError(zk_int32) override {}
    zk_int32 GetError() override { return 0; }
    zk_int32 Read(void* buffer, zk_uint32 size) override {
        if (m_messages.empty()) return -1;
        Message message = m_messages.front();
        m_messages.pop_front();
        zk_uint32 count = size < message.size() ? size : static_cast<zk_uint32>(message.size());
        if (m_shorten) {
            m_shorten = false;
            if (m_shortSize < count) count = m_shortSize;
        }
        if (count != 0) std::memcpy(buffer, message.data(), count);
        return static_cast<zk_int32>(count);
    }
    bool HasMoreData() override { return !m_messages.empty(); }
    zk_uint32 GetRemainingSize() override {
        return m_messages.empty() ? 0 : static_cast<zk_uint32>(m_messages.front().size());
    }
    zk_uint64 Skip(zk_uint64) override { return 0; }
    void Close() override {}
    bool IsOpen() override { return true; }
    zk_uint32 GetAsyncAlignment() override { return 1; }
    zk_uint32 GetAsyncGranularity() override { return 1; }
    bool GetLastResult(zk_uint32*, zk_uint32*) override { return false; }
    bool ReadExact(void*, zk_uint32) override { return false; }

private:
    std::deque<Message> m_messages;
    bool m_shorten = false;
    zk_uint32 m_shortSize = 0;
};

class MessageOutputStream : public ZKIO::ZKOutputStream {
public:
    std::vector<Message> sent;
    // While non-zero, this many next writes take nothing (the buffer is full).
    int fullWrites = 0;

    void SetError(zk_int32) override {}
    zk_int32 GetError() override { return 0; }
    zk_uint32 Write(const void* buffer, zk_uint32 size) override {
        if (fullWrites > 0) {
            --fullWrites;
            return 0;
        }
        const unsigned char* bytes = static_cast<const unsigned char*>(buffer);
        sent.emplace_back(bytes, bytes + size);
        return size;
    }
    zk_uint32 GetWritableSize() override { return 0x10000; }
    void Close() override {}
    void Flush() override {}
    bool IsOpen() override { return true; }
    zk_uint32 GetAsyncAlignment() override { return 1; }
    zk_uint32 GetAsyncGranularity() override { return 1; }
    bool GetLastResult(zk_uint32*, zk_uint32*) override { return false; }
    bool WriteExact(const void*, zk_uint32) override { return false; }
};

}  // namespace JTSessionChannels

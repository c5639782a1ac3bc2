// Test streams that wrap a memory stream and let a test watch or break the traffic.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/IO/ZKForwardingInputStream.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"

namespace ZKTest {

// A seekable input stream over a copy of some bytes. It records the size of every Read, can fail
// its reads (-1) from a given read on, and can answer its end with 0 instead of -1.
class ScriptedInputStream : public ZKIO::ZKForwardingSeekableInputStream {
public:
    explicit ScriptedInputStream(std::string bytes)
        : ZKIO::ZKForwardingSeekableInputStream(&m_inner), m_bytes(std::move(bytes)), m_inner(m_bytes.data(), Size()) {}

    std::vector<zk_uint32> requests;  // sizes of the Read calls, in order
    int failFromRead = -1;            // the index of the first read that fails; -1: never
    bool zeroAtEnd = false;           // answer 0 rather than -1 once exhausted
    bool closed = false;

    zk_int32 Read(void* buffer, zk_uint32 size) override {
        requests.push_back(size);
        if (failFromRead >= 0 && static_cast<int>(requests.size()) > failFromRead) return -1;
        const zk_int32 count = m_inner.Read(buffer, size);
        return count < 0 && zeroAtEnd ? 0 : count;
    }
    void Close() override {
        closed = true;
        m_inner.Close();
    }

private:
    zk_uint32 Size() const { return static_cast<zk_uint32>(m_bytes.size()); }

    std::string m_bytes;
    ZKIO::ZKMemoryInputStream m_inner;
};

// An output stream that keeps what it was given, records the size of every Write, and takes at
// most limit bytes in all.
class RecordingOutputStream : public ZKIO::ZKOutputStream {
public:
    explicit RecordingOutputStream(size_t limit = static_cast<size_t>(-1)) : m_limit(limit) {}

    std::string bytes;
    std::vector<zk_uint32> writes;

    void SetError(zk_int32 code) override { m_error = code; }
    zk_int32 GetError() override { return m_error; }
    zk_uint32 Write(const void* buffer, zk_uint32 size) override {
        writes.push_back(size);
        const size_t room = m_limit - bytes.size();
        const zk_uint32 count = size < room ? size : static_cast<zk_uint32>(room);
        bytes.append(static_cast<const char*>(buffer), count);
        return count;
    }
    zk_uint32 GetWritableSize() override { return static_cast<zk_uint32>(m_limit - bytes.size()); }
    void Close() override { m_open = false; }
    void Flush() override { ++flushes; }
    bool IsOpen() override { return m_open; }
    zk_uint32 GetAsyncAlignment() override { return 1; }
    zk_uint32 GetAsyncGranularity() override { return 1; }
    bool GetLastResult(zk_uint32*, zk_uint32*) override { return false; }
    bool WriteExact(const void* buffer, zk_uint32 size) override { return Write(buffer, size) == size; }

    int flushes = 0;

private:
    size_t m_limit;
    zk_int32 m_error = 0;
    bool m_open = true;
};

// n bytes counting up from 0 (wrapping at 256), so a byte's value tells its offset.
inline std::string CountingBytes(size_t n) {
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i & 0xFF);
    return bytes;
}

}  // namespace ZKTest

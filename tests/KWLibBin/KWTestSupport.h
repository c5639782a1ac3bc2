// Helpers of the item library tests: hand-assembled byte images and a stream that records its calls.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "KWLibBin/Allocation.h"
#include "KWLibBin/CStream.h"

namespace KWTestSupport {

typedef std::vector<std::uint8_t> Bytes;

// Appends fields to a byte image exactly as given: no alignment is added behind the caller's back.
class Image {
public:
    Image& U8(std::uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    Image& Fill(std::size_t n, std::uint8_t v) {
        bytes.insert(bytes.end(), n, v);
        return *this;
    }
    // Pads with the given byte up to the position.
    Image& PadTo(std::size_t position, std::uint8_t v = 0xEE) {
        while (bytes.size() < position) bytes.push_back(v);
        return *this;
    }
    Image& Le16(std::uint16_t v) { return Put(v, 2, false); }
    Image& Be16(std::uint16_t v) { return Put(v, 2, true); }
    Image& Le32(std::uint32_t v) { return Put(v, 4, false); }
    Image& Be32(std::uint32_t v) { return Put(v, 4, true); }
    Image& Le64(std::uint64_t v) { return Put(v, 8, false); }
    Image& Be64(std::uint64_t v) { return Put(v, 8, true); }
    Image& Text(const char* s) {
        while (*s) bytes.push_back(static_cast<std::uint8_t>(*s++));
        return *this;
    }
    // A chunk header at the current (aligned) position: flags big-endian, then size, id, count.
    Image& Header(bool big, std::uint32_t size, std::uint32_t id, std::uint32_t count) {
        Be32(big ? 1 : 0);
        return Word(big, size).Word(big, id).Word(big, count);
    }
    Image& Word(bool big, std::uint32_t v) { return big ? Be32(v) : Le32(v); }
    std::size_t Size() const { return bytes.size(); }

    Bytes bytes;

private:
    Image& Put(std::uint64_t v, int width, bool big) {
        for (int i = 0; i < width; ++i) {
            const int shift = big ? 8 * (width - 1 - i) : 8 * i;
            bytes.push_back(static_cast<std::uint8_t>(v >> shift));
        }
        return *this;
    }
};

// A memory stream over its own buffer, for writing.
class OutputBuffer {
public:
    explicit OutputBuffer(std::size_t capacity = 1 << 16, std::uint8_t fill = 0xCC)
        : buffer(capacity, fill), stream(buffer.data(), static_cast<std::int32_t>(capacity)) {}
    // The bytes from 0 up to the stream's position.
    Bytes Written() { return Bytes(buffer.begin(), buffer.begin() + stream.Tell()); }

    Bytes buffer;
    KWLibBin::CMemoryStream stream;
};

// Records the largest block and the total asked of the allocation hook while it lives.
class AllocationWatch {
public:
    AllocationWatch() : saved(KWLibBin::g_Allocate) {
        largest = 0;
        total = 0;
        KWLibBin::g_Allocate = &Record;
    }
    ~AllocationWatch() { KWLibBin::g_Allocate = saved; }
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;
    static inline std::size_t largest = 0;
    static inline std::size_t total = 0;

private:
    static void* Record(std::size_t size) {
        if (size > largest) largest = size;
        total += size;
        return ::operator new[](size);
    }
    KWLibBin::AllocateHook saved;
};

// Forwards to another stream and counts what was asked of it.
class RecordingStream : public KWLibBin::CStream {
public:
    explicit RecordingStream(KWLibBin::CStream& target) : inner(target) {}
    std::int32_t Read(void* buffer, std::int32_t count) override {
        ++reads;
        return inner.Read(buffer, count);
    }
    std::int32_t Write(const void* buffer, std::int32_t count) override {
        writeSizes.push_back(count);
        return inner.Write(buffer, count);
    }
    bool Seek(std::int32_t offset, int origin) override {
        ++seeks;
        return inner.Seek(offset, origin);
    }
    std::int32_t Tell() override { return inner.Tell(); }
    bool IsOpen() override { return inner.IsOpen(); }
    void SetSize(std::int32_t size) override { inner.SetSize(size); }
    int Calls() const { return reads + seeks + static_cast<int>(writeSizes.size()); }

    KWLibBin::CStream& inner;
    int reads = 0;
    int seeks = 0;
    std::vector<std::int32_t> writeSizes;
};

}  // namespace KWTestSupport

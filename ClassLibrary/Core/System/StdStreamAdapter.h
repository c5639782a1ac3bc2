// The standard library's streams seen through the class library's stream interfaces.
#pragma once

#include <iosfwd>

#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"

namespace ZKSY {

// Reads a standard input stream (std::istream or std::wistream) through ZKIO::ZKInputStream.
// Byte counts are bytes: the wide form reads size / 2 characters and stores them as UTF-16
// (a character outside the basic plane takes two units, or U+FFFD when only one unit of room is
// left). Read and Skip answer the count asked for, whatever moved: failures show only in the
// standard stream's own state bits. The exact read and the last-result query are not supported
// (error -2, false). Does not own the stream; each call costs the standard operation.
template <class Stream>
class StdIStreamAdapter : public ZKIO::ZKInputStream {
public:
    explicit StdIStreamAdapter(Stream* stream) : m_stream(stream), m_error(0) {}

    void SetError(zk_int32 code) override { m_error = code; }
    zk_int32 GetError() override { return m_error; }
    zk_int32 Read(void* buffer, zk_uint32 size) override;
    bool HasMoreData() override { return true; }
    // Unknown: all ones.
    zk_uint32 GetRemainingSize() override { return 0xFFFFFFFFu; }
    // Repositions the stream by count bytes (wide: count / 2 characters) from where it is.
    zk_uint64 Skip(zk_uint64 count) override;
    void Close() override {}
    bool IsOpen() override { return true; }
    zk_uint32 GetAsyncAlignment() override { return 0; }
    zk_uint32 GetAsyncGranularity() override { return 1; }
    bool GetLastResult(zk_uint32*, zk_uint32*) override {
        m_error = ZKIO::kStreamErrorNotSupported;
        return false;
    }
    bool ReadExact(void*, zk_uint32) override {
        m_error = ZKIO::kStreamErrorNotSupported;
        return false;
    }

    Stream* GetStream() const { return m_stream; }

private:
    Stream* m_stream;
    zk_int32 m_error;
};

// Writes a standard output stream (std::ostream or std::wostream) through ZKIO::ZKOutputStream.
// The wide form writes size / 2 UTF-16 units (an odd last byte is dropped) as characters, a
// surrogate pair as one character and a lone surrogate as U+FFFD. Write answers the count asked
// for, whatever moved; failures show only in the standard stream's state bits. Flush synchronises
// a stream in a good state and marks it bad when that fails. The exact write and the last-result
// query are not supported (error -2, false). Does not own the stream.
template <class Stream>
class StdOStreamAdapter : public ZKIO::ZKOutputStream {
public:
    explicit StdOStreamAdapter(Stream* stream) : m_stream(stream), m_error(0) {}

    void SetError(zk_int32 code) override { m_error = code; }
    zk_int32 GetError() override { return m_error; }
    zk_uint32 Write(const void* buffer, zk_uint32 size) override;
    // Unknown: all ones.
    zk_uint32 GetWritableSize() override { return 0xFFFFFFFFu; }
    void Close() override {}
    void Flush() override;
    bool IsOpen() override { return true; }
    zk_uint32 GetAsyncAlignment() override { return 0; }
    zk_uint32 GetAsyncGranularity() override { return 1; }
    bool GetLastResult(zk_uint32*, zk_uint32*) override {
        m_error = ZKIO::kStreamErrorNotSupported;
        return false;
    }
    bool WriteExact(const void*, zk_uint32) override {
        m_error = ZKIO::kStreamErrorNotSupported;
        return false;
    }

    Stream* GetStream() const { return m_stream; }

private:
    Stream* m_stream;
    zk_int32 m_error;
};

extern template class StdIStreamAdapter<std::istream>;
extern template class StdIStreamAdapter<std::wistream>;
extern template class StdOStreamAdapter<std::ostream>;
extern template class StdOStreamAdapter<std::wostream>;

}  // namespace ZKSY

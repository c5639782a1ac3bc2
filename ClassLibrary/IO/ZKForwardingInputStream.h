// The one place the input-stream interfaces are forwarded slot by slot. Decorators of a stream
// (windows, test probes) derive from it and override only the slots they change.
#pragma once

#include "ClassLibrary/IO/ZKInputStream.h"

namespace ZKIO {

// Passes every operation of ZKInputStream to a parent stream it does not own (Close closes the
// parent, destruction leaves it alone). Without a parent it answers as a closed stream: GetError
// -1, Read -1, counts, sizes and alignments 0, the rest false; SetError and Close do nothing.
// Stream is ZKInputStream or ZKSeekableInputStream, and the parent is of the same kind. Cost: one
// forwarded virtual call per operation.
template <class Stream>
class ZKForwardingInputStreamOf : public Stream {
public:
    void SetError(zk_int32 code) override {
        if (m_parent != nullptr) m_parent->SetError(code);
    }
    zk_int32 GetError() override { return m_parent != nullptr ? m_parent->GetError() : -1; }
    zk_int32 Read(void* buffer, zk_uint32 size) override { return m_parent != nullptr ? m_parent->Read(buffer, size) : -1; }
    bool HasMoreData() override { return m_parent != nullptr && m_parent->HasMoreData(); }
    zk_uint32 GetRemainingSize() override { return m_parent != nullptr ? m_parent->GetRemainingSize() : 0; }
    zk_uint64 Skip(zk_uint64 count) override { return m_parent != nullptr ? m_parent->Skip(count) : 0; }
    void Close() override {
        if (m_parent != nullptr) m_parent->Close();
    }
    bool IsOpen() override { return m_parent != nullptr && m_parent->IsOpen(); }
    zk_uint32 GetAsyncAlignment() override { return m_parent != nullptr ? m_parent->GetAsyncAlignment() : 0; }
    zk_uint32 GetAsyncGranularity() override { return m_parent != nullptr ? m_parent->GetAsyncGranularity() : 0; }
    bool GetLastResult(zk_uint32* pending, zk_uint32* count) override {
        return m_parent != nullptr && m_parent->GetLastResult(pending, count);
    }
    bool ReadExact(void* buffer, zk_uint32 size) override {
        return m_parent != nullptr && m_parent->ReadExact(buffer, size);
    }

protected:
    explicit ZKForwardingInputStreamOf(Stream* parent = nullptr) : m_parent(parent) {}

    Stream* GetParent() const { return m_parent; }
    void SetParent(Stream* parent) { m_parent = parent; }

private:
    Stream* m_parent;
};

typedef ZKForwardingInputStreamOf<ZKInputStream> ZKForwardingInputStream;

// The same for a seekable parent; without one Seek fails, the position is 0 and the stream is at
// its end.
class ZKForwardingSeekableInputStream : public ZKForwardingInputStreamOf<ZKSeekableInputStream> {
public:
    bool Seek(zk_int64 offset, zk_int32 origin) override {
        return GetParent() != nullptr && GetParent()->Seek(offset, origin);
    }
    zk_uint64 GetPosition() override { return GetParent() != nullptr ? GetParent()->GetPosition() : 0; }
    bool IsAtEnd() override { return GetParent() == nullptr || GetParent()->IsAtEnd(); }

protected:
    explicit ZKForwardingSeekableInputStream(ZKSeekableInputStream* parent = nullptr)
        : ZKForwardingInputStreamOf<ZKSeekableInputStream>(parent) {}
};

}  // namespace ZKIO

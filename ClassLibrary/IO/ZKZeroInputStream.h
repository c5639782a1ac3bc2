// An input stream of zero bytes.
#pragma once

#include "ClassLibrary/IO/ZKPseudoAsyncInputStream.h"

namespace ZKIO {

// Yields a fixed number of zero bytes, or endlessly many for a count of 0xFFFFFFFF. At its end Read
// answers 0 (never -1) and HasMoreData false. Keeps no error: GetError answers 0. O(size) per read.
class ZKZeroInputStream : public ZKPseudoAsyncInputStream {
public:
    static constexpr zk_uint64 kEndless = 0xFFFFFFFFu;

    explicit ZKZeroInputStream(zk_uint32 count) : m_remaining(count) {}

    void SetError(zk_int32) override {}
    zk_int32 GetError() override { return 0; }
    zk_int32 Read(void* buffer, zk_uint32 size) override;
    bool HasMoreData() override { return m_remaining != 0; }
    zk_uint32 GetRemainingSize() override { return static_cast<zk_uint32>(m_remaining); }
    zk_uint64 Skip(zk_uint64 count) override;
    void Close() override { m_remaining = 0; }
    bool IsOpen() override { return m_remaining != 0; }

private:
    bool IsEndless() const { return m_remaining >= kEndless; }

    zk_uint64 m_remaining;
};

}  // namespace ZKIO

/*
 * Serves one stored entry of a mounted archive as a read-only file. An operator holds only the
 * entry's absolute offset, its size and a position of its own; the bytes come from the device's
 * shared data stream through ReadAt, so operators on one archive keep separate places. An offset
 * of kMissing marks a path that named no entry, and the existence and open tests derive from it.
 * Open, Seek and Read keep the position within [0, size].
 */
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightFileOperator.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Util/ZKDateTime.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightFileDevice.h"

namespace ZKEBL {

ZKEncryptedBinderLightFileOperator::ZKEncryptedBinderLightFileOperator(const ZKTX::ZKWString& path,
                                                                       ZKEncryptedBinderLightFileDevice* device,
                                                                       FileHandle* owner, ZKKR::ZKAllocator* heap,
                                                                       zk_uint64 dataOffset, zk_uint32 size)
    : ZKIO::ZKFileOperator(path, device, owner, heap),
      m_dataOffset(dataOffset),
      m_size(dataOffset == kMissing ? 0 : size),
      m_position(0) {
    // The reference keeps the device, and with it the data stream, alive after an unmount until
    // this operator is gone; the destructor gives it back.
    if (device != nullptr) device->AddRef();
}

ZKEncryptedBinderLightFileOperator::~ZKEncryptedBinderLightFileOperator() {
    if (GetDevice() != nullptr) GetDevice()->Release();
}

// The line is the caller's own __LINE__ and the message's only clue to which operation was tried,
// so it has to be taken at the call and not in here. Being [[noreturn]], this also lets callers
// with a result type end without a return.
void ZKEncryptedBinderLightFileOperator::Unsupported(int line) {
    ZK_PANIC("encrypted binder light error!!! (%d)", line);
}

// The downcast is unchecked; it relies on the constructor accepting no other kind of device.
ZKEncryptedBinderLightFileDevice* ZKEncryptedBinderLightFileOperator::Device() const {
    return static_cast<ZKEncryptedBinderLightFileDevice*>(GetDevice());
}

ZKIO::ZKFileOperator* ZKEncryptedBinderLightFileOperator::Clone() {
    void* block = ZKKR::HeapNew(sizeof(ZKEncryptedBinderLightFileOperator), 8, GetAllocator());
    if (block == nullptr) return nullptr;
    auto* copy = ::new (block)
        ZKEncryptedBinderLightFileOperator(GetPathString(), Device(), GetOwner(), GetAllocator(), m_dataOffset, m_size);
    // The constructor starts at 0, so the place is copied afterwards. A missing operator clones to
    // a missing one, since kMissing travels as the offset.
    copy->m_position = m_position;
    return copy;
}

ZKIO::ZKFileEnumerator& ZKEncryptedBinderLightFileOperator::InitEnumerator(ZKIO::ZKFileEnumerator&) {
    Unsupported(__LINE__);
}

bool ZKEncryptedBinderLightFileOperator::IsFile() { return !IsMissing(); }

bool ZKEncryptedBinderLightFileOperator::CanWrite() { return false; }

ZKUT::ZKDateTime& ZKEncryptedBinderLightFileOperator::GetLastAccessTime(ZKUT::ZKDateTime& time) {
    if (IsMissing() || Device() == nullptr) {
        time = ZKUT::ZKDateTime(0, false);
        return time;
    }
    return Device()->GetDataHandle().GetLastAccessTime(time);
}

ZKUT::ZKDateTime& ZKEncryptedBinderLightFileOperator::GetLastWriteTime(ZKUT::ZKDateTime& time) {
    if (IsMissing() || Device() == nullptr) {
        time = ZKUT::ZKDateTime(0, false);
        return time;
    }
    return Device()->GetDataHandle().GetLastWriteTime(time);
}

zk_uint64 ZKEncryptedBinderLightFileOperator::GetSize() { return m_size; }

zk_uint32 ZKEncryptedBinderLightFileOperator::GetRemainingSize() {
    return m_position >= m_size ? 0 : m_size - m_position;
}

zk_uint32 ZKEncryptedBinderLightFileOperator::GetMaxSize() { Unsupported(__LINE__); }

void ZKEncryptedBinderLightFileOperator::Truncate() { Unsupported(__LINE__); }

bool ZKEncryptedBinderLightFileOperator::IsEndOfFile() { return m_position >= m_size; }

bool ZKEncryptedBinderLightFileOperator::IsDirectory() { return false; }

// Follows from the entry existing, not from calls to Open or Close: the operator has no handle of
// its own to open.
bool ZKEncryptedBinderLightFileOperator::IsOpen() { return !IsMissing(); }

bool ZKEncryptedBinderLightFileOperator::Open(zk_uint32) {
    if (IsMissing()) {
        SetError(ZKIO::kStreamErrorNotFound);
        return false;
    }
    m_position = 0;
    return true;
}

bool ZKEncryptedBinderLightFileOperator::Close() {
    if (IsMissing()) {
        SetError(ZKIO::kStreamErrorNotOpen);
        return false;
    }
    return true;
}

bool ZKEncryptedBinderLightFileOperator::SetReadOnly(bool) { Unsupported(__LINE__); }

bool ZKEncryptedBinderLightFileOperator::Seek(bool, zk_int64 offset, zk_int32 origin) {
    if (IsMissing()) {
        SetError(ZKIO::kStreamErrorNotOpen);
        return false;
    }
    // The size and the position fit in 32 bits, so only an offset near the 64-bit limits could
    // overflow the sum: clamp it first.
    constexpr zk_int64 kLimit = zk_int64(1) << 40;
    // 2^40 is beyond any 32-bit size, so this clamp never changes where the seek lands. With size
    // 100, origin 2 and offset -16 give 84; origin 1 at position 90 with offset 50 gives 140, cut
    // to 100 below.
    const zk_int64 bounded = offset > kLimit ? kLimit : (offset < -kLimit ? -kLimit : offset);
    zk_int64 base = 0;
    if (origin == 2) base = m_size;
    else if (origin == 1) base = m_position;
    zk_int64 target = base + bounded;
    if (target < 0) target = 0;
    if (target > static_cast<zk_int64>(m_size)) target = m_size;
    m_position = static_cast<zk_uint32>(target);
    SetError(ZKIO::kStreamErrorNone);
    return true;
}

zk_uint64 ZKEncryptedBinderLightFileOperator::GetPosition() { return m_position; }

zk_int32 ZKEncryptedBinderLightFileOperator::Read(void* buffer, zk_uint32 size) {
    if (IsMissing()) {
        SetError(ZKIO::kStreamErrorNotOpen);
        return -1;
    }
    const zk_int64 remaining = static_cast<zk_int64>(m_size) - static_cast<zk_int64>(m_position);
    // The end is tested before the requested size, so a read of 0 bytes at the end answers -1, not
    // 0. The cleared error sets this -1 apart from the one a missing operator gives.
    if (remaining <= 0) {
        SetError(ZKIO::kStreamErrorNone);
        return -1;
    }
    if (size == 0) {
        SetError(ZKIO::kStreamErrorNone);
        return 0;
    }
    // The count read is returned as a signed 32-bit value, which could not hold a larger one.
    if (size >= 0x80000000u) ZK_PANIC("faild. len < 0x80000000.");
    // With size 100 and position 90, a request for 64 is cut to 10, so a read never asks for bytes
    // past the entry.
    const zk_uint32 n = static_cast<zk_int64>(size) < remaining ? size : static_cast<zk_uint32>(remaining);
    zk_int32 error = 0;
    const zk_int32 read = Device()->ReadAt(m_dataOffset + m_position, buffer, n, error);
    // A short read moves on only by what arrived, and a failed one leaves the position where it
    // was.
    if (read >= 0) m_position += static_cast<zk_uint32>(read);
    SetError(error);
    return read;
}

zk_uint32 ZKEncryptedBinderLightFileOperator::Write(const void*, zk_uint32) { Unsupported(__LINE__); }

zk_uint32 ZKEncryptedBinderLightFileOperator::GetReadAlignment() { Unsupported(__LINE__); }

zk_uint32 ZKEncryptedBinderLightFileOperator::GetWriteAlignment() { Unsupported(__LINE__); }

bool ZKEncryptedBinderLightFileOperator::ReadAsync(void*, zk_uint32) { Unsupported(__LINE__); }

bool ZKEncryptedBinderLightFileOperator::WriteAsync(const void*, zk_uint32) { Unsupported(__LINE__); }

bool ZKEncryptedBinderLightFileOperator::GetAsyncResult(zk_uint32*, zk_uint32*) { Unsupported(__LINE__); }

zk_uint32 ZKEncryptedBinderLightFileOperator::GetOpenMode() { return 1; }

bool ZKEncryptedBinderLightFileOperator::Delete() { Unsupported(__LINE__); }

bool ZKEncryptedBinderLightFileOperator::Exists() { return !IsMissing(); }

bool ZKEncryptedBinderLightFileOperator::Probe() { Unsupported(__LINE__); }

bool ZKEncryptedBinderLightFileOperator::Rename(const zk_wchar*) { Unsupported(__LINE__); }

bool ZKEncryptedBinderLightFileOperator::Rename(const char*) { Unsupported(__LINE__); }

bool ZKEncryptedBinderLightFileOperator::CreateDirectory() { Unsupported(__LINE__); }

}  // namespace ZKEBL

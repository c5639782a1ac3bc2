#include "ClassLibrary/IO/Disk/VirtualDiskFileOperator.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKDateTime.h"
#include "ClassLibrary/IO/ZKFileEnumerator.h"

namespace ZKIOD {

VirtualDiskFileOperator::VirtualDiskFileOperator(ZKIO::ZKFileOperator* wrapped, const ZKTX::ZKWString& path,
                                                 ZKIO::ZKFileDevice* device, FileHandle* owner,
                                                 ZKKR::ZKAllocator* heap)
    : ZKIO::ZKFileOperator(path, device, owner, heap), m_wrapped(wrapped) {}

VirtualDiskFileOperator::~VirtualDiskFileOperator() {}

bool VirtualDiskFileOperator::CopyFrom(const ZKIO::ZKFileOperator&) {
    return m_wrapped != nullptr;
}
bool VirtualDiskFileOperator::Reset() {
    return m_wrapped != nullptr;
}
bool VirtualDiskFileOperator::Open(zk_uint32) {
    return m_wrapped != nullptr;
}
bool VirtualDiskFileOperator::Close() {
    return m_wrapped != nullptr;
}

ZKIO::ZKFileOperator* VirtualDiskFileOperator::Clone() {
    ZKKR::ZKAllocator* heap = GetAllocator();
    return new (std::align_val_t(alignof(VirtualDiskFileOperator)), heap)
        VirtualDiskFileOperator(m_wrapped, GetPathString(), GetDevice(), GetOwner(), heap);
}

ZKIO::ZKFileEnumerator& VirtualDiskFileOperator::InitEnumerator(ZKIO::ZKFileEnumerator& enumerator) {
    if (m_wrapped != nullptr) return m_wrapped->InitEnumerator(enumerator);
    enumerator.Init(nullptr, nullptr);
    return enumerator;
}

ZKUT::ZKDateTime& VirtualDiskFileOperator::GetLastAccessTime(ZKUT::ZKDateTime& time) {
    if (m_wrapped != nullptr) return m_wrapped->GetLastAccessTime(time);
    time = ZKUT::ZKDateTime(0, false);
    return time;
}

ZKUT::ZKDateTime& VirtualDiskFileOperator::GetLastWriteTime(ZKUT::ZKDateTime& time) {
    if (m_wrapped != nullptr) return m_wrapped->GetLastWriteTime(time);
    time = ZKUT::ZKDateTime(0, false);
    return time;
}

bool VirtualDiskFileOperator::IsEndOfFile() {
    return m_wrapped == nullptr || m_wrapped->IsEndOfFile();
}

void VirtualDiskFileOperator::Truncate() {
    if (m_wrapped == nullptr) return;
    m_wrapped->Truncate();
    SetError(m_wrapped->GetError());
}

// The plain forwards: the wrapped operator's answer, or the zero value without one. The wrapped
// operator's error is mirrored, so a handle holding the view sees why a call failed.
#define ZK_VIRTUAL_DISK_FORWARD(result, name, parameters, arguments) \
    result VirtualDiskFileOperator::name parameters {                \
        if (m_wrapped == nullptr) return static_cast<result>(0);     \
        const result answer = m_wrapped->name arguments;             \
        SetError(m_wrapped->GetError());                             \
        return answer;                                               \
    }

ZK_VIRTUAL_DISK_FORWARD(bool, IsFile, (), ())
ZK_VIRTUAL_DISK_FORWARD(bool, CanWrite, (), ())
ZK_VIRTUAL_DISK_FORWARD(zk_uint64, GetSize, (), ())
ZK_VIRTUAL_DISK_FORWARD(zk_uint32, GetRemainingSize, (), ())
ZK_VIRTUAL_DISK_FORWARD(zk_uint32, GetMaxSize, (), ())
ZK_VIRTUAL_DISK_FORWARD(bool, IsDirectory, (), ())
ZK_VIRTUAL_DISK_FORWARD(bool, IsOpen, (), ())
ZK_VIRTUAL_DISK_FORWARD(bool, SetReadOnly, (bool readOnly), (readOnly))
ZK_VIRTUAL_DISK_FORWARD(bool, Seek, (bool clamp, zk_int64 offset, zk_int32 origin), (clamp, offset, origin))
ZK_VIRTUAL_DISK_FORWARD(zk_uint64, GetPosition, (), ())
ZK_VIRTUAL_DISK_FORWARD(zk_int32, Read, (void* buffer, zk_uint32 size), (buffer, size))
ZK_VIRTUAL_DISK_FORWARD(zk_uint32, Write, (const void* buffer, zk_uint32 size), (buffer, size))
ZK_VIRTUAL_DISK_FORWARD(zk_uint32, GetReadAlignment, (), ())
ZK_VIRTUAL_DISK_FORWARD(zk_uint32, GetWriteAlignment, (), ())
ZK_VIRTUAL_DISK_FORWARD(bool, ReadAsync, (void* buffer, zk_uint32 size), (buffer, size))
ZK_VIRTUAL_DISK_FORWARD(bool, WriteAsync, (const void* buffer, zk_uint32 size), (buffer, size))
ZK_VIRTUAL_DISK_FORWARD(bool, GetAsyncResult, (zk_uint32 * pending, zk_uint32* transferred),
                        (pending, transferred))
ZK_VIRTUAL_DISK_FORWARD(zk_uint32, GetOpenMode, (), ())
ZK_VIRTUAL_DISK_FORWARD(bool, Delete, (), ())
ZK_VIRTUAL_DISK_FORWARD(bool, Flush, (), ())
ZK_VIRTUAL_DISK_FORWARD(bool, Exists, (), ())
ZK_VIRTUAL_DISK_FORWARD(bool, Probe, (), ())
ZK_VIRTUAL_DISK_FORWARD(bool, Rename, (const zk_wchar* newName), (newName))
ZK_VIRTUAL_DISK_FORWARD(bool, Rename, (const char* newName), (newName))
ZK_VIRTUAL_DISK_FORWARD(bool, CreateDirectory, (), ())

#undef ZK_VIRTUAL_DISK_FORWARD

}  // namespace ZKIOD

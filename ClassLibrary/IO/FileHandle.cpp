#include "ClassLibrary/IO/FileHandle.h"

#include <atomic>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"
#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Util/ZKDateTime.h"
#include "ClassLibrary/Core/Text/ZKPathUtil.h"
#include "ClassLibrary/IO/ZKFileDevice.h"
#include "ClassLibrary/IO/ZKFileDeviceManager.h"
#include "ClassLibrary/IO/ZKFileEnumerator.h"
#include "ClassLibrary/IO/ZKFileOperator.h"
#include "ClassLibrary/IO/ZKStreamError.h"

namespace {

zk_size_t TextLength(const zk_wchar* text) {
    zk_size_t n = 0;
    if (text != nullptr)
        while (text[n] != 0) ++n;
    return n;
}

// Destroys an operator and gives its memory to the heap that owns it, whichever heap made it.
void DestroyOperator(ZKIO::ZKFileOperator* op) {
    if (op == nullptr) return;
    void* block = dynamic_cast<void*>(op);
    ZKKR::ZKAllocator* heap = ZKKR::GetAllocatorOf(block);
    op->~ZKFileOperator();
    heap->Free(block);
}

const ZKTX::ZKWString& SharedEmptyName() {
    // Built once and never destroyed, so handles may ask for it during static destruction.
    alignas(ZKTX::ZKWString) static unsigned char storage[sizeof(ZKTX::ZKWString)];
    static const ZKTX::ZKWString* const empty =
        ::new (static_cast<void*>(storage)) ZKTX::ZKWString(ZKTX::GetStringSystemAllocator());
    return *empty;
}

ZKTX::ZKWString WideFromNarrow(const char* path, zk_uint32 length) {
    const zk_size_t count = length != 0 ? length : (path != nullptr ? std::char_traits<char>::length(path) : 0);
    const ZKTX::ZKString narrow(count, path, ZKTX::CS_PLATFORM, ZKTX::GetStringSystemAllocator());
    return ZKTX::ZKWString(narrow);
}

}  // namespace

FileHandle::FileHandle(ZKKR::ZKAllocator* heap)
    : m_heap(heap), m_base(nullptr), m_patch(nullptr), m_flags(0), m_bindError(0) {}

FileHandle::FileHandle(const zk_wchar* path, ZKKR::ZKAllocator* heap, bool option, bool cache) : FileHandle(heap) {
    OpenPath(path, 0, option, cache);
}

FileHandle::FileHandle(const zk_wchar* path, zk_uint32 length, ZKKR::ZKAllocator* heap, bool option, bool cache)
    : FileHandle(heap) {
    OpenPath(path, length, option, cache);
}

FileHandle::FileHandle(const char* path, ZKKR::ZKAllocator* heap, bool option, bool cache)
    : FileHandle(path, 0, heap, option, cache) {}

FileHandle::FileHandle(const char* path, zk_uint32 length, ZKKR::ZKAllocator* heap, bool option, bool cache)
    : FileHandle(heap) {
    // Each narrow character takes at most two bytes (a cut-off lead byte at the end decodes to
    // nothing): longer text is too long whatever it holds, and is refused before it is converted.
    const zk_size_t count = length != 0 ? length : (path != nullptr ? std::char_traits<char>::length(path) : 0);
    if (count > 2 * ZKIO::kMaxPathLength + 1) {
        m_bindError = ZKIO::kStreamErrorNameTooLong;
        return;
    }
    const ZKTX::ZKWString wide = WideFromNarrow(path, static_cast<zk_uint32>(count));
    Open(wide.c_str(), static_cast<zk_uint32>(wide.size()), option, cache);
}

FileHandle::FileHandle(const FileHandle& other) : FileHandle(other.m_heap) {
    const ZKIO::ZKFileOperator* base = other.m_base;
    const ZKTX::ZKWString& name = other.GetName();
    Open(name.c_str(), static_cast<zk_uint32>(name.size()), base != nullptr && base->GetFirstOption(),
         base != nullptr && base->IsFromCache());
}

FileHandle& FileHandle::operator=(const FileHandle& other) {
    // Taken before Close, which may destroy what other refers to when other is this handle.
    const ZKTX::ZKWString& otherName = other.GetName();
    const ZKTX::ZKWString name(otherName.size(), otherName.data(), otherName.GetEncoding(), ZKKR::GetDefaultHeap());
    const bool option = other.m_base != nullptr && other.m_base->GetFirstOption();
    const bool cache = other.m_base != nullptr && other.m_base->IsFromCache();
    ZKKR::ZKAllocator* heap = other.m_heap;
    Close();
    m_heap = heap;
    Open(name.c_str(), static_cast<zk_uint32>(name.size()), option, cache);
    return *this;
}

FileHandle::~FileHandle() { Close(); }

bool FileHandle::Open(const zk_wchar* path, zk_uint32 length, bool option, bool cache) {
    if ((m_base != nullptr && m_base->IsOpen()) || (m_patch != nullptr && m_patch->IsOpen())) return false;
    const zk_size_t count = length != 0 ? length : TextLength(path);
    if (count > ZKIO::kMaxPathLength) {
        // Refused before the copies, which a long enough path would not get.
        DestroyOperators();
        m_flags = 0;
        m_bindError = ZKIO::kStreamErrorNameTooLong;
        return true;
    }
    // The path as written; each operator holds its device's form of it (resolved, made native).
    const ZKTX::ZKWString written(count, path, ZKTX::CS_UTF16, ZKKR::GetDefaultHeap());
    DestroyOperators();
    m_flags = 0;
    m_bindError = 0;

    if (cache) {
        ZKIO::ZKFileOperator* cached = ZKRS::CreateCachedFileOperator(written, written.c_str(), this, m_heap);
        if (cached != nullptr) {
            cached->SetPath(written, option, true);
            m_base = cached;
            m_flags = kPatchForbidden;
            return true;
        }
    }

    zk_int32 error = 0;
    ZKIO::ZKFileDeviceManager* manager = ZKIO::GetFileDeviceManager();
    m_base = manager->CreateOperator(written, this, m_heap, false, &error);
    m_patch = manager->CreateOperator(written, this, m_heap, true, nullptr);
    // The operators are bound to their paths already; only the options are left to set.
    if (m_base != nullptr)
        m_base->SetOptions(option, false);
    else if (error == ZKIO::kStreamErrorAccessDenied || error == ZKIO::kStreamErrorNameTooLong)
        m_bindError = error;
    if (m_patch != nullptr) {
        m_patch->SetOptions(option, false);
        if (!m_patch->Exists() || !ZKIO::IsPatchSystemEnabled())
            m_flags = kPatchForbidden;
        else
            m_flags = 0;
    }
    return true;
}

bool FileHandle::OpenPath(const zk_wchar* path, zk_uint32 length, bool option, bool cache) {
    const zk_size_t count = path == nullptr ? 0 : (length != 0 ? length : TextLength(path));
    // Too long a path is refused by Open before anything is copied.
    if (count > ZKIO::kMaxPathLength) return Open(path, static_cast<zk_uint32>(count), option, cache);
    ZKKR::ZKAllocator* temporary = ZKKR::GetTemporaryAllocator();
    ZKKR::CheckContainerHeap(temporary);
    const ZKTX::ZKWString terminated(count, path, ZKTX::CS_UTF16, temporary);
    return Open(terminated.c_str(), 0, option, cache);
}

void FileHandle::Close() {
    if (m_patch != nullptr) m_patch->Close();
    DestroyOperator(m_patch);
    m_patch = nullptr;
    if (m_base != nullptr) m_base->Close();
    DestroyOperator(m_base);
    m_base = nullptr;
    m_bindError = 0;
}

void FileHandle::DestroyOperators() {
    DestroyOperator(m_patch);
    m_patch = nullptr;
    DestroyOperator(m_base);
    m_base = nullptr;
}

ZKIO::ZKFileOperator* FileHandle::GetActiveOperator() const {
    if (m_patch != nullptr && ((m_flags & kPatchForbidden) == 0 || (m_flags & kPatchForced) != 0)) return m_patch;
    return m_base;
}

bool FileHandle::IsOpen() const {
    ZKIO::ZKFileOperator* op = GetActiveOperator();
    if (op == nullptr) return false;
    return op->IsOpen() || op->Exists();
}

zk_uint64 FileHandle::GetSize() const { return IsOpen() ? GetActiveOperator()->GetSize() : 0; }

const ZKTX::ZKWString& FileHandle::GetName() const {
    ZKIO::ZKFileOperator* op = GetActiveOperator();
    return op != nullptr ? op->GetPathString() : SharedEmptyName();
}

zk_int32 FileHandle::GetLastError() const {
    ZKIO::ZKFileOperator* op = GetActiveOperator();
    return op != nullptr ? op->GetError() : m_bindError;
}

bool FileHandle::SetUsePatch(bool usePatch) {
    m_flags = usePatch ? (m_flags & ~static_cast<zk_uint32>(kPatchForbidden)) : (m_flags | kPatchForbidden);
    return true;
}

bool FileHandle::SetForcePatch(bool force) {
    m_flags = force ? (m_flags | kPatchForced) : (m_flags & ~static_cast<zk_uint32>(kPatchForced));
    return (m_flags & kPatchForced) != 0;
}

bool FileHandle::IsPatchActive() const { return m_patch != nullptr && GetActiveOperator() == m_patch; }

bool FileHandle::IsFile() const { return IsOpen() && GetActiveOperator()->IsFile(); }

bool FileHandle::IsDirectory() const { return IsOpen() && GetActiveOperator()->IsDirectory(); }

bool FileHandle::CanWrite(bool checkParent) const {
    if (IsOpen()) return GetActiveOperator()->CanWrite();
    if (!checkParent) return true;
    FileHandle parent(m_heap);
    GetParent(parent);
    return parent.IsOpen();
}

bool FileHandle::Delete() {
    if (!IsOpen()) return false;
    ZKIO::ZKFileOperator* op = GetActiveOperator();
    return op->Close() && op->Delete();
}

bool FileHandle::Rename(const zk_wchar* newName) {
    ZKIO::ZKFileOperator* op = GetActiveOperator();
    if (op == nullptr || op->IsOpen()) return false;
    return op->Rename(newName);
}

bool FileHandle::Rename(const char* newName) {
    ZKIO::ZKFileOperator* op = GetActiveOperator();
    if (op == nullptr || op->IsOpen()) return false;
    return op->Rename(newName);
}

bool FileHandle::CreateDirectory() {
    ZKIO::ZKFileOperator* op = GetActiveOperator();
    return op != nullptr && op->CreateDirectory();
}

bool FileHandle::SetReadOnly(bool readOnly) {
    ZKIO::ZKFileOperator* op = GetActiveOperator();
    return op != nullptr && op->SetReadOnly(readOnly);
}

ZKUT::ZKDateTime& FileHandle::GetLastWriteTime(ZKUT::ZKDateTime& time) const {
    ZKIO::ZKFileOperator* op = GetActiveOperator();
    if (op != nullptr && IsOpen()) return op->GetLastWriteTime(time);
    time = ZKUT::ZKDateTime(0, false);
    return time;
}

ZKUT::ZKDateTime& FileHandle::GetLastAccessTime(ZKUT::ZKDateTime& time) const {
    ZKIO::ZKFileOperator* op = GetActiveOperator();
    if (op != nullptr && IsOpen()) return op->GetLastAccessTime(time);
    time = ZKUT::ZKDateTime(0, false);
    return time;
}

zk_int32 FileHandle::GetMediaType() const {
    ZKIO::ZKFileOperator* op = GetActiveOperator();
    if (op == nullptr || op->GetDevice() == nullptr) return ZKIO::kFileMediaUnknown;
    return op->GetDevice()->GetMediaType(op->GetPathString(), op == m_patch);
}

const zk_wchar* FileHandle::GetExtension() const {
    ZKIO::ZKFileOperator* op = GetActiveOperator();
    return op != nullptr ? ZKIO::GetPathExtension(op->GetPathString()) : nullptr;
}

const zk_wchar* FileHandle::GetFileName() const {
    ZKIO::ZKFileOperator* op = GetActiveOperator();
    return op != nullptr ? ZKIO::GetPathFileName(op->GetPathString()) : nullptr;
}

FileHandle& FileHandle::GetParent(FileHandle& parent, ZKKR::ZKAllocator* heap) const {
    ZKKR::ZKAllocator* parentHeap = heap != nullptr ? heap : m_heap;
    ZKIO::ZKFileOperator* op = GetActiveOperator();
    if (op == nullptr) {
        parent.Close();
        parent.m_heap = parentHeap;
        return parent;
    }
    const ZKTX::ZKWString& path = op->GetPathString();
    const zk_wchar* start = nullptr;
    zk_size_t length = 0;
    ZKTX::GetParentDirectorySpan(path, start, length);
    if (start == nullptr) {
        start = path.data();
        length = path.size();
    }
    // Copied first: parent may be this handle, whose path goes with its operators.
    const ZKTX::ZKWString folder(length, start, ZKTX::CS_UTF16, ZKKR::GetDefaultHeap());
    parent.Close();
    parent.m_heap = parentHeap;
    parent.Open(folder.c_str(), static_cast<zk_uint32>(folder.size()), false, false);
    return parent;
}

ZKIO::ZKFileEnumerator& FileHandle::InitEnumerator(ZKIO::ZKFileEnumerator& enumerator) const {
    ZKIO::ZKFileOperator* op = GetActiveOperator();
    return op != nullptr ? op->InitEnumerator(enumerator) : enumerator;
}

bool FileHandle::CloneTo(FileHandle* other) const {
    ZKIO::ZKFileOperator* op = GetActiveOperator();
    if (other == nullptr || op == nullptr || !op->IsOpen()) return false;
    if (other == this) return true;
    other->Close();
    other->m_base = m_base != nullptr ? m_base->Clone() : nullptr;
    other->m_patch = m_patch != nullptr ? m_patch->Clone() : nullptr;
    other->m_heap = m_heap;
    other->m_flags = m_flags;
    return true;
}

bool FileHandle::Probe() const {
    ZKIO::ZKFileOperator* op = GetActiveOperator();
    return op != nullptr && op->Probe();
}

FileHandle& FileHandle::CreateTemporary(FileHandle& handle, ZKKR::ZKAllocator* heap) {
    handle.Close();
    handle.m_flags = 0;
    handle.m_heap = heap;
    ZKIO::ZKFileDevice* disk = ZKIO::GetDefaultDiskDevice();
    if (disk != nullptr) {
        const ZKTX::ZKWString none(ZKKR::GetDefaultHeap());
        handle.m_base = disk->CreateOperator(none, u"", &handle, heap, true);
    }
    return handle;
}

namespace ZKRS {

namespace FileHandleDetail {
std::atomic<CachedFileOperatorFactory> g_cachedOperatorFactory{nullptr};
}  // namespace FileHandleDetail

void SetCachedFileOperatorFactory(CachedFileOperatorFactory factory) {
    FileHandleDetail::g_cachedOperatorFactory.store(factory, std::memory_order_release);
}

ZKIO::ZKFileOperator* CreateCachedFileOperator(const ZKTX::ZKWString& path, const zk_wchar* text, FileHandle* owner,
                                               ZKKR::ZKAllocator* heap) {
    CachedFileOperatorFactory factory = FileHandleDetail::g_cachedOperatorFactory.load(std::memory_order_acquire);
    return factory != nullptr ? factory(path, text, owner, heap) : nullptr;
}

}  // namespace ZKRS

// An in-memory file device for tests of the file-device manager and file handles: files and
// folders live in a map owned by the test, and the device records what the manager asked it.
#pragma once

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKDateTime.h"
#include "ClassLibrary/IO/Disk/DiskModule.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileDevice.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "ClassLibrary/IO/ZKFileEnumerator.h"
#include "ClassLibrary/IO/ZKFileOperator.h"
#include "Fixtures/WideText.h"

namespace ZKTest {

// The files and folders of one fake device, keyed by the path the device was given.
struct FakeStore {
    // Keys are compared as exact text, so a folder stored as "data:/dir/" is not found under
    // "data:/dir". File bytes are the mapped string, whose length is the file size.
    std::map<std::u16string, std::string> files;
    std::set<std::u16string> folders;
    bool Exists(const std::u16string& p) const { return files.count(p) != 0 || folders.count(p) != 0; }
};

// Keeps a path, a position and a few flags but no file data: Key() turns the current path into a
// store key on each call. A test can therefore add a file to the store after the operator was
// made, and the next call sees it. The store is borrowed and must outlive the operator.
class FakeFileOperator : public ZKIO::ZKFileOperator {
public:
    // Constructed minus destroyed operators; the handle tests compare it with 0 to find one that
    // was never freed.
    static inline int alive = 0;

    FakeFileOperator(const ZKTX::ZKWString& path, ZKIO::ZKFileDevice* device, FileHandle* owner,
                     ZKKR::ZKAllocator* heap, FakeStore* store)
        : ZKFileOperator(path, device, owner, heap), m_store(store) {
        ++alive;
    }
    ~FakeFileOperator() override;

    bool SetPath(const ZKTX::ZKWString& path, bool option, bool cache) override {
        // Since Key() follows the path, changing it while open would move a running stream to
        // another file.
        if (m_open) return false;
        return ZKFileOperator::SetPath(path, option, cache);
    }
    using ZKFileOperator::SetPath;

    ZKFileOperator* Clone() override {
        FakeFileOperator* copy = new (GetAllocator()) FakeFileOperator(GetPathString(), GetDevice(), GetOwner(),
                                                                       GetAllocator(), m_store);
        // Only the open flag is carried over. Position, mode and read-only flag start at their
        // defaults, so the clone of an operator at position 3 reads from 0.
        if (copy != nullptr) copy->m_open = m_open;
        return copy;
    }
    ZKIO::ZKFileEnumerator& InitEnumerator(ZKIO::ZKFileEnumerator& e) override { return e; }
    bool IsFile() override { return m_store->files.count(Key()) != 0; }
    // True for a missing path as well; whether the containing folder exists is not considered
    // here.
    bool CanWrite() override { return !m_readOnly && !IsDirectory(); }
    ZKUT::ZKDateTime& GetLastAccessTime(ZKUT::ZKDateTime& t) override { return GetLastWriteTime(t); }
    ZKUT::ZKDateTime& GetLastWriteTime(ZKUT::ZKDateTime& t) override {
        // A missing path gives file time 0 without the universal flag, which a test can tell from
        // the fixed time of an existing one.
        t = ZKUT::ZKDateTime(Exists() ? 133000000000000000ull : 0, Exists());
        return t;
    }
    zk_uint64 GetSize() override {
        // Uses find because operator[] would create the file merely by asking for its size.
        auto it = m_store->files.find(Key());
        return it == m_store->files.end() ? 0 : it->second.size();
    }
    zk_uint32 GetRemainingSize() override { return static_cast<zk_uint32>(GetSize() - m_position); }
    zk_uint32 GetMaxSize() override { return ZKIO::kFileOperatorMaxSize; }
    void Truncate() override {}
    bool IsEndOfFile() override { return m_position >= GetSize(); }
    bool IsDirectory() override { return m_store->folders.count(Key()) != 0; }
    bool IsOpen() override { return m_open; }
    bool Open(zk_uint32 mode) override {
        // A pinned operator reports success and leaves mode, position and error as they were.
        if (IsPinned()) return true;
        m_mode = mode;
        if ((mode & ZKIO::kFileOpenWrite) != 0) {
            // operator[] creates a missing file and keeps the bytes of an existing one, so opening
            // for writing does not truncate.
            m_store->files[Key()];
        } else if (!Exists()) {
            SetError(ZKIO::kStreamErrorNotFound);
            return false;
        }
        m_open = true;
        m_position = 0;
        SetError(0);
        return true;
    }
    bool Close() override {
        // While pinned and open, the stream stays open: the call answers true but leaves an error
        // code behind.
        if (m_open && IsPinned()) {
            SetError(ZKIO::kStreamErrorNotOpen);
            return true;
        }
        m_open = false;
        SetError(0);
        return true;
    }
    bool SetReadOnly(bool readOnly) override {
        // The flag is frozen while open; the answer then says whether the wanted value is already
        // in force.
        if (m_open) return readOnly == m_readOnly;
        m_readOnly = readOnly;
        return true;
    }
    bool Seek(bool, zk_int64 offset, zk_int32 origin) override {
        if (origin != ZKIO::kSeekBegin) return false;
        m_position = static_cast<zk_uint64>(offset);
        return true;
    }
    zk_uint64 GetPosition() override { return m_position; }
    zk_int32 Read(void* buffer, zk_uint32 size) override {
        if (!m_open) return -1;
        const std::string& data = m_store->files[Key()];
        if (m_position >= data.size()) return -1;
        // Clipped to what is left: with "plain" at position 3, a request for 10 copies 2 bytes and
        // moves to 5. The next call returns -1, as the end is reported by -1 and not by 0.
        const zk_uint32 n = static_cast<zk_uint32>(std::min<zk_uint64>(size, data.size() - m_position));
        std::memcpy(buffer, data.data() + m_position, n);
        m_position += n;
        return static_cast<zk_int32>(n);
    }
    zk_uint32 Write(const void* buffer, zk_uint32 size) override {
        if (!m_open) return 0;
        // Data goes to the end of the file whatever the position is, and the position does not
        // move.
        m_store->files[Key()].append(static_cast<const char*>(buffer), size);
        return size;
    }
    zk_uint32 GetReadAlignment() override { return 1; }
    zk_uint32 GetWriteAlignment() override { return 1; }
    bool ReadAsync(void*, zk_uint32) override { return false; }
    bool WriteAsync(const void*, zk_uint32) override { return false; }
    bool GetAsyncResult(zk_uint32*, zk_uint32*) override { return false; }
    zk_uint32 GetOpenMode() override { return m_mode; }
    bool Delete() override {
        // The sum makes both erases run, where || would skip the second after a hit in the first.
        const bool erased = m_store->files.erase(Key()) + m_store->folders.erase(Key()) != 0;
        SetError(erased ? 0 : ZKIO::kStreamErrorNotFound);
        return erased;
    }
    bool Exists() override { return m_store->Exists(Key()); }
    bool Probe() override {
        SetError(ZKIO::kStreamErrorNotSupported);
        return false;
    }
    bool Rename(const zk_wchar* newName) override {
        auto it = m_store->files.find(Key());
        if (it == m_store->files.end()) return false;
        // The bytes are copied first because erase invalidates the iterator. The operator's own
        // path changes last, so that later calls such as Delete find the file under its new name.
        std::string data = it->second;
        m_store->files.erase(it);
        m_store->files[newName] = data;
        MutablePath().assign(newName);
        return true;
    }
    bool Rename(const char*) override { return false; }
    bool CreateDirectory() override {
        m_store->folders.insert(Key());
        return true;
    }

private:
    std::u16string Key() const { return Text(GetPathString()); }

    FakeStore* m_store;
    bool m_open = false;
    bool m_readOnly = false;
    zk_uint64 m_position = 0;
    zk_uint32 m_mode = 0;
};

// Serves paths that begin with its prefix (every path when the prefix is empty); may rewrite the
// path by putting its tag in front, as a device that names its own files would.
class FakeFileDevice : public ZKIO::ZKFileDevice {
public:
    static inline int alive = 0;

    explicit FakeFileDevice(FakeStore* store, std::u16string prefix = u"", std::u16string tag = u"")
        : m_store(store), m_prefix(std::move(prefix)), m_tag(std::move(tag)) {
        ++alive;
    }
    ~FakeFileDevice() override { --alive; }

    // Made on the default heap, as the manager frees owned devices to the heap that owns them.
    static FakeFileDevice* Make(FakeStore* store, std::u16string prefix = u"", std::u16string tag = u"") {
        return new (ZKKR::GetDefaultHeap()) FakeFileDevice(store, std::move(prefix), std::move(tag));
    }
    // Takes devices from Make only, since the object goes back to the default heap. Tests that
    // mount a device without handing over ownership call this after the manager is gone.
    static void Destroy(FakeFileDevice* device) { ZKKR::DeleteObject(device, ZKKR::GetDefaultHeap()); }

    ZKIO::ZKFileOperator* CreateOperator(const ZKTX::ZKWString& path, const zk_wchar* unresolved,
                                         FileHandle* owner, ZKKR::ZKAllocator* heap, bool temporary) override {
        // Counted and recorded before the prefix check, so refused requests show up too. A null
        // unresolved path is recorded as an empty string.
        ++calls;
        lastPath = Text(path);
        lastUnresolved = unresolved != nullptr ? std::u16string(unresolved) : u"";
        std::u16string own = temporary ? u"tmp:/new" : Text(path);
        // The prefix is tested on the path as given, before the tag goes in front. A temporary
        // file skips the test, because its name is made up here.
        if (!temporary && own.compare(0, m_prefix.size(), m_prefix) != 0) return nullptr;
        own.insert(0, m_tag);
        // Only the allocation falls back to the default heap; the operator is still told the heap
        // the caller passed, which may be null.
        ZKKR::ZKAllocator* where = heap != nullptr ? heap : ZKKR::GetDefaultHeap();
        FakeFileOperator* op = new (where) FakeFileOperator(Wide(own), this, owner, heap, m_store);
        // Operators of reference-counted devices hold a reference each.
        if (op != nullptr) AddRef();
        return op;
    }
    ZKIO::ZKFileEnumeratorSPI* GetEnumeratorSPI() override { return nullptr; }
    zk_int32 GetMediaType(const ZKTX::ZKWString&, bool) override { return mediaType; }
    bool GetNativeLocation(const ZKTX::ZKWString& path, ZKTX::ZKWString& nativePath, zk_uint64& offset) override {
        if (nativeOffset == 0) return false;
        nativePath.assign(u"/archive.bdt");
        // Adding the path length ties the answer to the request: with nativeOffset 1000,
        // "data:/a.bin" gives 1011. A nativeOffset of 0 means the device has no native location.
        offset = nativeOffset + path.size();
        return true;
    }

    int calls = 0;
    std::u16string lastPath;
    std::u16string lastUnresolved;
    zk_int32 mediaType = ZKIO::kFileMediaUnknown;
    zk_uint64 nativeOffset = 0;

private:
    FakeStore* m_store;
    std::u16string m_prefix;
    std::u16string m_tag;
};

// Gives back the reference CreateOperator took, so the device must still exist when its operators
// die. The device is null for operators that a test constructs directly.
inline FakeFileOperator::~FakeFileOperator() {
    --alive;
    if (GetDevice() != nullptr) GetDevice()->Release();
}

// Gives every test a fresh manager, with the disk device as the runtime's start-up gives it, and
// leaves a fresh one behind.
class FreshFileDeviceManager {
public:
    FreshFileDeviceManager() {
        ZKIOD::RegisterDiskModule();
        ZKIOD::DestroyFileDeviceManager();
    }
    // In a fixture this runs after TearDown, which may already have destroyed the manager, so two
    // calls in a row must be fine.
    ~FreshFileDeviceManager() { ZKIOD::DestroyFileDeviceManager(); }
};

}  // namespace ZKTest

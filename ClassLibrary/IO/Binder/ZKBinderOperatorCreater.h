// The operator creaters of the binder devices: each makes the device's file operators over one kind
// of data source, chosen once when the device is built.
#pragma once

#include <new>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"

namespace ZKIO {

class ZKFileDevice;
class ZKFileOperator;

// Where an operator reads the archive's bytes: a memory block (with a stream over it), the data
// file's path (each operator opens it), or an open handle shared by the operators. One is set.
struct BinderDataSource {
    const void* block = nullptr;
    zk_uint32 blockSize = 0;
    ZKMemoryInputStream* memory = nullptr;
    const ZKTX::ZKWString* dataPath = nullptr;
    FileHandle* handle = nullptr;
};

// One family of creaters per binder generation. Traits names the header view (Header) and makes
// the generation's operator over a source:
//   static ZKFileOperator* MakeOperator(const BinderDataSource&, const ZKTX::ZKWString& path,
//       ZKFileDevice*, FileHandle* owner, ZKKR::ZKAllocator* heap, const Header*,
//       const ZKUT::PODVector<zk_uint8>* key);
// key: the device's key bytes, or null for a generation without any.
template <class Traits>
class ZKBinderOperatorCreaterBase {
public:
    typedef typename Traits::Header Header;

    ZKBinderOperatorCreaterBase(ZKKR::ZKAllocator* heap, const ZKUT::PODVector<zk_uint8>* key) : m_heap(heap), m_key(key) {}
    virtual ~ZKBinderOperatorCreaterBase() {}
    ZKBinderOperatorCreaterBase(const ZKBinderOperatorCreaterBase&) = delete;
    ZKBinderOperatorCreaterBase& operator=(const ZKBinderOperatorCreaterBase&) = delete;

    // A new operator on heap, or null when the heap is exhausted.
    virtual ZKFileOperator* Create(const ZKTX::ZKWString& path, ZKFileDevice* device, FileHandle* owner,
                                   ZKKR::ZKAllocator* heap, const Header* header) = 0;

protected:
    ZKFileOperator* Make(const BinderDataSource& source, const ZKTX::ZKWString& path, ZKFileDevice* device,
                         FileHandle* owner, ZKKR::ZKAllocator* heap, const Header* header) const {
        return Traits::MakeOperator(source, path, device, owner, heap, header, m_key);
    }

    ZKKR::ZKAllocator* m_heap;
    const ZKUT::PODVector<zk_uint8>* m_key;
};

// Over a data block in memory (media type: fixed disk, answered by the device).
template <class Traits>
class ZKBinderMemoryOperatorCreater : public ZKBinderOperatorCreaterBase<Traits> {
public:
    typedef typename Traits::Header Header;
    ZKBinderMemoryOperatorCreater(ZKKR::ZKAllocator* heap, const ZKUT::PODVector<zk_uint8>* key, const void* block,
                                  zk_uint32 size)
        : ZKBinderOperatorCreaterBase<Traits>(heap, key), m_block(block), m_size(size), m_stream(block, size) {}
    ZKFileOperator* Create(const ZKTX::ZKWString& path, ZKFileDevice* device, FileHandle* owner,
                           ZKKR::ZKAllocator* heap, const Header* header) override {
        BinderDataSource source;
        source.block = m_block;
        source.blockSize = m_size;
        source.memory = &m_stream;
        return this->Make(source, path, device, owner, heap, header);
    }
    zk_uint32 GetSize() const { return m_size; }

private:
    const void* m_block;
    zk_uint32 m_size;
    ZKMemoryInputStream m_stream;
};

// Over the data file's path, which each operator opens for itself.
template <class Traits>
class ZKBinderFileOperatorCreater : public ZKBinderOperatorCreaterBase<Traits> {
public:
    typedef typename Traits::Header Header;
    ZKBinderFileOperatorCreater(ZKKR::ZKAllocator* heap, const ZKUT::PODVector<zk_uint8>* key,
                                const ZKTX::ZKWString& dataPath)
        : ZKBinderOperatorCreaterBase<Traits>(heap, key),
          m_dataPath(dataPath.size(), dataPath.data(), dataPath.GetEncoding(), heap) {}
    ZKFileOperator* Create(const ZKTX::ZKWString& path, ZKFileDevice* device, FileHandle* owner,
                           ZKKR::ZKAllocator* heap, const Header* header) override {
        BinderDataSource source;
        source.dataPath = &m_dataPath;
        return this->Make(source, path, device, owner, heap, header);
    }
    // The data file's storage.
    virtual zk_int32 GetMediaType(const ZKTX::ZKWString&, bool usePatch) {
        return GetFileMediaType(m_dataPath.c_str(), usePatch);
    }

protected:
    ZKTX::ZKWString m_dataPath;
};

// Opens the data file once, at construction, and shares the handle between operators.
template <class Traits>
class ZKBinderFileStreamOperatorCreater : public ZKBinderFileOperatorCreater<Traits> {
public:
    typedef typename Traits::Header Header;
    ZKBinderFileStreamOperatorCreater(ZKKR::ZKAllocator* heap, const ZKUT::PODVector<zk_uint8>* key,
                                      const ZKTX::ZKWString& dataPath)
        : ZKBinderFileOperatorCreater<Traits>(heap, key, dataPath),
          m_handle(this->m_dataPath.c_str(), heap),
          m_stream(&m_handle, false) {}
    ~ZKBinderFileStreamOperatorCreater() override {
        m_stream.Close();
        m_handle.Close();
    }
    ZKFileOperator* Create(const ZKTX::ZKWString& path, ZKFileDevice* device, FileHandle* owner,
                           ZKKR::ZKAllocator* heap, const Header* header) override {
        BinderDataSource source;
        source.handle = &m_handle;
        return this->Make(source, path, device, owner, heap, header);
    }
    zk_int32 GetMediaType(const ZKTX::ZKWString&, bool) override {
        return GetFileMediaType(this->m_dataPath.c_str(), m_handle.HasPatchOperator());
    }

private:
    FileHandle m_handle;
    ZKFileInputStream m_stream;
};

// Reads through a file handle the caller keeps open for the device's life.
template <class Traits>
class ZKBinderRefFileStreamOperatorCreater : public ZKBinderFileOperatorCreater<Traits> {
public:
    typedef typename Traits::Header Header;
    ZKBinderRefFileStreamOperatorCreater(ZKKR::ZKAllocator* heap, const ZKUT::PODVector<zk_uint8>* key,
                                         const ZKTX::ZKWString& dataPath, FileHandle* handle)
        : ZKBinderFileOperatorCreater<Traits>(heap, key, dataPath), m_handle(handle) {}
    ZKFileOperator* Create(const ZKTX::ZKWString& path, ZKFileDevice* device, FileHandle* owner,
                           ZKKR::ZKAllocator* heap, const Header* header) override {
        BinderDataSource source;
        source.handle = m_handle;
        return this->Make(source, path, device, owner, heap, header);
    }
    zk_int32 GetMediaType(const ZKTX::ZKWString&, bool) override {
        return m_handle != nullptr ? m_handle->GetMediaType() : 2;
    }

private:
    FileHandle* m_handle;
};

// The creater a device's constructor chooses, on heap: over the memory block for a memory backing,
// else over the caller's handle when given, else sharing one open handle when keepOpen, else
// letting each operator open the data path.
template <class Traits>
ZKBinderOperatorCreaterBase<Traits>* MakeBinderOperatorCreater(ZKKR::ZKAllocator* heap,
                                                               const ZKUT::PODVector<zk_uint8>* key, bool memory,
                                                               const void* block, zk_size_t blockSize,
                                                               FileHandle* handle, bool keepOpen,
                                                               const ZKTX::ZKWString& dataPath) {
    if (memory)
        return new (std::align_val_t(alignof(ZKBinderMemoryOperatorCreater<Traits>)), heap)
            ZKBinderMemoryOperatorCreater<Traits>(heap, key, block, static_cast<zk_uint32>(blockSize));
    if (handle != nullptr)
        return new (std::align_val_t(alignof(ZKBinderRefFileStreamOperatorCreater<Traits>)), heap)
            ZKBinderRefFileStreamOperatorCreater<Traits>(heap, key, dataPath, handle);
    if (keepOpen)
        return new (std::align_val_t(alignof(ZKBinderFileStreamOperatorCreater<Traits>)), heap)
            ZKBinderFileStreamOperatorCreater<Traits>(heap, key, dataPath);
    return new (std::align_val_t(alignof(ZKBinderFileOperatorCreater<Traits>)), heap)
        ZKBinderFileOperatorCreater<Traits>(heap, key, dataPath);
}

}  // namespace ZKIO

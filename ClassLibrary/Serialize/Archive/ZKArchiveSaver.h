// The saving side of a serialisation format: what class code and the generic routines call to put
// an object graph into an archive. One implementation per format; the class code never knows which.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// The primitives an archive saves and loads one at a time by their address, in the order the
// saver and loader interfaces declare them. One list, so every format declares the same set.
#define ZKSZ_ARCHIVE_PRIMITIVES(X) \
    X(bool) X(zk_wchar) X(zk_float64) X(zk_float32) X(char) X(zk_uint64) X(zk_uint32) X(zk_uint16) X(zk_uint8) \
        X(zk_int64) X(zk_int32) X(zk_int16) X(zk_int8)
// What the interfaces and each format declare for one primitive.
#define ZKSZ_ARCHIVE_SAVE_PURE(T) virtual void Save(const T* value) = 0;
#define ZKSZ_ARCHIVE_SAVE_OVERRIDE(T) void Save(const T* value) override;
#define ZKSZ_ARCHIVE_LOAD_PURE(T) virtual bool Load(T* value) = 0;
#define ZKSZ_ARCHIVE_LOAD_OVERRIDE(T) bool Load(T* value) override;

namespace ZKSZ {

class ZKSerializer;

// Passed from a save run to BeginDocument and filled by a loader's ReadHeader.
struct ArchiveHeader {
    zk_uint32 deferredCount;  // deferred-pointer records after the counting pass
    zk_uint32 idTableSize;    // ids handed out plus one
};

// Failures never come back as results: a saver sets the serializer's error code and leaves the
// run through its recovery point (ZKSerializer::Fail), so class code needs no checks. Names are
// wide texts that outlive the call. One thread at a time.
class ZKArchiveSaver {
public:
    explicit ZKArchiveSaver(ZKSerializer* serializer) : m_serializer(serializer) {}
    virtual ~ZKArchiveSaver() {}
    ZKArchiveSaver(const ZKArchiveSaver&) = delete;
    ZKArchiveSaver& operator=(const ZKArchiveSaver&) = delete;

    // Each primitive by its address.
    ZKSZ_ARCHIVE_PRIMITIVES(ZKSZ_ARCHIVE_SAVE_PURE)

    // An element called name carrying a string value; null text saves as empty.
    virtual void BeginWideString(const zk_wchar* name, const zk_wchar* text) = 0;
    virtual void BeginNarrowString(const zk_wchar* name, const char* text) = 0;
    // A pointer to an object saved earlier in the run.
    virtual void BeginPointerRef(const zk_wchar* typeName, zk_uint32 id) = 0;
    // A pointer whose object is saved here for the first time (or a null pointer, id 0).
    virtual void BeginPointer(const zk_wchar* typeName, zk_uint32 id) = 0;
    // An element with an element count (containers, buffers).
    virtual void BeginSized(const zk_wchar* name, zk_uint32 count) = 0;
    // An object of a reflected class with its class version; closed by EndObject.
    virtual void BeginObject(const zk_wchar* className, zk_uint32 version) = 0;
    virtual void Begin(const zk_wchar* name) = 0;
    virtual void EndObject(const zk_wchar* className, zk_uint32 version) = 0;
    // Closes every Begin form but BeginObject.
    virtual void End(const zk_wchar* name) = 0;
    virtual void BeginDocument(const ArchiveHeader& header) = 0;
    virtual void EndDocument() = 0;
    // Switches the counting pass on and off; false when the format has none.
    virtual bool SetCountingMode(bool on) = 0;
    virtual bool IsCounting() = 0;
    // The next Begin-form call writes no name (between the elements of a container).
    virtual void SkipNextName() = 0;
    // During the counting pass: an object of size bytes for the object-heap total (alignment 0: 4).
    virtual void ReserveObject(zk_uint32 size, zk_uint32 alignment) = 0;
    // Whether byte vectors go through SaveBuffer rather than byte by byte.
    virtual bool PrefersBulkBytes() = 0;
    virtual void SaveBuffer(const void* data, zk_uint32 size) = 0;

    ZKSerializer* GetSerializer() const { return m_serializer; }

protected:
    ZKSerializer* m_serializer;
};

}  // namespace ZKSZ

// Object serialisation: a serializer saves an object of a reflected class, and everything it
// points to, into an archive, or fills it back from one. Kinds:
//   0  binary archives
//   1  XML text archives
//   2  binary archives whose loaded objects share one self-destructible linear heap sized from
//      the file, with byte vectors saved in bulk
// Class code includes ZKSerializeRoutines.h, which also defines Serialize.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKIO {
class ZKReader;
class ZKWriter;
}  // namespace ZKIO

namespace ZKSZ {

class ZKArchive;
class ZKIArchive;
class ZKOArchive;
class ZKArchiveLoader;
class ZKArchiveSaver;

// Error codes a failed run leaves (0 = success).
enum SerializeError : zk_int32 {
    kSerializeOk = 0,
    kSerializeNameMismatch = 1,       // a name or type name is not the one expected
    kSerializeWriteFailed = 4,        // a write took fewer bytes than asked
    kSerializeBeginFailed = 5,        // header missing or not recognised
    kSerializeEndFailed = 6,
    kSerializeCreateFailed = 7,       // id table, container or object could not be made
    kSerializeDataMissing = 8,        // attribute absent, short read, bad id, unusable byte order
    kSerializeResourceFailed = 9,     // buffer, string, heap or reserve failed; skip fell short
    kSerializeBadVersion = 10,
    kSerializeUnregisteredName = 11,  // binary save: a name the counting pass did not register
};

}  // namespace ZKSZ

namespace ZKSZD {
// The recovery point's exit: thrown by ZKSerializer::Fail and caught by Serialize only. A jump
// would skip destructors and locks of the frames between; the exception unwinds them.
struct ZKSerializeAbort {};
}  // namespace ZKSZD

namespace ZKSZ {

// Owns the error state and the recovery point; every Serialize call is one run with a fresh
// archive, released at the end of the run, failure or not. The error code is never reset by a
// run. A serializer saves when its input is null and its output is set. One thread at a time.
class ZKSerializer {
public:
    typedef void (*CompletionCallback)(const char* className, zk_int32 result);
    typedef void (*ErrorCallback)(zk_int32 code);

    // The archive of one run over this serializer's backend, or null when it cannot be made.
    virtual ZKArchive* CreateArchive();
    // Destroys a non-null archive and frees it through the heap that owns its address.
    virtual void ReleaseArchive(ZKArchive* archive);
    virtual ~ZKSerializer();
    virtual zk_int32 GetKind() const = 0;

    // One run over object (defined in ZKSerializeRoutines.h): answers the error code, or 9 without
    // touching it when no archive can be made.
    template <class T>
    zk_int32 Serialize(T& object);

    // Sets the error code and leaves the run through the recovery point.
    [[noreturn]] void Fail(zk_int32 code);

    ZKIO::ZKReader* GetInput() const { return m_input; }
    ZKIO::ZKReader* GetSecondInput() const { return m_secondInput; }
    ZKIO::ZKWriter* GetOutput() const { return m_output; }
    void SetOutput(ZKIO::ZKWriter* output) { m_output = output; }
    ZKKR::ZKAllocator* GetHeap() const { return m_heap; }
    void SetCompletionCallback(CompletionCallback callback) { m_completionCallback = callback; }
    void SetErrorCallback(ErrorCallback callback) { m_errorCallback = callback; }
    zk_int32 GetErrorCode() const { return m_errorCode; }

protected:
    ZKSerializer(ZKIO::ZKReader* input, ZKIO::ZKReader* secondInput, ZKKR::ZKAllocator* heap);
    ZKSerializer(const ZKSerializer&) = delete;
    ZKSerializer& operator=(const ZKSerializer&) = delete;

    // The format's backends on this serializer's heap, or null. CreateArchive wraps them.
    virtual ZKArchiveLoader* CreateLoader() = 0;
    virtual ZKArchiveSaver* CreateSaver() = 0;

private:
    template <class T>
    void SaveRun(ZKOArchive& archive, T& object);
    template <class T>
    void LoadRun(ZKIArchive& archive, T& object);

    ZKIO::ZKReader* m_input;
    ZKIO::ZKReader* m_secondInput;
    ZKIO::ZKWriter* m_output;
    ZKKR::ZKAllocator* m_heap;
    CompletionCallback m_completionCallback;
    ErrorCallback m_errorCallback;
    zk_int32 m_errorCode;
};

// A loading serializer of the kind on heap reading from input; null for another kind or when the
// heap is exhausted. Destroy it with DestroySerializer.
ZKSerializer* CreateSerializer(zk_int32 kind, ZKIO::ZKReader* input, ZKKR::ZKAllocator* heap);
// A saving serializer of the kind on heap writing to output; null as above.
ZKSerializer* CreateSavingSerializer(zk_int32 kind, ZKIO::ZKWriter* output, ZKKR::ZKAllocator* heap);
// Destroys a serializer and frees it through the heap that owns it; null does nothing.
void DestroySerializer(ZKSerializer* serializer);

}  // namespace ZKSZ

namespace ZKSZD {

// Kinds 0 and 2. Both inputs hold the same reader; the binary loader reads through the second.
class ZKBinSerializer : public ZKSZ::ZKSerializer {
public:
    ZKBinSerializer(ZKIO::ZKReader* input, ZKKR::ZKAllocator* heap, bool objectHeap)
        : ZKSerializer(input, input, heap), m_objectHeap(objectHeap) {}
    zk_int32 GetKind() const override { return m_objectHeap ? 2 : 0; }

    using ZKSerializer::Fail;
    // Stores the code and leaves the run through the recovery point; the message is for the
    // caller's reading only and is neither kept nor shown.
    [[noreturn]] void Fail(zk_int32 code, const zk_wchar* message);

protected:
    ZKSZ::ZKArchiveLoader* CreateLoader() override;
    ZKSZ::ZKArchiveSaver* CreateSaver() override;

private:
    bool m_objectHeap;
};

}  // namespace ZKSZD

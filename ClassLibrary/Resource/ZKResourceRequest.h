// Requests: what a client asks the loader to read, where the bytes go and how to treat them. A
// request is a value: the client builds it on the stack, the queue copies it when it is posted and
// the transfer task copies it again, so the client's copy may go right after posting.
#pragma once

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/Resource/ZKResourceInfo.h"

namespace ZKRS {

class ZKInterpreterFactory;

// The load flags byte of a request. 0xFF means "no flag": no bit is in effect then, although
// every bit of the byte is set.
enum ZKResourceRequestFlag : zk_uint8 {
    kRequestFlagNoCacheWrite = 0x01,       // the bytes read are not written into the cache directory
    kRequestFlagNoPatch = 0x02,            // loader selection asked with its flag clear; no patch file
    kRequestFlagClientOwnsOutput = 0x04,   // releasing the info's output does not free the buffer
    kRequestFlagReadOriginal = 0x08,       // read the file itself, never a cached copy first
    kRequestFlagDcx = 0x80,                // the file is DCX-compressed
    kRequestFlagsNone = 0xFF,
};

// Option bits.
constexpr zk_uint8 kRequestOptionDecryptParameters = 0x01;  // hand the decryption parameters with every read

// The base of file and stream requests. Fields are set directly by the poster.
class ZKResourceRequest {
public:
    typedef void (*OpenedCallback)(void* userData);
    static constexpr zk_uint32 kDefaultAlignment = 128;

    // All defaults: whole file, flags 0xFF, cache tag -1, alignment 0 (128), empty path.
    ZKResourceRequest();
    ZKResourceRequest(const zk_wchar* path, void* userData);
    // The narrow path is converted with the class library's conversion from the narrow encoding.
    ZKResourceRequest(const char* path, void* userData);
    // Copies copy every field: key, decryption parameters and opened callback included.
    ZKResourceRequest(const ZKResourceRequest& other);
    ZKResourceRequest& operator=(const ZKResourceRequest& other);
    virtual ~ZKResourceRequest();

    // Whether the request may be posted.
    virtual bool IsValid() const = 0;

    // Whether a flag bit is in effect: never while the byte is 0xFF.
    bool HasFlag(zk_uint8 bit) const { return flags != kRequestFlagsNone && (flags & bit) != 0; }
    // The destination buffer's alignment: 128 for 0.
    zk_uint32 GetEffectiveAlignment() const { return alignment == 0 ? kDefaultAlignment : alignment; }
    // The byte range to read of a file of fileSize bytes: end 0 is the whole file from byte 0,
    // whatever the start.
    void GetReadRange(zk_int64 fileSize, zk_int64& first, zk_int64& last) const;
    // Copies both texts and keySize bytes of key (none for a null key) and records keySize.
    void SetDecryptParameters(const zk_wchar* decryptor, const zk_wchar* parameters, const void* keyData,
                              zk_uint32 size);
    bool HasPath() const { return !path.empty(); }

    zk_int64 start;
    zk_int64 end;
    zk_uint32 bufferSize;
    zk_int32 cacheTag;
    void* userData;
    ZKKR::ZKAllocator* allocator;
    ZKInterpreterFactory* interpreterFactory;
    zk_uint32 alignment;
    zk_uint8 flags;
    zk_uint8 options;
    ZKTX::ZKWString path;  // on the default heap
    ZKResourceKey key;     // filled by the manager when the request is accepted
    ZKTX::ZKWString decryptorText;          // on the system heap
    ZKTX::ZKWString decryptParameterText;   // on the system heap
    ZKUT::ByteVector keyBytes;              // on the system heap
    zk_uint32 keySize;                      // 0: no decryption parameters
    OpenedCallback openedCallback;
};

class ZKResourceFileRequest : public ZKResourceRequest {
public:
    using ZKResourceRequest::ZKResourceRequest;
    ZKResourceFileRequest(const ZKResourceFileRequest&) = default;
    ZKResourceFileRequest& operator=(const ZKResourceFileRequest&) = default;
    bool IsValid() const override { return HasPath(); }
};

class ZKResourceStreamRequest : public ZKResourceRequest {
public:
    ZKResourceStreamRequest() : loop(0) {}
    ZKResourceStreamRequest(const zk_wchar* path, void* userData) : ZKResourceRequest(path, userData), loop(0) {}
    ZKResourceStreamRequest(const char* path, void* userData) : ZKResourceRequest(path, userData), loop(0) {}
    ZKResourceStreamRequest(const ZKResourceStreamRequest&) = default;
    ZKResourceStreamRequest& operator=(const ZKResourceStreamRequest&) = default;
    bool IsValid() const override { return HasPath(); }

    // Non-zero: the stream starts again at its start offset when it reaches its end.
    zk_uint8 loop;
};

}  // namespace ZKRS

namespace ZKRSD {

// A file request with a chain of further requests behind it. The chain's requests are owned by
// it: ClearChain (run when the owning task is reset) destroys each and frees it to the heap that
// owns its address. Copies do not share the chain.
class ChainedFileRsrcRequest : public ZKRS::ZKResourceFileRequest {
public:
    using ZKRS::ZKResourceFileRequest::ZKResourceFileRequest;
    ChainedFileRsrcRequest(const ChainedFileRsrcRequest& other) : ZKRS::ZKResourceFileRequest(other), next(nullptr) {}
    ChainedFileRsrcRequest& operator=(const ChainedFileRsrcRequest& other);
    ~ChainedFileRsrcRequest() override { ClearChain(); }
    void ClearChain();

    ChainedFileRsrcRequest* next = nullptr;
};

class ChainedStreamRsrcRequest : public ZKRS::ZKResourceStreamRequest {
public:
    using ZKRS::ZKResourceStreamRequest::ZKResourceStreamRequest;
    ChainedStreamRsrcRequest(const ChainedStreamRsrcRequest& other)
        : ZKRS::ZKResourceStreamRequest(other), next(nullptr) {}
    ChainedStreamRsrcRequest& operator=(const ChainedStreamRsrcRequest& other);
    ~ChainedStreamRsrcRequest() override { ClearChain(); }
    void ClearChain();

    ChainedStreamRsrcRequest* next = nullptr;
};

}  // namespace ZKRSD

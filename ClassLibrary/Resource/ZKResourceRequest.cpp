/*
 * Builds and copies the values that describe a load, and tears down the chains that link them. A
 * request starts from one set of defaults, and a copy takes over contents while its strings and
 * key bytes keep their own storage. Chained requests own the requests behind them, so copying
 * leaves the links alone and clearing destroys them one by one.
 */
#include "ClassLibrary/Resource/ZKResourceRequest.h"

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace ZKRS {

// The other constructors here end up in this one, so a new field needs its default here and its
// copy in operator=, which the copy constructor relies on too.
ZKResourceRequest::ZKResourceRequest()
    : start(0),
      end(0),
      bufferSize(0),
      cacheTag(-1),
      userData(nullptr),
      allocator(nullptr),
      interpreterFactory(nullptr),
      alignment(0),
      flags(kRequestFlagsNone),
      options(0),
      path(ZKKR::GetDefaultHeap()),
      key(),
      decryptorText(GetSystemHeapAllocator()),
      decryptParameterText(GetSystemHeapAllocator()),
      keyBytes(ZKStdAllocator<zk_uint8>(GetSystemHeapAllocator())),
      keySize(0),
      openedCallback(nullptr) {}

ZKResourceRequest::ZKResourceRequest(const zk_wchar* text, void* data) : ZKResourceRequest() {
    if (text != nullptr) path.assign(text);
    userData = data;
}

ZKResourceRequest::ZKResourceRequest(const char* text, void* data) : ZKResourceRequest() {
    if (text != nullptr) {
        const ZKTX::ZKString narrow(text);
        const ZKTX::ZKWString wide(narrow);
        path.assign(wide.data(), wide.size());
    }
    userData = data;
}

// Each string and the key bytes stay on their own heaps; only the contents are copied.
ZKResourceRequest::ZKResourceRequest(const ZKResourceRequest& other) : ZKResourceRequest() { *this = other; }

ZKResourceRequest& ZKResourceRequest::operator=(const ZKResourceRequest& other) {
    // Without this, the strings and the key bytes would be assigned from their own storage.
    if (this == &other) return *this;
    start = other.start;
    end = other.end;
    bufferSize = other.bufferSize;
    cacheTag = other.cacheTag;
    userData = other.userData;
    allocator = other.allocator;
    interpreterFactory = other.interpreterFactory;
    alignment = other.alignment;
    flags = other.flags;
    options = other.options;
    path.assign(other.path.data(), other.path.size());
    key = other.key;
    decryptorText.assign(other.decryptorText.data(), other.decryptorText.size());
    decryptParameterText.assign(other.decryptParameterText.data(), other.decryptParameterText.size());
    keyBytes.assign(other.keyBytes.begin(), other.keyBytes.end());
    keySize = other.keySize;
    openedCallback = other.openedCallback;
    return *this;
}

ZKResourceRequest::~ZKResourceRequest() {}

// An end of 0 overrides start: start 100, end 0 and a 500-byte file give 0 to 500. Otherwise the
// bounds pass through as set, without regard to fileSize.
void ZKResourceRequest::GetReadRange(zk_int64 fileSize, zk_int64& first, zk_int64& last) const {
    if (end == 0) {
        first = 0;
        last = fileSize;
        return;
    }
    first = start;
    last = end;
}

void ZKResourceRequest::SetDecryptParameters(const zk_wchar* decryptor, const zk_wchar* parameters,
                                             const void* keyData, zk_uint32 size) {
    // Null texts become empty ones, so a second call leaves nothing of the first behind.
    decryptorText.assign(decryptor != nullptr ? decryptor : u"");
    decryptParameterText.assign(parameters != nullptr ? parameters : u"");
    const zk_uint8* bytes = static_cast<const zk_uint8*>(keyData);
    if (bytes != nullptr)
        keyBytes.assign(bytes, bytes + size);
    else
        keyBytes.clear();
    keySize = size;
}

}  // namespace ZKRS

namespace ZKRSD {

namespace ZKResourceRequestDetail {
// Destroys every request of the chain that starts at head, each freed to the heap that owns it.
template <class Request>
void DestroyChain(Request*& head) {
    Request* link = head;
    head = nullptr;
    while (link != nullptr) {
        Request* following = link->next;
        // The link is cut before the delete because a request's destructor clears its own chain:
        // it would otherwise destroy the rest recursively and leave following pointing at freed
        // memory.
        link->next = nullptr;
        ZKKR::DeleteObject(link, ZKKR::GetAllocatorOf(link));
        link = following;
    }
}
}  // namespace ZKResourceRequestDetail

ChainedFileRsrcRequest& ChainedFileRsrcRequest::operator=(const ChainedFileRsrcRequest& other) {
    // Leaves next as it is: taking over the other's pointer would give the same requests two
    // owners, each destroying them.
    ZKRS::ZKResourceFileRequest::operator=(other);
    return *this;
}

void ChainedFileRsrcRequest::ClearChain() { ZKResourceRequestDetail::DestroyChain(next); }

ChainedStreamRsrcRequest& ChainedStreamRsrcRequest::operator=(const ChainedStreamRsrcRequest& other) {
    ZKRS::ZKResourceStreamRequest::operator=(other);
    return *this;
}

void ChainedStreamRsrcRequest::ClearChain() { ZKResourceRequestDetail::DestroyChain(next); }

}  // namespace ZKRSD

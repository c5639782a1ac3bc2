// Feeds arbitrary responses to the remote-call system's response handler with a status registered
// under the id. Findings sought: a body read past its end while skipping the 16-byte response
// header and its extra length, a status completed twice or left pending after its response, and
// references that do not return.
//
// With bit 7 of byte 0 set, the status is the request cache's wrapper around it, over a memory
// store: a kept answer must read back as it came.
//
// Layout: bits 0-6 of byte 0 mod 9 are the request header's length, the header bytes follow, the
// rest is the response body.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Belko/common/src/Marn2Sv/RPCSystemImpl.h"
#include "Belko/common/src/Marn2Sv/RequestCache.h"
#include "Belko/common/src/Marn2Sv/RequestStatus.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace ResponseHandlerFuzz {

void Check(bool condition) {
    if (!condition) std::abort();
}

class CheckingStatus : public Marn2Sv::RequestStatusEntityBase {
public:
    const char* GetStatusName() const override { return "CheckingStatus"; }
    void OnResponse(const zk_uint8** data, zk_uint32* size) override {
        Check(++responses == 1);
        const zk_uint8* end = *data + *size;
        RequestStatusEntityBase::OnResponse(data, size);
        Check(*data >= begin && *data + *size == end);
        OnComplete();
    }
    const zk_uint8* begin = nullptr;
    int responses = 0;
};

}  // namespace ResponseHandlerFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ResponseHandlerFuzz;
    if (size == 0 || size > 0xFFFF) return 0;
    const zk_uint32 headerLength = (data[0] & 0x7F) % 9;
    const bool wrapped = (data[0] & 0x80) != 0;
    if (size < 1 + headerLength) return 0;
    const zk_uint8* header = data + 1;
    const zk_uint8* body = header + headerLength;
    const zk_uint32 bodyLength = static_cast<zk_uint32>(size - 1 - headerLength);
    zk_uint32 id = 0;
    std::memcpy(&id, header, headerLength < 4 ? headerLength : 4);

    void* block = ZKKR::HeapNew(sizeof(CheckingStatus), alignof(CheckingStatus), Belko::System::GetClientAllocator());
    CheckingStatus* status = ::new (block) CheckingStatus();
    status->AddRef();
    status->begin = body;
    {
        Marn2Sv::RPCSystemImpl system(false);
        alignas(16) static zk_uint8 memory[0x20000];
        Marn2Sv::RequestStatusEntityBase* registered = status;
        const Marn2Sv::RequestCache::Key key = Marn2Sv::RequestCache::ComputeKey(1, header, headerLength);
        const zk_uint32 firstId = id + 1;
        if (wrapped) {
            Check(system.InitializeMemoryCache(memory, sizeof memory));
            void* wrapperBlock = ZKKR::HeapNew(sizeof(Marn2Sv::RequestStatusForCache),
                                               alignof(Marn2Sv::RequestStatusForCache),
                                               Belko::System::GetClientAllocator());
            registered = ::new (wrapperBlock) Marn2Sv::RequestStatusForCache(status, &system, key, firstId);
            registered->AddRef();
        }
        system.LockTable();
        Check(system.RegisterPendingRequest(id, registered));
        if (wrapped && firstId != 0) Check(system.RegisterPendingRequest(firstId, status));
        system.UnlockTable();
        Marn2Sv::RequestStatusEntityBase::MarkPending(status, nullptr);
        if (wrapped) Marn2Sv::RequestStatusEntityBase::MarkPending(registered, nullptr);
        system.OnResponseMessage(nullptr, header, headerLength, body, bodyLength);
        const bool answered = headerLength == 4;
        Check(status->responses == (answered ? 1 : 0));
        Check(system.IsPendingRequest(id) == !answered);
        Check((status->GetState() == Marn2Sv::RequestStatusEntityBase::kDone) == answered);
        if (wrapped) {
            Check((registered->GetState() == Marn2Sv::RequestStatusEntityBase::kDone) == answered);
            // The answered wrapper retires the caller's first id.
            if (firstId != 0 && firstId != id) Check(system.IsPendingRequest(firstId) == !answered);
            zk_uint32 stored = 0;
            if (system.GetRequestCache().ContainsKey(key, &stored)) {
                Check(answered && stored == bodyLength);
                static zk_uint8 loaded[0x10000];
                ZKIO::ZKStreamBuffer stream;
                stream.AttachBlock(loaded, sizeof loaded);
                Check(system.GetRequestCache().GetMemoryStore().Load(key, &stream));
                Check(stream.GetUnreadSize() == bodyLength && std::memcmp(loaded, body, bodyLength) == 0);
            }
            system.ForgetPendingRequest(firstId);
            registered->Unref();
            system.FinalizeMemoryCache();
        }
        system.ForgetPendingRequest(id);
    }
    Check(status->GetRefCount() == 1);
    status->Unref();
    return 0;
}

#include "Belko/common/src/Marn2/Marn2ClientLibrary.h"

#include <random>

#include "Belko/common/src/Protobuf/ProtobufGlue.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKSingleton.h"
#include "ClassLibrary/Core/Kernel/ZKTLS.h"
#include "ClassLibrary/Core/Util/ZKDateTime.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Marn2ClientLib {

namespace Marn2ClientLibraryDetail {

ZKLG::ZKCategoryHandle g_log = {u"Marn2ClientLib", nullptr, 0, 0};

// The seed of MT19937's reference implementation, which the context holds until set-up.
constexpr zk_uint32 kInitialSeed = 5489;

// The library's process-wide context. Made on first use under the class library's singleton lock
// and torn down by FinalizeClientLibrary or at exit; a use after that makes a fresh one.
struct ClientLibraryContext {
    bool initialized = false;
    zk_uint32 seed = kInitialSeed;
    std::mt19937 generator{kInitialSeed};
    ZKKR::ZKAllocator* contextAllocator = GetSystemHeapAllocator();
};

struct RecreatingLifetime {
    static constexpr bool kDestroyAtExit = true;
    static void OnDeadReference() {}
};

typedef ZKUT::ZKSingleton<ClientLibraryContext, RecreatingLifetime> ContextSingleton;

// The local date and time packed into 32 bits: seconds of the day low, the day of the year above,
// then year and milliseconds mixed in, so that two starts a moment apart differ.
zk_uint32 SeedFromLocalTime() {
    ZKUT::ZKDateTime now;
    now.SetCurrentLocalTime();
    const zk_uint32 daySeconds = static_cast<zk_uint32>((now.GetHour() * 60 + now.GetMinute()) * 60 + now.GetSecond());
    return daySeconds ^ static_cast<zk_uint32>(now.GetDay() + 32 * now.GetMonth()) << 17 ^
           static_cast<zk_uint32>(now.GetYear()) << 21 ^ static_cast<zk_uint32>(now.GetMillisecond()) << 8;
}

volatile zk_uint32 g_guardSlot = 0;

}  // namespace Marn2ClientLibraryDetail

void SetMainAllocator(ZKKR::ZKAllocator* allocator) {
    Belko::System::GetClientHeap()->allocators[0] = allocator;
    google_custom_ns::protobuf::internal::AllocatorHolder::GetInstance()->SetAllocator(allocator);
}

void SetMessageAllocator(ZKKR::ZKAllocator* allocator) {
    Belko::System::GetClientHeap()->allocators[1] = allocator;
}

void SetContextAllocator(ZKKR::ZKAllocator* allocator) {
    Marn2ClientLibraryDetail::ContextSingleton::GetInstance()->contextAllocator = allocator;
}

ZKKR::ZKAllocator* GetMainAllocator() {
    return Belko::System::GetClientAllocator();
}

ZKKR::ZKAllocator* GetMessageAllocator() {
    return Belko::System::GetMessageAllocator();
}

ZKKR::ZKAllocator* GetContextAllocator() {
    return Marn2ClientLibraryDetail::ContextSingleton::GetInstance()->contextAllocator;
}

bool InitializeClientLibrary(bool installCryptoHooks) {
    using namespace Marn2ClientLibraryDetail;
    ClientLibraryContext* context = ContextSingleton::GetInstance();
    if (context->initialized) return true;
    if (!Belko::Security::InitializeSecurity(installCryptoHooks)) {
        ZKLG::LogError(g_log, u"暗号化サービスの初期化に失敗しました");
        return false;
    }
    context->seed = SeedFromLocalTime();
    context->generator.seed(context->seed);
    context->initialized = true;
    return true;
}

void FinalizeClientLibrary() {
    using namespace Marn2ClientLibraryDetail;
    ClientLibraryContext* context = ContextSingleton::GetInstance();
    if (context->initialized) {
        google_custom_ns::protobuf::ShutdownProtobufLibrary();
        Belko::Security::FinalizeSecurity();
        Belko::Security::DestroySecurityRuntime();
        Belko::System::DestroyClientHeap();
        // The main allocator it was given goes with the holder.
        google_custom_ns::protobuf::internal::AllocatorHolder::GetInstance()->SetAllocator(nullptr);
        context->initialized = false;
    }
    ContextSingleton::Destroy();
}

bool IsClientLibraryInitialized() {
    return Marn2ClientLibraryDetail::ContextSingleton::GetInstance()->initialized;
}

zk_uint32 GetClientLibrarySeed() {
    return Marn2ClientLibraryDetail::ContextSingleton::GetInstance()->seed;
}

bool AllocationGuard::IsActive() {
    return Flag() != 0;
}

zk_int32& AllocationGuard::Flag() {
    return ZKKR::TLS::Get<zk_int32>(Marn2ClientLibraryDetail::g_guardSlot);
}

bool ResizeBytesGuarded(Marn2Vector<zk_uint8>& bytes, zk_size_t count) {
    return AllocationGuard::Run([&] { bytes.resize(count, 0); });
}

zk_uint64 LocalTimeMilliseconds() {
    ZKUT::ZKDateTime now;
    now.SetCurrentLocalTime();
    return now.GetFileTime() / ZKUT::TicksPerMillisecond();
}

}  // namespace Marn2ClientLib

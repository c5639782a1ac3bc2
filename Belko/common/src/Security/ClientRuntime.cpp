/*
 * Holds two process-wide services of the online client, a pair of heap allocators and a security
 * state, with time helpers beside them. Both are singletons made on first use; the security state
 * takes the memory for its RSA list and lock set from the client heap. InitializeSecurity must
 * succeed before CreateRSAObject gives anything, while the random functions work without it. Apart
 * from the teardown, the functions that use the security state hold its one lock.
 */
#include "Belko/common/src/Security/ClientRuntime.h"

#include <openssl/crypto.h>
#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

#include "Belko/common/src/Security/RSAObject.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKSingleton.h"
#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Belko {
namespace ClientRuntimeDetail {

ZKLG::ZKCategoryHandle g_systemLog = {u"Belko.System", nullptr, 0, 0};

// A request after destruction makes the service again; creation registers its shutdown teardown.
struct RecreateAtExitLifetime {
    static constexpr bool kDestroyAtExit = true;
    // Doing nothing lets a late request go on to make a new object.
    static void OnDeadReference() {}
};

struct HeapRecord {
    HeapRecord() {
        heap.allocators[0] = GetSystemHeapAllocator();
        heap.allocators[1] = GetSystemHeapAllocator();
    }
    ~HeapRecord() {
        heap.allocators[0] = nullptr;
        heap.allocators[1] = nullptr;
    }
    System::ClientHeap heap;
};

typedef ZKUT::ZKSingleton<HeapRecord, RecreateAtExitLifetime> HeapSingleton;

typedef std::vector<Security::RSAObject*, ZKStdAllocator<Security::RSAObject*>> RSAList;

// The generator's seed at construction, as MT19937's reference implementation has it.
constexpr zk_uint32 kDefaultSeed = 5489;

struct SecurityState {
    SecurityState()
        : initialized(false),
          ownsOpenSSL(false),
          rsaObjects(ZKStdAllocator<Security::RSAObject*>(System::GetClientAllocator())),
          seed(kDefaultSeed),
          generator(kDefaultSeed),
          source(nullptr) {}
    ~SecurityState() {
        ReleaseAll();
        DestroyLocks();
    }

    // The locks a process that owns OpenSSL keeps for it, one per lock the library asks for, on
    // the client heap's allocator 0. False when they cannot be had.
    bool CreateLocks() {
        // OpenSSL 3 defines this as the constant 1, so the set then holds a single lock.
        lockCount = static_cast<zk_uint32>(CRYPTO_num_locks());
        if (lockCount == 0) lockCount = 1;
        void* block = ZKKR::HeapNew(sizeof(OpenSSLLock) * lockCount, alignof(OpenSSLLock), System::GetClientAllocator());
        if (block == nullptr) {
            lockCount = 0;
            return false;
        }
        // Remembered so that the block goes back to the allocator it came from, whatever
        // GetClientAllocator answers at teardown.
        lockHeap = System::GetClientAllocator();
        locks = static_cast<OpenSSLLock*>(block);
        for (zk_uint32 i = 0; i < lockCount; ++i) ::new (static_cast<void*>(locks + i)) OpenSSLLock();
        return true;
    }
    void DestroyLocks() {
        if (locks == nullptr) return;
        for (zk_uint32 i = 0; i < lockCount; ++i) locks[i].~OpenSSLLock();
        lockHeap->Free(locks);
        locks = nullptr;
        lockCount = 0;
    }

    void ReleaseAll() {
        // The list is emptied by the swap before the first Unref, so a second call finds nothing
        // to release. The local list shares the allocator because swapping vectors with unequal,
        // non-propagating allocators is undefined. An object that a caller has also referenced
        // outlives this.
        RSAList objects(rsaObjects.get_allocator());
        objects.swap(rsaObjects);
        for (Security::RSAObject* object : objects) object->Unref();
    }

    bool initialized;
    bool ownsOpenSSL;
    RSAList rsaObjects;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> lock;
    zk_uint32 seed;
    std::mt19937 generator;
    // Null selects the kernel's random source. The pointer is borrowed and is not deleted here.
    Security::RandomWordSource* source;
    typedef ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> OpenSSLLock;
    OpenSSLLock* locks = nullptr;
    zk_uint32 lockCount = 0;
    ZKKR::ZKAllocator* lockHeap = nullptr;
};

typedef ZKUT::ZKSingleton<SecurityState, RecreateAtExitLifetime> SecuritySingleton;

// File-time units (100 ns) per second, and the file time of 1 January 1970.
constexpr zk_uint64 kTicksPerSecond = 10000000ull;
constexpr zk_uint64 kUnixEpochFileTime = 116444736000000000ull;

bool NowSeconds(zk_uint64& seconds) {
    const zk_uint64 fileTime = ZKKR::GetClock().GetSystemFileTime();
    // An earlier clock would wrap round in the unsigned subtraction below.
    if (fileTime < kUnixEpochFileTime) {
        ZKLG::LogError(g_systemLog, u"現在時間の取得に失敗しました.");
        return false;
    }
    seconds = (fileTime - kUnixEpochFileTime) / kTicksPerSecond;
    return true;
}

// The local date and time folded into 32 bits: the seconds of the day in the low bits, the day of
// the year above them, then the year and the milliseconds mixed in.
zk_uint32 LocalTimeSeed() {
    ZKUT::ZKDateTime now;
    now.SetCurrentLocalTime();
    const zk_uint32 daySeconds = static_cast<zk_uint32>((now.GetHour() * 60 + now.GetMinute()) * 60 + now.GetSecond());
    // The shifts bind tighter than the exclusive-ors. The seconds of the day reach 86399 and stay
    // below bit 17, where the date starts: 2 January gives 2 + 32 = 34. Year and milliseconds
    // overlap these fields, and year bits shifted past bit 31 are dropped.
    return daySeconds ^ static_cast<zk_uint32>(now.GetDay() + 32 * now.GetMonth()) << 17 ^
           static_cast<zk_uint32>(now.GetYear()) << 22 ^ static_cast<zk_uint32>(now.GetMillisecond()) << 7;
}

// Fills the whole buffer from the kernel's random source; false when it cannot.
bool FillFromSystem(zk_uint8* output, zk_uint32 count) {
    zk_uint32 done = 0;
    while (done < count) {
        // With flags of 0 the call waits until the kernel's source is seeded. It may give fewer
        // bytes than asked, so the loop asks for the rest: 300 wanted and 256 received leaves 44.
        const ssize_t got = getrandom(output + done, count - done, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<zk_uint32>(got);
    }
    return true;
}

}  // namespace ClientRuntimeDetail

namespace System {

// The pointer leads into the singleton and must not be kept past DestroyClientHeap.
ClientHeap* GetClientHeap() {
    return &ClientRuntimeDetail::HeapSingleton::GetInstance()->heap;
}

ZKKR::ZKAllocator* GetClientAllocator() {
    return GetClientHeap()->allocators[0];
}

ZKKR::ZKAllocator* GetMessageAllocator() {
    return GetClientHeap()->allocators[1];
}

void DestroyClientHeap() {
    ClientRuntimeDetail::HeapSingleton::Destroy();
}

zk_uint32 CurrentTimeSeconds() {
    zk_uint64 seconds = 0;
    // An answer of 0 also stands for a clock that could not be read.
    if (!ClientRuntimeDetail::NowSeconds(seconds)) return 0;
    return static_cast<zk_uint32>(seconds);
}

zk_int64 SecondsSince(zk_uint32 time) {
    zk_uint64 seconds = 0;
    if (!ClientRuntimeDetail::NowSeconds(seconds)) return 0;
    // Signed, so a later time gives a negative answer: at second 100, a time of 130 gives -30.
    return static_cast<zk_int64>(seconds) - static_cast<zk_int64>(time);
}

ZKUT::ZKDateTime AddSecondsToDateTime(const ZKUT::ZKDateTime& dateTime, zk_int64 seconds) {
    const zk_uint64 fileTime = dateTime.GetFileTime();
    // Past about 58 000 years either way the product overflows; no such date is storable anyway.
    constexpr zk_int64 kLimit = static_cast<zk_int64>(0x7FFFFFFFFFFFFFFFull / ClientRuntimeDetail::kTicksPerSecond);
    // The limit is 922337203685 seconds. Testing both ends keeps the product within 64 signed bits
    // and lets -delta be taken below. Refused input yields a default ZKDateTime.
    if (fileTime == 0 || seconds > kLimit || seconds < -kLimit) return ZKUT::ZKDateTime();
    const zk_int64 delta = seconds * static_cast<zk_int64>(ClientRuntimeDetail::kTicksPerSecond);
    // Moving back past file time 0 would wrap: 50000000 ticks less 6 seconds (60000000 ticks) is
    // refused.
    if (delta < 0 && static_cast<zk_uint64>(-delta) > fileTime) return ZKUT::ZKDateTime();
    // Adding a negative delta as unsigned subtracts it modulo 2^64, which the check above keeps
    // from going below zero.
    const zk_uint64 moved = fileTime + static_cast<zk_uint64>(delta);
    if (delta > 0 && moved < fileTime) return ZKUT::ZKDateTime();
    return ZKUT::ZKDateTime(moved, dateTime.IsUniversal());
}

zk_int32 CompareDateTime(const ZKUT::ZKDateTime& a, const ZKUT::ZKDateTime& b) {
    ZKUT::ZKDateTime other = b;
    // File times compare only within one kind, so b is converted to a's, universal or local.
    if (a.IsUniversal() != b.IsUniversal()) other = a.IsUniversal() ? b.ToUniversalTime() : b.ToLocalTime();
    if (a.GetFileTime() < other.GetFileTime()) return -1;
    return a.GetFileTime() > other.GetFileTime() ? 1 : 0;
}

}  // namespace System

namespace Security {

// Destroying the state releases its RSA references and locks even without FinalizeSecurity. Its
// lock goes with it, so no other thread may be inside these functions.
void DestroySecurityRuntime() {
    ClientRuntimeDetail::SecuritySingleton::Destroy();
}

bool InitializeSecurity(bool ownOpenSSL) {
    ClientRuntimeDetail::SecurityState* state = ClientRuntimeDetail::SecuritySingleton::GetInstance();
    ZKKR::ScopedLock lock(state->lock);
    // A repeated call keeps the first caller's ownOpenSSL choice, even when the argument differs.
    if (state->initialized) return true;
    // OpenSSL 3 locks for itself and keeps the memory functions of its first caller (the crypto
    // start-up, which already routes them to the class library's heaps): an owner still keeps a
    // lock set for it, and fails when the heap cannot give one.
    if (ownOpenSSL && !state->CreateLocks()) {
        ZKLG::LogError(ClientRuntimeDetail::g_systemLog, u"OpenSSL用同期オブジェクトの生成に失敗しました");
        return false;
    }
    state->seed = ClientRuntimeDetail::LocalTimeSeed();
    // This seed serves NextGeneratorWord only; RandomBytes draws nothing from the generator.
    state->generator.seed(state->seed);
    state->ownsOpenSSL = ownOpenSSL;
    // Set after the one step that can fail, so a failed call can simply be repeated.
    state->initialized = true;
    return true;
}

bool FinalizeSecurity() {
    ClientRuntimeDetail::SecurityState* state = ClientRuntimeDetail::SecuritySingleton::GetInstance();
    ZKKR::ScopedLock lock(state->lock);
    if (!state->initialized) return false;
    state->ReleaseAll();
    state->DestroyLocks();
    state->ownsOpenSSL = false;
    state->initialized = false;
    return true;
}

bool IsSecurityInitialized() {
    ClientRuntimeDetail::SecurityState* state = ClientRuntimeDetail::SecuritySingleton::GetInstance();
    ZKKR::ScopedLock lock(state->lock);
    return state->initialized;
}

RSAObject* CreateRSAObject() {
    ClientRuntimeDetail::SecurityState* state = ClientRuntimeDetail::SecuritySingleton::GetInstance();
    ZKKR::ScopedLock lock(state->lock);
    if (!state->initialized) return nullptr;
    RSAObject* object = new (System::GetClientAllocator()) RSAObject();
    if (object == nullptr) {
        ZKLG::LogError(ClientRuntimeDetail::g_systemLog, u"RSAObjectの生成に失敗しました");
        return nullptr;
    }
    // This reference belongs to the list. The caller gets a plain pointer, good until
    // ReleaseRSAObject or FinalizeSecurity unless it adds a reference of its own.
    object->AddRef();
    if (!ZKKR::TransactionPoint([&] { state->rsaObjects.push_back(object); })) {
        // The append can fail for lack of memory; the list's reference is then given back.
        object->Unref();
        ZKLG::LogError(ClientRuntimeDetail::g_systemLog, u"RSAObjectの生成に失敗しました");
        return nullptr;
    }
    return object;
}

void ReleaseRSAObject(RSAObject* object) {
    ClientRuntimeDetail::SecurityState* state = ClientRuntimeDetail::SecuritySingleton::GetInstance();
    ZKKR::ScopedLock lock(state->lock);
    if (!state->initialized) return;
    for (auto it = state->rsaObjects.begin(); it != state->rsaObjects.end(); ++it) {
        // The pointer is only compared until it is found, so null, unknown or already released
        // objects are ignored without being touched.
        if (*it != object) continue;
        state->rsaObjects.erase(it);
        object->Unref();
        return;
    }
}

zk_uint32 GetRSAObjectCount() {
    ClientRuntimeDetail::SecurityState* state = ClientRuntimeDetail::SecuritySingleton::GetInstance();
    ZKKR::ScopedLock lock(state->lock);
    return static_cast<zk_uint32>(state->rsaObjects.size());
}

bool RandomBytes(zk_uint32 count, zk_uint8* output) {
    if (count == 0) return true;
    if (output == nullptr) return false;
    ClientRuntimeDetail::SecurityState* state = ClientRuntimeDetail::SecuritySingleton::GetInstance();
    ZKKR::ScopedLock lock(state->lock);
    if (state->source == nullptr) {
        if (ClientRuntimeDetail::FillFromSystem(output, count)) return true;
        // The buffer may be partly filled, so it is zeroed rather than left as a mix.
        std::memset(output, 0, count);
        return false;
    }
    zk_uint32 done = 0;
    while (count - done >= 4) {
        const zk_uint32 word = state->source->NextWord();
        // Low byte first: 0x44332211 is stored as 11 22 33 44.
        for (zk_uint32 i = 0; i < 4; ++i) output[done + i] = static_cast<zk_uint8>(word >> (8 * i));
        done += 4;
    }
    const zk_uint32 rest = count - done;
    if (rest != 0) {
        const zk_uint32 word = state->source->NextWord();
        // The tail takes the high bytes of one more word: with 3 bytes left the shifts are 8, 16
        // and 24, so 0x44332211 gives 22 33 44.
        for (zk_uint32 i = 0; i < rest; ++i) output[done + i] = static_cast<zk_uint8>(word >> (8 * (4 - rest + i)));
    }
    return true;
}

void SetRandomWordSource(RandomWordSource* source) {
    ClientRuntimeDetail::SecurityState* state = ClientRuntimeDetail::SecuritySingleton::GetInstance();
    ZKKR::ScopedLock lock(state->lock);
    // The source must outlive its use here, until another or null replaces it; RandomBytes calls
    // it with the lock held.
    state->source = source;
}

zk_uint32 NextGeneratorWord() {
    ClientRuntimeDetail::SecurityState* state = ClientRuntimeDetail::SecuritySingleton::GetInstance();
    ZKKR::ScopedLock lock(state->lock);
    // Until InitializeSecurity reseeds it, the generator runs from kDefaultSeed and repeats the
    // same sequence in each run.
    return static_cast<zk_uint32>(state->generator());
}

}  // namespace Security
}  // namespace Belko

// The online client library's frame: the three allocators everything of the library lives on, its
// process-wide context (set-up flag, the seed taken at set-up and its generator, the client context
// allocator), the library's vector and functor memory policy, and the per-thread allocation guard
// under which container operations sized by outside data may fail softly.
//
// Set-up order, all on the game thread: SetMainAllocator, SetMessageAllocator, SetContextAllocator,
// InitializeClientLibrary, then the client (Marn2ClientImpl.h); FinalizeClientLibrary last.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace Marn2ClientLib {

// The main allocator (statuses, functors, the remote-call system, the client, the push table) is
// also made the message runtime's allocator; the message allocator takes protocol messages and
// serialisation buffers; the client context allocator takes what the game is handed.
void SetMainAllocator(ZKKR::ZKAllocator* allocator);
void SetMessageAllocator(ZKKR::ZKAllocator* allocator);
void SetContextAllocator(ZKKR::ZKAllocator* allocator);
ZKKR::ZKAllocator* GetMainAllocator();
ZKKR::ZKAllocator* GetMessageAllocator();
// The system heap until the game sets one (and again after FinalizeClientLibrary).
ZKKR::ZKAllocator* GetContextAllocator();

// Starts the encryption service and takes the seed from the local date and time. Nothing when
// already set up. When the encryption service fails the failure is logged, the library stays
// unset and a later call tries again. True when the library is set up on return.
bool InitializeClientLibrary(bool installCryptoHooks);
// Shuts the message runtime and the encryption service down, drops the allocator holder and the
// context; a later use starts from a fresh, unset context.
void FinalizeClientLibrary();
bool IsClientLibraryInitialized();
zk_uint32 GetClientLibrarySeed();

// Functor implementations of the game-facing callbacks live on the client context allocator.
struct Marn2MemoryObjectModel {
    static ZKKR::ZKAllocator* GetAllocator() { return GetContextAllocator(); }
};

// The library's vector: on the client context allocator unless built on another.
template <class T>
class Marn2Vector : public std::vector<T, ZKStdAllocator<T>> {
public:
    typedef std::vector<T, ZKStdAllocator<T>> Base;
    Marn2Vector() : Base(ZKStdAllocator<T>(GetContextAllocator())) {}
    explicit Marn2Vector(ZKKR::ZKAllocator* allocator) : Base(ZKStdAllocator<T>(allocator)) {}
    Marn2Vector(const Marn2Vector&) = default;
    Marn2Vector& operator=(const Marn2Vector&) = default;
};

// The per-thread allocation guard. A guarded operation runs one container operation; when an
// allocation inside it fails, the container's allocator unwinds to the guard (a private
// exception, caught here) and the operation answers false instead of stopping the program. The
// guard's flag lives in a thread-local block made on the thread's first use; a thread whose block
// cannot be made stops with the class library's panic.
class AllocationGuard {
public:
    static bool IsActive();

    template <class Operation>
    static bool Run(Operation&& operation) {
        zk_int32& flag = Flag();
        const zk_int32 saved = flag;
        flag = 1;
        const bool done = ZKKR::TransactionPoint(static_cast<Operation&&>(operation));
        flag = saved;
        return done;
    }

private:
    static zk_int32& Flag();
};

// Guarded resizes: false, with the vector as it was, when the memory cannot be had.
bool ResizeBytesGuarded(Marn2Vector<zk_uint8>& bytes, zk_size_t count);
template <class T>
bool ResizeGuarded(Marn2Vector<T>& vector, zk_size_t count) {
    return AllocationGuard::Run([&] { vector.resize(count); });
}

// The local time as a file time (100-ns units since 1601) divided by 10,000: the stamp that
// round-trip measurements send and read back.
zk_uint64 LocalTimeMilliseconds();

}  // namespace Marn2ClientLib

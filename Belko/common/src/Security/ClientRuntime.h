// The online client's process-wide services: the client heap (the two allocators every object of
// the online client lives on), the security runtime (OpenSSL ownership, the RSA objects, random
// bytes) and the time helpers of the request systems.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKDateTime.h"

namespace ZKKR {
class ZKAllocator;
}

namespace Belko {
namespace System {

// Allocator 0 takes objects, containers and buffers; allocator 1 protocol messages and their
// serialisation. Both are the system heap when the record is made.
struct ClientHeap {
    ZKKR::ZKAllocator* allocators[2];
};

// Made on first use (again after DestroyClientHeap) and torn down at shutdown; read without a
// lock once made.
ClientHeap* GetClientHeap();
ZKKR::ZKAllocator* GetClientAllocator();
ZKKR::ZKAllocator* GetMessageAllocator();
void DestroyClientHeap();

// Whole seconds since 1970 on the installed clock; 0, with a line in "Belko.System", when the
// clock reads a time before 1970.
zk_uint32 CurrentTimeSeconds();
// Now minus time, or 0 with the same line.
zk_int64 SecondsSince(zk_uint32 time);
// dateTime moved by seconds (either sign), carrying into every larger field; the all-zero value
// when the result leaves years 1601 to 4095 or dateTime is no time.
ZKUT::ZKDateTime AddSecondsToDateTime(const ZKUT::ZKDateTime& dateTime, zk_int64 seconds);
// -1, 0 or 1 as a is earlier than, equal to or later than b; b is converted to a's kind (local or
// universal) first when they differ.
zk_int32 CompareDateTime(const ZKUT::ZKDateTime& a, const ZKUT::ZKDateTime& b);

}  // namespace System

namespace Security {

class RSAObject;

// Where RandomBytes draws 32-bit words when a test has installed one; the operating system's
// random source otherwise.
class RandomWordSource {
public:
    virtual ~RandomWordSource() {}
    virtual zk_uint32 NextWord() = 0;
};

// The security runtime is made on first use, under the static-initialisation mutex, and torn
// down at shutdown or by DestroySecurityRuntime. Every call below is serialised by its lock.
void DestroySecurityRuntime();

// True at once when already initialised. OpenSSL's memory functions and locking belong to the
// crypto start-up (ZKEBL::InitializeCrypto, the process's first OpenSSL call); with ownOpenSSL the
// runtime keeps a lock set for it on allocator 0 and answers false (uninitialised, a line in
// "Belko.System") when that heap refuses. Re-seeds the client's generator from the local date and
// time.
bool InitializeSecurity(bool ownOpenSSL);
// False when not initialised; otherwise releases every RSA object the runtime holds and clears
// both flags.
bool FinalizeSecurity();
bool IsSecurityInitialized();
// A new RSA object on allocator 0, kept alive by the runtime's list until released or finalised;
// null before InitializeSecurity or when the heap refuses.
RSAObject* CreateRSAObject();
// Drops the runtime's first reference to the object; nothing when it holds none.
void ReleaseRSAObject(RSAObject* object);
zk_uint32 GetRSAObjectCount();

// Fills count bytes for keys and nonces. Each 32-bit word of the source gives its four bytes in
// little-endian order; a last partial group takes the most significant bytes of one more word,
// still in little-endian order (bits 8-31 for three bytes). False, with the output zeroed, when
// the operating system cannot give random bytes.
bool RandomBytes(zk_uint32 count, zk_uint8* output);
// Installs a word source for RandomBytes (tests); null returns to the operating system. The
// caller keeps the source alive while installed.
void SetRandomWordSource(RandomWordSource* source);
// The next word of the client's own generator (MT19937 seeded from the local date and time): filler
// only, never keys, nonces or the login's words.
zk_uint32 NextGeneratorWord();

}  // namespace Security
}  // namespace Belko

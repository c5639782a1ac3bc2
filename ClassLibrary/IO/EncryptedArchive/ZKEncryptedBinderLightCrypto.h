// The encrypted archive's use of OpenSSL: its start-up and shut-down, the RSA deciphering of
// archive headers and the AES-128 deciphering of entry ranges, and the list of threads on which an
// OpenSSL call failed.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKEBL {

// Routes OpenSSL's memory to the allocator and readies the ciphers and error texts. Meant to be the
// process's first OpenSSL call: OpenSSL accepts memory functions only before it has allocated
// anything, and keeps them for the rest of the process, so the allocator must outlive OpenSSL's
// own clean-up at exit. Called later, OpenSSL stays on the C library's heap, and the routines
// work all the same. False when the allocator is null, or when an earlier start-up routed
// OpenSSL to a different allocator (it cannot be routed elsewhere afterwards).
bool InitializeCrypto(ZKKR::ZKAllocator* allocator);
// Forgets the failing threads and makes every deciphering routine refuse again, until the next
// InitializeCrypto. OpenSSL keeps its memory functions (it cannot give them back), and frees its
// per-thread state itself when threads end.
void FinalizeCrypto();
// The allocator given to InitializeCrypto; null before it and after FinalizeCrypto.
ZKKR::ZKAllocator* GetCryptoAllocator();

// Deciphers a whole archive header with the PKCS#1 RSA public key in the PEM file at keyPath (a
// path of the file system, opened through a FileHandle): every k-byte block (k the modulus length)
// goes through the raw public-key operation and loses its first byte, so the result is
// (inputSize / k) * (k - 1) bytes, written to output (which may be input). outputSize (optional)
// receives that length. False, with the output unspecified, before InitializeCrypto, for null
// arguments, an output smaller than the input, a key file that cannot be opened or holds no such
// key, an input size that is not a multiple of k, or a failed operation (which notes the thread).
// The key never reaches a log or a panic text.
bool DecryptHeaderBlocks(const char* keyPath, const void* input, zk_uint32 inputSize, void* output,
                         zk_uint32 outputCapacity, zk_uint32* outputSize = nullptr);
// AES-128 in ECB mode over size bytes with a 16-byte key; destination may equal source (but not
// overlap it otherwise). False before InitializeCrypto, for null pointers, a size that is not a
// multiple of 16, or a failed operation (which notes the thread). Size 0 deciphers nothing (true).
bool DecryptBlocks(void* destination, const void* source, zk_uint32 size, const zk_uint8* key);

// The ids of threads on which an OpenSSL call failed, each once, safe to add to from any thread.
void NoteFailingThread();
zk_uint32 GetFailingThreadCount();
bool IsFailingThread(zk_uint32 threadId);

}  // namespace ZKEBL

// What a deflate stream can inflate to, for readers that take a buffer of a size stated beside
// the stream before they inflate it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKCM {

// Deflate turns one stored byte into at most 1032 inflated bytes (back-references of 258 bytes
// each coded in two bits), whatever the stream's block structure.
constexpr zk_uint64 kDeflateMaxExpansion = 1032;

// False when storedSize bytes of a deflate stream cannot inflate to inflatedSize: a stated size
// beyond that comes from a damaged or crafted record, and no buffer of that size is due.
constexpr bool IsReachableInflatedSize(zk_uint64 storedSize, zk_uint64 inflatedSize) {
    return inflatedSize / kDeflateMaxExpansion <= storedSize;
}

}  // namespace ZKCM

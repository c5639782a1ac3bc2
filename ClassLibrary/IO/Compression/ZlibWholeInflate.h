// Whole-buffer inflation of a zlib stream held in memory, for reads that want all of it in one
// destination: libdeflate decodes whole buffers several times faster than zlib's streaming inflate.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKCM {
namespace Zlib {

// libdeflate answers only "decoded" or "refused"; it tells nothing of how far it got. So a reader
// takes its answer only when the data decoded, and otherwise runs zlib as before, which finds and
// reports the failure and fills the destination as far as it gets. Decoding is O(the output); one
// libdeflate decompressor (about 11 KiB, from the C heap) serves each thread: made on first use,
// freed at thread exit.
//
// libdeflate is more lenient than zlib with a few malformations of the Huffman data: a dynamic
// block that announces more than 286 length or 30 distance codes, or whose code-length repeats run
// past them; the meaningless symbols 286 and 287 (lengths) and 30 and 31 (distances); a code of one
// symbol used with the bit it does not assign, and an empty distance code used. A stream with one
// of them that still carries the checksum of what libdeflate makes of it decodes here where zlib
// refuses it; a sound writer produces none of them. Raw deflate carries no checksum, so there a
// block damaged by chance (a length code turned into 286, say) would decode where zlib refuses it;
// that is why the Edge blocks stay with zlib.
class ZlibWholeInflate {
public:
    // Decodes the zlib stream (RFC 1950) at the start of source into out. True when the stream is
    // complete, its checksum matches and its output fits into outSize bytes; consumed then counts its
    // bytes (header and checksum included; what follows them is not looked at) and produced its
    // output. False otherwise, or when the fast path is off or no decompressor can be had; out may
    // then have been written anywhere in its outSize bytes.
    static bool Decode(const void* source, zk_size_t sourceSize, void* out, zk_size_t outSize, zk_size_t& consumed,
                       zk_size_t& produced);

    // On by default. Tests and benchmarks turn it off to run zlib alone on the same reads; the
    // setting is process-wide.
    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    // Streams this thread has decoded here, so a test can tell that a read took this path.
    static zk_uint64 GetThreadDecodeCount();

private:
    struct ThreadDecompressor;
};

}  // namespace Zlib
}  // namespace ZKCM

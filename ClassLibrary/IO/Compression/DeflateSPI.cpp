/*
 * Makes the streams, compressors and decompressors of both deflate codecs from one set of template
 * bodies. A codec struct supplies the profile code and the three stream types, and each creation
 * passes them to the shared helpers in ZlibStreamUtil. The two explicit instantiations at the end
 * produce the code for the zlib and Edge providers.
 */
#include "ClassLibrary/IO/Compression/DeflateSPI.h"

#include "ClassLibrary/IO/Compression/EdgeCompressionStream.h"
#include "ClassLibrary/IO/Compression/EdgeDecompressionStream.h"
#include "ClassLibrary/IO/Compression/EdgeSPI.h"
#include "ClassLibrary/IO/Compression/EdgeSeekableDecompressionStream.h"
#include "ClassLibrary/IO/Compression/ZKCompressor.h"
#include "ClassLibrary/IO/Compression/ZlibCompressionStream.h"
#include "ClassLibrary/IO/Compression/ZlibDecompressionStream.h"
#include "ClassLibrary/IO/Compression/ZlibSPI.h"
#include "ClassLibrary/IO/Compression/ZlibSeekableDecompressionStream.h"
#include "ClassLibrary/IO/Compression/ZlibStreamUtil.h"

namespace ZKCM {

template <class Codec>
ZKCompressionStream* DeflateSPI<Codec>::CreateCompressionStream(const ZKCompressionProfile* profile,
                                                                ZKKR::ZKAllocator* heap) {
    return Zlib::ZlibStreamUtil::MakeStream<typename Codec::CompressionStream>(profile, heap, Codec::kCode);
}

template <class Codec>
ZKCompressor* DeflateSPI<Codec>::CreateCompressor(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap) {
    // The stream is made first, and a refused profile makes it null, so Wrap has to be given that
    // case as well. Stream and wrapper use the same heap.
    return Zlib::ZlibStreamUtil::Wrap<ZKDefaultCompressor>(CreateCompressionStream(profile, heap), heap);
}

template <class Codec>
ZKDecompressionStream* DeflateSPI<Codec>::CreateDecompressionStream(const ZKCompressionProfile* profile,
                                                                    ZKKR::ZKAllocator* heap) {
    return Zlib::ZlibStreamUtil::MakeStream<typename Codec::DecompressionStream>(profile, heap, Codec::kCode);
}

template <class Codec>
ZKSeekableDecompressionStream* DeflateSPI<Codec>::CreateSeekableDecompressionStream(
    const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap) {
    return Zlib::ZlibStreamUtil::MakeStream<typename Codec::SeekableDecompressionStream>(profile, heap,
                                                                                         Codec::kCode);
}

template <class Codec>
ZKDecompressor* DeflateSPI<Codec>::CreateDecompressor(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap) {
    return Zlib::ZlibStreamUtil::Wrap<ZKDefaultDecompressor>(CreateDecompressionStream(profile, heap), heap);
}

// Gives a codec's stream types the names that DeflateSPI looks up; the codec itself adds only
// kCode.
template <class Compression, class Decompression, class SeekableDecompression>
struct DeflateCodec {
    using CompressionStream = Compression;
    using DecompressionStream = Decompression;
    using SeekableDecompressionStream = SeekableDecompression;
};

// The qualified name completes a type already declared in its namespace. It must be complete
// before the instantiation below, which reads its members.
struct Zlib::ZlibCodec : DeflateCodec<Zlib::ZlibCompressionStream, Zlib::ZlibDecompressionStream,
                                      Zlib::ZlibSeekableDecompressionStream> {
    static constexpr const char* kCode = "DFLT";
};
struct Edge::EdgeCodec : DeflateCodec<Edge::EdgeCompressionStream, Edge::EdgeDecompressionStream,
                                      Edge::EdgeSeekableDecompressionStream> {
    static constexpr const char* kCode = "EDGE";
};

// The member bodies are visible only here, so other sources link against these instantiations. A
// further codec needs its own line, or its creation functions stay undefined at link time.
template class DeflateSPI<Zlib::ZlibCodec>;
template class DeflateSPI<Edge::EdgeCodec>;

}  // namespace ZKCM

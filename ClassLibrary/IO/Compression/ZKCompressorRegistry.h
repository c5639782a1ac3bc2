// The process-wide registry of compression algorithms and the creation functions that use it.
#pragma once

#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/IO/Compression/ZKCompressorSPI.h"

namespace ZKCM {

// Holds the providers in order of registration (zlib "DFLT"/"deflate" first, then Edge
// "EDGE"/"deflate_edge") and answers every creation request by asking them in that order.
// By profile: the first non-null answer wins. By parameter text ("algorithm=deflate;level=1"):
// the first provider whose parser accepts the text creates the object, and its answer stands.
// A null heap means the system heap. Lookups read the provider list without a lock; Register is
// for start-up. Each request costs one parse (text) and one allocation per object made.
class ZKCompressorRegistry {
public:
    ZKCompressorRegistry();

    // Appends the provider unless it is null or already present; answers whether it was added.
    bool Register(ZKCompressorSPI* provider);
    zk_uint32 GetProviderCount() const;

    ZKCompressionStream* CreateCompressionStream(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap);
    ZKCompressor* CreateCompressor(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap);
    ZKDecompressionStream* CreateDecompressionStream(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap);
    ZKSeekableDecompressionStream* CreateSeekableDecompressionStream(const ZKCompressionProfile* profile,
                                                                     ZKKR::ZKAllocator* heap);
    ZKDecompressor* CreateDecompressor(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap);

    ZKCompressionStream* CreateCompressionStream(const char* parameter, ZKKR::ZKAllocator* heap);
    ZKCompressor* CreateCompressor(const char* parameter, ZKKR::ZKAllocator* heap);
    ZKDecompressionStream* CreateDecompressionStream(const char* parameter, ZKKR::ZKAllocator* heap);
    ZKSeekableDecompressionStream* CreateSeekableDecompressionStream(const char* parameter, ZKKR::ZKAllocator* heap);
    ZKDecompressor* CreateDecompressor(const char* parameter, ZKKR::ZKAllocator* heap);

private:
    ZKCompressorRegistry(const ZKCompressorRegistry&) = delete;
    ZKCompressorRegistry& operator=(const ZKCompressorRegistry&) = delete;

    ZKCompressorSPI* GetProvider(zk_uint32 index) const;
    // The first provider that accepts the text, its profile written to profile; null when none.
    ZKCompressorSPI* FindProvider(const char* parameter, ZKCompressionProfile* profile) const;

    ZKUT::PODVectorBase m_providers;  // ZKCompressorSPI*, on the default heap
};

// The one registry, built on first use under the static-initialisation mutex and kept until the
// process ends.
ZKCompressorRegistry* GetCompressorRegistry();
// GetCompressorRegistry()->Register(provider).
bool RegisterCompressorSPI(ZKCompressorSPI* provider);

// Forwarders to the registry; heap null means the system heap.
ZKCompressionStream* CreateCompressionStream(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap = nullptr);
ZKCompressor* CreateCompressor(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap = nullptr);
ZKDecompressionStream* CreateDecompressionStream(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap = nullptr);
ZKSeekableDecompressionStream* CreateSeekableDecompressionStream(const ZKCompressionProfile* profile,
                                                                 ZKKR::ZKAllocator* heap = nullptr);
ZKDecompressor* CreateDecompressor(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap = nullptr);
ZKCompressionStream* CreateCompressionStream(const char* parameter, ZKKR::ZKAllocator* heap = nullptr);
ZKCompressor* CreateCompressor(const char* parameter, ZKKR::ZKAllocator* heap = nullptr);
ZKDecompressionStream* CreateDecompressionStream(const char* parameter, ZKKR::ZKAllocator* heap = nullptr);
ZKSeekableDecompressionStream* CreateSeekableDecompressionStream(const char* parameter, ZKKR::ZKAllocator* heap = nullptr);
ZKDecompressor* CreateDecompressor(const char* parameter, ZKKR::ZKAllocator* heap = nullptr);

}  // namespace ZKCM

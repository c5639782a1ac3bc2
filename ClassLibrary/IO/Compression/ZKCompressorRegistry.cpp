/*
 * Keeps the list of compression providers and turns a profile or a parameter text into an object
 * made by one of them. The constructor registers the built-in providers, and Register appends
 * others behind them. Creation by text first lets FindProvider turn the text into a profile, then
 * hands that profile to the provider that accepted it; creation by profile asks the providers
 * directly. The free functions reach the same list through GetCompressorRegistry.
 */
#include "ClassLibrary/IO/Compression/ZKCompressorRegistry.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"
#include "ClassLibrary/Core/Kernel/ZKSingleton.h"
#include "ClassLibrary/IO/Compression/EdgeSPI.h"
#include "ClassLibrary/IO/Compression/ZlibSPI.h"

namespace ZKCM {

namespace {

// A starting capacity, not a limit: Register does not check it.
constexpr zk_uint32 kReservedProviders = 4;

// Resolves a null heap once, before a provider sees it.
ZKKR::ZKAllocator* OrSystemHeap(ZKKR::ZKAllocator* heap) { return heap != nullptr ? heap : GetSystemHeapAllocator(); }

}  // namespace

ZKCompressorRegistry::ZKCompressorRegistry()
    : m_providers(ZKKR::GetDefaultHeap(), sizeof(ZKCompressorSPI*), alignof(ZKCompressorSPI*)) {
    // The two built-in providers live as long as the process, like the registry.
    static Zlib::ZlibSPI s_zlib;
    static Edge::EdgeSPI s_edge;
    m_providers.Reserve(kReservedProviders * sizeof(ZKCompressorSPI*));
    // The order of these two calls is the order of asking.
    Register(&s_zlib);
    Register(&s_edge);
}

zk_uint32 ZKCompressorRegistry::GetProviderCount() const {
    // The vector counts bytes, not elements: with 8-byte pointers, 16 bytes mean 2 providers.
    return static_cast<zk_uint32>(m_providers.GetByteSize() / sizeof(ZKCompressorSPI*));
}

ZKCompressorSPI* ZKCompressorRegistry::GetProvider(zk_uint32 index) const {
    ZKCompressorSPI* provider;
    // The index is not checked and must be below GetProviderCount. The vector holds raw bytes, so
    // the pointer is copied out rather than read through a cast.
    std::memcpy(&provider, m_providers.GetBegin() + index * sizeof(ZKCompressorSPI*), sizeof(provider));
    return provider;
}

bool ZKCompressorRegistry::Register(ZKCompressorSPI* provider) {
    if (provider == nullptr) return false;
    for (zk_uint32 i = 0; i < GetProviderCount(); ++i) {
        // Compares addresses, so two instances of one provider class count as different.
        if (GetProvider(i) == provider) return false;
    }
    // Only the pointer is stored; the provider must stay alive as long as the registry can be
    // asked.
    std::memcpy(m_providers.Append(sizeof(provider)), &provider, sizeof(provider));
    return true;
}

ZKCompressorSPI* ZKCompressorRegistry::FindProvider(const char* parameter, ZKCompressionProfile* profile) const {
    for (zk_uint32 i = 0; i < GetProviderCount(); ++i) {
        ZKCompressorSPI* provider = GetProvider(i);
        *profile = ZKCompressionProfile{};
        // The profile is zeroed before each attempt, so nothing a refusing parser wrote carries
        // over to the next one.
        if (provider->ParseParameter(parameter, profile)) return provider;
    }
    return nullptr;
}

// Each kind of object is asked of the providers the same way; only the provider operation differs.
#define ZK_COMPRESSOR_REGISTRY_CREATE(Type, Operation)                                                  \
    Type* ZKCompressorRegistry::Operation(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap) { \
        heap = OrSystemHeap(heap);                                                                       \
        for (zk_uint32 i = 0; i < GetProviderCount(); ++i) {                                             \
            if (Type* made = GetProvider(i)->Operation(profile, heap)) return made;                      \
        }                                                                                                \
        return nullptr;                                                                                  \
    }                                                                                                    \
    Type* ZKCompressorRegistry::Operation(const char* parameter, ZKKR::ZKAllocator* heap) {              \
        ZKCompressionProfile profile;                                                                    \
        ZKCompressorSPI* provider = FindProvider(parameter, &profile);                                   \
        return provider != nullptr ? provider->Operation(&profile, OrSystemHeap(heap)) : nullptr;       \
    }                                                                                                    \
    Type* Operation(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap) {                      \
        return GetCompressorRegistry()->Operation(profile, heap);                                        \
    }                                                                                                    \
    Type* Operation(const char* parameter, ZKKR::ZKAllocator* heap) {                                    \
        return GetCompressorRegistry()->Operation(parameter, heap);                                      \
    }

// Each use defines four functions: the registry method and the free function, each by profile and
// by text. By profile, a null answer moves on to the next provider. By text, a null from the
// provider that accepted it is returned as it is, and no other is tried.
ZK_COMPRESSOR_REGISTRY_CREATE(ZKCompressionStream, CreateCompressionStream)
ZK_COMPRESSOR_REGISTRY_CREATE(ZKCompressor, CreateCompressor)
ZK_COMPRESSOR_REGISTRY_CREATE(ZKDecompressionStream, CreateDecompressionStream)
ZK_COMPRESSOR_REGISTRY_CREATE(ZKSeekableDecompressionStream, CreateSeekableDecompressionStream)
ZK_COMPRESSOR_REGISTRY_CREATE(ZKDecompressor, CreateDecompressor)

#undef ZK_COMPRESSOR_REGISTRY_CREATE

ZKCompressorRegistry* GetCompressorRegistry() {
    // Kept until the process ends: loader threads may still create streams during shutdown.
    return ZKUT::ZKSingleton<ZKCompressorRegistry, ZKUT::ZKRecreateLifetime>::GetInstance();
}

// The first call builds the registry, built-in providers included, so a provider added here is
// asked after them.
bool RegisterCompressorSPI(ZKCompressorSPI* provider) { return GetCompressorRegistry()->Register(provider); }

}  // namespace ZKCM

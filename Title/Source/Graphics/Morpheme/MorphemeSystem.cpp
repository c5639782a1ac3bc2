#include "Title/Source/Graphics/Morpheme/MorphemeSystem.h"

#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Platform/Morpheme/MRManager.h"
#include "Platform/Morpheme/NMPMemory.h"
#include "Title/Source/Graphics/Morpheme/MorphemeLookUpAnimation.h"
#include "Title/Source/Graphics/Morpheme/MorphemeSkeletonMapper.h"

namespace MorphemeSystemHooks {

// The process-wide record of the hooks. Installs and releases run on the main thread while no
// network updates; the hooks themselves run on any thread and only read the allocator.
ZKKR::ZKAllocator* g_allocator = nullptr;
zk_int32 g_installCount = 0;

void* Allocate(size_t size) { return g_allocator->Allocate(size); }
void* AllocateAligned(size_t size, size_t alignment) { return g_allocator->AllocateAligned(size, alignment); }
void* AllocateZeroed(size_t size) {
    void* block = g_allocator->Allocate(size);
    if (block != nullptr && size != 0) std::memset(block, 0, size);
    return block;
}
void Free(void* block) { g_allocator->Free(block); }
void Copy(void* destination, const void* source, size_t size) {
    if (size != 0) std::memmove(destination, source, size);
}
// Whole 16-byte blocks: the runtime sizes both sides in blocks, so a tail is copied in full.
void Copy128(void* destination, const void* source, size_t size) {
    const size_t blocks = (size + 15) / 16;
    if (blocks != 0) std::memmove(destination, source, blocks * 16);
}
size_t BlockSize(void* block) { return block != nullptr ? g_allocator->GetBlockSize(block) : 0; }

// The release half of the animation hooks: the containers own their data, so nothing is done.
void ReleaseAnimation(uint32_t, const MR::AnimSource*, void*) {}

}  // namespace MorphemeSystemHooks

void InstallMorphemeMemoryHooks(ZKKR::ZKAllocator* allocator) {
    using namespace MorphemeSystemHooks;
    if (g_installCount++ != 0) return;
    g_allocator = allocator;
    NMP::Memory::Config config;
    config.allocate = &Allocate;
    config.allocateAligned = &AllocateAligned;
    config.allocateZeroed = &AllocateZeroed;
    config.free = &Free;
    config.copy = &Copy;
    config.copy128 = &Copy128;
    config.blockSize = &BlockSize;
    NMP::Memory::init(config);
}

void ReleaseMorphemeMemoryHooks() {
    using namespace MorphemeSystemHooks;
    if (--g_installCount > 0) return;
    // A release without an install leaves the count at 0, so the next install hands the hooks over.
    g_installCount = 0;
    NMP::Memory::shutdown();
    g_allocator = nullptr;
}

ZKKR::ZKAllocator* GetMorphemeMemoryAllocator() { return MorphemeSystemHooks::g_allocator; }
zk_int32 GetMorphemeMemoryHookInstallCount() { return MorphemeSystemHooks::g_installCount; }

MorphemeSystem::MorphemeSystem(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_initialized(false), m_registeredAssetCount(0), m_mapperCache(nullptr) {}

MorphemeSystem::~MorphemeSystem() { Finalize(); }

bool MorphemeSystem::Initialize() {
    Finalize();
    if (!m_initialized) {
        InstallMorphemeMemoryHooks(m_allocator);
        MR::Manager::initMorphemeLib();
        MR::Manager::setAnimFileHandlingFunctions(&LookUpAnimation, &MorphemeSystemHooks::ReleaseAnimation);
        MR::Manager::initDispatcher();
        MR::Manager::finaliseInitMorphemeLib();
        m_initialized = true;
    }
    void* block = m_allocator->AllocateAligned(sizeof(MorphemeSkeletonMapperCache), alignof(MorphemeSkeletonMapperCache));
    if (block != nullptr) {
        m_mapperCache = new (block) MorphemeSkeletonMapperCache(m_allocator);
        m_mapperCache->Clear();
    }
    return true;
}

void MorphemeSystem::Finalize() {
    if (m_mapperCache != nullptr) {
        m_mapperCache->~MorphemeSkeletonMapperCache();
        m_allocator->Free(m_mapperCache);
        m_mapperCache = nullptr;
    }
    if (m_initialized) {
        MR::Manager::termDispatcher();
        MR::Manager::termMorphemeLib();
        ReleaseMorphemeMemoryHooks();
        m_initialized = false;
    }
}

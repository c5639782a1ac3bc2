/*
 * Reads the animation entries of a binder into owned files with ids and hands out adapters that
 * bind a file's first animation to a skeleton. Load fills the file list; GetAnimation searches the
 * cache first and builds an adapter from the file list on a miss. A cache entry holds one
 * reference to its adapter and one to its skeleton, given back by ReleaseAnimations or the
 * destructor. Index lookups and the animation count go by the file list, so they follow load
 * order.
 */
#include "Title/Source/Graphics/Animation/File/AniFileContainer.h"

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Resource/ResourceName.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Title/Source/Graphics/Animation/File/AniFileAnimation.h"
#include "Title/Source/Graphics/Animation/File/Ap2AnimFile.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"

AniFileContainer::AniFileContainer(ZKKR::ZKAllocator* allocator)
    : MdlSkeletalAnimationContainer(allocator),
      m_files(allocator),
      m_cache(GetSystemHeapAllocator()),
      m_rootCorrection{0.0f, 0.0f, 0.0f, 1.0f} {}

AniFileContainer::~AniFileContainer() {
    // Adapters read their files, so they go first.
    for (CacheEntry& entry : m_cache) {
        entry.adapter->Unref();
        entry.skeleton->Unref();
    }
    m_cache.Destroy();
    for (FileEntry& entry : m_files) ZKKR::DeleteObject(entry.file, m_allocator);
    m_files.Destroy();
}

zk_int32 AniFileContainer::ParseAnimationEntryName(const zk_wchar* name) {
    if (name == nullptr) return -1;
    // The file-name part: after the last separator.
    const zk_wchar* file = name;
    zk_size_t length = 0;
    for (const zk_wchar* p = name; *p != 0; ++p, ++length) {
        if (*p == u'/' || *p == u'\\') file = p + 1;
    }
    const zk_wchar* end = name + length;
    // Five characters is the shortest match, "a.ani", which has no digits and gives id 0.
    if (*file != u'a' || end - file < 5) return -1;
    const zk_wchar* extension = end - 4;
    if (!ResourceName::EqualNoCase(extension, u".ani")) return -1;
    zk_int64 id = 0;
    // Reading stops at the first non-digit, so "a100.ani" gives 100 and "a12_x.ani" gives 12.
    for (const zk_wchar* p = file + 1; p < extension && *p >= u'0' && *p <= u'9'; ++p) {
        id = id * 10 + (*p - u'0');
        // Tested after each digit, so id is at most 0x7FFFFFFF before the next step: the 64-bit
        // product cannot overflow and the final cast keeps the value.
        if (id > 0x7FFFFFFF) return -1;  // no id of the format is that long
    }
    return static_cast<zk_int32>(id);
}

void AniFileContainer::Load(BinderMemoryReader& reader) {
    const zk_uint32 count = reader.GetEntryCount();
    for (zk_uint32 i = 0; i < count; ++i) {
        if (!reader.SeekEntry(i)) continue;
        ZKTX::ZKWString name(m_allocator);
        reader.GetEntryName(name);
        const zk_int32 id = ParseAnimationEntryName(name.c_str());
        if (id < 0) continue;
        // The entry passes through the temporary heap; a file too large for it is read on the
        // container's heap instead.
        Memory bytes(ZKKR::GetTemporaryAllocator());
        zk_uint32 size = reader.ReadEntry(bytes);
        Memory fallback(m_allocator);
        const void* data = bytes.GetData();
        // A size of zero for an entry that is not empty means the first read failed; a truly empty
        // entry skips the retry and is dropped below.
        if (size == 0 && reader.GetEntrySize() != 0) {
            size = reader.ReadEntry(fallback);
            data = fallback.GetData();
        }
        if (size == 0) continue;
        auto* file = new (m_allocator) Ap2AnimFileSingle(m_allocator);
        if (file == nullptr) continue;
        // The loop owns the file until the push succeeds, so either failure must delete it here.
        if (!file->LoadCopy(data, size) || !m_files.TryPushBack(FileEntry{file, id})) ZKKR::DeleteObject(file, m_allocator);
    }
}

MdlSkeletalAnimation* AniFileContainer::GetAnimation(zk_int32 animationId, MdlSkeleton* skeleton) {
    if (skeleton == nullptr) return nullptr;
    // The returned pointer carries no reference for the caller; the cache's own reference keeps
    // the adapter alive.
    for (const CacheEntry& entry : m_cache) {
        if (entry.id == animationId && entry.skeleton == skeleton) return entry.adapter;
    }
    for (const FileEntry& entry : m_files) {
        // When several files share an id, the one loaded first answers, even if it holds no
        // animation.
        if (entry.id != animationId) continue;
        AnimFileInfo* info = entry.file->GetAnimFileInfo(0);
        if (info == nullptr) return nullptr;
        auto* adapter = new (m_allocator) AniFileAnimationAdapter(m_allocator, info, skeleton);
        if (adapter == nullptr) return nullptr;
        // Taken before the checks, so that Unref on the failure path drops the last reference and
        // frees the adapter.
        adapter->AddRef();
        if (!adapter->IsValid() || !m_cache.TryPushBack(CacheEntry{entry.file, animationId, skeleton, adapter})) {
            adapter->Unref();
            return nullptr;
        }
        // The adapter keeps this value; a later SetRootCorrection on the container does not reach
        // adapters already cached.
        adapter->SetRootCorrection(m_rootCorrection);
        // Counted after the push has succeeded, so the failure path has no skeleton reference to
        // return.
        skeleton->AddRef();
        return adapter;
    }
    return nullptr;
}

zk_int32 AniFileContainer::GetAnimationId(zk_int32 index) {
    if (index < 0 || static_cast<zk_size_t>(index) >= m_files.size()) return -1;
    return m_files[static_cast<zk_size_t>(index)].id;
}

void AniFileContainer::ReleaseAnimations(MdlSkeleton* skeleton) {
    // Runs backwards because erase moves the later entries down, and those have already been
    // visited.
    for (zk_size_t i = m_cache.size(); i-- > 0;) {
        // Copied out because erase reuses the slot while both pointers are still needed for Unref.
        CacheEntry entry = m_cache[i];
        if (entry.skeleton != skeleton) continue;
        m_cache.erase(m_cache.begin() + i);
        entry.adapter->Unref();
        entry.skeleton->Unref();
    }
}

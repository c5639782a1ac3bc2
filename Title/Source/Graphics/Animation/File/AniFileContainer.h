// The Ap2 animations of one model binder, found by id. Load reads every entry named "a<id>.ani";
// GetAnimation binds the first animation of the first file with an id to a skeleton and caches
// the adapter per (id, skeleton) until ReleaseAnimations or destruction. The files are owned.
#pragma once

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Title/Source/Graphics/Animation/Playback/MdlSkeletalAnimationContainer.h"

class AniFileAnimationAdapter;
class Ap2AnimFileSingle;
class BinderMemoryReader;

class AniFileContainer : public MdlSkeletalAnimationContainer {
public:
    explicit AniFileContainer(ZKKR::ZKAllocator* allocator);
    ~AniFileContainer() override;

    // Appends every entry of the binder whose file name starts with a lower-case "a" and ends in
    // ".ani" (any case), with the id read from the digits after the "a". Entries that do not load
    // are skipped.
    void Load(BinderMemoryReader& reader);
    // The id an entry name gives, or -1 when the name is not an animation entry's.
    static zk_int32 ParseAnimationEntryName(const zk_wchar* name);

    MdlSkeletalAnimation* GetAnimation(zk_int32 animationId, MdlSkeleton* skeleton) override;
    zk_int32 GetAnimationCount() override { return static_cast<zk_int32>(m_files.size()); }
    zk_int32 GetAnimationId(zk_int32 index) override;
    void ReleaseAnimations(MdlSkeleton* skeleton) override;

    // The rotation applied to parentless bones of the animations created from now on.
    void SetRootCorrection(const Vector4& q) { m_rootCorrection = q; }

private:
    struct FileEntry {
        Ap2AnimFileSingle* file;
        zk_int32 id;
    };
    struct CacheEntry {
        Ap2AnimFileSingle* file;
        zk_int32 id;
        MdlSkeleton* skeleton;              // counted
        AniFileAnimationAdapter* adapter;  // counted
    };

    ZKUT::PODVector<FileEntry> m_files;
    ZKUT::PODVector<CacheEntry> m_cache;
    Vector4 m_rootCorrection;
};

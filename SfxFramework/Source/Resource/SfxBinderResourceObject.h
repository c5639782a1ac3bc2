// One effect binder (a BND4 image, possibly DCX-compressed) as the Sfx system loads it: when its
// bytes arrive it splits them into effect, texture, model and shader resources, registers them by
// name in the Sfx resource manager (and so by id in the Sfx system's id tables) and holds them
// until it is unloaded. A binder that holds effect files keeps a copy of its whole image, so that
// effects outside the resident range (2000 to 2200) come and go by id. Every entry goes through
// its own bounded reader; an entry that does not read or build is skipped and the rest still
// load. Main thread only; a parse is O(entries + their bytes), LoadEffect one binder seek.
#pragma once

#include "ClassLibrary/Core/Util/PODVector.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/FileResourceObject.h"

class SfxResourceObject;
class SfxSystem;

class SfxBinderResourceObject : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(SfxBinderResourceObject)
    // Effect ids loaded with the binder; others only through LoadEffect.
    static constexpr zk_int32 kFirstResidentEffect = 2000;
    static constexpr zk_int32 kLastResidentEffect = 2200;
    // Texture containers with higher ids are not the effects' own.
    static constexpr zk_int32 kLastTextureContainer = 900019;
    // The file part of the effect entries' names: seven digits with leading zeros.
    static constexpr const char* kEffectFilePattern = "f%07d.ffx";

    SfxBinderResourceObject(SfxSystem* system, const zk_wchar* name, const zk_wchar* path, ZKKR::ZKAllocator* allocator);
    ~SfxBinderResourceObject() override;

    // Starts the read; a read that cannot start (no file loading service, no memory) ends the load
    // failed at once, so that the Sfx system does not wait for it for ever.
    void DoLoad() override;
    bool OnFileRead(void* data, zk_uint32 size) override;
    // Every produced resource leaves the Sfx resource manager and is let go, then the file part
    // unloads.
    void DoUnload() override;
    // Frees the kept copy, then unloads as DoUnload does.
    void ReleaseData() override;

    // Loads the effect of the id from the kept copy (once per id); the entry is the one whose file
    // part is f<id, seven digits>.ffx in any case. True only when the id was already loaded.
    bool LoadEffect(zk_int32 id);
    // Lets the effect of the id go (when it is held) and forgets that it was loaded.
    void UnloadEffect(zk_int32 id);

    SfxSystem* GetSystem() const { return m_system; }
    bool KeepsCopy() const { return m_keepCopy != 0; }
    const Memory& GetKeptCopy() const { return m_keptCopy; }
    zk_uint32 GetResourceCount() const { return m_recordCount; }
    ResourceObject* GetResource(zk_uint32 index) const { return index < m_recordCount ? m_records[index].Get() : nullptr; }
    const ZKUT::PODVector<zk_int32>& GetLoadedEffectIds() const { return m_loadedEffects; }
    // Effects the last parse loaded with the binder (ids 2000 to 2200), while it holds them.
    zk_uint32 GetResidentEffectCount() const { return m_residentEffects; }

private:
    // Takes the binder's hold on the resource, registers it and appends its record; false (the
    // resource destroyed) when no record can be made.
    bool Adopt(SfxResourceObject* resource);
    // Room for count records; false when the storage cannot grow.
    bool ReserveRecords(zk_uint32 count);
    // Every record let go (the objects stay registered) and the array emptied.
    void DropRecords();
    void FreeRecordStorage();
    // Every produced resource unregistered, its owner cleared and its record let go.
    void ReleaseResources();
    void Parse(const void* data, zk_uint32 size, bool* parsed);

    SfxSystem* m_system;
    ZKKR::ZKAllocator* m_allocator;
    ResourceObjectRef* m_records = nullptr;
    zk_uint32 m_recordCount = 0;
    zk_uint32 m_recordCapacity = 0;
    ZKUT::PODVector<zk_int32> m_loadedEffects;
    zk_uint8 m_keepCopy = 0;
    Memory m_keptCopy;
    zk_uint32 m_residentEffects = 0;
};

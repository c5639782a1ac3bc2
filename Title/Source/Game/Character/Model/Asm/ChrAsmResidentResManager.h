// The equipment models many characters need at once or without a loading delay (the lantern, the
// arrow and bolt quivers' accessory ranges, a few weapons), kept loaded once for every character's
// assembled model, and the cloth collision data of the equipment parts read from the common cloth
// binder, found by part group and model id.
//
// Contract: main thread only. Resident resources live until DestroyResidents or Unload; no
// character gives one back.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Framework/Source/Resource/ResourceObject.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmResource.h"

namespace ZKKR {
class ZKAllocator;
}
class ChrAsmCommonResData;
class HavokClothCollidableData;

// A slot whose one request never changes once made: it is never retried by a character and never
// drains towards its release.
class ChrAsmResidentResource : public ChrAsmResource {
public:
    // Resource kinds: those of ChrAsmResource, and 4, a weapon by its model ("%s_%04d_M_A").
    static constexpr zk_int32 kKindProtector = 1;
    static constexpr zk_int32 kKindWeaponByModel = 4;

    void Setup(zk_int32 kind, zk_int32 valueA, zk_int32 valueB, ZKKR::ZKAllocator* allocator);
    // Requests the id's part model on the allocator; a kind or id without a name marks the slot
    // failed (id -1). Nothing when it already holds the id.
    void Load(zk_int32 id);

    void RetryPending() override {}
    void Tick() override {}
    bool IsRequestReady() const override;
    void Swap() override { m_inFlight = false; }
    zk_int32 GetResourceKind() const { return m_resourceKind; }
    // The id last given to Load, also when its file could not be asked for (-2: none yet).
    zk_int32 GetLoadId() const { return m_loadId; }

private:
    zk_int32 m_resourceKind = 0;
    zk_int32 m_loadId = kUnusedId;
    zk_int32 m_valueA = 0;
    zk_int32 m_valueB = 0;
    ZKKR::ZKAllocator* m_allocator = nullptr;
};

class ChrAsmResidentResManager {
public:
    static constexpr zk_int32 kLanternId = 6000000;
    static constexpr zk_int32 kArrowFirst = 1000;
    static constexpr zk_int32 kArrowLast = 1070;
    static constexpr zk_int32 kBoltFirst = 3000;
    static constexpr zk_int32 kBoltLast = 3050;
    static constexpr zk_int32 kResidentStep = 10;
    static constexpr zk_int32 kSharedModel = 3600000;

    // allocator keeps the manager's own nodes and lists; resident resources go on the resident
    // equipment heap (null: allocator).
    ChrAsmResidentResManager(ZKKR::ZKAllocator* allocator, ZKKR::ZKAllocator* residentAllocator = nullptr);
    ~ChrAsmResidentResManager();
    ChrAsmResidentResManager(const ChrAsmResidentResManager&) = delete;
    ChrAsmResidentResManager& operator=(const ChrAsmResidentResManager&) = delete;

    // Holds the application resource manager's common cloth binder. A new binder after one that
    // was released for good is counted afresh.
    void RequestCommonCloth();
    // Tried exactly once: the cloth entries of the common binder, when it has loaded. Inserted
    // entries hold the manager's own reference on the common data until Unload gives it back, so
    // the data outlives every part that uses it, and no part's release alone can drop it.
    void InsertCommonCloth();
    bool HasTriedCommonCloth() const { return m_clothInserted; }
    void InsertClothEntries(const ChrAsmCommonResData& data);
    void RemoveClothEntries(const ChrAsmCommonResData& data);
    // Null for a negative or unknown group, or when absent.
    HavokClothCollidableData* FindClothData(zk_int32 group, zk_int32 modelId) const;

    // The lantern, the arrow accessories 1000-1070 and the bolt accessories 3000-3050 (steps of
    // 10), once.
    void CreateResidentResources();
    ChrAsmResidentResource* CreateResident(zk_int32 kind, zk_int32 valueA, zk_int32 valueB, zk_int32 id);
    // The shared resident weapon of the id (made on first demand); null for a weapon that has none.
    ChrAsmResidentResource* GetResidentWeapon(zk_int32 weaponId);
    // The on-demand resident loaded for the id, whether or not its file could be asked for: a
    // weapon whose shared model has no file must not make a new resident at every request.
    ChrAsmResidentResource* FindResident(zk_int32 id) const;
    void DestroyResidents();
    // Only after the cloth was tried: the entries removed, the created resources destroyed, the
    // flag cleared, the manager's own reference on the common data given back.
    void Unload();
    // Drops the common binder; cloth entries still linked from it are unlinked first, as its data
    // may go with it.
    void ReleaseCommonResource();
    // The users' references on the common data handle: each user that takes one raises the
    // count (true when it was counted; only a counted reference may be released); the release
    // that takes the last one drops the handle, and the manager counts as released for good (-1).
    // Both do nothing without the handle or once released. The users are the manager itself
    // (while its cloth entries are inserted) and each part built with a collision set of them.
    bool AddReference();
    void Release();
    zk_int32 GetReferenceCount() const { return m_references; }
    // Which count a reference was taken on: it changes whenever the handle goes, so a user that
    // counted on an earlier handle does not release a later one's count.
    zk_uint32 GetCommonSerial() const { return m_commonSerial; }

    // Users that may outlive the manager (an assembled model outlives a new play's character
    // manager) keep its id, not its address: the live manager of an id, null once it is gone.
    zk_uint32 GetInstanceId() const { return m_instanceId; }
    static ChrAsmResidentResManager* FindLive(zk_uint32 instanceId);

    const ZKUT::PODVector<ChrAsmResidentResource*>& GetCreated() const { return m_created; }
    const ZKUT::PODVector<ChrAsmResidentResource*>& GetOnDemand() const { return m_onDemand; }
    ResourceObject* GetCommonResource() const { return m_common.Get(); }

    // The resident model of a weapon: 3600000 for type byte 54 = 5; the weapon itself for type
    // bytes 23-25 or model ids 2850, 2890, 3240, 3900 and 5230; -1 otherwise or without rows.
    static zk_int32 ResidentModelIdOf(zk_int32 weaponId, const CharacterManager* characters = nullptr);

private:
    struct ClothNode {
        zk_int32 modelId;
        HavokClothCollidableData* data;
        ClothNode* next;
    };
    void DestroyList(ZKUT::PODVector<ChrAsmResidentResource*>& list);
    void DropCommon();
    static zk_uint32 NextSerial();
    ChrAsmResidentResource* MakeResident(zk_int32 kind, zk_int32 valueA, zk_int32 valueB, zk_int32 id);

    ZKKR::ZKAllocator* m_allocator;
    ZKKR::ZKAllocator* m_residentAllocator;
    ClothNode* m_buckets[5] = {};
    ResourceObjectRef m_common;
    bool m_clothInserted = false;
    bool m_ownReference = false;
    zk_int32 m_references = 0;
    zk_uint32 m_instanceId;
    zk_uint32 m_commonSerial;
    // The live managers (main thread only).
    ChrAsmResidentResManager* m_nextLive = nullptr;
    static ChrAsmResidentResManager* s_firstLive;
    static zk_uint32 s_lastSerial;
    ZKUT::PODVector<ChrAsmResidentResource*> m_onDemand;
    ZKUT::PODVector<ChrAsmResidentResource*> m_created;
};

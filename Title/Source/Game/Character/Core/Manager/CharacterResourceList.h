// The character resource list: one reference-counted entry per character id, each driving a small
// state machine that requests the character's model (kind 0), Morpheme binders (kind 1), sound
// bank (kind 2) and TimeAct files (kind 3) through the character resource table, binds what was
// loaded and, when asked, hands the model's textures to the character texture registry. Entries
// with a borrowed animation binder hand it to the resident's container once that one is ready.
// Characters are built on an entry and read what it bound (its own binder's bundle: their network).
//
// Main thread only. Each operation is O(entries) at most.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

class ChrModelRigidBodyData;
class HavokClothData;
class HavokRagdollData;
class PXClothModelMappingData;
class ChrResObjectTable;
class AppFlverModelData;
class MdlSkeleton;
class MorphemeAnimBinderData;
class MorphemeBinderData;
class MorphemeBundleData;
class CharacterCtrl;
class CharacterResourceList;
class TextureContainer;
class TimeActData;
struct GameFrameRecord;

struct CharacterResourceEntry {
    // Bits 0-5 of the state byte: the state; bit 6: textures are to be registered; bit 7: they are.
    static constexpr zk_uint8 kStateMask = 0x3F;
    static constexpr zk_uint8 kRegisterTexturesBit = 0x40;
    static constexpr zk_uint8 kTexturesRegisteredBit = 0x80;
    // Flag byte: bit 0 the load flag, bit 1 set while requests are issued.
    static constexpr zk_uint8 kLoadFlagBit = 0x01;
    static constexpr zk_uint8 kRequestsIssuedBit = 0x02;
    enum State : zk_uint8 {
        kIdle = 0,
        kRequested = 1,
        kLoaded = 2,
        kBinding = 3,
        kWaitingForResident = 4,
        kBound = 5,
        kReady = 6,
    };

    zk_uint8 GetState() const { return static_cast<zk_uint8>(stateByte & kStateMask); }
    void SetState(zk_uint8 state) {
        stateByte = static_cast<zk_uint8>((stateByte & ~kStateMask) | (state & kStateMask));
    }

    ZKKR::ZKAllocator* allocator = nullptr;
    ChrResObjectTable* loader = nullptr;
    zk_uint8 referenceCount = 0;
    zk_uint8 stateByte = 0;
    zk_uint8 flagByte = 0;
    zk_uint8 priority = 0;
    zk_int32 id = 0;
    zk_int32 kind0Id = 0;
    zk_int32 kind1Id = 0;
    zk_int32 kind2Id = 0;
    zk_int32 kind3Id = 0;
    // The model's texture binder (null: not loaded); not owned.
    TextureContainer* textures = nullptr;
    // The character's own Morpheme binder, one counted reference (null: not loaded); its animation
    // container takes the borrowed binders of other entries.
    MorphemeBinderData* sharedItem = nullptr;
    // The animation binder the type borrows from the base type (null: none); not owned.
    MorphemeAnimBinderData* animBinderData = nullptr;
    // The player, effect and sound TimeAct data (null: none); not owned.
    TimeActData* timeActs[3] = {nullptr, nullptr, nullptr};
    CharacterResourceEntry* next = nullptr;
    zk_uint8 readyStepDone = 0;
    zk_uint8 kind2Requested = 0;
    // The list the entry belongs to (null for an entry made outside one).
    CharacterResourceList* list = nullptr;

    // ---- What the characters built on the entry read
    // The characters raise this for their lifetime.
    zk_int32 usageCount = 0;
    // A value the character hands out (GetResourceValue).
    void* value = nullptr;
    // What the motion control takes from the resources: the model id, the bundle that holds the
    // network definition (null: the character has no network), the model skeleton, the model's
    // bone data with its bone rules (null: none; size in bytes), the body capsule, and whether the
    // network instance lives on the character's own heap rather than the shared one.
    zk_int32 modelId = 0;
    MorphemeBundleData* networkBundle = nullptr;
    MdlSkeleton* skeleton = nullptr;
    const zk_uint8* boneData = nullptr;
    zk_size_t boneDataSize = 0;
    zk_float32 capsuleHeight = 0.0f;
    zk_float32 capsuleRadius = 0.0f;
    zk_uint8 networkOnOwnHeap = 0;
    // The model's rigid-body physics data (null: none); not owned.
    ChrModelRigidBodyData* rigidBodyData = nullptr;
    // The model's ragdoll resource and its two cloth resources (null: none; not owned), and per
    // model bone its ragdoll group, its ragdoll key-body byte (bit 0 the first key body, bit 1 the
    // second) and its ragdoll bone flags.
    HavokRagdollData* ragdollData = nullptr;
    HavokClothData* clothData = nullptr;
    PXClothModelMappingData* clothSetupData = nullptr;
    struct RagdollBone {
        zk_uint8 group = 0;
        zk_uint8 keyBodyFlags = 0;
        zk_uint8 boneFlags = 0;
    };
    std::vector<RagdollBone> ragdollBones;
    // The loaded model the character's model controller binds (null: not loaded); not owned.
    AppFlverModelData* modelData = nullptr;
};

class CharacterResourceList {
public:
    static constexpr zk_int32 kDefaultResidentId = 100;

    explicit CharacterResourceList(ZKKR::ZKAllocator* allocator);
    CharacterResourceList(const CharacterResourceList&) = delete;
    CharacterResourceList& operator=(const CharacterResourceList&) = delete;
    ~CharacterResourceList();

    // DestroyAll, then the resource table is made on the list's allocator; true (false when it
    // cannot be made).
    bool Init();
    // A negative id does nothing. An existing entry gains a reference; else a new entry is made,
    // its requests for kinds 0, 1 and 3 are issued, and it goes to the front with one reference.
    // The new entry, the existing one, or null (negative id, no allocation).
    CharacterResourceEntry* AddEntry(zk_int32 id, zk_int32 kind0Id, zk_int32 kind1Id, zk_int32 kind3Id,
                                     ZKKR::ZKAllocator* allocator, zk_uint8 priority, zk_uint8 loadFlag,
                                     bool registerTextures);
    // One reference less; the last one removes the entry at once, unless a character made from it
    // still exists (usageCount): then, like an entry without references, it is left to an update
    // after that character is gone.
    void ReleaseEntry(zk_int32 id);
    CharacterResourceEntry* FindEntry(zk_int32 id) const;
    // Steps every referenced entry and removes the others no character uses, then the table's
    // update, which starts loads and unloads only while no character waits for destruction
    // (pendingEmpty).
    void Update(const GameFrameRecord& frame, bool pendingEmpty);
    // Removes every entry without references that no character uses, then the table's update.
    void PruneUnreferenced();
    // Takes back the textures of every entry that handed them in, then the table's update.
    void ReleaseTextures();
    void LoaderStep();
    // Every entry removed, then the table cleared and destroyed.
    void DestroyAll();

    zk_int32 GetEntryCount() const { return m_count; }
    CharacterResourceEntry* GetFirstEntry() const { return m_first; }
    ChrResObjectTable* GetLoader() const { return m_loader; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    // The entry other entries hand their binder data to.
    zk_int32 GetResidentId() const { return m_residentId; }
    void SetResidentId(zk_int32 id) { m_residentId = id; }

    // The entry's steps (public for the manager's queries and the tests).
    static void StepEntry(CharacterResourceEntry* entry);
    static void ResetEntry(CharacterResourceEntry* entry);

private:
    // Removes every entry without references that no character uses; steps the referenced ones when
    // asked.
    void SweepEntries(bool stepReferenced);
    void Unlink(CharacterResourceEntry* entry);
    void DestroyEntry(CharacterResourceEntry* entry);

    ZKKR::ZKAllocator* m_allocator;
    ChrResObjectTable* m_loader = nullptr;
    CharacterResourceEntry* m_first = nullptr;
    zk_int32 m_count = 0;
    zk_int32 m_residentId = kDefaultResidentId;
};

// The character's TimeAct data sets 0 (player) to 2 (sound) from its resource entry; null when it
// has none.
TimeActData* ChrResourceTimeActData(const CharacterCtrl* character, zk_int32 index);

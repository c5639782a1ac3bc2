/*
 * Runs a character's cloth as a set of kit cloth instances, one per selected entry of the cloth
 * data's state table, and couples them to the model's bone pose. Create builds the instances,
 * their meshes and the bone mappings, and Release takes them down again in an order that matters.
 * In a frame, SetTransform stores the cloth's transform, UpdateFromPose writes the mapped bones
 * into the kit's transform sets and steps a small state sequence per instance, and WritePose turns
 * the kit's output transforms back into bones. Both directions use the stored transform, so it has
 * to be set before them. Entries whose set-up was not selected or failed keep a null instance,
 * which the loops over the instances step around.
 */
#include "Title/Source/Physics/Cloth/PXCloth.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Platform/Havok/hclWorld.h"
#include "Platform/Havok/hkaAnimation.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Physics/Cloth/PXClothCollidableSet.h"
#include "Title/Source/Physics/Cloth/PXClothInstantiationUtil.h"
#include "Title/Source/Physics/Cloth/PXClothMesh.h"
#include "Title/Source/Physics/Cloth/PXClothModelMappingData.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Physics/Data/PXSkeletonMapper.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

namespace PXClothDetail {

// Room the working lists start with.
constexpr zk_uint32 kMeshListRoom = 64;
constexpr zk_uint32 kMappingListRoom = 16;
// Table 3 of the mapping file: present, a word, mask 1, mask 2.
constexpr zk_uint32 kMappingPresent = 0x0;
constexpr zk_uint32 kMappingMask1 = 0x8;
constexpr zk_uint32 kMappingMask2 = 0xC;
// The last word read starts at 0xC and is four bytes long, so an entry must be at least 0x10
// bytes; Create checks the file's entry size against this before it reads.
constexpr zk_uint32 kMappingEntrySize = 0x10;

// The kit's matrices keep the axes and the translation as columns; ours as rows: the same numbers.
hkMatrix4 ToKit(const Matrix44& m) {
    hkMatrix4 k;
    for (int i = 0; i < 4; ++i) k.m_cols[i] = hkVector4{m.row[i].x, m.row[i].y, m.row[i].z, m.row[i].w};
    return k;
}

// The inverse of ToKit: kit column i becomes row i, so the translation in column 3 lands in row 3
// and a round trip changes no number.
Matrix44 FromKit(const hkMatrix4& k) {
    Matrix44 m;
    for (int i = 0; i < 4; ++i) m.row[i] = Vector4{k.m_cols[i].x, k.m_cols[i].y, k.m_cols[i].z, k.m_cols[i].w};
    return m;
}

// The w parts are set here and not taken from the kit: 1 for the translation, 0 for the scale.
BoneTransform FromKit(const hkQsTransform& t) {
    BoneTransform b;
    b.translation = Vector4{t.m_translation.x, t.m_translation.y, t.m_translation.z, 1.0f};
    b.rotation = Vector4{t.m_rotation.x, t.m_rotation.y, t.m_rotation.z, t.m_rotation.w};
    b.scale = Vector4{t.m_scale.x, t.m_scale.y, t.m_scale.z, 0.0f};
    return b;
}

// Rows: the rotated, scaled axes, then the translation.
Matrix44 MatrixOf(const BoneTransform& b) {
    // The rotation is normalized first because a quaternion that is not of unit length would also
    // stretch the axes, and that stretch would mix with the scale.
    const Vector4 q = BoneTransformMath::QuatNormalizeOrIdentity(b.rotation);
    const Vector4 axes[3] = {Vector4{1.0f, 0.0f, 0.0f, 0.0f}, Vector4{0.0f, 1.0f, 0.0f, 0.0f},
                             Vector4{0.0f, 0.0f, 1.0f, 0.0f}};
    const zk_float32 scale[3] = {b.scale.x, b.scale.y, b.scale.z};
    Matrix44 m;
    for (int i = 0; i < 3; ++i) {
        const Vector4 r = BoneTransformMath::Rotate(q, axes[i]);
        // Scaling after the rotation gives row i the length of scale[i]. WritePose relies on this
        // when it reads the scale back as the length of each row.
        m.row[i] = Vector4{r.x * scale[i], r.y * scale[i], r.z * scale[i], 0.0f};
    }
    m.row[3] = Vector4{b.translation.x, b.translation.y, b.translation.z, 1.0f};
    return m;
}

// Leaves out w, so a matrix row's fourth element does not count toward the axis length.
zk_float32 Length3(const Vector4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The model-space reference pose of a kit bone (parents walked at most once per bone, so a
// cyclic parent table cannot loop).
BoneTransform ReferenceModelPose(const hkaSkeleton& skeleton, zk_int32 bone) {
    BoneTransform result = FromKit(skeleton.getReferencePose(bone));
    zk_int32 parent = skeleton.getParentIndex(bone);
    for (zk_int32 depth = 0; parent >= 0 && parent < skeleton.getNumBones() && depth < skeleton.getNumBones(); ++depth) {
        // The walk goes from the bone up to the root, with the parent on the left each time. For a
        // chain 0 <- 1 <- 2, bone 2 is composed with 1, then that result with 0. A parent index
        // that is negative or past the last bone ends the walk.
        result = BoneTransformMath::Compose(FromKit(skeleton.getReferencePose(parent)), result);
        parent = skeleton.getParentIndex(parent);
    }
    return result;
}

// Destroys the half-open range [first, last) but not the array that holds the pointers. An empty
// range never touches meshes, so Release can pass a null array with a count of 0.
void DestroyMeshes(PXClothMesh** meshes, zk_uint32 first, zk_uint32 last, ZKKR::ZKAllocator* allocator) {
    for (zk_uint32 i = first; i < last; ++i) ZKKR::DeleteObject(meshes[i], allocator);
}

}  // namespace PXClothDetail

// The identity transform gives SetTransform a defined starting matrix even when Create has not
// run. The link carries the kind and a pointer back to this object, so it must not outlive the
// cloth.
PXCloth::PXCloth(ZKKR::ZKAllocator* allocator) : m_allocator(allocator), m_transform(Matrix44::Identity()) {
    m_link.kind = PXEntityLink::kCloth;
    m_link.owner = this;
}

PXCloth::~PXCloth() { Release(); }

// Returns true even with a null world or one without a cloth world; in those cases nothing is
// added.
bool PXCloth::AddBodyToWorld(PXWorld* world) {
    if (world != nullptr && world->GetClothWorld() != nullptr) world->GetClothWorld()->AddCloth(this, m_worldKind);
    return true;
}

bool PXCloth::RemoveBodyFromWorld(PXWorld* world) {
    if (world != nullptr && world->GetClothWorld() != nullptr) world->GetClothWorld()->RemoveCloth(this);
    return true;
}

// Builds the cloth afresh; whatever it held before is released first, even when the call then
// returns false. False means missing data, an empty state table or no room for the instance table.
// True does not promise any instance: sets may be filtered out by the masks or fail one by one.
bool PXCloth::Create(PXSystem* system, HavokClothData* clothData, PXClothModelMappingData* mappingData,
                     const MdlSkeleton* modelSkeleton, const Matrix44& initial, zk_uint32 mask1, zk_uint32 mask2) {
    using namespace PXClothDetail;
    Release();
    if (clothData == nullptr || mappingData == nullptr || clothData->GetStateTable() == nullptr) return false;
    const zk_uint32 count = clothData->GetStateTableCount();
    if (count == 0) return false;

    m_system = system;
    ZKUT::HoldRef(m_clothData, clothData);
    ZKUT::HoldRef(m_mappingData, mappingData);

    ZKKR::ZKAllocator* temporary = ZKKR::GetTemporaryAllocator();
    // The number of meshes and mappings is known only after the last set-up has been instantiated,
    // so they are gathered in temporary lists and copied to arrays of the exact size afterwards.
    ZKUT::PODVectorBase meshes(temporary, sizeof(PXClothMesh*), alignof(PXClothMesh*));
    ZKUT::PODVectorBase mappings(temporary, sizeof(BoneMapping), alignof(BoneMapping));
    // The reservations are only a head start and their results are not needed: CreateInstance
    // checks each Extend itself.
    meshes.TryReserve(kMeshListRoom);
    mappings.TryReserve(kMappingListRoom);

    m_instances = static_cast<InstanceEntry*>(m_allocator->Allocate(sizeof(InstanceEntry) * count));
    if (m_instances == nullptr) {
        Release();
        return false;
    }
    // Entry i stays paired with state table entry i for the cloth's whole life, which is how
    // UpdateFromPose finds the kit states. The entries are filled before the count is set, so no
    // loop meets an uninitialized pointer.
    for (zk_uint32 i = 0; i < count; ++i) m_instances[i] = InstanceEntry{nullptr, kInvalidate, 0, 0};
    m_instanceCount = count;

    // If the entries are too short to hold both masks, no set is selected and the cloth is created
    // without instances.
    const bool entriesReadable = mappingData->GetEntrySize(3) >= kMappingEntrySize;
    for (zk_uint32 i = 0; i < count; ++i) {
        const zk_uint8* entry = entriesReadable ? mappingData->GetEntry(3, i) : nullptr;
        if (entry == nullptr || ZKUT::LoadLittleEndian32(entry + kMappingPresent) == 0) continue;
        // One shared bit in either pair of masks is enough. With mask1 = 5, mask2 = 0 and an entry
        // mask 1 of 4, the result is 4 and the set is made; with mask1 = 2 it is 0 and the set is
        // skipped.
        const zk_uint32 selected = (mask1 & ZKUT::LoadLittleEndian32(entry + kMappingMask1)) |
                                   (mask2 & ZKUT::LoadLittleEndian32(entry + kMappingMask2));
        if (selected == 0) continue;
        // The result is ignored on purpose of the loop: a set that fails leaves its entry null and
        // the others are still tried.
        CreateInstance(i, modelSkeleton, meshes, mappings);
    }

    // The working lists move onto the cloth's allocator.
    const zk_uint32 meshCount = static_cast<zk_uint32>(meshes.GetByteSize() / sizeof(PXClothMesh*));
    if (meshCount != 0) {
        m_meshes = static_cast<PXClothMesh**>(m_allocator->Allocate(sizeof(PXClothMesh*) * meshCount));
        if (m_meshes == nullptr) {
            // Nobody could free them later.
            DestroyMeshes(reinterpret_cast<PXClothMesh**>(meshes.GetBegin()), 0, meshCount, m_allocator);
        } else {
            // Only pointers are copied; from here m_meshes owns the meshes and Release destroys
            // them.
            std::memcpy(static_cast<void*>(m_meshes), meshes.GetBegin(), sizeof(PXClothMesh*) * meshCount);
            m_meshCount = meshCount;
        }
    }
    const zk_uint32 mappingCount = static_cast<zk_uint32>(mappings.GetByteSize() / sizeof(BoneMapping));
    if (mappingCount != 0) {
        m_boneMappings = static_cast<BoneMapping*>(m_allocator->Allocate(sizeof(BoneMapping) * mappingCount));
        if (m_boneMappings == nullptr) {
            // With m_boneMappings null, ReleaseMappings has nothing to walk, so the references
            // held by the list are dropped here. A listed set is never null, but its mapper can
            // be. The cloth then exists without bone input or output.
            const BoneMapping* list = reinterpret_cast<const BoneMapping*>(mappings.GetBegin());
            for (zk_uint32 i = 0; i < mappingCount; ++i) {
                list[i].set->removeReference();
                if (list[i].mapper != nullptr) list[i].mapper->Release();
            }
        } else {
            std::memcpy(static_cast<void*>(m_boneMappings), mappings.GetBegin(), sizeof(BoneMapping) * mappingCount);
            m_boneMappingCount = mappingCount;
        }
    }
    // By now each element has been either moved to the cloth or released, so only the lists' own
    // storage is left to give back.
    meshes.Destroy();
    mappings.Destroy();

    m_transform = initial;
    // Makes the next SetTransform teleport even if its caller does not ask for it, so the step
    // from the initial transform to the first real one is not taken as motion.
    m_transformPending = true;
    const hkMatrix4 from = hkMatrix4::identity();
    const hkMatrix4 to = ToKit(initial);
    for (zk_uint32 i = 0; i < m_instanceCount; ++i)
        if (m_instances[i].instance != nullptr) m_instances[i].instance->teleport(from, to, true);
    return true;
}

// Instantiates one set-up, appends its meshes and bone mappings to the shared lists and fills
// entry index as the last step. On false the meshes made here are destroyed, the lists have gained
// nothing and the entry stays null.
bool PXCloth::CreateInstance(zk_uint32 index, const MdlSkeleton* modelSkeleton, ZKUT::PODVectorBase& meshes,
                             ZKUT::PODVectorBase& mappings) {
    using namespace PXClothDetail;
    const hclClothData* setup = m_clothData->GetStateTable()[index].clothData;
    if (setup == nullptr) return false;
    auto* instance = new hclClothInstance(setup);
    // Puts the instance's lifetime under its reference count; the failure paths below and Release
    // give it up with removeReference.
    instance->setOwnedByCount(true);

    // Taken before this set's meshes are appended, so it is the index of the first one. If earlier
    // sets made 3 meshes, this set starts at 3.
    const zk_uint32 firstMesh = static_cast<zk_uint32>(meshes.GetByteSize() / sizeof(PXClothMesh*));
    PXClothInstantiationInput input;
    input.instance = instance;
    input.allocator = m_allocator;
    input.clothData = m_clothData;
    input.mappingData = m_mappingData;
    PXClothInstantiationOutput output(ZKKR::GetTemporaryAllocator());
    auto* util = new PXClothInstantiationUtil(&input, &output);
    util->setOwnedByCount(true);
    const bool complete = util->instantiate(*instance);
    util->removeReference();

    PXClothMesh** made = reinterpret_cast<PXClothMesh**>(output.meshes.GetBegin());
    const zk_uint32 madeCount = static_cast<zk_uint32>(output.meshes.GetByteSize() / sizeof(PXClothMesh*));
    // A set-up that did not get every buffer it defines would simulate into missing vertex data:
    // it stays without an instance.
    if (output.failed || !complete) {
        // The instance goes before its meshes, as in Release, because its buffers point into their
        // arrays.
        instance->removeReference();
        DestroyMeshes(made, 0, madeCount, m_allocator);
        return false;
    }
    // A set without meshes is valid, so a null room counts as a failure only when madeCount is not
    // 0.
    void* room = madeCount != 0 ? meshes.Extend(sizeof(PXClothMesh*) * madeCount) : nullptr;
    if (madeCount != 0 && room == nullptr) {
        instance->removeReference();
        DestroyMeshes(made, 0, madeCount, m_allocator);
        return false;
    }
    if (room != nullptr) std::memcpy(room, made, sizeof(PXClothMesh*) * madeCount);

    PXSkeletonMapperCache* cache = m_system != nullptr ? m_system->GetSkeletonMapperCache() : nullptr;
    for (zk_int32 d = 0; d < setup->getNumTransformSetDefinitions(); ++d) {
        const hclTransformSetDefinition& definition = setup->getTransformSetDefinition(d);
        // A negative transform count in the data is treated as 0.
        auto* set = new hclTransformSet(definition.m_numTransforms > 0 ? definition.m_numTransforms : 0);
        set->setOwnedByCount(true);
        const hkaSkeleton* skeleton =
            definition.m_name != nullptr ? m_clothData->FindSkeleton(definition.m_name) : nullptr;
        if (skeleton != nullptr) {
            hkMatrix4* transforms = set->getTransforms();
            // The smaller of the two counts bounds both arrays. A set of 20 transforms on a
            // skeleton of 18 bones gets 18 reference poses, and the last two are left as the set
            // was constructed.
            const zk_int32 n = set->getNumTransforms() < skeleton->getNumBones() ? set->getNumTransforms()
                                                                                  : skeleton->getNumBones();
            // Gives the set a usable pose before the first UpdateFromPose. These matrices are in
            // model space, without the cloth's transform.
            for (zk_int32 j = 0; j < n; ++j) transforms[j] = ToKit(MatrixOf(ReferenceModelPose(*skeleton, j)));
            set->transformsChanged();
        }
        instance->setTransformSet(d, set);
        // Without a skeleton or a mapper the set keeps its place but gets no bone input and
        // writes no bones.
        PXSkeletonMapper* mapper = nullptr;
        if (skeleton != nullptr && cache != nullptr && modelSkeleton != nullptr)
            mapper = cache->Acquire(modelSkeleton, skeleton, nullptr);
        auto* slot = static_cast<BoneMapping*>(mappings.Extend(sizeof(BoneMapping)));
        // The references taken in this pass are dropped, since no mapping will hold them. The loop
        // goes on so that the remaining definitions still get their sets.
        if (slot == nullptr) {
            set->removeReference();
            if (mapper != nullptr) mapper->Release();
            continue;
        }
        *slot = BoneMapping{set, mapper};
    }

    // The instance enters the table only now, after the steps that can reject it.
    m_instances[index].instance = instance;
    // The index is kept in one byte, so a value of 255 or more is stored as 255.
    m_instances[index].firstMesh = static_cast<zk_uint8>(firstMesh < 255 ? firstMesh : 255);
    return true;
}

// Drops the references each mapping holds on its set and mapper, then frees the array. Pointer and
// count are reset, so a second call does nothing.
void PXCloth::ReleaseMappings() {
    for (zk_uint32 i = 0; i < m_boneMappingCount; ++i) {
        if (m_boneMappings[i].set != nullptr) m_boneMappings[i].set->removeReference();
        if (m_boneMappings[i].mapper != nullptr) m_boneMappings[i].mapper->Release();
    }
    if (m_boneMappings != nullptr) m_allocator->Free(m_boneMappings);
    m_boneMappings = nullptr;
    m_boneMappingCount = 0;
}

// Serves the destructor, the start of Create and its failure path, so it must cope with a partly
// built cloth. Everything it frees is set back to null or 0, which makes a repeated call harmless.
void PXCloth::Release() {
    ReleaseMappings();
    // The instances go before the meshes: their buffers point into the meshes' arrays, and an
    // instance still in a kit world would otherwise be stepped into freed memory.
    for (zk_uint32 i = 0; i < m_instanceCount; ++i) {
        hclClothInstance* instance = m_instances[i].instance;
        if (instance == nullptr) continue;
        if (instance->getWorld() != nullptr) instance->getWorld()->removeClothInstance(instance);
        instance->removeReference();
    }
    if (m_instances != nullptr) m_allocator->Free(m_instances);
    m_instances = nullptr;
    m_instanceCount = 0;
    PXClothDetail::DestroyMeshes(m_meshes, 0, m_meshCount, m_allocator);
    if (m_meshes != nullptr) m_allocator->Free(m_meshes);
    m_meshes = nullptr;
    m_meshCount = 0;
    // The data goes last because the instances were constructed from set-ups reached through it.
    ZKUT::DropRef(m_clothData);
    ZKUT::DropRef(m_mappingData);
    m_system = nullptr;
}

// Only stores the mode; the kit state follows at the next UpdateFromPose. Mode 0 holds an instance
// in kInvalidate, any other value lets it advance toward simulation.
void PXCloth::SetMode(zk_uint8 mode) {
    for (zk_uint32 i = 0; i < m_instanceCount; ++i) m_instances[i].mode = mode;
}

// Adds the same action to each existing instance. The cloth keeps no list of actions, so after
// another Create they have to be added again.
void PXCloth::AddAction(hclAction* action) {
    if (action == nullptr) return;
    for (zk_uint32 i = 0; i < m_instanceCount; ++i)
        if (m_instances[i].instance != nullptr) m_instances[i].instance->addAction(action);
}

void PXCloth::RemoveAction(hclAction* action) {
    if (action == nullptr) return;
    for (zk_uint32 i = 0; i < m_instanceCount; ++i)
        if (m_instances[i].instance != nullptr) m_instances[i].instance->removeAction(action);
}

// Reads the set's contents at the time of the call and does not keep the set: collidables put into
// it later do not reach the instances until this is called again.
void PXCloth::AddCollidables(PXClothCollidableSet* set) {
    if (set == nullptr) return;
    for (zk_uint32 i = 0; i < m_instanceCount; ++i) {
        hclClothInstance* instance = m_instances[i].instance;
        if (instance == nullptr) continue;
        for (zk_uint32 c = 0; c < set->GetCollidableCount(); ++c)
            if (hclCollidable* collidable = set->GetCollidable(c)) instance->addCollidable(collidable);
    }
}

// Walks what the set holds now, so it must still contain the collidables that were added; one
// taken out of the set in between stays on the instances.
void PXCloth::RemoveCollidables(PXClothCollidableSet* set) {
    if (set == nullptr) return;
    for (zk_uint32 i = 0; i < m_instanceCount; ++i) {
        hclClothInstance* instance = m_instances[i].instance;
        if (instance == nullptr) continue;
        for (zk_uint32 c = 0; c < set->GetCollidableCount(); ++c)
            if (hclCollidable* collidable = set->GetCollidable(c)) instance->removeCollidable(collidable);
    }
}

// Stores the transform that UpdateFromPose and WritePose use. After Create with A, SetTransform(B,
// false) still teleports from A to B; a following SetTransform(C, false) only stores C.
void PXCloth::SetTransform(const Matrix44& m, bool teleport) {
    using namespace PXClothDetail;
    if (m_transformPending || teleport) {
        // The old transform is the start of the teleport, so m_transform may be overwritten only
        // after this block.
        const hkMatrix4 from = ToKit(m_transform);
        const hkMatrix4 to = ToKit(m);
        for (zk_uint32 i = 0; i < m_instanceCount; ++i)
            if (m_instances[i].instance != nullptr) m_instances[i].instance->teleport(from, to, false);
        m_transformPending = false;
    }
    m_transform = m;
    // Records the caller's flag alone; a teleport made only because the transform was pending is
    // not noted here.
    m_teleport = teleport;
}

// First writes the bones into the transform sets, then advances each entry by one state. Call it
// after the frame's SetTransform, since the bones are placed with m_transform.
void PXCloth::UpdateFromPose(zk_float32 dt, ModelBonePose& pose) {
    using namespace PXClothDetail;
    (void)dt;
    const zk_uint32 boneCount = pose.GetBoneCount();
    for (zk_uint32 k = 0; k < m_boneMappingCount; ++k) {
        const BoneMapping& mapping = m_boneMappings[k];
        if (mapping.mapper == nullptr || mapping.set == nullptr) continue;
        pose.Resolve(-1);
        const BoneTransform* model = pose.GetModelTransforms();
        if (model == nullptr) continue;
        hkMatrix4* transforms = mapping.set->getTransforms();
        for (zk_int32 j = 0; j < mapping.set->getNumTransforms(); ++j) {
            const zk_int32 b = mapping.mapper->GetModelBone(static_cast<zk_uint32>(j));
            // A transform without a model bone, or with one this pose does not have, keeps its
            // previous value, at first the reference pose set by CreateInstance.
            if (b < 0 || static_cast<zk_uint32>(b) >= boneCount) continue;
            // Works on a copy, so normalizing the rotation leaves the owner's pose unchanged.
            BoneTransform bone = model[b];
            bone.rotation = BoneTransformMath::QuatNormalizeOrIdentity(bone.rotation);
            const Matrix44 local = MatrixOf(bone);
            // Carries the bone from model space into the space the cloth is simulated in. With a
            // transform that only moves by (10, 0, 0), a bone at (0, 1, 0) arrives at (10, 1, 0).
            transforms[j] = ToKit(local.Multiply(&m_transform));
        }
        mapping.set->transformsChanged();
    }

    if (m_clothData == nullptr || m_clothData->GetStateTable() == nullptr) return;
    for (zk_uint32 i = 0; i < m_instanceCount; ++i) {
        InstanceEntry& entry = m_instances[i];
        // With a mode other than 0, an entry in kInvalidate goes to kAnimToSim0, kAnimToSim1 and
        // kSimulate in three calls and then stays there. Mode 0 sends it back to kInvalidate at
        // once, so the next start runs through the whole sequence again.
        zk_uint8 next = kInvalidate;
        if (entry.mode != 0) {
            switch (entry.state) {
                case kInvalidate:
                case kAnimate: next = kAnimToSim0; break;
                case kAnimToSim0: next = kAnimToSim1; break;
                default: next = kSimulate; break;
            }
        }
        if (entry.instance != nullptr && i < m_clothData->GetStateTableCount()) {
            const zk_int32 kitState = m_clothData->GetStateTable()[i].states[next];
            // A kit state of -1 means the set-up has none for this step: the instance keeps its
            // current state while the entry still moves on. Setting the state it already has is
            // avoided too.
            if (kitState != -1 && kitState != entry.instance->getCurrentState()) entry.instance->setState(kitState);
        }
        entry.state = next;
    }
}

// The way back from UpdateFromPose: takes each mapped output transform out of the cloth's space
// and splits it into translation, rotation and scale. Without a bone deform operator in the cloth
// data the pose is left untouched.
void PXCloth::WritePose(zk_float32 dt, ModelBonePose& pose) {
    using namespace PXClothDetail;
    (void)dt;
    if (m_clothData == nullptr || !m_clothData->HasBoneDeformOperator()) return;
    // Undoes the multiplication in UpdateFromPose, so m_transform must still be the one the bones
    // were placed with.
    const Matrix44 inverse = Matrix44::Inverse(&m_transform);
    const zk_uint32 boneCount = pose.GetBoneCount();
    for (zk_uint32 k = 0; k < m_boneMappingCount; ++k) {
        const BoneMapping& mapping = m_boneMappings[k];
        if (mapping.mapper == nullptr || mapping.set == nullptr) continue;
        pose.Resolve(-1);
        // The model transforms are about to be overwritten, so the local ones no longer match them
        // and are marked stale.
        pose.MarkAll(0, ModelBonePose::kLocalStale);
        BoneTransform* model = pose.GetModelTransforms();
        if (model == nullptr) continue;
        const hkMatrix4* transforms = mapping.set->getOutputTransforms();
        for (zk_int32 j = 0; j < mapping.set->getNumTransforms(); ++j) {
            const zk_int32 b = mapping.mapper->GetModelBone(static_cast<zk_uint32>(j));
            if (b < 0 || static_cast<zk_uint32>(b) >= boneCount) continue;
            const Matrix44 m = FromKit(transforms[j]).Multiply(&inverse);
            const zk_float32 sx = Length3(m.row[0]);
            const zk_float32 sy = Length3(m.row[1]);
            const zk_float32 sz = Length3(m.row[2]);
            Matrix44 axes = m;
            const zk_float32 scale[3] = {sx, sy, sz};
            for (int r = 0; r < 3; ++r) {
                // Divides the scale out so that only the rotation is left: a row (0, 2, 0) has
                // length 2 and becomes (0, 1, 0). A row of length 0 becomes a zero row instead of
                // dividing by zero.
                const zk_float32 inv = scale[r] > 0.0f ? 1.0f / scale[r] : 0.0f;
                axes.row[r] = Vector4{m.row[r].x * inv, m.row[r].y * inv, m.row[r].z * inv, 0.0f};
            }
            // The quaternion needs the axes alone; the translation is taken from m below.
            axes.row[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
            Vector4 rotation;
            Matrix44::ToUnitQuaternion(&rotation, &axes);
            BoneTransform& bone = model[b];
            bone.translation = Vector4{m.row[3].x, m.row[3].y, m.row[3].z, 1.0f};
            bone.rotation = BoneTransformMath::QuatNormalizeOrIdentity(rotation);
            bone.scale = Vector4{sx, sy, sz, 0.0f};
        }
    }
}

// The total over the existing instances; GetSimulatedCloth accepts indices from 0 up to one less
// than this.
zk_uint32 PXCloth::GetSimulatedClothCount() const {
    zk_uint32 count = 0;
    for (zk_uint32 i = 0; i < m_instanceCount; ++i)
        if (m_instances[i].instance != nullptr)
            count += static_cast<zk_uint32>(m_instances[i].instance->getNumSimClothInstances());
    return count;
}

// Treats the simulated cloths of the instances as one list. With instances holding 2 and 3 cloths,
// index 3 passes the first, becomes 1 and picks the second cloth of the second instance. Index 5
// runs off the end and returns false, with out left at its defaults.
bool PXCloth::GetSimulatedCloth(zk_uint32 index, PXClothSimulatedCloth& out) const {
    out = PXClothSimulatedCloth();
    for (zk_uint32 i = 0; i < m_instanceCount; ++i) {
        const hclClothInstance* instance = m_instances[i].instance;
        if (instance == nullptr) continue;
        const zk_uint32 here = static_cast<zk_uint32>(instance->getNumSimClothInstances());
        if (index >= here) {
            index -= here;
            continue;
        }
        const hclSimClothInstance* cloth = instance->getSimClothInstance(static_cast<zk_int32>(index));
        out.box = cloth->getAabb();
        out.vertexCount = static_cast<zk_uint32>(cloth->getNumParticles());
        out.positions = cloth->getPositions();
        out.normals = cloth->getNormals();
        return true;
    }
    return false;
}

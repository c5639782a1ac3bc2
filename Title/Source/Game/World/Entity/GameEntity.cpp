/*
 * Ties components to the entity that owns them and to the group table that steps them. An entity
 * chains its components in a singly linked list, and each component embeds the node that links it
 * into a group, so neither structure allocates. A run walks a group's nodes and calls Update,
 * directly or through task items that take the frame record from a thread-local pointer. Both
 * teardown paths here take the node out of its group before freeing the component, or the group
 * would lead into freed memory.
 */
#include "Title/Source/Game/World/Entity/GameEntity.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Framework/Source/Draw/System/MtTaskList.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"
#include "Title/Source/Game/World/GameFrameRecord.h"

namespace GameEntityDetail {

// The update argument of the parallel run the thread is taking part in, written by the run's
// thread event handler before the thread takes its first item.
thread_local const GameFrameRecord* t_updateArgument = nullptr;

// Hands the run's update argument to every thread that takes part.
class WorkerThreadEventHandler : public MtTaskWorkerThreadEventHandler {
public:
    explicit WorkerThreadEventHandler(const GameFrameRecord* argument) : m_argument(argument) {}
    void OnThreadBegin(MtTaskContext*) override { t_updateArgument = m_argument; }
    void OnThreadEnd(MtTaskContext*) override {}

private:
    const GameFrameRecord* m_argument;
};

template <class T>
void DestroyOnOwningHeap(T* object) {
    // The cast yields the start of the complete object, which can differ from the T pointer when T
    // is a base at an offset. It needs the live object, so it comes before the destruction.
    void* block = dynamic_cast<void*>(object);
    ZKKR::DeleteObject(object, ZKKR::GetAllocatorOf(block));
}

}  // namespace GameEntityDetail

// --- GameObject ---

GameObject::~GameObject() = default;

bool GameObject::ReleaseReference(GameObject* object) {
    if (object == nullptr) return false;
    // The caller must hold a counted reference: 2 becomes 1 and the object stays, 1 becomes 0 and
    // it goes. A new object starts at 0, so it needs AddReference before its first release.
    if (--object->m_referenceCount != 0) return false;
    // Runs while the object is still whole; from the base destructor the call would no longer
    // reach a derived class's override.
    object->Finalize();
    GameEntityDetail::DestroyOnOwningHeap(object);
    return true;
}

// --- GameEntityUpdateGroups ---

GameEntityUpdateGroups::GameEntityUpdateGroups(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {
    for (GameEntityUpdateLink& head : m_groups) {
        head.MakeEmpty();
        head.component = nullptr;
    }
}

// The lists hold no memory; components still registered are left linked to heads that go away,
// so owners unregister (or destroy) their entities first.
GameEntityUpdateGroups::~GameEntityUpdateGroups() = default;

void GameEntityUpdateGroups::Register(zk_int32 group, GameEntityComponent* component) {
    if (component == nullptr || group < 0 || group >= kGroupCount) return;
    GameEntityUpdateLink* link = &component->m_groupLink;
    GameEntityUpdateLink* head = &m_groups[group];
    // The node must be in no list on entry. Its own pointers are set first, and the old first node
    // is reached through head->next before that pointer is overwritten.
    link->next = head->next;
    link->previous = head;
    head->next->previous = link;
    head->next = link;
}

void GameEntityUpdateGroups::Unregister(GameEntityComponent* component) {
    if (component == nullptr) return;
    GameEntityUpdateLink* link = &component->m_groupLink;
    link->previous->next = link->next;
    link->next->previous = link->previous;
    // Pointing the node at itself makes IsLinked false and a second Unregister harmless, since it
    // would then only rewrite its own pointers.
    link->MakeEmpty();
}

zk_int32 GameEntityUpdateGroups::CountRegistered(zk_int32 group) const {
    if (group < 0 || group >= kGroupCount) return 0;
    zk_int32 count = 0;
    const GameEntityUpdateLink* head = &m_groups[group];
    for (const GameEntityUpdateLink* link = head->next; link != head; link = link->next) ++count;
    return count;
}

void GameEntityUpdateGroups::RunSerial(const GameFrameRecord* argument, zk_int32 first, zk_int32 count) {
    // Numbers outside the table are skipped one by one: first 30 with count 4 runs groups 30 and
    // 31.
    for (zk_int32 group = first; group < first + count; ++group) {
        if (group < 0 || group >= kGroupCount) continue;
        m_currentGroup = group;
        GameEntityUpdateLink* head = &m_groups[group];
        // Oldest registration first: registration inserts at the head, so walk from the tail.
        GameEntityUpdateLink* link = head->previous;
        // Registering A, B, C leaves head, C, B, A, so the walk from head->previous steps A, B, C.
        // The head marks the end, and an empty group ends at once because its head points to
        // itself.
        while (link != head) {
            GameEntityComponent* component = link->component;
            // Taken before Update, because leaving the group points the node at itself and joining
            // another gives it that group's neighbours; the walk could then not get back to this
            // head.
            GameEntityUpdateLink* before = link->previous;
            component->Update(argument);
            // A component that stopped its own update (or moved to another group) no longer
            // leads anywhere in this list: go on from where it stood.
            const bool stayed = link->IsLinked() && component->m_updateGroup == group;
            link = stayed ? link->previous : before;
        }
    }
    m_currentGroup = -1;
}

void GameEntityUpdateGroups::RunParallel(MtTaskWorkerPool* pool, const GameFrameRecord* argument, zk_int32 first,
                                         zk_int32 count, zk_int32 maxWorkers) {
    MtTaskList list;
    // Without a list buffer every component still steps, on this thread.
    if (!list.Init(GetTempHeapAllocator(), kTaskListBytes)) {
        RunSerial(argument, first, count);
        return;
    }
    GameEntityDetail::WorkerThreadEventHandler handler(argument);
    typedef TMtTaskItem<GameEntityComponent> Task;
    for (zk_int32 group = first; group < first + count; ++group) {
        if (group < 0 || group >= kGroupCount) continue;
        m_currentGroup = group;
        GameEntityUpdateLink* head = &m_groups[group];
        // Starting at the head means nothing is left over, so the last loop does nothing. If A to
        // E are registered and the list fills at D, this becomes D, and D and E are stepped
        // directly afterwards.
        GameEntityUpdateLink* overflow = head;
        for (GameEntityUpdateLink* link = head->previous; link != head; link = link->previous) {
            Task* task = list.NewItem<Task>(link->component, &GameEntityComponent::RunUpdateTask);
            if (task != nullptr && list.Append(task, 0)) continue;
            // Ends the item's life by hand without freeing its memory, as a delete would.
            if (task != nullptr) task->~Task();
            // The list is full: this component and every younger one run after the list.
            overflow = link;
            break;
        }
        bool ran = false;
        if (pool != nullptr) ran = pool->Execute(&list, &handler, maxWorkers, true);
        // Covers both a null pool and a pool that did not run the list. The handler is needed here
        // too, since it sets the thread-local argument that RunUpdateTask reads.
        if (!ran) MtTaskWorkerPool::ExecuteOnCallingThread(&list, &handler);
        for (GameEntityUpdateLink* link = overflow; link != head; link = link->previous) link->component->Update(argument);
    }
    m_currentGroup = -1;
    list.Release();
}

// --- GameEntityComponent ---

GameEntityComponent::GameEntityComponent(zk_int32 updateGroup) : m_updateGroup(updateGroup) {
    // A self-linked node counts as unregistered, so Unregister is harmless even if the component
    // never joined a group.
    m_groupLink.MakeEmpty();
    m_groupLink.component = this;
}

GameEntityComponent::~GameEntityComponent() = default;

ZKRF::ZKRuntimeClass* GameEntityComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GameEntityComponent>();
}

// The task is built from just a component and this method, so the frame record has to come from
// the running thread.
void GameEntityComponent::RunUpdateTask(MtTaskContext*) { Update(GameEntityDetail::t_updateArgument); }

zk_int32 GameEntityComponent::SetUpdateGroup(zk_int32 group) {
    if (group == m_updateGroup) return 0;
    GameEntity* owner = m_owner;
    // Must come before m_updateGroup changes: going from 3 to -1, UnregisterComponentFromGroup
    // would otherwise see -1, return early and leave the node in group 3.
    if (owner != nullptr) owner->UnregisterComponentFromGroup(this);
    m_updateGroup = group;
    if (owner != nullptr) owner->RegisterComponentInGroup(this);
    return 0;
}

bool GameEntityComponent::IsKindOf(const ZKRF::ZKRuntimeClass* cls) const {
    return ZKRF::IsInChain(GetRuntimeClass(), cls);
}

// --- GameEntity ---

GameEntity::GameEntity(GameEntityUpdateGroups* groups) : m_updateGroups(groups) {}

GameEntity::~GameEntity() {
    while (GameEntityComponent* component = m_firstComponent) {
        m_firstComponent = component->m_next;
        // Reaches into the group table, so the table must outlive its entities.
        UnregisterComponentFromGroup(component);
        component->m_next = nullptr;
        component->m_owner = nullptr;
        GameEntityDetail::DestroyOnOwningHeap(component);
    }
}

ZKRF::ZKRuntimeClass* GameEntity::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GameEntity>(); }

bool GameEntity::IsKindOf(const ZKRF::ZKRuntimeClass* cls) const { return ZKRF::IsInChain(GetRuntimeClass(), cls); }

void GameEntity::AddComponent(GameEntityComponent* component) {
    if (component == nullptr) return;
    component->m_owner = this;
    // Walking the address of each link lets an empty list and a filled one share the same append.
    // The component's m_next must already be null, because it is not cleared here.
    GameEntityComponent** tail = &m_firstComponent;
    while (*tail != nullptr) tail = &(*tail)->m_next;
    *tail = component;
    RegisterComponentInGroup(component);
    // Called last, so the hook finds the owner, the list and the group already set.
    component->OnAttached();
}

void GameEntity::AddComponents(GameEntityComponent* const* components, zk_int32 count) {
    if (components == nullptr) return;
    for (zk_int32 i = 0; i < count; ++i) AddComponent(components[i]);
}

void GameEntity::RemoveComponent(GameEntityComponent* component, bool deleteComponent) {
    if (component == nullptr) return;
    // Called first, while the component can still reach its owner and its siblings.
    component->OnDetach();
    GameEntityComponent** at = &m_firstComponent;
    while (*at != nullptr && *at != component) at = &(*at)->m_next;
    // A component that is not in this list is left as it is, and is not destroyed even when
    // deleteComponent is set.
    if (*at == nullptr) return;
    *at = component->m_next;
    component->m_next = nullptr;
    UnregisterComponentFromGroup(component);
    component->m_owner = nullptr;
    if (deleteComponent) GameEntityDetail::DestroyOnOwningHeap(component);
}

GameEntityComponent* GameEntity::FindComponent(const ZKRF::ZKRuntimeClass* cls) const {
    for (GameEntityComponent* component = m_firstComponent; component != nullptr; component = component->m_next)
        if (component->IsKindOf(cls)) return component;
    return nullptr;
}

void GameEntity::CollectComponents(const ZKRF::ZKRuntimeClass* cls, ZKUT::PODVectorBase* out) const {
    if (out == nullptr) return;
    // The base vector is untyped, so sizes are given in bytes: 16 pointers of 8 bytes make 128.
    out->Reserve(16 * sizeof(GameEntityComponent*));
    for (GameEntityComponent* component = m_firstComponent; component != nullptr; component = component->m_next) {
        if (!component->IsKindOf(cls)) continue;
        void* slot = out->Append(sizeof(GameEntityComponent*));
        *static_cast<GameEntityComponent**>(slot) = component;
    }
}

void GameEntity::RegisterComponentInGroup(GameEntityComponent* component) {
    if (m_updateGroups == nullptr || component == nullptr || component->m_updateGroup < 0) return;
    m_updateGroups->Register(component->m_updateGroup, component);
}

void GameEntity::UnregisterComponentFromGroup(GameEntityComponent* component) {
    // The same tests as on registering, so what was skipped there is skipped here. A group of 32
    // or more passes both, but Register turns it away and the node stays self-linked.
    if (m_updateGroups == nullptr || component == nullptr || component->m_updateGroup < 0) return;
    m_updateGroups->Unregister(component);
}

// --- Component interfaces ---

ZKRF::ZKRuntimeClass* GameEntityDamageInterface::GetRuntimeClass() const {
    // Each interface reports its own class, so that FindComponent can find it by that class;
    // without the override, a search for the interface would see only the base component class.
    return ZKRF::GetRuntimeClassOf<GameEntityDamageInterface>();
}
ZKRF::ZKRuntimeClass* GameEntityCollideNotifyInterface::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GameEntityCollideNotifyInterface>();
}
ZKRF::ZKRuntimeClass* GameEntitySupportNotifyInterface::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GameEntitySupportNotifyInterface>();
}
ZKRF::ZKRuntimeClass* GameEntityHitNotifyInterface::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GameEntityHitNotifyInterface>();
}
ZKRF::ZKRuntimeClass* GameEntityPhantomEventNotifyInterface::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GameEntityPhantomEventNotifyInterface>();
}

GameEntity* GetPlaceholderGameEntity() {
    // In static storage, so building it takes no heap; never destroyed, since readers may still
    // hold it while other statics go away at exit. The world's registration builds it at start-up.
    alignas(GameEntity) static unsigned char s_storage[sizeof(GameEntity)];
    // The static is a pointer, so no destructor is run for the entity at exit, and its initialiser
    // runs once even if several threads make the first call.
    static GameEntity* s_placeholder = new (s_storage) GameEntity(nullptr);
    return s_placeholder;
}

// Game objects, entities and their components. Every object of the game world is a GameObject;
// every object that takes part in the simulation is a GameEntity, which owns a singly linked list
// of GameEntityComponent objects. Components carry the behaviour and are stepped once per frame
// by number through the GameEntityUpdateGroups table, serially on the main thread or in parallel
// on the task workers. Kind tests walk runtime classes (never language casts), so an entity's
// kind is known without compiler type information.
//
// Threads: main thread only, except inside GameEntityUpdateGroups::RunParallel, where the
// components of the group being run step concurrently on the workers and the calling thread.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Title/Source/Game/World/Entity/GameUpdateGroups.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKUT {
class PODVectorBase;
}

class MtTaskWorkerPool;
class TargetCtrl;
class ModelDummyPolyCollector;
class GameEntity;
class GameEntityComponent;
struct GameFrameRecord;
struct MtTaskContext;
struct HitDamageInfo;
struct HitDamageResult;
struct DummyPolyMatrixQuery;

// A game object with a reference count (0 after construction). Holders that keep an object
// beyond a call add a reference; the holder that drops the last one calls Finalize, destroys the
// object and frees it to the heap that owns its address (ReleaseReference).
class GameObject {
public:
    GameObject() = default;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    virtual ~GameObject();
    // Called once when the object leaves the world, before its destruction.
    virtual void PreDestroy() {}
    // Releases the object's parts (its components for entities).
    virtual void Finalize() {}

    zk_int32 GetReferenceCount() const { return m_referenceCount; }
    void AddReference() { ++m_referenceCount; }
    // Drops one reference of a counted object. On the last one (1 -> 0) the object is finalised,
    // destroyed and freed to the heap that owns its address; answers true then. Null: false.
    static bool ReleaseReference(GameObject* object);

private:
    zk_int32 m_referenceCount = 0;
};

// What OnCollideCharacter receives: the contact position and the other character's entity.
struct GameEntityCollideRecord {
    Vector4 position;
    GameEntity* other;
};

// A circular doubly linked list node of an update group; a list head has no component.
struct GameEntityUpdateLink {
    GameEntityUpdateLink* next;
    GameEntityUpdateLink* previous;
    GameEntityComponent* component;

    void MakeEmpty() {
        next = this;
        previous = this;
    }
    bool IsLinked() const { return next != this; }
};

// The 32 per-frame update groups of the components of every entity built with the table. Lists
// are intrusive: registering, unregistering and moving a component cost O(1) and no memory.
class GameEntityUpdateGroups : public ZKUT::ZKNonCopyable {
public:
    static constexpr zk_int32 kGroupCount = 32;
    // The parallel run's task list buffer, taken from the calling thread's temporary heap.
    static constexpr zk_uint32 kTaskListBytes = 0x10000;
    static constexpr zk_int32 kTemporaryHeapId = 14;

    explicit GameEntityUpdateGroups(ZKKR::ZKAllocator* allocator);
    ~GameEntityUpdateGroups();

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    // The group being run, -1 outside a run.
    zk_int32 GetCurrentGroup() const { return m_currentGroup; }

    // Inserts the component at the head of the group's list (it is stepped after every component
    // registered before it). A group outside 0..31 registers nothing.
    void Register(zk_int32 group, GameEntityComponent* component);
    // Unlinks the component from whatever list holds it.
    void Unregister(GameEntityComponent* component);

    // Steps groups first .. first+count-1 on the calling thread, oldest registration first.
    void RunSerial(const GameFrameRecord* argument, zk_int32 first, zk_int32 count);
    // One named group, or the named groups first to last in order.
    void RunSerial(const GameFrameRecord* argument, GameUpdateGroup group) {
        RunSerial(argument, static_cast<zk_int32>(group), 1);
    }
    void RunSerial(const GameFrameRecord* argument, GameUpdateGroup first, GameUpdateGroup last) {
        RunSerial(argument, static_cast<zk_int32>(first),
                  static_cast<zk_int32>(last) - static_cast<zk_int32>(first) + 1);
    }
    // Steps the groups through a task list: on the pool (up to maxWorkers workers, the calling
    // thread taking part) or, with no pool, on the calling thread. Components that do not fit
    // the list's buffer are stepped on the calling thread after the list has run.
    void RunParallel(MtTaskWorkerPool* pool, const GameFrameRecord* argument, zk_int32 first, zk_int32 count,
                     zk_int32 maxWorkers);
    void RunParallel(MtTaskWorkerPool* pool, const GameFrameRecord* argument, GameUpdateGroup group,
                     zk_int32 maxWorkers) {
        RunParallel(pool, argument, static_cast<zk_int32>(group), 1, maxWorkers);
    }

    // Components registered in the group (O(n)); 0 for a group outside 0..31.
    zk_int32 CountRegistered(zk_int32 group) const;

private:
    ZKKR::ZKAllocator* m_allocator;
    GameEntityUpdateLink m_groups[kGroupCount];
    zk_int32 m_currentGroup = -1;
};

// A component of an entity. Owners attach every component, then Initialize each in list order;
// before detaching they Finalize each in reverse order. Finalize must be harmless when
// Initialize has not run or failed.
class GameEntityComponent {
public:
    explicit GameEntityComponent(zk_int32 updateGroup = -1);
    GameEntityComponent(const GameEntityComponent&) = delete;
    GameEntityComponent& operator=(const GameEntityComponent&) = delete;

    virtual ZKRF::ZKRuntimeClass* GetRuntimeClass() const;
    virtual ~GameEntityComponent();
    virtual bool Initialize() { return true; }
    virtual void Finalize() {}
    virtual void OnAttached() {}
    virtual void OnDetach() {}
    virtual void Update(const GameFrameRecord* frame) { (void)frame; }

    // Moves the component to another group (-1: no longer stepped). An attached component leaves
    // its old group and joins the new one from the group's next run. Answers 0.
    zk_int32 SetUpdateGroup(zk_int32 group);
    zk_int32 GetUpdateGroup() const { return m_updateGroup; }
    GameEntity* GetOwner() const { return m_owner; }
    GameEntityComponent* GetNext() const { return m_next; }
    bool IsInUpdateGroup() const { return m_groupLink.IsLinked(); }

    // True when the component's runtime class is cls or derives from it.
    bool IsKindOf(const ZKRF::ZKRuntimeClass* cls) const;

private:
    friend class GameEntity;
    friend class GameEntityUpdateGroups;

    // A parallel run's task: Update with the argument the running thread was given.
    void RunUpdateTask(MtTaskContext* context);

    GameEntity* m_owner = nullptr;
    GameEntityComponent* m_next = nullptr;
    zk_int32 m_updateGroup;
    GameEntityUpdateLink m_groupLink;
};

class GameEntity : public GameObject {
public:
    // groups may be null: then no component of the entity is ever stepped.
    explicit GameEntity(GameEntityUpdateGroups* groups = nullptr);
    // Releases the components still attached, from the head: each leaves its group and is
    // destroyed and freed to its heap, without OnDetach or Finalize.
    ~GameEntity() override;
    void PreDestroy() override {}
    void Finalize() override {}
    virtual ZKRF::ZKRuntimeClass* GetRuntimeClass() const;
    // A character touched this entity; characters hand it to their action control.
    virtual void OnCollideCharacter(const GameEntityCollideRecord* record) { (void)record; }
    // Called on the entity that is hit.
    virtual void ReceiveHit(HitDamageResult* result, const HitDamageInfo* info) {
        (void)result;
        (void)info;
    }
    // Called on the attacker after the hit was received; answers whether the hit applied.
    virtual bool ApplyHit(const HitDamageInfo* info, GameEntity* target, HitDamageResult* result) {
        (void)info;
        (void)target;
        (void)result;
        return true;
    }
    // Looks an action record up (map entities in their map data, characters in their action
    // control); null in the base.
    virtual void* QueryAction(const void* record) {
        (void)record;
        return nullptr;
    }
    // The attachment point of a dummy polygon on the entity's model; nothing in the base.
    virtual void GetDummyPolyInfo(zk_int32 id, DummyPolyMatrixQuery* out) {
        (void)id;
        (void)out;
    }
    // Hands every dummy polygon of the id on the entity's model to the collector, in world space;
    // nothing in the base.
    virtual void CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) {
        (void)id;
        (void)collector;
    }

    GameEntityUpdateGroups* GetUpdateGroups() const { return m_updateGroups; }
    GameEntityComponent* GetFirstComponent() const { return m_firstComponent; }

    // Appends the component, registers it in its group (table present, group 0 or more) and
    // calls its OnAttached.
    void AddComponent(GameEntityComponent* component);
    // AddComponent for each element in order; nothing for a null array.
    void AddComponents(GameEntityComponent* const* components, zk_int32 count);
    // Calls OnDetach, then, when the component is in this entity's list, unlinks it, takes it out
    // of its group and clears its owner; with deleteComponent it is destroyed and freed to its
    // heap. Null: nothing.
    void RemoveComponent(GameEntityComponent* component, bool deleteComponent);
    // The first component whose class is cls or derives from it; null when none.
    GameEntityComponent* FindComponent(const ZKRF::ZKRuntimeClass* cls) const;
    template <class T>
    T* FindComponent() const {
        return static_cast<T*>(FindComponent(ZKRF::GetRuntimeClassOf<T>()));
    }
    // Reserves room for 16 pointers in out (a vector of GameEntityComponent*) and appends every
    // component of that class, in list order.
    void CollectComponents(const ZKRF::ZKRuntimeClass* cls, ZKUT::PODVectorBase* out) const;
    void RegisterComponentInGroup(GameEntityComponent* component);
    void UnregisterComponentFromGroup(GameEntityComponent* component);

    // True when the entity's runtime class is cls or derives from it.
    bool IsKindOf(const ZKRF::ZKRuntimeClass* cls) const;
    template <class T>
    bool IsKindOf() const {
        return IsKindOf(ZKRF::GetRuntimeClassOf<T>());
    }

private:
    GameEntityUpdateGroups* m_updateGroups;
    GameEntityComponent* m_firstComponent = nullptr;
};

// The entity itself when its class is T or derives from it; null otherwise and for null.
template <class T>
T* CastGameEntity(GameEntity* entity) {
    return entity != nullptr && entity->IsKindOf<T>() ? static_cast<T*>(entity) : nullptr;
}

// Damage reception: the attack-hit dispatch calls OnDamage of the first such component of the
// hit entity, after GameEntity::ReceiveHit.
class GameEntityDamageInterface : public GameEntityComponent {
public:
    explicit GameEntityDamageInterface(zk_int32 updateGroup = -1) : GameEntityComponent(updateGroup) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    virtual void OnDamage(HitDamageResult* result, const HitDamageInfo* info) {
        (void)result;
        (void)info;
    }
};

// Contact with a character: the character physics calls every such component of the touched
// entity with A the touched entity and B the character. The points are zero when the caller has
// none; value is 0 from the character code.
class GameEntityCollideNotifyInterface : public GameEntityComponent {
public:
    explicit GameEntityCollideNotifyInterface(zk_int32 updateGroup = -1) : GameEntityComponent(updateGroup) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    virtual void OnCollide(GameEntity* entityA, GameEntity* entityB, const Vector4* position, const Vector4* normal,
                           const Vector4* pointA, const Vector4* pointB, zk_int32 value) = 0;
};

// A character starts or stops standing on the entity.
class GameEntitySupportNotifyInterface : public GameEntityComponent {
public:
    explicit GameEntitySupportNotifyInterface(zk_int32 updateGroup = -1) : GameEntityComponent(updateGroup) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    virtual void OnSupportBegin(GameEntity* supported) { (void)supported; }
    virtual void OnSupportEnd(GameEntity* supported) { (void)supported; }
};

// Registered names only: nothing implements them and no component answers a test for them.
class GameEntityHitNotifyInterface : public GameEntityComponent {
public:
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
};
class GameEntityPhantomEventNotifyInterface : public GameEntityComponent {
public:
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
};

// The world matrix of an entity: a character's own, a map entity's, a bullet's body, a bullet
// emitter's or enemy generator's placement; the identity for any other entity and for null.
// Returns out.
Matrix44* GetEntityWorldMatrix(Matrix44* out, const GameEntity* entity);
// The entity's target control: a character's first target control (null when it has none), an
// enemy generator's, a map entity's through its target component, a bullet's; null otherwise.
TargetCtrl* GetEntityTargetCtrl(const GameEntity* entity);

// A reaction control for contacts: tells its owner when another character touched it.
class ChrCollideReactionCtrl : public ZKUT::ZKNonCopyable {
public:
    explicit ChrCollideReactionCtrl(ZKKR::ZKAllocator* allocator);
    ~ChrCollideReactionCtrl();

    // Drops a previous owner, then attaches to entity; answers true.
    bool SetOwner(GameEntity* entity);
    // Detaches when attached.
    void Reset();
    // Works out the other entity from the owner's side of the contact; when it is a character,
    // calls the owner's OnCollideCharacter with the contact position and that character.
    void OnCollide(GameEntity* entityA, GameEntity* entityB, const Vector4* position, const Vector4* normal,
                   const Vector4* pointA, const Vector4* pointB);

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    bool IsAttached() const { return m_attached; }
    GameEntity* GetOwner() const { return m_owner; }

private:
    ZKKR::ZKAllocator* m_allocator;
    bool m_attached = false;
    GameEntity* m_owner = nullptr;
};

// Hands every contact of its entity to a reaction control.
class ChrCollideNotifyComponent : public GameEntityCollideNotifyInterface {
public:
    explicit ChrCollideNotifyComponent(ChrCollideReactionCtrl* reaction)
        : GameEntityCollideNotifyInterface(-1), m_reaction(reaction) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    void OnCollide(GameEntity* entityA, GameEntity* entityB, const Vector4* position, const Vector4* normal,
                   const Vector4* pointA, const Vector4* pointB, zk_int32 value) override;
    ChrCollideReactionCtrl* GetReaction() const { return m_reaction; }

private:
    ChrCollideReactionCtrl* m_reaction;
};

// An empty entity with no owner and no components, standing in where an enemy generator or a
// target control has no entity of its own. Built by the world's registration (or on first use),
// takes no heap memory and is never destroyed.
GameEntity* GetPlaceholderGameEntity();

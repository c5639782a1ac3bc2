// The part of a character's motion control that knows the character's kind: it owns the motion
// sub-components that turn the character's records into its network's control parameters and
// requests, binds them in parallel on the task workers, steps them before every network update,
// owns the node-state controller that refreshes the motion state record after it, and turns the
// network's root motion and the character's latched requests into the character's new world
// matrix. The base kind has no sub-components and a plain node-state controller; the player, enemy
// and boss kinds derive, supply their members and call InitialiseComponents after Initialise.
//
// Everything it creates lives on the allocator it was created on. Initialise, Finalise,
// DestroyComponents and ComputeRootTransform run on the main thread; UpdateComponents and
// UpdateNodeStates on the worker that runs the character's animation task, touching only this
// character. The parallel binding's tasks share nothing but the success flag.
#pragma once

#include <atomic>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace ZKKR {
class ZKAllocator;
}
class CharacterCtrl;
class ChrMorphemeNodeCtrl;
class ChrMotionSubComponent;
class MorphemeMotionCtrl;
struct MtTaskContext;

class ChrMorphemeCtrl {
public:
    // What one binding task is handed: the sub-component, the character and network it binds to,
    // and the success flag the tasks share (set to false by a failing binding, never to true).
    struct INITIALISE_COMPONENT_TASK_INFO {
        ChrMotionSubComponent* component;
        CharacterCtrl* character;
        MorphemeMotionCtrl* motion;
        std::atomic<bool>* success;
    };

    explicit ChrMorphemeCtrl(ZKKR::ZKAllocator* allocator);
    ChrMorphemeCtrl(const ChrMorphemeCtrl&) = delete;
    ChrMorphemeCtrl& operator=(const ChrMorphemeCtrl&) = delete;
    // Finalises as Finalise does, then releases the component array.
    virtual ~ChrMorphemeCtrl();

    // Stores both, creates and binds the node-state controller (false when either fails) and, when
    // the network has no event-track handler yet, installs the character's own (owned by the
    // network's event-track control). The kinds call this first, then InitialiseComponents.
    virtual bool Initialise(CharacterCtrl* character, MorphemeMotionCtrl* motion);
    // Unbinds and destroys the node-state controller; forgets the character and the network.
    virtual void Finalise();
    // The node-state controller of the kind, on the allocator (null when it gives no memory).
    virtual ChrMorphemeNodeCtrl* CreateNodeCtrl(ZKKR::ZKAllocator* allocator);
    // Destroys it and returns its memory to the allocator; null is ignored.
    virtual void DestroyNodeCtrl(ZKKR::ZKAllocator* allocator, ChrMorphemeNodeCtrl* nodeCtrl);
    // Nothing in the base.
    virtual void OnPostUpdate();

    // Takes the sub-components (made on this control's allocator) in list order and binds them
    // all, one task each, on the task workers when there is a pool, else on this thread. False when
    // any binding failed: every task runs to its end all the same, and every member stays in the
    // array for DestroyComponents. False too when the array has no room; the members are then
    // destroyed at once.
    bool InitialiseComponents(ChrMotionSubComponent* const* list, zk_uint32 count);
    // From the last sub-component to the first: unbind, destroy, memory back to the allocator.
    void DestroyComponents();
    // Every sub-component's Update in array order, then the node-state controller's.
    void UpdateComponents(zk_float32 stepTime);
    // The node-state controller's refresh of the motion state record.
    void UpdateNodeStates(zk_float32 stepTime);
    // The character's world matrix after this frame's network update (rows right, up, forward,
    // translation): the network controller's orientation (or the forced orientation) turned about
    // the pivot offset by the frame's root rotation, at the controller's position unless an
    // attachment, a forced position, a movement velocity or an airborne velocity moves it.
    // The identity without a character or network.
    Matrix44 ComputeRootTransform(zk_float32 stepTime) const;
    // Calls OnPostUpdate.
    void PostUpdate() { OnPostUpdate(); }

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    CharacterCtrl* GetCharacter() const { return m_character; }
    MorphemeMotionCtrl* GetMotionCtrl() const { return m_motion; }
    ChrMorphemeNodeCtrl* GetNodeCtrl() const { return m_nodeCtrl; }
    zk_uint32 GetComponentCount() const { return static_cast<zk_uint32>(m_components.size()); }
    ChrMotionSubComponent* GetComponent(zk_uint32 index) const {
        return index < m_components.size() ? m_components[index] : nullptr;
    }

private:
    // The body of one binding task.
    void InitialiseComponent(MtTaskContext* context, INITIALISE_COMPONENT_TASK_INFO* info);

    ZKKR::ZKAllocator* m_allocator;
    CharacterCtrl* m_character = nullptr;
    MorphemeMotionCtrl* m_motion = nullptr;
    ChrMorphemeNodeCtrl* m_nodeCtrl = nullptr;
    ZKUT::PODVector<ChrMotionSubComponent*> m_components;
};

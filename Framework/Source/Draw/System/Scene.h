// The base of the application's scenes: the scene manager calls these hooks once per frame and on
// scene changes. A scene owns objects by 32-bit key (destroyed with it, in key order, through the
// allocator each came from) and passes its messages on to a message handler when it has one.
#pragma once

#include <map>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKDrawDevice;
}
class IDrawContext;

// What a scene passes its messages on to.
class SceneMessageHandler {
public:
    virtual ~SceneMessageHandler() {}
    virtual void HandleMessage(void* message) = 0;
};

// An object a scene owns.
class SceneObject {
public:
    virtual ~SceneObject() {}
};

class Scene {
public:
    explicit Scene(zk_int32 id) : m_id(id) {}
    // Destroys every owned object in key order.
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    virtual void Initialize() {}
    virtual void Update(zk_float32 step) { (void)step; }
    virtual void Draw(IDrawContext* context) { (void)context; }
    virtual void PrepareFrame(ZKGR::ZKDrawDevice* device) { (void)device; }
    virtual void Finalize() {}
    virtual bool IsReady() { return true; }
    virtual void PreInitialize() {}
    // Passes the message to the handler; nothing without one.
    virtual void HandleMessage(void* message);

    zk_int32 GetId() const { return m_id; }
    void SetMessageHandler(SceneMessageHandler* handler) { m_handler = handler; }
    SceneMessageHandler* GetMessageHandler() const { return m_handler; }
    // Takes object (made on allocator, or with plain new for null) under key; false, the object
    // left to the caller, when the key is taken.
    bool AddObject(zk_uint32 key, SceneObject* object, ZKKR::ZKAllocator* allocator);
    SceneObject* FindObject(zk_uint32 key) const;

private:
    struct Owned {
        SceneObject* object;
        ZKKR::ZKAllocator* allocator;
    };
    zk_int32 m_id;
    SceneMessageHandler* m_handler = nullptr;
    std::map<zk_uint32, Owned> m_objects;
};

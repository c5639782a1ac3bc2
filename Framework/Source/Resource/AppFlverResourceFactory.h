// The narrow part of the model resource factory that the resource manager drives: the list of
// texture containers that model loads search for their textures, the world preparation step and
// the cache drop. The factory's model-building side belongs to the model subsystem; until it
// exists this class keeps the list and counts the steps so that callers can be checked.
//
// The factory also keeps the chain of texture factories that model materials ask for the textures
// the factory's own containers lack.
//
// Contract: main thread only. The list holds each container once, in the order added; adding a
// container already listed or removing one that is not listed changes nothing. O(list) per call.
#pragma once

#include "ClassLibrary/Core/Util/PODVector.h"

class TextureContainer;
class MdlTexture;
namespace Flver {
class FlverResourceFactory;
}

// A texture factory of the model texture chain (the character, map and effect texture managers):
// asked in registration order for a texture a material names.
class MdlTextureFactory {
public:
    virtual ~MdlTextureFactory() {}
    // The texture for path (no reference added), or null when this factory does not know it.
    virtual MdlTexture* FindTexture(const zk_wchar* path) = 0;
    MdlTextureFactory* GetNext() const { return m_next; }

private:
    friend class AppFlverResourceFactory;
    friend class Flver::FlverResourceFactory;
    MdlTextureFactory* m_next = nullptr;
};

class AppFlverResourceFactory {
public:
    // The list lives on allocator (the manager's table allocator).
    explicit AppFlverResourceFactory(ZKKR::ZKAllocator* allocator);
    AppFlverResourceFactory(const AppFlverResourceFactory&) = delete;
    AppFlverResourceFactory& operator=(const AppFlverResourceFactory&) = delete;
    ~AppFlverResourceFactory();

    // Loads the factory's shared data (the material binder and its parameters, once the model
    // subsystem reads them).
    void Initialize();
    // Readies the caches for a new world.
    void PrepareWorld();
    void AddTextureContainer(TextureContainer* container);
    void RemoveTextureContainer(TextureContainer* container);
    // Appends factory to the texture chain; one already in the chain is not added again.
    void AddTextureFactory(MdlTextureFactory* factory);
    // Unlinks factory and clears its link; nothing for one not in the chain.
    void RemoveTextureFactory(MdlTextureFactory* factory);
    MdlTextureFactory* GetFirstTextureFactory() const { return m_firstFactory; }
    // The first texture a factory of the chain finds for path, else errorTexture.
    MdlTexture* FindChainTexture(const zk_wchar* path, MdlTexture* errorTexture) const;
    // Forgets the cached model textures; the container list stays.
    void DropCaches();

    bool HasTextureContainer(const TextureContainer* container) const;
    zk_size_t GetTextureContainerCount() const { return m_containers.size(); }
    zk_uint32 GetInitializeCount() const { return m_initializeCount; }
    zk_uint32 GetPrepareWorldCount() const { return m_prepareWorldCount; }
    zk_uint32 GetDropCachesCount() const { return m_dropCachesCount; }

private:
    ZKUT::PODVector<TextureContainer*> m_containers;
    // The chain holds no references.
    MdlTextureFactory* m_firstFactory = nullptr;
    zk_uint32 m_initializeCount;
    zk_uint32 m_prepareWorldCount;
    zk_uint32 m_dropCachesCount;
};

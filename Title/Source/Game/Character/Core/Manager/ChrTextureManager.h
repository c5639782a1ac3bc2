// The character texture registry: the model loader's texture factory for textures of the
// character model folder, and the place where a loaded texture container hands its textures in by
// name. Every material that names a texture file of the same file name, in any folder under the
// prefix and in any case, shares one counted ChrTexture; it draws the error texture until data is
// attached and keeps the first data attached until every attachment is released.
//
// Contract: main thread only; the counts are not atomic. Look-ups walk the texture list.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Draw/System/MdlErrorTexture.h"
#include "Framework/Source/Resource/MdlTextureFactory.h"

namespace Flver {
class FlverResourceFactory;
}
class AppResourceManagerBase;
class ChrTextureManager;
class Texture;

class ChrTexture final : public MdlTexture {
public:
    ChrTexture(ChrTextureManager* owner, ZKKR::ZKAllocator* heap) : MdlTexture(heap), manager(owner) {}
    // Leaves the manager's list, lets go of the data and frees the name.
    ~ChrTexture() override;

    // The attached data, else the model system's error texture (null without a draw system).
    Texture* GetTextureObject() const override;
    zk_int32 GetKind() const override { return 1; }

    // The first attachment's data stays while any attachment is outstanding.
    void AttachData(Texture* texture);
    // An attachment less; the last one lets the data go. Nothing without an attachment.
    void ReleaseData();
    // The name is copied onto the string heap.
    void SetName(const zk_wchar* text);
    const zk_wchar* GetName() const { return name != nullptr ? name : u""; }
    bool HasName() const { return nameSet; }

    ChrTextureManager* manager;
    ChrTexture* next = nullptr;
    ChrTexture* previous = nullptr;
    Texture* data = nullptr;
    zk_int32 dataUses = 0;

private:
    void FreeName();
    zk_wchar* name = nullptr;
    bool nameSet = false;
};

class ChrTextureManager final : public MdlTextureFactory {
public:
    // Only paths under this folder are the registry's; compared with case.
    static constexpr const zk_wchar* kFolderPrefix = u"N:\\MARN2\\data\\Model\\chr";

    explicit ChrTextureManager(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    // Shutdown when it has not run.
    ~ChrTextureManager() override;
    ChrTextureManager(const ChrTextureManager&) = delete;
    ChrTextureManager& operator=(const ChrTextureManager&) = delete;

    // Joins the texture-factory chain of the model loader that resources (null: the game's
    // resource manager) holds; nothing without one. True.
    bool Register(AppResourceManagerBase* resources = nullptr);
    // Every listed texture leaves the list and loses its attachments with their references (one
    // nobody else holds is destroyed; one a model still holds stays, showing the error texture);
    // the registry leaves the factory chain.
    void Shutdown();

    // The model loader's question: CreateTexture.
    MdlTexture* FindTexture(const zk_wchar* path) override { return CreateTexture(path); }
    // Null for a path outside the character folder; else the texture of the path's file name
    // without folders and extension, found or made (no reference added).
    ChrTexture* CreateTexture(const zk_wchar* path);
    // The listed texture of that name, ignoring ASCII case; null otherwise.
    ChrTexture* FindTextureByName(const zk_wchar* name) const;
    // FindTextureByName, else a new texture (no reference) at the head of the list; null when the
    // allocation fails.
    ChrTexture* GetOrCreateTexture(const zk_wchar* name);
    // The named texture takes the data as one more attachment and one more reference.
    void AttachData(Texture* texture, const zk_wchar* name);
    // One attachment and its reference less; nothing when the name has no attachment.
    void ReleaseData(const zk_wchar* name);

    ChrTexture* GetFirstTexture() const { return m_first; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    friend class ChrTexture;
    void Unlink(ChrTexture* texture);

    ZKKR::ZKAllocator* m_allocator;
    ChrTexture* m_first = nullptr;
    Flver::FlverResourceFactory* m_chain = nullptr;
};

// The world's registry (null: none), kept by the map record that creates it.
ChrTextureManager* GetChrTextureManager();
void SetChrTextureManager(ChrTextureManager* manager);

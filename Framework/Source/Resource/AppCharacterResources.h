// File resources of the character subsystems that the resource manager creates by name: the face
// binders. (Model binders are the application's AppFlverModelResourceObject.)
//
// A face binder (BND4) holds what one face part or the face-wide FaceGen model needs: a FLVER
// model (".flv"), texture containers (".tpf", taken only without a model), a FaceGen control set
// (".ctl"), FaceGen model files (".tri", ".egt", ".egm", ".bmp") and an F2TR vertex map
// (".flver2tri"); extensions match in any letter case. Once the bytes arrive every recognised kind
// is built; one that fails fails the whole binder, and everything built so far is destroyed.
//
// The model and the FaceGen objects belong to the model and face-generation layers, which install
// the operations that build and destroy them (AppFgContentHooks); without them a binder holding
// such an entry fails.
//
// Contract: main thread only (the bytes arrive through the file loading service's tick).
#pragma once

#include "Framework/Source/Resource/FileResourceObject.h"

class AppFlverModelData;
class BinderMemoryReader;
class FaceGenCtl;
class FaceGenFlv2Tri;
class FaceGenSam;
class TextureContainer;
struct AppFgContentOps;

class AppFgResourceObject : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(AppFgResourceObject)

    // The kinds an entry's extension selects.
    enum ContentKind : zk_uint32 {
        kContentModel = 1u << 0,
        kContentTextures = 1u << 1,
        kContentControls = 1u << 2,
        kContentFaceModels = 1u << 3,
        kContentVertexMap = 1u << 4,
    };
    // The memory figure kinds.
    enum MemoryFigure : zk_int32 { kFigureSize = 0, kFigureB = 1, kFigureA = 2 };

    // The file resource part keeps no heap of its own; all three allocators start as the given one.
    AppFgResourceObject(const zk_wchar* path, const zk_wchar* name, ZKKR::ZKAllocator* allocator);
    ~AppFgResourceObject() override;

    bool OnFileRead(void* data, zk_uint32 size) override { return Interpret(data, size); }
    void DoUnload() override { Discard(); }
    void ReleaseData() override { Discard(); }
    zk_uint32 GetMemorySize(zk_int32 kind) const override { return GetMemoryFigure(kind); }

    // Builds the binder's contents from its bytes (unloading what an earlier call built). False
    // for no bytes, without an owning resource manager, for bytes that are not a binder, and when
    // any recognised kind fails to build (nothing is kept then).
    bool Interpret(const void* bytes, zk_uint32 size);
    // Destroys everything built, each to the heap that owns it, through the content operations
    // that built it (those installed when Interpret ran); figures cleared, not loaded.
    void Unload();
    // Unload, then the pending read let go.
    void Discard();
    bool IsLoaded() const { return m_loaded; }
    // Kind 0 the memory size, 1 figure B, 2 figure A, any other 0.
    zk_uint32 GetMemoryFigure(zk_int32 kind) const;
    // The kinds an entry name selects (0 for none).
    static zk_uint32 ClassifyEntry(const zk_wchar* name);

    ZKKR::ZKAllocator* GetOwnerAllocator() const { return m_ownerAllocator; }
    ZKKR::ZKAllocator* GetModelDataAllocator() const { return m_modelDataAllocator; }
    ZKKR::ZKAllocator* GetFaceGenDataAllocator() const { return m_faceGenDataAllocator; }
    // Each built object goes back to the heap it came from, so the allocators change only while
    // the object holds none: false (allocator kept) otherwise.
    bool SetModelDataAllocator(ZKKR::ZKAllocator* allocator);
    bool SetFaceGenDataAllocator(ZKKR::ZKAllocator* allocator);
    // Whether any model data, texture container, control set, face model set or vertex map is held.
    bool HoldsContents() const;

    AppFlverModelData* GetModelData() const { return m_modelData; }
    TextureContainer* GetTextureContainer() const { return m_textureContainer; }
    FaceGenCtl* GetControlSet() const { return m_controlSet; }
    FaceGenSam* GetFaceModelSet() const { return m_faceModelSet; }
    FaceGenFlv2Tri* GetVertexMap() const { return m_vertexMap; }

    // What the installed builders fill in.
    void SetModelData(AppFlverModelData* data) { m_modelData = data; }
    void SetControlSet(FaceGenCtl* controls) { m_controlSet = controls; }
    void SetFaceModelSet(FaceGenSam* set) { m_faceModelSet = set; }
    void SetVertexMap(FaceGenFlv2Tri* map) { m_vertexMap = map; }
    void AddMemorySize(zk_int64 bytes) { m_memorySize += static_cast<zk_int32>(bytes); }
    void SetMemoryFigures(zk_int32 figureA, zk_int32 figureB) {
        m_memoryFigureA = figureA;
        m_memoryFigureB = figureB;
    }

private:
    // The operations of the last Interpret: their destroy undoes what their loads built, whatever
    // is installed by the time the object unloads.
    const AppFgContentOps* m_contentOps = nullptr;
    ZKKR::ZKAllocator* m_ownerAllocator;
    ZKKR::ZKAllocator* m_modelDataAllocator;
    ZKKR::ZKAllocator* m_faceGenDataAllocator;
    AppFlverModelData* m_modelData = nullptr;
    TextureContainer* m_textureContainer = nullptr;
    FaceGenCtl* m_controlSet = nullptr;
    FaceGenSam* m_faceModelSet = nullptr;
    FaceGenFlv2Tri* m_vertexMap = nullptr;
    zk_int32 m_memorySize = 0;
    zk_int32 m_memoryFigureA = 0;
    zk_int32 m_memoryFigureB = 0;
    bool m_loaded = false;
};

// The builders of the kinds this library does not own. Each load builds its object into the
// resource object (on the allocator the object names for it) and adds to its memory size; false
// when it cannot. destroy frees whichever of the model data, control set, face model set and
// vertex map the object holds and clears them.
struct AppFgContentOps {
    bool (*loadModel)(AppFgResourceObject& object, BinderMemoryReader& reader, const void* bytes, zk_uint32 size);
    bool (*loadControls)(AppFgResourceObject& object, BinderMemoryReader& reader);
    bool (*loadFaceModels)(AppFgResourceObject& object, BinderMemoryReader& reader);
    bool (*loadVertexMap)(AppFgResourceObject& object, BinderMemoryReader& reader);
    void (*destroy)(AppFgResourceObject& object);
};

namespace AppFgContentHooks {
const AppFgContentOps& GetOps();
// Installs ops (kept by address); null goes back to the default, which builds nothing. Install
// before any face binder loads.
void SetOps(const AppFgContentOps* ops);
}  // namespace AppFgContentHooks

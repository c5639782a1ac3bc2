// Builds the component tree of one layout scene from a layout file and feeds it elapsed time as
// fractional frames at the file's frame rate.
//
// Contract: main thread only. Build is O(parts of the scene); a failed Build leaves nothing built
// (every component made so far is released, destroyed and freed). A scene holds at most 65535
// components (their handles are (counter + 1) × 65536 in 32 bits) and nests groups at most
// kMaxGroupDepth deep; a file asking for more fails to build.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Layout/FloRecords.h"

namespace ZKKR {
class ZKAllocator;
}
class FeComponentComposite;
class FeComponentLinked;
class FeComponentScene;
class FeComponentSprite;
class FeLayoutFile;
class Texture;

// One per texture record of the file, in table order.
struct FeLayoutTextureEntry {
    const zk_uint8* texture;  // the FloTexture record (null when it does not fit in the file)
    Texture* found;           // the texture of that name in the layout texture container, or null
    zk_uint32 unused;
    zk_uint8 valid;
};

class FeLayoutControl final {
public:
    static constexpr zk_uint32 kMaxComponents = 65535;
    static constexpr zk_uint32 kMaxGroupDepth = 32;

    FeLayoutControl() = default;
    ~FeLayoutControl() = default;
    FeLayoutControl(const FeLayoutControl&) = delete;
    FeLayoutControl& operator=(const FeLayoutControl&) = delete;

    virtual void SetTextByPath(const zk_wchar* text, const zk_uint32* path, zk_uint32 length);
    virtual void SetTextCopyByPath(const zk_wchar* text, zk_uint32 ignored, const zk_uint32* path, zk_uint32 length);

    bool Build(ZKKR::ZKAllocator* allocator, const FeLayoutFile* file, zk_uint32 sceneId, zk_uint8 fitFlags);
    void Update(float elapsedSeconds);
    void Release(ZKKR::ZKAllocator* allocator);

    FeComponentScene* GetRoot() const { return m_root; }
    zk_uint32 GetSceneId() const { return m_sceneId; }
    float GetFrameTime() const { return m_frameTime; }
    zk_uint32 GetTextureEntryCount() const { return m_textureCount; }
    const FeLayoutTextureEntry* GetTextureEntry(zk_uint32 index) const {
        return index < m_textureCount ? &m_textures[index] : nullptr;
    }
    zk_uint32 GetComponentCount() const { return m_counter; }

private:
    bool IsPlain(const FloPart& part, const FloGroup& group) const;
    bool BuildGroup(const zk_uint8* group, FeComponentComposite* parent);
    bool BuildPart(const FloPart& part, const FloGroup& group, FeComponentSprite* sprite);
    bool BuildElement(const FloPart& part, FeComponentComposite* holder);
    // Hands out the next handle and the holder's fit flags; false past kMaxComponents.
    bool Stamp(FeComponentLinked* component, const FeComponentLinked* holder);
    // Adds child to holder (a sprite takes it with the whole frame range).
    void Attach(FeComponentComposite* holder, FeComponentLinked* child);
    void Discard(FeComponentLinked* component);

    ZKKR::ZKAllocator* m_allocator = nullptr;
    const FeLayoutFile* m_file = nullptr;
    zk_uint32 m_sceneId = 0;
    FeLayoutTextureEntry* m_textures = nullptr;
    zk_uint32 m_textureCount = 0;
    zk_uint32 m_counter = 0;
    bool m_inMaskGroup = false;
    zk_uint32 m_depth = 0;
    FeComponentScene* m_root = nullptr;
    float m_frameTime = 1.0f / 30.0f;
    float m_accumulator = 0.0f;
};

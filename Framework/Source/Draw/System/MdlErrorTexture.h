// The texture a model material gets when no texture factory knows the path it names: two textures
// shown in turn, switching every half second, so that a missing texture blinks on screen. The draw
// system makes it at start-up from two of its solid-colour textures; the frame step advances it.
//
// Contract: main thread only. Holds one reference of each texture for its lifetime. Counted: it
// starts with no reference and goes back to its heap with the last Unref.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class Texture;

// A texture a model material draws with.
class MdlTexture : public ZKUT::ZKReferenceCountObject {
public:
    // heap: where the object was made with new (heap); null for an object made with plain new.
    explicit MdlTexture(ZKKR::ZKAllocator* heap) : m_heap(heap) {}
    void DeleteSelf() override;
    // The texture to bind now (no reference added), or null.
    virtual Texture* GetTextureObject() const = 0;
    virtual zk_int32 GetKind() const { return 0; }
    // A model announces each texture it uses with a user kind (0: a user that wants high
    // resolution) and withdraws it again; textures that stream react, the others ignore it.
    virtual void AddUser(zk_int32 kind) { (void)kind; }
    virtual void RemoveUser(zk_int32 kind) { (void)kind; }
    // Users of the kind, or -1 for a kind the texture does not count.
    virtual zk_int32 GetUserCount(zk_int32 kind) const {
        (void)kind;
        return -1;
    }

private:
    ZKKR::ZKAllocator* m_heap;
};

class MdlErrorTexture : public MdlTexture {
public:
    static constexpr zk_float32 kSwitchSeconds = 0.5f;

    MdlErrorTexture(Texture* first, Texture* second, ZKKR::ZKAllocator* heap = nullptr);
    ~MdlErrorTexture() override;

    Texture* GetTextureObject() const override { return m_textures[m_index]; }
    // Spends elapsed seconds of the current texture's time; once it runs below zero the other
    // texture shows for a fresh half second (the overshoot is dropped, so a long step switches
    // once).
    void Update(zk_float32 elapsed);
    zk_int32 GetIndex() const { return m_index; }
    zk_float32 GetRemaining() const { return m_remaining; }

private:
    Texture* m_textures[2];
    zk_int32 m_index = 0;
    zk_float32 m_remaining = kSwitchSeconds;
};

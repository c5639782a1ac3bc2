// The narrow view of the draw system that the resources need: creating 2D textures and textures
// from whole texture files, the deferred release of graphics objects that the draw command thread
// may still be using, and the font registration of the font binders. The draw system
// (Framework/Source/Draw/System) derives from it and installs itself; until then (and in tests)
// a settable instance stands behind GetDrawSystem.
//
// Contract: main thread only. The default instance creates nothing and, having no draw thread,
// releases a deferred object's extra reference at once.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class GraphicsObject;
class Texture;
class Texture2D;
class FontSet;

// Texture file kinds.
enum TextureFileKind : zk_int32 {
    kTextureFileDetect = -1,
    kTextureFileTpf = 0,
    kTextureFileDds = 1,
    kTextureFileGtf = 2,
};

class DrawSystemBase {
public:
    virtual ~DrawSystemBase() {}
    // A new 2D texture (one reference) on allocator (null: the draw system's default heap), or null.
    virtual Texture2D* CreateTexture(ZKKR::ZKAllocator* allocator);
    // A 2D or cube texture (one reference) built from a whole texture file of a known kind
    // (0 TPF, 1 DDS, 2 GTF) on allocator, or null when none can be built.
    virtual Texture* CreateTextureFromFileData(ZKKR::ZKAllocator* allocator, const void* data, zk_uint32 size,
                                               zk_int32 kind);
    // Keeps one more reference of object until the draw command thread has finished the current
    // frame, then releases it. Null: nothing.
    virtual void DeferRelease(GraphicsObject* object);
    // The draw system's recursive device lock, held while render targets and surfaces are made
    // (the draw command thread may be using the device). The default has no such thread: nothing.
    virtual void Lock() {}
    virtual void Unlock() {}
    // Whether a font renderer stands behind AddFont and RemoveFont. AddFont's false means "the
    // set is still yours" without one and "the set was destroyed" with one, so a caller that hands
    // over a set asks first. The default has none.
    virtual bool HasFontRenderer() const { return false; }
    // Registers a font set under id from the font file data. Without a font renderer nothing is
    // taken: false, and the caller still owns the set. A renderer takes the set in every case.
    virtual bool AddFont(zk_uint32 id, FontSet* set, const void* data, zk_uint32 size);
    // Removes and destroys the font set of id; nothing when there is none.
    virtual void RemoveFont(zk_uint32 id);
};

// The installed draw system, else the default one; never null.
DrawSystemBase* GetDrawSystem();

// Holds the installed draw system's device lock for a scope: the draw command thread may be
// replaying a frame on the device while the main thread makes graphics objects.
class InstalledDrawSystemLock {
public:
    InstalledDrawSystemLock() : m_system(GetDrawSystem()) { m_system->Lock(); }
    ~InstalledDrawSystemLock() { m_system->Unlock(); }
    InstalledDrawSystemLock(const InstalledDrawSystemLock&) = delete;
    InstalledDrawSystemLock& operator=(const InstalledDrawSystemLock&) = delete;

private:
    DrawSystemBase* m_system;
};
// Installs a draw system; null goes back to the default.
void SetDrawSystem(DrawSystemBase* drawSystem);

// The kind of a texture file from its first 32-bit word (little-endian): "TPF\0" or the same
// bytes reversed give 0, "DDS " or reversed give 1, anything else (or fewer than 4 bytes) -1.
zk_int32 GetTextureFileKind(const void* data, zk_uint32 size);

// Creates a texture from a whole texture file on allocator: kind -1 is detected from the data's
// magic first; a kind that stays -1 creates nothing. Null when nothing was created.
Texture* CreateTextureFromMemory(ZKKR::ZKAllocator* allocator, const void* data, zk_uint32 size, zk_int32 kind);

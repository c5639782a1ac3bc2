// Font sets: one font made from font file data, registered by the font renderer under the id the
// set learns. The front end's own sets are not in the tree yet; the interface here is what the
// renderer and the font binder resources call, and FileFontSet is the set those resources make.
//
// Contract: a set lives on the allocator it was made from and goes back there through Destroy.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKFontData;
}

class FontSet {
public:
    explicit FontSet(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    virtual ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    void SetId(zk_uint32 id) { m_id = id; }
    zk_uint32 GetId() const { return m_id; }
    // Builds the set's font from the file data; false when the bytes make no font.
    virtual bool Initialize(const void* data, zk_uint32 size) = 0;
    // The font (the set keeps one reference), or null before a successful Initialize.
    ZKGR::ZKFontData* GetFontData() const { return m_fontData; }
    zk_uint32 GetSize() const { return m_size; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

    // Runs the destructor and gives the memory back to the set's allocator (null: nothing).
    static void Destroy(FontSet* set);

protected:
    ZKKR::ZKAllocator* m_allocator;
    ZKGR::ZKFontData* m_fontData = nullptr;
    zk_uint32 m_id = 0;
    zk_uint32 m_size = 0;
};

// A set whose bytes are one CCM or CCM2 font file (the font copies what it needs, so the file's
// buffer may go).
class FileFontSet : public FontSet {
public:
    explicit FileFontSet(ZKKR::ZKAllocator* allocator) : FontSet(allocator) {}
    bool Initialize(const void* data, zk_uint32 size) override;

    // A new set on allocator, or null.
    static FileFontSet* Create(ZKKR::ZKAllocator* allocator);
};

// Stand-in, until the front end and the full draw system land, for the font sets that come from
// font binder files and the draw system's font-set registry: FontSet / FileFontSet and the
// registry's RegisterFontSet. Delete this file when the draw system takes its fonts over.
//
// Registering (key, set, data, size): a key already present is refused and the set destroyed;
// otherwise the set loads from the bytes; a set that loaded is kept under its key, the frame in
// flight is finished (MainApp::FinishFrame when the application exists) and its font data is added
// to the font system under the key, which is the font id. Main thread only.
#pragma once

#include <map>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKFontData;
class ZKFontSystem;
}  // namespace ZKGR

class FontSet {
public:
    explicit FontSet(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    virtual ~FontSet();
    // Loads the set from the bytes; false when they make no font.
    virtual bool Load(const void* data, zk_uint32 size) = 0;

    // Stores the key and loads; answers whether the set loaded.
    bool Attach(zk_uint32 key, const void* data, zk_uint32 size);
    zk_uint32 GetKey() const { return m_key; }
    ZKGR::ZKFontData* GetFontData() const { return m_fontData; }
    zk_uint32 GetSize() const { return m_size; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

protected:
    ZKKR::ZKAllocator* m_allocator;
    ZKGR::ZKFontData* m_fontData = nullptr;  // one reference, or null
    zk_uint32 m_key = 0;
    zk_uint32 m_size = 0;
};

// A set whose bytes are one CCM or CCM2 font file (copied, so the file's buffer may go).
class FileFontSet : public FontSet {
public:
    explicit FileFontSet(ZKKR::ZKAllocator* allocator) : FontSet(allocator) {}
    bool Load(const void* data, zk_uint32 size) override;
};

class FontSetRegistry {
public:
    typedef void (*FinishFrameFunction)();

    // fontSystem receives the fonts; finishFrame null: MainApp::FinishFrame of the running
    // application, if any.
    explicit FontSetRegistry(ZKGR::ZKFontSystem* fontSystem, FinishFrameFunction finishFrame = nullptr);
    // Removes every set from the font system and destroys it.
    ~FontSetRegistry();
    FontSetRegistry(const FontSetRegistry&) = delete;
    FontSetRegistry& operator=(const FontSetRegistry&) = delete;

    // Takes set in every case: kept when it loaded under a free key, else destroyed.
    bool RegisterFontSet(zk_uint32 key, FontSet* set, const void* data, zk_uint32 size);
    // Removes the set of key from the font system and destroys it; false when there is none.
    bool UnregisterFontSet(zk_uint32 key);
    FontSet* Find(zk_uint32 key) const;
    zk_size_t GetCount() const { return m_sets.size(); }

    // Makes this registry the font system behind font binder resources (FontSystemHooks); null
    // goes back to none.
    static void Install(FontSetRegistry* registry);

private:
    static void DestroySet(FontSet* set);

    ZKGR::ZKFontSystem* m_fontSystem;
    FinishFrameFunction m_finishFrame;
    std::map<zk_uint32, FontSet*> m_sets;
};

// Everything text drawing needs in one place: the font table (font id -> font data, id -1 the
// fallback font), the settings block, the tagged text processor, the glyph-vector renderer and a
// queue of laid-out texts waiting to be drawn. Single-threaded (the main thread).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Graphics/Font/ZKGlyphVector.h"
#include "ClassLibrary/Graphics/Font/ZKTaggedTextProcessor.h"
#include "ClassLibrary/Graphics/Font/ZKTextSettings.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKGR {

class ZKDrawDevice;
class ZKTexture2D;
class ZKUnknownLetterFontData;

class ZKFontSystem {
public:
    ZKFontSystem(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator);
    explicit ZKFontSystem(ZKKR::ZKAllocator* allocator);
    // Clears the fallback, destroys the processor, then releases every font of the table and
    // every text still queued.
    ~ZKFontSystem();
    ZKFontSystem(const ZKFontSystem&) = delete;
    ZKFontSystem& operator=(const ZKFontSystem&) = delete;

    // Keeps the device and sets the fallback font as SetFallbackTexture does; false only when no
    // texture is given and the built-in one cannot be built.
    bool Initialize(ZKDrawDevice* device, ZKTexture2D* texture);
    bool InitializeWithReplacement(ZKDrawDevice* device, zk_uint16 code);

    // Makes font -1 draw every code a font lacks with texture, which the call takes over: the
    // caller hands one reference it holds (the fallback font keeps its own). Null builds the
    // built-in "unknown_letter" texture on the device. Removes any replacement code.
    bool SetFallbackTexture(ZKTexture2D* texture);
    // Draws code in the current font instead of a missing character; removes font -1.
    bool SetReplacementCode(zk_uint16 code);
    void ClearFallback();

    // False (the first font kept) when id is present.
    bool AddFont(zk_int32 id, ZKFontData* fontData);
    bool RemoveFont(zk_int32 id);

    ZKTextSettings& GetSettings() { return m_settings; }
    ZKTaggedTextProcessor& GetProcessor() { return *m_processor; }
    ZKGlyphVectorRenderer& GetRenderer() { return m_renderer; }
    ZKFontTable& GetFontTable() { return m_fontTable; }
    ZKUnknownLetterFontData* GetFallbackFont() const { return m_fallback; }
    // The device Initialize kept (null before).
    ZKDrawDevice* GetDevice() const { return m_device; }

    // Keeps a counted reference until the queue is drawn; null is ignored.
    void Enqueue(ZKGlyphVector* glyphVector);
    zk_uint32 GetQueuedCount() const { return static_cast<zk_uint32>(m_list.size() + m_array.size()); }
    // Empties the queue and draws what it held between one Begin and End of the renderer with the
    // begin flags, the settings' sampler filter and, with the clip option, the clip rectangle.
    void DrawQueue();
    // Times DrawQueue ran since construction (an empty queue counts too).
    zk_uint64 GetQueueDrawCount() const { return m_queueDraws; }
    void SetBeginFlags(zk_uint32 flags) { m_beginFlags = flags; }
    zk_uint32 GetBeginFlags() const { return m_beginFlags; }

private:
    static ZKTexture2D* BuildBuiltInTexture(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator);
    void ReleaseQueue();
    // Takes id out of the table, destroying the renderer made for its font first.
    bool RemoveFromTable(zk_int32 id);

    ZKFontTable m_fontTable;
    ZKTextSettings m_settings;
    ZKTaggedTextProcessor* m_processor;
    ZKKR::ZKAllocator* m_allocator;
    ZKUnknownLetterFontData* m_fallback = nullptr;
    ZKGlyphVectorRenderer m_renderer;
    std::vector<ZKGlyphVector*> m_list;
    std::vector<ZKGlyphVector*> m_array;
    ZKDrawDevice* m_device;
    zk_uint32 m_beginFlags = 0;
    zk_uint64 m_queueDraws = 0;
};

}  // namespace ZKGR

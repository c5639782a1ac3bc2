// The regulation: the game-balance binder (parameter tables, event-maker data, short message
// files) that the game server may replace or patch without a new build. This resource decodes
// it (the shipped file: sealed and DCX-compressed; a download: DCX; the save slot: deflate),
// keeps the decoded image in its own block, opens it in memory and installs the open binder as
// the application's regulation binder (RegulationBinderHooks). Parameter tables loaded from the
// binder view its bytes; whenever the image is replaced they are re-pointed to the new one, or
// given a copy of their bytes when the new image lacks them, so none ever views freed bytes.
//
// Contract: main thread only. A decode that fails at any step changes nothing: the previous
// regulation stays installed. Decoding costs one copy of the image besides the decompression.
#pragma once

#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/FileResourceObject.h"

class BinderMemoryReader;
namespace ZKIO {
class ZKInputStream;
class ZKOutputStream;
}  // namespace ZKIO

class RegulationResourceObject : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(RegulationResourceObject)

    // The save slot: an 8-byte header (compressed size, regulation size; little-endian) and the
    // compressed regulation, padded to exactly this many bytes.
    static constexpr zk_uint32 kSaveSlotSize = 1048576;
    static constexpr zk_uint32 kSaveSlotHeaderSize = 8;
    // The largest decoded regulation (the size of the "Regulation" heap).
    static constexpr zk_uint32 kMaxRegulationSize = 0x780000;
    static constexpr zk_uint32 kKeySize = 16;
    // The compression of the save slot.
    static constexpr const char* kSaveCompression = "algorithm=deflate;level=6";

    // The regulation key: a setting of the title folder, never built in. Null forgets it; without
    // a key every sealed file is refused.
    static void SetRegulationKey(const zk_uint8* key);
    static bool HasRegulationKey();

    // The path is also the name; the image and the binder's index live on allocator.
    RegulationResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* allocator);
    ~RegulationResourceObject() override;

    // The shipped file: Decode(sealed, DCX); the installed version becomes the new binder's.
    // Fails the load when the file cannot be opened, authenticated or decompressed.
    bool OnFileRead(void* data, zk_uint32 size) override;
    zk_uint32 GetMainMemorySize() const override;
    // Uninstalls its binder (when it is still the installed one), closes it, frees the image.
    void DoUnload() override;
    void ReleaseData() override { DoUnload(); }

    // Installs a regulation from bytes. encrypted: a sealed block under the regulation key; dcx:
    // a DCX file; neither: the save slot's deflate stream, installed only when its version is
    // above the installed one. True when a regulation was installed; false leaves the old one.
    bool Decode(const void* bytes, zk_uint32 size, bool dcx, bool encrypted);
    // The save slot. WriteToSave always writes exactly kSaveSlotSize bytes; when the regulation
    // cannot be compressed into them the header says (0, 0) and the answer is false. ReadFromSave
    // always consumes the whole slot; false when it was malformed or not installed.
    bool WriteToSave(ZKIO::ZKOutputStream& stream);
    bool ReadFromSave(ZKIO::ZKInputStream& stream);
    // The saved version becomes the manager's applied version (0 without a manager).
    void RecordSavedVersion();
    zk_uint32 GetSavedVersion() const { return m_savedVersion; }
    // The title's question whether the saved regulation is current: yes with the second flag;
    // otherwise, with the first flag and a saved version, whether it is the applied version; no
    // in every other case. Both flags start cleared and nothing here sets them.
    bool IsSavedRegulationCurrent() const;
    zk_uint8 GetCurrencyFlag(int index) const { return index == 0 || index == 1 ? m_flags[index] : 0; }

    // Copies bytes over the stored entry of that file name when its size is exactly size.
    bool PatchEntry(const zk_wchar* name, const void* bytes, zk_uint32 size);

    BinderMemoryReader* GetBinder() const { return m_binder; }
    zk_uint32 GetInputSize() const { return m_inputSize; }
    zk_uint32 GetRegulationSize() const { return static_cast<zk_uint32>(m_image.GetSize()); }
    zk_uint32 GetVersion() const;

private:
    // Opens image and, when it is a binder, re-points the regulation-backed tables and installs
    // it in place of the current one. False, with nothing changed, otherwise.
    bool Install(Memory& image, zk_uint32 inputSize);
    void Drop();

    Memory m_image;
    BinderMemoryReader* m_binder;
    zk_uint32 m_inputSize;
    zk_uint32 m_savedVersion;
    zk_uint8 m_flags[2];
};

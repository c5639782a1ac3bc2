/*
 * Reads a TPF container held in memory, finds one of its entries, unpacks that entry's image where
 * needed and has D3DX make a managed 2D or cube texture from it. SetContainer checks the header
 * and must succeed first; SelectEntry then picks the entry that the getters and BuildTexture work
 * on, and GetResult lends out the texture. Entries vary in length, so each lookup walks them
 * through FindEntryOffset, which keeps its place between calls. The container's bytes are used in
 * place and must outlive the builder's use of them. Two free functions at the end wrap the whole
 * path, and also take images that are not TPF.
 */
#include "ClassLibrary/Graphics/ZKTextureBuilder_TPF.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Core/Util/ZKSpanReader.h"
#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/IO/Compression/ZKCompressor.h"
#include "ClassLibrary/IO/Compression/ZKCompressorRegistry.h"
#include "ClassLibrary/IO/Compression/ZKSimpleDecompressionUtility.h"

namespace ZKGR {

namespace ZKTextureBuilder_TPFDetail {

// Format bytes 0 to 34; the rest ask for the image's own format.
constexpr D3DFORMAT kFormatTable[35] = {
    D3DFMT_DXT1,     D3DFMT_DXT1,          D3DFMT_DXT2,     D3DFMT_DXT3,          D3DFMT_DXT4,    D3DFMT_DXT5,
    D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4,      D3DFMT_R5G6B5,   D3DFMT_A8R8G8B8,      D3DFMT_R8G8B8,  D3DFMT_X1R5G5B5,
    D3DFMT_P8,       D3DFMT_A8P8,          D3DFMT_UNKNOWN,  D3DFMT_UNKNOWN,       D3DFMT_A8,      D3DFMT_CxV8U8,
    D3DFMT_V8U8,     D3DFMT_A8L8,          D3DFMT_A32B32G32R32F, D3DFMT_R32F,     D3DFMT_A16B16G16R16F, D3DFMT_DXT5,
    D3DFMT_DXT1,     D3DFMT_DXT1,          D3DFMT_L8,       D3DFMT_UNKNOWN,       D3DFMT_UNKNOWN, D3DFMT_UNKNOWN,
    D3DFMT_DXT1,     D3DFMT_DXT5,          D3DFMT_DXT1,     D3DFMT_DXT5,          D3DFMT_X8R8G8B8,
};

// The first allocator available wins: the caller's, then the resource allocator, then the system
// heap.
ZKKR::ZKAllocator* DefaultAllocator(ZKKR::ZKAllocator* allocator) {
    if (allocator != nullptr) return allocator;
    ZKKR::ZKAllocator* resource = GraphicsAllocators::GetInstance()->GetResourceAllocator();
    return resource != nullptr ? resource : GetSystemHeapAllocator();
}

// Frees a scratch block when the build ends, however it ends.
struct ScratchBlock {
    // Must be the allocator the block came from; both inflate paths allocate from the builder's
    // m_allocator, which BuildTexture passes here.
    ZKKR::ZKAllocator* allocator;
    void* block = nullptr;
    ~ScratchBlock() {
        if (block != nullptr) ZKKR::HeapDelete(block, allocator);
    }
};

}  // namespace ZKTextureBuilder_TPFDetail

ZKTextureBuilder_TPF::ZKTextureBuilder_TPF(ZKKR::ZKAllocator* allocator)
    : m_allocator(ZKTextureBuilder_TPFDetail::DefaultAllocator(allocator)) {}

// The answer of SetContainer is not reported: a refused container shows as a texture count of 0.
// m_allocator has to be set before the call, because the decompressor is created from it.
ZKTextureBuilder_TPF::ZKTextureBuilder_TPF(const void* container, zk_uint32 size, ZKKR::ZKAllocator* allocator)
    : m_allocator(ZKTextureBuilder_TPFDetail::DefaultAllocator(allocator)) {
    SetContainer(container, size);
}

ZKTextureBuilder_TPF::~ZKTextureBuilder_TPF() {
    // With m_textureNotOwned set, the reference is left alone here and belongs to someone else.
    // The decompressor is deleted in either case.
    if (m_textureNotOwned == 0) ReleaseTexture();
    ReleaseDecompressor();
}

void ZKTextureBuilder_TPF::ReleaseTexture() {
    if (m_texture != nullptr) m_texture->Release();
    m_texture = nullptr;
}

void ZKTextureBuilder_TPF::ReleaseDecompressor() {
    ZKCM::DeleteObject(m_decompressor);
    m_decompressor = nullptr;
}

// The size test comes first because the byte tests read as far as byte 12. A container whose byte
// 12 is not 0 is refused even when the magic matches.
bool ZKTextureBuilder_TPF::IsValidContainer(const void* container, zk_uint32 size) {
    if (container == nullptr || size < kHeaderSize) return false;
    const zk_uint8* bytes = static_cast<const zk_uint8*>(container);
    return bytes[0] == 'T' && bytes[1] == 'P' && bytes[2] == 'F' && bytes[3] == 0 && bytes[12] == 0;
}

bool ZKTextureBuilder_TPF::SetContainer(const void* container, zk_uint32 size) {
    // All walk state goes with the old container, since its offsets mean nothing in a new one.
    // m_container is set again only after every check has passed, so a refusal leaves the builder
    // without a container.
    m_container = nullptr;
    m_size = 0;
    m_walkIndex = 0;
    m_walkOffset = 0;
    // The largest index stands for "no entry known to be missing".
    m_missingFrom = 0xFFFFFFFFu;
    if (!IsValidContainer(container, size)) return false;
    const zk_uint8* bytes = static_cast<const zk_uint8*>(container);
    // Bit 0 of byte 15 marks a container whose entries are all compressed with one shared profile,
    // stored right after the header. One decompressor is made here and serves every entry.
    if ((bytes[15] & 1) != 0) {
        // The description is read in place; a container too short to hold it has no usable entry.
        ReleaseDecompressor();
        if (size < kEncodedHeaderSize) return false;
        ZKCM::ZKCompressionProfile profile;
        std::memcpy(profile.bytes, bytes + kHeaderSize, ZKCM::ZKCompressionProfile::kSize);
        m_decompressor = ZKCM::CreateDecompressor(&profile, m_allocator);
        if (m_decompressor == nullptr) return false;
    }
    m_container = bytes;
    m_size = size;
    return true;
}

// Does no range check. The offset must lie in the header or in the fixed part of an entry that
// FindEntryOffset has found.
zk_uint32 ZKTextureBuilder_TPF::ReadWord(zk_uint32 offset) const { return ZKUT::LoadLittleEndian32(m_container + offset); }

// The compression profile, where there is one, pushes the first entry back from kHeaderSize to
// kEncodedHeaderSize.
zk_uint32 ZKTextureBuilder_TPF::FirstEntryOffset() const {
    return (m_container[15] & 1) != 0 ? kEncodedHeaderSize : kHeaderSize;
}

// The stored count is capped by how many entries of the smallest size could fit: a count of 1000
// with room for 3 answers 3. This is an upper bound only, because extra records lengthen entries,
// so an index below it can still fail in FindEntryOffset.
zk_uint32 ZKTextureBuilder_TPF::GetTextureCount() const {
    if (!IsValid()) return 0;
    const zk_uint32 first = FirstEntryOffset();
    const zk_uint32 room = m_size > first ? (m_size - first) / kEntrySize : 0;
    const zk_uint32 count = ReadWord(8);
    return count < room ? count : room;
}

// Checks the index against the count alone and does not look the entry up, so the getters may
// still fail afterwards. A refused index leaves the earlier selection in place.
bool ZKTextureBuilder_TPF::SelectEntry(zk_uint32 index) {
    if (index >= GetTextureCount()) return false;
    m_selected = index;
    return true;
}

// Writes the byte offset of an entry, and touches offset only on success. Although const, it
// updates the walk state, so threads that share a builder need a lock around even the getters.
bool ZKTextureBuilder_TPF::FindEntryOffset(zk_uint32 index, zk_uint32& offset) const {
    if (!IsValid() || index >= GetTextureCount() || index >= m_missingFrom) return false;
    // Callers walk the entries in order: the walk resumes from the last entry found. Where a walk
    // ran off the end every later entry is missing too; remembering that keeps a loop over a
    // boasting count at one pass instead of one walk per index.
    zk_uint32 i = 0;
    ZKUT::ZKSpanReader reader(m_container, m_size);
    reader.Seek(FirstEntryOffset());
    // Offset 0 means no walk has been made yet, which cannot clash with a real entry because
    // entries start after the header. An index before the remembered one restarts from the first
    // entry.
    if (m_walkOffset != 0 && m_walkIndex <= index) {
        i = m_walkIndex;
        reader.Seek(m_walkOffset);
    }
    for (;; ++i) {
        const zk_uint32 at = static_cast<zk_uint32>(reader.GetPosition());
        if (reader.GetRemaining() < kEntrySize) {
            // Entry i itself does not fit, so the missing range starts at i.
            m_missingFrom = i;
            return false;
        }
        if (i == index) {
            offset = at;
            m_walkIndex = i;
            m_walkOffset = at;
            return true;
        }
        // An entry has 16 bytes of fixed fields, a count of extra records, and then for each
        // record 4 bytes, a length and that many bytes. An entry at 100 with one 8-byte record
        // ends at 100 + 16 + 4 + 4 + 4 + 8 = 136, where the next begins.
        reader.Skip(16);
        const zk_uint32 extras = reader.ReadU32LE();
        // The failure test ends the loop at the first read past the end, so a huge record count
        // costs no more than the bytes present.
        for (zk_uint32 e = 0; e < extras && !reader.HasFailed(); ++e) {
            reader.Skip(4);
            reader.Skip(reader.ReadU32LE());
        }
        if (reader.HasFailed()) {
            // Here the fixed part of entry i was whole and only its records ran off the end. Entry
            // i can still be found; those after it cannot.
            m_missingFrom = i + 1;
            return false;
        }
    }
}

// The container argument serves only as a check: a pointer other than the one set answers null.
const zk_uint8* ZKTextureBuilder_TPF::FindEntry(const void* container, zk_uint32 index) const {
    zk_uint32 offset = 0;
    if (container == nullptr || container != m_container || !FindEntryOffset(index, offset)) return nullptr;
    return m_container + offset;
}

// Translates the stored type byte into the texture kinds used elsewhere: byte 1 (cube) gives 2 and
// byte 2 (volume) gives 1. BuildTexture tests the raw byte instead, so the two numberings must not
// be mixed.
zk_int32 ZKTextureBuilder_TPF::GetTextureType() const {
    zk_uint32 entry = 0;
    if (!FindEntryOffset(m_selected, entry)) return -1;
    switch (m_container[entry + 9]) {
        case 0: return 0;
        case 1: return 2;
        case 2: return 1;
        default: return -1;
    }
}

// The byte is read as signed, so 0xFF answers -1, the same as a missing entry.
zk_int32 ZKTextureBuilder_TPF::GetFormatByte() const {
    zk_uint32 entry = 0;
    if (!FindEntryOffset(m_selected, entry)) return -1;
    return static_cast<zk_int8>(m_container[entry + 8]);
}

// The name is a pointer into the container and lives only as long as it does. Null means no entry,
// an offset outside the container, or no terminator within the limit.
const char* ZKTextureBuilder_TPF::GetEntryName() const {
    zk_uint32 entry = 0;
    if (!FindEntryOffset(m_selected, entry)) return nullptr;
    // Many entries may point into one long run of bytes without a terminator: the scan stops at
    // kMaxNameBytes so a container costs work in proportion to its size, not its size squared.
    const zk_uint32 nameOffset = ReadWord(entry + 12);
    if (nameOffset >= m_size) return nullptr;
    const zk_uint32 room = m_size - nameOffset;
    const zk_uint32 limit = room < kMaxNameBytes ? room : kMaxNameBytes;
    const zk_uint8* name = m_container + nameOffset;
    return std::memchr(name, 0, limit) != nullptr ? reinterpret_cast<const char*>(name) : nullptr;
}

bool ZKTextureBuilder_TPF::GetEntryImage(const zk_uint8*& data, zk_uint32& size) const {
    zk_uint32 entry = 0;
    if (!FindEntryOffset(m_selected, entry)) return false;
    const zk_uint32 offset = ReadWord(entry);
    const zk_uint32 length = ReadWord(entry + 4);
    // Compares by subtraction because offset + length can wrap. With a size of 1000, an offset of
    // 900 and a length of 0xFFFFFFFF, the sum would wrap to 899 and pass, while 1000 - 900 = 100
    // refuses it.
    if (offset > m_size || length > m_size - offset) return false;
    data = m_container + offset;
    size = length;
    return true;
}

bool ZKTextureBuilder_TPF::GetExtraRecord(zk_uint32 index, const zk_uint8*& data, zk_uint32& size) const {
    zk_uint32 entry = 0;
    if (!FindEntryOffset(m_selected, entry)) return false;
    ZKUT::ZKSpanReader reader(m_container, m_size);
    reader.Seek(entry + 16);
    const zk_uint32 extras = reader.ReadU32LE();
    if (index >= extras) return false;
    // Needs no upper bound: index is below extras, so the loop ends at the record asked for, or
    // earlier at one whose bytes cannot be taken. The 4 bytes before each length are skipped and
    // not reported.
    for (zk_uint32 e = 0;; ++e) {
        reader.Skip(4);
        const zk_uint32 length = reader.ReadU32LE();
        const zk_uint8* bytes = reader.Take(length);
        if (bytes == nullptr) return false;
        if (e == index) {
            data = bytes;
            size = length;
            return true;
        }
    }
}

// D3DFMT_UNKNOWN makes D3DX take the format from the image. Byte 5 gives DXT5; byte 0x80 arrives
// as -128 and gives D3DFMT_UNKNOWN.
D3DFORMAT ZKTextureBuilder_TPF::FormatFromByte(zk_int32 formatByte) {
    if (formatByte < 0 || formatByte >= 35) return D3DFMT_UNKNOWN;
    return ZKTextureBuilder_TPFDetail::kFormatTable[formatByte];
}

bool ZKTextureBuilder_TPF::InflateEncoded(const zk_uint8* data, zk_uint32 size, const zk_uint8*& image,
                                          zk_uint32& imageSize, void*& scratch) {
    // The entry's data size counts the 4-byte decompressed-size prefix: the compressed bytes are
    // the rest of the entry, so the decompressor never reads past what the entry declares.
    if (m_decompressor == nullptr || size < 4) return false;
    // An entry of 104 bytes holds this 4-byte size and 100 compressed bytes. The size comes from
    // the file, so it is limited before anything is allocated.
    const zk_uint32 unpacked = ZKUT::LoadLittleEndian32(data);
    if (unpacked == 0 || unpacked > kMaxImageSize) return false;
    // scratch is the caller's variable, so the block is freed by the caller's ScratchBlock on
    // every early return below, and outlives this call on success.
    scratch = ZKKR::HeapNew(unpacked, 16, m_allocator);
    if (scratch == nullptr) return false;
    if (m_decompressor->Decompress(scratch, unpacked, data + 4, size - 4, 0) != 0) return false;
    // A stream that ends short leaves the tail of the block unwritten: that is a broken entry, not
    // an image.
    ZKCM::ZKCompressionResult result;
    m_decompressor->GetResult(&result);
    if (result.GetUncompressedSize() != unpacked) return false;
    image = static_cast<const zk_uint8*>(scratch);
    imageSize = unpacked;
    return true;
}

bool ZKTextureBuilder_TPF::InflateDcx(const zk_uint8* data, zk_uint32 size, const zk_uint8*& image,
                                      zk_uint32& imageSize, void*& scratch) {
    using ZKCM::ZKSimpleDecompressionUtility::AutoProfileDecStream;
    // This form carries its own description, so the stream finds the profile and the unpacked size
    // from the data; the size can be asked for only after Begin. Finish is called on every path,
    // failed starts included.
    AutoProfileDecStream stream;
    if (!stream.Initialize(m_allocator) || !stream.Begin(data, size, nullptr)) {
        stream.Finish();
        return false;
    }
    const zk_uint32 unpacked = stream.GetUncompressedSize();
    bool done = false;
    if (unpacked != 0 && unpacked <= kMaxImageSize) {
        scratch = ZKKR::HeapNew(unpacked, 16, m_allocator);
        if (scratch != nullptr && stream.SetOutputBuffer(scratch, unpacked)) {
            // Decompress works in steps and asks to be called again until it finishes or fails;
            // only the finished state counts as an image.
            zk_int32 result = ZKCM::ZKSimpleDecompressionUtility::kDecompressCallAgain;
            while (result == ZKCM::ZKSimpleDecompressionUtility::kDecompressCallAgain) result = stream.Decompress(false);
            done = result == ZKCM::ZKSimpleDecompressionUtility::kDecompressFinished;
        }
    }
    stream.Finish();
    if (!done) return false;
    image = static_cast<const zk_uint8*>(scratch);
    imageSize = unpacked;
    return true;
}

// entry must be the offset of the selected entry: the flag is read through it, but GetEntryImage
// looks up m_selected by itself. The result points into the container for a stored image and into
// scratch for an unpacked one.
bool ZKTextureBuilder_TPF::LoadImage(zk_uint32 entry, const zk_uint8*& image, zk_uint32& size, void*& scratch) {
    const zk_uint8* stored = nullptr;
    zk_uint32 storedSize = 0;
    if (!GetEntryImage(stored, storedSize)) return false;
    // The container's flag wins: when it is set, the entry's own flag (bit 1 of byte 11) is not
    // looked at.
    if ((m_container[15] & 1) != 0) return InflateEncoded(stored, storedSize, image, size, scratch);
    if ((m_container[entry + 11] & 2) != 0) return InflateDcx(stored, storedSize, image, size, scratch);
    image = stored;
    size = storedSize;
    return true;
}

bool ZKTextureBuilder_TPF::BuildTexture(ZKDrawDevice* device, zk_uint32, zk_uint32, zk_uint32) {
    // An earlier build's texture goes first, so a build that fails for any reason leaves none.
    ReleaseTexture();
    zk_uint32 entry = 0;
    if (!FindEntryOffset(m_selected, entry)) return false;
    const D3DFORMAT format = FormatFromByte(static_cast<zk_int8>(m_container[entry + 8]));
    const zk_uint8 type = m_container[entry + 9];
    // Every entry's image must lie inside the container and inflate, whatever its type: a broken
    // entry fails the build even where nothing would be made of it.
    ZKTextureBuilder_TPFDetail::ScratchBlock scratch{m_allocator};
    const zk_uint8* image = nullptr;
    zk_uint32 imageSize = 0;
    if (!LoadImage(entry, image, imageSize, scratch.block)) return false;
    // A volume or unknown entry builds nothing: the caller finds no texture in the result.
    if (type != 0 && type != 1) return true;
    if (device == nullptr || device->GetD3DDevice() == nullptr) return false;
    // The requested level count is a signed byte; negative counts reach D3DX sign-extended.
    const UINT levels = static_cast<UINT>(static_cast<zk_int32>(static_cast<zk_int8>(m_container[entry + 10])));
    IDirect3DDevice9* native = device->GetD3DDevice();
    HRESULT hr;
    if (type == 1) {
        IDirect3DCubeTexture9* cube = nullptr;
        hr = D3DXCreateCubeTextureFromFileInMemoryEx(native, image, imageSize, D3DX_DEFAULT, levels, 0, format,
                                                     D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                                     nullptr, &cube);
        m_texture = cube;
    } else {
        IDirect3DTexture9* texture = nullptr;
        hr = D3DXCreateTextureFromFileInMemoryEx(native, image, imageSize, D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2,
                                                 levels, 0, format, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                 nullptr, nullptr, &texture);
        m_texture = texture;
    }
    if (FAILED(hr)) {
        ReleaseTexture();
        return false;
    }
    return m_texture != nullptr;
}

// Lends the pointer without adding a reference. This answer, not the one from BuildTexture, tells
// whether a texture exists.
bool ZKTextureBuilder_TPF::GetResult(IDirect3DBaseTexture9** texture, zk_uint32* word) {
    if (texture != nullptr) *texture = m_texture;
    if (word != nullptr) *word = 0;
    return m_texture != nullptr;
}

namespace ZKTextureBuilder_TPFDetail {

// Looks at the magic alone, which is less than IsValidContainer asks. An image with the magic but
// a bad header therefore takes the TPF path and fails there, and does not go to D3DX.
bool IsTpfImage(const void* image, zk_uint32 size) {
    const zk_uint8* bytes = static_cast<const zk_uint8*>(image);
    return image != nullptr && size >= 4 && bytes[0] == 'T' && bytes[1] == 'P' && bytes[2] == 'F' && bytes[3] == 0;
}

// Builds a T (2D or cube) on device from entry 0 of a TPF image of the given builder type, or from
// the native texture made by create. One counted reference on success.
template <class T, class Native, class Create>
T* CreateFromFileImage(ZKDrawDevice* device, const void* image, zk_uint32 size, ZKKR::ZKAllocator* allocator,
                       zk_int32 tpfType, Create create) {
    if (device == nullptr || image == nullptr) return nullptr;
    // The texture object comes from the caller's allocator or else the resource allocator. The
    // builder below gets the caller's value unchanged and picks its own default.
    ZKKR::ZKAllocator* objects =
        allocator != nullptr ? allocator : GraphicsAllocators::GetInstance()->GetResourceAllocator();
    if (IsTpfImage(image, size)) {
        ZKTextureBuilder_TPF builder(image, size, allocator);
        builder.SelectEntry(0);
        // Also catches a refused or empty container, for which the type is -1. tpfType is in the
        // numbering of GetTextureType, not the raw type byte.
        if (builder.GetTextureType() != tpfType) return nullptr;
        T* texture = NewGfxObject<T>(objects, device, objects);
        if (texture == nullptr) return nullptr;
        // The reference is taken before Build so that a failure can give the object up through
        // Unref; on success the same reference goes to the caller.
        texture->AddRef();
        if (!texture->Build(&builder, false)) {
            texture->Unref();
            return nullptr;
        }
        return texture;
    }
    // Only this path needs the test here, since the TPF path makes it inside BuildTexture.
    if (device->GetD3DDevice() == nullptr) return nullptr;
    Native* native = nullptr;
    if (FAILED(create(device->GetD3DDevice(), &native)) || native == nullptr) return nullptr;
    T* texture = NewGfxObject<T>(objects, device, objects);
    bool attached = false;
    if (texture != nullptr) {
        texture->AddRef();
        attached = texture->Attach(native);
    }
    // Runs even when no texture object could be made, so the native texture is not leaked on that
    // path.
    native->Release();  // the texture holds its own reference now
    if (!attached && texture != nullptr) {
        texture->Unref();
        texture = nullptr;
    }
    return texture;
}

}  // namespace ZKTextureBuilder_TPFDetail

ZKTexture2D* CreateTexture2DFromFileImage(ZKDrawDevice* device, const void* image, zk_uint32 size,
                                          ZKKR::ZKAllocator* allocator) {
    // Expects kind 0 from a TPF entry. For other images D3DX_FROM_FILE keeps the mip count stored
    // in the file. The lambda holds image and size by reference, which works because it is called
    // before this function returns.
    return ZKTextureBuilder_TPFDetail::CreateFromFileImage<ZKTexture2D, IDirect3DTexture9>(
        device, image, size, allocator, 0, [&](IDirect3DDevice9* native, IDirect3DTexture9** out) {
            return D3DXCreateTextureFromFileInMemoryEx(native, image, size, D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2,
                                                       D3DX_FROM_FILE, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                       D3DX_DEFAULT, 0, nullptr, nullptr, out);
        });
}

ZKTextureCube* CreateTextureCubeFromFileImage(ZKDrawDevice* device, const void* image, zk_uint32 size,
                                              ZKKR::ZKAllocator* allocator) {
    // Expects kind 2, the cube value of GetTextureType, although the entry's own byte for a cube
    // is 1.
    return ZKTextureBuilder_TPFDetail::CreateFromFileImage<ZKTextureCube, IDirect3DCubeTexture9>(
        device, image, size, allocator, 2, [&](IDirect3DDevice9* native, IDirect3DCubeTexture9** out) {
            return D3DXCreateCubeTextureFromFileInMemoryEx(native, image, size, D3DX_DEFAULT, D3DX_FROM_FILE, 0,
                                                           D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                           D3DX_DEFAULT, 0, nullptr, nullptr, out);
        });
}

}  // namespace ZKGR

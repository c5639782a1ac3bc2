/*
 * Turns regulation bytes into an installed binder and moves them to and from a save slot.
 * OnFileRead and ReadFromSave both feed Decode, which unwraps the input into a fresh block and
 * hands it to Install; Install opens a binder on that block, moves the viewing tables over and
 * only then releases the old image. The binder points into m_image, so the two are replaced and
 * dropped together. WriteToSave compresses the image into a slot of fixed size, and PatchEntry
 * overwrites a single entry inside the image.
 */
#include "Framework/Source/Resource/RegulationResourceObject.h"

#include <cstring>

#include "Belko/common/src/Security/AesCypher.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/Compression/ZKCompressor.h"
#include "ClassLibrary/IO/Compression/ZKCompressorRegistry.h"
#include "ClassLibrary/IO/Compression/ZKSimpleDecompressionUtility.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/EventMakerExResourceObject.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/RegulationBinderHooks.h"
#include "Framework/Source/Resource/RegulationManager.h"
#include "Framework/Source/Resource/SealedFileKey.h"

namespace RegulationResourceObjectDetail {
// Shared by all objects of the class, so it has to be set before the first sealed file is decoded.
SealedFileKey g_key;

// Writes count zero bytes; false when the stream took fewer.
bool WriteZeros(ZKIO::ZKOutputStream& stream, zk_uint32 count) {
    static const zk_uint8 zeros[4096] = {};
    while (count > 0) {
        // A count of 10000 goes out as 4096, 4096 and 1808 bytes.
        const zk_uint32 step = count < sizeof zeros ? count : static_cast<zk_uint32>(sizeof zeros);
        if (!stream.WriteExact(zeros, step)) return false;
        count -= step;
    }
    return true;
}
// The version of a binder image, 0 when it is not one.
zk_uint32 VersionOf(const void* image, zk_uint32 size) {
    // A throwaway reader, used just to read the version before anything is installed. Its answer
    // of 0 makes Decode refuse the image, since no unsigned installed version is below 0.
    BinderMemoryReader reader(nullptr);
    if (!reader.Open(image, size)) return 0;
    return reader.GetVersionNumber();
}
}  // namespace RegulationResourceObjectDetail

void RegulationResourceObject::SetRegulationKey(const zk_uint8* key) { RegulationResourceObjectDetail::g_key.Set(key); }

bool RegulationResourceObject::HasRegulationKey() { return RegulationResourceObjectDetail::g_key.Has(); }

RegulationResourceObject::RegulationResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* allocator)
    : FileResourceObject(path, nullptr, allocator),
      m_image(allocator),
      m_binder(nullptr),
      m_inputSize(0),
      m_savedVersion(0),
      m_flags{0, 0} {}

RegulationResourceObject::~RegulationResourceObject() { Drop(); }

// The order matters: viewers take their copies while the image still exists, the hook is cleared
// before the binder is deleted, and the image goes last because the binder points into it. After
// DoUnload the destructor's call finds no binder and an empty image.
void RegulationResourceObject::Drop() {
    if (m_binder != nullptr) {
        // Tables and event files still viewing the image keep a copy of their bytes.
        ParamFileResourceObject_ForRegulation::RepointAll(nullptr);
        EventMakerExResourceObject_ForRegulation::DetachAll();
        // Another object may have installed its own binder since; only this object's pointer is
        // withdrawn.
        if (RegulationBinderHooks::GetRegulationBinder() == m_binder) RegulationBinderHooks::SetRegulationBinder(nullptr);
        ZKKR::DeleteObject(m_binder, GetFileDataAllocator());
        m_binder = nullptr;
    }
    m_image.Free();
    m_inputSize = 0;
}

zk_uint32 RegulationResourceObject::GetVersion() const { return m_binder != nullptr ? m_binder->GetVersionNumber() : 0; }

// Everything that can make this return false comes before the first table is moved, so a refused
// image leaves tables, hook and members alone and stays with the caller. On success the caller's
// block is left empty.
bool RegulationResourceObject::Install(Memory& image, zk_uint32 inputSize) {
    if (GetFileDataAllocator() == nullptr) return false;
    BinderMemoryReader* binder = new (GetFileDataAllocator()) BinderMemoryReader(GetFileDataAllocator());
    if (binder == nullptr) return false;
    if (!binder->Open(image.GetData(), static_cast<zk_uint32>(image.GetSize()))) {
        ZKKR::DeleteObject(binder, GetFileDataAllocator());
        return false;
    }
    // The tables move to the new image, and event files take a copy, before the old one goes.
    ParamFileResourceObject_ForRegulation::RepointAll(binder);
    EventMakerExResourceObject_ForRegulation::DetachAll();
    if (m_binder != nullptr) {
        if (RegulationBinderHooks::GetRegulationBinder() == m_binder) RegulationBinderHooks::SetRegulationBinder(nullptr);
        ZKKR::DeleteObject(m_binder, GetFileDataAllocator());
    }
    // The new binder was opened on this block's address, so the swap has to pass the block over
    // without moving its bytes. Afterwards image holds the old regulation, which the next line
    // frees.
    m_image.Swap(image);
    image.Free();
    m_binder = binder;
    m_inputSize = inputSize;
    RegulationBinderHooks::SetRegulationBinder(m_binder);
    // This also fires the status hook, so each installed regulation is reported, whether shipped,
    // downloaded or saved.
    if (RegulationManager* manager = RegulationManager::Get()) manager->SetAppliedVersion(m_binder->GetVersionNumber());
    return true;
}

// Results are built in local blocks and m_image is not touched before Install, so every early
// return keeps the current regulation.
bool RegulationResourceObject::Decode(const void* bytes, zk_uint32 size, bool dcx, bool encrypted) {
    using namespace RegulationResourceObjectDetail;
    if (bytes == nullptr) return false;
    // Declared outside the branch because bytes points into it until the function returns.
    ZKUT::PODVector<zk_uint8> plain;
    if (encrypted) {
        // A file that does not authenticate is refused, never taken as plain data.
        if (!g_key.Open(bytes, size, plain)) return false;
        bytes = plain.data();
        size = static_cast<zk_uint32>(plain.size());
    }
    Memory image(GetFileDataAllocator());
    if (dcx) {
        // Decoded into a block of its own: the current regulation stays until this one is whole.
        ZKCM::ZKSimpleDecompressionUtility::AutoProfileDecStream stream;
        if (!stream.Initialize(nullptr) || !stream.Begin(bytes, size, nullptr)) return false;
        const zk_uint32 expanded = stream.GetUncompressedSize();
        // The expanded size is read from the input, so it is bounded before the allocation: 0 or
        // more than 0x780000 (7864320) bytes leaves block null and the decode fails.
        void* block = expanded != 0 && expanded <= kMaxRegulationSize ? image.Allocate(expanded) : nullptr;
        bool ok = block != nullptr && stream.SetOutputBuffer(block, expanded);
        zk_int32 result = 0;
        // Repeats while the decoder asks to be called again; any final result but finished counts
        // as failure. End and Finish below run in both cases, because Begin has succeeded.
        while (ok && (result = stream.Decompress(false)) == ZKCM::ZKSimpleDecompressionUtility::kDecompressCallAgain) {}
        ok = ok && result == ZKCM::ZKSimpleDecompressionUtility::kDecompressFinished;
        stream.End();
        stream.Finish();
        if (!ok) return false;
        return Install(image, size);
    }
    // The saved copy: inflated, then taken only when newer than the shipped regulation.
    ZKCM::ZKDecompressor* decompressor = ZKCM::CreateDecompressor(kSaveCompression);
    if (decompressor == nullptr) return false;
    // The expanded size is not passed in here, so the largest allowed block serves as work space
    // and the decompressor reports how much of it was filled.
    void* work = image.Allocate(kMaxRegulationSize);
    zk_uint32 produced = 0;
    if (work != nullptr && decompressor->Decompress(work, kMaxRegulationSize, bytes, size, 0) == ZKCM::kCompressorSuccess) {
        ZKCM::ZKCompressionResult result;
        decompressor->GetResult(&result);
        produced = result.GetUncompressedSize();
        if (produced > kMaxRegulationSize) produced = 0;
    }
    ZKCM::DeleteObject(decompressor);
    if (produced == 0) return false;
    const RegulationManager* manager = RegulationManager::Get();
    const zk_uint32 installed = manager != nullptr ? manager->GetInstalledVersion() : 0;
    // The comparison is strict: with 304560 installed, a saved 304560 is refused and 304600 is
    // taken. Without a manager installed is 0, and any version above 0 passes.
    if (!(installed < VersionOf(work, produced))) return false;
    // Install opens the whole of the block it is given, so the image is first cut to the produced
    // size; the large work block is then freed before Install allocates its binder.
    Memory exact(GetFileDataAllocator());
    if (!exact.CopyFrom(work, produced)) return false;
    image.Free();
    return Install(exact, size);
}

bool RegulationResourceObject::OnFileRead(void* data, zk_uint32 size) {
    if (!Decode(data, size, true, true)) {
        // The sealed file authenticates as a whole, so a wrong key and damaged bytes look alike
        // until it opens; once it opens, what follows can only be damaged bytes.
        ZKUT::PODVector<zk_uint8> plain;
        if (!RegulationResourceObjectDetail::g_key.Has())
            SetFailureCause("no regulation key is configured");
        else if (!RegulationResourceObjectDetail::g_key.Open(data, size, plain))
            SetFailureCause("the regulation key does not open the regulation (a wrong key, or damaged bytes)");
        else
            SetFailureCause("the regulation's bytes are damaged (it opens under its key but does not decode)");
        return false;
    }
    // Install has already set the applied version; only the shipped file sets the installed one
    // too. A save read before this point would be compared with whatever was there, 0 in a fresh
    // manager.
    if (RegulationManager* manager = RegulationManager::Get()) manager->SetInstalledVersion(GetVersion());
    return true;
}

zk_uint32 RegulationResourceObject::GetMainMemorySize() const { return static_cast<zk_uint32>(m_image.GetSize()); }

void RegulationResourceObject::DoUnload() {
    Drop();
    ReleaseReadOperation();
}

bool RegulationResourceObject::WriteToSave(ZKIO::ZKOutputStream& stream) {
    using namespace RegulationResourceObjectDetail;
    Memory buffer(GetFileDataAllocator());
    zk_uint8* slot = static_cast<zk_uint8*>(buffer.Allocate(kSaveSlotSize));
    if (slot == nullptr) {
        // Needs no allocation: the zeros come from a static block, in 256 writes of 4096 bytes.
        WriteZeros(stream, kSaveSlotSize);
        return false;
    }
    std::memset(slot, 0, kSaveSlotSize);
    // Set only once payload and header are both in place. A failed or oversized compression may
    // leave partial output in the slot, and this flag then has it zeroed before the write.
    bool compressed = false;
    if (m_binder != nullptr) {
        if (ZKCM::ZKCompressor* compressor = ZKCM::CreateCompressor(kSaveCompression)) {
            // The compressor may use 1048576 - 8 = 1048568 bytes, the slot without its header.
            if (compressor->Compress(slot + kSaveSlotHeaderSize, kSaveSlotSize - kSaveSlotHeaderSize, m_image.GetData(),
                                     static_cast<zk_uint32>(m_image.GetSize())) == ZKCM::kCompressorSuccess) {
                ZKCM::ZKCompressionResult result;
                compressor->GetResult(&result);
                const zk_uint32 written = result.GetCompressedSize();
                if (written != 0 && written <= kSaveSlotSize - kSaveSlotHeaderSize) {
                    ZKUT::StoreLittleEndian32(slot, written);
                    ZKUT::StoreLittleEndian32(slot + 4, static_cast<zk_uint32>(m_image.GetSize()));
                    compressed = true;
                }
            }
            ZKCM::DeleteObject(compressor);
        }
    }
    // The slot keeps its size whatever happened, so the entries after it stay where they are.
    if (!compressed) std::memset(slot, 0, kSaveSlotSize);
    return stream.WriteExact(slot, kSaveSlotSize) && compressed;
}

bool RegulationResourceObject::ReadFromSave(ZKIO::ZKInputStream& stream) {
    using namespace RegulationResourceObjectDetail;
    zk_uint8 header[kSaveSlotHeaderSize];
    if (!stream.ReadExact(header, kSaveSlotHeaderSize)) return false;
    const zk_uint32 compressedSize = ZKUT::LoadLittleEndian32(header);
    zk_uint32 rest = kSaveSlotSize - kSaveSlotHeaderSize;
    // The size comes from the save: bounded by the slot before anything is allocated.
    if (compressedSize == 0 || compressedSize > rest) {
        // Moves past the payload area so that the stream stands at the end of the slot, where the
        // next entry of the save begins.
        stream.Skip(rest);
        return false;
    }
    Memory block(GetFileDataAllocator());
    void* bytes = block.Allocate(compressedSize);
    const bool read = bytes != nullptr && stream.ReadExact(bytes, compressedSize);
    // For a compressed size of 300000 the padding left to skip is 1048568 - 300000 = 748568 bytes.
    // If the block could not be allocated nothing was consumed, and all 1048568 are skipped.
    rest -= read ? compressedSize : 0;
    stream.Skip(rest);
    // Neither flag set selects the deflate route with its version check, so false can also mean
    // that a well-formed save is simply not newer than the shipped file.
    return read && Decode(bytes, compressedSize, false, false);
}

void RegulationResourceObject::RecordSavedVersion() {
    const RegulationManager* manager = RegulationManager::Get();
    // Taken from the manager rather than the binder, so a version reached through diffs is
    // recorded as well.
    m_savedVersion = manager != nullptr ? manager->GetAppliedVersion() : 0;
}

bool RegulationResourceObject::IsSavedRegulationCurrent() const {
    if (m_flags[1] != 0) return true;
    // A saved version of 0 stands for none recorded, so it does not match an applied version of 0.
    if (m_savedVersion == 0 || m_flags[0] == 0) return false;
    const RegulationManager* manager = RegulationManager::Get();
    return manager != nullptr && manager->GetAppliedVersion() == m_savedVersion;
}

// The patch replaces bytes without moving any, so the binder's index and the pointers other
// resources hold into the image stay valid. That is why the size has to match exactly.
bool RegulationResourceObject::PatchEntry(const zk_wchar* name, const void* bytes, zk_uint32 size) {
    if (m_binder == nullptr || bytes == nullptr || !m_binder->SeekEntryByName(name)) return false;
    // Only stored bytes can be patched in place; a compressed entry's stored size is not its size.
    if (m_binder->IsEntryCompressed() || m_binder->GetEntrySize() != size) return false;
    const void* data = m_binder->GetEntryData();
    if (data == nullptr) return false;
    // Tables and event files viewing the entry would follow the new bytes unchecked.
    if (!ParamFileResourceObject_ForRegulation::AcceptsPatch(data, bytes, size) ||
        !EventMakerExResourceObject_ForRegulation::AcceptsPatch(data, bytes, size)) {
        return false;
    }
    // The image is this object's own block; the binder only hands out read-only views of it.
    std::memcpy(const_cast<void*>(data), bytes, size);
    // Both classes are told after the copy, so that they find the new bytes; the entry's address,
    // which the patch does not change, identifies the viewers concerned.
    ParamFileResourceObject_ForRegulation::NotePatched(data);
    EventMakerExResourceObject_ForRegulation::Refresh(data);
    return true;
}

// The post-processor: on its own thread "Core.Res.PostProcessor" it turns the chunks the loaders
// read into the data the client asked for, decompressing DCX files and decrypting files whose
// requests carry decryption parameters, straight into the task's destination buffer.
//
// Contract: loaders post units (one per chunk, in file order) under two locks; the thread takes
// them in one move per pass and works without the locks. At most three files are decompressed and
// three decrypted at a time: a file whose first unit finds no free slot waits, with every later
// unit of it, until a slot frees (a file in a slot is never pre-empted and no unit is dropped).
// A unit without a buffer stops its file: its slot is freed and its waiting chunks are given back.
// Results go back through the task's status words (5/6 queued, 9/10 working, 11 done, 18 stopped;
// loader status 16 when the data cannot be decoded) and its outstanding byte; each unit's work
// buffer returns to the pool as soon as its step has consumed it.
#pragma once

#include <atomic>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/IO/Compression/ZKSimpleDecompressionUtility.h"
#include "ClassLibrary/Resource/FileLoader.h"
#include "ClassLibrary/Resource/VirtualMemoryInputStream.h"

namespace ZKCR {
class ZKDecryptionStream;
class ZKCipherKey;
}  // namespace ZKCR

namespace ZKRSD {

// One chunk of a file to decompress; a null buffer stops the file.
struct DecompressionUnit {
    void* buffer;
    const ZKTX::ZKWString* key;  // identifies the file
    zk_uint32 byteCount;
    void* destination;  // the first unit of a file only
    zk_uint32 destinationSize;
    std::atomic<zk_uint32>* readStatus;
    std::atomic<zk_uint32>* loaderStatus;
    TransferTask* task;
    std::atomic<zk_uint8>* outstanding;
    // Set on the file's last chunk: its end is the end of the data, so a decoder that still asks
    // for more holds a truncated file, which ends as undecodable instead of waiting for ever.
    zk_uint8 lastChunk;
};

// One chunk of a file to decrypt; a null buffer stops the file.
struct DecryptionUnit {
    void* buffer;
    const ZKTX::ZKWString* key;
    zk_uint32 byteCount;
    void* destination;  // the first unit of a file only
    zk_uint32 destinationSize;
    std::atomic<zk_uint32>* readStatus;
    DecryptionParameters parameters;
    std::atomic<zk_uint32>* loaderStatus;
    TransferTask* task;
    zk_uint8 lastChunk;
    std::atomic<zk_uint8>* outstanding;
};

class PostProcessor : public ZKKR::ZKRunnable {
public:
    static constexpr zk_uint32 kSlotCount = 3;
    static constexpr zk_uint32 kThreadStackSize = 8192;
    static constexpr zk_uint32 kDecryptionQueued = 5;
    static constexpr zk_uint32 kDecompressionQueued = 6;
    static constexpr zk_uint32 kDecrypting = 9;
    static constexpr zk_uint32 kDecompressing = 10;
    static constexpr zk_uint32 kDone = 11;
    static constexpr zk_uint32 kStopped = 18;
    static constexpr zk_uint32 kUndecodable = 16;  // loader status of data that cannot be decoded

    PostProcessor();
    PostProcessor(const PostProcessor&) = delete;
    PostProcessor& operator=(const PostProcessor&) = delete;
    ~PostProcessor() override;

    // Sets up the decompressors and unit queues on allocator and starts the thread (settings from
    // properties, or the runtime's when null). The loader argument is not used. False without an
    // allocator or when a decompressor or the thread cannot be made.
    bool Initialize(ZKKR::ZKAllocator* allocator, CacheableFileLoader* hddLoader, WorkBufferPool* workBuffers,
                    const ZKSY::SettingsTable* properties = nullptr);
    // Stops and joins the thread, then frees the queues, decompressors and ciphers. True.
    bool Finalize();

    // Queue a unit (a copy) and wake the thread; a unit without key panics. True.
    bool PostDecryption(const DecryptionUnit& unit);
    bool PostDecompression(const DecompressionUnit& unit);

    void Run(ZKKR::ZKThreadMessagePort& port) override;
    ZKKR::ZKThread* GetThread() const { return m_thread; }
    // Files holding a slot now (tests and reports).
    zk_uint32 GetBusyDecompressionSlots() const;

private:
    struct DecryptionSlot {
        ZKCR::ZKDecryptionStream* stream;
        ZKCR::ZKCipherKey* cipherKey;
        const ZKTX::ZKWString* key;  // null: free
        zk_uint8* destination;
        zk_uint32 destinationSize;
        zk_uint32 decrypted;
        VirtualMemoryInputStream input;
    };
    // What the decompressor reads: the slot's memory stream, with Skip done by reading (the DCX
    // header may skip fill bytes, which the memory stream does not support).
    class DecoderInput : public ZKIO::ZKPseudoAsyncInputStream {
    public:
        explicit DecoderInput(VirtualMemoryInputStream& source) : m_source(source) {}
        void SetError(zk_int32 code) override { m_source.SetError(code); }
        zk_int32 GetError() override { return m_source.GetError(); }
        zk_int32 Read(void* destination, zk_uint32 size) override { return m_source.Read(destination, size); }
        bool HasMoreData() override { return m_source.HasMoreData(); }
        zk_uint32 GetRemainingSize() override { return m_source.GetRemainingSize(); }
        zk_uint64 Skip(zk_uint64 count) override { return ZKIO::SkipByReading(m_source, count); }
        void Close() override { m_source.Close(); }
        bool IsOpen() override { return m_source.IsOpen(); }

    private:
        VirtualMemoryInputStream& m_source;
    };
    struct DecompressionSlot {
        DecompressionSlot() : reader(input), key(nullptr) {}
        ZKCM::ZKSimpleDecompressionUtility::AutoProfileDecStream decompressor;
        VirtualMemoryInputStream input;
        DecoderInput reader;
        // null: free. Written only by the post-processor thread; atomic (relaxed) so that
        // GetBusyDecompressionSlots may read it from another thread, which learns of a change
        // through the unit's status answer that follows it.
        std::atomic<const ZKTX::ZKWString*> key;
    };

    // Answers false when the unit must wait for a slot (it stays queued, in order).
    bool ProcessDecompression(const DecompressionUnit& unit);
    bool ProcessDecryption(const DecryptionUnit& unit);
    DecompressionSlot* FindDecompressionSlot(const ZKTX::ZKWString* key);
    DecryptionSlot* FindDecryptionSlot(const ZKTX::ZKWString* key);
    void EndDecompression(DecompressionSlot& slot);
    bool SetDecryptParameters(DecryptionSlot& slot, const DecryptionParameters& parameters);
    void DestroyCipher(DecryptionSlot& slot);
    bool IsRunning() const { return m_running.load(std::memory_order_acquire) != 0; }

    ZKKR::ZKAllocator* m_allocator;
    ZKKR::ZKThread* m_thread;
    std::atomic<zk_uint8> m_running;
    WorkBufferPool* m_workBuffers;
    DecryptionSlot m_decryptionSlots[kSlotCount];
    DecompressionSlot m_decompressionSlots[kSlotCount];
    ZKUT::PODVector<DecryptionUnit> m_decryptionUnits;
    zk_uint8 m_decryptionUnitsCreated;
    ZKUT::PODVector<DecompressionUnit> m_decompressionUnits;
    zk_uint8 m_decompressionUnitsCreated;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainConditionSignal> m_workSignal;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_decryptionLock;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_decompressionLock;
    zk_uint32 m_onceReadSize;
    zk_uint8 m_decompressorsReady;
};

}  // namespace ZKRSD

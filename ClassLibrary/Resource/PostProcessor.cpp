/*
 * Decrypts and decompresses file chunks on one worker thread. Other threads append units to two
 * locked lists and raise m_workSignal; Run moves the units into lists of its own and works on them
 * with no list lock held. A file takes a slot with its first unit, recognised by its destination,
 * and keeps it until its data ends, fails or is stopped; the key pointer ties later chunks to that
 * slot. Results go back through the atomic words each unit carries, and chunk buffers return to
 * the WorkBufferPool. Initialize must come before any post, and Finalize joins the thread before
 * it touches lists or slots.
 */
#include "ClassLibrary/Resource/PostProcessor.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/Core/System/ZKSystemProperties.h"
#include "ClassLibrary/IO/Crypto/CipherProviderRegistry.h"
#include "ClassLibrary/IO/Crypto/ZKCipherKey.h"
#include "ClassLibrary/IO/Crypto/ZKCipherStream.h"
#include "ClassLibrary/IO/ZKStreamError.h"
#include "ClassLibrary/Resource/TransferTask.h"
#include "ClassLibrary/Resource/WorkBufferPool.h"

namespace ZKRSD {

namespace PostProcessorDetail {

// The word may be null when nobody wants the answer. The release half of the exchange makes
// everything written before it visible to a thread that reads the new value with acquire.
void Answer(std::atomic<zk_uint32>* word, zk_uint32 value) {
    if (word != nullptr) word->exchange(value, std::memory_order_acq_rel);
}

// Callers clear this byte before they answer done or stopped, so whoever sees that answer with
// acquire also sees the byte at 0.
void ClearByte(std::atomic<zk_uint8>* outstanding) {
    if (outstanding != nullptr) outstanding->exchange(0, std::memory_order_acq_rel);
}

// The units of keys already held back this pass stay behind their first unit.
bool IsHeldBack(const ZKUT::PODVector<const ZKTX::ZKWString*>& held, const ZKTX::ZKWString* key) {
    // Keys are compared as pointers, never as text: units belong to the same file only when they
    // carry the same ZKWString object.
    for (const ZKTX::ZKWString* k : held)
        if (k == key) return true;
    return false;
}

template <class Unit>
void MakeUnitsOn(ZKUT::PODVector<Unit>& vector, ZKKR::ZKAllocator* allocator) {
    // The vector was built without this allocator, so it is destroyed and constructed again in
    // place. Finalize clears the created flags, which makes a later Initialize come through here
    // again.
    vector.~PODVector<Unit>();
    new (&vector) ZKUT::PODVector<Unit>(allocator);
}

// Runs the units of a local list in order; a unit that must wait for a slot stays (with every
// later unit of its file) for the next pass. Answers whether any unit was done.
template <class Unit, class Process>
bool RunUnits(ZKUT::PODVector<Unit>& units, ZKUT::PODVector<const ZKTX::ZKWString*>& held, Process process) {
    bool progressed = false;
    held.clear();
    zk_size_t i = 0;
    while (i < units.size()) {
        // A copy, because erase shifts the units behind it. Example: A1 needs a slot and none is
        // free, A2 follows, and B2 continues a file that has a slot. A1 stays and A's key is held,
        // A2 is skipped, B2 runs and is erased, and the list ends as A1, A2 with the answer true.
        const Unit unit = units[i];
        if (!IsHeldBack(held, unit.key) && process(unit)) {
            // The next unit moves into index i, so i is not advanced here.
            units.erase(units.begin() + i);
            progressed = true;
            continue;
        }
        if (!IsHeldBack(held, unit.key)) held.push_back(unit.key);
        ++i;
    }
    return progressed;
}

// A stop (a unit without buffer) ends its file at once: chunks of it still waiting for a slot are
// not wanted any more, and the stop must not wait behind them (the loader waits for its answer).
template <class Unit>
void DropStoppedUnits(ZKUT::PODVector<Unit>& units, WorkBufferPool* workBuffers) {
    for (zk_size_t i = 0; i < units.size(); ++i) {
        if (units[i].buffer != nullptr) continue;
        const ZKTX::ZKWString* key = units[i].key;
        // Only units in front of the stop are dropped, and i follows the stop as it moves down.
        // Example: A1, B1, A2, stop A has i = 3; erasing A1 and A2 leaves B1, stop A with i = 1.
        // The dropped chunks get no answer of their own; the stop gives it when it is processed.
        for (zk_size_t j = 0; j < i;) {
            if (units[j].key != key) {
                ++j;
                continue;
            }
            workBuffers->Release(units[j].buffer);
            units.erase(units.begin() + j);
            --i;
        }
    }
}

}  // namespace PostProcessorDetail

PostProcessor::PostProcessor()
    : m_allocator(nullptr),
      m_thread(nullptr),
      m_running(0),
      m_workBuffers(nullptr),
      m_decryptionSlots(),
      m_decryptionUnitsCreated(0),
      m_decompressionUnitsCreated(0),
      m_onceReadSize(65536),
      m_decompressorsReady(0) {
    // A null key marks a free slot, here and in the decompression slots. The nulls and zero flags
    // also let the destructor run Finalize on an object that was never initialized.
    for (DecryptionSlot& slot : m_decryptionSlots) {
        slot.stream = nullptr;
        slot.cipherKey = nullptr;
        slot.key = nullptr;
        slot.destination = nullptr;
        slot.destinationSize = 0;
        slot.decrypted = 0;
    }
    for (DecompressionSlot& slot : m_decompressionSlots) slot.key.store(nullptr, std::memory_order_relaxed);
}

PostProcessor::~PostProcessor() { Finalize(); }

// Answers false for a null allocator, a decompressor that does not initialize or a thread that
// cannot be made. Null properties mean the system property table. The thread is started last,
// since Run uses the lists, slots and sizes set up before it.
bool PostProcessor::Initialize(ZKKR::ZKAllocator* allocator, CacheableFileLoader*, WorkBufferPool* workBuffers,
                               const ZKSY::SettingsTable* properties) {
    using namespace ZKSY::SystemProperty;
    if (allocator == nullptr) return false;
    const ZKSY::SettingsTable& table = properties != nullptr ? *properties : *ZKSY::GetSystemProperties();
    m_allocator = allocator;
    m_workBuffers = workBuffers;
    for (DecompressionSlot& slot : m_decompressionSlots) {
        if (!slot.decompressor.Initialize(allocator)) return false;
        slot.key.store(nullptr, std::memory_order_relaxed);
    }
    m_decompressorsReady = 1;
    if (m_decryptionUnitsCreated == 0) {
        PostProcessorDetail::MakeUnitsOn(m_decryptionUnits, allocator);
        m_decryptionUnitsCreated = 1;
    }
    if (m_decompressionUnitsCreated == 0) {
        PostProcessorDetail::MakeUnitsOn(m_decompressionUnits, allocator);
        m_decompressionUnitsCreated = 1;
    }
    m_decryptionUnits.reserve(16);
    m_decompressionUnits.reserve(32);
    // The signal starts raised; Run lowers it itself once it has seen both shared lists empty.
    m_workSignal.Set(true);
    const zk_int32 onceReadSize = ZKSY::GetSystemProperty(table, ResourceOnceReadSize);
    // A size of 0 would end the read loop in ProcessDecryption before its first read, so a setting
    // of 0 or less becomes 1.
    m_onceReadSize = onceReadSize > 0 ? static_cast<zk_uint32>(onceReadSize) : 1u;
    if (m_thread == nullptr) {
        m_thread = new (ZKRF::GetReflectionHeap())
            ZKKR::ZKThread(this, kThreadStackSize, ZKSY::GetSystemProperty(table, ResourcePostProcessorWorkGroup),
                           "Core.Res.PostProcessor", ZKSY::GetSystemProperty(table, ResourcePostProcessorTempHeapSize));
        if (m_thread == nullptr) return false;
        // Set before Start, because Run leaves its loop as soon as it finds the processor not
        // running.
        m_running.store(1, std::memory_order_release);
        m_thread->Start();
    }
    return true;
}

bool PostProcessor::Finalize() {
    if (m_thread != nullptr) {
        // The flag is cleared before the signal is raised. The other way round, the worker could
        // wake, still see itself running, lower the signal and wait for ever, and the join below
        // would never return.
        m_running.store(0, std::memory_order_release);
        m_workSignal.Set(true);
        m_thread->Wait(ZKKR::kSyncInfinite);
        // Must name the same heap that Initialize made the thread object on.
        ZKKR::DeleteObject(m_thread, ZKRF::GetReflectionHeap());
        m_thread = nullptr;
    }
    if (m_decryptionUnitsCreated != 0) {
        m_decryptionUnits.Destroy();
        m_decryptionUnitsCreated = 0;
    }
    if (m_decompressionUnitsCreated != 0) {
        m_decompressionUnits.Destroy();
        m_decompressionUnitsCreated = 0;
    }
    if (m_decompressorsReady != 0) {
        for (DecompressionSlot& slot : m_decompressionSlots) {
            slot.decompressor.Finish();
            slot.input.Close();
            slot.key.store(nullptr, std::memory_order_relaxed);
        }
        m_decompressorsReady = 0;
    }
    // Needs no flag of its own: DestroyCipher accepts null pointers. It runs before the input is
    // closed because the stream reads from that input.
    for (DecryptionSlot& slot : m_decryptionSlots) {
        DestroyCipher(slot);
        slot.input.Close();
        slot.key = nullptr;
    }
    return true;
}

bool PostProcessor::PostDecryption(const DecryptionUnit& unit) {
    {
        ZKKR::ScopedLock lock(m_decryptionLock);
        // A null key would make the slot that takes this file look free.
        if (unit.key == nullptr) ZK_PANIC("Decrypt task path is NULL");
        // Answered under the lock and before the push: the worker cannot take the unit until the
        // lock is released, so this value never overwrites a later answer to the same unit.
        PostProcessorDetail::Answer(unit.readStatus, kDecryptionQueued);
        m_decryptionUnits.push_back(unit);
    }
    m_workSignal.Set(true);
    return true;
}

bool PostProcessor::PostDecompression(const DecompressionUnit& unit) {
    {
        ZKKR::ScopedLock lock(m_decompressionLock);
        if (unit.key == nullptr) ZK_PANIC("Decompressor task path is NULL");
        // Same order as in PostDecryption, so that the queued answer comes before anything the
        // worker reports for this unit.
        PostProcessorDetail::Answer(unit.readStatus, kDecompressionQueued);
        m_decompressionUnits.push_back(unit);
    }
    m_workSignal.Set(true);
    return true;
}

// A snapshot: the worker may take or free slots while the loop runs. That is why these keys are
// atomic, while the decryption slots' keys are plain pointers.
zk_uint32 PostProcessor::GetBusyDecompressionSlots() const {
    zk_uint32 busy = 0;
    for (const DecompressionSlot& slot : m_decompressionSlots)
        busy += slot.key.load(std::memory_order_relaxed) != nullptr ? 1 : 0;
    return busy;
}

void PostProcessor::Run(ZKKR::ZKThreadMessagePort&) {
    ZKUT::PODVector<DecryptionUnit> decryption(m_allocator);
    ZKUT::PODVector<DecompressionUnit> decompression(m_allocator);
    ZKUT::PODVector<const ZKTX::ZKWString*> held(m_allocator);
    bool progressed = true;
    while (IsRunning()) {
        // The units left over from the last pass. With 3 waiting and none posted the sum is 3
        // again after both lists are emptied, so nothing counts as taken.
        const zk_size_t before = decryption.size() + decompression.size();
        {
            ZKKR::ScopedLock lock(m_decryptionLock);
            for (const DecryptionUnit& unit : m_decryptionUnits) decryption.push_back(unit);
            m_decryptionUnits.clear();
        }
        {
            ZKKR::ScopedLock lock(m_decompressionLock);
            for (const DecompressionUnit& unit : m_decompressionUnits) decompression.push_back(unit);
            m_decompressionUnits.clear();
        }
        const bool taken = decryption.size() + decompression.size() != before;
        // Units waiting for a slot can only move once another unit frees one: after a pass that
        // did nothing, with nothing new taken, wait for new units as if there were none.
        if ((decryption.empty() && decompression.empty()) || (!progressed && !taken)) {
            bool idle = false;
            {
                // Both locks are held while the lists are tested and the signal is lowered. A post
                // therefore either shows up in this test or raises the signal after it was
                // lowered, and no wake-up is lost. The posting methods take one lock each, so
                // holding two here cannot deadlock with them.
                ZKKR::ScopedLock first(m_decryptionLock);
                ZKKR::ScopedLock second(m_decompressionLock);
                idle = m_decryptionUnits.empty() && m_decompressionUnits.empty();
                if (idle) m_workSignal.Set(false);
            }
            if (idle) {
                // Tested after the signal was lowered. If Finalize raised it before that, its
                // cleared flag is seen here; if it raises it later, the wait below returns.
                if (!IsRunning()) break;
                m_workSignal.Lock(ZKKR::kSyncInfinite);
            }
            // Gives units still waiting for a slot one more try after a wake-up, even when nothing
            // new was taken.
            progressed = true;
            continue;
        }
        PostProcessorDetail::DropStoppedUnits(decryption, m_workBuffers);
        const bool decrypted = PostProcessorDetail::RunUnits(
            decryption, held, [this](const DecryptionUnit& unit) { return ProcessDecryption(unit); });
        PostProcessorDetail::DropStoppedUnits(decompression, m_workBuffers);
        const bool decompressed = PostProcessorDetail::RunUnits(
            decompression, held, [this](const DecompressionUnit& unit) { return ProcessDecompression(unit); });
        progressed = decrypted || decompressed;
    }
    // Units still held at the end give their buffers back.
    for (const DecryptionUnit& unit : decryption) m_workBuffers->Release(unit.buffer);
    for (const DecompressionUnit& unit : decompression) m_workBuffers->Release(unit.buffer);
}

// Called with null, this finds the first free slot, since free slots have a null key.
PostProcessor::DecompressionSlot* PostProcessor::FindDecompressionSlot(const ZKTX::ZKWString* key) {
    for (DecompressionSlot& slot : m_decompressionSlots)
        if (slot.key.load(std::memory_order_relaxed) == key) return &slot;
    return nullptr;
}

PostProcessor::DecryptionSlot* PostProcessor::FindDecryptionSlot(const ZKTX::ZKWString* key) {
    for (DecryptionSlot& slot : m_decryptionSlots)
        if (slot.key == key) return &slot;
    return nullptr;
}

// The decompressor is ended before the input it reads is closed. Both must be closed by the time
// the key is cleared, because the next file to take the slot panics if either is open.
void PostProcessor::EndDecompression(DecompressionSlot& slot) {
    slot.decompressor.End();
    slot.input.Close();
    slot.key.store(nullptr, std::memory_order_relaxed);
}

// The unit's fields choose the case: no buffer is a stop, a destination marks a file's first
// chunk, and a buffer alone is a later chunk. False is answered only when a first chunk finds no
// free slot, before anything was changed, so RunUnits can offer the same unit again.
bool PostProcessor::ProcessDecompression(const DecompressionUnit& unit) {
    using PostProcessorDetail::Answer;
    using PostProcessorDetail::ClearByte;
    if (unit.buffer == nullptr) {
        // The loader stops this file. A stop for a file without a slot has nothing to end.
        DecompressionSlot* slot = FindDecompressionSlot(unit.key);
        if (slot != nullptr) EndDecompression(*slot);
        ClearByte(unit.outstanding);
        Answer(unit.readStatus, kStopped);
        return true;
    }
    DecompressionSlot* slot = nullptr;
    if (unit.destination != nullptr) {
        if (unit.key == nullptr) ZK_PANIC("Decompressor task path is NULL");
        slot = FindDecompressionSlot(nullptr);
        // Every slot holds a file: this file waits until one is done.
        if (slot == nullptr) return false;
        if (slot->input.IsOpen()) ZK_PANIC("Logical error. vIn is open in illegal state.");
        if (slot->decompressor.IsOpen()) ZK_PANIC("Logical error. utility is open in illegal state.");
        slot->key.store(unit.key, std::memory_order_relaxed);
        Answer(unit.readStatus, kDecompressing);
        if (!slot->input.Open(unit.buffer, unit.byteCount)) ZK_PANIC("Logical error. m_vIn failed to open.");
        if (!slot->decompressor.Begin(&slot->reader, unit.destination, unit.destinationSize, nullptr)) {
            // This path returns early, so the buffer is given back here. Freeing the slot makes
            // the file's later chunks find none, and they are then just released.
            m_workBuffers->Release(unit.buffer);
            EndDecompression(*slot);
            ClearByte(unit.outstanding);
            Answer(unit.readStatus, kDone);
            Answer(unit.loaderStatus, kUndecodable);
            return true;
        }
    } else {
        slot = FindDecompressionSlot(unit.key);
        if (slot == nullptr) {
            // The file ended already (it could not be decoded): its later chunks are not needed.
            m_workBuffers->Release(unit.buffer);
            return true;
        }
        // The previous chunk's buffer went back to the pool when its pass ended, so the input must
        // point at the new one before the decoder reads again.
        if (!slot->input.UpdateBuffer(unit.buffer, unit.byteCount))
            ZK_PANIC("Logical error. m_vIn failed to update buffer.");
    }
    // Decode what this chunk holds: steps until the decoder asks for more input than there is.
    // While it decodes, the input reports a pending transfer, so that the end of this chunk reads
    // as "nothing yet" rather than the end of the data; the last chunk's end is the data's end, so
    // a file cut short fails there rather than waiting for chunks that will not come.
    if (unit.lastChunk == 0) slot->input.SetError(ZKIO::kStreamErrorPending);
    zk_int32 result = 0;
    for (;;) {
        const zk_uint32 before = slot->decompressor.GetProducedSize();
        const zk_uint32 consumedBefore = slot->input.GetTotalRead();
        result = slot->decompressor.Decompress(true);
        if (result != ZKCM::ZKSimpleDecompressionUtility::kDecompressCallAgain) break;
        // Call-again with nothing produced and nothing consumed means the chunk is used up. Output
        // going from 4096 to 8192 loops on; 8192 to 8192 with no input read stops, and the slot
        // stays open for the next chunk.
        if (slot->decompressor.GetProducedSize() == before && slot->input.GetTotalRead() == consumedBefore) break;
    }
    // A pending mark left in place would make the end of the last chunk read as "nothing yet" as
    // well.
    slot->input.SetError(ZKIO::kStreamErrorNone);
    m_workBuffers->Release(unit.buffer);
    if (result == ZKCM::ZKSimpleDecompressionUtility::kDecompressFinished) {
        EndDecompression(*slot);
        ClearByte(unit.outstanding);
        Answer(unit.readStatus, kDone);
        // Stepped only after the answers are in place, and with no list lock held, so a step that
        // posts new units does not block on this thread.
        if (unit.task != nullptr) unit.task->Step();
    } else if (result != ZKCM::ZKSimpleDecompressionUtility::kDecompressCallAgain) {
        // The data cannot be decoded: the file ends as a read that failed.
        EndDecompression(*slot);
        ClearByte(unit.outstanding);
        Answer(unit.readStatus, kDone);
        // Answered last, so a thread that reads this value with acquire also sees the read marked
        // done and the byte cleared.
        Answer(unit.loaderStatus, kUndecodable);
    }
    return true;
}

// The stream goes before the key it was created with. dynamic_cast to void* yields the start of
// the complete object, whatever base the pointer is typed as, and the allocator is looked up by
// that address. The pointers are nulled so that a second call does nothing.
void PostProcessor::DestroyCipher(DecryptionSlot& slot) {
    if (slot.stream != nullptr) {
        slot.stream->Close();
        ZKKR::DeleteObject(slot.stream, ZKKR::GetAllocatorOf(dynamic_cast<void*>(slot.stream)));
    }
    if (slot.cipherKey != nullptr) ZKKR::DeleteObject(slot.cipherKey, ZKKR::GetAllocatorOf(dynamic_cast<void*>(slot.cipherKey)));
    slot.stream = nullptr;
    slot.cipherKey = nullptr;
}

bool PostProcessor::SetDecryptParameters(DecryptionSlot& slot, const DecryptionParameters& parameters) {
    // A file that ended leaves its closed stream and its key in the slot; they are freed here when
    // the next file takes it, or in Finalize.
    DestroyCipher(slot);
    ZKCR::CipherProviderRegistry* registry = ZKCR::CipherProviderRegistry::GetInstance();
    if (registry == nullptr || parameters.key == nullptr || parameters.transformation == nullptr) return false;
    slot.cipherKey = registry->GenerateKeyByName(parameters.key, parameters.keyData, parameters.keySize, m_allocator);
    if (slot.cipherKey == nullptr) return false;
    slot.stream = registry->CreateDecryptionStream(parameters.transformation, slot.cipherKey, m_allocator);
    return slot.stream != nullptr;
}

bool PostProcessor::ProcessDecryption(const DecryptionUnit& unit) {
    using PostProcessorDetail::Answer;
    using PostProcessorDetail::ClearByte;
    if (unit.buffer == nullptr) {
        // The loader stops this file (its read failed): the slot is freed, or files waiting for
        // one would wait for ever.
        DecryptionSlot* slot = FindDecryptionSlot(unit.key);
        if (slot != nullptr) {
            if (slot->stream != nullptr) slot->stream->Close();
            slot->input.Close();
            slot->key = nullptr;
        }
        ClearByte(unit.outstanding);
        Answer(unit.readStatus, kStopped);
        return true;
    }
    DecryptionSlot* slot = nullptr;
    if (unit.destination != nullptr) {
        if (unit.key == nullptr) ZK_PANIC("Decrypt task path is NULL");
        slot = FindDecryptionSlot(nullptr);
        // Nothing has been answered or changed yet, so the unit can wait in the list and be run
        // again.
        if (slot == nullptr) return false;
        if (slot->stream != nullptr && slot->stream->IsOpen()) ZK_PANIC("Logical error. vIn is open in illegal state.");
        slot->key = unit.key;
        Answer(unit.readStatus, kDecrypting);
        if (!slot->input.Open(unit.buffer, unit.byteCount)) ZK_PANIC("Logical error. m_vIn failed to open.");
        if (!SetDecryptParameters(*slot, unit.parameters)) ZK_PANIC("Logical error. SetDecryptParam is failed.");
        // Later chunks carry no destination, so the slot keeps the address, the size and the
        // amount written so far.
        slot->destination = static_cast<zk_uint8*>(unit.destination);
        slot->destinationSize = unit.destinationSize;
        slot->decrypted = 0;
        if (!slot->stream->Open(&slot->input)) {
            // A stream that cannot be attached ends the file as undecodable data.
            m_workBuffers->Release(unit.buffer);
            DestroyCipher(*slot);
            slot->input.Close();
            slot->key = nullptr;
            ClearByte(unit.outstanding);
            Answer(unit.readStatus, kDone);
            Answer(unit.loaderStatus, kUndecodable);
            return true;
        }
    } else {
        slot = FindDecryptionSlot(unit.key);
        if (slot == nullptr) ZK_PANIC("Logical error. pWork could not be found.");
        if (!slot->input.UpdateBuffer(unit.buffer, unit.byteCount))
            ZK_PANIC("Logical error. m_vIn failed to update buffer.");
    }
    for (;;) {
        // Reads are capped by the room left and by the once-read size. With 100000 bytes of
        // destination and 65536 per read, the requests are 65536 and then 34464, and a room of 0
        // ends the loop. A shorter chunk ends it earlier, and decrypted keeps the position for the
        // next one.
        const zk_uint32 room = slot->destinationSize - slot->decrypted;
        const zk_uint32 size = room < m_onceReadSize ? room : m_onceReadSize;
        if (size == 0) break;
        const zk_int32 count = slot->stream->Read(slot->destination + slot->decrypted, size);
        if (count <= 0) break;
        slot->decrypted += static_cast<zk_uint32>(count);
    }
    m_workBuffers->Release(unit.buffer);
    // The unit's mark ends the file, not the number of bytes decrypted.
    if (unit.lastChunk != 0) {
        slot->stream->Close();
        slot->input.Close();
        slot->key = nullptr;
        ClearByte(unit.outstanding);
        Answer(unit.readStatus, kDone);
    }
    // Runs after every chunk that was read, whereas decompression steps the task only once the
    // file is finished.
    if (unit.task != nullptr) unit.task->Step();
    return true;
}

}  // namespace ZKRSD

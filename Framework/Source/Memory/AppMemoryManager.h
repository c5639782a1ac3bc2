// The application's memory manager: it takes one block per process heap from the C library, lays
// a class-library heap on each, names it and registers it, so everything else allocates through
// GetHeapAllocator (by heap id) or through an allocator one of these heaps hands out.
//
// Contract: one manager per process (the one created first is GetInstance until it is destroyed).
// The heap list (128 heaps at most) and the id table are process-wide: heaps that other systems
// make (the draw command buffer, the game manager's sub-heaps, tests) are entered through the
// static RegisterHeap and UnregisterHeap on the main thread and found from any thread. Until a
// manager has created its heaps the id table has kDefaultIdTableSize entries.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Memory/HeapMemory.h"

namespace ZKKR {
class ZKAllocator;
}

// Heap ids of the process heaps and of the heaps other systems register.
enum AppHeapId : zk_int32 {
    kAppHeapSystem = 1,         // "SystemHeap"
    kAppHeapGlobal = 2,         // "GlobalHeap"
    kAppHeapGraphicsMain = 3,   // "GraphicsMainHeap"
    kAppHeapDrawCmdBuffer = 6,  // "DrawCmdBuffer", registered by the draw command system
    kAppHeapFileData = 9,       // "FileDataHeap"
    kAppHeapSound = 10,         // "SoundSysHeap"
    kAppHeapNetwork = 12,       // "NetworkHeap"
    kAppHeapString = 13,        // "StringHeap": resource names and paths
    kAppHeapTemp = 14,          // "TempHeap": blocks held only while one piece of data is parsed
    kAppHeapDebug = 15,         // "DebugHeap"
    kAppHeapGui = 16,           // "GuiDefaultHeap"
};

// The sizes of the process heaps, as 32-bit words in this order.
struct AppHeapSizeRecord {
    zk_uint32 system;
    zk_uint32 global;
    zk_uint32 graphicsMain;
    zk_uint32 sound;
    zk_uint32 fileData;
    zk_uint32 network;
    zk_uint32 string;
    zk_uint32 temporary;
    zk_uint32 debug;
    zk_uint32 gui;
    zk_uint32 flags;
    zk_uint32 idTableSize;

    // The record before an application overrides it (table size 19).
    static AppHeapSizeRecord Defaults();
    // The game's record (table size 29).
    static AppHeapSizeRecord Game();
};

// Where the manager takes and returns heap blocks: malloc and free unless a test sets its own.
struct AppHeapBlockSource {
    void* (*allocate)(zk_size_t size);
    void (*release)(void* block);
};

class AppMemoryManager {
public:
    static constexpr zk_uint32 kMaxHeapCount = 128;
    static constexpr zk_int32 kDefaultIdTableSize = 29;

    AppMemoryManager();
    // Releases what ReleaseHeaps left and destroys the heap objects in reverse construction order.
    ~AppMemoryManager();
    AppMemoryManager(const AppMemoryManager&) = delete;
    AppMemoryManager& operator=(const AppMemoryManager&) = delete;

    // Creates the heaps in the order system, global, graphics main, sound, temporary, debug, GUI,
    // network, file data, string (carved from the system heap) and registers them. False when
    // already initialised, and when any heap's block or set-up fails: then whatever was made is
    // released again and the manager stays uninitialised. Also false while another manager holds
    // its heaps: the id table is the process's.
    bool CreateHeaps(const AppHeapSizeRecord& record);
    // Frees the id table and releases the string, system, graphics main, global, file data,
    // temporary, debug and GUI heaps in this order (sound and network at destruction). Nothing
    // when not initialised.
    void ReleaseHeaps();
    bool IsInitialized() const { return m_initialized; }
    const AppHeapSizeRecord& GetSizeRecord() const { return m_record; }
    ZKKR::ZKAllocator* GetGlobalHeapAllocator() const { return m_globalAllocator; }
    // The system heap object (null before CreateHeaps made it).
    HeapMemory* GetSystemHeap();

    // The process's manager, or null when none exists.
    static AppMemoryManager* GetInstance();

    // Appends the heap to the list and, when its id is above 0 and below the table size, enters
    // it under its id. False for null, when it is listed already, or when 128 are listed.
    static bool RegisterHeap(HeapMemory* heap);
    // Removes it from the list (the heaps behind it move forward) and clears its table entry.
    static void UnregisterHeap(HeapMemory* heap);
    // The heap entered under the id, or null.
    static HeapMemory* GetHeap(zk_int32 heapId);
    static zk_uint32 GetHeapCount();
    static zk_int32 GetIdTableSize();

    // Tests: where heap blocks come from; null goes back to malloc and free.
    static void SetBlockSource(const AppHeapBlockSource* source);

private:
    // Releases the heaps ReleaseHeaps releases and puts back the default table when this manager
    // installed its own.
    void ReleaseCreated(bool releaseThreadRecord = false);
    void ReleaseAll();

    bool m_initialized;
    RegularHeapMemory m_systemHeap;
    RobustBiHeapMemory m_globalHeap;
    RegularHeapMemory m_fileDataHeap;
    RegularHeapMemory m_soundHeap;
    BiHeapMemory m_networkHeap;
    StringHeapMemory m_stringHeap;
    RegularHeapMemory m_tempHeap;
    RegularHeapMemory m_debugHeap;
    GuiHeapMemory m_guiHeap;
    RegularHeapMemory m_graphicsMainHeap;
    AppHeapSizeRecord m_record;
    ZKKR::ZKAllocator* m_globalAllocator;
    HeapMemory** m_idTable;
    zk_int32 m_idTableSize;
    // This manager's table (possibly of no entries) is the process's.
    bool m_tableInstalled;
};

// The allocator of the heap with that id. Null for ids at or below 0 and at or beyond the table
// size, and for an unused id while a manager has its heaps; without a manager's heaps an unused
// id answers the system heap's allocator (GetSystemHeapAllocator), so framework code run without
// the application (tests, tools) still allocates.
ZKKR::ZKAllocator* GetHeapAllocator(zk_int32 heapId);
// The temporary heap's allocator ("TempHeap", kAppHeapTemp), where one-off reads keep a file
// while they parse it.
ZKKR::ZKAllocator* GetTempHeapAllocator();
// The global heap's allocator; null without a manager's heaps.
ZKKR::ZKAllocator* GetGlobalHeapAllocator();

// The game's answers to the class library's start-up hooks; the executable's strong definitions
// of GetSystemHeapSetting and GetSystemHeapAllocator forward here.
// The class library's own system heap: a static buffer of 0x100000 bytes, flags 0.
void AppGetSystemHeapSetting(void*& buffer, zk_uint32& size, zk_uint32& flags);
// Heap 1's allocator once the manager has its heaps (looked up once, then cached); before that the
// class library's default heap (id 2048).
ZKKR::ZKAllocator* AppGetSystemHeapAllocator();
// Forgets the cached answer (the manager released its heaps).
void AppResetSystemHeapAllocatorCache();

// Heap-size records for tests of the application's memory manager: the game's record scaled down
// to a sixteenth (about 20 MiB in all), with the debug and GUI heaps raised so the GUI heap holds
// several 4 KiB small-object pages. Every heap's size differs from every other's, so a test can
// tell the heaps apart by the sizes of the blocks taken.
#pragma once

#include <initializer_list>

#include "Framework/Source/Memory/AppMemoryManager.h"

namespace ZKTest {

inline AppHeapSizeRecord ScaledHeapSizeRecord() {
    AppHeapSizeRecord record = AppHeapSizeRecord::Game();
    for (zk_uint32* size : {&record.system, &record.global, &record.graphicsMain, &record.sound, &record.fileData,
                            &record.network, &record.string, &record.temporary})
        *size /= 16;
    record.debug = 0x10000;
    record.gui = 0x11000;
    return record;
}

}  // namespace ZKTest

/*
 * Keeps the one context of the library, built at the first call with a settings table on the
 * default heap and no allocators, which have to be filled in before use.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"

#include <mutex>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/System/SettingsTable.h"

namespace ZKLY {

LYLibraryContext& GetLibraryContext() {
    static LYLibraryContext context = [] {
        LYLibraryContext made{};
        made.settings = new ZKSY::SettingsTable(ZKKR::GetDefaultHeap());
        return made;
    }();
    return context;
}

ZKKR::ZKAllocator* GetLibraryAllocator() { return GetLibraryContext().allocators[kLYLibraryAllocator]; }

}  // namespace ZKLY

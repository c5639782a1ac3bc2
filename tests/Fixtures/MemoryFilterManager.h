// A filter manager whose archives are files held in memory (path to bytes), for tests and fuzz
// targets; any other path reads as missing.
#pragma once

#include <map>
#include <string>

#include "Fixtures/Binder4Writer.h"
#include "Framework/Source/Draw/Filter/FilterManager.h"
#include "Framework/Source/Memory/Memory.h"

namespace ZKTest {

class MemoryFilterManager : public FilterManager {
public:
    MemoryFilterManager() : FilterManager(nullptr) {}
    ~MemoryFilterManager() override { Finalize(); }
    std::map<std::u16string, Bytes> files;

protected:
    bool ReadWholeFile(Memory& memory, const zk_wchar* path) override {
        auto it = files.find(path);
        return it != files.end() && memory.CopyFrom(it->second.data(), it->second.size());
    }
};

}  // namespace ZKTest

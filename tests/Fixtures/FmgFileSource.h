// Message files by path for the message repository, with a count of the reads asked.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"

namespace ZKTest {

class FmgFileSource : public FeTextFileSource {
public:
    bool Read(const std::u16string& path, std::vector<zk_uint8>& bytes) override {
        ++reads;
        auto it = files.find(path);
        if (it == files.end()) return false;
        bytes = it->second;
        return true;
    }
    std::map<std::u16string, std::vector<std::uint8_t>> files;
    int reads = 0;
};

}  // namespace ZKTest

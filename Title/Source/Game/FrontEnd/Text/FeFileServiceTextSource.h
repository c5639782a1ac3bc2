// The message repository's files as the game reads them: whole, through the file loading service
// (noted in the start-up load ledger, so a missing message file is named like any failed load).
#pragma once

#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"

class FeFileServiceTextSource : public FeTextFileSource {
public:
    bool Read(const std::u16string& path, std::vector<zk_uint8>& bytes) override;
};

// A generator entry with its settings and shared block bound to an AI's generator link, as a
// generated enemy's link stands after its first update: what the AI's script commands and queries
// read of its home, settings and block. The link lets go of the entry when this goes.
#pragma once

#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Ai/ChrAiGeneratorEntryStandIns.h"
#include "Title/Source/Game/Character/Ai/ChrAiGeneratorLink.h"

namespace ZKTest {

struct ChrAiTestGeneratorEntry {
    explicit ChrAiTestGeneratorEntry(ChrAi& owner) : link(*owner.generatorLink) {
        entry.settings = &settings;
        entry.block = &block;
        link.ai = &owner;
        link.entry = &entry;
        link.settings = &settings;
        link.initialised = 1;
    }
    ~ChrAiTestGeneratorEntry() {
        link.entry = nullptr;
        link.settings = nullptr;
    }
    ChrAiTestGeneratorEntry(const ChrAiTestGeneratorEntry&) = delete;
    ChrAiTestGeneratorEntry& operator=(const ChrAiTestGeneratorEntry&) = delete;

    ChrAiGeneratorLink& link;
    ChrAiGeneratorSettings settings;
    ChrAiGeneratorBlock block;
    ChrAiGeneratorEntry entry;
};

}  // namespace ZKTest

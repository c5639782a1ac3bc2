// The flag and value test world with the event manager's parameter tables held through a resource
// manager: a test hands a table its rows as the loader would, and the tables go back before the
// resource manager does.
#pragma once

#include <vector>

#include "Title/Game/Event/EventFlagsTestSupport.h"

namespace EventTablesTestSupport {

class EventTablesTest : public EventFlagsTestSupport::EventFlagsTest {
protected:
    void SetUp() override {
        EventFlagsTest::SetUp();
        if (HasFatalFailure()) return;
        RegisterFrameworkResourceModule();
        resources = std::make_unique<AppResourceManager>(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
        events->AcquireParams(resources.get());
    }
    void TearDown() override {
        if (events != nullptr) events->ReleaseParams();
        EventFlagsTest::TearDown();
    }

    // The table's image from the rows, handed to the resource the manager holds.
    void Deliver(EventManager::Table table, const std::vector<ZKTest::ParamTableRow>& rows) {
        ZKTest::ParamTableDescription description;
        description.rows = rows;
        images.push_back(ZKTest::WriteParamTable(description).bytes);
        ParamFileResourceObject* file =
            resources->GetParamFileResourceObject(EventManager::GetTablePath(table), nullptr, 0);
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(file->OnFileRead(images.back().data(), static_cast<zk_uint32>(images.back().size())));
        file->SetLoadState(kResourceLoadLoaded);
    }
    // A row of 32-bit words, padded with zero words to at least minWords.
    static ZKTest::ParamTableRow Words(zk_uint32 id, std::vector<zk_int32> words, zk_size_t minWords = 1) {
        if (words.size() < minWords) words.resize(minWords, 0);
        ZKTest::ParamTableRow row;
        row.id = id;
        row.data.resize(4 * words.size());
        for (zk_size_t i = 0; i < words.size(); ++i)
            ZKUT::StoreLittleEndian32(row.data.data() + 4 * i, static_cast<zk_uint32>(words[i]));
        return row;
    }

    std::vector<ZKTest::Bytes> images;
};

}  // namespace EventTablesTestSupport

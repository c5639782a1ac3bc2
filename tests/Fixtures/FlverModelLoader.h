// Model data loaded from one-model binders through the fake FLVER resource factory, for tests of
// what binds model data: each Load writes the FLVER into a binder under "N:\model\<name>.flv" and
// loads it; the loader keeps the binders and the model data, and releases the data when it goes.
// Needs a current draw device for as long as the data lives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Fixtures/Binder4Writer.h"
#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/FlverWriter.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"

namespace ZKTest {

class FlverModelLoader {
public:
    FlverModelLoader() = default;
    ~FlverModelLoader() {
        for (auto& model : m_models) model->Release();
    }
    FlverModelLoader(const FlverModelLoader&) = delete;
    FlverModelLoader& operator=(const FlverModelLoader&) = delete;

    // Null when the data does not load. The name is a plain ASCII model name.
    AppFlverModelData* Load(const FlverDescription& description, const std::string& name = "c1000") {
        Binder4Writer writer;
        writer.AddEntry("N:\\model\\" + name + ".flv", WriteFlver(description));
        m_binders.push_back(writer.Build());
        m_models.push_back(std::make_unique<AppFlverModelData>(nullptr));
        const std::u16string wide(name.begin(), name.end());
        const auto& bytes = m_binders.back().bytes;
        if (!m_models.back()->Load(wide.c_str(), &m_factory, bytes.data(), bytes.size())) return nullptr;
        return m_models.back().get();
    }

private:
    FakeFlverResourceFactory m_factory;
    std::vector<Binder4File> m_binders;
    std::vector<std::unique_ptr<AppFlverModelData>> m_models;
};

}  // namespace ZKTest

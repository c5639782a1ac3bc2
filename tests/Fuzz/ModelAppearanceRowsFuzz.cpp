// Reads arbitrary bytes as the phantom and the wet-aspect tables and sets the per-draw model
// constants with the ids of the rows found there (and ids no row has), at blend weights on both
// sides of one half: the appearance reads stay inside the table, whatever its rows hold.
#include <cstdint>
#include <vector>

#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Graphics/AppModel/AppFlverMaterial.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelDraw.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"
#include "Title/Source/Graphics/AppModel/ModelDrawConstants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    // A copy of exactly the input's size, so a read past it is caught by the sanitizers.
    std::vector<zk_uint8> image(data, data + size);
    AppChrAppearanceTables tables;
    tables.phantom.SetData(image.data(), image.size());
    tables.wetAspect.SetData(image.data(), image.size());
    AppFlverShaderSystem system;
    system.SetAppearanceTables(&tables);
    AppFlverShaderSystem::SetCurrent(&system);

    std::vector<zk_uint8> ids = {0, 255};
    const ParamTable& view = tables.phantom;
    for (zk_int32 i = 0; i < view.GetRowCount() && ids.size() < 8; ++i) {
        const ParamRowView row = view.GetRow(i);
        if (!row.IsEmpty() && row.id < 256) ids.push_back(static_cast<zk_uint8>(row.id));
    }
    IDrawContext context;
    ModelDrawRequest request;
    request.params.wetLook[0] = 200;
    for (zk_uint8 first : ids) {
        for (zk_uint8 second : ids) {
            for (zk_uint8 weight : {zk_uint8{0}, zk_uint8{127}, zk_uint8{128}, zk_uint8{255}}) {
                request.params.phantomBlend[0] = first;
                request.params.phantomBlend[1] = second;
                request.params.phantomBlend[2] = weight;
                request.params.wetLook[3] = second;
                AppFlverModelDC dc(&context, &request.params);
                SetupModelDrawConstants(&context, nullptr, 34, 0, nullptr, &dc, request, request.settings);
            }
        }
    }
    AppFlverShaderSystem::SetCurrent(nullptr);
    system.SetAppearanceTables(nullptr);
    return 0;
}

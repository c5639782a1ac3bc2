// The layout the equipment information panel is made from, as the tests and the benchmark build
// it: scene 25 with the panel root, its title bar and the view parts of the weapons page (26 rows),
// the two player views (19 and 15 rows) and the rings page (2 rows), each row with its current,
// arrow, new value (three looks) and bonus (three signs) parts, and under each view part the first
// iconRows of the icon help's row parts. The armour and ammunition parts are left out: the panel
// writes nothing where a part is missing, and the whole layout would outgrow the test heaps.
#pragma once

#include <vector>

#include "Fixtures/FloTreeWriter.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"

namespace FeInGameTest {

class PanelLayout : public FrontendEx::FexLayoutResourceProxy {
public:
    static constexpr zk_uint32 kRoot = 2010241;
    static constexpr zk_uint32 kSceneIndex = 25;

    explicit PanelLayout(zk_uint32 iconRows = 29) {
        using ZKTest::FloTreeGroup;
        using ZKTest::FloTreeNode;
        using ZKTest::FloTreeText;
        static constexpr zk_uint32 kIconRowParts[29] = {
            2010143, 2010144, 2010145, 2010146, 2010147, 2010148, 2010149, 2010150, 2010151, 2010152,
            2010153, 2010154, 2010155, 2010156, 2010164, 2010157, 2010158, 2010159, 2010160, 2010161,
            2010162, 2010163, 2010173, 2010174, 2010175, 2010176, 2010177, 2010178, 2010179};
        std::vector<FloTreeNode> children = {FloTreeGroup(
            2010333, {FloTreeGroup(2010181, {FloTreeText(99990002)}), FloTreeGroup(2010182, {FloTreeText(99990002)})})};
        struct Part {
            zk_uint32 id;
            zk_uint32 rows;
        };
        for (const Part& part : {Part{2010241, 26}, Part{2010240, 19}, Part{2010247, 15}, Part{2010245, 2}}) {
            std::vector<FloTreeNode> rows;
            for (zk_uint32 r = 0; r < part.rows; ++r)
                rows.push_back(FloTreeGroup(
                    2010181 + r,
                    {FloTreeGroup(2010181, {FloTreeText(2010181), FloTreeText(99990002)}),
                     FloTreeGroup(2010182, {FloTreeText(99990002)}),
                     FloTreeGroup(2010183, {FloTreeText(2010181), FloTreeText(2010182), FloTreeText(2010183)}),
                     FloTreeGroup(2010184, {FloTreeText(99993010), FloTreeText(99993015), FloTreeText(99993020)})}));
            for (zk_uint32 i = 0; i < iconRows && i < 29; ++i) rows.push_back(FloTreeGroup(kIconRowParts[i]));
            children.push_back(FloTreeGroup(part.id, rows));
        }
        children.push_back(FloTreeGroup(99993600));
        ZKTest::FloTreeOptions options;
        options.labels = {102, 103, 104, 152, 153, 191, 192, 206, 208, 209, 212};
        options.sceneIds = {kSceneIndex};
        bytes = ZKTest::WriteFloFile(ZKTest::FloTreeSpec({FloTreeGroup(kRoot, children)}, options));
        loaded = file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    }
    const FeLayoutFile* GetLayout() override { return loaded ? &file : nullptr; }

    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    bool loaded = false;
};

}  // namespace FeInGameTest

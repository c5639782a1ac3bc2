// A command popup without a layout source of its own opens from the common operator's list
// layout: the running operator over a binder whose list item carries the popup's parts.
#include <gtest/gtest.h>

#include <memory>

#include "Framework/Source/Memory/HeapMemory.h"
#include "Title/Game/FrontEnd/support/FeCommandPopupSupport.h"
#include "Title/Game/FrontEnd/support/FeHudTestSupport.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/Common/FeOperatorCommon.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectDialog.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectSetup.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"

namespace FeOperatorCommonPopupTest {

using FeCommandPopupTest::TextAt;
using ZKTest::FloTreeGroup;
using ZKTest::FloTreeText;
// Both commands are given a default-constructed one of these, so choosing a command would have no
// job to start; the test only opens the dialog.
typedef ZKUT::ZKReferencePointer<FeJobCreator> Creator;

// Id of the text field inside each captioned group. The paths the test hands to TextAt stop at the
// group and leave this id out.
constexpr zk_uint32 kText = 99990002;

// The list layout's tree: root, frame and body, the title, the help, two captions and two rows.
std::vector<zk_uint8> ListLayoutBytes() {
    // The two rows, 80050000 and 80050001, sit two groups deep, under 80050013 and then 80050011.
    // The test spells out the same path, so the ids and their nesting have to change in both
    // places together.
    std::vector<ZKTest::FloTreeNode> body = {
        FloTreeGroup(80050016, {FloTreeText(kText)}), FloTreeGroup(80050012, {FloTreeText(kText)}),
        FloTreeGroup(80050013, {FloTreeGroup(80050011, {FloTreeGroup(80050000, {FloTreeText(kText)}),
                                                        FloTreeGroup(80050001, {FloTreeText(kText)})})}),
        FloTreeGroup(80050018), FloTreeGroup(80050019)};
    std::vector<ZKTest::FloTreeNode> roots = {
        FloTreeGroup(80050015, {FloTreeGroup(80050033, {FloTreeGroup(80050014, body), ZKTest::FloTreeLeaf(99993600)})})};
    ZKTest::FloTreeOptions options;
    options.labels = FeCommandPopupTest::PopupLabels();
    return ZKTest::WriteFloFile(ZKTest::FloTreeSpec(roots, options));
}

// Makes the real common operator over the binder in slot 2, nothing else.
class CommonFactory : public FeOperatorFactory {
public:
    explicit CommonFactory(FeHudOperator::Binder* binder) : m_binder(binder) {}
    FeOperatorBase* Create(zk_int32 slot, ZKKR::ZKAllocator* allocator, FeManager& manager) override {
        // Every slot but the common one gets null, so the manager runs with this single operator.
        // The pointer is also kept in a member because the test calls Update on the operator
        // directly.
        if (slot != FeOperatorSlot::kCommon) return nullptr;
        return common = FeOperatorAllocation::New<FeOperatorCommon>(allocator, &manager, m_binder, nullptr, allocator,
                                                                   allocator);
    }
    // Borrowed: the factory never deletes it. It stays null if the manager doesn't ask for the
    // common slot, which the test checks before using it.
    FeOperatorCommon* common = nullptr;

private:
    FeHudOperator::Binder* m_binder;
};

// Member order matters: the heap's buffer comes first so that it is freed last, and the binder
// comes before the factory that stores its address.
class FeOperatorCommonPopup : public ::testing::Test {
protected:
    static constexpr zk_size_t kMenuHeapSize = 0x400000;
    FeOperatorCommonPopup() : block(std::make_unique<unsigned char[]>(kMenuHeapSize)), bytes(ListLayoutBytes()) {
        menuHeap.CreateOnBuffer(block.get(), kMenuHeapSize, "Menu");
        manager.SetOperatorFactory(&factory);
        manager.Initialize(&menuHeap, nullptr);
        manager.CreateResidentOperators();
        manager.EnterGame();
        // The file is attached to the binder item's own copy of the bytes, not to the fixture's
        // vector, so the data lives beside the file that reads it.
        binder.items[3]->bytes = bytes;
        binder.items[3]->file.Clear();
        // The result is stored because gtest's fatal assertions can't be used in a constructor;
        // the test body asserts on it first.
        listLoaded = binder.items[3]->file.Attach(binder.items[3]->bytes.data(),
                                                  static_cast<zk_uint32>(binder.items[3]->bytes.size()));
        host.SetFrontEndManager(&manager);
    }
    ~FeOperatorCommonPopup() override {
        // The host and the fixture both hold the job. Both let go here, before the manager is
        // finalized and the heap released; left to the member destructors, they would do so only
        // afterwards.
        host.ClearModalJob();
        job.Reset();
        manager.Finalize();
        menuHeap.Release();
    }
    // Builds a two-command job, hands it to the host and runs one frame. That frame decides the
    // outcome, so callers can read the result or the dialog straight after.
    void Start() {
        FrontendEx::FexCommandSelectSetup setup(&host, FrontendEx::FexMenuMode(-1));
        setup.AddCommand(u"Use", Creator()).AddCommand(u"Drop", Creator());
        job = setup.Build();
        // The host takes the job by its base type, while the fixture keeps the concrete type to
        // reach GetDialog.
        host.SetModalJob(ZKUT::ZKReferencePointer<FeJob>(job.Get()));
        host.Update(FeMenuTest::kFrame, FeMenuInput());
    }

    std::unique_ptr<unsigned char[]> block;
    RegularHeapMemory menuHeap{26};
    FeHudTest::FakeBinder binder;
    CommonFactory factory{&binder};
    FeManager manager;
    FeLayoutTestSupport::SystemOnHeap system;
    std::vector<zk_uint8> bytes;
    bool listLoaded = false;
    FeCommandPopupTest::Host host;
    ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> job;
};

TEST_F(FeOperatorCommonPopup, APopupWithoutItsOwnSourceOpensOnTheCommonList) {
    ASSERT_TRUE(listLoaded);
    ASSERT_NE(factory.common, nullptr);
    // Before the operator has made its scenes there is no list: the popup job fails.
    Start();
    EXPECT_EQ(job->GetResult(), FeJob::kFailed);
    // A failed job must leave no dialog group behind on the host.
    EXPECT_EQ(host.GetGroupCount(), 0);
    // Drops the failed job from both holders, so the second Start begins with an empty host.
    host.ClearModalJob();
    job.Reset();

    factory.common->Update(0.1f);
    ASSERT_EQ(manager.GetCommonLayoutItem(), &binder.items[3]->file);
    Start();
    FrontendEx::FexCommandSelectDialog* dialog = job->GetDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(host.GetTopGroup(), dialog);
    FeLayoutSceneLinked* scene = dialog->GetSceneHolder().GetScene();
    ASSERT_NE(scene, nullptr);
    // Compared by address: the dialog's scene must use the binder's own file 3, not another file
    // with equal content.
    EXPECT_EQ(scene->GetFile(), &binder.items[3]->file);
    // The part of the path both rows share. The loop adds 80050013 and 80050011, so the first row
    // ends up as 80050015, 80050033, 80050014, 80050013, 80050011, 80050000; the second differs
    // only in its last id, 80050001.
    const std::vector<zk_uint32> r = {80050015, 80050033, 80050014};
    std::vector<zk_uint32> first = r, second = r;
    for (zk_uint32 id : {80050013u, 80050011u}) {
        first.push_back(id);
        second.push_back(id);
    }
    first.push_back(80050000);
    second.push_back(80050001);
    EXPECT_EQ(TextAt(scene, first), u"Use");
    EXPECT_EQ(TextAt(scene, second), u"Drop");
    EXPECT_EQ(dialog->GetCellCount(), 2);
}

}  // namespace FeOperatorCommonPopupTest

// Runs the basic action handler's table entries as effect data would: any action id with a
// parameter list of any length whose entries are of any kind (or null), numbers that may be NaN,
// infinite or huge, an optional prepared record, and a run argument of either kind or none, on a
// root instance with extension B and a few local value slots or on its child. After each action
// both instances advance their clocks by a step of any value and run the movement the actions put
// in them, with a force manager current. Nothing crashes, nothing reads outside a list, a store
// or a run argument, and every run ends.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionHandler.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandler.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXThreadRandom.h"
#include "Fixtures/FXRecordingAdapter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXIntArrayParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamValueTypes.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXMatrixFollower.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXForceManager.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"

namespace FFXActionFuzzDetail {

using namespace FFX;

constexpr int kMaxSteps = 6;
constexpr int kMaxEntries = 16;

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool More() const { return at < size; }
    std::uint8_t Byte() { return at < size ? data[at++] : 0; }
    std::uint16_t Half() { return static_cast<std::uint16_t>(Byte() | (Byte() << 8)); }
    std::uint32_t Word() { return static_cast<std::uint32_t>(Half()) | (static_cast<std::uint32_t>(Half()) << 16); }
    // Mostly small values, sometimes any bit pattern (NaN, infinities, huge).
    zk_float32 Float() {
        const std::uint8_t pick = Byte();
        if (pick < 200) return static_cast<zk_float32>(static_cast<std::int8_t>(Byte())) * 0.25f;
        const std::uint32_t w = Word();
        zk_float32 f;
        std::memcpy(&f, &w, sizeof(f));
        return f;
    }
    zk_int32 Int() {
        const std::uint8_t pick = Byte();
        if (pick < 200) return static_cast<std::int8_t>(Byte());
        return static_cast<zk_int32>(Word());
    }
};

template <class S, class V>
FXParam* Keys(Reader& in, bool integer) {
    auto* s = new S();
    const zk_int32 count = in.Byte() % 4;
    if (!s->SetKeyCount(count, nullptr)) return s;
    for (zk_int32 i = 0; i < count; ++i) s->SetKey(i, in.Float(), integer ? static_cast<V>(in.Int()) : static_cast<V>(in.Float()));
    return s;
}

// One parameter of a kind the input picks; null for an empty position.
FXParam* Entry(Reader& in) {
    switch (in.Byte() % 16) {
        case 0: return nullptr;
        case 1:
        case 2: return new FXIntParamReal(in.Int());
        case 3:
        case 4: return new FXFloatParamReal(in.Float());
        case 5: return new FXTickParamReal(in.Float());
        case 6: return Keys<FXFloatSequenceParamReal, zk_float32>(in, false);
        case 7: return Keys<FXFloatLinearSequenceParamReal, zk_float32>(in, false);
        case 8: return Keys<FXIntSequenceParamReal, zk_int32>(in, true);
        case 9: return Keys<FXTickSequenceParamReal, zk_float32>(in, false);
        case 10: return new FXRGBAParamReal(Vector4{in.Float(), in.Float(), in.Float(), in.Float()});
        case 11: return new FXEffectParamReal(in.Byte() % 5, nullptr);
        case 12: return new FXActionParamReal(in.Byte() % kBasicActionCount, nullptr);
        case 13: {
            auto* weights = new FXIntArrayParamReal();
            const zk_int32 count = in.Byte() % 5;
            if (weights->Allocate(count, nullptr))
                for (zk_int32 i = 0; i < count; ++i) {
                    const zk_int32 w = in.Int();
                    weights->SetAt(nullptr, i, &w);
                }
            return weights;
        }
        case 14: return new FXIntParamRef(in.Half() % 4, in.Half() % 12);
        default: return new FXFloatParamRef(in.Half() % 4, in.Half() % 12);
    }
}

struct OwnedList {
    FXParamList list;
    std::vector<std::unique_ptr<FXParam>> entries;
    ~OwnedList() {
        // The list gives its entries back here and releases its own prepared record.
        for (zk_int32 i = 0; i < list.count; ++i) list.items[i] = nullptr;
    }
};

// A fixed pull and wind, so the force-field movements can run.
class SteadyForces final : public FXForceManager {
public:
    Vector4 GetForceAt(const Vector4&, const zk_int32*, zk_int32) const override { return {0.5f, -1.0f, 0.25f, 0.0f}; }
    Vector4 GetForceVector(zk_int32 index) const override {
        return index == 0 ? Vector4{1.0f, 0.0f, 0.0f, 0.0f} : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    }
};

// The instance's update as far as its movement goes: the clock advances, the movement rewrites
// the local placement and the world matrix follows it.
void Move(FXEffectInstance* instance, zk_float32 dt) {
    if (instance == nullptr || instance->IsDead()) return;
    FXInstanceEntity* entity = instance->GetEntity();
    FXMatrixFollower* movement = entity->GetExtensionB();
    if (movement == nullptr) return;
    instance->SetTotalTick(instance->totalTick + dt);
    movement->Update(&instance->local, entity->GetAttachmentReference(), instance);
    entity->SetPlacement(instance->local);
}

}  // namespace FFXActionFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace FFXActionFuzzDetail;
    static const bool ready = [] {
        FFX::RegisterEffectLibraryModule();
        FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
        static SteadyForces forces;
        FFX::FXSetCurrentForceManager(&forces, nullptr);
        return true;
    }();
    (void)ready;
    Reader in{data, size};

    // Key 1: one state, no actions, the local value slots the input asks for; other keys get
    // the adapter's own one-state definitions.
    FFX::FXObjectType definition(1);
    {
        FFX::FXState* state = nullptr;
        if (definition.GetStates().Create(nullptr, 1)) state = definition.GetStates().GetState(0);
        if (state == nullptr || !state->Create(nullptr, 0, 0)) return 0;
        if (!definition.localTemplates.Reserve(nullptr, 0, in.Byte() % 12)) return 0;
    }
    FXTest::FXRecordingAdapter adapter;
    adapter.SetDefinesEveryKey(true);
    adapter.AddDefinition(&definition);
    {
        FFX::FXManager manager;
        manager.Initialize(&adapter, ZKKR::GetDefaultHeap(), 3, 1000, 10, 3);
        FFX::FXBasicActionHandler basic(&manager, &adapter);
        manager.AddActionHandler(&basic, -1);
        FFX::FXParamList creation;
        creation.hasSpawnAction = 1;
        FFX::FXEffectInstance* root =
            manager.CreateInstance(1, &creation, nullptr, 0, nullptr, false, 0, 0, false, false, false, nullptr, nullptr);
        FFX::FXEffectInstance* child =
            root != nullptr ? manager.CreateInstance(2, &creation, nullptr, 0, root, false, 0, 0, true, true, true,
                                                     nullptr, nullptr)
                            : nullptr;
        *FFX::GetThreadRandom() = XorShiftRandom(in.Word() | 1u);
        if (root != nullptr) {
            root->SetTotalTick(in.Float());
            root->world.row[0].w = in.Float();
            root->world.row[1].w = in.Float();
            root->world.row[2].w = in.Float();
            root->local.rotation = Vector4{in.Float(), in.Float(), in.Float(), in.Float()};
            if (root->root != nullptr) root->root->chainEnabled = in.Byte() & 1;
        }
        // Movements keep pointers into the lists, as they do into effect data: the lists live
        // until the instances are gone.
        std::vector<std::unique_ptr<OwnedList>> lists;
        for (int step = 0; step < kMaxSteps && in.More() && root != nullptr; ++step) {
            const zk_uint32 id = in.Byte() % kBasicActionCount;
            OwnedList& owned = *lists.emplace_back(std::make_unique<OwnedList>());
            const zk_int32 count = in.Byte() % (kMaxEntries + 1);
            if (!owned.list.Reserve(nullptr, 0, count)) break;
            for (zk_int32 i = 0; i < count; ++i) {
                owned.entries.emplace_back(Entry(in));
                owned.list.items[i] = owned.entries.back().get();
            }
            if ((in.Byte() & 3) == 0) {
                if (FFX::FXActionHandlerPreprocessor* pre = FFX::GetActionHandlerPreprocessor())
                    owned.list.preparedData = pre->CreateActionData(FFX::GetParameterAllocator(), id, &owned.list);
            }
            FFX::FXRunRecord record(in.Int(), in.Float(), in.Int());
            FFX::FXEffectParamReal effect(in.Byte() % 5, nullptr);
            FFX::FXRunEffect runEffect(&effect);
            void* run = nullptr;
            switch (in.Byte() % 3) {
                case 1: run = &record; break;
                case 2: run = &runEffect; break;
                default: break;
            }
            FFX::FXEffectInstance* on = (in.Byte() & 1) != 0 && child != nullptr ? child : root;
            basic.ExecuteAction(id, on, &owned.list, run);
            if (root->IsDead()) break;
            const zk_float32 dt = in.Float();
            Move(root, dt);
            Move(child, dt);
        }
        manager.Finalize();
    }
    return 0;
}

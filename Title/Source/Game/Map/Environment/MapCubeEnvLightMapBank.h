// The area's cube-environment light maps: the textures of its environment binder
// ("map:/model/map/e%s.envbnd.dcx") paired with the light-map id their names carry, the 9th to
// 12th characters read as four decimal digits ("....____0123..." is id 123).
//
// The binder's texture entries reach the bank as the textures the area's environment resource has
// already built from them; entries of other kinds make no texture there and so no pair here. A
// name shorter than 12 characters, or with other than decimal digits there, carries no id and is
// skipped.
//
// Each pair also keeps the environment record the map models take (`AppFlverModelCtrl::CrossFadeTo`):
// the pair's cube texture with the lighting coefficients of its last level, worked out once when
// the pair is made (a cube the coefficients cannot be read from keeps white light). A texture that
// is not a cube gives no record.
//
// Contract: main thread only. Each pair holds one reference of its texture, released with the
// bank. The records go with the bank; a bank going first makes every map model of the world that
// still shows one of them drop it. Look-ups are linear.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"

namespace ZKKR {
class ZKAllocator;
}
class AppFlverModelCtrl;
class Texture;
class TextureContainer;
struct IblCubeRecord;

class MapCubeEnvLightMapBank : public MapAreaComponent {
public:
    // The characters that carry the id: the 9th to the 12th.
    static constexpr zk_int32 kIdFirst = 8;
    static constexpr zk_int32 kIdLength = 4;

    // The pair array lives on allocator (null: the default heap).
    explicit MapCubeEnvLightMapBank(ZKKR::ZKAllocator* allocator);
    ~MapCubeEnvLightMapBank() override;
    MapCubeEnvLightMapBank(const MapCubeEnvLightMapBank&) = delete;
    MapCubeEnvLightMapBank& operator=(const MapCubeEnvLightMapBank&) = delete;

    // Pairs every texture of the binder with its id, in entry order (null: nothing).
    void Setup(const TextureContainer* binder);
    // The texture of the first pair with the id, or null.
    Texture* Find(zk_int32 id) const;
    // The environment record of the first pair with the id; null without such a pair or when its
    // texture is not a cube.
    const IblCubeRecord* FindEnvironment(zk_int32 id) const;
    // Whether the record is one of this bank's.
    bool OwnsEnvironment(const IblCubeRecord* record) const;
    // The model lets go of every record of this bank it shows or fades from.
    void DropFrom(AppFlverModelCtrl* model) const;
    zk_int32 GetCount() const { return static_cast<zk_int32>(m_pairs.size()); }

    // The id a name carries (1000 * c9 + 100 * c10 + 10 * c11 + c12, each less the digit zero);
    // -1 for null, a name shorter than 12 characters or one with other than digits there.
    static zk_int32 ReadId(const zk_wchar* name);

private:
    struct Pair {
        zk_int32 id;
        Texture* texture;
        IblCubeRecord* environment;  // owned; null for a texture that is not a cube
    };

    // Every map model of the map manager's world drops this bank's records.
    void DropFromWorldModels() const;

    ZKKR::ZKAllocator* m_allocator;
    ZKUT::PODVector<Pair> m_pairs;
};

// The light-map bank of the map manager's area at the index; null without the map manager, the
// area or its bank.
const MapCubeEnvLightMapBank* FindAreaCubeEnvLightMapBank(zk_int32 areaIndex);

// The light map of the id in the bank of the map manager's area at the index (ids are 8-bit here,
// so light maps above 255 are never found this way); null without the map manager, the area or
// its bank.
Texture* FindCubeEnvLightMap(zk_int32 areaIndex, zk_uint8 id);

#include "Fixtures/SampleTitleFolder.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <map>

#include "Fixtures/AppModelDataWriter.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/FmgWriter.h"
#include "Fixtures/RawVideoWriter.h"
#include "Fixtures/GiFileWriter.h"
#include "Fixtures/SampleWorldPlayerMotion.h"
#include "Fixtures/TimeActWriter.h"
#include "Fixtures/AiParamWriter.h"
#include "Fixtures/BonfireTableWriter.h"
#include "Fixtures/CameraExFollowParamWriter.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/FloTreeWriter.h"
#include "Fixtures/FloWriter.h"
#include "Fixtures/HudLayoutTrees.h"
#include "Fixtures/InGameMenuLayoutTree.h"
#include "Fixtures/FontBinderWriter.h"
#include "Fixtures/DdsWriter.h"
#include "Fixtures/DecalArchiveWriter.h"
#include "Fixtures/DecalParamWriter.h"
#include "Fixtures/EncryptedRegulationWriter.h"
#include "Fixtures/MapWorldListWriter.h"
#include "Fixtures/FilterParamWriter.h"
#include "Fixtures/MsbWriter.h"
#include "Fixtures/NetworkParamWriter.h"
#include "Fixtures/NgpWriter.h"
#include "Fixtures/SampleWorldFloor.h"
#include "Fixtures/OrvaneScriptWriter.h"
#include "Fixtures/SampleWorldEvent.h"
#include "Fixtures/SampleWorldCutScene.h"
#include "Fixtures/SampleWorldItemDraw.h"
#include "Fixtures/PfbbWriter.h"
#include "Fixtures/PhysicsFileWriter.h"
#include "Fixtures/WideText.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/Map/Stream/MapAreaPrefabSet.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapParamContainer.h"
#include "Fixtures/EventMakerWriter.h"
#include "Fixtures/FaceGenResourceWriters.h"
#include "Fixtures/FaceGenWriters.h"
#include "Fixtures/FilterBinderWriter.h"
#include "Fixtures/MtdWriter.h"
#include "Fixtures/RumbleParamWriter.h"
#include "Fixtures/SampleWorldAttack.h"
#include "Fixtures/SampleWorldEnemy.h"
#include "Fixtures/SampleWorldHitEffect.h"
#include "Fixtures/SampleWorldLadder.h"
#include "Fixtures/SampleWorldRest.h"
#include "Fixtures/SampleWorldSound.h"
#include "Fixtures/SampleWorldStartingItems.h"
#include "Fixtures/SampleWorldTalk.h"
#include "Fixtures/SealedBlockWriter.h"
#include "Fixtures/SfxBinderWriter.h"
#include "Fixtures/SampleWorldFootEffect.h"
#include "Fixtures/ShaderBinderWriter.h"
#include "Fixtures/SoundBankWriter.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/TpfWriter.h"
#include "Fixtures/WordFilterWriter.h"
#include "Framework/Source/Draw/Context/SimpleShaderSet.h"
#include "Framework/Source/Draw/Filter/FilterManager.h"
#include "Framework/Source/Draw/Filter/GXAntiAliasingFilter.h"
#include "Framework/Source/Draw/Filter/GXCubeMapBlurFilter.h"
#include "Framework/Source/Draw/Filter/GXDepthScaleFilter.h"
#include "Framework/Source/Draw/Filter/GXLensFlareFilter.h"
#include "Framework/Source/Draw/Filter/GXLensSimulationFilter.h"
#include "Framework/Source/Draw/Filter/GXMotionBlurFilter.h"
#include "Framework/Source/Draw/Filter/GXSSAOFilter.h"
#include "Framework/Source/Draw/Filter/GXToneMapFilter.h"
#include "Framework/Source/Draw/GX/GXDecalManager.h"
#include "Framework/Source/Draw/System/AppFontRenderer.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentSprite.h"
#include "Title/Source/Game/FrontEnd/Layout/FeRenderSystem.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneGuide.h"
#include "Title/Source/Game/FrontEnd/Hud/FeScenePanelLEquip.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"
#include "Title/Source/Game/FrontEnd/Title/FeOperatorTitle.h"
#include "Title/Source/Game/FrontEnd/Title/FeSceneProgressBar.h"
#include "Title/Source/Game/FrontEnd/Title/FeSceneTitle.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleContext.h"
#include "Title/Source/Graphics/Filter/AppBlackOutFilter.h"
#include "Title/Source/Graphics/Draw/AppDecalManager.h"
#include "Title/Source/Graphics/Filter/AppFogFilter.h"
#include "Title/Source/Graphics/Filter/AppVignettingFilter.h"
#include "Title/Source/Graphics/Filter/AppVolumeFogFilter.h"
#include "Title/Source/App/RaveloMainApp.h"
#include "Title/Source/App/AppGUISystem.h"
#include "Title/Source/Game/Regulation/WordCheckerHolder.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectScriptStore.h"
#include "Title/Source/Game/FaceGen/FaceGenManager.h"
#include "Title/Source/Game/FaceGen/FaceGenParameter.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Data/GameDataPath.h"
#include "Title/Source/Game/World/Manager/ModelTestScene.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/World/Manager/RumbleManager.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeOperatorTestBonfire.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeTestBonfireWarehouse.h"
#include "Title/Source/Game/FrontEnd/FeHudOperator.h"
#include "Title/Source/Game/FrontEnd/InGame/FeOperatorIngame.h"
#include "Title/Source/Game/FrontEnd/NowLoading/FeGroupNowLoading.h"
#include "Title/Source/Game/FrontEnd/Common/FeOperatorCommon.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Demo/DemoManager.h"
#include "Title/Source/Game/Sound/AppSoundManager.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Graphics/AppModel/AppChrAppearanceParams.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmResidentResManager.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmResource.h"
#include "Framework/Source/Resource/ResourceCategory.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"
#include "Title/Source/Graphics/AppModel/ModelDrawSettings.h"

namespace ZKTest {

namespace SampleTitleFolderParts {

// The rows of a table whose reader reads no fixed offsets still carry some bytes.
constexpr zk_size_t kPlainRowSize = 16;
// The decal of the sample table and the id of its texture in the decal archive.
constexpr zk_int32 kDecalTextureId = 1;
constexpr zk_int32 kSampleHudBinderItems = 24;
// The common binder's item of the key guide's context menu, and its cells (one per key-guide
// entry a list can hold).
constexpr zk_int32 kSampleContextMenuItem = 10;
constexpr zk_uint32 kSampleContextMenuCells = 16;
// The respawn-time table's one row.
constexpr zk_uint32 kSampleRespawnRowId = 7301;

std::string Narrow(const zk_wchar* text) {
    std::string narrow;
    for (const zk_wchar* c = text; c != nullptr && *c != 0; ++c) narrow.push_back(static_cast<char>(*c));
    return narrow;
}

std::string Narrow(const ZKTX::ZKWString& text) { return Narrow(text.c_str()); }

// The entry name a path's file goes under in the regulation: its file name.
std::string FileName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The "name:/rest" path with the game's aliases applied until its mount is no alias.
std::string ResolveAliases(std::string path) {
    for (int round = 0; round < 8; ++round) {
        const size_t colon = path.find(':');
        if (colon == std::string::npos || colon + 1 >= path.size()) return path;
        const std::string name = path.substr(0, colon);
        bool replaced = false;
        for (zk_int32 i = 0; i < RaveloMainApp::GetPathAliasCount() && !replaced; ++i) {
            const zk_wchar* const* alias = RaveloMainApp::GetPathAlias(i);
            if (Narrow(alias[0]) != name) continue;
            // The alias takes the mount name, the colon and the separator after it.
            std::string target = Narrow(alias[1]);
            if (target.back() != '/' && target.back() != '\\') target += '/';
            path = target + path.substr(colon + 2);
            replaced = true;
        }
        if (!replaced) return path;
    }
    return path;
}

// Puts the bytes where the game reads the path: a "title:" path in the folder, an archive's
// path into that archive. False for a path the folder has no place for.
bool Place(TitleFolderOptions& options, const std::string& gamePath, const Bytes& bytes, bool secret = false) {
    const std::string path = ResolveAliases(gamePath);
    const size_t colon = path.find(":/");
    if (colon == std::string::npos) return false;
    const std::string mount = path.substr(0, colon);
    if (mount == "title") {
        options.files.push_back({path.substr(colon + 2), bytes, secret});
        return true;
    }
    for (const auto& archive : TitleArchives()) {
        if (archive.first != mount) continue;
        options.archiveEntries.push_back({mount, path.substr(colon + 1), bytes});
        return true;
    }
    return false;
}

bool Place(TitleFolderOptions& options, const zk_wchar* gamePath, const Bytes& bytes) {
    return Place(options, Narrow(gamePath), bytes);
}

Bytes SampleFaceControls() { return WriteFaceGenCtl(MakeSmallFaceGenCtl()); }

// A main sound binder: entry 0 an event project of one silent event and the further events
// under the binder's name, and entry 1 its wave bank unless the binder streams its waves.
Bytes MainSoundBinder(const std::string& name, bool wave,
                      const std::vector<SoundBankWriter::FevEvent>& more = {}) {
    SoundBankWriter::FevEvent event;
    event.name = "e";
    event.lengthMs = 100;
    std::vector<SoundBankWriter::FevEvent> events{event};
    events.insert(events.end(), more.begin(), more.end());
    const Bytes project = SoundBankWriter::WriteFev(
        {}, {SoundBankWriter::FevProject{name, {SoundBankWriter::FevGroup{"g", {}, events, {}}}}});
    Binder4Writer writer;
    writer.AddEntry(name + ".fev", project, kBinder4EntryPresent, 0);
    if (wave) writer.AddEntry(name + ".fsb", SoundBankWriter::WriteFsb({SoundBankWriter::FsbSound{"s"}}), kBinder4EntryPresent, 1);
    return writer.Build().bytes;
}

// The face generation's data: the resident binder (controls and the blend mask), the nine preset
// faces and the binders of the full-detail mode's resident names.
bool PlaceFaceGenData(TitleFolderOptions& options) {
    bool placed = true;
    ZKTX::ZKWString path;
    GameDataPath::FaceGenResidentBinder(path);
    const Bytes mask = WriteFaceGenBmp(2, 2, Bytes(2 * 2 * 3, 0x80));
    placed &= Place(options, path.c_str(), WriteFaceBinder({{"FaceGen.ctl", SampleFaceControls()}, {"FaceGen_mask.bmp", mask}}));
    std::vector<std::pair<std::string, Bytes>> presets;
    for (zk_int32 i = 0; i < FaceGenManager::kPresetCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "NetworkTest_Preset%02d.bin", static_cast<int>(i));
        presets.push_back({name, Bytes(FaceGenManager::kPresetMinimumSize, 0)});
    }
    GameDataPath::FacePresetBinder(path);
    placed &= Place(options, path.c_str(), WriteFaceBinder(presets));
    for (const char16_t* name : {u"FG_6001_M", u"FaceGen_FG", u"FG_3001_A_FG", u"FG_1001_M_FG", u"FG_4001_M_FG"}) {
        GameDataPath::FaceBinder(name, false, path);
        placed &= Place(options, path.c_str(), WriteFaceBinder({{"FaceGen.ctl", SampleFaceControls()}}));
    }
    // The part models of the local player's generated face (male, the default look's second
    // selection 1), each a simple model.
    for (const char* name : {"FG_1001_M", "FG_1001_M_1", "FG_2001_M", "FG_3001_A", "FG_4001_M"}) {
        const std::u16string wide(name, name + std::strlen(name));
        GameDataPath::FaceBinder(wide.c_str(), false, path);
        placed &= Place(options, path.c_str(),
                        WriteFaceBinder({{std::string(name) + ".flv", WriteFlver(MakeSimpleFlver())},
                                         {"FaceGen.ctl", SampleFaceControls()}}));
    }
    return placed;
}

// A table of one zero-filled row (id 0) of the bytes its reader needs.
Bytes PlainTable(zk_size_t rowSize) {
    return WriteChrParamTable({ChrParamRow(0, static_cast<zk_uint32>(std::max(rowSize, kPlainRowSize)))});
}

// The character tables keyed by the character id that the local player's creation reads: its
// parameter row, common row and move row.
bool IsPlayerRowSlot(zk_int32 slot) {
    return slot == static_cast<zk_int32>(ChrParamSlot::ChrParam) ||
           slot == static_cast<zk_int32>(ChrParamSlot::ChrCommonParam) ||
           slot == static_cast<zk_int32>(ChrParamSlot::ChrMoveParam);
}

// The local player's movement: walk, run and dash speeds (m/s, at no and at full input) with
// their accelerations and decelerations (m/s per second), turn rates (radians per second) that
// slow from standing to full running speed, and the longest fall it survives.
void SetSampleMoveRow(ChrParamRow& row) {
    using namespace ChrMoveParamRow;
    row.Set(kMaxFallTime, kSamplePlayerMaxFallTime);
    row.Set(kWalkAcceleration, 8.0f).Set(kWalkSpeedMin, 0.5f).Set(kWalkSpeedMax, 1.5f);
    row.Set(kWalkDeceleration, 8.0f);
    row.Set(kRunAcceleration, 10.0f).Set(kRunSpeedMin, 1.5f).Set(kRunSpeedMax, 4.0f);
    row.Set(kRunDeceleration, 10.0f);
    row.Set(kTurnRateLow, 12.0f).Set(kTurnRateHigh, 6.0f);
    row.Set(kTurnBlendSpeedLow, 0.0f).Set(kTurnBlendSpeedHigh, 4.0f);
    row.Set(kMinDashSpeed, 4.0f).Set(kDashAcceleration, 10.0f);
    row.Set(kDashSpeedMin, 5.0f).Set(kDashSpeedMax, 6.0f).Set(kDashDeceleration, 10.0f);
    row.Set(kDashTurnRateLow, 6.0f).Set(kDashTurnRateHigh, 4.0f);
    row.Set(kDashTurnBlendSpeedLow, 0.0f).Set(kDashTurnBlendSpeedHigh, 6.0f);
    SetSampleLockedMoveRow(row);
    SetSampleLadderMoveRow(row);
}

// Row 0 (zero-filled) and the local player's row (the resident character's id): zero-filled but
// for its movement (the move table) and its body and vitals fields.
Bytes PlayerRowTable(zk_int32 slot, zk_size_t rowSize) {
    const zk_uint32 size = static_cast<zk_uint32>(std::max(rowSize, kPlainRowSize));
    ChrParamRow player(static_cast<zk_uint32>(CharacterManager::kResidentCharacterId), size);
    if (slot == static_cast<zk_int32>(ChrParamSlot::ChrMoveParam)) SetSampleMoveRow(player);
    if (slot == static_cast<zk_int32>(ChrParamSlot::ChrCommonParam)) {
        FillSamplePlayerCommonRow(player);
        SetSampleFootEffectRow(player);
    }
    if (slot == static_cast<zk_int32>(ChrParamSlot::ChrParam)) FillSamplePlayerParamRow(player);
    return WriteChrParamTable({ChrParamRow(0, size), player});
}

// The player status a new game's local player starts from, under the start values of a new game:
// 1, the game's own start record's, and 10, the title's new game's. Its eleven attributes, whose
// first nine make its level (their sum less 53).
constexpr zk_int16 kSamplePlayerAttributes[11] = {8, 8, 8, 7, 7, 7, 7, 7, 6, 0, 0};
constexpr zk_uint32 kPlayerStatusAttributesAt = 12;
Bytes SamplePlayerStatusTable(zk_size_t rowSize) {
    const zk_uint32 size = static_cast<zk_uint32>(std::max(rowSize, kPlainRowSize));
    std::vector<ChrParamRow> rows = {ChrParamRow(0, size)};
    for (const zk_uint32 id : {1u, 10u}) {
        ChrParamRow status(id, size);
        for (zk_uint32 i = 0; i < 11; ++i)
            status.U16(kPlayerStatusAttributesAt + 2 * i, static_cast<zk_uint16>(kSamplePlayerAttributes[i]));
        SetSampleStartingEquipment(status);
        rows.push_back(status);
    }
    return WriteChrParamTable(rows);
}

// The scaling rows (multiplay rows) of the local player (id 100) and of the enemy: 125 percent
// for scaling mode 1, 175 for mode 2. Every sample character plays in mode 0, so neither scales.
constexpr zk_float32 kSampleScalePercents[2] = {125.0f, 175.0f};
Bytes SampleScalingTable(zk_size_t rowSize) {
    const zk_uint32 size = static_cast<zk_uint32>(std::max(rowSize, kPlainRowSize));
    std::vector<ChrParamRow> rows;
    for (const zk_int32 id : {CharacterManager::kResidentCharacterId, kSampleEnemyParamId})
        rows.push_back(ChrParamRow(static_cast<zk_uint32>(id), size).F32(0, kSampleScalePercents[0]).F32(12, kSampleScalePercents[1]));
    return WriteChrParamTable(rows);
}

// The level-of-detail rows the models look up: row 0 and the row of each name-prefix class, each
// with the model defaults (distances 20, 40, 80, 160, draw and shadow computed, velocity 10).
Bytes LodTable() {
    std::vector<ChrParamRow> rows;
    for (const char16_t* prefix : {u"", u"AM_", u"FG_", u"SD_"}) {
        const zk_int32 id = ModelDrawSettingsRules::LodRowIdForName(prefix);
        bool listed = false;
        for (const ChrParamRow& row : rows) listed = listed || row.id == static_cast<zk_uint32>(id);
        if (listed) continue;
        ChrParamRow row(static_cast<zk_uint32>(id), ModelLinkLodTable::kRowSize);
        const zk_uint16 values[7] = {20, 40, 80, 160, 0, 0, 10};
        for (int v = 0; v < 7; ++v) {
            const zk_uint8 bytes[2] = {static_cast<zk_uint8>(values[v]), static_cast<zk_uint8>(values[v] >> 8)};
            row.Put(static_cast<zk_uint32>(2 * v), bytes, 2);
        }
        rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end(), [](const ChrParamRow& a, const ChrParamRow& b) { return a.id < b.id; });
    return WriteChrParamTable(rows);
}

// A shared parts binder: one texture container, compressed as the game reads it.
Bytes CommonPartsBinder(const std::string& texture) {
    Binder4Writer writer;
    writer.AddEntry(texture + ".tpf", WriteSingleTextureContainer(texture, 0xFF808080u), kBinder4EntryPresent, 0);
    return WriteDcx(writer.Build().bytes).bytes;
}

// A part model binder: its main model, one small mesh.
Bytes PartModelBinder(const std::string& name) {
    Binder4Writer writer;
    writer.AddEntry(name + ".flv", WriteFlver(MakeSimpleFlver()), kBinder4EntryPresent, 0);
    return writer.Build().bytes;
}

// The bare body, arms and legs the player wears without armour (the bare head shows no model):
// ArmorParam rows naming model 1001 of their part, male.
constexpr zk_int32 kBareArmourModelId = 1001;
constexpr zk_uint8 kBareArmourParts[3] = {2, 3, 4};

Bytes SampleArmourTable(zk_size_t rowSize) {
    const zk_uint32 size = static_cast<zk_uint32>(std::max(rowSize, kPlainRowSize));
    std::vector<ChrParamRow> rows{ChrParamRow(0, size), SampleStartingArmourRow(size)};
    for (zk_int32 i = 0; i < 3; ++i) {
        ChrParamRow row(static_cast<zk_uint32>(kEquipBareArmourBaseId + 1 + i), size);
        row.U8(ChrAsmResource::kArmourPartAt, kBareArmourParts[i])
            .U16(ChrAsmResource::kArmourModelIdAt, static_cast<zk_uint16>(kBareArmourModelId));
        rows.push_back(row);
    }
    return WriteChrParamTable(rows);
}

// A part model of that name, where the resource manager looks for it in either quality.
bool PlacePartModel(TitleFolderOptions& options, const ZKTX::ZKWString& name) {
    bool placed = true;
    for (const bool highQuality : {false, true}) {
        zk_uint32 category = 0;
        const zk_wchar* folder = GetModelDirectory(name.c_str(), highQuality, &category);
        if (folder == nullptr) return false;
        placed &= Place(options, Narrow(folder) + "/" + Narrow(name.c_str()) + ".bnd",
                        PartModelBinder(Narrow(name.c_str())));
    }
    return placed;
}

// The bare pieces' part models.
bool PlaceBareArmourParts(TitleFolderOptions& options) {
    bool placed = true;
    for (const zk_uint8 part : kBareArmourParts) {
        ZKTX::ZKWString name;
        if (!GameDataPath::ArmorPartName(part, kBareArmourModelId, 0, 0, name)) return false;
        placed &= PlacePartModel(options, name);
    }
    return placed;
}

// The bare hand's weapon model (weapon category 0, model 0), which an empty hand shows.
bool PlaceBareHandPart(TitleFolderOptions& options) {
    ZKTX::ZKWString name;
    if (!GameDataPath::WeaponPartName(0, 0, 0, name)) return false;
    return PlacePartModel(options, name);
}

// The models every character may wear at once, kept loaded by the character manager: the arrow
// and bolt accessories (the lantern has no weapon row here, so it asks for no file).
bool PlaceResidentParts(TitleFolderOptions& options) {
    bool placed = true;
    for (zk_int32 first : {ChrAsmResidentResManager::kArrowFirst, ChrAsmResidentResManager::kBoltFirst}) {
        const zk_int32 last = first == ChrAsmResidentResManager::kArrowFirst ? ChrAsmResidentResManager::kArrowLast
                                                                             : ChrAsmResidentResManager::kBoltLast;
        for (zk_int32 id = first; id <= last; id += ChrAsmResidentResManager::kResidentStep) {
            char name[16];
            std::snprintf(name, sizeof(name), "AS_%04d_M", static_cast<int>(id));
            placed &= Place(options, "parts:/model/parts/accessories/" + std::string(name) + ".bnd",
                            PartModelBinder(name));
        }
    }
    return placed;
}

// The resident character's type files, which the character manager asks for with its tables: its
// model with a texture binder of one texture, its Morpheme binder (its locomotion network and
// clips, compressed) and the animation binder it borrows from itself, and its three TimeAct
// files.
bool PlaceResidentCharacter(TitleFolderOptions& options) {
    bool placed = true;
    Binder4Writer textures;
    textures.AddEntry("c0001_a.tpf", WriteSingleTextureContainer("c0001_a", 0xFF8080FFu), kBinder4EntryPresent, 0);
    placed &= Place(options, "chr:/model/chr/c0001.texbnd", textures.Build().bytes);
    // The enemy's model and skeleton: the bodies that take hits follow the spine and head of the
    // player's rig, so the enemy's attacks can reach the player.
    Binder4Writer model;
    model.AddEntry("c0001.flv", SampleEnemyModelFlver(), kBinder4EntryPresent, 0);
    placed &= Place(options, "chr:/model/chr/c0001.bnd", model.Build().bytes);
    placed &=
        Place(options, "chr:/morpheme4/chr/c0001.anibnd.dcx", WriteDcx(SamplePlayerMorphemeBinder()).bytes);
    placed &= Place(options, "chr:/morpheme4/chr/c0001/c0001_c0001.extanibnd.dcx",
                    WriteDcx(SamplePlayerAnimBinder()).bytes);
    placed &= Place(options, "chr:/TimeAct/chr/c000100_pl.tae", SamplePlayerTimeAct());
    placed &= Place(options, "chr:/TimeAct/chr/c000100_sfx.tae", WriteTimeAct(MakeTimeActSample(0, 1, {{0.0f, 1.0f}})));
    placed &= Place(options, "chr:/TimeAct/chr/c000100_snd.tae", SamplePlayerSoundTimeAct());
    return placed;
}

// The material binder: the fallback material on the fallback shader group.
Bytes MaterialBinder(std::vector<std::string>& shaders) {
    const std::string shader = Narrow(AppFlverResourceFactory::kFallbackShaderGroup);
    shaders.push_back(shader);
    MtdDescription material;
    material.shader = "shader\\" + shader + ".fx";
    material.texmaps = {{"g_Diffuse", 0, 0}, {"g_Specular", 0, 0}, {"g_Bumpmap", 0, 0}};
    Binder4Writer writer;
    writer.AddEntry(Narrow(AppFlverResourceFactory::kFallbackMaterial) + ".mtd", WriteMtd(material), kBinder4EntryPresent,
                    0);
    return writer.Build().bytes;
}

// The model shader binder: the shader information naming each material shader's programs, and
// the programs of every kind and vertex variant, plain and alpha-tested.
Bytes ModelShaderBinder(const std::vector<std::string>& shaders) {
    ShaderBinderWriter writer;
    std::string info = "<?xml version=\"1.0\"?>\n<Root><ShaderList>";
    for (const std::string& shader : shaders)
        info += "<Shader Name=\"" + shader + "\" VS=\"" + shader + "\" PS=\"" + shader + "\" EnvLitMode=\"SH\"/>";
    info += "</ShaderList></Root>\n";
    writer.AddEntry("Shader\\FlverShaderInfo.xml", Bytes(info.begin(), info.end()));
    for (const std::string& shader : shaders) {
        for (zk_int32 kind = 0; kind < AppFlverShaderGroup::kKindCount; ++kind) {
            const std::string folder = "Shader\\" + Narrow(AppFlverShaderGroup::KindFolder(kind)) + "\\";
            for (zk_int32 v = 0; v < AppFlverShaderGroup::kVertexVariantCount; ++v)
                writer.AddEntry(folder + shader + Narrow(AppFlverShaderGroup::VertexSuffix(v)) + ".vpo",
                                FilterProgramBytes(false));
            // The other pixel variants fall back to these two.
            for (zk_int32 p = 0; p < 2; ++p)
                writer.AddEntry(folder + shader + Narrow(AppFlverShaderGroup::PixelSuffix(p)) + ".fpo",
                                FilterProgramBytes(true));
        }
    }
    return writer.Build();
}

// The filter binder: the fixed slots and every program a filter or the model shader system
// looks up by file name, each once.
Bytes FilterShaderBinder() {
    std::vector<std::u16string> names;
    auto add = [&names](const std::u16string& name) {
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    };
    for (zk_int32 slot = 0; slot < kFilterShaderSlotCount; ++slot) {
        const std::u16string path = FilterManager::SlotName(slot);
        add(path.substr(path.find_last_of(u'\\') + 1));
    }
    const size_t slots = names.size();
    for (const zk_wchar* name : {AppFogFilter::kWorldVertexProgram, AppFogFilter::kWorldPixelProgram,
                                 AppFogFilter::kLayerVertexProgram, AppFogFilter::kLayerPixelProgram,
                                 AppFogFilter::kLastVertexProgram, AppFogFilter::kLastPixelProgram,
                                 AppVolumeFogFilter::kDepthVertexProgram, AppVolumeFogFilter::kDepthPixelProgram,
                                 AppVolumeFogFilter::kPostVertexProgram, AppVolumeFogFilter::kPostPixelProgram,
                                 AppVignettingFilter::kVertexProgram, AppVignettingFilter::kPixelProgram,
                                 AppBlackOutFilter::kVertexProgram, AppBlackOutFilter::kPixelProgram,
                                 GXLensFlareFilter::kVertexProgram, GXLensFlareFilter::kPixelProgram,
                                 AppFlverShaderSystem::kBlendEnvironmentPs, AppFlverShaderSystem::kBlendEnvironmentVs})
        add(name);
    for (const zk_wchar* name : GXToneMapFilter::kPrograms) add(name);
    for (const zk_wchar* name : GXLensSimulationFilter::kPrograms) add(name);
    for (const zk_wchar* name : GXSSAOFilter::kPrograms) add(name);
    for (const zk_wchar* name : GXAntiAliasingFilter::kPrograms) add(name);
    for (const zk_wchar* name : GXMotionBlurFilter::kPrograms) add(name);
    for (const zk_wchar* name : GXCubeMapBlurFilter::kPrograms) add(name);
    for (const zk_wchar* name : GXDepthScaleFilter::kPrograms) add(name);
    for (zk_int32 taps = 1; taps <= 9; ++taps) {
        const std::string name = GXCubeMapBlurFilter::BlurProgramName(taps);
        add(std::u16string(name.begin(), name.end()));
    }
    for (zk_uint32 op = 0; op <= 6; ++op)
        for (bool table : {false, true})
            for (bool lookup : {false, true}) {
                zk_wchar name[64];
                if (GXToneMapFilter::FinalProgramName(op, table, lookup, name, 64)) add(name);
            }
    std::vector<FilterProgramEntry> extra;
    for (size_t i = slots; i < names.size(); ++i) extra.push_back({u"Shader\\" + names[i], {}});
    return WriteFilterShaderBinder(extra);
}

// The filter textures the filters ask for by fixed id: the black-out's three.
Bytes FilterTextureBinder() {
    std::vector<FilterTextureEntry> entries;
    for (zk_int32 id : AppBlackOutFilter::kTextureIds) {
        const std::string name = "x" + std::to_string(id);
        entries.push_back({std::u16string(name.begin(), name.end()) + u".tpf", {FilterTexture2D(name, 4, 4)}});
    }
    return WriteFilterTextureBinder(entries);
}

// A cube map the default environment builds from: six 4x4 A8R8G8B8 faces.
Bytes DefaultEnvironmentCube() {
    DdsSpec spec;
    spec.kind = DdsKind::kCube;
    spec.format = D3DFMT_A8R8G8B8;
    spec.width = 4;
    spec.height = 4;
    return WriteDds(spec);
}

Bytes Sealed(const zk_uint8* key, const Bytes& plain) {
    zk_uint8 nonce[16];
    // Without a random nonce the file cannot be sealed soundly: no bytes, and no folder.
    if (!FillFromRandomSource(nonce, sizeof nonce)) return {};
    return WriteSealedBlock(key, nonce, plain);
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A split binder: the "BHF4" header and its data file, each entry plain.
Binder4File SplitBinder(const std::vector<std::pair<std::string, Bytes>>& entries) {
    Binder4Options options;
    options.oneBlock = false;
    std::copy_n("BHF4", 4, options.magic);
    Binder4Writer writer(options);
    zk_uint32 id = 0;
    for (const auto& entry : entries) writer.AddEntry(entry.first, entry.second, kBinder4EntryPresent, id++);
    return writer.Build();
}

// The layout of the sample area: a map piece, the bonfire, door and ladder objects, a navigation
// mesh and the floor's collision parts, each with its model, and the area's one start point at the
// origin, half a metre above the ground, facing +z (the start's probe puts the player on the ground).
Bytes SampleAreaLayout() {
    MsbLayoutSpec layout;
    MsbPartSpec piece = MsbPart(u"m0000B0", 0, 0, 0);
    piece.typeData = MsbPieceData(0);
    MsbPartSpec navigation = MsbPart(u"n0000B0", 4, 0, 2);
    MsbPartSpec start = MsbPart(u"c0000_0000", 2, 0, 0);
    start.position[1] = kSampleStartHeight;
    layout.parts = {piece, SampleBonfirePart(0, 1), SampleDoorPart(1, 3), SampleLadderPart(2, 4), navigation, start};
    layout.models = {MsbModel(u"m0000B0", 0, 0), SampleBonfireModel(0), MsbModel(u"n0000B0", 4, 0),
                     SampleDoorModel(1), SampleLadderModel(2)};
    AddSampleFloorParts(layout);
    // The whole area is one zone.
    for (MsbPartSpec& part : layout.parts) part.zone = 1;
    return WriteMsb(layout).bytes;
}

// The contents of the sample effect binder of that file name (without extensions); false for a
// binder the folder knows nothing of.
bool FillSfxBinder(const std::string& name, SfxBinderWriter& writer) {
    struct Contents {
        const char* name;
        zk_int32 effect;
        const char* texture;  // none: no texture
    };
    static const Contents kBinders[] = {
        {"sfxcommon", 2000, nullptr},
        {"sfx9999", 2001, nullptr},
        {"sfx9999res", 2002, "s900001"},
        {"sfx9999hqres", 2002, "s900001"},
    };
    for (const Contents& binder : kBinders) {
        if (name != binder.name) continue;
        // The common binder's resident effect is the foot effect, which ends by itself.
        if (binder.effect == kSampleFootEffectId)
            writer.AddEffect(binder.effect, SampleFootEffectFile());
        else
            writer.AddEffect(binder.effect);
        if (name == "sfxcommon") {
            AddSampleHitEffect(writer);
            // The main effect of a developer's blood message, which the sample area's fixed
            // message shows.
            writer.AddEffect(kSampleBloodMessageEffectId);
            // The appear and main effects of a summon sign of type 1 (another player's white
            // sign), which a server's sign takes its active slot with.
            writer.AddEffect(kSampleSummonSignAppearEffectId);
            writer.AddEffect(kSampleSummonSignEffectId);
        }
        if (binder.texture != nullptr) writer.AddTexture(binder.texture, 0xFF808080u);
        return true;
    }
    return false;
}

// The file name of a game path without its directories and extensions.
std::string BareFileName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    return file.substr(0, file.find('.'));
}

// A HUD layout: scenes 0 to 3 (every scene id the HUD asks of an item), each playing the front
// end's labels.
Bytes SamplePlainHudLayout() {
    const std::vector<zk_uint8> bytes = ZKTest::WriteFloFile(ZKTest::FloLabelledScenesSpec());
    return Bytes(bytes.begin(), bytes.end());
}

// The HUD binder items whose layouts carry the elements their scenes look for.
constexpr zk_int32 kSampleEquipPanelItem = 4;
constexpr zk_int32 kSampleKeyGuideItem = 7;

// A layout of the tree with the options' labels and scenes, whose text fields draw with the front
// end's first font set.
Bytes WriteSampleTreeLayout(const std::vector<FloTreeNode>& tree, FloTreeOptions options) {
    options.textBox.fontId = static_cast<zk_uint16>(FeManager::kFontSetIds[0]);
    options.textBox.size = 20;
    options.textBox.right = 320;
    options.textBox.bottom = 24;
    const std::vector<zk_uint8> bytes = ZKTest::WriteFloFile(FloTreeSpec(tree, options));
    return Bytes(bytes.begin(), bytes.end());
}

// A HUD layout of the element tree: scenes 0 to 3 show it, every group plays the labels the
// panel's groups and the guide play besides the front end's own (which come last, in the order
// the plain layout has them, so a scene runs from each into the next as there), and its text
// fields draw with the front end's first font set.
Bytes SampleHudTreeLayout(const std::vector<FloTreeNode>& tree) {
    FloTreeOptions options;
    options.labels = {108, 112, 122, 123, 124, 125, 132, 154, 101, 102, 103, 104, 115, 116};
    options.sceneIds = {0, 1, 2, 3};
    return WriteSampleTreeLayout(tree, options);
}

// The HUD binder: one layout per binder item 0-23, in item order.
Bytes SampleHudBinder() {
    std::vector<std::pair<std::string, Bytes>> entries;
    for (zk_int32 item = 0; item < kSampleHudBinderItems; ++item) {
        char name[32];
        std::snprintf(name, sizeof name, "menu\\hud_%02d.flo", item);
        entries.push_back({name, SampleHudLayout(item)});
    }
    return WriteDcx(WriteFrontEndBindBinder(entries)).bytes;
}

// The key guide's context menu (common binder item 10): a cell per key-guide entry at the root,
// each a group whose caption group holds the command's text, and the popup's hit area.
Bytes SampleContextMenuLayout() {
    using ZKTest::FloTreeGroup;
    using ZKTest::FloTreeText;
    std::vector<FloTreeNode> roots = {ZKTest::FloTreeLeaf(99993600)};
    for (zk_uint32 i = 0; i < kSampleContextMenuCells; ++i)
        roots.push_back(FloTreeGroup(99992544 + i, {FloTreeGroup(99992608, {FloTreeText(99990002)})}));
    FloTreeOptions options;
    // The popup's own labels and its cells' (enabled, disabled, decided) besides the front end's.
    options.labels = {101, 102, 103, 104, 110, 112, 122, 126, 201};
    options.holdLabels = {101, 103, 104};
    return WriteSampleTreeLayout(roots, options);
}

Bytes SampleCommonBinder() { return WriteDcx(SampleCommonBindBinder()).bytes; }

// The in-game menu's layout: its element tree shown by the frame's, the root's and the two
// backgrounds' scenes, the rest, open, shown and close poses held where they end.
Bytes SampleInGameMenuLayout() {
    FloTreeOptions options;
    options.labels = ZKTest::InGameMenuLayoutLabels();
    options.holdLabels = {101, 103, 104};
    options.sceneIds = ZKTest::InGameMenuLayoutScenes();
    return WriteSampleTreeLayout(ZKTest::InGameMenuLayoutTree(), options);
}

// The English language textures: one small texture pack.
Bytes SampleLanguageTextureBinder() {
    return WriteDcx(WriteFrontEndBindBinder(
                        {{"menu\\tex\\language\\English\\FE_Language.tpf",
                          WriteSingleTextureContainer("FE_Language", 0xFFFFFFFFu)}}))
        .bytes;
}

}  // namespace SampleTitleFolderParts

Bytes SampleTitleLayout() {
    using namespace SampleTitleFolderParts;
    using ZKTest::FloTreeGroup;
    using ZKTest::FloTreeText;
    const zk_uint32 text = FeSceneTitle::kTextId;
    std::vector<FloTreeNode> list;
    for (zk_uint32 part : {17010024u, 17010023u, 17010022u, 17010021u, 99992554u, 99992555u})
        list.push_back(FloTreeGroup(part, {FloTreeText(text)}));
    for (zk_uint32 object : {FeSceneTitle::kOnlineNoticeId, FeSceneTitle::kVersionLabelId, FeSceneTitle::kVersionId,
                             FeSceneTitle::kRegulationLabelId, FeSceneTitle::kRegulationId})
        list.push_back(FloTreeGroup(object, {FloTreeText(text)}));
    const auto bar = [text] {
        return std::vector<FloTreeNode>{FloTreeGroup(FeSceneProgressBar::kNumberId, {FloTreeText(text)}),
                                        FloTreeGroup(FeSceneProgressBar::kSignId, {FloTreeText(text)})};
    };
    std::vector<FloTreeNode> tree = {FloTreeGroup(FeSceneTitle::kMenuRootId,
                                                  {FloTreeGroup(FeSceneTitle::kMenuListId, list)}),
                                     FloTreeGroup(FeSceneTitle::kLogoAId), FloTreeGroup(FeSceneTitle::kLogoBId),
                                     FloTreeGroup(FeSceneTitle::kStartPromptId),
                                     FloTreeGroup(FeTitleContext::kProgressBar2BasePart, bar())};
    for (FloTreeNode& node : bar()) tree.push_back(std::move(node));
    FloTreeOptions options;
    // The labels the title's scenes and logo screens play, ten frames each (a third of a second),
    // so every logo's label has ended well before its screen's time is up.
    options.labels = {101, 102, 103, 104, 105, 108, 110, 111, 122, 190, 199};
    // The rest pose, the shown pose and the close hold where they end, so an open (102) settles in
    // the shown pose and a close in its last frame.
    options.holdLabels = {101, 103, 104};
    options.sceneIds = {FeTitleContext::kTitleSceneIndex, FeTitleContext::kUserPolicySceneIndex,
                        FeTitleContext::kDataListSceneIndex, FeTitleContext::kProgressBar1SceneIndex,
                        FeTitleContext::kProgressBar2SceneIndex};
    for (zk_uint32 linked : FeTitleContext::kLinkedSceneIds) options.sceneIds.push_back(linked);
    return WriteSampleTreeLayout(tree, options);
}

// The tips page's layout: scene 0 shows the tip area, which holds the tip's picture (a part of the
// area's own id) and the name and description fields with their captions.
Bytes SampleNowLoadingTipsLayout() {
    using namespace SampleTitleFolderParts;
    using ZKTest::FloTreeGroup;
    using ZKTest::FloTreeText;
    const zk_uint32 caption = FrontendEx::SceneObjProxy::kCaptionId;
    const std::vector<FloTreeNode> tree = {
        FloTreeGroup(FeGroupNowLoading::kTipArea,
                     {ZKTest::FloTreeLeaf(FeGroupNowLoading::kTipArea),
                      FloTreeGroup(FeGroupNowLoading::kNameField, {FloTreeText(caption)}),
                      FloTreeGroup(FeGroupNowLoading::kDescriptionField, {FloTreeText(caption)})})};
    FloTreeOptions options;
    options.labels = {101, 102, 103, 104};
    options.holdLabels = {101, 103, 104};
    return WriteSampleTreeLayout(tree, options);
}

Bytes SampleCommonBindBinder() {
    using namespace SampleTitleFolderParts;
    std::vector<std::pair<std::string, Bytes>> entries;
    for (zk_int32 item = 0; item <= kSampleContextMenuItem; ++item) {
        char name[32];
        std::snprintf(name, sizeof name, "menu\\common_%02d.flo", item);
        entries.push_back({name, item == kSampleContextMenuItem ? SampleContextMenuLayout() : SamplePlainHudLayout()});
    }
    return WriteFrontEndBindBinder(entries);
}

Bytes SampleTitleBinder() {
    return WriteDcx(WriteFrontEndBindBinder({{"menu\\title.flo", SampleTitleLayout()}})).bytes;
}

Bytes SampleHudLayout(zk_int32 item) {
    using namespace SampleTitleFolderParts;
    if (item == kSampleEquipPanelItem) return SampleHudTreeLayout(EquipPanelLayoutTree());
    if (item == kSampleKeyGuideItem) return SampleHudTreeLayout(KeyGuideLayoutTree());
    return SamplePlainHudLayout();
}

std::vector<SampleAreaFile> SampleMapAreaFiles(const std::string& mapName) {
    using namespace SampleTitleFolderParts;
    // "id" is the map name without its first letter; the sound banks end in its first two numbers.
    const std::string id = mapName.substr(1);
    const std::string bank = mapName.substr(1, 2) + mapName.substr(4, 2);
    std::vector<SampleAreaFile> files;
    const auto add = [&files](const std::string& path, Bytes bytes, bool counted = true, bool own = true) {
        files.push_back({path, std::move(bytes), counted, own});
    };
    const std::string model = "map:/model/map/";
    add("map:/map/" + mapName + "/" + mapName + ".msb", SampleAreaLayout());
    add("map:/map/" + mapName + "/" + mapName + ".ngp", WriteNgp(SampleFloorNavigationMesh()));
    // The five split archives; the acb is read through the model archive's mount.
    const std::pair<const char*, const char*> archives[] = {
        {".mapbhd", ".mapbdt"}, {".tpfbhd", ".tpfbdt"}, {".gibhd", ".gibdt"}, {".hkxbhd", ".hkxbdt"}, {".hkxbhd", ".hkxbdt"}};
    const std::string stems[] = {mapName, "t" + id, "g" + id, "l" + id, "h" + id};
    for (int i = 0; i < 5; ++i) {
        std::vector<std::pair<std::string, Bytes>> entries;
        if (i == 0) {
            // The asset configuration: one entry, the map piece's model.
            AcbEntrySpec piece;
            piece.name = Widen(mapName + "\\m0000B0");
            AcbSpec acb;
            acb.entries.push_back(piece);
            entries.push_back({mapName + "\\" + mapName + ".acb", WriteAcbFile(acb)});
            add("mapbnd:/" + mapName + "/" + mapName + ".acb", entries.back().second, true, false);
        }
        if (i == 1) entries.push_back({"t0000.tpf", WriteSingleTextureContainer("t0000", 0xFF808080u)});
        if (i == 2) {
            // The three GI data files, read compressed through the GI archive's mount.
            const std::pair<const char*, Bytes> gi[] = {{"light.btl.dcx", SampleBtl()},
                                                        {"atlasinfo.btab.dcx", SampleBtab()},
                                                        {"pointcloud.btpb.dcx", SampleBtpb()}};
            for (const auto& file : gi) {
                entries.push_back({mapName + "\\" + file.first, WriteDcx(file.second).bytes});
                add("gibnd:/" + mapName + "/" + file.first, entries.back().second, true, false);
            }
        }
        // The collision models' low- and high-detail shapes, as their loaders name them.
        if (i >= 3)
            for (auto& shape : SampleFloorShapeEntries(mapName, i == 3)) entries.push_back(std::move(shape));
        const Binder4File binder = SplitBinder(entries);
        add(model + stems[i] + archives[i].first, binder.bytes);
        // The data halves are read through their headers, not requested themselves.
        add(model + stems[i] + archives[i].second, binder.data, false);
    }
    add(model + "t" + id + "_low.tpfbdt", WriteSingleTextureContainer("t0000_low", 0xFF808080u));
    // The eleven tables: the instance rows of the bonfire, the door and the ladder, the enemy
    // generator's rows, the intrusion point's row and one zero row elsewhere.
    const char* const tables[] = {"MapObjectInstanceParam", "TreasureBoxParam",  "GeneratorParam",
                                  "GeneratorRegistParam",   "GeneratorLocation", "EventLocation",
                                  "EventParam",             "NpcTalkParam",      "MapTargetDirParam",
                                  "HitGroupParam",          "IntrudePointParam"};
    for (const char* table : tables) {
        const std::string name = table;
        const ChrParamRow row(0, 64);
        Bytes image = name == "MapObjectInstanceParam"
                          ? WriteChrParamTable({SampleBonfireInstanceRow(), SampleDoorInstanceRow(),
                                                SampleLadderInstanceRow()})
                      : name == "EventLocation" ? SampleEventLocationTable()
                      : name == "EventParam"    ? SampleEventTaskTable()
                      : name == "NpcTalkParam"  ? SampleTalkTable()
                      : name == "IntrudePointParam" ? SampleIntrudePointTable()
                                                : WriteChrParamTable({row});
        SampleEnemyGeneratorTable(table, &image);
        add("map:/param/" + name + "_" + mapName + ".param", std::move(image));
    }
    add("map:/Orvane/talk_" + mapName + ".ovd", SampleTalkScript(mapName));
    // The area's talk texts (the sample line's) and map messages (none), which the front end holds
    // while the area is up.
    const auto fmg = [](const std::map<std::int32_t, std::u16string>& texts) {
        const std::vector<std::uint8_t> file = WriteFmg(texts);
        return Bytes(file.begin(), file.end());
    };
    add("map:/Menu/Text/English/talk/" + mapName + ".fmg", fmg({{kSampleTalkMessageId, u"Who goes there?"}}), false);
    add("map:/Menu/Text/English/bloodmes/" + mapName + ".fmg", fmg({{kSampleBloodMessageId, kSampleBloodMessageText}}),
        false);
    add("map:/Orvane/event_" + mapName + ".ovd", SampleEventScript(mapName));
    // The cut scene the door's event plays; read by the cut-scene manager, not the area.
    add(SampleCutScenePath(), SampleCutSceneBinder(), false);
    // Its tables (no objects or lights) and its voice banks (no voices), which it loads before it plays.
    const std::string scene = std::to_string(kSampleCutSceneNumber);
    for (const char* table : {"DemoObject", "DemoPointLight", "DemoSpotLight"})
        add("map:/param/" + std::string(table) + "_scn" + scene + ".param", WriteChrParamTable({}), false);
    for (const char* kind : {"pm", "ps"}) {
        const std::string name = "marn2_" + std::string(kind) + scene;
        add("map:/sound/" + name + ".bnd", WriteDcx(MainSoundBinder(name, true)).bytes, false);
    }
    // The area's sound banks are read decompressed, so each binder is stored compressed. The map's
    // own bank holds the talk's voice.
    for (const std::string kind : {"sm", "xm", "m"})
        add("map:/sound/marn2_" + kind + bank + ".bnd",
            WriteDcx(MainSoundBinder("marn2_" + kind + bank, true,
                                     kind == "m" ? std::vector<SoundBankWriter::FevEvent>{SampleTalkVoiceEvent(mapName)}
                                                 : std::vector<SoundBankWriter::FevEvent>{}))
                .bytes);
    add("map:/Breakobj/" + mapName + ".breakobj", WriteBreakobjFile(1, 0, {1, 2, 3, 4}));
    FilterParamDescription filter;
    filter.sets.push_back(Bytes{0, 0, 0, 0});
    add("map:/Filter/filter_" + mapName + ".fltparam", WriteFilterParam(filter));
    // The environment textures: a compressed texture binder of one texture container.
    Binder4Writer environment;
    environment.AddEntry("e" + id + "_0000.tpf", WriteSingleTextureContainer("e" + id + "_0000", 0xFF808080u),
                         kBinder4EntryPresent, 0);
    add(model + "e" + id + ".envbnd.dcx", WriteDcx(environment.Build().bytes).bytes);
    // The ladder's model, read through its object binder (not one of the area's own sets).
    add(kSampleLadderBinderPath, SampleLadderBinder(), false);
    add(kSampleBonfireBinderPath, SampleBonfireBinder(), false);
    add(kSampleBonfireTimeActPath, SampleBonfireTimeAct(), false);
    add(kSampleLadderTimeActPath, SampleLadderTimeAct(), false);
    // The prefab files every area keeps; the sample layout's models carry no prefab flag, so
    // they are all the area asks for. Each is a valid prefab with no nodes or records.
    // The door prefab holds the door's states, the ladder prefab the ladder's.
    for (zk_int32 i = 0; i < MapAreaPrefabSet::kResidentCount; ++i) {
        const std::u16string name = MapAreaPrefabSet::GetResidentName(i);
        add("obj:/PrefabEditor/" + Narrow(name.c_str()) + ".pfbbin",
            name == kSampleDoorPrefabName      ? SampleDoorPrefab()
            : name == kSampleBonfirePrefabName ? SampleBonfirePrefab()
            : name == kSampleLadderPrefabName  ? SampleLadderPrefab()
                                               : WritePfbb(PfbbPrefab{}).bytes,
            false);
    }
    return files;
}

bool FillFromRandomSource(zk_uint8* bytes, zk_size_t count) {
    zk_size_t done = 0;
    while (done < count) {
        const ssize_t n = getrandom(bytes + done, count - done, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<zk_size_t>(n);
    }
    return true;
}

bool MakeSampleTitleKeys(SampleTitleKeys& keys) {
    return FillFromRandomSource(keys.regulation, sizeof keys.regulation) &&
           FillFromRandomSource(keys.wordFilter, sizeof keys.wordFilter) &&
           FillFromRandomSource(keys.saveData, sizeof keys.saveData);
}

std::string KeyFileText(const zk_uint8 (&key)[16]) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (zk_uint8 byte : key) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 15]);
    }
    return text + "\n";
}

bool ParseKeyFileText(const std::string& text, zk_uint8 (&key)[16]) {
    std::string line = text.substr(0, text.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.size() != 32) return false;
    auto nibble = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    zk_uint8 parsed[16];
    for (int i = 0; i < 16; ++i) {
        const int high = nibble(line[2 * i]);
        const int low = nibble(line[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        parsed[i] = static_cast<zk_uint8>(high << 4 | low);
    }
    std::copy(parsed, parsed + 16, key);
    return true;
}

// Row 0 of the network parameter block: the multiplay timings (20 s host join time-out, waits of
// 5, 5 and 30 s, every time multiplier 1, a penalty level every 10 points), the signs' cylinders
// (key guide and overlap: 1 m radius, 1 m half-height), display distances (30 m summon signs, 20 m
// messages and bloodstains), the preview's wait (2 s), the server lifetimes (300 s), the fog
// gates' pass width (2 m) and the caps of server signs (5 each).
Bytes SampleNetworkParamTable() {
    NetworkParamRowValues values;
    values.rowSize = static_cast<zk_uint32>(kSampleNetworkParamRowSize);
    // A penalty level every 10 points: a player without points is not penalised.
    values.penaltyThreshold = 10;
    ChrParamRow row(0, values.rowSize);
    row.data = NetworkParamRowBytes(values);
    for (zk_uint32 at : {12u, 16u, 40u, 44u, 96u, 100u, 124u, 128u, 164u, 168u, 172u, 176u, 204u, 208u})
        row.F32(at, 1.0f);
    row.F32(48, 2.0f).F32(52, 30.0f).F32(132, 20.0f).F32(200, 20.0f).I32(160, 300).I32(224, 300);
    row.F32(428, 2.0f);
    row.U8(432, 5).U8(433, 5).U8(434, 5);
    // The blood messages: 20 a list request, 3 and 2 a cell, at most 5 held a cell, 10 own and 10
    // read ones kept, a list every 10 s over the cells next to the player's and the levels above
    // and below, and a quarter of the hit points back when another player rates an own message.
    row.I32(104, 20).I32(108, 3).I32(112, 2).I32(120, 5).I32(136, 10).I32(140, 10).F32(144, 10.0f);
    row.I32(148, 1).I32(152, 1).I32(156, 1).U8(423, 25);
    // The summon signs: a list at most every 5 s and at least every 30 s, 30 signs a request and
    // 10 a cell over the cells next to the player's and the levels above and below, the own sign
    // refreshed every 30 s, and filter factors of 1.
    row.F32(20, 5.0f).F32(24, 30.0f).I32(28, 30).I32(32, 10).F32(36, 30.0f);
    row.I32(56, 1).I32(60, 1).I32(64, 1).F32(68, 1.0f).F32(72, 1.0f);
    return WriteNetworkParamTableOfRow(row.data);
}

// The network area rows: the default row (no online feature) and the sample area's, whose flags
// 1, 2, 4 and 8 open its online features (bloodstains, messages, ghosts and summon signs).
Bytes SampleNetworkAreaParamTable() {
    return WriteNetworkAreaParamTable({{0, 0}, {0x0A020000u, 1 | 2 | 4 | 8}});
}

// A zero online-event record and one notice row of zero message ids.
Bytes SampleOnlineEventParamTable() {
    const zk_uint8 record[16] = {};
    return WriteOnlineEventParamTable(record);
}
Bytes SampleNetworkMessageParamTable() { return WriteNetworkMessageParamTable({NetworkMessageParamRowValues()}); }

std::vector<SampleParamTable> SampleParamTables() {
    using namespace SampleTitleFolderParts;
    std::vector<SampleParamTable> tables;
    // A table two consumers ask for is written once, long enough for both.
    auto add = [&tables](const std::string& path, zk_size_t rowSize, const Bytes& image) {
        const std::string name = FileName(path);
        for (SampleParamTable& table : tables) {
            if (table.name != name) continue;
            if (rowSize > table.rowSize) table = {name, rowSize, image};
            return;
        }
        tables.push_back({name, rowSize, image});
    };
    for (zk_int32 slot = 0; slot < kChrParamSlotCount; ++slot) {
        ZKTX::ZKWString path;
        GameDataPath::CharacterParam(slot, path);
        const zk_size_t rowSize = GetChrParamRequiredRowSize(static_cast<ChrParamSlot>(slot));
        const bool armour = slot == static_cast<zk_int32>(ChrParamSlot::ArmorParam);
        const bool status = slot == static_cast<zk_int32>(ChrParamSlot::PlayerStatusParam);
        const bool scaling = slot == static_cast<zk_int32>(ChrParamSlot::ChrMultiplayParam);
        Bytes image = armour                  ? SampleArmourTable(rowSize)
                      : status                ? SamplePlayerStatusTable(rowSize)
                      : scaling               ? SampleScalingTable(rowSize)
                      : IsPlayerRowSlot(slot) ? PlayerRowTable(slot, rowSize)
                                              : PlainTable(rowSize);
        SampleEnemyCharacterTable(slot, rowSize, &image);
        SampleAttackCharacterTable(slot, rowSize, &image);
        SampleHitEffectCharacterTable(slot, rowSize, &image);
        SampleFootEffectCharacterTable(slot, rowSize, &image);
        add(Narrow(path), rowSize, image);
    }
    for (zk_int32 i = 0; i < DamageParamContainer::kTableCount; ++i) {
        const zk_size_t rowSize = DamageParamContainer::GetRequiredRowSize(i);
        Bytes image = PlainTable(rowSize);
        if (!SampleHitEffectDamageTable(i, rowSize, &image)) SampleAttackDamageTable(i, rowSize, &image);
        add(std::string(DamageParamContainer::GetTableName(i)) + ".param", rowSize, image);
    }
    for (zk_int32 i = 0; i < BulletManager::kTableCount; ++i) {
        ZKTX::ZKWString path;
        GameDataPath::BulletParam(i, path);
        const zk_size_t rowSize = BulletManager::GetRequiredRowSize(i);
        add(Narrow(path), rowSize, PlainTable(rowSize));
    }
    add(Narrow(RumbleManager::kCameraNoisePath), RumbleManager::kCameraNoiseRowSize,
        WriteCameraNoiseParamTable({CameraNoiseRowData{}}));
    add(Narrow(RumbleManager::kPadRumblePath), RumbleManager::kPadRumbleRowSize,
        WritePadRumbleParamTable({PadRumbleRowData{}}));
    // The front end's eleven menu tables; the time setting's rows 1 and 2 hold the 5 s the HUD
    // would take without them.
    for (zk_int32 slot = 0; slot < FeParamSlot::kCount; ++slot) {
        const std::string path = Narrow(FeManager::GetParamPath(slot));
        if (slot == FeParamSlot::kTimeSetting) {
            add(path, kPlainRowSize,
                WriteChrParamTable({ChrParamRow(1, static_cast<zk_uint32>(kPlainRowSize)).F32(0, 5.0f),
                                    ChrParamRow(2, static_cast<zk_uint32>(kPlainRowSize)).F32(0, 5.0f)}));
        } else if (slot == FeParamSlot::kWeaponThreshold) {
            add(path, FeParamSlot::kWeaponThresholdRowSize, PlainTable(FeParamSlot::kWeaponThresholdRowSize));
        } else if (slot == FeParamSlot::kHpStSetting) {
            // Without a row 1 the gauges keep their own settings.
            add(path, FeParamSlot::kHpStSettingRowSize, PlainTable(FeParamSlot::kHpStSettingRowSize));
        } else {
            add(path, kPlainRowSize, PlainTable(kPlainRowSize));
        }
    }
    DecalParamRowData decal;
    decal.textureId = kDecalTextureId;
    add(Narrow(AppDecalManager::kParamPath), DecalParamRow::kSize, WriteDecalParamTable({decal}));
    for (zk_int32 i = 0; i < AppChrAppearanceParams::kTableCount; ++i) {
        const zk_size_t rowSize =
            AppChrAppearanceParams::GetRequiredRowSize(static_cast<AppChrAppearanceParams::Table>(i));
        add(Narrow(AppChrAppearanceParams::kPaths[i]), rowSize, PlainTable(rowSize));
    }
    add(Narrow(GameDataPath::ModelLinkLodTypeParam()), ModelLinkLodTable::kRowSize, LodTable());
    add(Narrow(GameDataPath::DemoParam()), DemoParamRow::kSize, PlainTable(DemoParamRow::kSize));
    // One respawn-time row (30 s) for a generated character that respawns by time; the sample
    // enemy's generator does not, so no record waits on it.
    add(Narrow(CharacterManager::kRespawnTablePath), CharacterManager::kRespawnRowSize,
        WriteChrParamTable({ChrParamRow(kSampleRespawnRowId, CharacterManager::kRespawnRowSize).F32(0, 30.0f)}));
    for (zk_int32 i = 0; i < Item2ParamContainer::kTableCount; ++i) {
        const zk_size_t rowSize = Item2ParamContainer::GetRowSize(i);
        Bytes image = PlainTable(rowSize);
        // The starting items' rows and the item draw's (a row of an id both name stays the
        // starting items'), over the table's zero row.
        const zk_size_t size = std::max(rowSize, kPlainRowSize);
        std::vector<ChrParamRow> rows = SampleStartingItemRows(i, size);
        for (ChrParamRow& row : SampleItemDrawRows(i, size)) {
            const auto same = [&row](const ChrParamRow& held) { return held.id == row.id; };
            if (std::none_of(rows.begin(), rows.end(), same)) rows.push_back(std::move(row));
        }
        if (!rows.empty()) {
            const auto zero = [](const ChrParamRow& held) { return held.id == 0; };
            if (std::none_of(rows.begin(), rows.end(), zero))
                rows.emplace_back(0, static_cast<zk_uint32>(rows.front().data.size()));
            image = WriteChrParamTable(rows);
        }
        add(Narrow(Item2ParamContainer::GetTablePath(i)), rowSize, image);
    }
    // The face generation's eight face-edit tables; a race preset row holds a face's value block.
    for (zk_int32 i = 0; i < FaceGenManager::kFaceEditTableCount; ++i) {
        ZKTX::ZKWString path;
        GameDataPath::FaceEditParam(i, path);
        const zk_size_t rowSize = i == FaceGenManager::kTableRacePreset ? FaceGenParameter::kValueCount * 4 : 0;
        add(Narrow(path), rowSize, PlainTable(rowSize));
    }
    // The AI manager's tables: the shared values its cache reads and the common AI logic rows, row
    // 0 and the sample enemy's.
    const auto AiComRows = [] {
        std::vector<AiComParamRowData> rows{AiComParamRowData{}};
        for (const AiComParamRowData& row : SampleEnemyAiComRows()) rows.push_back(row);
        return rows;
    };
    for (zk_int32 index = 0; index < 2; ++index) {
        ZKTX::ZKWString path;
        GameDataPath::LogicParam(index, path);
        const bool shared = index == 0;
        add(Narrow(path), shared ? AiManager::kSharedParamRowSize : AiManager::kLogicComParamRowSize,
            shared ? WriteAiSharedParamTable(SampleAiSharedRows()) : WriteAiComParamTable(AiComRows()));
    }
    // The camera manager's nine tables, one zero row each, but for the follow camera's: its row 0
    // follows the player 4 behind a pivot 1.4 above it.
    for (zk_int32 i = 0; i < CameraManager::kTableCount; ++i) {
        ZKTX::ZKWString path;
        GameDataPath::CameraParam(i, path);
        const zk_size_t rowSize = std::max<zk_size_t>(CameraManager::GetRequiredRowSize(i), 4);
        if (i == 3) {
            ChrParamRow row(0, kCameraExFollowRowSize);
            row.data = CameraExFollowRowBytes(CameraExFollowRowValues{});
            add(Narrow(path), rowSize, WriteChrParamTable({row}));
        } else {
            add(Narrow(path), rowSize, PlainTable(rowSize));
        }
    }
    // The event manager's eight tables and the flag manager's flag list, one zero row each.
    for (zk_int32 i = 0; i < EventManager::kTableCount; ++i) {
        const auto table = static_cast<EventManager::Table>(i);
        const zk_size_t rowSize = EventManager::GetTableRowSize(table);
        // The key guides: a zero row, the bonfire's rest and the ladder foot's climb.
        add(Narrow(EventManager::GetTablePath(table)), rowSize,
            table == EventManager::kKeyGuideParam ? SampleKeyGuideTable(rowSize) : PlainTable(rowSize));
    }
    add(Narrow(EventManager::kFlagListPath), EventManager::kFlagListRowSize, PlainTable(EventManager::kFlagListRowSize));
    add("param:/NetworkParam.param", kSampleNetworkParamRowSize, SampleNetworkParamTable());
    add("param:/NetworkAreaParam.param", kNetworkAreaParamRowSize, SampleNetworkAreaParamTable());
    add("param:/OnlineEventParam.param", kOnlineEventParamRowSize, SampleOnlineEventParamTable());
    add("param:/NetworkMessageParam.param", kNetworkMessageParamRowSize, SampleNetworkMessageParamTable());
    // The map manager's sixteen tables, one zero row each, but for the bonfire table (the row of
    // the sample area's bonfire, in map m10_02_00_00) and the play-area table.
    for (zk_int32 i = 0; i < MapParamContainer::kTableCount; ++i) {
        const zk_size_t rowSize = std::max<zk_size_t>(MapParamContainer::GetRequiredRowSize(i), 4);
        if (i == MapParamContainer::kMapObjectBonfireParam) {
            BonfireRowSpec bonfire;
            bonfire.id = static_cast<zk_uint32>(kSampleBonfireInstanceId);
            bonfire.decimalMap = 10020000;
            bonfire.restRadius = 10.0f;
            bonfire.restHeight = 2.0f;
            add(Narrow(MapParamContainer::GetTablePath(i)), rowSize, WriteBonfireTable({bonfire}));
            continue;
        }
        // The play-area table holds the radii of the area's appearance-point set.
        if (i == MapParamContainer::kPlayAreaParam) {
            add(Narrow(MapParamContainer::GetTablePath(i)), rowSize, SamplePlayAreaTable());
            continue;
        }
        add(Narrow(MapParamContainer::GetTablePath(i)), rowSize, PlainTable(rowSize));
    }
    // The sound manager's four tables, one zero row each (long enough for every builder's read).
    for (zk_uint32 i = 0; i < Sound::AppSoundManager::kParamTableCount; ++i)
        add(Narrow(Sound::AppSoundManager::GetParamTablePath(i)), 4, PlainTable(4));
    // The title's movie subtitles: no movie of the sample has any.
    add(Narrow(FeOperatorTitle::kMovieTextPath), 4, PlainTable(4));
    return tables;
}

std::vector<RegulationFile> SampleSpEffectFiles() {
    std::vector<RegulationFile> files;
    for (const SpEffectScriptStore::FileRange& range : SpEffectScriptStore::kFiles) {
        EventMakerDescription description;
        EventMakerEvent event;
        event.id = static_cast<zk_int32>(range.first);
        description.events.push_back(event);
        files.push_back({SampleTitleFolderParts::Narrow(range.name), WriteEventMaker(description).bytes});
    }
    return files;
}

Bytes SampleRegulationImage() {
    std::vector<RegulationFile> files;
    for (SampleParamTable& table : SampleParamTables()) files.push_back({table.name, std::move(table.image)});
    for (RegulationFile& file : SampleSpEffectFiles()) files.push_back(std::move(file));
    return WriteVersionedRegulation(files, kSampleRegulationVersion);
}

Bytes SampleWordFilterLexicon() {
    WordFilterEntry lexicon;
    lexicon.name = u"SAMPLE_WORDS";
    lexicon.id = WordCheckerHolder::kLexiconId;
    lexicon.lines = {u"heck", u"darn", u"blast"};
    const std::vector<std::uint8_t> text = WriteWordFilterText(lexicon);
    return Bytes(text.begin(), text.end());
}

Bytes SampleMessageFile(zk_int32 category) {
    // A few texts each; the common category holds the answers the dialogs show.
    std::map<std::int32_t, std::u16string> texts;
    if (category == FeSceneTitle::kTextCategory) {
        texts = {{FeOperatorTitle::kSaveTitleTextId, u"Greyvault"},
                 {FeSceneTitle::kOnlineNoticeText, u"Playing offline"},
                 {FeSceneTitle::kVersionLabelText, u"App version"},
                 {FeSceneTitle::kRegulationLabelText, u"Regulation version"},
                 {2000110201, u"Continue"},
                 {2000110202, u"Load game"},
                 {2000110203, u"New game"}};
    } else if (category == FeOperatorTitle::kTitleFlowCategory) {
        texts = {{1, u"TitleFlow"}, {101, u"Press any button"}};
        for (zk_int32 id = 110008; id <= 110016; ++id) texts[id] = u"Save data notice";
        for (zk_int32 id : {120003, 120015, 210002, 230001}) texts[id] = u"Title notice";
        for (zk_int32 id : {900002, 900005}) texts[id] = u"Connection notice";
        for (zk_int32 id = 910001; id <= 910005; ++id) texts[id] = u"The connection to the server was lost.";
    } else if (category == 0) {
        texts = {{1, u"OK"}, {2, u"Cancel"}, {3, u"Yes"}, {4, u"No"}};
    } else if (category == FeTestBonfireWarehouse::kBonfireCategory) {
        // The bonfire menu's "bofire" texts: its commands, the next cycle's label and questions,
        // the cautions and the offering dialog.
        const zk_wchar* name = MessageCategoryName(category);
        texts = {{1, name != nullptr ? name : u""},
                 {10101, u"Attune"},
                 {10102, u"Travel"},
                 {10103, u"Item box"},
                 {10104, u"Offer"},
                 {10105, u"Reinforce"},
                 {10106, u"Reinforce (second)"},
                 {10109, u"Journey %d"},
                 {15109, u"Begin journey %d?"},
                 {15110, u"Begin journey %d? Nothing carries over."},
                 {59991, u"No spells to attune."},
                 {59992, u"No spell slots."},
                 {89999, u"???"},
                 {90100, u"Offer %s?"},
                 {90200, u"Nothing to offer."},
                 {99001, u"Offerings"}};
    } else if (category == FeSceneGuide::kCategory) {
        // The key guides' texts: the sample bonfire's rest.
        const zk_wchar* name = MessageCategoryName(category);
        texts = {{1, name != nullptr ? name : u""}, {kSampleRestGuideText, u"Rest"}};
    } else {
        const zk_wchar* name = MessageCategoryName(category);
        texts = {{1, name != nullptr ? name : u""}};
    }
    const std::vector<std::uint8_t> file = WriteFmg(texts);
    return Bytes(file.begin(), file.end());
}

std::string SampleMessageFilePath(zk_int32 category) {
    using SampleTitleFolderParts::Narrow;
    const zk_wchar* name = MessageCategoryName(category);
    return "menu:/Text/English/" + Narrow(name != nullptr ? name : u"") + ".fmg";
}

std::vector<SampleSfxBinder> SampleSfxBinders() {
    using namespace SampleTitleFolderParts;
    std::vector<SampleSfxBinder> binders;
    for (bool high : {false, true}) {
        const zk_wchar* const* paths = ModelTestSceneImpl::EffectArchives(high);
        for (zk_int32 i = 0; i < ModelTestSceneImpl::kEffectArchiveCount; ++i) {
            const std::string path = Narrow(paths[i]);
            bool listed = false;
            for (const SampleSfxBinder& binder : binders) listed = listed || binder.path == path;
            if (listed) continue;
            SfxBinderWriter writer;
            if (!FillSfxBinder(BareFileName(path), writer)) return {};
            const bool compressed = path.size() > 4 && path.compare(path.size() - 4, 4, ".dcx") == 0;
            binders.push_back({path, compressed ? writer.BuildDcx() : writer.Build()});
        }
    }
    // The shader binder: placeholder programs the device accepts, both of every stem the effect
    // shader manager binds.
    SfxBinderWriter shaders;
    AddSfxShaderPrograms(shaders);
    const zk_wchar* const* shaderPaths = ModelTestSceneImpl::ShaderArchives();
    for (zk_int32 i = 0; i < ModelTestSceneImpl::kShaderArchiveCount; ++i)
        binders.push_back({Narrow(shaderPaths[i]), shaders.Build()});
    return binders;
}

std::vector<std::pair<std::string, std::string>> SampleTitleProperties() {
    // The game manager's entry table sizes its placement probe (entry 100) at half a metre, so the
    // start point, half a metre above the ground, is probed down onto it.
    return {{"Title.Graphics.Screen.Width", "1280"},
            {"Title.Graphics.Screen.Height", "720"},
            {"Game.EntryTable.100.ProbeSize", "0.5"}};
}

bool AddSampleTitleData(TitleFolderOptions& options, const SampleTitleKeys& keys) {
    using namespace SampleTitleFolderParts;
    bool placed = true;
    // The archives: the shared parts binders, the decal textures, the materials, the filter
    // textures and the default environment.
    placed &= Place(options, AppResourceManagerBase::kCommonPartsPath, CommonPartsBinder("parts_common"));
    placed &= Place(options, AppResourceManagerBase::kHighQualityCommonPartsPath, CommonPartsBinder("parts_common_hq"));
    placed &= Place(options, AppResourceManager::kCommonClothPath, CommonPartsBinder("parts_cloth"));
    placed &= PlaceResidentParts(options);
    placed &= PlaceBareArmourParts(options);
    placed &= PlaceBareHandPart(options);
    placed &= PlaceResidentCharacter(options);
    for (const auto& file : SampleEnemyCharacterFiles()) placed &= Place(options, file.first, file.second);
    char decalEntry[32];
    std::snprintf(decalEntry, sizeof decalEntry, "d%04d.tpf", kDecalTextureId);
    placed &= Place(options, AppDecalManager::kArchivePath,
          WriteDecalResourceBinder({{decalEntry, WriteSingleTextureContainer("decal", 0xFFFFFFFFu)}}));
    std::vector<std::string> shaders;
    placed &= Place(options, AppFlverResourceFactory::kMaterialBinderPath, MaterialBinder(shaders));
    placed &= Place(options, FilterManager::kTextureBinderPath, FilterTextureBinder());
    placed &= PlaceFaceGenData(options);
    // The prologue: one second of a small picture, longer than the title's walk lets it play
    // before START stops it.
    // (4 x 2 pixels, 60 frames at 60 a second.)
    placed &= Place(options, "title:/movie/prologue.wmv", WriteRawVideo({4, 2, 60, 1, 60}));
    // The front end's four always-mounted binders, one layout each; binder 2's is the in-game
    // menu's (its frame, backgrounds and load indicator).
    for (zk_int32 i = 0; i < FeManager::kBinderCount; ++i) {
        zk_wchar path[32];
        if (!FrontendEx::FexLayoutBndResourceProxy(FeManager::kBinderNumbers[i]).FormatPath(path, 32)) return false;
        if (FeManager::kBinderNumbers[i] == FeOperatorTestBonfire::kBinderNumber) {
            // The bonfire menu's binder: its scene's layout.
            ZKTest::FloFileSpec layout;
            layout.groups = {ZKTest::FloGroupSpec{}};
            layout.scenes = {{1, 0, 0, 0}};
            placed &= Place(options, path,
                            WriteDcx(WriteFrontEndBindBinder({{"menu\\bonfire.flo", ZKTest::WriteFloFile(layout)}})).bytes);
            continue;
        }
        if (FeManager::kBinderNumbers[i] == FeOperatorIngame::kMenuBinderNumber) {
            placed &= Place(options, path,
                            WriteDcx(WriteFrontEndBindBinder({{"menu\\ingamemenu.flo", SampleInGameMenuLayout()}})).bytes);
            continue;
        }
        ZKTest::FloFileSpec layout;
        layout.groups = {ZKTest::FloGroupSpec{}};
        layout.scenes = {{1, 0, 0, 0}};
        placed &= Place(options, path, WriteDcx(WriteFrontEndBindBinder({{"menu\\sample.flo", ZKTest::WriteFloFile(layout)}})).bytes);
    }
    // The HUD's binder, its layouts by binder item.
    {
        zk_wchar path[32];
        if (!FrontendEx::FexLayoutBndResourceProxy(FeHudOperator::kBinderNumber).FormatPath(path, 32)) return false;
        placed &= Place(options, path, SampleHudBinder());
    }
    // The title's binder: one layout whose scenes all show the title's elements.
    {
        zk_wchar path[32];
        if (!FrontendEx::FexLayoutBndResourceProxy(FeOperatorTitle::kTitleBinderNumber).FormatPath(path, 32))
            return false;
        placed &= Place(options, path, SampleTitleBinder());
    }
    // The common operator's binder.
    {
        zk_wchar path[32];
        if (!FrontendEx::FexLayoutBndResourceProxy(FeOperatorCommon::kBinderNumber).FormatPath(path, 32)) return false;
        placed &= Place(options, path, SampleCommonBinder());
    }
    // The now-loading screen's tips page (binder 20): the tip area with its picture, the item's
    // name and its description.
    {
        zk_wchar path[32];
        if (!FrontendEx::FexLayoutBndResourceProxy(FeGroupNowLoading::kBinder).FormatPath(path, 32)) return false;
        placed &= Place(options, path,
                        WriteDcx(WriteFrontEndBindBinder({{"menu\\nowloading.flo", SampleNowLoadingTipsLayout()}})).bytes);
    }
    // The HUD's shared banner binder (12): its banners by layout number (23 of them, the numbers a
    // banner type names), each opening from frame 1 and resting from frame 11, where it stops.
    {
        zk_wchar path[32];
        if (!FrontendEx::FexLayoutBndResourceProxy(12).FormatPath(path, 32)) return false;
        ZKTest::FloFileSpec banner;
        banner.groups.resize(1);
        banner.groups[0].frameCount = 21;
        banner.groups[0].hasLabels = true;
        banner.groups[0].labels = {{102, 1}, {101, 11}};
        banner.groups[0].hasEvents = true;
        banner.groups[0].events = {{FeComponentSprite::kEventStop, 11, 0}};
        banner.scenes = {{0, 0, 0, 0}};
        const Bytes layout = ZKTest::WriteFloFile(banner);
        std::vector<std::pair<std::string, Bytes>> entries;
        for (zk_int32 i = 0; i < 23; ++i) entries.push_back({"menu\\banner" + std::to_string(i) + ".flo", layout});
        placed &= Place(options, path, WriteDcx(WriteFrontEndBindBinder(entries)).bytes);
    }
    // The common operator's language textures, for the English texts the folder holds.
    placed &= Place(options, "menu:/tex/language/" + Narrow(LanguageFolderOf(1)) + ".fetexbnd.dcx",
                    SampleLanguageTextureBinder());
    // The icons of what the new player holds in its hands, which the HUD's equipment panel shows:
    // the starting weapon and the bare hand.
    for (const zk_int32 id : {kSampleStartingWeaponId, kEquipBareHandWeaponId}) {
        ZKTX::ZKWString path;
        if (!GameDataPath::Icon(FeScenePanelLEquip::kIconKind, id, path)) return false;
        const std::string name = BareFileName(Narrow(path.c_str()));
        placed &= Place(options, path.c_str(), WriteSingleTextureContainer(name, 0xFF808080u));
    }
    // The picture of the start map's area name (icon kind 11), which the HUD shows as the player
    // first stands on its floor.
    {
        const zk_int32 areaName = MapWorldHooks::MapIdToAreaNameNumber(MapWorldHooks::ParseMapName("m10_02_00_00"));
        char name[32];
        std::snprintf(name, sizeof name, "map_name_%06d", areaName);
        const std::string path =
            "menu:/tex/Icon/MapName/" + Narrow(LanguageFolderOf(1)) + "/" + std::string(name) + ".tpf";
        placed &= Place(options, path, WriteSingleTextureContainer(name, 0xFFFFFFFFu));
    }
    // The world map list: the start map alone, and its area's files.
    placed &= Place(options, MapManager::kWorldListPath, WriteMapWorldList({"m10_02_00_00"}));
    for (const SampleAreaFile& file : SampleMapAreaFiles("m10_02_00_00"))
        if (file.own) placed &= Place(options, file.path, file.bytes);
    placed &= Place(options, AppFlverShaderSystem::EnvironmentPath(AppFlverShaderSystem::kDefaultEnvironmentName),
          DefaultEnvironmentCube());
    // The sound manager's main binders; the streamed one (type 1) has no wave entry.
    for (zk_uint32 i = 0; i < Sound::SoundManager::kMainBankCount; ++i) {
        const std::string path = Narrow(Sound::SoundManager::GetMainBankPath(i));
        const std::string name = path.substr(path.find_last_of('/') + 1, path.find_last_of('.') - path.find_last_of('/') - 1);
        // The first holds the player's own cues and the hits' cue.
        std::vector<SoundBankWriter::FevEvent> cues;
        if (i == 0) {
            cues = SamplePlayerSoundEvents(100);
            for (const SoundBankWriter::FevEvent& hit : SampleHitSoundEvents()) cues.push_back(hit);
        }
        placed &= Place(options, path, MainSoundBinder(name, Sound::SoundManager::GetMainBankType(i) != 1, cues));
    }

    // The folder: the sealed regulation, the shader binders and programs, the sealed lexicon.
    placed &= Place(options, AppResourceManagerBase::kRegulationPath,
          Sealed(keys.regulation, WriteDcx(SampleRegulationImage()).bytes));
    placed &= Place(options, AppFlverShaderSystem::kShaderBinderPath, ModelShaderBinder(shaders));
    placed &= Place(options, FilterManager::kShaderBinderPath, FilterShaderBinder());
    placed &= Place(options, GXDecalManager::kShaderBinderPath, WriteDecalShaderBinder());
    placed &= Place(options, FeRenderSystem::kShaderBinderPath, WriteFeShaderBinder());
    const std::vector<SampleSfxBinder> sfxBinders = SampleSfxBinders();
    placed &= !sfxBinders.empty();
    for (const SampleSfxBinder& binder : sfxBinders) placed &= Place(options, binder.path, binder.bytes);
    for (zk_int32 i = 0; i < SimpleShaderSet::kVertexShaderCount; ++i) {
        const std::string path = Narrow(SimpleShaderSet::kShaderPathPrefix) +
                                 Narrow(SimpleShaderSet::GetVertexShaderName(i)) +
                                 Narrow(SimpleShaderSet::kShaderPathSuffix);
        // Two slots share a file.
        const std::string file = ResolveAliases(path).substr(std::string("title:/").size());
        bool listed = false;
        for (const TitleFolderFile& written : options.files) listed = listed || written.path == file;
        if (!listed) placed &= Place(options, path, FilterProgramBytes(false));
    }
    for (zk_int32 i = 0; i < SimpleShaderSet::kPixelShaderCount; ++i)
        placed &= Place(options,
              Narrow(SimpleShaderSet::kShaderPathPrefix) + Narrow(SimpleShaderSet::GetPixelShaderName(i)) +
                  Narrow(SimpleShaderSet::kShaderPathSuffix),
              FilterProgramBytes(true));
    placed &= Place(options, AppFontRenderer::kVertexShaderPath, FilterProgramBytes(false));
    placed &= Place(options, AppFontRenderer::kFragmentShaderPath, FilterProgramBytes(true));
    // The debug GUI's shaders.
    for (zk_int32 i = 0; i < AppGUISystem::kVertexShaderCount; ++i)
        placed &= Place(options, AppGUISystem::GetShaderPath(false, i), FilterProgramBytes(false));
    for (zk_int32 i = 0; i < AppGUISystem::kPixelShaderCount; ++i)
        placed &= Place(options, AppGUISystem::GetShaderPath(true, i), FilterProgramBytes(true));
    for (zk_int32 category = 0; category < FeMessageRepository::kResidentCategoryCount; ++category)
        placed &= Place(options, SampleMessageFilePath(category), SampleMessageFile(category));
    // The title's own texts, loaded while the title is up.
    for (zk_int32 category : {FeSceneTitle::kTextCategory, FeOperatorTitle::kTitleFlowCategory})
        placed &= Place(options, SampleMessageFilePath(category), SampleMessageFile(category));
    // The front end's two font sets of the language: one glyph page each.
    for (zk_int32 font = 0; font < FeManager::kFontSetCount; ++font) {
        ZKTX::ZKWString path;
        if (!GameDataPath::FontBinder(font, path)) return false;
        ZKTest::FontBinderSpec spec;
        spec.glyphs = ZKTest::MakeFontGlyphFile(1);
        spec.pages = {ZKTest::MakeFontPagePack("FeFont_0000", 4, 4)};
        placed &= Place(options, path.c_str(), WriteDcx(ZKTest::WriteFontBinder(spec)).bytes);
    }
    const std::u16string lexiconPath = WordCheckerHolder::FormatPath();
    placed &= Place(options, lexiconPath.c_str(), Sealed(keys.wordFilter, SampleWordFilterLexicon()));

    // The keys that open them; the save-data key is the save system's.
    options.files.push_back({kRegulationKeyFile, Text(KeyFileText(keys.regulation)), true});
    options.files.push_back({kWordFilterKeyFile, Text(KeyFileText(keys.wordFilter)), true});
    options.files.push_back({kSaveDataKeyFile, Text(KeyFileText(keys.saveData)), true});
    // A file sealing could not give (no random nonce) has no bytes.
    for (const TitleFolderFile& file : options.files) placed = placed && !file.bytes.empty();
    return placed;
}

}  // namespace ZKTest

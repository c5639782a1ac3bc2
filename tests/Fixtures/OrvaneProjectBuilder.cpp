#include "Fixtures/OrvaneProjectBuilder.h"

#include <sstream>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/SerializeModule.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"
#include "Fixtures/XmlText.h"

namespace ZKTest {

using namespace Orvane23Loader;

namespace OrvaneProjectBuilderDetail {

void SetCode(ZKUT::PODVector<zk_uint8>& code, std::initializer_list<zk_uint8> bytes) {
    for (zk_uint8 b : bytes) code.push_back(b);
}

void SetBlock(OrvaneByteBlock& block, std::initializer_list<zk_uint8> bytes, ZKKR::ZKAllocator* heap) {
    AssignByteBlock(block, bytes.begin(), static_cast<zk_uint32>(bytes.size()), heap);
}

template <class T>
T* External(ZKKR::ZKAllocator* heap, zk_uint32 id, zk_uint32 argumentCount) {
    T* event = new (heap) T(heap);
    event->eventId = id;
    event->parameterCount = argumentCount + 1;
    for (zk_uint32 i = 0; i < argumentCount; ++i)
        SetBlock(event->arguments[i], {static_cast<zk_uint8>(0x40 + i), static_cast<zk_uint8>(id), 0xA1}, heap);
    return event;
}

std::string Code(const zk_uint8* data, size_t length) {
    std::ostringstream out;
    out << "[";
    for (size_t i = 0; i < length; ++i) out << (i ? " " : "") << static_cast<int>(data[i]);
    out << "]";
    return out.str();
}

struct Places {
    const OrvaneProject& project;

    std::string OfState(const OrvaneMapState* state) const {
        if (state == nullptr) return "none";
        for (size_t m = 0; m < project.maps.size(); ++m)
            for (size_t s = 0; s < project.maps[m]->states.size(); ++s)
                if (project.maps[m]->states[s] == state) return "S" + std::to_string(m) + "." + std::to_string(s);
        return "foreign";
    }
    std::string OfTransition(const OrvaneTransition* transition) const {
        if (transition == nullptr) return "none";
        for (size_t m = 0; m < project.maps.size(); ++m)
            for (size_t t = 0; t < project.maps[m]->transitions.size(); ++t)
                if (project.maps[m]->transitions[t] == transition) return "T" + std::to_string(m) + "." + std::to_string(t);
        return "foreign";
    }
    void Events(std::ostream& out, const char* what, const ZKUT::PODVector<OrvaneEvent*>& events) const {
        out << " " << what << "{";
        for (const OrvaneEvent* event : events) {
            if (event == nullptr) {
                out << "null;";
                continue;
            }
            out << event->GetObjectRuntimeClass()->GetName() << "(";
            if (auto* e = dynamic_cast<const OrvaneExternalEventT<6>*>(event)) Args(out, *e);
            if (auto* e = dynamic_cast<const OrvaneExternalEventT<14>*>(event)) Args(out, *e);
            if (auto* e = dynamic_cast<const OrvaneExternalEventT<22>*>(event)) Args(out, *e);
            if (auto* e = dynamic_cast<const OrvaneExternalEventT<30>*>(event)) Args(out, *e);
            if (auto* e = dynamic_cast<const OrvaneSpawnChildEvent*>(event)) out << e->operand;
            if (auto* e = dynamic_cast<const OrvaneKillChildEvent*>(event)) out << e->operand;
            if (auto* e = dynamic_cast<const OrvaneRegisterSetEvent*>(event))
                out << Code(e->registerIndex.byteCode.data(), e->registerIndex.byteCode.size())
                    << Code(e->value.byteCode.data(), e->value.byteCode.size());
            if (auto* e = dynamic_cast<const OrvaneTransitionHostEvent*>(event)) out << OfTransition(e->transition);
            out << ");";
        }
        out << "}";
    }
    template <int N>
    void Args(std::ostream& out, const OrvaneExternalEventT<N>& e) const {
        out << e.eventId << "/" << e.parameterCount;
        for (int i = 0; i < N; ++i)
            if (e.arguments[i].length != 0) out << " a" << i << Code(e.arguments[i].data, e.arguments[i].length);
    }
};

}  // namespace OrvaneProjectBuilderDetail

void RegisterOrvaneProjectClasses() {
    ZKRF::RegisterReflectionModule();
    ZKSZ::RegisterSerializeModule();
    RegisterOrvaneLoaderModule();
}

OrvaneProject* BuildOrvaneProject(ZKKR::ZKAllocator* heap, int mapCount, int statesPerMap) {
    using namespace OrvaneProjectBuilderDetail;
    OrvaneProject* project = new (heap) OrvaneProject(heap);
    project->name = u"sample project";
    for (int i = 0; i < 16; ++i) project->identifier[i] = static_cast<zk_uint8>(0xC0 + i);
    for (int m = 0; m < mapCount; ++m) {
        OrvaneMap* map = new (heap) OrvaneMap(heap);
        map->mapId = 100 + m;
        project->maps.push_back(map);
        for (int s = 0; s < statesPerMap; ++s) {
            OrvaneMapState* state = new (heap) OrvaneMapState(heap);
            state->stateId = 10 * m + s;
            map->states.push_back(state);
        }
        map->initialState = map->states[statesPerMap > 1 ? 1 : 0];
        for (int s = 0; s < statesPerMap; ++s) {
            OrvaneMapState* state = map->states[s];
            OrvaneTransition* next = new (heap) OrvaneTransition(heap);
            next->targetState = map->states[(s + 1) % statesPerMap];
            SetBlock(next->condition, {0x10, static_cast<zk_uint8>(s), 0xA1}, heap);
            next->events.push_back(External<OrvaneExternalEventT<14>>(heap, 7 + s, 3));
            OrvaneTransition* self = new (heap) OrvaneTransition(heap);
            self->targetState = state;
            OrvaneTransitionHostEvent* host = new (heap) OrvaneTransitionHostEvent();
            host->transition = next;
            self->events.push_back(host);
            state->transitions.push_back(next);
            state->transitions.push_back(self);
            map->transitions.push_back(next);
            map->transitions.push_back(self);

            state->entryEvents.push_back(External<OrvaneExternalEvent>(heap, 1, 0));
            state->entryEvents.push_back(External<OrvaneExternalEventT<6>>(heap, 2, 2));
            state->entryEvents.push_back(External<OrvaneExternalEventT<22>>(heap, 3, 1));
            state->exitEvents.push_back(External<OrvaneExternalEventT<30>>(heap, 4, 5));
            OrvaneSpawnChildEvent* spawn = new (heap) OrvaneSpawnChildEvent();
            spawn->operand = 5 + s;
            state->exitEvents.push_back(spawn);
            OrvaneKillChildEvent* kill = new (heap) OrvaneKillChildEvent();
            kill->operand = 9 + s;
            state->whileEvents.push_back(kill);
            OrvaneRegisterSetEvent* set = new (heap) OrvaneRegisterSetEvent(heap);
            SetCode(set->registerIndex.byteCode, {0x01, static_cast<zk_uint8>(s), 0xA1});
            SetCode(set->value.byteCode, {0x02, 0x03, 0xA1});
            state->whileEvents.push_back(set);
            state->whileEvents.push_back(new (heap) OrvaneRegisterSetEvent(heap));
            state->whileEvents.push_back(new (heap) OrvaneEventImpl());
            state->whileEvents.push_back(new (heap) OrvaneInternalEvent());
        }
    }
    return project;
}

void DestroyOrvaneProject(OrvaneProject* project) { ZKSZ::DestroyOwned(project); }

std::string DescribeOrvaneProject(const OrvaneProject& project) {
    using namespace OrvaneProjectBuilderDetail;
    const Places places{project};
    std::ostringstream out;
    out << "project " << Code(project.identifier, 16) << " ";
    for (zk_wchar c : std::u16string(project.name.c_str())) out << static_cast<char>(c);
    out << "\n";
    for (size_t m = 0; m < project.maps.size(); ++m) {
        const OrvaneMap* map = project.maps[m];
        out << "map " << map->mapId << " initial " << places.OfState(map->initialState) << "\n";
        for (const OrvaneMapState* state : map->states) {
            out << " state " << state->stateId << " transitions";
            for (const OrvaneTransition* t : state->transitions) out << " " << places.OfTransition(t);
            places.Events(out, "entry", state->entryEvents);
            places.Events(out, "exit", state->exitEvents);
            places.Events(out, "while", state->whileEvents);
            out << "\n";
        }
        for (const OrvaneTransition* t : map->transitions) {
            out << " transition to " << places.OfState(t->targetState) << " " << Code(t->condition.data, t->condition.length);
            places.Events(out, "events", t->events);
            out << "\n";
        }
    }
    return out.str();
}

std::vector<std::uint8_t> OrvaneXmlDocument(const std::string& content) {
    const std::string text = "<xml><document type=\"zk2_serialize\">" + content + "</document></xml>";
    const std::string bytes =
        EncodeXmlText(std::u16string(text.begin(), text.end()), XmlEncoding::kUtf16LittleEndian);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::string OrvaneEmptyPointerXml(const char* type) { return std::string("<pointer type=\"") + type + "\" id=\"0\"/>"; }

std::string OrvaneVersionOneMapXml() {
    const std::string none = "<ZKVector size=\"0\"/>";
    const std::string transition3 =
        "<pointer type=\"OrvaneTransition\" id=\"3\"><OrvaneTransition version=\"1\">"
        "<pointer type=\"Orvane::detail::OrvaneCondition\" id=\"4\"><Orvane::detail::OrvaneCondition version=\"1\">"
        "<OrvaneEvaluator version=\"1\"><ZKVector size=\"2\"><zk_uint8 value=\"7\"/><zk_uint8 value=\"161\"/></ZKVector>"
        "</OrvaneEvaluator></Orvane::detail::OrvaneCondition></pointer>"
        "<pointer type=\"OrvaneMapState\" ref_id=\"2\"/>" + none + "</OrvaneTransition></pointer>";
    const std::string transition6 = "<pointer type=\"OrvaneTransition\" id=\"6\"><OrvaneTransition version=\"2\">" +
                                    OrvaneEmptyPointerXml("Orvane::detail::OrvaneCondition") + none +
                                    "</OrvaneTransition></pointer>";
    const std::string state2 = "<pointer type=\"OrvaneMapState\" id=\"2\"><OrvaneMapState version=\"2\"><zk_uint32 value=\"20\"/>"
                               "<ZKVector size=\"1\">" + transition3 + "</ZKVector>" + none + none + "</OrvaneMapState></pointer>";
    const std::string state5 = "<pointer type=\"OrvaneMapState\" id=\"5\"><OrvaneMapState version=\"2\"><zk_uint32 value=\"21\"/>"
                               "<ZKVector size=\"2\">" + transition6 +
                               "<pointer type=\"OrvaneTransition\" ref_id=\"3\"/></ZKVector>" + none + none +
                               "</OrvaneMapState></pointer>";
    // The version-2 transition's delayed target follows the root object.
    return "<OrvaneProject version=\"1\"><ZKVector size=\"1\"><pointer type=\"OrvaneMap\" id=\"1\"><OrvaneMap version=\"1\">"
           "<zk_uint32 value=\"9\"/>" + OrvaneEmptyPointerXml("OrvaneMapState") + "<ZKVector size=\"2\">" + state2 + state5 +
           "</ZKVector></OrvaneMap></pointer></ZKVector></OrvaneProject>" + OrvaneEmptyPointerXml("OrvaneMapState");
}

}  // namespace ZKTest

// Turns a message schema (proto2 syntax: a package, messages, nested groups, and the field kinds
// of the online protocol) into message classes on the protocol-message runtime:
//     ProtoMessageGen <schema> <output directory> <base name> <source name> [<import prefix>]
// writes <base name>.pb.h and <base name>.pb.cpp. The source name is what merge checks report. A
// schema may import others (import "Other.proto";, relative to the schema) and use their messages
// as <package>.<class>; their generated headers are included as <import prefix>/Other.pb.h, and
// their default instances are made before this package's.
// Every schema error is reported with its line, and nothing is written.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace ProtoMessageGen {

enum class Kind { Int32, Uint32, Uint64, Bool, Float, String, Bytes, Message, Group };

struct Field {
    std::string label;  // required, optional, repeated
    std::string typeName;
    Kind kind = Kind::Int32;
    std::string name;
    int number = 0;
    int bit = 0;
    std::string defaultValue;  // scalar default, "" for zero
    std::string className;     // the C++ class of a message or group field
    std::string groupName;     // a group's type name; the field is named after it in lower case
    int line = 0;              // where the schema declares it
};

struct Message {
    std::string name;       // C++ class name (Outer_Inner for groups)
    std::string typeName;   // Package.Outer.Inner
    std::vector<Field> fields;
    bool textForm = false;
    bool hasUint64 = false;
    int declared = 0;  // position in the schema: an enclosing message comes before its groups
};

// The messages of an imported schema, by the names fields refer to them with.
struct Import {
    std::string path;     // as the import statement gives it, relative to the importing schema
    std::string package;
    std::string header;   // the include path of its generated header
    std::vector<std::string> classes;
};

struct Schema {
    std::string package;
    std::vector<Message> messages;  // groups before the messages that hold them, for the C++ declarations
    std::vector<Import> imports;
};

class Parser {
public:
    explicit Parser(const std::string& text) : m_text(text) {}

    // Without resolve, only the package and the message names are wanted (an imported schema).
    bool Parse(Schema* schema, bool resolve = true) {
        while (Peek() != "") {
            const std::string word = Next();
            if (word == "syntax") {
                if (!Expect("=")) return false;
                Next();
                if (!Expect(";")) return false;
            } else if (word == "import") {
                const std::string path = Next();
                if (path.size() < 3 || path.front() != '"' || path.back() != '"' || !Expect(";")) return Fail("import path");
                Import import;
                import.path = path.substr(1, path.size() - 2);
                schema->imports.push_back(import);
            } else if (word == "package") {
                schema->package = Next();
                if (!Ident(schema->package) || !Expect(";")) return Fail("package name");
            } else if (word == "message") {
                const std::string name = Next();
                if (!Ident(name)) return Fail("message name");
                if (!ParseBody(schema, name, schema->package + "." + name)) return false;
            } else {
                return Fail("unexpected '" + word + "'");
            }
        }
        if (schema->package.empty()) return Fail("no package");
        if (schema->messages.empty()) return Fail("no message");
        return !resolve || ResolveFields(schema);
    }

    // Gives every field its kind and class, once the imports are known.
    bool Resolve(Schema* schema) {
        return ResolveFields(schema);
    }

    std::string error;

private:
    bool ParseBody(Schema* schema, const std::string& className, const std::string& typeName) {
        if (!Expect("{")) return false;
        Message message;
        message.name = className;
        message.typeName = typeName;
        message.declared = m_declared++;
        for (;;) {
            const std::string word = Next();
            if (word == "}") break;
            if (word == "") return Fail("unterminated message " + className);
            if (word == "option") {
                const std::string name = Next();
                if (!Expect("=")) return false;
                const std::string value = Next();
                if (!Expect(";")) return false;
                if (name != "text_form" || (value != "true" && value != "false")) return Fail("unknown option " + name);
                message.textForm = value == "true";
                continue;
            }
            Field field;
            field.label = word;
            field.line = m_line;
            if (word != "required" && word != "optional" && word != "repeated") return Fail("label expected");
            field.typeName = Next();
            if (field.typeName == "group") {
                field.kind = Kind::Group;
                field.groupName = Next();
                if (!Ident(field.groupName) || !std::isupper(static_cast<unsigned char>(field.groupName[0])))
                    return Fail("group name");
                for (const char c : field.groupName) field.name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
                if (!Expect("=") || !Number(&field.number)) return false;
                field.className = className + "_" + field.groupName;
                if (!ParseBody(schema, field.className, typeName + "." + field.groupName)) return false;
            } else {
                field.name = Next();
                if (!Ident(field.name) || !Expect("=") || !Number(&field.number)) return Fail("field of " + className);
                if (Peek() == "[") {
                    Next();
                    if (Next() != "default" || !Expect("=")) return Fail("default expected");
                    field.defaultValue = Next();
                    if (!Expect("]")) return false;
                }
                if (!Expect(";")) return false;
            }
            for (const Field& other : message.fields)
                if (other.number == field.number || other.name == field.name) return Fail("duplicate field " + field.name);
            if (!message.fields.empty() && message.fields.back().number > field.number)
                return Fail("fields must be declared in field-number order");
            field.bit = static_cast<int>(message.fields.size());
            message.fields.push_back(field);
        }
        schema->messages.push_back(message);
        return true;
    }

    bool ResolveFields(Schema* schema) {
        static const std::map<std::string, Kind> scalars = {
            {"int32", Kind::Int32}, {"uint32", Kind::Uint32}, {"uint64", Kind::Uint64}, {"bool", Kind::Bool},
            {"float", Kind::Float}, {"string", Kind::String}, {"bytes", Kind::Bytes}};
        for (Message& message : schema->messages) {
            for (Field& field : message.fields) {
                m_line = field.line;
                if (field.kind == Kind::Group) continue;
                const auto scalar = scalars.find(field.typeName);
                if (scalar != scalars.end()) {
                    field.kind = scalar->second;
                } else {
                    for (const Message& other : schema->messages)
                        if (other.name == field.typeName) field.className = other.name;
                    // Another package's message: <package>.<class>.
                    for (const Import& import : schema->imports)
                        for (const std::string& name : import.classes)
                            if (field.typeName == import.package + "." + name) field.className = import.package + "::" + name;
                    if (field.className.empty()) return Fail("unknown type " + field.typeName);
                    field.kind = Kind::Message;
                }
                if (field.label == "repeated" && (field.kind == Kind::String || field.kind == Kind::Bytes))
                    return Fail("repeated " + field.typeName + " is not supported");
                if (!field.defaultValue.empty() && (field.kind == Kind::String || field.kind == Kind::Bytes ||
                                                    field.kind == Kind::Message || field.label == "repeated"))
                    return Fail("default of " + field.name);
                if (message.textForm && field.kind != Kind::Uint32 && field.kind != Kind::String &&
                    field.kind != Kind::Bytes && field.kind != Kind::Message)
                    return Fail("text form of " + field.name + ": only uint32, string, bytes and messages");
                if (message.textForm && field.label == "repeated")
                    return Fail("text form of " + field.name + ": no repeated fields");
                if (message.textForm && field.kind == Kind::Message) {
                    bool textual = false;
                    for (const Message& other : schema->messages)
                        textual = textual || (other.name == field.className && other.textForm);
                    if (!textual) return Fail("text form of " + field.name + ": " + field.typeName + " has none");
                }
                if (field.kind == Kind::Uint64 && field.label != "repeated") message.hasUint64 = true;
            }
        }
        return true;
    }

    bool Fail(const std::string& what) {
        if (error.empty()) error = "line " + std::to_string(m_line) + ": " + what;
        return false;
    }
    bool Expect(const std::string& token) {
        const std::string got = Next();
        return got == token || Fail("'" + token + "' expected, '" + got + "' found");
    }
    bool Number(int* value) {
        const std::string token = Next();
        if (token.empty() || token.size() > 9) return Fail("field number");
        for (const char c : token)
            if (!std::isdigit(static_cast<unsigned char>(c))) return Fail("field number");
        *value = std::stoi(token);
        return (*value >= 1 && *value <= 536870911) || Fail("field number");
    }
    static bool Ident(const std::string& token) {
        if (token.empty() || !(std::isalpha(static_cast<unsigned char>(token[0])) || token[0] == '_')) return false;
        for (const char c : token)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
        return true;
    }
    std::string Peek() {
        const size_t position = m_position;
        const int line = m_line;
        const std::string token = Next();
        m_position = position;
        m_line = line;
        return token;
    }
    // The next token: a word, a number, a quoted text, or one punctuation character; "" at the end.
    std::string Next() {
        for (;;) {
            while (m_position < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_position]))) {
                if (m_text[m_position] == '\n') ++m_line;
                ++m_position;
            }
            if (m_text.compare(m_position, 2, "//") != 0) break;
            while (m_position < m_text.size() && m_text[m_position] != '\n') ++m_position;
        }
        if (m_position >= m_text.size()) return "";
        const size_t start = m_position;
        const char c = m_text[m_position];
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') {
            ++m_position;
            while (m_position < m_text.size() &&
                   (std::isalnum(static_cast<unsigned char>(m_text[m_position])) || m_text[m_position] == '_' ||
                    m_text[m_position] == '.'))
                ++m_position;
        } else if (c == '"') {
            ++m_position;
            while (m_position < m_text.size() && m_text[m_position] != '"' && m_text[m_position] != '\n') ++m_position;
            if (m_position < m_text.size()) ++m_position;
        } else {
            ++m_position;
        }
        return m_text.substr(start, m_position - start);
    }

    const std::string& m_text;
    size_t m_position = 0;
    int m_line = 1;
    int m_declared = 0;
};

// ----- emitting -----

bool IsScalar(Kind kind) {
    return kind != Kind::String && kind != Kind::Bytes && kind != Kind::Message && kind != Kind::Group;
}
bool IsRepeated(const Field& f) {
    return f.label == "repeated";
}
bool IsSubMessage(const Field& f) {
    return f.kind == Kind::Message || f.kind == Kind::Group;
}

std::string CppType(Kind kind) {
    switch (kind) {
        case Kind::Int32: return "zk_int32";
        case Kind::Uint32: return "zk_uint32";
        case Kind::Uint64: return "zk_uint64";
        case Kind::Bool: return "bool";
        case Kind::Float: return "float";
        default: return "";
    }
}

int WireType(const Field& f) {
    switch (f.kind) {
        case Kind::Float: return 5;
        case Kind::String:
        case Kind::Bytes:
        case Kind::Message: return 2;
        case Kind::Group: return 3;
        default: return 0;
    }
}

unsigned Tag(const Field& f) {
    return static_cast<unsigned>(f.number) << 3 | static_cast<unsigned>(WireType(f));
}

int TagSize(const Field& f) {
    unsigned tag = static_cast<unsigned>(f.number) << 3;
    int size = 1;
    while (tag >= 0x80) tag >>= 7, ++size;
    return size;
}

std::string DefaultOf(const Field& f) {
    if (!f.defaultValue.empty()) {
        if (f.kind == Kind::Float) return f.defaultValue.find('.') == std::string::npos ? f.defaultValue + ".0f" : f.defaultValue + "f";
        if (f.kind == Kind::Uint32) return f.defaultValue + "u";
        if (f.kind == Kind::Uint64) return f.defaultValue + "ull";
        return f.defaultValue;
    }
    return f.kind == Kind::Bool ? "false" : f.kind == Kind::Float ? "0.0f" : "0";
}

std::string Member(const Field& f) {
    return f.name + "_";
}

std::string HasBit(const Field& f) {
    std::ostringstream out;
    out << "(m_hasBits[" << f.bit / 32 << "] & 0x" << std::hex << (1u << (f.bit % 32)) << "u)";
    return out.str();
}
std::string SetBit(const Field& f) {
    std::ostringstream out;
    out << "m_hasBits[" << f.bit / 32 << "] |= 0x" << std::hex << (1u << (f.bit % 32)) << "u";
    return out.str();
}

std::string ClearBit(const Field& f) {
    std::ostringstream out;
    out << "m_hasBits[" << f.bit / 32 << "] &= ~0x" << std::hex << (1u << (f.bit % 32)) << "u";
    return out.str();
}

// The order fields are laid out in: 64-bit words, pointers and containers, 32-bit words, bytes.
int LayoutRank(const Field& f) {
    if (IsRepeated(f)) return 1;
    switch (f.kind) {
        case Kind::Uint64: return 0;
        case Kind::String:
        case Kind::Bytes:
        case Kind::Message:
        case Kind::Group: return 1;
        case Kind::Bool: return 3;
        default: return 2;
    }
}

class Emitter {
public:
    Emitter(const Schema& schema, const std::string& baseName, const std::string& sourceName)
        : m_schema(schema), m_base(baseName), m_source(sourceName) {}

    std::string Header() {
        std::ostringstream h;
        h << "// Generated by ProtoMessageGen from the " << m_schema.package << " schema. Do not edit.\n"
          << "#pragma once\n\n"
          << "#include \"Belko/common/src/Protobuf/GeneratedMessageSupport.h\"\n"
          << "#include \"Belko/common/src/Protobuf/ToStringSettings.h\"\n";
        for (const Import& import : m_schema.imports) h << "#include \"" << import.header << "\"\n";
        h << "\nnamespace " << m_schema.package << " {\n\n";
        for (const Message& m : m_schema.messages) h << "class " << m.name << ";\n";
        h << "\n// Makes the default instances of every class of the package, once.\n"
          << "void " << Ensure() << "();\n\n"
          << "namespace " << m_schema.package << "Detail {\n"
          << "void CreateDefaults();\n"
          << "void ShutdownDefaults();\n"
          << "}  // namespace " << m_schema.package << "Detail\n\n";
        for (const Message& m : m_schema.messages) ClassDecl(h, m);
        h << "}  // namespace " << m_schema.package << "\n";
        return h.str();
    }

    std::string Source() {
        std::ostringstream s;
        s << "// Generated by ProtoMessageGen from the " << m_schema.package << " schema. Do not edit.\n"
          << "#include \"" << m_base << ".pb.h\"\n\n"
          << "#include <cstring>\n\n"
          << "#include \"Belko/common/src/Protobuf/NarrowStringAssign.h\"\n"
          << "#include \"Belko/common/src/Protobuf/ProtobufGlue.h\"\n"
          << "#include \"ClassLibrary/Core/Kernel/ZKNew.h\"\n\n"
          << "namespace " << m_schema.package << " {\n\n"
          << "namespace " << m_schema.package << "Detail {\n\n"
          << "const char kSourceName[] = \"" << m_source << "\";\n"
          << "google_custom_ns::protobuf::ProtobufOnceType g_defaultsOnce;\n\n"
          << "void ShutdownDefaults() {\n";
        const std::vector<const Message*> declared = DeclarationOrder();
        for (const Message* d : declared) {
            const Message& m = *d;
            s << "    ZKKR::DeleteObject(" << m.name << "::s_defaultInstance, " << m.name << "::s_defaultInstance != nullptr ? "
              << m.name << "::s_defaultInstance->GetAllocator() : nullptr);\n    " << m.name << "::s_defaultInstance = nullptr;\n";
        }
        s << "    // A later use makes them again.\n"
          << "    g_defaultsOnce.state.store(0);\n}\n\n"
          << "void CreateDefaults() {\n"
          << "    google_custom_ns::protobuf::internal::VerifyVersion(2005000, 2005000, kSourceName);\n";
        for (const Import& import : m_schema.imports) s << "    " << import.package << "::" << Ensure() << "();\n";
        s
          << "    ZKKR::ZKAllocator* heap = GetProtobufAllocator();\n";
        for (const Message* m : declared)
            s << "    " << m->name << "::s_defaultInstance = new (std::align_val_t(alignof(" << m->name << ")), heap) "
              << m->name << "(heap);\n";
        for (const Message* m : declared)
            s << "    if (" << m->name << "::s_defaultInstance != nullptr) " << m->name
              << "::s_defaultInstance->InitAsDefaultInstance();\n";
        s << "    google_custom_ns::protobuf::OnShutdown(&ShutdownDefaults);\n}\n\n"
          << "}  // namespace " << m_schema.package << "Detail\n\n"
          << "void " << Ensure() << "() {\n"
          << "    google_custom_ns::protobuf::GoogleOnceInit(&" << m_schema.package << "Detail::g_defaultsOnce, &"
          << m_schema.package << "Detail::CreateDefaults);\n}\n\n";
        int line = 0;
        for (const Message& m : m_schema.messages) ClassDef(s, m, &line);
        s << "}  // namespace " << m_schema.package << "\n";
        return s.str();
    }

private:
    std::string Ensure() const { return "EnsureDefaultInstances"; }

    // The classes as the schema declares them, each enclosing message before its groups: the order
    // default instances are made and destroyed in.
    std::vector<const Message*> DeclarationOrder() const {
        std::vector<const Message*> ordered;
        for (const Message& m : m_schema.messages) ordered.push_back(&m);
        std::sort(ordered.begin(), ordered.end(), [](const Message* a, const Message* b) { return a->declared < b->declared; });
        return ordered;
    }

    void ClassDecl(std::ostringstream& h, const Message& m) {
        h << "class " << (m.hasUint64 ? "alignas(8) " : "") << m.name
          << " : public google_custom_ns::protobuf::MessageLite {\npublic:\n";
        for (const Field& f : m.fields)
            if (f.kind == Kind::Group) h << "    typedef " << f.className << " " << f.groupName << ";\n";
        h << "    explicit " << m.name << "(ZKKR::ZKAllocator* heap);\n"
          << "    ~" << m.name << "() override;\n"
          << "    " << m.name << "(const " << m.name << "&) = delete;\n"
          << "    " << m.name << "& operator=(const " << m.name << "&) = delete;\n\n"
          << "    static const " << m.name << "& default_instance();\n"
          << "    // The default instance as made (null when its allocation failed), without making it.\n"
          << "    static const " << m.name << "* internal_default_instance() { return s_defaultInstance; }\n"
          << "    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }\n\n"
          << "    ZKTX::ZKString GetTypeName() const override;\n"
          << "    google_custom_ns::protobuf::MessageLite* New() const override;\n"
          << "    void Clear() override;\n"
          << "    bool IsInitialized() const override;\n"
          << "    void CheckTypeAndMergeFrom(const google_custom_ns::protobuf::MessageLite& other) override;\n"
          << "    bool MergePartialFromCodedStream(google_custom_ns::protobuf::io::CodedInputStream* input) override;\n"
          << "    int ByteSize() const override;\n"
          << "    void SerializeWithCachedSizes(google_custom_ns::protobuf::io::CodedOutputStream* output) const override;\n"
          << "    int GetCachedSize() const override { return m_cachedSize; }\n"
          << "    void MergeFrom(const " << m.name << "& from);\n";
        if (m.textForm)
            h << "    // The fields as \"name:value\" entries separated by \",\", under the effective settings.\n"
              << "    ZKTX::ZKString ToString() const;\n"
              << "    KWProtobufExtension::ToStringSettings& GetToStringSettings() { return m_toStringSettings; }\n";
        h << "\n";
        for (const Field& f : m.fields) Accessors(h, m, f);
        h << "private:\n"
          << "    friend void " << m_schema.package << "Detail::CreateDefaults();\n"
          << "    friend void " << m_schema.package << "Detail::ShutdownDefaults();\n";
        h
          << "    // Points the sub-message fields of a default instance at their classes' default instances.\n"
          << "    void InitAsDefaultInstance();\n\n";
        h << "    ZKKR::ZKAllocator* m_allocator;\n"
          << "    KWProtobufExtension::ToStringSettings m_toStringSettings;\n";
        for (const Field* f : Layout(m)) h << "    " << MemberType(*f) << " " << Member(*f) << ";\n";
        h << "    mutable zk_int32 m_cachedSize;\n"
          << "    zk_uint32 m_hasBits[" << (m.fields.empty() ? 1 : (m.fields.size() + 31) / 32) << "];\n"
          << "    static " << m.name << "* s_defaultInstance;\n"
          << "};\n\n";
    }

    static std::vector<const Field*> Layout(const Message& m) {
        std::vector<const Field*> ordered;
        for (int rank = 0; rank < 4; ++rank)
            for (const Field& f : m.fields)
                if (LayoutRank(f) == rank) ordered.push_back(&f);
        return ordered;
    }

    std::string MemberType(const Field& f) {
        if (IsRepeated(f)) {
            if (IsSubMessage(f)) return "google_custom_ns::protobuf::RepeatedPtrField<" + f.className + ">";
            return "google_custom_ns::protobuf::RepeatedField<" + CppType(f.kind) + ">";
        }
        if (f.kind == Kind::String || f.kind == Kind::Bytes) return "ZKTX::ZKString*";
        if (IsSubMessage(f)) return f.className + "*";
        return CppType(f.kind);
    }

    void Accessors(std::ostringstream& h, const Message& m, const Field& f) {
        const std::string& n = f.name;
        if (IsRepeated(f)) {
            h << "    int " << n << "_size() const { return " << Member(f) << ".size(); }\n";
            if (IsSubMessage(f)) {
                h << "    const " << f.className << "& " << n << "(int index) const { return " << Member(f) << ".Get(index); }\n"
                  << "    " << f.className << "* mutable_" << n << "(int index) { return " << Member(f) << ".Mutable(index); }\n"
                  << "    // Null when the allocator can not serve the element.\n"
                  << "    " << f.className << "* add_" << n << "() { return " << Member(f) << ".Add(); }\n";
            } else {
                const std::string t = CppType(f.kind);
                h << "    " << t << " " << n << "(int index) const { return " << Member(f) << ".Get(index); }\n"
                  << "    void set_" << n << "(int index, " << t << " value) { " << Member(f) << ".Set(index, value); }\n"
                  << "    // False when the allocator can not grow the field.\n"
                  << "    bool add_" << n << "(" << t << " value) { return " << Member(f) << ".Add(value); }\n";
            }
            h << "    // Empties the list; its storage is kept.\n"
              << "    void clear_" << n << "() { " << Member(f) << ".Clear(); }\n";
            h << "\n";
            return;
        }
        h << "    bool has_" << n << "() const { return " << HasBit(f) << " != 0; }\n";
        // Clearing a field gives it its default and makes it absent; a sub-message or a string is
        // cleared where it is, never freed.
        if (IsSubMessage(f)) {
            h << "    void clear_" << n << "();\n";
        } else {
            h << "    void clear_" << n << "() {\n";
            if (IsScalar(f.kind)) h << "        " << Member(f) << " = " << DefaultOf(f) << ";\n";
            else h << "        if " << HasBit(f) << " google_custom_ns::protobuf::internal::ClearString(" << Member(f) << ");\n";
            h << "        " << ClearBit(f) << ";\n    }\n";
        }
        if (IsScalar(f.kind)) {
            const std::string t = CppType(f.kind);
            h << "    " << t << " " << n << "() const { return " << Member(f) << "; }\n"
              << "    void set_" << n << "(" << t << " value) {\n        " << SetBit(f) << ";\n        " << Member(f)
              << " = value;\n    }\n";
        } else if (f.kind == Kind::String || f.kind == Kind::Bytes) {
            h << "    const ZKTX::ZKString& " << n << "() const { return *" << Member(f) << "; }\n"
              << "    // The setters set the has-bit; a string the allocator can not make leaves the value.\n"
              << "    void set_" << n << "(const ZKTX::ZKString& value);\n"
              << "    void set_" << n << "(const char* value);\n"
              << "    void set_" << n << "(const void* value, zk_size_t size);\n"
              << "    // Null when the allocator can not make the string.\n"
              << "    ZKTX::ZKString* mutable_" << n << "();\n";
        } else {
            h << "    // The default instance's when absent.\n"
              << "    const " << f.className << "& " << n << "() const;\n"
              << "    // Made on the allocator when absent; null (the field absent) when it can not be.\n"
              << "    " << f.className << "* mutable_" << n << "();\n";
        }
        h << "\n";
        (void)m;
    }

    void ClassDef(std::ostringstream& s, const Message& m, int* line) {
        const std::string& c = m.name;
        s << c << "* " << c << "::s_defaultInstance = nullptr;\n\n";
        // Construction.
        s << c << "::" << c << "(ZKKR::ZKAllocator* heap)\n    : m_allocator(heap)";
        for (const Field* field : Layout(m)) {
            const Field& f = *field;
            if (IsRepeated(f)) s << ",\n      " << Member(f) << "(heap)";
            else if (IsScalar(f.kind)) s << ",\n      " << Member(f) << "(" << DefaultOf(f) << ")";
            else if (IsSubMessage(f)) s << ",\n      " << Member(f) << "(nullptr)";
            else s << ",\n      " << Member(f) << "(google_custom_ns::protobuf::internal::GetEmptyString())";
        }
        s << ",\n      m_cachedSize(0),\n      m_hasBits() {}\n\n";
        // Destruction.
        s << c << "::~" << c << "() {\n";
        for (const Field& f : m.fields)
            if ((f.kind == Kind::String || f.kind == Kind::Bytes) && !IsRepeated(f))
                s << "    google_custom_ns::protobuf::internal::DestroyString(" << Member(f) << ", m_allocator);\n";
        s << "    " << Ensure() << "();\n";
        bool subs = false;
        for (const Field& f : m.fields) subs = subs || (IsSubMessage(f) && !IsRepeated(f));
        if (subs) {
            s << "    if (this != s_defaultInstance) {\n";
            for (const Field& f : m.fields)
                if (IsSubMessage(f) && !IsRepeated(f))
                    s << "        ZKKR::DeleteObject(" << Member(f) << ", m_allocator);\n";
            s << "    }\n";
        }
        s << "}\n\n";
        s << "void " << c << "::InitAsDefaultInstance() {\n";
        for (const Field& f : m.fields)
            if (IsSubMessage(f) && !IsRepeated(f))
                s << "    " << Member(f) << " = const_cast<" << f.className << "*>(" << f.className
                  << "::internal_default_instance());\n";
        s << "}\n\n";
        s << "const " << c << "& " << c << "::default_instance() {\n    " << Ensure() << "();\n    return *s_defaultInstance;\n}\n\n";
        s << "ZKTX::ZKString " << c << "::GetTypeName() const {\n    static const char kName[] = \"" << m.typeName
          << "\";\n    return ZKTX::ZKString(sizeof(kName) - 1, kName, 0, m_allocator);\n}\n\n";
        // A heap owes no alignment to a plain request, so every message is made with its own.
        s << "google_custom_ns::protobuf::MessageLite* " << c << "::New() const {\n    return new (std::align_val_t(alignof("
          << c << ")), m_allocator) " << c << "(m_allocator);\n}\n\n";
        // Clear.
        s << "void " << c << "::Clear() {\n";
        for (size_t group = 0; group * 8 < m.fields.size(); ++group) {
            std::ostringstream body;
            unsigned mask = 0;
            for (size_t i = group * 8; i < m.fields.size() && i < group * 8 + 8; ++i) {
                const Field& f = m.fields[i];
                if (IsRepeated(f)) continue;
                mask |= 1u << (f.bit % 32);
                if (IsScalar(f.kind)) body << "        " << Member(f) << " = " << DefaultOf(f) << ";\n";
                else if (IsSubMessage(f)) body << "        if (" << HasBit(f) << " && " << Member(f) << " != nullptr) " << Member(f) << "->Clear();\n";
                else body << "        if " << HasBit(f) << " google_custom_ns::protobuf::internal::ClearString(" << Member(f) << ");\n";
            }
            if (mask == 0) continue;
            s << "    if (m_hasBits[" << group / 4 << "] & 0x" << std::hex << mask << std::dec << "u) {\n" << body.str() << "    }\n";
        }
        for (const Field& f : m.fields)
            if (IsRepeated(f)) s << "    " << Member(f) << ".Clear();\n";
        s << "    for (zk_uint32& word : m_hasBits) word = 0;\n}\n\n";
        // IsInitialized.
        s << "bool " << c << "::IsInitialized() const {\n";
        for (const Field& f : m.fields)
            if (f.label == "required") s << "    if (!has_" << f.name << "()) return false;\n";
        for (const Field& f : m.fields) {
            if (!IsSubMessage(f)) continue;
            if (IsRepeated(f))
                s << "    for (int i = 0; i < " << Member(f) << ".size(); ++i)\n        if (!" << Member(f)
                  << ".Get(i).IsInitialized()) return false;\n";
            else
                s << "    if (has_" << f.name << "() && " << Member(f) << " != nullptr && !" << Member(f)
                  << "->IsInitialized()) return false;\n";
        }
        s << "    return true;\n}\n\n";
        // A message of another class would be read with this class's layout: a fatal check instead.
        s << "void " << c << "::CheckTypeAndMergeFrom(const google_custom_ns::protobuf::MessageLite& other) {\n"
          << "    const " << c << "* from = dynamic_cast<const " << c << "*>(&other);\n"
          << "    google_custom_ns::protobuf::internal::CheckOrRaise(from != nullptr, \"other message of the same type\", "
          << m_schema.package << "Detail::kSourceName, __LINE__);\n"
          << "    MergeFrom(*from);\n}\n\n";
        // MergeFrom.
        *line += 1;
        s << "void " << c << "::MergeFrom(const " << c << "& from) {\n"
          << "    google_custom_ns::protobuf::internal::MergeCheck(&from != this, " << m_schema.package
          << "Detail::kSourceName, __LINE__);\n";
        for (const Field& f : m.fields) {
            if (!IsRepeated(f)) continue;
            if (IsSubMessage(f))
                s << "    for (int i = 0; i < from." << Member(f) << ".size(); ++i) {\n        " << f.className
                  << "* element = " << Member(f) << ".Add();\n        if (element != nullptr) element->MergeFrom(from."
                  << Member(f) << ".Get(i));\n    }\n";
            else
                s << "    for (int i = 0; i < from." << Member(f) << ".size(); ++i) " << Member(f) << ".Add(from."
                  << Member(f) << ".Get(i));\n";
        }
        for (const Field& f : m.fields) {
            if (IsRepeated(f)) continue;
            s << "    if (from.has_" << f.name << "()) ";
            if (IsScalar(f.kind)) s << "set_" << f.name << "(from." << Member(f) << ");\n";
            else if (IsSubMessage(f))
                s << "{\n        " << f.className << "* mine = mutable_" << f.name << "();\n        if (mine != nullptr) mine->MergeFrom(from."
                  << f.name << "());\n    }\n";
            else s << "set_" << f.name << "(from." << f.name << "());\n";
        }
        s << "}\n\n";
        Parse(s, m);
        Size(s, m);
        Serialize(s, m);
        AccessorDefs(s, m);
        if (m.textForm) TextForm(s, m);
    }

    void Parse(std::ostringstream& s, const Message& m) {
        const std::string& c = m.name;
        s << "bool " << c << "::MergePartialFromCodedStream(google_custom_ns::protobuf::io::CodedInputStream* input) {\n"
          << "    using google_custom_ns::protobuf::internal::WireFormatLite;\n"
          << "    zk_uint32 tag = 0;\n"
          << "    for (;;) {\n"
          << "        tag = input->ReadTag();\n"
          << "        if (tag == 0) return true;\n"
          << "        switch (WireFormatLite::GetTagFieldNumber(tag)) {\n";
        for (size_t i = 0; i < m.fields.size(); ++i) {
            const Field& f = m.fields[i];
            const bool packed = IsRepeated(f) && (f.kind == Kind::Uint32 || f.kind == Kind::Uint64);
            s << "            case " << f.number << ": {\n";
            if (packed)
                s << "                if (tag == " << ((unsigned(f.number) << 3) | 2u) << "u) {\n"
                  << "                    if (!google_custom_ns::protobuf::internal::ReadPacked"
                  << (f.kind == Kind::Uint32 ? "Uint32" : "Uint64") << "(input, &" << Member(f)
                  << ")) return false;\n                    break;\n                }\n";
            s << "                if (tag != " << Tag(f) << "u) goto handle_unusual;\n";
            // Only the fields some other read jumps to carry a label.
            if (i > 0 || IsRepeated(f)) s << "            parse_" << f.name << ":\n";
            ReadValue(s, f);
            if (IsRepeated(f)) s << "                if (input->ExpectTag(" << Tag(f) << "u)) goto parse_" << f.name << ";\n";
            if (i + 1 < m.fields.size())
                s << "                if (input->ExpectTag(" << Tag(m.fields[i + 1]) << "u)) goto parse_" << m.fields[i + 1].name << ";\n";
            s << "                break;\n            }\n";
        }
        s << "            default:\n                goto handle_unusual;\n        }\n        continue;\n"
          << "    handle_unusual:\n"
          << "        // An end-group tag closes the group this message is read as.\n"
          << "        if (WireFormatLite::GetTagWireType(tag) == WireFormatLite::WIRETYPE_END_GROUP) return true;\n"
          << "        if (!WireFormatLite::SkipField(input, tag)) return false;\n"
          << "    }\n}\n\n";
    }

    void ReadValue(std::ostringstream& s, const Field& f) {
        const std::string in = "                ";
        const std::string target = IsRepeated(f) ? "value" : Member(f);
        s << in << "{\n";
        switch (f.kind) {
            case Kind::Int32:
                s << in << "    zk_uint32 raw = 0;\n" << in << "    if (!input->ReadVarint32(&raw)) return false;\n";
                if (IsRepeated(f)) s << in << "    const zk_int32 value = static_cast<zk_int32>(raw);\n";
                else s << in << "    " << target << " = static_cast<zk_int32>(raw);\n";
                break;
            case Kind::Uint32:
                if (IsRepeated(f)) s << in << "    zk_uint32 value = 0;\n";
                s << in << "    if (!input->ReadVarint32(&" << target << ")) return false;\n";
                break;
            case Kind::Uint64:
                if (IsRepeated(f)) s << in << "    zk_uint64 value = 0;\n";
                s << in << "    if (!input->ReadVarint64(&" << target << ")) return false;\n";
                break;
            case Kind::Bool:
                s << in << "    zk_uint64 raw = 0;\n" << in << "    if (!input->ReadVarint64(&raw)) return false;\n";
                s << in << "    " << (IsRepeated(f) ? "const bool value" : target) << " = raw != 0;\n";
                break;
            case Kind::Float:
                s << in << "    zk_uint32 bits = 0;\n" << in << "    if (!input->ReadLittleEndian32(&bits)) return false;\n"
                  << in << "    float value = 0;\n" << in << "    std::memcpy(&value, &bits, sizeof(value));\n";
                if (!IsRepeated(f)) s << in << "    " << target << " = value;\n";
                break;
            case Kind::String:
            case Kind::Bytes:
                s << in << "    if (!google_custom_ns::protobuf::internal::ReadString(input, &" << Member(f)
                  << ", m_allocator)) return false;\n";
                break;
            case Kind::Message:
            case Kind::Group:
                if (IsRepeated(f)) s << in << "    " << f.className << "* element = " << Member(f) << ".Add();\n";
                else s << in << "    " << f.className << "* element = mutable_" << f.name << "();\n";
                s << in << "    if (element == nullptr) return false;\n";
                if (f.kind == Kind::Message)
                    s << in << "    if (!WireFormatLite::ReadMessage(input, element)) return false;\n";
                else
                    s << in << "    if (!WireFormatLite::ReadGroup(" << f.number << ", input, element)) return false;\n";
                break;
        }
        if (IsRepeated(f) && IsScalar(f.kind)) s << in << "    if (!" << Member(f) << ".Add(value)) return false;\n";
        if (!IsRepeated(f)) s << in << "    " << SetBit(f) << ";\n";
        s << in << "}\n";
    }

    std::string ValueSize(const Field& f, const std::string& v) {
        switch (f.kind) {
            case Kind::Int32: return "google_custom_ns::protobuf::io::CodedOutputStream::VarintSize32SignExtended(" + v + ")";
            case Kind::Uint32: return "google_custom_ns::protobuf::io::CodedOutputStream::VarintSize32(" + v + ")";
            case Kind::Uint64: return "google_custom_ns::protobuf::io::CodedOutputStream::VarintSize64(" + v + ")";
            case Kind::Bool: return "1";
            case Kind::Float: return "4";
            default: return "";
        }
    }

    void Size(std::ostringstream& s, const Message& m) {
        s << "int " << m.name << "::ByteSize() const {\n    int total = 0;\n";
        for (const Field& f : m.fields) {
            const std::string t = std::to_string(TagSize(f));
            if (IsRepeated(f)) {
                s << "    for (int i = 0; i < " << Member(f) << ".size(); ++i) {\n";
                if (f.kind == Kind::Group)
                    s << "        total += 2 * " << t << " + " << Member(f) << ".Get(i).ByteSize();\n";
                else if (IsSubMessage(f))
                    s << "        const int size = " << Member(f) << ".Get(i).ByteSize();\n        total += " << t
                      << " + google_custom_ns::protobuf::io::CodedOutputStream::VarintSize32(static_cast<zk_uint32>(size)) + size;\n";
                else s << "        total += " << t << " + " << ValueSize(f, Member(f) + ".Get(i)") << ";\n";
                s << "    }\n";
                continue;
            }
            s << "    if (has_" << f.name << "()) ";
            if (IsScalar(f.kind)) s << "total += " << t << " + " << ValueSize(f, Member(f)) << ";\n";
            else if (f.kind == Kind::String || f.kind == Kind::Bytes)
                s << "total += " << t << " + google_custom_ns::protobuf::internal::StringSize(*" << Member(f) << ");\n";
            else if (f.kind == Kind::Group)
                s << "total += 2 * " << t << " + " << f.name << "().ByteSize();\n";
            else
                s << "{\n        const int size = " << f.name << "().ByteSize();\n        total += " << t
                  << " + google_custom_ns::protobuf::io::CodedOutputStream::VarintSize32(static_cast<zk_uint32>(size)) + size;\n    }\n";
        }
        s << "    m_cachedSize = total;\n    return total;\n}\n\n";
    }

    void Serialize(std::ostringstream& s, const Message& m) {
        s << "void " << m.name << "::SerializeWithCachedSizes(google_custom_ns::protobuf::io::CodedOutputStream* output) const {\n";
        if (m.fields.empty()) s << "    (void)output;\n";
        for (const Field& f : m.fields) {
            const bool rep = IsRepeated(f);
            const std::string v = rep ? Member(f) + ".Get(i)" : (IsSubMessage(f) ? f.name + "()" : Member(f));
            if (rep) s << "    for (int i = 0; i < " << Member(f) << ".size(); ++i) {\n";
            else s << "    if (has_" << f.name << "()) {\n";
            if (IsScalar(f.kind)) s << "        output->WriteTag(" << Tag(f) << "u);\n";
            switch (f.kind) {
                case Kind::Int32: s << "        output->WriteVarint32SignExtended(" << v << ");\n"; break;
                case Kind::Uint32: s << "        output->WriteVarint32(" << v << ");\n"; break;
                case Kind::Uint64: s << "        output->WriteVarint64(" << v << ");\n"; break;
                case Kind::Bool: s << "        output->WriteVarint32(" << v << " ? 1 : 0);\n"; break;
                case Kind::Float:
                    s << "        const float value = " << v << ";\n        zk_uint32 bits = 0;\n"
                      << "        std::memcpy(&bits, &value, sizeof(bits));\n        output->WriteLittleEndian32(bits);\n";
                    break;
                case Kind::String:
                case Kind::Bytes:
                    s << "        google_custom_ns::protobuf::internal::WriteString(" << f.number << ", *" << Member(f)
                      << ", output, " << m_schema.package << "Detail::kSourceName);\n";
                    break;
                case Kind::Message:
                    s << "        google_custom_ns::protobuf::internal::WriteMessage(" << f.number << ", " << v << ", output);\n";
                    break;
                case Kind::Group:
                    s << "        google_custom_ns::protobuf::internal::WriteGroup(" << f.number << ", " << v << ", output);\n";
                    break;
            }
            s << "    }\n";
        }
        s << "}\n\n";
    }

    void AccessorDefs(std::ostringstream& s, const Message& m) {
        const std::string& c = m.name;
        for (const Field& f : m.fields) {
            if (IsRepeated(f)) continue;
            const std::string& n = f.name;
            if (f.kind == Kind::String || f.kind == Kind::Bytes) {
                s << "ZKTX::ZKString* " << c << "::mutable_" << n << "() {\n"
                  << "    ZKTX::ZKString* value = google_custom_ns::protobuf::internal::MutableString(&" << Member(f)
                  << ", m_allocator);\n    if (value != nullptr) " << SetBit(f) << ";\n    return value;\n}\n\n"
                  << "void " << c << "::set_" << n << "(const ZKTX::ZKString& value) {\n"
                  << "    ZKTX::ZKString* mine = mutable_" << n << "();\n"
                  << "    if (mine != nullptr) KWProtobufExtension::AssignNarrow(*mine, value);\n}\n\n"
                  << "void " << c << "::set_" << n << "(const char* value) {\n"
                  << "    ZKTX::ZKString* mine = mutable_" << n << "();\n"
                  << "    if (mine != nullptr) mine->assign(value != nullptr ? value : \"\");\n}\n\n"
                  << "void " << c << "::set_" << n << "(const void* value, zk_size_t size) {\n"
                  << "    ZKTX::ZKString* mine = mutable_" << n << "();\n"
                  << "    if (mine != nullptr) mine->assign(static_cast<const char*>(value), size);\n}\n\n";
            } else if (IsSubMessage(f)) {
                s << "const " << f.className << "& " << c << "::" << n << "() const {\n    " << Ensure() << "();\n"
                  << "    return " << Member(f) << " != nullptr ? *" << Member(f) << " : *" << f.className
                  << "::internal_default_instance();\n}\n\n"
                  << f.className << "* " << c << "::mutable_" << n << "() {\n"
                  << "    if (" << Member(f) << " == nullptr) " << Member(f) << " = new (std::align_val_t(alignof("
                  << f.className << ")), m_allocator) " << f.className << "(m_allocator);\n"
                  << "    if (" << Member(f) << " != nullptr) " << SetBit(f) << ";\n"
                  << "    return " << Member(f) << ";\n}\n\n"
                  << "void " << c << "::clear_" << n << "() {\n"
                  << "    if (" << Member(f) << " != nullptr && " << HasBit(f) << ") " << Member(f) << "->Clear();\n"
                  << "    " << ClearBit(f) << ";\n}\n\n";
            }
        }
    }

    void TextForm(std::ostringstream& s, const Message& m) {
        s << "ZKTX::ZKString " << m.name << "::ToString() const {\n"
          << "    const bool tags = KWProtobufExtension::EffectiveSettings(m_toStringSettings).showTypeTags != 0;\n"
          << "    std::string text;\n";
        for (const Field& f : m.fields) {
            if (f.kind == Kind::Message) {
                // An embedded message: its own text form between braces, the braces also when absent.
                s << "    google_custom_ns::protobuf::internal::AppendTextEntry(&text, \"" << f.name << "\", \"<"
                  << m_schema.package << "." << f.typeName << ">\", tags);\n"
                  << "    text.push_back('{');\n"
                  << "    if (has_" << f.name << "()) {\n"
                  << "        const ZKTX::ZKString inner = " << f.name << "().ToString();\n"
                  << "        text.append(inner.data(), inner.size());\n    }\n"
                  << "    text.push_back('}');\n";
                continue;
            }
            const char* tag = f.kind == Kind::Uint32 ? "<uint32>" : f.kind == Kind::String ? "<string>" : "<bytes>";
            const char* append = f.kind == Kind::Uint32 ? "AppendTextUint32" : f.kind == Kind::String ? "AppendTextString" : "AppendTextBytes";
            s << "    google_custom_ns::protobuf::internal::AppendTextEntry(&text, \"" << f.name << "\", \"" << tag << "\", tags);\n"
              << "    google_custom_ns::protobuf::internal::" << append << "(&text, has_" << f.name << "(), "
              << (f.kind == Kind::Uint32 ? Member(f) : "*" + Member(f)) << ");\n";
        }
        s << "    return ZKTX::ZKString(text.size(), text.data(), 0, m_allocator);\n}\n\n";
    }

    const Schema& m_schema;
    std::string m_base;
    std::string m_source;
};

bool ReadFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream contents;
    contents << in.rdbuf();
    *text = contents.str();
    return true;
}

bool WriteIfChanged(const std::string& path, const std::string& text) {
    std::ifstream old(path, std::ios::binary);
    if (old) {
        std::ostringstream contents;
        contents << old.rdbuf();
        if (contents.str() == text) return true;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace ProtoMessageGen

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr,
                     "usage: ProtoMessageGen <schema> <output directory> <base name> <source name> [<import prefix>]\n"
                     "  an imported schema's header is included as <import prefix>/<its import path>.pb.h\n");
        return 2;
    }
    std::string schemaText;
    if (!ProtoMessageGen::ReadFile(argv[1], &schemaText)) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    ProtoMessageGen::Schema schema;
    ProtoMessageGen::Parser parser(schemaText);
    if (!parser.Parse(&schema, false)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], parser.error.c_str());
        return 1;
    }
    const std::string schemaPath = argv[1];
    const std::string directory = schemaPath.find('/') == std::string::npos ? "." : schemaPath.substr(0, schemaPath.rfind('/'));
    const std::string prefix = argc == 6 ? std::string(argv[5]) + "/" : "";
    for (ProtoMessageGen::Import& import : schema.imports) {
        const std::string path = directory + "/" + import.path;
        std::string importText;
        ProtoMessageGen::Schema imported;
        ProtoMessageGen::Parser importParser(importText);
        if (!ProtoMessageGen::ReadFile(path, &importText) || !importParser.Parse(&imported, false)) {
            std::fprintf(stderr, "%s: import %s: %s\n", argv[1], import.path.c_str(),
                         importParser.error.empty() ? "cannot be read" : importParser.error.c_str());
            return 1;
        }
        import.package = imported.package;
        for (const ProtoMessageGen::Message& message : imported.messages) import.classes.push_back(message.name);
        std::string stem = import.path;
        if (stem.size() > 6 && stem.compare(stem.size() - 6, 6, ".proto") == 0) stem.resize(stem.size() - 6);
        import.header = prefix + stem + ".pb.h";
    }
    if (!parser.Resolve(&schema)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], parser.error.c_str());
        return 1;
    }
    ProtoMessageGen::Emitter emitter(schema, argv[3], argv[4]);
    const std::string base = std::string(argv[2]) + "/" + argv[3];
    if (!ProtoMessageGen::WriteIfChanged(base + ".pb.h", emitter.Header()) ||
        !ProtoMessageGen::WriteIfChanged(base + ".pb.cpp", emitter.Source())) {
        std::fprintf(stderr, "%s: cannot be written\n", base.c_str());
        return 1;
    }
    return 0;
}

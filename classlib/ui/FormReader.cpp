// Reading a parsed form into components; see FormReader.h.
#include "ui/FormReader.h"

#include <cmath>
#include <limits>
#include <memory>

#include "rtl/SysUtils.h"
#include "ui/Colors.h"

namespace {

// The map is a local static, so it is built on the first call and another file's static
// initialiser may register classes before this file's globals exist. Keys are upper case; both
// functions that use a key convert it first.
std::map<std::string, TComponentFactory>& Registry() {
    static std::map<std::string, TComponentFactory> classes;
    return classes;
}

}  // namespace

// Registering a name again, in whatever case, replaces the earlier factory.
void RegisterComponentClass(const char* className, TComponentFactory factory) {
    Registry()[UpperCase(className)] = factory;
}

// Returns nullptr for an unknown name; ReadChildren turns that into an error with the line of the
// object.
TComponentFactory FindComponentClass(std::string_view className) noexcept {
    auto it = Registry().find(UpperCase(className));
    return it == Registry().end() ? nullptr : it->second;
}

// The order is that of the upper-cased names, not of registration.
std::vector<TComponentFactory> RegisteredComponentClasses() {
    std::vector<TComponentFactory> out;
    for (const auto& [name, make] : Registry()) out.push_back(make);
    return out;
}

// Builds messages such as "TFAKEROOT(3): ...", the form in which every error raised by the reader
// states its position.
void TReader::Fail(int line, const std::string& what) const {
    throw EReadError(m_resource + "(" + std::to_string(line) + "): " + what);
}

void TReader::Fail(const FormValue& v, const std::string& what) const { Fail(v.line, what); }

// The class is checked before anything is changed, so a mismatch leaves the root as it was. After
// that come name, properties, children, references and Loaded, in this order.
void TReader::ReadRoot(const FormNode& node) {
    if (!SameText(node.className, m_root->ClassName()))
        Fail(node.line, "Resource holds " + node.className + ", expected " + m_root->ClassName());
    // A read that fails leaves nothing loading: a component that kept
    // csLoading would never realign, anchor, size itself or click again.
    struct Unfinished {
        // A reference, not a copy: the destructor must also reach the components that ReadChildren
        // adds later.
        const std::vector<TComponent*>& loaded;
        bool done = false;
        ~Unfinished() {
            if (done) return;
            for (TComponent* c : loaded) {
                c->SetState(csReading, false);
                c->SetState(csLoading, false);
            }
        }
    } unfinished{m_loaded};
    m_root->SetState(csLoading, true);
    m_root->SetState(csReading, true);
    m_loaded.push_back(m_root);
    try {
        // SetName knows nothing of the form text, so its error is raised again with the line.
        m_root->SetName(node.name);
    } catch (const Exception& e) {
        Fail(node.line, e.Message());
    }
    ReadProperties(m_root, node);
    ReadChildren(m_root->GetChildParent(), node);
    // References may point forward, so they are resolved only now.
    for (auto& fix : m_fixups) fix();
    m_fixups.clear();
    // A loop of its own, so that no component is still csReading when the first Loaded runs.
    // csLoading is left for Loaded to clear.
    for (TComponent* c : m_loaded) c->SetState(csReading, false);
    for (TComponent* c : m_loaded) c->Loaded();
    // Set only after the last Loaded, so if one of them throws, the flags are still cleared on all
    // components.
    unfinished.done = true;
}

// Values are set in the order of the text, so a setter sees what the lines above it have set.
void TReader::ReadProperties(TComponent* c, const FormNode& node) {
    for (const FormProperty& p : node.properties) {
        const TPropEntry* e = c->Props().Find(p.name);
        if (!e) Fail(p.line, std::string("Property ") + c->ClassName() + "." + p.name + " does not exist");
        try {
            e->set(c, p.value, *this);
        } catch (const EReadError&) {
            // Already carries resource and line; passing it to the next handler would put a second
            // position in front.
            throw;
        } catch (const Exception& ex) {
            // A setter that refuses its value (an invalid name, a bad size)
            // still reports where in the form the value came from.
            Fail(p.line, std::string("Error reading ") + node.name + "." + p.name + ": " + ex.Message());
        }
    }
}

// A component enters m_loaded before its own children do, so Loaded later runs on parents first,
// in the order of the text.
void TReader::ReadChildren(TComponent* parent, const FormNode& node) {
    for (const FormNode& child : node.children) {
        TComponentFactory make = FindComponentClass(child.className);
        if (!make) Fail(child.line, "Class " + child.className + " not found");
        // If a later step throws, the component needs no cleanup here, since the root owns it.
        TComponent* c = make(m_root);  // owned by the root from here on
        c->SetState(csLoading, true);
        c->SetState(csReading, true);
        m_loaded.push_back(c);
        try {
            c->SetName(child.name);
        } catch (const Exception& e) {
            Fail(child.line, e.Message());
        }
        if (const TPublished* pub = m_root->Published()) {
            try {
                // AssignField gets no line, so its error, such as a field of another class, is
                // raised again with one.
                pub->AssignField(m_root, child.name, c);
            } catch (const EReadError& e) {
                Fail(child.line, e.Message());
            }
        }
        // The parent is set before the properties, so setters can already rely on it.
        c->SetParentComponent(parent);
        ReadProperties(c, child);
        ReadChildren(c->GetChildParent(), child);
    }
}

// Accepts -2147483648 to 4294967295. The upper half wraps to negative: 4294967295 becomes -1.
int TReader::Integer(const FormValue& v) const {
    if (v.kind != FormValue::Kind::Integer) Fail(v, "Invalid property value: an integer is expected");
    if (v.integer < std::numeric_limits<int32_t>::min() || v.integer > std::numeric_limits<uint32_t>::max())
        Fail(v, "Integer value out of range");
    // $8000000F and friends are written unsigned but stored as 32-bit patterns.
    return int32_t(uint32_t(v.integer));
}

double TReader::Float(const FormValue& v) const {
    if (v.kind == FormValue::Kind::Float) return v.number;
    // A whole number written without a decimal point is fine for a floating-point property.
    if (v.kind == FormValue::Kind::Integer) return double(v.integer);
    Fail(v, "Invalid property value: a number is expected");
}

std::string TReader::String(const FormValue& v) const {
    if (v.kind != FormValue::Kind::String) Fail(v, "Invalid property value: a string is expected");
    return v.text;
}

std::string TReader::Ident(const FormValue& v) const {
    if (v.kind != FormValue::Kind::Identifier) Fail(v, "Invalid property value: an identifier is expected");
    return v.text;
}

// Only the two identifiers count; 0 and 1 are refused by Ident.
bool TReader::Boolean(const FormValue& v) const {
    std::string id = Ident(v);
    if (SameText(id, "True")) return true;
    if (SameText(id, "False")) return false;
    Fail(v, "Invalid property value: " + id);
}

int TReader::Enum(const FormValue& v, std::span<const TEnumName> names) const {
    std::string id = Ident(v);
    for (const TEnumName& n : names)
        if (SameText(n.name, id)) return n.value;
    Fail(v, "Invalid property value: " + id);
}

// Each name sets the bit numbered by its value, so values 0 and 2 give 1 | 4 = 5, and an empty set
// gives 0. The values must therefore stay below 32.
unsigned TReader::Set(const FormValue& v, std::span<const TEnumName> names) const {
    if (v.kind != FormValue::Kind::Set) Fail(v, "Invalid property value: a set is expected");
    unsigned bits = 0;
    for (const std::string& item : v.items) {
        bool found = false;
        for (const TEnumName& n : names)
            if (SameText(n.name, item)) {
                bits |= 1u << n.value;
                found = true;
            }
        if (!found) Fail(v, "Invalid property value: " + item);
    }
    return bits;
}

// The result refers into the parsed form, so a setter that keeps the list must copy it.
const std::vector<std::string>& TReader::StringList(const FormValue& v) const {
    if (v.kind != FormValue::Kind::StringList) Fail(v, "Invalid property value: a string list is expected");
    return v.items;
}

std::string TReader::Binary(const FormValue& v) const {
    if (v.kind != FormValue::Kind::Binary) Fail(v, "Invalid property value: binary data is expected");
    return v.text;
}

// Numbers go through Integer, so colours written as unsigned 32-bit patterns are accepted;
// anything else must be a known colour name.
int TReader::Color(const FormValue& v) const {
    if (v.kind == FormValue::Kind::Integer) return Integer(v);
    std::string id = Ident(v);
    int color = 0;
    if (!IdentToColor(id, color)) Fail(v, "Invalid property value: " + id);
    return color;
}

// The kind of the value is checked at once, the name only when ReadRoot runs the queue. The line
// is copied so that a late error still points at the property.
void TReader::Reference(const FormValue& v, std::function<void(TComponent*)> set) {
    std::string name = Ident(v);
    int line = v.line;
    m_fixups.push_back([this, name, line, set = std::move(set)] {
        // The root is compared separately because FindComponent searches only what the root owns.
        TComponent* c = SameText(name, m_root->Name()) ? m_root : m_root->FindComponent(name);
        if (!c) Fail(line, "Component " + name + " not found");
        set(c);
    });
}

// Parsing comes first, so text that does not parse leaves the root untouched.
void ReadComponentText(TComponent* root, std::string_view text, std::string_view resourceName) {
    FormNode node = ParseFormText(text, resourceName);
    TReader reader(root, std::string(resourceName));
    reader.ReadRoot(node);
}

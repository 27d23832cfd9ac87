/*
 * Holds the run-time class descriptions and the registry that finds a class by name. Each
 * description merges its parent's property table with its own, so a lookup needs no walk up the
 * ancestors. Registered classes are kept as pointers in one shared list, which RegisterClass and
 * UnRegisterClass change and GetClass and FindClass search.
 */
#include "vcl/typinfo.h"

#include "vcl/persistent.h"

#include <algorithm>

int TEnumInfo::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < Names.size(); ++i)
        if (SameText(Names[i], name)) return static_cast<int>(i);
    return -1;
}

// When no entry matches, ident is left as it was, so check the result before using it.
bool IntToIdent(int64_t value, std::string& ident, const TIdentMap& map) {
    for (const auto& e : map)
        if (e.Value == value) {
            ident = e.Name;
            return true;
        }
    return false;
}

bool IdentToInt(std::string_view ident, int64_t& value, const TIdentMap& map) {
    for (const auto& e : map)
        if (SameText(e.Name, ident)) {
            value = e.Value;
            return true;
        }
    return false;
}

TClassInfo::TClassInfo(std::string name, TClass parent, TClassFactory factory,
                       std::vector<TPropInfo> ownProps)
    : Name(std::move(name)), Parent(parent), Factory(std::move(factory)), OwnProps(std::move(ownProps)) {
    // Props holds pointers into this OwnProps and those of the ancestors, so those vectors must
    // not change afterwards and the parent must be built first. If the parent publishes A and B
    // and this class B and C, the table is A, the new B, C.
    if (Parent) Props = Parent->Props;
    for (const TPropInfo& p : OwnProps) {
        auto same = std::find_if(Props.begin(), Props.end(),
                                 [&](const TPropInfo* q) { return SameText(q->Name, p.Name); });
        if (same != Props.end())
            *same = &p; // published again (new default or stored rule): keeps the parent's place
        else
            Props.push_back(&p);
    }
}

bool TClassInfo::InheritsFrom(TClass other) const {
    // The walk starts at the class itself, so a class counts as inheriting from itself.
    for (TClass c = this; c; c = c->Parent)
        if (c == other) return true;
    return false;
}

const TPropInfo* TClassInfo::FindProp(std::string_view name) const {
    for (const TPropInfo* p : Props)
        if (SameText(p->Name, name)) return p;
    return nullptr;
}

namespace {
std::vector<TClass>& Registry() {
    // A local static is built on first use, so static initialisers in other source files can
    // register classes whatever order they run in.
    static std::vector<TClass> classes;
    return classes;
}
} // namespace

void RegisterClass(TClass cls) {
    auto& reg = Registry();
    // Registering the same class twice has no further effect. Two different classes with one name
    // are both kept, and GetClass returns the earlier.
    if (std::find(reg.begin(), reg.end(), cls) == reg.end()) reg.push_back(cls);
}

void RegisterClasses(std::initializer_list<TClass> classes) {
    for (TClass c : classes)
        RegisterClass(c);
}

void UnRegisterClass(TClass cls) {
    auto& reg = Registry();
    reg.erase(std::remove(reg.begin(), reg.end(), cls), reg.end());
}

TClass GetClass(std::string_view name) {
    for (TClass c : Registry())
        if (SameText(c->Name, name)) return c;
    return nullptr;
}

TClass FindClass(std::string_view name) {
    TClass c = GetClass(name);
    if (!c) throw EClassNotFound(FmtMessage("Class %s not found", {name}));
    return c;
}

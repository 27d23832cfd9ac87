// Run-time type information for published properties: one declarative table per class.
// C++ has no published RTTI, so each class lists its published properties (name, type, getter, setter,
// default, stored rule) in publication order; a class's full list is its parent's list followed by its
// own, and a property a class publishes again under a parent's name keeps the parent's place.
#pragma once

#include "vcl/events.h"
#include "vcl/set.h"
#include "vcl/sysutils.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class TObject;
class TComponent;
class TCollection;
class TCollectionItem;
struct TClassInfo;
using TClass = const TClassInfo*;

enum TTypeKind {
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkWChar,
    tkLString,
    tkWString,
    tkVariant,
    tkArray,
    tkRecord,
    tkInterface,
    tkInt64,
    tkDynArray
};
enum TFloatType { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

// Names of an enumeration's values by ordinal (also the element names of a set type).
struct TEnumInfo {
    std::vector<const char*> Names;
    int IndexOf(std::string_view name) const; // case-insensitive; -1 when unknown
};
template <class E> struct TEnumTraits; // specialised by MV_ENUM_NAMES

#define MV_ENUM_NAMES(E, ...)                                                                                \
    template <> struct TEnumTraits<E> {                                                                      \
        static const TEnumInfo& Info() {                                                                     \
            static const TEnumInfo info{{__VA_ARGS__}};                                                      \
            return info;                                                                                     \
        }                                                                                                    \
    }
MV_ENUM_NAMES(bool, "False", "True");

// Integer values that have names in form data (colours, cursors, character sets).
struct TIdentMapEntry {
    int64_t Value;
    const char* Name;
};
using TIdentMap = std::vector<TIdentMapEntry>;
bool IntToIdent(int64_t value, std::string& ident, const TIdentMap& map);
bool IdentToInt(std::string_view ident, int64_t& value, const TIdentMap& map);

struct TPropInfo {
    std::string Name;
    TTypeKind Kind = tkUnknown;
    const TEnumInfo* Enum = nullptr;   // tkEnumeration values, tkSet elements
    const TIdentMap* Idents = nullptr; // tkInteger values written as identifiers
    TFloatType FloatType = ftExtended;
    bool IsDate = false;             // tkFloat holding a date-time (stored as vaDate)
    TClass (*PropClass)() = nullptr; // tkClass: the declared class of the value
    bool HasDefault = false;         // ordinal properties equal to Default are not stored
    int64_t Default = 0;

    std::function<int64_t(const TObject*)> GetOrd;
    std::function<void(TObject*, int64_t)> SetOrd;
    std::function<long double(const TObject*)> GetFloat;
    std::function<void(TObject*, long double)> SetFloat;
    std::function<AnsiString(const TObject*)> GetStr;
    std::function<void(TObject*, const AnsiString&)> SetStr;
    std::function<WideString(const TObject*)> GetWStr;
    std::function<void(TObject*, const WideString&)> SetWStr;
    std::function<TObject*(const TObject*)> GetObj;
    std::function<void(TObject*, TObject*)> SetObj;
    std::function<bool(const TObject*)> IsMethodAssigned;
    std::function<AnsiString(const TObject*)> GetMethodName;
    // Binds a method-table entry (a std::any holding the event type); nullptr clears. Returns false when
    // the entry's handler type does not fit the property.
    std::function<bool(TObject*, const std::any*)> SetMethod;
    std::function<bool(const TObject*)> Stored; // empty: always stored

    bool IsStored(const TObject* obj) const { return !Stored || Stored(obj); }
    bool IsWritable() const { return SetOrd || SetFloat || SetStr || SetWStr || SetObj || SetMethod; }
};

// How a registered class is created by name: components with an owner, collection items in a collection.
struct TClassFactory {
    std::function<TComponent*(TComponent*)> NewComponent;
    std::function<TCollectionItem*(TCollection*)> NewItem;
};

struct TClassInfo {
    TClassInfo(std::string name, TClass parent, TClassFactory factory, std::vector<TPropInfo> ownProps);
    TClassInfo(const TClassInfo&) = delete;
    TClassInfo& operator=(const TClassInfo&) = delete;

    std::string Name;
    TClass Parent;
    TClassFactory Factory;
    std::vector<TPropInfo> OwnProps;
    std::vector<const TPropInfo*> Props; // the full published list, parent's first

    bool InheritsFrom(TClass other) const;
    const TPropInfo* FindProp(std::string_view name) const; // case-insensitive
};

// Class registration: form data names classes, the reader creates them by name.
void RegisterClass(TClass cls);
void RegisterClasses(std::initializer_list<TClass> classes);
void UnRegisterClass(TClass cls);
TClass GetClass(std::string_view name);  // nullptr when not registered
TClass FindClass(std::string_view name); // raises EClassNotFound "Class %s not found"

template <class T> TClassFactory MakeFactory() {
    TClassFactory f;
    if constexpr (!std::is_abstract_v<T> && std::is_constructible_v<T, TComponent*>)
        f.NewComponent = [](TComponent* owner) -> TComponent* { return new T(owner); };
    if constexpr (!std::is_abstract_v<T> && std::is_constructible_v<T, TCollection*>)
        f.NewItem = [](TCollection* c) -> TCollectionItem* { return new T(c); };
    return f;
}

// Declares a class's type information; put it first in the class body (members after it are public).
#define MV_CLASS(Cls, Parent)                                                                                \
  public:                                                                                                    \
    using inherited = Parent;                                                                                \
    static TClass StaticClass();                                                                             \
    TClass ClassType() const override {                                                                      \
        return StaticClass();                                                                                \
    }

// Defines it in the class's source file, with the properties the class publishes, in order.
#define MV_CLASS_IMPL(Cls, Parent, ...)                                                                      \
    TClass Cls::StaticClass() {                                                                              \
        static const TClassInfo info(#Cls, Parent::StaticClass(), MakeFactory<Cls>(),                        \
                                     std::vector<TPropInfo>{__VA_ARGS__});                                   \
        return &info;                                                                                        \
    }

// ---- Building property entries from getters and setters ------------------------------------------

class TPropBuilder {
  public:
    explicit TPropBuilder(TPropInfo info) : m_info(std::move(info)) {}
    template <class V> TPropBuilder&& Default(V v) && {
        m_info.HasDefault = true;
        if constexpr (IsTSet<V>::value)
            m_info.Default = static_cast<int64_t>(v.Bits());
        else
            m_info.Default = static_cast<int64_t>(v);
        return std::move(*this);
    }
    template <class C> TPropBuilder&& Stored(bool (C::*pred)() const) && {
        m_info.Stored = [pred](const TObject* o) { return (static_cast<const C*>(o)->*pred)(); };
        return std::move(*this);
    }
    template <class C> TPropBuilder&& Stored(bool (*pred)(const C*)) && {
        m_info.Stored = [pred](const TObject* o) { return pred(static_cast<const C*>(o)); };
        return std::move(*this);
    }
    TPropBuilder&& Stored(bool always) && {
        m_info.Stored = [always](const TObject*) { return always; };
        return std::move(*this);
    }
    TPropBuilder&& Idents(const TIdentMap& map) && {
        m_info.Idents = &map;
        return std::move(*this);
    }
    // A floating-point property stored as currency (ftCurr) or single (ftSingle) rather than extended.
    TPropBuilder&& Float(TFloatType t) && {
        m_info.FloatType = t;
        return std::move(*this);
    }
    TPropBuilder&& Date() && {
        m_info.IsDate = true;
        return std::move(*this);
    }
    operator TPropInfo() && { return std::move(m_info); }

  private:
    TPropInfo m_info;
};

namespace vcl_detail {
template <class C> const C* As(const TObject* o) {
    return static_cast<const C*>(o);
}
template <class C> C* As(TObject* o) {
    return static_cast<C*>(o);
}
} // namespace vcl_detail

// Prop("Name", &C::GetX, &C::SetX) or, for sub-objects that are only read, Prop("Name", &C::GetX).
template <class C, class G, class CS = C, class S = G>
TPropBuilder Prop(const char* name, G (C::*get)() const, void (CS::*set)(S) = nullptr) {
    using T = std::remove_cvref_t<G>;
    using vcl_detail::As;
    TPropInfo p;
    p.Name = name;
    if constexpr (std::is_same_v<T, bool> || std::is_enum_v<T>) {
        p.Kind = tkEnumeration;
        p.Enum = &TEnumTraits<T>::Info();
        p.GetOrd = [get](const TObject* o) { return static_cast<int64_t>((As<C>(o)->*get)()); };
        if (set) p.SetOrd = [set](TObject* o, int64_t v) { (As<CS>(o)->*set)(static_cast<T>(v)); };
    } else if constexpr (IsTSet<T>::value) {
        p.Kind = tkSet;
        p.Enum = &TEnumTraits<typename IsTSet<T>::Element>::Info();
        p.GetOrd = [get](const TObject* o) { return static_cast<int64_t>((As<C>(o)->*get)().Bits()); };
        if (set)
            p.SetOrd = [set](TObject* o, int64_t v) {
                (As<CS>(o)->*set)(T::FromBits(static_cast<uint64_t>(v)));
            };
    } else if constexpr (std::is_integral_v<T>) {
        p.Kind = sizeof(T) > 4 ? tkInt64 : tkInteger;
        p.GetOrd = [get](const TObject* o) { return static_cast<int64_t>((As<C>(o)->*get)()); };
        if (set) p.SetOrd = [set](TObject* o, int64_t v) { (As<CS>(o)->*set)(static_cast<T>(v)); };
    } else if constexpr (std::is_floating_point_v<T>) {
        p.Kind = tkFloat;
        p.FloatType = std::is_same_v<T, float> ? ftSingle : std::is_same_v<T, double> ? ftDouble : ftExtended;
        p.GetFloat = [get](const TObject* o) { return static_cast<long double>((As<C>(o)->*get)()); };
        if (set) p.SetFloat = [set](TObject* o, long double v) { (As<CS>(o)->*set)(static_cast<T>(v)); };
    } else if constexpr (std::is_same_v<T, AnsiString>) {
        p.Kind = tkLString;
        p.GetStr = [get](const TObject* o) { return AnsiString((As<C>(o)->*get)()); };
        if (set) p.SetStr = [set](TObject* o, const AnsiString& v) { (As<CS>(o)->*set)(v); };
    } else if constexpr (std::is_same_v<T, WideString>) {
        p.Kind = tkWString;
        p.GetWStr = [get](const TObject* o) { return WideString((As<C>(o)->*get)()); };
        if (set) p.SetWStr = [set](TObject* o, const WideString& v) { (As<CS>(o)->*set)(v); };
    } else if constexpr (std::is_pointer_v<T>) {
        using Obj = std::remove_cv_t<std::remove_pointer_t<T>>;
        p.Kind = tkClass;
        p.PropClass = &Obj::StaticClass;
        p.GetObj = [get](const TObject* o) -> TObject* { return (As<C>(o)->*get)(); };
        if (set) p.SetObj = [set](TObject* o, TObject* v) { (As<CS>(o)->*set)(dynamic_cast<Obj*>(v)); };
    } else if constexpr (IsTEvent<T>::value) {
        p.Kind = tkMethod;
        p.IsMethodAssigned = [get](const TObject* o) { return static_cast<bool>((As<C>(o)->*get)()); };
        p.GetMethodName = [get](const TObject* o) { return AnsiString((As<C>(o)->*get)().MethodName()); };
        if (set)
            p.SetMethod = [set](TObject* o, const std::any* entry) {
                if (!entry) {
                    (As<CS>(o)->*set)(T());
                    return true;
                }
                const T* ev = std::any_cast<T>(entry);
                if (!ev) return false;
                (As<CS>(o)->*set)(*ev);
                return true;
            };
    } else {
        static_assert(sizeof(T) == 0, "property type not supported");
    }
    return TPropBuilder(std::move(p));
}

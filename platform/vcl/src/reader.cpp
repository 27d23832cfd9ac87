// Reading binary form data into components.
#include "vcl/collection.h"
#include "vcl/filer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

MV_CLASS_IMPL(TFiler, TObject)
MV_CLASS_IMPL(TReader, TFiler)

static_assert(
    std::numeric_limits<long double>::digits == 64,
    "form data stores floats as 10-byte extended values; this host's long double must be that type");

namespace {
// Nesting deeper than this is not something a form designer produces; refusing it keeps hostile data
// from exhausting the stack.
constexpr int kMaxDepth = 100;

} // namespace

// Counts one level of nesting for as long as it lives. ReadComponent, ReadCollection and SkipValue
// each hold one, so components, collections and skipped lists share the same limit.
struct TReader::DepthGuard {
    explicit DepthGuard(TReader& r) : reader(r) {
        if (++reader.FDepth > kMaxDepth) {
            // A constructor that throws gets no destructor call, so the count is taken back by
            // hand; otherwise each refusal would leave the reader one level deeper.
            --reader.FDepth;
            reader.Error("Form data nested too deeply");
        }
    }
    ~DepthGuard() { --reader.FDepth; }
    TReader& reader;
};

// Throws in every case. Functions that end in a call to it without returning a value depend on
// that.
void TReader::Error(const AnsiString& Message) {
    throw EReadError(Message);
}

void TReader::ReadBytes(void* Buffer, int32_t Count) {
    FStream.ReadBuffer(Buffer, Count);
}

// A byte or element count that must fit in what is left of the stream.
uint32_t TReader::ReadCount(uint32_t UnitSize) {
    uint32_t n = 0;
    ReadBytes(&n, 4);
    int64_t left = FStream.GetSize() - FStream.GetPosition();
    if (static_cast<int64_t>(n) * UnitSize > left) throw EReadError(vclmsg::ReadError);
    return n;
}

// ---- Values ----

TValueType TReader::ReadValue() {
    uint8_t v = 0;
    ReadBytes(&v, 1);
    // Values above the last known type stop here, before the cast, so the switches on the result
    // need not deal with them.
    if (v > vaLast) Error(FmtMessage("Invalid value type %d in form data", {IntToStr(v)}));
    return static_cast<TValueType>(v);
}

// Looks at the type byte without using it up, by reading it and stepping back one. The stream must
// therefore be able to seek, and there must be a byte left to read.
TValueType TReader::NextValue() {
    TValueType v = ReadValue();
    FStream.Seek(-1, soCurrent);
    return v;
}

void TReader::CheckValue(TValueType Value) {
    TValueType v = ReadValue();
    if (v != Value) {
        // The whole unwanted value is passed over before the error is thrown, so the stream stands
        // at the item that follows it. Stepping back first is needed because SkipValue reads the
        // type byte itself.
        FStream.Seek(-1, soCurrent);
        SkipValue();
        Error(vclmsg::InvalidPropertyValue);
    }
}

// The end marker is left in the stream. Loops built on this test must be followed by ReadListEnd,
// or the next read would take the marker for a value.
bool TReader::EndOfList() {
    return NextValue() == vaNull;
}

// Accepts each of the three stored widths and extends the sign, so the single byte FF comes back
// as -1.
int32_t TReader::ReadInteger() {
    switch (ReadValue()) {
    case vaInt8: {
        int8_t v;
        ReadBytes(&v, 1);
        return v;
    }
    case vaInt16: {
        int16_t v;
        ReadBytes(&v, 2);
        return v;
    }
    case vaInt32: {
        int32_t v;
        ReadBytes(&v, 4);
        return v;
    }
    default:
        Error(vclmsg::InvalidPropertyValue);
    }
}

// A 64-bit value has its own type byte; a number stored in a smaller width goes to ReadInteger,
// which reads the type byte again.
int64_t TReader::ReadInt64() {
    if (NextValue() == vaInt64) {
        ReadValue();
        int64_t v;
        ReadBytes(&v, 8);
        return v;
    }
    return ReadInteger();
}

bool TReader::ReadBoolean() {
    TValueType v = ReadValue();
    if (v == vaTrue) return true;
    if (v == vaFalse) return false;
    Error(vclmsg::InvalidPropertyValue);
}

// Peeks at the type so that each helper can read its own type byte. Whole numbers are accepted
// too, through the last case.
long double TReader::ReadFloat() {
    switch (NextValue()) {
    case vaExtended: {
        ReadValue();
        // A long double can take more room than the 10 stored bytes. The buffer has the full size
        // and starts as zeros, so the padding copied below is defined.
        unsigned char raw[sizeof(long double)] = {};
        ReadBytes(raw, 10);
        long double v;
        std::memcpy(&v, raw, sizeof v);
        return v;
    }
    case vaSingle:
        return ReadSingle();
    case vaDate:
        return ReadDate();
    case vaCurrency:
        // Currency is held as a count of ten-thousandths: a stored 12345 becomes 1.2345.
        return static_cast<long double>(ReadCurrency()) / 10000.0L;
    case vaInt64:
        return static_cast<long double>(ReadInt64());
    default:
        return ReadInteger();
    }
}

static float ReadRawSingle(TStream& s) {
    float v;
    s.ReadBuffer(&v, 4);
    return v;
}

float TReader::ReadSingle() {
    if (NextValue() == vaSingle) {
        ReadValue();
        return ReadRawSingle(FStream);
    }
    return static_cast<float>(ReadInteger());
}

int64_t TReader::ReadCurrency() {
    if (NextValue() == vaCurrency) {
        ReadValue();
        int64_t v;
        ReadBytes(&v, 8);
        return v;
    }
    // A plain integer counts whole units, so it is scaled to match: 5 becomes 50000. The widening
    // comes before the multiplication, which could overflow 32 bits.
    return static_cast<int64_t>(ReadInteger()) * 10000;
}

double TReader::ReadDate() {
    if (NextValue() == vaDate) {
        ReadValue();
        double v;
        ReadBytes(&v, 8);
        return v;
    }
    return ReadInteger();
}

// Short strings have a one-byte length and so at most 255 characters; long ones have a four-byte
// length checked by ReadCount. UTF-8 text goes through wide characters to reach the ANSI form.
AnsiString TReader::ReadString() {
    TValueType v = ReadValue();
    switch (v) {
    case vaString: {
        uint8_t n = 0;
        ReadBytes(&n, 1);
        AnsiString s(n, '\0');
        ReadBytes(s.data(), n);
        return s;
    }
    case vaLString:
    case vaUTF8String: {
        uint32_t n = ReadCount(1);
        std::string s(n, '\0');
        ReadBytes(s.data(), static_cast<int32_t>(n));
        return v == vaUTF8String ? WideToAnsi(Utf8ToWide(s)) : s;
    }
    case vaWString: {
        // ReadWideString expects to read the type byte itself, so it is put back first.
        FStream.Seek(-1, soCurrent);
        return WideToAnsi(ReadWideString());
    }
    default:
        Error(vclmsg::InvalidPropertyValue);
    }
}

WideString TReader::ReadWideString() {
    TValueType v = NextValue();
    if (v == vaWString) {
        ReadValue();
        uint32_t n = ReadCount(2);
        WideString s(n, u'\0');
        ReadBytes(s.data(), static_cast<int32_t>(n * 2));
        return s;
    }
    // Handled here and not left to ReadString, which would pass the text through the ANSI form and
    // could lose characters.
    if (v == vaUTF8String) {
        ReadValue();
        uint32_t n = ReadCount(1);
        std::string s(n, '\0');
        ReadBytes(s.data(), static_cast<int32_t>(n));
        return Utf8ToWide(s);
    }
    // ReadString hands back to this function for vaWString alone, and that type was dealt with
    // above, so the two cannot call each other without end.
    return AnsiToWide(ReadString());
}

// Some identifiers are stored as a bare type byte with no text. Turning them back into names lets
// an enumeration property look up False and True like its other values.
AnsiString TReader::ReadIdent() {
    switch (ReadValue()) {
    case vaIdent:
        return ReadStr();
    case vaFalse:
        return "False";
    case vaTrue:
        return "True";
    case vaNil:
        return "nil";
    case vaNull:
        return "Null";
    default:
        Error(vclmsg::InvalidPropertyValue);
    }
}

// Reads a length byte and the characters, with no type byte in front. Class names, component
// names, property names and set elements are stored this way.
AnsiString TReader::ReadStr() {
    uint8_t n = 0;
    ReadBytes(&n, 1);
    AnsiString s(n, '\0');
    ReadBytes(s.data(), n);
    return s;
}

// Moves past one complete value of whatever type comes next, including what is nested in it.
// Errors elsewhere call this before they throw, so it must follow the same layouts as the reading
// methods.
void TReader::SkipValue() {
    DepthGuard guard(*this);
    auto skip = [this](int64_t n) {
        // A seek alone need not notice that it went beyond the end, so the distance is checked
        // against what remains.
        if (n < 0 || n > FStream.GetSize() - FStream.GetPosition()) throw EReadError(vclmsg::ReadError);
        FStream.Seek(n, soCurrent);
    };
    switch (ReadValue()) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil:
        break;
    case vaList:
        while (!EndOfList())
            SkipValue();
        ReadListEnd();
        break;
    case vaInt8:
        skip(1);
        break;
    case vaInt16:
        skip(2);
        break;
    case vaInt32:
        skip(4);
        break;
    case vaExtended:
        skip(10);
        break;
    case vaString:
    case vaIdent:
        ReadStr();
        break;
    case vaBinary:
    case vaLString:
    case vaUTF8String:
        skip(ReadCount(1));
        break;
    case vaWString:
        skip(static_cast<int64_t>(ReadCount(2)) * 2);
        break;
    case vaSet:
        // A set is a run of names closed by an empty one, so reading the empty name also uses up
        // the end of the set.
        while (!ReadStr().empty()) {
        }
        break;
    case vaCollection:
        while (!EndOfList()) {
            // An item may start with its order number. After it comes a list of properties, each a
            // bare name followed by a value, as ReadCollection expects.
            TValueType t = NextValue();
            if (t == vaInt8 || t == vaInt16 || t == vaInt32) ReadInteger();
            CheckValue(vaList);
            while (!EndOfList()) {
                ReadStr();
                SkipValue();
            }
            ReadListEnd();
        }
        ReadListEnd();
        break;
    case vaSingle:
        skip(4);
        break;
    case vaCurrency:
    case vaDate:
    case vaInt64:
        skip(8);
        break;
    }
}

// ---- Components ----

void TReader::ReadSignature() {
    char sig[4] = {};
    // Read is used and not ReadBytes, so a stream shorter than four bytes is reported as an
    // invalid image, just like a wrong signature.
    if (FStream.Read(sig, 4) != 4 || std::memcmp(sig, FilerSignature, 4) != 0)
        throw EReadError(vclmsg::InvalidImage);
}

void TReader::ReadPrefix(TFilerFlags& Flags, int& AChildPos) {
    Flags = {};
    AChildPos = -1;
    uint8_t b = 0;
    ReadBytes(&b, 1);
    // The prefix is optional. A byte with its upper four bits set, such as F1, is a prefix, and
    // its low three bits are the flags. Another value, such as 07, is already the length of the
    // class name, so it is put back for ReadStr.
    if ((b & 0xF0) == 0xF0) {
        Flags = TFilerFlags::FromBits(b & 0x07);
        if (Flags.Contains(ffChildPos)) AChildPos = ReadInteger();
    } else {
        FStream.Seek(-1, soCurrent);
    }
}

TComponent* TReader::ReadRootComponent(TComponent* Root) {
    ReadSignature();
    TFilerFlags flags;
    int childPos;
    ReadPrefix(flags, childPos);
    AnsiString className = ReadStr();
    AnsiString name = ReadStr();
    bool created = false;
    if (!Root) {
        TClass cls = FindClass(className);
        if (!cls->Factory.NewComponent)
            Error(FmtMessage("Class %s cannot be created from form data", {className}));
        Root = cls->Factory.NewComponent(nullptr);
        created = true;
    }
    FRoot = Root;
    FOwner = Root;
    FParent = Root;
    // Lists left over from an earlier read that failed must not mix with this one.
    FLoaded.clear();
    FFixups.clear();
    try {
        Root->SetStateItem(csLoading, true);
        Root->SetStateItem(csReading, true);
        FLoaded.push_back(Root);
        if (!name.empty()) Root->SetName(name);
        Root->ReadState(*this);
        // References are filled in after the whole tree has been read, so a component can name one
        // that comes later in the data, and before Loaded runs, so that Loaded can use them.
        ResolveFixups();
    } catch (...) {
        // The flags are cleared before the root is deleted, while the listed components still
        // exist. ReadComponent has already taken out those it freed.
        for (TComponent* c : FLoaded) {
            c->SetStateItem(csReading, false);
            c->SetStateItem(csLoading, false);
        }
        FLoaded.clear();
        if (created) delete Root;
        throw;
    }
    // The list is moved to a local first, so changes to FLoaded during the Loaded calls cannot
    // upset the loop.
    auto loaded = std::move(FLoaded);
    // This is a separate pass, so that no component in the list is still marked as reading when
    // the first Loaded runs.
    for (TComponent* c : loaded)
        c->SetStateItem(csReading, false);
    for (TComponent* c : loaded)
        c->Loaded();
    return Root;
}

TComponent* TReader::ReadComponent(TComponent* Component) {
    DepthGuard guard(*this);
    TFilerFlags flags;
    int childPos;
    ReadPrefix(flags, childPos);
    AnsiString className = ReadStr();
    AnsiString name = ReadStr();
    TComponent* result = Component;
    bool created = false;
    if (!result && flags.Contains(ffInherited)) {
        // An inherited component must already exist under the owner, and it is found by name; the
        // data then changes it in place and no new one is created.
        result = FOwner ? FOwner->FindComponent(name) : nullptr;
        if (!result) Error(FmtMessage("Ancestor for '%s' not found", {name}));
    }
    if (!result) {
        TClass cls = FindClass(className);
        if (!cls->Factory.NewComponent || !cls->InheritsFrom(TComponent::StaticClass()))
            Error(FmtMessage("Class %s cannot be created from form data", {className}));
        result = cls->Factory.NewComponent(FOwner);
        created = true;
    }
    try {
        result->SetStateItem(csLoading, true);
        result->SetStateItem(csReading, true);
        if (created) {
            // Listed before its own state is read, so a parent stands ahead of its children in
            // FLoaded and its Loaded is called first.
            FLoaded.push_back(result);
            if (FParent && FParent != result) result->SetParentComponent(FParent);
            result->SetName(name);
        }
        result->ReadState(*this);
    } catch (...) {
        if (created) {
            // Forget it and whatever was created inside it that went with it (a windowed control frees
            // its child controls).
            auto it = std::find(FLoaded.begin(), FLoaded.end(), result);
            // The index is taken before the delete, and the owner is asked after it, since only
            // then does it show which later components survived. With root, A, result, C and D in
            // the list, where C went with result and D is still owned, root, A and D are kept.
            size_t first = static_cast<size_t>(it - FLoaded.begin());
            delete result;
            std::vector<TComponent*> kept(FLoaded.begin(), FLoaded.begin() + static_cast<long>(first));
            for (size_t i = first + 1; i < FLoaded.size(); ++i)
                if (FOwner && FOwner->FindComponentIndex(FLoaded[i]) >= 0) kept.push_back(FLoaded[i]);
            FLoaded = std::move(kept);
        }
        throw;
    }
    return result;
}

// Reads two lists in a row, each with its own end marker: first the properties, then the child
// components. FCurrent names the component in error messages and references while its properties
// are read.
void TReader::ReadData(TComponent* Instance) {
    TComponent* saveCurrent = FCurrent;
    FCurrent = Instance;
    while (!EndOfList())
        ReadProperty(Instance);
    ReadListEnd();
    FCurrent = saveCurrent;
    // Children: owned by the reader's owner, parented by whatever the instance names.
    TComponent* saveParent = FParent;
    // Saved and restored because each child that has children of its own comes back through here
    // and sets another parent.
    FParent = Instance->GetChildParent();
    while (!EndOfList())
        ReadComponent(nullptr);
    ReadListEnd();
    FParent = saveParent;
}

// ---- Properties ----

void TReader::PropertyError(const AnsiString& Message) {
    // Gives messages such as "Error reading Button1.Font.Name: ..."; a component without a name
    // leaves out the part up to the first dot.
    std::string where = FCurrent && !FCurrent->GetName().empty() ? FCurrent->GetName() + "." : std::string();
    throw EReadError("Error reading " + where + FPropName + ": " + Message);
}

void TReader::ReadProperty(TPersistent* Instance) {
    AnsiString path = ReadStr();
    FPropName = path;
    try {
        // "Font.Name": walk published sub-objects to the last part.
        TPersistent* target = Instance;
        size_t start = 0;
        // For "Font.Name" the loop runs once and moves target to the Font object, leaving "Name"
        // as the last part. A name without a dot skips the loop and stays with the instance.
        for (size_t dot; (dot = path.find('.', start)) != std::string::npos; start = dot + 1) {
            const TPropInfo* p =
                target->ClassType()->FindProp(std::string_view(path).substr(start, dot - start));
            TPersistent* sub = nullptr;
            if (p && p->Kind == tkClass && p->GetObj) sub = dynamic_cast<TPersistent*>(p->GetObj(target));
            if (!sub) {
                // A defined property of a sub-object is reached the same way; an unknown part is an error.
                SkipValue();
                PropertyError(FmtMessage("Property %s does not exist", {path}));
            }
            target = sub;
        }
        std::string last = path.substr(start);
        if (const TPropInfo* p = target->ClassType()->FindProp(last)) {
            ReadPropValue(target, *p);
            return;
        }
        // Not published: maybe the object defines it (binary blocks and the like).
        FPropName = last;
        FCanHandle = true;
        FHandled = false;
        target->DefineProperties(*this);
        FCanHandle = false;
        FPropName = path;
        if (!FHandled) {
            // Nobody took the value, so it is still in the stream and is passed over before the
            // error.
            SkipValue();
            PropertyError(FmtMessage("Property %s does not exist", {path}));
        }
    } catch (const EReadError& e) {
        // A message that already carries the prefix came from PropertyError, here or in a nested
        // collection item, and is passed on unchanged so that the prefix appears once.
        if (e.Message().rfind("Error reading ", 0) == 0) throw;
        FPropName = path;
        PropertyError(e.Message());
    } catch (const EConvertError& e) {
        FPropName = path;
        PropertyError(e.Message());
    }
}

void TReader::ReadPropValue(TPersistent* Instance, const TPropInfo& Prop) {
    // A collection is filled in place and needs no setter, so it is let through even when the
    // property cannot be written.
    if (!Prop.IsWritable() && !(Prop.Kind == tkClass && NextValue() == vaCollection)) {
        SkipValue();
        Error(FmtMessage("Property %s is read-only", {Prop.Name}));
    }
    switch (Prop.Kind) {
    case tkInteger:
    case tkInt64:
    case tkChar:
    case tkWChar: {
        int64_t v;
        // An integer property may be stored as a name, provided the property has a table that
        // turns names into numbers.
        if (NextValue() == vaIdent) {
            AnsiString ident = ReadIdent();
            if (!Prop.Idents || !IdentToInt(ident, v, *Prop.Idents)) Error(vclmsg::InvalidPropertyValue);
        } else {
            v = Prop.Kind == tkInt64 ? ReadInt64() : ReadInteger();
        }
        Prop.SetOrd(Instance, v);
        break;
    }
    case tkEnumeration: {
        int idx = Prop.Enum->IndexOf(ReadIdent());
        if (idx < 0) Error(vclmsg::InvalidPropertyValue);
        Prop.SetOrd(Instance, idx);
        break;
    }
    case tkSet: {
        CheckValue(vaSet);
        uint64_t bits = 0;
        for (AnsiString n = ReadStr(); !n.empty(); n = ReadStr()) {
            int idx = Prop.Enum->IndexOf(n);
            // The element's index is its bit, so elements 0 and 2 give 5. An index of 64 or more
            // has no bit in the mask, and shifting by it would be undefined.
            if (idx < 0 || idx >= 64) Error(vclmsg::InvalidPropertyValue);
            bits |= uint64_t(1) << idx;
        }
        Prop.SetOrd(Instance, static_cast<int64_t>(bits));
        break;
    }
    case tkFloat:
        Prop.SetFloat(Instance, ReadFloat());
        break;
    case tkString:
    case tkLString:
        Prop.SetStr(Instance, ReadString());
        break;
    case tkWString:
        Prop.SetWStr(Instance, ReadWideString());
        break;
    case tkClass: {
        TValueType next = NextValue();
        if (next == vaCollection) {
            auto* coll = Prop.GetObj ? dynamic_cast<TCollection*>(Prop.GetObj(Instance)) : nullptr;
            if (!coll) {
                SkipValue();
                Error(vclmsg::InvalidPropertyValue);
            }
            // ReadCollection starts after the type byte, which so far has just been peeked at.
            ReadValue();
            ReadCollection(coll);
        } else if (next == vaNil) {
            ReadValue();
            Prop.SetObj(Instance, nullptr);
        } else if (next == vaIdent && Prop.SetObj && Prop.PropClass &&
                   Prop.PropClass()->InheritsFrom(TComponent::StaticClass())) {
            // A reference to another component: resolved once the whole form is known. Owned
            // sub-objects (fonts, string lists, pictures) cannot be named this way.
            FFixups.push_back({FCurrent, Instance, &Prop, ReadIdent()});
        } else {
            SkipValue();
            Error(vclmsg::InvalidPropertyValue);
        }
        break;
    }
    case tkMethod: {
        if (NextValue() == vaNil) {
            ReadValue();
            Prop.SetMethod(Instance, nullptr);
            break;
        }
        AnsiString method = ReadIdent();
        // Events are stored as method names and looked up in the root, whichever component the
        // event belongs to.
        const std::any* entry = FRoot ? FRoot->FindMethod(method) : nullptr;
        if (!entry) Error(FmtMessage("Method %s not found", {method}));
        // The setter returns false when the method found does not match the event's type.
        if (!Prop.SetMethod(Instance, entry))
            Error(FmtMessage("Method %s does not fit the event %s", {method, Prop.Name}));
        break;
    }
    default:
        SkipValue();
        Error(vclmsg::InvalidPropertyValue);
    }
}

void TReader::ReadCollection(TCollection* Collection) {
    DepthGuard guard(*this);
    Collection->BeginUpdate();
    try {
        // Existing items are replaced when the data has at least one item; an empty stored
        // collection leaves them as they are.
        if (!EndOfList()) Collection->Clear();
        while (!EndOfList()) {
            TValueType t = NextValue();
            if (t == vaInt8 || t == vaInt16 || t == vaInt32) ReadInteger(); // item order: not used
            CheckValue(vaList);
            TCollectionItem* item = Collection->Add();
            while (!EndOfList())
                ReadProperty(item);
            ReadListEnd();
        }
        ReadListEnd();
    } catch (...) {
        // Each BeginUpdate needs its EndUpdate, also when an item fails, or the collection would
        // stay in its updating state.
        Collection->EndUpdate();
        throw;
    }
    Collection->EndUpdate();
}

void TReader::DefineProperty(const AnsiString& Name, const TReaderProc& ReadData, const TWriterProc&, bool) {
    // An object may define several properties in one call, so a definition with another name is
    // passed by. Once one has been handled, later ones with the same name are ignored.
    if (FCanHandle && !FHandled && ReadData && SameText(Name, FPropName)) {
        FHandled = true;
        ReadData(*this);
    }
}

void TReader::DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData, const TStreamProc&,
                                   bool) {
    if (!(FCanHandle && !FHandled && ReadData && SameText(Name, FPropName))) return;
    FHandled = true;
    if (ReadValue() != vaBinary) {
        FStream.Seek(-1, soCurrent);
        SkipValue();
        Error(vclmsg::InvalidPropertyValue);
    }
    // The block is copied into a stream of its own, so the callback cannot run on into the data
    // that follows. The reader already stands after the block, however much of it the callback
    // uses; TPicture gets its "Data" this way.
    uint32_t n = ReadCount(1);
    TMemoryStream block;
    block.SetSize(n);
    ReadBytes(block.Memory(), static_cast<int32_t>(n));
    block.SetPosition(0);
    ReadData(block);
}

// A plain name means the root itself or a component the root finds. "Holder.Name" is split at the
// first dot and looked up inside the holder. A name that is not found raises no error, and the
// property keeps the value it had.
void TReader::ResolveFixups() {
    for (const Fixup& f : FFixups) {
        TComponent* found = nullptr;
        size_t dot = f.Name.find('.');
        if (dot == std::string::npos) {
            found = SameText(f.Name, FRoot->GetName()) ? FRoot : FRoot->FindComponent(f.Name);
        } else if (TComponent* holder = FRoot->FindComponent(std::string_view(f.Name).substr(0, dot))) {
            found = holder->FindComponent(std::string_view(f.Name).substr(dot + 1));
        }
        if (found) f.Prop->SetObj(f.Target, found);
    }
    FFixups.clear();
}

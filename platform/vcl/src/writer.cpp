// Writing components into binary form data.
#include "vcl/collection.h"
#include "vcl/filer.h"

#include <cmath>
#include <cstring>

MV_CLASS_IMPL(TWriter, TFiler)

void TWriter::WriteValue(TValueType Value) {
    auto b = static_cast<uint8_t>(Value);
    WriteBytes(&b, 1);
}

void TWriter::WriteInteger(int64_t Value) {
    if (Value >= INT8_MIN && Value <= INT8_MAX) {
        WriteValue(vaInt8);
        auto v = static_cast<int8_t>(Value);
        WriteBytes(&v, 1);
    } else if (Value >= INT16_MIN && Value <= INT16_MAX) {
        WriteValue(vaInt16);
        auto v = static_cast<int16_t>(Value);
        WriteBytes(&v, 2);
    } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
        WriteValue(vaInt32);
        auto v = static_cast<int32_t>(Value);
        WriteBytes(&v, 4);
    } else {
        WriteValue(vaInt64);
        WriteBytes(&Value, 8);
    }
}

void TWriter::WriteFloat(long double Value) {
    WriteValue(vaExtended);
    unsigned char raw[sizeof(long double)] = {};
    std::memcpy(raw, &Value, sizeof Value);
    WriteBytes(raw, 10);
}

void TWriter::WriteSingle(float Value) {
    WriteValue(vaSingle);
    WriteBytes(&Value, 4);
}

void TWriter::WriteCurrency(int64_t Scaled) {
    WriteValue(vaCurrency);
    WriteBytes(&Scaled, 8);
}

void TWriter::WriteDate(double Value) {
    WriteValue(vaDate);
    WriteBytes(&Value, 8);
}

void TWriter::WriteString(const AnsiString& Value) {
    if (Value.size() <= 255) {
        WriteValue(vaString);
        auto n = static_cast<uint8_t>(Value.size());
        WriteBytes(&n, 1);
    } else {
        WriteValue(vaLString);
        auto n = static_cast<uint32_t>(Value.size());
        WriteBytes(&n, 4);
    }
    WriteBytes(Value.data(), static_cast<int32_t>(Value.size()));
}

void TWriter::WriteWideString(const WideString& Value) {
    WriteValue(vaWString);
    auto n = static_cast<uint32_t>(Value.size());
    WriteBytes(&n, 4);
    WriteBytes(Value.data(), static_cast<int32_t>(Value.size() * 2));
}

void TWriter::WriteUTF8Str(const std::string& Utf8) {
    WriteValue(vaUTF8String);
    auto n = static_cast<uint32_t>(Utf8.size());
    WriteBytes(&n, 4);
    WriteBytes(Utf8.data(), static_cast<int32_t>(Utf8.size()));
}

void TWriter::WriteIdent(const AnsiString& Ident) {
    if (SameText(Ident, "False"))
        WriteValue(vaFalse);
    else if (SameText(Ident, "True"))
        WriteValue(vaTrue);
    else if (SameText(Ident, "nil"))
        WriteValue(vaNil);
    else if (SameText(Ident, "Null"))
        WriteValue(vaNull);
    else {
        WriteValue(vaIdent);
        WriteStr(Ident);
    }
}

void TWriter::WriteStr(const AnsiString& Value) {
    if (Value.size() > 255) throw EWriteError(FmtMessage("Name too long: %s", {Value.substr(0, 32)}));
    auto n = static_cast<uint8_t>(Value.size());
    WriteBytes(&n, 1);
    WriteBytes(Value.data(), n);
}

void TWriter::WriteBinary(const TStreamProc& WriteData) {
    TMemoryStream block;
    WriteData(block);
    WriteValue(vaBinary);
    auto n = static_cast<uint32_t>(block.GetSize());
    WriteBytes(&n, 4);
    WriteBytes(block.Memory(), static_cast<int32_t>(n));
}

void TWriter::WriteSignature() {
    WriteBytes(FilerSignature, 4);
}

void TWriter::WritePrefix(TFilerFlags Flags, int AChildPos) {
    if (Flags.Empty()) return;
    auto b = static_cast<uint8_t>(0xF0 | Flags.Bits());
    WriteBytes(&b, 1);
    if (Flags.Contains(ffChildPos)) WriteInteger(AChildPos);
}

void TWriter::WriteRootComponent(TComponent* Root) {
    FRoot = Root;
    WriteSignature();
    WriteComponent(Root);
}

void TWriter::WriteComponent(TComponent* Component) {
    bool wasWriting = Component->ComponentState().Contains(csWriting);
    Component->SetStateItem(csWriting, true);
    try {
        WritePrefix({}, 0);
        WriteStr(Component->ClassName());
        WriteStr(Component->GetName());
        Component->WriteState(*this);
    } catch (...) {
        Component->SetStateItem(csWriting, wasWriting);
        throw;
    }
    Component->SetStateItem(csWriting, wasWriting);
}

void TWriter::WriteData(TComponent* Instance) {
    WriteProperties(Instance);
    WriteListEnd();
    Instance->GetChildren([this](TComponent* child) { WriteComponent(child); }, FRoot);
    WriteListEnd();
}

void TWriter::WritePropName(const AnsiString& Name) {
    WriteStr(FPropPath + Name);
}

void TWriter::WriteProperties(TPersistent* Instance) {
    for (const TPropInfo* p : Instance->ClassType()->Props)
        if (p->IsStored(Instance)) WriteProperty(Instance, *p);
    Instance->DefineProperties(*this);
}

void TWriter::WriteProperty(TPersistent* Instance, const TPropInfo& Prop) {
    switch (Prop.Kind) {
    case tkInteger:
    case tkInt64:
    case tkChar:
    case tkWChar:
    case tkEnumeration:
    case tkSet: {
        if (!Prop.GetOrd) return;
        int64_t v = Prop.GetOrd(Instance);
        if (Prop.HasDefault && v == Prop.Default) return;
        WritePropName(Prop.Name);
        if (Prop.Kind == tkEnumeration) {
            auto idx = static_cast<size_t>(v);
            if (Prop.Enum == &TEnumTraits<bool>::Info())
                WriteBoolean(v != 0);
            else if (idx < Prop.Enum->Names.size())
                WriteIdent(Prop.Enum->Names[idx]);
            else
                WriteInteger(v);
        } else if (Prop.Kind == tkSet) {
            WriteValue(vaSet);
            for (size_t i = 0; i < Prop.Enum->Names.size() && i < 64; ++i)
                if (static_cast<uint64_t>(v) & (uint64_t(1) << i)) WriteStr(Prop.Enum->Names[i]);
            WriteStr("");
        } else {
            std::string ident;
            if (Prop.Idents && IntToIdent(v, ident, *Prop.Idents))
                WriteIdent(ident);
            else
                WriteInteger(v);
        }
        break;
    }
    case tkFloat: {
        if (!Prop.GetFloat) return;
        long double v = Prop.GetFloat(Instance);
        if (v == 0) return;
        WritePropName(Prop.Name);
        if (Prop.IsDate)
            WriteDate(static_cast<double>(v));
        else if (Prop.FloatType == ftSingle)
            WriteSingle(static_cast<float>(v));
        else if (Prop.FloatType == ftCurr)
            WriteCurrency(static_cast<int64_t>(std::llround(v * 10000.0L)));
        else
            WriteFloat(v);
        break;
    }
    case tkString:
    case tkLString: {
        AnsiString v = Prop.GetStr(Instance);
        if (v.empty()) return;
        WritePropName(Prop.Name);
        WriteString(v);
        break;
    }
    case tkWString: {
        WideString v = Prop.GetWStr(Instance);
        if (v.empty()) return;
        WritePropName(Prop.Name);
        WriteWideString(v);
        break;
    }
    case tkClass: {
        TObject* obj = Prop.GetObj ? Prop.GetObj(Instance) : nullptr;
        if (!obj) return;
        if (auto* comp = dynamic_cast<TComponent*>(obj)) {
            // A reference: stored by name, qualified when the component belongs to another root.
            std::string name = comp->GetName();
            if (name.empty()) return;
            if (comp->Owner() && comp->Owner() != FRoot && comp != FRoot)
                name = comp->Owner()->GetName() + "." + name;
            WritePropName(Prop.Name);
            WriteIdent(name);
        } else if (auto* coll = dynamic_cast<TCollection*>(obj)) {
            WritePropName(Prop.Name);
            WriteValue(vaCollection);
            WriteCollection(coll);
        } else if (auto* sub = dynamic_cast<TPersistent*>(obj)) {
            AnsiString save = FPropPath;
            FPropPath += Prop.Name + ".";
            try {
                WriteProperties(sub);
            } catch (...) {
                FPropPath = save;
                throw;
            }
            FPropPath = save;
        }
        break;
    }
    case tkMethod: {
        if (!Prop.IsMethodAssigned(Instance)) return;
        AnsiString name = Prop.GetMethodName(Instance);
        if (name.empty()) return; // a handler with no published name cannot be stored
        WritePropName(Prop.Name);
        WriteIdent(name);
        break;
    }
    default:
        break;
    }
}

void TWriter::WriteCollection(TCollection* Collection) {
    AnsiString save = FPropPath;
    FPropPath.clear();
    for (int i = 0; i < Collection->Count(); ++i) {
        WriteListBegin();
        WriteProperties(Collection->GetItem(i));
        WriteListEnd();
    }
    WriteListEnd();
    FPropPath = save;
}

void TWriter::DefineProperty(const AnsiString& Name, const TReaderProc&, const TWriterProc& WriteData,
                             bool HasData) {
    if (!HasData || !WriteData) return;
    WritePropName(Name);
    WriteData(*this);
}

void TWriter::DefineBinaryProperty(const AnsiString& Name, const TStreamProc&, const TStreamProc& WriteData,
                                   bool HasData) {
    if (!HasData || !WriteData) return;
    WritePropName(Name);
    WriteBinary(WriteData);
}

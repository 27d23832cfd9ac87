// The platform's binary form data: TFiler, and TReader / TWriter for components and their published
// properties.
//
// A form file starts with the signature "TPF0"; then one component: an optional flags prefix byte
// (0xF0 | flags, followed by an integer value when ffChildPos is set), the class name and the component
// name (each a length byte and the characters), its properties (a name, then a typed value), an empty
// name, its child components, and an empty name again. Values start with a TValueType byte.
#pragma once

#include "vcl/component.h"
#include "vcl/streams.h"

#include <functional>
#include <vector>

class TCollection;

enum TValueType : uint8_t {
    vaNull,
    vaList,
    vaInt8,
    vaInt16,
    vaInt32,
    vaExtended,
    vaString,
    vaIdent,
    vaFalse,
    vaTrue,
    vaBinary,
    vaSet,
    vaLString,
    vaNil,
    vaCollection,
    vaSingle,
    vaCurrency,
    vaDate,
    vaWString,
    vaInt64,
    vaUTF8String
};
constexpr int vaLast = vaUTF8String;

enum TFilerFlag { ffInherited, ffChildPos, ffInline };
using TFilerFlags = TSet<TFilerFlag>;

constexpr char FilerSignature[4] = {'T', 'P', 'F', '0'};

using TReaderProc = std::function<void(TReader&)>;
using TWriterProc = std::function<void(TWriter&)>;
using TStreamProc = std::function<void(TStream&)>;

class TFiler : public TObject {
    MV_CLASS(TFiler, TObject)
    explicit TFiler(TStream& Stream) : FStream(Stream) {}
    // Unpublished data of the object being filed: read or written when its name comes up.
    virtual void DefineProperty(const AnsiString& Name, const TReaderProc& ReadData,
                                const TWriterProc& WriteData, bool HasData) = 0;
    virtual void DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData,
                                      const TStreamProc& WriteData, bool HasData) = 0;
    TComponent* Root() const { return FRoot; }
    TStream& Stream() { return FStream; }

  protected:
    TStream& FStream;
    TComponent* FRoot = nullptr;
};

class TReader : public TFiler {
    MV_CLASS(TReader, TFiler)
    explicit TReader(TStream& Stream) : TFiler(Stream) {}

    void DefineProperty(const AnsiString& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData,
                              const TStreamProc& WriteData, bool HasData) override;

    // Whole components. ReadRootComponent reads a form into Root (or a new instance of the stored class
    // when Root is nullptr); every component read has csLoading until all of it has been read, then gets
    // Loaded in creation order. On error, what was created stays owned by the root and the error passes.
    TComponent* ReadRootComponent(TComponent* Root);
    TComponent* ReadComponent(TComponent* Component);
    void ReadSignature();
    void ReadPrefix(TFilerFlags& Flags, int& AChildPos);

    // Values.
    TValueType ReadValue();
    TValueType NextValue();
    void CheckValue(TValueType Value);
    bool EndOfList();
    void ReadListBegin() { CheckValue(vaList); }
    void ReadListEnd() { CheckValue(vaNull); }
    int32_t ReadInteger();
    int64_t ReadInt64();
    bool ReadBoolean();
    long double ReadFloat();
    float ReadSingle();
    int64_t ReadCurrency(); // scaled by 10000, as stored
    double ReadDate();
    AnsiString ReadString();
    WideString ReadWideString();
    AnsiString ReadIdent();
    AnsiString ReadStr(); // a short string: length byte and characters
    void ReadCollection(TCollection* Collection);
    void SkipValue();
    // A component's properties and then its children (what TComponent::ReadState does).
    void ReadData(TComponent* Instance);

    TComponent* Owner() const { return FOwner; }
    TComponent* Parent() const { return FParent; }
    void SetOwner(TComponent* Value) { FOwner = Value; }
    void SetParent(TComponent* Value) { FParent = Value; }

  private:
    struct Fixup {
        TComponent* Instance;
        TPersistent* Target;
        const TPropInfo* Prop;
        AnsiString Name;
    };
    struct DepthGuard;
    void ReadBytes(void* Buffer, int32_t Count);
    uint32_t ReadCount(uint32_t UnitSize);
    void ReadProperty(TPersistent* Instance);
    void ReadPropValue(TPersistent* Instance, const TPropInfo& Prop);
    [[noreturn]] void PropertyError(const AnsiString& Message);
    [[noreturn]] void Error(const AnsiString& Message);
    void ResolveFixups();

    TComponent* FOwner = nullptr;
    TComponent* FParent = nullptr;
    std::vector<TComponent*> FLoaded;
    std::vector<Fixup> FFixups;
    AnsiString FPropName;    // the defined property being looked for
    bool FCanHandle = false; // a DefineProperties call may claim FPropName
    bool FHandled = false;
    int FDepth = 0;
    TComponent* FCurrent = nullptr; // the component whose properties are being read (for messages)
};

class TWriter : public TFiler {
    MV_CLASS(TWriter, TFiler)
    explicit TWriter(TStream& Stream) : TFiler(Stream) {}

    void DefineProperty(const AnsiString& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData,
                              const TStreamProc& WriteData, bool HasData) override;

    void WriteRootComponent(TComponent* Root);
    void WriteComponent(TComponent* Component);
    void WriteSignature();
    void WritePrefix(TFilerFlags Flags, int AChildPos);
    // Published properties (non-default, stored) and then the defined ones.
    void WriteProperties(TPersistent* Instance);
    void WriteCollection(TCollection* Collection);
    // A component's properties and then its children (what TComponent::WriteState does).
    void WriteData(TComponent* Instance);

    void WriteValue(TValueType Value);
    void WriteListBegin() { WriteValue(vaList); }
    void WriteListEnd() { WriteValue(vaNull); }
    void WriteInteger(int64_t Value); // the smallest of vaInt8/16/32, vaInt64 beyond 32 bits
    void WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }
    void WriteFloat(long double Value);
    void WriteSingle(float Value);
    void WriteCurrency(int64_t Scaled);
    void WriteDate(double Value);
    void WriteString(const AnsiString& Value); // vaString up to 255 bytes, else vaLString
    void WriteWideString(const WideString& Value);
    void WriteUTF8Str(const std::string& Utf8);
    void WriteIdent(const AnsiString& Ident);
    void WriteStr(const AnsiString& Value); // a short string
    void WriteBinary(const TStreamProc& WriteData);

  private:
    void WriteBytes(const void* Buffer, int32_t Count) { FStream.WriteBuffer(Buffer, Count); }
    void WriteProperty(TPersistent* Instance, const TPropInfo& Prop);
    void WritePropName(const AnsiString& Name);

    AnsiString FPropPath; // prefix of sub-object properties ("Font.")
};

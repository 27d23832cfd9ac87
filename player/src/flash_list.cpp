// TmvFlashList, its collection, and the items that carry movie bytes inside form data.
#include "flash_stream_registry.h"

#include "vcl/filer.h"
#include "win/strings.h"

namespace {

const WideString EmptyName = u"(empty)";

// Tags of the "FlashStream" block.
constexpr uint8_t TagEmpty = 0;
constexpr uint8_t TagAnsiName = 2; // an older form, read but never written
constexpr uint8_t TagWideName = 4;

uint32_t ReadUInt32(TStream& Stream) {
    uint8_t b[4];
    Stream.ReadBuffer(b, 4);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void WriteUInt32(TStream& Stream, uint32_t Value) {
    const uint8_t b[4] = {uint8_t(Value), uint8_t(Value >> 8), uint8_t(Value >> 16), uint8_t(Value >> 24)};
    Stream.WriteBuffer(b, 4);
}

// Sizes come from form data: refuse one the block cannot hold before allocating for it, so a damaged
// count fails as a short read instead of asking for gigabytes.
void CheckAvailable(TStream& Stream, uint64_t Count) {
    if (Count > static_cast<uint64_t>(Stream.GetSize() - Stream.GetPosition()))
        throw EReadError(vclmsg::ReadError);
}

} // namespace

// ---- TmvFlashStream ------------------------------------------------------------------------------------

MV_CLASS_IMPL(TmvFlashStream, TCollectionItem,
              Prop("FlashStore", &TmvFlashStream::GetFlashStore, &TmvFlashStream::SetFlashStore))

TmvFlashStream::TmvFlashStream(TCollection* Collection)
    : TCollectionItem(Collection), FData(new TMemoryStream), FName(EmptyName) {
    RegisterFlashStream(MvWideToAnsi(GetFlashStore()), this);
}

TmvFlashStream::~TmvFlashStream() {
    UnregisterFlashStream(this);
    delete FData;
}

void TmvFlashStream::Assign(TPersistent* Source) {
    if (dynamic_cast<TmvFlashStream*>(Source)) return;
    inherited::Assign(Source);
}

void TmvFlashStream::DefineProperties(TFiler& Filer) {
    inherited::DefineProperties(Filer);
    Filer.DefineBinaryProperty(
        "FlashStream", [this](TStream& S) { ReadFlashStream(S); },
        [this](TStream& S) { WriteFlashStream(S); }, true);
}

AnsiString TmvFlashStream::GetDisplayName() const {
    return MvWideToAnsi(GetFlashStore());
}

WideString TmvFlashStream::GetFlashStore() const {
    return FData->GetSize() == 0 ? EmptyName : FName;
}

void TmvFlashStream::SetFlashStore(const WideString& Value) {
    if (Value == FName) return;
    FName = Value;
    RenameFlashStream(this, MvWideToAnsi(FName));
}

void TmvFlashStream::ReadFlashStream(TStream& Stream) {
    uint8_t tag = 0;
    Stream.ReadBuffer(&tag, 1);
    if (tag != TagAnsiName && tag != TagWideName) return;

    // Everything is read before the item changes, so a short block leaves it as it was.
    const uint32_t nameLength = ReadUInt32(Stream);
    WideString name;
    if (tag == TagWideName) {
        CheckAvailable(Stream, uint64_t(nameLength) * 2);
        std::vector<uint8_t> bytes(size_t(nameLength) * 2);
        Stream.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        name.resize(nameLength);
        for (size_t i = 0; i < nameLength; ++i)
            name[i] = char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    } else {
        CheckAvailable(Stream, nameLength);
        std::string ansi(nameLength, '\0');
        Stream.ReadBuffer(ansi.data(), static_cast<int32_t>(nameLength));
        name = MvAnsiToWide(ansi);
    }
    const uint32_t size = ReadUInt32(Stream);
    CheckAvailable(Stream, size);
    auto data = std::make_unique<TMemoryStream>();
    data->SetSize(size);
    Stream.ReadBuffer(data->Memory(), static_cast<int32_t>(size));

    // The registry already has this name from the FlashStore value read before this block.
    FName = std::move(name);
    delete FData;
    FData = data.release();
}

void TmvFlashStream::WriteFlashStream(TStream& Stream) {
    const int64_t size = FData->GetSize();
    const uint8_t tag = size > 0 ? TagWideName : TagEmpty;
    Stream.WriteBuffer(&tag, 1);
    if (tag == TagEmpty) return;
    WriteUInt32(Stream, static_cast<uint32_t>(FName.size()));
    for (char16_t c : FName) {
        const uint8_t b[2] = {uint8_t(c), uint8_t(c >> 8)};
        Stream.WriteBuffer(b, 2);
    }
    WriteUInt32(Stream, static_cast<uint32_t>(size));
    Stream.WriteBuffer(FData->Memory(), static_cast<int32_t>(size));
}

// ---- TmvFlashCollection --------------------------------------------------------------------------------

MV_CLASS_IMPL(TmvFlashCollection, TCollection)

TmvFlashCollection::TmvFlashCollection(TmvFlashList* AList)
    : TCollection(TmvFlashStream::StaticClass()), FList(AList) {}

TPersistent* TmvFlashCollection::GetOwner() const {
    return FList;
}

// ---- TmvFlashList --------------------------------------------------------------------------------------

MV_CLASS_IMPL(TmvFlashList, TComponent, Prop("Flashs", &TmvFlashList::GetFlashs))

TmvFlashList::TmvFlashList(TComponent* AOwner) : TComponent(AOwner), FFlashs(new TmvFlashCollection(this)) {}

TmvFlashList::~TmvFlashList() {
    delete FFlashs;
}

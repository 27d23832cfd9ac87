// The embedded movie list: the "FlashStream" block, form data of a whole list, and the registry by name.
#include "mv_flashplayer.h"

#include "support/form_text.h"
#include "vcl/filer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Catches the "FlashStream" reader and writer an item declares, so a block can be filed on its own.
class BlockFiler : public TFiler {
  public:
    BlockFiler() : TFiler(FDummy) {}
    void DefineProperty(const AnsiString&, const TReaderProc&, const TWriterProc&, bool) override {}
    // Keeps the two procedures instead of running them, so WriteBlock and ReadBlock can call them
    // later on streams of their own. Other binary properties are passed over.
    void DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData,
                              const TStreamProc& WriteData, bool HasData) override {
        if (Name != "FlashStream") return;
        Read = ReadData;
        Write = WriteData;
        Declared = HasData;
    }
    TStreamProc Read, Write;
    bool Declared = false;

  private:
    TMemoryStream FDummy;
};

// Returns the bytes the item would store in a form. The item must declare that it has data even
// when it is empty, since an empty item still writes its one zero byte.
Bytes WriteBlock(TmvFlashStream& Item) {
    BlockFiler filer;
    Item.DefineProperties(filer);
    EXPECT_TRUE(filer.Declared);
    TMemoryStream out;
    filer.Write(out);
    const auto* p = static_cast<const uint8_t*>(out.Memory());
    return Bytes(p, p + out.GetSize());
}

// Feeds a hand-made block to the item's own reader. An exception from that reader goes through to
// the caller, which the tests of damaged blocks rely on.
void ReadBlock(TmvFlashStream& Item, const Bytes& Block) {
    BlockFiler filer;
    Item.DefineProperties(filer);
    TMemoryStream in;
    in.WriteBuffer(Block.data(), static_cast<int32_t>(Block.size()));
    // Writing leaves the position at the end; without this the reader would find no bytes at all.
    in.SetPosition(0);
    filer.Read(in);
}

// Lowest byte first: 0x01020304 is appended as 04 03 02 01.
void Append32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// Builds tag, name count, name, data size and data in that order. The count is given apart from
// the bytes because it counts characters: the wide name beer.swf has count 8 but takes 16 bytes.
Bytes Block(uint8_t Tag, const Bytes& NameBytes, uint32_t NameLength, const Bytes& Data) {
    Bytes b{Tag};
    Append32(b, NameLength);
    b.insert(b.end(), NameBytes.begin(), NameBytes.end());
    Append32(b, static_cast<uint32_t>(Data.size()));
    b.insert(b.end(), Data.begin(), Data.end());
    return b;
}

// Writes the low byte of each 16-bit unit first, so U+00E9 becomes E9 00, whatever the byte order
// of the machine.
Bytes Utf16Le(const std::u16string& s) {
    Bytes b;
    for (char16_t c : s)
        b.insert(b.end(), {uint8_t(c), uint8_t(c >> 8)});
    return b;
}

Bytes DataOf(TmvFlashStream& Item) {
    const auto* p = static_cast<const uint8_t*>(Item.FData->Memory());
    return Bytes(p, p + Item.FData->GetSize());
}

// The stream is emptied first, so a shorter movie leaves no tail of a longer one.
void Fill(TmvFlashStream& Item, const Bytes& Data) {
    Item.FData->SetSize(0);
    Item.FData->WriteBuffer(Data.data(), static_cast<int32_t>(Data.size()));
}

// Makes movie bytes that run 3, 10, 17 and on, wrapping at 256. Neighbours differ, so a block read
// from a shifted position would not compare equal.
Bytes Movie(size_t Size) {
    Bytes b(Size);
    for (size_t i = 0; i < Size; ++i)
        b[i] = uint8_t(i * 7 + 3);
    return b;
}

// The item belongs to the list's collection, so callers do not free it. Without a name it keeps
// the one it starts with, "(empty)".
TmvFlashStream* AddItem(TmvFlashList& List, const WideString& Name = u"") {
    auto* item = static_cast<TmvFlashStream*>(List.GetFlashs()->Add());
    if (!Name.empty()) item->SetFlashStore(Name);
    return item;
}

// Lists the names in registry order. A null registry, which is its state when no items exist,
// gives an empty list.
std::vector<AnsiString> RegistryNames() {
    std::vector<AnsiString> names;
    if (FlashStreamRegistry)
        for (const auto& e : *FlashStreamRegistry)
            names.push_back(e.Name);
    return names;
}

// Starts the unit before each test and stops it afterwards. The registry must be null at both
// ends, so a test has to keep its lists in local variables or owners that are gone before TearDown
// runs.
class FlashListTest : public testing::Test {
  protected:
    void SetUp() override {
        MvStartUnits({&mv_flashplayer});
        // Every test starts and ends without items: the registry spans the whole process.
        ASSERT_EQ(FlashStreamRegistry, nullptr);
    }
    void TearDown() override {
        MvStopUnits();
        EXPECT_EQ(FlashStreamRegistry, nullptr);
    }
};

// The data decides, not the name: without bytes the item reports "(empty)" although a name was
// set, and its block is a single zero byte. Reading that byte back leaves another item empty.
TEST_F(FlashListTest, EmptyItemWritesOneZeroByteWhateverItsName) {
    TmvFlashList list(nullptr);
    TmvFlashStream* item = AddItem(list, u"named.swf");
    EXPECT_EQ(item->GetFlashStore(), u"(empty)");
    EXPECT_EQ(item->GetDisplayName(), "(empty)");
    EXPECT_EQ(WriteBlock(*item), Bytes{0});

    TmvFlashStream* other = AddItem(list);
    ReadBlock(*other, Bytes{0});
    EXPECT_EQ(other->FData->GetSize(), 0);
    EXPECT_EQ(other->FName, u"(empty)");
}

TEST_F(FlashListTest, ItemWithDataWritesTheWideNameBlockAndReadsItBack) {
    TmvFlashList list(nullptr);
    TmvFlashStream* item = AddItem(list, u"beer.swf");
    const Bytes movie = Movie(23540);
    Fill(*item, movie);

    const Bytes block = WriteBlock(*item);
    // One tag byte, 4 for the name count, 16 for the eight wide characters, 4 for the data size
    // and 23540 of data make 23565.
    ASSERT_EQ(block.size(), 23565u);
    EXPECT_EQ(block, Block(4, Utf16Le(u"beer.swf"), 8, movie));

    TmvFlashStream* copy = AddItem(list);
    ReadBlock(*copy, block);
    EXPECT_EQ(copy->FName, u"beer.swf");
    EXPECT_EQ(copy->GetFlashStore(), u"beer.swf");
    EXPECT_EQ(DataOf(*copy), movie);
    // The block sets the name directly: the entry's name comes from FlashStore alone.
    EXPECT_EQ(RegistryNames(), (std::vector<AnsiString>{"beer.swf", "(empty)"}));
}

// Tag 2 carries an ANSI name counted in bytes, tag 4 a wide name counted in 16-bit units. An
// unknown tag is passed over without an error, but a block that ends early raises EReadError. In
// both cases the item keeps its old name and stays without data, so a bad block leaves nothing
// half read.
TEST_F(FlashListTest, ReadingBlocks) {
    const Bytes data{0x46, 0x57, 0x53, 0x09};
    struct Case {
        const char* what;
        Bytes block;
        bool fails;
        WideString name; // expected FName afterwards
        Bytes data;
    };
    const std::vector<Case> cases = {
        {"ansi name (code page 1252)", Block(2, {'c', 'a', 'f', 0xE9}, 4, data), false, u"caf\u00E9", data},
        {"wide name", Block(4, Utf16Le(u"\u00E9t\u00E9.swf"), 7, data), false, u"\u00E9t\u00E9.swf", data},
        {"wide name, no data", Block(4, Utf16Le(u"x"), 1, {}), false, u"x", {}},
        {"unknown tag", Block(3, Utf16Le(u"x.swf"), 5, data), false, u"(empty)", {}},
        {"tag only", {4}, true, u"(empty)", {}},
        {"name cut short", Bytes{4, 8, 0, 0, 0, 'b', 0, 'e', 0}, true, u"(empty)", {}},
        {"data cut short",
         [&] {
             Bytes b = Block(4, Utf16Le(u"a"), 1, data);
             // The size field still promises four data bytes, but three are left.
             b.pop_back();
             return b;
         }(),
         true,
         u"(empty)",
         {}},
        {"huge name count", Bytes{2, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}, true, u"(empty)", {}},
        {"huge data size",
         [] {
             Bytes b{4, 0, 0, 0, 0};
             // The name is empty, then a size of nearly 4 GB is claimed with no bytes behind it.
             // The reader must fail with EReadError like for other short blocks.
             Append32(b, 0xFFFFFFF0u);
             return b;
         }(),
         true,
         u"(empty)",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TmvFlashList list(nullptr);
        TmvFlashStream* item = AddItem(list);
        if (c.fails)
            EXPECT_THROW(ReadBlock(*item, c.block), EReadError);
        else
            EXPECT_NO_THROW(ReadBlock(*item, c.block));
        EXPECT_EQ(item->FName, c.name);
        EXPECT_EQ(DataOf(*item), c.data);
    }
}

TEST_F(FlashListTest, FormDataRoundTripOfAListWithTwoItems) {
    const Bytes movie = Movie(1000);
    TMemoryStream form;
    {
        // The inner scope destroys the written list before reading starts. The names found in the
        // registry later can then come only from the list that was read.
        TmvFlashList list(nullptr);
        list.SetName("mvFlashList1");
        Fill(*AddItem(list, u"Beer.swf"), movie);
        AddItem(list, u"lost.swf"); // no bytes: the name is not kept
        form.WriteComponent(&list);
    }
    ASSERT_EQ(FlashStreamRegistry, nullptr);

    form.SetPosition(0);
    // Read without an owner, so the pointer here has to free the component, and its items with it.
    std::unique_ptr<TComponent> read(form.ReadComponent(nullptr));
    auto* list = dynamic_cast<TmvFlashList*>(read.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetName(), "mvFlashList1");
    ASSERT_EQ(list->GetFlashs()->Count(), 2);
    auto* first = static_cast<TmvFlashStream*>(list->GetFlashs()->GetItem(0));
    auto* second = static_cast<TmvFlashStream*>(list->GetFlashs()->GetItem(1));
    EXPECT_EQ(first->GetFlashStore(), u"Beer.swf");
    EXPECT_EQ(DataOf(*first), movie);
    EXPECT_EQ(second->GetFlashStore(), u"(empty)");
    EXPECT_EQ(second->FData->GetSize(), 0);
    EXPECT_EQ(RegistryNames(), (std::vector<AnsiString>{"Beer.swf", "(empty)"}));
    EXPECT_EQ(list->GetFlashs()->GetOwner(), list);

    // A driver resolving the movie name gets a copy of the bytes; the item keeps its own.
    std::unique_ptr<TMemoryStream> copy = ReadRegisteredFlashStream("BEER.SWF");
    ASSERT_NE(copy, nullptr);
    // The copy stands at its start, ready to be read from the first byte.
    EXPECT_EQ(copy->GetPosition(), 0);
    ASSERT_EQ(copy->GetSize(), static_cast<int64_t>(movie.size()));
    // Emptying the copy and finding the item's bytes unchanged proves that the two share no
    // memory.
    copy->SetSize(0);
    EXPECT_EQ(DataOf(*first), movie);
    EXPECT_EQ(ReadRegisteredFlashStream("other.swf"), nullptr);
}

TEST_F(FlashListTest, TextFormKeepsTheMovieAsBinaryData) {
    const Bytes movie = Movie(300);
    std::string text;
    {
        TmvFlashList list(nullptr);
        list.SetName("mvFlashList1");
        Fill(*AddItem(list, u"beer.swf"), movie);
        text = FormTextOf(&list);
    }
    EXPECT_NE(text.find("object mvFlashList1: TmvFlashList"), std::string::npos) << text;
    EXPECT_NE(text.find("FlashStore = 'beer.swf'"), std::string::npos) << text;
    EXPECT_NE(text.find("FlashStream = {"), std::string::npos) << text;

    std::unique_ptr<TComponent> read(ReadFormText(text, nullptr));
    // The cast to a reference throws if the text produced another class, so the test fails there
    // instead of using a wrong pointer.
    auto* item = static_cast<TmvFlashStream*>(dynamic_cast<TmvFlashList&>(*read).GetFlashs()->GetItem(0));
    EXPECT_EQ(item->GetFlashStore(), u"beer.swf");
    EXPECT_EQ(DataOf(*item), movie);
}

// Both lists share one registry, ordered by creation across them: a, b, c. Renaming in the order
// b, c, a must not move an entry.
TEST_F(FlashListTest, RegistryKeepsOrderAndRenamesInPlace) {
    TmvFlashList one(nullptr), two(nullptr);
    TmvFlashStream* a = AddItem(one);
    TmvFlashStream* b = AddItem(two);
    TmvFlashStream* c = AddItem(one);
    EXPECT_EQ(RegistryNames(), (std::vector<AnsiString>{"(empty)", "(empty)", "(empty)"}));

    b->SetFlashStore(u"b.swf");
    c->SetFlashStore(u"c.swf");
    a->SetFlashStore(u"\u00E0.swf"); // held as the code page's ANSI text
    EXPECT_EQ(RegistryNames(), (std::vector<AnsiString>{"\xE0.swf", "b.swf", "c.swf"}));

    // The same value again changes nothing, even when the entry's name was changed behind the item.
    (*FlashStreamRegistry)[1].Name = "elsewhere";
    // Setting an equal name returns without touching the registry, which is why the altered entry
    // below keeps its text.
    b->SetFlashStore(u"b.swf");
    EXPECT_EQ((*FlashStreamRegistry)[1].Name, "elsewhere");

    // Deleting an item directly, without its collection's Delete, must also remove its registry
    // entry; the others keep their order.
    delete b;
    EXPECT_EQ(RegistryNames(), (std::vector<AnsiString>{"\xE0.swf", "c.swf"}));
    EXPECT_EQ(FindFlashStream("C.Swf"), c);
    // Case is ignored beyond ASCII too: in code page 1252 the bytes C0 and E0 are the capital and
    // small form of the same accented letter.
    EXPECT_EQ(FindFlashStream("\xC0.SWF"), a);
}

TEST_F(FlashListTest, NamesDifferingOnlyInCaseFindTheFirstCreated) {
    TmvFlashList list(nullptr);
    TmvFlashStream* first = AddItem(list, u"Beer.swf");
    AddItem(list, u"BEER.SWF");
    EXPECT_EQ(FindFlashStream("beer.Swf"), first);
    // Renaming keeps the entry's place, so the first still wins.
    first->SetFlashStore(u"beer.swf");
    EXPECT_EQ(FindFlashStream("bEEr.swf"), first);
}

TEST_F(FlashListTest, LastItemFreesTheRegistryAndTheNextCreatesOne) {
    TmvFlashList list(nullptr);
    AddItem(list);
    AddItem(list);
    list.GetFlashs()->Delete(0);
    EXPECT_NE(FlashStreamRegistry, nullptr);
    // Index 0 again, because the second item moved down when the first was deleted. This was the
    // last one, so the registry itself goes.
    list.GetFlashs()->Delete(0);
    EXPECT_EQ(FlashStreamRegistry, nullptr);
    // A lookup without a registry answers null and does not create one.
    EXPECT_EQ(FindFlashStream("(empty)"), nullptr);

    TmvFlashStream* next = AddItem(list);
    ASSERT_NE(FlashStreamRegistry, nullptr);
    EXPECT_EQ(FindFlashStream("(EMPTY)"), next);
    list.GetFlashs()->Clear();
}

// Assigning from another movie item is accepted but leaves name and data as they were, so code
// that needs a copy cannot use Assign. A source of another type, here the list, raises
// EConvertError.
TEST_F(FlashListTest, AssignFromAnotherItemCopiesNothingOtherSourcesFail) {
    TmvFlashList list(nullptr);
    TmvFlashStream* source = AddItem(list, u"a.swf");
    Fill(*source, {1, 2, 3});
    TmvFlashStream* dest = AddItem(list, u"b.swf");
    EXPECT_NO_THROW(dest->Assign(source));
    EXPECT_EQ(dest->FName, u"b.swf");
    EXPECT_EQ(dest->FData->GetSize(), 0);
    EXPECT_THROW(dest->Assign(&list), EConvertError);
}

} // namespace

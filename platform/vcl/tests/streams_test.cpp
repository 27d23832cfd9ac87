#include "support/scratch_folder.h"
#include "vcl/streams.h"
#include "win/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

std::string TempDir() {
    return ScratchFolder().string();
}

TEST(MemoryStreamTest, ReadWriteSeekAndSize) {
    TMemoryStream s;
    s.WriteBuffer("hello world", 11);
    EXPECT_EQ(s.GetSize(), 11);
    EXPECT_EQ(s.GetPosition(), 11);
    s.Seek(-5, soEnd);
    char buf[8] = {};
    EXPECT_EQ(s.Read(buf, 8), 5); // a read past the end returns what is there
    EXPECT_EQ(std::string(buf, 5), "world");
    EXPECT_EQ(s.Read(buf, 8), 0);
    s.SetPosition(20); // writing past the end grows the stream with zeros
    s.WriteBuffer("!", 1);
    EXPECT_EQ(s.GetSize(), 21);
    EXPECT_EQ(static_cast<const char*>(s.Memory())[15], '\0');
    s.SetSize(5);
    EXPECT_EQ(s.GetPosition(), 5);
    s.SetPosition(0);
    EXPECT_EQ(s.Read(buf, 8), 5);
}

TEST(MemoryStreamTest, ShortReadBufferRaisesTheReadError) {
    TMemoryStream s;
    s.WriteBuffer("abc", 3);
    s.SetPosition(1);
    char buf[4];
    try {
        s.ReadBuffer(buf, 4);
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Stream read error");
    }
}

TEST(MemoryStreamTest, CopyFromWithZeroCopiesTheWholeSource) {
    TMemoryStream src, dst;
    std::string data(200000, 'x');
    data[123456] = 'y';
    src.WriteBuffer(data.data(), static_cast<int32_t>(data.size()));
    EXPECT_EQ(dst.CopyFrom(src, 0), 200000);
    EXPECT_EQ(std::string(static_cast<const char*>(dst.Memory()), 200000), data);
    src.SetPosition(10);
    TMemoryStream part;
    EXPECT_EQ(part.CopyFrom(src, 5), 5);
    EXPECT_THROW(part.CopyFrom(src, 1000000), EReadError);
}

TEST(FileStreamTest, CreateWriteAndReopenInEachMode) {
    std::string name = TempDir() + "/modes.bin";
    {
        TFileStream f(name, fmCreate);
        f.WriteBuffer("0123456789", 10);
    }
    {
        TFileStream f(name, fmOpenRead | fmShareDenyNone);
        EXPECT_EQ(f.GetSize(), 10);
        char c;
        f.Seek(3, soBeginning);
        f.ReadBuffer(&c, 1);
        EXPECT_EQ(c, '3');
        EXPECT_EQ(f.Write("x", 1), 0); // opened for reading only
    }
    {
        TFileStream f(name, fmOpenReadWrite | fmShareExclusive);
        f.Seek(0, soEnd);
        f.WriteBuffer("AB", 2);
        f.SetSize(11);
    }
    {
        TFileStream f(name, fmOpenWrite);
        f.WriteBuffer("Z", 1);
    }
    {
        TFileStream f(name, 0xFF00); // the later platforms' value of fmCreate truncates too
        EXPECT_EQ(f.GetSize(), 0);
    }
    TMemoryStream m;
    std::ofstream(name) << "Z123456789A";
    m.LoadFromFile(name);
    EXPECT_EQ(std::string(static_cast<const char*>(m.Memory()), 11), "Z123456789A");
}

TEST(FileStreamTest, NamesFollowThePlatformsPathRules) {
    std::string root = TempDir() + "/drive_c";
    std::filesystem::create_directories(root + "/Movies");
    MvSetDriveRoot('c', root);
    {
        TFileStream f("C:\\Movies\\clip.flv", fmCreate);
        f.WriteBuffer("FLV", 3);
    }
    EXPECT_TRUE(std::filesystem::exists(root + "/Movies/clip.flv"));
    TFileStream again("c:/MOVIES/Clip.FLV", fmOpenRead); // either slash, any letter case
    EXPECT_EQ(again.GetSize(), 3);
    MvSetDriveRoot('c', "");
}

TEST(FileStreamTest, MissingFileRaisesTheOpenErrorWithTheSystemMessage) {
    std::string name = TempDir() + "/no/such/file.swf";
    try {
        TFileStream f(name, fmOpenRead);
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file \"" + name + "\". No such file or directory");
    }
    EXPECT_THROW(TFileStream(TempDir(), fmOpenRead), EFOpenError); // a folder is not a file
    EXPECT_THROW(TFileStream(name, fmCreate), EFCreateError);
}

} // namespace

#include "test_components.h"
#include "win/resources.h"

namespace {

TEST(ResourceStreamTest, ReadsAFormCompiledAtBuildTime) {
    RegisterTestClasses();
    TResourceStream res(nullptr, "ttestform", RT_RCDATA); // resource names ignore case
    TTestComp root(nullptr);
    res.ReadComponent(&root);
    EXPECT_EQ(root.GetName(), "TestForm");
    EXPECT_EQ(root.GetNumber(), 42);
    EXPECT_EQ(root.GetText(), "from a resource");
    ASSERT_NE(root.FindComponent("Inner"), nullptr);
    EXPECT_EQ(static_cast<TTestComp*>(root.FindComponent("Inner"))->GetFruit(), frBanana);
    EXPECT_EQ(res.Write("x", 1), 0); // resources are read-only
}

TEST(ResourceStreamTest, MissingResourceRaisesResNotFound) {
    try {
        TResourceStream res(nullptr, "NOSUCHFORM", RT_RCDATA);
        FAIL();
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.Message(), "Resource NOSUCHFORM not found");
    }
}

} // namespace

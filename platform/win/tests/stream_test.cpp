#include "win/comptr.h"
#include "win/objidl.h"

#include <gtest/gtest.h>

#include <string>

namespace {
LARGE_INTEGER offset(LONGLONG v) {
    LARGE_INTEGER li;
    li.QuadPart = v;
    return li;
}

ULARGE_INTEGER size(ULONGLONG v) {
    ULARGE_INTEGER li;
    li.QuadPart = v;
    return li;
}

MvComPtr<IStream> new_stream(const std::string& content) {
    MvComPtr<IStream> stream;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
    ULONG written = 0;
    EXPECT_EQ(stream->Write(content.data(), static_cast<ULONG>(content.size()), &written), S_OK);
    EXPECT_EQ(written, content.size());
    return stream;
}

std::string read_all(IStream* stream, ULONG max = 1000) {
    std::string out(max, '\0');
    ULONG read = 0;
    EXPECT_EQ(stream->Read(out.data(), max, &read), S_OK);
    out.resize(read);
    return out;
}
} // namespace

TEST(MemoryStream, ReadsAtTheEndSucceedWithFewerBytes) {
    auto stream = new_stream("abcdef");
    ULARGE_INTEGER pos;
    ASSERT_EQ(stream->Seek(offset(-2), STREAM_SEEK_END, &pos), S_OK);
    EXPECT_EQ(pos.QuadPart, 4u);
    char buffer[8];
    ULONG read = 99;
    EXPECT_EQ(stream->Read(buffer, 8, &read), S_OK);
    EXPECT_EQ(read, 2u);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_EQ(stream->Read(buffer, 8, &read), S_OK);
    EXPECT_EQ(read, 0u);
}

TEST(MemoryStream, SeekOriginsGapsAndSize) {
    auto stream = new_stream("abc");
    ULARGE_INTEGER pos;
    EXPECT_EQ(stream->Seek(offset(-1), STREAM_SEEK_SET, &pos), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->Seek(offset(0), 7, &pos), STG_E_INVALIDFUNCTION);
    // Past the end is allowed; a write there fills the gap with zeros.
    ASSERT_EQ(stream->Seek(offset(2), STREAM_SEEK_CUR, &pos), S_OK);
    EXPECT_EQ(pos.QuadPart, 5u);
    stream->Write("z", 1, nullptr);
    STATSTG stat;
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.type, STGTY_STREAM);
    EXPECT_EQ(stat.cbSize.QuadPart, 6u);
    stream->Seek(offset(0), STREAM_SEEK_SET, nullptr);
    EXPECT_EQ(read_all(stream.get()), std::string("abc\0\0z", 6));

    ASSERT_EQ(stream->SetSize(size(2)), S_OK);
    stream->Seek(offset(0), STREAM_SEEK_SET, nullptr);
    EXPECT_EQ(read_all(stream.get()), "ab");
    EXPECT_EQ(stream->LockRegion(size(0), size(1), 0), STG_E_INVALIDFUNCTION);
}

TEST(MemoryStream, ClonesShareBytesButNotPosition) {
    auto stream = new_stream("hello");
    MvComPtr<IStream> clone;
    ASSERT_EQ(stream->Clone(clone.put()), S_OK);
    EXPECT_EQ(read_all(clone.get()), ""); // the clone starts where the original stood: the end
    clone->Seek(offset(0), STREAM_SEEK_SET, nullptr);
    stream->Seek(offset(0), STREAM_SEEK_SET, nullptr);
    stream->Write("J", 1, nullptr);
    EXPECT_EQ(read_all(clone.get()), "Jello");
    EXPECT_EQ(read_all(stream.get()), "ello");
}

TEST(MemoryStream, CopyToMovesFromTheCurrentPosition) {
    auto source = new_stream("0123456789");
    source->Seek(offset(3), STREAM_SEEK_SET, nullptr);
    auto target = new_stream("");
    ULARGE_INTEGER read, written;
    ASSERT_EQ(source->CopyTo(target.get(), size(4), &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, 4u);
    EXPECT_EQ(written.QuadPart, 4u);
    EXPECT_EQ(read_all(source.get()), "789");
    target->Seek(offset(0), STREAM_SEEK_SET, nullptr);
    EXPECT_EQ(read_all(target.get()), "3456");

    MvComPtr<ISequentialStream> sequential = source.as<ISequentialStream>();
    EXPECT_TRUE(sequential);
}

TEST(MemoryStream, SharedMemoryStreamStartsWithItsBytesAndMediumReleasesIt) {
    const BYTE init[] = {'x', 'y'};
    STGMEDIUM medium{};
    medium.tymed = TYMED_ISTREAM;
    medium.pstm = SHCreateMemStream(init, 2);
    ASSERT_NE(medium.pstm, nullptr);
    EXPECT_EQ(read_all(medium.pstm), "xy");
    ReleaseStgMedium(&medium); // LeakSanitizer notices a stream left behind
    EXPECT_EQ(medium.pstm, nullptr);
    EXPECT_EQ(medium.tymed, TYMED_NULL);
}

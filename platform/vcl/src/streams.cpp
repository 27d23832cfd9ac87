/*
 * Implements the streams over growable memory, fixed memory and files, together with the helpers
 * they share. Each concrete stream supplies Read, Write and Seek; the base class builds sizing,
 * exact-length transfers, copying and component storage on top of them. Read and Write report
 * trouble by returning a smaller count, and ReadBuffer and WriteBuffer turn that into exceptions.
 * The two memory streams share SeekTarget and CopyOut, so their positions behave alike.
 */
#include "vcl/streams.h"

#include "vcl/filer.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

MV_CLASS_IMPL(TStream, TObject)
MV_CLASS_IMPL(TMemoryStream, TStream)
MV_CLASS_IMPL(TCustomMemoryStream, TStream)
MV_CLASS_IMPL(TFileStream, TStream)

// ---- TStream ----

int64_t TStream::GetSize() {
    // The size is found by seeking to the end, so the old position is noted first and restored
    // afterwards. A stream used with this version must support seeking.
    int64_t pos = Seek(0, soCurrent);
    int64_t size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

// Makes one Read call and treats a short result as an error, so use it where exactly Count bytes
// must be there. A count of zero succeeds without touching the stream.
void TStream::ReadBuffer(void* Buffer, int32_t Count) {
    if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError(vclmsg::ReadError);
}

void TStream::WriteBuffer(const void* Buffer, int32_t Count) {
    if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError(vclmsg::WriteError);
}

int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
    // Zero means the whole source from its beginning; another count copies from the source's
    // current position. The return value is the resolved count, not zero.
    if (Count == 0) {
        Source.SetPosition(0);
        Count = Source.GetSize();
    }
    constexpr int32_t kChunk = 64 * 1024;
    // The buffer holds at least one byte, even for an empty source, and at most 64 KB. A count of
    // 150000 is copied as 65536, 65536 and 18928 bytes.
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(Count, 1), kChunk)));
    int64_t left = Count;
    while (left > 0) {
        auto n = static_cast<int32_t>(std::min<int64_t>(left, kChunk));
        Source.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        left -= n;
    }
    return Count;
}

TComponent* TStream::ReadComponent(TComponent* Instance) {
    TReader reader(*this);
    return reader.ReadRootComponent(Instance);
}

void TStream::WriteComponent(TComponent* Instance) {
    TWriter writer(*this);
    writer.WriteRootComponent(Instance);
}

namespace {
// Computes the new position without clamping it: with size 10, soEnd and -4 give 6, while
// soBeginning and 15 give 15. Positions outside the data are dealt with by the reads and writes
// that follow.
int64_t SeekTarget(int64_t offset, TSeekOrigin origin, int64_t pos, int64_t size) {
    switch (origin) {
    case soBeginning:
        return offset;
    case soCurrent:
        return pos + offset;
    case soEnd:
        return size + offset;
    }
    return pos;
}

// Copies what is left, up to count, and advances pos. With size 10, pos 7 and count 8 it copies 3
// bytes and leaves pos at 10; the next call returns 0.
int32_t CopyOut(const uint8_t* data, int64_t size, int64_t& pos, void* buffer, int32_t count) {
    if (count <= 0 || pos < 0 || pos >= size) return 0;
    auto n = static_cast<int32_t>(std::min<int64_t>(count, size - pos));
    std::memcpy(buffer, data + pos, static_cast<size_t>(n));
    pos += n;
    return n;
}
} // namespace

// ---- TMemoryStream ----

int32_t TMemoryStream::Read(void* Buffer, int32_t Count) {
    return CopyOut(FData.data(), GetSize(), FPosition, Buffer, Count);
}

int32_t TMemoryStream::Write(const void* Buffer, int32_t Count) {
    if (Count <= 0 || FPosition < 0) return 0;
    int64_t end = FPosition + Count;
    // Writing past the end grows the data, and resize fills a gap with zeros. With 4 bytes held
    // and the position at 6, writing 2 bytes gives size 8 with bytes 4 and 5 zero.
    if (end > GetSize()) FData.resize(static_cast<size_t>(end));
    std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
    FPosition = end;
    return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    FPosition = SeekTarget(Offset, Origin, FPosition, GetSize());
    return FPosition;
}

void TMemoryStream::SetSize(int64_t NewSize) {
    // The limit keeps sizes within the int32_t counts that Read and Write take; LoadFromStream
    // relies on it before narrowing its size.
    if (NewSize < 0 || NewSize > INT32_MAX) throw EStreamError("Out of memory while expanding memory stream");
    FData.resize(static_cast<size_t>(NewSize));
    if (FPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::Clear() {
    FData.clear();
    // clear alone keeps the capacity, so this asks for the memory to be given back as well.
    FData.shrink_to_fit();
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& Stream) {
    Stream.SetPosition(0);
    int64_t size = Stream.GetSize();
    SetSize(size);
    if (size) Stream.ReadBuffer(FData.data(), static_cast<int32_t>(size));
    FPosition = 0;
}

void TMemoryStream::SaveToStream(TStream& Stream) {
    // Writes the whole contents whatever FPosition is, starting at the target's current position,
    // and leaves FPosition alone.
    if (!FData.empty()) Stream.WriteBuffer(FData.data(), static_cast<int32_t>(FData.size()));
}

void TMemoryStream::LoadFromFile(const AnsiString& FileName) {
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TMemoryStream::SaveToFile(const AnsiString& FileName) {
    TFileStream file(FileName, fmCreate);
    SaveToStream(file);
}

// ---- TCustomMemoryStream ----

int32_t TCustomMemoryStream::Read(void* Buffer, int32_t Count) {
    return CopyOut(FMemory, FSize, FPosition, Buffer, Count);
}

int32_t TCustomMemoryStream::Write(const void*, int32_t) {
    // The memory is read-only through this class. Zero bytes written makes WriteBuffer throw
    // EWriteError for a nonzero count.
    return 0;
}

int64_t TCustomMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    FPosition = SeekTarget(Offset, Origin, FPosition, FSize);
    return FPosition;
}

// ---- TFileStream ----

TFileStream::TFileStream(const AnsiString& FileName, uint16_t Mode) : FFileName(FileName) {
    std::string host = HostFileName(FileName);
    // Creation is recognised by a high byte of all ones and is decided before the low access bits
    // are looked at.
    bool create = (Mode & 0xFF00) == 0xFF00;
    int flags = O_RDONLY;
    if (create)
        flags = O_RDWR | O_CREAT | O_TRUNC;
    else if ((Mode & 3) == fmOpenWrite)
        flags = O_WRONLY;
    else if ((Mode & 3) == fmOpenReadWrite)
        flags = O_RDWR;
    FHandle = ::open(host.c_str(), flags | O_CLOEXEC, 0644);
    if (FHandle < 0) {
        // The reason is copied at once, because later calls may change errno or reuse the text
        // buffer of strerror.
        std::string reason = std::strerror(errno);
        if (create) throw EFCreateError(FmtMessage("Cannot create file \"%s\". %s", {FileName, reason}));
        throw EFOpenError(FmtMessage("Cannot open file \"%s\". %s", {FileName, reason}));
    }
    struct stat st {};
    // Opening a directory read-only succeeds on POSIX systems, so it has to be refused here. The
    // handle is closed by hand because the destructor does not run when a constructor throws.
    if (::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(FHandle);
        FHandle = -1;
        throw EFOpenError(FmtMessage("Cannot open file \"%s\". %s", {FileName, std::strerror(EISDIR)}));
    }
}

TFileStream::~TFileStream() {
    if (FHandle >= 0) ::close(FHandle);
}

int32_t TFileStream::Read(void* Buffer, int32_t Count) {
    if (Count <= 0) return 0;
    ssize_t n = ::read(FHandle, Buffer, static_cast<size_t>(Count));
    // A failed read returns 0, the same as end of file; callers that need to notice should use
    // ReadBuffer.
    return n < 0 ? 0 : static_cast<int32_t>(n);
}

int32_t TFileStream::Write(const void* Buffer, int32_t Count) {
    if (Count <= 0) return 0;
    ssize_t n = ::write(FHandle, Buffer, static_cast<size_t>(Count));
    return n < 0 ? 0 : static_cast<int32_t>(n);
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
    off_t r = ::lseek(FHandle, static_cast<off_t>(Offset), whence);
    return r < 0 ? -1 : static_cast<int64_t>(r);
}

void TFileStream::SetSize(int64_t NewSize) {
    int64_t pos = GetPosition();
    if (::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0) throw EStreamError(std::strerror(errno));
    // ftruncate leaves the file offset where it was, so a position beyond the new end is pulled
    // back to it.
    if (pos > NewSize) Seek(NewSize, soBeginning);
}

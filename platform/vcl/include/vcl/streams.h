// The stream family: TStream and its memory, file and resource streams.
#pragma once

#include "vcl/persistent.h"
#include "win/types.h"

#include <cstdint>
#include <vector>

class TComponent;

enum TSeekOrigin { soBeginning, soCurrent, soEnd };
// The platform's classic seek origins (same values).
constexpr uint16_t soFromBeginning = 0;
constexpr uint16_t soFromCurrent = 1;
constexpr uint16_t soFromEnd = 2;

class TStream : public TObject {
    MV_CLASS(TStream, TObject)
    // Reads or writes up to Count bytes; returns how many moved.
    virtual int32_t Read(void* Buffer, int32_t Count) = 0;
    virtual int32_t Write(const void* Buffer, int32_t Count) = 0;
    virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

    int64_t GetPosition() { return Seek(0, soCurrent); }
    void SetPosition(int64_t Pos) { Seek(Pos, soBeginning); }
    virtual int64_t GetSize();
    virtual void SetSize(int64_t NewSize) {}

    // Exactly Count bytes, or EReadError / EWriteError.
    void ReadBuffer(void* Buffer, int32_t Count);
    void WriteBuffer(const void* Buffer, int32_t Count);
    // Copies Count bytes from Source's position; Count 0 copies all of Source from its start.
    int64_t CopyFrom(TStream& Source, int64_t Count);

    // Form data of a component (see TReader / TWriter).
    TComponent* ReadComponent(TComponent* Instance);
    void WriteComponent(TComponent* Instance);
};

// Memory stream: a growable block of bytes.
class TMemoryStream : public TStream {
    MV_CLASS(TMemoryStream, TStream)
    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Write(const void* Buffer, int32_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t GetSize() override { return static_cast<int64_t>(FData.size()); }
    void SetSize(int64_t NewSize) override;
    void Clear();
    void* Memory() { return FData.data(); }
    const void* Memory() const { return FData.data(); }
    void LoadFromStream(TStream& Stream);
    void SaveToStream(TStream& Stream);
    void LoadFromFile(const AnsiString& FileName);
    void SaveToFile(const AnsiString& FileName);

  private:
    std::vector<uint8_t> FData;
    int64_t FPosition = 0;
};

// A read-only stream over bytes owned by someone else (resources).
class TCustomMemoryStream : public TStream {
    MV_CLASS(TCustomMemoryStream, TStream)
    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Write(const void* Buffer, int32_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t GetSize() override { return FSize; }
    const void* Memory() const { return FMemory; }

  protected:
    void SetPointer(const void* Ptr, int64_t Size) {
        FMemory = static_cast<const uint8_t*>(Ptr);
        FSize = Size;
    }

  private:
    const uint8_t* FMemory = nullptr;
    int64_t FSize = 0;
    int64_t FPosition = 0;
};

// File open modes and sharing flags. fmCreate is the older platform's 0xFFFF; the later 0xFF00 is
// accepted as well (any mode with all of its high byte set creates).
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
constexpr uint16_t fmShareCompat = 0x0000;
constexpr uint16_t fmShareExclusive = 0x0010;
constexpr uint16_t fmShareDenyWrite = 0x0020;
constexpr uint16_t fmShareDenyRead = 0x0030;
constexpr uint16_t fmShareDenyNone = 0x0040;
constexpr uint16_t fmCreate = 0xFFFF;

// A file on disk. Names use the platform's path rules (drive letters, either slash); sharing flags are
// accepted and not enforced (the host has no mandatory locks).
class TFileStream : public TStream {
    MV_CLASS(TFileStream, TStream)
    TFileStream(const AnsiString& FileName, uint16_t Mode);
    ~TFileStream() override;
    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Write(const void* Buffer, int32_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    void SetSize(int64_t NewSize) override;
    const AnsiString& FileName() const { return FFileName; }

  private:
    AnsiString FFileName;
    int FHandle = -1;
};

// An RCDATA (or other typed) resource of a module, read in place.
class TResourceStream : public TCustomMemoryStream {
    MV_CLASS(TResourceStream, TCustomMemoryStream)
    TResourceStream(HINSTANCE Instance, const AnsiString& ResName, const WCHAR* ResType);
};

// Where the host path of a platform file name comes from (the path translation of the OS stand-in).
std::string HostFileName(const AnsiString& FileName);

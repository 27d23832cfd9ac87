// Where streams meet the OS stand-in: file-name translation and module resources.
#include "vcl/streams.h"
#include "win/paths.h"
#include "win/resources.h"
#include "win/strings.h"

MV_CLASS_IMPL(TResourceStream, TCustomMemoryStream)

std::string HostFileName(const AnsiString& FileName) {
    return MvToHostPath(MvAnsiToWide(FileName));
}

TResourceStream::TResourceStream(HINSTANCE Instance, const AnsiString& ResName, const WCHAR* ResType) {
    std::u16string name = MvAnsiToWide(ResName);
    HRSRC info = FindResourceW(Instance, name.c_str(), ResType);
    // A resource that is not found and one that fails to load both leave data null, so either case
    // ends in EResNotFound. LockResource and SizeofResource run after that check, once info and
    // data are known to be valid.
    HGLOBAL data = info ? LoadResource(Instance, info) : nullptr;
    if (!data) throw EResNotFound(FmtMessage("Resource %s not found", {ResName}));
    SetPointer(LockResource(data), SizeofResource(Instance, info));
}

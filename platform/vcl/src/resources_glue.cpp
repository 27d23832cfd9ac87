// Where streams meet the OS stand-in: file-name translation and module resources.
#include "vcl/streams.h"

std::string HostFileName(const AnsiString& FileName) { return FileName; }

TResourceStream::TResourceStream(HINSTANCE Instance, const AnsiString& ResName, const WCHAR* ResType) {
    throw EResNotFound(FmtMessage("Resource %s not found", {ResName}));
}

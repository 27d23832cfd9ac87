// Loading urlmon at run time, for the clients that reach URLOpenPullStreamW through GetProcAddress.
#include "win/modules.h"
#include "win/urlmon.h"

void MvLoadUrlMon(HMODULE& Module, MvURLOpenPullStreamWProc& OpenPullStream) {
    Module = LoadLibraryA("urlmon.dll");
    OpenPullStream = Module ? MvGetProc<MvURLOpenPullStreamWProc>(Module, "URLOpenPullStreamW") : nullptr;
}

void MvFreeUrlMon(HMODULE& Module, MvURLOpenPullStreamWProc& OpenPullStream) {
    OpenPullStream = nullptr;
    if (Module) FreeLibrary(Module);
    Module = nullptr;
}

// mvregsvr [-u] [-s] MODULE
//
// Loads MODULE and calls its DllRegisterServer (or, with -u, DllUnregisterServer). Prints one line
// with the result unless -s is given; the exit code is 0 on success and non-zero otherwise.
#include "win/errors.h"
#include "win/modules.h"
#include "win/strings.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

enum Exit { ok = 0, failed_call = 1, usage_error = 2, load_error = 3, missing_export = 4 };

void print_usage(std::FILE* out) {
    std::fputs("usage: mvregsvr [-u] [-s] MODULE\n"
               "  Registers the in-process COM server MODULE (calls its DllRegisterServer).\n"
               "  -u      unregister instead (DllUnregisterServer)\n"
               "  -s      silent: print nothing on success or failure\n"
               "  --help  show this text\n",
               out);
}

std::string hex(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", unsigned(hr));
    return text;
}

} // namespace

int main(int argc, char** argv) {
    bool unregister = false;
    bool silent = false;
    const char* module_name = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            print_usage(stdout);
            return ok;
        }
        if (std::strcmp(arg, "-u") == 0 || std::strcmp(arg, "/u") == 0) {
            unregister = true;
        } else if (std::strcmp(arg, "-s") == 0 || std::strcmp(arg, "/s") == 0) {
            silent = true;
        } else if (arg[0] == '-' && arg[1] != '\0') {
            std::fprintf(stderr, "mvregsvr: unknown option %s\n", arg);
            print_usage(stderr);
            return usage_error;
        } else if (module_name) {
            std::fprintf(stderr, "mvregsvr: only one module at a time\n");
            return usage_error;
        } else {
            module_name = arg;
        }
    }
    if (!module_name) {
        print_usage(stderr);
        return usage_error;
    }
    auto report = [&](std::FILE* out, const std::string& line) {
        if (!silent) std::fprintf(out, "%s\n", line.c_str());
    };

    HMODULE module = LoadLibraryW(MvUtf8ToWide(module_name).c_str());
    if (!module) {
        report(stderr, std::string("mvregsvr: cannot load ") + module_name + " (error " +
                           std::to_string(GetLastError()) + ")");
        return load_error;
    }
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto call = MvGetProc<HRESULT (*)()>(module, entry);
    if (!call) {
        report(stderr, std::string("mvregsvr: ") + module_name + " does not export " + entry);
        FreeLibrary(module);
        return missing_export;
    }
    HRESULT hr = call();
    FreeLibrary(module);
    if (FAILED(hr)) {
        report(stderr, std::string("mvregsvr: ") + entry + " in " + module_name + " failed with " + hex(hr));
        return failed_call;
    }
    report(stdout, std::string(entry) + " in " + module_name + " succeeded.");
    return ok;
}

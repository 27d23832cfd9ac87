// formc: compiles a textual form description into binary form data (and back, with -d).
//   formc IN.txt OUT.bin      text to binary
//   formc -d IN.bin OUT.txt   binary to text
#include "vcl/formtext.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace mv::formc {

int run(int argc, char** argv) {
    bool decompile = argc == 4 && std::strcmp(argv[1], "-d") == 0;
    if (argc != 3 && !decompile) {
        std::fprintf(stderr, "usage: formc IN.txt OUT.bin | formc -d IN.bin OUT.txt\n");
        return 2;
    }
    const char* in_name = argv[argc - 2];
    const char* out_name = argv[argc - 1];
    try {
        TMemoryStream input, output;
        input.LoadFromFile(in_name);
        if (decompile)
            ObjectBinaryToText(input, output);
        else
            ObjectTextToBinary(input, output);
        output.SaveToFile(out_name);
    } catch (const Exception& e) {
        std::fprintf(stderr, "formc: %s: %s\n", in_name, AnsiToUtf8(e.Message()).c_str());
        std::remove(out_name); // never leave a half-written form behind for the build to embed
        return 1;
    }
    return 0;
}

} // namespace mv::formc

int main(int argc, char** argv) {
    return mv::formc::run(argc, argv);
}

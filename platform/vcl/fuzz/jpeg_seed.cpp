// Writes the JPEG fuzzer's seeds: a small JPEG file, and the same picture as a stored picture block. Made at
// build time so no binary files live in the tree.
#include "vcl/jpeg.h"
#include "vcl/picture.h"
#include "vcl/streams.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: jpeg_seed <output folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    TBitmap bitmap;
    bitmap.SetSize(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            bitmap.ScanLine(y)[x] = (x < 8 ? 0xFF2040u : 0x40C0FFu) + uint32_t(y * 4);
    TJPEGImage jpeg;
    jpeg.SetCompressionQuality(75);
    jpeg.Assign(&bitmap);
    TMemoryStream file;
    jpeg.SaveToStream(file);
    file.SaveToFile(dir + "/small.jpg");
    TPicture picture;
    picture.SetGraphic(&jpeg);
    TMemoryStream block;
    picture.WriteData(block);
    block.SaveToFile(dir + "/small_picture.bin");
    return 0;
}

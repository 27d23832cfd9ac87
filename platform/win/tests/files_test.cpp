/*
 * Tests the Win32 file calls on top of a host file system: path translation, handles, attributes,
 * folders, searches and the current folder. Each test works on a scratch folder mounted as drive
 * C:, and files placed there by host calls are looked up through the Windows-style ones, so the
 * two views are compared. Drive roots and the current folder belong to the whole process, which is
 * why the fixture resets them after a test. Many failures are checked in two steps, the return
 * value and then GetLastError, and the error has to be read before another call can change it.
 */
#include "support/scratch_folder.h"
#include "win/files.h"
#include "win/strings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits.h>
#include <unistd.h>

namespace {

// Each test gets a fresh folder as drive C:, and gets back the current folder and drive root after.
class Files : public ::testing::Test {
  protected:
    void SetUp() override {
        m_root = ScratchFolder().string();
        char cwd[PATH_MAX];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        m_cwd = cwd;
        MvSetDriveRoot('C', m_root);
    }
    void TearDown() override {
        // The current folder may lie inside the scratch folder by now, so go back to the saved
        // one; a later test would otherwise start there.
        EXPECT_EQ(::chdir(m_cwd.c_str()), 0);
        MvSetDriveRoot('C', "");
    }
    void make_file(const std::string& relative, const std::string& content = "") {
        std::string path = m_root + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << content;
    }
    std::string m_root, m_cwd;
};

// Makes a single read of at most 64 bytes and cuts the string to the number delivered. The file
// position moves on, so a second call continues where the first ended.
std::string read_all(HANDLE file) {
    std::string out(64, '\0');
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(file, out.data(), static_cast<DWORD>(out.size()), &read, nullptr));
    out.resize(read);
    return out;
}

} // namespace

TEST_F(Files, DriveLettersMapToTheRootAndNamesMatchWithoutRegardToCase) {
    make_file("Windows/system32/Macromed/Flash/NPSWF32.dll");
    const std::string actual = m_root + "/Windows/system32/Macromed/Flash/NPSWF32.dll";
    EXPECT_EQ(MvToHostPath(u"C:\\Windows\\system32\\Macromed\\Flash\\NPSWF32.dll"), actual);
    // Either slash, doubled slashes and another letter case lead to the same file, and the result
    // carries the spelling found on disk.
    EXPECT_EQ(MvToHostPath(u"c:/WINDOWS\\System32//macromed\\FLASH\\npswf32.DLL"), actual);
    // The part that exists is matched; the rest stays as written (a file about to be created).
    EXPECT_EQ(MvToHostPath(u"C:\\windows\\New Folder\\File.txt"), m_root + "/Windows/New Folder/File.txt");
    EXPECT_EQ(MvToHostPath(u"C:"), m_root);
    EXPECT_EQ(MvToHostPath(u"\\usr\\lib"), "/usr/lib"); // no drive: a host path
    EXPECT_EQ(MvToHostPath(u"relative\\name.swf"), "relative/name.swf");

    EXPECT_EQ(MvFromHostPath(actual), u"C:\\Windows\\system32\\Macromed\\Flash\\NPSWF32.dll");
    EXPECT_EQ(MvFromHostPath(m_root), u"C:\\");
    // The root has to match up to a slash: with a root of /tmp/a, the path /tmp/ax/sibling shares
    // the letters but lies in a different folder.
    EXPECT_EQ(MvFromHostPath(m_root + "x/sibling"), MvUtf8ToWide(m_root + "x/sibling")); // not inside
    EXPECT_EQ(MvFromHostPath("/usr/lib"), u"/usr/lib");
    EXPECT_EQ(MvFromHostPath("a/b"), u"a/b");
    EXPECT_EQ(GetFileAttributesW(u"C:\\WINDOWS\\SYSTEM32\\MACROMED\\FLASH\\NPSWF32.DLL"),
              FILE_ATTRIBUTE_ARCHIVE);

    // Without an override, C: is MV_DRIVE_ROOT; other letters sit beside the default C: folder.
    MvSetDriveRoot('C', "");
    ::setenv("MV_DRIVE_ROOT", "/srv/drive-c/", 1);
    // The trailing slash of the variable is dropped, and the drive letter is accepted in lower
    // case.
    EXPECT_EQ(MvGetDriveRoot('c'), "/srv/drive-c");
    ::unsetenv("MV_DRIVE_ROOT");
    std::string c = MvGetDriveRoot('C');
    // The default root of C: ends in its drive letter, so the root of D: is the same text with the
    // last character swapped.
    EXPECT_EQ(MvGetDriveRoot('D'), c.substr(0, c.size() - 1) + "d");
    EXPECT_EQ(MvGetDriveRoot('1'), "");
}

TEST_F(Files, HandlesReadWriteSeekAndReportTheirErrors) {
    HANDLE out = CreateFileW(u"C:\\data.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(out, "hello world", 11, &written, nullptr));
    EXPECT_EQ(written, 11u);
    EXPECT_FALSE(ReadFile(out, &written, 1, nullptr, nullptr)); // write-only
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(CloseHandle(out));
    EXPECT_FALSE(CloseHandle(out));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    HANDLE in =
        CreateFileW(u"C:\\DATA.BIN", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    DWORD high = 1;
    EXPECT_EQ(GetFileSize(in, &high), 11u);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(SetFilePointer(in, 6, nullptr, FILE_BEGIN), 6u);
    // Offset 6 in the 11 bytes of "hello world" is the w, so five bytes remain.
    EXPECT_EQ(read_all(in), "world");
    EXPECT_EQ(read_all(in), ""); // end of file: success, nothing read
    EXPECT_EQ(SetFilePointer(in, -5, nullptr, FILE_END), 6u);
    // The position is 6 after the seek to 11 - 5; going back 7 would give -1, which is refused.
    EXPECT_EQ(SetFilePointer(in, -7, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(SetFilePointer(in, 0, nullptr, FILE_CURRENT), 6u); // a failed seek does not move
    EXPECT_FALSE(WriteFile(in, "x", 1, &written, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(CloseHandle(in));

    HANDLE again =
        CreateFileW(u"C:\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    // OPEN_ALWAYS succeeds on an existing file and reports that through the last error, which is
    // how a caller tells opened from created.
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(again);

    struct Case {
        const char16_t* name;
        DWORD disposition;
        DWORD error;
    } cases[] = {
        {u"C:\\data.bin", CREATE_NEW, ERROR_FILE_EXISTS},
        {u"C:\\missing.bin", OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {u"C:\\no\\such\\folder.bin", CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
        {u"C:\\", OPEN_EXISTING, ERROR_ACCESS_DENIED}, // a folder
        {u"C:\\data.bin", 42, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        // Cleared first so that an error left over from the previous case cannot satisfy the
        // check.
        SetLastError(0);
        EXPECT_EQ(CreateFileW(c.name, GENERIC_READ, 0, nullptr, c.disposition, 0, nullptr),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error) << MvWideToUtf8(c.name);
    }
    EXPECT_FALSE(ReadFile(reinterpret_cast<HANDLE>(uintptr_t{0x9998}), &written, 1, &written, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(Files, AttributesFoldersAndDeletion) {
    make_file("file.txt", "x");
    EXPECT_EQ(GetFileAttributesW(u"C:\\file.txt"), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(GetFileAttributesA("C:\\"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW(u"C:\\nothing.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // Here the folder on the way is missing too, which gives a different error from a missing last
    // name.
    EXPECT_EQ(GetFileAttributesW(u"C:\\nowhere\\nothing.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    EXPECT_TRUE(CreateDirectoryW(u"C:\\Folder", nullptr));
    EXPECT_FALSE(CreateDirectoryW(u"C:\\FOLDER", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Lands in the folder just created and makes it non-empty, so RemoveDirectoryW has to refuse
    // until the file is deleted.
    make_file("Folder/inner.txt");
    EXPECT_FALSE(RemoveDirectoryW(u"C:\\folder"));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
    EXPECT_FALSE(DeleteFileW(u"C:\\folder"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(DeleteFileW(u"C:\\folder\\INNER.TXT"));
    EXPECT_FALSE(DeleteFileW(u"C:\\folder\\inner.txt"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(RemoveDirectoryW(u"C:\\folder"));
}

TEST_F(Files, FindListsMatchingNamesSortedWithoutRegardToCase) {
    make_file("find/movie.SWF", "12345");
    make_file("find/clip.flv");
    make_file("find/notes.txt");
    make_file("find/Sub/deeper.swf");
    // Joins the names of a search into one string, with a slash after folders and a comma after
    // each entry, so order and content are checked together. A search that finds nothing gives an
    // empty string.
    auto list = [](const char16_t* pattern) {
        std::u16string names;
        WIN32_FIND_DATAW data;
        HANDLE search = FindFirstFileW(pattern, &data);
        if (search == INVALID_HANDLE_VALUE) return names;
        do {
            names += data.cFileName;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) names += u"/";
            names += u",";
        } while (FindNextFileW(search, &data));
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        EXPECT_FALSE(CloseHandle(search)); // a search ends with FindClose
        EXPECT_TRUE(FindClose(search));
        return names;
    };
    // By plain character codes Sub would come before clip.flv, as capitals sort lower; here case
    // is ignored and it comes last.
    EXPECT_EQ(list(u"C:\\find\\*"), u"./,../,clip.flv,movie.SWF,notes.txt,Sub/,");
    // deeper.swf in Sub is not listed: a search covers one folder and does not descend.
    EXPECT_EQ(list(u"C:\\FIND\\*.swf"), u"movie.SWF,");
    EXPECT_EQ(list(u"C:/find/?otes.*"), u"notes.txt,");
    EXPECT_EQ(list(u"C:\\find\\*.*"), u"./,../,clip.flv,movie.SWF,notes.txt,Sub/,"); // "*.*" is everything
    EXPECT_EQ(list(u"C:\\find\\m*e.s?f"), u"movie.SWF,");
    EXPECT_EQ(list(u"C:\\*"), u"find/,"); // a drive root has no "." and ".."

    WIN32_FIND_DATAW data;
    HANDLE one = FindFirstFileW(u"C:\\find\\MOVIE.swf", &data);
    ASSERT_NE(one, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
    FindClose(one);
    EXPECT_EQ(FindFirstFileW(u"C:\\find\\*.xyz", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FindFirstFileW(u"C:\\nowhere\\*", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(FindClose(one));
}

TEST_F(Files, CurrentFolderAndFullPaths) {
    make_file("work/file.txt");
    EXPECT_TRUE(SetCurrentDirectoryW(u"C:\\WORK"));
    EXPECT_EQ(GetCurrentDirectoryW(0, nullptr), 8u); // "C:\work" and its terminator
    WCHAR buffer[64];
    // One character short: the call returns the size needed, 8 with the terminator, while on
    // success it returns the length without it, 7.
    EXPECT_EQ(GetCurrentDirectoryW(7, buffer), 8u);
    EXPECT_EQ(GetCurrentDirectoryW(64, buffer), 7u);
    EXPECT_EQ(std::u16string(buffer), u"C:\\work");
    EXPECT_EQ(GetFileAttributesW(u"file.txt"), FILE_ATTRIBUTE_ARCHIVE); // relative to the current folder

    // Paths are resolved against the current folder C:\work, and the names need not exist. A
    // leading backslash keeps the drive, ".." at the root stays at the root, and a trailing
    // backslash is kept. Without a slash after the colon, c:y continues from the current folder,
    // while d:y starts at the root of D: because the current folder is on C:.
    struct Case {
        const char16_t* in;
        const char16_t* full;
    } cases[] = {
        {u"sub\\..\\x.txt", u"C:\\work\\x.txt"},
        {u".\\a/b", u"C:\\work\\a\\b"},
        {u"\\a\\.\\b", u"C:\\a\\b"},
        {u"C:\\..\\..\\x", u"C:\\x"},
        {u"d:y", u"d:\\y"},
        {u"c:y", u"C:\\work\\y"},
        {u"C:\\dir\\", u"C:\\dir\\"},
    };
    for (const auto& c : cases) {
        LPWSTR part = nullptr;
        DWORD n = GetFullPathNameW(c.in, 64, buffer, &part);
        EXPECT_EQ(std::u16string(buffer), c.full) << MvWideToUtf8(c.in);
        EXPECT_EQ(n, std::char_traits<char16_t>::length(c.full));
    }
    LPWSTR part = nullptr;
    GetFullPathNameW(u"movie.swf", 64, buffer, &part);
    ASSERT_NE(part, nullptr);
    // part points into buffer, at the last component after C:\work\, and is not a separate string.
    EXPECT_EQ(std::u16string(part), u"movie.swf");
    // C:\work\movie.swf has 17 characters, and the terminator makes 18.
    EXPECT_EQ(GetFullPathNameW(u"movie.swf", 5, buffer, nullptr), 18u); // too small: size with terminator

    EXPECT_FALSE(SetCurrentDirectoryW(u"C:\\work\\file.txt"));
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
    EXPECT_FALSE(SetCurrentDirectoryW(u"C:\\missing"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// Downloads through URLOpenPullStreamW from a real HTTP server on the loopback interface. The server runs
// on the test's own message loop (socket watches), so the whole exchange is single-threaded and nothing
// waits on the wall clock: the loop waits on the sockets.
#include "win/clock.h"
#include "win/comobject.h"
#include "win/comptr.h"
#include "win/msgloop.h"
#include "win/urlmon.h"
#include "win/user.h"

#include "support/loopback_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A port on 127.0.0.1 that nobody listens on.
uint16_t refused_port() {
    // The port field stays zero, so bind lets the kernel pick a free port and getsockname reads it
    // back. Closing the socket leaves that port without a listener, so a connection to it is
    // refused.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Fills a body from a fixed seed, so equal sizes give equal bytes and a lost, repeated or
// reordered block shows up in a comparison. The 32-bit state wraps by design.
std::string pattern(size_t size) {
    std::string bytes(size, '\0');
    uint32_t state = 12345;
    for (char& b : bytes) {
        state = state * 1103515245u + 12345u;
        // The top byte is used because the low bits of such a generator repeat after short
        // periods.
        b = static_cast<char>(state >> 24); // zero bytes included
    }
    return bytes;
}

// Records what a download reports and reads every byte the moment it is announced.
class Recorder final : public MvComObject<IBindStatusCallback> {
  public:
    // One OnDataAvailable call. The flags and size are stored as announced, so tests can check the
    // sequence of notifications apart from the bytes themselves.
    struct Data {
        DWORD flags;
        DWORD size;
        HRESULT last_read; // the read that ended the drain
    };

    HRESULT OnStartBinding(DWORD, IBinding* binding) override {
        events.push_back("start");
        // Kept so that OnDataAvailable can abort the download later. The parameter hides the
        // member of the same name, hence the explicit this.
        this->binding = MvComPtr<IBinding>(binding);
        return S_OK;
    }
    HRESULT GetPriority(LONG*) override { return E_NOTIMPL; }
    HRESULT OnLowResource(DWORD) override { return S_OK; }
    HRESULT OnProgress(ULONG, ULONG, ULONG status, LPCWSTR) override {
        statuses.push_back(status);
        return S_OK;
    }
    // Counts its calls, so a second end report would be noticed. Dropping the binding ends this
    // object's hold on the download, and the quit message makes GetMessageW return 0, which ends
    // the loop in download().
    HRESULT OnStopBinding(HRESULT hr, LPCWSTR) override {
        events.push_back("stop");
        result = hr;
        ++stops;
        binding = nullptr;
        PostQuitMessage(0);
        return S_OK;
    }
    HRESULT GetBindInfo(DWORD* flags, BINDINFO* info) override {
        // The flags set below ask for an asynchronous download with asynchronous storage, so a
        // read that runs out of arrived data answers E_PENDING instead of waiting.
        events.push_back("bindinfo");
        EXPECT_EQ(info->cbSize, sizeof(BINDINFO));
        *flags = BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE;
        return S_OK;
    }
    HRESULT OnDataAvailable(DWORD flags, DWORD size, FORMATETC*, STGMEDIUM* medium) override {
        events.push_back("data");
        EXPECT_EQ(medium->tymed, TYMED_ISTREAM);
        HRESULT hr;
        char buffer[10000];
        ULONG read = 0;
        // Drains the stream until a read returns something other than S_OK. That final result is
        // worth keeping: E_PENDING means more is to come, S_FALSE means the end of the data.
        while ((hr = medium->pstm->Read(buffer, sizeof buffer, &read)) == S_OK)
            bytes.append(buffer, read);
        data.push_back({flags, size, hr});
        // Aborts only after the drain has been recorded, so the test still finds one data entry.
        // The result of Abort is kept for the test to check.
        if (abort_on_data && binding) abort_result = binding->Abort();
        return S_OK;
    }
    HRESULT OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }

    // Release returns the remaining count, so this pair reads the number of references without
    // changing it.
    ULONG count() {
        AddRef();
        return Release();
    }

    std::vector<std::string> events;
    std::vector<ULONG> statuses;
    std::vector<Data> data;
    std::string bytes;
    HRESULT result = S_OK;
    int stops = 0;
    bool abort_on_data = false;
    HRESULT abort_result = S_OK;
    MvComPtr<IBinding> binding;
};

class Urlmon : public ::testing::Test {
  protected:
    // Starts a download and runs the message loop until the callback has heard the end.
    MvComPtr<Recorder> download(const std::u16string& url, bool abort_on_data = false) {
        // attach takes over the reference that new created, so once the download has let go, the
        // caller holds the only one and count() gives 1.
        auto recorder = MvComPtr<Recorder>::attach(new Recorder);
        recorder->abort_on_data = abort_on_data;
        EXPECT_EQ(URLOpenPullStreamW(nullptr, url.c_str(), 0, recorder.get()), S_OK);
        EXPECT_TRUE(recorder->events.empty()) << "nothing is reported before the call returns";
        MSG msg;
        // Everything is driven from this loop, the server included. It ends when OnStopBinding has
        // run, or when its quit message makes GetMessageW return 0.
        while (recorder->stops == 0 && GetMessageW(&msg, nullptr, 0, 0) > 0)
            DispatchMessageW(&msg);
        return recorder;
    }

    LoopbackServer server;
};

} // namespace

// The body is 14 bytes long, so a single notification carries the first, last and fully available
// flags together. The read after the data gives S_FALSE because the stream is complete.
TEST_F(Urlmon, SmallBodyArrivesInOneLastNotification) {
    server.on("/movie.swf", {"200 OK", "FWS tiny movie"});
    auto r = download(server.url("/movie.swf"));
    EXPECT_EQ(r->result, S_OK);
    EXPECT_EQ(r->bytes, "FWS tiny movie");
    EXPECT_EQ(r->events, (std::vector<std::string>{"bindinfo", "start", "data", "stop"}));
    ASSERT_EQ(r->data.size(), 1u);
    EXPECT_EQ(r->data[0].flags,
              BSCF_FIRSTDATANOTIFICATION | BSCF_LASTDATANOTIFICATION | BSCF_DATAFULLYAVAILABLE);
    EXPECT_EQ(r->data[0].size, 14u);
    EXPECT_EQ(r->data[0].last_read, S_FALSE);
    EXPECT_EQ(r->statuses.front(), BINDSTATUS_FINDINGRESOURCE);
    EXPECT_EQ(r->statuses.back(), BINDSTATUS_ENDDOWNLOADDATA);
    EXPECT_EQ(r->count(), 1u) << "the download let go of its callback after OnStopBinding";
}

// Nothing advances the manual clock, so a download that relied on a delay longer than zero would
// never finish. The clock still stands at 1000 at the end.
TEST_F(Urlmon, DownloadsNeedNoTimeToPassOnAManualClock) {
    MvScopedManualClock clock(1000);
    server.on("/movie.swf", {"200 OK", pattern(200 * 1024), 16 * 1024, true});
    auto r = download(server.url("/movie.swf"));
    EXPECT_EQ(r->result, S_OK);
    EXPECT_EQ(r->bytes.size(), 200u * 1024);
    EXPECT_EQ(clock.clock().now_ms(), 1000u);
}

TEST_F(Urlmon, LargeChunkedBodyArrivesIntactInSeveralNotifications) {
    const std::string body = pattern(1 << 20);
    server.on("/clip.flv", {"200 OK", body, 64 * 1024, true});
    auto r = download(server.url("/clip.flv"));
    EXPECT_EQ(r->result, S_OK);
    // The sizes are compared first, because a mismatch there gives a readable message and stops
    // the test.
    ASSERT_EQ(r->bytes.size(), body.size());
    // Written as a plain comparison so that a failure does not print two bodies of a megabyte
    // each.
    EXPECT_TRUE(r->bytes == body);
    ASSERT_GE(r->data.size(), 2u);
    EXPECT_EQ(r->data.front().flags, BSCF_FIRSTDATANOTIFICATION);
    EXPECT_EQ(r->data.front().last_read, E_PENDING) << "more is coming after the first arrival";
    // Skips the first and last notifications, which carry other flags. Writing i + 1 on the left
    // avoids subtracting from an unsigned size.
    for (size_t i = 1; i + 1 < r->data.size(); ++i)
        EXPECT_EQ(r->data[i].flags, BSCF_INTERMEDIATEDATANOTIFICATION);
    // Tests the single bit, since the last notification may carry further flags beside it.
    EXPECT_TRUE(r->data.back().flags & BSCF_LASTDATANOTIFICATION);
    EXPECT_EQ(r->data.back().last_read, S_FALSE);
    // Sizes count everything that has arrived so far; the end may be announced with no new bytes.
    for (size_t i = 1; i < r->data.size(); ++i)
        EXPECT_GE(r->data[i].size, r->data[i - 1].size);
    EXPECT_LT(r->data.front().size, body.size());
    EXPECT_EQ(r->data.back().size, body.size());
}

TEST_F(Urlmon, FailuresEndWithTheirResult) {
    // Built from ASCII characters alone, so widening it one character at a time below gives a
    // correct UTF-16 string.
    const std::string refused = "http://127.0.0.1:" + std::to_string(refused_port()) + "/x.swf";
    struct Case {
        std::u16string url;
        HRESULT expected;
    };
    const Case cases[] = {
        {server.url("/missing.swf"), INET_E_DOWNLOAD_FAILURE}, // 404
        {std::u16string(refused.begin(), refused.end()), INET_E_CANNOT_CONNECT},
    };
    for (const Case& c : cases) {
        auto r = download(c.url);
        EXPECT_EQ(r->result, c.expected);
        EXPECT_EQ(r->stops, 1);
        // Whatever data arrived before the failure must not be announced as a complete body.
        for (const auto& d : r->data)
            EXPECT_FALSE(d.flags & BSCF_LASTDATANOTIFICATION);
        EXPECT_EQ(r->count(), 1u);
    }
    // The 404 case reaches the server once. The refused connection goes to another port, so it
    // must not be counted.
    EXPECT_EQ(server.requests(), 1);
}

// The abort is made inside the first data notification. With a megabyte to send, further data
// would follow if the abort had no effect, so one data entry and one stop show that it took hold.
TEST_F(Urlmon, AbortFromInsideACallbackStopsTheDownload) {
    server.on("/big.swf", {"200 OK", pattern(1 << 20), 32 * 1024, false});
    auto r = download(server.url("/big.swf"), true);
    EXPECT_EQ(r->abort_result, S_OK);
    EXPECT_EQ(r->result, E_ABORT);
    EXPECT_EQ(r->stops, 1);
    EXPECT_EQ(r->data.size(), 1u) << "no data is announced after the abort";
    EXPECT_EQ(r->count(), 1u);
}

// These calls fail in their return value, so no message loop is run. A known scheme without a host
// counts as an invalid URL, while a name without a scheme counts as an unknown protocol.
TEST_F(Urlmon, UnusableUrlsFailAtOnce) {
    struct Case {
        const char16_t* url;
        HRESULT expected;
    };
    const Case cases[] = {
        {u"", INET_E_INVALID_URL},
        {u"http://", INET_E_INVALID_URL},
        {u"ftp://127.0.0.1/movie.swf", INET_E_UNKNOWN_PROTOCOL},
        {u"javascript:alert(1)", INET_E_UNKNOWN_PROTOCOL},
        {u"movie.swf", INET_E_UNKNOWN_PROTOCOL},
    };
    auto r = MvComPtr<Recorder>::attach(new Recorder);
    for (const Case& c : cases)
        EXPECT_EQ(URLOpenPullStreamW(nullptr, c.url, 0, r.get()), c.expected) << "case " << (&c - cases);
    EXPECT_EQ(URLOpenPullStreamW(nullptr, nullptr, 0, r.get()), E_INVALIDARG);
    EXPECT_EQ(URLOpenPullStreamW(nullptr, server.url("/a").c_str(), 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(r->count(), 1u) << "a refused call keeps no reference";
}

// The server is registered under the escaped path, so the body "found" can arrive only if the
// backslashes became slashes and the blank became %20 in the request.
TEST_F(Urlmon, BlanksAndBackslashesInHttpUrlsAreSentEscaped) {
    server.on("/dir/two%20words.swf", {"200 OK", "found"});
    auto r = download(server.url("\\dir\\two words.swf"));
    EXPECT_EQ(r->result, S_OK);
    EXPECT_EQ(r->bytes, "found");
}

TEST_F(Urlmon, FileUrlsAreDeliveredThroughTheSameCallbacks) {
    const char* tmp = std::getenv("MV_TEST_TMP");
    // The blank in the file name is deliberate: the URL needs it escaped, and the download must
    // turn it back to find the file.
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/urlmon file test.bin";
    ::mkdir(tmp && *tmp ? tmp : "/tmp", 0755);
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the download opens it.
    std::ofstream(path, std::ios::binary) << "local bytes";
    std::string url = "file://" + path;
    // The replacement contains no blank, so each round removes one and the loop ends.
    for (size_t at; (at = url.find(' ')) != std::string::npos;)
        url.replace(at, 1, "%20");
    auto r = download(std::u16string(url.begin(), url.end()));
    EXPECT_EQ(r->result, S_OK);
    EXPECT_EQ(r->bytes, "local bytes");
    EXPECT_EQ(r->events, (std::vector<std::string>{"bindinfo", "start", "data", "stop"}));
    std::remove(path.c_str());

    // The open call itself still succeeds, as download() checks. The missing file is reported
    // later through OnStopBinding.
    auto missing = download(u"file:///no/such/file.swf");
    EXPECT_EQ(missing->result, INET_E_RESOURCE_NOT_FOUND);
}

/*
 * Exercises connection points, COM's way for a server to call back its clients: a client finds the
 * point for an interface, passes its sink to Advise and gets a cookie that Unadvise takes back.
 * The test server embeds a container, exposes it through its own QueryInterface, and fires events
 * by walking the connected sinks. The sinks record what they receive and can run a callback in the
 * middle of a round, which is how the last test changes the connections while they are being
 * walked.
 */
#include "win/comobject.h"
#include "win/comptr.h"
#include "win/connpoint.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {
int g_live_servers = 0;

// A server with one outgoing interface, IPropertyNotifySink.
class Server final : public MvComObject<IPersist> {
  public:
    // The container is given the server's own IUnknown, which lets the interfaces it hands out
    // keep the whole server alive.
    Server() : m_points(unknown()) {
        m_points.AddConnectionPoint(IID_IPropertyNotifySink);
        ++g_live_servers;
    }
    ~Server() override { --g_live_servers; }
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (ppv && riid == IID_IConnectionPointContainer) {
            *ppv = static_cast<IConnectionPointContainer*>(&m_points);
            // The container is a member and lives no longer than the server, so the reference is
            // counted on the server. A null ppv skips this branch and is left to the base class.
            AddRef();
            return S_OK;
        }
        return MvComObject::QueryInterface(riid, ppv);
    }
    HRESULT GetClassID(CLSID* id) override {
        *id = GUID_NULL;
        return S_OK;
    }
    void fire(DISPID id) {
        m_points.ForEachSinkOf<IPropertyNotifySink>([&](IPropertyNotifySink* sink) { sink->OnChanged(id); });
    }
    MvConnectionPointContainer& points() { return m_points; }

  private:
    MvConnectionPointContainer m_points;
};

class Sink final : public MvComObject<IPropertyNotifySink> {
  public:
    HRESULT OnChanged(DISPID id) override {
        seen.push_back(id);
        if (on_changed) on_changed();
        return S_OK;
    }
    HRESULT OnRequestEdit(DISPID) override { return S_OK; }
    // Release returns the count that remains, so a paired AddRef and Release reads the current
    // number of references without changing it.
    ULONG count() {
        AddRef();
        return Release();
    }
    std::vector<DISPID> seen;
    std::function<void()> on_changed;
};

MvComPtr<IConnectionPoint> point_of(Server* server) {
    // The MvComPtr built from the raw pointer adds its own reference, unlike attach, and gives it
    // back; the caller's reference is untouched.
    auto container = MvComPtr<IUnknown>(server->unknown()).as<IConnectionPointContainer>();
    MvComPtr<IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(IID_IPropertyNotifySink, point.put()), S_OK);
    return point;
}
} // namespace

TEST(ConnectionPoints, AdviseUnadviseAndEnumerate) {
    auto server = MvComPtr<Server>::attach(new Server);
    auto point = point_of(server.get());
    auto sink = MvComPtr<Sink>::attach(new Sink);

    DWORD first = 0, second = 0;
    ASSERT_EQ(point->Advise(sink->unknown(), &first), S_OK);
    ASSERT_EQ(point->Advise(sink->unknown(), &second), S_OK);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    // One reference is the test's and one belongs to each of the two connections, even though both
    // name the same sink.
    EXPECT_EQ(sink->count(), 3u);

    // A sink without the interface cannot connect.
    DWORD cookie = 7;
    EXPECT_EQ(point->Advise(server->unknown(), &cookie), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie, 0u);

    MvComPtr<IEnumConnections> connections;
    ASSERT_EQ(point->EnumConnections(connections.put()), S_OK);
    CONNECTDATA data[3];
    ULONG fetched = 0;
    // Three are asked for and two exist, so the call gives S_FALSE with fetched set to 2. Each
    // pUnk filled in carries a reference that the caller must release.
    EXPECT_EQ(connections->Next(3, data, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(data[1].dwCookie, 2u);
    data[0].pUnk->Release();
    data[1].pUnk->Release();

    server->fire(5);
    EXPECT_EQ(sink->seen, (std::vector<DISPID>{5, 5}));

    EXPECT_EQ(point->Unadvise(first), S_OK);
    EXPECT_EQ(point->Unadvise(first), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(point->Unadvise(99), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(server->points().SinkCount(IID_IPropertyNotifySink), 1u);

    // The server ending drops the remaining connection.
    connections = nullptr;
    // The interfaces obtained from the server can hold it, so they go first; clearing server then
    // drops the last reference.
    point = nullptr;
    server = nullptr;
    EXPECT_EQ(g_live_servers, 0);
    EXPECT_EQ(sink->count(), 1u);
}

TEST(ConnectionPoints, ContainerFindsOnlyItsInterfacesAndKeepsTheServerAlive) {
    auto* server = new Server;
    auto point = point_of(server);
    MvComPtr<IConnectionPoint> missing;
    auto container = MvComPtr<IUnknown>(server->unknown()).as<IConnectionPointContainer>();
    EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, missing.put()), CONNECT_E_NOCONNECTION);
    EXPECT_FALSE(missing);

    MvComPtr<IConnectionPointContainer> back;
    ASSERT_EQ(point->GetConnectionPointContainer(back.put()), S_OK);
    EXPECT_EQ(back.get(), container.get());
    IID iid;
    point->GetConnectionInterface(&iid);
    EXPECT_EQ(iid, IID_IPropertyNotifySink);

    MvComPtr<IEnumConnectionPoints> points;
    ASSERT_EQ(container->EnumConnectionPoints(points.put()), S_OK);
    server->Release(); // only the interfaces handed out keep it now
    container = nullptr;
    back = nullptr;
    point = nullptr;
    EXPECT_EQ(g_live_servers, 1);
    IConnectionPoint* listed = nullptr;
    ASSERT_EQ(points->Next(1, &listed, nullptr), S_OK);
    listed->Release();
    points = nullptr;
    EXPECT_EQ(g_live_servers, 0);
}

TEST(ConnectionPoints, SinksMayUnadviseWhileBeingCalled) {
    auto server = MvComPtr<Server>::attach(new Server);
    auto point = point_of(server.get());
    auto a = MvComPtr<Sink>::attach(new Sink);
    auto b = MvComPtr<Sink>::attach(new Sink);
    auto c = MvComPtr<Sink>::attach(new Sink);
    DWORD ca, cb, cc;
    point->Advise(a->unknown(), &ca);
    point->Advise(b->unknown(), &cb);
    point->Advise(c->unknown(), &cc);

    // a removes itself and c: c is not called in this round; b still is.
    a->on_changed = [&] {
        // Runs inside the server's walk over its sinks, so both connections vanish while the round
        // is under way.
        EXPECT_EQ(point->Unadvise(ca), S_OK);
        EXPECT_EQ(point->Unadvise(cc), S_OK);
    };
    server->fire(1);
    EXPECT_EQ(a->seen.size(), 1u);
    EXPECT_EQ(b->seen.size(), 1u);
    EXPECT_TRUE(c->seen.empty());
    EXPECT_EQ(c->count(), 1u); // the round's own reference is gone too

    // A sink that drops the last outside reference to the server mid-round.
    b->on_changed = [&] {
        point = nullptr;
        server = nullptr;
    };
    // Just b is still connected. Its callback clears the very pointer this call was made through,
    // so the server has to outlast the callback and yet be destroyed by the time fire returns.
    server->fire(2);
    EXPECT_EQ(g_live_servers, 0);
    EXPECT_EQ(b->count(), 1u);
}

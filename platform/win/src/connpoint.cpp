// The connection-point container and its points (see win/connpoint.h).
#include "win/connpoint.h"
#include "win/comenum.h"
#include "win/comptr.h"

#include <utility>

namespace {
struct Connection {
    DWORD cookie;
    MvComPtr<IUnknown> sink;
};

struct ConnectionTraits {
    using Item = CONNECTDATA;
    using Held = Connection;
    static CONNECTDATA hand_out(const Connection& c) {
        c.sink->AddRef();
        return {c.sink.get(), c.cookie};
    }
};

struct PointTraits {
    using Item = IConnectionPoint*;
    using Held = MvComPtr<IConnectionPoint>;
    static IConnectionPoint* hand_out(const MvComPtr<IConnectionPoint>& p) {
        p->AddRef();
        return p.get();
    }
};
} // namespace

// One outgoing interface. Its identity is its own, its lifetime the owner's.
class MvConnectionPointContainer::Point final : public IConnectionPoint {
  public:
    Point(MvConnectionPointContainer& container, REFIID iid) : m_container(container), m_iid(iid) {}

    const IID& iid() const { return m_iid; }
    const std::vector<Connection>& connections() const { return m_connections; }
    bool is_advised(DWORD cookie) const {
        for (const Connection& c : m_connections)
            if (c.cookie == cookie) return true;
        return false;
    }
    void unadvise_all() {
        std::vector<Connection> gone = std::move(m_connections); // released once the list is empty
        m_connections.clear();
    }

    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown && riid != IID_IConnectionPoint) return E_NOINTERFACE;
        *ppv = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return m_container.AddRef(); }
    ULONG Release() override { return m_container.Release(); }

    HRESULT GetConnectionInterface(IID* pIID) override {
        if (!pIID) return E_POINTER;
        *pIID = m_iid;
        return S_OK;
    }
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override {
        if (!ppCPC) return E_POINTER;
        *ppCPC = &m_container;
        m_container.AddRef();
        return S_OK;
    }
    HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override {
        if (pdwCookie) *pdwCookie = 0;
        if (!pUnkSink || !pdwCookie) return E_POINTER;
        MvComPtr<IUnknown> face;
        if (FAILED(pUnkSink->QueryInterface(m_iid, face.put_void())) || !face) return CONNECT_E_CANNOTCONNECT;
        DWORD cookie = m_next_cookie++;
        m_connections.push_back({cookie, std::move(face)});
        *pdwCookie = cookie;
        return S_OK;
    }
    HRESULT Unadvise(DWORD dwCookie) override {
        for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
            if (it->cookie == dwCookie) {
                MvComPtr<IUnknown> gone = std::move(it->sink); // released after the list is consistent
                m_connections.erase(it);
                return S_OK;
            }
        }
        return CONNECT_E_NOCONNECTION;
    }
    HRESULT EnumConnections(IEnumConnections** ppEnum) override {
        if (!ppEnum) return E_POINTER;
        *ppEnum = new MvEnumerator<IEnumConnections, ConnectionTraits>(m_connections);
        return S_OK;
    }

  private:
    MvConnectionPointContainer& m_container;
    IID m_iid;
    std::vector<Connection> m_connections;
    DWORD m_next_cookie = 1;
};

MvConnectionPointContainer::MvConnectionPointContainer(IUnknown* owner) : m_owner(owner) {}

MvConnectionPointContainer::~MvConnectionPointContainer() {
    UnadviseAll();
}

void MvConnectionPointContainer::AddConnectionPoint(REFIID iid) {
    if (!find(iid)) m_points.push_back(std::make_unique<Point>(*this, iid));
}

MvConnectionPointContainer::Point* MvConnectionPointContainer::find(REFIID iid) const {
    for (const auto& point : m_points)
        if (point->iid() == iid) return point.get();
    return nullptr;
}

void MvConnectionPointContainer::ForEachSink(REFIID iid, const std::function<void(IUnknown* sink)>& fn) {
    Point* point = find(iid);
    if (!point) return;
    // The owner stays alive for the round even if a sink drops the last outside reference to it.
    MvComPtr<IUnknown> keep_alive(m_owner);
    std::vector<Connection> round = point->connections();
    for (const Connection& c : round)
        if (point->is_advised(c.cookie)) fn(c.sink.get());
}

size_t MvConnectionPointContainer::SinkCount(REFIID iid) const {
    Point* point = find(iid);
    return point ? point->connections().size() : 0;
}

void MvConnectionPointContainer::UnadviseAll() {
    for (auto& point : m_points)
        point->unadvise_all();
}

HRESULT MvConnectionPointContainer::QueryInterface(REFIID riid, void** ppv) {
    return m_owner->QueryInterface(riid, ppv);
}

ULONG MvConnectionPointContainer::AddRef() {
    return m_owner->AddRef();
}

ULONG MvConnectionPointContainer::Release() {
    return m_owner->Release();
}

HRESULT MvConnectionPointContainer::EnumConnectionPoints(IEnumConnectionPoints** ppEnum) {
    if (!ppEnum) return E_POINTER;
    std::vector<MvComPtr<IConnectionPoint>> points;
    for (auto& point : m_points)
        points.emplace_back(point.get());
    *ppEnum = new MvEnumerator<IEnumConnectionPoints, PointTraits>(std::move(points));
    return S_OK;
}

HRESULT MvConnectionPointContainer::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) {
    if (!ppCP) return E_POINTER;
    *ppCP = find(riid);
    if (!*ppCP) return CONNECT_E_NOCONNECTION;
    (*ppCP)->AddRef();
    return S_OK;
}

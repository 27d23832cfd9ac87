// TAsyncSteam: one http download for the plug-in, the bind-status callback urlmon reports to. It opens
// the plug-in's stream when the download starts and passes every arriving chunk on, until the download
// ends or its driver lets go of it.
#pragma once

#include "mv_driver_netscape.h"

#include "win/comobject.h"

class TAsyncSteam : public TComponent, public MvComObject<IBindStatusCallback> {
    MV_CLASS(TAsyncSteam, TComponent)
    TAsyncSteam(TmvFlashDriverNS* AOwnerDriver, const AnsiString& AUrl, void* NotifyData);

    // Opens the plug-in's stream and starts the download; false when urlmon could not start it.
    bool Start();

    // IBindStatusCallback
    HRESULT OnStartBinding(DWORD dwReserved, IBinding* pib) override;
    HRESULT GetPriority(LONG* pnPriority) override;
    HRESULT OnLowResource(DWORD reserved) override;
    HRESULT OnProgress(ULONG ulProgress, ULONG ulProgressMax, ULONG ulStatusCode,
                       LPCWSTR szStatusText) override;
    HRESULT OnStopBinding(HRESULT hresult, LPCWSTR szError) override;
    HRESULT GetBindInfo(DWORD* grfBINDF, BINDINFO* pbindinfo) override;
    HRESULT OnDataAvailable(DWORD grfBSCF, DWORD dwSize, FORMATETC* pformatetc, STGMEDIUM* pstgmed) override;
    HRESULT OnObjectAvailable(REFIID riid, IUnknown* punk) override;

    TmvFlashDriverNS* FOwnerDriver; // nullptr once detached
    NPStream FNPStream{};
    AnsiString FUrl;

  private:
    // The plug-in took the stream: writes and the end reach it.
    bool FStreamOpen = false;
    int32_t FWritten = 0;
    // Ends the plug-in's stream once, with Reason.
    void EndStream(NPReason Reason);
};

// Interface layouts and IDs that binary modules of the platform rely on.
#include "win/ocidl.h"
#include "win/servprov.h"
#include "win/urlmon.h"
#include "win/vtable_slot.h"

#include <gtest/gtest.h>

#include <cstddef>

static_assert(sizeof(STGMEDIUM) == 3 * sizeof(void*));
static_assert(offsetof(FORMATETC, ptd) == sizeof(void*));
static_assert(sizeof(LARGE_INTEGER) == 8 && sizeof(ULARGE_INTEGER) == 8);
static_assert(sizeof(CONNECTDATA) == 2 * sizeof(void*));
static_assert(sizeof(OLEINPLACEFRAMEINFO) == 8 + 2 * sizeof(void*) + 8);

TEST(ComLayout, InterfaceIdsHaveThePlatformValues) {
    WCHAR text[39];
    auto text_of = [&](REFIID iid) {
        StringFromGUID2(iid, text, 39);
        return std::u16string(text);
    };
    EXPECT_EQ(text_of(IID_IUnknown), u"{00000000-0000-0000-C000-000000000046}");
    EXPECT_EQ(text_of(IID_IDispatch), u"{00020400-0000-0000-C000-000000000046}");
    EXPECT_EQ(text_of(IID_IOleObject), u"{00000112-0000-0000-C000-000000000046}");
    EXPECT_EQ(text_of(IID_IOleInPlaceSiteWindowless), u"{922EADA0-3424-11CF-B670-00AA004CD6D8}");
    EXPECT_EQ(text_of(IID_IOleInPlaceObjectWindowless), u"{1C2056CC-5EF4-101B-8BC8-00AA003E3B29}");
    EXPECT_EQ(text_of(IID_IConnectionPointContainer), u"{B196B284-BAB4-101A-B69C-00AA00341D07}");
    EXPECT_EQ(text_of(IID_IBindStatusCallback), u"{79EAC9C1-BAF9-11CE-8C82-00AA004BA90B}");
    EXPECT_EQ(text_of(IID_IBindHost), u"{FC4801A1-2BA9-11CF-A229-00AA003D7352}");
    EXPECT_EQ(text_of(IID_IServiceProvider), u"{6D5140C1-7436-11CE-8034-00AA006009FA}");
    EXPECT_EQ(text_of(IID_IPersistStreamInit), u"{7FD52380-4E07-101B-AE2D-08002B2EC713}");
}

TEST(ComLayout, MethodsSitInThePlatformsVtableSlots) {
    struct Slot {
        std::ptrdiff_t actual;
        std::ptrdiff_t expected;
    };
    const Slot slots[] = {
        {MvVtableSlot(&IUnknown::Release), 2},
        {MvVtableSlot(&IDispatch::Invoke), 6},
        {MvVtableSlot(&IStream::Clone), 13},
        {MvVtableSlot(&IBindCtx::RevokeObjectParam), 12},
        {MvVtableSlot(&IMoniker::BindToStorage), 9},
        {MvVtableSlot(&IMoniker::IsSystemMoniker), 22},
        {MvVtableSlot(&IOleObject::DoVerb), 11},
        {MvVtableSlot(&IOleObject::GetMiscStatus), 22},
        {MvVtableSlot(&IOleInPlaceSite::OnPosRectChange), 14},
        {MvVtableSlot(&IOleInPlaceSiteEx::RequestUIActivate), 17},
        {MvVtableSlot(&IOleInPlaceSiteWindowless::OnDefWindowMessage), 29},
        {MvVtableSlot(&IOleInPlaceObjectWindowless::OnWindowMessage), 9},
        {MvVtableSlot(&IOleInPlaceFrame::TranslateAccelerator), 14},
        {MvVtableSlot(&IViewObject::Draw), 3},
        {MvVtableSlot(&IViewObjectEx::GetNaturalExtent), 14},
        {MvVtableSlot(&IOleControlSite::ShowPropertyFrame), 9},
        {MvVtableSlot(&IPersistStreamInit::InitNew), 8},
        {MvVtableSlot(&IConnectionPoint::EnumConnections), 7},
        {MvVtableSlot(&IBindStatusCallback::OnObjectAvailable), 10},
        {MvVtableSlot(&IBindHost::MonikerBindToObject), 5},
        {MvVtableSlot(&IServiceProvider::QueryService), 3},
        {MvVtableSlot(&IEnumConnections::Clone), 6},
    };
    for (size_t i = 0; i < std::size(slots); ++i)
        EXPECT_EQ(slots[i].actual, slots[i].expected) << "entry " << i;
}

// The control's interface must match the binary layout a real control module is called through.
#include "mv/sdk/typelib.h"
#include "win/vtable_slot.h"

#include <gtest/gtest.h>

#include <string>

TEST(TypeLibrary, ClassAndInterfaceIds) {
    WCHAR text[39];
    StringFromGUID2(CLSID_mvFlashPlayer, text, 39);
    EXPECT_EQ(std::u16string(text), u"{D27CDB6E-AE6D-11CF-96B8-444553540000}");
    StringFromGUID2(DIID_ImvFlashPlayerEvents, text, 39);
    EXPECT_EQ(std::u16string(text), u"{D27CDB6D-AE6D-11CF-96B8-444553540000}");
    StringFromGUID2(MvIidOf<ImvFlashPlayer>(), text, 39);
    EXPECT_EQ(std::u16string(text), u"{D27CDB6C-AE6D-11CF-96B8-444553540000}");
    EXPECT_TRUE((std::is_base_of_v<IDispatch, ImvFlashPlayer>));
}

TEST(TypeLibrary, MethodsSitAtTheirVtableIndices) {
    struct Slot {
        const char* name;
        std::ptrdiff_t actual;
        std::ptrdiff_t expected;
    };
    const Slot slots[] = {
        {"Invoke", MvVtableSlot(&ImvFlashPlayer::Invoke), 6},
        {"get_TotalFrames", MvVtableSlot(&ImvFlashPlayer::get_TotalFrames), 8},
        {"get_Loop", MvVtableSlot(&ImvFlashPlayer::get_Loop), 19},
        {"put_Loop", MvVtableSlot(&ImvFlashPlayer::put_Loop), 20},
        {"put_FrameNum", MvVtableSlot(&ImvFlashPlayer::put_FrameNum), 24},
        {"Play", MvVtableSlot(&ImvFlashPlayer::Play), 28},
        {"Back", MvVtableSlot(&ImvFlashPlayer::Back), 30},
        {"Forward", MvVtableSlot(&ImvFlashPlayer::Forward), 31},
        {"Rewind", MvVtableSlot(&ImvFlashPlayer::Rewind), 32},
        {"StopPlay", MvVtableSlot(&ImvFlashPlayer::StopPlay), 33},
        {"CurrentFrame", MvVtableSlot(&ImvFlashPlayer::CurrentFrame), 35},
        {"IsPlaying", MvVtableSlot(&ImvFlashPlayer::IsPlaying), 36},
        {"FlashVersion", MvVtableSlot(&ImvFlashPlayer::FlashVersion), 39},
        {"LoadMovie", MvVtableSlot(&ImvFlashPlayer::LoadMovie), 58},
        {"SetVariable", MvVtableSlot(&ImvFlashPlayer::SetVariable), 65},
        {"GetVariable", MvVtableSlot(&ImvFlashPlayer::GetVariable), 66},
        {"CallFunction", MvVtableSlot(&ImvFlashPlayer::CallFunction), 93},
        {"SetReturnValue", MvVtableSlot(&ImvFlashPlayer::SetReturnValue), 94},
        {"DisableLocalSecurity", MvVtableSlot(&ImvFlashPlayer::DisableLocalSecurity), 95},
        {"get_ReadyState", MvVtableSlot(&ImvFlashPlayer::get_ReadyState), 7},
        {"GotoFrame", MvVtableSlot(&ImvFlashPlayer::GotoFrame), 34},
        {"put_WMode", MvVtableSlot(&ImvFlashPlayer::put_WMode), 41},
        {"TGotoFrame", MvVtableSlot(&ImvFlashPlayer::TGotoFrame), 59},
        {"TGetPropertyAsNumber", MvVtableSlot(&ImvFlashPlayer::TGetPropertyAsNumber), 73},
        {"put_InlineData", MvVtableSlot(&ImvFlashPlayer::put_InlineData), 83},
        {"EnforceLocalSecurity", MvVtableSlot(&ImvFlashPlayer::EnforceLocalSecurity), 86},
        {"put_ProfilePort", MvVtableSlot(&ImvFlashPlayer::put_ProfilePort), 92},
        {"get_AllowNetworking", MvVtableSlot(&ImvFlashPlayer::get_AllowNetworking), 96},
        // The last slot: 93 methods after IDispatch's seven.
        {"put_AllowFullScreen", MvVtableSlot(&ImvFlashPlayer::put_AllowFullScreen),
         7 + MV_FLASHPLAYER_METHOD_COUNT - 1},
    };
    for (const Slot& s : slots)
        EXPECT_EQ(s.actual, s.expected) << s.name;
}

TEST(TypeLibrary, EventAndPropertyDispids) {
    const DISPID events[] = {MV_DISPID_ONREADYSTATECHANGE, MV_DISPID_ONPROGRESS, MV_DISPID_FSCOMMAND,
                             MV_DISPID_FLASHCALL};
    const DISPID expected[] = {-609, 1958, 150, 197};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(events[i], expected[i]);
    EXPECT_EQ(MV_DISPID_WMODE, 133);
}

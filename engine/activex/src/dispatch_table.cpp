/*
 * Turns late-bound calls into typed calls on ImvFlashPlayer. A constexpr table pairs each DISPID
 * and name with thunks, and each thunk is a template instance that knows the parameter types of
 * one member function. dispatch_invoke finds the entry and picks the get, put or method thunk from
 * the flags; the thunk then converts the arguments, makes the call and hands an out-value to the
 * caller's variant. A bad argument count or type is thrown as ArgumentError and turned back into a
 * result code in dispatch_invoke. No state is kept between calls.
 */
#include "dispatch_table.h"

#include "win/strings.h"

#include <array>
#include <tuple>
#include <type_traits>
#include <utility>

namespace mv::activex {
namespace {

// A failed argument: the result to return and the argument's index in rgvarg.
struct ArgumentError {
    HRESULT result;
    UINT index;
};

// A view of the caller's DISPPARAMS that hides the reversed order: with three arguments, argument
// 0 sits in rgvarg[2] and argument 2 in rgvarg[0]. Null params count as no arguments. raw_index
// and at need i below count(), because the subtraction is unsigned and would wrap.
class Arguments {
  public:
    explicit Arguments(const DISPPARAMS* params) : m_params(params) {}
    UINT count() const { return m_params ? m_params->cArgs : 0; }
    // Argument i in source order, and where it sits in rgvarg.
    UINT raw_index(UINT i) const { return count() - 1 - i; }
    const VARIANT& at(UINT i) const { return m_params->rgvarg[raw_index(i)]; }

  private:
    const DISPPARAMS* m_params;
};

// One in-argument converted to the parameter's type; owns what the conversion allocated.
struct ArgumentRef {
    // Held by reference, so the Arguments object must outlive the conversion.
    const Arguments& arguments;
    UINT index;
};

// The variant type that arguments of type T are converted to and that results of type T are
// labelled with. InArgument::value and store_result branch over the same types, so a new type has
// to be added in all three places; otherwise it is treated as a 32-bit integer.
template <typename T> constexpr VARTYPE variant_type_of() {
    if constexpr (std::is_same_v<T, BSTR>)
        return VT_BSTR;
    else if constexpr (std::is_same_v<T, VARIANT_BOOL>)
        return VT_BOOL;
    else if constexpr (std::is_same_v<T, double>)
        return VT_R8;
    else if constexpr (std::is_same_v<T, IUnknown*>)
        return VT_UNKNOWN;
    else
        return VT_I4; // LONG and int
}

template <typename T> class InArgument {
  public:
    // Left implicit so that call_member can build a tuple of these in place, one from each
    // ArgumentRef; the class cannot be copied.
    InArgument(ArgumentRef ref) {
        VariantInit(&m_value);
        const VARIANT& source = ref.arguments.at(ref.index);
        VARIANT plain;
        VariantInit(&plain);
        // Resolves a VT_BYREF argument to a plain value first, so variables passed by reference
        // convert like literals.
        HRESULT hr = VariantCopyInd(&plain, &source);
        if (SUCCEEDED(hr)) hr = VariantChangeType(&m_value, &plain, 0, variant_type_of<T>());
        VariantClear(&plain);
        if (FAILED(hr)) {
            // The destructor does not run when a constructor throws, so the member is cleared by
            // hand before leaving.
            VariantClear(&m_value);
            // Whatever the conversion failed with, the caller sees a type mismatch. The index is
            // the position in rgvarg, as Invoke reports it: the first of three arguments gives 2.
            throw ArgumentError{DISP_E_TYPEMISMATCH, ref.arguments.raw_index(ref.index)};
        }
    }
    ~InArgument() { VariantClear(&m_value); }
    InArgument(const InArgument&) = delete;
    InArgument& operator=(const InArgument&) = delete;

    // A BSTR or interface pointer returned here is still owned by this object. It is valid only
    // while the object lives, and the called method must not free it.
    T value() const {
        if constexpr (std::is_same_v<T, BSTR>)
            return m_value.bstrVal;
        else if constexpr (std::is_same_v<T, VARIANT_BOOL>)
            return m_value.boolVal;
        else if constexpr (std::is_same_v<T, double>)
            return m_value.dblVal;
        else if constexpr (std::is_same_v<T, IUnknown*>)
            return m_value.punkVal;
        else
            return T(m_value.lVal);
    }

  private:
    VARIANT m_value;
};

// Hands an out-value to the caller's result variant (or frees it when the caller wants none).
template <typename T> void store_result(VARIANT* result, T value) {
    if (!result) {
        if constexpr (std::is_same_v<T, BSTR>) SysFreeString(value);
        if constexpr (std::is_same_v<T, IUnknown*>)
            if (value) value->Release();
        return;
    }
    // Releases what the variant held before it is overwritten. From here on the caller owns the
    // BSTR or interface reference stored in it.
    VariantClear(result);
    result->vt = variant_type_of<T>();
    if constexpr (std::is_same_v<T, BSTR>)
        result->bstrVal = value;
    else if constexpr (std::is_same_v<T, VARIANT_BOOL>)
        result->boolVal = value;
    else if constexpr (std::is_same_v<T, double>)
        result->dblVal = value;
    else if constexpr (std::is_same_v<T, IUnknown*>)
        result->punkVal = value;
    else
        result->lVal = LONG(value);
}

// Out-parameters are pointers, except the two in-parameter pointer types.
template <typename T>
constexpr bool is_out = std::is_pointer_v<T> && !std::is_same_v<T, BSTR> && !std::is_same_v<T, IUnknown*>;

// The empty list needs its own branch, because sizeof...(P) - 1 would wrap around and index past
// the tuple.
template <typename... P> constexpr bool last_is_out() {
    if constexpr (sizeof...(P) == 0)
        return false;
    else
        return is_out<std::tuple_element_t<sizeof...(P) - 1, std::tuple<P...>>>;
}

// Takes the signature of an interface method apart. For HRESULT (LONG, LONG*) count is 2, has_out
// is true and in_count is 1, so a caller passes one argument and receives the other as the result.
// Only the last parameter is treated as an out-value.
template <typename F> struct Member;
template <typename... P> struct Member<HRESULT (ImvFlashPlayer::*)(P...)> {
    using Params = std::tuple<P...>;
    static constexpr std::size_t count = sizeof...(P);
    static constexpr bool has_out = last_is_out<P...>();
    static constexpr std::size_t in_count = has_out ? count - 1 : count;
};

template <auto Fn, typename Params, std::size_t... I>
HRESULT call_member(ImvFlashPlayer& target, const Arguments& arguments, VARIANT* result,
                    std::index_sequence<I...>) {
    using M = Member<decltype(Fn)>;
    // The count must match exactly; no parameter is optional. This check also keeps Arguments::at
    // within rgvarg.
    if (arguments.count() != sizeof...(I)) throw ArgumentError{DISP_E_BADPARAMCOUNT, 0};
    // Converts every argument before the method runs, so a mismatch in any of them means the
    // target is not called at all. Those already converted are freed as the exception unwinds;
    // otherwise they live until the call has returned.
    std::tuple<InArgument<std::tuple_element_t<I, Params>>...> in{ArgumentRef{arguments, UINT(I)}...};
    if constexpr (M::has_out) {
        using Out = std::remove_pointer_t<std::tuple_element_t<M::count - 1, Params>>;
        // Starts as zero or null, so a method that succeeds without writing its out-value still
        // yields a defined result.
        Out value{};
        HRESULT hr = (target.*Fn)(std::get<I>(in).value()..., &value);
        // After a failed call the result variant stays as dispatch_invoke initialised it, which is
        // empty.
        if (SUCCEEDED(hr)) store_result(result, value);
        return hr;
    } else {
        return (target.*Fn)(std::get<I>(in).value()...);
    }
}

using Thunk = HRESULT (*)(ImvFlashPlayer&, const Arguments&, VARIANT*);

// Gives each member function a wrapper of one common signature, which lets methods with different
// parameters share the table.
template <auto Fn> HRESULT thunk_of(ImvFlashPlayer& target, const Arguments& arguments, VARIANT* result) {
    using M = Member<decltype(Fn)>;
    return call_member<Fn, typename M::Params>(target, arguments, result,
                                               std::make_index_sequence<M::in_count>{});
}
template <auto Fn> constexpr Thunk thunk = &thunk_of<Fn>;

// One row of the table. A null thunk means the member does not support that kind of access, and
// dispatch_invoke answers DISP_E_MEMBERNOTFOUND for it.
struct Entry {
    DISPID id;
    std::u16string_view name;
    Thunk get;    // property get
    Thunk put;    // property put
    Thunk method; // method call
};

using P = ImvFlashPlayer;
// Leaving out `put` makes the property read-only, as with ReadyState and TotalFrames.
constexpr Entry property(DISPID id, std::u16string_view name, Thunk get, Thunk put = nullptr) {
    return {id, name, get, put, nullptr};
}
constexpr Entry method(DISPID id, std::u16string_view name, Thunk call) {
    return {id, name, nullptr, nullptr, call};
}

// Both lookups scan from the top and stop at the first match, so ids and names must be unique: a
// repeated one would hide the later row. The order of the rows has no other meaning.
constexpr std::array entries = {
    property(dispid::ready_state, u"ReadyState", thunk<&P::get_ReadyState>),
    property(dispid::total_frames, u"TotalFrames", thunk<&P::get_TotalFrames>),
    property(dispid::playing, u"Playing", thunk<&P::get_Playing>, thunk<&P::put_Playing>),
    property(dispid::quality, u"Quality", thunk<&P::get_Quality>, thunk<&P::put_Quality>),
    property(dispid::scale_mode, u"ScaleMode", thunk<&P::get_ScaleMode>, thunk<&P::put_ScaleMode>),
    property(dispid::align_mode, u"AlignMode", thunk<&P::get_AlignMode>, thunk<&P::put_AlignMode>),
    property(dispid::background_color, u"BackgroundColor", thunk<&P::get_BackgroundColor>,
             thunk<&P::put_BackgroundColor>),
    property(dispid::loop, u"Loop", thunk<&P::get_Loop>, thunk<&P::put_Loop>),
    property(dispid::movie, u"Movie", thunk<&P::get_Movie>, thunk<&P::put_Movie>),
    property(dispid::frame_num, u"FrameNum", thunk<&P::get_FrameNum>, thunk<&P::put_FrameNum>),
    method(109, u"SetZoomRect", thunk<&P::SetZoomRect>),
    method(118, u"Zoom", thunk<&P::Zoom>),
    method(119, u"Pan", thunk<&P::Pan>),
    method(112, u"Play", thunk<&P::Play>),
    method(113, u"Stop", thunk<&P::Stop>),
    method(114, u"Back", thunk<&P::Back>),
    method(115, u"Forward", thunk<&P::Forward>),
    method(116, u"Rewind", thunk<&P::Rewind>),
    method(126, u"StopPlay", thunk<&P::StopPlay>),
    method(127, u"GotoFrame", thunk<&P::GotoFrame>),
    method(128, u"CurrentFrame", thunk<&P::CurrentFrame>),
    method(129, u"IsPlaying", thunk<&P::IsPlaying>),
    method(130, u"PercentLoaded", thunk<&P::PercentLoaded>),
    method(131, u"FrameLoaded", thunk<&P::FrameLoaded>),
    method(132, u"FlashVersion", thunk<&P::FlashVersion>),
    property(dispid::wmode, u"WMode", thunk<&P::get_WMode>, thunk<&P::put_WMode>),
    property(134, u"SAlign", thunk<&P::get_SAlign>, thunk<&P::put_SAlign>),
    property(dispid::menu, u"Menu", thunk<&P::get_Menu>, thunk<&P::put_Menu>),
    property(dispid::base, u"Base", thunk<&P::get_Base>, thunk<&P::put_Base>),
    property(137, u"Scale", thunk<&P::get_Scale>, thunk<&P::put_Scale>),
    property(138, u"DeviceFont", thunk<&P::get_DeviceFont>, thunk<&P::put_DeviceFont>),
    property(139, u"EmbedMovie", thunk<&P::get_EmbedMovie>, thunk<&P::put_EmbedMovie>),
    property(140, u"BGColor", thunk<&P::get_BGColor>, thunk<&P::put_BGColor>),
    property(141, u"Quality2", thunk<&P::get_Quality2>, thunk<&P::put_Quality2>),
    method(142, u"LoadMovie", thunk<&P::LoadMovie>),
    method(143, u"TGotoFrame", thunk<&P::TGotoFrame>),
    method(144, u"TGotoLabel", thunk<&P::TGotoLabel>),
    method(145, u"TCurrentFrame", thunk<&P::TCurrentFrame>),
    method(146, u"TCurrentLabel", thunk<&P::TCurrentLabel>),
    method(147, u"TPlay", thunk<&P::TPlay>),
    method(148, u"TStopPlay", thunk<&P::TStopPlay>),
    method(151, u"SetVariable", thunk<&P::SetVariable>),
    method(152, u"GetVariable", thunk<&P::GetVariable>),
    method(153, u"TSetProperty", thunk<&P::TSetProperty>),
    method(154, u"TGetProperty", thunk<&P::TGetProperty>),
    method(155, u"TCallFrame", thunk<&P::TCallFrame>),
    method(156, u"TCallLabel", thunk<&P::TCallLabel>),
    method(157, u"TSetPropertyNum", thunk<&P::TSetPropertyNum>),
    method(158, u"TGetPropertyNum", thunk<&P::TGetPropertyNum>),
    method(172, u"TGetPropertyAsNumber", thunk<&P::TGetPropertyAsNumber>),
    property(159, u"SWRemote", thunk<&P::get_SWRemote>, thunk<&P::put_SWRemote>),
    property(170, u"FlashVars", thunk<&P::get_FlashVars>, thunk<&P::put_FlashVars>),
    property(171, u"AllowScriptAccess", thunk<&P::get_AllowScriptAccess>, thunk<&P::put_AllowScriptAccess>),
    property(190, u"MovieData", thunk<&P::get_MovieData>, thunk<&P::put_MovieData>),
    property(191, u"InlineData", thunk<&P::get_InlineData>, thunk<&P::put_InlineData>),
    property(192, u"SeamlessTabbing", thunk<&P::get_SeamlessTabbing>, thunk<&P::put_SeamlessTabbing>),
    method(193, u"EnforceLocalSecurity", thunk<&P::EnforceLocalSecurity>),
    property(194, u"Profile", thunk<&P::get_Profile>, thunk<&P::put_Profile>),
    property(195, u"ProfileAddress", thunk<&P::get_ProfileAddress>, thunk<&P::put_ProfileAddress>),
    property(196, u"ProfilePort", thunk<&P::get_ProfilePort>, thunk<&P::put_ProfilePort>),
    method(198, u"CallFunction", thunk<&P::CallFunction>),
    method(199, u"SetReturnValue", thunk<&P::SetReturnValue>),
    method(200, u"DisableLocalSecurity", thunk<&P::DisableLocalSecurity>),
    property(201, u"AllowNetworking", thunk<&P::get_AllowNetworking>, thunk<&P::put_AllowNetworking>),
    property(202, u"AllowFullScreen", thunk<&P::get_AllowFullScreen>, thunk<&P::put_AllowFullScreen>),
};

// The pointer refers to the constant table, so it stays valid and is not freed.
const Entry* find_entry(DISPID id) {
    for (const Entry& e : entries)
        if (e.id == id) return &e;
    return nullptr;
}

} // namespace

DISPID dispatch_id_of(std::u16string_view name) {
    for (const Entry& e : entries)
        if (MvWideSameText(e.name, name)) return e.id;
    return DISPID_UNKNOWN;
}

HRESULT dispatch_invoke(ImvFlashPlayer& target, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                        UINT* arg_error) {
    const Entry* entry = find_entry(id);
    if (!entry) return DISP_E_MEMBERNOTFOUND;
    // Checked here because the thunks index rgvarg without looking at the pointer.
    if (params && params->cArgs > 0 && !params->rgvarg) return E_INVALIDARG;
    UINT named = params ? params->cNamedArgs : 0;
    if (named > 0 && !params->rgdispidNamedArgs) return E_INVALIDARG;
    // Assignment by value and by reference are handled alike.
    const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);

    Thunk thunk = nullptr;
    if (put) {
        thunk = entry->put;
        // The value travels as the one named argument DISPID_PROPERTYPUT.
        if (named > 1 || (named == 1 && params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT))
            return DISP_E_PARAMNOTFOUND;
        // An assignment yields no value, so the caller's variant is left untouched.
        result = nullptr;
    } else {
        if (named > 0) return DISP_E_NONAMEDARGS;
        // Callers may set the get and method flags together when they cannot tell which is meant.
        // The getter then wins if there is one: id 124 reads TotalFrames, while id 112 has no
        // getter and falls through to calling Play.
        if ((flags & DISPATCH_PROPERTYGET) && entry->get)
            thunk = entry->get;
        else if (flags & DISPATCH_METHOD)
            thunk = entry->method ? entry->method : entry->get; // a getter called as a method
    }
    // Reached when the member exists but not for this access, such as a put to TotalFrames or a
    // pure property get of Play.
    if (!thunk) return DISP_E_MEMBERNOTFOUND;
    // Initialised rather than cleared, since the caller may pass a variant with undefined
    // contents, and clearing that could free a garbage pointer.
    if (result) VariantInit(result);
    try {
        return thunk(target, Arguments(params), result);
    } catch (const ArgumentError& error) {
        // Only a type mismatch has an offending argument; the index 0 that comes with a wrong
        // count means nothing.
        if (arg_error && error.result == DISP_E_TYPEMISMATCH) *arg_error = error.index;
        return error.result;
    }
}

} // namespace mv::activex

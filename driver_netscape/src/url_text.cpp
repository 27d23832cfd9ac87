// Text routines of stream delivery and the scripting bridge: tokens, the few URL escapes and file names.
#include "mv_driver_netscape.h"

#include <array>

namespace {

// Blanks and control characters.
template <class C> bool IsBlank(C c) {
    return static_cast<uint32_t>(c) <= 0x20;
}

template <class S> S Trimmed(const S& Text) {
    size_t first = 0, last = Text.size();
    while (first < last && IsBlank(Text[first]))
        ++first;
    while (last > first && IsBlank(Text[last - 1]))
        --last;
    return Text.substr(first, last - first);
}

template <class S> S TakeToken(S& Text, const S& Delimiters) {
    const size_t at = Text.find_first_of(Delimiters);
    S token = Trimmed(Text.substr(0, at));
    Text = at == S::npos ? S() : Trimmed(Text.substr(at + 1));
    return token;
}

char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

} // namespace

WideString NextToken(WideString& Text, const WideString& Delimiters) {
    return TakeToken(Text, Delimiters);
}
AnsiString NextToken(AnsiString& Text, const AnsiString& Delimiters) {
    return TakeToken(Text, Delimiters);
}

// Each escape in turn over the whole text, matched without regard to case; the rest of the text keeps
// its case.
WideString DecodeUrlEscapes(const WideString& S) {
    static constexpr std::array<std::pair<char16_t, char16_t>, 6> escapes = {
        {{u'f', u'?'}, {u'd', u'='}, {u'6', u'&'}, {u'0', u' '}, {u'd', u'-'}, {u'f', u'/'}}};
    static constexpr std::array<char16_t, 6> firstDigit = {u'3', u'3', u'2', u'2', u'2', u'2'};
    WideString s = S;
    for (size_t i = 0; i < escapes.size(); ++i) {
        WideString out;
        out.reserve(s.size());
        for (size_t at = 0; at < s.size(); ++at) {
            if (s[at] == u'%' && at + 2 < s.size() && s[at + 1] == firstDigit[i] &&
                Lower(s[at + 2]) == escapes[i].first) {
                out.push_back(escapes[i].second);
                at += 2;
            } else {
                out.push_back(s[at]);
            }
        }
        s = std::move(out);
    }
    return s;
}

WideString ExtractUrlFileName(const WideString& S) {
    const size_t at = S.find_last_of(u"\\:/");
    return at == WideString::npos ? S : S.substr(at + 1);
}

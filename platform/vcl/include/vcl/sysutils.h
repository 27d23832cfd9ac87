// The component library's string conventions and its exception family.
// Strings follow the platform version this library stands in for: the default string is 8-bit text in
// the system code page (AnsiString = std::string), wide strings are UTF-16 (WideString = std::u16string).
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

using AnsiString = std::string;
using WideString = std::u16string;

// Converts between the system code page and UTF-16 (one place, so every conversion agrees).
WideString AnsiToWide(std::string_view s);
AnsiString WideToAnsi(std::u16string_view s);
// Case-insensitive comparison of identifiers and names in the system code page.
bool SameText(std::string_view a, std::string_view b);
// A Pascal identifier: a letter or underscore, then letters, digits or underscores.
bool IsValidIdent(std::string_view s);
// UTF-8 (form data's UTF-8 strings, console output of recorded message boxes).
std::string AnsiToUtf8(std::string_view s);
std::string WideToUtf8(std::u16string_view s);
WideString Utf8ToWide(std::string_view s);

// The root of every error the library raises; Message is the text the application shows.
class Exception : public std::exception {
  public:
    explicit Exception(std::string message) : m_message(std::move(message)) {}
    const std::string& Message() const { return m_message; }
    void SetMessage(std::string message) { m_message = std::move(message); }
    const char* what() const noexcept override { return m_message.c_str(); }
    virtual const char* ClassName() const { return "Exception"; }

  private:
    std::string m_message;
};

#define MV_EXCEPTION_CLASS(Name, Base)                                                                       \
    class Name : public Base {                                                                               \
      public:                                                                                                \
        using Base::Base;                                                                                    \
        const char* ClassName() const override { return #Name; }                                             \
    }

MV_EXCEPTION_CLASS(EStreamError, Exception);
MV_EXCEPTION_CLASS(EFCreateError, EStreamError);
MV_EXCEPTION_CLASS(EFOpenError, EStreamError);
MV_EXCEPTION_CLASS(EFilerError, EStreamError);
MV_EXCEPTION_CLASS(EReadError, EFilerError);
MV_EXCEPTION_CLASS(EWriteError, EFilerError);
MV_EXCEPTION_CLASS(EClassNotFound, EFilerError);
MV_EXCEPTION_CLASS(EInvalidImage, EFilerError);
MV_EXCEPTION_CLASS(EResNotFound, Exception);
MV_EXCEPTION_CLASS(EComponentError, Exception);
MV_EXCEPTION_CLASS(EInvalidOperation, Exception);
MV_EXCEPTION_CLASS(EListError, Exception);
MV_EXCEPTION_CLASS(EConvertError, Exception);
MV_EXCEPTION_CLASS(EOutOfResources, Exception);
MV_EXCEPTION_CLASS(EParserError, Exception);

// The platform's standard messages, in one place so tests and callers agree on the wording.
namespace vclmsg {
inline constexpr const char* ReadError = "Stream read error";
inline constexpr const char* WriteError = "Stream write error";
inline constexpr const char* InvalidImage = "Invalid stream format";
inline constexpr const char* InvalidPropertyValue = "Invalid property value";
inline constexpr const char* ListIndexError = "List index out of bounds (%d)";
} // namespace vclmsg

// Replaces each %s / %d in a message template with the next argument (enough for the fixed messages).
std::string FmtMessage(std::string_view fmt, std::initializer_list<std::string_view> args);
std::string IntToStr(int64_t v);

// Compiles the textual form description into binary form data.
#include "vcl/filer.h"
#include "vcl/formtext.h"

#include <cctype>
#include <cmath>

namespace {

constexpr int kMaxNesting = 100;

enum class Tok { End, Symbol, Ident, Integer, Float, String };

struct Token {
    Tok kind = Tok::End;
    char symbol = 0;
    std::string text; // identifier
    int64_t integer = 0;
    long double real = 0;
    char suffix = 0;     // float kind: 0 extended, 's', 'c', 'd'
    std::string ansi;    // string value as bytes
    WideString wide;     // the same as UTF-16
    bool isWide = false; // a character code above 255 appeared
};

class TextToBinary {
  public:
    TextToBinary(std::string text, TStream& out) : m_src(std::move(text)), m_writer(out) {}

    void Run() {
        Next();
        m_writer.WriteSignature();
        ParseObject(0);
        if (m_tok.kind != Tok::End) Fail("Text after the last 'end'");
    }

  private:
    [[noreturn]] void Fail(const std::string& what) {
        throw EParserError(what + " on line " + std::to_string(m_line));
    }

    bool AtKeyword(const char* word) const { return m_tok.kind == Tok::Ident && SameText(m_tok.text, word); }
    bool AtObjectStart() const {
        return AtKeyword("object") || AtKeyword("inherited") || AtKeyword("inline");
    }
    bool AtSymbol(char c) const { return m_tok.kind == Tok::Symbol && m_tok.symbol == c; }
    void Expect(char c) {
        if (!AtSymbol(c)) Fail(std::string("'") + c + "' expected");
        Next();
    }
    std::string ExpectIdent(const char* what) {
        if (m_tok.kind != Tok::Ident) Fail(std::string(what) + " expected");
        std::string s = m_tok.text;
        if (s.size() > 255) Fail("Identifier too long");
        Next();
        return s;
    }

    void ParseObject(int depth) {
        if (depth > kMaxNesting) Fail("Objects nested too deeply");
        if (!AtObjectStart()) Fail("'object' expected");
        TFilerFlags flags;
        if (AtKeyword("inherited")) flags.Include(ffInherited);
        if (AtKeyword("inline")) flags.Include(ffInline);
        Next();
        std::string name, className = ExpectIdent("Class name");
        if (AtSymbol(':')) {
            Next();
            name = className;
            className = ExpectIdent("Class name");
        }
        int childPos = 0;
        if (AtSymbol('[')) {
            Next();
            childPos = static_cast<int>(ExpectInteger());
            flags.Include(ffChildPos);
            Expect(']');
        }
        m_writer.WritePrefix(flags, childPos);
        m_writer.WriteStr(className);
        m_writer.WriteStr(name);
        while (m_tok.kind == Tok::Ident && !AtObjectStart() && !AtKeyword("end"))
            ParseProperty(depth);
        m_writer.WriteListEnd();
        while (AtObjectStart())
            ParseObject(depth + 1);
        m_writer.WriteListEnd();
        if (!AtKeyword("end")) Fail("'end' expected");
        Next();
    }

    void ParseProperty(int depth) {
        std::string name = ExpectIdent("Property name");
        Expect('=');
        m_writer.WriteStr(name);
        ParseValue(depth);
    }

    int64_t ExpectInteger() {
        bool negative = false;
        if (AtSymbol('-')) {
            negative = true;
            Next();
        }
        if (m_tok.kind != Tok::Integer) Fail("Integer expected");
        int64_t v = negative ? -m_tok.integer : m_tok.integer;
        Next();
        return v;
    }

    void ParseValue(int depth) {
        if (depth > kMaxNesting) Fail("Values nested too deeply");
        if (AtSymbol('-') || AtSymbol('+')) {
            bool negative = AtSymbol('-');
            Next();
            if (m_tok.kind == Tok::Integer)
                m_tok.integer = negative ? -m_tok.integer : m_tok.integer;
            else if (m_tok.kind == Tok::Float)
                m_tok.real = negative ? -m_tok.real : m_tok.real;
            else
                Fail("Number expected");
        }
        switch (m_tok.kind) {
        case Tok::Integer:
            m_writer.WriteInteger(m_tok.integer);
            Next();
            return;
        case Tok::Float:
            WriteFloat();
            Next();
            return;
        case Tok::String:
            ParseString();
            return;
        case Tok::Ident:
            if (m_tok.text.size() > 255) Fail("Identifier too long");
            m_writer.WriteIdent(m_tok.text);
            Next();
            return;
        case Tok::Symbol:
            break;
        case Tok::End:
            Fail("Value expected");
        }
        switch (m_tok.symbol) {
        case '[':
            Next();
            m_writer.WriteValue(vaSet);
            while (!AtSymbol(']')) {
                m_writer.WriteStr(ExpectIdent("Set element"));
                if (!AtSymbol(']')) Expect(',');
            }
            Next();
            m_writer.WriteStr("");
            return;
        case '(':
            Next();
            m_writer.WriteListBegin();
            while (!AtSymbol(')'))
                ParseValue(depth + 1);
            Next();
            m_writer.WriteListEnd();
            return;
        case '<':
            Next();
            m_writer.WriteValue(vaCollection);
            while (!AtSymbol('>')) {
                if (!AtKeyword("item")) Fail("'item' expected");
                Next();
                if (AtSymbol('[')) {
                    Next();
                    m_writer.WriteInteger(ExpectInteger());
                    Expect(']');
                }
                m_writer.WriteListBegin();
                while (!AtKeyword("end"))
                    ParseProperty(depth + 1);
                Next();
                m_writer.WriteListEnd();
            }
            Next();
            m_writer.WriteListEnd();
            return;
        case '{':
            ParseBinary();
            return;
        default:
            Fail(std::string("Unexpected '") + m_tok.symbol + "'");
        }
    }

    void WriteFloat() {
        switch (m_tok.suffix) {
        case 's':
            m_writer.WriteSingle(static_cast<float>(m_tok.real));
            break;
        case 'c':
            m_writer.WriteCurrency(static_cast<int64_t>(std::llround(m_tok.real * 10000.0L)));
            break;
        case 'd':
            m_writer.WriteDate(static_cast<double>(m_tok.real));
            break;
        default:
            m_writer.WriteFloat(m_tok.real);
            break;
        }
    }

    // 'a' 'b' joined by + (possibly across lines).
    void ParseString() {
        std::string ansi = m_tok.ansi;
        WideString wide = m_tok.wide;
        bool isWide = m_tok.isWide;
        Next();
        while (AtSymbol('+')) {
            Next();
            if (m_tok.kind != Tok::String) Fail("String expected");
            ansi += m_tok.ansi;
            wide += m_tok.wide;
            isWide = isWide || m_tok.isWide;
            Next();
        }
        if (isWide)
            m_writer.WriteWideString(wide);
        else
            m_writer.WriteString(ansi);
    }

    // Hex digits up to '}', read straight from the text (whitespace and line breaks allowed).
    void ParseBinary() {
        std::string bytes;
        int pending = -1;
        for (;;) {
            if (m_pos >= m_src.size()) Fail("'}' expected");
            char c = m_src[m_pos++];
            if (c == '}') break;
            if (c == '\n') ++m_line;
            if (std::isspace(static_cast<unsigned char>(c))) continue;
            int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                    : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                : -1;
            if (v < 0) Fail("Invalid binary value");
            if (pending < 0) {
                pending = v;
            } else {
                bytes.push_back(static_cast<char>(pending * 16 + v));
                pending = -1;
            }
        }
        if (pending >= 0) Fail("Odd number of hex digits");
        m_writer.WriteValue(vaBinary);
        auto n = static_cast<uint32_t>(bytes.size());
        m_writer.Stream().WriteBuffer(&n, 4);
        m_writer.Stream().WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        Next();
    }

    // ---- Tokens ----

    void Next() {
        SkipSpace();
        m_tok = Token();
        if (m_pos >= m_src.size()) return;
        char c = m_src[m_pos];
        auto uc = static_cast<unsigned char>(c);
        if (std::isalpha(uc) || c == '_') {
            size_t start = m_pos;
            while (m_pos < m_src.size() && (std::isalnum(static_cast<unsigned char>(m_src[m_pos])) ||
                                            m_src[m_pos] == '_' || m_src[m_pos] == '.'))
                ++m_pos;
            m_tok.kind = Tok::Ident;
            m_tok.text = m_src.substr(start, m_pos - start);
        } else if (std::isdigit(uc) || c == '$') {
            ReadNumber();
        } else if (c == '\'' || c == '#') {
            ReadString();
        } else {
            m_tok.kind = Tok::Symbol;
            m_tok.symbol = c;
            ++m_pos;
        }
    }

    void SkipSpace() {
        while (m_pos < m_src.size() && std::isspace(static_cast<unsigned char>(m_src[m_pos]))) {
            if (m_src[m_pos] == '\n') ++m_line;
            ++m_pos;
        }
    }

    void ReadNumber() {
        size_t start = m_pos;
        if (m_src[m_pos] == '$') {
            ++m_pos;
            uint64_t v = 0;
            size_t digits = 0;
            while (m_pos < m_src.size() && std::isxdigit(static_cast<unsigned char>(m_src[m_pos]))) {
                if (++digits > 16) Fail("Number too large");
                char h = static_cast<char>(std::tolower(static_cast<unsigned char>(m_src[m_pos++])));
                v = v * 16 + static_cast<uint64_t>(
                                 std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : h - 'a' + 10);
            }
            if (digits == 0) Fail("Hex digits expected");
            m_tok.kind = Tok::Integer;
            m_tok.integer = static_cast<int64_t>(v);
            return;
        }
        bool isFloat = false;
        while (m_pos < m_src.size() && std::isdigit(static_cast<unsigned char>(m_src[m_pos])))
            ++m_pos;
        if (m_pos + 1 < m_src.size() && m_src[m_pos] == '.' &&
            std::isdigit(static_cast<unsigned char>(m_src[m_pos + 1]))) {
            isFloat = true;
            ++m_pos;
            while (m_pos < m_src.size() && std::isdigit(static_cast<unsigned char>(m_src[m_pos])))
                ++m_pos;
        }
        if (m_pos < m_src.size() && (m_src[m_pos] == 'e' || m_src[m_pos] == 'E')) {
            size_t save = m_pos++;
            if (m_pos < m_src.size() && (m_src[m_pos] == '+' || m_src[m_pos] == '-')) ++m_pos;
            if (m_pos < m_src.size() && std::isdigit(static_cast<unsigned char>(m_src[m_pos]))) {
                isFloat = true;
                while (m_pos < m_src.size() && std::isdigit(static_cast<unsigned char>(m_src[m_pos])))
                    ++m_pos;
            } else {
                m_pos = save;
            }
        }
        std::string digits = m_src.substr(start, m_pos - start);
        char suffix = m_pos < m_src.size()
                          ? static_cast<char>(std::tolower(static_cast<unsigned char>(m_src[m_pos])))
                          : 0;
        if (suffix == 's' || suffix == 'c' || suffix == 'd') {
            isFloat = true;
            ++m_pos;
        } else {
            suffix = 0;
        }
        if (isFloat) {
            m_tok.kind = Tok::Float;
            m_tok.real = std::strtold(digits.c_str(), nullptr);
            m_tok.suffix = suffix;
            if (!std::isfinite(m_tok.real)) Fail("Number out of range");
        } else {
            if (digits.size() > 19) Fail("Number too large");
            m_tok.kind = Tok::Integer;
            uint64_t v = std::strtoull(digits.c_str(), nullptr, 10);
            if (v > static_cast<uint64_t>(INT64_MAX)) Fail("Number too large");
            m_tok.integer = static_cast<int64_t>(v);
        }
    }

    void ReadString() {
        m_tok.kind = Tok::String;
        while (m_pos < m_src.size()) {
            char c = m_src[m_pos];
            if (c == '\'') {
                ++m_pos;
                for (;;) {
                    if (m_pos >= m_src.size() || m_src[m_pos] == '\n') Fail("Unterminated string");
                    char q = m_src[m_pos++];
                    if (q == '\'') {
                        if (m_pos < m_src.size() && m_src[m_pos] == '\'') {
                            ++m_pos;
                        } else {
                            break;
                        }
                    }
                    AppendByte(static_cast<unsigned char>(q));
                }
            } else if (c == '#') {
                ++m_pos;
                uint32_t code = 0;
                size_t digits = 0;
                bool hex = m_pos < m_src.size() && m_src[m_pos] == '$';
                if (hex) ++m_pos;
                while (m_pos < m_src.size() &&
                       (hex ? std::isxdigit(static_cast<unsigned char>(m_src[m_pos]))
                            : std::isdigit(static_cast<unsigned char>(m_src[m_pos])))) {
                    char d = static_cast<char>(std::tolower(static_cast<unsigned char>(m_src[m_pos++])));
                    code = code * (hex ? 16 : 10) +
                           static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(d)) ? d - '0'
                                                                                             : d - 'a' + 10);
                    if (++digits > 6 || code > 0xFFFF) Fail("Invalid character code");
                }
                if (digits == 0) Fail("Character code expected");
                if (code <= 255) {
                    AppendByte(static_cast<unsigned char>(code));
                } else {
                    m_tok.isWide = true;
                    m_tok.wide.push_back(static_cast<char16_t>(code));
                }
            } else {
                break;
            }
        }
    }

    void AppendByte(unsigned char b) {
        m_tok.ansi.push_back(static_cast<char>(b));
        m_tok.wide += AnsiToWide(std::string(1, static_cast<char>(b)));
    }

    std::string m_src;
    size_t m_pos = 0;
    int m_line = 1;
    Token m_tok;
    TWriter m_writer;
};

std::string ReadAll(TStream& in) {
    int64_t left = in.GetSize() - in.GetPosition();
    std::string text(static_cast<size_t>(std::max<int64_t>(left, 0)), '\0');
    if (!text.empty()) in.ReadBuffer(text.data(), static_cast<int32_t>(text.size()));
    return text;
}

} // namespace

void ObjectTextToBinary(TStream& Input, TStream& Output) {
    TextToBinary(ReadAll(Input), Output).Run();
}

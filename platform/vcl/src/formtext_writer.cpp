// Turns binary form data back into the textual form description.
#include "vcl/filer.h"
#include "vcl/formtext.h"

#include <cstdio>

namespace {

// Works in one forward pass: text goes to the output as values are read, so an exception leaves
// whatever was already written in place. Objects, properties and values call one another
// recursively, in the order the data is stored.
class BinaryToText {
  public:
    BinaryToText(TStream& in, TStream& out) : m_reader(in), m_out(out) {}

    void Run() {
        // The signature stands before the root object and has to be consumed before the first
        // prefix can be read.
        m_reader.ReadSignature();
        ConvertObject(0);
    }

  private:
    void Put(const std::string& s) { m_out.WriteBuffer(s.data(), static_cast<int32_t>(s.size())); }
    void Line(int indent, const std::string& s) {
        Put(std::string(static_cast<size_t>(indent) * 2, ' ') + s + "\n");
    }

    void ConvertObject(int indent) {
        // The data decides how deep objects nest, so this limit bounds the recursion and with it
        // the stack.
        if (indent > 200) throw EReadError("Form data nested too deeply");
        TFilerFlags flags;
        int childPos;
        m_reader.ReadPrefix(flags, childPos);
        std::string className = m_reader.ReadStr();
        std::string name = m_reader.ReadStr();
        // Inherited wins when both flags are set.
        std::string head = flags.Contains(ffInherited) ? "inherited "
                           : flags.Contains(ffInline)  ? "inline "
                                                       : "object ";
        // A component Button1 of class TButton gives "object Button1: TButton"; without a name it
        // is just "object TButton".
        head += name.empty() ? className : name + ": " + className;
        if (flags.Contains(ffChildPos)) head += " [" + std::to_string(childPos) + "]";
        Line(indent, head);
        // Two lists follow the header, properties first and then child objects, each closed by its
        // own end marker that must be consumed.
        while (!m_reader.EndOfList())
            ConvertProperty(indent + 1);
        m_reader.ReadListEnd();
        while (!m_reader.EndOfList())
            ConvertObject(indent + 1);
        m_reader.ReadListEnd();
        Line(indent, "end");
    }

    void ConvertProperty(int indent) {
        std::string name = m_reader.ReadStr();
        Put(std::string(static_cast<size_t>(indent) * 2, ' ') + name + " = ");
        ConvertValue(indent);
        Put("\n");
    }

    // Printable ASCII goes inside quotes, anything else becomes a # code outside them: a, tab, b
    // gives 'a'#9'b'. Wide strings use the UTF-16 unit as the number, others the ANSI byte.
    static std::string Quote(const std::u16string& s, bool wide) {
        std::string out;
        bool inQuotes = false;
        for (char16_t c : s) {
            bool plain = c >= 32 && c < 127;
            if (plain != inQuotes) {
                out += '\'';
                inQuotes = plain;
            }
            if (!plain)
                out += "#" + std::to_string(
                                 wide ? c : static_cast<unsigned char>(WideToAnsi(std::u16string(1, c))[0]));
            else if (c == '\'')
                out += "''";
            else
                out += static_cast<char>(c);
        }
        if (inQuotes) out += '\'';
        // An empty string still needs a visible value after the equals sign.
        return out.empty() ? "''" : out;
    }

    void ConvertValue(int indent) {
        // Lists can nest through this method without passing ConvertObject, so the depth is
        // checked here too.
        if (indent > 200) throw EReadError("Form data nested too deeply");
        char buf[64];
        // NextValue only peeks, so a case either calls a typed read that takes the marker itself
        // or consumes it with ReadValue.
        switch (m_reader.NextValue()) {
        case vaList:
            m_reader.ReadValue();
            Put("(");
            while (!m_reader.EndOfList()) {
                Put("\n" + std::string(static_cast<size_t>(indent + 1) * 2, ' '));
                ConvertValue(indent + 1);
            }
            m_reader.ReadListEnd();
            Put(")");
            break;
        case vaInt8:
        case vaInt16:
        case vaInt32:
        case vaInt64:
            Put(std::to_string(m_reader.ReadInt64()));
            break;
        case vaExtended:
            // 21 significant digits are enough to restore an 80-bit extended value exactly.
            std::snprintf(buf, sizeof buf, "%.21Lg", m_reader.ReadFloat());
            Put(FloatText(buf));
            break;
        case vaSingle:
            // Nine digits identify a single exactly; the s suffix keeps its type apart from an
            // extended.
            std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(m_reader.ReadSingle()));
            Put(FloatText(buf) + "s");
            break;
        case vaCurrency:
            // Currency is held as ten-thousandths, so 12345 is written as 1.2345c.
            std::snprintf(buf, sizeof buf, "%.4Lf",
                          static_cast<long double>(m_reader.ReadCurrency()) / 10000.0L);
            Put(std::string(buf) + "c");
            break;
        case vaDate:
            std::snprintf(buf, sizeof buf, "%.17g", m_reader.ReadDate());
            Put(FloatText(buf) + "d");
            break;
        case vaWString:
        case vaUTF8String:
            Put(Quote(m_reader.ReadWideString(), true));
            break;
        case vaString:
        case vaLString:
            // Widened so that Quote can handle it; Quote turns a non-ASCII character back into its
            // byte.
            Put(Quote(AnsiToWide(m_reader.ReadString()), false));
            break;
        case vaIdent:
        case vaFalse:
        case vaTrue:
        case vaNil:
        case vaNull:
            Put(m_reader.ReadIdent());
            break;
        case vaBinary:
            ConvertBinary(indent);
            break;
        case vaSet: {
            m_reader.ReadValue();
            Put("[");
            bool first = true;
            // An empty name ends the set, so there is no list end to read.
            for (std::string n = m_reader.ReadStr(); !n.empty(); n = m_reader.ReadStr()) {
                Put(first ? n : ", " + n);
                first = false;
            }
            Put("]");
            break;
        }
        case vaCollection:
            m_reader.ReadValue();
            Put("<");
            while (!m_reader.EndOfList()) {
                TValueType t = m_reader.NextValue();
                std::string item = "item";
                // An integer before the property list is the item's index; reading it here leaves
                // vaList next for CheckValue.
                if (t == vaInt8 || t == vaInt16 || t == vaInt32)
                    item += " [" + std::to_string(m_reader.ReadInteger()) + "]";
                Put("\n");
                Line(indent + 1, item);
                m_reader.CheckValue(vaList);
                while (!m_reader.EndOfList())
                    ConvertProperty(indent + 2);
                m_reader.ReadListEnd();
                // No newline here, so the closing bracket lands directly behind the last item as
                // "end>".
                Put(std::string(static_cast<size_t>(indent + 1) * 2, ' ') + "end");
            }
            m_reader.ReadListEnd();
            Put(">");
            break;
        }
    }

    // Always recognisable as a float when read back.
    static std::string FloatText(std::string s) {
        // A value printed as 3 becomes 3.0, while 1e+20 stays as it is. The letters n and i catch
        // "nan" and "inf", which are refused below.
        if (s.find_first_of(".eEni") == std::string::npos) s += ".0";
        if (s.find_first_of("ni") != std::string::npos)
            throw EReadError("Float value cannot be written as text");
        return s;
    }

    void ConvertBinary(int indent) {
        m_reader.ReadValue();
        TStream& in = m_reader.Stream();
        uint32_t n = 0;
        in.ReadBuffer(&n, 4);
        // A length beyond the remaining bytes is refused before any digits are written.
        if (n > in.GetSize() - in.GetPosition()) throw EReadError(vclmsg::ReadError);
        Put("{");
        static const char* hex = "0123456789ABCDEF";
        std::string line;
        for (uint32_t i = 0; i < n; ++i) {
            uint8_t b;
            in.ReadBuffer(&b, 1);
            // Starts a new line after 32 bytes and flushes the previous one. With 33 bytes the
            // second line holds one byte, and the final Put writes it with the brace.
            if (i % 32 == 0) {
                if (!line.empty()) Put(line);
                line = "\n" + std::string(static_cast<size_t>(indent + 1) * 2, ' ');
            }
            line += hex[b >> 4];
            line += hex[b & 15];
        }
        Put(line + "}");
    }

    TReader m_reader;
    TStream& m_out;
};

} // namespace

void ObjectBinaryToText(TStream& Input, TStream& Output) {
    BinaryToText(Input, Output).Run();
}

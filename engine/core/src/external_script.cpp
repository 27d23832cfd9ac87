#include "mv/engine/external_script.h"

#include "avm1/external_value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace mv::engine {
namespace {

using avm1::ExternalValue;

bool is_identifier_start(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}

bool is_identifier_char(char c) {
    return is_identifier_start(c) || (c >= '0' && c <= '9');
}

// "f" or "a.b.f": identifiers joined by single dots.
bool is_function_path(std::string_view name) {
    bool at_start = true;
    for (char c : name) {
        if (at_start) {
            if (!is_identifier_start(c)) return false;
            at_start = false;
        } else if (c == '.') {
            at_start = true;
        } else if (!is_identifier_char(c)) {
            return false;
        }
    }
    return !name.empty() && !at_start;
}

void append_string(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                out += escape;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void append_number(std::string& out, double number) {
    if (std::isnan(number)) {
        out += "NaN";
    } else if (std::isinf(number)) {
        out += number < 0 ? "-Infinity" : "Infinity";
    } else {
        char digits[32];
        const auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
        out.append(digits, error == std::errc() ? end : digits);
    }
}

void append_value(std::string& out, const ExternalValue& value) {
    switch (value.kind) {
    case ExternalValue::Kind::undefined:
        out += "undefined";
        break;
    case ExternalValue::Kind::null:
        out += "null";
        break;
    case ExternalValue::Kind::boolean:
        out += value.boolean ? "true" : "false";
        break;
    case ExternalValue::Kind::number:
        append_number(out, value.number);
        break;
    case ExternalValue::Kind::string:
        append_string(out, value.text);
        break;
    case ExternalValue::Kind::array:
        out += '[';
        for (std::size_t i = 0; i < value.properties.size(); ++i) {
            if (i > 0) out += ',';
            append_value(out, value.properties[i].second);
        }
        out += ']';
        break;
    case ExternalValue::Kind::object:
        out += '{';
        for (std::size_t i = 0; i < value.properties.size(); ++i) {
            if (i > 0) out += ',';
            append_string(out, value.properties[i].first);
            out += ':';
            append_value(out, value.properties[i].second);
        }
        out += '}';
        break;
    }
}

} // namespace

std::optional<std::string> external_call_script(std::string_view request) {
    std::optional<avm1::ExternalRequest> call = avm1::read_external_request(request);
    if (!call || !is_function_path(call->name)) return std::nullopt;
    std::string script = call->name + "(";
    for (std::size_t i = 0; i < call->arguments.size(); ++i) {
        if (i > 0) script += ',';
        append_value(script, call->arguments[i]);
    }
    return script + ")";
}

} // namespace mv::engine

// Date: the constructor, Date.UTC, and Date.prototype's getters, setters (local time and UTC), toString
// and valueOf. The calendar arithmetic is in calendar.h. "Now" is the wall-clock time when the Vm was
// made plus the host clock's time since then, so dates move with the player's clock.
#include "avm1/calendar.h"
#include "avm1/conversions.h"
#include "avm1/date_object.h"
#include "avm1/globals/globals.h"
#include "avm1/globals/native_table.h"
#include "avm1/native_part.h"
#include "avm1/vm.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

namespace mv::engine::avm1 {
namespace {

namespace cal = calendar;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

double number_arg(NativeCall& call, std::size_t index) {
    return call.vm.to_number(call.arg(index), call.swf_version);
}

// Two-digit years name the 1900s (new Date(99, 0), setYear(99)).
double full_year(double year) {
    double whole = to_integer(year);
    return !std::isnan(year) && whole >= 0 && whole <= 99 ? 1900 + whole : year;
}

// The parts of a date in the order the constructor and the setters take them.
enum Part { year, month, date, hour, minute, second, millisecond, part_count };
using Parts = std::array<double, part_count>;

Parts parts_of(double time) {
    return {cal::year_from_time(time),       cal::month_from_time(time),  cal::date_from_time(time),
            cal::hour_from_time(time),       cal::minute_from_time(time), cal::second_from_time(time),
            cal::millisecond_from_time(time)};
}

double time_of(const Parts& parts) {
    return cal::make_date(cal::make_day(parts[year], parts[month], parts[date]),
                          cal::make_time(parts[hour], parts[minute], parts[second], parts[millisecond]));
}

// The time value of constructor-style arguments (year, month, [date, hours, minutes, seconds, ms]).
double time_of_arguments(NativeCall& call, bool utc) {
    Parts parts = {0, 0, 1, 0, 0, 0, 0};
    for (std::size_t i = 0; i < call.args.size() && i < part_count; ++i)
        parts[i] = number_arg(call, i);
    parts[year] = full_year(parts[year]);
    double time = time_of(parts);
    return cal::time_clip(utc ? time : cal::utc_time(time));
}

DateObject* date_of(NativeCall& call) {
    return native_of<DateObject>(call.this_object());
}

std::string date_string(double time) {
    if (std::isnan(time)) return "Invalid Date";
    static constexpr const char* day_names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* month_names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    double local = cal::local_time(time);
    auto offset = static_cast<long>(std::lround(cal::local_offset(time) / cal::ms_per_minute));
    char text[96];
    std::snprintf(text, sizeof text, "%s %s %d %02d:%02d:%02d GMT%c%02ld%02ld %.0f",
                  day_names[static_cast<int>(cal::week_day(local))],
                  month_names[static_cast<int>(cal::month_from_time(local))],
                  static_cast<int>(cal::date_from_time(local)), static_cast<int>(cal::hour_from_time(local)),
                  static_cast<int>(cal::minute_from_time(local)),
                  static_cast<int>(cal::second_from_time(local)), offset < 0 ? '-' : '+',
                  std::labs(offset) / 60, std::labs(offset) % 60, cal::year_from_time(local));
    return text;
}

// A getter of one part, in local time or UTC.
template <double (*Of)(double), bool Utc> Value get_part(NativeCall& call) {
    DateObject* self = date_of(call);
    if (!self) return Value();
    double time = self->time();
    if (std::isnan(time)) return Value(nan);
    return Value(Of(Utc ? time : cal::local_time(time)));
}

double year_since_1900(double time) {
    return cal::year_from_time(time) - 1900;
}

// A setter of `count` parts from `first` on, in local time or UTC: the first is always set (a missing
// argument converts like undefined does), later ones only when given. Only the year setters turn an
// invalid date into a valid one (from 1970-01-01 00:00:00).
template <Part First, std::size_t Count, bool Utc> Value set_parts(NativeCall& call) {
    DateObject* self = date_of(call);
    if (!self) return Value();
    double time = self->time();
    if (std::isnan(time)) {
        if (First != year) return Value(nan);
        time = 0;
    } else if (!Utc) {
        time = cal::local_time(time);
    }
    Parts parts = parts_of(time);
    for (std::size_t i = 0; i < Count && (i == 0 || i < call.args.size()); ++i)
        parts[First + i] = number_arg(call, i);
    double result = time_of(parts);
    self->set_time(cal::time_clip(Utc ? result : cal::utc_time(result)));
    return Value(self->time());
}

// setYear(year): like setFullYear with one part, but two-digit years name the 1900s.
Value set_year(NativeCall& call) {
    DateObject* self = date_of(call);
    if (!self) return Value();
    double time = std::isnan(self->time()) ? 0 : cal::local_time(self->time());
    Parts parts = parts_of(time);
    parts[year] = full_year(number_arg(call, 0));
    self->set_time(cal::time_clip(cal::utc_time(time_of(parts))));
    return Value(self->time());
}

Value set_time(NativeCall& call) {
    DateObject* self = date_of(call);
    if (!self) return Value();
    self->set_time(cal::time_clip(number_arg(call, 0)));
    return Value(self->time());
}

Value get_time(NativeCall& call) {
    DateObject* self = date_of(call);
    return self ? Value(self->time()) : Value();
}

Value get_timezone_offset(NativeCall& call) {
    DateObject* self = date_of(call);
    if (!self) return Value();
    if (std::isnan(self->time())) return Value(nan);
    return Value(-cal::local_offset(self->time()) / cal::ms_per_minute);
}

Value to_string(NativeCall& call) {
    DateObject* self = date_of(call);
    return self ? Value(date_string(self->time())) : Value();
}

Value date_utc(NativeCall& call) {
    if (call.args.empty()) return Value(nan);
    return Value(time_of_arguments(call, true));
}

} // namespace

void install_date_class(Vm& vm) {
    Object* prototype = vm.new_object();
    // The wall clock is read once; from then on time moves with the host clock.
    using namespace std::chrono;
    const double epoch_ms = std::floor(
        duration<double, std::milli>(system_clock::now().time_since_epoch()).count() - vm.elapsed_ms());
    auto now = [epoch_ms](Vm& vm) { return std::floor(epoch_ms + vm.elapsed_ms()); };

    NativeFunction* constructor = define_class(vm, "Date", prototype, [now](NativeCall& call) {
        // Date(...) called as a function gives the current date as text.
        if (!call.constructing) return Value(date_string(now(call.vm)));
        double time = call.args.empty()       ? now(call.vm)
                      : call.args.size() == 1 ? cal::time_clip(number_arg(call, 0))
                                              : time_of_arguments(call, false);
        // super(...) in a class extending Date: its object is a date already, or takes one on.
        DateObject* self = native_target<DateObject>(
            call, [&](Object* prototype) { return call.vm.heap().make<DateObject>(prototype, time); });
        self->set_time(time);
        return constructor_result(call, self);
    });
    vm.prototypes().instance_kinds.emplace_back(prototype, [](Vm& vm, Object* instance_prototype) -> Object* {
        return vm.heap().make<DateObject>(instance_prototype, nan);
    });
    define_method(vm, *constructor, "UTC", date_utc);

    struct Method {
        const char* name;
        Value (*call)(NativeCall&);
    };
    static constexpr Method methods[] = {
        {"getFullYear", get_part<cal::year_from_time, false>},
        {"getYear", get_part<year_since_1900, false>},
        {"getMonth", get_part<cal::month_from_time, false>},
        {"getDate", get_part<cal::date_from_time, false>},
        {"getDay", get_part<cal::week_day, false>},
        {"getHours", get_part<cal::hour_from_time, false>},
        {"getMinutes", get_part<cal::minute_from_time, false>},
        {"getSeconds", get_part<cal::second_from_time, false>},
        {"getMilliseconds", get_part<cal::millisecond_from_time, false>},
        {"getUTCFullYear", get_part<cal::year_from_time, true>},
        {"getUTCYear", get_part<year_since_1900, true>},
        {"getUTCMonth", get_part<cal::month_from_time, true>},
        {"getUTCDate", get_part<cal::date_from_time, true>},
        {"getUTCDay", get_part<cal::week_day, true>},
        {"getUTCHours", get_part<cal::hour_from_time, true>},
        {"getUTCMinutes", get_part<cal::minute_from_time, true>},
        {"getUTCSeconds", get_part<cal::second_from_time, true>},
        {"getUTCMilliseconds", get_part<cal::millisecond_from_time, true>},
        {"getTime", get_time},
        {"valueOf", get_time},
        {"getTimezoneOffset", get_timezone_offset},
        {"toString", to_string},
        {"setTime", set_time},
        {"setYear", set_year},
        {"setFullYear", set_parts<year, 3, false>},
        {"setMonth", set_parts<month, 2, false>},
        {"setDate", set_parts<date, 1, false>},
        {"setHours", set_parts<hour, 4, false>},
        {"setMinutes", set_parts<minute, 3, false>},
        {"setSeconds", set_parts<second, 2, false>},
        {"setMilliseconds", set_parts<millisecond, 1, false>},
        {"setUTCFullYear", set_parts<year, 3, true>},
        {"setUTCMonth", set_parts<month, 2, true>},
        {"setUTCDate", set_parts<date, 1, true>},
        {"setUTCHours", set_parts<hour, 4, true>},
        {"setUTCMinutes", set_parts<minute, 3, true>},
        {"setUTCSeconds", set_parts<second, 2, true>},
        {"setUTCMilliseconds", set_parts<millisecond, 1, true>},
    };
    for (const Method& method : methods)
        define_method(vm, *prototype, method.name, method.call);
}

} // namespace mv::engine::avm1

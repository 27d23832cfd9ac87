#include "avm1/calendar.h"

#include <cmath>
#include <ctime>

namespace mv::engine::avm1::calendar {
namespace {

double positive_modulo(double a, double b) {
    double result = std::fmod(a, b);
    return result < 0 ? result + b : result;
}

double days_in_year(double year) {
    if (std::fmod(year, 4) != 0) return 365;
    if (std::fmod(year, 100) != 0) return 366;
    if (std::fmod(year, 400) != 0) return 365;
    return 366;
}

double day_from_year(double year) {
    return 365 * (year - 1970) + std::floor((year - 1969) / 4) - std::floor((year - 1901) / 100) +
           std::floor((year - 1601) / 400);
}

double time_from_year(double year) {
    return ms_per_day * day_from_year(year);
}

bool in_leap_year(double time) {
    return days_in_year(year_from_time(time)) == 366;
}

double day_within_year(double time) {
    return day(time) - day_from_year(year_from_time(time));
}

// The first day of each month in a common year, and one past the last month.
constexpr double month_starts[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

double month_start(int month, bool leap) {
    return month_starts[month] + (leap && month >= 2 ? 1 : 0);
}

} // namespace

double day(double time) {
    return std::floor(time / ms_per_day);
}

double time_within_day(double time) {
    return positive_modulo(time, ms_per_day);
}

double year_from_time(double time) {
    if (!std::isfinite(time)) return NAN;
    // An estimate from the average year length, then corrected by whole years.
    double year = std::floor(time / (ms_per_day * 365.2425)) + 1970;
    while (time_from_year(year) > time)
        --year;
    while (time_from_year(year + 1) <= time)
        ++year;
    return year;
}

double month_from_time(double time) {
    if (!std::isfinite(time)) return NAN;
    double in_year = day_within_year(time);
    bool leap = in_leap_year(time);
    int month = 0;
    while (month < 11 && in_year >= month_start(month + 1, leap))
        ++month;
    return month;
}

double date_from_time(double time) {
    if (!std::isfinite(time)) return NAN;
    int month = static_cast<int>(month_from_time(time));
    return day_within_year(time) - month_start(month, in_leap_year(time)) + 1;
}

double week_day(double time) {
    return positive_modulo(day(time) + 4, 7);
}

double hour_from_time(double time) {
    return positive_modulo(std::floor(time / ms_per_hour), 24);
}

double minute_from_time(double time) {
    return positive_modulo(std::floor(time / ms_per_minute), 60);
}

double second_from_time(double time) {
    return positive_modulo(std::floor(time / ms_per_second), 60);
}

double millisecond_from_time(double time) {
    return positive_modulo(time, ms_per_second);
}

double make_time(double hour, double minute, double second, double millisecond) {
    if (!std::isfinite(hour) || !std::isfinite(minute) || !std::isfinite(second) ||
        !std::isfinite(millisecond))
        return NAN;
    return std::trunc(hour) * ms_per_hour + std::trunc(minute) * ms_per_minute +
           std::trunc(second) * ms_per_second + std::trunc(millisecond);
}

double make_day(double year, double month, double date) {
    if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(date)) return NAN;
    year = std::trunc(year);
    month = std::trunc(month);
    date = std::trunc(date);
    double whole_year = year + std::floor(month / 12);
    int month_in_year = static_cast<int>(positive_modulo(month, 12));
    // Years this far out make no valid date anyway (and would take long to find).
    if (std::fabs(whole_year) > 400000) return NAN;
    bool leap = days_in_year(whole_year) == 366;
    return day_from_year(whole_year) + month_start(month_in_year, leap) + date - 1;
}

double make_date(double day, double time) {
    if (!std::isfinite(day) || !std::isfinite(time)) return NAN;
    return day * ms_per_day + time;
}

double time_clip(double time) {
    if (!std::isfinite(time) || std::fabs(time) > 8.64e15) return NAN;
    return std::trunc(time) + 0.0;
}

// A year of the present (this one or one of the 27 before it) as long as `year` and starting on the
// same week day: its calendar is the same, day for day.
double present_year_like(double year) {
    double present = year_from_time(static_cast<double>(std::time(nullptr)) * ms_per_second);
    for (double candidate = present; candidate > present - 28; --candidate)
        if (days_in_year(candidate) == days_in_year(year) &&
            week_day(time_from_year(candidate)) == week_day(time_from_year(year)))
            return candidate;
    return present;
}

double local_offset(double time) {
    if (!std::isfinite(time)) return 0;
    // Every date takes its offset from the zone's present rules, as ECMA-262 (3rd edition) asks and the
    // reference player does: today's standard offset, and daylight saving time as this year's rules
    // would have had it. A date is moved to a present year with the same calendar to ask for it.
    double year = year_from_time(time);
    time += (day_from_year(present_year_like(year)) - day_from_year(year)) * ms_per_day;
    std::time_t seconds = static_cast<std::time_t>(std::floor(time / ms_per_second));
    std::tm parts{};
    if (!localtime_r(&seconds, &parts)) return 0;
    return static_cast<double>(parts.tm_gmtoff) * ms_per_second;
}

double local_time(double time) {
    return time + local_offset(time);
}

double utc_time(double local) {
    // The offset at the guessed UTC time, which is right except inside a change of offset.
    double guess = local - local_offset(local);
    return local - local_offset(guess);
}

} // namespace mv::engine::avm1::calendar

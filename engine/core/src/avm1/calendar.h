#pragma once
// Time values and the calendar as Date computes them: milliseconds since 1970-01-01 00:00:00 UTC in a
// double, the proleptic Gregorian calendar, months 0-11, week days 0 (Sunday) to 6. NaN is "no valid
// date" and passes through every function. Local time is the process's time zone, as the C library
// gives it (TZ), daylight saving time included, by the zone's present rules for every date.

namespace mv::engine::avm1::calendar {

constexpr double ms_per_second = 1000.0;
constexpr double ms_per_minute = 60000.0;
constexpr double ms_per_hour = 3600000.0;
constexpr double ms_per_day = 86400000.0;

// The parts of a time value.
double year_from_time(double time);
double month_from_time(double time);
double date_from_time(double time);
double week_day(double time);
double hour_from_time(double time);
double minute_from_time(double time);
double second_from_time(double time);
double millisecond_from_time(double time);

// Builds a time value from parts given as numbers (out-of-range parts carry over: month 12 is January of
// the next year); NaN when a part is not finite.
double make_time(double hour, double minute, double second, double millisecond);
double make_day(double year, double month, double date);
double make_date(double day, double time);
// The day number and the time within the day of a time value.
double day(double time);
double time_within_day(double time);
// NaN beyond ±8.64e15 ms (about 275,000 years), else the whole milliseconds.
double time_clip(double time);

// How far local time is ahead of UTC at the UTC time value `time`, in milliseconds.
double local_offset(double time);
double local_time(double time);
// The UTC time value of a local time value.
double utc_time(double local);

} // namespace mv::engine::avm1::calendar

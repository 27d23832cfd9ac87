// Date: construction from parts and time values, the getters and setters in local time and UTC,
// toString's format, invalid dates, and "now" following the host clock. The tests fix the time zone
// with a POSIX TZ rule, so no machine setting matters; the one about a zone's history needs the zone
// database and is skipped without it.
#include "avm1_test_support.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>

namespace mv::engine::avm1::testing {
namespace {

// 2026-12-16 12:00:00 UTC, a Wednesday.
constexpr double december_16 = 1797422400000.0;

// Sets TZ for the lifetime of the object and restores the previous setting.
class TimeZone {
  public:
    explicit TimeZone(const char* rule) {
        if (const char* old = std::getenv("TZ")) m_old = old;
        set(rule);
    }
    ~TimeZone() { set(m_old ? m_old->c_str() : nullptr); }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

  private:
    static void set(const char* rule) {
        if (rule)
            setenv("TZ", rule, 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::optional<std::string> m_old;
};

class DateTest : public VmTest {
  protected:
    Value date_class() { return vm.get_variable(*root, "Date"); }
    Value make(std::vector<Value> args) { return vm.construct(date_class(), args); }
    Value call(const Value& date, std::string_view method, std::vector<Value> args = {}) {
        return vm.call_method(*date.as_object(), method, args);
    }
    double number(const Value& value) { return vm.to_number(value); }
    double time_of(const Value& date) { return number(call(date, "getTime")); }
};

TEST_F(DateTest, ToStringFormatsLocalTimeWithTheOffset) {
    struct Case {
        const char* zone;
        double time;
        const char* text;
    };
    const Case cases[] = {
        {"UTC0", december_16, "Wed Dec 16 12:00:00 GMT+0000 2026"},
        {"NPT-5:45", december_16, "Wed Dec 16 17:45:00 GMT+0545 2026"},
        {"EST5EDT,M3.2.0,M11.1.0", december_16, "Wed Dec 16 07:00:00 GMT-0500 2026"},
        {"EST5EDT,M3.2.0,M11.1.0", 1782000000000.0, "Sat Jun 20 20:00:00 GMT-0400 2026"},
        {"UTC0", 0, "Thu Jan 1 00:00:00 GMT+0000 1970"},
        {"UTC0", -1, "Wed Dec 31 23:59:59 GMT+0000 1969"},
        {"UTC0", std::nan(""), "Invalid Date"},
    };
    for (const Case& c : cases) {
        TimeZone zone(c.zone);
        Value date = make({c.time});
        EXPECT_EQ(vm.to_string(date), c.text) << c.zone;
    }
}

// A zone whose offset changed (Nepal went from +05:30 to +05:45 in 1986) gives old dates today's
// offset too. This needs the zone database, which a POSIX rule cannot stand in for.
TEST_F(DateTest, OldDatesTakeTheZonesPresentOffset) {
    if (!std::filesystem::exists("/usr/share/zoneinfo/Asia/Kathmandu")) GTEST_SKIP() << "no zone database";
    TimeZone zone("Asia/Kathmandu");
    EXPECT_EQ(vm.to_string(make({123456})), "Thu Jan 1 05:47:03 GMT+0545 1970");
    EXPECT_EQ(number(call(make({0}), "getTimezoneOffset")), -345);
    // Local parts in, the same offset back out.
    EXPECT_EQ(time_of(make({1970, 0, 1, 5, 45})), 0);
}

TEST_F(DateTest, ConstructorTakesATimeValueOrLocalParts) {
    TimeZone zone("NPT-5:45");
    const double offset = 345 * 60000.0;
    struct Case {
        std::vector<Value> args;
        double time;
    };
    const Case cases[] = {
        {{december_16}, december_16},
        {{"1000"}, 1000},
        {{2026, 11, 16, 17, 45}, december_16},
        {{2026, 11}, 1796083200000.0 - offset},
        {{99, 0}, 915148800000.0 - offset},
        {{2000, 13, 1}, 980985600000.0 - offset},
        {{2000, 0, 1, 0, 0, 0, 250}, 946684800250.0 - offset},
        {{8.64e15 + 1}, std::nan("")},
        {{2000, std::nan("")}, std::nan("")},
    };
    for (const Case& c : cases) {
        double time = time_of(make(c.args));
        if (std::isnan(c.time))
            EXPECT_TRUE(std::isnan(time));
        else
            EXPECT_EQ(time, c.time) << vm.to_string(c.args[0]);
    }
    // Called as a function, Date gives the current date as text.
    EXPECT_TRUE(vm.call(date_class(), Value(), {}).is_string());
}

TEST_F(DateTest, UtcTakesPartsInUniversalTime) {
    Value utc = vm.get_member(date_class(), "UTC");
    struct Case {
        std::vector<Value> args;
        double time;
    };
    const Case cases[] = {
        {{2026, 11, 16, 12}, december_16}, {{1969, 11, 31, 23, 59, 59, 999}, -1}, {{70, 0}, 0},
        {{2026, 0, 0}, 1767139200000.0},   {{2026, -1, 1}, 1764547200000.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(number(vm.call(utc, Value(), c.args)), c.time);
    EXPECT_TRUE(std::isnan(number(vm.call(utc, Value(), {}))));
}

TEST_F(DateTest, GettersReadLocalTimeAndUtc) {
    TimeZone zone("EST5EDT,M3.2.0,M11.1.0");
    // 2026-07-01 02:30:15.250 UTC is June 30, 22:30:15.250 daylight time, a Tuesday.
    Value date = make({1782873015250.0});
    struct Case {
        const char* method;
        double value;
    };
    const Case cases[] = {
        {"getFullYear", 2026},
        {"getYear", 126},
        {"getMonth", 5},
        {"getDate", 30},
        {"getDay", 2},
        {"getHours", 22},
        {"getMinutes", 30},
        {"getSeconds", 15},
        {"getMilliseconds", 250},
        {"getUTCFullYear", 2026},
        {"getUTCYear", 126},
        {"getUTCMonth", 6},
        {"getUTCDate", 1},
        {"getUTCDay", 3},
        {"getUTCHours", 2},
        {"getUTCMinutes", 30},
        {"getUTCSeconds", 15},
        {"getUTCMilliseconds", 250},
        {"getTime", 1782873015250.0},
        {"valueOf", 1782873015250.0},
        {"getTimezoneOffset", 240},
    };
    for (const Case& c : cases)
        EXPECT_EQ(number(call(date, c.method)), c.value) << c.method;
    EXPECT_EQ(number(call(make({december_16}), "getTimezoneOffset")), 300);
    Value invalid = make({std::nan("")});
    for (const Case& c : cases)
        EXPECT_TRUE(std::isnan(number(call(invalid, c.method)))) << c.method;
}

TEST_F(DateTest, SettersChangeTheirPartsAndCarryOver) {
    TimeZone zone("NPT-5:45");
    struct Case {
        const char* method;
        std::vector<Value> args;
        const char* text; // the date afterwards
    };
    // Each starts from Wed Dec 16 17:45:00 local (12:00:00 UTC).
    const Case cases[] = {
        {"setFullYear", {2000}, "Sat Dec 16 17:45:00 GMT+0545 2000"},
        {"setFullYear", {2000, 1, 29}, "Tue Feb 29 17:45:00 GMT+0545 2000"},
        {"setYear", {99}, "Thu Dec 16 17:45:00 GMT+0545 1999"},
        {"setYear", {2001}, "Sun Dec 16 17:45:00 GMT+0545 2001"},
        {"setMonth", {0}, "Fri Jan 16 17:45:00 GMT+0545 2026"},
        {"setMonth", {12, 1}, "Fri Jan 1 17:45:00 GMT+0545 2027"},
        {"setDate", {32}, "Fri Jan 1 17:45:00 GMT+0545 2027"},
        {"setDate", {0}, "Mon Nov 30 17:45:00 GMT+0545 2026"},
        {"setHours", {1, 2, 3, 4}, "Wed Dec 16 01:02:03 GMT+0545 2026"},
        {"setHours", {-1}, "Tue Dec 15 23:45:00 GMT+0545 2026"},
        {"setMinutes", {0}, "Wed Dec 16 17:00:00 GMT+0545 2026"},
        {"setSeconds", {61}, "Wed Dec 16 17:46:01 GMT+0545 2026"},
        {"setMilliseconds", {1000}, "Wed Dec 16 17:45:01 GMT+0545 2026"},
        {"setUTCFullYear", {2027}, "Thu Dec 16 17:45:00 GMT+0545 2027"},
        {"setUTCMonth", {5}, "Tue Jun 16 17:45:00 GMT+0545 2026"},
        {"setUTCDate", {1}, "Tue Dec 1 17:45:00 GMT+0545 2026"},
        {"setUTCHours", {20}, "Thu Dec 17 01:45:00 GMT+0545 2026"},
        {"setUTCMinutes", {15, 30}, "Wed Dec 16 18:00:30 GMT+0545 2026"},
        {"setUTCSeconds", {5, 6}, "Wed Dec 16 17:45:05 GMT+0545 2026"},
        {"setUTCMilliseconds", {-1}, "Wed Dec 16 17:44:59 GMT+0545 2026"},
        {"setTime", {0}, "Thu Jan 1 05:45:00 GMT+0545 1970"},
        {"setTime", {"x"}, "Invalid Date"},
        {"setHours", {}, "Invalid Date"},
    };
    for (const Case& c : cases) {
        Value date = make({december_16});
        double result = number(call(date, c.method, c.args));
        EXPECT_EQ(vm.to_string(date), c.text) << c.method;
        double time = number(call(date, "getTime"));
        EXPECT_TRUE(result == time || (std::isnan(result) && std::isnan(time))) << c.method;
    }
}

// Of the setters only the year ones make a valid date of an invalid one, starting from 1970-01-01
// 00:00:00 local time.
TEST_F(DateTest, InvalidDatesStayInvalidExceptForTheYearSetters) {
    TimeZone zone("UTC0");
    for (const char* method : {"setMonth", "setDate", "setHours", "setUTCMinutes", "setMilliseconds"}) {
        Value date = make({std::nan("")});
        EXPECT_TRUE(std::isnan(number(call(date, method, {1})))) << method;
    }
    Value full = make({std::nan("")});
    call(full, "setFullYear", {2000, 5});
    EXPECT_EQ(vm.to_string(full), "Thu Jun 1 00:00:00 GMT+0000 2000");
    Value year = make({std::nan("")});
    call(year, "setYear", {5});
    EXPECT_EQ(vm.to_string(year), "Sun Jan 1 00:00:00 GMT+0000 1905");
}

TEST_F(DateTest, NowFollowsTheHostClock) {
    double before = time_of(make({}));
    host.clock.advance(1500.25);
    double after = time_of(make({}));
    EXPECT_EQ(after - before, 1500);
    EXPECT_EQ(after, std::floor(after));
}

// A date converts through toString where a script adds it to a string, through valueOf where it asks
// for its time.
TEST_F(DateTest, ScriptsSeeDatesAsTheirTextAndTheirTime) {
    TimeZone zone("UTC0");
    EXPECT_EQ(traces_of(R"(
        push "d"; push 0; push 1; push "Date"; newObject; setVariable
        push "d"; getVariable; push "!"; add2; trace
        push 0; push "d"; getVariable; push "valueOf"; callMethod; trace
        push "d"; getVariable; typeOf; trace
        push 0; push "d"; getVariable; push "getTime"; callMethod; push 1; add2; trace
    )"),
              (Lines{"Thu Jan 1 00:00:00 GMT+0000 1970!", "0", "object", "1"}));
    // Date's methods ask for a date.
    Value get_time = vm.get_member(vm.get_member(date_class(), "prototype"), "getTime");
    EXPECT_TRUE(vm.call(get_time, Value(vm.new_object()), {}).is_undefined());
}

} // namespace
} // namespace mv::engine::avm1::testing

// LocalConnection: which names connect() takes, and what a send() delivers after the sending script
// (copies of its arguments), with the sender's onStatus told whether anyone listened.
#include "avm1_test_support.h"

namespace mv::engine::avm1::testing {
namespace {

class LocalConnectionTest : public VmTest {
  protected:
    void SetUp() override {
        // r: a listener whose method `hello` traces its arguments; s: a sender that traces onStatus.
        run(R"as(
            push "r", 0, "LocalConnection"; newObject; setVariable
            push "r"; getVariable; push "hello"
            defineFunction (a, b) { push "a"; getVariable; push " "; add2; push "b"; getVariable; add2; trace }
            setMember
            push "s", 0, "LocalConnection"; newObject; setVariable
            push "s"; getVariable; push "onStatus"
            defineFunction (e) { push "status "; push "e"; getVariable; push "level"; getMember; add2; trace }
            setMember
        )as");
    }
    Lines deliveries() {
        host.log.clear();
        vm.run_due_timers();
        return traces();
    }
};

TEST_F(LocalConnectionTest, ConnectTakesEachNameOnce) {
    struct Case {
        const char* script;
        const char* result;
    };
    const Case cases[] = {
        {R"(push "chat", 1, "r"; getVariable; push "connect"; callMethod; trace)", "true"},
        // Already listening, or the name taken in any letter case.
        {R"(push "other", 1, "r"; getVariable; push "connect"; callMethod; trace)", "false"},
        {R"(push "CHAT", 1, "s"; getVariable; push "connect"; callMethod; trace)", "false"},
        // Names with a domain of their own, empty names and no names at all.
        {R"(push "x:chat", 1, "s"; getVariable; push "connect"; callMethod; trace)", "false"},
        {R"(push "", 1, "s"; getVariable; push "connect"; callMethod; trace)", "false"},
        {R"(push 0, "s"; getVariable; push "connect"; callMethod; trace)", "false"},
        // Closing frees the name.
        {R"(push 0, "r"; getVariable; push "close"; callMethod; pop
            push "chat", 1, "s"; getVariable; push "connect"; callMethod; trace)",
         "true"},
        {R"(push 0, "s"; getVariable; push "domain"; callMethod; trace)", "localhost"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(traces_of(c.script), Lines{c.result}) << c.script;
}

TEST_F(LocalConnectionTest, SendDeliversAfterTheScript) {
    run(R"(push "_chat", 1, "r"; getVariable; push "connect"; callMethod; pop)");
    EXPECT_EQ(
        traces_of(R"(push 2, 1, "hello", "_CHAT", 4, "s"; getVariable; push "send"; callMethod; trace)"),
        Lines{"true"});
    EXPECT_EQ(deliveries(), (Lines{"1 2", "status status"}));
    EXPECT_EQ(deliveries(), Lines{});
    // Nobody listens under a name a closed connection gave up.
    run(R"(push 0, "r"; getVariable; push "close"; callMethod; pop
           push "hello", "_chat", 2, "s"; getVariable; push "send"; callMethod; pop)");
    EXPECT_EQ(deliveries(), Lines{"status error"});
}

// The arguments travel as AMF0: copies made at send(), display objects as undefined, functions as
// plain objects, XML documents as documents.
TEST_F(LocalConnectionTest, SendDeliversCopiesOfTheArguments) {
    run(R"as(
        push "r"; getVariable; push "show"
        defineFunction (o, f, c, x) {
            push "o"; getVariable; push "x"; getMember; trace
            push "f"; getVariable; typeOf; trace
            push "c"; getVariable; typeOf; trace
            push "x"; getVariable; push "firstChild"; getMember; push "nodeName"; getMember; trace
        }
        setMember
        push "_chat", 1, "r"; getVariable; push "connect"; callMethod; pop
        push "o", "x", 1, 1; initObject; setVariable
        push "<doc/>", 1, "XML"; newObject
        push "this"; getVariable
        defineFunction () { }
        push "o"; getVariable
        push "show", "_chat", 6, "s"; getVariable; push "send"; callMethod; pop
        push "o"; getVariable; push "x", 2; setMember
    )as");
    EXPECT_EQ(deliveries(), (Lines{"1", "object", "undefined", "doc", "status status"}));
}

TEST_F(LocalConnectionTest, SendRefusesTheConnectionsOwnMethods) {
    for (const char* method : {"send", "Connect", "close", "domain", "allowDomain", ""}) {
        std::string script = "push \"" + std::string(method) +
                             "\", \"_chat\", 2, \"s\"; getVariable; push \"send\"; callMethod; trace";
        EXPECT_EQ(traces_of(script), Lines{"false"}) << method;
    }
    EXPECT_EQ(traces_of(R"(push "_chat", 1, "s"; getVariable; push "send"; callMethod; trace)"),
              Lines{"false"});
    EXPECT_EQ(deliveries(), Lines{});
}

} // namespace
} // namespace mv::engine::avm1::testing

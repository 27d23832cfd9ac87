// Scripting end to end, through the player and either driver with the real engine behind it (the Flash
// control registered in the test's own registry, the plug-in library beside this program): the host reads
// and writes the movie's variables and calls its callbacks, the movie's fscommands and ExternalInterface
// calls reach the player's handlers, and the host's answers reach the movie. Both drivers pass the same
// table; only the request texts of the movie's calls differ, as each driver's browser or control forms them.
#include "real_engines.h"

#include "mv/swf/avm1_assembler.h"
#include "mv/swf/tag_writer.h"
#include "vcl/forms.h"
#include "win/clock.h"
#include "win/registry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A SWF 8 movie whose first frame sets `greeting`, makes the clip `holder` with `deep`, adds the
// callbacks the table calls, and stops.
const char* const CallbackScript = R"as(
    push "greeting", "hello"; setVariable
    push 1, "holder", 2, "_root"; getVariable; push "createEmptyMovieClip"; callMethod; pop
    push "holder"; getVariable; push "deep", "inside"; setMember
    defineFunction (a) { push "a"; getVariable; return }
    push null, "echo", 3, "flash"; getVariable; push "external"; getMember; push "ExternalInterface"; getMember; push "addCallback"; callMethod; pop
    defineFunction (a, b) { push "a"; getVariable; push "|"; add2; push "b"; getVariable; add2; return }
    push null, "join", 3, "flash"; getVariable; push "external"; getMember; push "ExternalInterface"; getMember; push "addCallback"; callMethod; pop
    defineFunction () { push "none"; return }
    push null, "nothing", 3, "flash"; getVariable; push "external"; getMember; push "ExternalInterface"; getMember; push "addCallback"; callMethod; pop
    defineFunction (c, a) {
        push "FSCommand:"; push "c"; getVariable; add2; push "a"; getVariable; getUrl2 none
        push "sent"; return
    }
    push null, "command", 3, "flash"; getVariable; push "external"; getMember; push "ExternalInterface"; getMember; push "addCallback"; callMethod; pop
    defineFunction () { getUrl "FSCommand:quit", ""; push "sent"; return }
    push null, "quit", 3, "flash"; getVariable; push "external"; getMember; push "ExternalInterface"; getMember; push "addCallback"; callMethod; pop
    defineFunction (q) {
        push "answer"; push "q"; getVariable; push "host", 2, "flash"; getVariable; push "external"; getMember; push "ExternalInterface"; getMember
        push "call"; callMethod; setVariable
        push "answer"; getVariable; return
    }
    push null, "askHost", 3, "flash"; getVariable; push "external"; getMember; push "ExternalInterface"; getMember; push "addCallback"; callMethod; pop
    stop
)as";

// Stands in for the video wrapper: "stopflv" and "playflv" note the state, `flv` holds the volume.
const char* const VideoScript = R"as(
    push "state", "none"; setVariable
    push "flv", 0; initObject; setVariable
    defineFunction () { push "state", "paused"; setVariable; push ""; return }
    push null, "stopflv", 3, "flash"; getVariable; push "external"; getMember; push "ExternalInterface"; getMember; push "addCallback"; callMethod; pop
    defineFunction () { push "state", "playing"; setVariable; push ""; return }
    push null, "playflv", 3, "flash"; getVariable; push "external"; getMember; push "ExternalInterface"; getMember; push "addCallback"; callMethod; pop
)as";

// Puts the script in the first frame, ahead of the first show_frame, so it runs as soon as that
// frame plays. Load asserts a total of one frame, so a movie with a larger Frames can't go through
// it.
std::vector<uint8_t> ScriptMovie(const char* Script, int Frames = 1) {
    // The bounds are in twips, 20 to a pixel, and ordered left, right, top, bottom: 100 * 20 gives
    // a stage of 100 pixels, the size SetUp gives the player.
    mv::swf::MovieWriter movie(8, {0, 100 * 20, 0, 100 * 20}, 12.0);
    movie.do_action(mv::swf::assemble_avm1(Script));
    for (int i = 0; i < Frames; ++i)
        movie.show_frame();
    return movie.finish();
}

// Arguments is inserted as it stands, so the caller passes finished XML elements with special
// characters already escaped, such as "<string>a&lt;b</string>". An empty string makes a call
// without arguments.
WideString Request(const char* Name, const std::string& Arguments) {
    return Utf8ToWide("<invoke name=\"" + std::string(Name) + "\" returntype=\"xml\"><arguments>" +
                      Arguments + "</arguments></invoke>");
}

class Scripting : public RealEnginesTest<testing::TestWithParam<TmvPlugin>> {
  public:
    // Some tests also call this by hand after TearDown to get a fresh player, so it has to build
    // everything it needs again. The handlers must be set before SetPlugin, since that call
    // creates the driver that takes them over.
    void SetUp() override {
        RealEnginesTest::SetUp();
        // Takes the place of the message box, so that an error report can't halt the run waiting
        // for a click. The text is kept for the test to check, and 1 is the answer of the OK
        // button.
        Application->SetMessageBoxHook([this](const std::string& Text, const std::string&, UINT) {
            Reported.push_back(Text);
            return 1;
        });
        Form = std::make_unique<TForm>(nullptr);
        // The form is the owner and frees the player; the fixture's raw pointer only observes it.
        Player = new TmvFlashPlayer(Form.get());
        Player->SetParent(Form.get());
        Player->SetBounds(0, 0, 100, 100);
        // A player's handlers reach the driver it builds next; these pass the events on to the test's.
        Player->SetOnFSCommand(
            TmvFSCommandEvent([this](TObject* Sender, const WideString& Command, const WideString& Args) {
                // OnFSCommand is looked up when the event arrives, so a test can set or replace it
                // long after the driver was built. An event without a handler is dropped.
                if (OnFSCommand) OnFSCommand(Sender, Command, Args);
            }));
        Player->SetOnFlashCall(TmvFlashCallEvent([this](TObject* Sender, const WideString& Request) {
            if (OnFlashCall) OnFlashCall(Sender, Request);
        }));
        Player->SetPlugin(GetParam());
        // Makes sure the engine asked for is the one in use; otherwise a case could pass on the
        // other driver and prove nothing.
        ASSERT_TRUE(GetParam() == mvActiveX
                        ? dynamic_cast<TmvFlashDriverActiveX*>(Player->GetDriver()) != nullptr
                        : dynamic_cast<TmvFlashDriverNS*>(Player->GetDriver()) != nullptr);
    }

    // Player keeps its old value until SetUp assigns a new one, so nothing may use it between the
    // two. Reported isn't emptied either: its entries add up when a test tears down and sets up by
    // hand.
    void TearDown() override {
        // Destroying the form also destroys the player it owns, and this comes before the base
        // class takes down what the engines rest on.
        Form.reset();
        // The handlers usually capture locals of the test by reference, so they must not live on
        // into the next round.
        OnFSCommand = nullptr;
        OnFlashCall = nullptr;
        Application->SetMessageBoxHook({});
        RealEnginesTest::TearDown();
    }

    void Load(const std::vector<uint8_t>& Bytes) {
        TMemoryStream stream;
        stream.WriteBuffer(Bytes.data(), static_cast<int32_t>(Bytes.size()));
        // The write left the position at the end, and the driver reads from the current position,
        // so without the rewind there would be nothing left to load.
        stream.SetPosition(0);
        Player->LoadMovieFromStream(&stream);
        // A fatal assertion only leaves this function, which is why the tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(Player->TotalFrames(), 1);
    }

    // The reply of a host-to-movie call; a call the driver reports as failed answers the empty string.
    std::string Call(const WideString& Text) {
        // Goes straight to the driver the player has at this moment. Since a failure becomes an
        // empty string, a caller can't tell it from an empty reply.
        try {
            return WideToUtf8(Player->GetDriver()->CallFunction(Text));
        } catch (const Exception&) {
            return {};
        }
    }

    std::string Variable(const char* Name) { return WideToUtf8(Player->GetVariable(Utf8ToWide(Name))); }

    // Time stands still unless a test advances it, so frames don't tick at random. As the member
    // declared before Form, it is destroyed after the form. Calling TearDown and SetUp by hand
    // doesn't reset it.
    MvScopedManualClock Clock{1000};
    std::unique_ptr<TForm> Form;
    // Owned by Form. A test that deletes the player itself sets this to null.
    TmvFlashPlayer* Player = nullptr;
    std::vector<std::string> Reported; // what the application's exception handler showed
    std::function<void(TObject*, const WideString&, const WideString&)> OnFSCommand;
    std::function<void(TObject*, const WideString&)> OnFlashCall;
};

// The result becomes the last part of the test's name, as in AnErrorInAHandler.../Netscape.
// GoogleTest wants such names unique and made of letters and digits.
std::string PluginName(const testing::TestParamInfo<TmvPlugin>& Info) {
    return Info.param == mvActiveX ? "ActiveX" : "Netscape";
}

// One case: what the host does, and what it sees, the same through either driver.
struct ScriptingCase {
    const char* Name;
    // The table's lambdas capture nothing, so they get the fixture as an argument. Events is
    // shared with the loop below, whose handler adds the fscommands, while a case that handles
    // FlashCall adds its own entries.
    std::function<std::string(Scripting&, std::vector<std::string>& Events)> Run;
    std::string Expected;
    std::vector<std::string> ExpectedEvents;
};

TEST_P(Scripting, BothDriversPassTheSameTable) {
    const ScriptingCase cases[] = {
        {"variables by every path form",
         [](Scripting& t, auto&) {
             std::string seen;
             for (const char* path :
                  {"greeting", "_root.greeting", "/:greeting", "_level0.greeting", "holder.deep",
                   "/holder:deep", "_root.holder.deep", "missing", "nowhere.deep"})
                 seen += t.Variable(path) + ",";
             // Each path adds its value and a comma, so the two paths that lead nowhere show up as
             // the bare commas at the end.
             return seen;
         },
         "hello,hello,hello,hello,inside,inside,inside,,,",
         {}},
        {"a value with XML special characters and text of the system code page comes back unchanged",
         [](Scripting& t, auto&) {
             // The closing tag inside the value matters: a value travelling as XML would be cut
             // short there if it were not escaped and unescaped properly.
             t.Player->SetVariable(u"note", u"a<b & \"c\" 'd' </string> \u00e9\u00fc");
             t.Player->SetVariable(u"holder.more", u"x&y");
             // The second variable is written with the dot form and read with the slash form, so
             // both must lead to the same clip.
             return t.Variable("note") + "," + t.Variable("/holder:more");
         },
         "a<b & \"c\" 'd' </string> \u00e9\u00fc,x&y",
         {}},
        {"a variable through a missing clip changes nothing",
         [](Scripting& t, auto&) {
             t.Player->SetVariable(u"nowhere.v", u"1");
             // Reading the plain name as well shows that the value didn't land on the root
             // instead. The single comma is two empty answers.
             return t.Variable("nowhere.v") + "," + t.Variable("v");
         },
         ",",
         {}},
        {"calls with arguments, XML special characters and text of the system code page",
         [](Scripting& t, auto&) {
             // The movie receives the text "a<b&" and the number 5 and joins them with a bar. The
             // reply is escaped again on its way out, hence "a&lt;b&amp;|5".
             return t.Call(Request("join", "<string>a&lt;b&amp;</string><number>5</number>")) + "," +
                    t.Call(Request("echo", "<string>\u00e9</string>"));
         },
         "<string>a&lt;b&amp;|5</string>,<string>\u00e9</string>",
         {}},
        {"a call without arguments",
         [](Scripting& t, auto&) { return t.Call(Request("nothing", "")); },
         "<string>none</string>",
         {}},
        {"a callback the movie did not add, and requests that are no requests",
         [](Scripting& t, auto&) {
             // Four replies, all empty: a name nobody registered, a tag that is never closed, no
             // text at all, and well-formed XML that is not an invoke element.
             return t.Call(Request("absent", "")) + "|" + t.Call(u"<invoke name=\"echo\"") + "|" +
                    t.Call(u"") + "|" + t.Call(u"<string>x</string>");
         },
         "|||",
         {}},
        {"an fscommand with arguments",
         [](Scripting& t, auto&) {
             // The movie puts the first argument behind "FSCommand:" as the URL and passes the
             // second as the target, and the handler gets these as command and arguments. The
             // reply shows that the callback ran on to its end.
             return t.Call(Request("command", "<string>save</string><string>a b</string>"));
         },
         "<string>sent</string>",
         {"fscommand save(a b)"}},
        {"an fscommand without arguments",
         [](Scripting& t, auto&) { return t.Call(Request("quit", "")); },
         "<string>sent</string>",
         {"fscommand quit()"}},
        {"the movie calls the host and uses its answer",
         [](Scripting& t, auto& events) {
             t.OnFlashCall = [&t, &events](TObject*, const WideString&) {
                 events.push_back("flashcall");
                 t.Player->SetReturnValue(u"<string>from host &amp; \u00e9</string>");
             };
             // The callback stores the host's answer in the movie's variable "answer" and also
             // returns it, so the text can be checked both as an escaped reply and as a plain
             // value.
             const std::string reply = t.Call(Request("askHost", "<string>q1</string>"));
             return reply + "," + t.Variable("answer");
         },
         "<string>from host &amp; \u00e9</string>,from host & \u00e9",
         {"flashcall"}},
        {"a host that does not answer, or answers no XML, gives the movie nothing",
         [](Scripting& t, auto& events) {
             // No handler is set yet, so the event is dropped and the movie's call gives null. It
             // also explains why only one "flashcall" is expected for two calls.
             std::string reply = t.Call(Request("askHost", "<string>q1</string>"));
             t.OnFlashCall = [&t, &events](TObject*, const WideString&) {
                 events.push_back("flashcall");
                 t.Player->SetReturnValue(u"<string>unclosed");
             };
             // The unclosed element can't be parsed, and the movie gets undefined instead of null.
             // The variable read afterwards is empty.
             reply += "," + t.Call(Request("askHost", "<string>q2</string>"));
             return reply + "," + t.Variable("answer");
         },
         "<null/>,<undefined/>,",
         {"flashcall"}},
    };
    for (const ScriptingCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // GoogleTest has already run SetUp before the body, so each round takes down the current
        // player first. The last round's player is left for the framework's own TearDown.
        TearDown(); // a fresh player for each case
        SetUp();
        ASSERT_NO_FATAL_FAILURE(Load(ScriptMovie(CallbackScript)));
        std::vector<std::string> events;
        // Must be set inside the loop: TearDown has just cleared it, and it captures this round's
        // events.
        OnFSCommand = [&](TObject* Sender, const WideString& Command, const WideString& Args) {
            EXPECT_EQ(Sender, Player->GetDriver()) << "the driver is the sender";
            events.push_back("fscommand " + WideToUtf8(Command) + "(" + WideToUtf8(Args) + ")");
        };
        EXPECT_EQ(c.Run(*this, events), c.Expected);
        // Comparing the whole list catches an event delivered twice or in the wrong order, besides
        // one that is missing.
        EXPECT_EQ(events, c.ExpectedEvents);
    }
}

TEST_P(Scripting, TheMoviesCallReachesTheHandlerAsItsDriverFormsIt) {
    ASSERT_NO_FATAL_FAILURE(Load(ScriptMovie(CallbackScript)));
    std::vector<std::string> requests;
    OnFlashCall = [&](TObject* Sender, const WideString& Request) {
        EXPECT_EQ(Sender, Player->GetDriver());
        requests.push_back(WideToUtf8(Request));
    };
    // The movie unescapes its argument to "q <1>" before it calls the host, so the two expected
    // texts show what each route makes of the same plain string.
    Call(Request("askHost", "<string>q &lt;1&gt;</string>"));
    // The control passes the movie's own request; the plug-in's page script is read back by the driver,
    // which neither escapes nor unescapes.
    const std::string expected = GetParam() == mvActiveX
                                     ? "<invoke name=\"host\" returntype=\"xml\"><arguments><string>q "
                                       "&lt;1&gt;</string></arguments></invoke>"
                                     : "<invoke name=\"host\" returntype=\"XML\"><arguments><string>q "
                                       "<1></string></arguments></invoke>";
    // Comparing with a list of one also checks that the call reached the handler exactly once.
    EXPECT_EQ(requests, std::vector<std::string>{expected});
}

TEST_P(Scripting, AnErrorInAHandlerReachesTheApplicationAndTheMovieGoesOn) {
    ASSERT_NO_FATAL_FAILURE(Load(ScriptMovie(CallbackScript)));
    OnFSCommand = [](TObject*, const WideString&, const WideString&) {
        throw Exception("the handler failed");
    };
    // In the movie, "sent" is pushed after the fscommand, so this reply can only come if the
    // exception did not unwind through the script.
    EXPECT_EQ(Call(Request("quit", "")), "<string>sent</string>") << "the movie's call still returns";
    // The error is reported through the message box hook, and only once; the ASSERT guards the
    // index on the next line.
    ASSERT_EQ(Reported.size(), 1u);
    EXPECT_EQ(Reported[0], "the handler failed");
    EXPECT_EQ(Call(Request("nothing", "")), "<string>none</string>") << "later calls still work";
}

// A handler that frees the player, or changes Plugin, while its event is delivered: the driver and the
// engine under the event are still on the stack.
TEST_P(Scripting, AHandlerMayFreeThePlayerOrChangeItsEngineDuringItsEvent) {
    // Four rounds: both ways of losing the engine, during both kinds of event. Each gets a player
    // of its own, because the one before was freed or switched.
    for (const bool change_plugin : {false, true}) {
        for (const bool during_flash_call : {false, true}) {
            SCOPED_TRACE(testing::Message() << (change_plugin ? "Plugin changed" : "player freed")
                                            << " during " << (during_flash_call ? "FlashCall" : "FSCommand"));
            TearDown();
            SetUp();
            ASSERT_NO_FATAL_FAILURE(Load(ScriptMovie(CallbackScript)));
            int events = 0;
            auto act = [&] {
                ++events;
                if (change_plugin) {
                    // Switches to the engine the test was not started with, so the driver really
                    // is replaced and not just set again.
                    Player->SetPlugin(GetParam() == mvActiveX ? mvNetscape : mvActiveX);
                } else {
                    delete Player;
                    // The check after the clock moves relies on this null. The form's later
                    // destruction doesn't free the player twice, because a component leaves its
                    // owner when it is deleted.
                    Player = nullptr;
                }
            };
            OnFSCommand = [&](TObject*, const WideString&, const WideString&) { act(); };
            OnFlashCall = [&](TObject*, const WideString&) { act(); };
            // Taken before the call because Player may be gone afterwards. After the call this
            // pointer may be stale too, so nothing uses it again.
            TmvFlashDriver* driver = Player->GetDriver();
            // The caller's own handle on the driver is what the handler frees; the call returns regardless.
            driver->CallFunction(during_flash_call ? Request("askHost", "<string>q</string>")
                                                   : Request("quit", ""));
            // Exactly one: the old engine must not deliver the event again, nor send another while
            // it unwinds.
            EXPECT_EQ(events, 1);
            Clock.advance(1000); // frames tick on, with whatever engine is left
            if (Player) {
                EXPECT_NE(Player->GetDriver(), nullptr);
                // A movie is loaded anew after the switch, so the variable read next comes from
                // the new engine alone.
                ASSERT_NO_FATAL_FAILURE(Load(ScriptMovie(CallbackScript)));
                EXPECT_EQ(Variable("greeting"), "hello") << "the new engine plays";
            }
        }
    }
}

TEST_P(Scripting, PauseAndVolumeReachAVideoMovie) {
    ASSERT_NO_FATAL_FAILURE(Load(ScriptMovie(VideoScript)));
    TmvFlashDriver* driver = Player->GetDriver();
    // FIsFlv is still false, so the pause stops the player itself but the movie's "stopflv"
    // callback isn't called and "state" keeps its first value.
    Player->SetPause(true);
    EXPECT_EQ(Variable("state"), "none") << "a plain movie hears nothing";
    EXPECT_FALSE(Player->IsPlaying());
    // Set by hand because the movie loaded is an ordinary SWF. From here on the driver treats it
    // as the video wrapper and pauses and resumes through the callbacks "stopflv" and "playflv".
    driver->FIsFlv = true;
    // The player is paused already, yet the request must still reach the movie; repeating a state
    // is not skipped.
    Player->SetPause(true);
    EXPECT_EQ(Variable("state"), "paused");
    EXPECT_FALSE(Player->IsPlaying());
    Player->SetPause(false);
    EXPECT_EQ(Variable("state"), "playing");
    EXPECT_TRUE(Player->IsPlaying());
    // One value above the usual range and one below zero: both arrive unchanged, so the volume is
    // not limited on the way. The script's "flv" object has to exist for the value to be kept.
    for (const int32_t volume : {150, -5}) {
        Player->SetVolume(volume);
        EXPECT_EQ(Variable("flv.volume"), std::to_string(volume));
    }
}

// Runs each TEST_P above once per driver; PluginName supplies the suffix that tells the two runs
// apart.
INSTANTIATE_TEST_SUITE_P(BothDrivers, Scripting, testing::Values(mvActiveX, mvNetscape), PluginName);

} // namespace

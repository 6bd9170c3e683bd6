// The editor debug connection on loopback: an in-process debugger receives the hello, the hook
// calls and the trace of a short run, pauses it, reads and sets a field, and sends commands it
// must refuse; a connection that cannot be made, or drops, leaves the run's trace as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "host/debug_console.h"
#include "host/debug_socket.h"
#include "host/scenario.h"
#include "host/trace_input.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"

namespace fxkit {
namespace {

namespace fs = std::filesystem;

const fs::path kExample = fs::path(FXKIT_SOURCE_DIR) / "examples" / "editor-debug.json";
const std::string kContinue = R"({"cmd":"continue"})";
// A marker for FakeDebugger's serve(), which compares an answer with it and returns instead of
// sending the text.
const std::string kHangUp = "(hang up)";

// Reads byte by byte through streambuf iterators, so whitespace and newlines survive for an exact
// comparison. A file that cannot be opened yields an empty string, which shows up as a mismatch
// against a non-empty trace.
std::string golden() {
  std::ifstream in(fs::path(FXKIT_SOURCE_DIR) / "examples" / "editor-debug.trace.jsonl");
  return {std::istreambuf_iterator<char>(in), {}};
}

// A debugger on an ephemeral port of 127.0.0.1, in a thread of its own: it keeps every message
// and answers each with the lines `answer` gives (kHangUp closes the connection).
class FakeDebugger {
 public:
  using Answer = std::function<std::vector<std::string>(const Json&)>;
  // Port 0 lets the system choose a free port, which is read back into port_. The socket listens
  // before the constructor returns, so a run started afterwards can connect even if the thread has
  // not yet reached acceptOne. The thread starts last because serve() reads fd_.
  explicit FakeDebugger(Answer answer) {
    auto l = std::get<Listening>(listenOn({"127.0.0.1", 0}));
    fd_ = l.fd;
    port_ = l.port;
    thread_ = std::thread([this, answer = std::move(answer)] { serve(answer); });
  }
  // The join comes before the close because serve() may still be waiting on fd_, and because
  // destroying a thread that is still joinable terminates the process.
  ~FakeDebugger() {
    join();
    ::close(fd_);
  }
  // As `fxkit run --debugger` takes it.
  DebugAddress address() const { return *parseDebugAddress("127.0.0.1:" + std::to_string(port_)).address; }
  // The messages, once the effect has gone.
  const std::vector<Json>& messages() {
    // The join is the synchronisation here: serve() fills the vectors without a lock, so they may
    // be read only once its thread has ended. Call this after the run, since it blocks until the
    // connection is over.
    join();
    return messages_;
  }
  // The records of the trace messages as sent, each a line.
  std::string records() {
    join();
    std::string out;
    // The record is cut out of the raw line, because dumping the parsed Json again could change
    // key order or number text. This relies on "type" being the first key and "record" the last:
    // {"type":"trace","kind":"frame","record":{"step":1}} gives {"step":1}, the final -1 dropping
    // the outer brace.
    const std::string head = R"("record":)";
    for (const std::string& l : lines_)
      if (l.rfind(R"({"type":"trace")", 0) == 0) {
        const std::size_t at = l.find(head) + head.size();
        out += l.substr(at, l.size() - at - 1) + "\n";
      }
    return out;
  }
  // Goes through messages(), so it too waits for the thread. The copies keep the order of arrival,
  // which the tests rely on when they index the result.
  std::vector<Json> ofType(const std::string& type) {
    std::vector<Json> out;
    for (const Json& m : messages())
      if (m["type"] == type) out.push_back(m);
    return out;
  }

 private:
  void join() {
    // After the first join the thread is no longer joinable, so the accessors and the destructor
    // can call this in any order and any number of times.
    if (thread_.joinable()) thread_.join();
  }
  // Serves a single connection and then ends. With no connection it returns early, leaving
  // messages_ and lines_ empty.
  void serve(const Answer& answer) {
    const int c = acceptOne(fd_, 5000);
    if (c < 0) return;
    LineChannel channel(c, kMaxTraceLineBytes);
    std::string line;
    // Anything but a whole line, such as the effect closing its end, leaves the loop and lets the
    // thread finish, which is what join() waits for.
    while (channel.receive(line, 5000) == LineChannel::Got::Line) {
      messages_.push_back(Json::parse(line));
      lines_.push_back(line);
      for (const std::string& a : answer(messages_.back())) {
        // Answers listed before the marker have already been sent by now. Returning destroys the
        // channel, and that ends the connection.
        if (a == kHangUp) return;
        channel.send(a);
      }
    }
  }

  int fd_ = -1;
  int port_ = 0;
  std::vector<Json> messages_;
  // The unparsed text of messages_, index for index, kept for the byte-for-byte comparison in
  // records().
  std::vector<std::string> lines_;
  std::thread thread_;
};

// Continues wherever the effect pauses, after `first` at its first pause.
FakeDebugger::Answer continuing(std::vector<std::string> first = {}) {
  // The flag lives inside the mutable lambda, so it lasts from one call to the next. With first =
  // {A}, the first pause is answered by A and continue, later ones by continue alone. Continue
  // goes last so that A is handled while the effect still waits.
  return [first, done = false](const Json& m) mutable -> std::vector<std::string> {
    if (m["type"] != "paused") return {};
    std::vector<std::string> out = done ? std::vector<std::string>{} : first;
    done = true;
    out.push_back(kContinue);
    return out;
  };
}

struct RunResult {
  std::string trace, warnings;
};
RunResult runExample(std::optional<DebugAddress> debugger, const fs::path& scenario = kExample) {
  Scenario s = loadScenario(scenario);
  // Replaces whatever the scenario file says, so passing nullopt runs without a debugger.
  s.settings.debugger = debugger;
  std::ostringstream out, warnings;
  runScenario(s, out, true, &warnings);
  return {out.str(), warnings.str()};
}

TEST(EditorDebugConnection, ADebuggerSeesTheControllersTheHooksAndTheTraceWhichStaysTheSame) {
  FakeDebugger dbg(continuing());
  const RunResult run = runExample(dbg.address());
  EXPECT_EQ(run.trace, golden());
  EXPECT_EQ(run.warnings, "");
  // This call waits for the connection to end, so the list is complete from here on, including the
  // closing message checked below.
  const std::vector<Json>& m = dbg.messages();
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(m.front()["type"], "hello");
  EXPECT_EQ(m.front()["package"], "editor-debug");
  // An assertion that stops the test, because the next line indexes into the array.
  ASSERT_EQ(m.front()["controllers"].size(), 2u);
  const Json& clock = m.front()["controllers"][0];
  EXPECT_EQ(clock["entity"], "SeekModeScript");
  EXPECT_EQ(clock["class"], "SeekModeScript");
  EXPECT_EQ(clock["fields"]["endTime"], 10);
  EXPECT_EQ(m.back()["type"], "end");
  // The records are the trace's lines, byte for byte.
  EXPECT_EQ(dbg.records(), golden());
  std::vector<std::string> hooks;
  for (const Json& h : dbg.ofType("hook")) hooks.push_back(h["hook"].get<std::string>() + "@" + std::to_string(h["step"].get<int>()));
  // Entries read hook@step. Step -1 marks the onStart calls, which come before step 0.
  EXPECT_EQ(hooks, (std::vector<std::string>{"onStart@-1", "onStart@-1", "onEvent@0", "onUpdate@1",
                                             "onUpdate@2", "onUpdate@3"}));
  // Holds the hook messages of every kind, so index 2 is the onEvent@0 of the list above.
  const std::vector<Json> events = dbg.ofType("hook");
  EXPECT_EQ(events[2]["key"], "brilliance");
  EXPECT_EQ(events[2]["args"], Json::parse(R"([2, "brilliance", 0, 0.6])"));
  // It waits at its first hook; nothing paused it after.
  EXPECT_EQ(dbg.ofType("paused").size(), 1u);
}

TEST(EditorDebugConnection, PausedBeforeAnUpdateTheDebuggerSetsTheClockAndTheTraceShowsIt) {
  // The counter tells the pauses apart. At the first it is 0 and becomes 1; at the second the ++
  // in the first test makes it 2, which selects the get, set and unpause; a later pause would just
  // continue.
  FakeDebugger dbg([step = 0](const Json& m) mutable -> std::vector<std::string> {
    if (m["type"] != "paused") return {};
    if (step++ == 0) return {R"({"cmd":"pause","hook":"onUpdate"})", kContinue};
    if (step == 2)
      return {R"({"cmd":"get","entity":"SeekModeScript"})",
              R"({"cmd":"set","entity":"SeekModeScript","field":"curTime","value":1})",
              R"({"cmd":"unpause","hook":"onUpdate"})", kContinue};
    return {kContinue};
  });
  const RunResult run = runExample(dbg.address());
  // The clock was set to 1 before the step 1 update, which adds 0.02 and gives 1.02. At step 3 it
  // stands at 1.06, so later updates count on from the value set.
  EXPECT_NE(run.trace.find(R"({"step":1,"op":"material","entity":"Pass0","material":"brilliance","param":"iTime","type":"float","value":1.02})"),
            std::string::npos) << run.trace;
  EXPECT_NE(run.trace.find(R"("step":3,"op":"material","entity":"Pass0","material":"brilliance","param":"iTime","type":"float","value":1.06})"),
            std::string::npos) << run.trace;
  const std::vector<Json> paused = dbg.ofType("paused");
  // One pause at the first hook and one at step 1. The updates of steps 2 and 3 do not pause,
  // because onUpdate was unpaused during the second.
  ASSERT_EQ(paused.size(), 2u);
  EXPECT_EQ(paused[1]["hook"], "onUpdate");
  EXPECT_EQ(paused[1]["step"], 1);
  const std::vector<Json> replies = dbg.ofType("reply");
  // Replies without fields are skipped. The two left are the get, still showing 0, and the set,
  // which reports the new value 1.
  std::vector<Json> fields;
  for (const Json& r : replies)
    if (r.contains("fields")) fields.push_back(r["fields"]["curTime"]);
  EXPECT_EQ(fields, (std::vector<Json>{0, 1}));
  EXPECT_EQ(dbg.ofType("error").size(), 0u);
}

TEST(EditorDebugConnection, ItPausesBeforeAnEventOfTheKeyNamed) {
  // The pause on the key is sent at the first hook and stays in force, but the run has a single
  // event, so exactly one more pause follows.
  FakeDebugger dbg(continuing({R"({"cmd":"pause","key":"brilliance"})"}));
  const RunResult run = runExample(dbg.address());
  EXPECT_EQ(run.trace, golden());
  const std::vector<Json> paused = dbg.ofType("paused");
  ASSERT_EQ(paused.size(), 2u);
  EXPECT_EQ(paused[1]["hook"], "onEvent");
  EXPECT_EQ(paused[1]["key"], "brilliance");
  EXPECT_EQ(paused[1]["step"], 0);
}

// Every command the effect cannot take gets one error reply, and nothing changes: the trace
// is the golden's.
TEST(EditorDebugConnection, CommandsItCannotTakeGetAnErrorAndChangeNothing) {
  // The list runs from text that is no JSON object, through unknown, missing, surplus or
  // conflicting members, to targets that do not exist and values the field cannot hold. 1e999 is
  // beyond the range of a double, and the last entry is one byte over the length limit.
  const std::vector<std::string> bad = {
      "not json",
      R"([1, 2])",
      R"({"cmd":"paws"})",
      R"({"cmd":5})",
      R"({"cmd":"step","hook":"onUpdate"})",
      R"({"cmd":"pause"})",
      R"({"cmd":"pause","hook":"onUpdat"})",
      R"({"cmd":"pause","hook":"onUpdate","key":"brilliance"})",
      R"({"cmd":"get","entity":"Nobody"})",
      R"({"cmd":"get","entity":"SeekModeScript","class":"Other"})",
      R"({"cmd":"set","entity":"SeekModeScript","field":"nope","value":1})",
      R"({"cmd":"set","entity":"SeekModeScript","field":"curTime","value":"soon"})",
      R"({"cmd":"set","entity":"SeekModeScript","field":"curTime","value":[1, 2]})",
      R"({"cmd":"set","entity":"SeekModeScript","field":"curTime","value":{"$number":"nan"}})",
      R"({"cmd":"set","entity":"SeekModeScript","field":"curTime","value":{"$image":{"png":"/etc/passwd"}}})",
      R"({"cmd":"set","entity":"SeekModeScript","field":"curTime"})",
      R"({"cmd":"set","entity":"SeekModeScript","field":"curTime","value":1e999})",
      std::string(kMaxDebugCommandBytes + 1, ' '),
  };
  std::vector<std::string> sent = bad;
  // A valid command after all the bad ones shows that the connection still works and lets the
  // field be read back. It goes into a copy so that bad.size() remains the number of errors
  // expected.
  sent.push_back(R"({"cmd":"get","entity":"SeekModeScript"})");
  FakeDebugger dbg(continuing(sent));
  const RunResult run = runExample(dbg.address());
  EXPECT_EQ(run.trace, golden());
  EXPECT_EQ(run.warnings, "");
  const std::vector<Json> errors = dbg.ofType("error");
  // Equal counts mean that the over-long line, too, is answered by one error and not by several.
  EXPECT_EQ(errors.size(), bad.size());
  for (const Json& e : errors) EXPECT_FALSE(e["message"].get<std::string>().empty());
  const std::vector<Json> replies = dbg.ofType("reply");
  ASSERT_FALSE(replies.empty());
  // The first reply is the one to the final get, so no bad command was answered as if it had
  // worked, and curTime is still 0 after all the attempts to set it.
  EXPECT_EQ(replies.front()["fields"]["curTime"], 0);
}

// A port of 127.0.0.1 where nobody listens now.
int closedPort() {
  // The system hands out a free port, and closing the socket at once leaves a number that was just
  // valid but has no listener, so connecting to it is refused.
  auto l = std::get<Listening>(listenOn({"127.0.0.1", 0}));
  ::close(l.fd);
  return l.port;
}

TEST(EditorDebugConnection, ARefusedConnectionIsOneWarningAndTheTraceIsTheSame) {
  const int port = closedPort();
  const RunResult run = runExample(*parseDebugAddress("127.0.0.1:" + std::to_string(port)).address);
  EXPECT_EQ(run.trace, golden());
  EXPECT_EQ(run.warnings, "fxkit: warning: debugger 127.0.0.1:" + std::to_string(port) +
                              ": cannot connect (Connection refused); the run goes on without it\n");
}

// However the debugger goes while the effect waits (alone, or after a line the effect still has
// to read, as a peer that is no debugger answers), it is one warning; after a detach, none.
TEST(EditorDebugConnection, ADebuggerThatGoesWhileTheEffectWaitsLeavesItRunningDetached) {
  // `last` is the whole answer to a pause, and `warnings` is the number of warning lines the run
  // should then print.
  struct Case {
    std::vector<std::string> last;
    std::size_t warnings;
  };
  // The second case sends a line that is no command and then closes, yet expects one warning, not
  // two. The last two differ in who closes first: in the final one the debugger keeps receiving
  // until the effect ends the connection.
  const Case cases[] = {
      {{kHangUp}, 1},
      {{"HTTP/1.1 400 Bad Request", kHangUp}, 1},
      {{R"({"cmd":"detach"})", kHangUp}, 0},
      {{R"({"cmd":"detach"})"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last.front());
    // Capturing c by reference works because the debugger is destroyed, and its thread joined, at
    // the end of the same loop pass. No case sends continue, so a finished run shows that the
    // effect went on by itself.
    FakeDebugger dbg([&c](const Json& m) -> std::vector<std::string> {
      if (m["type"] == "paused") return c.last;
      return {};
    });
    const RunResult run = runExample(dbg.address());
    EXPECT_EQ(run.trace, golden());
    // A warning ends with a newline, so counting newlines counts warnings.
    EXPECT_EQ(static_cast<std::size_t>(std::count(run.warnings.begin(), run.warnings.end(), '\n')), c.warnings)
        << run.warnings;
    if (c.warnings) {
      EXPECT_NE(run.warnings.find("the run goes on detached"), std::string::npos) << run.warnings;
    }
  }
}

// Outside authoring-tool mode, or without the module, nothing connects.
TEST(EditorDebugConnection, OutsideAuthoringModeNothingConnects) {
  // A bare listening socket stands in for the debugger. No thread accepts on it, so an attempt to
  // connect would stay queued until it is looked for after the run.
  auto l = std::get<Listening>(listenOn({"127.0.0.1", 0}));
  const DebugAddress here = *parseDebugAddress("127.0.0.1:" + std::to_string(l.port)).address;
  test::TempDir d;
  Json s = parseJsonFile(kExample);
  s["authoring"] = false;
  // An absolute path, because the scenario is written to a temporary folder and a relative package
  // path is looked up from the scenario's own folder.
  s["package"] = (fs::path(FXKIT_SOURCE_DIR) / "packages" / "editor-debug").string();
  const RunResult run = runExample(here, d.write("s.json", s.dump()));
  EXPECT_EQ(run.warnings, "");
  // With no time to wait, this looks just at what is already queued; a negative result means that
  // nobody connected during the run.
  EXPECT_LT(acceptOne(l.fd, 0), 0);
  ::close(l.fd);
}

// In authoring-tool mode the package's folder is on the module search path: a controller that
// includes "Utils" finds the package's Utils.lua at its root.
TEST(EditorDebugConnection, InAuthoringModeRelativeInclusionAlsoLooksFromThePackageFolder) {
  test::TempDir d;
  // Works on a copy, since the test rewrites package.json.
  fs::copy(fs::path(FXKIT_SOURCE_DIR) / "packages" / "contrast-v1", d.path() / "pkg", fs::copy_options::recursive);
  Json pkg = parseJsonFile(d.path() / "pkg" / "package.json");
  // Moves the module from scripts/ to the package root, where it is found only if the package
  // folder itself is searched.
  pkg["modules"].erase("scripts/Utils.lua");
  pkg["modules"]["Utils.lua"] = "tone/render-chain-utils";
  auto runs = [&](bool authoring, bool listed) {
    // Starts from a fresh copy each time, so the debug module added by one call does not leak into
    // the next.
    Json p = pkg;
    if (listed) p["modules"]["scripts/debug.lua"] = "debug/editor-connection";
    d.write("pkg/package.json", p.dump());
    const Json s{{"package", "pkg"}, {"authoring", authoring}, {"steps", Json::parse(R"([{"frame": 0.1}])")}};
    return runExample(std::nullopt, d.write("s.json", s.dump())).warnings;
  };
  // Both conditions are needed: authoring mode and the listed debug module. Dropping either one,
  // as the loop below does, brings back a warning that names Utils. No debugger address is given,
  // so the search path does not depend on a connection.
  EXPECT_EQ(runs(true, true), "");
  for (auto [authoring, listed] : {std::pair{false, true}, std::pair{true, false}})
    EXPECT_NE(runs(authoring, listed).find("Utils"), std::string::npos) << authoring << listed;
}

TEST(DebugAddress, HostPortIsReadOrRefused) {
  struct Case {
    const char* text;
    const char* address;  // null: refused
  };
  const Case cases[] = {
      {"127.0.0.1:7005", "127.0.0.1:7005"}, {"localhost:9", "127.0.0.1:9"},
      {"[::1]:7005", "[::1]:7005"},         {"10.0.0.2:65535", "10.0.0.2:65535"},
      {"", nullptr},                        {"7005", nullptr},
      {"127.0.0.1:", nullptr},              {"127.0.0.1:0", nullptr},
      {"127.0.0.1:65536", nullptr},         {"127.0.0.1:70x", nullptr},
      {"example.com:7005", nullptr},        {"::1:7005", nullptr},
      {":7005", nullptr},                   {"127.0.0.1:-1", nullptr},
  };
  for (const Case& c : cases) {
    const ParsedAddress p = parseDebugAddress(c.text);
    if (c.address) {
      // Stops the test on failure, because the next line dereferences the address.
      ASSERT_TRUE(p.address) << c.text << ": " << p.why;
      EXPECT_EQ(addressText(*p.address), c.address);
    } else {
      EXPECT_FALSE(p.address) << c.text;
      EXPECT_FALSE(p.why.empty()) << c.text;
    }
  }
}

TEST(DebugAddress, TheRunRefusesAMalformedDebuggerNamingTheOption) {
  // The values are pasted into a command line, where '' stands for an empty argument.
  for (const char* value : {"''", "nowhere", "127.0.0.1:99999"}) {
    const test::CliRun r = test::fxkit("run " + kExample.string() + " --debugger " + value);
    EXPECT_EQ(r.status, 2) << value;
    // rfind with position 0 can match only at the start, so the message must be the first output.
    EXPECT_EQ(r.out.rfind("fxkit: --debugger: HOST:PORT", 0), 0u) << r.out;
  }
}

// The command line's address reaches the run: refused there, the golden still matches, with one
// warning that --strict counts.
TEST(DebugAddress, TheRunConnectsWhereTheOptionSays) {
  // This local is the path of the golden file and hides the function golden(), which returns its
  // contents.
  const std::string golden = (fs::path(FXKIT_SOURCE_DIR) / "examples" / "editor-debug.trace.jsonl").string();
  const std::string option = " --debugger 127.0.0.1:" + std::to_string(closedPort());
  const test::CliRun r = test::fxkit("run " + kExample.string() + " --expect " + golden + option);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("trace matches"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("cannot connect (Connection refused)"), std::string::npos) << r.out;
  // The same refused connection without --strict gave status 0 above; here the warning alone makes
  // it 1.
  EXPECT_EQ(test::fxkit("run " + kExample.string() + " --strict" + option + " >/dev/null").status, 1);
}

TEST(DebugConsole, TypedCommandsBecomeTheProtocolsLines) {
  struct Case {
    const char* typed;
    const char* sent;  // null: nothing sent
  };
  // Members come out in alphabetical order, hence class before cmd. A value that reads as JSON is
  // sent as such (2.5, [1,2]); otherwise the rest of the line becomes one string, as with "two
  // words". A line that is already a JSON object passes through. Too few words, extra words and
  // unknown commands send nothing.
  const Case cases[] = {
      {"step", R"({"cmd":"step"})"},
      {"continue", R"({"cmd":"continue"})"},
      {"pause onUpdate", R"({"cmd":"pause","hook":"onUpdate"})"},
      {"unpause key brilliance", R"({"cmd":"unpause","key":"brilliance"})"},
      {"get Blur", R"({"cmd":"get","entity":"Blur"})"},
      {"get Blur graphBuild", R"({"class":"graphBuild","cmd":"get","entity":"Blur"})"},
      {"set Blur sigma 2.5", R"({"cmd":"set","entity":"Blur","field":"sigma","value":2.5})"},
      {"set Blur name two words", R"({"cmd":"set","entity":"Blur","field":"name","value":"two words"})"},
      {"set Blur v [1, 2]", R"({"cmd":"set","entity":"Blur","field":"v","value":[1,2]})"},
      {R"({"cmd":"get","entity":"A B"})", R"({"cmd":"get","entity":"A B"})"},
      {"quit", R"({"cmd":"detach"})"},
      {"", nullptr},
      {"help", nullptr},
      {"pause", nullptr},
      {"step now", nullptr},
      {"set Blur sigma", nullptr},
      {"launch", nullptr},
  };
  for (const Case& c : cases) {
    const TypedCommand t = typedCommand(c.typed);
    if (c.sent)
      EXPECT_EQ(t.line.value_or("(none)"), c.sent) << c.typed;
    else
      EXPECT_FALSE(t.line) << c.typed;
  }
  EXPECT_NE(typedCommand("launch\x1b[2J").why.find("\\u001b"), std::string::npos);
}

// What the effect sends reaches the terminal escaped as the trace's human form escapes it.
TEST(DebugConsole, MessagesPrintAsTheTracesHumanFormEscaped) {
  struct Case {
    const char* line;
    const char* shown;
  };
  const Case cases[] = {
      {R"({"type":"trace","kind":"frame","record":{"step":1,"op":"material","entity":"Pass0","material":"m","param":"iTime","type":"float","value":0.02}})",
       "[1 frame] material Pass0/m iTime float = 0.02\n"},
      {R"({"type":"paused","step":2,"kind":"frame","hook":"onUpdate","entity":"E\u001b[2J","class":"C"})",
       "[2 frame] paused class=C entity=\"E\\u001b[2J\" hook=onUpdate\n"},
      {R"({"type":"error","step":0,"kind":"event","message":"bad\nline"})",
       "[0 event] error message=\"bad\\nline\"\n"},
      {"\x1b]0;title\x07", "not a message of the protocol: \\u001b]0;title\\u0007\n"},
  };
  for (const Case& c : cases) {
    // A new stream and printer for each case, so the comparison sees the output of one line alone.
    std::ostringstream out;
    MessagePrinter(out).print(c.line);
    EXPECT_EQ(out.str(), c.shown) << c.line;
  }
}

}  // namespace
}  // namespace fxkit

// The workbench's HTTP API over a loopback socket, as the page uses it: slider moves, the
// picture, the filtered trace, recordings, and requests it must refuse without changing a thing.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "host/debug_socket.h"
#include "host/studio/studio_command.h"
#include "host/studio/studio_routes.h"
#include "support/cli_run.h"
#include "support/effect_fixture.h"
#include "support/temp_dir.h"

namespace fxkit {
namespace {

namespace fs = std::filesystem;

// A status of 0 means no HTTP status line came back: the connection failed, timed out or closed
// early. json() throws on a body that is not JSON, so most tests check the status first and print
// the body when it is wrong.
struct Reply {
  int status = 0;
  std::string body;
  Json json() const { return Json::parse(body); }
};

// Returns a connected socket that the caller must close, or -1. A failed ::socket needs no check
// of its own: connecting on -1 fails as well and takes the same way out.
int connectLoopback(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// ::send may take only part of the data, so the loop drops the bytes taken and sends the rest.
// MSG_NOSIGNAL turns a write to a closed connection into an error return; without it SIGPIPE would
// end the whole test process.
void sendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0) return;  // the server may close on a refused request: the answer tells
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Everything the server sends until it closes (generous: a 2-core machine may be slow).
Reply readReply(int fd) {
  // The end of the answer is the server closing the connection; Content-Length is not looked at. A
  // connection left open would cost the full wait below before the text is parsed.
  std::string text;
  char buf[65536];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // The 60 seconds bound each wait for more data, not the whole answer, since the wait starts
    // anew after every piece.
    if (::poll(&p, 1, 60000) <= 0) break;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    // Zero is an orderly close and a negative value an error such as a reset. Both end the loop
    // and keep what came before, so an answer sent ahead of a reset can still be read.
    if (n <= 0) break;
    // Appended by length, since a PNG body holds zero bytes that would cut a C string short.
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  Reply r;
  // "HTTP/1.1 " is 9 characters long, so in "HTTP/1.1 200 OK" the three characters from position 9
  // are "200".
  if (text.rfind("HTTP/1.1 ", 0) == 0) r.status = std::stoi(text.substr(9, 3));
  // The first blank line ends the headers. Searching from the front matters, because a binary body
  // may hold the same four bytes again.
  const std::size_t head = text.find("\r\n\r\n");
  if (head != std::string::npos) r.body = text.substr(head + 4);
  return r;
}

fs::path source(const std::string& relative) { return test::sourceDir() / relative; }

// Binary mode keeps the bytes as they are for comparison with a reply. A file that cannot be
// opened reads as an empty string, so it shows up as a mismatch.
std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A newline at the end adds no empty last line: "a\nb\n" gives two lines, and an empty text gives
// none.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// A workbench on the combined adjustment with the sample photo, served from a thread; drawn by
// the CPU driver (the same on every machine) unless the studio's own choice is asked for.
class StudioApi : public ::testing::Test {
 protected:
  // The order matters: the driver is settled before the session is built, and the session and
  // listening socket exist before the thread that uses them starts. A failed ASSERT leaves early
  // with no thread running, which TearDown has to cope with.
  void SetUp() override {
    StudioSetup setup;
    if (studioDriver) chooseStudioDriver(setup);
    // Kept for tests that run the command line with the same driver; it has to be read before
    // setup is moved into the session.
    driver = setup.driver;
    setup.package = source("packages/combined-adjustment");
    setup.outDir = out.path();
    auto photo = openPhoto(source("examples/photos/sample.png"));
    ASSERT_TRUE(std::holds_alternative<PhotoFile>(photo));
    setup.photo = std::get<PhotoFile>(photo);
    session.emplace(std::move(setup));
    // Port 0 lets the system pick a free port, so test processes running side by side do not
    // collide. The requests then go to listening.port.
    auto l = listenOn(DebugAddress{"127.0.0.1", 0});
    ASSERT_TRUE(std::holds_alternative<Listening>(l));
    listening = std::get<Listening>(l);
    // From here on the session belongs to this thread: the fixture's tests reach it through HTTP
    // alone, so it needs no lock on their side.
    server = std::thread([this] {
      serveHttp(
          listening.fd, [this](const HttpRequest& r) { return handleStudioRequest(*session, token, r); },
          stop);
    });
  }
  void TearDown() override {
    // The flag goes up first so that serveHttp can return, then the thread is joined, and only
    // then is its socket closed. The join must also come before the members are destroyed:
    // destroying a thread that is still joinable ends the process.
    stop = true;
    if (server.joinable()) server.join();
    ::close(listening.fd);
  }

  // Sends the bytes exactly as given, so a test can break HTTP itself. Each request has its own
  // connection, which readReply closes. The check is an EXPECT because ASSERT cannot be used in a
  // method that returns a value.
  Reply raw(std::string_view request) {
    const int fd = connectLoopback(listening.port);
    EXPECT_GE(fd, 0);
    sendAll(fd, request);
    return readReply(fd);
  }
  // Builds a well-formed request with the token in the query and the true body length, which is 0
  // for a GET.
  Reply call(const std::string& method, const std::string& path, const std::string& body = "",
             const std::string& query = "") {
    return raw(method + " " + path + "?token=" + token + query + " HTTP/1.1\r\nHost: x\r\n" +
               "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
  }
  Reply event(const std::string& key, double value) {
    return call("POST", "/api/event", Json{{"key", key}, {"value", value}}.dump());
  }
  // Runs in the session's output folder, so a recording can be named without a path. The arguments
  // pass through a shell, so redirections in them work.
  test::CliRun fxkitIn(const std::string& args) {
    return test::sh("cd " + out.path().string() + " && " + FXKIT_BINARY + " " + args);
  }

  bool studioDriver = false;
  DriverKind driver = DriverKind::Cpu;
  test::TempDir out;
  std::string token = newStudioToken();
  // Optional because the session needs a setup that exists only once SetUp runs.
  std::optional<StudioSession> session;
  // With -1 as the starting value, closing it after a SetUp that stopped early is a harmless
  // error.
  Listening listening{-1, 0};
  // Atomic because the test thread sets it while the server thread reads it.
  std::atomic<bool> stop{false};
  std::thread server;
};

// The driver the studio picks: the GLES one where it opens, which draws this package's shader.
class StudioApiDrawn : public StudioApi {
 protected:
  // Set in the constructor because SetUp, which reads the flag, runs after it; setting it in the
  // test body would be too late.
  StudioApiDrawn() { studioDriver = true; }
};

TEST_F(StudioApiDrawn, ASliderMoveShowsThePictureFxkitRenderMakesOfTheSameValue) {
  Reply moved = event("contrast_intensity", 0.5);
  ASSERT_EQ(moved.status, 200) << moved.body;
  // One slider move adds two steps, one of them a frame. A single undo takes both back.
  EXPECT_EQ(moved.json()["steps"], 2);
  EXPECT_EQ(moved.json()["frames"], 1);
  EXPECT_GT(moved.json()["frameMs"].get<double>(), 0);
  Reply picture = call("GET", "/api/picture.png");
  ASSERT_EQ(picture.status, 200);

  // A separate process renders the same package, photo and value. It is given the session's
  // driver, since two drivers need not produce the same pixels.
  test::CliRun r = test::fxkit("render " + source("packages/combined-adjustment").string() +
                               " --input " + source("examples/photos/sample.png").string() +
                               " --driver " + driverKindName(driver) +
                               " --set contrast_intensity=0.5 --out " +
                               (out.path() / "render").string());
  ASSERT_EQ(r.status, 0) << r.out;
  // Compared as whole files, so the PNG encoding has to agree as well as the pixels.
  EXPECT_EQ(picture.body, fileText(out.path() / "render/combined-adjustment.png"));
  // The picture before the move was another one (the CPU driver has no program for this
  // shader: its pictures are all transparent black).
  ASSERT_EQ(call("POST", "/api/undo").status, 200);
  if (driver == DriverKind::Gles) {
    EXPECT_NE(call("GET", "/api/picture.png").body, picture.body);
  }
}

TEST_F(StudioApi, ARecordingReplaysWithFxkitRunExpectAndLoadsBack) {
  // Two moves with different keys, so the replay and the reload have to keep both the order and
  // the values.
  ASSERT_EQ(event("contrast_intensity", 0.5).status, 200);
  ASSERT_EQ(event("fade_intensity", 0.25).status, 200);
  Reply saved = call("POST", "/api/save", R"({"name": "take-1"})");
  ASSERT_EQ(saved.status, 200) << saved.body;
  EXPECT_EQ(saved.json(), (Json{{"scenario", "take-1.json"}, {"golden", "take-1.trace.jsonl"}}));

  test::CliRun run = fxkitIn("run take-1.json --expect take-1.trace.jsonl");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("trace matches"), std::string::npos) << run.out;
  // The page's trace in JSON Lines is the golden, line for line.
  Reply asJson = call("POST", "/api/filter", R"({"json": true})");
  ASSERT_EQ(asJson.status, 200) << asJson.body;
  EXPECT_EQ(asJson.json()["trace"].get<std::vector<std::string>>(),
            lines(fileText(out.path() / "take-1.trace.jsonl")));

  // Taken before the reset, and the step count is then checked to be 0, so equal steps at the end
  // can only come from loading the file.
  const Json recorded = call("GET", "/api/steps").json();
  ASSERT_EQ(call("POST", "/api/reset").status, 200);
  EXPECT_EQ(call("GET", "/api/view").json()["steps"], 0);
  Reply loaded = call("POST", "/api/load", R"({"name": "take-1"})");
  ASSERT_EQ(loaded.status, 200) << loaded.body;
  EXPECT_EQ(call("GET", "/api/steps").json(), recorded);
}

TEST_F(StudioApi, TheTraceIsFilteredAsFxkitRunFiltersIt) {
  ASSERT_EQ(event("contrast_intensity", 0.5).status, 200);
  // The same value again, so that the trace holds a repeated setting for changedOnly to deal with.
  // The three moves make six steps, enough for the ranges "2-3" and "4-" below.
  ASSERT_EQ(event("contrast_intensity", 0.5).status, 200);
  ASSERT_EQ(event("fade_intensity", 0.25).status, 200);
  ASSERT_EQ(call("POST", "/api/save", R"({"name": "f"})").status, 200);
  struct Case {
    std::string body, options;
  } cases[] = {
      {R"({"op": "material", "changedOnly": true})", "--op material --changed-only"},
      {R"({"steps": "2-3", "grep": "Contrast"})", "--steps 2-3 --grep Contrast"},
      {R"({"op": "log,material", "steps": "4-"})", "--op log,material --steps 4-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    Reply filtered = call("POST", "/api/filter", c.body);
    ASSERT_EQ(filtered.status, 200) << filtered.body;
    // Standard error is dropped so that warnings do not mix with the trace lines being compared.
    test::CliRun run = fxkitIn("run f.json " + c.options + " 2>/dev/null");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(filtered.json()["trace"].get<std::vector<std::string>>(), lines(run.out));
    // Without this, a filter that matched nothing on both sides would pass as equal.
    EXPECT_FALSE(filtered.json()["trace"].empty());
  }
}

TEST_F(StudioApi, BadRequestsAreRefusedWithAJsonErrorAndChangeNothing) {
  // One move is recorded first, so that a refused request which undid, reset or added steps would
  // show in the comparison at the end.
  ASSERT_EQ(event("contrast_intensity", 0.5).status, 200);
  const std::string before = call("GET", "/api/steps").body;
  const std::string picture = call("GET", "/api/picture.png").body;
  const std::string t = "?token=" + token;
  // Gives the right token and length, so that what is refused is the body alone.
  auto post = [&](const std::string& path, const std::string& body) {
    return "POST " + path + t + " HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
  };
  // Requests are raw text because many are not valid HTTP. The statuses also fix the order of the
  // checks: an unknown route gets 403 without the token and 404 with it.
  struct Case {
    const char* what;
    std::string request;
    int status;
  } cases[] = {
      {"no token", "GET /api/view HTTP/1.1\r\n\r\n", 403},
      {"a wrong token", "GET /api/view?token=" + std::string(token.size(), '0') + " HTTP/1.1\r\n\r\n", 403},
      {"the token cut short", "GET /api/view?token=" + token.substr(1) + " HTTP/1.1\r\n\r\n", 403},
      {"the token with more", "GET /api/view?token=" + token + "0 HTTP/1.1\r\n\r\n", 403},
      {"no token on an unknown route", "GET /etc/passwd HTTP/1.1\r\n\r\n", 403},
      {"the token twice", "GET /api/view" + t + "&token=" + token + " HTTP/1.1\r\n\r\n", 400},
      {"an unknown route", "GET /api/nothing" + t + " HTTP/1.1\r\n\r\n", 404},
      {"a path out of the routes", "GET /../../etc/passwd" + t + " HTTP/1.1\r\n\r\n", 404},
      {"a wrong method", "GET /api/event" + t + " HTTP/1.1\r\n\r\n", 405},
      {"bad JSON", post("/api/event", R"({"key": "contrast_intensity", )"), 400},
      {"a body that is not an object", post("/api/event", "[1, 2]"), 400},
      {"an unknown key", post("/api/event", R"({"key": "k", "value": 1, "kind": 2})"), 400},
      {"NaN", post("/api/event", R"({"key": "contrast_intensity", "value": NaN})"), 400},
      {"a number past a double", post("/api/event", R"({"key": "contrast_intensity", "value": 1e999})"), 400},
      {"a value of the wrong type", post("/api/event", R"({"key": "contrast_intensity", "value": "0.5"})"), 400},
      {"a key of the wrong type", post("/api/event", R"({"key": 3, "value": 0.5})"), 400},
      {"no value", post("/api/event", R"({"key": "contrast_intensity"})"), 400},
      {"an empty key", post("/api/event", R"({"key": "", "value": 0.5})"), 400},
      {"a key given twice", post("/api/event", R"({"key": "a", "key": "b", "value": 0.5})"), 400},
      {"an unknown op", post("/api/filter", R"({"op": "materail"})"), 400},
      {"malformed steps", post("/api/filter", R"({"steps": "7-3x"})"), 400},
      {"changedOnly not a bool", post("/api/filter", R"({"changedOnly": 1})"), 400},
      {"a recording name with a folder", post("/api/save", R"({"name": "../escape"})"), 400},
      {"a hidden recording name", post("/api/save", R"({"name": ".x"})"), 400},
      {"a recording name too long", post("/api/save", Json{{"name", std::string(65, 'a')}}.dump()), 400},
      {"a recording that is not there", post("/api/load", R"({"name": "missing"})"), 400},
      {"a body on undo", post("/api/undo", R"({"n": 1})"), 400},
      {"a body past its bound",
       "POST /api/event" + t + " HTTP/1.1\r\nContent-Length: " +
           std::to_string(kMaxStudioBodyBytes + 1) + "\r\n\r\n" + std::string(kMaxStudioBodyBytes + 1, ' '),
       413},
      {"headers past their bound",
       "GET /api/view" + t + " HTTP/1.1\r\nX-A: " + std::string(kMaxStudioHeaderBytes, 'a') + "\r\n\r\n", 431},
      {"a target past its bound", "GET /api/view" + t + "&x=" + std::string(kMaxStudioUrlBytes, 'a') + " HTTP/1.1\r\n\r\n", 414},
      {"a chunked body", "POST /api/event" + t + " HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 501},
      {"two lengths", "POST /api/event" + t + " HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\n{}", 400},
      {"a length that is not a number", "POST /api/event" + t + " HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
      {"a bad escape", "GET /api/view?token=%zz HTTP/1.1\r\n\r\n", 400},
      {"a target that is not a path", "GET api/view" + t + " HTTP/1.1\r\n\r\n", 400},
      {"a malformed request line", "GET /api/view" + t + "\r\n\r\n", 400},
      {"an unknown HTTP version", "GET /api/view" + t + " HTTP/2.0\r\n\r\n", 505},
      {"a header without a colon", "GET /api/view" + t + " HTTP/1.1\r\nNoColon\r\n\r\n", 400},
      {"a bare LF head", "GET /api/view" + t + " HTTP/1.1\nHost: x\r\n\r\n", 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reply r = raw(c.request);
    EXPECT_EQ(r.status, c.status) << r.body;
    // Parsing with exceptions off yields a discarded value for bad JSON, which is not an object,
    // so the check below fails with the body printed and the remaining cases still run.
    Json error = Json::parse(r.body, nullptr, false);
    EXPECT_TRUE(error.is_object() && error.contains("error") && error["error"].is_string()) << r.body;
  }
  // Nothing changed, nothing was written, and the server still answers.
  EXPECT_EQ(call("GET", "/api/steps").body, before);
  EXPECT_EQ(call("GET", "/api/picture.png").body, picture);
  // No case above may save, so even one file here means a refused request wrote something.
  EXPECT_TRUE(fs::is_empty(out.path()));
  // This is where the name "../escape" would have landed, one level above the output folder.
  EXPECT_FALSE(fs::exists(out.path().parent_path() / "escape.json"));
}

TEST_F(StudioApi, AMisspeltKeyIsSentAndWarnedAsFxkitRunWarnsIt) {
  Reply r = event("contrst_intensity", 0.5);
  ASSERT_EQ(r.status, 200) << r.body;
  // The misspelt key is recorded like any other: two steps, and a warning instead of a refusal.
  EXPECT_EQ(r.json()["steps"], 2);
  // Beside the CPU driver's warning of the shader it has no program for.
  const auto warnings = r.json()["warnings"].get<std::vector<std::string>>();
  // The recording is not a file yet, so the warning names it "(recording)" in the output folder.
  // The search compares whole strings, so the wording has to match exactly.
  EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                      "fxkit: warning: " + (out.path() / "(recording)").string() +
                          ": at steps[0]: no controller of the package declares the event key "
                          "\"contrst_intensity\"; did you mean \"contrast_intensity\"?"),
            warnings.end())
      << r.body;
}

TEST_F(StudioApi, UndoWithNothingRecordedIsAConflict) {
  EXPECT_EQ(call("POST", "/api/undo").status, 409);
  ASSERT_EQ(event("contrast_intensity", 0.5).status, 200);
  ASSERT_EQ(call("POST", "/api/undo").status, 200);
  // The one undo took back both steps of the move, leaving 0 and not 1.
  EXPECT_EQ(call("GET", "/api/view").json()["steps"], 0);
}

TEST_F(StudioApi, ARequestMaySendItsBodyLaterAndConnectionsAreBounded) {
  // The head first, the body later: the server waits for the whole request.
  const std::string body = Json{{"key", "contrast_intensity"}, {"value", 0.5}}.dump();
  // Opened by hand because raw() sends everything at once and then waits for the answer.
  int fd = connectLoopback(listening.port);
  ASSERT_GE(fd, 0);
  sendAll(fd, "POST /api/event?token=" + token + " HTTP/1.1\r\nContent-Length: " +
                  std::to_string(body.size()) + "\r\n\r\n" + body.substr(0, 5));
  // No answer to half a request: the server waits for the rest.
  pollfd waiting{fd, POLLIN, 0};
  // 0 means that 300 ms passed with nothing to read; an early answer or a close would make poll
  // return 1.
  EXPECT_EQ(::poll(&waiting, 1, 300), 0);
  sendAll(fd, body.substr(5));
  EXPECT_EQ(readReply(fd).status, 200);

  // Connections that send nothing fill the bound; the next is told so; once they go, it serves.
  std::vector<int> idle;
  for (std::size_t i = 0; i < kMaxStudioConnections; ++i) idle.push_back(connectLoopback(listening.port));
  // The server has taken them all once the next one is refused.
  Reply busy;
  // The server takes connections on its own thread, so the first tries may come too early. 600
  // tries with 50 ms between them allow at least 30 seconds before the test gives up.
  for (int attempt = 0; attempt < 600 && busy.status != 503; ++attempt) {
    busy = call("GET", "/api/view");
    if (busy.status != 503) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(busy.status, 503);
  for (int i : idle) ::close(i);
  Reply served;
  // Retried for the same reason: the server needs time to notice that the idle connections have
  // closed.
  for (int attempt = 0; attempt < 600 && served.status != 200; ++attempt) {
    served = call("GET", "/api/view");
    if (served.status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(served.status, 200);
  // Still the two steps of the one event sent: the idle and refused connections recorded nothing.
  EXPECT_EQ(served.json()["steps"], 2);
}

TEST(StudioFiles, ARecordingReplacesNoFileTheRunReadAndLoadsNoLink) {
  test::TempDir dir;
  const fs::path pkg = dir.path() / "pkg";
  // A copy, because the session writes into the package's folder and the sources must stay as they
  // are.
  fs::copy(source("packages/combined-adjustment"), pkg, fs::copy_options::recursive);
  const std::string packageJson = fileText(pkg / "package.json");
  StudioSetup setup;
  setup.package = pkg;
  setup.outDir = pkg;  // --out in the package's own folder
  StudioSession s(setup);
  std::vector<std::string> files;
  // save and load return the reason for a refusal, or nothing on success, so ASSERT_FALSE below
  // means that it worked. The name "package" becomes package.json, the file the session has just
  // loaded.
  auto why = s.save("package", files);
  ASSERT_TRUE(why);
  EXPECT_NE(why->find("it is a file this run has read"), std::string::npos) << *why;
  EXPECT_EQ(fileText(pkg / "package.json"), packageJson);

  ASSERT_FALSE(s.save("take", files));
  // The link leads to a valid recording in the same folder, so being a link is the only ground for
  // refusing it. The last check loads that recording under its own name.
  fs::create_symlink(pkg / "take.json", pkg / "linked.json");
  why = s.load("linked");
  ASSERT_TRUE(why);
  EXPECT_NE(why->find("a link"), std::string::npos) << *why;
  EXPECT_FALSE(s.load("take"));
}

TEST(StudioParse, ARequestIsWholeOnlyWithItsWholeBody) {
  const std::string full = "POST /a?x=1&y=a%20b+c HTTP/1.1\r\nContent-Length: 4\r\nX-Y:  v \r\n\r\nbodyNEXT";
  // The last 4 characters, "NEXT", lie beyond the request. The longest cut therefore ends in
  // "bod", one byte short of the declared length of 4, and must still be incomplete.
  for (std::size_t cut = 0; cut < full.size() - 4; ++cut)
    EXPECT_EQ(parseHttpRequest(full.substr(0, cut)).state, HttpParse::State::Incomplete) << cut;
  HttpParse p = parseHttpRequest(full);
  ASSERT_EQ(p.state, HttpParse::State::Done);
  // The bytes after the body are left unconsumed and do not leak into it.
  EXPECT_EQ(p.consumed, full.size() - 4);
  EXPECT_EQ(p.request.body, "body");
  EXPECT_EQ(p.request.path, "/a");
  ASSERT_TRUE(p.request.queryValue("y"));
  // Both "%20" and "+" decode to a space.
  EXPECT_EQ(*p.request.queryValue("y"), "a b c");
  ASSERT_TRUE(p.request.header("x-y"));
  // The name is found whatever its case, and the spaces around the value are dropped.
  EXPECT_EQ(*p.request.header("x-y"), "v");
}

TEST(StudioToken, TokensAreFreshAndComparedWhole) {
  const std::string a = newStudioToken(), b = newStudioToken();
  // Two characters of text for each byte of the token.
  EXPECT_EQ(a.size(), 2 * kStudioTokenBytes);
  EXPECT_NE(a, b);
  EXPECT_TRUE(sameSecret(a, a));
  // Another token of the same length, a shortened one, a longer one, the empty string and one that
  // differs after 31 characters: neither a matching start nor an equal length is enough.
  for (const std::string& sent : {b, a.substr(0, 31), a + "x", std::string(), a.substr(0, 31) + "?"})
    EXPECT_FALSE(sameSecret(a, sent)) << sent;
}

TEST(StudioCli, BadOptionsAreRefusedBeforeAnythingListensAndATakenPortFails) {
  test::TempDir dir;
  const std::string pkg = source("packages/combined-adjustment").string();
  struct Case {
    std::string args, message;
  } cases[] = {
      {pkg + " --port 70000", "--port"},
      {pkg + " --input " + (dir.path() / "none.png").string(), "fxkit: --input: cannot read"},
      {pkg + " --input \"\"", "fxkit: --input: a file name, not empty"},
      {pkg + " --out \"\"", "fxkit: --out: a folder name, not empty"},
      {pkg + " --out --port", "fxkit: --out: a value, not the option --port"},
      {(dir.path() / "nopackage").string() + " --out " + dir.path().string(), "package"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    test::CliRun r = test::fxkit("studio " + c.args);
    // Status 2 marks bad arguments, unlike the 1 of a run that cannot serve.
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    // No address was printed, so the command never got as far as announcing a page.
    EXPECT_EQ(r.out.find("http://"), std::string::npos) << r.out;
  }
  // A port taken already: the run cannot serve (status 1).
  auto taken = listenOn(DebugAddress{"127.0.0.1", 0});
  ASSERT_TRUE(std::holds_alternative<Listening>(taken));
  // This socket stays open until the command has ended; closing it sooner would free the port and
  // let the studio start.
  const Listening l = std::get<Listening>(taken);
  test::CliRun r = test::fxkit("studio " + pkg + " --out " + dir.path().string() + " --port " +
                               std::to_string(l.port));
  ::close(l.fd);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("fxkit: studio: cannot listen on 127.0.0.1:" + std::to_string(l.port)),
            std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace fxkit

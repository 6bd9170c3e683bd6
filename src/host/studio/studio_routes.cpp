/*
 * Turns one parsed request into one response. handleStudioRequest checks the token, finds the
 * method and path in a fixed table and calls that handler; a POST handler reads its body through
 * bodyObject and the typed field readers, asks the session for the change and usually answers with
 * the resulting view. A bad body or a change the session turns down is thrown as a Refusal from
 * whatever depth and becomes a JSON error in one place. The recording and its view live in the
 * session, passed by reference.
 */
#include "host/studio/studio_routes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <tuple>

#include "host/studio/studio_page.h"

namespace fxkit {

namespace {

// A request refused: the status and why.
struct Refusal {
  int status;
  std::string message;
};

// The body as a JSON object with only `allowed` keys; an empty body is an empty object.
Json bodyObject(const HttpRequest& r, std::initializer_list<const char*> allowed) {
  // Lets a POST such as /api/save come without a body: its fields are then absent, and field()
  // still refuses where one is required.
  if (r.body.empty()) return Json::object();
  Json j;
  try {
    j = parseJsonText(r.body, "the request body");
  } catch (const LoadError& e) {
    throw Refusal{400, e.what()};
  }
  if (!j.is_object()) throw Refusal{400, "the request body: a JSON object"};
  // An unknown key is refused rather than ignored, so "step" sent for "steps" gives a 400 instead
  // of a trace that silently lacks the filter.
  for (const auto& [k, v] : j.items()) {
    bool known = false;
    for (const char* a : allowed) known = known || k == a;
    if (!known) throw Refusal{400, "the request body: at " + k + ": a key this route does not take"};
  }
  return j;
}

// The pointer aims into `b` and lasts only as long as it does. Null means absent and optional; a
// key given as JSON null yields a pointer, which the typed readers then refuse for its type.
const Json* field(const Json& b, const char* key, bool required) {
  auto it = b.find(key);
  if (it == b.end()) {
    if (required) throw Refusal{400, std::string("the request body: \"") + key + "\" is required"};
    return nullptr;
  }
  return &*it;
}

std::optional<std::string> textField(const Json& b, const char* key, bool required = false) {
  const Json* f = field(b, key, required);
  if (!f) return std::nullopt;
  if (!f->is_string()) throw Refusal{400, std::string("the request body: at ") + key + ": a text"};
  const std::string& s = f->get_ref<const std::string&>();
  // JSON can carry a NUL as an escape, and code that takes C strings would read it as the end of
  // the text.
  if (s.find('\0') != std::string::npos)
    throw Refusal{400, std::string("the request body: at ") + key + ": a text without NUL"};
  return s;
}

bool boolField(const Json& b, const char* key) {
  const Json* f = field(b, key, false);
  if (!f) return false;
  if (!f->is_boolean()) throw Refusal{400, std::string("the request body: at ") + key + ": true or false"};
  return f->get<bool>();
}

double numberField(const Json& b, const char* key) {
  const Json* f = field(b, key, true);
  // The type is tested first because get<double> throws the library's own error on a text, which
  // would end as a 500 instead of this 400.
  if (!f->is_number() || !std::isfinite(f->get<double>()))
    throw Refusal{400, std::string("the request body: at ") + key + ": a finite number"};
  return f->get<double>();
}

// A change the session refused: nothing changed.
void changed(const std::optional<std::string>& why, int status = 400) {
  if (why) throw Refusal{status, *why};
}

HttpResponse json(const Json& j) {
  // The replace handler writes U+FFFD for invalid UTF-8, where dump's default would throw; -1
  // keeps the JSON on one line.
  return {200, "application/json", j.dump(-1, ' ', false, Json::error_handler_t::replace), {}};
}

// Gives only the picture's size; the bytes are served by /api/picture.png, which answers 409 when
// `pictureBytes` is 0.
Json viewJson(const StudioSession& s) {
  const StudioView& v = s.view();
  return {{"steps", s.steps().size()},
          {"frames", v.frames},
          {"frameMs", v.frameMs},
          {"runMs", v.runMs},
          {"width", v.width},
          {"height", v.height},
          {"pictureBytes", v.png.size()},
          {"trace", v.trace},
          {"traceOmitted", v.traceOmitted},
          {"warnings", v.warnings},
          {"failures", v.failures}};
}

// 'unsafe-inline' is needed because studioPage puts the style and script into the page itself.
// What is not listed falls to default-src 'none', so a new kind of resource in the page needs an
// entry here.
constexpr const char* kPagePolicy =
    "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; img-src blob:; "
    "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

using Route = std::function<HttpResponse(StudioSession&, const HttpRequest&)>;

HttpResponse postEvent(StudioSession& s, const HttpRequest& r) {
  const Json b = bodyObject(r, {"key", "value"});
  // With `required` set, textField throws rather than return nothing, so the dereference has a
  // value.
  const std::string key = *textField(b, "key", true);
  if (key.empty()) throw Refusal{400, "the request body: at key: an event key, not empty"};
  const double value = numberField(b, "value");
  // 409 rather than 400: the body is well formed by now, and what failed is the recording with
  // this event added.
  changed(s.sendEvent(key, value), 409);
  return json(viewJson(s));
}

HttpResponse postFilter(StudioSession& s, const HttpRequest& r) {
  const Json b = bodyObject(r, {"op", "steps", "grep", "changedOnly", "json"});
  // An empty field is one not given: the page's fields start empty.
  auto given = [](std::optional<std::string> t) {
    return t && t->empty() ? std::nullopt : t;
  };
  FilterTexts t;
  t.ops = given(textField(b, "op"));
  t.steps = given(textField(b, "steps"));
  t.grep = given(textField(b, "grep"));
  t.changedOnly = boolField(b, "changedOnly");
  auto f = filterFromTexts(t, {"op", "steps", "grep"});
  if (auto* p = std::get_if<FilterProblem>(&f))
    throw Refusal{400, "the request body: at " + p->option + ": " + p->message};
  // A new filter reruns the recording, because it is a setting of the run and no unfiltered trace
  // is kept.
  changed(s.setFilter(std::get<TraceFilterOptions>(f), boolField(b, "json")));
  return json(viewJson(s));
}

HttpResponse postSave(StudioSession& s, const HttpRequest& r) {
  const Json b = bodyObject(r, {"name"});
  std::vector<std::string> files;
  // Without a name the files are studio.json and studio.trace.jsonl, the same default that
  // postLoad reads. `files` is filled on success only, and changed() throws otherwise, so both
  // at() calls below find an entry.
  changed(s.save(textField(b, "name").value_or("studio"), files));
  return json({{"scenario", files.at(0)}, {"golden", files.at(1)}});
}

HttpResponse postLoad(StudioSession& s, const HttpRequest& r) {
  const Json b = bodyObject(r, {"name"});
  changed(s.load(textField(b, "name").value_or("studio")));
  return json(viewJson(s));
}

HttpResponse postEmpty(StudioSession& s, const HttpRequest& r,
                       std::optional<std::string> (StudioSession::*change)()) {
  // Called for its check alone: the body must be empty or {}.
  bodyObject(r, {});
  changed((s.*change)(), 409);
  return json(viewJson(s));
}

// Both parts count in the order, so one path can have an entry for each method. The match is
// exact: "/api/view/" is not "/api/view".
struct RouteKey {
  std::string method, path;
  bool operator<(const RouteKey& o) const {
    return std::tie(path, method) < std::tie(o.path, o.method);
  }
};

const std::map<RouteKey, Route>& routes() {
  static const std::map<RouteKey, Route> table = {
      {{"GET", "/"},
       [](StudioSession&, const HttpRequest&) {
         // The page fetches nothing but its own API and shows only pictures it made.
         return HttpResponse{200, "text/html; charset=utf-8", studioPage(),
                             {{"Content-Security-Policy", kPagePolicy},
                              {"Referrer-Policy", "no-referrer"}}};
       }},
      {{"GET", "/api/package"}, [](StudioSession& s, const HttpRequest&) { return json(s.package()); }},
      {{"GET", "/api/view"}, [](StudioSession& s, const HttpRequest&) { return json(viewJson(s)); }},
      {{"GET", "/api/steps"},
       [](StudioSession& s, const HttpRequest&) { return json(s.scenario()); }},
      {{"GET", "/api/picture.png"},
       [](StudioSession& s, const HttpRequest&) {
         // The picture is empty when its PNG encoding failed, which does not fail the run itself.
         if (s.view().png.empty()) throw Refusal{409, "the effect drew no picture"};
         return HttpResponse{200, "image/png", s.view().png, {}};
       }},
      {{"POST", "/api/event"}, postEvent},
      {{"POST", "/api/filter"}, postFilter},
      {{"POST", "/api/undo"},
       [](StudioSession& s, const HttpRequest& r) { return postEmpty(s, r, &StudioSession::undo); }},
      {{"POST", "/api/reset"},
       [](StudioSession& s, const HttpRequest& r) { return postEmpty(s, r, &StudioSession::reset); }},
      {{"POST", "/api/save"}, postSave},
      {{"POST", "/api/load"}, postLoad},
  };
  return table;
}

}  // namespace

std::string newStudioToken() {
  unsigned char bytes[kStudioTokenBytes];
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  std::size_t got = 0;
  // read may return fewer bytes than asked, so it goes on from `got` until the array is full. A
  // failed open skips the loop, and the short count then throws below.
  while (fd >= 0 && got < sizeof bytes) {
    const ssize_t n = ::read(fd, bytes + got, sizeof bytes - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (fd >= 0) ::close(fd);
  if (got != sizeof bytes) throw std::runtime_error("cannot read /dev/urandom for the token");
  static const char* hex = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    // The high half goes first: 0xa7 gives hex[10], 'a', then hex[7], '7'.
    token += hex[b >> 4];
    token += hex[b & 15];
  }
  return token;
}

HttpResponse handleStudioRequest(StudioSession& session, const std::string& token,
                                 const HttpRequest& request) {
  // The token first: without it nothing is told, not even which routes exist.
  const std::string* sent = request.queryValue("token");
  if (!sent || !sameSecret(token, *sent))
    return jsonError(403, "the token of this run is required (?token=, as the printed URL has it)");
  const auto& table = routes();
  auto it = table.find({request.method, request.path});
  if (it == table.end()) {
    // A path known under another method is a 405, not a 404: POST /api/view ends here.
    for (const auto& [key, route] : table)
      if (key.path == request.path)
        return jsonError(405, request.method + " is not taken by " + request.path);
    return jsonError(404, "no route " + request.path + " (docs/studio.md lists them)");
  }
  try {
    // Only a Refusal is caught here; another exception passes to the server's loop, which answers
    // it with 500.
    return it->second(session, request);
  } catch (const Refusal& r) {
    return jsonError(r.status, r.message);
  }
}

}  // namespace fxkit

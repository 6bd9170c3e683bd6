/*
 * Runs the terminal side of the debug connection. serveDebugConsole accepts one connection, then
 * loops: it prints everything the effect has sent, sleeps until the socket or the input has
 * something, and turns typed lines into commands. Incoming lines pass through MessagePrinter,
 * which parses them as JSON and prints them as trace records; typed lines pass through
 * typedCommand, which gives JSON to send or a text for the user. The type of the last message is
 * kept between rounds, since it decides both the prompt and the closing words.
 */
#include "host/debug_console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <vector>

#include "core/printable.h"
#include "foundation/controller.h"
#include "foundation/load_error.h"
#include "host/debug_socket.h"
#include "host/trace_input.h"
#include "host/trace_writer.h"

namespace fxkit {

namespace {

constexpr const char* kHelp =
    "commands: step | continue | detach | pause HOOK | pause key KEY | unpause HOOK | unpause key KEY |\n"
    "          get ENTITY [CLASS] | set ENTITY FIELD VALUE (JSON, or a text) | {JSON command} | quit";

// Takes at most `most` words off the front and leaves the remainder in `rest` with its inner
// spacing. With most = 3, "set Blur sigma 2 3" gives set, Blur, sigma and the rest "2 3"; "step  "
// gives step and an empty rest.
std::vector<std::string> words(std::string_view s, std::size_t most, std::string& rest) {
  std::vector<std::string> out;
  std::size_t i = 0;
  auto space = [](char c) { return c == ' ' || c == '\t'; };
  while (out.size() < most) {
    while (i < s.size() && space(s[i])) ++i;
    if (i == s.size()) break;
    std::size_t j = i;
    while (j < s.size() && !space(s[j])) ++j;
    out.emplace_back(s.substr(i, j - i));
    i = j;
  }
  while (i < s.size() && space(s[i])) ++i;
  rest = std::string(s.substr(i));
  return out;
}

// Invalid UTF-8 is replaced, because the default handler throws on it. Indent -1 keeps the text on
// one line, as a newline would end the command early.
std::string dumped(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// A value from the effect, for printing only: no typed forms are read.
Value plainValue(const Json& j) {
  if (j.is_boolean()) return j.get<bool>();
  if (j.is_number()) return j.get<double>();
  if (j.is_string()) return j.get<std::string>();
  if (j.is_array()) {
    ValueList l;
    for (const Json& e : j) l.push_back(plainValue(e));
    return l;
  }
  if (j.is_object()) {
    ValueMap m;
    for (const auto& [k, v] : j.items()) m.insert_or_assign(k, plainValue(v));
    return m;
  }
  // Null ends here, as an empty Value.
  return {};
}

TraceRecord recordOf(std::string op, const Json& fields, std::initializer_list<const char*> skip) {
  TraceRecord r{std::move(op), {}};
  for (const auto& [k, v] : fields.items()) {
    bool skipped = false;
    for (const char* s : skip) skipped |= k == s;
    if (!skipped) r.add(k, plainValue(v));
  }
  return r;
}

// An absent step arrives as null and, like a fraction or a text, gives `otherwise`.
int stepOf(const Json& j, int otherwise) {
  return j.is_number_integer() ? j.get<int>() : otherwise;
}

}  // namespace

TypedCommand typedCommand(std::string_view typed) {
  std::string rest;
  // Only set uses the rest, as its value. The other commands that take arguments require it to be
  // empty, so that surplus words are refused and not silently dropped.
  const std::vector<std::string> w = words(typed, 3, rest);
  if (w.empty()) return {};
  // The whole line goes out unparsed, not just its first word.
  if (w[0].front() == '{') return {std::string(typed), {}};
  const std::string& cmd = w[0];
  auto send = [](const Json& j) { return TypedCommand{dumped(j), {}}; };
  auto none = [](std::string why) { return TypedCommand{std::nullopt, std::move(why)}; };
  if (cmd == "help") return none(kHelp);
  // The effect gets the same detach as for "detach"; the flag is what makes serveDebugConsole
  // return.
  if (cmd == "quit") return {dumped(Json{{"cmd", "detach"}}), {}, true};
  if ((cmd == "step" || cmd == "continue" || cmd == "detach") && w.size() == 1 && rest.empty())
    return send({{"cmd", cmd}});
  if (cmd == "pause" || cmd == "unpause") {
    if (w.size() == 2 && rest.empty()) return send({{"cmd", cmd}, {"hook", w[1]}});
    // "pause key glow" sends the key glow, while the two-word "pause update" above sends the hook
    // update.
    if (w.size() == 3 && w[1] == "key" && rest.empty()) return send({{"cmd", cmd}, {"key", w[2]}});
    return none(printable(cmd) + " HOOK, or " + printable(cmd) + " key KEY");
  }
  if (cmd == "get" && (w.size() == 2 || w.size() == 3) && rest.empty()) {
    Json j{{"cmd", "get"}, {"entity", w[1]}};
    if (w.size() == 3) j["class"] = w[2];
    return send(j);
  }
  if (cmd == "set" && w.size() == 3 && !rest.empty()) {
    // The rest is tried as JSON first, so 2 is sent as a number and [1, 0, 0] as a list in spite
    // of its spaces; red does not parse and is sent as the text "red".
    Json value;
    try {
      value = parseJsonText(rest, "value");
    } catch (const LoadError&) {
      value = rest;  // a bare word is a text
    }
    return send({{"cmd", "set"}, {"entity", w[1]}, {"field", w[2]}, {"value", value}});
  }
  return none("not a command (\"" + printable(typed) + "\"); type help for the commands");
}

std::string MessagePrinter::print(const std::string& line) {
  // The writer lives for one line only, so step and kind must be set on it before each record.
  TraceWriter writer(out_, TraceOptions{false, color_});
  Json j;
  try {
    j = parseJsonText(line, "message");
  } catch (const LoadError&) {
    out_ << "not a message of the protocol: " << printable(line) << "\n";
    return {};
  }
  if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
    out_ << "not a message of the protocol: " << printable(line) << "\n";
    return {};
  }
  const std::string type = j["type"].get<std::string>();
  const std::string kind = j.contains("kind") && j["kind"].is_string() ? j["kind"].get<std::string>() : "";
  if (type == "trace" && j.contains("record") && j["record"].is_object()) {
    const Json& rec = j["record"];
    // A trace record carries its own step, while the kind stands beside it in the enclosing
    // message, as DebugSession::forwardTrace builds it.
    writer.setStep(stepOf(rec.value("step", Json()), -1), kind);
    const std::string op = rec.contains("op") && rec["op"].is_string() ? rec["op"].get<std::string>() : "?";
    writer.record(recordOf(op, rec, {"step", "op"}));
    return type;
  }
  writer.setStep(stepOf(j.value("step", Json()), -1), kind.empty() ? type : kind);
  // The controllers are held back here because a hello prints them below, one record each.
  writer.record(recordOf(type, j, {"type", "step", "kind", "controllers"}));
  if (type == "hello" && j.contains("controllers") && j["controllers"].is_array())
    for (const Json& c : j["controllers"])
      if (c.is_object())
        writer.record(recordOf("controller", c, {"properties", "annotations", "stored", "takesNoKeys"}));
  return type;
}

int serveDebugConsole(int listenFd, int inFd, std::ostream& out, std::ostream& err) {
  const int fd = acceptOne(listenFd, -1);
  if (fd < 0) {
    err << "fxkit: debugger: no connection (" << printable(std::strerror(errno)) << ")\n";
    return 1;
  }
  // The channel owns fd from here on and closes it on every return below.
  LineChannel channel(fd, kMaxTraceLineBytes);
  MessagePrinter printer(out, colorWanted(1));
  const bool prompt = ::isatty(inFd) != 0;
  std::string typed, line, type;
  bool inputOpen = true;
  for (;;) {
    // Drains the channel before sleeping: one read can bring several lines, and poll sees only the
    // socket, so lines already in the channel's buffer would otherwise wait for more traffic.
    for (;;) {
      const LineChannel::Got got = channel.receive(line, 0);
      // The prompt shows where the effect waits for a command.
      if (got == LineChannel::Got::Line && (type = printer.print(line)) == "paused" && prompt) out << "(fxkit) ";
      if (got == LineChannel::Got::TooLong) out << "(a line of the effect over 16 MiB, dropped)\n";
      if (got == LineChannel::Got::Closed) {
        out << std::flush;
        err << "fxkit: debugger: "
            << (type == "end" ? std::string("the effect has ended") : printable(channel.closedBecause())) << "\n";
        return 0;
      }
      if (got == LineChannel::Got::Nothing) break;
    }
    // The prompt has no newline, so it must be flushed before the wait or it may stay unseen.
    out << std::flush;
    pollfd p[2] = {{channel.fd(), POLLIN, 0}, {inFd, POLLIN, 0}};
    // Once the input has ended it is left out of the set, since a descriptor at its end is ready
    // at once every time and the loop would spin.
    if (::poll(p, inputOpen ? 2 : 1, -1) < 0 && errno != EINTR) return 1;
    if (!inputOpen || !(p[1].revents & (POLLIN | POLLHUP))) continue;
    char buf[4096];
    const ssize_t n = ::read(inFd, buf, sizeof buf);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      // Nobody is left to type: the effect runs on alone.
      inputOpen = false;
      channel.send(dumped(Json{{"cmd", "detach"}}));
      continue;
    }
    typed.append(buf, static_cast<std::size_t>(n));
    // A read may end in the middle of a line: from "step\nco" the step is sent and "co" stays in
    // `typed` until its newline comes.
    for (std::size_t nl; (nl = typed.find('\n')) != std::string::npos; typed.erase(0, nl + 1)) {
      const TypedCommand c = typedCommand(std::string_view(typed).substr(0, nl));
      if (!c.why.empty()) err << c.why << "\n";
      // A failed send has closed the channel; the receive at the top of the loop then reports why.
      if (c.line && !channel.send(*c.line)) break;
      if (c.quit) {
        // The effect reads the detach before the connection ends.
        channel.closeGracefully(1000);
        return 0;
      }
    }
  }
}

}  // namespace fxkit

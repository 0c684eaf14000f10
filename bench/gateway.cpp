// A stand-in gateway for the command-line benchmarks: writes a large agents list answer and response event streams
// to files, and serves canned answers on loopback so that vorn and curl can be timed on the same requests and the
// same bytes; writes large request bodies and takes them in; answers many small calls at once, counting how many it
// holds; also times a command's first byte of output.
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/loopback.h"

namespace {

// One agent as the gateway writes it: every member present, absent ones as null. The id varies so that
// `.data[].id` has work to do; the texts carry escapes and non-ASCII runes so that writers cannot copy blindly.
std::string Agent(long i) {
  const std::string id = "agt_" + std::to_string(100000000 + i);
  std::string s;
  s.reserve(1100);
  s += R"({"object":"agent","id":")" + id + R"(","name":"release-research-agent-)" + std::to_string(i) +
       R"(","description":)";
  s += (i % 3 == 0) ? std::string("null")
                    : R"("Summarises release notes, \"changelogs\" and tickets for the weekly report \u2014 team )" +
                          std::to_string(i % 97) + "\"";
  s += R"(,"model":"chat-large-v1","instructions":)";
  s += (i % 5 == 0)
           ? std::string("null")
           : std::string(R"("You are a careful assistant.\nRead every ticket, group them by component, and write )"
                         R"(a short summary per group.\nKeep the tone neutral; cite ticket ids like [ABC-123].\n)"
                         R"(Never invent facts. Répondez en français si demandé. 日本語も可。")");
  s += R"(,"tools":[],"tool_choice":"auto","parallel_tool_calls":)";
  s += (i % 2 == 0) ? "true" : "false";
  s += R"(,"max_tool_calls":)";
  s += (i % 4 == 0) ? std::string("null") : std::to_string(i % 50 + 1);
  s += R"(,"text":null,"reasoning":null,"metadata":{"team":"platform","cost_center":"cc-)" + std::to_string(i % 1000) +
       R"(","owner":"user_)" + std::to_string(i % 4099) + R"("},"version":)" + std::to_string(i % 17 + 1) +
       R"(,"created_at":"2026-01-02T03:04:05Z","updated_at":"2026-03-04T05:06:07.123456789Z","deleted_at":null})";
  return s;
}

// A list answer of at least `bytes` bytes in the shape of `agents list`.
std::string List(long bytes) {
  std::string s = R"({"object":"list","data":[)";
  s.reserve(static_cast<size_t>(bytes) + 4096);
  long i = 0;
  while (static_cast<long>(s.size()) < bytes) {
    if (i > 0) s += ',';
    s += Agent(i++);
  }
  const std::string last = "agt_" + std::to_string(100000000 + i - 1);
  s += R"(],"first_id":"agt_100000000","last_id":")" + last + R"(","has_more":false})";
  s += '\n';
  return s;
}

// A list answer of `count` copies of `record`, each with "{i}" replaced by its number: many small records.
std::string Records(long count, const std::string& record) {
  std::string s = R"({"object":"list","data":[)";
  const size_t at = record.find("{i}");
  for (long i = 0; i < count; ++i) {
    if (i > 0) s += ',';
    if (at == std::string::npos) {
      s += record;
    } else {
      s.append(record, 0, at);
      s += std::to_string(i);
      s.append(record, at + 3);
    }
  }
  s += R"(],"has_more":false})";
  return s;
}

// A vision request of `llm responses create`: a line of text and one image of `mib` MiB as a base64 data URL, the
// image's bytes made by a fixed generator so that every run sends the same body.
std::string ImageBody(long mib) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const size_t bytes = static_cast<size_t>(mib) << 20;
  std::string s = R"({"model":"vision-large-v1","input":[{"type":"message","role":"user","content":[)"
                  R"({"type":"input_text","text":"What is in this picture? Describe every object you can see."},)"
                  R"({"type":"input_image","detail":"high","image_url":"data:image/png;base64,)";
  s.reserve(s.size() + (bytes + 2) / 3 * 4 + 64);
  uint64_t x = 0x9e3779b97f4a7c15u;
  for (size_t i = 0; i < bytes; i += 3) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    const size_t n = std::min<size_t>(3, bytes - i);
    const uint32_t v = static_cast<uint32_t>(x & 0xffffff) >> (8 * (3 - n)) << (8 * (3 - n));
    s += kDigits[(v >> 18) & 63];
    s += kDigits[(v >> 12) & 63];
    s += n > 1 ? kDigits[(v >> 6) & 63] : '=';
    s += n > 2 ? kDigits[v & 63] : '=';
  }
  s += R"("}]}]})";
  return s;
}

// An agent definition of `agents create` carrying many small records: `count` tool entries in `tool_choice` (a
// free-form value) and `keys` members of `metadata`.
std::string AgentBody(long count, long keys) {
  std::string s = R"({"name":"batch-agent","model":"chat-large-v1","instructions":"Pick the tool that fits.",)"
                  R"("tool_choice":[)";
  for (long i = 0; i < count; ++i) {
    if (i > 0) s += ',';
    const std::string n = std::to_string(i);
    s += R"({"type":"function","name":"lookup_)" + n + R"(","description":"Looks up record )" + n +
         R"( of the inventory and returns its row.","strict":)" + (i % 2 == 0 ? "true" : "false") +
         R"(,"parameters":{"type":"object","properties":{"id":{"type":"string"}},"required":["id"]}})";
  }
  s += R"(],"metadata":{)";
  for (long i = 0; i < keys; ++i) {
    if (i > 0) s += ',';
    const std::string n = std::to_string(100000 + i);
    s += R"("key_)" + n + R"(":"value )" + n + R"( of the agent's metadata")";
  }
  s += "}}";
  return s;
}

// A streamed response of `count` events: text deltas between the lifecycle events, an unknown kind now and then, so
// that every event goes through the one-of record and is written out again. Each delta carries `filler` bytes of
// text besides its own (380 by default: events of about 500 bytes).
std::string Events(long count, size_t filler) {
  std::string s;
  s.reserve(static_cast<size_t>(count) * (filler + 140) + 1024);
  auto event = [&s](const std::string& data) { s += "event: message\ndata: " + data + "\n\n"; };
  const std::string response =
      R"({"id":"resp_bench","object":"response","created_at":1767225600,"status":"in_progress","model":"m",)"
      R"("output":[],"tool_choice":"auto","text":{"format":{"type":"text"}}})";
  event(R"({"type":"response.created","sequence_number":0,"response":)" + response + "}");
  const std::string text(filler, 'x');
  for (long i = 1; i + 1 < count; ++i) {
    if (i % 1000 == 0) {
      event(R"({"type":"response.future_kind","sequence_number":)" + std::to_string(i) + R"(,"note":")" + text + "\"}");
      continue;
    }
    event(R"({"type":"response.output_text.delta","sequence_number":)" + std::to_string(i) +
          R"(,"item_id":"msg_bench","output_index":0,"content_index":0,"delta":"token )" + std::to_string(i) + " " +
          text + R"( \u00e9\n"})");
  }
  event(R"({"type":"response.completed","sequence_number":)" + std::to_string(count - 1) + R"(,"response":)" +
        response + "}");
  return s;
}

bool WriteFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

bool ReadFile(const std::string& path, std::string& data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  data.resize(static_cast<size_t>(in.tellg()));
  in.seekg(0);
  in.read(data.data(), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(in);
}

// Runs argv `runs` times with its standard output on a pipe, and prints the median, lowest and highest time in
// milliseconds from starting it to the first byte it writes there; the rest of its output is read and dropped.
int FirstByte(int runs, char** argv) {
  std::vector<double> times;
  for (int r = 0; r < runs; ++r) {
    int fds[2];
    if (::pipe(fds) != 0) {
      std::perror("pipe");
      return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(fds[1], STDOUT_FILENO);
      ::close(fds[0]);
      ::close(fds[1]);
      ::execvp(argv[0], argv);
      std::_Exit(127);
    }
    ::close(fds[1]);
    char buf[65536];
    bool first = true;
    for (;;) {
      const ssize_t n = ::read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      if (first) {
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        first = false;
      }
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (first || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "bench_gateway first-byte: %s wrote nothing or failed\n", argv[0]);
      return 1;
    }
  }
  std::sort(times.begin(), times.end());
  const size_t n = times.size();
  const double median = n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  std::printf("%.2f %.2f %.2f\n", median, times.front(), times.back());
  return 0;
}

// FNV-1a over the bytes of a body, as the gateway logs it: enough to tell two builds' requests apart.
struct Digest {
  uint64_t hash = 0xcbf29ce484222325u;
  size_t size = 0;
  void Add(const char* data, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      hash ^= static_cast<unsigned char>(data[i]);
      hash *= 0x100000001b3u;
    }
    size += n;
  }
};

// Listens on a free loopback port, written to portFile, until the process ends.
int Listen(httplib::Server& srv, const char* portFile) {
  const int port = srv.bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    std::fputs("bench_gateway: cannot listen on 127.0.0.1\n", stderr);
    return 1;
  }
  vorn::testing::WidenBacklog(port);
  if (!WriteFile(portFile, std::to_string(port) + "\n")) {
    std::perror(portFile);
    return 1;
  }
  return srv.listen_after_bind() ? 0 : 1;
}

// Answers the JSON bodies of `llm responses create` (200) and `agents create` (201), each read to its end and dropped;
// every body's path, size and digest is appended to the log, one line each.
int ServeBodies(const char* portFile, const std::string& log) {
  httplib::Server srv;
  auto logged = std::make_shared<std::mutex>();
  const auto reader = [logged, log](int status, std::string answer) {
    return [logged, log, status, answer](const httplib::Request& req, httplib::Response& res,
                                         const httplib::ContentReader& read) {
      Digest d;
      read([&](const char* data, size_t n) {
        d.Add(data, n);
        return true;
      });
      {
        std::lock_guard<std::mutex> lock(*logged);
        std::ofstream out(log, std::ios::app);
        out << req.path << ' ' << d.size << ' ' << std::hex << d.hash << '\n';
      }
      res.status = status;
      res.set_content(answer, "application/json");
    };
  };
  srv.Post(
      "/api/v1/llm/responses",
      reader(200, R"({"id":"resp_bench","object":"response","created_at":1767225600,"status":"completed",)"
                  R"("model":"vision-large-v1","output":[],"tool_choice":"auto","text":{"format":{"type":"text"}}})"));
  srv.Post("/api/v1/agents", reader(201, Agent(7)));
  return Listen(srv, portFile);
}

// One batch as the gateway writes it, numbered.
std::string Batch(long i) {
  char id[32];
  std::snprintf(id, sizeof id, "batch_%08ld", i);
  return std::string(R"({"id":")") + id +
         R"(","object":"batch","endpoint":"/v1/responses","errors":null,"input_file_id":"file_)" +
         std::to_string(i % 9973) +
         R"(","completion_window":"24h","status":"completed","output_file_id":"file_out","error_file_id":null,)"
         R"("created_at":1767225600,"in_progress_at":1767225601,"expires_at":1767312000,"finalizing_at":null,)"
         R"("completed_at":1767229200,"failed_at":null,"expired_at":null,"cancelling_at":null,"cancelled_at":null,)"
         R"("request_counts":{"total":)" +
         std::to_string(i % 500) + R"(,"completed":)" + std::to_string(i % 500) +
         R"(,"failed":0},"metadata":{"team":"platform","run":"nightly-)" + std::to_string(i % 31) + R"("}})";
}

// Page `page` of a batches list of `pages` pages of `items` batches each, as `llm batches list` reads it.
std::string BatchPage(long page, long pages, long items) {
  std::string s = R"({"object":"list","data":[)";
  for (long i = 0; i < items; ++i) {
    if (i > 0) s += ',';
    s += Batch(page * items + i);
  }
  char first[32], last[32];
  std::snprintf(first, sizeof first, "batch_%08ld", page * items);
  std::snprintf(last, sizeof last, "batch_%08ld", page * items + items - 1);
  s += std::string(R"(],"first_id":")") + first + R"(","last_id":")" + last + R"(","has_more":)" +
       (page + 1 < pages ? "true" : "false") + "}";
  return s;
}

// Serves GET /api/v1/llm/batches as a list of `pages` pages, each found by the `after` cursor of the page before
// (the last batch's id); one page every pace milliseconds at most.
int ServePages(long pages, long items, const char* portFile, long pace) {
  httplib::Server srv;
  // One connection carries a whole walk, as a gateway's keeps a client's connection open between its requests.
  srv.set_keep_alive_max_count(1 << 30);
  srv.set_keep_alive_timeout(60);
  // A reused connection: the answer's head and body go out as two writes, and without this the body would wait for
  // the client's delayed acknowledgement of the head (40 ms a page), which a gateway's server does not make it do.
  srv.set_tcp_nodelay(true);
  srv.Get("/api/v1/llm/batches", [pages, items, pace](const httplib::Request& req, httplib::Response& res) {
    long page = 0;
    if (req.has_param("after")) {
      const std::string after = req.get_param_value("after");
      const long last = std::strtol(after.c_str() + after.find('_') + 1, nullptr, 10);
      page = (last + 1) / items;
    }
    if (page >= pages) page = pages - 1;
    if (pace > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pace));
    res.set_content(BatchPage(page, pages, items), "application/json");
  });
  return Listen(srv, portFile);
}

// What the bulk gateway counts: the calls it took, the most it held at once (taken, not yet answered), and the
// stalls: spans of 20 ms or more in which it held no call, from its last answer to the next call.
struct Held {
  std::mutex mu;
  long requests = 0;
  int now = 0;
  int most = 0;
  std::optional<std::chrono::steady_clock::time_point> idleSince;
  long stalls = 0;
  std::chrono::steady_clock::duration stalled{};
};

// Answers POST /api/v1/llm/embeddings (`llm embeddings embed`) after holding each call delay milliseconds, as a
// gateway does that spends a few milliseconds on a call; one server thread per call held, so that the client's
// count of calls under way, not ours, sets how many are held at once. GET /bench/stats answers "requests N
// most_at_once M stalls S stalled_ms T" (?reset=1 starts them all again); the first call's method, path, headers
// (Authorization only named) and body go to sample, so that another client can send the same requests.
int ServeBulk(const char* portFile, long delay, const std::string& sample) {
  httplib::Server srv;
  srv.new_task_queue = [] { return new httplib::ThreadPool(80); };
  srv.set_keep_alive_max_count(1 << 30);
  srv.set_keep_alive_timeout(60);
  srv.set_tcp_nodelay(true);
  auto held = std::make_shared<Held>();
  auto sampled = std::make_shared<bool>(sample.empty());
  srv.Post(
      "/api/v1/llm/embeddings", [held, sampled, delay, sample](const httplib::Request& req, httplib::Response& res) {
        {
          std::lock_guard<std::mutex> lock(held->mu);
          ++held->requests;
          if (held->now == 0 && held->idleSince) {
            const auto idle = std::chrono::steady_clock::now() - *held->idleSince;
            if (idle >= std::chrono::milliseconds(20)) {
              ++held->stalls;
              held->stalled += idle;
            }
          }
          held->most = std::max(held->most, ++held->now);
          if (!*sampled) {
            *sampled = true;
            std::string text = req.method + " " + req.target + "\n";
            for (const auto& [name, value] : req.headers) {
              if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
                continue;
              text += name + ": " + (name == "Authorization" ? std::string("(set)") : value) + "\n";
            }
            WriteFile(sample, text + "\n" + req.body);
          }
        }
        if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        res.set_content(R"({"object":"list","data":[{"object":"embedding","index":0,"embedding":[0.0023064255,)"
                        R"(-0.009327292,0.015797347,-0.0077780345,-0.0046922187,0.01487559,-0.007436578,0.0049051]}],)"
                        R"("model":"embed-small-v1","usage":{"prompt_tokens":6,"total_tokens":6}})",
                        "application/json");
        std::lock_guard<std::mutex> lock(held->mu);
        if (--held->now == 0) held->idleSince = std::chrono::steady_clock::now();
      });
  // An upload held as a call is (`llm files upload --bulk`), its body read in full first.
  srv.Post("/api/v1/llm/files", [delay](const httplib::Request&, httplib::Response& res) {
    if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    res.set_content(R"({"id":"file_1","object":"file","bytes":1,"created_at":1767225600,"filename":"f",)"
                    R"("purpose":"batch"})",
                    "application/json");
  });
  // A batch that never finishes, so that `llm batches get --wait` waits until its time limit: what a wait costs the
  // process while nothing changes. Its reads are counted with the calls.
  srv.Get(R"(/api/v1/llm/batches/([^/]+))", [held](const httplib::Request& req, httplib::Response& res) {
    {
      std::lock_guard<std::mutex> lock(held->mu);
      ++held->requests;
    }
    std::string body = Batch(0);
    body.replace(body.find("batch_00000000"), 14, req.matches[1].str());
    const std::string done = R"("status":"completed")";
    body.replace(body.find(done), done.size(), R"("status":"in_progress")");
    res.set_content(body, "application/json");
  });
  srv.Get("/bench/stats", [held](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard<std::mutex> lock(held->mu);
    const long stalledMs = std::chrono::duration_cast<std::chrono::milliseconds>(held->stalled).count();
    res.set_content("requests " + std::to_string(held->requests) + " most_at_once " + std::to_string(held->most) +
                        " stalls " + std::to_string(held->stalls) + " stalled_ms " + std::to_string(stalledMs) + "\n",
                    "text/plain");
    if (req.has_param("reset")) {
      held->requests = 0;
      held->most = held->now;
      held->idleSince.reset();
      held->stalls = 0;
      held->stalled = {};
    }
  });
  return Listen(srv, portFile);
}

// GET /api/v1/agents/ID as `serve` answers it, each answer leaving at once: without TCP_NODELAY the body, written
// after the headers, waits for the client's delayed acknowledgement of them on a kept connection (about 40 ms). A
// connection is kept for as many calls as the client makes, not the library's default of five.
int ServeAgent(const char* portFile) {
  httplib::Server srv;
  srv.set_tcp_nodelay(true);
  srv.set_keep_alive_max_count(1000000);
  srv.set_keep_alive_timeout(60);
  srv.Get(R"(/api/v1/agents/([^/]+))", [](const httplib::Request& req, httplib::Response& res) {
    std::string body = Agent(7);
    const std::string id = req.matches[1];
    body.replace(body.find("agt_100000007"), 13, id);
    res.set_content(body, "application/json");
  });
  return Listen(srv, portFile);
}

int Usage() {
  std::fputs(
      "usage: bench_gateway list BYTES FILE      write an agents list answer of about BYTES bytes\n"
      "       bench_gateway records COUNT RECORD FILE\n"
      "                                          write a list answer of COUNT copies of RECORD, {i} in each\n"
      "                                          replaced by its number\n"
      "       bench_gateway events COUNT FILE [FILLER]\n"
      "                                          write a response event stream of COUNT events, each delta\n"
      "                                          carrying FILLER bytes of text (default 380)\n"
      "       bench_gateway serve LIST PORTFILE [EVENTS [PACE_MS]]\n"
      "                                          serve GET /api/v1/agents and GET /api/v1/llm/responses\n"
      "                                          (LIST's bytes) and GET /api/v1/agents/ID on 127.0.0.1; the\n"
      "                                          port goes to PORTFILE;\n"
      "                                          with EVENTS, POST /api/v1/llm/responses streams its bytes in\n"
      "                                          chunks of 64 KiB, or one event every PACE_MS milliseconds;\n"
      "                                          POST /api/v1/llm/speech/tts/stream answers 1,000 bytes of\n"
      "                                          audio, then 1,000 more after 3 s;\n"
      "                                          POST /api/v1/llm/files reads an upload and drops it\n"
      "       bench_gateway agent PORTFILE       serve GET /api/v1/agents/ID as serve does, each answer sent at\n"
      "                                          once (TCP_NODELAY), a connection kept for every call; the port\n"
      "                                          goes to PORTFILE\n"
      "       bench_gateway image-body MIB FILE\n"
      "                                          write an `llm responses create` body carrying one image of\n"
      "                                          MIB MiB as a base64 data URL\n"
      "       bench_gateway agent-body COUNT KEYS FILE\n"
      "                                          write an `agents create` body with COUNT small records in\n"
      "                                          tool_choice and KEYS members of metadata\n"
      "       bench_gateway bodies PORTFILE LOG\n"
      "                                          serve POST /api/v1/llm/responses and POST /api/v1/agents on\n"
      "                                          127.0.0.1, reading each body whole and appending its path,\n"
      "                                          size and digest to LOG; the port goes to PORTFILE\n"
      "       bench_gateway pages PAGES ITEMS PORTFILE [PACE_MS]\n"
      "                                          serve GET /api/v1/llm/batches as PAGES pages of ITEMS batches,\n"
      "                                          each after the `after` cursor of the one before, one every\n"
      "                                          PACE_MS milliseconds at most; the port goes to PORTFILE\n"
      "       bench_gateway bulk PORTFILE [DELAY_MS [SAMPLE]]\n"
      "                                          serve POST /api/v1/llm/embeddings and POST /api/v1/llm/files\n"
      "                                          on 127.0.0.1, each call held DELAY_MS milliseconds (default 5),\n"
      "                                          and GET\n"
      "                                          /api/v1/llm/batches/ID as a batch in progress; GET /bench/stats\n"
      "                                          tells the calls taken, the most held at once and the spans of\n"
      "                                          20 ms or more with none held between two calls (?reset=1\n"
      "                                          starts again); the first call is written to SAMPLE; the port\n"
      "                                          goes to PORTFILE\n"
      "       bench_gateway first-byte RUNS CMD [ARGS...]\n"
      "                                          run CMD RUNS times; print the median, lowest and highest\n"
      "                                          milliseconds to the first byte of its standard output\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string mode = argv[1];
  if (mode == "first-byte") {
    const int runs = argc > 3 ? std::atoi(argv[2]) : 0;
    if (runs < 1) return Usage();
    return FirstByte(runs, argv + 3);
  }
  if (mode == "events") {
    if (argc != 4 && argc != 5) return Usage();
    const long count = std::strtol(argv[2], nullptr, 10);
    const long filler = argc == 5 ? std::strtol(argv[4], nullptr, 10) : 380;
    if (count < 2 || filler < 0) return Usage();
    if (!WriteFile(argv[3], Events(count, static_cast<size_t>(filler)))) {
      std::perror(argv[3]);
      return 1;
    }
    return 0;
  }
  if (mode == "records") {
    if (argc != 5) return Usage();
    const long count = std::strtol(argv[2], nullptr, 10);
    if (count < 0) return Usage();
    if (!WriteFile(argv[4], Records(count, argv[3]))) {
      std::perror(argv[4]);
      return 1;
    }
    return 0;
  }
  if (mode == "image-body") {
    if (argc != 4) return Usage();
    const long mib = std::strtol(argv[2], nullptr, 10);
    if (mib <= 0) return Usage();
    if (!WriteFile(argv[3], ImageBody(mib))) {
      std::perror(argv[3]);
      return 1;
    }
    return 0;
  }
  if (mode == "agent-body") {
    if (argc != 5) return Usage();
    const long count = std::strtol(argv[2], nullptr, 10);
    const long keys = std::strtol(argv[3], nullptr, 10);
    if (count < 0 || keys < 0) return Usage();
    if (!WriteFile(argv[4], AgentBody(count, keys))) {
      std::perror(argv[4]);
      return 1;
    }
    return 0;
  }
  if (mode == "pages") {
    if (argc != 5 && argc != 6) return Usage();
    const long pages = std::strtol(argv[2], nullptr, 10);
    const long items = std::strtol(argv[3], nullptr, 10);
    const long pace = argc == 6 ? std::strtol(argv[5], nullptr, 10) : 0;
    if (pages < 1 || items < 1 || pace < 0) return Usage();
    return ServePages(pages, items, argv[4], pace);
  }
  if (mode == "bulk") {
    if (argc < 3 || argc > 5) return Usage();
    const long delay = argc >= 4 ? std::strtol(argv[3], nullptr, 10) : 5;
    if (delay < 0) return Usage();
    return ServeBulk(argv[2], delay, argc == 5 ? argv[4] : "");
  }
  if (mode == "agent") {
    if (argc != 3) return Usage();
    return ServeAgent(argv[2]);
  }
  if (mode == "bodies") {
    if (argc != 4) return Usage();
    return ServeBodies(argv[2], argv[3]);
  }
  if (mode == "list") {
    if (argc != 4) return Usage();
    const long bytes = std::strtol(argv[2], nullptr, 10);
    if (bytes <= 0) return Usage();
    if (!WriteFile(argv[3], List(bytes))) {
      std::perror(argv[3]);
      return 1;
    }
    return 0;
  }
  if (mode != "serve" || argc < 4 || argc > 6) return Usage();

  std::string bytes;
  if (!ReadFile(argv[2], bytes)) {
    std::perror(argv[2]);
    return 1;
  }
  // The list is shared by every request, never copied: a 50 MB copy per request would be timed as ours.
  auto list = std::make_shared<const std::string>(std::move(bytes));
  httplib::Server srv;
  const auto serveList = [list](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(list->size(), "application/json",
                             [list](size_t offset, size_t length, httplib::DataSink& sink) {
                               return sink.write(list->data() + offset, std::min(length, list->size() - offset));
                             });
  };
  srv.Get("/api/v1/agents", serveList);
  srv.Get("/api/v1/llm/responses", serveList);
  // An upload is read to its end and dropped, so that only the sender's memory is measured.
  srv.Post("/api/v1/llm/files",
           [](const httplib::Request&, httplib::Response& res, const httplib::ContentReader& read) {
             size_t received = 0;
             read([](const httplib::MultipartFormData&) { return true; },
                  [&](const char*, size_t n) {
                    received += n;
                    return true;
                  });
             res.set_content(R"({"id":"file-bench","object":"file","bytes":)" + std::to_string(received) +
                                 R"(,"created_at":0,"filename":"f","purpose":"batch","status":"processed"})",
                             "application/json");
           });
  srv.Get(R"(/api/v1/agents/([^/]+))", [](const httplib::Request& req, httplib::Response& res) {
    std::string body = Agent(7);
    const std::string id = req.matches[1];
    body.replace(body.find("agt_100000007"), 13, id);
    res.set_content(body, "application/json");
  });
  // Audio made while it is sent: the first part at once, the rest after a pause, as a synthesiser writes it.
  srv.Post("/api/v1/llm/speech/tts/stream", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("audio/mpeg", [](size_t offset, httplib::DataSink& sink) {
      if (offset >= 2000) {
        sink.done();
        return true;
      }
      if (offset > 0) std::this_thread::sleep_for(std::chrono::seconds(3));
      const std::string part(1000, offset == 0 ? 'a' : 'b');
      return sink.write(part.data(), part.size());
    });
  });
  if (argc >= 5) {
    std::string stream;
    if (!ReadFile(argv[4], stream)) {
      std::perror(argv[4]);
      return 1;
    }
    const long pace = argc == 6 ? std::strtol(argv[5], nullptr, 10) : 0;
    // Written without a length, as a gateway writes events while it makes them: in chunks of 64 KiB, or one event at
    // a time at a model's pace. The chunks are framed once, here, and each goes out in one write: the server
    // library's own chunked writer copies every byte three times, which on some machines took longer than the
    // client being measured.
    struct Framed {
      std::string bytes;
      std::vector<size_t> starts;  // where each chunk's frame begins, the last chunk (of no bytes) included
    };
    auto framed = std::make_shared<Framed>();
    framed->bytes.reserve(stream.size() + stream.size() / 4096 + 64);
    for (size_t offset = 0; offset < stream.size();) {
      size_t n = std::min<size_t>(65536, stream.size() - offset);
      if (pace > 0) {
        const size_t end = stream.find("\n\n", offset);
        n = end == std::string::npos ? stream.size() - offset : end + 2 - offset;
      }
      char size[32];
      std::snprintf(size, sizeof size, "%zx\r\n", n);
      framed->starts.push_back(framed->bytes.size());
      framed->bytes += size;
      framed->bytes.append(stream, offset, n);
      framed->bytes += "\r\n";
      offset += n;
    }
    framed->starts.push_back(framed->bytes.size());
    framed->bytes += "0\r\n\r\n";
    std::shared_ptr<const Framed> chunks = std::move(framed);
    srv.Post("/api/v1/llm/responses", [chunks, pace](const httplib::Request&, httplib::Response& res) {
      res.set_header("Transfer-Encoding", "chunked");
      res.set_content_provider("text/event-stream", [chunks, pace](size_t offset, httplib::DataSink& sink) {
        const auto at = std::lower_bound(chunks->starts.begin(), chunks->starts.end(), offset);
        if (at == chunks->starts.end() || *at != offset) {
          sink.done();
          return offset >= chunks->bytes.size();
        }
        const bool last = at + 1 == chunks->starts.end();
        if (pace > 0 && offset > 0 && !last) std::this_thread::sleep_for(std::chrono::milliseconds(pace));
        const size_t end = last ? chunks->bytes.size() : *(at + 1);
        return sink.write(chunks->bytes.data() + offset, end - offset);
      });
    });
  }
  const int port = srv.bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    std::fputs("bench_gateway: cannot listen on 127.0.0.1\n", stderr);
    return 1;
  }
  if (!WriteFile(argv[3], std::to_string(port) + "\n")) {
    std::perror(argv[3]);
    return 1;
  }
  return srv.listen_after_bind() ? 0 : 1;
}

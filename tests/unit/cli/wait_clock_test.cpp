// A wait measures its deadline and its first seconds on the run's clock: a clock that runs fast shows the limits
// that real time would take minutes to reach (agent mode's default deadline, a job missing long after its create).
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "base/process.h"
#include "cli/cli.h"
#include "config/config.h"
#include "flagutil/runsettings.h"

namespace vorn::cli {
namespace {

// The run's clock: ten minutes pass in each real second, and a minute more each time the gateway takes a request (as
// though each poll took that long), so that limits of minutes are reached within a pause or two, and a call under way
// takes a second of its time.
class FastClock {
 public:
  ProcessEnv::Clock::time_point Read() const {
    const auto real = ProcessEnv::Clock::now() - start_;
    return start_ + real * 600 + std::chrono::minutes(jumped_.load());
  }
  void Jump(int minutes = 1) { jumped_ += minutes; }

 private:
  const ProcessEnv::Clock::time_point start_ = ProcessEnv::Clock::now();
  std::atomic<int> jumped_{0};
};

// A server on 127.0.0.1 that answers a POST with postStatus and postBody and every GET with getStatus and getBody,
// counting the GETs; each request moves the clock on a minute. A held GET sends the start of its answer ten minutes
// later and the rest a second after that: the run sees the time pass while the read is under way.
class JobServer {
 public:
  JobServer(FastClock& clock, int postStatus, std::string postBody, int getStatus, std::string getBody,
            bool hold = false) {
    server_.Post(".*", [&clock, postStatus, postBody](const httplib::Request&, httplib::Response& w) {
      clock.Jump();
      w.status = postStatus;
      w.set_content(postBody, "application/json");
    });
    server_.Get(".*", [this, &clock, getStatus, getBody, hold](const httplib::Request&, httplib::Response& w) {
      ++gets_;
      clock.Jump();
      w.status = getStatus;
      if (!hold) {
        w.set_content(getBody, "application/json");
        return;
      }
      w.set_chunked_content_provider("application/json", [&clock, getBody](size_t offset, httplib::DataSink& sink) {
        if (offset == 0) {
          clock.Jump(10);
          sink.write(getBody.data(), 10);
          return true;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        sink.write(getBody.data() + offset, getBody.size() - offset);
        sink.done();
        return true;
      });
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~JobServer() {
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int gets() const { return gets_; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<int> gets_{0};
};

std::string Batch(std::string_view status) {
  return R"({"id":"batch_1","object":"batch","endpoint":"/v1/responses","input_file_id":"f",)"
         R"("completion_window":"24h","created_at":1,"status":")" +
         std::string(status) + R"("})";
}

struct Ran {
  Error err;
  std::string out, err_text;
};

// Runs args on the real tree in a process on the fast clock.
Ran RunFast(FastClock& clock, std::vector<std::string> args) {
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("wait-clock-" + std::to_string(::getpid()));
  std::filesystem::create_directories(home);
  ProcessEnv process = DetachedProcess();
  process.vars.Set("HOME", home.string());
  config::Sources env("vorn", "VORN", process.vars);
  process.now = [&clock] { return clock.Read(); };
  auto root = NewRootCommand();
  EXPECT_TRUE(root);
  std::ostringstream out, err;
  (*root)->SetOut(&out);
  (*root)->SetErr(&err);
  flagutil::KeepSources(**root, env);
  flagutil::KeepProcess(**root, process);
  args.insert(args.end(), {"--bearer-auth", "k"});
  Ran ran;
  ran.err = ExecuteRoot(cmdline::Context(), **root, args);
  ran.out = out.str();
  ran.err_text = err.str();
  std::filesystem::remove_all(home);
  return ran;
}

TEST(WaitClock, AgentModeEndsAJobThatNeverEndsAfterTenMinutes) {
  FastClock clock;
  JobServer server(clock, 200, Batch("in_progress"), 200, Batch("in_progress"));
  const Ran ran = RunFast(clock, {"llm", "batches", "get", "--batch-id", "batch_1", "--wait", "--agent-mode",
                                  "--server-url", server.Url()});
  ASSERT_TRUE(ran.err);
  const std::string said = ran.err.Text() + ran.err_text;
  EXPECT_NE(said.find("within 10m"), std::string::npos) << said;
  EXPECT_NE(said.find("async_timeout"), std::string::npos) << said;
  // Never the endless wait of a clock that did not move.
  EXPECT_GE(server.gets(), 1);
  EXPECT_LE(server.gets(), 10);
}

TEST(WaitClock, AgentModesTenMinutesCutAReadTheGatewayHolds) {
  FastClock clock;
  JobServer server(clock, 200, Batch("in_progress"), 200, Batch("in_progress"), true);
  const Ran ran = RunFast(clock, {"llm", "batches", "get", "--batch-id", "batch_1", "--wait", "--agent-mode",
                                  "--server-url", server.Url()});
  ASSERT_TRUE(ran.err);
  const std::string said = ran.err.Text() + ran.err_text;
  EXPECT_NE(said.find("within 10m"), std::string::npos) << said;
  EXPECT_NE(said.find("the last poll was cut at the deadline"), std::string::npos) << said << ran.out;
  EXPECT_EQ(server.gets(), 1);
}

TEST(WaitClock, AJobMissingPastTheFirstSecondsAfterItsCreateEndsTheWait) {
  FastClock clock;
  JobServer server(clock, 200, Batch("validating"), 404, R"({"error":{"message":"no such batch","type":"not_found"}})");
  const Ran ran = RunFast(clock, {"llm", "batches", "create", "--input-file-id", "f", "--endpoint", "/v1/responses",
                                  "--wait", "-o", "json", "--server-url", server.Url()});
  ASSERT_TRUE(ran.err);
  EXPECT_NE((ran.err.Text() + ran.err_text).find("no such batch"), std::string::npos) << ran.err.Text() << ran.err_text;
  // The first 404 already came after the window: it is not waited out.
  EXPECT_EQ(server.gets(), 1);
}

}  // namespace
}  // namespace vorn::cli

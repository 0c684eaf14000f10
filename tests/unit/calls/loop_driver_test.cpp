// The loop driver with policies of the test's own: it steps a policy until it ends, cuts a pause short at a signal
// and then ends the process by it once the policy has written its end, refuses a loop inside a loop, wakes when
// input comes on the descriptor its source names, makes each call's request say what the call's kind allows, and
// makes each policy's request with its own client when it has one, over the run's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "calls/call_kind.h"
#include "calls/driver.h"
#include "client/client.h"
#include "sdk/sdk.h"

namespace vorn::calls {
namespace {

// A policy that pauses as often as it is told, and ends at a signal, writing each step it is given to the target's
// error stream.
class Pauses final : public LoopPolicy {
 public:
  Pauses(LoopDriver& driver, int pauses, std::chrono::nanoseconds each, int raiseAt = -1)
      : driver_(driver), left_(pauses), each_(each), raiseAt_(raiseAt) {}
  LoopStep Start() override { return Next("start"); }
  LoopStep Answered(LoopReply, bool) override { return Next("answered"); }
  LoopStep Woken() override {
    if (driver_.caught() == 0) return Next("woken");
    driver_.target().Err() << "woken by a signal\n" << std::flush;
    return LoopStep::End();
  }
  vorn::Error Finish() override {
    driver_.target().Err() << "finish\n" << std::flush;
    return NewError("the end");
  }

 private:
  LoopStep Next(const char* step) {
    driver_.target().Err() << step << "\n" << std::flush;
    if (raiseAt_-- == 0) ::raise(SIGTERM);
    if (left_-- <= 0) return LoopStep::End();
    return LoopStep::Pause(driver_.Now() + each_);
  }

  LoopDriver& driver_;
  int left_;
  std::chrono::nanoseconds each_;
  int raiseAt_;
};

// A source that starts a policy for each byte "p" that comes on a pipe and names the pipe until a "q" came.
class Listens final : public LoopSource {
 public:
  Listens(LoopDriver& driver, int fd) : driver_(driver), fd_(fd) {}
  LoopPolicy* Next(http::Clock::time_point, size_t, http::Clock::time_point* at) override {
    *at = http::Clock::time_point::max();
    char c = 0;
    while (fd_ >= 0 && ::read(fd_, &c, 1) == 1) {
      heard_ += c;
      heardCount_.store(heard_.size());
      if (c == 'q') fd_ = -1;
      if (c == 'p') {
        policies_.push_back(std::make_unique<Pauses>(driver_, 0, std::chrono::nanoseconds(0)));
        return policies_.back().get();
      }
    }
    return nullptr;
  }
  void Ended(LoopPolicy&, http::Clock::time_point) override {}
  Error Finish() override { return Error(); }
  int Descriptor() const override { return fd_; }
  const std::string& heard() const { return heard_; }
  // The bytes heard so far, for a writer on another thread.
  size_t heardCount() const { return heardCount_.load(); }

 private:
  LoopDriver& driver_;
  int fd_;
  std::string heard_;
  std::atomic<size_t> heardCount_{0};
  std::vector<std::unique_ptr<Pauses>> policies_;
};

// Standard error as the death test reads it: each piece written at once.
class StraightToStderr final : public std::streambuf {
 protected:
  int_type overflow(int_type ch) override {
    const char c = traits_type::to_char_type(ch);
    return xsputn(&c, 1) == 1 ? ch : traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    return ::write(STDERR_FILENO, s, static_cast<size_t>(n)) == n ? n : 0;
  }
};

output::Target TargetOn(std::ostream& out, std::ostream& err) {
  output::Target t;
  t.out = &out;
  t.err = &err;
  return t;
}

TEST(LoopDriver, StepsThePolicyUntilItEnds) {
  const sdk::Vorn sdk = sdk::New();
  struct Case {
    int pauses;
    std::string steps;
  };
  const std::vector<Case> cases = {
      {0, "start\nfinish\n"},
      {2, "start\nwoken\nwoken\nfinish\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    LoopDriver driver(DetachedProcess(), TargetOn(out, err), http::Context::Background(), sdk, {});
    Pauses policy(driver, c.pauses, std::chrono::milliseconds(1));
    EXPECT_EQ(driver.Run(policy).Text(), "the end");
    EXPECT_EQ(err.str(), c.steps);
  }
}

TEST(LoopDriver, ASignalCutsThePauseAndEndsTheProcessAfterTheEnd) {
  const sdk::Vorn sdk = sdk::New();
  EXPECT_EXIT(
      {
        StraightToStderr straight;
        std::ostream err(&straight);
        std::ostringstream out;
        LoopDriver driver(DetachedProcess(), TargetOn(out, err), http::Context::Background(), sdk, {});
        Pauses policy(driver, 5, std::chrono::hours(1), 0);
        (void)driver.Run(policy);
        ::_exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "start\nwoken by a signal\nfinish\n");
}

TEST(LoopDriver, ALoopInsideALoopIsRefusedWithItsReason) {
  const sdk::Vorn sdk = sdk::New();
  std::ostringstream out, err;
  LoopDriver outer(DetachedProcess(), TargetOn(out, err), http::Context::Background(), sdk, {});
  EXPECT_FALSE(outer.Refusal());
  LoopDriver inner(DetachedProcess(), TargetOn(out, err), http::Context::Background(), sdk, {});
  Pauses policy(inner, 1, std::chrono::hours(1));
  const Error refused = inner.Run(policy);
  EXPECT_EQ(refused.Text(),
            "a loop of calls cannot start inside another: the signals that stop it are the other loop's");
  EXPECT_EQ(err.str(), "") << "the inner policy was started";
}

TEST(LoopDriver, ARunThatHoldsNoSignalsMayGoOnBesideAnotherAndEndsByItsOwnStop) {
  const sdk::Vorn sdk = sdk::New();
  std::ostringstream out, err;
  LoopDriver outer(DetachedProcess(), TargetOn(out, err), http::Context::Background(), sdk, {});
  EXPECT_FALSE(outer.Refusal());
  LoopDriver one(DetachedProcess(), TargetOn(out, err), http::Context::Background(), sdk, {}, false);
  LoopDriver two(DetachedProcess(), TargetOn(out, err), http::Context::Background(), sdk, {}, false);
  EXPECT_FALSE(one.Refusal());
  EXPECT_FALSE(two.Refusal());
  // A stop of one run is that run's alone: it starts nothing more, the other goes on to its end.
  one.Stop(SIGTERM);
  Pauses stopped(one, 5, std::chrono::hours(1));
  EXPECT_EQ(one.Run(stopped).Text(), "the end");
  Pauses going(two, 2, std::chrono::milliseconds(1));
  EXPECT_EQ(two.Run(going).Text(), "the end");
  EXPECT_EQ(err.str(), "finish\nstart\nwoken\nwoken\nfinish\n");
  EXPECT_EQ(one.SignalName(), "SIGTERM");
  EXPECT_EQ(two.caught(), 0);
}

TEST(LoopDriver, ARunGoesOnWhileItsSourceNamesADescriptorAndWakesAtOnceWhenInputComes) {
  const sdk::Vorn sdk = sdk::New();
  for (size_t most : {1, 4}) {
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC), 0);
    std::ostringstream out, err;
    LoopDriver driver(DetachedProcess(), TargetOn(out, err), http::Context::Background(), sdk, {}, false);
    Listens source(driver, pipeFds[0]);
    // Each piece is written once the one before was heard. The run waits for nothing but its input (no pause, no
    // time), so only the input's own wake lets it hear a piece at all: a driver that did not watch the descriptor
    // would hear none, and the writer would stop it after a wait no loaded machine comes near.
    std::atomic<bool> unheard{false};
    std::thread writer([&, fd = pipeFds[1]] {
      size_t written = 0;
      for (const char* piece : {"p", "pp", "q"}) {
        EXPECT_EQ(::write(fd, piece, std::strlen(piece)), static_cast<ssize_t>(std::strlen(piece)));
        written += std::strlen(piece);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (source.heardCount() < written && std::chrono::steady_clock::now() < giveUp) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (source.heardCount() < written) {
          unheard = true;
          driver.Stop(SIGTERM);
          return;
        }
      }
    });
    EXPECT_FALSE(driver.Run(source, most));
    writer.join();
    EXPECT_FALSE(unheard.load()) << "in flight " << most;
    EXPECT_EQ(source.heard(), "pppq") << "in flight " << most;
    EXPECT_EQ(err.str(), "start\nstart\nstart\n") << "in flight " << most;
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
  }
}

// A client that keeps each request it is given and answers it with a 204 at once.
class Keeps final : public http::Client {
 public:
  std::unique_ptr<http::Exchange> Start(std::shared_ptr<http::Request> req, bool) override {
    requests.push_back(req);
    auto res = std::make_shared<http::Response>();
    res->statusCode = 204;
    res->status = "204 No Content";
    res->body = http::MemoryBody(std::string());
    res->request = req;
    return http::Answered(res);
  }
  std::vector<std::shared_ptr<http::Request>> requests;
};

// A policy of one call of an operation that takes no input.
class OneCall final : public LoopPolicy {
 public:
  explicit OneCall(const sdk::utils::OperationDesc& op) : op_(op) {}
  LoopStep Start() override { return LoopStep::Call(op_, request_, nullptr); }
  LoopStep Answered(LoopReply, bool) override { return LoopStep::End(); }
  vorn::Error Finish() override { return vorn::Error(); }

 private:
  const sdk::utils::OperationDesc& op_;
  const sdk::utils::Value request_;
};

TEST(LoopDriver, ACallsRequestSaysWhetherItMayLeaveTwiceAsTheCallsKindDoes) {
  struct Case {
    std::string_view method;
    bool mayLeaveTwice;
  };
  const Case kCases[] = {{"GET", true}, {"HEAD", true}, {"PUT", false}, {"DELETE", false}, {"POST", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.method));
    const sdk::utils::OperationDesc op{.OperationID = "things", .HTTPMethod = c.method, .PathTemplate = "/things"};
    auto client = std::make_shared<Keeps>();
    const sdk::Vorn sdk = sdk::New({sdk::WithServerURL("http://gateway.test"), sdk::WithClient(client)});
    std::ostringstream out, err;
    LoopDriver driver(DetachedProcess(), TargetOn(out, err), http::Context::Background(), sdk, {}, false);
    OneCall policy(op);
    (void)driver.Run(policy);
    ASSERT_EQ(client->requests.size(), 1u);
    EXPECT_EQ(client->requests.front()->mayLeaveTwice, std::optional<bool>(c.mayLeaveTwice));
    EXPECT_EQ(KindOf(op).MayLeaveTwice(), c.mayLeaveTwice);
  }
}

// A policy of one call that goes with the client given (none: the run's), and whether its end came back to it.
class CallsWith final : public LoopPolicy {
 public:
  CallsWith(const sdk::utils::OperationDesc& op, const CallClient* client) : op_(op), client_(client) {}
  LoopStep Start() override { return LoopStep::Call(op_, request_, nullptr); }
  LoopStep Answered(LoopReply, bool) override {
    answered = true;
    return LoopStep::End();
  }
  const CallClient* Client() const override { return client_; }
  vorn::Error Finish() override { return vorn::Error(); }
  bool answered = false;

 private:
  const sdk::utils::OperationDesc& op_;
  const sdk::utils::Value request_;
  const CallClient* client_;
};

// The policies given, all at once.
class AllAtOnce final : public LoopSource {
 public:
  explicit AllAtOnce(std::vector<LoopPolicy*> policies) : policies_(std::move(policies)) {}
  LoopPolicy* Next(http::Clock::time_point, size_t, http::Clock::time_point* at) override {
    *at = http::Clock::time_point::max();
    return next_ < policies_.size() ? policies_[next_++] : nullptr;
  }
  void Ended(LoopPolicy&, http::Clock::time_point) override {}
  Error Finish() override { return Error(); }

 private:
  std::vector<LoopPolicy*> policies_;
  size_t next_ = 0;
};

sdk::Vorn RootWith(std::string url, std::string credential, std::shared_ptr<http::Client> client) {
  sdk::utils::Value security = sdk::utils::Value::MakeRecord(client::Security);
  security.field("BearerAuth") = sdk::utils::Value::Text(std::move(credential));
  return sdk::New({sdk::WithServerURL(std::move(url)), sdk::WithClient(std::move(client)),
                   sdk::WithSecurity(client::Security, std::move(security))});
}

TEST(LoopDriver, APolicysOwnClientMakesItsRequestsWithItsOptionsOverTheRunsClient) {
  const sdk::utils::OperationDesc op{.OperationID = "things", .HTTPMethod = "GET", .PathTemplate = "/things"};
  auto run = std::make_shared<Keeps>();
  auto other = std::make_shared<Keeps>();
  const sdk::Vorn runRoot = RootWith("http://gateway.test", "run-secret", run);
  const std::vector<sdk::Option> runOptions{sdk::WithSetHeaders({{"X-Run", "1"}})};
  // A profile's client shares the run's client; one made with a client of its own is sent over the run's all the same.
  const sdk::Vorn team = RootWith("http://team.test/v", "team-secret", run);
  const sdk::Vorn ops = RootWith("http://ops.test", "ops-secret", other);
  const std::vector<sdk::Option> alice{sdk::WithSetHeaders({{"X-On-Behalf-Of", "alice"}})};
  const std::vector<sdk::Option> bob{sdk::WithSetHeaders({{"X-On-Behalf-Of", "bob"}})};
  const CallClient teamClient{&team, alice}, opsClient{&ops, bob}, runsWithOwnHeaders{nullptr, bob};
  CallsWith byRun(op, nullptr), byTeam(op, &teamClient), byOps(op, &opsClient), byRunForBob(op, &runsWithOwnHeaders);
  std::ostringstream out, err;
  LoopDriver driver(DetachedProcess(), TargetOn(out, err), http::Context::Background(), runRoot, runOptions, false);
  AllAtOnce source({&byRun, &byTeam, &byOps, &byRunForBob});
  EXPECT_FALSE(driver.Run(source, 4));
  ASSERT_EQ(run->requests.size(), 4u);
  EXPECT_TRUE(other->requests.empty());
  struct Sent {
    std::string url, authorization, onBehalfOf, runHeader;
    bool operator==(const Sent&) const = default;
  };
  std::vector<Sent> sent;
  for (const auto& req : run->requests) {
    sent.push_back({req->url, std::string(req->header.Get("Authorization")),
                    std::string(req->header.Get("X-On-Behalf-Of")), std::string(req->header.Get("X-Run"))});
  }
  EXPECT_EQ(sent, (std::vector<Sent>{{"http://gateway.test/things", "Bearer run-secret", "", "1"},
                                     {"http://team.test/v/things", "Bearer team-secret", "alice", ""},
                                     {"http://ops.test/things", "Bearer ops-secret", "bob", ""},
                                     {"http://gateway.test/things", "Bearer run-secret", "bob", ""}}));
  for (const CallsWith* policy : {&byRun, &byTeam, &byOps, &byRunForBob}) EXPECT_TRUE(policy->answered);
}

}  // namespace
}  // namespace vorn::calls

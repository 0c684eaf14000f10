// A server's signals: SIGTERM and SIGINT counted as stops and SIGHUP as hang-ups, each waking the wait, a third stop
// ending the process by itself, SIGHUP taken even when ignored at start while an ignored stop stays ignored, and no
// loop taking the signals while a server holds them.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include "calls/signals.h"

namespace vorn::calls {
namespace {

sighandler_t ServerDispositionOf(int sig) {
  struct sigaction now {};
  ::sigaction(sig, nullptr, &now);
  return now.sa_handler;
}

bool Wakes(const ServerSignals& signals) {
  pollfd fd{signals.WakeFd(), POLLIN, 0};
  return ::poll(&fd, 1, 0) == 1;
}

TEST(ServerSignals, StopsAndHangUpsAreCountedAndWakeTheWait) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) ASSERT_EQ(ServerDispositionOf(sig), SIG_DFL);
  {
    ServerSignals signals;
    ASSERT_GE(signals.WakeFd(), 0);
    EXPECT_FALSE(Wakes(signals));
    ::raise(SIGHUP);
    ::raise(SIGHUP);
    EXPECT_EQ(signals.hangUps(), 2u);
    EXPECT_EQ(signals.stops(), 0);
    EXPECT_TRUE(Wakes(signals));
    signals.Drain();
    EXPECT_FALSE(Wakes(signals));
    ::raise(SIGTERM);
    EXPECT_EQ(signals.stops(), 1);
    EXPECT_EQ(signals.lastStop(), SIGTERM);
    ::raise(SIGINT);
    EXPECT_EQ(signals.stops(), 2);
    EXPECT_EQ(signals.lastStop(), SIGINT);
    EXPECT_EQ(signals.hangUps(), 2u);
    EXPECT_TRUE(Wakes(signals));
    signals.Drain();
  }
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) EXPECT_EQ(ServerDispositionOf(sig), SIG_DFL);
}

TEST(ServerSignals, AThirdStopEndsTheProcessByItself) {
  for (const int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    EXPECT_EXIT(
        {
          ServerSignals signals;
          ::raise(sig);
          ::raise(SIGHUP);
          ::raise(sig);
          if (signals.stops() != 2) ::_exit(3);
          ::raise(sig);
          ::_exit(0);
        },
        ::testing::KilledBySignal(sig), "");
  }
}

TEST(ServerSignals, HangUpIsTakenWhenIgnoredAndAnIgnoredStopStaysIgnored) {
  ::signal(SIGHUP, SIG_IGN);
  ::signal(SIGINT, SIG_IGN);
  {
    ServerSignals signals;
    EXPECT_EQ(ServerDispositionOf(SIGINT), SIG_IGN);
    ::raise(SIGHUP);
    ::raise(SIGINT);
    EXPECT_EQ(signals.hangUps(), 1u);
    EXPECT_EQ(signals.stops(), 0);
  }
  EXPECT_EQ(ServerDispositionOf(SIGHUP), SIG_IGN);
  EXPECT_EQ(ServerDispositionOf(SIGINT), SIG_IGN);
  ::signal(SIGHUP, SIG_DFL);
  ::signal(SIGINT, SIG_DFL);
}

TEST(ServerSignals, NoLoopTakesTheSignalsWhileAServerHoldsThem) {
  ServerSignals signals;
  EXPECT_TRUE(LoopSignals::Held());
  {
    LoopSignals loop;
    ::raise(SIGHUP);
    EXPECT_EQ(loop.caught(), 0);
  }
  EXPECT_EQ(signals.hangUps(), 1u);
  EXPECT_TRUE(LoopSignals::Held());
  {
    ServerSignals second;
    EXPECT_EQ(second.WakeFd(), -1);
  }
  // The second scope gave back nothing of the first one's.
  ::raise(SIGHUP);
  EXPECT_EQ(signals.hangUps(), 2u);
  signals.Drain();
}

}  // namespace
}  // namespace vorn::calls

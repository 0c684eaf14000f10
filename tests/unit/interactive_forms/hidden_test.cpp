// A hidden answer typed on a real terminal is never echoed by a prepared form's line prompts, also
// when the prompts themselves go to a redirected output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "interactive/forms.h"
#include "interactive/theme.h"
#include "tui/input.h"
#include "tui/lineio.h"

namespace vorn::interactive {
namespace {

// Runs a one-field password form with its input on a pseudo-terminal and its prompts going into a
// pipe, then searches both outputs for the typed answer. The form blocks while it reads the slave
// side, so it runs on a second thread; the test thread waits until echo is off, writes the answer
// to the master side and joins. Drain then empties both descriptors in non-blocking mode, so it
// stops at whatever has been written by then and must come after the join.
std::string Drain(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  std::string out;
  char buf[256];
  while (true) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

// A failed tcgetattr also gives false, so a descriptor that is no terminal doesn't count as having
// echo off.
bool EchoOff(int fd) {
  termios t{};
  return tcgetattr(fd, &t) == 0 && (t.c_lflag & ECHO) == 0;
}

TEST(HiddenPrompt, NeverEchoesWithOutputRedirected) {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) GTEST_SKIP() << "no pseudo-terminal";
  int out[2];
  ASSERT_EQ(pipe(out), 0);

  auto secret = std::make_shared<tui::Input>();
  secret->SetTitle("Bearer token");
  secret->SetDescription("--bearer-auth");
  secret->SetEchoMode(tui::EchoMode::kPassword);
  std::vector<tui::Group> groups;
  groups.emplace_back(std::vector<std::shared_ptr<tui::Field>>{secret});
  tui::Form form(std::move(groups));
  PrepareForm(form, formTheme(), formWidth(DetachedProcess()));

  tui::FdLineIO io(slave, out[1]);
  Error err;
  std::thread asker([&] { err = form.RunAccessible(io); });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The terminal echoes input as it arrives, so writing before the form has cleared ECHO would put
  // the answer on the screen by the test's own doing. The deadline keeps a form that never clears
  // it from hanging the wait.
  while (!EchoOff(slave) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  bool wasOff = EchoOff(slave);
  ASSERT_EQ(write(master, "s3cret\n", 7), 7);
  asker.join();

  EXPECT_TRUE(wasOff);
  EXPECT_FALSE(err) << err.Text();
  EXPECT_EQ(secret->Value(), "s3cret");
  std::string screen = Drain(master);
  std::string prompts = Drain(out[0]);
  EXPECT_EQ(screen.find("s3cret"), std::string::npos) << screen;
  EXPECT_NE(prompts.find("Bearer token\n--bearer-auth\n> "), std::string::npos) << prompts;
  EXPECT_EQ(prompts.find("s3cret"), std::string::npos) << prompts;
  EXPECT_FALSE(EchoOff(slave));  // echo is back once the answer is read
  close(master);
  close(slave);
  close(out[0]);
  close(out[1]);
}

}  // namespace
}  // namespace vorn::interactive

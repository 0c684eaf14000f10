// Attaching and reading exit codes through error chains, and the mapping from error types.
#include "clierrors/clierrors.h"

#include <gtest/gtest.h>

#include "base/gofmt.h"

namespace vorn::clierrors {
namespace {

// A node of another layer that states its own code.
class OwnCodeError final : public ErrorNode {
 public:
  explicit OwnCodeError(int code) : code_(code) {}
  std::string Message() const override { return "own code"; }
  // Hands back the raw value without a range check. The reader normalises it, so 9 and -5 both
  // come out as 1 in the tests below.
  std::optional<int> ExitCode() const override { return code_; }

 private:
  int code_;
};

// Codes 1 to 3 are kept and the other values in the table fall back to 1. Zero becomes 1 as well,
// so attaching a code cannot turn a failure into a success status.
TEST(WithExitCode, NormalisesTheAttachedCode) {
  struct Case {
    int code;
    int attached;
  };
  const Case kCases[] = {{1, 1}, {2, 2}, {3, 3}, {7, 1}, {0, 1}, {-2, 1}, {4, 1}};
  for (const auto& c : kCases) {
    Error err = WithExitCode(NewError("boom"), c.code);
    // Looks at the outermost node itself, so the carrier has to be the top of the chain.
    // ExitCode(err) further down would also find one that is buried deeper.
    const auto* coded = dynamic_cast<const CodedError*>(err.node());
    ASSERT_NE(coded, nullptr) << c.code;
    EXPECT_EQ(coded->ExitCode(), c.attached) << c.code;
    EXPECT_EQ(ExitCode(err), c.attached) << c.code;
    EXPECT_EQ(err.Text(), "boom") << c.code;
  }
}

// An empty Error has no failure to carry a code for: it stays empty even when 2 is requested, and
// reads as 0.
TEST(WithExitCode, NoErrorStaysNoError) {
  EXPECT_FALSE(WithExitCode(Error(), 2));
  EXPECT_EQ(ExitCode(Error()), 0);
}

// No second carrier is added when the error itself already states the requested code. For own9 and
// 42 both sides normalise to 1, so the same error comes back, while 2 differs from 1 and wraps it.
TEST(WithExitCode, SameOwnCodeReturnsTheErrorItself) {
  struct Case {
    Error err;
    int code;
    bool same;
    int exitCode;
  };
  const Error coded2 = WithExitCode(NewError("bad flag"), 2);
  const Error own9 = MakeError<OwnCodeError>(9);  // reads as 1
  const Case kCases[] = {
      {coded2, 2, true, 2},
      {coded2, 3, false, 3},  // outer carrier is found first
      {own9, 1, true, 1},     // compared after normalising both sides
      {own9, 42, true, 1},
      {own9, 2, false, 2},
      // A code further down the chain does not count as the error's own.
      {WrapWithText("ctx: bad flag", {coded2}), 2, false, 2},
  };
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    Error got = WithExitCode(c.err, c.code);
    EXPECT_EQ(got == c.err, c.same) << i;
    EXPECT_EQ(ExitCode(got), c.exitCode) << i;
    if (!c.same) {
      // Asserted before the next line indexes element 0. A new carrier wraps the previous error as
      // its single child.
      ASSERT_EQ(got.Unwrap().size(), 1u) << i;
      EXPECT_EQ(got.Unwrap()[0], c.err) << i;
    }
  }
}

// In the "first branch wins" case the plain error states no code, the second branch gives 2, and
// the search ends before it reaches the 3 of auth. A chain without any code reads as 1.
TEST(ExitCode, SearchesTheChainDepthFirst) {
  struct Case {
    const char* name;
    Error err;
    int want;
  };
  const Error auth = WithExitCode(NewError("unauthorized"), 3);
  const Case kCases[] = {
      {"ordinary", NewError("boom"), 1},
      {"context around carrier", Errorf("listing agents: %w", auth), 3},
      {"two levels of context", Errorf("run: %w", Errorf("listing agents: %w", auth)), 3},
      {"first branch wins", WrapWithText("joined", {NewError("plain"), WithExitCode(NewError("a"), 2), auth}), 2},
      {"node out of range", MakeError<OwnCodeError>(-5), 1},
      {"own code found before wrapped", WrapWithText("x", {auth}), 3},
  };
  for (const auto& c : kCases) EXPECT_EQ(ExitCode(c.err), c.want) << c.name;
}

TEST(ExitCode, CarrierAddsNothingToTheText) {
  Error err = Errorf("listing agents: %w", WithExitCode(NewError("401 unauthorized"), 3));
  EXPECT_EQ(err.Text(), "listing agents: 401 unauthorized");
  EXPECT_EQ(ExitCode(err), 3);
}

// The match is exact: a capital letter or a trailing space makes the type unknown, and unknown or
// empty types map to 1.
TEST(ErrorTypeExitCode, MapsClassifiedTypes) {
  struct Case {
    const char* type;
    int want;
  };
  const Case kCases[] = {
      {"validation_error", 2}, {"authentication_error", 3}, {"authorization_error", 3}, {"", 1},
      {"runtime_error", 1},    {"Validation_Error", 1},     {"validation_error ", 1},
  };
  for (const auto& c : kCases) EXPECT_EQ(ErrorTypeExitCode(c.type), c.want) << c.type;
}

// An out-of-range value does not move to the nearest bound: 4 and 255 become 1, not 3.
TEST(NormalizeCode, ClampsToValidCodes) {
  struct Case {
    int in, want;
  };
  const Case kCases[] = {{1, 1}, {2, 2}, {3, 3}, {0, 1}, {-1, 1}, {4, 1}, {255, 1}};
  for (const auto& c : kCases) EXPECT_EQ(normalizeCode(c.in), c.want) << c.in;
}

}  // namespace
}  // namespace vorn::clierrors

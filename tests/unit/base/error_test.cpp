// The error chain: texts, wrapping, and the depth-first pre-order that FindAs, Is and Walk share.
#include "base/error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/gofmt.h"

namespace vorn {
namespace {

// A node type to look for, telling which one was found by its label.
class TaggedError final : public ErrorNode {
 public:
  TaggedError(std::string label, std::vector<Error> causes) : label_(std::move(label)), causes_(std::move(causes)) {}
  std::string Message() const override { return "tagged " + label_; }
  // The causes in the order given, which is the order FindAs, Is and Walk descend in.
  std::vector<Error> Unwrap() const override { return causes_; }
  // A value a plain wrapping node does not give, so a test can tell whose answer it got.
  std::optional<int> ExitCode() const override { return 7; }
  const std::string& label() const { return label_; }

 private:
  std::string label_;
  std::vector<Error> causes_;
};

Error Tagged(std::string label, std::vector<Error> causes = {}) {
  return MakeError<TaggedError>(std::move(label), std::move(causes));
}

TEST(ErrorTest, EmptyHandleIsNoError) {
  const Error none;
  EXPECT_TRUE(none.ok());
  EXPECT_FALSE(none);
  EXPECT_EQ(none.Text(), "");
  EXPECT_TRUE(none.Unwrap().empty());
  EXPECT_EQ(FindAs<TaggedError>(none), nullptr);
  // Two empty handles match each other, but an empty target is not found in a chain that holds a
  // real error.
  EXPECT_TRUE(Is(none, Error()));
  EXPECT_FALSE(Is(NewError("x"), Error()));
}

TEST(ErrorTest, FindAsWalksDepthFirstPreOrder) {
  // root wraps [mid wraps [deep], late]; both deep and late are tagged: pre-order reaches deep first.
  const Error deep = Tagged("deep");
  // Tagged but one level higher than deep, so a breadth-first search would return this one and
  // fail the first case.
  const Error late = Tagged("late");
  const Error mid = WrapWithText("mid", {deep});
  const Error root = WrapWithText("root", {mid, late});

  struct Case {
    const char* name;
    Error chain;
    const char* wantLabel;  // nullptr: none found
  };
  const Case kCases[] = {
      {"first branch before second", root, "deep"},
      {"the node itself comes first", Tagged("self", {deep}), "self"},
      {"second cause when the first has none", WrapWithText("r", {NewError("plain"), late}), "late"},
      {"cause list in order", WrapWithText("r", {Tagged("a"), Tagged("b")}), "a"},
      {"nothing to find", WrapWithText("r", {NewError("x"), NewError("y")}), nullptr},
  };
  for (const auto& c : kCases) {
    // The pointer is to a node the chain holds, so it is read while c.chain is still alive.
    const TaggedError* found = FindAs<TaggedError>(c.chain);
    if (c.wantLabel == nullptr) {
      EXPECT_EQ(found, nullptr) << c.name;
    } else {
      // Asserted rather than expected, since the next line dereferences the pointer.
      ASSERT_NE(found, nullptr) << c.name;
      EXPECT_EQ(found->label(), c.wantLabel) << c.name;
    }
  }
}

TEST(ErrorTest, WalkVisitsPreOrderAndStops) {
  const Error root = WrapWithText("root", {WrapWithText("a", {NewError("a1"), NewError("a2")}), NewError("b")});
  std::vector<std::string> seen;
  Walk(root, [&](const Error& e) {
    seen.push_back(e.Text());
    // False tells Walk to go on, so the whole tree is seen: each node comes before its causes, and
    // a's causes come before its sibling b.
    return false;
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"root", "a", "a1", "a2", "b"}));

  seen.clear();
  const bool stopped = Walk(root, [&](const Error& e) {
    seen.push_back(e.Text());
    // True at a1 ends the whole walk, not just that branch: a2 and b are never visited, and Walk
    // returns true to its caller.
    return e.Text() == "a1";
  });
  EXPECT_TRUE(stopped);
  EXPECT_EQ(seen, (std::vector<std::string>{"root", "a", "a1"}));
}

TEST(ErrorTest, IsComparesIdentityAcrossBranches) {
  const Error sentinel = NewError("not found");
  const Error lookalike = NewError("not found");
  // Each %w adds a cause, so the chain has two branches. The sentinel lies in the second, one
  // level further down, and is found only if the search goes on past the timeout and the wrapping
  // keeps the same node rather than a copy of its text.
  const Error chain = Errorf("load: %w; retry: %w", NewError("timeout"), Errorf("fetch: %w", sentinel));
  EXPECT_TRUE(Is(chain, sentinel));
  EXPECT_FALSE(Is(chain, lookalike));  // same text, different node
  EXPECT_TRUE(Is(sentinel, sentinel));
  EXPECT_EQ(chain.Text(), "load: timeout; retry: fetch: not found");
}

TEST(ErrorTest, CapabilitiesComeFromTheNodeFound) {
  const Error chain = Errorf("outer: %w", Tagged("inner"));
  // The outer node answers for itself alone and does not pass on the 7 of the error it wraps; a
  // caller has to find the inner node first, as the next lines do.
  EXPECT_EQ(chain.node()->ExitCode(), std::nullopt);
  const auto* tagged = FindAs<TaggedError>(chain);
  ASSERT_NE(tagged, nullptr);
  EXPECT_EQ(tagged->ExitCode(), 7);
  EXPECT_EQ(chain.Text(), "outer: tagged inner");
}

}  // namespace
}  // namespace vorn

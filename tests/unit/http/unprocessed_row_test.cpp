// The refusals in a row that end a request the server turns away unprocessed: six with no answer to any exchange of
// the run between them, however many come while the server answers others.
#include <gtest/gtest.h>

#include "http/transport.h"

namespace vorn::http {
namespace {

TEST(UnprocessedRow, SixRefusalsWithNoAnswerBetweenSpendIt) {
  UnprocessedRow row;
  for (int i = 1; i <= 5; ++i) {
    row.Add(0);
    EXPECT_EQ(row.InRow(), i);
    EXPECT_FALSE(row.Spent()) << i;
  }
  row.Add(0);
  EXPECT_EQ(row.InRow(), 6);
  EXPECT_TRUE(row.Spent());
}

// A gateway that ends its connections after five streams refuses a bunch of streams at once while it answers the
// streams before them: each answer of another exchange between two refusals starts the row again.
TEST(UnprocessedRow, AnAnswerToAnyExchangeBetweenRefusalsStartsTheRowAgain) {
  UnprocessedRow row;
  uint64_t answers = 0;
  for (int i = 0; i < 40; ++i) {
    row.Add(answers);
    EXPECT_FALSE(row.Spent()) << i;
    if (i % 5 == 4) ++answers;
  }
  EXPECT_EQ(row.InRow(), 5);
  // Then the gateway answers no more: the row runs out after six refusals with nothing between.
  row.Add(answers + 3);
  EXPECT_EQ(row.InRow(), 1);
  for (int i = 0; i < 5; ++i) row.Add(answers + 3);
  EXPECT_TRUE(row.Spent());
}

}  // namespace
}  // namespace vorn::http

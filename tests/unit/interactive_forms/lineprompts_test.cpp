// The line prompts of the credential commands: the end of the input after a refused answer fails the form, while a
// blank line still keeps the preset and every answer that passes is taken.
#include "interactive/lineprompts.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "tui/form.h"
#include "tui/input.h"
#include "tui/lineio.h"

namespace vorn::interactive {
namespace {

TEST(RefusalAwareLineIO, TheInputEndingOnARefusedAnswerFailsTheForm) {
  struct Case {
    const char* name;
    std::string input;
    bool endsAfterRefusal;
    std::string value;  // the field's answer when the form completes
  };
  const Case kCases[] = {
      {"ended right after a refused answer", "bad\n", true, ""},
      {"ended after a refused answer without a line break", "bad", true, ""},
      {"ended after several refused answers", "bad\nbad again\n", true, ""},
      {"a blank line after a refused answer keeps the preset", "bad\n\n", false, "kept"},
      {"a good answer after a refused one", "bad\ngood\n", false, "good"},
      {"ended before any answer keeps the preset", "", false, "kept"},
      {"a good answer at the end of the input", "good", false, "good"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.input);
    std::ostringstream out;
    tui::StreamLineIO lines(in, out);
    RefusalAwareLineIO prompts(lines);
    auto field = std::make_shared<tui::Input>();
    field->SetValue("kept");
    field->AddValidator([&prompts](const std::string& value) {
      Error verdict = value.starts_with("bad") ? NewError("refused") : Error();
      prompts.Checked(verdict);
      return verdict;
    });
    tui::Form form({tui::Group({field})});
    const Error err = form.RunAccessible(prompts);
    EXPECT_EQ(Is(err, ErrEndedAfterRefusal()), c.endsAfterRefusal) << err.Text();
    if (!c.endsAfterRefusal) {
      EXPECT_FALSE(err) << err.Text();
      EXPECT_EQ(field->Value(), c.value);
    }
  }
}

}  // namespace
}  // namespace vorn::interactive

// Drawing the explorer: header, list pane, detail pane and status bar, rebuilt from the model on every
// message; and the text helpers that measure in display cells.
#include <algorithm>
#include <string>
#include <vector>

#include "base/strings.h"
#include "base/utf8.h"
#include "explorer/model.h"
#include "tui/style.h"
#include "tui/text.h"

namespace vorn::explorer {

namespace {

const tui::Color& AccentColor() {
  static const tui::Color c = tui::Color::Hex("#38BDF8");
  return c;
}
const tui::Color& MutedColor() {
  static const tui::Color c = tui::Color::Hex("#64748B");
  return c;
}
const tui::Color& RuleColor() {
  static const tui::Color c = tui::Color::Hex("#475569");
  return c;
}

// The initializer in ViewStyles names these members, and C++ requires it to follow their order
// here.
struct Styles {
  tui::Style title, description, mutedText, highlighted, group, match, detailTitle, heading, required, statusPath,
      statusSearch, statusHint, statusBar;
};

// Built on the first call and shared by all later ones, so drawing does not set the styles up
// again for each frame.
const Styles& ViewStyles() {
  static const Styles s{
      .title = tui::Style().Foreground(AccentColor()).Bold(),
      .description = tui::Style().Foreground(MutedColor()).Italic(),
      .mutedText = tui::Style().Foreground(MutedColor()),
      .highlighted = tui::Style().Foreground(AccentColor()).Bold(),
      .group = tui::Style().Bold(),
      .match = tui::Style().Foreground(AccentColor()).Underline(),
      .detailTitle = tui::Style().Foreground(AccentColor()).Bold(),
      .heading = tui::Style().Bold(),
      .required = tui::Style().Foreground(AccentColor()),
      .statusPath = tui::Style().Foreground(AccentColor()).Bold(),
      .statusSearch = tui::Style().Foreground(AccentColor()),
      .statusHint = tui::Style().Foreground(MutedColor()),
      .statusBar = tui::Style()
                       .Border(tui::NormalBorder(), true, false, false, false)
                       .BorderForeground(RuleColor())
                       .PaddingLeft(1)
                       .PaddingRight(1),
  };
  return s;
}

// The slash is added before the cut, so it counts towards nameWidth and a group name that is too
// long loses it.
std::string EntryText(const CommandNode& node, int nameWidth) {
  return truncate(node.IsGroup ? node.Name + "/" : node.Name, nameWidth);
}

std::string FirstLine(std::string_view s) { return std::string(s.substr(0, s.find('\n'))); }

}  // namespace

std::string truncate(std::string_view text, int width) {
  // The toolkit's cut drops the tail when the width leaves no room for it, which is the rule here too.
  return tui::CutToWidth(text, width, "...");
}

// Wraps each input line on its own. Runs of blanks become one space and indentation is lost. At
// width 10, "get the agent" breaks after "the", because 7 + 1 + 5 is over 10. A width of zero or
// less leaves the text as it is.
std::string wordWrap(std::string_view text, int width) {
  if (width <= 0) return std::string(text);
  constexpr std::string_view kSpace = " \t\r\v\f";
  std::string out;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    size_t lineLen = 0;
    for (size_t at = line.find_first_not_of(kSpace); at != std::string_view::npos;) {
      size_t stop = line.find_first_of(kSpace, at);
      std::string_view word = line.substr(at, stop == std::string_view::npos ? std::string_view::npos : stop - at);
      // The test for a non-empty line lets a word longer than width stand whole on its own line,
      // without an empty line before it.
      if (lineLen > 0 && lineLen + 1 + word.size() > static_cast<size_t>(width)) {
        out += '\n';
        lineLen = 0;
      } else if (lineLen > 0) {
        out += ' ';
        ++lineLen;
      }
      out += word;
      lineLen += word.size();
      at = stop == std::string_view::npos ? stop : line.find_first_not_of(kSpace, stop);
    }
    // Every input line ends in a newline here, so blank lines inside the text survive; the
    // newlines at the very end are stripped below.
    out += '\n';
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::string padRight(std::string_view text, int width) { return tui::PadToWidth(text, width); }

std::string padToHeight(std::string_view text, int height) {
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  std::vector<std::string> lines = tui::SplitLines(text);
  // Both cuts and fills: three lines at height 5 gain two empty ones, and at height 2 the third is
  // dropped. A negative height counts as 0.
  lines.resize(static_cast<size_t>(std::max(0, height)));
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines[i];
  }
  return out;
}

// Marks what fuzzyScore matched: the first contiguous occurrence, or else single characters in
// order, so "ag" marks the a and the g of "api-get". Text that does not contain the query comes
// back unstyled, as happens when a hit came from its description or the matching part of the name
// was cut off.
std::string highlightMatch(std::string_view text, std::string_view query) {
  if (query.empty()) return std::string(text);
  const tui::Style& match = ViewStyles().match;
  // Works on runes, not bytes, so that a style never starts or ends inside a multi-byte character.
  std::u32string runes = tui::ToRunes(text);
  std::u32string lowered = tui::ToRunes(LowerText(tui::FromRunes(runes)));
  std::u32string q = tui::ToRunes(LowerText(query));
  // Lower-casing maps rune to rune, so positions in lowered are positions in runes.
  if (lowered.size() == runes.size()) {
    if (size_t at = lowered.find(q); at != std::u32string::npos) {
      std::u32string_view all(runes);
      return tui::FromRunes(all.substr(0, at)) + match.Render(tui::FromRunes(all.substr(at, q.size()))) +
             tui::FromRunes(all.substr(at + q.size()));
    }
    std::string out;
    size_t qi = 0;
    for (size_t i = 0; i < runes.size(); ++i) {
      std::string one = tui::FromRunes(std::u32string_view(&runes[i], 1));
      if (qi < q.size() && lowered[i] == q[qi]) {
        out += match.Render(one);
        ++qi;
      } else {
        out += one;
      }
    }
    // A query matched only in part discards the marks made so far.
    if (qi == q.size()) return out;
  }
  return std::string(text);
}

// Lays out one row of the flag table. With an ASCII name and a type of at most 8 characters, the
// first two columns take 22 + 8, so at width 60 the description gets 60 - 22 - 8 - 2 = 28 cells.
// It keeps at least 5 however narrow the pane is.
std::string renderFlag(const FlagInfo& flag, int width) {
  std::string name = "  --" + utf8::PadRunes(truncate(flag.Name, 18), 18);
  std::string type = utf8::PadRunes(flag.Type, 8);
  int rest = std::max(5, width - static_cast<int>(name.size()) - static_cast<int>(type.size()) - 2);
  return name + type + truncate(flag.Description, rest);
}

std::string model::renderList(int listWidth) const {
  const Styles& st = ViewStyles();
  const int nameWidth = std::max(10, listWidth - 6);
  const bool results = resultsShown();
  const std::vector<int> shown = shownChildren();
  const int n = results ? searchTotal() : static_cast<int>(shown.size());
  const ListWindow w = listWindow(n);

  std::string out;
  // Counts positions in the visible list, the same numbering cursor uses. While browsing, shown
  // turns a position into an index of current.Children; search results are indexed directly.
  for (int i = scrollOffset; i < w.end; ++i) {
    const CommandNode& node = results ? (*searchResults)[i].Node : current.Children[shown[i]];
    std::string text = EntryText(node, nameWidth);
    if (i == cursor) {
      out += st.highlighted.Render("> " + text);
    } else if (results) {
      // Match marks appear on unselected rows only; the row under the cursor is drawn in a single
      // style.
      out += "  " + highlightMatch(text, filter);
    } else {
      out += "  " + (node.IsGroup ? st.group.Render(text) : text);
    }
    out += '\n';
  }
  if (w.positionLine) {
    std::string line = "  ";
    line += scrollOffset > 0 ? "▲ " : "  ";
    // The offset counts from 0 and end is one past the last entry, so only the first number needs
    // adding to: offset 3 and end 12 read "4–12". Blanks stand in for a missing ▲ so that the
    // numbers do not shift.
    line += std::to_string(scrollOffset + 1) + "–" + std::to_string(w.end) + " of " + std::to_string(n);
    if (w.end < n) line += " ▼";
    out += st.mutedText.Render(line) + "\n";
  }
  if (results) {
    if (n == 0) out += st.mutedText.Render("  No matches") + "\n";
    return out;
  }
  // With a single row, View would keep only the first line, an entry, and cut off Back. Dropping
  // the entries gives Back that row.
  if (listHeight() == 1 && hasBack()) out.clear();
  if (hasBack()) {
    // The empty-list message appears only where there is no Back row; inside a group, Back alone
    // marks an empty list.
    out += (isOnBack() ? st.highlighted.Render("> ← Back") : st.mutedText.Render("  ← Back")) + "\n";
  } else if (n == 0) {
    out += st.mutedText.Render(searching ? "  No matches" : "  No commands") + "\n";
  }
  return out;
}

// Breadcrumb is empty while browsing and filled for search hits, whose place in the tree the list
// does not show. The result may be longer than the pane; View cuts it to height.
std::string model::renderNodeDetail(const CommandNode& node, std::string_view breadcrumb, int w) const {
  const Styles& st = ViewStyles();
  std::string out = st.detailTitle.Render(node.Name) + "\n";
  if (!breadcrumb.empty()) out += st.mutedText.Render(truncate(breadcrumb, w - 2)) + "\n";
  // The long help replaces the short one rather than following it.
  const std::string& desc = node.LongDesc.empty() ? node.Description : node.LongDesc;
  if (!desc.empty()) out += st.description.Render(wordWrap(desc, w - 2)) + "\n\n";
  if (node.IsGroup) {
    out += st.heading.Render("Commands:") + "\n";
    for (const CommandNode& child : node.Children) {
      // Indent, name column and space take 2 + 20 + 1 cells, so the description gets what is left
      // less one: 36 of 60.
      std::string line = "  " + utf8::PadRunes(child.IsGroup ? child.Name + "/" : child.Name, 20) + " " +
                         truncate(child.Description, w - 24);
      out += st.mutedText.Render(line) + "\n";
    }
    return out;
  }
  if (!node.Example.empty()) {
    out += st.heading.Render("Example:") + "\n";
    out += st.mutedText.Render("  " + std::string(TrimSpace(node.Example))) + "\n\n";
  }
  std::vector<const FlagInfo*> required, optional;
  // Splitting keeps each part in the name order extractFlags gave. The pointers refer to
  // node.Flags and are used only within this call.
  for (const FlagInfo& f : node.Flags) (f.Required ? required : optional).push_back(&f);
  if (!required.empty()) {
    out += st.heading.Render("Required Flags:") + "\n";
    for (const FlagInfo* f : required) out += st.required.Render(renderFlag(*f, w)) + "\n";
    out += "\n";
  }
  if (!optional.empty()) {
    out += st.heading.Render("Optional Flags:") + "\n";
    for (const FlagInfo* f : optional) out += st.mutedText.Render(renderFlag(*f, w)) + "\n";
  }
  return out;
}

std::string model::renderDetail(int detailWidth) const {
  const Styles& st = ViewStyles();
  if (resultsShown()) {
    // The cursor is checked against the list it indexes, here and for the browsed children below,
    // because a search or filter can leave that list empty.
    if (cursor >= 0 && cursor < searchTotal()) {
      const SearchResult& r = (*searchResults)[cursor];
      return renderNodeDetail(r.Node, r.Breadcrumb, detailWidth);
    }
    return st.mutedText.Render("Type to search across all commands");
  }
  if (isOnBack()) {
    // Reads stack.back(), so isOnBack may be true only while the stack holds a frame. The bottom
    // frame is shown as "root", as in the status path, whatever the command's own name is.
    return st.mutedText.Render("Go back to " + (stack.size() == 1 ? std::string("root") : stack.back().node.Name));
  }
  std::vector<int> shown = shownChildren();
  if (cursor >= 0 && cursor < static_cast<int>(shown.size())) {
    return renderNodeDetail(current.Children[shown[cursor]], "", detailWidth);
  }
  return st.mutedText.Render("Select a command to see details");
}

std::string model::renderStatus() const {
  const Styles& st = ViewStyles();
  std::string path = "root";
  // Starts at 1 because the bottom frame is the root, already written. With root and agents on the
  // stack and runs current, the path is "root > agents > runs".
  for (size_t i = 1; i < stack.size(); ++i) path += " > " + stack[i].node.Name;
  if (!stack.empty()) path += " > " + current.Name;
  std::string left = st.statusPath.Render(path);
  std::string right = searching ? st.statusSearch.Render("/" + filter + "█") : st.statusHint.Render("↑↓·enter·esc·/·q");
  int gap = width - tui::Width(left) - tui::Width(right) - 4;
  // At width 80, a path of 13 cells and hints of 16 leave a gap of 80 - 13 - 16 - 4 = 47. When no
  // gap is left, the right-hand part is dropped and the unstyled path is cut to fit.
  std::string text = gap > 0 ? left + std::string(static_cast<size_t>(gap), ' ') + right : truncate(path, width - 4);
  return st.statusBar.Width(width).Render(text);
}

std::string model::View() const {
  // Both sizes start at 0, so this is what shows until the model has been given a window size.
  if (width == 0 || height == 0) return "Loading...";
  const Styles& st = ViewStyles();
  const PaneWidths panes = PaneWidthsFor(width);
  const int rows = listHeight();

  std::vector<std::string> lines;
  std::string left = " " + st.title.Render(current.Name);
  std::string right = st.mutedText.Render("v" + version + " ");
  int gap = std::max(1, width - tui::Width(left) - tui::Width(right));
  lines.push_back(left + std::string(static_cast<size_t>(gap), ' ') + right);
  // Only the first line is used: the header has to stay three lines high, or the list rows would
  // no longer be where they are expected.
  std::string desc = FirstLine(current.Description.empty() ? current.LongDesc : current.Description);
  lines.push_back(padRight(" " + st.description.Render(truncate(desc, width - 4)), width));
  lines.push_back(st.mutedText.Render(Repeat("─", width)));

  // Filled to exactly rows lines, which keeps the status bar in place however short the list is.
  std::vector<std::string> list = tui::SplitLines(padToHeight(renderList(panes.list), rows));
  if (!panes.hasDetail) {
    for (const std::string& l : list) lines.push_back(padRight(l, width));
  } else {
    std::vector<std::string> detail = tui::SplitLines(padToHeight(renderDetail(panes.detail), rows));
    for (size_t i = 0; i < list.size(); ++i) {
      // The separator takes three cells, so a row is panes.list + 3 + panes.detail wide.
      lines.push_back(padRight(list[i], panes.list) + " │ " +
                      padRight(i < detail.size() ? detail[i] : "", panes.detail));
    }
  }
  std::string screen;
  for (const std::string& l : lines) screen += l + "\n";
  // Each line above ends in a newline, so the status bar starts on its own line and nothing
  // follows it.
  return screen + renderStatus();
}

}  // namespace vorn::explorer

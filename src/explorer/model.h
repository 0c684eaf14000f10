// The explorer's state and how keys, clicks and size changes move it; its screen is drawn by View.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "explorer/tree.h"
#include "tui/program.h"

namespace vorn::explorer {

struct navFrame {
  CommandNode node;  // the node that was current before a group was entered
  int cursor = 0;    // and its cursor then
};

// The rows of the list pane that show entries, as drawing, scrolling and clicks all compute them.
struct ListWindow {
  int itemRows = 0;    // rows for entries and the position line
  int windowRows = 0;  // rows for entries
  int end = 0;         // one past the last entry shown
  bool positionLine = false;
};

struct PaneWidths {
  int list = 0;
  int detail = 0;
  bool hasDetail = false;
};
PaneWidths PaneWidthsFor(int width);

// Key names of the browsing bindings.
struct KeyBindings {
  std::vector<std::string> Up, Down, Enter, Back, Search, Quit;
};
const KeyBindings& BrowsingKeys();

struct model : tui::Model {
  CommandNode root;
  std::vector<navFrame> stack;
  CommandNode current;
  int cursor = 0;
  bool searching = false;
  std::string filter;
  std::vector<int> filtered;
  std::optional<std::vector<SearchResult>> searchResults;
  int width = 0;
  int height = 0;
  std::string version;
  int scrollOffset = 0;
  std::string selected;
  bool quit = false;

  // The event-loop program.
  tui::Cmd Init() override;
  tui::Cmd Update(const tui::Msg& msg) override;
  std::string View() const override;

  tui::Cmd updateNav(const tui::KeyMsg& key);
  tui::Cmd updateSearch(const tui::KeyMsg& key);
  tui::Cmd handleClick(int x, int y);
  void goBack();
  void applyFilter();
  void ensureVisible(const std::vector<int>& shown);

  // Derived values.
  std::vector<int> shownChildren() const;
  bool resultsShown() const;
  int listHeight() const;
  bool hasBack() const;
  bool isOnBack() const;
  int totalItems() const;
  int searchTotal() const;
  // The window over n entries at the current scroll position.
  ListWindow listWindow(int n) const;

  // Drawing.
  std::string renderList(int width) const;
  std::string renderDetail(int width) const;
  std::string renderNodeDetail(const CommandNode& node, std::string_view breadcrumb, int width) const;
  std::string renderStatus() const;

 private:
  // Enters a group (remembering where we were with frameCursor) or chooses a leaf.
  tui::Cmd open(const CommandNode& node, int frameCursor);
  void leaveSearch();
  void appendFilter(std::string_view text);
};

// Text helpers measuring display cells (styling escapes count zero, wide characters two).
std::string truncate(std::string_view text, int width);
std::string wordWrap(std::string_view text, int width);
std::string padRight(std::string_view text, int width);
std::string padToHeight(std::string_view text, int height);
std::string highlightMatch(std::string_view text, std::string_view query);
std::string renderFlag(const FlagInfo& flag, int width);

}  // namespace vorn::explorer

// How the explorer reacts to keys, mouse clicks and size changes; the list-window arithmetic that
// scrolling, drawing and clicks share.
#include "explorer/model.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <variant>

#include "tui/text.h"

namespace vorn::explorer {

const KeyBindings& BrowsingKeys() {
  static const KeyBindings kKeys{
      .Up = {"up", "k"},
      .Down = {"down", "j"},
      .Enter = {"enter", "right", "l"},
      .Back = {"esc", "left", "h", "backspace"},
      .Search = {"/"},
      .Quit = {"q", "ctrl+c"},
  };
  return kKeys;
}

PaneWidths PaneWidthsFor(int width) {
  PaneWidths p;
  p.list = std::clamp(2 * width / 5, 20, 50);
  p.detail = width - p.list - 3;
  p.hasDetail = p.detail >= 10;
  if (!p.hasDetail) p.list = width;
  return p;
}

std::vector<int> model::shownChildren() const {
  if (!filtered.empty()) return filtered;
  std::vector<int> all(current.Children.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
  return all;
}

bool model::resultsShown() const { return searching && searchResults.has_value(); }
int model::listHeight() const { return std::max(1, height - 5); }
bool model::hasBack() const { return !stack.empty() && !resultsShown(); }
bool model::isOnBack() const { return hasBack() && cursor == static_cast<int>(shownChildren().size()); }
int model::totalItems() const { return static_cast<int>(shownChildren().size()) + (hasBack() ? 1 : 0); }
int model::searchTotal() const { return searchResults ? static_cast<int>(searchResults->size()) : 0; }

ListWindow model::listWindow(int n) const {
  ListWindow w;
  w.itemRows = std::max(0, listHeight() - (hasBack() ? 1 : 0));
  w.windowRows = w.itemRows;
  if (n > w.itemRows && w.itemRows > 1) --w.windowRows;
  w.end = std::min(scrollOffset + w.windowRows, n);
  w.positionLine = scrollOffset > 0 || w.end < n;
  return w;
}

void model::ensureVisible(const std::vector<int>& shown) {
  int n = resultsShown() ? searchTotal() : static_cast<int>(shown.size());
  ListWindow w = listWindow(n);
  if (w.itemRows == 0) return;
  if (cursor < scrollOffset) scrollOffset = cursor;
  if (cursor >= scrollOffset + w.windowRows) scrollOffset = cursor - w.windowRows + 1;
}

void model::goBack() {
  if (stack.empty()) return;
  navFrame frame = std::move(stack.back());
  stack.pop_back();
  current = std::move(frame.node);
  cursor = frame.cursor;
  scrollOffset = 0;
  ensureVisible(shownChildren());
}

void model::applyFilter() {
  filtered.clear();
  if (filter.empty()) {
    searchResults.reset();
  } else {
    searchResults = SearchTree(root, filter);
  }
  cursor = 0;
  scrollOffset = 0;
}

void model::leaveSearch() {
  searching = false;
  filter.clear();
  filtered.clear();
  searchResults.reset();
}

void model::appendFilter(std::string_view text) {
  filter += text;
  applyFilter();
}

tui::Cmd model::open(const CommandNode& node, int frameCursor) {
  if (!node.IsGroup) {
    selected = node.FullPath;
    return tui::Cmd::Quit();
  }
  // node may live inside current or searchResults, which change below.
  CommandNode next = node;
  stack.push_back(navFrame{std::move(current), frameCursor});
  current = std::move(next);
  cursor = 0;
  scrollOffset = 0;
  return {};
}

tui::Cmd model::updateNav(const tui::KeyMsg& key) {
  const KeyBindings& k = BrowsingKeys();
  if (tui::Matches(key, k.Quit)) {
    quit = true;
    return tui::Cmd::Quit();
  }
  if (tui::Matches(key, k.Up)) {
    int total = totalItems();
    if (total >= 1) {
      if (--cursor < 0) cursor = total - 1;
      ensureVisible(shownChildren());
    }
    return {};
  }
  if (tui::Matches(key, k.Down)) {
    int total = totalItems();
    if (total >= 1) {
      if (++cursor >= total) cursor = 0;
      ensureVisible(shownChildren());
    }
    return {};
  }
  if (tui::Matches(key, k.Enter)) {
    if (isOnBack()) {
      goBack();
      return {};
    }
    std::vector<int> shown = shownChildren();
    if (cursor < 0 || cursor >= static_cast<int>(shown.size())) return {};
    return open(current.Children[shown[cursor]], cursor);
  }
  if (tui::Matches(key, k.Back)) {
    goBack();
    return {};
  }
  if (tui::Matches(key, k.Search)) {
    searching = true;
    filter.clear();
    filtered.clear();
    cursor = 0;
    scrollOffset = 0;
  }
  return {};
}

tui::Cmd model::updateSearch(const tui::KeyMsg& key) {
  switch (key.type) {
    case tui::KeyType::kEnter: {
      if (searchResults && cursor >= 0 && cursor < searchTotal()) {
        const CommandNode& node = (*searchResults)[cursor].Node;
        if (!node.IsGroup) return open(node, 0);
        open(node, 0);
      }
      leaveSearch();
      return {};
    }
    case tui::KeyType::kEsc:
      leaveSearch();
      cursor = 0;
      scrollOffset = 0;
      return {};
    case tui::KeyType::kBackspace:
    case tui::KeyType::kDelete:
      if (!filter.empty()) {
        // Drop the whole last character, not just its last byte.
        size_t at = filter.size() - 1;
        while (at > 0 && (static_cast<unsigned char>(filter[at]) & 0xC0) == 0x80) --at;
        filter.erase(at);
        applyFilter();
      }
      return {};
    case tui::KeyType::kDown:
      if (searchTotal() >= 1) {
        if (++cursor >= searchTotal()) cursor = 0;
        ensureVisible(shownChildren());
      }
      return {};
    case tui::KeyType::kUp:
      if (searchTotal() >= 1) {
        if (--cursor < 0) cursor = searchTotal() - 1;
        ensureVisible(shownChildren());
      }
      return {};
    default:
      if (key.IsText()) appendFilter(key.text);
      return {};
  }
}

tui::Cmd model::handleClick(int x, int y) {
  PaneWidths panes = PaneWidthsFor(width);
  int clickable = panes.hasDetail ? panes.list : width;
  if (x > clickable || y < 3) return {};
  int r = y - 3;
  if (resultsShown()) {
    ListWindow w = listWindow(searchTotal());
    if (w.positionLine && r == w.end - scrollOffset) return {};
    int i = scrollOffset + r;
    if (i >= w.end) return {};
    if (i != cursor) {
      cursor = i;
      return {};
    }
    const CommandNode& node = (*searchResults)[i].Node;
    if (!node.IsGroup) return open(node, 0);
    open(node, 0);
    leaveSearch();
    return {};
  }
  std::vector<int> shown = shownChildren();
  ListWindow w = listWindow(static_cast<int>(shown.size()));
  if (w.positionLine && r == w.end - scrollOffset) return {};
  if (hasBack() && r == w.end - scrollOffset + (w.positionLine ? 1 : 0)) {
    if (isOnBack()) {
      goBack();
    } else {
      cursor = static_cast<int>(shown.size());
    }
    return {};
  }
  int i = scrollOffset + r;
  if (i >= w.end) return {};
  if (i != cursor) {
    cursor = i;
    return {};
  }
  return open(current.Children[shown[i]], cursor);
}

tui::Cmd model::Init() { return tui::Cmd::ClearScreen(); }

tui::Cmd model::Update(const tui::Msg& msg) {
  return std::visit(
      [this](const auto& m) -> tui::Cmd {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, tui::WindowSizeMsg>) {
          width = m.width;
          height = m.height;
        } else if constexpr (std::is_same_v<T, tui::KeyMsg>) {
          return searching ? updateSearch(m) : updateNav(m);
        } else if constexpr (std::is_same_v<T, tui::MouseMsg>) {
          if (m.button == tui::MouseButton::kLeft && m.action == tui::MouseAction::kRelease) {
            return handleClick(m.x, m.y);
          }
        } else if constexpr (std::is_same_v<T, tui::PasteMsg>) {
          // A paste is character input as one event, cleaned as a text field cleans it (the filter is drawn in
          // the status bar); while browsing it names no binding.
          if (searching) {
            std::string text = tui::FromRunes(tui::CleanPaste(m.text, false));
            if (!text.empty()) appendFilter(text);
          }
        }
        return {};
      },
      msg);
}

}  // namespace vorn::explorer

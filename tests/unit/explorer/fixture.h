// Trees and keys the explorer tests share: a parser command tree, plain node trees and named key events.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cmdline/command.h"
#include "explorer/model.h"
#include "support/global_flags.h"
#include "tui/key.h"

namespace vorn::explorer::testing {

using cmdline::Command;

inline Command* add(Command& parent, std::string use, std::string shortHelp) {
  auto cmd = std::make_unique<Command>(use, shortHelp);
  cmd->SetRun([](Command&, const cmdline::Args&) {});
  return parent.AddCommand(std::move(cmd));
}

// vorn (the root's global flags)
//   agents/ (persistent --team)  create-agent, get, list, versions/ (list), whoami
//   auth/   login, logout, whoami
//   shelf   (its only child hidden)
//   status
//   configure, whoami, version, explore, completion, help, a hidden command
inline std::unique_ptr<Command> fixtureRoot() {
  auto root = std::make_unique<Command>("vorn", "Gateway client");
  root->SetLong("Work with the gateway from the command line.");
  testsupport::DeclareGlobalFlags(*root);

  Command* agents = add(*root, "agents", "Manage agents");
  agents->PersistentFlags().String("team", "", "", "Team of the agents");
  Command* get = add(*agents, "get", "Get an agent");
  get->SetLong("Fetch one agent by its identifier.");
  get->SetExample("  vorn agents get --agent-id a1\n");
  get->Flags().String("x-on-behalf-of", "x", "", "Optional external end-user identifier");
  get->Flags().String("agent-id", "a", "", "[required]")->SetAnnotation("mintforge:required", {"true"});
  get->Flags().Bool("verbose", "", false, "More detail")->SetAnnotation("mintforge:required", {"false"});
  Command* list = add(*agents, "list", "List agents");
  list->Flags().Int64("page-size", "", 20, "Agents per page");
  add(*agents, "create-agent", "Create an agent");
  add(*agents, "whoami", "Excluded below the root too");
  Command* versions = add(*agents, "versions", "Agent versions");
  add(*versions, "list", "List versions of an agent");

  Command* auth = add(*root, "auth", "Sign in and out");
  add(*auth, "login", "Sign in");
  add(*auth, "logout", "Sign out");
  add(*auth, "whoami", "Who is signed in");

  Command* shelf = add(*root, "shelf", "Stored items");
  shelf->Flags().String("color", "", "blue", "Shelf colour");
  add(*shelf, "secret", "Hidden child")->SetHidden(true);

  add(*root, "status", "Show gateway status");
  for (const char* name : {"configure", "whoami", "version", "explore", "completion"}) add(*root, name, "excluded");
  add(*root, "internal", "Hidden")->SetHidden(true);
  root->InitDefaultHelpCmd();
  return root;
}

inline CommandNode leaf(std::string name, std::string desc = {}, std::string path = {}) {
  CommandNode n;
  n.Name = name;
  n.Description = std::move(desc);
  n.FullPath = path.empty() ? name : path;
  return n;
}

inline CommandNode group(std::string name, std::vector<CommandNode> children, std::string desc = {}) {
  CommandNode n = leaf(std::move(name), std::move(desc));
  n.Children = std::move(children);
  n.IsGroup = true;
  return n;
}

// A root holding count leaves c01, c02, … and, when nested, one group "many" holding as many.
inline CommandNode manyChildren(int count, bool nested) {
  std::vector<CommandNode> kids;
  for (int i = 1; i <= count; ++i) {
    std::string name = (i < 10 ? "c0" : "c") + std::to_string(i);
    kids.push_back(leaf(name, "child " + name, nested ? "many " + name : name));
  }
  if (!nested) return group("vorn", std::move(kids));
  return group("vorn", {group("many", std::move(kids), "Many children")});
}

inline model makeModel(CommandNode root, int width = 80, int height = 24) {
  model m;
  m.root = std::move(root);
  m.current = m.root;
  m.version = "1.2.3";
  m.width = width;
  m.height = height;
  return m;
}

// A key event by its binding name: "up", "enter", "ctrl+c", "space", or a character.
inline tui::KeyMsg key(const std::string& name) {
  static const std::pair<const char*, tui::KeyType> kNamed[] = {
      {"up", tui::KeyType::kUp},         {"down", tui::KeyType::kDown},   {"left", tui::KeyType::kLeft},
      {"right", tui::KeyType::kRight},   {"enter", tui::KeyType::kEnter}, {"esc", tui::KeyType::kEsc},
      {"tab", tui::KeyType::kTab},       {"space", tui::KeyType::kSpace}, {"backspace", tui::KeyType::kBackspace},
      {"delete", tui::KeyType::kDelete},
  };
  tui::KeyMsg k;
  for (const auto& [n, t] : kNamed) {
    if (name == n) {
      k.type = t;
      return k;
    }
  }
  if (name.rfind("ctrl+", 0) == 0) {
    k.ctrl = true;
    k.text = name.substr(5);
    return k;
  }
  k.text = name;
  return k;
}

// Sends the keys one by one; returns whether the last one ended the program.
inline bool press(model& m, std::initializer_list<const char*> names) {
  bool ended = false;
  for (const char* n : names) ended = m.Update(key(n)).IsQuit();
  return ended;
}

inline bool click(model& m, int x, int y) {
  tui::MouseMsg mouse;
  mouse.x = x;
  mouse.y = y;
  mouse.button = tui::MouseButton::kLeft;
  mouse.action = tui::MouseAction::kRelease;
  return m.Update(mouse).IsQuit();
}

}  // namespace vorn::explorer::testing

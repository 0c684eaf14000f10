// Shell completion: the hidden "__complete" request, its answer, the completion command and the scripts
// for bash, zsh, fish and PowerShell that call it.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "cmdline/command.h"

namespace vorn::cmdline {

namespace {

// A description fit for one completion line: its first line, tabs as spaces.
std::string OneLine(std::string_view text) {
  std::string out(text.substr(0, text.find('\n')));
  std::replace(out.begin(), out.end(), '\t', ' ');
  return out;
}

// A shell identifier made from the program name.
std::string FunctionName(const Command& root) {
  std::string name(root.Name());
  for (char& c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) c = '_';
  }
  return "__" + name + "_complete";
}

std::string Replace(std::string text, std::string_view from, std::string_view to) {
  for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
  return text;
}

class Answer {
 public:
  explicit Answer(bool descriptions) : descriptions_(descriptions) {}
  void Add(std::string_view candidate, std::string_view description) {
    lines_ += candidate;
    if (descriptions_ && !description.empty()) {
      lines_ += '\t';
      lines_ += OneLine(description);
    }
    lines_ += '\n';
  }
  std::string Finish(int directive) { return lines_ + ":" + std::to_string(directive) + "\n"; }

 private:
  bool descriptions_;
  std::string lines_;
};

// The flag names of cmd that begin with word; flags already given are left out unless they repeat.
void AddFlagNames(Command& cmd, std::string_view word, Answer& answer) {
  for (const Flag* f : cmd.Flags().Flags()) {
    if (f->changed && !f->IsList()) continue;
    const std::string longName = "--" + f->name;
    if (longName.starts_with(word)) answer.Add(longName, f->usage);
    if (f->shorthand && !word.empty() && !word.starts_with("--")) {
      const std::string shortName = "-" + std::string(1, f->shorthand);
      if (shortName.starts_with(word)) answer.Add(shortName, f->usage);
    }
  }
}

// The flag whose value the word under the cursor is, when the previous word is a flag that takes one.
const Flag* FlagAwaitingValue(Command& cmd, const Args& prior) {
  if (prior.empty()) return nullptr;
  std::string_view last = prior.back();
  if (last.find('=') != std::string_view::npos) return nullptr;
  const Flag* f = nullptr;
  if (last.starts_with("--")) {
    f = cmd.Flags().Lookup(last.substr(2));
  } else if (last.size() == 2 && last[0] == '-') {
    f = cmd.Flags().ShorthandLookup(last[1]);
  }
  return f && f->noOptDefVal.empty() ? f : nullptr;
}

// A name the answer can carry: one line, and no byte that a shell would take for more than text.
bool OfferableName(std::string_view name) {
  return std::none_of(name.begin(), name.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c < 0x20 || c == 0x7f;
  });
}

// The paths a value that holds one after before ("@") completes to, each after lead (a "--flag=" the word
// carries): the entries of the folder typed so far whose names begin with the rest of the word, a folder with "/"
// after it. Hidden entries only when the name typed starts with ".". A word that does not begin with before takes
// text of another kind, which no file name completes; a word that begins it ("f" of "file:") is offered it.
int AddPathsAfter(std::string_view lead, std::string_view before, std::string_view typed, Answer& answer) {
  if (!typed.starts_with(before)) {
    if (typed.empty() || !before.starts_with(typed)) return kCompNoFileComp;
    answer.Add(std::string(lead) + std::string(before), {});
    return kCompNoFileComp | kCompNoSpace;
  }
  const std::string_view path = typed.substr(before.size());
  // "@@" starts a literal text, and "@-" reads standard input.
  if (before == "@" && (path.starts_with('@') || path == "-")) return kCompNoFileComp;
  const size_t slash = path.rfind('/');
  const std::string folder(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1));
  const std::string_view start = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
  if (dir == nullptr) return kCompNoFileComp;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || !name.starts_with(start) || !OfferableName(name)) continue;
    if (name.starts_with('.') && !start.starts_with('.')) continue;
    names.emplace_back(name);
  }
  std::sort(names.begin(), names.end());
  bool folders = false;
  for (std::string& name : names) {
    struct stat st {};
    if (::stat((folder + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      name += '/';
      folders = true;
    }
    answer.Add(std::string(lead) + std::string(before) + folder + name, {});
  }
  // A folder is offered to go on into, so no space follows it.
  return folders ? kCompNoFileComp | kCompNoSpace : kCompNoFileComp;
}

// topics: the help topics too, which only help takes.
void AddSubcommands(const Command& cmd, std::string_view word, Answer& answer, bool topics = false) {
  for (const Command* c : cmd.Commands()) {
    if (!c->IsAvailableCommand() && c != cmd.HelpCommand() && !(topics && c->IsAdditionalHelpTopicCommand())) continue;
    if (c->Name().starts_with(word)) answer.Add(c->Name(), c->Short());
  }
}

}  // namespace

std::string CompletionResponse(Command& root, const Args& words, bool withDescriptions) {
  Answer answer(withDescriptions);
  const std::string word = words.empty() ? std::string() : words.back();
  const Args prior = words.empty() ? Args() : Args(words.begin(), words.end() - 1);

  Command::Found found = root.Find(prior);
  if (found.error || found.command == nullptr) return answer.Finish(kCompError);
  Command& cmd = *found.command;
  cmd.InitDefaultHelpFlag();
  // A word that is or may be a credential is never completed, so no candidate carries it back.
  if (!words.empty() && cmd.Flags().HidesArgument(words, words.size() - 1)) return answer.Finish(kCompNoFileComp);
  // The flags given so far mark what need not be offered again; what does not parse does not matter here.
  cmd.Flags().SetIgnoreUnknownFlags(true);
  (void)cmd.Flags().Parse(found.args);

  // A flag with a fixed set of values offers those that begin with what is typed, each after lead (the
  // "--flag=" of a word that carries its flag), and a boolean its two values; neither offers file names. A flag
  // whose value names a file leaves a bare path to the shell's file names and lists the paths after "@" itself.
  // Any other flag (an id, a number, free text, JSON) offers nothing, and no file names either.
  auto completeValue = [&](const Flag& flag, std::string_view lead, std::string_view typed) {
    static const std::vector<std::string> kBoolValues = {"true", "false"};
    const std::vector<std::string>* values =
        flag.type == FlagType::kBool ? &kBoolValues : flag.Annotation(kFlagValuesAnnotation);
    std::vector<std::string> listed;
    if (const Command::ValueLister* lister = values == nullptr ? root.FlagValueLister(&flag) : nullptr) {
      listed = (*lister)();
      values = &listed;
    }
    if (values != nullptr) {
      // A list completes its last value; the values before it stay as typed and are not offered again.
      std::string before;  // ",a,b," for "a,b,c"
      if (const size_t comma = typed.rfind(',');
          comma != std::string_view::npos && flag.Annotation(kFlagValueListAnnotation) != nullptr) {
        before = "," + std::string(typed.substr(0, comma + 1));
        typed = typed.substr(comma + 1);
      }
      for (const std::string& v : *values) {
        if (!v.starts_with(typed) || before.find("," + v + ",") != std::string::npos) continue;
        answer.Add(std::string(lead) + before.substr(before.empty() ? 0 : 1) + v, {});
      }
      return answer.Finish(kCompNoFileComp);
    }
    if (const std::vector<std::string>* files = flag.Annotation(kFlagFilesAnnotation); files && !files->empty()) {
      if (files->front().empty()) return answer.Finish(kCompDefault);
      return answer.Finish(AddPathsAfter(lead, files->front(), typed, answer));
    }
    return answer.Finish(kCompNoFileComp);
  };

  if (word.starts_with("--") && word.find('=') != std::string::npos) {
    const size_t eq = word.find('=');
    const Flag* f = cmd.Flags().Lookup(std::string_view(word).substr(2, eq - 2));
    if (f == nullptr) return answer.Finish(kCompNoFileComp);
    return completeValue(*f, std::string_view(word).substr(0, eq + 1), std::string_view(word).substr(eq + 1));
  }
  // "-o=value": a shorthand with its value after "=".
  if (word.size() >= 3 && word[0] == '-' && word[1] != '-' && word[2] == '=') {
    const Flag* f = cmd.Flags().ShorthandLookup(word[1]);
    if (f != nullptr) return completeValue(*f, std::string_view(word).substr(0, 3), std::string_view(word).substr(3));
  }
  if (const Flag* f = FlagAwaitingValue(cmd, prior)) return completeValue(*f, {}, word);
  if (word.starts_with("-")) {
    AddFlagNames(cmd, word, answer);
    return answer.Finish(kCompNoFileComp);
  }
  // "help" takes a command path.
  if (&cmd == root.HelpCommand()) {
    Command::Found target = root.Find(cmd.Flags().Args());
    if (!target.error && target.command != nullptr) AddSubcommands(*target.command, word, answer, true);
    return answer.Finish(kCompNoFileComp);
  }
  if (cmd.HasAvailableSubCommands()) {
    AddSubcommands(cmd, word, answer);
    return answer.Finish(kCompNoFileComp);
  }
  // No command takes positional arguments, so an empty word at a leaf offers its flags.
  if (word.empty()) AddFlagNames(cmd, word, answer);
  return answer.Finish(kCompNoFileComp);
}

void Command::AddCompleteCmd() {
  if (lazyPending_) BuildPending();
  for (const auto& c : children_) {
    if (c->Name() == "__complete") return;
  }
  auto complete = std::make_unique<Command>("__complete [command-line]",
                                            "Answer a shell completion request for the given command line");
  complete->SetLong(
      "__complete answers the completion scripts: it prints one candidate per line for the last word of the\n"
      "given command line, each followed by a tab and its description, and then a line with \":\" and the\n"
      "completion directive.");
  complete->SetAliases({"__completeNoDesc"});
  complete->SetHidden(true);
  complete->SetDisableFlagParsing(true);
  // The hooks of the tree prepare real runs; a completion request must not depend on them.
  complete->SetPersistentPreRunE([](Command&, const Args&) { return Error(); });
  complete->SetPersistentPostRunE([](Command&, const Args&) { return Error(); });
  complete->SetRunE([](Command& self, const Args& args) {
    self.OutOrStdout() << CompletionResponse(*self.Root(), args, self.CalledAs() != "__completeNoDesc");
    return Error();
  });
  AddCommand(std::move(complete));
}

void Command::InitDefaultCompletionCmd() {
  if (!HasSubCommands()) return;
  if (lazyPending_) BuildPending();
  for (const auto& c : children_) {
    if (c->Name() == "completion" || c->HasAlias("completion")) return;
  }
  const std::string program(Name());
  auto completion =
      std::make_unique<Command>("completion", "Generate the autocompletion script for the specified shell");
  completion->SetLong("Generate the autocompletion script for " + program +
                      " for the specified shell.\nSee each sub-command's help for details on how to use the "
                      "generated script.\n");
  completion->SetArgsCheck(NoArgs);

  struct Shell {
    const char* name;
    std::string (*script)(const Command&);
    const char* load;
    const char* persist;
  };
  static const Shell kShells[] = {
      {"bash", BashCompletionScript, "\tsource <(PROG completion bash)\n",
       "\tPROG completion bash > ~/.local/share/bash-completion/completions/PROG\n"},
      {"fish", FishCompletionScript, "\tPROG completion fish | source\n",
       "\tPROG completion fish > ~/.config/fish/completions/PROG.fish\n"},
      {"powershell", PowerShellCompletionScript, "\tPROG completion powershell | Out-String | Invoke-Expression\n",
       "add the line above to your PowerShell profile.\n"},
      {"zsh", ZshCompletionScript, "\tsource <(PROG completion zsh)\n",
       "\techo 'source <(PROG completion zsh)' >> ~/.zshrc\n"},
  };
  for (const Shell& shell : kShells) {
    auto sub =
        std::make_unique<Command>(shell.name, std::string("Generate the autocompletion script for ") + shell.name);
    sub->SetLong(Replace(std::string("Generate the autocompletion script for the ") + shell.name +
                             " shell.\n\nTo load completions in your current shell session:\n\n" + shell.load +
                             "\nTo load completions for every new session:\n\n" + shell.persist +
                             "\nYou will need to start a new shell for this setup to take effect.\n",
                         "PROG", program));
    sub->SetArgsCheck(NoArgs);
    sub->SetDisableFlagsInUseLine(true);
    auto script = shell.script;
    sub->SetRunE([script](Command& self, const Args&) {
      self.OutOrStdout() << script(*self.Root());
      return Error();
    });
    completion->AddCommand(std::move(sub));
  }
  AddCommand(std::move(completion));
}

// ---- scripts ----

std::string BashCompletionScript(const Command& root) {
  static constexpr std::string_view kScript = R"SCRIPT(# bash completion for PROG
# Load it with: source <(PROG completion bash)

FUNC() {
    # Words as the program sees them: bash splits a word at the characters of COMP_WORDBREAKS ("--flag=value",
    # "@path"), and the pieces with no blank between them on the line are joined again here.
    local words=() word i joinNext=0 line=${COMP_LINE-} pos=0 start
    for ((i = 0; i <= COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ -n $line ]]; then
            start=$pos
            while [[ ${line:pos:1} == [[:space:]] ]]; do pos=$((pos + 1)); done
            if ((i > 0 && pos == start)); then
                words[${#words[@]}-1]+="$word"
            else
                words+=("$word")
            fi
            pos=$((pos + ${#word}))
        elif ((${#words[@]} > 0)) && [[ $word == "=" ]]; then
            words[${#words[@]}-1]+="="
            joinNext=1
        elif ((joinNext)); then
            words[${#words[@]}-1]+="$word"
            joinNext=0
        else
            words+=("$word")
        fi
    done
    local cur=${words[${#words[@]}-1]}
    # What bash replaces: the text after the word's last break character, which itself counts when it is "@" or
    # "$" (bash leaves those in the text it completes).
    local breaks=${COMP_WORDBREAKS-=}
    breaks=${breaks//[[:space:]]/}
    local bashCur=$cur
    [[ -n $breaks ]] && bashCur=${cur##*["$breaks"]}
    local lead=${cur:0:${#cur}-${#bashCur}}
    if [[ $lead == *[@\$] ]]; then
        bashCur=${lead: -1}$bashCur
        lead=${lead:0:${#lead}-1}
    fi
    local out
    out=$("${words[0]}" __completeNoDesc "${words[@]:1:${#words[@]}-2}" "$cur" 2>/dev/null) || return 0

    local -a lines=()
    mapfile -t lines <<<"$out"
    local n=${#lines[@]} directive=0 line candidate
    if ((n > 0)) && [[ ${lines[n-1]} == :* ]]; then
        directive=${lines[n-1]:1}
        unset 'lines[n-1]'
    fi
    COMPREPLY=()
    if ((directive & 1)); then
        return 0
    fi
    for line in "${lines[@]}"; do
        [[ -z $line ]] && continue
        candidate=${line%%$'\t'*}
        # bash replaces only the text after the last break character ("=", "@"), and inserts it as it stands: a
        # blank or quote in it (a file name's) is quoted; a comma (a list's) means nothing to the shell there.
        candidate=${candidate#"$lead"}
        [[ -n $candidate ]] && printf -v candidate '%q' "$candidate" && candidate=${candidate//\\,/,}
        COMPREPLY+=("$candidate")
    done
    if ((${#COMPREPLY[@]} == 0)); then
        if ((!(directive & 4))); then
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$bashCur")
        fi
    elif ((directive & 2)); then
        compopt -o nospace 2>/dev/null
    fi
    return 0
}

complete -F FUNC PROG
)SCRIPT";
  return Replace(Replace(std::string(kScript), "FUNC", FunctionName(root)), "PROG", root.Name());
}

std::string ZshCompletionScript(const Command& root) {
  static constexpr std::string_view kScript = R"SCRIPT(#compdef PROG
# zsh completion for PROG
# Load it with: source <(PROG completion zsh)   (after compinit)

FUNC() {
  local -a lines candidates
  local out directive=0 line word desc
  out=$("${words[1]}" __complete "${(@)words[2,CURRENT-1]}" "${words[CURRENT]}" 2>/dev/null) || return 1
  lines=("${(@f)out}")
  if [[ ${lines[-1]} == :* ]]; then
    directive=${lines[-1]#:}
    lines[-1]=()
  fi
  (( directive & 1 )) && return 1
  for line in "${lines[@]}"; do
    [[ -z $line ]] && continue
    word=${line%%$'\t'*}
    word=${word//:/\\:}
    if [[ $line == *$'\t'* ]]; then
      desc=${line#*$'\t'}
      candidates+=("$word:$desc")
    else
      candidates+=("$word")
    fi
  done
  if (( ${#candidates} > 0 )); then
    if (( directive & 2 )); then
      _describe -t values 'completions' candidates -S ''
    else
      _describe -t values 'completions' candidates
    fi
  elif (( ! (directive & 4) )); then
    _files
  fi
}

compdef FUNC PROG
)SCRIPT";
  return Replace(Replace(std::string(kScript), "FUNC", FunctionName(root)), "PROG", root.Name());
}

std::string FishCompletionScript(const Command& root) {
  static constexpr std::string_view kScript = R"SCRIPT(# fish completion for PROG
# Load it with: PROG completion fish | source

function FUNC
    set -l tokens (commandline -opc)
    set -l current (commandline -ct)
    set -l program $tokens[1]
    set -e tokens[1]
    set -l lines ($program __complete $tokens "$current" 2>/dev/null)
    or return
    set -l directive 0
    if test (count $lines) -gt 0; and string match -q -- ':*' $lines[-1]
        set directive (string sub -s 2 -- $lines[-1])
        set -e lines[-1]
    end
    if test (math "$directive % 2") -eq 1
        return
    end
    if test (count $lines) -eq 0; and test (math "floor($directive / 4) % 2") -eq 0
        __fish_complete_path "$current"
        return
    end
    # fish shows the text after a tab as the description.
    for line in $lines
        test -n "$line"; and printf '%s\n' $line
    end
end

complete -c PROG -e
complete -c PROG -f -a '(FUNC)'
)SCRIPT";
  return Replace(Replace(std::string(kScript), "FUNC", FunctionName(root)), "PROG", root.Name());
}

std::string PowerShellCompletionScript(const Command& root) {
  static constexpr std::string_view kScript = R"SCRIPT(# PowerShell completion for PROG
# Load it with: PROG completion powershell | Out-String | Invoke-Expression

Register-ArgumentCompleter -Native -CommandName 'PROG' -ScriptBlock {
    param($wordToComplete, $commandAst, $cursorPosition)
    $elements = @($commandAst.CommandElements |
        Where-Object { $_.Extent.EndOffset -le $cursorPosition } |
        ForEach-Object { $_.ToString() })
    $program = $elements[0]
    $prior = @()
    if ($elements.Count -gt 1) { $prior = @($elements[1..($elements.Count - 1)]) }
    if ($wordToComplete -ne '' -and $prior.Count -gt 0) {
        if ($prior.Count -gt 1) { $prior = @($prior[0..($prior.Count - 2)]) } else { $prior = @() }
    }
    $word = $wordToComplete
    # Older PowerShell drops empty arguments of native commands.
    if ($word -eq '' -and $PSVersionTable.PSVersion -lt [version]'7.3') { $word = '""' }
    $lines = @(& $program __complete @prior $word 2>$null)
    $directive = 0
    if ($lines.Count -gt 0 -and $lines[-1] -like ':*') {
        $directive = [int]$lines[-1].Substring(1)
        $lines = @($lines | Select-Object -SkipLast 1)
    }
    if ($directive -band 1) { return }
    foreach ($line in $lines) {
        if ($line -eq '') { continue }
        $parts = $line -split "`t", 2
        $name = $parts[0]
        $desc = $name
        if ($parts.Count -gt 1 -and $parts[1] -ne '') { $desc = $parts[1] }
        [System.Management.Automation.CompletionResult]::new($name, $name, 'ParameterValue', $desc)
    }
}
)SCRIPT";
  return Replace(std::string(kScript), "PROG", root.Name());
}

}  // namespace vorn::cmdline

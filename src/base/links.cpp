// Following symbolic links by hand, so that a replacing write can keep the link.
#include "base/links.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

namespace vorn {

namespace {

// Whether a link met in dir may be followed (see FollowLinks).
bool MayFollow(const std::string& dir, const struct stat& link) {
  struct stat d {};
  if (::stat(dir.empty() ? "." : dir.c_str(), &d) != 0) return true;
  if ((d.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
  return link.st_uid == ::geteuid() || link.st_uid == d.st_uid;
}

// Counts one more link, found at path in dir and described by st, and reads where it leads: 0, or the error that
// ends the walk.
int StepThrough(const std::string& path, const std::string& dir, const struct stat& st, int& links,
                std::string& target) {
  if (!MayFollow(dir, st)) return EACCES;
  if (++links > kMaxLinkHops) return ELOOP;
  target.assign(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
  const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
  if (n < 0) return errno;
  if (static_cast<size_t>(n) >= target.size()) return ENAMETOOLONG;
  target.resize(static_cast<size_t>(n));
  return 0;
}

FollowedPath FollowFinal(const std::string& path) {
  std::string current = path;
  int links = 0;
  for (;;) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {current, 0};
    std::string target;
    if (int e = StepThrough(current, DirOf(current), st, links, target); e != 0) return {{}, e};
    if (!target.empty() && target[0] == '/') {
      current = std::move(target);
    } else {
      const size_t slash = current.rfind('/');
      current = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + target;
    }
  }
}

// The parent of a path that holds no links, lexically ("" stands for the working directory).
std::string ParentOf(const std::string& resolved) {
  if (resolved.empty()) return "..";
  if (resolved == "/") return resolved;
  if (resolved == ".." || resolved.ends_with("/..")) return resolved + "/..";
  const size_t slash = resolved.rfind('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : resolved.substr(0, slash);
}

FollowedPath FollowEveryPart(const std::string& path) {
  std::vector<std::string> todo;  // the parts still to walk, the next one last
  auto push = [&todo](std::string_view p) {
    std::vector<std::string> parts;
    for (size_t i = 0; i <= p.size();) {
      size_t j = p.find('/', i);
      if (j == std::string_view::npos) j = p.size();
      parts.emplace_back(p.substr(i, j - i));
      i = j + 1;
    }
    todo.insert(todo.end(), parts.rbegin(), parts.rend());
  };
  auto join = [](const std::string& dir, const std::string& part) {
    if (dir.empty()) return part;
    return dir.back() == '/' ? dir + part : dir + "/" + part;
  };
  std::string current = !path.empty() && path[0] == '/' ? "/" : "";
  push(path);
  int links = 0;
  while (!todo.empty()) {
    std::string part = std::move(todo.back());
    todo.pop_back();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      current = ParentOf(current);
      continue;
    }
    std::string next = join(current, part);
    struct stat st {};
    if (::lstat(next.c_str(), &st) != 0) {
      // Nothing to follow from here on: the rest is the path as given.
      current = std::move(next);
      for (; !todo.empty(); todo.pop_back()) current = join(current, todo.back());
      break;
    }
    if (!S_ISLNK(st.st_mode)) {
      current = std::move(next);
      continue;
    }
    std::string target;
    if (int e = StepThrough(next, current, st, links, target); e != 0) return {{}, e};
    if (!target.empty() && target[0] == '/') current = "/";
    push(target);
  }
  std::string out = current.empty() ? "." : current;
  // A final slash names a directory, whatever the links made of it.
  if (path.ends_with('/') && !out.ends_with('/')) out += '/';
  return {std::move(out), 0};
}

}  // namespace

FollowedPath FollowLinks(const std::string& path, LinkWalk walk) {
  return walk == LinkWalk::kFinal ? FollowFinal(path) : FollowEveryPart(path);
}

std::string DirOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace vorn

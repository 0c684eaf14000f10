// Writes the larger of the libraries libcurl needs, each after the ones it needs itself, as http/transport.cpp loads
// them one by one before libcurl (see there why). The loader of the build machine resolves them: libcurl is loaded
// here, and each library's own list of what it needs (and its count of references) is read from its dynamic section
// in memory.
//
//   write_curl_load_order OUTPUT.cpp
//
// A library is listed only if loading it alone, its references bound there and then, succeeds with what comes
// before it: one that relies on a library it does not name itself would otherwise find its functions missing.
// The list stops before the first that fails; libcurl then loads it and the rest as it always does. Without a
// loadable libcurl the list is empty.
#include <dlfcn.h>
#include <link.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* kCurl = "libcurl.so.4";

// A library whose references bound by name are fewer gains less from loading it on its own than the load costs
// (the loader's look-up of its name and its mapping of the cache of names, each time).
constexpr size_t kLeastReferences = 500;

struct Object {
  std::string soname;
  std::vector<std::string> needed;
  size_t references = 0;  // relocations bound by a symbol's name
};

std::set<std::string> loadedNames;

int NoteLoaded(dl_phdr_info* info, size_t, void*) {
  if (info->dlpi_name != nullptr) loadedNames.insert(info->dlpi_name);
  return 0;
}

std::string BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

size_t Named(const ElfW(Rela) * rela, size_t bytes) {
  size_t n = 0;
  if (rela == nullptr) return n;
  for (size_t i = 0; i < bytes / sizeof(ElfW(Rela)); ++i) n += ELF64_R_SYM(rela[i].r_info) != 0 ? 1 : 0;
  return n;
}

// The loader has relocated the dynamic section's addresses in place: DT_STRTAB is the string table itself.
Object Read(const link_map* map) {
  Object o;
  const char* strtab = nullptr;
  const ElfW(Rela)* rela = nullptr;
  const ElfW(Rela)* plt = nullptr;
  size_t relaBytes = 0, pltBytes = 0;
  for (const ElfW(Dyn)* d = map->l_ld; d->d_tag != DT_NULL; ++d) {
    if (d->d_tag == DT_STRTAB) strtab = reinterpret_cast<const char*>(d->d_un.d_ptr);
    if (d->d_tag == DT_RELA) rela = reinterpret_cast<const ElfW(Rela)*>(d->d_un.d_ptr);
    if (d->d_tag == DT_RELASZ) relaBytes = d->d_un.d_val;
    if (d->d_tag == DT_JMPREL) plt = reinterpret_cast<const ElfW(Rela)*>(d->d_un.d_ptr);
    if (d->d_tag == DT_PLTRELSZ) pltBytes = d->d_un.d_val;
  }
  if (strtab == nullptr) return o;
  for (const ElfW(Dyn)* d = map->l_ld; d->d_tag != DT_NULL; ++d) {
    if (d->d_tag == DT_NEEDED) o.needed.emplace_back(strtab + d->d_un.d_val);
    if (d->d_tag == DT_SONAME) o.soname = strtab + d->d_un.d_val;
  }
  o.references = Named(rela, relaBytes) + Named(plt, pltBytes);
  if (o.soname.empty()) o.soname = BaseName(map->l_name);
  return o;
}

void Visit(const std::string& name, const std::map<std::string, Object>& objects, std::set<std::string>& seen,
           std::vector<std::string>& order) {
  if (!seen.insert(name).second) return;
  auto found = objects.find(name);
  if (found == objects.end()) return;  // loaded before libcurl (the C library): not listed
  for (const std::string& n : found->second.needed) Visit(n, objects, seen, order);
  if (found->second.references >= kLeastReferences) order.push_back(name);
}

// How many of the list load, in order, each bound at once, in a process of their own.
size_t Loadable(const std::vector<std::string>& order) {
  int pipes[2];
  if (pipe(pipes) != 0) return 0;
  const pid_t child = fork();
  if (child == 0) {
    close(pipes[0]);
    size_t n = 0;
    while (n < order.size() && dlopen(order[n].c_str(), RTLD_NOW | RTLD_LOCAL) != nullptr) ++n;
    (void)!write(pipes[1], &n, sizeof n);
    _exit(0);
  }
  close(pipes[1]);
  size_t n = 0;
  if (child < 0 || read(pipes[0], &n, sizeof n) != sizeof n) n = 0;
  close(pipes[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return n;
}

std::vector<std::string> LoadOrder() {
  dl_iterate_phdr(NoteLoaded, nullptr);
  void* lib = dlopen(kCurl, RTLD_LAZY | RTLD_LOCAL);
  if (lib == nullptr) return {};
  link_map* map = nullptr;
  if (dlinfo(lib, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return {};
  while (map->l_prev != nullptr) map = map->l_prev;
  std::map<std::string, Object> objects;
  for (; map != nullptr; map = map->l_next) {
    if (map->l_name == nullptr || *map->l_name == '\0' || loadedNames.count(map->l_name) != 0) continue;
    Object o = Read(map);
    objects.emplace(o.soname, std::move(o));
  }
  std::vector<std::string> order;
  std::set<std::string> seen;
  Visit(kCurl, objects, seen, order);
  if (!order.empty() && order.back() == kCurl) order.pop_back();
  // The rest are loaded with the first of the list that needs them, or with libcurl.
  order.resize(Loadable(order));
  return order;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
    return 2;
  }
  const std::vector<std::string> order = LoadOrder();
  std::string text =
      "// Generated by write_curl_load_order from the build machine's libcurl. Do not edit.\n"
      "#include \"http/curl_load_order.h\"\n\n"
      "namespace vorn::http {\n\n"
      "namespace {\n"
      "constexpr const char* kNames[] = {\n";
  for (const std::string& name : order) text += "    \"" + name + "\",\n";
  text +=
      "    nullptr,\n};\n}  // namespace\n\n"
      "const std::span<const char* const> kCurlLoadOrder(kNames, " +
      std::to_string(order.size()) + ");\n\n}  // namespace vorn::http\n";
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << text;
  return out.good() ? 0 : 1;
}

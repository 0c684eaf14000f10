// URL references as the HTTP stack's URL parser reads them: the check of one, with the parser's own reasons, its
// parts, a reference resolved against a base, whether two URLs share an origin, and the credential of a URL's user
// information.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace vorn {

// The reason a text is no URL reference, worded as the parser words it ("invalid port \":x\" after host"), or no
// error. Nothing of the user information is quoted.
Error CheckURLReference(std::string_view raw);

// Whether a URL names a host: a scheme, "//" and a non-empty host after any user information.
bool URLHasHost(std::string_view url);

// The parts of a URL reference, the fragment left out.
struct URLParts {
  std::string scheme;  // lower case; empty in a relative reference
  bool hasAuthority = false;
  std::string authority;
  std::string path;
  bool hasQuery = false;
  std::string query;
};

// The parts of text; fails with "parse \"TEXT\": REASON" (TEXT masked) when CheckURLReference refuses it.
Result<URLParts> ParseURL(std::string_view text);

// The reference ref (a Location value) resolved against base, an absolute URL (RFC 3986, 5.2), with dot segments
// removed and the bytes that may not stand in a request line (spaces, non-ASCII) escaped; fails as ParseURL does.
Result<std::string> ResolveURLReference(std::string_view base, std::string_view ref);

// Whether two absolute URLs name the same scheme, host and port (an absent port is the scheme's own).
bool SameOrigin(std::string_view a, std::string_view b);

// The user name and password a URL's user information holds, escapes decoded ("+" stays a "+"; a user name alone
// has an empty password), and the URL written without it.
struct UserInfoSplit {
  std::string user;
  std::string password;
  std::string url;
};
// nullopt when no user information follows the URL's "scheme://", or the text is no URL reference.
std::optional<UserInfoSplit> SplitUserInfo(std::string_view url);

}  // namespace vorn

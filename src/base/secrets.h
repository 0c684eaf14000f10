// Which names mark a secret, and the masking of secret values in a query text: shared by the diagnostic
// previews and by every error text that shows a request URL, so both hide the same values.
#pragma once

#include <string>
#include <string_view>

namespace vorn {

inline constexpr std::string_view kRedactedValue = "[REDACTED]";

// Lower case with every "_" and "-" removed: Client_Secret and client-secret become clientsecret.
std::string NormalizeSecretName(std::string_view name);

// Whether a query, form or multipart field name (or a header name) marks a secret: "sig", or a normalised name
// holding one of key, token, secret, auth, session, cookie, password, passwd, signature, credential.
bool IsSecretName(std::string_view name);

// The broader credential rule on a normalised name (key, apikey, token, secret, password, authorization,
// credentials, cookie, or a name ending in token, secret, password, apikey or credentials); a name ending in id,
// ids, count or tokens is never taken by it. It only adds to narrower lists.
bool IsCredentialName(std::string_view normalized);

// Whether a JSON member name (or the name of a flag that fills one) marks a secret: one of password, secret,
// token, accesstoken, refreshtoken, apikey, privatekey, clientsecret once normalised, or the credential rule.
bool IsSecretMemberName(std::string_view name);

// Whether an HTTP header name marks a secret: one of authorization, proxy-authorization, x-api-key, api-key,
// x-session-token, cookie, set-cookie, x-analytics-key (any letter case), a name ending in -secret or -token, or a
// name IsSecretName takes.
bool IsSecretHeaderName(std::string_view name);

// The query text (without "?") with the value of every piece ("&" or ";" separates them) whose decoded name is a
// secret name replaced by "[REDACTED]"; pieces and separators keep their order and raw form otherwise.
std::string MaskSecretQuery(std::string_view query);

// A URL as messages and previews quote it: without its user information (a user name alone can be the token) and
// with the values of secret query parameters as "[REDACTED]". Works on the raw text, so a URL that does not parse
// (no host, a bad escape or port, an open "[", no scheme) is masked the same way; everything else is kept as
// written.
std::string MaskURLSecrets(std::string_view url);

// A header name that could not be used, as messages quote it: its first word, and "[REDACTED]" for anything
// after it (white space or a line break in a name means it ran into a value).
std::string MaskHeaderName(std::string_view name);

// A header entry without its ":", as messages quote it: the same, except that a single word is hidden whole,
// since with no name before it it may be the credential itself.
std::string MaskHeaderEntry(std::string_view entry);

// Running text (another library's error message) with every URL in it masked as MaskURLSecrets does: each
// "scheme://" and what follows it up to the next white space, or the next of the characters in ends.
std::string MaskURLsInText(std::string_view text, std::string_view ends = " \t\r\n");

}  // namespace vorn

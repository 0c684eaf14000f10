// Stores standard input, byte for byte, as the keyring entry (service, user) of the default collection: the
// bytes a secret may hold that no command line can pass, such as NUL.
#include <libsecret/secret.h>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SERVICE USER < SECRET\n", argv[0]);
    return 2;
  }
  const std::string secret{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  // The schema vorn reads: generic secrets keyed by service and user alone.
  static const SecretSchema schema = {"org.freedesktop.Secret.Generic",
                                      SECRET_SCHEMA_DONT_MATCH_NAME,
                                      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {"username", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}}};
  SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
  GError* err = nullptr;
  const std::string label = std::string(argv[1]) + ": " + argv[2];
  const gboolean ok = secret_password_store_binary_sync(&schema, nullptr, label.c_str(), value, nullptr, &err,
                                                        "service", argv[1], "username", argv[2], nullptr);
  secret_value_unref(value);
  if (!ok) {
    std::fprintf(stderr, "store: %s\n", err != nullptr ? err->message : "not stored");
    if (err != nullptr) g_error_free(err);
    return 1;
  }
  return 0;
}

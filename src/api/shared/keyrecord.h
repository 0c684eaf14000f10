// The fields of an API key record as the key listings answer it, shared by the records of the scoped keys and of
// a service account's keys; each record has its own user-type enumeration.
#pragma once

#include "api/shared/tables.h"

// {ID, Name, Key, Prefix, Start, UserID, UserType, OrgID, TeamID, Scopes, ExpiresAt}, in namespace
// vorn::sdk::operations; Key is the secret, left out of answers that do not carry it.
#define VORN_API_KEY_FIELDS(UserType)                                                                          \
  {"ID"sv, kText, R"(json:"id")"sv}, {"Name"sv, NullableOf(kText), R"(json:"name,omitzero")"sv},               \
      {"Key"sv, Ptr(kText), R"(json:"key,omitzero")"sv},                                                       \
      {"Prefix"sv, NullableOf(kText), R"(json:"prefix,omitzero")"sv},                                          \
      {"Start"sv, NullableOf(kText), R"(json:"start,omitzero")"sv}, {"UserID"sv, kText, R"(json:"userId")"sv}, \
      {"UserType"sv, UserType, R"(json:"userType")"sv}, {"OrgID"sv, Ptr(kText), R"(json:"orgId")"sv},          \
      {"TeamID"sv, Ptr(kText), R"(json:"teamId")"sv}, {"Scopes"sv, ListOf(kText), R"(json:"scopes")"sv}, {     \
    "ExpiresAt"sv, NullableOf(kText), R"(json:"expiresAt,omitzero")"sv                                         \
  }

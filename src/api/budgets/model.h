// Request and response records of the budget operations, and their operation rows: the budgets of eight scopes
// (an organisation, an API key, a user, a team, an external user and the organisation's per-user, per-team and
// per-external-user defaults) read, set, deleted and their events listed, every budget listed at once, and the
// display currency.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Every operation declares its own copy of each shape; these are the ones callers outside the tables name.
// The cross-scope listing: rows with a spend gauge, without one, or kept raw.
extern const utils::TypeDesc ListBudgetsResponseBody;
extern const utils::TypeDesc ListBudgetsDataUnion;
// A scope's budgets with their gauges, and a default scope's without.
extern const utils::TypeDesc GetOrgBudgetsResponseBody;
extern const utils::TypeDesc GetUserDefaultBudgetsResponseBody;
// A set body (owner "org" unless given, nullable webhook members) and the stored budget it answers with.
extern const utils::TypeDesc SetOrgBudgetRequestBody;
extern const utils::TypeDesc SetTeamBudgetRequestBody;
extern const utils::TypeDesc SetAPIKeyBudgetRequestBody;
extern const utils::TypeDesc SetOrgBudgetResponseBody;
extern const utils::TypeDesc SetUserDefaultBudgetResponseBody;
// The owner a delete names, and what it answers.
extern const utils::TypeDesc DeleteOrgBudgetQueryParamOwner;
extern const utils::TypeDesc DeleteOrgBudgetResponseBody;
// The events of a scope's budgets.
extern const utils::TypeDesc ListOrgBudgetEventsResponseBody;
extern const utils::TypeDesc GetCurrencyResponseBody;

// Operation rows.
extern const utils::OperationDesc kListBudgets;
extern const utils::OperationDesc kGetOrgBudgets;
extern const utils::OperationDesc kSetOrgBudget;
extern const utils::OperationDesc kDeleteOrgBudget;
extern const utils::OperationDesc kListOrgBudgetEvents;
extern const utils::OperationDesc kGetAPIKeyBudgets;
extern const utils::OperationDesc kSetAPIKeyBudget;
extern const utils::OperationDesc kDeleteAPIKeyBudget;
extern const utils::OperationDesc kListAPIKeyBudgetEvents;
extern const utils::OperationDesc kGetUserBudgets;
extern const utils::OperationDesc kSetUserBudget;
extern const utils::OperationDesc kDeleteUserBudget;
extern const utils::OperationDesc kListUserBudgetEvents;
extern const utils::OperationDesc kGetTeamBudgets;
extern const utils::OperationDesc kSetTeamBudget;
extern const utils::OperationDesc kDeleteTeamBudget;
extern const utils::OperationDesc kListTeamBudgetEvents;
extern const utils::OperationDesc kGetExternalUserBudgets;
extern const utils::OperationDesc kSetExternalUserBudget;
extern const utils::OperationDesc kDeleteExternalUserBudget;
extern const utils::OperationDesc kListExternalUserBudgetEvents;
extern const utils::OperationDesc kGetUserDefaultBudgets;
extern const utils::OperationDesc kSetUserDefaultBudget;
extern const utils::OperationDesc kDeleteUserDefaultBudget;
extern const utils::OperationDesc kListUserDefaultBudgetEvents;
extern const utils::OperationDesc kGetTeamDefaultBudgets;
extern const utils::OperationDesc kSetTeamDefaultBudget;
extern const utils::OperationDesc kDeleteTeamDefaultBudget;
extern const utils::OperationDesc kListTeamDefaultBudgetEvents;
extern const utils::OperationDesc kGetExternalUserDefaultBudgets;
extern const utils::OperationDesc kSetExternalUserDefaultBudget;
extern const utils::OperationDesc kDeleteExternalUserDefaultBudget;
extern const utils::OperationDesc kListExternalUserDefaultBudgetEvents;
extern const utils::OperationDesc kGetCurrency;
extern const utils::OperationDesc kSetCurrency;

}  // namespace vorn::sdk::operations

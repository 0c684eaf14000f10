// Records of the model catalog (the bring-your-own definition and its partial update, catalog entries and their
// health, the registry, organization access, automatic model choice and prices), the request and response
// records of the Models operations, and their operation rows.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

// Open: "responses", "completions", "embeddings", "images", "transcriptions", "tts". The endpoints an automatic
// model choice exists for, and the wire format of a catalog definition.
extern const utils::TypeDesc AutoEndpoint;
extern const utils::TypeDesc RegistrySource;  // open: "byo", "serving", "cluster"

// A bring-your-own definition (the body of adding one) and its partial update (every key but "id" optional; the
// fourteen the definition leaves optional may also be sent as null). Each nests an auth union by "type" three
// levels deep, a health-check union by "mode", reroute rules with a trigger union and an embedding dimension
// that is an integer or a record; upstream credentials in the auth union are secret.
extern const utils::TypeDesc AddCatalogModelRequest;
extern const utils::TypeDesc UpdateCatalogModelRequest;

// Catalog, registry and access: entries as the listings show them, the health probe, the answers of activating,
// deactivating and deleting, and the grants of cluster models to organizations.
extern const utils::TypeDesc CatalogEntry;
extern const utils::TypeDesc CatalogListResponse;
extern const utils::TypeDesc CatalogHealthResponse;
extern const utils::TypeDesc DeleteCatalogModelResponse;
extern const utils::TypeDesc RegistryManagementListResponse;
extern const utils::TypeDesc RegistryEntryResponse;
extern const utils::TypeDesc DeactivateRegistryEntryResponse;
extern const utils::TypeDesc ActivateRegistryEntryRequest;
extern const utils::TypeDesc AccessListResponse;
extern const utils::TypeDesc ReverseAccessListResponse;
extern const utils::TypeDesc AccessMutationRequest;
extern const utils::TypeDesc AddAccessMutationRequest;
extern const utils::TypeDesc AccessMutationResponse;

// Automatic model choice: a setting by "mode" (direct or one of four judge policies; another mode is kept raw),
// the list of an organization's settings, the answer of clearing one, and the body that stores one (a direct
// alias or a judge policy, chosen by fit).
extern const utils::TypeDesc OrgAutoModel;
extern const utils::TypeDesc ListOrgAutoModelsResponse;
extern const utils::TypeDesc DeleteOrgAutoModelResponse;
extern const utils::TypeDesc PutOrgAutoModelRequestUnion;

// Prices and the cluster currency.
extern const utils::TypeDesc ModelPriceRow;
extern const utils::TypeDesc ListModelPricesResponse;
extern const utils::TypeDesc PutModelPriceBody;
extern const utils::TypeDesc DeleteModelPriceResponse;
extern const utils::TypeDesc EffectivePricesResponse;
extern const utils::TypeDesc ClusterCurrencyResponse;
extern const utils::TypeDesc PutClusterCurrencyBody;

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

// The answers of listing and reading models, which the API defines inline.
extern const utils::TypeDesc ListModelsResponseBody;
extern const utils::TypeDesc GetModelResponseBody;
// The answer of storing an automatic model choice: the setting union under another name.
extern const utils::TypeDesc PutOrgAutoModelResponseBody;

// Request records: GetModelRequest {ModelID}; DeleteModelCatalogEntryRequest, CheckModelCatalogHealthRequest and
// DeactivateModelRegistryEntryRequest {ID, query "id"}; ListModelCatalogOrgAccessRequest {OrgID};
// AddModelCatalogOrgAccessRequest and ReplaceModelCatalogOrgAccessRequest {OrgID, Body};
// ListModelCatalogAccessRequest {ModelID, query "model_id"}; PutOrgAutoModelRequest {Endpoint, Body};
// DeleteOrgAutoModelRequest {Endpoint}; ListClusterPricesRequest {Model, optional}; ClearClusterPriceRequest
// {Model}; ListOrgPricesRequest {OrgID, Model, optional}; SetOrgPriceRequest {OrgID, Body}; ClearOrgPriceRequest
// {OrgID, Model}. Every operation answers one record: HTTPMeta and the decoded body.
extern const utils::TypeDesc GetModelRequest;
extern const utils::TypeDesc DeleteModelCatalogEntryRequest;
extern const utils::TypeDesc CheckModelCatalogHealthRequest;

// Operation rows.
extern const utils::OperationDesc kListModels;
extern const utils::OperationDesc kGetModel;
extern const utils::OperationDesc kListModelCatalog;
extern const utils::OperationDesc kAddModelCatalogEntry;
extern const utils::OperationDesc kUpdateModelCatalogEntry;
extern const utils::OperationDesc kDeleteModelCatalogEntry;
extern const utils::OperationDesc kCheckModelCatalogHealth;
extern const utils::OperationDesc kListCatalogOrgAccess;
extern const utils::OperationDesc kAddCatalogOrgAccess;
extern const utils::OperationDesc kReplaceCatalogOrgAccess;
extern const utils::OperationDesc kListCatalogModelAccess;
extern const utils::OperationDesc kListRegistry;
extern const utils::OperationDesc kActivateRegistryEntry;
extern const utils::OperationDesc kDeactivateRegistryEntry;
extern const utils::OperationDesc kListOrgAutoModels;
extern const utils::OperationDesc kPutOrgAutoModel;
extern const utils::OperationDesc kDeleteOrgAutoModel;
extern const utils::OperationDesc kGetClusterCurrency;
extern const utils::OperationDesc kSetClusterCurrency;
extern const utils::OperationDesc kListClusterPrices;
extern const utils::OperationDesc kSetClusterPrice;
extern const utils::OperationDesc kClearClusterPrice;
extern const utils::OperationDesc kListOrgPrices;
extern const utils::OperationDesc kSetOrgPrice;
extern const utils::OperationDesc kClearOrgPrice;
extern const utils::OperationDesc kListEffectivePrices;

}  // namespace vorn::sdk::operations

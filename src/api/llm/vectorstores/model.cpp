// Descriptor tables and operation rows of the vector-store operations.
// Descriptor tables of vector stores, their request bodies, the search filter and the search results, and of a
// store's files and file batches. The "object", "anchor" and strategy and content "type" members hold no value of
// their own: they are always written with their constant and checked against it when read.

#include "api/llm/vectorstores/model.h"

#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// ---- Attribute and metadata values ------------------------------------------------------------

// A value tries text, boolean and number in this order; there is no conversion between them ("3" stays text).
constexpr UnionMemberDesc kAttributeValueMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"Boolean"sv, "boolean"sv, kBool},
    {"Number"sv, "number"sv, kDouble},
};
// The eight unions down to FileWithMetadataAttributes share one member table and differ in name
// and in the last argument, which is true for those that occur in answers and false for those of
// request bodies. In {"version": 3, "draft": true, "lang": "en"} the three values become a number,
// a boolean and a text.
constinit const TypeDesc Metadata = utils::Union(kPkg, "Metadata"sv, kAttributeValueMembers, ""sv, true);
// Values of the attribute map in a file record, as the create, get, update and list operations of
// files report it.
constinit const TypeDesc VectorStoreFileAttributes =
    utils::Union(kPkg, "VectorStoreFileAttributes"sv, kAttributeValueMembers, ""sv, true);
// Values of the attributes that come with a single search hit.
constinit const TypeDesc VectorSearchResultAttributes =
    utils::Union(kPkg, "VectorSearchResultAttributes"sv, kAttributeValueMembers, ""sv, true);
// Values of the attributes that come with a file's parsed content.
constinit const TypeDesc VectorStoreFileContentAttributes =
    utils::Union(kPkg, "VectorStoreFileContentAttributes"sv, kAttributeValueMembers, ""sv, true);
// The first of the request-side unions: the attributes given when a single file is added.
constinit const TypeDesc CreateVectorStoreFileRequestAttributes =
    utils::Union(kPkg, "CreateVectorStoreFileRequestAttributes"sv, kAttributeValueMembers, ""sv, false);
// For the update body, whose map takes the place of the attributes the file had.
constinit const TypeDesc UpdateVectorStoreFileAttributesRequestAttributes =
    utils::Union(kPkg, "UpdateVectorStoreFileAttributesRequestAttributes"sv, kAttributeValueMembers, ""sv, false);
// For the attributes that apply to a batch as a whole.
constinit const TypeDesc CreateVectorStoreFileBatchRequestAttributes =
    utils::Union(kPkg, "CreateVectorStoreFileBatchRequestAttributes"sv, kAttributeValueMembers, ""sv, false);
// For the attributes of one file inside a batch, where each file can have its own.
constinit const TypeDesc FileWithMetadataAttributes =
    utils::Union(kPkg, "FileWithMetadataAttributes"sv, kAttributeValueMembers, ""sv, false);

// ---- Chunking strategies ----------------------------------------------------------------------

constexpr FieldDesc kAutoChunkingStrategyFields[] = {
    {"type_"sv, kText, R"(const:"auto" json:"type")"sv},
};
// Both sizes are plain integers without omitzero, so neither can be left out: a strategy with just
// the chunk size set is still written with "chunk_overlap_tokens": 0.
constexpr FieldDesc kStaticFields[] = {
    {"ChunkOverlapTokens"sv, kInt64, R"(json:"chunk_overlap_tokens")"sv},
    {"MaxChunkSizeTokens"sv, kInt64, R"(json:"max_chunk_size_tokens")"sv},
};
// The macro is given just the type's name, so the field table has to be called k, the name, Fields
// and stand above it. Types that borrow a table of another name are built with utils::Record
// instead. Static must exist before the next table, which refers to it.
VORN_RECORD(Static);
// The sizes sit one level down, under a key named like the type:
// {"type":"static","static":{"chunk_overlap_tokens":400,"max_chunk_size_tokens":800}}. The command
// line reaches this inner object as the field Static.
constexpr FieldDesc kStaticChunkingStrategyFields[] = {
    {"type_"sv, kText, R"(const:"static" json:"type")"sv},
    {"Static"sv, Static, R"(json:"static")"sv},
};
// Carries nothing beyond its type, so a strategy reported as "other" tells no sizes.
constexpr FieldDesc kOtherChunkingStrategyFields[] = {
    {"type_"sv, kText, R"(const:"other" json:"type")"sv},
};
// These three descriptors have to come before the member tables below, which refer to them.
VORN_RECORD(AutoChunkingStrategy);
VORN_RECORD(StaticChunkingStrategy);
VORN_RECORD(OtherChunkingStrategy);

// The label in the second column is the "type" value that selects the member, and it equals the
// constant inside the selected record. If the two differed, the union would pick a record that
// then rejects the value.
constexpr UnionMemberDesc kChunkingStrategyMembers[] = {
    {"AutoChunkingStrategy"sv, "auto"sv, AutoChunkingStrategy},
    {"StaticChunkingStrategy"sv, "static"sv, StaticChunkingStrategy},
    {"OtherChunkingStrategy"sv, "other"sv, OtherChunkingStrategy},
};
// A request asks for the server's sizes or its own; "other" is only ever reported.
constexpr UnionMemberDesc kRequestChunkingStrategyMembers[] = {
    {"AutoChunkingStrategy"sv, "auto"sv, AutoChunkingStrategy},
    {"StaticChunkingStrategy"sv, "static"sv, StaticChunkingStrategy},
};
// The answer side, used by the file record. It is the one chunking union that includes "other".
VORN_UNION(ChunkingStrategy, "type"sv, true);
// This and the next three unions have the same members and the same JSON form; each body has its
// own type name. Adding a member to the shared table adds it to all four.
constinit const TypeDesc CreateVectorStoreRequestChunkingStrategy =
    utils::Union(kPkg, "CreateVectorStoreRequestChunkingStrategy"sv, kRequestChunkingStrategyMembers, "type"sv, false);
// For a single added file; unset, the body has no "chunking_strategy" key.
constinit const TypeDesc CreateVectorStoreFileRequestChunkingStrategy = utils::Union(
    kPkg, "CreateVectorStoreFileRequestChunkingStrategy"sv, kRequestChunkingStrategyMembers, "type"sv, false);
// The strategy for all files of a batch, used where a file brings none of its own.
constinit const TypeDesc CreateVectorStoreFileBatchRequestChunkingStrategy = utils::Union(
    kPkg, "CreateVectorStoreFileBatchRequestChunkingStrategy"sv, kRequestChunkingStrategyMembers, "type"sv, false);
// The strategy of one file in a batch, held by FileWithMetadata.
constinit const TypeDesc FileWithMetadataChunkingStrategy =
    utils::Union(kPkg, "FileWithMetadataChunkingStrategy"sv, kRequestChunkingStrategyMembers, "type"sv, false);

// ---- Stores -----------------------------------------------------------------------------------

VORN_OPEN_ENUM(VectorStoreStatus, "in_progress"sv, "completed"sv, "expired"sv);
// Open, so a mode that is not listed is kept when a store is read instead of failing it. The
// create body has a closed enumeration of its own with fewer values.
VORN_OPEN_ENUM(VectorStoreRetrievalMode, "vector"sv, "graph"sv, "hybrid"sv);

// Used by stores and by file batches alike. The wait descriptions of the command group read
// Completed and Total by these names, so renaming one here breaks the progress counts there.
constexpr FieldDesc kFileCountsFields[] = {
    {"InProgress"sv, kInt64, R"(json:"in_progress")"sv},
    {"Completed"sv, kInt64, R"(json:"completed")"sv},
    {"Failed"sv, kInt64, R"(json:"failed")"sv},
    {"Cancelled"sv, kInt64, R"(json:"cancelled")"sv},
    {"Total"sv, kInt64, R"(json:"total")"sv},
};
// Has to precede the store and batch tables, which hold it by value: their counts are there even
// when all are zero.
VORN_RECORD(FileCounts);
// The expiry policies of a store, of a create body and of a modify body are alike but for their names.
constexpr FieldDesc kExpiresAfterFields[] = {
    {"anchor"sv, kText, R"(const:"last_active_at" json:"anchor")"sv},
    {"Days"sv, kInt64, R"(json:"days")"sv},
};
// The anchor has no settable value, so a policy comes down to its number of days: Days 7 is
// written as {"anchor":"last_active_at","days":7}.
constinit const TypeDesc VectorStoreExpiresAfter =
    utils::Record(kPkg, "VectorStoreExpiresAfter"sv, kExpiresAfterFields);

// Members that can be missing are written as null, except the three-state ones and the expiry policy.
constexpr FieldDesc kVectorStoreFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"vector_store" json:"object")"sv},
    {"CreatedAt"sv, kInt64, R"(json:"created_at")"sv},
    {"Name"sv, Ptr(kText), R"(json:"name")"sv},
    {"UsageBytes"sv, kInt64, R"(json:"usage_bytes")"sv},
    {"EmbeddingModel"sv, Ptr(kText), R"(json:"embedding_model")"sv},
    {"EmbeddingDimensions"sv, Ptr(kInt64), R"(json:"embedding_dimensions")"sv},
    {"RetrievalMode"sv, VectorStoreRetrievalMode, R"(json:"retrieval_mode")"sv},
    {"ExtractionModel"sv, NullableOf(kText), R"(json:"extraction_model,omitzero")"sv},
    {"MaxHops"sv, NullableOf(kInt64), R"(json:"max_hops,omitzero")"sv},
    {"FileCounts"sv, FileCounts, R"(json:"file_counts")"sv},
    {"Status"sv, VectorStoreStatus, R"(json:"status")"sv},
    {"ExpiresAfter"sv, Ptr(VectorStoreExpiresAfter), R"(json:"expires_after,omitzero")"sv},
    {"ExpiresAt"sv, NullableOf(kInt64), R"(json:"expires_at,omitzero")"sv},
    {"LastActiveAt"sv, Ptr(kInt64), R"(json:"last_active_at")"sv},
    {"Metadata"sv, MapOf(Metadata), R"(json:"metadata")"sv},
    {"Description"sv, NullableOf(kText), R"(json:"description,omitzero")"sv},
    {"LastUsedAt"sv, Ptr(kInt64), R"(json:"last_used_at")"sv},
};
// The answer of create, get and modify, and the element of the store listing. A store without a
// name is written with "name": null, one without an expiry policy has no "expires_after" key, and
// for the three-state members a missing key and a null stay distinct. Waiting commands read ID,
// Status and FileCounts from here.
VORN_RECORD(VectorStore);
// The paging members have the same names as in the file listing, so the command group can describe
// the paging of both once.
constexpr FieldDesc kVectorStoreListFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv}, {"Data"sv, ListOf(VectorStore), R"(json:"data")"sv},
    {"FirstID"sv, kText, R"(json:"first_id")"sv},           {"LastID"sv, kText, R"(json:"last_id")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
};
// Needs VectorStore to be complete above, since the list holds whole store records and not just
// ids.
VORN_RECORD(VectorStoreList);
// The "object" constant differs from that of a deleted file, so an answer of the wrong kind fails
// the check. Deleted is a plain boolean, and false is written too.
constexpr FieldDesc kVectorStoreDeletionStatusFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"vector_store.deleted" json:"object")"sv},
    {"Deleted"sv, kBool, R"(json:"deleted")"sv},
};
// The answer to a store's deletion: the id and the flag, without the record that was deleted.
VORN_RECORD(VectorStoreDeletionStatus);

// ---- Create and modify bodies -----------------------------------------------------------------

// A create body cannot ask for "hybrid", although stores report it.
VORN_CLOSED_ENUM(CreateVectorStoreRequestRetrievalMode, "vector"sv, "graph"sv);
// Used by pointer in the create body: no policy means no key.
constinit const TypeDesc CreateVectorStoreRequestExpiresAfter =
    utils::Record(kPkg, "CreateVectorStoreRequestExpiresAfter"sv, kExpiresAfterFields);
// Used as a three-state member in the modify body, which can also send null to remove the policy.
constinit const TypeDesc ModifyVectorStoreRequestExpiresAfter =
    utils::Record(kPkg, "ModifyVectorStoreRequestExpiresAfter"sv, kExpiresAfterFields);

// Every member has omitzero, so a body with nothing set is written as {}. The pointers keep "not
// given" apart from a given zero or empty text. Metadata values are plain text here, although a
// store can report booleans and numbers as well.
constexpr FieldDesc kCreateVectorStoreRequestFields[] = {
    {"Name"sv, Ptr(kText), R"(json:"name,omitzero")"sv},
    {"Description"sv, Ptr(kText), R"(json:"description,omitzero")"sv},
    {"FileIds"sv, ListOf(kText), R"(json:"file_ids,omitzero")"sv},
    {"ExpiresAfter"sv, Ptr(CreateVectorStoreRequestExpiresAfter), R"(json:"expires_after,omitzero")"sv},
    {"ChunkingStrategy"sv, Ptr(CreateVectorStoreRequestChunkingStrategy), R"(json:"chunking_strategy,omitzero")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata,omitzero")"sv},
    {"EmbeddingModel"sv, Ptr(kText), R"(json:"embedding_model,omitzero")"sv},
    {"EmbeddingDimensions"sv, Ptr(kInt64), R"(json:"embedding_dimensions,omitzero")"sv},
    {"RetrievalMode"sv, Ptr(CreateVectorStoreRequestRetrievalMode), R"(json:"retrieval_mode,omitzero")"sv},
    {"ExtractionModel"sv, Ptr(kText), R"(json:"extraction_model,omitzero")"sv},
    {"MaxHops"sv, Ptr(kInt64), R"(json:"max_hops,omitzero")"sv},
};
// The create operation sends this record itself as its request, with no wrapper around it. That is
// why the flags of create name fields such as Name directly, while the other bodies are reached
// through "Body.".
VORN_RECORD(CreateVectorStoreRequest);
// A modify body can leave the name and the expiry policy alone, clear them with null or set them.
constexpr FieldDesc kModifyVectorStoreRequestFields[] = {
    {"Name"sv, NullableOf(kText), R"(json:"name,omitzero")"sv},
    {"ExpiresAfter"sv, NullableOf(ModifyVectorStoreRequestExpiresAfter), R"(json:"expires_after,omitzero")"sv},
    {"Metadata"sv, MapOf(kText), R"(json:"metadata,omitzero")"sv},
};
// This is the JSON body. A record of the same name in the operations namespace wraps it together
// with the store id.
VORN_RECORD(ModifyVectorStoreRequest);

// ---- Search body and its filter ---------------------------------------------------------------

VORN_CLOSED_ENUM(Ranker, "auto"sv, "none"sv);
// Neither member has omitzero, so setting one also sends the other with its default: Ranker "none"
// alone is written as {"ranker":"none","score_threshold":0}.
constexpr FieldDesc kSearchVectorStoreRequestRankingOptionsFields[] = {
    {"Ranker"sv, Ptr(Ranker), R"(default:"auto" json:"ranker")"sv},
    {"ScoreThreshold"sv, Ptr(kDouble), R"(default:"0" json:"score_threshold")"sv},
};
// Optional as a whole in the search body, so its two defaults are sent just when some ranking
// option was given.
VORN_RECORD(SearchVectorStoreRequestRankingOptions);

// A JSON string and a JSON array cannot be mistaken for each other, so the kind of the value
// settles the member: "refunds" becomes Str, ["refunds","returns"] becomes ArrayOfStr.
constexpr UnionMemberDesc kQueryMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"ArrayOfStr"sv, "arrayOfStr"sv, ListOf(kText)},
};
// Held by value in the search body, because a search has no meaning without a query.
VORN_UNION(Query, ""sv, false);

// The operators of a comparison and of a compound, the same at every level but for their names.
constexpr std::string_view kComparisonOperators[] = {"eq"sv, "ne"sv, "gt"sv, "gte"sv, "lt"sv, "lte"sv, "in"sv, "nin"sv};
// Kept apart from the comparisons since the operator decides the shape of the filter: these two
// take "filters", the others "key" and "value".
constexpr std::string_view kCompoundOperators[] = {"and"sv, "or"sv};
// The five types belong to the levels of the filter: 2 and 3 to the outermost comparison and
// compound, 4 and 5 to the second level, 6 to the innermost comparison. The innermost level has no
// compound type, because there a compound passes as plain JSON. All are closed and take just the
// operators listed.
VORN_CLOSED_ENUM_OF(FilterType2, kComparisonOperators);
VORN_CLOSED_ENUM_OF(FilterType3, kCompoundOperators);
VORN_CLOSED_ENUM_OF(FilterType4, kComparisonOperators);
VORN_CLOSED_ENUM_OF(FilterType5, kCompoundOperators);
VORN_CLOSED_ENUM_OF(FilterType6, kComparisonOperators);

// A compared value is a text, a number, a boolean or a flat list of those; lists do not nest.
constexpr UnionMemberDesc kFilterScalarMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"Number"sv, "number"sv, kDouble},
    {"Boolean"sv, "boolean"sv, kBool},
};
// The odd-numbered value types are the elements of a list, the even-numbered ones the compared
// value itself. This one belongs to the outermost level.
constinit const TypeDesc FilterValue1 = utils::Union(kPkg, "FilterValue1"sv, kFilterScalarMembers, ""sv, false);
// List elements at the second level.
constinit const TypeDesc FilterValue3 = utils::Union(kPkg, "FilterValue3"sv, kFilterScalarMembers, ""sv, false);
// List elements at the innermost level.
constinit const TypeDesc FilterValue5 = utils::Union(kPkg, "FilterValue5"sv, kFilterScalarMembers, ""sv, false);
// The list member refers to the scalar union and not to this one, which is what keeps lists flat:
// ["en", 3] fits, [["en"]] does not.
constexpr UnionMemberDesc kFilterValue2Members[] = {
    {"Str"sv, "str"sv, kText},
    {"Number"sv, "number"sv, kDouble},
    {"Boolean"sv, "boolean"sv, kBool},
    {"ArrayOfFilterValue1"sv, "arrayOfFilterValue1"sv, ListOf(FilterValue1)},
};
// The second level's copy. A new kind of value has to be added to all three tables to work at
// every depth.
constexpr UnionMemberDesc kFilterValue4Members[] = {
    {"Str"sv, "str"sv, kText},
    {"Number"sv, "number"sv, kDouble},
    {"Boolean"sv, "boolean"sv, kBool},
    {"ArrayOfFilterValue3"sv, "arrayOfFilterValue3"sv, ListOf(FilterValue3)},
};
// The innermost level's copy.
constexpr UnionMemberDesc kFilterValue6Members[] = {
    {"Str"sv, "str"sv, kText},
    {"Number"sv, "number"sv, kDouble},
    {"Boolean"sv, "boolean"sv, kBool},
    {"ArrayOfFilterValue5"sv, "arrayOfFilterValue5"sv, ListOf(FilterValue5)},
};
// The three compared values have to be defined before the filter records below, each of which
// holds one of them by value.
VORN_UNION(FilterValue2, ""sv, false);
VORN_UNION(FilterValue4, ""sv, false);
VORN_UNION(FilterValue6, ""sv, false);

// The innermost level: a comparison, or any JSON value passed on as it came.
constexpr FieldDesc kFilter3Fields[] = {
    {"Type"sv, FilterType6, R"(json:"type")"sv},
    {"Key"sv, kText, R"(json:"key")"sv},
    {"Value"sv, FilterValue6, R"(json:"value")"sv},
};
// The filters are built from the inside out, because each level's table refers to the descriptors
// of the level below.
VORN_RECORD(Filter3);
// Any takes whatever JSON is given, so it stands behind the comparison as the fallback. A
// third-level {"type":"or","filters":[...]} has no key and value, does not fit Filter3 and is held
// as Any.
constexpr UnionMemberDesc kFilterUnion1Members[] = {
    {"Filter3"sv, "Filter_3"sv, Filter3},
    {"Any"sv, "any"sv, kAny},
};
// Has no discriminator, unlike the two outer filter unions: Any must also hold values with an
// unlisted type or with none.
VORN_UNION(FilterUnion1, ""sv, false);

// The second level: a comparison, or a compound of innermost filters.
constexpr FieldDesc kFilter2Fields[] = {
    {"Type"sv, FilterType4, R"(json:"type")"sv},
    {"Key"sv, kText, R"(json:"key")"sv},
    {"Value"sv, FilterValue4, R"(json:"value")"sv},
};
// The elements are of the innermost union, so typed checking of operators ends with the
// comparisons below this list.
constexpr FieldDesc kFilter4Fields[] = {
    {"Type"sv, FilterType5, R"(json:"type")"sv},
    {"Filters"sv, ListOf(FilterUnion1), R"(json:"filters")"sv},
};
// Both records of this level must exist before the member table that maps operators to them.
VORN_RECORD(Filter2);
VORN_RECORD(Filter4);
// Every comparison operator selects the comparison record and each compound operator the compound one: the slot
// is shared, the label is the operator.
constexpr UnionMemberDesc kFilterUnion2Members[] = {
    {"Filter2"sv, "eq"sv, Filter2},  {"Filter2"sv, "ne"sv, Filter2},  {"Filter2"sv, "gt"sv, Filter2},
    {"Filter2"sv, "gte"sv, Filter2}, {"Filter2"sv, "lt"sv, Filter2},  {"Filter2"sv, "lte"sv, Filter2},
    {"Filter2"sv, "in"sv, Filter2},  {"Filter2"sv, "nin"sv, Filter2}, {"Filter4"sv, "and"sv, Filter4},
    {"Filter4"sv, "or"sv, Filter4},
};
// Chosen by "type": "eq" leads to Filter2 and "and" to Filter4. These elements sit inside an
// outermost compound.
VORN_UNION(FilterUnion2, "type"sv, false);

// The top level: a comparison, or a compound of second-level filters.
constexpr FieldDesc kFilter1Fields[] = {
    {"Type"sv, FilterType2, R"(json:"type")"sv},
    {"Key"sv, kText, R"(json:"key")"sv},
    {"Value"sv, FilterValue2, R"(json:"value")"sv},
};
// Each element is a FilterUnion2, so a compound can hold comparisons and further compounds side by
// side.
constexpr FieldDesc kFilter5Fields[] = {
    {"Type"sv, FilterType3, R"(json:"type")"sv},
    {"Filters"sv, ListOf(FilterUnion2), R"(json:"filters")"sv},
};
// The outermost comparison. The command group names this member as Filter1 in its variant flags,
// so the spelling has to stay the same there.
VORN_RECORD(Filter1);
// The outermost compound, named Filter5 in the variant flags of the command group.
VORN_RECORD(Filter5);
// The labels are the operators of both lists together, eight and two. An operator added to a list
// but not here would have no record to select.
constexpr UnionMemberDesc kFilterUnionMembers[] = {
    {"Filter1"sv, "eq"sv, Filter1},  {"Filter1"sv, "ne"sv, Filter1},  {"Filter1"sv, "gt"sv, Filter1},
    {"Filter1"sv, "gte"sv, Filter1}, {"Filter1"sv, "lt"sv, Filter1},  {"Filter1"sv, "lte"sv, Filter1},
    {"Filter1"sv, "in"sv, Filter1},  {"Filter1"sv, "nin"sv, Filter1}, {"Filter5"sv, "and"sv, Filter5},
    {"Filter5"sv, "or"sv, Filter5},
};
// Take
// {"type":"and","filters":[{"type":"eq","key":"lang","value":"en"},{"type":"or","filters":[F]}]}:
// "and" selects Filter5, its first element selects Filter2 by "eq", the second selects Filter4 by
// "or", and F is read as the innermost union, a Filter3 or any JSON.
VORN_UNION(FilterUnion, "type"sv, false);

// The result count and the query rewrite are always sent, with their defaults when not given.
constexpr FieldDesc kSearchVectorStoreRequestFields[] = {
    {"Query"sv, Query, R"(json:"query")"sv},
    {"Filters"sv, Ptr(FilterUnion), R"(json:"filters,omitzero")"sv},
    {"MaxNumResults"sv, Ptr(kInt64), R"(default:"10" json:"max_num_results")"sv},
    {"RankingOptions"sv, Ptr(SearchVectorStoreRequestRankingOptions), R"(json:"ranking_options,omitzero")"sv},
    {"RewriteQuery"sv, Ptr(kBool), R"(default:"false" json:"rewrite_query")"sv},
};
// A search with just the query "refund" is written as
// {"query":"refund","max_num_results":10,"rewrite_query":false}; the filter and the ranking
// options stay out until given.
VORN_RECORD(SearchVectorStoreRequest);

// ---- Search results ---------------------------------------------------------------------------

// A content piece of another type than text cannot be held: it fails the whole page (or a file's whole parsed
// content, whose pieces are alike).
constexpr FieldDesc kVectorSearchResultContentFields[] = {
    {"type_"sv, kText, R"(const:"text" json:"type")"sv},
    {"Text"sv, kText, R"(json:"text")"sv},
};
// The element of a hit's content list. The parsed file content has a twin of it under another
// name, built from the same field table.
VORN_RECORD(VectorSearchResultContent);
// One hit. It names the file by FileID and has no ID of its own; a hit without attributes has no
// "attributes" key.
constexpr FieldDesc kVectorSearchResultFields[] = {
    {"FileID"sv, kText, R"(json:"file_id")"sv},
    {"Filename"sv, kText, R"(json:"filename")"sv},
    {"Score"sv, kDouble, R"(json:"score")"sv},
    {"Attributes"sv, MapOf(VectorSearchResultAttributes), R"(json:"attributes,omitzero")"sv},
    {"Content"sv, ListOf(VectorSearchResultContent), R"(json:"content")"sv},
};
// Complete before the page record, which holds a list of hits.
VORN_RECORD(VectorSearchResult);
// This page differs from the other lists: it has no first and last id but a next_page token, which
// is written as null when there is none. The paging description of the listings therefore does not
// fit it, and the search command sets none.
constexpr FieldDesc kVectorStoreSearchResultsFields[] = {
    {"object"sv, kText, R"(const:"vector_store.search_results.page" json:"object")"sv},
    {"SearchQuery"sv, kText, R"(json:"search_query")"sv},
    {"Data"sv, ListOf(VectorSearchResult), R"(json:"data")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
    {"NextPage"sv, Ptr(kText), R"(json:"next_page")"sv},
};
// The answer of the search operation, with the query it was run for and the hits in the order
// received.
VORN_RECORD(VectorStoreSearchResults);

// ---- Files of a store -------------------------------------------------------------------------

VORN_OPEN_ENUM(VectorStoreFileStatus, "in_progress"sv, "completed"sv, "failed"sv, "cancelled"sv);
// Open, so an error code that is not listed does not make the file record unreadable.
VORN_OPEN_ENUM(Code, "server_error"sv, "unsupported_file"sv, "invalid_file"sv);

// Code and message are both plain members: when an error is present, both are written.
constexpr FieldDesc kVectorStoreFileErrorFields[] = {
    {"Code"sv, Code, R"(json:"code")"sv},
    {"Message"sv, kText, R"(json:"message")"sv},
};
// Reached through the pointer LastError of the file record; the null there means that no error was
// recorded.
VORN_RECORD_WITHOUT_JSON(VectorStoreFileError);

// A file that has not failed is written with "last_error": null.
constexpr FieldDesc kVectorStoreFileFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"vector_store.file" json:"object")"sv},
    {"UsageBytes"sv, kInt64, R"(json:"usage_bytes")"sv},
    {"CreatedAt"sv, kInt64, R"(json:"created_at")"sv},
    {"VectorStoreID"sv, kText, R"(json:"vector_store_id")"sv},
    {"Filename"sv, Ptr(kText), R"(json:"filename,omitzero")"sv},
    {"Status"sv, VectorStoreFileStatus, R"(json:"status")"sv},
    {"LastError"sv, Ptr(VectorStoreFileError), R"(json:"last_error")"sv},
    {"ChunkingStrategy"sv, Ptr(ChunkingStrategy), R"(json:"chunking_strategy,omitzero")"sv},
    {"Attributes"sv, MapOf(VectorStoreFileAttributes), R"(json:"attributes,omitzero")"sv},
};
// The answer of create, get and update for a file, and the element of both file listings. Waiting
// commands read ID, VectorStoreID, Status and LastError from it by name. A missing file name,
// strategy or attribute map leaves its key out, while a missing error is written as null.
VORN_RECORD(VectorStoreFile);
// Same layout as the store listing, down to the "list" constant, so the constant alone does not
// tell the two apart; the element type does.
constexpr FieldDesc kVectorStoreFileListFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv}, {"Data"sv, ListOf(VectorStoreFile), R"(json:"data")"sv},
    {"FirstID"sv, kText, R"(json:"first_id")"sv},           {"LastID"sv, kText, R"(json:"last_id")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
};
// Answers both the listing of a store's files and that of a batch's files.
VORN_RECORD(VectorStoreFileList);

// Built from the field table of a search hit's content under its own type name, so a change to
// that table changes the parsed file content too.
constinit const TypeDesc FileContentItem = utils::Record(kPkg, "FileContentItem"sv, kVectorSearchResultContentFields);
// The text comes as a list of pieces, so the whole of it is the pieces taken together in their
// order. The record has no "object" constant and names the file by "file_id".
constexpr FieldDesc kVectorStoreFileContentFields[] = {
    {"FileID"sv, kText, R"(json:"file_id")"sv},
    {"Filename"sv, kText, R"(json:"filename")"sv},
    {"Attributes"sv, MapOf(VectorStoreFileContentAttributes), R"(json:"attributes,omitzero")"sv},
    {"Content"sv, ListOf(FileContentItem), R"(json:"content")"sv},
};
// Answers the content operation of a file.
VORN_RECORD(VectorStoreFileContent);
// Like the deletion status of a store but with its own "object" constant, so one cannot be read as
// the other.
constexpr FieldDesc kVectorStoreFileDeletionStatusFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"vector_store.file.deleted" json:"object")"sv},
    {"Deleted"sv, kBool, R"(json:"deleted")"sv},
};
// Reports the removal of the file from the store; the id is that of the file, not of the store.
VORN_RECORD(VectorStoreFileDeletionStatus);

// The file id is always sent, empty or not; the attributes and the strategy only when given.
constexpr FieldDesc kCreateVectorStoreFileRequestFields[] = {
    {"FileID"sv, kText, R"(json:"file_id")"sv},
    {"Attributes"sv, MapOf(CreateVectorStoreFileRequestAttributes), R"(json:"attributes,omitzero")"sv},
    {"ChunkingStrategy"sv, Ptr(CreateVectorStoreFileRequestChunkingStrategy), R"(json:"chunking_strategy,omitzero")"sv},
};
// The body alone. The store id is not in it but in the wrapper of the same name in the operations
// namespace.
VORN_RECORD(CreateVectorStoreFileRequest);
// An update replaces the attributes: the key is sent even without a map, as null.
constexpr FieldDesc kUpdateVectorStoreFileAttributesRequestFields[] = {
    {"Attributes"sv, MapOf(UpdateVectorStoreFileAttributesRequestAttributes), R"(json:"attributes")"sv},
};
// With no map set, the body is {"attributes":null} and not {}, so the request still says something
// about the attributes.
VORN_RECORD_WITHOUT_JSON(UpdateVectorStoreFileAttributesRequest);

// ---- File batches -----------------------------------------------------------------------------

VORN_OPEN_ENUM(VectorStoreFileBatchStatus, "in_progress"sv, "completed"sv, "cancelled"sv, "failed"sv);

// A file of a batch with its own attributes and strategy, which override the batch-wide ones.
constexpr FieldDesc kFileWithMetadataFields[] = {
    {"FileID"sv, kText, R"(json:"file_id")"sv},
    {"Attributes"sv, MapOf(FileWithMetadataAttributes), R"(json:"attributes,omitzero")"sv},
    {"ChunkingStrategy"sv, Ptr(FileWithMetadataChunkingStrategy), R"(json:"chunking_strategy,omitzero")"sv},
};
// A file given by its id alone is written as {"file_id":"file-abc123"} and takes the attributes
// and strategy of the batch.
VORN_RECORD(FileWithMetadata);
// The bare ids and the files with metadata exclude each other, and each holds at most 500: the gateway decides,
// so both are sent as given.
constexpr FieldDesc kCreateVectorStoreFileBatchRequestFields[] = {
    {"FileIds"sv, ListOf(kText), R"(json:"file_ids,omitzero")"sv},
    {"Files"sv, ListOf(FileWithMetadata), R"(json:"files,omitzero")"sv},
    {"Attributes"sv, MapOf(CreateVectorStoreFileBatchRequestAttributes), R"(json:"attributes,omitzero")"sv},
    {"ChunkingStrategy"sv, Ptr(CreateVectorStoreFileBatchRequestChunkingStrategy),
     R"(json:"chunking_strategy,omitzero")"sv},
};
// All four members have omitzero, so an absent list is not sent as an empty one.
VORN_RECORD(CreateVectorStoreFileBatchRequest);
// VectorStoreID is what lets a waiting command poll right after a create: the answer holds both
// ids the get operation needs. The counts use the same record as a store's.
constexpr FieldDesc kVectorStoreFileBatchFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"vector_store.file_batch" json:"object")"sv},
    {"CreatedAt"sv, kInt64, R"(json:"created_at")"sv},
    {"VectorStoreID"sv, kText, R"(json:"vector_store_id")"sv},
    {"Status"sv, VectorStoreFileBatchStatus, R"(json:"status")"sv},
    {"FileCounts"sv, FileCounts, R"(json:"file_counts")"sv},
};
// The answer of create, get and cancel for a batch, so the three can be read and waited on alike.
VORN_RECORD(VectorStoreFileBatch);

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

// One list of words behind three enumerations, since each listing has its own type name for the
// order.
constexpr std::string_view kSortOrders[] = {"asc"sv, "desc"sv};
// Closed, so a word other than these two is not accepted, unlike the open enumerations of the
// answers.
VORN_CLOSED_ENUM_OF(ListVectorStoresOrder, kSortOrders);
VORN_CLOSED_ENUM_OF(ListVectorStoreFilesOrder, kSortOrders);
VORN_CLOSED_ENUM_OF(ListVectorStoreFilesInBatchOrder, kSortOrders);
// A listing asks only for the statuses a file is known to have, unlike the file record, which keeps any.
constexpr std::string_view kFileStatuses[] = {"in_progress"sv, "completed"sv, "failed"sv, "cancelled"sv};
// The command group repeats these four words in the description of its filter flag.
VORN_CLOSED_ENUM_OF(ListVectorStoreFilesFilter, kFileStatuses);
// The same words for the files of a batch, under that request's own type name.
VORN_CLOSED_ENUM_OF(ListVectorStoreFilesInBatchFilter, kFileStatuses);

// The parameters several requests share. An unset limit and order still reach the query string, with their
// defaults.
constexpr FieldDesc kVectorStoreIDParam = {"VectorStoreID"sv, kText,
                                           R"(pathParam:"style=simple,explode=false,name=vector_store_id")"sv};
// The name in the tag has to equal the placeholder {file_id} in the path template, since that is
// the spot the value fills.
constexpr FieldDesc kFileIDParam = {"FileID"sv, kText, R"(pathParam:"style=simple,explode=false,name=file_id")"sv};
// Fills {batch_id}, for get, cancel and the listing of a batch.
constexpr FieldDesc kBatchIDParam = {"BatchID"sv, kText, R"(pathParam:"style=simple,explode=false,name=batch_id")"sv};
// The pointer marks an unset limit, for which the tag supplies 20. That lies within the 1 to 100
// the limit flag allows.
constexpr FieldDesc kLimitParam = {"Limit"sv, Ptr(kInt64),
                                   R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv};
// Has no default, so an unset cursor adds nothing to the query and the listing starts at its
// beginning.
constexpr FieldDesc kAfterParam = {"After"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=after")"sv};
// The cursor for the other direction, likewise absent from the query when unset.
constexpr FieldDesc kBeforeParam = {"Before"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=before")"sv};
// Just the tag is shared and not the whole field, because the order field has a different
// enumeration type in each listing. The three listings of stores, files and batch files all use
// it.
constexpr std::string_view kVectorStoresOrderTag = R"(default:"desc" queryParam:"style=form,explode=true,name=order")"sv;
// Shared by the two file listings for the same reason. Without a default, an unset filter means
// files of every status.
constexpr std::string_view kFilterTag = R"(queryParam:"style=form,explode=true,name=filter")"sv;
// Marks the field that becomes the JSON body. Requests with this tag go with operations whose Body
// is kJSONBodyField.
constexpr std::string_view kJSONBodyTag = R"(request:"mediaType=application/json")"sv;

// With nothing set, the query still carries limit=20 and order=desc, and no cursor.
constexpr FieldDesc kListVectorStoresRequestFields[] = {
    kLimitParam,
    {"Order"sv, Ptr(ListVectorStoresOrder), kVectorStoresOrderTag},
    kAfterParam,
    kBeforeParam,
};
// Get and delete have one table between them, as both need the store id and nothing else.
constexpr FieldDesc kVectorStoreIDRequestFields[] = {kVectorStoreIDParam};
// The components namespace has a table of the same name for the body; this one is the wrapper with
// the path parameter. The qualified components:: name matters, because the plain name would mean
// the wrapper's own descriptor.
constexpr FieldDesc kModifyVectorStoreRequestFields[] = {
    kVectorStoreIDParam,
    {"Body"sv, components::ModifyVectorStoreRequest, kJSONBodyTag},
};
// Same arrangement: the store id goes into the URL, the search itself into the body.
constexpr FieldDesc kSearchVectorStoreRequestFields[] = {
    kVectorStoreIDParam,
    {"Body"sv, components::SearchVectorStoreRequest, kJSONBodyTag},
};

// Named like its field table, so the macro suffices.
VORN_RECORD(ListVectorStoresRequest);
// Built by hand because the field table is shared and so does not carry this type's name. The
// separate descriptor gives each operation its own request type.
constinit const TypeDesc GetVectorStoreRequest =
    utils::Record(kPkg, "GetVectorStoreRequest"sv, kVectorStoreIDRequestFields, 0);
VORN_RECORD_WITHOUT_JSON(ModifyVectorStoreRequest);
// The twin of the get request, over the same table.
constinit const TypeDesc DeleteVectorStoreRequest =
    utils::Record(kPkg, "DeleteVectorStoreRequest"sv, kVectorStoreIDRequestFields, 0);
VORN_RECORD_WITHOUT_JSON(SearchVectorStoreRequest);

// The listings of a store's files and of a batch's files take the same query, under their own enumerations.
constexpr FieldDesc kListVectorStoreFilesRequestFields[] = {
    kVectorStoreIDParam, kLimitParam,  {"Order"sv, Ptr(ListVectorStoreFilesOrder), kVectorStoresOrderTag},
    kAfterParam,         kBeforeParam, {"Filter"sv, Ptr(ListVectorStoreFilesFilter), kFilterTag},
};
// The fields of the store's file listing plus the batch id in the path. A query parameter added to
// one listing has to be added to the other by hand.
constexpr FieldDesc kListVectorStoreFilesInBatchRequestFields[] = {
    kVectorStoreIDParam,
    kBatchIDParam,
    kLimitParam,
    {"Order"sv, Ptr(ListVectorStoreFilesInBatchOrder), kVectorStoresOrderTag},
    kAfterParam,
    kBeforeParam,
    {"Filter"sv, Ptr(ListVectorStoreFilesInBatchFilter), kFilterTag},
};
// Shared by get, delete and content of a file.
constexpr FieldDesc kVectorStoresFileIDRequestFields[] = {kVectorStoreIDParam, kFileIDParam};
// Shared by get and cancel of a batch, which is why a cancel has no body field.
constexpr FieldDesc kVectorStoresBatchIDRequestFields[] = {kVectorStoreIDParam, kBatchIDParam};
// No file id among the path parameters: it is a member of the body.
constexpr FieldDesc kCreateVectorStoreFileRequestFields[] = {
    kVectorStoreIDParam,
    {"Body"sv, components::CreateVectorStoreFileRequest, kJSONBodyTag},
};
// Here the file id is a path parameter, and the body holds the attributes alone.
constexpr FieldDesc kUpdateVectorStoreFileAttributesRequestFields[] = {
    kVectorStoreIDParam,
    kFileIDParam,
    {"Body"sv, components::UpdateVectorStoreFileAttributesRequest, kJSONBodyTag},
};
// The ids of the files are in the body, so one store id in the path covers the whole batch.
constexpr FieldDesc kCreateVectorStoreFileBatchRequestFields[] = {
    kVectorStoreIDParam,
    {"Body"sv, components::CreateVectorStoreFileBatchRequest, kJSONBodyTag},
};

VORN_RECORD_WITHOUT_JSON(CreateVectorStoreFileRequest);
VORN_RECORD(ListVectorStoreFilesRequest);
// The three requests over the shared file table are built by hand, like those of a store above.
constinit const TypeDesc GetVectorStoreFileRequest =
    utils::Record(kPkg, "GetVectorStoreFileRequest"sv, kVectorStoresFileIDRequestFields, 0);
VORN_RECORD_WITHOUT_JSON(UpdateVectorStoreFileAttributesRequest);
constinit const TypeDesc DeleteVectorStoreFileRequest =
    utils::Record(kPkg, "DeleteVectorStoreFileRequest"sv, kVectorStoresFileIDRequestFields, 0);
constinit const TypeDesc GetVectorStoreFileContentRequest =
    utils::Record(kPkg, "GetVectorStoreFileContentRequest"sv, kVectorStoresFileIDRequestFields, 0);
VORN_RECORD_WITHOUT_JSON(CreateVectorStoreFileBatchRequest);
// Both batch requests are built over the shared batch table; they differ in name alone.
constinit const TypeDesc GetVectorStoreFileBatchRequest =
    utils::Record(kPkg, "GetVectorStoreFileBatchRequest"sv, kVectorStoresBatchIDRequestFields, 0);
constinit const TypeDesc CancelVectorStoreFileBatchRequest =
    utils::Record(kPkg, "CancelVectorStoreFileBatchRequest"sv, kVectorStoresBatchIDRequestFields, 0);
VORN_RECORD(ListVectorStoreFilesInBatchRequest);

// The quoted name is the member that holds the decoded body, and the operation below repeats it in
// its Success. The two have to agree, or the answer has no member to go to.
VORN_BODY_RESPONSE(CreateVectorStoreResponse, "VectorStore", components::VectorStore);
VORN_BODY_RESPONSE(ListVectorStoresResponse, "VectorStoreList", components::VectorStoreList);
VORN_BODY_RESPONSE(GetVectorStoreResponse, "VectorStore", components::VectorStore);
// A modification answers with the whole store as it is afterwards, not just with the changed
// members.
VORN_BODY_RESPONSE(ModifyVectorStoreResponse, "VectorStore", components::VectorStore);
VORN_BODY_RESPONSE(DeleteVectorStoreResponse, "VectorStoreDeletionStatus", components::VectorStoreDeletionStatus);
VORN_BODY_RESPONSE(SearchVectorStoreResponse, "VectorStoreSearchResults", components::VectorStoreSearchResults);
VORN_BODY_RESPONSE(CreateVectorStoreFileResponse, "VectorStoreFile", components::VectorStoreFile);
VORN_BODY_RESPONSE(ListVectorStoreFilesResponse, "VectorStoreFileList", components::VectorStoreFileList);
VORN_BODY_RESPONSE(GetVectorStoreFileResponse, "VectorStoreFile", components::VectorStoreFile);
// Like a modified store, an updated file is returned in full.
VORN_BODY_RESPONSE(UpdateVectorStoreFileAttributesResponse, "VectorStoreFile", components::VectorStoreFile);
VORN_BODY_RESPONSE(DeleteVectorStoreFileResponse, "VectorStoreFileDeletionStatus",
                   components::VectorStoreFileDeletionStatus);
VORN_BODY_RESPONSE(GetVectorStoreFileContentResponse, "VectorStoreFileContent", components::VectorStoreFileContent);
VORN_BODY_RESPONSE(CreateVectorStoreFileBatchResponse, "VectorStoreFileBatch", components::VectorStoreFileBatch);
VORN_BODY_RESPONSE(GetVectorStoreFileBatchResponse, "VectorStoreFileBatch", components::VectorStoreFileBatch);
// A cancel returns the batch record, whose status need not be "cancelled" yet; the command group
// can wait for that state.
VORN_BODY_RESPONSE(CancelVectorStoreFileBatchResponse, "VectorStoreFileBatch", components::VectorStoreFileBatch);
// The same list record as for a store's files, so both listings are read and paged in one way.
VORN_BODY_RESPONSE(ListVectorStoreFilesInBatchResponse, "VectorStoreFileList", components::VectorStoreFileList);

// POST here creates a store and GET lists them.
constexpr std::string_view kVectorStoresCollectionPath = "/api/v1/llm/vector_stores"sv;
// GET, POST and DELETE on this one path read, modify and delete a store, so the method is all that
// separates them.
constexpr std::string_view kVectorStoresStorePath = "/api/v1/llm/vector_stores/{vector_store_id}"sv;

// No operation declares a typed error: every 4XX and 5XX answer is the default API error.
constinit const OperationDesc kCreateVectorStore{.OperationID = "createVectorStore"sv,
                                                 .HTTPMethod = "POST"sv,
                                                 .PathTemplate = kVectorStoresCollectionPath,
                                                 .RequestType = &components::CreateVectorStoreRequest,
                                                 .Body = &utils::kJSONWholeRequest,
                                                 .ResponseType = &CreateVectorStoreResponse,
                                                 .Success = utils::JSONAnswer<"VectorStore">};
// No Body, because all its fields go into the query string.
constinit const OperationDesc kListVectorStores{.OperationID = "listVectorStores"sv,
                                                .HTTPMethod = "GET"sv,
                                                .PathTemplate = kVectorStoresCollectionPath,
                                                .RequestType = &ListVectorStoresRequest,
                                                .ResponseType = &ListVectorStoresResponse,
                                                .Success = utils::JSONAnswer<"VectorStoreList">};
// Also polled while waiting for a store, through the wait description of the command group.
constinit const OperationDesc kGetVectorStore{.OperationID = "getVectorStore"sv,
                                              .HTTPMethod = "GET"sv,
                                              .PathTemplate = kVectorStoresStorePath,
                                              .RequestType = &GetVectorStoreRequest,
                                              .ResponseType = &GetVectorStoreResponse,
                                              .Success = utils::JSONAnswer<"VectorStore">};
// A modification is a POST to the store itself.
constinit const OperationDesc kModifyVectorStore{.OperationID = "modifyVectorStore"sv,
                                                 .HTTPMethod = "POST"sv,
                                                 .PathTemplate = kVectorStoresStorePath,
                                                 .RequestType = &ModifyVectorStoreRequest,
                                                 .Body = &utils::kJSONBodyField,
                                                 .ResponseType = &ModifyVectorStoreResponse,
                                                 .Success = utils::JSONAnswer<"VectorStore">};
// The same path and field table as get, with another method and another answer.
constinit const OperationDesc kDeleteVectorStore{.OperationID = "deleteVectorStore"sv,
                                                 .HTTPMethod = "DELETE"sv,
                                                 .PathTemplate = kVectorStoresStorePath,
                                                 .RequestType = &DeleteVectorStoreRequest,
                                                 .ResponseType = &DeleteVectorStoreResponse,
                                                 .Success = utils::JSONAnswer<"VectorStoreDeletionStatus">};
// A POST because the query and its filter travel as a JSON body. It is a read all the same, and
// the command group marks it so.
constinit const OperationDesc kSearchVectorStore{.OperationID = "searchVectorStore"sv,
                                                 .HTTPMethod = "POST"sv,
                                                 .PathTemplate = "/api/v1/llm/vector_stores/{vector_store_id}/search"sv,
                                                 .RequestType = &SearchVectorStoreRequest,
                                                 .Body = &utils::kJSONBodyField,
                                                 .ResponseType = &SearchVectorStoreResponse,
                                                 .Success = utils::JSONAnswer<"VectorStoreSearchResults">};

// POST adds a file and GET lists the files of the store.
constexpr std::string_view kFilesPath = "/api/v1/llm/vector_stores/{vector_store_id}/files"sv;
// The file's own path, for reading, updating and removing it. Both placeholders are filled from
// path parameters of the request.
constexpr std::string_view kVectorStoresFilePath = "/api/v1/llm/vector_stores/{vector_store_id}/files/{file_id}"sv;
// Used by the get operation of a batch; cancel and the file listing write out longer paths under
// it.
constexpr std::string_view kBatchPath = "/api/v1/llm/vector_stores/{vector_store_id}/file_batches/{batch_id}"sv;

// kJSONBodyField sends the Body member alone, so the store id of the request does not appear in
// the JSON. The create operation of a store sends its whole request instead.
constinit const OperationDesc kCreateVectorStoreFile{.OperationID = "createVectorStoreFile"sv,
                                                     .HTTPMethod = "POST"sv,
                                                     .PathTemplate = kFilesPath,
                                                     .RequestType = &CreateVectorStoreFileRequest,
                                                     .Body = &utils::kJSONBodyField,
                                                     .ResponseType = &CreateVectorStoreFileResponse,
                                                     .Success = utils::JSONAnswer<"VectorStoreFile">};
// The store id goes into the path, the other five fields into the query.
constinit const OperationDesc kListVectorStoreFiles{.OperationID = "listVectorStoreFiles"sv,
                                                    .HTTPMethod = "GET"sv,
                                                    .PathTemplate = kFilesPath,
                                                    .RequestType = &ListVectorStoreFilesRequest,
                                                    .ResponseType = &ListVectorStoreFilesResponse,
                                                    .Success = utils::JSONAnswer<"VectorStoreFileList">};
// Polled while waiting for a file, both after create-file and for get-file.
constinit const OperationDesc kGetVectorStoreFile{.OperationID = "getVectorStoreFile"sv,
                                                  .HTTPMethod = "GET"sv,
                                                  .PathTemplate = kVectorStoresFilePath,
                                                  .RequestType = &GetVectorStoreFileRequest,
                                                  .ResponseType = &GetVectorStoreFileResponse,
                                                  .Success = utils::JSONAnswer<"VectorStoreFile">};
// Attributes are changed by a POST to the file itself.
constinit const OperationDesc kUpdateVectorStoreFileAttributes{.OperationID = "updateVectorStoreFileAttributes"sv,
                                                               .HTTPMethod = "POST"sv,
                                                               .PathTemplate = kVectorStoresFilePath,
                                                               .RequestType = &UpdateVectorStoreFileAttributesRequest,
                                                               .Body = &utils::kJSONBodyField,
                                                               .ResponseType = &UpdateVectorStoreFileAttributesResponse,
                                                               .Success = utils::JSONAnswer<"VectorStoreFile">};
// Answers with a deletion status and not with the file record, so its answer type differs from the
// two operations above on the same path.
constinit const OperationDesc kDeleteVectorStoreFile{.OperationID = "deleteVectorStoreFile"sv,
                                                     .HTTPMethod = "DELETE"sv,
                                                     .PathTemplate = kVectorStoresFilePath,
                                                     .RequestType = &DeleteVectorStoreFileRequest,
                                                     .ResponseType = &DeleteVectorStoreFileResponse,
                                                     .Success = utils::JSONAnswer<"VectorStoreFileDeletionStatus">};
// The parsed content is a JSON record like any other answer, never a download.
constinit const OperationDesc kGetVectorStoreFileContent{
    .OperationID = "getVectorStoreFileContent"sv,
    .HTTPMethod = "GET"sv,
    .PathTemplate = "/api/v1/llm/vector_stores/{vector_store_id}/files/{file_id}/content"sv,
    .RequestType = &GetVectorStoreFileContentRequest,
    .ResponseType = &GetVectorStoreFileContentResponse,
    .Success = utils::JSONAnswer<"VectorStoreFileContent">};
// The answer describes the batch as a whole; its files are read one page at a time through the
// listing of the batch.
constinit const OperationDesc kCreateVectorStoreFileBatch{
    .OperationID = "createVectorStoreFileBatch"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/llm/vector_stores/{vector_store_id}/file_batches"sv,
    .RequestType = &CreateVectorStoreFileBatchRequest,
    .Body = &utils::kJSONBodyField,
    .ResponseType = &CreateVectorStoreFileBatchResponse,
    .Success = utils::JSONAnswer<"VectorStoreFileBatch">};
// Polled while waiting for a batch, whether the wait began with create, get or cancel.
constinit const OperationDesc kGetVectorStoreFileBatch{.OperationID = "getVectorStoreFileBatch"sv,
                                                       .HTTPMethod = "GET"sv,
                                                       .PathTemplate = kBatchPath,
                                                       .RequestType = &GetVectorStoreFileBatchRequest,
                                                       .ResponseType = &GetVectorStoreFileBatchResponse,
                                                       .Success = utils::JSONAnswer<"VectorStoreFileBatch">};
// A cancellation is a POST without a body.
constinit const OperationDesc kCancelVectorStoreFileBatch{
    .OperationID = "cancelVectorStoreFileBatch"sv,
    .HTTPMethod = "POST"sv,
    .PathTemplate = "/api/v1/llm/vector_stores/{vector_store_id}/file_batches/{batch_id}/cancel"sv,
    .RequestType = &CancelVectorStoreFileBatchRequest,
    .ResponseType = &CancelVectorStoreFileBatchResponse,
    .Success = utils::JSONAnswer<"VectorStoreFileBatch">};
// The one request here that combines two path parameters with query parameters. It returns file
// records, so each file's own status and error can be read, which the counts of the batch do not
// show.
constinit const OperationDesc kListVectorStoreFilesInBatch{
    .OperationID = "listVectorStoreFilesInBatch"sv,
    .HTTPMethod = "GET"sv,
    .PathTemplate = "/api/v1/llm/vector_stores/{vector_store_id}/file_batches/{batch_id}/files"sv,
    .RequestType = &ListVectorStoreFilesInBatchRequest,
    .ResponseType = &ListVectorStoreFilesInBatchResponse,
    .Success = utils::JSONAnswer<"VectorStoreFileList">};
}  // namespace vorn::sdk::operations

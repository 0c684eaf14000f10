// Path, query and header writers: placeholder filling with segment escaping and refusal, query
// styles and order, header texts, and the refusal of header values that would split a header.
#include "sdk/utils/params.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "support/typeexpr.h"

namespace vorn::sdk::utils {
namespace {

using namespace std::literals;

// Package of the tables below, also given to ResolveTypeExpr so that "*ListRequest" finds its
// record. The tags in those tables steer the writers: a test builds a record value, sets some
// fields, passes value and table to a writer, and compares the complete URL or header list. The
// fixture class registers the tables before the first test, which the expressions rely on.
constexpr std::string_view kParamsPkg = "paramstest"sv;

// The name in the tag is what the placeholder has to match, so FilePath fills {path} and not
// {FilePath}. Labels and Pairs are the same map type with explode on and off, which changes how a
// key is joined to its value. Body has a request tag and no pathParam.
constexpr FieldDesc kAgentPathFields[] = {
    {"AgentID"sv, kText, R"(pathParam:"style=simple,explode=false,name=agent_id")"sv},
    {"Version"sv, kInt64, R"(pathParam:"style=simple,explode=false,name=version")"sv},
    {"FilePath"sv, kText, R"(pathParam:"style=simple,explode=false,name=path")"sv},
    {"Tags"sv, ListOf(kText), R"(pathParam:"style=simple,explode=false,name=tags")"sv},
    {"Labels"sv, MapOf(kText), R"(pathParam:"style=simple,explode=true,name=labels")"sv},
    {"Pairs"sv, MapOf(kText), R"(pathParam:"style=simple,explode=false,name=pairs")"sv},
    {"Body"sv, kText, R"(request:"mediaType=application/json")"sv},
};
constinit const TypeDesc AgentPath = Record(kParamsPkg, "AgentPath"sv, kAgentPathFields);

constexpr UnionMemberDesc kMetadataMembers[] = {
    {"Str"sv, "str"sv, kText},
    {"MapOfStr"sv, "mapOfStr"sv, MapOf(kText)},
};
// The member decides the parameter names: text is written as metadata=x, whereas a map is written
// under its own keys and the name metadata does not appear.
constinit const TypeDesc Metadata = Union(kParamsPkg, "Metadata"sv, kMetadataMembers, ""sv, false);
constexpr UnionMemberDesc kGroupByMembers[] = {
    {"Single"sv, "single"sv, kText},
    {"List"sv, "list"sv, ListOf(kText)},
};
constinit const TypeDesc GroupBy = Union(kParamsPkg, "GroupBy"sv, kGroupByMembers, ""sv, false);

// Hidden has no tag, so it is left out when the record is spread over query pairs but still shows
// up in the JSON form. Skip is left unset by the tests and yields nothing in the query pairs, yet
// null in JSON. T puts a map inside the record, which gives the nested cases something to nest.
constexpr FieldDesc kFilterFields[] = {
    {"M"sv, kText, R"(queryParam:"name=m")"sv},
    {"T"sv, MapOf(kInt64), R"(queryParam:"name=t")"sv},
    {"Skip"sv, Ptr(kText), R"(queryParam:"name=skip")"sv},
    {"Hidden"sv, kText, ""sv},
};
constinit const TypeDesc Filter = Record(kParamsPkg, "Filter"sv, kFilterFields);

// The defaults of Limit and Order and the constant of Kind apply without being set, so an
// untouched record already gives kind=fixed&limit=20&order=desc. The fields are not declared in
// the order of their names, which makes the sorting of the result visible. XOnBehalfOf is a header
// and has no place in the query.
constexpr FieldDesc kListFields[] = {
    {"Limit"sv, Ptr(kInt64), R"(default:"20" queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(kText), R"(default:"desc" queryParam:"style=form,explode=true,name=order")"sv},
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
    {"Include"sv, ListOf(kText), R"(queryParam:"style=form,explode=true,name=include")"sv},
    {"Model"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=model")"sv},
    {"StartTime"sv, Ptr(kInt64), R"(queryParam:"style=form,explode=true,name=start_time")"sv},
    {"SessionToken"sv, NullableOf(kText), R"(queryParam:"style=form,explode=true,name=session_token")"sv},
    {"Metadata"sv, Ptr(Metadata), R"(queryParam:"style=form,explode=true,name=metadata")"sv},
    {"GroupBy"sv, Ptr(GroupBy), R"(queryParam:"style=form,explode=true,name=group_by")"sv},
    {"Q"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=q")"sv},
    {"Ids"sv, ListOf(kText), R"(queryParam:"style=form,explode=false,name=ids")"sv},
    {"Pipes"sv, ListOf(kText), R"(queryParam:"style=pipeDelimited,explode=false,name=pipes")"sv},
    {"Deep"sv, Ptr(Filter), R"(queryParam:"style=deepObject,explode=true,name=p")"sv},
    {"Flat"sv, Ptr(Filter), R"(queryParam:"style=form,explode=false,name=flat")"sv},
    {"Exploded"sv, Ptr(Filter), R"(queryParam:"style=form,explode=true,name=exploded")"sv},
    {"Kind"sv, Ptr(kText), R"(const:"fixed" queryParam:"style=form,explode=true,name=kind")"sv},
    {"JSONQ"sv, Ptr(Filter), R"(queryParam:"serialization=json,name=jq")"sv},
    {"Body"sv, Ptr(kText), R"(request:"mediaType=application/json" queryParam:"name=body")"sv},
};
constinit const TypeDesc ListRequest = Record(kParamsPkg, "ListRequest"sv, kListFields);

// The query writer refuses this style with an error, so the field has a record of its own and does
// not disturb the cases of ListRequest.
constexpr FieldDesc kSpaceFields[] = {
    {"Words"sv, ListOf(kText), R"(queryParam:"style=spaceDelimited,explode=false,name=words")"sv},
};
constinit const TypeDesc SpaceRequest = Record(kParamsPkg, "SpaceRequest"sv, kSpaceFields);

// C is left unset by the tests and still comes out as "k" from its constant.
constexpr FieldDesc kHeaderRecordFields[] = {
    {"A"sv, kText, R"(header:"name=a")"sv},
    {"B"sv, Ptr(kInt64), R"(header:"name=b")"sv},
    {"C"sv, kText, R"(const:"k" header:"name=c")"sv},
};
constinit const TypeDesc HeaderRecord = Record(kParamsPkg, "HeaderRecord"sv, kHeaderRecordFields);

// Names are written in mixed forms on purpose of the check: "x-list" has to come out as X-List.
// Rec and RecExploded take the same record, so the two layouts can be compared. Fixed and Nul both
// have defaults, but Nul can also be null, which is a third state.
constexpr FieldDesc kHeadersFields[] = {
    {"XOnBehalfOf"sv, Ptr(kText), R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")"sv},
    {"IdempotencyKey"sv, kText, R"(header:"style=simple,explode=false,name=Idempotency-Key")"sv},
    {"List"sv, ListOf(kText), R"(header:"name=x-list")"sv},
    {"Rec"sv, Ptr(HeaderRecord), R"(header:"name=X-Rec")"sv},
    {"RecExploded"sv, Ptr(HeaderRecord), R"(header:"explode=true,name=X-Rec-E")"sv},
    {"Map"sv, MapOf(kText), R"(header:"explode=true,name=X-Map")"sv},
    {"Fixed"sv, Ptr(kText), R"(default:"d1" header:"name=X-Default")"sv},
    {"Nul"sv, NullableOf(kText), R"(default:"d2" header:"name=X-Nul")"sv},
};
constinit const TypeDesc HeadersRequest = Record(kParamsPkg, "HeadersRequest"sv, kHeadersFields);

// The two names differ in case alone and become the same header, X-Dup.
constexpr FieldDesc kDupHeaderFields[] = {
    {"A"sv, kText, R"(header:"name=x-dup")"sv},
    {"B"sv, kInt64, R"(header:"name=X-DUP")"sv},
};
constinit const TypeDesc DupHeaders = Record(kParamsPkg, "DupHeaders"sv, kDupHeaderFields);

// Limit has a counterpart in ListRequest and Extra has none, which covers both filling a field of
// the request and adding a new parameter.
constexpr FieldDesc kGlobalsFields[] = {
    {"Limit"sv, Ptr(kInt64), R"(queryParam:"style=form,explode=true,name=limit")"sv},
    {"Extra"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=extra")"sv},
};
constinit const TypeDesc Globals = Record(kParamsPkg, "Globals"sv, kGlobalsFields);

constexpr const TypeDesc* kExtraTypes[] = {&DupHeaders, &Globals};

constexpr const TypeDesc* kParamsTypes[] = {&AgentPath,   &Metadata,     &GroupBy,      &Filter,
                                            &ListRequest, &SpaceRequest, &HeaderRecord, &HeadersRequest};

// An empty argument list gives a list that is present but has no elements, which the writers treat
// differently from an absent Value when empty parameters are allowed.
Value ParamTexts(std::initializer_list<std::string_view> items) {
  List l;
  for (auto s : items) l.push_back(Value::Text(std::string(s)));
  return Value::MakeList(std::move(l));
}

// Builds a union with one member chosen by hand, without going through the decoder. The index must
// be valid for t.members, as it is not checked here. UnionOf(GroupBy, 1, ...) selects the second
// member and gives it the label "list".
Value UnionOf(const TypeDesc& t, int member, Value v) {
  Value u = Value::MakeUnion(t);
  u.asUnion().member = member;
  // Taken from the table rather than passed in, so index and label cannot disagree.
  u.asUnion().label = std::string(t.members[static_cast<size_t>(member)].Label);
  u.asUnion().value = std::make_shared<const Value>(std::move(v));
  return u;
}

// The same value gives three query forms: p[m]=v and p[t][x]=1 as a deep object,
// flat=m,v,t,map[x:1] when not exploded, and m=v with x=1 when exploded, all percent-encoded.
// Hidden is set to "h" so that a writer that ignored the missing tag would show it in the text.
Value FilterValue() {
  Value f = Value::MakeRecord(Filter);
  f.field("M") = Value::Text("v");
  f.field("T") = Value::MakeMap({{"x", Value::Int(1)}});
  f.field("Hidden") = Value::Text("h");
  return f;
}

class ParamsTest : public ::testing::Test {
 protected:
  // Runs once for the suite, before any test resolves a type by name; the two lists are registered
  // by separate calls.
  static void SetUpTestSuite() {
    RegisterTypesForTest(kParamsTypes);
    RegisterTypesForTest(kExtraTypes);
  }
  const http::Context ctx_ = http::Context::Background();
};

// Fills the placeholders of a path template from a record and compares the complete URL. The
// choice between success and failure hangs on wantError: when it is empty the URL in want is
// expected, otherwise that exact error text.
TEST_F(ParamsTest, GenerateURL) {
  struct Case {
    std::string_view name;
    std::string_view server;
    std::string_view path;
    std::function<void(Value&)> set;
    std::string want;  // empty: an error is expected
    std::string wantError;
  };
  // A plain value must stay within one segment, so its slash becomes %2F and "../x/y" cannot climb
  // in the path; "." and ".." as a whole value are refused, since escaping would leave them
  // unchanged. In "50% off" the percent sign becomes %25 and the space %20. The server's trailing
  // slash is dropped before joining, and its query moves behind the finished path.
  const Case kCases[] = {
      {"trailing slash of the server", "https://h/", "/api/v1/agents/{agent_id}",
       [](Value& v) { v.field("AgentID") = Value::Text("a1"); }, "https://h/api/v1/agents/a1", ""},
      {"integer", "https://h", "/agents/{agent_id}/versions/{version}",
       [](Value& v) {
         v.field("AgentID") = Value::Text("a1");
         // An integer needs no escaping; 7 is written as its decimal digits.
         v.field("Version") = Value::Int(7);
       },
       "https://h/agents/a1/versions/7", ""},
      {"slash, query and fragment marks are escaped", "https://h", "/agents/{agent_id}",
       [](Value& v) { v.field("AgentID") = Value::Text("../x/y?z=1#f"); }, "https://h/agents/..%2Fx%2Fy%3Fz=1%23f", ""},
      {"percent and space", "https://h", "/agents/{agent_id}",
       [](Value& v) { v.field("AgentID") = Value::Text("50% off"); }, "https://h/agents/50%25%20off", ""},
      {"segment characters that stay", "https://h", "/agents/{agent_id}",
       [](Value& v) { v.field("AgentID") = Value::Text("a-_.~$&+:=@b;,"); }, "https://h/agents/a-_.~$&+:=@b%3B%2C", ""},
      {"server query is kept after the path", "https://h/base/?tenant=t1", "/agents/{agent_id}",
       [](Value& v) { v.field("AgentID") = Value::Text("a1"); }, "https://h/base/agents/a1?tenant=t1", ""},
      {"empty value", "https://h", "/agents/{agent_id}", [](Value&) {}, "",
       R"(invalid path parameter agent_id: "" is not allowed)"},
      {"dot", "https://h", "/agents/{agent_id}", [](Value& v) { v.field("AgentID") = Value::Text("."); }, "",
       R"(invalid path parameter agent_id: "." is not allowed)"},
      {"dot dot", "https://h", "/agents/{agent_id}", [](Value& v) { v.field("AgentID") = Value::Text(".."); }, "",
       R"(invalid path parameter agent_id: ".." is not allowed)"},
      {"a field the template lacks is not checked", "https://h", "/agents/{agent_id}",
       [](Value& v) { v.field("AgentID") = Value::Text("a"); }, "https://h/agents/a", ""},
      {"multi-segment path keeps its slashes", "https://h", "/files/{path}",
       [](Value& v) { v.field("FilePath") = Value::Text("dir/sub dir/a#b.txt"); },
       "https://h/files/dir/sub%20dir/a%23b.txt", ""},
      {"multi-segment path refuses dot dot", "https://h", "/files/{path}",
       [](Value& v) { v.field("FilePath") = Value::Text("dir/../../etc"); }, "",
       R"(invalid path parameter path: segment ".." of "dir/../../etc" is not allowed)"},
      {"multi-segment path refuses an empty segment", "https://h", "/files/{path}",
       [](Value& v) { v.field("FilePath") = Value::Text("/etc/passwd"); }, "",
       R"(invalid path parameter path: segment "" of "/etc/passwd" is not allowed)"},
      {"list", "https://h", "/t/{tags}",
       [](Value& v) {
         // The elements are joined first and escaped after: "a,b" becomes a%2Cb.
         v.field("Tags") = ParamTexts({"a", "b"});
       },
       "https://h/t/a%2Cb", ""},
      {"map exploded", "https://h", "/l/{labels}",
       [](Value& v) {
         // Exploded, a key and its value are joined by an equals sign, one of the characters that
         // stay as they are in a segment.
         v.field("Labels") = Value::MakeMap({{"k", Value::Text("v")}});
       },
       "https://h/l/k=v", ""},
      {"map not exploded", "https://h", "/l/{pairs}",
       [](Value& v) {
         // Not exploded, key and value are joined by a comma, which is then escaped to %2C.
         v.field("Pairs") = Value::MakeMap({{"k", Value::Text("v")}});
       },
       "https://h/l/k%2Cv", ""},
      {"placeholder without a field", "https://h", "/agents/{agent_id}/{other}",
       [](Value& v) { v.field("AgentID") = Value::Text("a"); }, "https://h/agents/a/", ""},
      {"the query parameter's query joins the server's", "https://h/?t=1", "/files/{path}",
       [](Value& v) { v.field("FilePath") = Value::Text("dir/a b?x=b c&d=%2F/?#e\xc3\xa9%"); },
       "https://h/files/dir/a%20b?t=1&x=b%20c&d=%2F/?%23e%C3%A9%25", ""},
      {"the query parameter's path is still checked", "https://h", "/files/{path}",
       [](Value& v) { v.field("FilePath") = Value::Text("../x?y=1"); }, "",
       R"(invalid path parameter path: segment ".." of "../x" is not allowed)"},
  };
  // Lists the parameters that may span several segments. For those the slashes are kept and the
  // segments are checked one by one, so "dir/../../etc" fails on ".." and a leading slash fails on
  // the empty segment before it.
  const std::string_view multi[] = {"path"sv};
  for (const auto& c : kCases) {
    // Starts from a new record, so the "empty value" case, which sets nothing, really has an empty
    // agent_id.
    Value v = Value::MakeRecord(AgentPath);
    c.set(v);
    // The last argument names the parameter whose value may carry a query of its own. "dir/a b?x=b
    // c" is cut at the first question mark: the left part fills the path, and the right part is
    // added after the query of the server, as in ?t=1&x=b%20c.
    auto got = GenerateURL(ctx_, c.server, c.path, v, AgentPath, nullptr, multi, "path");
    if (c.wantError.empty()) {
      ASSERT_TRUE(got.has_value()) << c.name << ": " << got.error().Text();
      EXPECT_EQ(*got, c.want) << c.name;
    } else {
      // Prints the URL that came out, because there is no error to show when a refusal was
      // expected and did not happen.
      ASSERT_FALSE(got.has_value()) << c.name << ": " << *got;
      EXPECT_EQ(got.error().Text(), c.wantError) << c.name;
      // The type of the error is checked besides its text, since a caller can look for
      // PathParamError without comparing messages.
      EXPECT_NE(FindAs<PathParamError>(got.error()), nullptr) << c.name;
    }
  }
}

// Writes ListRequest into a URL under many settings. The expected texts contain the default and
// constant parameters too, so changing a default in kListFields changes nearly all of them.
TEST_F(ParamsTest, PopulateQueryParams) {
  struct Case {
    std::string_view name;
    std::string url;
    std::function<void(Value&)> set;
    std::string want;
  };
  // The parameters are sorted by name, not by declaration: Kind is declared after Limit and Order,
  // yet kind=fixed comes first. An empty list adds nothing, and a null SessionToken adds nothing
  // either, so it cannot be told from an unset one in the URL.
  const Case kCases[] = {
      {"defaults, sorted", "https://h/agents", [](Value&) {}, "https://h/agents?kind=fixed&limit=20&order=desc"},
      {"list exploded", "https://h/a",
       [](Value& v) {
         // Exploded, the name is repeated for the elements, in list order.
         v.field("Include") = ParamTexts({"a", "b"});
       },
       "https://h/a?include=a&include=b&kind=fixed&limit=20&order=desc"},
      {"empty list writes nothing", "https://h/a", [](Value& v) { v.field("Include") = ParamTexts({}); },
       "https://h/a?kind=fixed&limit=20&order=desc"},
      {"empty text and zero are written", "https://h/a",
       [](Value& v) {
         // Empty text and 0 are values that were set, so model= and start_time=0 are written;
         // leaving the fields unset would drop them.
         v.field("Model") = Value::Text("");
         v.field("StartTime") = Value::Int(0);
       },
       "https://h/a?kind=fixed&limit=20&model=&order=desc&start_time=0"},
      {"optional-nullable null", "https://h/a", [](Value& v) { v.field("SessionToken") = Value::Null(); },
       "https://h/a?kind=fixed&limit=20&order=desc"},
      {"optional-nullable value", "https://h/a", [](Value& v) { v.field("SessionToken") = Value::Text("v"); },
       "https://h/a?kind=fixed&limit=20&order=desc&session_token=v"},
      {"set values replace defaults", "https://h/a",
       [](Value& v) {
         v.field("Limit") = Value::Int(5);
         v.field("Order") = Value::Text("asc");
         // Kind is a constant, so the text set here is disregarded and kind=fixed stays, in
         // contrast to the defaults of Limit and Order, which give way.
         v.field("Kind") = Value::Text("ignored");
       },
       "https://h/a?kind=fixed&limit=5&order=asc"},
      {"union list member", "https://h/a",
       [](Value& v) {
         // The union is written as the list it holds, so the result equals that of a plain
         // exploded list.
         v.field("GroupBy") = UnionOf(GroupBy, 1, ParamTexts({"a", "b"}));
       },
       "https://h/a?group_by=a&group_by=b&kind=fixed&limit=20&order=desc"},
      {"union single member", "https://h/a",
       [](Value& v) { v.field("GroupBy") = UnionOf(GroupBy, 0, Value::Text("a")); },
       "https://h/a?group_by=a&kind=fixed&limit=20&order=desc"},
      {"union map member", "https://h/a",
       [](Value& v) {
         // The keys of the map become the parameters a=1 and b=2 and are sorted in among the
         // others.
         v.field("Metadata") = UnionOf(Metadata, 1, Value::MakeMap({{"a", Value::Text("1")}, {"b", Value::Text("2")}}));
       },
       "https://h/a?a=1&b=2&kind=fixed&limit=20&order=desc"},
      {"union text member", "https://h/a",
       [](Value& v) { v.field("Metadata") = UnionOf(Metadata, 0, Value::Text("x")); },
       "https://h/a?kind=fixed&limit=20&metadata=x&order=desc"},
      {"query escaping", "https://h/a", [](Value& v) { v.field("Q") = Value::Text("a b&c/d"); },
       "https://h/a?kind=fixed&limit=20&order=desc&q=a+b%26c%2Fd"},
      {"list not exploded and pipes", "https://h/a",
       [](Value& v) {
         // Ids is joined with commas and Pipes with bars, and the separator is escaped with the
         // rest of the value, as %2C and %7C.
         v.field("Ids") = ParamTexts({"1", "2"});
         v.field("Pipes") = ParamTexts({"x", "y"});
       },
       "https://h/a?ids=1%2C2&kind=fixed&limit=20&order=desc&pipes=x%7Cy"},
      {"deepObject", "https://h/a", [](Value& v) { v.field("Deep") = FilterValue(); },
       "https://h/a?kind=fixed&limit=20&order=desc&p%5Bm%5D=v&p%5Bt%5D%5Bx%5D=1"},
      {"record not exploded", "https://h/a", [](Value& v) { v.field("Flat") = FilterValue(); },
       "https://h/a?flat=m%2Cv%2Ct%2Cmap%5Bx%3A1%5D&kind=fixed&limit=20&order=desc"},
      {"record exploded", "https://h/a", [](Value& v) { v.field("Exploded") = FilterValue(); },
       "https://h/a?kind=fixed&limit=20&m=v&order=desc&x=1"},
      {"json serialization", "https://h/a",
       [](Value& v) {
         // The JSON form uses the field names as keys, since Filter has no json tags, and writes
         // unset fields as well: Hidden as empty text, Skip and T as null. That is why this case
         // builds its own record with just M set.
         Value f = Value::MakeRecord(Filter);
         f.field("M") = Value::Text("v");
         v.field("JSONQ") = f;
       },
       "https://h/"
       "a?jq=%7B%22Hidden%22%3A%22%22%2C%22M%22%3A%22v%22%2C%22Skip%22%3Anull%2C%22T%22%3Anull%7D&kind=fixed&limit=20&"
       "order=desc"},
      {"server query kept first", "https://h/a?tenant=t+1&z=%2F", [](Value& v) { v.field("Q") = Value::Text("q"); },
       "https://h/a?tenant=t+1&z=%2F&kind=fixed&limit=20&order=desc&q=q"},
  };
  for (const auto& c : kCases) {
    Value v = Value::MakeRecord(ListRequest);
    c.set(v);
    http::Request req;
    // The request's url is both input and output: the writer adds its parameters to what is there.
    // A query already present stays in front as it was spelled, so t+1 and %2F are neither sorted
    // in nor encoded again.
    req.url = c.url;
    auto result = PopulateQueryParams(ctx_, req, v, ListRequest);
    ASSERT_TRUE(result.has_value()) << c.name << ": " << result.error().Text();
    // Comparing the whole text checks the order and the escaping along with the values.
    EXPECT_EQ(req.url, c.want) << c.name;
  }
}

// Covers two ways of leaving the URL alone: a refused style and a record that is not there.
TEST_F(ParamsTest, PopulateQueryParamsErrorsAndAbsentRecord) {
  http::Request req;
  req.url = "https://h/a?x=1";
  Value v = Value::MakeRecord(SpaceRequest);
  v.field("Words") = ParamTexts({"a"});
  auto result = PopulateQueryParams(ctx_, req, v, SpaceRequest);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().Text(), "unsupported style: spaceDelimited");
  // A failed call must leave the request as it was, with no partly written query.
  EXPECT_EQ(req.url, "https://h/a?x=1");

  // A pointer type is needed here, as a plain record type has no absent form.
  const TypeDesc* optional = *ResolveTypeExpr("*ListRequest", kParamsPkg);
  // An absent record writes nothing at all: even the defaults limit=20 and order=desc stay out.
  ASSERT_TRUE(PopulateQueryParams(ctx_, req, Value(), *optional).has_value());
  EXPECT_EQ(req.url, "https://h/a?x=1");
}

// Calls the form writer for one parameter, n, without a record around it, so a default and the
// permission to be empty can be combined freely with a value.
TEST_F(ParamsTest, PopulateForm) {
  struct Case {
    std::string_view name;
    std::string_view type;
    Value value;
    bool explode;
    const std::string* def;
    bool allowEmpty;
    std::string want;
  };
  // The cases hold a pointer to this text, so it has to outlive them; a null pointer there means
  // no default.
  static const std::string kDefault = "d";
  // An absent value takes the default, or gives n= if it may be empty, or else nothing. A null
  // gives nothing even with both offered. The map is listed as b, a and comes out sorted as
  // a,1,b,2 before escaping. DateTime{0, 5, 0} is five nanoseconds after the start of 1970, so the
  // fraction is written with nine digits.
  const Case kCases[] = {
      {"absent with default", "*string", Value(), true, &kDefault, false, "n=d"},
      {"absent allowed empty", "*string", Value(), true, nullptr, true, "n="},
      {"absent", "*string", Value(), true, nullptr, false, ""},
      {"null takes no default", "nullable[string]", Value::Null(), true, &kDefault, true, ""},
      {"empty list allowed empty", "[]string", ParamTexts({}), true, nullptr, true, "n="},
      {"map not exploded", "map[string]int64", Value::MakeMap({{"b", Value::Int(2)}, {"a", Value::Int(1)}}), false,
       nullptr, false, "n=a%2C1%2Cb%2C2"},
      {"date-time", "*time", Value::Time(DateTime{0, 5, 0}), true, nullptr, false,
       "n=1970-01-01T00%3A00%3A00.000000005Z"},
      {"boolean", "bool", Value::Bool(false), true, nullptr, false, "n=false"},
  };
  // Holds the names that may be written empty; it has to contain the same "n" that populateForm is
  // given.
  AllowEmptySet allow{"n"};
  for (const auto& c : kCases) {
    const TypeDesc* t = *ResolveTypeExpr(c.type, kParamsPkg);
    // The callback supplies a name for a record field. No case here is a record, so an empty text
    // is enough.
    FormValues got = populateForm("n", c.explode, *t, c.value, ",", c.def, c.allowEmpty ? &allow : nullptr,
                                  [](const ResolvedField&) { return std::string(); });
    EXPECT_EQ(got.Encode(), c.want) << c.name;
  }
}

// Compares the complete list of headers, including its order, which follows the declaration of the
// fields and not their names as in a query.
TEST_F(ParamsTest, PopulateHeaders) {
  struct Case {
    std::string_view name;
    std::function<void(Value&)> set;
    std::vector<std::pair<std::string, std::vector<std::string>>> want;
  };
  // Declared ahead of the cases because one of them captures it by reference. C is left unset, so
  // the expected "c,k" and "c=k" can come from the constant alone.
  Value rec = Value::MakeRecord(HeaderRecord);
  rec.field("A") = Value::Text("x");
  rec.field("B") = Value::Int(2);
  const Case kCases[] = {
      {"nothing set: defaults only", [](Value&) {}, {{"X-Default", {"d1"}}, {"X-Nul", {"d2"}}}},
      {"set text, empty text not sent",
       [](Value& v) {
         v.field("XOnBehalfOf") = Value::Text("u1");
         // An empty text is not sent as a header, whereas in a query it is written as model=.
         v.field("IdempotencyKey") = Value::Text("");
         // An explicit null holds back the default "d2" that an unset Nul would send, so X-Nul is
         // missing from the expected list.
         v.field("Nul") = Value::Null();
       },
       {{"X-On-Behalf-Of", {"u1"}}, {"X-Default", {"d1"}}}},
      {"list, records and map",
       [&rec](Value& v) {
         v.field("List") = ParamTexts({"a", "b"});
         v.field("Rec") = rec;
         v.field("RecExploded") = rec;
         // The keys are given as k, j and come out sorted, as j=w,k=v.
         v.field("Map") = Value::MakeMap({{"k", Value::Text("v")}, {"j", Value::Text("w")}});
         v.field("Fixed") = Value::Text("set");
         v.field("Nul") = Value::Text("n");
       },
       {{"X-List", {"a,b"}},
        {"X-Rec", {"a,x,b,2,c,k"}},
        {"X-Rec-E", {"a=x,b=2,c=k"}},
        {"X-Map", {"j=w,k=v"}},
        {"X-Default", {"set"}},
        {"X-Nul", {"n"}}}},
  };
  for (const auto& c : kCases) {
    Value v = Value::MakeRecord(HeadersRequest);
    c.set(v);
    // A new request for each case, so headers of an earlier one cannot show up in the comparison.
    http::Request req;
    auto result = PopulateHeaders(ctx_, req, v, HeadersRequest);
    ASSERT_TRUE(result.has_value()) << c.name << ": " << result.error().Text();
    EXPECT_EQ(req.header.Fields(), c.want) << c.name;
  }
}

// A CR or LF inside a value would end the header and let the rest pass as another one, as in the
// first text with its X-Evil line. Such a value is refused as a whole rather than cleaned.
TEST_F(ParamsTest, PopulateHeadersRefusesLineBreaks) {
  // The sv suffix matters for the last text: it records the length 3, while a plain C string would
  // end at the NUL and leave a harmless "a".
  for (std::string_view bad : {"u1\r\nX-Evil: 1"sv, "a\nb"sv, "a\0b"sv}) {
    Value v = Value::MakeRecord(HeadersRequest);
    v.field("IdempotencyKey") = Value::Text("ok");
    v.field("XOnBehalfOf") = Value::Text(std::string(bad));
    http::Request req;
    auto result = PopulateHeaders(ctx_, req, v, HeadersRequest);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().Text(), "invalid value for header X-On-Behalf-Of: CR, LF and NUL are not allowed");
    EXPECT_NE(FindAs<HeaderValueError>(result.error()), nullptr);
    // IdempotencyKey is set to a valid text as well, so this shows that a refusal leaves no other
    // header behind either.
    EXPECT_TRUE(req.header.empty());
  }
}

// Values of fields that share a header are kept as two entries in declaration order, not joined or
// overwritten; the integer 2 is written as text.
TEST_F(ParamsTest, HeadersShareCanonicalName) {
  Value v = Value::MakeRecord(DupHeaders);
  v.field("A") = Value::Text("1");
  v.field("B") = Value::Int(2);
  http::Request req;
  ASSERT_TRUE(PopulateHeaders(ctx_, req, v, DupHeaders).has_value());
  const std::vector<std::pair<std::string, std::vector<std::string>>> want = {{"X-Dup", {"1", "2"}}};
  EXPECT_EQ(req.header.Fields(), want);
}

// Shows the order of precedence for limit: the request's own value, then the globals record, then
// the default. An unset Limit gives 50 instead of 20. Extra has no field in ListRequest and is
// still added, sorted in among the rest.
TEST_F(ParamsTest, GlobalsFillAbsentFieldsAndAddTheirOwn) {
  Value globals = Value::MakeRecord(Globals);
  globals.field("Limit") = Value::Int(50);
  globals.field("Extra") = Value::Text("e");
  Value v = Value::MakeRecord(ListRequest);
  http::Request req;
  req.url = "https://h/a";
  ASSERT_TRUE(PopulateQueryParams(ctx_, req, v, ListRequest, &globals).has_value());
  EXPECT_EQ(req.url, "https://h/a?extra=e&kind=fixed&limit=50&order=desc");

  // A value of the request's own wins over the globals record.
  v.field("Limit") = Value::Int(5);
  // The first call wrote its query into the url, and an existing query is kept, so without this
  // reset the second result would start with the old parameters.
  req.url = "https://h/a";
  ASSERT_TRUE(PopulateQueryParams(ctx_, req, v, ListRequest, &globals).has_value());
  EXPECT_EQ(req.url, "https://h/a?extra=e&kind=fixed&limit=5&order=desc");
}

// Parses a query and encodes it again, to see both what survives and whether the parser reports a
// loss.
TEST_F(ParamsTest, ParseQueryRoundTrip) {
  struct Case {
    std::string_view query;
    std::string want;
    bool lossless;
  };
  // Names are sorted, but values of one name keep their order: b=2&a=1&a=0 becomes a=1&a=0&b=2. A
  // bare flag gains an equals sign and still counts as lossless. A pair with the broken escape %zz
  // is dropped, and so is the whole of x=1;y=2, because a semicolon does not separate pairs; both
  // are reported as a loss.
  const Case kCases[] = {
      {"b=2&a=1&a=0", "a=1&a=0&b=2", true},
      {"q=a+b%26c&flag", "flag=&q=a+b%26c", true},
      {"x=%zz&y=1", "y=1", false},
      {"x=1;y=2&z=3", "z=3", false},
  };
  for (const auto& c : kCases) {
    // Starts as false, so the cases that expect true pass just when ParseQuery sets it.
    bool lossless = false;
    EXPECT_EQ(ParseQuery(c.query, &lossless).Encode(), c.want) << c.query;
    EXPECT_EQ(lossless, c.lossless) << c.query;
  }
}

}  // namespace
}  // namespace vorn::sdk::utils

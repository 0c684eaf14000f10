// Request and response records of the evals operations, and their operation rows: suites and their versions with
// the declarative task manifest, leaderboards, sample trajectories, coding-agent imports and historical imports,
// the eval run record that ten operations return under their own names, runs with their samples, audio and
// artifacts, and schedules with the schedule record that five operations return under their own names.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

// Suites (suites.cpp): the suite record, its list page and deletion receipt, the two creation bodies and the
// manifest they carry. Request-side enumerations and unions of the manifest are closed.
extern const utils::TypeDesc EvalSuiteObject;         // "object" is always "eval.suite"
extern const utils::TypeDesc EvalSuiteList;           // "object" is always "list"
extern const utils::TypeDesc EvalSuiteDeletedObject;  // "object" is always "eval.suite.deleted"
extern const utils::TypeDesc CreateEvalSuiteRequest;
extern const utils::TypeDesc CreateEvalSuiteVersionRequest;  // the body; the operation record wraps it
extern const utils::TypeDesc EvalSuiteManifest;
extern const utils::TypeDesc EvalTask;
extern const utils::TypeDesc EvalTaskType;  // closed: the eleven task kinds
extern const utils::TypeDesc EvalDataset;
extern const utils::TypeDesc DataFiles2;  // text, texts or a map of DataFiles1, by shape; nothing kept raw
extern const utils::TypeDesc EvalEmbeddingConfig;
extern const utils::TypeDesc EvalFewshotConfig;
extern const utils::TypeDesc EvalOutputExtractionUnion;  // six kinds told apart by "type"; nothing kept raw
extern const utils::TypeDesc EvalMetric;                 // keeps every other member of a metric
extern const utils::TypeDesc EvalPythonGrader;           // "type" is always "python"
extern const utils::TypeDesc EvalPythonPreprocessor;     // "type" is always "python"

// Runs (runs.cpp): the status every run copy shares (open) and the request-side generation settings, whose
// unions and enumerations are closed and which keep members they do not declare; the status of a scored sample.
extern const utils::TypeDesc EvalRunStatus;
extern const utils::TypeDesc EvalGenerationConfig;
extern const utils::TypeDesc EvalGenerationConfigStop;
extern const utils::TypeDesc EvalSampleStatus;  // open: a sample keeps any status text

// Schedules (runs.cpp): the overlap policy (open on both sides), the run settings a schedule stores, the two
// bodies and the deletion receipt.
extern const utils::TypeDesc EvalScheduleOverlapPolicy;
extern const utils::TypeDesc EvalScheduleRunConfig;
extern const utils::TypeDesc CreateEvalScheduleRequest;
extern const utils::TypeDesc UpdateEvalScheduleRequest;  // the body; the operation record wraps it
extern const utils::TypeDesc EvalScheduleDeletedObject;  // "object" is always "eval.schedule.deleted"

// Leaderboards, imports and trajectories (model.cpp).
extern const utils::TypeDesc EvalSuiteLeaderboard;  // "object" is always "eval.leaderboard"
extern const utils::TypeDesc ImportAgentRunRequest;
extern const utils::TypeDesc AppendAgentTrialsRequest;
extern const utils::TypeDesc ImportHistoricalEvalResultsRequest;  // the body; the operation record wraps it
extern const utils::TypeDesc EvalHistoricalImportObject;          // "object" is always "eval.import"
extern const utils::TypeDesc UploadEvalSampleTrajectoryRequest;   // the body; the operation record wraps it
extern const utils::TypeDesc EvalSampleTrajectoryUploadedObject;

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

// The run record (runs.cpp), one copy per operation that answers with it, each with its generation settings,
// stop and prefill-think unions (unknown shapes kept raw), open truncation and service-tier enumerations and
// request counts under the operation's prefix (CreateEvalRunGeneration, ...).
extern const utils::TypeDesc CreateEvalRunResponseBody;
extern const utils::TypeDesc GetEvalRunResponseBody;
extern const utils::TypeDesc CancelEvalRunResponseBody;
extern const utils::TypeDesc RerunFailedEvalSamplesResponseBody;
extern const utils::TypeDesc RetryFailedEvalRunResponseBody;
extern const utils::TypeDesc ImportAgentEvalRunResponseBody;
extern const utils::TypeDesc AppendAgentEvalTrialsResponseBody;
extern const utils::TypeDesc ListEvalRunsData;
extern const utils::TypeDesc ListEvalScheduleRunsData;
extern const utils::TypeDesc ListEvalSuiteLeaderboardRunsData;

// The run listings' closed status filters, and the records of a schedule's run listing (runs.cpp).
extern const utils::TypeDesc ListEvalRunsStatus;
extern const utils::TypeDesc ListEvalScheduleRunsStatus;
extern const utils::TypeDesc ListEvalSamplesStatus;
extern const utils::TypeDesc ListEvalScheduleRunsRequest;
extern const utils::TypeDesc ListEvalScheduleRunsResponseBody;  // "object" is always "list"
extern const utils::TypeDesc ListEvalScheduleRunsResponse;

// The schedule record (runs.cpp), one copy per operation that answers with it, each with its run settings and
// their generation settings under the operation's prefix (CreateEvalScheduleRun, ...); the list page.
extern const utils::TypeDesc CreateEvalScheduleResponseBody;
extern const utils::TypeDesc GetEvalScheduleResponseBody;
extern const utils::TypeDesc ListEvalSchedulesData;
extern const utils::TypeDesc TriggerEvalScheduleResponseBody;
extern const utils::TypeDesc UpdateEvalScheduleResponseBody;
extern const utils::TypeDesc ListEvalSchedulesResponseBody;  // "object" is always "list"

// Suite versions (model.cpp): the version record of each version operation, its manifest keeping tasks as
// generic JSON, and the version list page.
extern const utils::TypeDesc CreateEvalSuiteVersionResponseBody;
extern const utils::TypeDesc GetEvalSuiteVersionResponseBody;
extern const utils::TypeDesc ListEvalSuiteVersionsResponseBody;
extern const utils::TypeDesc ListEvalSuiteLeaderboardRunsResponseBody;
extern const utils::TypeDesc GetEvalSampleTrajectoryResponseBody;

// Operation rows of suites, leaderboards, trajectories and imports.
extern const utils::OperationDesc kCreateEvalSuite;
extern const utils::OperationDesc kListEvalSuites;
extern const utils::OperationDesc kGetEvalSuite;
extern const utils::OperationDesc kDeleteEvalSuite;
extern const utils::OperationDesc kCreateEvalSuiteVersion;
extern const utils::OperationDesc kListEvalSuiteVersions;
extern const utils::OperationDesc kGetEvalSuiteVersion;
extern const utils::OperationDesc kListEvalSuiteLeaderboardRuns;
extern const utils::OperationDesc kGetEvalSuiteLeaderboard;
extern const utils::OperationDesc kGetEvalSampleTrajectory;
extern const utils::OperationDesc kUploadEvalSampleTrajectory;
extern const utils::OperationDesc kImportAgentEvalRun;
extern const utils::OperationDesc kAppendAgentEvalTrials;
extern const utils::OperationDesc kImportHistoricalEvalResults;

// Operation rows of runs, samples, audio and artifacts (runs.cpp).
extern const utils::OperationDesc kCreateEvalRun;
extern const utils::OperationDesc kListEvalRuns;
extern const utils::OperationDesc kGetEvalRun;
extern const utils::OperationDesc kDeleteEvalRun;
extern const utils::OperationDesc kCancelEvalRun;
extern const utils::OperationDesc kRerunFailedEvalSamples;
extern const utils::OperationDesc kRetryFailedEvalRun;
extern const utils::OperationDesc kGetEvalRunOverview;
extern const utils::OperationDesc kListEvalSamples;
extern const utils::OperationDesc kGetEvalSampleAudio;
extern const utils::OperationDesc kGetEvalArtifacts;

// Operation rows of schedules and the runs they started (runs.cpp).
extern const utils::OperationDesc kCreateEvalSchedule;
extern const utils::OperationDesc kListEvalSchedules;
extern const utils::OperationDesc kGetEvalSchedule;
extern const utils::OperationDesc kUpdateEvalSchedule;
extern const utils::OperationDesc kDeleteEvalSchedule;
extern const utils::OperationDesc kTriggerEvalSchedule;
extern const utils::OperationDesc kListEvalScheduleRuns;

}  // namespace vorn::sdk::operations

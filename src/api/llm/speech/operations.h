// Request and response records of the speech operations (transcription, synthesis, voice-room tokens and the
// speech history) and their operation rows.
#pragma once

#include <span>

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Transcription: TranscribeRequest {Model, Language, IncludeSpeakerData, Prompt, Temperature, Store as query
// parameters; Body (TranscribeRequestBody {File (TranscribeFile {FileName, Content})}) as a multipart form}.
extern const utils::TypeDesc TranscribeRequest;
extern const utils::TypeDesc TranscribeRequestBody;
extern const utils::TypeDesc TranscribeFile;

// Answers of the four live operations: HTTPMeta and the decoded record, or the audio stream(s) and Headers.
extern const utils::TypeDesc LivekitTokenResponse;

extern const utils::TypeDesc ListTextToSpeechHistoryOrder;  // closed: "asc", "desc"
extern const utils::TypeDesc ListSpeechToTextHistoryOrder;  // closed: "asc", "desc"

// History requests: the two lists {After, Limit, Order, Model}; the others {TtsID} or {SttID}.
extern const utils::TypeDesc ListTextToSpeechHistoryRequest;
extern const utils::TypeDesc DeleteTextToSpeechHistoryRequest;
extern const utils::TypeDesc GetTextToSpeechHistoryContentRequest;
extern const utils::TypeDesc GetSpeechToTextHistoryContentRequest;

// Operation rows of the Speech service.
extern const utils::OperationDesc kTranscribe;
extern const utils::OperationDesc kSpeak;
extern const utils::OperationDesc kSpeakStreaming;
extern const utils::OperationDesc kLivekitToken;
extern const utils::OperationDesc kListTtsHistory;
extern const utils::OperationDesc kGetTtsHistory;
extern const utils::OperationDesc kDeleteTtsHistory;
extern const utils::OperationDesc kGetTtsHistoryContent;
extern const utils::OperationDesc kListTranscriptionHistory;
extern const utils::OperationDesc kGetTranscriptionHistory;
extern const utils::OperationDesc kDeleteTranscriptionHistory;
extern const utils::OperationDesc kGetTranscriptionHistoryContent;

// The Speech service: its operations in the order it lists them.
extern const utils::ServiceDesc kSpeechService;

}  // namespace vorn::sdk::operations

// Request and response records of the speech operations (transcription, synthesis, voice-room tokens and the
// speech history) and their operation rows.
// Model types of speech: the transcription result, the two synthesis bodies, the voice-room token body with
// its LLM settings, and the stored transcriptions and generations of the speech history.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

// A transcription and its speaker segments.
extern const utils::TypeDesc TranscriptionResponse;

// The synthesis bodies; language, model, store and format are always sent, with their defaults when unset.
extern const utils::TypeDesc TextToSpeechRequest;
extern const utils::TypeDesc TextToSpeechStreamingRequest;
extern const utils::TypeDesc TextToSpeechRequestLanguage;           // closed: "auto" and 21 ISO 639-1 codes
extern const utils::TypeDesc TextToSpeechStreamingRequestLanguage;  // closed: the same 22 values
extern const utils::TypeDesc TextToSpeechStreamingRequestFormat;    // closed: "mp3", "pcm"

// The voice-room token body and answer. Llm borrows the tool definitions, tool choice, prompt, reasoning,
// compaction and text settings of model responses.
extern const utils::TypeDesc LivekitTokenRequest;
extern const utils::TypeDesc Llm;
extern const utils::TypeDesc LivekitTokenResponse;
extern const utils::TypeDesc LivekitTokenRequestConversation;  // id text or record, closed
extern const utils::TypeDesc LivekitTokenRequestTool;          // best fit over 14 tool definitions, closed
extern const utils::TypeDesc LivekitTokenRequestTruncation;    // closed: "auto", "disabled"
extern const utils::TypeDesc LivekitTokenRequestServiceTier;   // closed: "auto", "default", "flex", "priority"

// The speech history: stored records, their pages and the answer of a deletion.
extern const utils::TypeDesc SpeechToTextHistoryObject;    // "object" is always "speech.transcription"
extern const utils::TypeDesc TextToSpeechHistoryObject;    // "object" is always "speech.tts"
extern const utils::TypeDesc SpeechToTextHistoryList;      // "object" is always "list"
extern const utils::TypeDesc TextToSpeechHistoryList;      // "object" is always "list"
extern const utils::TypeDesc SpeechHistoryDeletionStatus;  // "deleted" is always true; "object" any text

}  // namespace vorn::sdk::components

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

// Operation rows.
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

}  // namespace vorn::sdk::operations

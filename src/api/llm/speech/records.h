// Model types of speech: the transcription result, the two synthesis bodies, the voice-room token body with
// its LLM settings, and the stored transcriptions and generations of the speech history.
#pragma once

#include <span>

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

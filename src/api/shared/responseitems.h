// Model types of the input and output items of model responses: the item union and its members (messages,
// reasoning, tool calls and their outputs), content parts and annotations, computer actions and the leaf
// records they embed.
#pragma once

#include <span>

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

// Leaf records.
extern const utils::TypeDesc Usage;
extern const utils::TypeDesc SummaryText;
extern const utils::TypeDesc Status;  // open

// The item union: 24 members chosen by best fit, unknown input kept raw.
extern const utils::TypeDesc Item;
extern const utils::TypeDesc ItemReference;

// Messages and reasoning.
extern const utils::TypeDesc InputMessage;
extern const utils::TypeDesc InputMessageContent1;  // text or a list of parts
extern const utils::TypeDesc InputMessageContent;   // one part, best fit
extern const utils::TypeDesc OutputMessage;
extern const utils::TypeDesc OutputMessageContent;  // discriminated by "type"
extern const utils::TypeDesc Reasoning;
extern const utils::TypeDesc ReasoningText;
extern const utils::TypeDesc Refusal;

// Content parts and annotations.
extern const utils::TypeDesc InputText;
extern const utils::TypeDesc InputImage;
extern const utils::TypeDesc InputImageMask;
extern const utils::TypeDesc InputAudio;
extern const utils::TypeDesc OutputText;
extern const utils::TypeDesc Annotation;  // discriminated by "type"
extern const utils::TypeDesc FilePath;
extern const utils::TypeDesc LogProbToken;

// Computer use.
extern const utils::TypeDesc ComputerScreenshot;
extern const utils::TypeDesc PendingSafetyCheck;
extern const utils::TypeDesc AcknowledgedSafetyCheck;
extern const utils::TypeDesc ComputerAction;  // discriminated by "type"
extern const utils::TypeDesc Path;

// Web search calls and their actions.
extern const utils::TypeDesc WebSearchAction;  // discriminated by "type"

// Code interpreter calls.
extern const utils::TypeDesc CodeInterpreterOutput;  // discriminated by "type"

// Function, custom, file search, image generation, local shell and shell calls.
extern const utils::TypeDesc FunctionToolCall;
extern const utils::TypeDesc FileSearchResult;
extern const utils::TypeDesc LocalShellAction;
extern const utils::TypeDesc ShellCallAction;

// MCP items.
extern const utils::TypeDesc MCPTool;

}  // namespace vorn::sdk::components

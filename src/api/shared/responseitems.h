// Model types of the input and output items of model responses: the item union and its members (messages,
// reasoning, tool calls and their outputs), content parts and annotations, computer actions and the leaf
// records they embed.
#pragma once

#include <span>

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

// Leaf records.
extern const utils::TypeDesc Usage;
extern const utils::TypeDesc InputTokensDetails;
extern const utils::TypeDesc OutputTokensDetails;
extern const utils::TypeDesc TopLogProb;
extern const utils::TypeDesc URLCitation;
extern const utils::TypeDesc SummaryText;
extern const utils::TypeDesc Status;  // open

// The item union: 24 members chosen by best fit, unknown input kept raw.
extern const utils::TypeDesc Item;
extern const utils::TypeDesc ItemReference;
extern const utils::TypeDesc ResponseCompactionItem;

// Messages and reasoning.
extern const utils::TypeDesc InputMessage;
extern const utils::TypeDesc InputMessageRole;      // open
extern const utils::TypeDesc InputMessageContent1;  // text or a list of parts
extern const utils::TypeDesc InputMessageContent;   // one part, best fit
extern const utils::TypeDesc OutputMessage;
extern const utils::TypeDesc OutputMessageStatus;   // open
extern const utils::TypeDesc OutputMessagePhase;    // open
extern const utils::TypeDesc OutputMessageContent;  // discriminated by "type"
extern const utils::TypeDesc OutputAudioItem;
extern const utils::TypeDesc OutputAudioItemStatus;  // open
extern const utils::TypeDesc Reasoning;
extern const utils::TypeDesc ReasoningText;
extern const utils::TypeDesc Refusal;

// Content parts and annotations.
extern const utils::TypeDesc InputText;
extern const utils::TypeDesc InputImage;
extern const utils::TypeDesc InputImageDetail;  // open
extern const utils::TypeDesc InputImageMask;
extern const utils::TypeDesc InputFile;
extern const utils::TypeDesc InputAudio;
extern const utils::TypeDesc InputAudioInputAudio;
extern const utils::TypeDesc InputAudioFormat;  // open
extern const utils::TypeDesc OutputText;
extern const utils::TypeDesc Annotation;  // discriminated by "type"
extern const utils::TypeDesc FileCitation;
extern const utils::TypeDesc ContainerFileCitation;
extern const utils::TypeDesc FilePath;
extern const utils::TypeDesc LogProb;
extern const utils::TypeDesc LogProbToken;

// Computer use.
extern const utils::TypeDesc ComputerToolCall;
extern const utils::TypeDesc ComputerToolCallOutput;
extern const utils::TypeDesc ComputerScreenshot;
extern const utils::TypeDesc PendingSafetyCheck;
extern const utils::TypeDesc AcknowledgedSafetyCheck;
extern const utils::TypeDesc ComputerAction;  // discriminated by "type"
extern const utils::TypeDesc ClickAction;
extern const utils::TypeDesc DoubleClickAction;
extern const utils::TypeDesc DragAction;
extern const utils::TypeDesc Path;
extern const utils::TypeDesc KeyPressAction;
extern const utils::TypeDesc MoveAction;
extern const utils::TypeDesc ScreenshotAction;
extern const utils::TypeDesc ScrollAction;
extern const utils::TypeDesc TypeAction;
extern const utils::TypeDesc WaitAction;
extern const utils::TypeDesc Button;  // open

// Web search calls and their actions.
extern const utils::TypeDesc WebSearchToolCall;
extern const utils::TypeDesc WebSearchAction;  // discriminated by "type"
extern const utils::TypeDesc SearchAction;
extern const utils::TypeDesc SearchActionSource;
extern const utils::TypeDesc OpenPageAction;
extern const utils::TypeDesc FindAction;

// Code interpreter calls.
extern const utils::TypeDesc CodeInterpreterToolCall;
extern const utils::TypeDesc CodeInterpreterToolCallStatus;  // open
extern const utils::TypeDesc CodeInterpreterOutput;          // discriminated by "type"
extern const utils::TypeDesc CodeInterpreterOutputLogs;
extern const utils::TypeDesc CodeInterpreterOutputImage;

// Function, custom, file search, image generation, local shell and shell calls.
extern const utils::TypeDesc FunctionToolCall;
extern const utils::TypeDesc FunctionToolCallOutput;
extern const utils::TypeDesc CustomToolCall;
extern const utils::TypeDesc CustomToolCallOutput;
extern const utils::TypeDesc FileSearchToolCall;
extern const utils::TypeDesc FileSearchToolCallStatus;  // open
extern const utils::TypeDesc FileSearchResult;
extern const utils::TypeDesc FileSearchResultAttributes;  // best fit
extern const utils::TypeDesc ImageGenerationCall;
extern const utils::TypeDesc LocalShellAction;
extern const utils::TypeDesc LocalShellCall;
extern const utils::TypeDesc LocalShellCallOutput;
extern const utils::TypeDesc ShellCall;
extern const utils::TypeDesc ShellCallAction;
extern const utils::TypeDesc ShellCallStatus;  // open
extern const utils::TypeDesc ShellCallOutput;
extern const utils::TypeDesc ShellCallOutputOutput;
extern const utils::TypeDesc ShellCallOutputOutcome;
extern const utils::TypeDesc ShellCallOutputType;  // open

// MCP items.
extern const utils::TypeDesc MCPToolCall;
extern const utils::TypeDesc MCPApprovalRequest;
extern const utils::TypeDesc MCPApprovalResponse;
extern const utils::TypeDesc MCPListTools;
extern const utils::TypeDesc MCPTool;

}  // namespace vorn::sdk::components

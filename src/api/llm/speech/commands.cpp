// The `llm speech` command group as data: one flag table and one command row per operation; the generic group
// initialiser and run function do the rest (the upload's form is built from the file flag, the synthesis answers and
// the stored audio take the binary output path).
#include <string_view>

#include "api/llm/speech/model.h"
#include "api/shared/pagingrows.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::llm::speech {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

// ---- transcribe -------------------------------------------------------------------------------

constexpr FlagMeta kTranscribeFlags[] = {
    {.FlagName = "model"sv, .Shorthand = "m"sv, .FieldPath = "Model"sv},
    {.FlagName = "language"sv, .Shorthand = "l"sv, .FieldPath = "Language"sv},
    {.FlagName = "include-speaker-data"sv, .Shorthand = "i"sv, .FieldPath = "IncludeSpeakerData"sv},
    {.FlagName = "prompt"sv, .Shorthand = "p"sv, .FieldPath = "Prompt"sv},
    {.FlagName = "temperature"sv,
     .Shorthand = "t"sv,
     .FieldPath = "Temperature"sv,
     .HasMinimum = true,
     .Minimum = 0,
     .HasMaximum = true,
     .Maximum = 1},
    {.FlagName = "store"sv, .Shorthand = "s"sv, .FieldPath = "Store"sv},
    {.FlagName = "file"sv,
     .Shorthand = "f"sv,
     .FieldPath = "Body.File"sv,
     .Required = true,
     .Description =
         "Audio file to transcribe.\n\n**File Requirements:**\n- Maximum size: 25MB\n- Supported formats: FLAC, MP3, MP4, MPEG, MPGA, M4A, OGG, WAV, WebM\n- Speaker diarization currently requires WAV / PCM input\n\n**Upload Options:**\n- Standard multipart upload\n- Chunked upload with Transfer-Encoding: chunked (useful for real-time recording)\n\nNote: for chunked uploads the server buffers all chunks and starts transcribing only when the file is complete."sv},
};

// ---- speak, speak-streaming -------------------------------------------------------------------

constexpr FlagMeta kSpeakTextRow = {
    .FlagName = "text"sv, .Shorthand = "t"sv, .FieldPath = "Text"sv, .Required = true, .MinLength = 1};
// Kept as a named row because both synthesis commands use it. It is not marked Required, unlike
// the text row, so the flag may be left out; the help texts below give auto as the default
// language. FieldPath is the name of the request member that the flag fills, so it must exist in
// the request types of speak and of speak-streaming.
constexpr FlagMeta kSpeakLanguageRow = {.FlagName = "language"sv, .Shorthand = "l"sv, .FieldPath = "Language"sv};
// Optional as well, with auto named as the default in the help texts. The shorthands of the shared
// rows are t, l, m and s, and each must stay unique within a command. A new flag in either table
// has to avoid these four, and in speak-streaming also f, which --format-param takes.
constexpr FlagMeta kSpeakModelRow = {.FlagName = "model"sv, .Shorthand = "m"sv, .FieldPath = "Model"sv};
// Decides whether the generation is kept in the history. According to the help texts, both
// commands then return the record's id in the X-Tts-Id header, but at different moments: speak
// saves the record before it answers, while speak-streaming completes the saving shortly after the
// stream ends. A script that passes the id straight to get-tts-history should allow for that
// delay.
constexpr FlagMeta kSpeakStoreRow = {.FlagName = "store"sv, .Shorthand = "s"sv, .FieldPath = "Store"sv};

// The array holds copies of the four rows, made at compile time. The streaming table below lists
// the same four again and adds its format flag, so editing a shared row changes both commands,
// while a row added to this array reaches speak alone.
constexpr FlagMeta kSpeakFlags[] = {kSpeakTextRow, kSpeakLanguageRow, kSpeakModelRow, kSpeakStoreRow};
// The body member "format" is filled by --format-param: "format" is a flag name the whole program reserves.
constexpr FlagMeta kSpeakStreamingFlags[] = {
    kSpeakTextRow,
    kSpeakLanguageRow,
    kSpeakModelRow,
    kSpeakStoreRow,
    {.FlagName = "format-param"sv, .Shorthand = "f"sv, .FieldPath = "Format"sv},
};

// ---- livekit-token ----------------------------------------------------------------------------

constexpr FlagMeta kLivekitTokenFlags[] = {
    {.FlagName = "llm"sv,
     .Shorthand = "l"sv,
     .FieldPath = "Llm"sv,
     .Required = true,
     .Description =
         "LLM configuration for the voice session. Uses a subset of the responses create schema — fields like input, stream, background, webhooks, and store are excluded since the voice agent manages those.\n\nWARNING: This object is serialized into the LiveKit JWT metadata which is transmitted via HTTP headers. Keep payloads small — large tools arrays can exceed the ~8KB header size limit imposed by most servers and proxies."sv},
    {.FlagName = "stt"sv,
     .Shorthand = "s"sv,
     .FieldPath = "Stt"sv,
     .Description = "Optional STT (speech-to-text) VAD configuration for the voice session."sv},
};

// ---- history ----------------------------------------------------------------------------------

constexpr FlagMeta kListHistoryFlags[] = {
    {.FlagName = "after"sv, .Shorthand = "a"sv, .FieldPath = "After"sv},
    {.FlagName = "limit"sv,
     .Shorthand = "l"sv,
     .FieldPath = "Limit"sv,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = 100},
    {.FlagName = "order"sv,
     .FieldPath = "Order"sv,
     .Description = "Sort order by creation time. Defaults to 'desc' (newest first)."sv},
    {.FlagName = "model"sv, .Shorthand = "m"sv, .FieldPath = "Model"sv},
};
// One table for the three commands that work on a single stored synthesis: get-tts-history,
// delete-tts-history and get-tts-history-content. The request type of each must therefore have a
// member named TtsID. The flag is required, since without the id there is no record to address. An
// example value, as in the help, is tts_0123456789abcdef0123456789abcdef.
constexpr FlagMeta kTtsIDFlags[] = {
    {.FlagName = "tts-id"sv, .Shorthand = "t"sv, .FieldPath = "TtsID"sv, .Required = true}};
// The counterpart for stored transcriptions, used by their get, delete and content commands and
// filling SttID. The tables are kept apart because the flag name, the shorthand and the target
// member all differ. The shorthand s also stands for --store and --stt elsewhere, which does not
// clash because those flags belong to other commands.
constexpr FlagMeta kSttIDFlags[] = {
    {.FlagName = "stt-id"sv, .Shorthand = "s"sv, .FieldPath = "SttID"sv, .Required = true}};

// Shared by list-tts-history and list-transcription-history, whose rows store its address; as a
// namespace-scope constant it lives as long as the program. The 100 equals the Maximum of --limit
// in kListHistoryFlags, so a change to one calls for a look at the other. That table also holds
// the After member, the cursor from which a next page continues.
constexpr PagingDesc kListPaging = paging::AfterLastIDPaging(100);

// Each row joins a command's name and help to the operation it runs and to the flag table that
// fills the request. Flags and Operation must match, because every FieldPath names a member of
// that operation's request. Designated initialisers have to follow the order in which CommandDesc
// declares its members, and a member left out keeps its default. Render is kBinary for the two
// synthesis commands and the two content commands, Paging is set for the two listings, and Kind is
// kCompute for transcribe, speak and speak-streaming. Aliases must be unique in the group: lth and
// lthi, or gthc and gthco, differ by one letter.
constexpr CommandDesc kCommands[] = {
    {.Name = "transcribe"sv,
     .Short = "Speech to text transcription"sv,
     .Long = "Convert audio to text using advanced speech recognition.\n\n"
             "**Complete File Upload:**\n"
             "Send the whole audio file as multipart/form-data. Maximum file size: 25MB.\n\n"
             "```bash\n"
             "curl -X POST \"http://localhost:3000/api/v1/llm/speech/transcriptions\" \\\n"
             "  -H \"Authorization: Bearer $API_KEY\" \\\n"
             "  -F \"file=@audio.wav\"\n"
             "```\n\n"
             "**Chunked Upload:**\n"
             "Stream the audio with `Transfer-Encoding: chunked`; the server buffers all chunks until the upload is "
             "complete. Maximum total size: 25MB.\n\n"
             "```bash\n"
             "curl -X POST \"http://localhost:3000/api/v1/llm/speech/transcriptions\" \\\n"
             "  -H \"Authorization: Bearer $API_KEY\" \\\n"
             "  -H \"Transfer-Encoding: chunked\" \\\n"
             "  -F \"file=@audio.wav\"\n"
             "```\n\n"
             "**Supported Formats:** FLAC, MP3, MP4, MPEG, MPGA, M4A, OGG, WAV, WebM\n\n"
             "**Query Parameters:**\n"
             "- `model`: transcription model id (defaults to 'auto')\n"
             "- `language`: ISO-639-1 or BCP-47 language code; detected automatically when absent\n"
             "- `prompt`: Legacy prompt parameter retained for backward compatibility.\n"
             "- `temperature`: Legacy temperature parameter retained for backward compatibility.\n"
             "- `include_speaker_data`: When `true`, include speaker diarization data and require WAV/PCM input.\n\n"
             "**Response:** Returns transcribed text in JSON format."sv,
     .Example = "  vorn speech transcribe --file ./recording.wav"sv,
     .Operation = &ops::kTranscribe,
     .Flags = kTranscribeFlags,
     .Kind = OperationKind::kCompute},
    {.Name = "speak"sv,
     .Short = "Text to speech"sv,
     .Long = "Convert text to speech with automatic language detection.\n\n"
             "**Request Body:**\n"
             "- `text` (required): the text to convert to speech\n"
             "- `language` (default: auto): 'auto' for automatic detection, or one of the ISO 639-1 codes en, zh, "
             "hi, es, ar, bn, pt, ru, ja, pa, de, ko, fr, tr, it, th, pl, nl, id, vi, ur\n"
             "- `model` (default: auto): the TTS model identifier\n\n"
             "**Response:** Returns audio file in WAV format with X-Language-Code header. When `store` is `true`, "
             "the generation is persisted before the response returns and the new history record id is included in "
             "the X-Tts-Id header.\n\n"
             "This operation returns binary data. Use --output-file <path> to save to a file, or pipe the output to "
             "another command."sv,
     .Example = "  vorn speech speak --text \"Hello, how are you today?\""sv,
     .Operation = &ops::kSpeak,
     .Flags = kSpeakFlags,
     .Render = RenderKind::kBinary,
     .Kind = OperationKind::kCompute},
    {.Name = "speak-streaming"sv,
     .Aliases = Words<"ss">,
     .Short = "Streaming text to speech"sv,
     .Long = "Convert text to speech with real-time streaming audio delivery.\n\n"
             "**Key Features:**\n"
             "- Low-latency audio streaming - playback can start immediately as chunks arrive\n"
             "- Automatic language detection\n"
             "- MP3 or PCM/WAV output\n"
             "- High-quality audio: 24kHz sample rate, 16-bit mono\n\n"
             "**Request Body:**\n"
             "- `text` (required): the text to convert to speech\n"
             "- `language` (default: auto): 'auto' for automatic detection, or one of the ISO 639-1 codes en, zh, "
             "hi, es, ar, bn, pt, ru, ja, pa, de, ko, fr, tr, it, th, pl, nl, id, vi, ur\n"
             "- `model` (default: auto): the TTS model identifier\n"
             "- `format` (default: mp3): 'mp3' for compressed MPEG audio at 96 kbps, or 'pcm' for uncompressed WAV; "
             "not every provider supports mp3\n\n"
             "**Response:** Audio chunks delivered in real time, with the X-Language-Code header and Content-Type "
             "`audio/mpeg` (mp3) or `audio/wav` (pcm). When `store` is `true`, the X-Tts-Id header carries the id of "
             "the history record: persistence is best-effort and completes shortly after the stream ends.\n\n"
             "**Use Cases:**\n"
             "- Voice assistants and conversational agents\n"
             "- Live narration and accessibility tools\n"
             "- Interactive applications that play audio as it is generated\n\n"
             "This operation returns binary data. Use --output-file <path> to save to a file, or pipe the output to "
             "another command."sv,
     .Example = "  vorn speech speak-streaming --text \"Hello, how are you today?\""sv,
     .Operation = &ops::kSpeakStreaming,
     .Flags = kSpeakStreamingFlags,
     .Render = RenderKind::kBinary,
     .Kind = OperationKind::kCompute},
    {.Name = "livekit-token"sv,
     .Aliases = Words<"lt">,
     .Short = "Generate LiveKit room token"sv,
     .Long = "Generates a LiveKit access token for joining a real-time voice room. The token includes encrypted "
             "credentials and model configuration for the voice agent."sv,
     .Example = "  vorn speech livekit-token --llm '{\"model\":\"auto\"}'"sv,
     .Operation = &ops::kLivekitToken,
     .Flags = kLivekitTokenFlags},
    {.Name = "list-tts-history"sv,
     .Aliases = Words<"lthi">,
     .Short = "List text-to-speech history"sv,
     .Long = "List stored text-to-speech generations for the authenticated user, newest first by default."sv,
     .Example = "  vorn speech list-tts-history"sv,
     .Operation = &ops::kListTtsHistory,
     .Flags = kListHistoryFlags,
     .Paging = &kListPaging},
    {.Name = "get-tts-history"sv,
     .Aliases = Words<"gthi">,
     .Short = "Retrieve text-to-speech history item"sv,
     .Long = "Returns metadata for a stored text-to-speech generation."sv,
     .Example = "  vorn speech get-tts-history --tts-id tts_0123456789abcdef0123456789abcdef"sv,
     .Operation = &ops::kGetTtsHistory,
     .Flags = kTtsIDFlags},
    {.Name = "delete-tts-history"sv,
     .Aliases = Words<"dthi">,
     .Short = "Delete text-to-speech history item"sv,
     .Long = "Deletes a stored text-to-speech generation. The audio blob is content-addressed and may be shared, so "
             "it is left in storage."sv,
     .Example = "  vorn speech delete-tts-history --tts-id tts_0123456789abcdef0123456789abcdef"sv,
     .Operation = &ops::kDeleteTtsHistory,
     .Flags = kTtsIDFlags},
    {.Name = "get-tts-history-content"sv,
     .Aliases = Words<"gthco">,
     .Short = "Retrieve text-to-speech audio"sv,
     .Long = "Returns the stored audio for a text-to-speech generation as a binary response.\n\nThis operation "
             "returns binary data. Use --output-file <path> to save to a file, or pipe the output to another "
             "command."sv,
     .Example = "  vorn speech get-tts-history-content --tts-id tts_0123456789abcdef0123456789abcdef"sv,
     .Operation = &ops::kGetTtsHistoryContent,
     .Flags = kTtsIDFlags,
     .Render = RenderKind::kBinary},
    {.Name = "list-transcription-history"sv,
     .Aliases = Words<"lth">,
     .Short = "List speech-to-text history"sv,
     .Long = "List stored transcriptions for the authenticated user, newest first by default."sv,
     .Example = "  vorn speech list-transcription-history"sv,
     .Operation = &ops::kListTranscriptionHistory,
     .Flags = kListHistoryFlags,
     .Paging = &kListPaging},
    {.Name = "get-transcription-history"sv,
     .Aliases = Words<"gth">,
     .Short = "Retrieve speech-to-text history item"sv,
     .Long = "Returns metadata for a stored transcription."sv,
     .Example = "  vorn speech get-transcription-history --stt-id stt_0123456789abcdef0123456789abcdef"sv,
     .Operation = &ops::kGetTranscriptionHistory,
     .Flags = kSttIDFlags},
    {.Name = "delete-transcription-history"sv,
     .Aliases = Words<"dth">,
     .Short = "Delete speech-to-text history item"sv,
     .Long = "Deletes a stored transcription. The audio blob is content-addressed and may be shared, so it is left in "
             "storage."sv,
     .Example = "  vorn speech delete-transcription-history --stt-id stt_0123456789abcdef0123456789abcdef"sv,
     .Operation = &ops::kDeleteTranscriptionHistory,
     .Flags = kSttIDFlags},
    {.Name = "get-transcription-history-content"sv,
     .Aliases = Words<"gthc">,
     .Short = "Retrieve speech-to-text audio"sv,
     .Long = "Returns the stored input audio for a transcription as a binary response.\n\nThis operation returns "
             "binary data. Use --output-file <path> to save to a file, or pipe the output to another command."sv,
     .Example = "  vorn speech get-transcription-history-content --stt-id stt_0123456789abcdef0123456789abcdef"sv,
     .Operation = &ops::kGetTranscriptionHistoryContent,
     .Flags = kSttIDFlags,
     .Render = RenderKind::kBinary},
};

}  // namespace

// A const object at namespace scope has internal linkage in C++ unless it is first declared
// extern. This line gives kGroup external linkage, so other source files can refer to it. Without
// it the definition below would be private to this file and a reference from elsewhere would fail
// to link. For the same reason kGroup stands outside the unnamed namespace that encloses the
// tables.
extern const GroupDesc kGroup;
// The one entry point to this group: the commands, flags and paging above have internal linkage
// and are reached from outside through Commands. constinit makes the compiler reject any
// initialiser that is not constant, so the group is complete before dynamic initialisation starts
// and can be used by other globals in any order. A new command needs only a row in kCommands;
// nothing has to change here.
constinit const GroupDesc kGroup = {.Name = "speech"sv, .Short = "Operations for speech"sv, .Commands = kCommands};

}  // namespace vorn::cli::llm::speech

// Every --schema output is a JSON Schema 2020-12 document a validator accepts, and the body a dry run of the
// same command would send validates against it (a body with a masked secret is checked as the user gave it).
// Usage: node check_schemas.mjs <vorn> <tools node_modules>; exit 77 when the validator is not installed.
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { existsSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const [vorn, modules] = process.argv.slice(2).map((p) => resolve(p));
if (!existsSync(join(modules, 'ajv'))) {
  console.log('ajv is not installed: skipped');
  process.exit(77);
}
const require = createRequire(join(modules, 'x.js'));
const Ajv2020 = require('ajv/dist/2020').default;

const env = { PATH: process.env.PATH, HOME: mkdtempSync(join(tmpdir(), 'vorn-schema-')), VORN_BEARER_AUTH: 'sk-test' };
const run = (args) => execFileSync(vorn, args, { env, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });

const connectorBody = {
  provider: 'telegram', name: 'support-bot', credentials: { bot_token: '908172635:abc' },
  access: { mode: 'allowlist', chat_ids: [123] }, drop_pending_updates: true,
};
const cases = [
  { cmd: ['agents', 'create'], flags: ['--name', 'a', '--model', 'm', '--description', '"d"', '--max-tool-calls', '3'] },
  { cmd: ['agents', 'update'], flags: ['--agent-id', 'a1', '--description', 'null', '--parallel-tool-calls=false'] },
  { cmd: ['agent-connectors', 'create'], flags: ['--id', 'a1', '--body', JSON.stringify(connectorBody)], given: connectorBody },
  { cmd: ['agent-connectors', 'setup-whats-app-app-webhook'], flags: ['--id', 'a1', '--app-id', '1234567'] },
  { cmd: ['guardrails', 'update'], flags: ['--guardrails', '[{"mode":"ban_words","config":{"words":["x"]}},{"mode":"classifier","config":{"model":"m","prompt":"p"}}]', '--team-id', 'null'] },
  { cmd: ['guardrails', 'test'], flags: ['--content', 'hi'] },
  { cmd: ['permissions', 'llm', 'grant'], flags: ['--resource-type', 'file', '--resource-id', 'f1', '-u', '*', '--role', 'reader'] },
  { cmd: ['permissions', 'llm', 'revoke'], flags: ['--resource-type', 'skill', '--resource-id', 's1', '-u', 'u1', '--role', 'owner'] },
  { cmd: ['sandbox', 'create'], flags: ['--session-id', 's1', '--sandbox-features', 'git', '-m', '[{"store_id":"m","label":"n"}]', '-e', '3'] },
  { cmd: ['sandbox', 'terminate'], flags: ['--session-id', 's1', '--body-param.session-id', 's1', '--body-param.expected-session-kind', 'null'] },
  { cmd: ['sandbox', 'run-code'], flags: ['-s', 's', '--body-param.session-id', 's', '--body-param.code', 'x', '--body-param.runtime', 'sh'] },
  { cmd: ['sandbox', 'run-command'], flags: ['-s', 's', '--body-param.session-id', 's', '--body-param.command', 'ls', '--body-param.args', 'a'] },
  { cmd: ['sandbox', 'set-pricing'], flags: ['--rates', '{"standard":{"per_hour":0.1}}'] },
  { cmd: ['compute-catalog', 'create-compute-quote'],
    flags: ['--compute', '{"accelerator":"a100","gpu_count":1,"ephemeral_disk_gb":10}', '--container', '{"image":"i"}',
      '--resource-type', 'job'] },
  { cmd: ['compute-jobs', 'create-job'],
    flags: ['-i', 'k', '--compute', '{"accelerator":"a100","gpu_count":1,"ephemeral_disk_gb":10}', '--container',
      '{"image":"r.example.com/a/b:1","script_b64":"cw=="}', '--volumes', '[{"volume_id":"v","mount_path":"/d"}]'] },
  { cmd: ['compute-services', 'create-service'],
    flags: ['-i', 'k', '--compute', '{"accelerator":"a100","gpu_count":1,"ephemeral_disk_gb":10}', '--container',
      '{"image":"i","command":["serve"]}', '--service',
      '{"readiness":{"type":"http","port":"8080","path":"/healthz","success_status":200},"scaling":{"min_replicas":0,"max_replicas":2,"idle_timeout_seconds":60},"volume":{"size_gb":5,"mount_path":"/m","data":[{"type":"git","url":"https://h/r.git","path":"/r"}]}}'] },
  { cmd: ['compute-services', 'update-service-scaling'],
    flags: ['--id', 's', '--idempotency-key', 'k', '--idle-timeout-seconds', '60', '--max-replicas', '3', '--min-replicas', '0', '-t', '4'] },
  { cmd: ['llm', 'responses', 'update'], flags: ['-r', 'r', '-m', '{"status":"reviewed"}'] },
  { cmd: ['llm', 'responses', 'wake'], flags: ['-r', 'r', '-i', 'more'] },
  { cmd: ['llm', 'responses', 'compact'], flags: ['-m', 'm', '--input', '[{"role":"user","content":"hi"},{"id":"msg_1"}]'] },
  { cmd: ['llm', 'conversations', 'create'], flags: ['-i', '[{"role":"user","content":"hi"},{"id":"msg_1"}]', '-m', '{"k":"v"}'] },
  { cmd: ['llm', 'conversations', 'update'], flags: ['-c', 'c', '-m', '{"k":"v"}'] },
  { cmd: ['llm', 'conversations', 'create-items'], flags: ['-c', 'c', '--items', '[{"type":"message","role":"user","content":"hi"}]', '--include', 'x'] },
  { cmd: ['llm', 'conversations', 'delete-items'], flags: ['-c', 'c', '-i', 'a', '-i', 'b'] },
  { cmd: ['agent-runs', 'create'],
    flags: ['-a', 'a1', '-i', '[{"type":"message","role":"user"}]', '--conversation', 'c1', '-p', 'r0', '-m', '{"k":"v"}',
      '--context-management', '[{"type":"compaction","compact_threshold":1000}]'] },
  { cmd: ['agent-runs', 'wake'], flags: ['-a', 'a1', '-r', 'r1', '-i', '"more"'] },
  { cmd: ['agent-runs', 'decide-agent-run-mcp-approval'], flags: ['--agent-id', 'a1', '--run-id', 'r1', '--approval-request-id', 'q', '--approve=false', '--reason', 'no'] },
  { cmd: ['agent-schedules', 'create'],
    flags: ['-a', 'a1', '-n', 'n', '--schedule.interval.interval-seconds', '3600', '--schedule.interval.start-at', '2026-03-01T09:00:00Z', '-i', '[{"type":"t","x":1}]',
      '--conversation', '{"id":"c"}', '-m', '{"k":"v"}'] },
  { cmd: ['agent-schedules', 'update'],
    flags: ['-a', 'a1', '--schedule-id', 's1', '--name', 'null', '-p', 'null', '--context-management', 'null', '--conversation', 'null', '--schedule.once.run-at', '2026-03-01T09:00:00Z', '-i', '"x"'] },
  { cmd: ['auth', 'api-keys', 'create'],
    flags: ['-n', 'n', '-t', 't', '-s', 'a', '-e', '60', '--rate-limit-time-window', '60000', '--on-behalf-of', '{"serviceAccountId":"s"}'] },
  { cmd: ['auth', 'api-keys', 'update'], flags: ['-k', 'k', '-s', 'a', '--rate-limit-enabled', '--rate-limit-max', '2'] },
  { cmd: ['auth', 'api-keys', 'regenerate'], flags: ['-k', 'k'] },
  { cmd: ['auth', 'api-keys', 'exchange-token'], flags: ['-a', 'https://api.example.com', '--external-user-id', 'u', '-p', 'read:responses'] },
  { cmd: ['auth', 'api-key', 'get-jwt-from-key'], flags: ['-a', 'https://api.example.com', '--external-user-id', 'u'] },
  { cmd: ['session', 'exchange-session-token'], flags: ['-a', 'https://api.vorn.dev', '--session-cookie', 'c'] },
  { cmd: ['auth', 'orgs', 'update'],
    flags: ['--org-id', 'O', '-m', '{"codeConfig":{"releaseManifestUrl":"https://r.example/latest/manifest.json"},"a":[1,"x",null,{"b":true}],"n":null}'] },
  { cmd: ['auth', 'orgs', 'update-quota'], flags: ['--org-id', 'O', '--quota-enabled', '--quota-period', 'month', '--quota-max', '10'] },
  { cmd: ['auth', 'cluster', 'create-invite'],
    flags: ['--email', 'a@b.cd', '--expires-in-days', '7', '-m', 'm1', '--seed-quota', '{"enabled":true,"period":"day","max":5}',
      '--seed-compute', '{"enabled":false}', '--seed-budget', '{"enabled":true,"period":"monthly","limit":2.5}'] },
  { cmd: ['auth', 'cluster', 'update-invite'], flags: ['--id', 'I', '-e', '2024-02-29T10:30:00.5+02:00', '--seed-quota', '{"enabled":false}'] },
  { cmd: ['auth', 'cluster', 'invite-org-members'],
    flags: ['--id', 'O', '--invitations', '[{"email":"x@y.zz"},{"email":"a@b.cd","role":"admin","resend":true}]'] },
  { cmd: ['auth', 'cluster', 'reissue-owner-key'], flags: ['--id', 'O', '-u', 'U', '-t', 'T'] },
  { cmd: ['auth', 'cluster', 'accept-invite'],
    flags: ['-t', 'T', '-e', 'e@x.io', '--org-name', 'A', '--password', 'hunter2hunter2', '--passwordless', '-i'],
    given: { token: 'T', email: 'e@x.io', orgName: 'A', password: 'hunter2hunter2', passwordless: true, issueApiKey: true } },
  { cmd: ['auth', 'orgs', 'update-rate-limit'],
    flags: ['--org-id', 'O', '--rate-limit-enabled=false', '--rate-limit-time-window', '3600000', '--rate-limit-max', 'null'] },
  { cmd: ['llm', 'responses', 'create'],
    flags: ['--model', 'm', '--input', '[{"role":"user","content":"hi"}]', '--tools', '[{"type":"web_search"},{"type":"function","name":"f"},{}]',
      '--tool-choice', '"auto"', '--text', '{"format":{"type":"json_schema","name":"n","schema":{}}}', '--stream-options', 'null',
      '--conversation', '"c1"', '--audio', '{}', '--metadata', '{"k":"v"}', '--stop', '["x"]'] },
  { cmd: ['llm', 'chat', 'create-chat'],
    flags: ['--model', 'm', '--messages', '[{"role":"user","content":[{"type":"text","text":"hi"},{"type":"file","file":{"file_id":"f"}}]},{"role":"assistant","tool_calls":[{"id":"t","function":{"name":"f","arguments":"{}"}}]}]',
      '--tools', '[{"type":"function","function":{"name":"f"}}]', '--tool-choice', 'auto', '--stop', '["a","b"]', '--reasoning-effort', 'null',
      '--response-format', '{"type":"json_schema","json_schema":{"name":"s","schema":{}}}', '--stream-options', '{"include_usage":true}', '-n', '2'] },
  { cmd: ['llm', 'chat', 'stream'], flags: ['--model', 'm', '--messages', '[{"role":"user","content":"hi"}]', '--reasoning-effort', '"high"', '--stop', '"x"'] },
  { cmd: ['llm', 'classify', 'classify'], flags: ['-m', 'm', '-t', 'good', '-l', 'pos', '-l', 'neg', '-p', 'p'] },
  { cmd: ['llm', 'embeddings', 'embed'], flags: ['-i', '["a","b"]', '-m', 'm', '-e', 'base64', '--dimensions', '8', '-u', 'u'] },
  { cmd: ['llm', 'batches', 'create'], flags: ['-i', 'f', '-e', '/v1/responses', '-m', '{"k":"v"}'] },
  { cmd: ['llm', 'fine-tuning', 'create'],
    flags: ['--model', 'm', '-t', 't', '-v', '"v"', '--suffix', 'null', '--seed', '42', '--hyperparameters', '{"n_epochs":"auto","batch_size":4}',
      '--method', '{"type":"reinforcement","reinforcement":{"grader":{"type":"multi","name":"g","calculate_output":"a","graders":{"a":{"type":"score_model","name":"s","model":"x","input":[{"role":"user","content":"c"}],"range":[0,1],"sampling_params":{"seed":1,"reasoning_effort":"low"}}}},"hyperparameters":{"eval_samples":"auto","compute_multiplier":1.5}}}',
      '-i', '[{"wandb":{"project":"p","tags":["t"]}}]', '--metadata', '{"k":"v"}'] },
  { cmd: ['llm', 'images', 'create'], flags: ['-p', 'a lake', '-n', '2', '--quality', 'hd', '--size', 'auto', '--output-format-param', 'webp'] },
  { cmd: ['llm', 'extract', 'create-schema'], flags: ['-n', 'N', '--description', 'd', '-s', '{"type":"object"}', '-m', '{"v":1}'] },
  { cmd: ['llm', 'extract', 'update-schema'], flags: ['--schema-id', 's1', '-n', 'N', '--schema-param', '{"type":"object"}'] },
  { cmd: ['llm', 'vector-stores', 'create'],
    flags: ['-n', 'n', '-f', 'a', '--expires-after', '{"days":7}', '--chunking-strategy.static.static', '{"max_chunk_size_tokens":800,"chunk_overlap_tokens":400}',
      '--metadata', '{"k":"v"}', '-r', 'graph', '--max-hops', '2', '--embedding-dimensions', '8'] },
  { cmd: ['llm', 'vector-stores', 'update'], flags: ['-v', 'v1', '--name', 'null', '-e', '{"days":1}', '-m', '{"k":"v"}'] },
  { cmd: ['llm', 'vector-stores', 'create-file'],
    flags: ['-v', 'v1', '-f', 'f1', '-a', '{"k":"v","n":1.5,"b":true}', '--chunking-strategy.static.static', '{"max_chunk_size_tokens":800,"chunk_overlap_tokens":400}'] },
  { cmd: ['llm', 'vector-stores', 'update-file'], flags: ['-v', 'v1', '-f', 'f1', '-a', '{"k":"v","n":2}'] },
  { cmd: ['llm', 'vector-stores', 'create-file-batch'],
    flags: ['-v', 'v1', '--file-ids', 'a', '--files', '[{"file_id":"b","attributes":{"x":false},"chunking_strategy":{"type":"auto"}}]',
      '-a', '{"k":"v"}', '--chunking-strategy.auto', '{}'] },
  { cmd: ['llm', 'vector-stores', 'search'],
    flags: ['-v', 'v1', '--query', '["a"]', '--filters.or', '{"filters":[{"type":"in","key":"k","value":[1,"x"]},{"type":"and","filters":[{"type":"eq","key":"a","value":true},{"x":1}]}]}',
      '--ranking-options', '{}', '--rewrite-query'] },
  { cmd: ['llm', 'models', 'add-catalog-entry'],
    flags: ['-i', 'tolvane:chat-small-v2', '-p', 'openai-compatible', '--model-id', 'chat-small-v2', '--api-format', 'responses',
      '--api-provider-type', 'openai', '--created', '1767225600', '--capabilities', '{"modalities":{"input":["text"],"output":["text"]},"reasoning":true}',
      '--auth.composite', '{"strategies":[{"type":"api-key","envVar":"K"},{"type":"composite","strategies":[{"type":"composite","strategies":[1]}]}]}',
      '--health-check.periodic.interval-seconds', '30', '--health-check.periodic.path', '/health', '-e', '{"dimensions":{"min":1,"max":8,"default":4}}',
      '--rate-limits', '[{"scope":"org","rpm":60,"queue":{"maxDepth":10,"maxWaitMs":500}}]', '--model-card', '{"releaseDate":"2025-01-31"}', '--hidden'] },
  { cmd: ['llm', 'models', 'update-catalog-entry'],
    flags: ['--id', 'tolvane:chat-small-v2', '--display-name', 'null', '--health-check', 'null', '--rpm', '5', '--auth.none', '{}',
      '--reroute-rules', '[{"trigger":{"type":"input-modality","modality":"image"},"targetModelId":"v"}]', '--default-params', '{"topP":0.5}'] },
  { cmd: ['llm', 'models', 'set-cluster-currency'], flags: ['--currency', 'EUR'] },
  { cmd: ['llm', 'models', 'activate-registry-entry'], flags: ['-s', 'cluster', '-m', 'verbany'] },
  { cmd: ['llm', 'models', 'add-catalog-org-access'], flags: ['--org-id', 'o1', '-m', 'm1', '-m', 'm2', '--activate'] },
  { cmd: ['llm', 'models', 'replace-catalog-org-access'], flags: ['--org-id', 'o1', '-m', 'a,b'] },
  { cmd: ['llm', 'models', 'put-org-auto-model'], flags: ['-e', 'responses', '-b', '{"model_id":"m"}'] },
  { cmd: ['llm', 'models', 'put-org-auto-model'],
    flags: ['-e', 'tts', '--body', '{"judge_model_id":"j","candidate_model_ids":["a","b"]}'] },
  { cmd: ['llm', 'models', 'set-cluster-price'],
    flags: ['-m', 'Cruze', '-r', '{"input_tokens":0.5,"image_tiers":{"hd":2},"searches":0}'] },
  { cmd: ['llm', 'models', 'set-org-price'], flags: ['--org-id', 'O1', '-m', 'Roadster', '-r', '{}'] },
  { cmd: ['llm', 'speech', 'speak'], flags: ['--text', 'hi', '--language', 'de', '--store'] },
  { cmd: ['llm', 'speech', 'speak-streaming'], flags: ['--text', 'hi', '--format-param', 'pcm'] },
  { cmd: ['llm', 'speech', 'livekit-token'],
    flags: ['--llm', '{"model":"auto","tools":[{"type":"function","name":"f","parameters":{},"strict":true},{"type":"web_search"},{"type":"file_search","vector_store_ids":["vs"]}],"tool_choice":"auto","conversation":"c1","text":{"format":{"type":"text"}},"context_management":[{"type":"compaction","compact_threshold":1000}],"metadata":{"k":"v"}}',
      '--stt', '{"silence_timeout_ms":500,"initial_silence_timeout_ms":2000}'] },
  { cmd: ['llm', 'evals', 'create-suite'],
    flags: ['-n', 'n', '--metadata', '{"k":"v"}', '--manifest', '{"tasks":[{"id":"t.1","type":"embedding","dataset":{"data_files":{"a":["x"]}},"embedding":{"kind":"retrieval"},"fewshot":{},"metrics":[{"id":"m","threshold":1}],"output_extraction":{"type":"regex","pattern":"x","group":"g"},"grader":{"source":"s"},"preprocess":{"file_id":"f"}}]}'] },
  { cmd: ['llm', 'evals', 'create-suite-version'],
    flags: ['-s', 's1', '--manifest', '{"tasks":[{"id":"t","type":"qa","dataset":{},"output_extraction":{"type":"label_set","labels":["a"]}}]}'] },
  { cmd: ['llm', 'evals', 'upload-sample-trajectory'], flags: ['-r', 'r', '--sample-index', '0', '--steps', '[{"a":1}]', '--logs', '{"trial.log":"x"}'] },
  { cmd: ['llm', 'evals', 'import-agent-run'],
    flags: ['--suite-id', 's', '--agent-name', 'a', '--model', 'm', '--agent-version', 'null', '--trials', '[{"task_id":"t","scores":{"reward":1},"target":null}]'] },
  { cmd: ['llm', 'evals', 'append-agent-trials'], flags: ['-r', 'r', '--trials', '[{"task_id":"t"}]', '--finalize'] },
  { cmd: ['llm', 'evals', 'import-historical-results'], flags: ['-x', 'T', '--source', '{}', '--dry-run-param'] },
  { cmd: ['llm', 'evals', 'create-run'],
    flags: ['--suite-id', 's', '--models', 'm', '-t', 't', '-c', '8', '--metadata', '{"k":"v"}',
      '--generation', '{"temperature":0.2,"stop":["x"],"prefill_think":true,"service_tier":"flex","seed":7}'] },
  { cmd: ['analytics', 'capture'],
    flags: ['-i', 'b1', '--analytics-capture-key', 'k', '-e', '[{"event_id":"14fb0864-445b-4ed6-8d67-02c93538d668","event_name":"page_view","timestamp":"2026-09-01T12:30:00.5-07:00","distinct_id":"v","properties":{"plan":"pro","n":1,"b":false,"x":null}}]'] },
  { cmd: ['analytics', 'query'],
    flags: ['--id', 'p', '-m', 'count', '--from', '2026-09-01T00:00:00Z', '--to', '2026-09-02T00:00:00Z', '-b', 'day', '--timezone', 'UTC', '-e', 'pv', '-g', 'plan',
      '--filters', '[{"property":"plan","op":"eq","value":"pro"},{"property":"n","op":"exists"},{"property":"z","op":"eq","value":null}]'] },
  { cmd: ['analytics', 'projects', 'create'], flags: ['-n', 'web', '--team-id', 'null'] },
  { cmd: ['analytics', 'projects', 'update'], flags: ['--id', 'p', '-n', 'shop'] },
  { cmd: ['analytics', 'keys', 'create'], flags: ['--id', 'p', '-n', 'ci'] },
  { cmd: ['llm', 'evals', 'create-schedule'],
    flags: ['-n', 'n', '--suite-id', 's', '-c', '0 9 * * 1', '--overlap-policy', 'skip', '-m', '{"k":"v"}',
      '--webhook-url', 'https://h/x', '--run', '{"models":["m"],"generation":{"stop":"x","seed":7},"concurrency":4}'] },
  { cmd: ['llm', 'evals', 'update-schedule'],
    flags: ['--schedule-id', 'x', '--cron', 'null', '-i', '3600', '--webhook-url', 'null', '-e=false', '-r', '{"models":["m"]}'] },
  { cmd: ['tracking', 'experiments', 'create'], flags: ['-n', 'e', '-t', '[{"key":"k","value":"v"}]'] },
  { cmd: ['tracking', 'experiments', 'search'], flags: ['-m', '5', '-f', 'x', '--order-by', 'a', '-p', 't', '-v', 'ALL'] },
  { cmd: ['tracking', 'experiments', 'delete'], flags: ['-e', '1'] },
  { cmd: ['tracking', 'runs', 'create'], flags: ['-e', '1', '-s', '9223372036854775807', '-r', 'n', '-t', '[]'] },
  { cmd: ['tracking', 'runs', 'search'], flags: ['-e', '1', '-f', 'x', '-m', '5', '--order-by', 'a', '-p', 't', '-r', 'ALL'] },
  { cmd: ['tracking', 'runs', 'update'], flags: ['--run-id', 'r', '-s', 'KILLED', '-e', '-1', '--run-name', 'n'] },
  { cmd: ['tracking', 'runs', 'delete'], flags: ['-r', 'r'] },
  { cmd: ['tracking', 'runs', 'restore'], flags: ['-r', 'r'] },
  { cmd: ['schema-3-other', 'connect-api-v1-sandbox-github-oauth-connections-post'],
    flags: ['-c', 'c0de-abc', '-s', 's'.repeat(32)], given: { code: 'c0de-abc', state: 's'.repeat(32) } },
  { cmd: ['schema-3-other', 'resolve-reference-api-v1-sandbox-github-repositories-resolve-post'],
    flags: ['--repository-id', '42', '--ref', 'null'] },
  { cmd: ['repos', 'create'], flags: ['-n', 'my-model', '--description', ''] },
  { cmd: ['repos', 'update'], flags: ['--org', 'o', '-n', 'n', '--body-param.name', 'm.v2_x-1'] },
];

let failures = 0;
for (const c of cases) {
  const name = c.cmd.join(' ');
  try {
    const text = run([...c.cmd, '--schema']);
    const schema = JSON.parse(text);
    if (schema.$schema !== 'https://json-schema.org/draft/2020-12/schema') throw new Error(`$schema is ${schema.$schema}`);
    const ajv = new Ajv2020({ strict: false, validateFormats: false });
    const validate = ajv.compile(schema);
    const preview = JSON.parse(run([...c.cmd, ...c.flags, '--dry-run', '-o', 'json']).trim().split('\n').pop());
    const body = c.given ?? preview.request.body;
    if (!validate(body)) throw new Error(`body ${JSON.stringify(body)}: ${ajv.errorsText(validate.errors)}`);
    console.log(`ok ${name}`);
  } catch (e) {
    failures++;
    console.error(`FAIL ${name}: ${e.message}${e.stderr ? '\n' + e.stderr : ''}`);
  }
}
process.exit(failures ? 1 : 0);

// The shared tool server under load: 1,000 agents, each a reference client of the 2026 line over Streamable HTTP,
// in 4 callers of one `vorn mcp --listen` (static tokens from a callers file), against a gateway on loopback that
// answers at once:
//   steady  (400 agents) reads (agents_get) within its limits: no 429 asked for; its reads give p50 and p99;
//   bursty  (200 agents) reads past its rate (rate: 50): the 429s asked for, each with Retry-After, and no more
//                        calls served than its rate lets through;
//   makers  (200 agents) a create that waits, with progress (llm_batches_create, wait: true), 3 reads a batch;
//   pollers (200 agents) a wait run as a task (tasks extension), polled with tasks/get until completed.
// An agent told 429 (makers, pollers) waits its Retry-After and calls again, as a host does. The server's resident
// memory, threads and open descriptors are read from /proc every 250 ms, before, during and after the run (once
// every agent has closed). Every loop is bounded in count and in time (3 minutes at most); traffic is loopback only.
// Usage: node bench/http_load.mjs <vorn> <tools node_modules> [--agents N] [--results FILE]
// Prints a "## Shared tool server" section, and writes it into FILE (bench/RESULTS.md by bench/run http) when given.
import {spawn} from 'node:child_process';
import {createHash, randomBytes} from 'node:crypto';
import {chmodSync, mkdtempSync, readFileSync, readdirSync, writeFileSync} from 'node:fs';
import http from 'node:http';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';

const argv = process.argv.slice(2);
const [vorn, modules] = argv.slice(0, 2).map((p) => resolve(p));
const option = (name, fallback) => {
  const i = argv.indexOf(name);
  return i < 0 ? fallback : argv[i + 1];
};
const total = Number(option('--agents', 1000));
const resultsFile = option('--results', undefined);
const require = createRequire(join(modules, 'x.js'));
const {Client, StreamableHTTPClientTransport} = require('@modelcontextprotocol/client');
const {TasksClientExtension} = require('@modelcontextprotocol/client/ext/tasks');
const undici = require('undici');

const deadline = Date.now() + 180_000;
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const work = mkdtempSync(join(tmpdir(), 'vorn-http-bench-'));

// ---- The gateway: an agent at once; a batch in_progress for two reads, then completed. ----
const reads = new Map();
let batches = 0;
const gateway = http.createServer((req, res) => {
  req.resume();
  req.on('end', () => {
    const path = req.url.split('?')[0];
    let body;
    if (req.method === 'POST' && path === '/api/v1/llm/batches') {
      body = batch(`batch_${++batches}`, 'validating');
    } else if (path.startsWith('/api/v1/llm/batches/')) {
      const id = path.split('/').pop();
      const n = (reads.get(id) ?? 0) + 1;
      reads.set(id, n);
      body = batch(id, n >= 3 ? 'completed' : 'in_progress');
    } else {
      body = {object: 'agent', id: path.split('/').pop(), name: 'a', model: 'm'};
    }
    res.writeHead(200, {'content-type': 'application/json'});
    res.end(JSON.stringify(body));
  });
});
gateway.keepAliveTimeout = 60_000;
function batch(id, status) {
  return {
    id, object: 'batch', endpoint: '/v1/responses', input_file_id: 'f', completion_window: '24h',
    created_at: 1767225600, status, request_counts: {total: 10, completed: status === 'completed' ? 10 : 3, failed: 0},
  };
}
await new Promise((ok) => gateway.listen(0, '127.0.0.1', ok));
const gatewayUrl = `http://127.0.0.1:${gateway.address().port}`;

// ---- The callers and the server ----
const share = (f) => Math.max(1, Math.round(total * f));
const kinds = [
  {name: 'steady', agents: share(0.4), entry: {toolsets: '[agents]', 'read-only': true, 'in-flight': 64, rate: 5000}},
  {name: 'bursty', agents: share(0.2), entry: {toolsets: '[agents]', 'read-only': true, 'in-flight': 64, rate: 50}},
  {name: 'makers', agents: share(0.2), entry: {toolsets: '[llm.batches]', 'allow-writes': '[llm.batches]', 'in-flight': 64, rate: 5000}},
  {name: 'pollers', agents: share(0.2), entry: {toolsets: '[llm.batches]', 'read-only': true, 'in-flight': 64, rate: 5000}},
];
const lines = ['callers:'];
for (const k of kinds) {
  k.token = `vmcp_${k.name}_${randomBytes(12).toString('hex')}`;
  lines.push(`  - name: ${k.name}`, `    token-sha256: ${createHash('sha256').update(k.token).digest('hex')}`);
  for (const [key, v] of Object.entries(k.entry)) lines.push(`    ${key}: ${v}`);
}
const callers = join(work, 'callers.yaml');
writeFileSync(callers, `${lines.join('\n')}\n`, {mode: 0o600});
chmodSync(callers, 0o600);

const env = {...process.env, HOME: work, XDG_CONFIG_HOME: join(work, '.config'), VORN_BEARER_AUTH: 'bench-credential-0123456789'};
delete env.VORN_SERVER_URL;
const server = spawn(vorn, ['mcp', '--listen', '127.0.0.1:0', '--callers', callers, '--server-url', gatewayUrl],
                     {env, stdio: ['ignore', 'ignore', 'pipe']});
let stderr = '';
server.stderr.on('data', (c) => (stderr += c));
const url = await new Promise((ok, fail) => {
  const timer = setTimeout(() => fail(new Error(`no listening line in 20 s: ${stderr}`)), 20_000);
  server.stderr.on('data', () => {
    const m = /^vorn mcp: listening on (http:\/\/127\.0\.0\.1:\d+\/\S*)$/m.exec(stderr);
    if (m) (clearTimeout(timer), ok(m[1]));
  });
  server.once('exit', (code) => (clearTimeout(timer), fail(new Error(`vorn mcp ended by ${code}: ${stderr}`))));
});

// ---- /proc of the server ----
function sample() {
  try {
    const status = readFileSync(`/proc/${server.pid}/status`, 'utf8');
    const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+)`, 'm').exec(status)?.[1]);
    return {at: Date.now(), rssKiB: field('VmRSS'), threads: field('Threads'), fds: readdirSync(`/proc/${server.pid}/fd`).length};
  } catch {
    return undefined;
  }
}
const samples = [];
let phase = 'before';
const sampler = setInterval(() => {
  const s = sample();
  if (s) samples.push({...s, phase});
}, 250);
await sleep(1000);

// ---- The agents ----
const dispatcher = new undici.Agent({connections: null, keepAliveTimeout: 30_000});
const fetch = (u, init = {}) => undici.fetch(u, {...init, dispatcher});
const stats = Object.fromEntries(kinds.map((k) => [k.name, {ok: 0, tooMany: 0, noRetryAfter: 0, errors: [], progress: 0}]));
const readTimes = [];

function statusOf(e) {
  return e?.data?.status ?? e?.status ?? (/\b429\b/.test(String(e?.message)) ? 429 : undefined);
}

async function agent(kind, i, rounds = {reads: 25, jobs: 3}) {
  const tasks = kind.name === 'pollers' ? new TasksClientExtension() : undefined;
  const client = new Client({name: `bench-${kind.name}-${i}`, version: '1.0.0'},
                            {versionNegotiation: {mode: {pin: '2026-07-28'}}, ...(tasks ? {extensions: [tasks]} : {})});
  const s = stats[kind.name];
  // Each 429's Retry-After, which the client's error does not carry: read off the response on its way.
  let retryAfter = 1;
  const told = async (u, init) => {
    const res = await fetch(u, init);
    if (res.status === 429) {
      const v = Number(res.headers.get('retry-after'));
      if (!(v >= 0)) s.noRetryAfter++;
      retryAfter = v >= 0 ? v : 1;
    }
    return res;
  };
  const transport = new StreamableHTTPClientTransport(new URL(url), {fetch: told, authProvider: {token: async () => kind.token}});
  // One call, told 429: counted, and (retrying) called again after its Retry-After.
  const call = async (run, retry) => {
    for (let attempt = 0; attempt < 20 && Date.now() < deadline; attempt++) {
      try {
        const r = await run();
        s.ok++;
        return r;
      } catch (e) {
        if (statusOf(e) !== 429) {
          s.errors.push(String(e?.message ?? e).slice(0, 200));
          return undefined;
        }
        s.tooMany++;
        if (!retry) return undefined;
        await sleep(retryAfter * 1000 + Math.random() * 500);
      }
    }
    return undefined;
  };
  try {
    await client.connect(transport);
    if (kind.name === 'steady' || kind.name === 'bursty') {
      for (let n = 0; n < rounds.reads && Date.now() < deadline; n++) {
        const t0 = performance.now();
        const r = await call(() => client.callTool({name: 'agents_get', arguments: {'agent-id': `a${i}_${n}`}}), false);
        if (r && kind.name === 'steady') readTimes.push(performance.now() - t0);
        if (r?.isError) s.errors.push(JSON.stringify(r.content).slice(0, 200));
        await sleep(kind.name === 'steady' ? 400 + Math.random() * 200 : 150 + Math.random() * 100);
      }
    } else if (kind.name === 'makers') {
      for (let n = 0; n < rounds.jobs && Date.now() < deadline; n++) {
        const r = await call(() => client.callTool(
            {name: 'llm_batches_create', arguments: {'input-file-id': 'f', endpoint: '/v1/responses', wait: true, 'wait-interval': '100ms'}},
            {onprogress: () => s.progress++}), true);
        if (r && (r.isError || r.structuredContent?.status !== 'completed')) s.errors.push(JSON.stringify(r).slice(0, 200));
        await sleep(2000 + Math.random() * 1000);
      }
    } else {
      for (let n = 0; n < rounds.jobs && Date.now() < deadline; n++) {
        const id = `job_${i}_${n}`;
        const outcome = await call(() => tasks.callTool({name: 'llm_batches_get', arguments: {'batch-id': id, 'wait-for': 'completed', 'wait-interval': '100ms'}}), true);
        if (outcome?.kind === 'task') {
          let t = outcome.task;
          for (let polls = 0; t && !['completed', 'failed', 'cancelled'].includes(t.status) && polls < 100; polls++) {
            await sleep(200);
            t = await call(() => tasks.get(outcome.task.taskId), true);
          }
          if (t?.status !== 'completed') s.errors.push(`task ${outcome.task.taskId}: ${t?.status}`);
        } else if (outcome) {
          s.errors.push(`no task: ${JSON.stringify(outcome).slice(0, 200)}`);
        }
        await sleep(1000 + Math.random() * 1000);
      }
    }
  } catch (e) {
    s.errors.push(String(e?.message ?? e).slice(0, 200));
  } finally {
    await client.close().catch(() => {});
  }
}

// A warm-up of one agent of each caller, one call each: the server's own connections to the gateway and its first
// allocations are in place before 'before' is read; its counts are not the run's.
phase = 'warm-up';
await Promise.all(kinds.map((k) => agent(k, -1, {reads: 1, jobs: 1})));
for (const s of Object.values(stats)) Object.assign(s, {ok: 0, tooMany: 0, noRetryAfter: 0, errors: [], progress: 0});
readTimes.length = 0;
phase = 'before';
await sleep(1000);
phase = 'during';
const started = performance.now();
const runs = [];
let index = 0;
for (const kind of kinds) {
  for (let i = 0; i < kind.agents; i++) {
    const delay = (index++ % 100) * 20;  // started over 2 s
    runs.push(sleep(delay).then(() => agent(kind, i)));
  }
}
await Promise.all(runs);
const seconds = (performance.now() - started) / 1000;
await dispatcher.close();
phase = 'after';
await sleep(2000);
clearInterval(sampler);
server.kill('SIGTERM');
const exit = await new Promise((ok) => server.once('exit', (code, signal) => ok(code ?? signal)));
gateway.close();

// ---- The report ----
const sorted = readTimes.slice().sort((a, b) => a - b);
const pct = (p) => (sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))] : NaN);
const of = (ph) => samples.filter((s) => s.phase === ph);
const range = (list, key) => (list.length ? [Math.min(...list.map((s) => s[key])), Math.max(...list.map((s) => s[key]))] : [NaN, NaN]);
const mib = (kib) => (kib / 1024).toFixed(1);
const before = of('before').at(-1), after = of('after').at(-1);
// The connections to the gateway the server keeps for its next calls stay open after the run; more than a caller's
// in-flight limit of them would be descriptors left behind.
const kept = 64;
const during = of('during');
const warm = during.slice(Math.floor(during.length / 5));  // past the first fifth, every agent connected
const rssWarm = range(warm, 'rssKiB'), thr = range(samples, 'threads'), fds = range(during, 'fds');
const errors = Object.values(stats).reduce((n, s) => n + s.errors.length, 0);
const bursty = kinds.find((k) => k.name === 'bursty');
const burstyCap = Math.ceil(bursty.entry.rate * seconds + bursty.entry.rate);
const verdict = (ok) => (ok ? 'met' : '**missed**');
const out = [];
out.push('## Shared tool server', '');
out.push(`\`bench/run http\`: ${total} agents (reference client of the 2026 line over Streamable HTTP) in 4 callers of one ` +
         `\`vorn mcp --listen\`, ${seconds.toFixed(1)} s, gateway on loopback answering at once. Server exit: ${exit}.`, '');
out.push('| caller | agents | calls served | 429 | 429 without Retry-After | other errors | progress heard |',
         '| --- | ---: | ---: | ---: | ---: | ---: | ---: |');
for (const k of kinds) {
  const s = stats[k.name];
  out.push(`| ${k.name} | ${k.agents} | ${s.ok} | ${s.tooMany} | ${s.noRetryAfter} | ${s.errors.length} | ${s.progress} |`);
}
out.push('', `Reads of steady: ${sorted.length}, p50 ${pct(50).toFixed(2)} ms, p99 ${pct(99).toFixed(2)} ms.`, '');
out.push('| server | before | during (min–max) | after |', '| --- | ---: | ---: | ---: |');
out.push(`| RSS MiB | ${mib(before?.rssKiB)} | ${mib(range(during, 'rssKiB')[0])}–${mib(range(during, 'rssKiB')[1])} | ${mib(after?.rssKiB)} |`);
out.push(`| threads | ${before?.threads} | ${range(during, 'threads').join('–')} | ${after?.threads} |`);
out.push(`| open descriptors | ${before?.fds} | ${fds.join('–')} | ${after?.fds} |`);
out.push('');
const bare = Object.values(stats).reduce((n, s) => n + s.noRetryAfter, 0);
out.push(`- no error but the 429s asked for (steady none, bursty only, each with Retry-After): ${
    verdict(errors === 0 && stats.steady.tooMany === 0 && stats.bursty.tooMany > 0 && bare === 0)}`);
out.push(`- bursty held to its rate (${stats.bursty.ok} served ≤ ${burstyCap}): ${verdict(stats.bursty.ok <= burstyCap)}`);
out.push(`- memory flat once every agent connected (${mib(rssWarm[0])}–${mib(rssWarm[1])} MiB, within 32 MiB): ${verdict(rssWarm[1] - rssWarm[0] <= 32 * 1024)}`);
out.push(`- threads flat (${thr.join('–')}): ${verdict(thr[0] === thr[1])}`);
out.push(`- descriptors back to where they were once the agents left (${before?.fds} → ${after?.fds}, the ` +
         `gateway connections kept for reuse aside: at most ${kept} more): ${verdict(after?.fds <= before?.fds + kept)}`);
const firstErrors = Object.entries(stats).flatMap(([k, s]) => s.errors.slice(0, 3).map((e) => `  - ${k}: ${e}`));
if (firstErrors.length) out.push('', 'First errors:', ...firstErrors);
const section = out.join('\n');
console.log(section);
if (resultsFile) {
  let text = '';
  try {
    text = readFileSync(resultsFile, 'utf8');
  } catch {}
  const start = text.indexOf('\n## Shared tool server\n');
  if (start >= 0) {
    const next = text.indexOf('\n## ', start + 1);
    text = `${text.slice(0, start + 1)}${section}\n${next >= 0 ? text.slice(next) : ''}`;
  } else {
    text = `${text}${text.endsWith('\n') || text === '' ? '' : '\n'}\n${section}\n`;
  }
  writeFileSync(resultsFile, text);
  console.log(`wrote ${resultsFile}`);
}
process.exit(0);

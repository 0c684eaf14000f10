// A crowd of agents in 4 callers of the shared tool server, and the gateway they are served from: what the load
// bench (bench/http_load.mjs) and the replicas' test and bench (replicas.mjs, bench/http_replicas.mjs, by fleet.mjs)
// run. Each agent is a reference client of the 2026 line over Streamable HTTP with its caller's static token and a
// connection of its own; the agents are spread over worker processes (this file run with --worker), so that the
// clients are never what limits a run. The callers:
//   steady  reads (agents_get) within its limits: no 429 asked for; its reads give p50 and p99;
//   bursty  reads past its rate: the 429s asked for, each with Retry-After;
//   makers  creates that wait, with progress: llm_batches_create (variant batches), or compute-jobs_create-job with an
//           Idempotency-Key of its own (variant jobs), which the gateway counts;
//   pollers waits run as tasks (tasks extension) and polled with tasks/get until they end: a wait on a batch
//           (batches), or a job's create (jobs).
// An agent told 429 (makers, pollers) calls again after its Retry-After, as a host does; a read told 429 is not read
// again. Every request carries a traceparent of its own operation, which nginx's access log and the server's audit
// log both show, so that an operation can be followed through them. A stream cut under a call (its server gone) ends
// the call at once: the reference client reports the cut to the transport's onerror alone and would otherwise leave
// the call waiting for its time limit.
// Parent side: startCrowd() and callerKinds(); crowdGateway() is the gateway. Everything stays on loopback.
import {fork} from 'node:child_process';
import {randomBytes} from 'node:crypto';
import http from 'node:http';
import {createRequire} from 'node:module';
import {join} from 'node:path';
import {fileURLToPath} from 'node:url';

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const now = () => performance.timeOrigin + performance.now();

// ---- The callers ----

// The 4 callers of a crowd of `total` agents (40 % steady, 20 % each of the others), with their callers-file entries
// (support.mjs's callersFile writes them). variant: 'batches' or 'jobs' (what makers and pollers create and wait on);
// burstyRate: bursty's rate a second.
export function callerKinds(total, {variant = 'batches', burstyRate = 50} = {}) {
  const inFlight = 64;  // the most a caller's entry may take
  const share = (f) => Math.max(1, Math.round(total * f));
  const toolset = variant === 'jobs' ? 'compute-jobs' : 'llm.batches';
  return [
    {name: 'steady', agents: share(0.4), entry: {toolsets: ['agents'], 'read-only': true, 'in-flight': inFlight, rate: 5000}},
    {name: 'bursty', agents: share(0.2), entry: {toolsets: ['agents'], 'read-only': true, 'in-flight': inFlight, rate: burstyRate}},
    {name: 'makers', agents: share(0.2), entry: {toolsets: [toolset], 'allow-writes': [toolset], 'in-flight': inFlight, rate: 5000}},
    {name: 'pollers', agents: share(0.2),
     entry: {toolsets: [toolset], ...(variant === 'jobs' ? {'allow-writes': [toolset]} : {'read-only': true}),
             'in-flight': inFlight, rate: 5000}},
  ].map((k) => ({...k, variant}));
}

// ---- The gateway ----

// A gateway on 127.0.0.1 that answers at once: an agent; a batch (created validating, then in_progress until its
// `reads`-th read, completed); a compute job (created requested, then running until its `reads`-th read, succeeded),
// each create counted by its Idempotency-Key. hold() holds every request that arrives until release() (those under
// way are answered); what arrives is counted.
export async function crowdGateway({reads: toEnd = 3} = {}) {
  const counts = new Map();
  const creates = new Map();  // Idempotency-Key -> times a create with it arrived
  let made = 0;
  let holding = false;
  const held = [];
  const gw = {requests: 0, creates, held: () => held.length};
  gw.hold = () => (holding = true);
  gw.release = () => {
    holding = false;
    for (const go of held.splice(0)) go();
  };
  const server = http.createServer((req, res) => {
    req.resume();
    req.on('end', () => {
      gw.requests++;
      const answer = () => {
        const path = req.url.split('?')[0];
        const id = path.split('/').pop();
        let status = 200, body;
        if (req.method === 'POST' && path === '/api/v1/llm/batches') {
          body = batch(`batch_${++made}`, 'validating');
        } else if (path.startsWith('/api/v1/llm/batches/')) {
          body = batch(id, read(id) >= toEnd ? 'completed' : 'in_progress');
        } else if (req.method === 'POST' && path === '/api/v1/compute/jobs') {
          const key = req.headers['idempotency-key'] ?? '';
          creates.set(key, (creates.get(key) ?? 0) + 1);
          status = 201;
          body = job(`job_${++made}`, 'requested');
        } else if (path.startsWith('/api/v1/compute/jobs/')) {
          body = job(id, read(id) >= toEnd ? 'succeeded' : 'running');
        } else {
          body = {object: 'agent', id, name: 'a', model: 'm'};
        }
        if (!res.destroyed) {
          res.writeHead(status, {'content-type': 'application/json'});
          res.end(JSON.stringify(body));
        }
      };
      if (holding) held.push(answer);
      else answer();
    });
  });
  const read = (id) => {
    const n = (counts.get(id) ?? 0) + 1;
    counts.set(id, n);
    return n;
  };
  server.keepAliveTimeout = 60_000;
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  gw.url = `http://127.0.0.1:${server.address().port}`;
  gw.close = () => {
    gw.release();
    server.closeAllConnections();
    return new Promise((ok) => server.close(ok));
  };
  return gw;
}

function batch(id, status) {
  return {
    id, object: 'batch', endpoint: '/v1/responses', input_file_id: 'f', completion_window: '24h',
    created_at: 1767225600, status, request_counts: {total: 10, completed: status === 'completed' ? 10 : 3, failed: 0},
  };
}

function job(id, state) {
  return {
    id, state, accrued_usd: 0, compute: {accelerator: 'A', ephemeral_disk_gb: 1, gpu_count: 1},
    created_at: '2026-01-02T03:04:05Z', endpoints: [], limits: {}, reason: null, started_at: null,
    terminal_at: state === 'succeeded' ? '2026-01-02T03:05:05Z' : null,
  };
}

// ---- The parent's side ----

const self = fileURLToPath(import.meta.url);

// Starts the crowd: kinds (callerKinds, each with its token) spread over `workers` processes, agent by agent in turn,
// every agent started within the first `spreadMs`. plan: {url, ca (a PEM the agents trust; then HTTP/2 is offered),
// reads, jobs (each agent's count of them), until (epoch ms: an agent ends its loop then, whatever its count),
// deadline (epoch ms: nothing is started after it), readPause: [min, max] ms between reads of steady, pollEvery ms,
// resumeSpreadMs: the agents paused go on over this long once resumed}.
// Returns {pause(), resume(), underWay(), done}: done resolves once every worker ended with {records (every
// operation's), cpuMs (the processor time the workers took, user and system)}.
export function startCrowd(modules, kinds, plan, {workers = 4, spreadMs = 2000} = {}) {
  const lists = Array.from({length: workers}, () => []);
  let n = 0;
  for (const kind of kinds) {
    for (let i = 0; i < kind.agents; i++) lists[n % workers].push({kind: kind.name, i, delay: (n % 100) * (spreadMs / 100)}), n++;
  }
  const started = now();
  const children = lists.filter((l) => l.length).map((agents, w) => {
    const child = fork(self, ['--worker', modules], {stdio: ['ignore', 'inherit', 'inherit', 'ipc']});
    child.send({type: 'plan', worker: w, started, kinds: kinds.map(({name, token, variant}) => ({name, token, variant})),
                agents, plan});
    return child;
  });
  const asked = new Map();
  let asks = 0;
  const ask = (child, message) => new Promise((ok) => {
    const id = ++asks;
    asked.set(id, ok);
    child.send({...message, id});
  });
  const done = Promise.all(children.map((child) => new Promise((ok, fail) => {
    let ended;
    child.on('message', (m) => {
      if (m.type === 'records') ended = m;
      else if (m.type === 'answer') asked.get(m.id)?.(m.value), asked.delete(m.id);
    });
    child.once('exit', (code) => (ended ? ok(ended) : fail(new Error(`a worker of the crowd ended by ${code} without its records`))));
  }))).then((all) => ({records: all.flatMap((e) => e.records), cpuMs: all.reduce((n, e) => n + e.cpuMs, 0)}));
  return {
    workers: children.length,
    // No agent starts another operation until resume(); those under way go on. Resolves once every worker heard it.
    pause: () => Promise.all(children.map((c) => ask(c, {type: 'pause'}))),
    resume: () => Promise.all(children.map((c) => ask(c, {type: 'resume'}))),
    // The records of the operations under way now, in every worker.
    underWay: async () => (await Promise.all(children.map((c) => ask(c, {type: 'underWay'})))).flat(),
    stop: () => children.forEach((c) => c.kill('SIGTERM')),
    done,
  };
}

// What the records of a crowd say, caller by caller: calls served (a result; a connection's server/discover is not
// counted), 429s (and those without Retry-After), other
// errors (a result that is an error, a JSON-RPC error, an HTTP status, a cut), progress heard, and the first errors.
export function tally(records, kinds) {
  const out = Object.fromEntries(kinds.map((k) => [k.name, {ok: 0, tooMany: 0, noRetryAfter: 0, errors: 0, progress: 0, first: []}]));
  for (const r of records) {
    const s = out[r.kind];
    if (!s) continue;
    s.progress += r.progress ?? 0;
    if (r.outcome === 'result') s.ok += r.op === 'connect' ? 0 : 1;
    else if (r.outcome === 'refused') (s.tooMany++, r.retryAfter === undefined && s.noRetryAfter++);
    else (s.errors++, s.first.length < 3 && s.first.push(`${r.op}: ${r.outcome}${r.status ? ` ${r.status}` : ''}: ${r.error ?? ''}`.slice(0, 240)));
  }
  return out;
}

// p50 and p99 (ms) of the times of a list of records.
export function percentiles(records) {
  const t = records.map((r) => r.end - r.start).sort((a, b) => a - b);
  const pct = (p) => (t.length ? t[Math.min(t.length - 1, Math.floor((p / 100) * t.length))] : NaN);
  return {count: t.length, p50: pct(50), p99: pct(99)};
}

// ---- A worker's side ----

async function worker(modules) {
  const require = createRequire(join(modules, 'x.js'));
  const {Client, StreamableHTTPClientTransport} = require('@modelcontextprotocol/client');
  const {TasksClientExtension} = require('@modelcontextprotocol/client/ext/tasks');
  const undici = require('undici');
  // A worker whose parent went away goes too.
  process.on('disconnect', () => process.exit(1));
  const {plan, kinds, agents, worker: w, started} = await new Promise((ok) => process.once('message', ok));
  const records = [];
  const under = new Map();  // trace -> record of an operation under way
  let gate = null, opened = () => {};
  let ops = 0;
  const deadline = plan.deadline ?? started + 180_000;
  process.on('message', (m) => {
    if (m.type === 'pause') {
      if (!gate) gate = new Promise((ok) => (opened = ok));
      process.send({type: 'answer', id: m.id, value: true});
    } else if (m.type === 'resume') {
      const go = opened;
      gate = null;
      go();
      process.send({type: 'answer', id: m.id, value: true});
    } else if (m.type === 'underWay') {
      process.send({type: 'answer', id: m.id, value: [...under.values()]});
    }
  });

  const byName = Object.fromEntries(kinds.map((k) => [k.name, k]));
  async function agent({kind: name, i, delay}) {
    await sleep(delay);
    const kind = byName[name];
    const dispatcher = new undici.Agent({keepAliveTimeout: 30_000, ...(plan.ca ? {allowH2: true, connect: {ca: plan.ca}} : {})});
    let current;  // the operation under way: this agent runs one at a time
    let last;  // the record of its last operation
    const fetch = async (u, init = {}) => {
      const op = current;
      const headers = new Headers(init.headers);
      if (op) headers.set('traceparent', `00-${op.trace}-${randomBytes(8).toString('hex')}-01`);
      const res = await undici.fetch(u, {...init, headers, dispatcher});
      if (op) {
        op.status = res.status;
        if (res.status === 429) {
          const v = Number(res.headers.get('retry-after'));
          op.retryAfter = res.headers.get('retry-after') === null || !(v >= 0) ? undefined : v;
        }
      }
      return res;
    };
    const tasks = name === 'pollers' ? new TasksClientExtension() : undefined;
    const client = new Client({name: `crowd-${name}-${w}-${i}`, version: '1.0.0'},
                              {versionNegotiation: {mode: {pin: '2026-07-28'}}, ...(tasks ? {extensions: [tasks]} : {})});
    const transport = new StreamableHTTPClientTransport(new URL(plan.url), {fetch, authProvider: {token: async () => kind.token}});
    // One operation: its record, its traceparent, and its end however it ends (a stream cut ends it at once).
    const run = async (op, fields, call) => {
      if (gate) {
        await gate;
        // The agents held go on over a while, as agents do, not all at once.
        await sleep(Math.random() * (plan.resumeSpreadMs ?? 0));
      }
      const trace = `${w.toString(16).padStart(4, '0')}${(++ops).toString(16).padStart(12, '0')}${randomBytes(8).toString('hex')}`;
      const r = {trace, kind: name, agent: `${w}/${name}/${i}`, op, start: now(), ...fields};
      const abort = new AbortController();
      r.abort = () => abort.abort(new Error('the stream was cut'));
      current = r;
      under.set(trace, r);
      try {
        const value = await call(abort.signal, r);
        r.outcome = value?.isError ? 'failed' : 'result';
        if (value?.isError) r.error = JSON.stringify(value.content).slice(0, 200);
        return value;
      } catch (e) {
        r.error = String(e?.message ?? e).slice(0, 300);
        const status = e?.data?.status ?? r.status;
        r.outcome = abort.signal.aborted ? 'cut' : status === 429 ? 'refused' : typeof e?.code === 'number' ? 'rpc-error' :
                    status >= 400 ? 'http' : 'cut';
        return undefined;
      } finally {
        r.end = now();
        delete r.abort;
        under.delete(trace);
        if (current === r) current = undefined;
        last = r;
        records.push(r);
      }
    };
    transport.onerror = (e) => {
      if (/SSE stream disconnected|terminated/.test(String(e?.message ?? e))) current?.abort?.();
    };
    const retrying = async (op, fields, call) => {
      for (let attempt = 0; attempt < 20 && now() < deadline; attempt++) {
        let refused;
        const v = await run(op, {...fields, attempt}, async (signal, r) => {
          try {
            return await call(signal, r);
          } catch (e) {
            if ((e?.data?.status ?? r.status) === 429) refused = r;
            throw e;
          }
        });
        if (!refused) return v;
        await sleep((refused.retryAfter ?? 1) * 1000 + Math.random() * 500);
      }
      return undefined;
    };
    const more = (n, count) => n < count && now() < (plan.until ?? Infinity) && now() < deadline;
    try {
      await run('connect', {}, () => client.connect(transport));
      if (last.outcome !== 'result') return;
      if (name === 'steady' || name === 'bursty') {
        const [lo, hi] = name === 'steady' ? plan.readPause ?? [400, 600] : plan.burstPause ?? [150, 250];
        for (let n = 0; more(n, plan.reads); n++) {
          await run('read', {}, (signal) => client.callTool({name: 'agents_get', arguments: {'agent-id': `a${i}_${n}`}}, {signal}));
          await sleep(lo + Math.random() * (hi - lo));
        }
      } else if (name === 'makers') {
        for (let n = 0; more(n, plan.jobs); n++) {
          const key = kind.variant === 'jobs' ? `mk-${w}-${i}-${n}-${randomBytes(4).toString('hex')}` : undefined;
          const r = await retrying('create', {key}, (signal, rec) => client.callTool(create(kind.variant, key, '100ms'), {
            signal, onprogress: () => (rec.progress = (rec.progress ?? 0) + 1), resetTimeoutOnProgress: true}));
          const done = r?.structuredContent?.status ?? r?.structuredContent?.state;
          if (r && !r.isError && !['completed', 'succeeded'].includes(done)) last.outcome = 'unfinished';
          await sleep(plan.makerPause ?? 2000 + Math.random() * 1000);
        }
      } else {
        for (let n = 0; more(n, plan.jobs); n++) {
          const key = kind.variant === 'jobs' ? `pl-${w}-${i}-${n}-${randomBytes(4).toString('hex')}` : undefined;
          // The job's own wait reads it slowly: the polls, through any replica, read it to its end.
          const params = kind.variant === 'jobs' ? create('jobs', key, '500ms') :
              {name: 'llm_batches_get', arguments: {'batch-id': `job_${w}_${i}_${n}`, 'wait-for': 'completed', 'wait-interval': '100ms'}};
          let made;
          const outcome = await retrying('task', {key}, async (signal, rec) => {
            const o = await tasks.callTool(params, {signal});
            if (o?.kind === 'task') rec.task = o.task.taskId ?? o.task.task?.taskId;
            made = rec;
            return o?.kind === 'result' ? o.result : o;
          });
          if (outcome && !made?.task) made.outcome = 'no task';
          let status = made?.task ? 'working' : undefined;
          for (let polls = 0; made?.task && !['completed', 'failed', 'cancelled'].includes(status) && polls < 200; polls++) {
            await sleep(plan.pollEvery ?? 200);
            const t = await retrying('poll', {task: made.task, made: made.trace}, (signal) => tasks.get(made.task, {signal}));
            if (t === undefined) {
              status = 'lost';
              break;
            }
            status = t.status;
            last.taskStatus = status;
          }
          if (made?.task) made.taskEnd = status;
          await sleep(plan.pollerPause ?? 1000 + Math.random() * 1000);
        }
      }
    } finally {
      if (gate) await gate;
      await client.close().catch(() => {});
      await dispatcher.close().catch(() => {});
    }
  }
  await Promise.all(agents.map((a) => agent(a).catch((e) => records.push({kind: a.kind, op: 'agent', outcome: 'crash', error: String(e?.stack ?? e).slice(0, 300)}))));
  const cpu = process.cpuUsage();
  process.send({type: 'records', records, cpuMs: (cpu.user + cpu.system) / 1000}, () => process.exit(0));
}

// The arguments of a maker's create that waits (and a poller's, run as a task), reading its job every interval.
function create(variant, key, interval) {
  if (variant === 'jobs') {
    return {name: 'compute-jobs_create-job', arguments: {
      'idempotency-key': key, compute: {accelerator: 'A', gpu_count: 1, ephemeral_disk_gb: 1},
      container: {image: 'registry.example.test/a:1', command: ['true']}, wait: true, 'wait-interval': interval}};
  }
  return {name: 'llm_batches_create', arguments: {'input-file-id': 'f', endpoint: '/v1/responses', wait: true, 'wait-interval': '100ms'}};
}

if (process.argv[2] === '--worker') await worker(process.argv[3]);

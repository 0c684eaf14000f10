// The shared tool server's audit log (--audit FILE), through the reference client's fetch of the 2026 line: each
// request the endpoint receives gets exactly one JSON line, holding the members that apply to it and none that do
// not — a read, a create, a create that waits for its job, a call the guards refuse, a confirmation's rounds, a
// request without a token the file knows (401), one over its caller's limit (429), a call cancelled by its client
// going away, a request whose headers disagree with its body (400), one of a method not served (404), a notification
// (202) — the file is its owner's alone, and no caller's token, nor the server's credential, nor a value the masking
// hides, is anywhere in it, whatever a caller or the gateway sends.
// Usage: node audit.mjs <vorn> <tools node_modules> (VORN_MCP_HTTP=direct|nginx|tls)
import assert from 'node:assert/strict';
import {randomBytes} from 'node:crypto';
import {existsSync, readFileSync, statSync} from 'node:fs';
import {join} from 'node:path';
import test from 'node:test';

import {
  batchAnswer,
  callersFile,
  credential,
  dir,
  environment,
  raw,
  revision,
  sleep,
  startGateway,
  startServer,
  token,
} from './support.mjs';

const gw = await startGateway();
const env = environment();
const ops = token('ops'), reader = token('reader'), single = token('single'), asker = token('asker');
const stranger = token('stranger');
const file = callersFile([
  {name: 'ops', 'token-sha256': ops.sha256, toolsets: ['agents', 'llm.batches'], 'allow-writes': true},
  {name: 'reader', 'token-sha256': reader.sha256, toolsets: ['agents'], 'read-only': true},
  {name: 'single', 'token-sha256': single.sha256, toolsets: ['agents'], 'in-flight': 1},
  {name: 'asker', 'token-sha256': asker.sha256, toolsets: ['agents'], 'confirm-writes': true},
]);
const log = join(dir, 'audit.log');
const server = await startServer(['--callers', file, '--audit', log, '--server-url', gw.url], env);
test.after(async () => {
  await server.close();
  await gw.close();
});

// Each request sent carries a trace of its own, by which its line is found; untraced: those sent whose trace their
// line holds masked.
const sent = [];
let untraced = 0;
function trace() {
  const t = `00-${randomBytes(16).toString('hex')}-${randomBytes(8).toString('hex')}-01`;
  sent.push(t);
  return t;
}

// The gateway names each answer by a request id of its own; the ones that matter are told by their path.
gw.answer = (r) => {
  const id = r.path.split('/').pop();
  if (r.path.startsWith('/api/v1/llm/batches')) {
    return {...batchAnswer(r.method === 'POST' ? 'in_progress' : 'completed'), headers: {'X-Request-Id': `req-batch-${r.method}`}};
  }
  if (id === 'held') return {stall: true};
  // A request id that spells the server's own credential: the masking hides it in the log too.
  if (id === 'leaky') return {headers: {'X-Request-Id': `req-${credential}`}, body: {object: 'agent', id, name: 'a', model: 'm'}};
  return {status: r.method === 'POST' ? 201 : 200, headers: {'X-Request-Id': `req-${r.method}-${id}`},
          body: {object: 'agent', id: r.method === 'POST' ? 'agt_new' : id, name: 'a', model: 'm'}};
};

function lines() {
  if (!existsSync(log)) return [];
  return readFileSync(log, 'utf8').split('\n').filter((l) => l !== '').map((l) => JSON.parse(l));
}

// The lines of a trace, once the first is written: a line is written once its request ended, which may be a moment
// after its client read the answer (or, for one cancelled, after the server saw it go).
async function lineOf(t, ms = 30000) {
  const until = performance.now() + ms;
  for (;;) {
    const found = lines().filter((l) => l.traceparent === t);
    if (found.length > 0 || performance.now() > until) {
      assert.equal(found.length, 1, `lines of ${t}: ${JSON.stringify(found)}`);
      return found[0];
    }
    await sleep(50);
  }
}

const client = {name: 'vorn-http-conformance', version: '1.0.0'};
const call = (name, args) => ({name, arguments: args});

// A line's members, exactly; the time, the replica and the measures checked for their form.
function holds(line, want, res) {
  const measured = ['time', 'replica', 'ms', ...('bytes' in want ? [] : res ? ['bytes'] : [])];
  assert.deepEqual(Object.keys(line).filter((k) => !measured.includes(k)).sort(), Object.keys(want).sort(),
                   JSON.stringify(line));
  for (const [k, v] of Object.entries(want)) assert.deepEqual(line[k], v, `${k} of ${JSON.stringify(line)}`);
  assert.match(line.time, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  assert.match(line.replica, new RegExp(`:${server.port}$`));
  assert.ok(Number.isInteger(line.ms) && line.ms >= 0, JSON.stringify(line));
  // The bytes of the answer's body as this server wrote it.
  if (res) assert.equal(line.bytes, Buffer.byteLength(res.text), JSON.stringify(line));
}

test('the log is a file of its owner\'s alone', async () => {
  const t = trace();
  await raw(server, 'tools/list', {}, {token: ops.token, over: {traceparent: t}});
  await lineOf(t);
  assert.equal(statSync(log).mode & 0o777, 0o600);
});

test('a read and a create: the caller, the client, the trace, the tool\'s row, the guards and the gateway\'s answer', async () => {
  const r1 = trace(), c1 = trace();
  const read = await raw(server, 'tools/call', call('agents_get', {'agent-id': 'a1'}), {token: ops.token, over: {traceparent: r1}});
  assert.equal(read.status, 200, read.text);
  holds(await lineOf(r1), {caller: 'ops', client, traceparent: r1, method: 'tools/call', tool: 'agents_get',
                           operation: 'getAgent', kind: 'read', guard: 'allowed', status: 200,
                           request_id: 'req-GET-a1', http: 200, outcome: 'answered'}, read);
  const made = await raw(server, 'tools/call', call('agents_create', {name: 'n', model: 'm'}), {token: ops.token, over: {traceparent: c1}});
  assert.equal(made.messages[0].result?.isError, false, made.text);
  holds(await lineOf(c1), {caller: 'ops', client, traceparent: c1, method: 'tools/call', tool: 'agents_create',
                           operation: 'createAgent', kind: 'write', guard: 'allowed', status: 201,
                           request_id: 'req-POST-agents', http: 200, outcome: 'answered'}, made);
});

test('a create that waits for its job names the job, and the last answer of the gateway\'s', async () => {
  const t = trace();
  const args = {'input-file-id': 'f', endpoint: '/v1/responses', wait: true, 'wait-interval': '10ms'};
  const res = await raw(server, 'tools/call', call('call_operation', {operation: 'llm_batches_create', arguments: args}),
                        {token: ops.token, over: {traceparent: t}});
  assert.equal(res.messages[0].result?.isError, false, res.text);
  holds(await lineOf(t), {caller: 'ops', client, traceparent: t, method: 'tools/call', tool: 'call_operation',
                          operation: 'createBatch', kind: 'write', guard: 'allowed', status: 200,
                          request_id: 'req-batch-GET', job: {'batch-id': 'batch_1'}, http: 200,
                          outcome: 'answered'}, res);
});

test('a call the guards refuse sends nothing, and says so', async () => {
  gw.take();
  const t = trace();
  const res = await raw(server, 'tools/call',
                        call('call_operation', {operation: 'agents_create', arguments: {name: 'n', model: 'm'}}),
                        {token: reader.token, over: {traceparent: t}});
  assert.equal(res.messages[0].result?.isError, true, res.text);
  assert.equal(gw.take().length, 0);
  holds(await lineOf(t), {caller: 'reader', client, traceparent: t, method: 'tools/call', tool: 'call_operation',
                          operation: 'createAgent', kind: 'write', guard: 'refused', http: 200, outcome: 'refused'}, res);
});

test('a call the guards leave to a person: asked, then confirmed or declined, each round a line', async () => {
  gw.take();
  const create = call('agents_create', {name: 'n', model: 'm'});
  const round = (params) => {
    const t = trace();
    return raw(server, 'tools/call', params, {token: asker.token, over: {traceparent: t},
                                              capabilities: {elicitation: {form: {}}}}).then((res) => ({t, res}));
  };
  const common = {caller: 'asker', client, method: 'tools/call', tool: 'agents_create', operation: 'createAgent',
                  kind: 'write', http: 200};
  const asked = await round(create);
  const state = asked.res.messages[0].result?.requestState;
  assert.equal(asked.res.messages[0].result?.resultType, 'input_required', asked.res.text);
  holds(await lineOf(asked.t), {...common, traceparent: asked.t, guard: 'asked', outcome: 'answered'}, asked.res);
  const sent = await round({...create, inputResponses: {confirm: {action: 'accept'}}, requestState: state});
  assert.equal(sent.res.messages[0].result?.isError, false, sent.res.text);
  holds(await lineOf(sent.t), {...common, traceparent: sent.t, guard: 'confirmed', status: 201,
                               request_id: 'req-POST-agents', outcome: 'answered'}, sent.res);
  const again = await round(create);
  const declined = await round({...create, inputResponses: {confirm: {action: 'decline'}},
                                requestState: again.res.messages[0].result?.requestState});
  assert.equal(declined.res.messages[0].result?.isError, true, declined.res.text);
  holds(await lineOf(declined.t), {...common, traceparent: declined.t, guard: 'declined', outcome: 'refused'},
        declined.res);
  assert.deepEqual(gw.take().map((r) => `${r.method} ${r.path}`), ['POST /api/v1/agents']);
});

test('a token the file does not know is 401, before any body is read: the method its header names', async () => {
  const t = trace();
  const res = await raw(server, 'tools/call', call('agents_get', {'agent-id': 'a1'}), {token: stranger.token, over: {traceparent: t}});
  assert.equal(res.status, 401, res.text);
  holds(await lineOf(t), {traceparent: t, method: 'tools/call', http: 401, outcome: 'refused'}, res);
});

test('a caller over its limit is 429, and a call whose client went away is cancelled', async () => {
  const h = trace(), o = trace();
  gw.take();
  const abort = new AbortController();
  const held = raw(server, 'tools/call', call('agents_get', {'agent-id': 'held'}),
                   {token: single.token, over: {traceparent: h}, signal: abort.signal});
  held.catch(() => {});
  await gw.arrived(1);
  gw.take();
  const over = await raw(server, 'tools/call', call('agents_get', {'agent-id': 'a2'}), {token: single.token, over: {traceparent: o}});
  assert.equal(over.status, 429, over.text);
  holds(await lineOf(o), {caller: 'single', traceparent: o, method: 'tools/call', http: 429, outcome: 'refused'}, over);
  abort.abort('no longer needed');
  await assert.rejects(held);
  holds(await lineOf(h), {caller: 'single', client, traceparent: h, method: 'tools/call', tool: 'agents_get',
                          operation: 'getAgent', kind: 'read', guard: 'allowed', outcome: 'cancelled'});
});

test('a request whose headers disagree with its body is 400, one of a method not served 404; a notification 202', async () => {
  const t = trace(), m = trace(), n = trace();
  const bad = await raw(server, 'tools/list', {}, {token: ops.token, over: {traceparent: t, 'mcp-method': 'tools/call'}});
  assert.equal(bad.status, 400, bad.text);
  holds(await lineOf(t), {caller: 'ops', client, traceparent: t, method: 'tools/list', http: 400, outcome: 'refused'}, bad);
  const missing = await raw(server, 'prompts/list', {}, {token: ops.token, over: {traceparent: m}});
  assert.equal(missing.status, 404, missing.text);
  holds(await lineOf(m), {caller: 'ops', client, traceparent: m, method: 'prompts/list', http: 404, outcome: 'refused'},
        missing);
  const note = await server.fetch(server.url, {
    method: 'POST',
    headers: {'content-type': 'application/json', accept: 'application/json, text/event-stream',
              'mcp-protocol-version': revision, 'mcp-method': 'notifications/cancelled',
              authorization: `Bearer ${ops.token}`, traceparent: n},
    body: JSON.stringify({jsonrpc: '2.0', method: 'notifications/cancelled', params: {requestId: 'none'}}),
  });
  assert.equal(note.status, 202);
  assert.equal(await note.text(), '');
  holds(await lineOf(n), {caller: 'ops', traceparent: n, method: 'notifications/cancelled', bytes: 0, http: 202,
                          outcome: 'answered'});
});

test('what a caller or the gateway sends is cut, kept to its line, and never carries a secret into the file', async () => {
  // A client's name of line ends and a NUL, far longer than a line keeps of it; a trace that carries the caller's own
  // token; an answer whose request id spells the server's credential.
  const t = trace();
  const name = `evil\n{"forged":true}\r\n\u0000${'x'.repeat(500)}`;
  const res = await raw(server, 'tools/call', call('agents_get', {'agent-id': 'leaky'}),
                        {token: ops.token, over: {traceparent: t}, meta: {'io.modelcontextprotocol/clientInfo': {name, version: ops.token}}});
  assert.equal(res.status, 200, res.text);
  const line = await lineOf(t);
  assert.equal(line.client.name, name.slice(0, 200));
  assert.equal(line.client.version, '[REDACTED]');
  assert.equal(line.request_id, 'req-[REDACTED]');
  const hostile = `00-${randomBytes(16).toString('hex')}-${ops.token}`;
  untraced++;
  await raw(server, 'tools/list', {}, {token: ops.token, over: {traceparent: hostile}});
  await lineOf(hostile.replace(ops.token, '[REDACTED]'));
});

test('one line for each request received, and no token, credential or masked value anywhere in the file', async () => {
  // Every request above has been answered or cut, and each traced one has its line: none more comes.
  await sleep(500);
  const all = lines();
  for (const t of sent) assert.equal(all.filter((l) => l.traceparent === t).length, 1, t);
  assert.equal(all.length, sent.length + untraced, readFileSync(log, 'utf8'));
  const text = readFileSync(log, 'utf8');
  for (const secret of [ops.token, reader.token, single.token, asker.token, stranger.token, credential]) {
    assert.ok(!text.includes(secret), `the log holds ${secret}`);
  }
  // Each line is one JSON object: nothing a caller sent broke one in two.
  assert.equal(text.split('\n').filter((l) => l !== '').length, all.length);
});

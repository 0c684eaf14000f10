// Who may call the shared tool server (--callers FILE, static tokens sent as Authorization: Bearer), through the
// reference client of the 2026 line: each caller is held to its entry (its toolsets, read-only, allow-writes), the
// endpoint's query narrows that and never widens it, the gateway gets the server's credential and never a caller's
// token; no token or an unknown one is 401 with WWW-Authenticate: Bearer before any work, an Origin not allowed is
// 403, and a caller over its in-flight limit gets 429 with Retry-After while another caller is answered meanwhile
// (and its clients still connect: server/discover takes none of its limits); each caller hears its own calls'
// progress however many callers are served after it.
// Usage: node callers.mjs <vorn> <tools node_modules> (VORN_MCP_HTTP=direct|nginx|tls)
import assert from 'node:assert/strict';
import test from 'node:test';

import {
  batchAnswer,
  callersFile,
  connect,
  credential,
  environment,
  raw,
  startGateway,
  startServer,
  textOf,
  token,
} from './support.mjs';

const gw = await startGateway();
const env = environment();
const reader = token('reader'), ops = token('ops'), single = token('single'), stranger = token('stranger');
const waiter = token('waiter');
const file = callersFile([
  {name: 'reader', 'token-sha256': reader.sha256, toolsets: ['agents'], 'read-only': true},
  {name: 'ops', 'token-sha256': ops.sha256, toolsets: ['agents'], 'allow-writes': true},
  {name: 'single', 'token-sha256': single.sha256, toolsets: ['agents'], 'in-flight': 1},
  {name: 'waiter', 'token-sha256': waiter.sha256, toolsets: ['llm.batches'], 'read-only': true},
]);
const allowed = 'https://agents.example.test';
const server = await startServer(['--callers', file, '--allowed-origins', allowed, '--server-url', gw.url], env);
const open = [];
test.after(async () => {
  for (const c of open) await c.close();
  await server.close();
  await gw.close();
});

async function as(who, options = {}) {
  const c = await connect(server, {token: who.token, ...options});
  open.push(c);
  return c.client;
}
const agent = (r, delayMs = 0) => ({
  status: r.method === 'POST' ? 201 : 200,
  body: {object: 'agent', id: r.method === 'POST' ? 'agt_new' : r.path.split('/').pop(), name: 'a', model: 'm'},
  delayMs,
});
const create = {name: 'agents_create', arguments: {name: 'n', model: 'm'}};

test('each caller lists its own tools and is held to its own entry', async () => {
  gw.answer = (r) => agent(r);
  gw.take();
  const r = await as(reader), o = await as(ops);
  const names = async (client) => (await client.listTools()).tools.map((t) => t.name);
  const readerTools = await names(r), opsTools = await names(o);
  assert.ok(readerTools.includes('agents_get') && !readerTools.includes('agents_create'), readerTools.join(' '));
  assert.ok(opsTools.includes('agents_create'), opsTools.join(' '));
  assert.ok([...readerTools, ...opsTools].every((n) => n.startsWith('agents_') || n.endsWith('_operation') ||
                                                       n === 'search_operations'),
            'only the agents toolset');
  const refused = await r.callTool({name: 'call_operation', arguments: {operation: 'agents_create', arguments: create.arguments}});
  assert.equal(refused.isError, true, textOf(refused));
  assert.equal(gw.take().length, 0, 'a read-only caller\'s write sends nothing');
  const made = await o.callTool(create);
  assert.equal(made.isError, false, textOf(made));
  const sent = gw.take();
  assert.deepEqual(sent.map((x) => `${x.method} ${x.path}`), ['POST /api/v1/agents']);
  // The server's own credential went; no caller's token ever reaches the gateway.
  const headers = sent.flatMap((x) => x.headers.map(([k, v]) => `${k}: ${v}`)).join('\n');
  assert.match(headers, new RegExp(`authorization: Bearer ${credential}`, 'i'));
  for (const t of [reader, ops]) assert.ok(!headers.includes(t.token), 'a caller\'s token was sent on');
});

test('the endpoint\'s query narrows a caller\'s policy and never widens it', async () => {
  gw.take();
  const narrowed = await as(ops, {query: '?read-only=true'});
  const result = await narrowed.callTool({name: 'call_operation', arguments: {operation: 'agents_create', arguments: create.arguments}});
  assert.equal(result.isError, true, textOf(result));
  assert.equal(gw.take().length, 0);
  const wider = await fetchWithQuery('?read-only=false&toolsets=agents,llm.batches', reader.token);
  // Widening is refused outright or ignored; either way the reader gets no write and no other toolset.
  if (wider.status === 200) {
    const names = wider.messages[0].result.tools.map((t) => t.name);
    assert.ok(!names.includes('agents_create') && !names.some((n) => n.startsWith('llm_batches_')), names.join(' '));
  } else {
    assert.ok(wider.status >= 400 && wider.status < 500, String(wider.status));
  }
});

async function fetchWithQuery(query, bearer) {
  const base = {...server, url: `${server.url}${query}`};
  return raw(base, 'tools/list', {}, {token: bearer});
}

test('no token, or one the file does not know, is 401 with WWW-Authenticate: Bearer, and nothing is sent', async () => {
  gw.take();
  for (const [what, bearer] of [['no token', undefined], ['an unknown token', stranger.token]]) {
    const res = await raw(server, 'tools/call', {name: 'agents_get', arguments: {'agent-id': 'a1'}}, {token: bearer});
    assert.equal(res.status, 401, `${what}: ${res.status} ${res.text}`);
    assert.match(res.headers.get('www-authenticate') ?? '', /^Bearer\b/, what);
  }
  await assert.rejects(connect(server, {token: stranger.token}).then(async (c) => {
    open.push(c);
    await c.client.listTools();
  }));
  assert.equal(gw.take().length, 0);
});

test('an Origin the server does not allow is 403 even with a good token; an allowed one is served', async () => {
  const evil = await raw(server, 'tools/list', {}, {token: reader.token, over: {origin: 'http://evil.example.test'}});
  assert.equal(evil.status, 403, evil.text);
  const good = await raw(server, 'tools/list', {}, {token: reader.token, over: {origin: allowed}});
  assert.equal(good.status, 200, good.text);
});

test('a caller over its in-flight limit gets 429 with Retry-After; another caller is answered meanwhile', async () => {
  gw.answer = (r) => agent(r, r.path.endsWith('/held') ? 6000 : 0);
  gw.take();
  const s = await as(single);
  let heldEnded = false;
  const held = s.callTool({name: 'agents_get', arguments: {'agent-id': 'held'}}).finally(() => { heldEnded = true; });
  await gw.arrived(1);
  const over = await raw(server, 'tools/call', {name: 'agents_get', arguments: {'agent-id': 'a2'}}, {token: single.token});
  assert.equal(over.status, 429, over.text);
  assert.match(over.headers.get('retry-after') ?? '', /^\d+$/);
  // The probe a client opens with takes none of its caller's limits: another client of the same caller still
  // connects (server/discover) and agrees on the revision; a request that only says it is that probe in its header
  // is refused, not served past the limit.
  const probe = await raw(server, 'server/discover', {}, {token: single.token});
  assert.equal(probe.status, 200, probe.text);
  assert.ok(probe.messages[0].result, probe.text);
  await as(single);
  const posing = await raw(server, 'tools/call', {name: 'agents_get', arguments: {'agent-id': 'a2'}},
                           {token: single.token, over: {'mcp-method': 'server/discover'}});
  assert.equal(posing.status, 400, posing.text);
  const other = await (await as(reader)).callTool({name: 'agents_get', arguments: {'agent-id': 'a3'}});
  assert.equal(other.structuredContent.id, 'a3');
  assert.ok(!heldEnded, 'the other caller waited on this one\'s limit');
  assert.equal((await held).structuredContent.id, 'held');
  assert.deepEqual(gw.take().map((r) => r.path), ['/api/v1/agents/held', '/api/v1/agents/a3']);
});

test('a caller\'s progress reaches it, whichever callers the server came to serve after it', async () => {
  let reads = 0;
  gw.answer = (r) => (r.path.startsWith('/api/v1/llm/batches/') ? batchAnswer(reads++ < 2 ? 'in_progress' : 'completed')
                                                                : agent(r));
  const w = await as(waiter);
  await w.listTools();
  // Another caller, and the same one by another query, are served for the first time after it.
  await (await as(reader, {query: '?toolsets=agents'})).listTools();
  await (await as(waiter, {query: '?read-only=true'})).listTools();
  const told = [];
  const result = await w.callTool(
      {name: 'llm_batches_get', arguments: {'batch-id': 'batch_1', 'wait-for': 'completed', 'wait-interval': '100ms'}},
      {onprogress: (p) => told.push(p)});
  assert.equal(result.structuredContent?.status, 'completed', textOf(result));
  assert.ok(told.length >= 2, `progress told: ${JSON.stringify(told)}`);
  assert.match(told[0].message, /^batch batch_1 · in_progress/);
});

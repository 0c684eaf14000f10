// The shared tool server through the reference client of the 2026 line over Streamable HTTP, as an agent host uses a
// remote endpoint: it connects (held to 2026-07-28, and left to choose, which probes with server/discover), lists
// every page of tools/list one request a page, calls a read without progress (answered as JSON) and a wait with it
// (its progress told as it happens, not held back until the result, nginx in front or not), and cancels a call by
// aborting it: the stream closes, the wait reads no more and no job is cancelled, and the next call is answered.
// Usage: node calls.mjs <vorn> <tools node_modules> (VORN_MCP_HTTP=direct|nginx|tls)
import assert from 'node:assert/strict';
import test from 'node:test';

import {
  batchAnswer,
  connect,
  credential,
  environment,
  header,
  listPages,
  mode,
  raw,
  sleep,
  startGateway,
  startServer,
  textOf,
} from './support.mjs';

const gw = await startGateway();
const env = environment();
const pageSize = 50;
const server = await startServer(['--all', '--page-size', String(pageSize), '--server-url', gw.url], env);
const c = await connect(server);
test.after(async () => {
  await c.close();
  await server.close();
  await gw.close();
});

// The batch's states, one a read: the last repeats once they run out; anything else is an agent.
function batchAnswers(states, delayMs = 0) {
  let read = 0;
  return (r) => {
    if (!r.path.startsWith('/api/v1/llm/batches/')) {
      return {body: {object: 'agent', id: r.path.split('/').pop(), name: 'a', model: 'm'}, delayMs};
    }
    return batchAnswer(states[Math.min(read++, states.length - 1)]);
  };
}

test('every page of tools/list, one request a page, is the whole catalogue the client gathers itself', async () => {
  const {tools, sizes} = await listPages(c.client);
  assert.ok(sizes.length > 2, `pages: ${sizes}`);
  assert.ok(sizes.slice(0, -1).every((n) => n === pageSize), `pages: ${sizes}`);
  assert.ok(sizes.at(-1) >= 1 && sizes.at(-1) <= pageSize, `pages: ${sizes}`);
  const names = tools.map((t) => t.name);
  assert.equal(new Set(names).size, names.length, 'each tool once');
  for (const want of ['agents_get', 'llm_batches_get', 'search_operations']) assert.ok(names.includes(want), want);
  const gathered = await c.client.listTools();
  assert.deepEqual(gathered.tools.map((t) => t.name), names);
});

test('a client left to choose probes with server/discover and agrees on 2026-07-28', async () => {
  const auto = await connect(server, {negotiate: 'auto'});
  try {
    assert.equal(auto.client.getNegotiatedProtocolVersion(), '2026-07-28');
    assert.deepEqual(auto.client.getServerCapabilities().tools, {listChanged: false});
    const first = await auto.client.request({method: 'tools/list', params: {}});
    assert.equal(first.tools.length, pageSize);
  } finally {
    await auto.close();
  }
});

test('a read without progress is answered as JSON, sent once with the server\'s credential', async () => {
  gw.answer = batchAnswers([]);
  gw.take();
  const result = await c.client.callTool({name: 'agents_get', arguments: {'agent-id': 'a1'}});
  assert.equal(result.isError, false, textOf(result));
  assert.equal(result.structuredContent.id, 'a1');
  const sent = gw.take();
  assert.deepEqual(sent.map((r) => `${r.method} ${r.path}`), ['GET /api/v1/agents/a1']);
  assert.equal(header(sent[0], 'authorization'), `Bearer ${credential}`);
  const wire = await raw(server, 'tools/call', {name: 'agents_get', arguments: {'agent-id': 'a2'}});
  assert.equal(wire.status, 200, wire.text);
  assert.match(wire.contentType, /^application\/json/);
  assert.equal(wire.messages[0].id, wire.id);
  assert.equal(wire.messages[0].result.structuredContent.id, 'a2');
});

test('a wait with progress hears each read as it happens, then its result, which ends the stream', async () => {
  const states = ['validating', 'in_progress', 'in_progress', 'finalizing', 'completed'];
  gw.answer = batchAnswers(states);
  gw.take();
  const start = performance.now();
  const told = [];
  const result = await c.client.callTool(
      {name: 'llm_batches_get', arguments: {'batch-id': 'batch_1', 'wait-for': 'completed', 'wait-interval': '300ms'}},
      {onprogress: (p) => told.push({...p, at: performance.now() - start})});
  const end = performance.now() - start;
  assert.equal(result.isError, false, textOf(result));
  assert.equal(result.structuredContent.status, 'completed');
  assert.equal(gw.take().length, states.length);
  assert.deepEqual(told.map((p) => p.progress), [1, 2, 3, 4]);
  told.forEach((p, i) => assert.match(p.message, new RegExp(`^batch batch_1 · \\w+ · 3 of 10 done · poll ${i + 1} · `)));
  // Told as each read came, not held back to the end by a buffer on the way: the first a second before the result.
  assert.ok(told[0].at < end - 800, `first progress at ${told[0].at} ms, the result at ${end} ms`);
  // On the wire: an event stream, unbuffered by proxies, its last event the result.
  gw.answer = batchAnswers(['in_progress', 'completed']);
  const wire = await raw(server, 'tools/call',
                         {name: 'llm_batches_get', arguments: {'batch-id': 'batch_1', 'wait-for': 'completed', 'wait-interval': '10ms'}},
                         {meta: {progressToken: 'p-1'}});
  assert.equal(wire.status, 200, wire.text);
  assert.match(wire.contentType, /^text\/event-stream/);
  // nginx takes X-Accel-Buffering for itself and passes it on to no one.
  if (mode !== 'nginx') assert.equal(wire.headers.get('x-accel-buffering'), 'no');
  assert.deepEqual(wire.messages.map((m) => m.method ?? 'result'), ['notifications/progress', 'result']);
  assert.equal(wire.messages[0].params.progressToken, 'p-1');
  assert.equal(wire.messages.at(-1).id, wire.id);
  assert.equal(wire.messages.at(-1).result.structuredContent.status, 'completed');
});

test('a call cancelled by aborting it reads no more, cancels no job, and the next call is answered', async () => {
  for (const withProgress of [false, true]) {
    gw.answer = batchAnswers(['in_progress']);
    gw.take();
    const abort = new AbortController();
    const waiting = c.client.callTool(
        {name: 'llm_batches_get', arguments: {'batch-id': 'batch_1', 'wait-for': 'completed', 'wait-interval': '300ms'}},
        {signal: abort.signal, ...(withProgress ? {onprogress: () => {}} : {})});
    await gw.arrived(2);
    abort.abort('no longer needed');
    await assert.rejects(waiting);
    // A read under way as the stream closed may still arrive; after that, none does.
    await sleep(1000);
    const during = gw.take();
    await sleep(1200);
    assert.deepEqual(gw.take().map((r) => r.path), [], `progress ${withProgress}: reads after the cancel`);
    assert.ok(during.every((r) => r.method === 'GET' && r.path === '/api/v1/llm/batches/batch_1'),
              JSON.stringify(during.map((r) => `${r.method} ${r.path}`)));
    const next = await c.client.callTool({name: 'agents_get', arguments: {'agent-id': 'a1'}});
    assert.equal(next.isError, false, textOf(next));
  }
});

test('a held read cancelled by aborting it leaves the server answering others at once', async () => {
  gw.answer = (r) => ({body: {object: 'agent', id: r.path.split('/').pop(), name: 'a', model: 'm'},
                       delayMs: r.path.endsWith('/held') ? 8000 : 0});
  gw.take();
  const abort = new AbortController();
  const held = c.client.callTool({name: 'agents_get', arguments: {'agent-id': 'held'}}, {signal: abort.signal});
  await gw.arrived(1);
  abort.abort('gone');
  await assert.rejects(held);
  const t0 = performance.now();
  const other = await c.client.callTool({name: 'agents_get', arguments: {'agent-id': 'a3'}});
  assert.equal(other.structuredContent.id, 'a3');
  // Well before the gateway lets the held read go, on however slow a machine.
  assert.ok(performance.now() - t0 < 6000, 'answered while the held read is still held at the gateway');
});

if (mode === 'nginx') {
  test('nginx spoke HTTP/2 to the client and passed every request to the server', async () => {
    const lines = server.front.access().trim().split('\n');
    assert.ok(lines.length > 5, lines.join('\n'));
    assert.ok(lines.every((l) => l.startsWith('HTTP/2.0 POST /mcp ')), lines.filter((l) => !l.startsWith('HTTP/2.0')).join('\n'));
  });
}

// The protocol as the reference client meets it: the handshake (or, in 2026-07-28, what server/discover said and a
// result as that revision writes it), standard output as nothing but JSON-RPC lines (under --debug too, whose log goes
// to standard error, masked), a ping (2026-07-28 has none: a tools/list) answered while a call is held at the
// gateway, and the end of standard input letting the calls under way end while a signal still cuts them at once.
// Usage: node protocol.mjs <vorn> <tools node_modules>
import assert from 'node:assert/strict';
import test from 'node:test';

import {credential, environment, modern, startGateway, startServer, textOf} from './support.mjs';

const gw = await startGateway();
test.after(() => gw.close());

// No white space outside the strings of a JSON text.
function compact(text) {
  let inString = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (inString) {
      if (c === '\\')
        i++;
      else if (c === '"')
        inString = false;
    } else if (c === '"')
      inString = true;
    else if (' \t\r\n'.includes(c))
      return false;
  }
  return true;
}

// Each line of standard output one compact JSON-RPC 2.0 message, the last one ended too.
function assertJsonRpcLines(out) {
  assert.ok(out.length > 0 && out.endsWith('\n'), 'standard output ends with a newline');
  const lines = out.slice(0, -1).split('\n');
  for (const [i, line] of lines.entries()) {
    let m;
    assert.doesNotThrow(() => (m = JSON.parse(line)), `line ${i + 1} is JSON: ${line.slice(0, 200)}`);
    assert.ok(m && typeof m === 'object' && !Array.isArray(m), `line ${i + 1} is one object`);
    assert.equal(m.jsonrpc, '2.0', `line ${i + 1}`);
    assert.ok(compact(line), `line ${i + 1} is compact: ${line.slice(0, 200)}`);
  }
  return lines.length;
}

test('initialize: the version, the capabilities, the server, the instructions', async () => {
  const s = await startServer([], environment());
  try {
    const info = s.client.getServerVersion();
    assert.equal(info.name, 'vorn');
    assert.match(info.version, /^\d+\.\d+/);
    const caps = s.client.getServerCapabilities();
    assert.deepEqual(caps.tools, {listChanged: false});
    assert.deepEqual(caps.logging, {});
    const instructions = s.client.getInstructions();
    assert.ok(typeof instructions === 'string' && instructions.length > 0);
    assert.match(instructions, /search_operations/);
    if (!modern) {
      assert.deepEqual(await s.client.ping(), {});
      assert.deepEqual(await s.client.setLoggingLevel('warning'), {});
      const first = JSON.parse(s.stdout().split('\n')[0]);
      assert.equal(first.result.protocolVersion, '2025-11-25', 'the reference client asks for 2025-11-25');
      return;
    }
    // 2026-07-28: what server/discover said, and a result as that revision writes it.
    const discovered = s.client.v2.getDiscoverResult();
    assert.deepEqual(discovered.supportedVersions, ['2026-07-28', '2025-11-25', '2025-06-18']);
    assert.equal(discovered.cacheScope, 'private');
    assert.ok(discovered.ttlMs > 0);
    const page = await s.client.listTools({});
    assert.equal(page.cacheScope, 'private');
    const wire = s.stdout().split('\n').filter((l) => l !== '').map((l) => JSON.parse(l));
    assert.equal(wire.length, 1, 'the session itself was never opened: its first line answers tools/list');
    assert.equal(wire[0].result.resultType, 'complete');
    assert.equal(wire[0].result.ttlMs, discovered.ttlMs);
    assert.deepEqual(wire[0].result._meta['io.modelcontextprotocol/serverInfo'], info);
  } finally {
    await s.close();
  }
});

test('a client that probes the server it talks to gets the revision it can speak from that same process', async (t) => {
  if (!modern) return t.skip('the client of the 2025 line opens with initialize');
  gw.take();
  const s = await startServer(['--toolsets', 'agents', '--server-url', gw.url], environment(), {}, {inPlace: true});
  try {
    const got = await s.client.callTool({name: 'agents_get', arguments: {'agent-id': 'agt_1'}});
    assert.equal(got.isError, false, textOf(got));
    const wire = s.stdout().split('\n').filter((l) => l !== '').map((l) => JSON.parse(l));
    assert.deepEqual(wire.map((m) => m.result.resultType), ['complete', 'complete']);
    assert.deepEqual(wire[0].result.supportedVersions, ['2026-07-28', '2025-11-25', '2025-06-18'], 'the probe first');
    assert.equal(wire[1].result.structuredContent.id, 'agt_1');
    assert.equal(gw.take().length, 1);
  } finally {
    await s.close();
  }
});

test('under --debug standard output holds only JSON-RPC lines, the log goes to standard error, masked', async () => {
  gw.answer = (r) => (r.path.endsWith('/missing') ? {status: 404, body: {error: {message: 'no'}}} : {
    body: {object: 'agent', id: 'agt_1', name: 'n\nwith a newline', model: 'm'},
  });
  const s = await startServer(['--debug', '--all', '--page-size', '100', '--server-url', gw.url], environment());
  let out;
  try {
    let cursor;
    do cursor = (await s.client.listTools(cursor ? {cursor} : {})).nextCursor;
    while (cursor);
    const ok = await s.client.callTool({name: 'agents_get', arguments: {'agent-id': 'agt_1'}});
    assert.notEqual(ok.isError, true, textOf(ok));
    const failed = await s.client.callTool({name: 'agents_get', arguments: {'agent-id': 'missing'}});
    assert.equal(failed.isError, true);
    const refused = await s.client.callTool({name: 'agents_delete', arguments: {'agent-id': 'agt_1'}});
    assert.equal(refused.isError, true);
    await s.answered();
  } finally {
    await s.close();
    await s.transport.exited;
    out = s.stdout();
  }
  const count = assertJsonRpcLines(out);
  assert.ok(count >= 9, `${count} messages`);
  assert.match(s.stderr(), /\/api\/v1\/agents\/agt_1/, 'the debug log names the request');
  assert.ok(!out.includes(credential) && !s.stderr().includes(credential), 'the credential is masked');
});

// Times how long the server takes to end after its standard input ends (at most 5 s are waited).
async function endInput(s) {
  const before = performance.now();
  s.transport.child.stdin.end();
  const exit = await Promise.race([s.transport.exited, new Promise((ok) => setTimeout(() => ok(null), 5000))]);
  assert.ok(exit, 'the server ended within 5 s of the end of its input');
  return {...exit, took: exit.at - before};
}

test('a ping is answered while a call is held at the gateway; end of input then lets the call end', async () => {
  gw.take();
  gw.answer = (r) => ({delayMs: 1500, body: {object: 'agent', id: r.path.split('/').pop(), name: 'a', model: 'm'}});
  const s = await startServer(['--server-url', gw.url], environment());
  try {
    const held = s.client.callTool({
      name: 'call_operation',
      arguments: {operation: 'agents_get', arguments: {'agent-id': 'slow'}},
    });
    await gw.arrived(1);
    const answered = await s.answered({timeout: 5000});
    if (!modern) assert.deepEqual(answered, {}, 'ping while the call is held');
    s.transport.child.stdin.end();
    const result = await held;
    assert.equal(result.isError, false, textOf(result));
    assert.match(textOf(result), /"id":"slow"/);
    const exit = await s.transport.exited;
    assert.equal(exit.signal, null);
    assert.equal(exit.code, 0);
  } finally {
    await s.close();
  }
});

test('with nothing under way the end of input ends the server at once', async () => {
  gw.take();
  const s = await startServer(['--server-url', gw.url], environment());
  try {
    const exit = await endInput(s);
    assert.ok(exit.took < 10000, `the server ended ${Math.round(exit.took)} ms after its input did`);
    assert.equal(exit.code, 0);
  } finally {
    await s.close();
  }
});

test('three calls held past the end of input go on; SIGTERM then cuts them at once', async () => {
  gw.take();
  gw.answer = () => ({stall: true});
  const s = await startServer(['--toolsets', 'agents', '--server-url', gw.url], environment());
  const calls = [1, 2, 3].map(
      (i) => s.client.callTool({name: 'agents_get', arguments: {'agent-id': `slow-${i}`}}).catch((e) => e));
  await gw.arrived(3);
  s.transport.child.stdin.end();
  const early = await Promise.race([s.transport.exited, new Promise((ok) => setTimeout(() => ok(null), 300))]);
  assert.equal(early, null, 'the calls under way keep the server');
  const before = performance.now();
  s.transport.child.kill('SIGTERM');
  const results = await Promise.all(calls);
  const exit = await s.transport.exited;
  assert.ok(exit.at - before < 10000, `the server ended ${Math.round(exit.at - before)} ms after the signal`);
  assert.equal(exit.signal, 'SIGTERM');
  for (const r of results) {
    assert.equal(r.isError, true);
    assert.match(textOf(r), /the call was cut: the server was stopped by SIGTERM/);
  }
  await s.client.close();
});

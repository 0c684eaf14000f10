// The shared tool server as a replica a load balancer drains and a platform probes: /healthz and /readyz answer on
// the listening socket with no token, /readyz telling whether the gateway was reached without failing on it; on
// SIGTERM /readyz turns 503 while /healthz stays 200, a new request is answered 503 with Retry-After, a call under way
// ends with its result, the calls still under way at --drain-timeout end with none (the job at the gateway is not
// cancelled), and the server exits 0; on SIGHUP the callers file is read again: a bad one is kept and says why, a good
// one admits a new caller, refuses one removed and holds a changed one to its new entry.
// Usage: node drain.mjs <vorn> <tools node_modules> (VORN_MCP_HTTP=direct|nginx|tls)
import assert from 'node:assert/strict';
import {chmodSync, readFileSync, writeFileSync} from 'node:fs';
import test from 'node:test';

import {callersFile, connect, environment, freePort, raw, startGateway, startServer, textOf, token} from './support.mjs';

const gw = await startGateway();
const env = environment();
test.after(() => gw.close());

const agent = (r) => ({body: {object: 'agent', id: r.path.split('/').pop(), name: 'a', model: 'm'}});

// A probe as a platform sends it: straight to the server, never through the load balancer, with no token.
async function probe(server, path, method = 'GET') {
  const res = await server.fetch(`${server.origin}${path}`, {method});
  const text = await res.text();
  return {status: res.status, headers: res.headers, text, body: text ? JSON.parse(text) : undefined};
}

// Resolves once the server's standard error matches, after what it held already (from); fails after ms.
async function said(server, pattern, from = 0, ms = 60000) {
  const until = performance.now() + ms;
  for (;;) {
    const text = server.stderr().slice(from);
    if (pattern.test(text)) return text;
    if (performance.now() > until) throw new Error(`the server did not say ${pattern} in ${ms} ms: ${text}`);
    await new Promise((ok) => setTimeout(ok, 50));
  }
}

// A caller's request that ends with no result: its connection or stream cut (the fetch fails), or, through a proxy,
// the proxy's own failure.
function endsWithoutResult(outcome, what) {
  if (outcome.failed) return;
  assert.ok(!outcome.messages.some((m) => 'result' in m), `${what} got a result: ${outcome.status} ${outcome.text}`);
  assert.ok(outcome.status >= 500 || outcome.status === 200, `${what}: ${outcome.status} ${outcome.text}`);
}

test('the probes answer on the listening socket with no token, and report the gateway without failing on it',
     async () => {
       const someone = token('someone');
       const server = await startServer(['--callers', callersFile([{name: 'someone', 'token-sha256': someone.sha256, toolsets: ['agents']}]),
                                         '--server-url', gw.url], env);
       try {
         const health = await probe(server, '/healthz');
         assert.equal(health.status, 200, health.text);
         assert.deepEqual(health.body, {status: 'ok'});
         const before = await probe(server, '/readyz');
         assert.equal(before.status, 200, before.text);
         assert.deepEqual(before.body, {ready: true, draining: false, gateway: {reachable: null}});
         assert.equal((await probe(server, '/readyz', 'HEAD')).status, 200);
         const posted = await probe(server, '/healthz', 'POST');
         assert.equal(posted.status, 405);
         assert.equal(posted.headers.get('allow'), 'GET, HEAD');
         // The endpoint still asks who calls.
         assert.equal((await raw(server, 'tools/list', {})).status, 401);
         gw.answer = agent;
         const c = await connect(server, {token: someone.token});
         const got = await c.client.callTool({name: 'agents_get', arguments: {'agent-id': 'a1'}});
         assert.equal(got.isError, false, textOf(got));
         await c.close();
         const after = await probe(server, '/readyz');
         assert.equal(after.status, 200, after.text);
         assert.equal(after.body.gateway.reachable, true, after.text);
         assert.match(after.body.gateway.seen, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/);
         // Nothing of the callers, their tokens or the gateway's address is told.
         for (const text of [health.text, after.text]) {
           assert.ok(!text.includes('someone') && !text.includes(String(new URL(gw.url).port)), text);
         }
       } finally {
         await server.close();
       }
       // A gateway that cannot be reached is reported, and the server stays ready.
       const nowhere = await startServer(['--toolsets', 'agents', '--server-url', `http://127.0.0.1:${await freePort()}`], env);
       try {
         const c = await connect(nowhere);
         const failed = await c.client.callTool({name: 'agents_get', arguments: {'agent-id': 'a1'}});
         assert.equal(failed.isError, true, textOf(failed));
         await c.close();
         const ready = await probe(nowhere, '/readyz');
         assert.equal(ready.status, 200, ready.text);
         assert.equal(ready.body.gateway.reachable, false, ready.text);
       } finally {
         await nowhere.close();
       }
     });

test('SIGTERM drains: probes answered, new requests 503, a call ends with its result, the rest are cut, exit 0',
     async () => {
       const caller = token('drained');
       // Long enough for every step before the cut on a slow machine; the cut itself is waited for, never timed.
       const server = await startServer(['--callers', callersFile([{name: 'drained', 'token-sha256': caller.sha256, toolsets: ['agents']}]),
                                         '--server-url', gw.url, '--drain-timeout', '12s'], env);
       let release;
       const held = new Promise((ok) => (release = ok));
       gw.answer = (r) => {
         if (r.path.endsWith('/held')) return {...agent(r), until: held};
         if (r.path.endsWith('/stuck') || r.path.endsWith('/streamed')) return {stall: true};
         return agent(r);
       };
       gw.take();
       const c = await connect(server, {token: caller.token});
       const answered = c.client.callTool({name: 'agents_get', arguments: {'agent-id': 'held'}});
       const get = (id) => ['tools/call', {name: 'agents_get', arguments: {'agent-id': id}}];
       const failed = (e) => ({failed: e});
       const stuck = raw(server, ...get('stuck'), {token: caller.token}).catch(failed);
       const streamed = raw(server, ...get('streamed'), {token: caller.token, meta: {progressToken: 'p-1'}}).catch(failed);
       await gw.arrived(3, 60000);
       const from = server.stderr().length;
       server.child.kill('SIGTERM');
       await said(server, /SIGTERM: draining/, from);

       const ready = await probe(server, '/readyz');
       assert.equal(ready.status, 503, ready.text);
       assert.equal(ready.body.ready, false);
       assert.equal(ready.body.draining, true);
       assert.equal((await probe(server, '/healthz')).status, 200);
       const late = await raw(server, 'tools/list', {}, {token: caller.token});
       assert.equal(late.status, 503, late.text);
       assert.match(late.headers.get('retry-after') ?? '', /^\d+$/);

       release();
       const result = await answered;
       assert.equal(result.isError, false, textOf(result));
       assert.equal(result.structuredContent.id, 'held');
       // Answered, and still draining: the probes go on until the cut.
       assert.equal((await probe(server, '/readyz')).status, 503);

       endsWithoutResult(await stuck, 'the call answered as JSON');
       endsWithoutResult(await streamed, 'the call answered as a stream');
       const exit = await server.exited;
       assert.deepEqual(exit, {code: 0, signal: null}, server.stderr());
       assert.match(server.stderr().slice(from), /the drain's 12s ran out: 2 requests under way were cut/);
       // Only the reads went to the gateway: nothing cancelled the jobs there.
       assert.deepEqual(gw.take().map((r) => `${r.method} ${r.path}`).sort(),
                        ['GET /api/v1/agents/held', 'GET /api/v1/agents/streamed', 'GET /api/v1/agents/stuck']);
       await c.close().catch(() => {});
       await server.close();
     });

test('a second SIGTERM cuts at once, and the server still exits 0', async () => {
  const server = await startServer(['--toolsets', 'agents', '--server-url', gw.url], env);
  gw.answer = () => ({stall: true});
  gw.take();
  const call = raw(server, 'tools/call', {name: 'agents_get', arguments: {'agent-id': 'stuck'}}).catch((e) => ({failed: e}));
  await gw.arrived(1, 60000);
  const from = server.stderr().length;
  server.child.kill('SIGTERM');
  await said(server, /SIGTERM: draining/, from);
  server.child.kill('SIGTERM');
  endsWithoutResult(await call, 'the call');
  assert.deepEqual(await server.exited, {code: 0, signal: null}, server.stderr());
  assert.match(server.stderr().slice(from), /a second SIGTERM: 1 request under way was cut/);
  await server.close();
});

test('SIGHUP reads the callers file again: a bad one is kept and says why; a good one takes effect', async () => {
  const alpha = token('alpha'), beta = token('beta'), gamma = token('gamma');
  const entries = (list) => readFileSync(callersFile(list), 'utf8');
  const file = callersFile([
    {name: 'alpha', 'token-sha256': alpha.sha256, toolsets: ['agents'], 'allow-writes': true},
    {name: 'beta', 'token-sha256': beta.sha256},
  ]);
  const rewrite = (text) => {
    writeFileSync(file, text, {mode: 0o600});
    chmodSync(file, 0o600);
  };
  const server = await startServer(['--callers', file, '--server-url', gw.url], env);
  const tools = async (who) => {
    const res = await raw(server, 'tools/list', {}, {token: who.token});
    return {status: res.status, names: res.messages[0]?.result?.tools?.map((t) => t.name) ?? [], text: res.text};
  };
  try {
    assert.ok((await tools(alpha)).names.includes('agents_create'));
    assert.equal((await tools(beta)).status, 200);
    assert.equal((await tools(gamma)).status, 401);

    rewrite(`callers:\n  - name: alpha\n    token-sha256: ${alpha.sha256}\n    colour: blue\n`);
    let from = server.stderr().length;
    server.child.kill('SIGHUP');
    const kept = await said(server, /SIGHUP: the callers in force stay/, from);
    assert.match(kept, new RegExp(`${file.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}:4: unknown key "colour"`));
    assert.ok((await tools(alpha)).names.includes('agents_create'), 'alpha kept its entry');
    assert.equal((await tools(beta)).status, 200, 'beta is still a caller');
    assert.equal((await tools(gamma)).status, 401);

    rewrite(entries([
      {name: 'alpha', 'token-sha256': alpha.sha256, toolsets: ['agents'], 'read-only': true},
      {name: 'gamma', 'token-sha256': gamma.sha256},
    ]));
    from = server.stderr().length;
    server.child.kill('SIGHUP');
    await said(server, /SIGHUP: the callers file .* read again: 2 callers/, from);
    const now = await tools(alpha);
    assert.equal(now.status, 200, now.text);
    assert.ok(now.names.includes('agents_get') && !now.names.includes('agents_create'), now.names.join(' '));
    assert.equal((await tools(gamma)).status, 200, 'the new caller is admitted');
    assert.equal((await tools(beta)).status, 401, 'the caller removed is refused');
    // The server goes on serving, and still drains and exits 0.
    assert.equal((await probe(server, '/readyz')).status, 200);
  } finally {
    await server.close();
  }
});

// A person's confirmation through the protocol's reference client: under --confirm-destructive a destructive call the
// guards hold back is asked about with elicitation/create (a form of no fields); accepted, it is sent once; declined
// or cancelled, it is the refusal a server without the flag answers, and nothing is sent; a client that declared no
// elicitation is never asked. The server goes on with other calls while a person thinks. Counted at the gateway.
// Usage: node confirm.mjs <vorn> <tools node_modules>
import assert from 'node:assert/strict';
import {createRequire} from 'node:module';
import {join} from 'node:path';
import test from 'node:test';

import {environment, modules, startGateway, startServer, textOf} from './support.mjs';

const {ElicitRequestSchema} = createRequire(join(modules, 'x.js'))('@modelcontextprotocol/sdk/types.js');

const gw = await startGateway();
const env = environment();
const flags = ['--allow-writes', '--confirm-destructive', '--server-url', gw.url];
const asking = {capabilities: {elicitation: {}}};

// A server whose client asks its person with answer(request), each question kept.
async function askingServer(answer) {
  const s = await startServer(flags, env, asking);
  s.asked = [];
  s.client.setRequestHandler(ElicitRequestSchema, async (request) => {
    s.asked.push(request.params);
    return answer(request);
  });
  return s;
}

const servers = [];
test.after(async () => {
  for (const s of servers) await s.close();
  await gw.close();
});

const deleteCall = {name: 'call_operation', arguments: {operation: 'agents_delete', arguments: {'agent-id': 'agt_1'}}};

// What a server without the flag answers the same call: the refusal, which a person's "Do not send" is.
async function refusal() {
  const s = await startServer(['--allow-writes', '--server-url', gw.url], env);
  servers.push(s);
  const result = await s.client.callTool(deleteCall);
  assert.equal(result.isError, true);
  assert.match(textOf(result), /was not started with --allow-destructive: nothing was sent/);
  return result;
}

test('accepted, a destructive call is sent once, after one question naming its operation, path and ids', async () => {
  const s = await askingServer(() => ({action: 'accept'}));
  servers.push(s);
  gw.take();
  const result = await s.client.callTool(deleteCall);
  assert.notEqual(result.isError, true, textOf(result));
  const sent = gw.take();
  assert.equal(sent.length, 1, 'one request');
  assert.equal(sent[0].method, 'DELETE');
  assert.equal(sent[0].path, '/api/v1/agents/agt_1');
  assert.equal(s.asked.length, 1, 'one question');
  const [q] = s.asked;
  assert.equal(q.mode, 'form');
  assert.deepEqual(q.requestedSchema, {type: 'object', properties: {}});
  for (const part of ['agents_delete', 'DELETE /api/v1/agents/{agent_id}', 'agent-id: "agt_1"', '--allow-destructive']) {
    assert.ok(q.message.includes(part), `${part} in ${q.message}`);
  }
  // Asked once per call: the next call is asked again.
  await s.client.callTool(deleteCall);
  assert.equal(s.asked.length, 2, 'a second call, a second question');
  assert.equal(gw.take().length, 1);
});

test('declined or cancelled, nothing is sent and the result is the refusal without the flag', async () => {
  const want = await refusal();
  for (const action of ['decline', 'cancel']) {
    const s = await askingServer(() => ({action}));
    servers.push(s);
    gw.take();
    const result = await s.client.callTool(deleteCall);
    assert.equal(gw.take().length, 0, `${action}: nothing sent`);
    assert.equal(s.asked.length, 1, `${action}: one question`);
    assert.deepEqual(result, want, action);
  }
});

test('a client that declared no elicitation is not asked, and gets the refusal', async () => {
  const want = await refusal();
  const s = await startServer(flags, env);
  servers.push(s);
  gw.take();
  const result = await s.client.callTool(deleteCall);
  assert.equal(gw.take().length, 0, 'nothing sent');
  assert.deepEqual(result, want);
  assert.doesNotMatch(s.stdout(), /elicitation\/create/);
});

test('while a person is asked, the server goes on with other calls', async () => {
  let read;
  const readDone = new Promise((ok) => (read = ok));
  // The person answers only once a read made after the question has come back.
  const s = await askingServer(async () => {
    const get = {operation: 'agents_get', arguments: {'agent-id': 'agt_2'}};
    const result = await s.client.callTool({name: 'call_operation', arguments: get});
    read(result);
    return {action: 'accept'};
  });
  servers.push(s);
  gw.take();
  const result = await s.client.callTool(deleteCall);
  assert.notEqual(result.isError, true, textOf(result));
  const got = await readDone;
  assert.notEqual(got.isError, true, textOf(got));
  assert.deepEqual(
      gw.take().map((r) => `${r.method} ${r.path}`), ['GET /api/v1/agents/agt_2', 'DELETE /api/v1/agents/agt_1']);
});

test('a call that asked for progress hears that it waits for its person, then is sent', async () => {
  let heard;
  const waiting = new Promise((ok) => (heard = ok));
  // The person answers once the host heard where the call stands.
  const s = await askingServer(async () => {
    await waiting;
    return {action: 'accept'};
  });
  servers.push(s);
  gw.take();
  const messages = [];
  const result = await s.client.callTool(deleteCall, undefined, {
    onprogress: (p) => {
      messages.push(p.message);
      if ((p.message ?? '').startsWith("waiting for the person's answer")) heard();
    },
  });
  assert.notEqual(result.isError, true, textOf(result));
  assert.ok(messages.some((m) => m.startsWith("waiting for the person's answer")), messages.join('\n'));
  assert.equal(gw.take().length, 1, 'one request');
});

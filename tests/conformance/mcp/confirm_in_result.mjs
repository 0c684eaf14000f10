// A person's confirmation asked inside a result, through the 2026-07-28 line's reference client: under
// --confirm-destructive a destructive call the guards hold back is answered input_required, with the question as an
// elicitation form of no fields; the client asks its person with its own elicitation handler and calls again with the
// answer and the state the server gave. Accepted, the call is sent once; declined, it is the refusal a server without
// the flag answers, and nothing is sent; a client that declared no elicitation is never asked. Counted at the gateway.
// Usage: node confirm_in_result.mjs <vorn> <tools node_modules> (VORN_MCP_CLIENT=v2-pin)
import assert from 'node:assert/strict';
import test from 'node:test';

import {environment, modern, startGateway, startServer, textOf} from './support.mjs';

if (!modern) {
  console.log('a question inside a result is a 2026-07-28 request\'s: run under the v2 client (VORN_MCP_CLIENT=v2-pin)');
  process.exit(77);
}

const gw = await startGateway();
const env = environment();
const flags = ['--allow-writes', '--confirm-destructive', '--server-url', gw.url];

// A server whose client asks its person with answer(params), each question kept.
async function askingServer(answer) {
  const s = await startServer(flags, env, {capabilities: {elicitation: {form: {}}}});
  s.asked = [];
  s.client.v2.setRequestHandler('elicitation/create', async (request) => {
    s.asked.push(request.params);
    return answer(request.params);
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
  // The question came inside the call's result: the server sent the client no request of its own.
  assert.doesNotMatch(s.stdout(), /^\{"jsonrpc":"2\.0","id":[^,]*,"method":"elicitation\/create"/m);
  assert.match(s.stdout(), /"resultType":"input_required"/);
  // Asked once per call: the next call is asked again, and sent once again.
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
  assert.doesNotMatch(s.stdout(), /input_required|elicitation\/create/);
});

test('an answer sends only the call its state was given for, once', async () => {
  const want = await refusal();
  const s = await askingServer(() => ({action: 'accept'}));
  servers.push(s);
  gw.take();
  // The host drives the rounds itself.
  const call = (params) => s.client.v2.request({method: 'tools/call', params}, {allowInputRequired: true});
  const asked = await call(deleteCall);
  assert.equal(asked.resultType, 'input_required');
  assert.deepEqual(Object.keys(asked.inputRequests), ['confirm']);
  assert.equal(asked.inputRequests.confirm.method, 'elicitation/create');
  const accept = {inputResponses: {confirm: {action: 'accept'}}, requestState: asked.requestState};
  // Another agent, or other arguments, with this state: refused, nothing sent.
  const other = {name: 'call_operation', arguments: {operation: 'agents_delete', arguments: {'agent-id': 'agt_2'}}};
  const refused = await call({...other, ...accept});
  assert.equal(refused.isError, true);
  assert.equal(textOf(refused), textOf(want));
  assert.equal(gw.take().length, 0, 'other arguments: nothing sent');
  // Its own call: sent once; the same state again: refused.
  const sent = await call({...deleteCall, ...accept});
  assert.notEqual(sent.isError, true, textOf(sent));
  assert.equal(gw.take().length, 1, 'sent once');
  const again = await call({...deleteCall, ...accept});
  assert.equal(again.isError, true);
  assert.equal(textOf(again), textOf(want));
  assert.equal(gw.take().length, 0, 'a spent state sends nothing');
});

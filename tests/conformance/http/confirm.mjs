// A person's confirmation over Streamable HTTP: under --confirm-destructive a destructive call is answered
// input_required with the question; the reference client of the 2026 line asks its person with its elicitation
// handler and calls again with the answer and the state the server gave, each round a request of its own. Accepted,
// the call is sent once; declined, nothing is sent and the result is the refusal; a spent or borrowed state sends
// nothing. Counted at the gateway.
// Usage: node confirm.mjs <vorn> <tools node_modules> (VORN_MCP_HTTP=direct|nginx|tls)
import assert from 'node:assert/strict';
import test from 'node:test';

import {connect, environment, startGateway, startServer, textOf} from './support.mjs';

const gw = await startGateway();
const env = environment();
const server = await startServer(['--allow-writes', '--confirm-destructive', '--server-url', gw.url], env);
const open = [];
test.after(async () => {
  for (const c of open) await c.close();
  await server.close();
  await gw.close();
});

async function asking(answer) {
  const c = await connect(server, {clientOptions: {capabilities: {elicitation: {form: {}}}}});
  open.push(c);
  c.asked = [];
  c.client.setRequestHandler('elicitation/create', async (request) => {
    c.asked.push(request.params);
    return answer(request.params);
  });
  return c;
}

const deleteCall = {name: 'call_operation', arguments: {operation: 'agents_delete', arguments: {'agent-id': 'agt_1'}}};

test('accepted, a destructive call is sent once after one question', async () => {
  const c = await asking(() => ({action: 'accept'}));
  gw.take();
  const result = await c.client.callTool(deleteCall);
  assert.notEqual(result.isError, true, textOf(result));
  assert.deepEqual(gw.take().map((r) => `${r.method} ${r.path}`), ['DELETE /api/v1/agents/agt_1']);
  assert.equal(c.asked.length, 1);
  assert.equal(c.asked[0].mode, 'form');
  assert.ok(c.asked[0].message.includes('agents_delete'), c.asked[0].message);
});

test('declined, nothing is sent and the result is the refusal', async () => {
  const c = await asking(() => ({action: 'decline'}));
  gw.take();
  const result = await c.client.callTool(deleteCall);
  assert.equal(result.isError, true);
  assert.match(textOf(result), /--allow-destructive: nothing was sent/);
  assert.equal(gw.take().length, 0);
  assert.equal(c.asked.length, 1);
});

test('the rounds by hand: the state sends its own call once, and nothing for another', async () => {
  const c = await asking(() => ({action: 'accept'}));
  gw.take();
  const call = (params) => c.client.request({method: 'tools/call', params}, {allowInputRequired: true});
  const asked = await call(deleteCall);
  assert.equal(asked.resultType, 'input_required');
  assert.equal(asked.inputRequests.confirm.method, 'elicitation/create');
  const accept = {inputResponses: {confirm: {action: 'accept'}}, requestState: asked.requestState};
  const other = {name: 'call_operation', arguments: {operation: 'agents_delete', arguments: {'agent-id': 'agt_2'}}};
  assert.equal((await call({...other, ...accept})).isError, true);
  assert.equal(gw.take().length, 0, 'another call with this state: nothing sent');
  const sent = await call({...deleteCall, ...accept});
  assert.notEqual(sent.isError, true, textOf(sent));
  assert.equal(gw.take().length, 1, 'sent once');
  assert.equal((await call({...deleteCall, ...accept})).isError, true);
  assert.equal(gw.take().length, 0, 'a spent state sends nothing');
});

// A person's confirmation of a call made as a task (2025-11-25), through the protocol's reference client: under
// --confirm-destructive a task-augmented destructive call of a client that declared elicitation is a task waiting for
// the answer (input_required), whose question is an elicitation/create related to the task; the client's own polling
// reads it, and its tasks/result waits for the end. Accepted, the call is sent once and the task ends as the call
// does; declined or cancelled, nothing is sent and the task fails with the refusal a server without the flag answers;
// a task cancelled while its person is asked withdraws the question and sends nothing. Counted at the gateway.
// Usage: node confirm_tasks.mjs <vorn> <tools node_modules>
import assert from 'node:assert/strict';
import {createRequire} from 'node:module';
import {join} from 'node:path';
import test from 'node:test';

import {batchAnswer, environment, modules, sdk, startGateway, startServer, textOf} from './support.mjs';

const {ElicitRequestSchema} = createRequire(join(modules, 'x.js'))('@modelcontextprotocol/sdk/types.js');

const gw = await startGateway();
const env = environment();
const flags = ['--all', '--allow-writes', '--confirm-destructive', '--server-url', gw.url];
const speaks = {capabilities: {tasks: {}, elicitation: {}}};
const related = 'io.modelcontextprotocol/related-task';
const cancelCall = {name: 'llm_batches_cancel', arguments: {'batch-id': 'batch_1', wait: true}};
gw.answer = () => batchAnswer('cancelled');

const servers = [];
test.after(async () => {
  for (const s of servers) await s.close();
  await gw.close();
});

// A server whose client asks its person with answer(request), each question kept.
async function askingServer(answer, args = flags) {
  const s = await startServer(args, env, speaks);
  servers.push(s);
  s.asked = [];
  s.client.setRequestHandler(ElicitRequestSchema, async (request, extra) => {
    s.asked.push(request.params);
    return answer(request, extra);
  });
  return s;
}

// Every message of the call as a task, through the client's own polling: on input_required it waits in tasks/result.
async function asTask(client, params) {
  const seen = [];
  for await (const m of client.experimental.tasks.callToolStream(params, undefined, {task: {}})) seen.push(m);
  return seen;
}

test('accepted, a destructive task is sent once, its question related to the task', async () => {
  const s = await askingServer(() => ({action: 'accept'}));
  gw.take();
  const seen = await asTask(s.client, cancelCall);
  assert.equal(seen[0].type, 'taskCreated', JSON.stringify(seen));
  assert.equal(seen[0].task.status, 'input_required');
  const taskId = seen[0].task.taskId;
  assert.equal(seen.at(-1).type, 'result', JSON.stringify(seen.at(-1)));
  const result = seen.at(-1).result;
  assert.notEqual(result.isError, true, textOf(result));
  assert.equal(JSON.parse(textOf(result)).status, 'cancelled');
  assert.equal(s.asked.length, 1, 'one question');
  assert.deepEqual(s.asked[0]._meta?.[related], {taskId});
  assert.ok(s.asked[0].message.includes('batch-id: "batch_1"'), s.asked[0].message);
  const sent = gw.take();
  assert.deepEqual(sent.map((r) => `${r.method} ${r.path}`), ['POST /api/v1/llm/batches/batch_1/cancel']);
  const done = await s.client.experimental.tasks.getTask(taskId);
  assert.equal(done.status, 'completed');
});

test('declined or cancelled, nothing is sent and the task fails with the refusal without the flag', async () => {
  const plain = await startServer(['--all', '--allow-writes', '--server-url', gw.url], env, speaks);
  servers.push(plain);
  const refused = await plain.client.request(
      {method: 'tools/call', params: {...cancelCall, task: {}}}, sdk.CreateTaskResultSchema);
  const want = await plain.client.experimental.tasks.getTaskResult(refused.task.taskId, sdk.CallToolResultSchema);
  assert.match(textOf(want), /was not started with --allow-destructive: nothing was sent/);
  for (const action of ['decline', 'cancel']) {
    const s = await askingServer(() => ({action}));
    gw.take();
    const seen = await asTask(s.client, cancelCall);
    assert.equal(seen[0].task.status, 'input_required', action);
    assert.equal(s.asked.length, 1, `${action}: one question`);
    assert.equal(gw.take().length, 0, `${action}: nothing sent`);
    const ended = await s.client.experimental.tasks.getTask(seen[0].task.taskId);
    assert.equal(ended.status, 'failed', `${action}: ${JSON.stringify(seen)}`);
    assert.match(ended.statusMessage, /was not started with --allow-destructive: nothing was sent/);
    const result = await s.client.experimental.tasks.getTaskResult(seen[0].task.taskId, sdk.CallToolResultSchema);
    assert.equal(result.isError, true);
    assert.equal(textOf(result), textOf(want), action);
    assert.deepEqual(result.structuredContent, want.structuredContent, action);
  }
});

test('a task cancelled while its person is asked withdraws the question, and a later accept sends nothing', async () => {
  let answer;
  const later = new Promise((ok) => (answer = ok));
  let withdrawn;
  const gone = new Promise((ok) => (withdrawn = ok));
  const s = await askingServer(async (request, extra) => {
    extra.signal.addEventListener('abort', () => withdrawn());
    await later;
    return {action: 'accept'};
  });
  gw.take();
  const created = await s.client.request(
      {method: 'tools/call', params: {...cancelCall, task: {}}}, sdk.CreateTaskResultSchema);
  assert.equal(created.task.status, 'input_required');
  while (s.asked.length === 0) await new Promise((ok) => setTimeout(ok, 20));
  const cancelled = await s.client.experimental.tasks.cancelTask(created.task.taskId);
  assert.equal(cancelled.status, 'cancelled');
  assert.match(cancelled.statusMessage, /before its person answered: nothing was sent/);
  await gone;
  answer();
  await new Promise((ok) => setTimeout(ok, 300));
  await s.client.ping();
  assert.equal(gw.take().length, 0, 'nothing sent');
  const after = await s.client.experimental.tasks.getTask(created.task.taskId);
  assert.equal(after.status, 'cancelled');
});

// State that travels sealed, between replicas: two server processes started with the same --state-key and callers
// file stand for replicas behind a balancer that knows nothing of the protocol. A create that waits is reported as a
// task once the gateway answered the create, its id naming the job; the replica that made it is stopped, and the
// other reads the task to its end from the gateway. Another caller's id and a tampered one are refused there in the
// same words as unknown. A walk is answered as a call, with progress, never as a task one replica would hold. A
// confirmation's state is spent once in the replica that sees it; sent again through the other within its lifetime,
// the call reaches the gateway with the same Idempotency-Key.
// Usage: node sealed.mjs <vorn> <tools node_modules> (VORN_MCP_HTTP=direct|nginx|tls)
import assert from 'node:assert/strict';
import {randomBytes} from 'node:crypto';
import {chmodSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import test from 'node:test';

import {
  batchAnswer,
  batchPage,
  callersFile,
  connect,
  dir,
  environment,
  header,
  raw,
  sdk,
  startGateway,
  startServer,
  textOf,
  token,
} from './support.mjs';

const gw = await startGateway();
const key = join(dir, 'state.key');
writeFileSync(key, randomBytes(32), {mode: 0o600});
chmodSync(key, 0o600);
const alice = token('alice'), bob = token('bob');
const callers = callersFile([
  {name: 'alice', 'token-sha256': alice.sha256},
  {name: 'bob', 'token-sha256': bob.sha256},
]);
const open = [];
test.after(async () => {
  for (const c of open) await c.close();
  await gw.close();
});

// Two replicas, each with a home of its own: nothing but the key file and the callers file is shared.
async function replicas(flags) {
  const args = ['--callers', callers, '--state-key', key, ...flags, '--server-url', gw.url];
  return [await startServer(args, environment()), await startServer(args, environment())];
}

async function declaring(server, who) {
  const tasks = new sdk.TasksClientExtension();
  const c = await connect(server, {token: who.token, clientOptions: {extensions: [tasks]}});
  open.push(c);
  return tasks;
}

const extension = {extensions: {'io.modelcontextprotocol/tasks': {}}};

test('a create that waits is a task once the gateway answered it, read to its end by another replica', async () => {
  let done = false;
  gw.answer = (r) => batchAnswer(r.method === 'POST' ? 'validating' : done ? 'completed' : 'in_progress');
  gw.take();
  const [a, b] = await replicas(['--allow-writes', '--all']);
  let id;
  try {
    const outcome = await (await declaring(a, alice)).callTool({
      name: 'llm_batches_create',
      arguments: {'input-file-id': 'f', endpoint: '/v1/responses', wait: true, 'wait-interval': '200ms'},
    });
    assert.equal(outcome.kind, 'task', JSON.stringify(outcome));
    id = outcome.task.taskId;
    assert.match(id, /^w2\.[A-Za-z0-9_-]+$/);
    // Reported once the create was answered: its id seals the job the answer named, and nothing readable.
    assert.equal(gw.requests.filter((r) => r.method === 'POST').length, 1);
    assert.ok(!Buffer.from(id.slice(3), 'base64url').toString('latin1').includes('batch_1'));
  } finally {
    await a.close();
  }
  try {
    const tasks = await declaring(b, alice);
    const working = await tasks.get(id);
    assert.equal(working.status, 'working', JSON.stringify(working));
    assert.match(working.statusMessage, /^batch batch_1 · in_progress · 3 of 10 done · poll 1/);
    done = true;
    const ended = await tasks.waitFor(id);
    assert.equal(ended.status, 'completed', JSON.stringify(ended));
    assert.equal(ended.result.isError, false, textOf(ended.result));
    assert.equal(ended.result.structuredContent.status, 'completed');
    // The job was made once, by the first replica; the second only read it.
    const sent = gw.take();
    assert.equal(sent.filter((r) => r.method === 'POST').length, 1);
    assert.ok(sent.slice(1).every((r) => r.method === 'GET' && r.path === '/api/v1/llm/batches/batch_1'));

    // Another caller's id is unknown to it, in the words of one tampered with; neither reads anything.
    gw.take();
    const tampered = id.slice(0, 10) + (id[10] === 'A' ? 'B' : 'A') + id.slice(11);
    const refusal = async (tasksOf, taskId) => {
      try {
        await tasksOf.get(taskId);
      } catch (e) {
        return e.message.replace(taskId, 'ID');
      }
      assert.fail(`tasks/get of ${taskId} was answered`);
    };
    const others = await refusal(await declaring(b, bob), id);
    assert.match(others, /unknown task "ID": it is no task id this server makes/);
    assert.equal(await refusal(tasks, tampered), others);
    assert.equal(gw.take().length, 0);
  } finally {
    await b.close();
  }
});

test('a walk is answered as a call with its progress, never as a task one replica would hold', async () => {
  gw.answer = (r) => ({body: batchPage(r, 250)});
  const [a, b] = await replicas(['--all']);
  try {
    gw.take();
    const walk = {name: 'llm_batches_list', arguments: {'all-pages': true}};
    const outcome = await (await declaring(a, alice)).callTool(walk);
    assert.equal(outcome.kind, 'result', JSON.stringify(outcome).slice(0, 500));
    assert.equal(outcome.result.structuredContent.data.length, 250);
    assert.ok(gw.take().length >= 2, 'every page was read');
    const asked = {token: bob.token, meta: {progressToken: 'walk-1'}, capabilities: extension};
    const wire = await raw(b, 'tools/call', walk, asked);
    assert.equal(wire.status, 200, wire.text);
    assert.match(wire.contentType, /^text\/event-stream/);
    const last = wire.messages.at(-1);
    assert.equal(last.result.resultType, 'complete', JSON.stringify(last).slice(0, 500));
    assert.equal(last.result.structuredContent.data.length, 250);
    assert.ok(wire.messages.slice(0, -1).some((m) => m.method === 'notifications/progress'),
              JSON.stringify(wire.messages.map((m) => m.method ?? 'result')));
  } finally {
    await a.close();
    await b.close();
  }
});

test('a confirmation is spent once where it is seen; sent again to another replica, with the same key', async () => {
  gw.answer = (r) => ({status: 201, body: {object: 'compute.volume', id: 'vol_1', name: 'v', status: 'creating'}});
  const [c, d] = await replicas(['--confirm-writes', '--all']);
  try {
    gw.take();
    const call = {
      name: 'compute-volumes_create-standalone-volume',
      arguments: {'idempotency-key': 'idem-7', name: 'v'},
    };
    const asks = {elicitation: {form: {}}};
    const asked = await raw(c, 'tools/call', call, {token: alice.token, capabilities: asks});
    const question = asked.messages[0].result;
    assert.equal(question.resultType, 'input_required', asked.text);
    assert.match(question.requestState, /^c2\./);
    assert.equal(gw.take().length, 0, 'nothing is sent before the answer');
    const retry = {...call, inputResponses: {confirm: {action: 'accept'}}, requestState: question.requestState};
    const sent = await raw(c, 'tools/call', retry, {token: alice.token, capabilities: asks});
    assert.notEqual(sent.messages[0].result.isError, true, sent.text);
    // Spent where it was seen: the same state again sends nothing there.
    const again = await raw(c, 'tools/call', retry, {token: alice.token, capabilities: asks});
    assert.equal(again.messages[0].result.isError, true, again.text);
    // Another caller holding it sends nothing either.
    const borrowed = await raw(d, 'tools/call', retry, {token: bob.token, capabilities: asks});
    assert.equal(borrowed.messages[0].result.isError, true, borrowed.text);
    // The other replica has no memory of it: it sends the call again, and the gateway gets the same key to tell.
    const elsewhere = await raw(d, 'tools/call', retry, {token: alice.token, capabilities: asks});
    assert.notEqual(elsewhere.messages[0].result.isError, true, elsewhere.text);
    const arrived = gw.take();
    assert.deepEqual(arrived.map((r) => `${r.method} ${r.path} ${header(r, 'Idempotency-Key')}`),
                     ['POST /api/v1/compute/volumes idem-7', 'POST /api/v1/compute/volumes idem-7']);
  } finally {
    await c.close();
    await d.close();
  }
});

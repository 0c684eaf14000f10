// A wait run as a task over Streamable HTTP, through the reference client of the 2026 line with its tasks extension
// declared: server/discover offers the extension; a call that waits is answered with a task, which reaches completed
// through tasks/get with its result inline, the same result the call answers without the extension; another
// connection (each request stands alone) reads the same task; tasks/cancel ends its reads and cancels no job.
// Usage: node tasks.mjs <vorn> <tools node_modules> (VORN_MCP_HTTP=direct|nginx|tls)
import assert from 'node:assert/strict';
import test from 'node:test';

import {batchAnswer, connect, environment, sdk, sleep, startGateway, startServer, textOf} from './support.mjs';

const gw = await startGateway();
const env = environment();
const server = await startServer(['--all', '--server-url', gw.url], env);
test.after(async () => {
  await server.close();
  await gw.close();
});

function batchAnswers(states) {
  let read = 0;
  return (r) => (r.path.startsWith('/api/v1/llm/batches/') ? batchAnswer(states[Math.min(read++, states.length - 1)]) :
                                                             {body: {object: 'agent', id: 'a'}});
}

async function declaring() {
  const tasks = new sdk.TasksClientExtension();
  const c = await connect(server, {clientOptions: {extensions: [tasks]}});
  return {...c, tasks};
}

const wait = {name: 'llm_batches_get', arguments: {'batch-id': 'batch_1', 'wait-for': 'completed', 'wait-interval': '10ms'}};

test('a wait is a task that reaches completed through tasks/get, its result the call\'s own', async () => {
  const states = ['validating', 'in_progress', 'completed'];
  gw.answer = batchAnswers(states);
  const plain = await connect(server);
  const want = await plain.client.callTool(wait);
  await plain.close();
  gw.answer = batchAnswers(states);
  gw.take();
  const {tasks, client, close} = await declaring();
  try {
    assert.deepEqual(client.getServerCapabilities().extensions, {'io.modelcontextprotocol/tasks': {}});
    const outcome = await tasks.callTool(wait);
    assert.equal(outcome.kind, 'task', JSON.stringify(outcome));
    assert.equal(outcome.task.status, 'working');
    const seen = [];
    const done = await tasks.waitFor(outcome.task.taskId, {onUpdate: (t) => seen.push(t.status)});
    assert.equal(done.status, 'completed', JSON.stringify(done));
    assert.ok(seen.slice(0, -1).every((s) => s === 'working'), JSON.stringify(seen));
    assert.equal(done.result.isError, false, textOf(done.result));
    assert.equal(textOf(done.result), textOf(want));
    assert.equal(gw.take().length, states.length);
  } finally {
    await close();
  }
});

test('another connection reads the task, and tasks/cancel ends its reads without cancelling the job', async () => {
  gw.answer = batchAnswers(['in_progress']);
  gw.take();
  const first = await declaring();
  const second = await declaring();
  try {
    const outcome = await first.tasks.callTool({...wait, arguments: {...wait.arguments, 'wait-interval': '200ms'}});
    assert.equal(outcome.kind, 'task');
    await gw.arrived(2);
    const read = await second.tasks.get(outcome.task.taskId);
    assert.equal(read.status, 'working');
    assert.match(read.statusMessage, /^batch batch_1 · in_progress · 3 of 10 done · poll \d+/);
    await second.tasks.cancel(outcome.task.taskId);
    assert.equal((await first.tasks.get(outcome.task.taskId)).status, 'cancelled');
    await sleep(500);
    const during = gw.take();
    await sleep(700);
    assert.deepEqual(gw.take(), []);
    assert.ok(during.every((r) => r.method === 'GET'), JSON.stringify(during.map((r) => `${r.method} ${r.path}`)));
  } finally {
    await first.close();
    await second.close();
  }
});

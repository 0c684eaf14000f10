// The tool server's tasks through the reference client of the 2026 line held to 2026-07-28, its tasks extension
// declared on every request: server/discover offers the extension; the server answers a call that waits with a task,
// which reaches completed through tasks/get, its result inline and what -o json prints; a second server process
// answers tasks/get of a task the first made, by reading the job from the gateway; tasks/cancel is acknowledged, ends
// the task's reads and sends no cancel to the gateway; a client that does not declare the extension gets no task.
// Usage: node tasks_extension.mjs <vorn> <tools node_modules>
import assert from 'node:assert/strict';
import {createRequire} from 'node:module';
import {join} from 'node:path';
import test from 'node:test';

import {batchAnswer, environment, modern, modules, runCli, startGateway, startServer, textOf} from './support.mjs';

if (!modern) {
  console.log('the tasks extension is a 2026-07-28 client\'s: skipped under the client of the 2025 line');
  process.exit(77);
}
const {TasksClientExtension} = createRequire(join(modules, 'x.js'))('@modelcontextprotocol/client/ext/tasks');

const gw = await startGateway();
const env = environment();
const args = ['--all', '--server-url', gw.url];
test.after(() => gw.close());

// A server whose client declares the extension, and the extension's calls.
async function startDeclaring() {
  const tasks = new TasksClientExtension();
  const s = await startServer(args, env, {extensions: [tasks]});
  return {s, tasks};
}

// The batch's states, one a read: the last repeats once they run out.
function batchAnswers(states) {
  let read = 0;
  return (r) => {
    if (!r.path.startsWith('/api/v1/llm/batches/')) return {body: {object: 'agent', id: r.path.split('/').pop()}};
    return batchAnswer(states[Math.min(read++, states.length - 1)]);
  };
}

test('server/discover offers the tasks extension', async () => {
  const {s} = await startDeclaring();
  try {
    assert.deepEqual(s.client.getServerCapabilities().extensions, {'io.modelcontextprotocol/tasks': {}});
  } finally {
    await s.close();
  }
});

test('a wait is answered with a task that reaches completed through tasks/get, its result what -o json prints',
     async () => {
       const states = ['validating', 'in_progress', 'completed'];
       gw.answer = batchAnswers(states);
       gw.take();
       const cli = await runCli(
           [
             'llm', 'batches', 'get', '--batch-id', 'batch_1', '--wait-for', 'completed', '--wait-interval', '10ms',
             '-o', 'json', '--server-url', gw.url
           ],
           env);
       assert.equal(cli.code, 0, cli.stderr);
       gw.answer = batchAnswers(states);
       gw.take();
       const {s, tasks} = await startDeclaring();
       try {
         const outcome = await tasks.callTool({
           name: 'llm_batches_get',
           arguments: {'batch-id': 'batch_1', 'wait-for': 'completed', 'wait-interval': '10ms'},
         });
         assert.equal(outcome.kind, 'task', JSON.stringify(outcome));
         assert.equal(outcome.task.status, 'working');
         assert.match(outcome.task.taskId, /^w2\./);
         const seen = [];
         const done = await tasks.waitFor(outcome.task.taskId, {onUpdate: (t) => seen.push(t.status)});
         assert.equal(done.status, 'completed', JSON.stringify(done));
         assert.match(done.statusMessage, /^batch batch_1 · completed · 10 of 10 done · poll 3/);
         assert.ok(seen.slice(0, -1).every((st) => st === 'working'), JSON.stringify(seen));
         assert.equal(done.result.isError, false, textOf(done.result));
         assert.equal(textOf(done.result), cli.stdout);
         assert.equal(gw.take().length, 3);
         // A call that neither waits nor walks is answered whole.
         const plain = await tasks.callTool({name: 'llm_batches_get', arguments: {'batch-id': 'batch_1'}});
         assert.equal(plain.kind, 'result');
         assert.equal(JSON.parse(textOf(plain.result)).status, 'completed');
       } finally {
         await s.close();
       }
     });

test('a second server process answers tasks/get of a task the first made, reading the job from the gateway', async () => {
  gw.answer = batchAnswers(['in_progress']);
  gw.take();
  let taskId;
  {
    const {s, tasks} = await startDeclaring();
    try {
      const outcome = await tasks.callTool({
        name: 'llm_batches_get',
        arguments: {'batch-id': 'batch_1', 'wait-for': 'completed', 'wait-interval': '5s'},
      });
      assert.equal(outcome.kind, 'task');
      taskId = outcome.task.taskId;
      await gw.arrived(1);
      const working = await tasks.get(taskId);
      assert.equal(working.status, 'working');
      assert.match(working.statusMessage, /^batch batch_1 · in_progress · 3 of 10 done · poll 1/);
    } finally {
      await s.close();
    }
  }
  gw.answer = batchAnswers(['completed']);
  gw.take();
  const {s, tasks} = await startDeclaring();
  try {
    const done = await tasks.get(taskId);
    assert.equal(done.taskId, taskId);
    assert.equal(done.status, 'completed', JSON.stringify(done));
    assert.equal(done.result.isError, false, textOf(done.result));
    assert.equal(JSON.parse(textOf(done.result)).status, 'completed');
    assert.deepEqual(gw.take().map((r) => `${r.method} ${r.path}`), ['GET /api/v1/llm/batches/batch_1']);
  } finally {
    await s.close();
  }
});

test('tasks/cancel is acknowledged, ends the task\'s reads and sends no cancel to the gateway', async () => {
  gw.answer = batchAnswers(['in_progress']);
  gw.take();
  const {s, tasks} = await startDeclaring();
  try {
    const outcome = await tasks.callTool({
      name: 'llm_batches_get',
      arguments: {'batch-id': 'batch_1', 'wait-for': 'completed', 'wait-interval': '100ms'},
    });
    assert.equal(outcome.kind, 'task');
    await gw.arrived(2);
    await tasks.cancel(outcome.task.taskId);
    const after = await tasks.get(outcome.task.taskId);
    assert.equal(after.status, 'cancelled');
    assert.match(after.statusMessage, /job goes on at the gateway/);
    // A cancel of a task that ended is acknowledged too, and leaves it as it ended.
    await tasks.cancel(outcome.task.taskId);
    assert.equal((await tasks.get(outcome.task.taskId)).status, 'cancelled');
    // A read under way as the cancel came may still arrive; after that, none does.
    await new Promise((ok) => setTimeout(ok, 300));
    const sent = gw.take();
    await new Promise((ok) => setTimeout(ok, 400));
    await s.answered();
    assert.equal(gw.take().length, 0);
    assert.ok(sent.every((r) => r.method === 'GET' && r.path === '/api/v1/llm/batches/batch_1'),
              JSON.stringify(sent.map((r) => `${r.method} ${r.path}`)));
  } finally {
    await s.close();
  }
});

test('a client that does not declare the extension gets no task, and its calls run as they always did', async () => {
  gw.answer = batchAnswers(['completed']);
  gw.take();
  const s = await startServer(args, env);
  try {
    const result = await s.client.callTool({name: 'llm_batches_get', arguments: {'batch-id': 'batch_1', wait: true}});
    assert.equal(result.resultType ?? 'complete', 'complete');
    assert.equal(result.isError, false, textOf(result));
    assert.equal(JSON.parse(textOf(result)).status, 'completed');
    // What the server wrote: the call's result, whole, and no task.
    assert.doesNotMatch(s.stdout(), /"resultType":"task"/);
  } finally {
    await s.close();
  }
});

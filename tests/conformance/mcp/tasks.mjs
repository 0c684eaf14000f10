// The tool server's tasks through the protocol's reference client (2025-11-25, task-augmented tools/call): a client
// that speaks tasks is told so and sees which tools run as tasks; a wait as a task reaches completed through tasks/get
// and its result is what -o json prints; a second server process answers tasks/get of a task the first made, by
// reading the job from the gateway, a create's too, whose task is answered once the gateway answered the create;
// tasks/cancel ends the task's reads and sends no cancel to the gateway; a walk's task after a restart says it is
// gone; a forged id, one of the readable form earlier releases made and one expired read nothing; a client that does
// not speak tasks gets none.
// Usage: node tasks.mjs <vorn> <tools node_modules>
import assert from 'node:assert/strict';
import test from 'node:test';

import {
  batchAnswer,
  batchPage,
  environment,
  runCli,
  sdk,
  startGateway,
  startServer,
  taskId as sealedTaskId,
  textOf,
} from './support.mjs';

const gw = await startGateway();
const env = environment();
const speaks = {capabilities: {tasks: {}}};
const args = ['--all', '--server-url', gw.url];
test.after(() => gw.close());

// The batch's states, one a read: the last repeats once they run out.
function batchAnswers(states) {
  let read = 0;
  return (r) => {
    if (!r.path.startsWith('/api/v1/llm/batches/')) return {body: {object: 'agent', id: r.path.split('/').pop()}};
    return batchAnswer(states[Math.min(read++, states.length - 1)]);
  };
}

// Every message of a call as a task, in order, through the reference client's own polling.
async function asTask(client, params) {
  const seen = [];
  for await (const m of client.experimental.tasks.callToolStream(params, undefined, {task: {}})) seen.push(m);
  return seen;
}

test('a client that speaks tasks is told so, and the calls that wait or walk say they may run as tasks', async () => {
  const s = await startServer(args, env, speaks);
  try {
    assert.deepEqual(s.client.getServerCapabilities().tasks, {cancel: {}, requests: {tools: {call: {}}}});
    const {tools} = await s.client.listTools();
    const support = (name) => tools.find((t) => t.name === name)?.execution?.taskSupport;
    assert.equal(support('llm_batches_get'), 'optional');
    assert.equal(support('llm_batches_list'), 'optional');
    assert.equal(support('call_operation'), 'optional');
    assert.equal(support('agents_get'), undefined);
    assert.equal(support('search_operations'), undefined);
  } finally {
    await s.close();
  }
});

test('a wait as a task reaches completed through tasks/get, its result what -o json prints', async () => {
  const states = ['validating', 'in_progress', 'completed'];
  gw.answer = batchAnswers(states);
  gw.take();
  const cli = await runCli(
      [
        'llm', 'batches', 'get', '--batch-id', 'batch_1', '--wait-for', 'completed', '--wait-interval', '10ms', '-o',
        'json', '--server-url', gw.url
      ],
      env);
  assert.equal(cli.code, 0, cli.stderr);
  gw.answer = batchAnswers(states);
  gw.take();
  const s = await startServer(args, env, speaks);
  try {
    const seen = await asTask(s.client, {
      name: 'llm_batches_get',
      arguments: {'batch-id': 'batch_1', 'wait-for': 'completed', 'wait-interval': '10ms'},
    });
    const kinds = seen.map((m) => m.type);
    assert.equal(kinds[0], 'taskCreated', JSON.stringify(seen));
    assert.equal(seen[0].task.status, 'working');
    assert.equal(kinds.at(-1), 'result', JSON.stringify(seen));
    const statuses = seen.filter((m) => m.type === 'taskStatus').map((m) => m.task.status);
    assert.equal(statuses.at(-1), 'completed');
    assert.match(seen.filter((m) => m.type === 'taskStatus').at(-1).task.statusMessage,
                 /^batch batch_1 · completed · 10 of 10 done · poll 3/);
    assert.ok(statuses.slice(0, -1).every((st) => st === 'working'), JSON.stringify(statuses));
    const result = seen.at(-1).result;
    assert.equal(result.isError, false, textOf(result));
    assert.equal(textOf(result), cli.stdout);
    assert.deepEqual(result._meta, {'io.modelcontextprotocol/related-task': {taskId: seen[0].task.taskId}});
    assert.equal(gw.take().length, 3);
  } finally {
    await s.close();
  }
});

test('a second server process answers tasks/get of a task the first made, reading the job from the gateway', async () => {
  gw.answer = batchAnswers(['in_progress']);
  gw.take();
  const first = await startServer(args, env, speaks);
  let taskId;
  try {
    const created = await first.client.request(
        {
          method: 'tools/call',
          params: {
            name: 'llm_batches_get',
            arguments: {'batch-id': 'batch_1', 'wait-for': 'completed', 'wait-interval': '5s'},
            task: {},
          },
        },
        sdk.CreateTaskResultSchema);
    taskId = created.task.taskId;
    await gw.arrived(1);
    const working = await first.client.experimental.tasks.getTask(taskId);
    assert.equal(working.status, 'working');
    assert.match(working.statusMessage, /^batch batch_1 · in_progress · 3 of 10 done · poll 1/);
  } finally {
    await first.close();
  }
  gw.answer = batchAnswers(['completed']);
  gw.take();
  const second = await startServer(args, env, speaks);
  try {
    const done = await second.client.experimental.tasks.getTask(taskId);
    assert.equal(done.taskId, taskId);
    assert.equal(done.status, 'completed', JSON.stringify(done));
    const result = await second.client.experimental.tasks.getTaskResult(taskId, sdk.CallToolResultSchema);
    assert.equal(result.isError, false, textOf(result));
    assert.equal(JSON.parse(textOf(result)).status, 'completed');
    assert.deepEqual(gw.take().map((r) => `${r.method} ${r.path}`), ['GET /api/v1/llm/batches/batch_1']);
  } finally {
    await second.close();
  }
});

test('a create that waits is a task once the gateway answered it, and a later process reads the job it named', async () => {
  let done = false;
  gw.answer = (r) => batchAnswer(r.method === 'POST' ? 'validating' : done ? 'completed' : 'in_progress');
  gw.take();
  const writes = ['--all', '--allow-writes', '--server-url', gw.url];
  let taskId;
  const first = await startServer(writes, env, speaks);
  try {
    const created = await first.client.request(
        {
          method: 'tools/call',
          params: {
            name: 'llm_batches_create',
            arguments: {'input-file-id': 'f', endpoint: '/v1/responses', wait: true, 'wait-interval': '5s'},
            task: {},
          },
        },
        sdk.CreateTaskResultSchema);
    taskId = created.task.taskId;
    assert.match(taskId, /^w2\./);
    assert.equal(created.task.status, 'working');
    // Answered once the create was: its id names the job the answer named.
    assert.equal(gw.requests.filter((r) => r.method === 'POST').length, 1);
  } finally {
    await first.close();
  }
  done = true;
  gw.take();
  const second = await startServer(writes, env, speaks);
  try {
    const result = await second.client.experimental.tasks.getTaskResult(taskId, sdk.CallToolResultSchema);
    assert.equal(result.isError, false, textOf(result));
    assert.equal(JSON.parse(textOf(result)).status, 'completed');
    assert.deepEqual(gw.take().map((r) => `${r.method} ${r.path}`), ['GET /api/v1/llm/batches/batch_1']);
  } finally {
    await second.close();
  }
});

test('a later process ends a waiting task at the deadline its first process gave it, and after it reads nothing', async () => {
  gw.answer = batchAnswers(['in_progress']);
  gw.take();
  const timeout = 6000;
  const first = await startServer(args, env, speaks);
  let taskId;
  let made;
  try {
    const created = await first.client.request(
        {
          method: 'tools/call',
          params: {
            name: 'llm_batches_get',
            arguments: {'batch-id': 'batch_1', 'wait-for': 'completed', 'wait-interval': '200ms', 'wait-timeout': '6s'},
            task: {},
          },
        },
        sdk.CreateTaskResultSchema);
    taskId = created.task.taskId;
    made = Date.parse(created.task.createdAt);
    await gw.arrived(1);
  } finally {
    await first.close();
  }
  // The second process starts well after the first made the task: its wait has only what is left of the 6 s.
  await new Promise((ok) => setTimeout(ok, Math.max(0, made + 2500 - Date.now())));
  const second = await startServer(args, env, speaks);
  try {
    const working = await second.client.experimental.tasks.getTask(taskId);
    assert.equal(working.status, 'working', JSON.stringify(working));
    const result = await second.client.experimental.tasks.getTaskResult(taskId, sdk.CallToolResultSchema);
    const ended = Date.now() - made;
    assert.equal(result.isError, true, textOf(result));
    const failure = JSON.parse(result.content[0].text);
    assert.equal(failure.error_reason, 'CLI_ASYNC_TIMEOUT');
    assert.match(failure.error, /^batch batch_1 did not reach completed within 6s: it was in_progress after \d+ polls?/);
    // Six seconds from when the task was made, not from when this process took it up.
    assert.ok(ended >= timeout - 500 && ended < timeout + 1500, `ended ${ended} ms after the task was made`);
    const done = await second.client.experimental.tasks.getTask(taskId);
    assert.equal(done.status, 'failed');
  } finally {
    await second.close();
  }
  gw.take();
  const third = await startServer(args, env, speaks);
  try {
    const failed = await third.client.experimental.tasks.getTask(taskId);
    assert.equal(failed.status, 'failed', JSON.stringify(failed));
    assert.match(failed.statusMessage, /within 6s: it was not read again: its deadline had passed/);
    const result = await third.client.experimental.tasks.getTaskResult(taskId, sdk.CallToolResultSchema);
    assert.equal(JSON.parse(result.content[0].text).error_reason, 'CLI_ASYNC_TIMEOUT');
    assert.equal(gw.take().length, 0, 'nothing read after the deadline');
  } finally {
    await third.close();
  }
  // A time later than now is none this server wrote: refused, the id not repeated back.
  const later = {tool: 'llm_batches_get', job: {'batch-id': 'batch_1'}, created: Date.now() + 60000};
  const forged = sealedTaskId(env, later);
  const fourth = await startServer(args, env, speaks);
  try {
    await assert.rejects(fourth.client.experimental.tasks.getTask(forged), (e) => {
      assert.match(e.message, /its id names a time later than now/);
      assert.ok(!e.message.includes(forged));
      return true;
    });
    assert.equal(gw.take().length, 0);
  } finally {
    await fourth.close();
  }
});

test('tasks/cancel ends the task\'s reads and sends no cancel to the gateway', async () => {
  gw.answer = batchAnswers(['in_progress']);
  gw.take();
  const s = await startServer(args, env, speaks);
  try {
    const created = await s.client.request(
        {
          method: 'tools/call',
          params: {
            name: 'llm_batches_get',
            arguments: {'batch-id': 'batch_1', 'wait-for': 'completed', 'wait-interval': '100ms'},
            task: {},
          },
        },
        sdk.CreateTaskResultSchema);
    await gw.arrived(2);
    const cancelled = await s.client.experimental.tasks.cancelTask(created.task.taskId);
    assert.equal(cancelled.status, 'cancelled');
    assert.match(cancelled.statusMessage, /job goes on at the gateway/);
    const after = await s.client.experimental.tasks.getTask(created.task.taskId);
    assert.equal(after.status, 'cancelled');
    // Once cancelled, a cancel again is refused, as the revision says of a task already ended.
    await assert.rejects(s.client.experimental.tasks.cancelTask(created.task.taskId), /already cancelled/);
    // A read under way as the cancel came may still arrive; after that, none does.
    await new Promise((ok) => setTimeout(ok, 300));
    const sent = gw.take();
    await new Promise((ok) => setTimeout(ok, 400));
    await s.client.ping();
    // Its reads ended with it, and none of what came cancels the job.
    assert.equal(gw.take().length, 0);
    assert.ok(sent.every((r) => r.method === 'GET' && r.path === '/api/v1/llm/batches/batch_1'),
              JSON.stringify(sent.map((r) => `${r.method} ${r.path}`)));
  } finally {
    await s.close();
  }
});

test('a walk\'s task answers its document, and after a restart says it was kept only where it ran', async () => {
  gw.answer = (r) => ({body: batchPage(r, 250)});
  gw.take();
  const cli = await runCli(['llm', 'batches', 'list', '--all-pages', '-o', 'json', '--server-url', gw.url], env);
  assert.equal(cli.code, 0, cli.stderr);
  gw.take();
  const s = await startServer(args, env, speaks);
  let taskId;
  try {
    const seen = await asTask(s.client, {name: 'llm_batches_list', arguments: {'all-pages': true}});
    taskId = seen[0].task.taskId;
    assert.equal(seen.at(-1).type, 'result', JSON.stringify(seen.at(-1)));
    assert.equal(textOf(seen.at(-1).result), cli.stdout);
  } finally {
    await s.close();
  }
  const again = await startServer(args, env, speaks);
  try {
    await assert.rejects(again.client.experimental.tasks.getTask(taskId), /kept only by the server process that ran it/);
  } finally {
    await again.close();
  }
});

test('a forged task id reads nothing a call could not', async () => {
  const s = await startServer(['--server-url', gw.url, '--tools', 'agents_get'], env, speaks);
  try {
    gw.answer = batchAnswers(['completed']);
    gw.take();
    const id = (key) => sealedTaskId(env, key);
    const key = {tool: 'llm_batches_get', job: {'batch-id': 'batch_1'}, created: 1};
    // A tool the server offers only as its selection says: llm_batches_get is reachable by none.
    await assert.rejects(s.client.experimental.tasks.getTask(id(key)), /which this server does not offer/);
    await assert.rejects(s.client.experimental.tasks.getTask('w1.bm90LWpzb24'), /no task id this server makes/);
    // An id of the readable form earlier releases made, or one that expired, reads nothing.
    const readable = {...key, nonce: '0123456789abcdef'};
    const old = `w1.${Buffer.from(JSON.stringify(readable)).toString('base64url')}`;
    await assert.rejects(s.client.experimental.tasks.getTask(old), /no task id this server makes/);
    await assert.rejects(s.client.experimental.tasks.getTask(id({...key, expires: 2})),
                         /it expired at 1970-01-01T00:00:00.002Z/);
    await assert.rejects(s.client.experimental.tasks.getTask('t-1'), /no task id this server makes/);
    assert.equal(gw.take().length, 0);
  } finally {
    await s.close();
  }
  const all = await startServer(args, env, speaks);
  try {
    const id = (key) => sealedTaskId(env, key);
    // A job id the get refuses is refused so here, nothing sent.
    const dots = {tool: 'llm_batches_get', job: {'batch-id': '..'}, created: 1};
    await assert.rejects(all.client.experimental.tasks.getTask(id(dots)), /cannot be read/);
    // The job's ids must be the get's own.
    const other = {tool: 'llm_batches_get', job: {'agent-id': 'a1'}, created: 1};
    await assert.rejects(all.client.experimental.tasks.getTask(id(other)), /names no job of llm_batches_get/);
    assert.equal(gw.take().length, 0);
  } finally {
    await all.close();
  }
});

test('a client that does not speak tasks gets no task, and its calls run as they always did', async () => {
  gw.answer = batchAnswers(['completed']);
  gw.take();
  const s = await startServer(args, env);
  try {
    assert.equal(s.client.getServerCapabilities().tasks, undefined);
    const {tools} = await s.client.listTools();
    assert.ok(tools.every((t) => t.execution === undefined));
    const result = await s.client.request(
        {
          method: 'tools/call',
          params: {name: 'llm_batches_get', arguments: {'batch-id': 'batch_1', wait: true}, task: {}},
        },
        sdk.CallToolResultSchema);
    assert.equal(result.isError, false, textOf(result));
    assert.equal(JSON.parse(textOf(result)).status, 'completed');
    await assert.rejects(s.client.experimental.tasks.getTask('p1.0123456789abcdef'), /method not found: tasks\/get/);
  } finally {
    await s.close();
  }
});

// Calls kept alive by their progress: under the reference client's timer of 5 s, reset on each progress notification,
// a wait of 12 reads from wait-interval 1s whose pauses grow past the timer, a walk of 20 pages each held 2 s by the
// gateway, a read held 20 s and a stream the gateway goes silent on, side by side, each end with its result and
// never a timeout. Each call's counts go up by one, each read of the wait and each page of the walk is told, and what
// a notification says fits where its call stands.
// Usage: node progress.mjs <vorn> <tools node_modules>
import assert from 'node:assert/strict';
import test from 'node:test';

import {batchAnswer, batchPage, chunkEvent as event, environment, startGateway, startServer, textOf} from './support.mjs';

const gw = await startGateway();
const env = environment();
const s = await startServer(['--all', '--allow-writes', '--server-url', gw.url], env);
test.after(async () => {
  try {
    await s.close();
  } finally {
    await gw.close();
  }
});

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// The reads' states: six in_progress, whose pauses grow from 1 s to over 7 s, then five finalizing, then completed.
const states = [...Array(6).fill('in_progress'), ...Array(5).fill('finalizing'), 'completed'];
const pageSize = 100;
const items = 2000;

function answer(r) {
  if (r.path === '/api/v1/llm/batches/batch_1') {
    const status = states[Math.min(reads++, states.length - 1)];
    return batchAnswer(status);
  }
  if (r.path === '/api/v1/llm/batches') return {body: batchPage(r, items), delayMs: 2000};
  if (r.path === '/api/v1/agents/a1') return {body: {object: 'agent', id: 'a1', name: 'a', model: 'm'}, delayMs: 20000};
  // The stream: its first event at once, then nothing for 12 s, then its last and its end.
  return {chunks: [event('a')], until: sleep(12000), after: [event('b')]};
}
let reads = 0;

// The raw lines the server wrote since `from` bytes, parsed.
function wireSince(from) {
  return s.stdout().slice(from).split('\n').filter((l) => l !== '').map((l) => JSON.parse(l));
}

test('a wait, a walk, a held read and a silent stream outlive a 5 s timer reset on progress', async () => {
  gw.answer = answer;
  gw.take();
  const from = s.stdout().length;
  const told = {wait: [], walk: [], read: [], stream: []};
  const call = (what, name, args) => s.client.callTool({name, arguments: args}, undefined, {
    timeout: 5000,
    resetTimeoutOnProgress: true,
    onprogress: (p) => told[what].push(p),
  });
  const [wait, walk, read, stream] = await Promise.all([
    call('wait', 'llm_batches_get', {'batch-id': 'batch_1', 'wait-for': 'completed', 'wait-interval': '1s'}),
    call('walk', 'llm_batches_list', {'max-items': items}),
    call('read', 'agents_get', {'agent-id': 'a1'}),
    call(
        'stream', 'call_operation',
        {operation: 'llm_chat_stream', arguments: {model: 'm', messages: [{role: 'user', content: 'hi'}]}}),
  ]);

  // Each ends with its own result.
  assert.equal(wait.isError, false, textOf(wait));
  assert.equal(wait.structuredContent.status, 'completed');
  assert.equal(walk.isError, false, textOf(walk).slice(0, 500));
  assert.equal(walk.structuredContent.data.length, items);
  assert.equal(read.isError, false, textOf(read));
  assert.equal(read.structuredContent.id, 'a1');
  assert.equal(stream.isError, false, textOf(stream));
  const events = textOf(stream).split('\n').filter((l) => l !== '');
  assert.deepEqual(events.map((l) => JSON.parse(l).data.choices[0].delta.content), ['a', 'b']);
  const sent = gw.take().map((r) => r.path);
  assert.equal(sent.filter((p) => p === '/api/v1/llm/batches/batch_1').length, states.length);
  assert.equal(sent.filter((p) => p === '/api/v1/llm/batches').length, items / pageSize);

  // What each call heard: its counts going up by one, from 1, and no total.
  for (const [what, list] of Object.entries(told)) {
    assert.ok(list.length > 0, `${what} heard nothing`);
    assert.deepEqual(list.map((p) => p.progress), list.map((_, i) => i + 1), what);
    assert.ok(list.every((p) => p.total === undefined), what);
  }
  const waiting = /waiting for the gateway · \d+s$/;
  const job =
      /^batch batch_1 · (in_progress|finalizing) · 3 of 10 done · poll (\d+) · (next read in \d+m?s|waiting for the gateway · \d+s)$/;
  for (const p of told.wait) assert.match(p.message, job);
  for (const p of told.walk)
    assert.match(
        p.message,
        /^(page \d+ · [\d,]+ items( · waiting for the gateway · \d+s)?|waiting for the gateway · \d+s)$/);
  for (const p of told.read) assert.match(p.message, /^waiting for the gateway · \d+s$/);
  // The stream's first event, then the time it has waited; its last event may come just before its result.
  assert.equal(JSON.parse(told.stream[0].message).data.choices[0].delta.content, 'a');
  for (const p of told.stream.slice(1)) {
    if (!waiting.test(p.message)) assert.equal(JSON.parse(p.message).data.choices[0].delta.content, 'b');
  }

  // On the wire, which holds what the client may drop just before a result: each read but the last told as its pause
  // begins, each page but the last as the next is asked for, in order, each call's notifications before its result.
  const wire = wireSince(from);
  const byCall = new Map();
  for (const m of wire) {
    const id = m.method === 'notifications/progress' ? m.params.progressToken : m.id;
    if (!byCall.has(id)) byCall.set(id, []);
    byCall.get(id).push(m);
  }
  const saying = (start) => [...byCall.values()].find((ms) => ms.some((m) => m.params?.message?.startsWith(start)));
  const ofWait = saying('batch batch_1'), ofWalk = saying('page ');
  for (const ms of byCall.values()) {
    assert.ok(ms.slice(0, -1).every((m) => m.method === 'notifications/progress'));
    assert.ok(ms.at(-1).result !== undefined);
  }
  const pauses =
      ofWait.slice(0, -1).map((m) => /poll (\d+) · next read in/.exec(m.params.message)?.[1]).filter(Boolean);
  assert.deepEqual([...new Set(pauses)], Array.from({length: states.length - 1}, (_, i) => String(i + 1)));
  const pages = ofWalk.slice(0, -1).map((m) => /^page (\d+) · ([\d,]+) items$/.exec(m.params.message)).filter(Boolean);
  assert.deepEqual(pages.map((m) => Number(m[1])), Array.from({length: items / pageSize - 1}, (_, i) => i + 1));
  assert.deepEqual(pages.map((m) => m[2]), pages.map((m) => (Number(m[1]) * pageSize).toLocaleString('en-US')));
});

test('a call that waits for a free slot hears so, and outlives the timer too', async () => {
  const one = await startServer(['--all', '--in-flight', '1', '--server-url', gw.url], env);
  try {
    gw.answer = (r) => ({body: {object: 'agent', id: r.path.split('/').pop(), name: 'a', model: 'm'}, delayMs: 6000});
    gw.take();
    const told = {first: [], second: []};
    const call = (what, id) => one.client.callTool({name: 'agents_get', arguments: {'agent-id': id}}, undefined, {
      timeout: 5000,
      resetTimeoutOnProgress: true,
      onprogress: (p) => told[what].push(p),
    });
    const first = call('first', 'a1');
    await gw.arrived(1);
    const [a1, a2] = await Promise.all([first, call('second', 'a2')]);
    assert.equal(a1.structuredContent.id, 'a1', textOf(a1));
    assert.equal(a2.structuredContent.id, 'a2', textOf(a2));
    assert.deepEqual(gw.take().map((r) => r.path), ['/api/v1/agents/a1', '/api/v1/agents/a2']);
    assert.deepEqual(told.second.map((p) => p.progress), told.second.map((_, i) => i + 1));
    const slot = told.second.filter((p) => /^waiting for a free slot · \d+s$/.test(p.message));
    assert.ok(slot.length > 0, JSON.stringify(told.second));
    // Once it has its slot, it waits for the gateway.
    const after = told.second.slice(told.second.indexOf(slot.at(-1)) + 1);
    for (const p of after) assert.match(p.message, /^waiting for the gateway · \d+s$/);
  } finally {
    await one.close();
  }
});

// The tool server's long calls through the protocol's reference client: a wait's progress in order on the raw wire
// and its last answer what `-o json` prints, a cancel during a wait that sends nothing beyond its polls and cancels no
// job, a fast call answered while a wait runs, walks whose result is the command line's document, all-pages and
// max-items at their bounds, and a stream's events told as progress while the gateway still holds the stream.
// Usage: node long.mjs <vorn> <tools node_modules>
import assert from 'node:assert/strict';
import test from 'node:test';

import {
  batchAnswer,
  batchPage,
  chunkEvent as event,
  eachCase,
  environment,
  runCli,
  startGateway,
  startServer,
  textOf,
} from './support.mjs';

const gw = await startGateway();
const env = environment();
const s = await startServer(['--all', '--server-url', gw.url], env);
test.after(async () => {
  await s.close();
  await gw.close();
});

// The batch's states, one a read: the last repeats once they run out.
function batchAnswers(states) {
  let read = 0;
  return (r) => {
    if (!r.path.startsWith('/api/v1/llm/batches/')) return {body: {object: 'agent', id: r.path.split('/').pop()}};
    const status = states[Math.min(read++, states.length - 1)];
    return batchAnswer(status);
  };
}

// A list of `total` batches in pages of at most the limit asked for, each page after the cursor asked for.
function listAnswers(total) {
  return (r) => ({body: batchPage(r, total)});
}

// The raw lines the server wrote since `from` bytes, parsed.
function wireSince(from) {
  return s.stdout().slice(from).split('\n').filter((l) => l !== '').map((l) => JSON.parse(l));
}

test('a wait tells each read before its last as progress, in order, and answers what -o json prints', async () => {
  const states = ['validating', 'in_progress', 'in_progress', 'finalizing', 'completed'];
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
  const from = s.stdout().length;
  const told = [];
  const result = await s.client.callTool(
      {
        name: 'llm_batches_get',
        arguments: {'batch-id': 'batch_1', 'wait-for': 'completed', 'wait-interval': '10ms'},
      },
      undefined, {onprogress: (p) => told.push(p)});
  assert.equal(result.isError, false, textOf(result));
  assert.equal(textOf(result), cli.stdout);
  assert.equal(gw.take().length, 5);
  // Each read before the last, with its state and number, the count going up; the last state only in the result.
  assert.deepEqual(told.map((p) => p.progress), [1, 2, 3, 4]);
  assert.deepEqual(
      told.map((p) => /· (\w+) ·/.exec(p.message)?.[1]), ['validating', 'in_progress', 'in_progress', 'finalizing']);
  told.forEach((p, i) => {
    assert.match(p.message, new RegExp(`^batch batch_1 · \\w+ · 3 of 10 done · poll ${i + 1} · next read in \\d+m?s$`));
  });
  // On the wire: the notifications, then the result, and nothing of the call after it.
  const wire = wireSince(from);
  const kinds = wire.map((m) => (m.method === 'notifications/progress' ? `p${m.params.progress}` : 'result'));
  assert.deepEqual(kinds, ['p1', 'p2', 'p3', 'p4', 'result']);
});

test('a wait that runs out of time is an error whose hint is the arguments that wait again', async () => {
  gw.answer = batchAnswers(['in_progress']);
  gw.take();
  const result = await s.client.callTool({
    name: 'llm_batches_get',
    arguments: {'batch-id': 'batch_1', 'wait-for': 'completed', 'wait-timeout': '200ms', 'wait-interval': '50ms'},
  });
  assert.equal(result.isError, true);
  assert.equal(result.structuredContent.error_type, 'async_timeout');
  const again = result.structuredContent.hints.find((h) => h.startsWith('wait again with '));
  assert.ok(again, JSON.stringify(result.structuredContent.hints));
  const [tool, ...rest] = again.slice('wait again with '.length).split(' ');
  assert.equal(tool, 'llm_batches_get');
  assert.deepEqual(
      JSON.parse(rest.join(' ')),
      {'batch-id': 'batch_1', 'wait-for': 'completed', 'wait-timeout': '200ms', 'wait-interval': '50ms'});
  gw.take();
});

test('a cancel during a wait sends nothing beyond its polls, cancels no job, and the next call works', async () => {
  gw.answer = batchAnswers(['in_progress']);
  gw.take();
  const from = s.stdout().length;
  const abort = new AbortController();
  const waiting = s.client.callTool(
      {name: 'llm_batches_get', arguments: {'batch-id': 'batch_1', 'wait-for': 'completed', 'wait-interval': '2s'}},
      undefined, {signal: abort.signal, onprogress: () => {}});
  await gw.arrived(1);
  abort.abort('no longer needed');
  await assert.rejects(waiting);
  // A fast call and a ping (2026-07-28: a tools/list) after it: both answered, and no answer for the cancelled call comes among them.
  const next = await s.client.callTool({name: 'agents_get', arguments: {'agent-id': 'a1'}});
  assert.equal(next.isError, false, textOf(next));
  await s.answered();
  const sent = gw.take();
  assert.deepEqual(
      sent.map((r) => `${r.method} ${r.path}`), ['GET /api/v1/llm/batches/batch_1', 'GET /api/v1/agents/a1']);
  const wire = wireSince(from);
  const ids = wire.filter((m) => m.id !== undefined).map((m) => m.id);
  assert.equal(ids.length, 2, JSON.stringify(wire));
  // Its notifications, the count going up by one, stop with its cancel.
  const told = wire.filter((m) => m.method === 'notifications/progress').map((m) => m.params.progress);
  assert.deepEqual(told, told.map((_, i) => i + 1));
});

test('a fast call is answered while a wait runs', async () => {
  gw.answer = batchAnswers(['in_progress', 'completed']);
  gw.take();
  let ended = false;
  const abort = new AbortController();
  const waiting = s.client
                      .callTool(
                          {
                            name: 'llm_batches_get',
                            arguments: {'batch-id': 'batch_1', 'wait-for': 'completed', 'wait-interval': '5s'}
                          },
                          undefined, {signal: abort.signal})
                      .finally(() => (ended = true));
  await gw.arrived(1);
  const fast = await s.client.callTool({name: 'agents_get', arguments: {'agent-id': 'a2'}});
  assert.equal(fast.isError, false, textOf(fast));
  assert.equal(ended, false);
  abort.abort('done');
  await assert.rejects(waiting);
  gw.take();
});

test('a walk answers the document the command line prints, all-pages and max-items at their bounds', async () => {
  const cases = [
    {what: 'all-pages: 1,000 items', total: 1500, args: {'all-pages': true}, flags: ['--max-items', '1000'], pages: 10},
    {what: 'all-pages: a list shorter', total: 250, args: {'all-pages': true}, flags: ['--all-pages'], pages: 3},
    {what: 'max-items 1', total: 50, args: {'max-items': 1}, flags: ['--max-items', '1'], pages: 1},
    {what: 'max-items 10000', total: 10050, args: {'max-items': 10000}, flags: ['--max-items', '10000'], pages: 100},
    {
      what: 'a page size of the call\'s',
      total: 7,
      args: {'all-pages': true, limit: 3},
      flags: ['--all-pages', '--limit', '3'],
      pages: 3
    },
  ];
  await eachCase(cases, (c) => c.what, async (c) => {
    gw.answer = listAnswers(c.total);
    gw.take();
    const cli = await runCli(['llm', 'batches', 'list', ...c.flags, '-o', 'json', '--server-url', gw.url], env);
    assert.equal(cli.code, 0, cli.stderr);
    const cliPages = gw.take().map((r) => r.target);
    const result = await s.client.callTool({name: 'llm_batches_list', arguments: c.args});
    assert.equal(result.isError, false, textOf(result).slice(0, 500));
    assert.equal(textOf(result), cli.stdout);
    const pages = gw.take().map((r) => r.target);
    assert.deepEqual(pages, cliPages);
    assert.equal(pages.length, c.pages);
    assert.deepEqual(result.structuredContent, JSON.parse(cli.stdout));
  });
});

test('max-items outside 1 to 10000 is refused and sends nothing', async () => {
  gw.take();
  await eachCase([0, 10001, -1, 2.5, '10'], (v) => `max-items ${JSON.stringify(v)}`, async (v) => {
    const result = await s.client.callTool({name: 'llm_batches_list', arguments: {'max-items': v}});
    assert.equal(result.isError, true);
    assert.equal(result.structuredContent.error_type, 'validation_error');
    assert.match(result.structuredContent.error, /"max-items": from 1 to 10000 items/);
  });
  assert.equal(gw.take().length, 0);
});

test('a stream\'s events are progress in order as they arrive, and its result holds them all', async () => {
  const writes = await startServer(['--allow-writes', '--server-url', gw.url], env);
  try {
    // The gateway ends the stream only once its first event was told: were it told only after the stream, it never
    // would.
    let release;
    const until = new Promise((ok) => (release = ok));
    gw.answer = () =>
        ({chunks: [event('a'), event('b').slice(0, 40)], until, after: [event('b').slice(40), event('c')]});
    gw.take();
    const told = [];
    const result = await writes.client.callTool(
        {
          name: 'call_operation',
          arguments: {operation: 'llm_chat_stream', arguments: {model: 'm', messages: [{role: 'user', content: 'hi'}]}}
        },
        undefined, {
          onprogress: (p) => {
            told.push(p);
            if (told.length === 1) release();
          },
        });
    assert.equal(result.isError, false, textOf(result));
    const lines = textOf(result).split('\n').filter((l) => l !== '');
    assert.deepEqual(lines.map((l) => JSON.parse(l).data.choices[0].delta.content), ['a', 'b', 'c']);
    // Every event once, in order, the count going up; the reference client drops what comes just before the result, so
    // the first, told while the gateway held the stream, is what must have arrived.
    assert.ok(told.length >= 1);
    assert.deepEqual(told.map((p) => p.progress), told.map((_, i) => i + 1));
    assert.deepEqual(told.map((p) => p.message), lines.slice(0, told.length));
    assert.equal(gw.take().length, 1);
  } finally {
    await writes.close();
  }
});

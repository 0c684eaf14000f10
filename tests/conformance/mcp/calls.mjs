// Tool calls through the protocol's reference client: the request a call sends is the command line's byte for
// byte; its result is what `-o json` prints (and the object as structuredContent), a failure agent mode's error
// object; what the guards refuse, and hostile arguments, send nothing.
// Usage: node calls.mjs <vorn> <tools node_modules>
import assert from 'node:assert/strict';
import {mkdirSync, mkdtempSync, symlinkSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import test from 'node:test';

import {comparable, credential, eachCase, environment, runCli, sdk, startGateway, startServer, textOf} from './support.mjs';

const gw = await startGateway();
const env = environment();
const files = mkdtempSync(join(tmpdir(), 'vorn-mcp-files-'));
writeFileSync(join(files, 'notes.txt'), 'line one\nline two\n');
writeFileSync(join(tmpdir(), `vorn-mcp-outside-${process.pid}.txt`), 'outside\n');
mkdirSync(join(files, 'sub'));
symlinkSync(join(tmpdir(), `vorn-mcp-outside-${process.pid}.txt`), join(files, 'sub', 'link.txt'));

const servers = new Map();
// One server per set of flags, started on first use and kept for the script, offering every tool of its own unless
// the flags choose (by default a server offers only the meta-tools, which `metaOnly` keeps).
async function server(flags, metaOnly = false) {
  const chosen = metaOnly || flags.some((f) => ['--toolsets', '--tools', '--all'].includes(f));
  const offered = chosen ? [] : ['--all'];
  const key = [...offered, ...flags].join('\0');
  if (!servers.has(key)) servers.set(key, await startServer([...offered, ...flags, '--server-url', gw.url], env));
  return servers.get(key);
}
test.after(async () => {
  for (const s of servers.values()) await s.close();
  await gw.close();
});

async function call(flags, name, args) {
  const s = await server(flags);
  return s.client.callTool({name, arguments: args});
}

// The same call both ways: the command line (-o json) and the tool, each request taken from the gateway.
const kSame = [
  {what: 'a get', cli: ['agents', 'get', '--agent-id', 'agt_1'], tool: 'agents_get', args: {'agent-id': 'agt_1'}},
  {
    what: 'a header field',
    cli: ['agents', 'get', '--agent-id', 'agt_1', '--x-on-behalf-of', 'u-7'],
    tool: 'agents_get',
    args: {'agent-id': 'agt_1', 'x-on-behalf-of': 'u-7'}
  },
  {
    what: 'an id that needs escaping',
    cli: ['agents', 'get', '--agent-id', 'a/b c?d'],
    tool: 'agents_get',
    args: {'agent-id': 'a/b c?d'}
  },
  {
    what: 'a query',
    cli: ['llm', 'batches', 'list', '--limit', '5', '--after', 'batch_1'],
    tool: 'llm_batches_list',
    args: {limit: 5, after: 'batch_1'}
  },
  {
    what: 'a JSON body from flags',
    status: 201,
    flags: ['--allow-writes'],
    cli: [
      'agents', 'create', '--name', 'n', '--model', 'm', '--max-tool-calls', '3', '--metadata', '{"team":"x"}',
      '--parallel-tool-calls=false'
    ],
    tool: 'agents_create',
    args: {name: 'n', model: 'm', 'max-tool-calls': 3, metadata: {team: 'x'}, 'parallel-tool-calls': false}
  },
  {
    what: 'a whole body',
    status: 201,
    flags: ['--allow-writes'],
    cli: ['agents', 'create', '--body', '{"name":"n","model":"m","tools":[],"description":null}'],
    tool: 'agents_create',
    args: {body: {name: 'n', model: 'm', tools: [], description: null}}
  },
  {
    what: 'a delete',
    flags: ['--allow-writes', '--allow-destructive'],
    cli: ['agents', 'delete', '--agent-id', 'agt_1'],
    tool: 'agents_delete',
    args: {'agent-id': 'agt_1'}
  },
  {
    what: 'a multipart upload',
    flags: ['--allow-writes', '--files-root', files],
    cli: ['llm', 'files', 'upload', '--file', join(files, 'notes.txt'), '--purpose', 'assistants'],
    tool: 'llm_files_upload',
    args: {file: join(files, 'notes.txt'), purpose: 'assistants'}
  },
  {
    what: 'a header of -H',
    flags: ['-H', 'X-Trace: t-1'],
    cli: ['-H', 'X-Trace: t-1', 'agents', 'get', '--agent-id', 'agt_1'],
    tool: 'agents_get',
    args: {'agent-id': 'agt_1'}
  },
  {
    what: '--on-behalf-of',
    flags: ['--on-behalf-of', 'u-9'],
    cli: ['agents', 'get', '--agent-id', 'agt_1', '--x-on-behalf-of', 'u-9'],
    tool: 'agents_get',
    args: {'agent-id': 'agt_1'}
  },
  {
    what: 'the meta-tool',
    cli: ['agents', 'get', '--agent-id', 'agt_1'],
    tool: 'call_operation',
    args: {operation: 'agents_get', arguments: {'agent-id': 'agt_1'}}
  },
];

test('a call sends the command line\'s request, byte for byte, and returns what -o json prints', async () => {
  let current;
  gw.answer = (r) => ({
    status: current.status ?? 200,
    body: `{"object":"agent","id":"agt_1","name":"n","model":"m","max_tool_calls":123456789012345678901234567890,` +
        `"metadata":{"z":1,"a":"\u00e9\\u0000"},"path":${JSON.stringify(r.target)}}`,
  });
  await eachCase(kSame, (c) => c.what, async (c) => {
    current = c;
    gw.take();
    const cli = await runCli([...c.cli, '-o', 'json', '--server-url', gw.url], env);
    assert.equal(cli.code, 0, `${c.what}: ${cli.stderr}`);
    const [want] = gw.take();
    assert.ok(want, `${c.what}: the command line sent nothing`);
    const result = await call(c.flags ?? [], c.tool, c.args);
    const got = gw.take();
    assert.notEqual(result.isError, true, `${c.what}: ${textOf(result)}`);
    assert.equal(got.length, 1, `${c.what}: one request`);
    assert.deepEqual(comparable(got[0]), comparable(want), c.what);
    assert.equal(textOf(result), cli.stdout, `${c.what}: the text of -o json`);
    assert.match(textOf(result), /:123456789012345678901234567890,/, 'a big number keeps its digits');
    assert.equal(result.content.length, 1, 'one text block');
    assert.deepEqual(result.structuredContent, JSON.parse(cli.stdout), `${c.what}: structuredContent`);
  });
});

test('a failure is agent mode\'s error object, as text and as structure', async () => {
  const cases = [
    {status: 404, body: {error: {message: 'no such agent', type: 'not_found'}}, exit: 1},
    {status: 401, body: {error: {message: 'bad key', type: 'unauthorized'}}, exit: 3},
    {status: 500, body: 'upstream fell over', exit: 1},
  ];
  await eachCase(cases, (c) => `answered ${c.status}`, async (c) => {
    gw.answer = () => ({status: c.status, body: c.body});
    const cli = await runCli(
        ['agents', 'get', '--agent-id', 'agt_1', '-o', 'json', '--agent-mode', '--server-url', gw.url], env);
    assert.equal(cli.code, c.exit);
    const want = JSON.parse(cli.stderr);
    const result = await call([], 'agents_get', {'agent-id': 'agt_1'});
    assert.equal(result.isError, true, textOf(result));
    const got = JSON.parse(textOf(result));
    for (const k of ['error', 'error_type', 'exit_code', 'status_code', 'hints'])
      assert.ok(k in got, `${c.status}: ${k}`);
    assert.equal(got.exit_code, c.exit);
    assert.equal(got.status_code, c.status);
    // The hints are a tool call's: none asks for a flag a call cannot take.
    for (const hint of got.hints) assert.doesNotMatch(hint, /--(dry-run|help|usage|schema|debug)\b/, hint);
    assert.deepEqual({...got, hints: []}, {...want, hints: []}, `${c.status}: the command line's agent-mode object`);
    assert.deepEqual(result.structuredContent, got);
  });
});

// Refused before anything is sent: [server flags, tool, arguments, what the refusal names].
const key = 'sk-UNIQUE7f3q9Zk';
const kRefused = [
  [[], 'agents_create', {name: 'n', model: 'm'}, /--allow-writes/],
  [[], 'agents_update', {'agent-id': 'a', name: 'n'}, /--allow-writes/],
  [['--allow-writes'], 'agents_delete', {'agent-id': 'a'}, /--allow-destructive/],
  [['--allow-writes'], 'llm_batches_cancel', {'batch-id': 'b'}, /--allow-destructive/],
  [[], 'call_operation', {operation: 'agents_delete', arguments: {'agent-id': 'a'}}, /--allow-writes/],
  [[], 'agents_get', {'agent-id': 'a', 'bearer-auth': key}, /bearer-auth/],
  [
    ['--allow-writes'], 'session_exchange-session-token', {audience: 'https://gw.test', 'session-cookie': key},
    /session-cookie/
  ],
  [[], 'agents_get', {'agent-id': 'a', 'server-url': 'http://127.0.0.1:9'}, /server-url/],
  [[], 'agents_get', {'agent-id': 'a', debug: true}, /debug/],
  [[], 'agents_get', {'agent-id': 'a', help: true}, /help/],
  [[], 'agents_get', {'agent-id': 'a', header: ['X-A: 1']}, /header/],
  [[], 'agents_get', {'agent-id': 'a', bulk: 'lines.jsonl'}, /bulk/],
  [[], 'agents_create', {name: 'n', model: 'm', schema: true}, /schema|allow-writes/],
  [[], 'agents_get', {'agent-id': 'a', 'x-on-behalf-of': 'u\r\nX-Injected: 1'}, /./],
  [[], 'agents_get', {'agent-id': 'a', 'x-on-behalf-of': 'u\nX-Injected: 1'}, /./],
  [[], 'agents_get', {'agent-id': '..'}, /\.\./],
  [[], 'agents_get', {'agent-id': `--bearer-auth=${key}`}, /./],
  [['--on-behalf-of', 'u-9'], 'agents_get', {'agent-id': 'a', 'x-on-behalf-of': 'u-1'}, /x-on-behalf-of/],
  [
    ['--allow-writes', '--files-root', files], 'llm_files_upload', {file: '/etc/hostname', purpose: 'assistants'},
    /files-root|outside/
  ],
  [
    ['--allow-writes', '--files-root', files], 'llm_files_upload',
    {file: join(files, '..', `vorn-mcp-outside-${process.pid}.txt`), purpose: 'assistants'}, /files-root|outside/
  ],
  [
    ['--allow-writes', '--files-root', files], 'llm_files_upload',
    {file: join(files, 'sub', 'link.txt'), purpose: 'assistants'}, /files-root|outside/
  ],
  [
    ['--toolsets', 'llm.batches'], 'call_operation', {operation: 'agents_get', arguments: {'agent-id': 'a'}},
    /agents_get/
  ],
  [['--allow-writes'], 'agents_create', {body: '@/proc/self/environ'}, /file arguments need --files-root DIR/],
  [['--allow-writes'], 'agents_create', {body: '@/etc/passwd'}, /file arguments need --files-root DIR/],
];

test('guards and hostile arguments send nothing', async () => {
  gw.answer = () => ({body: {object: 'agent', id: 'a'}});
  const failures = [];
  for (const [flags, tool, args, names] of kRefused) {
    const what = `${flags.join(' ')} ${tool} ${JSON.stringify(args)}`;
    gw.take();
    let result;
    try {
      result = await call(flags, tool, args);
    } catch (e) {
      failures.push(`${what}: not a result: ${e.message}`);
      continue;
    }
    const sent = gw.take();
    const text = textOf(result);
    if (result.isError !== true)
      failures.push(`${what}: not refused: ${text}`);
    else if (!names.test(text))
      failures.push(`${what}: the refusal does not name ${names}: ${text}`);
    if (sent.length) failures.push(`${what}: sent ${sent.map((r) => `${r.method} ${r.target}`).join(', ')}`);
    if (text.includes(key)) failures.push(`${what}: the refusal shows the key`);
  }
  for (const s of servers.values()) {
    if (s.stdout().includes(key) || s.stderr().includes(key)) failures.push('a server wrote the key');
    if (s.stdout().includes(credential) || s.stderr().includes(credential))
      failures.push('a server wrote the credential');
  }
  assert.deepEqual(failures, []);
});

test('a tool left out, an unknown tool and arguments that are no object are -32602, and send nothing', async () => {
  const cases = [
    [['--toolsets', 'llm.batches'], 'agents_get', {'agent-id': 'a'}],
    [[], 'agents_get', {'agent-id': 'a'}, 'meta only'],
    [['--all'], 'no_such_tool', {}],
    [['--all'], 'agents_get', ['agt_1']],
    [['--all'], 'agents_get', 'agt_1'],
  ];
  await eachCase(cases, ([flags, tool, args]) => `${flags.join(' ')} ${tool} ${JSON.stringify(args)}`, async (c) => {
    const [flags, tool, args, metaOnly] = c;
    gw.take();
    const s = await server(flags, metaOnly !== undefined);
    // The client's own request, whatever arguments it is given.
    const answer =
        s.client.request({method: 'tools/call', params: {name: tool, arguments: args}}, sdk.CallToolResultSchema);
    await assert.rejects(answer, (e) => e.code === -32602);
    assert.deepEqual(gw.take(), []);
  });
});

test('under --dry-run a call returns its preview and sends nothing', async () => {
  gw.take();
  const result = await call(['--dry-run'], 'agents_get', {'agent-id': 'agt_1'});
  assert.notEqual(result.isError, true, textOf(result));
  assert.match(textOf(result), /\/api\/v1\/agents\/agt_1/);
  assert.doesNotMatch(textOf(result), new RegExp(credential));
  assert.deepEqual(gw.take(), []);
});

// The tools `vorn mcp` lists, read through the protocol's reference client: every operation of the command tree
// (the root's --usage document, which sorts them) once under --all, over every page; the meta-tools by default; a
// toolset's and a glob's operations alone; every inputSchema accepted by the client and compiled by Ajv's 2020 class
// in strict mode with its formats.
// Usage: node catalogue.mjs <vorn> <tools node_modules>
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import test from 'node:test';
import {pathToFileURL} from 'node:url';

import {eachCase, environment, listAll, modern, modules, sdk, startServer, textOf, vorn} from './support.mjs';

const {parse} = await import(pathToFileURL(join(modules, '@bgotink', 'kdl', 'index.js')).href);

const kMeta = ['search_operations', 'describe_operation', 'call_operation'];
// The commands that talk to no operation, never tools.
const kLocal = ['configure', 'explore', 'help', 'version', 'whoami', 'auth login', 'auth logout', 'auth whoami', 'mcp'];
const kLocalTrees = ['completion', 'help'];

// The operation commands of the tree (sorted, as the usage document sorts them), each with its long flag names, and
// the global flags.
function tree() {
  const doc = parse(execFileSync(vorn, ['--usage'], {env: environment(), encoding: 'utf8', maxBuffer: 64 << 20}));
  const longName = (spec) => /--([A-Za-z0-9][A-Za-z0-9._-]*)/.exec(spec)?.[1];
  const globals = new Set();
  const commands = [];
  for (const n of doc.nodes)
    if (n.getName() === 'flag') globals.add(longName(n.getArgument(0)));
  const walk = (nodes, path) => {
    for (const n of nodes) {
      if (n.getName() !== 'cmd') continue;
      const words = [...path, n.getArgument(0)];
      const children = n.children?.nodes ?? [];
      if (children.some((c) => c.getName() === 'cmd')) {
        walk(children, words);
        continue;
      }
      const line = words.join(' ');
      if (kLocal.includes(line) || kLocalTrees.includes(words[0])) continue;
      const flags = children.filter((c) => c.getName() === 'flag');
      // The usage document's mark of a flag the tables give the credential bit.
      const secret = flags.filter((c) => c.getProperty('help') === 'Security credential');
      commands.push({
        words,
        line,
        flags: new Set(flags.map((c) => longName(c.getArgument(0)))),
        credentials: new Set(secret.map((c) => longName(c.getArgument(0)))),
      });
    }
  };
  walk(doc.nodes, []);
  return {commands, globals};
}
const {commands, globals} = tree();

// The name of a command's tool: its words joined by "_", a generated -api-vN-… tail cut.
const toolName = (words) => words.map((w) => w.replace(/-api-v[0-9]+-.*$/, '')).join('_');
// "(vorn agents get; GET /api/v1/agents/{agent_id})" at the end of a description.
// The line naming a tool's command and operation, after which only the tools called next may come.
const origin = (description) =>
  /\(vorn ([^;()]+); ([A-Z]+) (\/[^\s()]*)\)(?:\n\nNext: [^\n]+)?\s*$/.exec(description ?? '');

function strictAjv() {
  const ajv = new sdk.Ajv2020({strict: true});
  sdk.addFormats(ajv);
  return ajv;
}

async function tools(args) {
  const s = await startServer(args, environment());
  try {
    return {...(await listAll(s.client)), server: s};
  } finally {
    await s.close();
  }
}
const operations = (list) => list.filter((t) => !kMeta.includes(t.name));

// Operations that answer with bytes are tools only where the server has a folder to write their answers to.
const filesRoot = ['--files-root', mkdtempSync(join(tmpdir(), 'vorn-mcp-root-'))];
const kBinaryOperations = 9;

test('--all lists every operation once, over pages of --page-size', async () => {
  assert.equal(commands.length, 415, 'the command tree as --usage tells it');
  const paged = await tools(['--all', ...filesRoot, '--page-size', '50']);
  const ops = operations(paged.tools);
  assert.equal(ops.length, 415);
  assert.deepEqual(paged.sizes.slice(0, -1), Array(paged.pages - 1).fill(50), 'every page but the last holds 50');
  assert.ok(paged.sizes.at(-1) >= 1 && paged.sizes.at(-1) <= 50);
  const names = paged.tools.map((t) => t.name);
  assert.equal(new Set(names).size, names.length, 'names unique');
  for (const n of names) assert.match(n, /^[A-Za-z0-9_-]{1,64}$/);
  // Each tool names its command and operation; the commands are the tree's (the list keeps the tables' order, the
  // usage document sorts).
  const lines = ops.map((t) => {
    const m = origin(t.description);
    assert.ok(m, `${t.name}: the description ends with "(vorn …; METHOD /path)": ${t.description}`);
    return m[1];
  });
  assert.deepEqual([...lines].sort(), commands.map((c) => c.line).sort());
  const byLine = new Map(commands.map((c) => [c.line, c]));
  assert.deepEqual(ops.map((t) => t.name), lines.map((l) => toolName(byLine.get(l).words)));

  const whole = await tools(['--all', ...filesRoot]);
  assert.equal(whole.pages, 1, 'without --page-size one page');
  assert.deepEqual(whole.tools, paged.tools, 'the pages together are the one page');

  const rootless = operations((await tools(['--all'])).tools);
  assert.equal(rootless.length, 415 - kBinaryOperations, 'without --files-root the operations that answer bytes');
  const rootlessNames = new Set(rootless.map((t) => t.name));
  assert.deepEqual(ops.map((t) => t.name).filter((n) => rootlessNames.has(n)), rootless.map((t) => t.name),
                   'the rest in the same order');
});

test('every inputSchema compiles under Ajv 2020 in strict mode, and takes only the command\'s own flags', async () => {
  const {tools: list} = await tools(['--all']);
  const failures = [];
  const byLine = new Map(commands.map((c) => [c.line, c]));
  for (const t of list) {
    const s = t.inputSchema;
    try {
      assert.equal(s.type, 'object');
      assert.equal(s.additionalProperties, false);
      assert.equal(t.outputSchema, undefined, 'no outputSchema');
      // The definitions are the same bytes whichever revision lists them: compiled once, under the client that opens
      // a session.
      if (!modern) strictAjv().compile(s);
      assert.equal(typeof t.title, 'string', 'a title');
      assert.ok(t.title.length > 0, 'a title');
      for (const [p, schema] of Object.entries(s.properties ?? {})) {
        assert.ok(typeof schema.description === 'string' && schema.description.length > 0, `${p} is described`);
      }
      if (kMeta.includes(t.name)) continue;
      const c = byLine.get(origin(t.description)[1]);
      for (const p of Object.keys(s.properties ?? {})) {
        assert.ok(c.flags.has(p), `property ${p} is a flag of vorn ${c.line}`);
        assert.ok(!globals.has(p), `property ${p} is a global flag`);
        assert.ok(!c.credentials.has(p), `property ${p} is a credential flag`);
        assert.ok(!p.includes('.'), `property ${p} is a dotted body-part flag`);
        assert.ok(!['help', 'schema'].includes(p) && !p.startsWith('bulk'), `property ${p}`);
      }
      for (const r of s.required ?? []) assert.ok(r in (s.properties ?? {}), `required ${r} is a property`);
    } catch (e) {
      failures.push(`${t.name}: ${e.message.split('\n')[0]}`);
    }
  }
  assert.deepEqual(failures, []);
});

test('annotations follow the kinds: GET reads, DELETE destroys, open world everywhere', async () => {
  const {tools: list} = await tools(['--all']);
  const failures = [];
  for (const t of operations(list)) {
    const a = t.annotations ?? {};
    const method = origin(t.description)[2];
    const wrong = [];
    if (a.openWorldHint !== true) wrong.push('openWorldHint');
    if (method === 'GET' && a.readOnlyHint !== true) wrong.push('GET without readOnlyHint');
    if (method === 'DELETE' && a.destructiveHint !== true) wrong.push('DELETE without destructiveHint');
    if (method === 'PUT' && a.destructiveHint !== true && a.idempotentHint !== true) wrong.push('PUT not idempotent');
    if (a.readOnlyHint === true && a.destructiveHint === true) wrong.push('read-only and destructive');
    if (wrong.length) failures.push(`${t.name} (${method}): ${wrong.join(', ')}`);
  }
  // A few of each kind: [readOnlyHint, destructiveHint, idempotentHint].
  const kKinds = {
    'agents_get': [true, false, true],
    'llm_vector-stores_search': [true, false, true],
    'agents_create': [false, false, false],
    // A computation keeps nothing, and each call computes anew.
    'guardrails_test': [false, false, false],
    'llm_embeddings_embed': [false, false, false],
    'llm_chat_create-chat': [false, false, false],
    'guardrails_update': [false, false, true],
    // The hints follow the kind, not the method: a DELETE's are a cancel's.
    'agents_delete': [false, true, false],
    'llm_batches_cancel': [false, true, false],
    'sandbox_terminate': [false, true, false],
    'agent-versions_rollback': [false, true, false],
  };
  for (const [name, [ro, d, i]] of Object.entries(kKinds)) {
    const a = list.find((t) => t.name === name)?.annotations;
    const got = a && [a.readOnlyHint, a.destructiveHint, a.idempotentHint];
    if (JSON.stringify(got) !== JSON.stringify([ro, d, i])) failures.push(`${name}: ${JSON.stringify(got)}`);
  }
  assert.deepEqual(failures, []);
  const get = list.find((t) => t.name === 'agents_get');
  assert.ok(get.description.endsWith('(vorn agents get; GET /api/v1/agents/{agent_id})'), get.description);
  assert.deepEqual(get.inputSchema.required, ['agent-id']);
});

test('by default the three meta-tools, under 1.6 KB together', async () => {
  const {tools: list} = await tools([]);
  assert.deepEqual(list.map((t) => t.name).sort(), [...kMeta].sort());
  assert.ok(JSON.stringify(list).length < 1638, `${JSON.stringify(list).length} bytes`);
  for (const t of list) strictAjv().compile(t.inputSchema);
  const hint = (n) => list.find((t) => t.name === n).annotations?.readOnlyHint;
  assert.equal(hint('search_operations'), true);
  assert.equal(hint('describe_operation'), true);
  assert.notEqual(hint('call_operation'), true);
});

test('a toolset offers its group and subgroups, a glob the names it matches', async () => {
  const allNames = operations((await tools(['--all'])).tools).map((t) => t.name);
  const cases = [
    {args: ['--toolsets', 'llm.batches'], want: (c) => c.line.startsWith('llm batches ')},
    {
      args: ['--toolsets', 'agents,llm.vector-stores'],
      want: (c) => c.words[0] === 'agents' || c.line.startsWith('llm vector-stores ')
    },
    {args: ['--toolsets', 'llm'], want: (c) => c.words[0] === 'llm'},
    {args: ['--tools', 'agents_*'], want: (c) => toolName(c.words).startsWith('agents_')},
    {
      args: ['--tools', '*_delete', '--tools', 'agents_get'],
      want: (c) => toolName(c.words).endsWith('_delete') || toolName(c.words) === 'agents_get'
    },
  ];
  await eachCase(cases, (c) => c.args.join(' '), async (c) => {
    const {tools: list} = await tools(c.args);
    // In the order of --all.
    const wanted = new Set(commands.filter(c.want).map((x) => toolName(x.words)));
    const want = allNames.filter((n) => wanted.has(n));
    assert.ok(want.length > 0);
    assert.deepEqual(operations(list).map((t) => t.name), want);
  });
});

test('describe_operation gives a tool\'s whole definition; search_operations ranks by the words asked', async () => {
  const {tools: all} = await tools(['--all']);
  const s = await startServer([], environment());
  try {
    const d = await s.client.callTool({name: 'describe_operation', arguments: {operation: 'llm_batches_cancel'}});
    assert.notEqual(d.isError, true, textOf(d));
    // The definition --all lists, but for the tool called next: this server offers it through call_operation.
    const listed = all.find((t) => t.name === 'llm_batches_cancel');
    const next = 'Next: llm_batches_get (';
    assert.ok(listed.description.includes(next), listed.description);
    assert.deepEqual(JSON.parse(textOf(d)), {
      ...listed,
      description: listed.description.replace(next, 'Next: call_operation with operation llm_batches_get ('),
    });
    // One copy of the definition: the text alone.
    assert.equal(d.content.length, 1);
    assert.equal(d.structuredContent, undefined);

    const found = await s.client.callTool({name: 'search_operations', arguments: {query: 'BATCHES cancel'}});
    assert.notEqual(found.isError, true, textOf(found));
    const first = JSON.parse(textOf(found)).operations[0];
    assert.deepEqual(first, {
      name: 'llm_batches_cancel',
      method: 'POST',
      path: '/api/v1/llm/batches/{batch_id}/cancel',
      summary: 'Cancel a batch',
      kind: 'destructive'
    });
    // An agent's words: a verb of its own, an ending, a word no operation has.
    const stop = await s.client.callTool({name: 'search_operations', arguments: {query: 'stop fine-tuning jobs now'}});
    assert.equal(JSON.parse(textOf(stop)).operations[0]?.name, 'llm_fine-tuning_cancel', textOf(stop));
    const nothing = await s.client.callTool({name: 'search_operations', arguments: {query: 'zzyzx qwxv'}});
    assert.notEqual(nothing.isError, true, textOf(nothing));
    const empty = JSON.parse(textOf(nothing));
    assert.deepEqual(empty.operations, []);
    assert.match(empty.note, /fewer or other words/);
    assert.match(empty.note, /agents/);
    assert.deepEqual(nothing.structuredContent, empty);
    const none =
        await s.client.callTool({name: 'search_operations', arguments: {query: 'agents', group: 'llm.batches'}});
    assert.doesNotMatch(textOf(none), /"agents_get"/);
    const many = await s.client.callTool({name: 'search_operations', arguments: {query: 'get'}});
    assert.ok((textOf(many).match(/"name"/g) ?? []).length <= 10, 'limit 10 by default');
  } finally {
    await s.close();
  }
  // What a toolset leaves out is not found.
  const narrow = await startServer(['--toolsets', 'llm.batches'], environment());
  try {
    const r = await narrow.client.callTool({name: 'search_operations', arguments: {query: 'agents get'}});
    assert.doesNotMatch(textOf(r), /agents_get/);
  } finally {
    await narrow.close();
  }
});

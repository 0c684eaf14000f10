// What the tool server's conformance scripts share: the protocol's reference client started on `vorn mcp` over its
// stdio transport, a gateway on loopback that records what arrives, and the command line run the same way.
// Every script takes <vorn> <tools node_modules> and exits 77 when the reference client is not installed.
// VORN_MCP_CLIENT chooses the client: v1 (the default), the client of the 2025 line, which opens a session with
// initialize; v2-pin, the client of the 2026 line held to 2026-07-28, whose requests stand alone; v2-auto, that client
// left to choose, probing with server/discover first. clients.mjs runs a script under several at once.
import {execFile} from 'node:child_process';
import {createCipheriv, createDecipheriv, randomBytes} from 'node:crypto';
import {chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync} from 'node:fs';
import http from 'node:http';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';

export const [vorn, modules] = process.argv.slice(2, 4).map((p) => resolve(p));
export const clientKind = process.env.VORN_MCP_CLIENT ?? 'v1';
if (!['v1', 'v2-pin', 'v2-auto'].includes(clientKind)) throw new Error(`VORN_MCP_CLIENT=${clientKind}: v1, v2-pin or v2-auto`);
// The revision the client speaks: modern (2026-07-28, every request standing alone) or a session's.
export const modern = clientKind !== 'v1';

function load() {
  const require = createRequire(join(modules, 'x.js'));
  try {
    const {Client} = require('@modelcontextprotocol/sdk/client/index.js');
    const {StdioClientTransport, getDefaultEnvironment} = require('@modelcontextprotocol/sdk/client/stdio.js');
    const {CallToolResultSchema, CreateTaskResultSchema} = require('@modelcontextprotocol/sdk/types.js');
    const Ajv2020 = require('ajv/dist/2020').default;
    const addFormats = require('ajv-formats').default;
    const loaded = {
      Client,
      StdioClientTransport,
      getDefaultEnvironment,
      CallToolResultSchema,
      CreateTaskResultSchema,
      Ajv2020,
      addFormats,
    };
    if (modern) {
      const v2 = require('@modelcontextprotocol/client');
      const stdio = require('@modelcontextprotocol/client/stdio');
      loaded.Client = v2.Client;
      loaded.StdioClientTransport = stdio.StdioClientTransport;
    }
    return loaded;
  } catch (e) {
    console.log(`the reference client (${clientKind}), ajv or ajv-formats is not installed (scripts/test-tools): ` +
                `skipped\n${e.message}`);
    process.exit(77);
  }
}
export const sdk = load();

// A credential that must never show in what the server writes, and one the gateway refuses.
export const credential = 'sk-conformance-Q7h3Zt9';

// What a host passes its server (the SDK's inherited variables), with a fresh HOME and the credential; the command
// line gets the same, so that nothing but the way in differs.
export function environment(extra = {}) {
  return {
    ...sdk.getDefaultEnvironment(),
    HOME: mkdtempSync(join(tmpdir(), 'vorn-mcp-')),
    VORN_BEARER_AUTH: credential,
    ...extra,
  };
}

// The key the server seals task ids with when it is given none: the first 32 bytes of
// $HOME/.config/vorn/mcp-state.key, written here (0600) when env's home has none yet.
export function stateKey(env) {
  const dir = join(env.HOME, '.config', 'vorn');
  const file = join(dir, 'mcp-state.key');
  if (!existsSync(file)) {
    mkdirSync(dir, {recursive: true, mode: 0o700});
    writeFileSync(file, randomBytes(32), {mode: 0o600});
    chmodSync(file, 0o600);
  }
  return readFileSync(file).subarray(0, 32);
}

// Text sealed as the server seals it (AES-256-GCM, the prefix authenticated with it): prefix, then base64url of the
// nonce, the sealed text and the tag.
export function seal(key, prefix, text) {
  const nonce = randomBytes(12);
  const cipher = createCipheriv('aes-256-gcm', key, nonce);
  cipher.setAAD(Buffer.from(prefix));
  const sealed = Buffer.concat([cipher.update(Buffer.from(text)), cipher.final()]);
  return prefix + Buffer.concat([nonce, sealed, cipher.getAuthTag()]).toString('base64url');
}

// What seal sealed under the prefix (the text), or undefined for anything else.
export function unseal(key, prefix, sealed) {
  if (!sealed.startsWith(prefix)) return undefined;
  const bytes = Buffer.from(sealed.slice(prefix.length), 'base64url');
  try {
    const decipher = createDecipheriv('aes-256-gcm', key, bytes.subarray(0, 12));
    decipher.setAAD(Buffer.from(prefix));
    decipher.setAuthTag(bytes.subarray(bytes.length - 16));
    return Buffer.concat([decipher.update(bytes.subarray(12, bytes.length - 16)), decipher.final()]).toString('utf8');
  } catch {
    return undefined;
  }
}

// A waiting task's id as the server would have made it for the person it serves ({tool, job, created, ...}; it
// expires in a day unless the key says when), sealed with env's key: what a test makes up, the server reads as its
// own.
export function taskId(env, key) {
  return seal(stateKey(env), 'w2.', JSON.stringify({expires: Date.now() + 86400000, ...key}));
}

// A gateway on 127.0.0.1 that records each request (method, raw target, path, query, headers in order as sent,
// body bytes) and answers what `answer(request)` returns: {status, headers, body} (body a string or an object,
// sent as JSON), {stall: true} (held until the gateway closes), {delayMs, ...}, {until, ...} (sent once the promise
// `until` settles), or a stream: {chunks, until, after} (an event stream whose chunks are written at once, then, once
// the promise `until` settles, the chunks of `after` and its end). By default 200 and a small agent.
export async function startGateway() {
  const held = new Set();
  const waiters = [];
  const gw = {
    requests: [],
    answer: (r) => ({body: {object: 'agent', id: r.path.split('/').pop(), name: 'a', model: 'm'}}),
    // The requests received since the last take, forgotten.
    take() {
      return gw.requests.splice(0);
    },
    // Resolves once n requests (since the last take) have arrived; fails after ms.
    arrived(n = 1, ms = 15000) {
      if (gw.requests.length >= n) return Promise.resolve();
      return new Promise((ok, fail) => {
        const timer =
            setTimeout(() => fail(new Error(`${gw.requests.length} of ${n} requests arrived in ${ms} ms`)), ms);
        waiters.push({n, ok: () => (clearTimeout(timer), ok())});
      });
    },
  };
  const server = http.createServer((req, res) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      const q = req.url.indexOf('?');
      const headers = [];
      for (let i = 0; i < req.rawHeaders.length; i += 2) headers.push([req.rawHeaders[i], req.rawHeaders[i + 1]]);
      const r = {
        method: req.method,
        target: req.url,
        path: q < 0 ? req.url : req.url.slice(0, q),
        query: q < 0 ? '' : req.url.slice(q + 1),
        headers,
        body: Buffer.concat(chunks),
      };
      gw.requests.push(r);
      for (let i = waiters.length - 1; i >= 0; i--) {
        if (gw.requests.length >= waiters[i].n) waiters.splice(i, 1)[0].ok();
      }
      const a = gw.answer(r) ?? {};
      if (a.stall) {
        held.add(res);
        res.on('close', () => held.delete(res));
        return;
      }
      if (a.chunks) {
        res.writeHead(a.status ?? 200, {'Content-Type': 'text/event-stream', ...a.headers});
        for (const c of a.chunks) res.write(c);
        held.add(res);
        res.on('close', () => held.delete(res));
        Promise.resolve(a.until).then(() => {
          for (const c of a.after ?? []) res.write(c);
          res.end();
        });
        return;
      }
      const send = () => {
        const body = typeof a.body === 'string' ? a.body : JSON.stringify(a.body ?? {});
        res.writeHead(a.status ?? 200, {'Content-Type': 'application/json', ...a.headers});
        res.end(body);
      };
      if (a.delayMs)
        setTimeout(send, a.delayMs);
      else if (a.until)
        Promise.resolve(a.until).then(() => res.destroyed || send());
      else
        send();
    });
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  gw.url = `http://127.0.0.1:${server.address().port}`;
  gw.close = () => {
    for (const res of held) res.destroy();
    server.closeAllConnections();
    return new Promise((ok) => server.close(ok));
  };
  return gw;
}

// The reference client's transport, also keeping every byte the server wrote to standard output and its process,
// whose exit the scripts time. The transport stays the client's own class: the client of the 2026 line probes a server
// it starts with a disposable copy of that class alone; with a class of its own (inPlace) it probes the server it
// then talks to, as a host without that copy does.
function tappedTransport(params, inPlace) {
  const Transport = inPlace ? class extends sdk.StdioClientTransport {} : sdk.StdioClientTransport;
  const transport = new Transport(params);
  transport.raw = [];
  transport.stderrText = [];
  transport.stderr.on('data', (c) => transport.stderrText.push(c));
  const start = transport.start.bind(transport);
  transport.start = async () => {
    await start();
    transport.child = transport._process;
    transport.exited = new Promise(
        (ok) => transport.child.once('exit', (code, signal) => ok({code, signal, at: performance.now()})));
    transport.child.stdout.on('data', (c) => transport.raw.push(c));
  };
  return transport;
}

// The client of the 2026 line with the calls the scripts make of the client of the 2025 line: a result schema, where
// that one takes it, is the revision's own here; tools/list without a cursor is its first page alone, not every page
// gathered, as the scripts walk the pages themselves.
function asV1(client) {
  return {
    connect: (transport, options) => client.connect(transport, options),
    close: () => client.close(),
    request: (req, _schema, options) => client.request(req, options),
    callTool: (params, _schema, options) => client.callTool(params, options),
    listTools: (params, options) => (params?.cursor !== undefined ? client.listTools(params, options) :
                                                                     client.request({method: 'tools/list', params: params ?? {}}, options)),
    ping: (options) => client.ping(options),
    setLoggingLevel: (level, options) => client.setLoggingLevel(level, options),
    getServerVersion: () => client.getServerVersion(),
    getServerCapabilities: () => client.getServerCapabilities(),
    getInstructions: () => client.getInstructions(),
    getProtocolEra: () => client.getProtocolEra(),
    getNegotiatedProtocolVersion: () => client.getNegotiatedProtocolVersion(),
    v2: client,
  };
}

// `vorn mcp ARGS` through the reference client, connected: initialized (v1), or with the revision agreed; inPlace:
// the client of the 2026 line probes the server it then talks to.
export async function startServer(args, env, clientOptions = {}, {inPlace = false} = {}) {
  const transport = tappedTransport({command: vorn, args: ['mcp', ...args], env, stderr: 'pipe'}, inPlace);
  const info = {name: 'vorn-conformance', version: '1.0.0'};
  let client;
  if (modern) {
    const mode = clientKind === 'v2-pin' ? {pin: '2026-07-28'} : 'auto';
    client = asV1(new sdk.Client(info, {...clientOptions, versionNegotiation: {mode, probe: {timeoutMs: 15000}}}));
  } else {
    client = new sdk.Client(info, clientOptions);
  }
  // A request left unanswered fails its case in 15 s, not in the client's 60.
  const request = client.request.bind(client);
  client.request = (req, schema, options) => request(req, schema, {timeout: 15000, ...options});
  try {
    await client.connect(transport);
  } catch (e) {
    e.message = `vorn mcp ${args.join(' ')}: ${e.message}; its standard error: ${Buffer.concat(transport.stderrText)}`;
    throw e;
  }
  if (modern && client.getNegotiatedProtocolVersion() !== '2026-07-28') {
    throw new Error(`vorn mcp ${args.join(' ')}: the client agreed on ${client.getNegotiatedProtocolVersion()}`);
  }
  return {
    client,
    transport,
    stdout: () => Buffer.concat(transport.raw).toString('utf8'),
    stderr: () => Buffer.concat(transport.stderrText).toString('utf8'),
    // A request answered at once, whatever is under way: ping, which 2026-07-28 has not, where tools/list's first
    // page is.
    answered: (options) => (modern ? client.listTools({}, options) : client.ping(options)),
    // Ends the server by the end of its input, as a host does; it must exit 0 on its own (a sanitizer's report, a
    // crash or the client's SIGTERM after 2 s fail it).
    close: async () => {
      await client.close();
      const exit = await transport.exited;
      if (exit.code !== 0) {
        throw new Error(`vorn mcp ${args.join(' ')} ended by ${exit.code ?? exit.signal}: ${
            Buffer.concat(transport.stderrText).toString().slice(-2000)}`);
      }
    },
  };
}

// Every tool the server lists, walking the pages; pages: the count of tools/list answers.
export async function listAll(client) {
  const tools = [];
  let cursor;
  let pages = 0;
  const sizes = [];
  do {
    const page = await client.listTools(cursor === undefined ? {} : {cursor});
    pages++;
    sizes.push(page.tools.length);
    tools.push(...page.tools);
    cursor = page.nextCursor;
  } while (cursor !== undefined);
  return {tools, pages, sizes};
}

// The same binary as a command line, asynchronously (the gateway answers from this process).
export function runCli(args, env, input) {
  return new Promise((ok) => {
    const child = execFile(
        vorn,
        args,
        {env, encoding: 'utf8', maxBuffer: 64 << 20},
        (err, stdout, stderr) => ok({code: child.exitCode ?? (err && err.code) ?? 0, stdout, stderr}),
    );
    child.stdin.end(input ?? '');
  });
}

// A request as the gateway saw it, for comparing two: the multipart boundary, which each request draws at random,
// replaced by one name.
export function comparable(r) {
  const ct = r.headers.find(([k]) => k.toLowerCase() === 'content-type')?.[1] ?? '';
  const m = /boundary=("?)([^";]+)\1/.exec(ct);
  const swap = (s) => (m ? s.split(m[2]).join('BOUNDARY') : s);
  return {
    method: r.method,
    target: r.target,
    headers: r.headers.map(([k, v]) => [k, swap(v)]),
    body: swap(r.body.toString('latin1')),
  };
}

// The gateway's answer for batch_1 in a state: 3 of its 10 requests done until it is completed.
export function batchAnswer(status) {
  return {
    body: {
      id: 'batch_1',
      object: 'batch',
      endpoint: '/v1/responses',
      input_file_id: 'f',
      completion_window: '24h',
      created_at: 1767225600,
      status,
      request_counts: {total: 10, completed: status === 'completed' ? 10 : 3, failed: 0},
    },
  };
}

// The page of batches b_0 … b_(total-1) a list request asks for: at most its limit, after its cursor.
export function batchPage(r, total) {
  const q = new URLSearchParams(r.query);
  const limit = Number(q.get('limit') ?? 20);
  const start = q.has('after') ? Number(q.get('after').slice(2)) + 1 : 0;
  const ids = [];
  for (let i = start; i < Math.min(total, start + limit); i++) ids.push(`b_${i}`);
  const page = {object: 'list', data: ids.map((id) => ({id})), has_more: start + limit < total};
  page.first_id = ids[0] ?? null;
  page.last_id = ids.at(-1) ?? null;
  return page;
}

// One event of a chat completion's stream, as the gateway writes it, its delta the content given.
export function chunkEvent(content) {
  const chunk = {
    id: 'c1',
    object: 'chat.completion.chunk',
    created: 1,
    model: 'm',
    choices: [{index: 0, delta: {content}, finish_reason: null}],
  };
  return `event: message\ndata: ${JSON.stringify(chunk)}\n\n`;
}

export function header(r, name) {
  return r.headers.find(([k]) => k.toLowerCase() === name.toLowerCase())?.[1];
}

export function textOf(result) {
  return result.content?.filter((c) => c.type === 'text').map((c) => c.text).join('') ?? '';
}

// Runs check on every case, each failure kept rather than ending the run, so that one report names every case that
// fails; name(case) names it.
export async function eachCase(cases, name, check) {
  const failures = [];
  for (const c of cases) {
    try {
      await check(c);
    } catch (e) {
      failures.push(`${name(c)}: ${e.message}`);
    }
  }
  if (failures.length) throw new Error(`${failures.length} of ${cases.length} failed:\n${failures.join('\n')}`);
}

// What the shared tool server's conformance scripts share: `vorn mcp --listen 127.0.0.1:0` started on a gateway on
// loopback (../mcp/support.mjs's, which records what arrives), the reference client of the 2026 line over its
// Streamable HTTP transport, and the way in: VORN_MCP_HTTP=direct (the default) talks to the server itself;
// nginx puts an nginx of its own in front, ending TLS with a certificate made for the run and speaking HTTP/2 to the
// client (the README's configuration: proxy_buffering off); tls has the server end TLS itself (--tls-cert). modes.mjs
// runs a script under several at once. Every script takes <vorn> <tools node_modules> and exits 77 when the client,
// nginx or openssl is missing, or while this vorn refuses --listen as a flag it does not know.
import {execFileSync, spawn} from 'node:child_process';
import {chmodSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import {createHash} from 'node:crypto';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import {modules, vorn} from '../mcp/support.mjs';

export {
  batchAnswer,
  batchPage,
  chunkEvent,
  credential,
  eachCase,
  environment,
  header,
  modules,
  seal,
  startGateway,
  textOf,
  unseal,
  vorn,
} from '../mcp/support.mjs';

export const mode = process.env.VORN_MCP_HTTP ?? 'direct';
if (!['direct', 'nginx', 'tls'].includes(mode)) throw new Error(`VORN_MCP_HTTP=${mode}: direct, nginx or tls`);
export const revision = '2026-07-28';

export function skip(why) {
  console.log(`${why}: skipped`);
  process.exit(77);
}

function load() {
  const require = createRequire(join(modules, 'x.js'));
  try {
    const v2 = require('@modelcontextprotocol/client');
    const {TasksClientExtension} = require('@modelcontextprotocol/client/ext/tasks');
    // The client's own fetch, which speaks HTTP/2 where the server offers it (the one in node speaks HTTP/1.1).
    const undici = require('undici');
    return {...v2, TasksClientExtension, undici};
  } catch (e) {
    skip(`the reference client of the 2026 line or undici is not installed (scripts/test-tools)\n${e.message}`);
  }
}
export const sdk = load();

const PATH = `${process.env.PATH ?? '/usr/bin:/bin'}:/usr/sbin:/sbin`;
function have(program) {
  try {
    execFileSync('sh', ['-c', `command -v ${program}`], {env: {PATH}, stdio: 'ignore'});
    return true;
  } catch {
    return false;
  }
}
if (mode !== 'direct' && !have('openssl')) skip('openssl is not installed (scripts/setup installs it)');
if (mode === 'nginx' && !have('nginx')) skip('nginx is not installed (scripts/setup installs it)');

// The run's folder: certificates, callers files, nginx's configuration and logs. Readable by nginx's workers, which
// run as another user when the tests run as root.
export const dir = mkdtempSync(join(tmpdir(), 'vorn-mcp-http-'));
chmodSync(dir, 0o755);
process.on('exit', () => rmSync(dir, {recursive: true, force: true}));

// A certificate for 127.0.0.1 and localhost, self-signed, made once a run.
let certificate;
export function cert() {
  if (certificate) return certificate;
  const key = join(dir, 'server.key'), pem = join(dir, 'server.pem');
  execFileSync('openssl', [
    'req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes', '-keyout', key, '-out', pem,
    '-days', '2', '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1,DNS:localhost',
  ], {env: {PATH}, stdio: 'ignore'});
  chmodSync(key, 0o600);  // a key readable by its owner alone, as a server may insist
  certificate = {key, pem, ca: readFileSync(pem, 'utf8')};
  return certificate;
}

// A fetch that trusts the run's certificate and speaks HTTP/2 where it is offered (nginx's access log tells which
// was spoken).
export function trustingFetch() {
  const agent = new sdk.undici.Agent({allowH2: true, connect: {ca: cert().ca}});
  const fetch = (url, init = {}) => sdk.undici.fetch(url, {...init, dispatcher: agent});
  fetch.close = () => agent.close();
  return fetch;
}

// A static token and the callers file's line for it.
export function token(name) {
  const t = `vmcp_${name}_${createHash('sha256').update(`${name}${process.pid}${Date.now()}`).digest('hex').slice(0, 24)}`;
  return {token: t, sha256: createHash('sha256').update(t).digest('hex')};
}

// Writes a callers file (YAML, the caller entries given as objects of the file's keys) readable by its owner alone.
let callersFiles = 0;
export function callersFile(entries) {
  const lines = ['callers:'];
  const value = (v) => (Array.isArray(v) ? `[${v.join(', ')}]` :
                        typeof v === 'object' ? `{${Object.entries(v).map(([k, x]) => `${k}: ${x}`).join(', ')}}` :
                                                String(v));
  for (const entry of entries) {
    const [first, ...rest] = Object.entries(entry);
    lines.push(`  - ${first[0]}: ${value(first[1])}`);
    for (const [k, v] of rest) lines.push(`    ${k}: ${value(v)}`);
  }
  const file = join(dir, `callers-${++callersFiles}.yaml`);
  writeFileSync(file, `${lines.join('\n')}\n`, {mode: 0o600});
  chmodSync(file, 0o600);
  return file;
}

const listening = /^vorn mcp: listening on (https?):\/\/127\.0\.0\.1:(\d+)(\/\S*)$/m;

// Starts `vorn mcp --listen 127.0.0.1:0 ARGS` (or the address given) and waits for the line that names its port; under nginx, an nginx in
// front of it. Its url is the endpoint the client is given (nginx's under nginx), its origin the server's own (where a
// platform probes it); exited resolves with its {code, signal}. close() ends both by SIGTERM, which drains the server:
// it must exit 0 on its own (a sanitizer's report or a crash fails it).
// alone: the server itself, whatever the mode (no nginx and no TLS of its own): a replica behind a front of the
// caller's.
export async function startServer(args, env, {path = '/mcp', listen = '127.0.0.1:0', alone = false} = {}) {
  const flags = ['mcp', '--listen', listen, ...(path === '/mcp' ? [] : ['--path', path]), ...args];
  if (mode === 'tls' && !alone) flags.push('--tls-cert', cert().pem, '--tls-key', cert().key);
  const child = spawn(vorn, flags, {env, stdio: ['ignore', 'pipe', 'pipe']});
  const err = [], out = [];
  child.stderr.on('data', (c) => err.push(c));
  child.stdout.on('data', (c) => out.push(c));
  const exited = new Promise((ok) => child.once('exit', (code, signal) => ok({code, signal})));
  const stderr = () => Buffer.concat(err).toString('utf8');
  const found = await new Promise((ok) => {
    const timer = setTimeout(() => ok({timeout: true}), 20000);
    const look = () => {
      const m = listening.exec(stderr());
      if (m) {
        clearTimeout(timer);
        child.stderr.off('data', look);
        ok({scheme: m[1], port: Number(m[2]), path: m[3]});
      }
    };
    child.stderr.on('data', look);
    exited.then((e) => (clearTimeout(timer), ok({exit: e})));
  });
  if (found.exit || found.timeout) {
    if (found.timeout) child.kill('SIGKILL');
    const text = stderr();
    if (/unknown flag: --listen/.test(text)) skip(`this vorn has no --listen yet (${text.trim()})`);
    throw new Error(`vorn ${flags.join(' ')}: ${found.timeout ? 'named no port in 20 s' : `ended by ${
                        found.exit.code ?? found.exit.signal}`} before it listened; its standard error: ${text}`);
  }
  const wantScheme = mode === 'tls' && !alone ? 'https' : 'http';
  if (found.scheme !== wantScheme || found.path !== path) {
    child.kill('SIGKILL');
    throw new Error(`the server listens on ${found.scheme}://…${found.path}; ${wantScheme}://…${path} was asked for`);
  }
  const server = {
    child,
    port: found.port,
    origin: `${found.scheme}://127.0.0.1:${found.port}`,
    stderr,
    stdout: () => Buffer.concat(out).toString('utf8'),
    fetch: mode === 'direct' || alone ? globalThis.fetch : trustingFetch(),
    exited,
  };
  server.url = `${server.origin}${path}`;
  if (mode === 'nginx' && !alone) {
    server.front = await startNginx(found.port, path);
    server.url = `https://127.0.0.1:${server.front.port}${path}`;
  }
  server.close = async () => {
    child.kill('SIGTERM');
    const timer = setTimeout(() => child.kill('SIGKILL'), 10000);
    const e = await exited;
    clearTimeout(timer);
    await server.front?.close();
    await server.fetch.close?.();
    // SIGTERM drains the server, which then exits 0.
    if (e.code !== 0) throw new Error(`vorn ${flags.join(' ')} ended by ${e.code ?? e.signal}: ${stderr().slice(-2000)}`);
  };
  return server;
}

// A free port of loopback, as the system hands one out.
export async function freePort() {
  const net = await import('node:net');
  return new Promise((ok, fail) => {
    const s = net.createServer();
    s.once('error', fail);
    s.listen(0, '127.0.0.1', () => {
      const {port} = s.address();
      s.close(() => ok(port));
    });
  });
}

// nginx in front of the server, as the README configures it: TLS and HTTP/2 toward the client, HTTP/1.1 with kept
// connections toward the server, nothing buffered either way (a progress stream reaches the client as it is written),
// a client's closed stream closing the server's connection (which cancels its call), Authorization passed on as is.
// replicas: the upstream is several servers (upstream: a list of addresses), the README's configuration for replicas: round robin, a request passed to the next server only when the
// one chosen could not be reached (never once it was sent: no non_idempotent), no read time limit below the longest
// wait, and an access log of JSON lines that names each request's traceparent, its upstreams and its times.
export function nginxConfig({listen, upstream, path, cert: c, prefix, replicas = false}) {
  const servers = (Array.isArray(upstream) ? upstream : [upstream])
                      .map((u) => `    server ${u}${replicas ? ' max_fails=1 fail_timeout=2s' : ''};`)
                      .join('\n');
  const next = replicas ? `
      proxy_next_upstream error timeout;
      proxy_next_upstream_tries 3;
      proxy_connect_timeout 2s;` : '';
  return `daemon off;
worker_processes ${replicas ? 2 : 1};
pid ${prefix}/nginx.pid;
error_log ${prefix}/error.log warn;
events { worker_connections 8192; }
http {
  log_format mcp '$server_protocol $request_method $uri $status $upstream_status $request_time';
  log_format replicas escape=json '{"msec":$msec,"request_time":$request_time,"status":$status,'
                                  '"upstream":"$upstream_addr","upstream_status":"$upstream_status",'
                                  '"traceparent":"$http_traceparent","protocol":"$server_protocol"}';
  access_log ${prefix}/access.log ${replicas ? 'replicas' : 'mcp'};
  http2_max_concurrent_streams 1024;
  client_body_temp_path ${prefix}/body;
  proxy_temp_path ${prefix}/proxy;
  fastcgi_temp_path ${prefix}/fastcgi;
  uwsgi_temp_path ${prefix}/uwsgi;
  scgi_temp_path ${prefix}/scgi;

  upstream vorn_mcp {
${servers}
    keepalive 32;
  }
  server {
    listen ${listen} ssl http2;
    ssl_certificate ${c.pem};
    ssl_certificate_key ${c.key};
    ssl_protocols TLSv1.2 TLSv1.3;

    location = ${path} {
      proxy_pass http://vorn_mcp;
      proxy_http_version 1.1;
      proxy_set_header Connection "";
      proxy_set_header Host $host;
      proxy_set_header X-Forwarded-For $proxy_add_x_forwarded_for;
      proxy_set_header X-Forwarded-Proto $scheme;
      proxy_buffering off;
      proxy_request_buffering off;
      proxy_cache off;
      proxy_read_timeout 1h;
      proxy_send_timeout 1h;
      client_max_body_size 4m;${next}
    }
    location /.well-known/oauth-protected-resource {
      proxy_pass http://vorn_mcp;
      proxy_http_version 1.1;
      proxy_set_header Connection "";
      proxy_set_header Host $host;
    }
  }
}
`;
}

// nginx in front of one server (its port), or of several (replicas: their addresses): its port and its logs.
export async function startNginx(upstreamPort, path, {replicas} = {}) {
  const prefix = mkdtempSync(join(dir, 'nginx-'));
  chmodSync(prefix, 0o755);
  for (const d of ['body', 'proxy', 'fastcgi', 'uwsgi', 'scgi']) mkdirSync(join(prefix, d), {mode: 0o777});
  const upstream = replicas ?? `127.0.0.1:${upstreamPort}`;
  let lastError;
  for (let attempt = 0; attempt < 5; attempt++) {
    const port = await freePort();
    const conf = join(prefix, 'nginx.conf');
    writeFileSync(conf, nginxConfig({listen: `127.0.0.1:${port}`, upstream, path, cert: cert(), prefix,
                                     replicas: Boolean(replicas)}));
    const child = spawn('nginx', ['-p', prefix, '-e', join(prefix, 'error.log'), '-c', conf],
                        {env: {PATH}, stdio: ['ignore', 'pipe', 'pipe']});
    const err = [];
    child.stderr.on('data', (c) => err.push(c));
    child.stdout.on('data', (c) => err.push(c));
    const exited = new Promise((ok) => child.once('exit', (code, signal) => ok({code, signal})));
    const up = await waitListening(port, exited);
    if (up) {
      return {
        port,
        access: () => readFileSync(join(prefix, 'access.log'), 'utf8'),
        errors: () => readFileSync(join(prefix, 'error.log'), 'utf8'),
        kill: () => child.kill('SIGKILL'),
        close: async () => {
          child.kill('SIGTERM');
          await exited;
        },
      };
    }
    child.kill('SIGKILL');
    await exited;
    lastError = `${Buffer.concat(err)}${(() => { try { return readFileSync(join(prefix, 'error.log'), 'utf8'); } catch { return ''; } })()}`;
  }
  throw new Error(`nginx did not start: ${lastError}`);
}

async function waitListening(port, exited) {
  const net = await import('node:net');
  let gone = false;
  exited.then(() => (gone = true));
  for (let i = 0; i < 100 && !gone; i++) {
    const ok = await new Promise((done) => {
      const s = net.connect(port, '127.0.0.1', () => (s.destroy(), done(true)));
      s.on('error', () => done(false));
    });
    if (ok) return true;
    await new Promise((ok2) => setTimeout(ok2, 50));
  }
  return false;
}

const info = {name: 'vorn-http-conformance', version: '1.0.0'};

// The reference client of the 2026 line connected to the server over Streamable HTTP: held to 2026-07-28 (pin), or
// left to choose (auto: it probes with server/discover first). token: the caller's static token, sent as
// Authorization: Bearer by the transport; headers: more of the client's own (an Origin); query: the endpoint's query.
export async function connect(server, {token: bearer, headers = {}, query = '', clientOptions = {}, negotiate = 'pin'} = {}) {
  const transport = new sdk.StreamableHTTPClientTransport(new URL(`${server.url}${query}`), {
    fetch: server.fetch,
    requestInit: {headers},
    ...(bearer ? {authProvider: {token: async () => bearer}} : {}),
  });
  const mode = negotiate === 'pin' ? {pin: revision} : 'auto';
  const client = new sdk.Client(info, {...clientOptions, versionNegotiation: {mode, probe: {timeoutMs: 15000}}});
  await client.connect(transport);
  if (client.getNegotiatedProtocolVersion() !== revision) {
    throw new Error(`the client agreed on ${client.getNegotiatedProtocolVersion()} with ${server.url}`);
  }
  return {client, transport, close: () => client.close()};
}

// Every tool the server lists a client, walking the pages one request each.
export async function listPages(client) {
  const tools = [], sizes = [];
  let cursor;
  do {
    const page = await client.request({method: 'tools/list', params: cursor === undefined ? {} : {cursor}});
    sizes.push(page.tools.length);
    tools.push(...page.tools);
    cursor = page.nextCursor;
  } while (cursor !== undefined);
  return {tools, sizes};
}

// One request as a client of 2026-07-28 sends it, by hand: the body's _meta and the headers it mirrors. What it
// answers: {status, headers, contentType, text, messages} (messages: the JSON-RPC messages of its body, each event's
// of a stream). over: the headers to send instead of the ones derived (a name mapped to undefined is left out).
let rawIds = 0;
export async function raw(server, method, params = {}, {token: bearer, over = {}, meta = {}, capabilities = {}, signal} = {}) {
  const body = {
    jsonrpc: '2.0',
    id: `raw-${++rawIds}`,
    method,
    params: {
      ...params,
      _meta: {
        'io.modelcontextprotocol/protocolVersion': revision,
        'io.modelcontextprotocol/clientCapabilities': capabilities,
        'io.modelcontextprotocol/clientInfo': info,
        ...meta,
      },
    },
  };
  const headers = {
    'content-type': 'application/json',
    accept: 'application/json, text/event-stream',
    'mcp-protocol-version': revision,
    'mcp-method': method,
  };
  // The name mirrored as the reference client mirrors it: a call's or prompt's name, a resource's uri, a task's id.
  if (['tools/call', 'prompts/get'].includes(method)) headers['mcp-name'] = params.name;
  if (method === 'resources/read') headers['mcp-name'] = params.uri;
  if (['tasks/get', 'tasks/update', 'tasks/cancel'].includes(method) && typeof params.taskId === 'string') {
    headers['mcp-name'] = params.taskId;
  }
  if (bearer) headers.authorization = `Bearer ${bearer}`;
  for (const [k, v] of Object.entries(over)) {
    if (v === undefined) delete headers[k.toLowerCase()];
    else headers[k.toLowerCase()] = v;
  }
  const res = await server.fetch(server.url, {method: 'POST', headers, body: JSON.stringify(body), signal});
  const text = await res.text();
  const contentType = res.headers.get('content-type') ?? '';
  let messages = [];
  if (contentType.startsWith('text/event-stream')) {
    for (const event of text.split(/\r?\n\r?\n/)) {
      const data = event.split(/\r?\n/).filter((l) => l.startsWith('data:')).map((l) => l.slice(5).replace(/^ /, ''));
      if (data.length) messages.push(JSON.parse(data.join('\n')));
    }
  } else if (text !== '' && contentType.startsWith('application/json')) {
    messages = [JSON.parse(text)];
  }
  return {status: res.status, headers: res.headers, contentType, text, messages, id: body.id};
}

export const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// Samples a process's resident memory, threads, open descriptors and processor time (clock ticks, a hundred a
// second) from /proc every `every` ms, each sample marked
// with the phase in force (set by phase = ...); stop() ends it. A process gone is sampled no more.
export function watchProcess(pid, every = 250) {
  const w = {samples: [], phase: 'before'};
  const take = () => {
    try {
      const status = readFileSync(`/proc/${pid}/status`, 'utf8');
      const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+)`, 'm').exec(status)?.[1]);
      // utime and stime, the 14th and 15th fields of stat, after the command's name in parentheses.
      const times = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      // A process that is ending has no VmRSS any more.
      if (!(field('VmRSS') >= 0)) return;
      w.samples.push({at: Date.now(), phase: w.phase, rssKiB: field('VmRSS'), threads: field('Threads'),
                      fds: readdirSync(`/proc/${pid}/fd`).length, cpuTicks: Number(times[11]) + Number(times[12])});
    } catch {}
  };
  take();
  const timer = setInterval(take, every);
  w.stop = () => clearInterval(timer);
  w.of = (phase) => w.samples.filter((x) => x.phase === phase);
  return w;
}

// The lowest and highest of a key over samples.
export function span(samples, key) {
  return samples.length ? [Math.min(...samples.map((x) => x[key])), Math.max(...samples.map((x) => x[key]))] : [NaN, NaN];
}

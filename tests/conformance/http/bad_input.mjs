// Bad input gets an answer, and the server goes on answering everyone else: requests of every wrong shape (not JSON,
// a batch, no method, another media type, a broken request line or header, a length that is no number, a header too
// long, a broken chunk, a body cut short) are each answered 4xx or closed; 10,000 connections opened and left idle
// are held with no thread more, while a call is answered; a client that sends a byte a second, in its headers or its
// body, is cut; a client that never reads its stream has its call cut once the answer outgrows what the server holds
// for it (the gateway's stream is closed), while another call is answered. Straight to the server only: these are
// its own sockets' doings. Every loop is bounded in count and time.
// Usage: node bad_input.mjs <vorn> <tools node_modules> (VORN_MCP_HTTP=direct)
import assert from 'node:assert/strict';
import {readFileSync, readdirSync} from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import test from 'node:test';

import {chunkEvent, eachCase, environment, mode, raw, revision, skip, sleep, startServer} from './support.mjs';

if (mode !== 'direct') skip(`bad input is sent straight to the server, not under ${mode}`);

// The gateway: agents at once, and at /api/v1/llm/chat/completions/stream a stream far larger than any hold, whose
// end the test can see come early (the server closing it).
const big = chunkEvent('x'.repeat(16 * 1024));
const stream = {cut: false, written: 0};
const streamer = http.createServer((req, res) => {
  req.resume();
  req.on('end', () => {
    if (!req.url.startsWith('/api/v1/llm/chat/completions')) {
      res.writeHead(200, {'content-type': 'application/json'});
      res.end(JSON.stringify({object: 'agent', id: req.url.split('/').pop().split('?')[0], name: 'a', model: 'm'}));
      return;
    }
    res.writeHead(200, {'content-type': 'text/event-stream'});
    let n = 0;
    const more = () => {
      // 32 MiB at most, written as the server takes it.
      while (n < 2048 && res.write(big)) n++, stream.written++;
      if (n >= 2048) res.end();
    };
    res.on('drain', more);
    res.on('close', () => (stream.cut = !res.writableFinished));
    more();
  });
});
await new Promise((ok) => streamer.listen(0, '127.0.0.1', ok));
const streamUrl = `http://127.0.0.1:${streamer.address().port}`;

const env = environment();
// Answers as large as the stream is: only what the server holds for a stream may cut the call.
const server = await startServer(['--all', '--max-answer', '1GiB', '--server-url', streamUrl], env);
test.after(async () => {
  await server.close();
  streamer.closeAllConnections();
  await new Promise((ok) => streamer.close(ok));
});

const answered = async () => {
  const res = await raw(server, 'tools/list', {});
  assert.equal(res.status, 200, res.text);
};

function proc() {
  const status = readFileSync(`/proc/${server.child.pid}/status`, 'utf8');
  return {threads: Number(/^Threads:\s+(\d+)/m.exec(status)[1]), fds: readdirSync(`/proc/${server.child.pid}/fd`).length};
}

// Bytes sent as they are on one connection; what came back: the status of the first answer (0: none) and whether
// the server closed the connection, within ms.
function exchange(bytes, {ms = 10000, halfClose = false} = {}) {
  return new Promise((ok) => {
    const socket = net.connect(server.port, '127.0.0.1');
    const got = [];
    let done = false;
    const finish = (closed) => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      socket.destroy();
      const text = Buffer.concat(got).toString('latin1');
      ok({status: Number(/^HTTP\/1\.[01] (\d{3})/.exec(text)?.[1] ?? 0), closed, text});
    };
    const timer = setTimeout(() => finish(false), ms);
    socket.on('connect', () => {
      socket.write(bytes);
      if (halfClose) socket.end();
    });
    socket.on('data', (c) => {
      got.push(c);
      if (/^HTTP\/1\.[01] \d{3}[^]*?\r\n\r\n/.test(Buffer.concat(got).toString('latin1'))) setTimeout(() => finish(false), 200);
    });
    socket.on('end', () => finish(true));
    socket.on('close', () => finish(true));
    socket.on('error', () => finish(true));
  });
}

const head = (extra = '', length) => `POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:${server.port}\r\n` +
    'Content-Type: application/json\r\nAccept: application/json, text/event-stream\r\n' +
    `MCP-Protocol-Version: ${revision}\r\nMcp-Method: tools/list\r\n${extra}` +
    (length === undefined ? '' : `Content-Length: ${length}\r\n`) + '\r\n';
const post = (body, extra = '') => `${head(extra, Buffer.byteLength(body))}${body}`;

test('a request of every wrong shape is answered 4xx or closed, and the next is answered', async () => {
  const cases = [
    ['not JSON', post('{"jsonrpc":')],
    ['a batch', post('[{"jsonrpc":"2.0","id":1,"method":"tools/list","params":{}}]')],
    ['no method', post('{"jsonrpc":"2.0","id":1}')],
    ['not JSON-RPC 2.0', post('{"jsonrpc":"1.0","id":1,"method":"tools/list"}')],
    ['an empty body', post('')],
    ['another media type', post('{}').replace('Content-Type: application/json', 'Content-Type: text/plain')],
    ['a broken request line', 'BLAH\r\n\r\n'],
    ['a header without a colon', `POST /mcp HTTP/1.1\r\nHost: x\r\nno colon here\r\n\r\n`],
    ['a length that is no number', `${head('Content-Length: ten\r\n')}{}`],
    ['two lengths that differ', `${head('Content-Length: 2\r\nContent-Length: 3\r\n')}{}`],
    ['a header of 128 KiB', post('{}', `X-Long: ${'a'.repeat(128 * 1024)}\r\n`)],
    ['a broken chunk', `${head('Transfer-Encoding: chunked\r\n')}zz\r\n{}\r\n0\r\n\r\n`],
  ];
  await eachCase(cases, ([what]) => what, async ([, bytes]) => {
    const res = await exchange(bytes);
    assert.ok((res.status >= 400 && res.status < 500) || (res.status === 0 && res.closed),
              `${res.status} ${res.closed ? 'closed' : 'open'}: ${res.text.slice(0, 300)}`);
    await answered();
  });
});

test('a body cut short is answered 4xx or closed, and the server goes on', async () => {
  const res = await exchange(`${head('', 1000)}{"jsonrpc":"2.0","id":1,`, {halfClose: true});
  assert.ok((res.status >= 400 && res.status < 500) || res.closed, `${res.status}: ${res.text.slice(0, 300)}`);
  await answered();
});

test('10,000 connections left idle cost no thread, and a call is answered meanwhile', async () => {
  const before = proc();
  const sockets = [];
  let closed = 0;
  const deadline = Date.now() + 60000;
  while (sockets.length < 10000 && Date.now() < deadline) {
    const batch = [];
    for (let i = 0; i < 500 && sockets.length + batch.length < 10000; i++) {
      batch.push(new Promise((ok) => {
        const s = net.connect(server.port, '127.0.0.1', () => ok(s));
        s.on('error', () => ok(s));
        s.on('close', () => closed++);
      }));
    }
    sockets.push(...await Promise.all(batch));
  }
  try {
    assert.equal(sockets.length, 10000);
    await sleep(1000);
    const t0 = performance.now();
    await answered();
    assert.ok(performance.now() - t0 < 3000, `answered in ${performance.now() - t0} ms beside 10,000 idle connections`);
    const during = proc();
    assert.equal(during.threads, before.threads, 'threads');
    assert.equal(closed, 0, 'connections the server closed at once');
    assert.ok(during.fds >= before.fds + 9900, `descriptors ${before.fds} → ${during.fds}: the connections were not held`);
  } finally {
    for (const s of sockets) s.destroy();
  }
  await sleep(1000);
  await answered();
});

test('a byte a second, in the headers or in the body, is cut by the server\'s time limits', async () => {
  const trickle = (prefix, slow) => new Promise((ok) => {
    const socket = net.connect(server.port, '127.0.0.1');
    const start = performance.now();
    let i = 0, timer;
    const end = (how) => {
      clearInterval(timer);
      socket.destroy();
      ok({how, seconds: (performance.now() - start) / 1000});
    };
    socket.on('connect', () => {
      socket.write(prefix);
      timer = setInterval(() => {
        if (performance.now() - start > 100000) return end('never cut');
        socket.write(slow[i++ % slow.length]);
      }, 1000);
    });
    socket.on('data', () => {});
    socket.on('close', () => end('cut'));
    socket.on('error', () => end('cut'));
  });
  const body = '{"jsonrpc":"2.0","id":1,"method":"tools/list","params":{}}'.padEnd(4000, ' ');
  const [headers, bodies] = await Promise.all([
    trickle('POST /mcp HTTP/1.1\r\n', `Host: 127.0.0.1\r\nX-Slow: ${'a'.repeat(4000)}\r\n`),
    trickle(head('', body.length), body),
    (async () => {
      await sleep(3000);
      await answered();  // others are answered while they trickle
    })(),
  ]);
  assert.equal(headers.how, 'cut', `headers: ${JSON.stringify(headers)}`);
  assert.equal(bodies.how, 'cut', `body: ${JSON.stringify(bodies)}`);
});

test('a client that never reads its stream has its call cut, and another call is answered meanwhile', async () => {
  const body = JSON.stringify({
    jsonrpc: '2.0', id: 'never-read', method: 'tools/call',
    params: {
      name: 'call_operation',
      arguments: {operation: 'llm_chat_stream', arguments: {model: 'm', messages: [{role: 'user', content: 'hi'}]}},
      _meta: {progressToken: 'p', 'io.modelcontextprotocol/protocolVersion': revision,
              'io.modelcontextprotocol/clientCapabilities': {}},
    },
  });
  const socket = net.connect({port: server.port, host: '127.0.0.1'});
  await new Promise((ok) => socket.on('connect', ok));
  socket.pause();  // nothing of the answer is ever read
  socket.write(`${head('Mcp-Name: call_operation\r\n', Buffer.byteLength(body)).replace('Mcp-Method: tools/list', 'Mcp-Method: tools/call')}${body}`);
  try {
    const deadline = Date.now() + 60000;
    while (!stream.cut && Date.now() < deadline) await sleep(250);
    assert.ok(stream.cut, `the gateway's stream went on (${stream.written} events written) though nobody read the answer`);
    await answered();
  } finally {
    socket.destroy();
  }
});

// The Streamable HTTP transport of 2026-07-28 on the wire, by hand (each request as the client of that revision sends
// it, then one thing changed): one POST a message; a notification is 202 with no body; a request is answered as JSON,
// or as an event stream when it asked for progress; GET and DELETE are 405; Mcp-Session-Id is ignored and none is
// made; the headers the revision requires are checked against the body (400 with -32020, their encoded forms
// decoded), an unserved version is 400 with -32022 naming what is supported and what was asked, a call needing a
// capability the client did not declare 400 with -32021, an unknown method 404 with -32601; a body past 4 MiB 413.
// Usage: node wire.mjs <vorn> <tools node_modules> (VORN_MCP_HTTP=direct|nginx|tls)
import assert from 'node:assert/strict';
import test from 'node:test';

import {eachCase, environment, mode, raw, revision, startGateway, startServer} from './support.mjs';

const gw = await startGateway();
const env = environment();
// A body nginx stops passing on once it is past its limit stays open at the server until the body's time limit cuts
// it: the end of the run does not wait for that.
const server = await startServer(['--all', '--drain-timeout', '1s', '--server-url', gw.url], env);
test.after(async () => {
  await server.close();
  await gw.close();
});

const read = {name: 'agents_get', arguments: {'agent-id': 'a1'}};
const errorOf = (res) => res.messages[0]?.error;

test('a notification is 202 with no body; GET and DELETE are 405; no session is made or needed', async () => {
  const note = await server.fetch(server.url, {
    method: 'POST',
    headers: {'content-type': 'application/json', accept: 'application/json, text/event-stream',
              'mcp-protocol-version': revision, 'mcp-method': 'notifications/cancelled'},
    body: JSON.stringify({jsonrpc: '2.0', method: 'notifications/cancelled', params: {requestId: 'none'}}),
  });
  assert.equal(note.status, 202);
  assert.equal(await note.text(), '');
  for (const method of ['GET', 'DELETE']) {
    const res = await server.fetch(server.url, {method, headers: {accept: 'text/event-stream', 'mcp-protocol-version': revision}});
    await res.arrayBuffer();
    assert.equal(res.status, 405, method);
  }
  const res = await raw(server, 'tools/call', read, {over: {'mcp-session-id': 'made-up'}});
  assert.equal(res.status, 200, res.text);
  assert.equal(res.headers.get('mcp-session-id'), null);
});

test('a request is answered as JSON, or as an event stream when it asks for progress', async () => {
  const plain = await raw(server, 'tools/call', read);
  assert.match(plain.contentType, /^application\/json/);
  assert.equal(plain.messages[0].result.structuredContent.id, 'a1');
  const streamed = await raw(server, 'tools/call', read, {meta: {progressToken: 7}});
  assert.match(streamed.contentType, /^text\/event-stream/);
  assert.equal(streamed.messages.at(-1).id, streamed.id);
  assert.equal(streamed.messages.at(-1).result.structuredContent.id, 'a1');
});

test('the required headers are checked against the body: 400 with -32020', async () => {
  const cases = [
    ['Mcp-Method missing', {'mcp-method': undefined}],
    ['Mcp-Method another', {'mcp-method': 'tools/list'}],
    ['Mcp-Method in another case', {'mcp-method': 'TOOLS/CALL'}],
    ['Mcp-Name missing', {'mcp-name': undefined}],
    ['Mcp-Name another', {'mcp-name': 'agents_list'}],
    ['Mcp-Name encoded, another', {'mcp-name': `=?base64?${Buffer.from('agents_list').toString('base64')}?=`}],
    ['MCP-Protocol-Version missing', {'mcp-protocol-version': undefined}],
    ['MCP-Protocol-Version not the body\'s', {'mcp-protocol-version': '2025-11-25'}],
  ];
  await eachCase(cases, ([what]) => what, async ([, over]) => {
    const res = await raw(server, 'tools/call', read, {over});
    assert.equal(res.status, 400, res.text);
    assert.equal(errorOf(res)?.code, -32020, res.text);
    assert.equal(res.messages[0].id, res.id);
  });
  // Their encoded forms are decoded, and a header's name is any case.
  const encoded = await raw(server, 'tools/call', read, {over: {'mcp-name': `=?base64?${Buffer.from('agents_get').toString('base64')}?=`}});
  assert.equal(encoded.status, 200, encoded.text);
  const spaced = await raw(server, 'tools/call', read, {over: {'mcp-name': ' agents_get '}});
  assert.equal(spaced.status, 200, spaced.text);
});

test('an unserved version is 400 with -32022, naming the versions served and the one asked for', async () => {
  const res = await raw(server, 'tools/list', {}, {over: {'mcp-protocol-version': '2025-11-25'},
                                                   meta: {'io.modelcontextprotocol/protocolVersion': '2025-11-25'}});
  assert.equal(res.status, 400, res.text);
  assert.equal(errorOf(res)?.code, -32022, res.text);
  assert.deepEqual(errorOf(res).data.supported, [revision]);
  assert.equal(errorOf(res).data.requested, '2025-11-25');
});

test('an unknown method is 404 with -32601, and so are the methods the revision took away', async () => {
  for (const method of ['no/such', 'ping', 'initialize', 'logging/setLevel']) {
    const res = await raw(server, method, {});
    assert.equal(res.status, 404, `${method}: ${res.text}`);
    assert.equal(errorOf(res)?.code, -32601, method);
  }
});

test('a request that needs a client capability the client did not declare is 400 with -32021', async () => {
  // tasks/get is the tasks extension's: a client that did not declare it is told which capability it lacks.
  const res = await raw(server, 'tasks/get', {taskId: 'w1.none'});
  assert.equal(res.status, 400, res.text);
  assert.equal(errorOf(res)?.code, -32021, res.text);
  assert.ok(errorOf(res).data?.requiredCapabilities?.extensions?.['io.modelcontextprotocol/tasks'], res.text);
});

test('a body past 4 MiB is 413, whether its length is told first or found while reading', async () => {
  const big = JSON.stringify({jsonrpc: '2.0', id: 1, method: 'tools/list', params: {pad: 'x'.repeat(4 * 1024 * 1024 + 16)}});
  const headers = {'content-type': 'application/json', accept: 'application/json, text/event-stream',
                   'mcp-protocol-version': revision, 'mcp-method': 'tools/list'};
  // The answer comes before the body is read; a client that goes on writing may see the connection closed instead.
  const ended = (res) => res.arrayBuffer().then(() => res.status);
  const closed = (e) => `closed (${e.cause?.code ?? e.message})`;
  const told = await server.fetch(server.url, {method: 'POST', headers, body: big}).then(ended, closed);
  assert.ok(told === 413 || String(told).startsWith('closed'), String(told));
  if (mode === 'direct') {
    // A head alone that tells such a length is answered at once, no byte of the body sent.
    const net = await import('node:net');
    const {port} = new URL(server.url);
    const head = await new Promise((ok, fail) => {
      const socket = net.connect(Number(port), '127.0.0.1', () => {
        socket.write(`POST ${new URL(server.url).pathname} HTTP/1.1\r\nHost: 127.0.0.1\r\n` +
                     `Content-Type: application/json\r\nContent-Length: ${big.length}\r\n\r\n`);
      });
      let got = '';
      socket.on('data', (d) => {
        got += d.toString('latin1');
        if (got.includes('\r\n\r\n')) {
          socket.destroy();
          ok(got);
        }
      });
      socket.on('error', fail);
      setTimeout(() => fail(new Error(`no answer to the head: ${got}`)), 5000);
    });
    assert.match(head, /^HTTP\/1\.1 413 /);
  }
  const chunks = (async function* () {
    for (let i = 0; i < big.length; i += 65536) yield Buffer.from(big.slice(i, i + 65536));
  })();
  let status;
  try {
    const found = await server.fetch(server.url, {method: 'POST', headers, body: chunks, duplex: 'half'});
    await found.arrayBuffer();
    status = found.status;
  } catch (e) {
    status = `closed (${e.cause?.code ?? e.message})`;  // the server may close once it answered, before reading all
  }
  assert.ok(status === 413 || String(status).startsWith('closed'), String(status));
  // And the next request is answered.
  assert.equal((await raw(server, 'tools/list', {})).status, 200);
});

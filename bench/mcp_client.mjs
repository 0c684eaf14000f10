// The measuring client of `bench/run mcp`: JSON-RPC lines over a child's standard input and output, with no
// library between, so that its own cost stays small and can be measured apart against a stub server.
//   node mcp_client.mjs calls N [SAMPLE] -- COMMAND ARGS...
//       initializes COMMAND and makes one call, then N sequential tools/call of agents_get, each sent when the last
//       result came (the first call opens the connection, which the timed ones reuse);
//       prints one JSON line: the milliseconds from the first call sent to the last result, the child's VmRSS every
//       SAMPLE calls and its VmHWM, and the milliseconds from the end of its input to its exit
//   node mcp_client.mjs process -- COMMAND ARGS...
//       runs COMMAND, its input from and its output to /dev/null; prints its wall milliseconds
//   node mcp_client.mjs stub BYTES
//       the stub server: answers initialize and every tools/call at once with a result of a BYTES-long text
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';

const [mode, ...rest] = process.argv.slice(2);
const dash = rest.indexOf('--');
const own = dash < 0 ? rest : rest.slice(0, dash);
const command = dash < 0 ? [] : rest.slice(dash + 1);

function status(pid) {
  const text = readFileSync(`/proc/${pid}/status`, 'utf8');
  const kb = (k) => Number(new RegExp(`^${k}:\\s+(\\d+)`, 'm').exec(text)?.[1] ?? 0);
  return {rss: kb('VmRSS'), hwm: kb('VmHWM')};
}

if (mode === 'stub') {
  const text = JSON.stringify('x'.repeat(Number(own[0] ?? 1000)));
  let buffered = '';
  process.stdin.setEncoding('utf8');
  process.stdin.on('data', (chunk) => {
    buffered += chunk;
    let nl;
    while ((nl = buffered.indexOf('\n')) >= 0) {
      const line = buffered.slice(0, nl);
      buffered = buffered.slice(nl + 1);
      // The id is all a stub needs: no parse of the whole message.
      const id = /"id":(\d+)/.exec(line)?.[1];
      if (id === undefined) continue;
      const result = line.includes('"initialize"') ?
          '{"protocolVersion":"2025-11-25","capabilities":{"tools":{}},"serverInfo":{"name":"stub","version":"0"}}' :
          `{"content":[{"type":"text","text":${text}}]}`;
      process.stdout.write(`{"jsonrpc":"2.0","id":${id},"result":${result}}\n`);
    }
  });
} else if (mode === 'process') {
  const started = performance.now();
  const child = spawn(command[0], command.slice(1), {stdio: ['ignore', 'ignore', 'inherit']});
  child.on('exit', (code) => {
    if (code !== 0) {
      console.error(`${command.join(' ')}: exit ${code}`);
      process.exit(1);
    }
    console.log(JSON.stringify({ms: performance.now() - started}));
  });
} else if (mode === 'calls') {
  const calls = Number(own[0]);
  const sample = Number(own[1] ?? calls);
  const child = spawn(command[0], command.slice(1), {stdio: ['pipe', 'pipe', 'inherit']});
  let buffered = '';
  let waiting = null;
  child.stdout.setEncoding('utf8');
  child.stdout.on('data', (chunk) => {
    buffered += chunk;
    let nl;
    while ((nl = buffered.indexOf('\n')) >= 0) {
      const line = buffered.slice(0, nl);
      buffered = buffered.slice(nl + 1);
      // Answers only: a notification has a method and no id.
      if (waiting && line.includes('"id":') && !('method' in JSON.parse(line))) {
        const w = waiting;
        waiting = null;
        w(line);
      }
    }
  });
  const exited = new Promise((ok) => child.on('exit', (code) => ok({code, at: performance.now()})));
  const ask = (id, method, params) => new Promise((ok) => {
    waiting = ok;
    child.stdin.write(`{"jsonrpc":"2.0","id":${id},"method":"${method}","params":${JSON.stringify(params)}}\n`);
  });
  const init = await ask(0, 'initialize', {
    protocolVersion: '2025-11-25',
    capabilities: {},
    clientInfo: {name: 'bench', version: '1'},
  });
  if (!init.includes('"result"')) throw new Error(`initialize: ${init}`);
  child.stdin.write('{"jsonrpc":"2.0","method":"notifications/initialized"}\n');
  const params = JSON.stringify({name: 'agents_get', arguments: {'agent-id': 'agt_bench'}});
  const samples = [];
  let started;
  for (let i = 0; i <= calls; i++) {
    if (i === 1) started = performance.now();
    const line = await new Promise((ok) => {
      waiting = ok;
      child.stdin.write(`{"jsonrpc":"2.0","id":${i + 1},"method":"tools/call","params":${params}}\n`);
    });
    // Every call must do its work before its time means anything.
    if (!line.includes('"result"') || line.includes('"isError":true')) {
      console.error(`call ${i}: ${line.slice(0, 400)}`);
      process.exit(1);
    }
    if (i > 0 && i % sample === 0) samples.push([i, status(child.pid).rss]);
  }
  const ms = performance.now() - started;
  const hwm = status(child.pid).hwm;
  const closed = performance.now();
  child.stdin.end();
  const exit = await exited;
  if (exit.code !== 0) {
    console.error(`${command.join(' ')}: exit ${exit.code}`);
    process.exit(1);
  }
  console.log(JSON.stringify({calls, ms, samples, hwm, exit_ms: exit.at - closed}));
} else {
  console.error('usage: mcp_client.mjs calls N [SAMPLE] -- COMMAND... | process INPUT -- COMMAND... | stub BYTES');
  process.exit(2);
}

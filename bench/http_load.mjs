// The shared tool server under load: 1,000 agents, each a reference client of the 2026 line over Streamable HTTP,
// in 4 callers of one `vorn mcp --listen` (static tokens from a callers file), against a gateway on loopback that
// answers at once (tests/conformance/http/agents.mjs: the callers, the agents and the gateway):
//   steady  (400 agents) reads (agents_get) within its limits: no 429 asked for; its reads give p50 and p99;
//   bursty  (200 agents) reads past its rate (rate: 50): the 429s asked for, each with Retry-After, and no more
//                        calls served than its rate lets through;
//   makers  (200 agents) a create that waits, with progress (llm_batches_create, wait: true), 3 reads a batch;
//   pollers (200 agents) a wait run as a task (tasks extension), polled with tasks/get until completed.
// The agents run in worker processes of their own (--workers, by default one for each 125 agents, at most 8), so that
// the clients are not what limits the run; the gateway and this process only count. The server's resident memory,
// threads and open descriptors are read from /proc every 250 ms, before, during and after the run (once every agent
// has closed). Every loop is bounded in count and in time (3 minutes at most); traffic is loopback only.
// Usage: node bench/http_load.mjs <vorn> <tools node_modules> [--agents N] [--workers N] [--results FILE]
// Prints a "## Shared tool server" section, and writes it into FILE (bench/RESULTS.md by bench/run http) when given.
import {cpus} from 'node:os';

import {callerKinds, crowdGateway, percentiles, startCrowd, tally} from '../tests/conformance/http/agents.mjs';
import {callersFile, environment, modules, sleep, span, startServer, token, watchProcess} from '../tests/conformance/http/support.mjs';
import {agentArguments, replaceSection} from './results.mjs';

const {total, workers, resultsFile} = agentArguments();

const gateway = await crowdGateway();
const kinds = callerKinds(total);
for (const k of kinds) Object.assign(k, token(k.name));
const callers = callersFile(kinds.map((k) => ({name: k.name, 'token-sha256': k.sha256, ...k.entry})));
const env = environment();
delete env.VORN_SERVER_URL;
const server = await startServer(['--callers', callers, '--server-url', gateway.url], env);
const proc = watchProcess(server.child.pid);
await sleep(1000);

const plan = (extra) => ({url: server.url, reads: 25, jobs: 3, deadline: Date.now() + 180_000, ...extra});
// A warm-up of one agent of each caller, one call each: the server's own connections to the gateway and its first
// allocations are in place before 'before' is read; its records are not the run's.
proc.phase = 'warm-up';
await startCrowd(modules, kinds.map((k) => ({...k, agents: 1})), plan({reads: 1, jobs: 1}), {workers: 1, spreadMs: 0}).done;
proc.phase = 'before';
await sleep(1000);
proc.phase = 'during';
const started = performance.now();
const load = startCrowd(modules, kinds, plan(), {workers});
const {records, cpuMs} = await load.done;
const seconds = (performance.now() - started) / 1000;
proc.phase = 'after';
await sleep(2000);
proc.stop();
let exit = 'SIGTERM';
await server.close().catch((e) => (exit = e.message.slice(0, 300)));
await gateway.close();

// ---- The report ----
const stats = tally(records, kinds);
const reads = percentiles(records.filter((r) => r.kind === 'steady' && r.op === 'read' && r.outcome === 'result'));
const mib = (kib) => (kib / 1024).toFixed(1);
const before = proc.of('before').at(-1), after = proc.of('after').at(-1);
// The connections to the gateway the server keeps for its next calls stay open after the run; more than a caller's
// in-flight limit of them would be descriptors left behind.
const kept = 64;
const during = proc.of('during');
const warm = during.slice(Math.floor(during.length / 5));  // past the first fifth, every agent connected
const rssWarm = span(warm, 'rssKiB'), thr = span(proc.samples, 'threads'), fds = span(during, 'fds');
const errors = Object.values(stats).reduce((n, s) => n + s.errors, 0);
const bursty = kinds.find((k) => k.name === 'bursty');
const burstyCap = Math.ceil(bursty.entry.rate * seconds + bursty.entry.rate);
const makersAsked = records.filter((r) => r.kind === 'makers' && r.op === 'create' && r.outcome === 'result');
const verdict = (ok) => (ok ? 'met' : '**missed**');
const serverCpu = (during.at(-1)?.cpuTicks - during[0]?.cpuTicks) / 100;
const out = [];
out.push('## Shared tool server', '');
out.push(`\`bench/run http\`: ${total} agents (reference client of the 2026 line over Streamable HTTP) in 4 callers of one ` +
         `\`vorn mcp --listen\`, driven from ${load.workers} worker processes (${cpus().length} processors), ` +
         `${seconds.toFixed(1)} s, gateway on loopback answering at once. Server exit: ${exit}.`, '');
out.push('| caller | agents | calls served | 429 | 429 without Retry-After | other errors | progress heard |',
         '| --- | ---: | ---: | ---: | ---: | ---: | ---: |');
for (const k of kinds) {
  const s = stats[k.name];
  out.push(`| ${k.name} | ${k.agents} | ${s.ok} | ${s.tooMany} | ${s.noRetryAfter} | ${s.errors} | ${s.progress} |`);
}
out.push('');
out.push(`Reads of steady: ${reads.count}, p50 ${reads.p50.toFixed(2)} ms, p99 ${reads.p99.toFixed(2)} ms.`, '');
out.push(`Processor time over the run: the server ${serverCpu.toFixed(1)} s (${(100 * serverCpu / seconds).toFixed(0)} % of one ` +
         `processor), the agents' workers ${(cpuMs / 1000).toFixed(1)} s together (${(cpuMs / 10 / seconds / load.workers).toFixed(0)} % ` +
         `of one processor each).`, '');
out.push('| server | before | during (min–max) | after |', '| --- | ---: | ---: | ---: |');
out.push(`| RSS MiB | ${mib(before?.rssKiB)} | ${mib(span(during, 'rssKiB')[0])}–${mib(span(during, 'rssKiB')[1])} | ${mib(after?.rssKiB)} |`);
out.push(`| threads | ${before?.threads} | ${span(during, 'threads').join('–')} | ${after?.threads} |`);
out.push(`| open descriptors | ${before?.fds} | ${fds.join('–')} | ${after?.fds} |`);
out.push('');
const bare = Object.values(stats).reduce((n, s) => n + s.noRetryAfter, 0);
out.push(`- no error but the 429s asked for (steady none, bursty only, each with Retry-After): ${
    verdict(errors === 0 && stats.steady.tooMany === 0 && stats.bursty.tooMany > 0 && bare === 0)}`);
const burstyServed = records.filter((r) => r.kind === 'bursty' && r.op === 'read' && r.outcome === 'result').length;
out.push(`- bursty held to its rate (${burstyServed} reads served ≤ ${burstyCap}): ${verdict(burstyServed <= burstyCap)}`);
out.push(`- makers heard progress on every create (${makersAsked.filter((r) => r.progress > 0).length} of ${makersAsked.length}): ${
    verdict(makersAsked.length > 0 && makersAsked.every((r) => r.progress > 0))}`);
out.push(`- memory flat once every agent connected (${mib(rssWarm[0])}–${mib(rssWarm[1])} MiB, within 32 MiB): ${verdict(rssWarm[1] - rssWarm[0] <= 32 * 1024)}`);
out.push(`- threads flat (${thr.join('–')}): ${verdict(thr[0] === thr[1])}`);
out.push(`- descriptors back to where they were once the agents left (${before?.fds} → ${after?.fds}, the ` +
         `gateway connections kept for reuse aside: at most ${kept} more): ${verdict(after?.fds <= before?.fds + kept)}`);
const firstErrors = Object.entries(stats).flatMap(([k, s]) => s.first.map((e) => `  - ${k}: ${e}`));
if (firstErrors.length) out.push('', 'First errors:', ...firstErrors);
const section = out.join('\n');
console.log(section);
if (resultsFile) {
  replaceSection(resultsFile, 'Shared tool server', section);
  console.log(`wrote ${resultsFile}`);
}
process.exit(0);

// Replicas of the shared tool server under load, one killed and another drained: 3 `vorn mcp --listen` replicas
// behind nginx (TLS and HTTP/2 toward the agents, the README's configuration for replicas), 1,000 agents in 4 callers
// (reads; creates that wait with progress; creates run as tasks and polled) from worker processes for 60 s; at 30 s
// one replica is killed (SIGKILL) and another drained (SIGTERM) and started again on its port
// (tests/conformance/http/fleet.mjs runs it, as it does the suite's short form, replicas.mjs). Reports the checks of
// the kill and the drain, p50 and p99 of a read before and after the kill, and each caller's calls.
// Usage: node bench/http_replicas.mjs <vorn> <tools node_modules> [--agents N] [--workers N] [--results FILE]
// Prints a "## Replicas" section, and writes it into FILE (bench/RESULTS.md by bench/run replicas) when given.
import {writeFileSync} from 'node:fs';
import {cpus} from 'node:os';

import {features, runFleet} from '../tests/conformance/http/fleet.mjs';
import {agentArguments, replaceSection} from './results.mjs';

const {total, workers, resultsFile} = agentArguments();
if (!features().listen) {
  console.error('bench/run replicas: this vorn has no --listen to measure');
  process.exit(1);
}

const started = Date.now();
const {checks, figures: f, have, ctx} = await runFleet({
  agents: total, workers, reads: 1000, jobs: 100, runMs: 60_000, killAfterMs: 30_000, holdMs: 0, drainTimeout: '30s',
  say: (line) => console.error(`bench/run replicas: ${(Date.now() - started) / 1000 | 0} s: ${line}`),
});

// VORN_BENCH_DUMP=FILE keeps what the checks read, to look into a check missed.
if (process.env.VORN_BENCH_DUMP) {
  writeFileSync(process.env.VORN_BENCH_DUMP, JSON.stringify({records: ctx.records, access: ctx.access, underWay: ctx.underWay,
                                                             creates: [...ctx.gateway.creates], times: {holdAt: ctx.holdAt, killedAt: ctx.killedAt, drainedAt: ctx.drainedAt, resumedAt: ctx.resumedAt, begun: ctx.begun}}));
}
const ms = (v) => (Number.isFinite(v) ? v.toFixed(2) : '–');
const out = ['## Replicas', ''];
out.push(`\`bench/run replicas\`: ${f.agents} agents (reference client of the 2026 line over Streamable HTTP, HTTP/2 with ` +
         `TLS to nginx) in 4 callers, from ${workers} worker processes (${cpus().length} processors), against 3 ` +
         `\`vorn mcp --listen\` replicas behind nginx for ${f.seconds.toFixed(1)} s; at ${f.killAt.toFixed(1)} s one ` +
         `replica killed (SIGKILL) and another drained (SIGTERM) and started again on its port. For the kill the gateway ` +
         `held what reached it and the agents started nothing new for ${(f.pausedMs / 1000).toFixed(1)} s, so that ` +
         `${f.underWay} calls were under way, held, as it came. ${f.requests} requests went through nginx; ` +
         `${f.creates} creates reached the gateway.${have.seal && have.drain && have.audit ? '' :
           ` This vorn lacks ${['state-key', 'drain-timeout', 'audit'].filter((_, i) => ![have.seal, have.drain, have.audit][i]).map((x) => `--${x}`).join(', ')}: the checks that need it are skipped.`}`, '');
out.push('| caller | agents | calls served | 429 | 429 without Retry-After | other errors | progress heard |',
         '| --- | ---: | ---: | ---: | ---: | ---: | ---: |');
for (const [name, s] of Object.entries(f.tally)) {
  out.push(`| ${name} | ${f.callers[name]} | ${s.ok} | ${s.tooMany} | ${s.noRetryAfter} | ${s.errors} | ${s.progress} |`);
}
out.push('', 'Other errors are the calls cut on the killed replica (each ends without a result), and nothing else where ' +
         'the first check is met.', '');
out.push('| a read of steady | reads | p50 ms | p99 ms | p50 ms, nginx\'s time | p99 ms, nginx\'s time |',
         '| --- | ---: | ---: | ---: | ---: | ---: |');
out.push(`| before the kill (from 3 s in) | ${f.before.count} | ${ms(f.before.p50)} | ${ms(f.before.p99)} | ${ms(f.nginxBefore.p50)} | ${ms(f.nginxBefore.p99)} |`);
out.push(`| after the kill | ${f.after.count} | ${ms(f.after.p50)} | ${ms(f.after.p99)} | ${ms(f.nginxAfter.p50)} | ${ms(f.nginxAfter.p99)} |`);
out.push('', 'The first two columns are the agents\' own times (their workers\' turns included); nginx\'s time runs from a ' +
         'request\'s first byte to its answer\'s last, the replica\'s work included (its log has milliseconds).');
out.push('', `The agents' workers took ${(f.cpuMs / 1000).toFixed(1)} s of processor time together.`, '');
for (const c of checks) {
  out.push(`- ${c.name}: ${c.skipped ? `skipped (${c.skipped})` : c.ok ? 'met' : '**missed**'}${c.detail ? ` — ${c.detail}` : ''}`);
}
const section = out.join('\n');
console.log(section);
if (resultsFile) {
  replaceSection(resultsFile, 'Replicas', section);
  console.log(`wrote ${resultsFile}`);
}
process.exit(0);

// Replicas of the shared tool server behind nginx (TLS and HTTP/2), one killed and another drained and started again
// while a few agents in 4 callers read, create with a wait and progress, and create as tasks they poll (fleet.mjs
// runs it; bench/http_replicas.mjs is the same with 1,000 agents). Then: the calls cut on the killed replica are
// exactly its calls under way, each ending without a result; every create reached the gateway once; after the kill no
// 5xx but the cut calls'; every task made through the killed or drained replica is read to its end through the
// others; the drained replica's calls end with their results; another caller's, a tampered and an expired task id
// are refused by every replica; the caller over its rate gets 429 and no other does; one audit line per request
// received; memory, threads and descriptors flat on every replica. Nothing is timed: the kill comes once the agents
// have made creates, and every wait is for a state, bounded loosely. A part whose flag this vorn lacks is skipped,
// and the script then exits 77 when nothing failed.
// Usage: node replicas.mjs <vorn> <tools node_modules> (VORN_MCP_HTTP=nginx: modes.mjs sets it)
import {features, runFleet} from './fleet.mjs';
import {skip} from './support.mjs';

// Stopped (ctest's time limit), it ends what it started on its way out.
process.once('SIGTERM', () => process.exit(1));
const have = features();
if (!have.listen) skip('this vorn has no --listen yet');
const {checks, figures} = await runFleet({
  agents: 24, workers: 2, reads: 30, jobs: 6, burstyRate: 2, killAfterMs: 5000, minCreates: 3,
  drainTimeout: '60s', say: (line) => console.log(`# ${line}`),
});
let failed = 0, skipped = 0;
checks.forEach((c, i) => {
  if (c.skipped) {
    skipped++;
    console.log(`ok ${i + 1} - ${c.name} # SKIP ${c.skipped}`);
  } else if (c.ok) {
    console.log(`ok ${i + 1} - ${c.name}\n#   ${c.detail}`);
  } else {
    failed++;
    console.log(`not ok ${i + 1} - ${c.name}\n#   ${c.detail}`);
  }
});
console.log(`1..${checks.length}`);
console.log(`# ${figures.agents} agents, ${figures.requests} requests through nginx, ${figures.underWay} under way at the kill, ` +
            `${figures.cut} cut; reads p50 ${figures.before.p50?.toFixed(1)} ms before the kill, ${figures.after.p50?.toFixed(1)} ms after`);
process.exit(failed ? 1 : skipped ? 77 : 0);

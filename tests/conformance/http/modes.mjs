// Runs a conformance script of the shared tool server under several ways in side by side, each in a node process of
// its own (its own gateway, servers and nginx), and fails when any fails; each one's report is told whole once it
// ended. A way in whose programs are missing, or a vorn without --listen, skips (77) rather than fails.
// Usage: node modes.mjs <script> <ways in, comma-separated: direct, nginx, tls> <vorn> <tools node_modules>
import {spawn} from 'node:child_process';

const [script, modes, ...rest] = process.argv.slice(2);
const children = [];
// Stopped (ctest's timeout), it stops its runs too.
for (const signal of ['SIGTERM', 'SIGINT']) {
  process.on(signal, () => {
    for (const child of children) child.kill(signal);
    process.exit(1);
  });
}
const runs = modes.split(',').map((mode) => new Promise((ok) => {
  const child = spawn(process.execPath, [script, ...rest], {env: {...process.env, VORN_MCP_HTTP: mode}});
  children.push(child);
  const out = [];
  child.stdout.on('data', (c) => out.push(c));
  child.stderr.on('data', (c) => out.push(c));
  child.on('close', (code, signal) => {
    process.stdout.write(`# ---- ${mode}: ${signal ?? `exit ${code}`}\n${Buffer.concat(out)}`);
    ok({mode, code: code ?? 1});
  });
}));
const ended = await Promise.all(runs);
const failed = ended.filter((r) => r.code !== 0 && r.code !== 77);
const skipped = ended.filter((r) => r.code === 77);
if (skipped.length) console.log(`# skipped ${skipped.map((r) => r.mode).join(', ')}: see its report`);
if (failed.length) {
  console.log(`# failed ${failed.map((r) => r.mode).join(', ')}`);
  process.exit(1);
}
process.exit(skipped.length === ended.length ? 77 : 0);

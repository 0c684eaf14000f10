// Runs a conformance script under several reference clients side by side, each in a node process of its own (its own
// gateway, home and servers), and fails when any fails; each one's report is told whole once it ended.
// Usage: node clients.mjs <script> <clients, comma-separated: v1, v2-pin, v2-auto> <vorn> <tools node_modules>
import {spawn} from 'node:child_process';

const [script, clients, ...rest] = process.argv.slice(2);
const children = [];
// Stopped (ctest's timeout), it stops its runs too.
for (const signal of ['SIGTERM', 'SIGINT']) {
  process.on(signal, () => {
    for (const child of children) child.kill(signal);
    process.exit(1);
  });
}
const runs = clients.split(',').map((kind) => new Promise((ok) => {
  const child = spawn(process.execPath, [script, ...rest], {env: {...process.env, VORN_MCP_CLIENT: kind}});
  children.push(child);
  const out = [];
  child.stdout.on('data', (c) => out.push(c));
  child.stderr.on('data', (c) => out.push(c));
  child.on('close', (code, signal) => {
    process.stdout.write(`# ---- ${kind}: ${signal ?? `exit ${code}`}\n${Buffer.concat(out)}`);
    ok({kind, code: code ?? 1});
  });
}));
const ended = await Promise.all(runs);
const failed = ended.filter((r) => r.code !== 0 && r.code !== 77);
const skipped = ended.filter((r) => r.code === 77);
if (skipped.length) console.log(`# skipped under ${skipped.map((r) => r.kind).join(', ')}: its client is not installed`);
if (failed.length) {
  console.log(`# failed under ${failed.map((r) => r.kind).join(', ')}`);
  process.exit(1);
}
process.exit(skipped.length === ended.length ? 77 : 0);

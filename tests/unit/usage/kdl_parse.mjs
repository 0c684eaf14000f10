// Reads standard input as a KDL 2 document and prints it as JSON: one object per node with its name,
// arguments, properties and children. Exits non-zero when the input is not valid KDL 2.
// Usage: node kdl_parse.mjs <node_modules directory holding @bgotink/kdl> [--split-nul]
// With --split-nul the input holds several documents separated by NUL bytes, and the output is one JSON array
// with {"ok":true,"nodes":[...]} or {"ok":false,"error":"..."} per document.
import { readFileSync } from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";

const modules = process.argv[2];
if (!modules) {
  console.error("usage: kdl_parse.mjs NODE_MODULES_DIR");
  process.exit(2);
}
const { parse } = await import(pathToFileURL(path.join(modules, "@bgotink", "kdl", "index.js")).href);

function toJSON(document) {
  return document.nodes.map((node) => ({
    name: node.getName(),
    args: node.getArguments(),
    props: Object.fromEntries(node.getProperties()),
    children: node.children === null ? null : toJSON(node.children),
  }));
}

const input = readFileSync(0, "utf8");
if (process.argv[3] === "--split-nul") {
  let failed = false;
  const results = input.split("\0").map((text) => {
    try {
      return { ok: true, nodes: toJSON(parse(text)) };
    } catch (err) {
      failed = true;
      return { ok: false, error: err.message };
    }
  });
  process.stdout.write(JSON.stringify(results));
  process.exit(failed ? 1 : 0);
}

let document;
try {
  document = parse(input);
} catch (err) {
  console.error(err.message);
  process.exit(1);
}
process.stdout.write(JSON.stringify(toJSON(document)));

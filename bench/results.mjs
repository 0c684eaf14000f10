// What the shared tool server's benches share: their arguments, and a section of bench/RESULTS.md written.
import {readFileSync, writeFileSync} from 'node:fs';

export function replaceSection(file, heading, section) {
  let text = '';
  try {
    text = readFileSync(file, 'utf8');
  } catch {}
  const start = text.indexOf(`\n## ${heading}\n`);
  if (start >= 0) {
    const next = text.indexOf('\n## ', start + 1);
    text = `${text.slice(0, start + 1)}${section}\n${next >= 0 ? text.slice(next) : ''}`;
  } else {
    text = `${text}${text.endsWith('\n') || text === '' ? '' : '\n'}\n${section}\n`;
  }
  writeFileSync(file, text);
}

// The agents' arguments of a bench of the shared server: --agents N (1,000), --workers N (a worker process for each
// 125 agents, at most 8) and --results FILE (none: the section is only printed).
export function agentArguments(argv = process.argv.slice(2)) {
  const option = (name, fallback) => {
    const i = argv.indexOf(name);
    return i < 0 ? fallback : argv[i + 1];
  };
  const total = Number(option('--agents', 1000));
  const workers = Number(option('--workers', Math.max(1, Math.min(8, Math.ceil(total / 125)))));
  return {total, workers, resultsFile: option('--results', undefined)};
}

// Writes a section of bench/RESULTS.md: the section of that heading replaced where it is, else added at the end.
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

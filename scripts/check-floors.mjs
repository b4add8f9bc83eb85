#!/usr/bin/env node
// Fails when a library's sources include a folder on a higher floor: the floors of the README's
// "Where the code lives", lowest first, with the device page and the test driver just above the
// platform layer and the two programs beside the app on top. Tests, benchmarks and tools may
// include anything and are left out.
// Usage: node scripts/check-floors.mjs   (from anywhere)
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const FLOORS = [
  'platform/foundation', 'platform/ui', 'platform/services', 'platform/web', 'platform/testing',
  'app', 'decks', 'numerology', 'service', 'spreads', 'readings', 'service/marketplace',
  'spreads/screens', 'numerology/screens', 'readings/screens', 'shop', 'decks/browser',
  'shop/screens', 'service/screens', 'shop/editor', 'app/shell', 'widget', 'standin',
];
const LEFT_OUT = ['tests/', 'bench/', 'tools/'];

// The deepest floor a path lies in, or undefined for a path outside every floor.
function floorOf(path) {
  return FLOORS.filter((f) => path.startsWith(`${f}/`)).sort((a, b) => b.length - a.length)[0];
}

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const files = execFileSync('git', ['ls-files', '*.cpp', '*.h'], { cwd: root, encoding: 'utf8' })
  .split('\n')
  .filter((f) => f && !LEFT_OUT.some((p) => f.startsWith(p)));

const climbs = [];
for (const file of files) {
  const from = floorOf(file);
  if (from === undefined) continue;
  const text = readFileSync(join(root, file), 'utf8');
  for (const [, included] of text.matchAll(/^\s*#\s*include\s+"([^"]+)"/gm)) {
    const to = floorOf(included);
    if (to !== undefined && FLOORS.indexOf(to) > FLOORS.indexOf(from)) {
      climbs.push(`${file} (${from}) includes ${included} (${to})`);
    }
  }
}
if (climbs.length > 0) {
  console.log('Includes that climb to a higher floor (a lower library must own an interface instead):');
  for (const c of climbs) console.log(`  ${c}`);
  process.exit(1);
}

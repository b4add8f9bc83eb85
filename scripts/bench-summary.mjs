#!/usr/bin/env node
// Prints, after `make bench`, every goal the benchmarks report beside its measured figure, from
// the JSON files the benchmark programs wrote in one run. A benchmark reports a figure as the
// counter `<name>` and its goal as `goal_<name>`; lower is better for every figure.
// Usage: node scripts/bench-summary.mjs <folder of JSON results>
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';

const folder = process.argv[2];
if (!folder) {
  console.error('usage: bench-summary.mjs <folder of JSON results>');
  process.exit(2);
}

const rows = [];
const failed = [];
for (const file of readdirSync(folder).filter((name) => name.endsWith('.json')).sort()) {
  let results;
  try {
    results = JSON.parse(readFileSync(path.join(folder, file), 'utf8'));
  } catch {
    failed.push(`${file}: no results (the program did not finish)`);
    continue;
  }
  for (const run of results.benchmarks ?? []) {
    if (run.error_occurred) {
      failed.push(`${run.name}: ${run.error_message}`);
      continue;
    }
    for (const [key, goal] of Object.entries(run)) {
      const figure = key.startsWith('goal_') ? key.slice('goal_'.length) : null;
      if (figure && typeof run[figure] === 'number') {
        rows.push({ benchmark: run.name, figure, measured: run[figure], goal });
      }
    }
  }
}

const number = (value) => (Math.abs(value) >= 100 ? value.toFixed(0) : value.toFixed(2));
const width = (column, title) => Math.max(title.length, ...rows.map((row) => String(row[column]).length));
const benchmarkWidth = width('benchmark', 'benchmark');
const figureWidth = width('figure', 'figure');
console.log('\nGoals, each beside its figure from this run (lower is better):');
console.log(`${'benchmark'.padEnd(benchmarkWidth)}  ${'figure'.padEnd(figureWidth)}  ${'measured'.padStart(9)}  ${'goal'.padStart(9)}`);
let met = 0;
for (const row of rows) {
  const meets = row.measured <= row.goal;
  met += meets ? 1 : 0;
  console.log(
    `${row.benchmark.padEnd(benchmarkWidth)}  ${row.figure.padEnd(figureWidth)}  ${number(row.measured).padStart(9)}  ` +
      `${number(row.goal).padStart(9)}  ${meets ? 'met' : 'MISSED'}`,
  );
}
console.log(`${met} of ${rows.length} goals met.`);
for (const line of failed) {
  console.log(`FAILED ${line}`);
}

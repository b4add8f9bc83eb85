// `make run` stopped as an IDE's stop button or `kill -INT` stops it: SIGINT to make alone. Make
// passes it on to no one and waits for its recipe; the app, the stand-in web service and the widget
// it started must stop all the same, and make with them, reporting no failure. The device page's
// address is the last line the start prints, on either stream.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..', '..');
const binDir = path.resolve(here, '..', process.env.MORVANE_BIN || path.join('..', '..', 'build', 'bin'));

// Whether any process of the group led by `pid` is left.
function groupAlive(pid) {
  try {
    process.kill(-pid, 0);
    return true;
  } catch {
    return false;
  }
}

test('make run stops the app, the stand-in and the widget when make alone gets SIGINT', async () => {
  const data = await mkdtemp(path.join(tmpdir(), 'morvane-make-run-'));
  const env = { ...process.env };
  delete env.WIDGET;
  delete env.MAKEFLAGS;
  // The programs are built already: the run's build step is taken as done.
  // Both streams in one pipe, in the order they are printed, as a terminal shows them.
  const make = spawn('sh', ['-c', 'exec make "$@" 2>&1', 'make', '--no-print-directory', '-o', 'run-build', 'run',
    `BUILD=${path.dirname(binDir)}`, `DATA=${data}`, 'ARGS=--port 0'],
  { cwd: root, env, detached: true, stdio: ['ignore', 'pipe', 'ignore'] });
  const exited = new Promise((resolve) => make.on('exit', (code, signal) => resolve({ code, signal })));
  try {
    let output = '';
    await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`make run printed no device page: ${output}`)), 60000);
      make.stdout.on('data', (chunk) => {
        output += chunk;
        if (/Device page: http/.test(output) && /Today widget/.test(output)) {
          clearTimeout(timer);
          resolve();
        }
      });
      make.on('exit', () => reject(new Error(`make run ended early: ${output}`)));
    });

    process.kill(make.pid, 'SIGINT');
    // The limit's timer must not keep the test file running once make has stopped.
    const stopped = await Promise.race([exited, new Promise((resolve) => setTimeout(() => resolve(null), 30000).unref())]);
    assert.ok(stopped, 'make stops');
    const lines = output.split('\n').filter((line) => line.trim());
    const page = lines.findIndex((line) => line.startsWith('Device page: http'));
    assert.deepEqual(lines.slice(page + 1), [], 'nothing is printed after the device page, nor a failure as make stops');
    for (let wait = 0; wait < 100 && groupAlive(make.pid); wait += 1) await new Promise((r) => setTimeout(r, 100));
    assert.ok(!groupAlive(make.pid), 'nothing make started is left running');
  } finally {
    if (groupAlive(make.pid)) process.kill(-make.pid, 'SIGKILL');
    await rm(data, { recursive: true, force: true });
  }
});

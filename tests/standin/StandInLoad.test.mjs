// The stand-in service as its own process under hostile load: slow connections must leave room for
// the app, and bodies over the limit must be refused before they are read, leaving memory as it was.
// Run by CTest (MORVANE_BIN names the build's bin folder); every step is bounded in time.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import net from 'node:net';
import http from 'node:http';
import path from 'node:path';

const binDir = process.env.MORVANE_BIN;
let service;
let port;
let folder;

before(async () => {
  assert.ok(binDir, 'MORVANE_BIN names the folder of morvane-service');
  folder = await mkdtemp(path.join(tmpdir(), 'standin-load-'));
  service = spawn(path.join(binDir, 'morvane-service'),
    ['--port', '0', '--database', path.join(folder, 'service.sqlite')], { stdio: ['ignore', 'pipe', 'inherit'] });
  port = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the service printed no address')), 15000);
    let output = '';
    service.stdout.on('data', (chunk) => {
      output += chunk;
      const match = /Service: http:\/\/127\.0\.0\.1:(\d+)\//.exec(output);
      if (match) {
        clearTimeout(timer);
        resolve(Number(match[1]));
      }
    });
    service.on('exit', (code) => reject(new Error(`the service exited (${code})`)));
  });
});

after(async () => {
  if (service && service.exitCode === null) {
    const exited = new Promise((resolve) => service.on('exit', resolve));
    service.kill('SIGTERM');
    await exited;
  }
  if (folder) await rm(folder, { recursive: true, force: true });
});

// One form request of the app's protocol on a fresh connection; resolves with status and body.
function post(fields) {
  const body = new URLSearchParams({ format: 'raw', option: 'com_mobileapp', ...fields }).toString();
  return new Promise((resolve, reject) => {
    const request = http.request({
      host: '127.0.0.1', port, path: '/index.php', method: 'POST', agent: false, timeout: 5000,
      headers: { 'Content-Type': 'application/x-www-form-urlencoded', 'Content-Length': Buffer.byteLength(body) },
    }, (response) => {
      let text = '';
      response.on('data', (chunk) => { text += chunk; });
      response.on('end', () => resolve({ status: response.statusCode, body: text }));
    });
    request.on('timeout', () => request.destroy(new Error('no answer in 5 s')));
    request.on('error', reject);
    request.end(body);
  });
}

function connect() {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1', () => resolve(socket));
    socket.on('error', reject);
  });
}

async function residentKilobytes() {
  const status = await readFile(`/proc/${service.pid}/status`, 'utf8');
  return Number(/VmRSS:\s+(\d+) kB/.exec(status)[1]);
}

test('a normal request is answered within a second while 50 slow connections are open', { timeout: 30000 }, async () => {
  const slow = [];
  for (let i = 0; i < 50; i += 1) {
    const socket = await connect();
    socket.on('error', () => {});
    socket.write('POST /index.php HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ');
    slow.push(socket);
  }
  // A header trickled a byte at a time, as a slow client holds a connection.
  const trickle = setInterval(() => slow.forEach((socket) => socket.writable && socket.write('x')), 500);
  try {
    for (let i = 0; i < 3; i += 1) {
      const started = process.hrtime.bigint();
      const answer = await post({ view: 'tarotreaders', task: 'listall' });
      const milliseconds = Number(process.hrtime.bigint() - started) / 1e6;
      assert.equal(answer.status, 200);
      assert.ok(JSON.parse(answer.body).r1, 'the readers are listed');
      assert.ok(milliseconds < 1000, `answered in ${milliseconds} ms`);
    }
  } finally {
    clearInterval(trickle);
    slow.forEach((socket) => socket.destroy());
  }
});

// Declares a 200 MB body, sends its first megabyte and resolves with what the service answers.
async function hugeRequest() {
  const socket = await connect();
  return new Promise((resolve) => {
    let answer = '';
    const timer = setTimeout(() => { socket.destroy(); resolve(answer); }, 5000);
    socket.on('data', (chunk) => { answer += chunk; });
    socket.on('error', () => {});
    socket.on('close', () => { clearTimeout(timer); resolve(answer); });
    socket.write('POST /index.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n'
      + 'Content-Length: 209715200\r\n\r\n');
    socket.write(Buffer.alloc(1024 * 1024, 'a'));
  });
}

test('bodies over the limit are refused with 413 and leave memory as it was', { timeout: 60000 }, async () => {
  // A first round lets the workers that serve ten connections at once set up their stacks and heaps.
  await Promise.all(Array.from({ length: 10 }, hugeRequest));
  const before = await residentKilobytes();
  for (let round = 0; round < 10; round += 1) {
    const answers = await Promise.all(Array.from({ length: 10 }, hugeRequest));
    answers.forEach((answer) => assert.match(answer, /^HTTP\/1\.1 413 /));
  }
  const afterwards = await residentKilobytes();
  assert.ok(afterwards <= before * 1.1, `resident memory went from ${before} kB to ${afterwards} kB`);
  assert.equal((await post({ view: 'decks', task: 'all' })).status, 200, 'the service still answers');
});

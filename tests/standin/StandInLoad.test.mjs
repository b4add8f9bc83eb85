// The stand-in service as its own process under hostile and heavy load: slow connections, large
// syncs and registrations must leave room for the app; bodies over the limit must be refused before
// they are read, leaving memory as it was; many large forms at once stay within the service's
// memory bound; deep nesting is refused; an order is charged once however often it is sent.
// Run by CTest (MORVANE_BIN names the build's bin folder); every step is bounded in time. The
// verdicts are what the service does (answers, refuses, stays bounded), never how fast: the waits
// are printed as diagnostics, and measured under load by the benchmarks.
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
  // Under AddressSanitizer, freed memory is held back for a while (256 MB by default), which the
  // memory bounds would count as the service's: a small hold-back keeps the figures the service's own.
  const env = { ...process.env, ASAN_OPTIONS: [process.env.ASAN_OPTIONS, 'quarantine_size_mb=16'].filter(Boolean).join(':') };
  service = spawn(path.join(binDir, 'morvane-service'),
    ['--port', '0', '--database', path.join(folder, 'service.sqlite')], { stdio: ['ignore', 'pipe', 'inherit'], env });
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

const client = { email: 'client@morvane.test', password: 'moonlight-demo' };
// What the service may keep resident while 64 clients send it 2 MB forms at once.
const memoryBoundKilobytes = 300 * 1024;

// One request of the app's protocol on a fresh connection; resolves with status and body.
function send(body, contentType, timeout) {
  return new Promise((resolve, reject) => {
    const request = http.request({
      host: '127.0.0.1', port, path: '/index.php', method: 'POST', agent: false, timeout,
      headers: { 'Content-Type': contentType, 'Content-Length': Buffer.byteLength(body) },
    }, (response) => {
      let text = '';
      response.on('data', (chunk) => { text += chunk; });
      response.on('end', () => resolve({ status: response.statusCode, body: text }));
    });
    request.on('timeout', () => request.destroy(new Error(`no answer in ${timeout} ms`)));
    request.on('error', reject);
    request.end(body);
  });
}

// A form request, and a multipart one as the app sends its syncs.
function post(fields, timeout = 5000) {
  const body = new URLSearchParams({ format: 'raw', option: 'com_mobileapp', ...fields }).toString();
  return send(body, 'application/x-www-form-urlencoded', timeout);
}

function postParts(fields, timeout = 5000) {
  const boundary = 'morvane-load-boundary';
  const body = Object.entries({ format: 'raw', option: 'com_mobileapp', ...fields })
    .map(([name, value]) => `--${boundary}\r\nContent-Disposition: form-data; name="${name}"\r\n\r\n${value}\r\n`)
    .join('') + `--${boundary}--\r\n`;
  return send(body, `multipart/form-data; boundary=${boundary}`, timeout);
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

// Sends anonymous requests one after another while `work` runs, each of which must be answered;
// resolves with the slowest answer's time in milliseconds and what `work` resolved with.
async function slowestAnswerDuring(work) {
  let done = false;
  const running = work().finally(() => { done = true; });
  let slowest = 0;
  do {
    const started = process.hrtime.bigint();
    const answer = await post({ view: 'tarotreaders', task: 'listall' });
    assert.equal(answer.status, 200);
    slowest = Math.max(slowest, Number(process.hrtime.bigint() - started) / 1e6);
  } while (!done);
  return { slowest, result: await running };
}

// Holds `count` connections that trickle a request's header a byte every `every` ms while `work`
// runs; resolves with what `work` resolved with.
async function whileTrickling(count, every, work) {
  const slow = [];
  for (let i = 0; i < count; i += 1) {
    const socket = await connect();
    socket.on('error', () => {});
    socket.write('POST /index.php HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ');
    slow.push(socket);
  }
  const trickle = setInterval(() => slow.forEach((socket) => socket.writable && socket.write('x')), every);
  try {
    return await work();
  } finally {
    clearInterval(trickle);
    slow.forEach((socket) => socket.destroy());
  }
}

// A trickled request gives its thread up to the requests that wait, whether it pauses (a byte every
// half second) or never does (a byte every 10 ms): the normal request is answered well before the
// trickled ones would reach their 20 s deadline and let their threads go.
test('a normal request is answered while 200 connections trickle their requests', { timeout: 60000 }, async (t) => {
  for (const every of [500, 10]) {
    await whileTrickling(200, every, async () => {
      for (let i = 0; i < 3; i += 1) {
        const started = process.hrtime.bigint();
        const answer = await post({ view: 'tarotreaders', task: 'listall' }, 10000);
        assert.equal(answer.status, 200);
        assert.ok(Object.keys(JSON.parse(answer.body)).length > 0, 'the readers are listed');
        t.diagnostic(`a byte every ${every} ms: answered in ${(Number(process.hrtime.bigint() - started) / 1e6).toFixed(0)} ms`);
      }
    });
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

test('64 parallel 2 MB forms keep the service within its memory bound', { timeout: 60000 }, async () => {
  const head = 'format=raw&option=com_mobileapp&view=tarotreaders&task=listall';
  // Half of them 200,000 tiny fields, half one field as large as a form may carry.
  const bodies = [
    `${head}&${Array.from({ length: 200000 }, (_, i) => `f${i % 100}=${i % 10}`).join('&')}`,
    `${head}&padding=${'a'.repeat(2 * 1024 * 1024 - head.length - 9)}`,
  ];
  // A refusal may come while the form is still being sent: a write that fails after it is still
  // that refusal, not a failure.
  const form = (body) => new Promise((resolve, reject) => {
    let status;
    const request = http.request({
      host: '127.0.0.1', port, path: '/index.php', method: 'POST', agent: false, timeout: 30000,
      headers: { 'Content-Type': 'application/x-www-form-urlencoded', 'Content-Length': Buffer.byteLength(body) },
    }, (response) => {
      status = response.statusCode;
      response.resume();
      response.on('end', () => resolve(status));
    });
    request.on('timeout', () => request.destroy(new Error('no answer in 30 s')));
    request.on('error', (error) => (status ? resolve(status) : reject(error)));
    request.end(body);
  });
  let peak = await residentKilobytes();
  const sampling = setInterval(async () => { peak = Math.max(peak, await residentKilobytes()); }, 10);
  try {
    const statuses = await Promise.all(Array.from({ length: 64 }, (_, i) => form(bodies[i % 2])));
    statuses.forEach((status, i) => assert.equal(status, i % 2 ? 200 : 413, `form ${i}`));
  } finally {
    clearInterval(sampling);
  }
  peak = Math.max(peak, await residentKilobytes());
  assert.ok(peak <= memoryBoundKilobytes, `the service held ${peak} kB`);
  assert.equal((await post({ view: 'decks', task: 'all' })).status, 200, 'the service still answers');
});

test('64 parallel 2 MB syncs of empty spreads keep the service within its memory bound', { timeout: 90000 }, async (t) => {
  // Far more spreads than a sync takes, each an empty object.
  const spreads = `[${Array.from({ length: 700000 }, () => '{}').join(',')}]`;
  // Signed in before, as the app is.
  assert.equal(JSON.parse((await post({ ...client, view: 'private', task: 'credits' })).body).status, 'ok');
  let peak = await residentKilobytes();
  const sampling = setInterval(async () => { peak = Math.max(peak, await residentKilobytes()); }, 10);
  try {
    const answers = await Promise.all(Array.from({ length: 64 }, () => postParts({ ...client, view: 'private', task: 'sync', spreads }, 60000)));
    answers.forEach((answer, i) => assert.equal(JSON.parse(answer.body).status, 'Sync Error', `sync ${i}`));
  } finally {
    clearInterval(sampling);
  }
  peak = Math.max(peak, await residentKilobytes());
  t.diagnostic(`the service held at most ${peak} kB`);
  assert.ok(peak <= memoryBoundKilobytes, `the service held ${peak} kB`);
});

test('a deeply nested spread is refused and the service stays up', { timeout: 30000 }, async () => {
  const nested = `[{"created":"1","cards":${'['.repeat(70000)}${']'.repeat(70000)}}]`;
  for (const fields of [{ view: 'private', task: 'sync', spreads: nested }, { view: 'reading', task: 'addspread', reading: '1', spread: nested }]) {
    const answer = await post({ ...client, ...fields });
    assert.notEqual(JSON.parse(answer.body).status, 'ok', `${fields.view}/${fields.task}`);
  }
  assert.equal(JSON.parse((await post({ ...client, view: 'private', task: 'credits' })).body).status, 'ok');
});

test('other clients are answered during a sync of 5,000 spreads', { timeout: 60000 }, async (t) => {
  const spreads = JSON.stringify(Array.from({ length: 5000 }, (_, i) => ({ created: `${1700000000 + i}`, type: 305, cards: '1,2,3' })));
  const { slowest, result } = await slowestAnswerDuring(() => post({ ...client, view: 'private', task: 'sync', spreads }, 30000));
  assert.equal(JSON.parse(result.body).status, 'ok');
  t.diagnostic(`another client waited at most ${slowest.toFixed(0)} ms`);
});

test('anonymous requests are answered during registrations in a loop', { timeout: 60000 }, async (t) => {
  let next = 0;
  const register = async () => {
    const until = Date.now() + 3000;
    while (Date.now() < until) {
      next += 1;
      const email = `loop${next}@load.test`;
      await post({ view: 'accounts', task: 'register', name: 'Loop', email, password: 'tarot-loop', password2: 'tarot-loop' }, 30000);
    }
  };
  const { slowest } = await slowestAnswerDuring(() => Promise.all(Array.from({ length: 4 }, register)));
  t.diagnostic(`an anonymous request waited at most ${slowest.toFixed(0)} ms`);
});

test('a second order is charged, the first sent again is not, after an enquiry too', { timeout: 30000 }, async () => {
  const ask = async (fields) => JSON.parse((await post({ ...client, ...fields })).body);
  const { packages } = await ask({ view: 'public', task: 'packages' });
  const offered = packages.find((entry) => String(entry.formats || '').length > 0) || packages[0];
  const order = { view: 'packages', task: 'reading', package: String(offered.id), question: 'Shall I stay?', medium: String(offered.formats).split(',')[0] };
  const balance = async () => (await ask({ view: 'private', task: 'credits' })).credits;
  const start = await balance();
  assert.equal((await ask({ view: 'packages', task: 'enquire', package: String(offered.id) })).status, 'ok');
  const first = await ask(order);
  assert.equal(first.status, 'ok');
  const resent = await ask(order);
  assert.equal(resent.reading.id, first.reading.id, 'the resend finds the first order');
  const price = start - await balance();
  assert.ok(price > 0, 'the order was charged');
  assert.equal((await ask({ view: 'packages', task: 'enquire', package: String(offered.id) })).status, 'ok');
  const again = await ask(order);
  assert.equal(again.reading.id, first.reading.id, 'ordered again after a lost answer, it is the first order');
  assert.equal(await balance(), start - price, 'and is not charged twice');
  const second = await ask({ ...order, question: 'Shall I go?' });
  assert.notEqual(second.reading.id, first.reading.id, 'the second order is a reading of its own');
  assert.equal(await balance(), start - 2 * price, 'and is charged');
});

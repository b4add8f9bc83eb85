// The explorer's checks fire: each is shown a fault made behind the walk's back (credits changed
// in the stand-in's database, a saved spread removed, a personal file left after the erase) or a
// screen made faulty (a back button covered, a label cut at its start or with a line dropped, a
// screen with nothing but its bar, a profile showing an order the service does not hold), and the
// walk's steps that do nothing wrong pass.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, mkdtemp, readdir, rm, unlink, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

const { checks, cutLabels, blankParts, wayBack } = await import('../../explore/checks.mjs');
const { Walk, Finding, meaning } = await import('../../explore/walk.mjs');
const { World, clientAccount, passcode } = await import('../../explore/world.mjs');
const { visibleNodes } = await import('../../explore/actions.mjs');

let scratch;
before(async () => {
  scratch = await mkdtemp(path.join(tmpdir(), 'morvane-explorer-checks-'));
});
after(async () => {
  if (scratch) await rm(scratch, { recursive: true, force: true });
});

async function openWorld(container, device = 'iphone5') {
  const world = new World({ seed: 7, device, container, reader: false, reports: path.join(scratch, `reports-${container}`) });
  await world.open();
  return world;
}

// Plays one step, with `behindTheBack` done once the step's action has been carried out; answers
// the kind of the finding it met (or null) and the screens after it.
async function kindAfter(walk, action, screens, behindTheBack = async () => {}) {
  const apply = walk.apply;
  walk.apply = async (...args) => {
    const applied = await apply.apply(walk, args);
    await behindTheBack();
    return applied;
  };
  try {
    const after = await walk.step(action, screens);
    return { kind: null, screens: after };
  } catch (error) {
    if (!(error instanceof Finding)) throw error;
    return { kind: error.kind, screens: await walk.screens() };
  } finally {
    walk.apply = apply;
  }
}

const setCredits = (world, credits) => promisify(execFile)('sqlite3', [world.database,
  `UPDATE accounts SET credits = ${credits} WHERE email = '${clientAccount.email}'`]);

const tap = (type, name, label = '') => ({ do: 'tap', on: 'client', target: { type, name, label, nth: 0 } });

// A tap on the screen's way back.
function backTap(screen) {
  const { id } = wayBack(screen);
  const { node } = visibleNodes(screen).find((seen) => seen.node.id === id);
  return tap(node.type, node.name || '', String(node.title ?? node.text ?? '').slice(0, 60));
}

test('money and saved spreads that change behind the walk are findings; a quiet step is none', async () => {
  const world = await openWorld('signedIn');
  try {
    const walk = new Walk(world);
    let screens = await walk.screens();
    let credits = await world.clientCredits();
    const takeCredits = async () => {
      credits -= 100;
      await setCredits(world, credits);
    };
    const removeSpread = async () => {
      const folder = path.join(world.client.data, 'Documents', 'TarotSpreads');
      const [first] = (await readdir(folder)).filter((name) => name.endsWith('.spread'));
      await unlink(path.join(folder, first));
    };
    // Each case: steps, each with what is done behind its back, and the finding the last meets.
    const cases = [
      { about: 'a quiet step', steps: [[tap('button', 'settingsButton')]], expect: null },
      { about: 'credits taken as the user goes back from a confirmed order', confirmed: true, steps: [[backTap, takeCredits]], expect: 'credits' },
      { about: 'credits taken with no order', steps: [[{ do: 'homeAndReopen' }, takeCredits]], expect: 'credits' },
      { about: 'credits taken while the stand-in is stopped', steps: [[{ do: 'service', up: false }, takeCredits], [{ do: 'service', up: true }]],
        expect: 'credits' },
      { about: 'a saved spread removed', steps: [[{ do: 'homeAndReopen' }, removeSpread]], expect: 'lost' },
    ];
    for (const { about, steps, confirmed, expect } of cases) {
      if (confirmed) Object.assign(walk, { orderStartedAt: walk.steps.length - 1, confirmedSteps: 0 });
      let kind = null;
      for (const [action, behindTheBack] of steps) {
        ({ kind, screens } = await kindAfter(walk, typeof action === 'function' ? action(screens.client) : action, screens, behindTheBack));
        if (kind) break;
      }
      assert.equal(kind, expect, about);
    }
  } finally {
    await world.close();
  }
});

test("a reader's profile that says Reading Assigned with no reading on the service is a finding", async () => {
  const world = await openWorld('fresh');
  try {
    const orderState = checks.find((check) => check.name === 'orderState');
    const profile = (title) => ({
      root: { type: 'window', frame: [0, 0, 320, 568], screens: ['SpreadReaderProfileViewController'], children: [
        { type: 'navigationBar', frame: [0, 20, 320, 44], title },
        { type: 'label', frame: [20, 100, 200, 20], text: 'Reading Assigned', textLines: ['Reading Assigned'] },
      ] },
    });
    const problems = await orderState.run({ world, screens: { client: profile('Casimir Vale') } });
    assert.equal(problems.length, 1);
    assert.match(problems[0], /Casimir Vale/);
    // No reader's name in the bar: no subject, nothing to hold against the service.
    assert.deepEqual(await orderState.run({ world, screens: { client: profile('Readers') } }), []);
  } finally {
    await world.close();
  }
});

test('the erase leaves nothing personal, and a personal file left where it reaches is a finding', async () => {
  const world = await openWorld('passcode');
  try {
    const walk = new Walk(world);
    let screens = await walk.screens();
    const field = { type: 'textField', name: 'passcodeField', label: '', nth: 0 };
    let kind = null;
    // Wrong passcodes until the lock erases the data and says so.
    const wrong = passcode === '1111' ? '2222' : '1111';
    for (let attempt = 0; attempt < 10; attempt += 1) {
      ({ kind, screens } = await kindAfter(walk, { do: 'text', on: 'client', target: field, text: wrong, submit: true }, screens));
      assert.equal(kind, null, `attempt ${attempt + 1}`);
      if (JSON.stringify(screens.client).includes('incorrect passcode too many times')) break;
      ({ kind, screens } = await kindAfter(walk, { do: 'alert', on: 'client', index: 0, label: 'OK' }, screens));
      assert.equal(kind, null, `the answer to attempt ${attempt + 1}`);
    }
    assert.match(JSON.stringify(screens.client), /All account data in this app has been deleted/);
    await mkdir(path.join(world.client.data, 'Outbox'), { recursive: true });
    await writeFile(path.join(world.client.data, 'Outbox', 'left.eml'), 'personal');
    ({ kind } = await kindAfter(walk, { do: 'rotate', value: 'landscape' }, screens));
    assert.equal(kind, 'erase');
  } finally {
    await world.close();
  }
});

// A screen of an iPhone 5 with a bar, its back button, a title and the given content.
const phoneScreen = (content) => ({
  device: 'iphone5', orientation: 'portrait',
  root: { type: 'window', id: 1, frame: [0, 0, 320, 568], screens: ['UserSettingsViewController'], children: [
    { type: 'view', id: 2, frame: [0, 64, 320, 504], children: content },
    { type: 'navigationBar', id: 3, frame: [0, 20, 320, 44], title: 'Settings', children: [
      { type: 'button', id: 4, name: 'backButton', title: '‹ Back', frame: [5, 27, 60, 30] },
    ] },
  ] },
});

test('a covered back button, a cut label and a screen of nothing but its bar are findings', () => {
  const label = (text, textLines) => ({ type: 'label', id: 10, frame: [20, 100, 280, 40], text, textLines });
  const text = 'Where is my creative work taking me this year?';
  const screens = [
    { about: 'whole label', screen: phoneScreen([label(text, ['Where is my creative work', 'taking me this year?'])]), cut: 0, blank: 0, back: true },
    { about: 'cut at its end', screen: phoneScreen([label(text, ['Where is my creative work…'])]), cut: 1, blank: 0, back: true },
    { about: 'cut at its start', screen: phoneScreen([label(text, ['…taking me this year?'])]), cut: 1, blank: 0, back: true },
    { about: 'a line dropped', screen: phoneScreen([label(text, ['Where is my creative work'])]), cut: 1, blank: 0, back: true },
    { about: 'nothing but its bar', screen: phoneScreen([{ type: 'view', id: 11, frame: [0, 64, 320, 504] }]), cut: 0, blank: 1, back: true },
    { about: 'a video playing', screen: phoneScreen([{ type: 'video', id: 11, frame: [0, 64, 320, 504], src: 'http://127.0.0.1:1/video/a.webm' }]),
      cut: 0, blank: 0, back: true },
    { about: 'back button covered', screen: { ...phoneScreen([label(text, [text])]), root: { ...phoneScreen([]).root,
      children: [...phoneScreen([label(text, [text])]).root.children, { type: 'view', id: 12, frame: [0, 0, 320, 568], background: '#000000' }] } },
    cut: 0, blank: 0, back: false },
  ];
  for (const { about, screen, cut, blank, back } of screens) {
    assert.equal(cutLabels(screen).length, cut, about);
    assert.equal(blankParts(screen).length, blank, about);
    assert.equal(Boolean(wayBack(screen)), back, about);
  }
});

test('only an answer that goes ahead deletes or confirms; Cancel, No and Back turn down', () => {
  const alert = (title, buttons) => phoneScreen([{ type: 'alert', id: 20, frame: [40, 200, 240, 140], title, message: '', buttons }]);
  const deleteSpread = alert('Delete Spread', ['No', 'Yes']);
  const world = { client: { data: path.join(tmpdir(), 'no-such-container') } };
  const cases = [
    { about: 'No to Delete Spread', screen: deleteSpread, action: { do: 'alert', index: 0, label: 'No' }, deletes: null, declined: 'No', confirms: false },
    { about: 'Yes to Delete Spread', screen: deleteSpread, action: { do: 'alert', index: 1, label: 'Yes' }, deletes: 'one', declined: null, confirms: true },
    { about: 'Cancel on an order', screen: alert('Request Reading', ['Cancel', 'OK']), action: { do: 'alert', index: 0, label: 'Cancel' },
      deletes: null, declined: 'Cancel', confirms: false },
    { about: 'OK on an order', screen: alert('Request Reading', ['Cancel', 'OK']), action: { do: 'alert', index: 1, label: 'OK' },
      deletes: null, declined: null, confirms: true },
    { about: 'Back', screen: phoneScreen([]), action: tap('button', 'backButton', '‹ Back'), deletes: null, declined: '‹ Back', confirms: false },
    { about: 'iCloud signed out', screen: phoneScreen([]), action: { do: 'icloud', signedIn: false }, deletes: null, declined: null, confirms: false },
  ];
  for (const { about, screen, action, deletes, declined, confirms } of cases) {
    const meant = meaning(action, screen, world);
    assert.deepEqual({ deletes: meant.deletes, declined: meant.declined, confirms: meant.confirms }, { deletes, declined, confirms }, about);
  }
});

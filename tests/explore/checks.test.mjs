// The checks on what a step left, each shown firing on the fault it is there for and quiet on the
// same step without it: screens are small trees as the device page sends them, containers plain
// files, measures plain numbers. No app runs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, renameSync, rmSync, unlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { checks, overlayLimitMs } from './checks.mjs';
import { userMade } from './world.mjs';

const check = (name) => checks.find((entry) => entry.name === name);

const backButton = { type: 'button', name: 'backButton', title: '‹ Back', frame: [0, 20, 60, 44] };
// A phone's screen of `children` under a bar (with a back button, `back`), as the device page sends it.
const screen = (children, { back = true, screens = ['SomeViewController'] } = {}) => ({
  device: 'iphone5', orientation: 'portrait',
  root: { type: 'window', frame: [0, 0, 320, 568], screens,
    children: [{ type: 'navigationBar', frame: [0, 20, 320, 44], title: 'Tips', children: back ? [backButton] : [] }, ...children] },
});
const overlay = { type: 'progressOverlay', frame: [0, 0, 320, 568], background: 'rgba(0,0,0,0.4)' };
const spinner = { type: 'activityIndicator', frame: [150, 300, 20, 20], animating: true };
const alert = (message, buttons) => ({ type: 'alert', frame: [0, 0, 320, 568], message, buttons,
  children: [{ type: 'label', text: message, frame: [40, 240, 240, 48] },
    ...buttons.map((title, index) => ({ type: 'button', name: 'alertButton', title, frame: [25 + index * 135, 306, 135, 44] }))] });
const page = (fields) => ({ type: 'webView', name: 'htmlBox', frame: [0, 64, 320, 504], ...fields });

// Whether each case's problems match: a count of them, or patterns in turn.
function expectProblems(found, problems, about) {
  const patterns = typeof problems === 'number' ? null : problems;
  assert.equal(found.length, patterns ? patterns.length : problems, `${about}: ${found.join('; ')}`);
  patterns?.forEach((pattern, index) => assert.match(found[index], pattern, about));
}

test('a page that is empty or could not be read shows nothing; a page with words or a picture, or of the web, does', async () => {
  const cases = [
    { about: 'the guide page with its text', view: page({ html: '<h1>Tips</h1><p>Shuffle slowly.</p>' }), problems: 0 },
    { about: 'a page of pictures alone', view: page({ html: '<body><img src="card.png"></body>' }), problems: 0 },
    { about: 'a page of the web', view: page({ url: 'https://help.morvane.test/faq' }), problems: 0 },
    { about: 'an emptied page', view: page({ html: '' }), problems: [/shows nothing but its bar/] },
    { about: 'a page of markup and white space', view: page({ html: '<html><head><title>FAQ</title><style>p{}</style></head><body> <p>&nbsp;</p></body></html>' }), problems: 1 },
    { about: 'a page file that could not be read', view: page({ url: 'file:///bundle/faq.html' }), problems: 1 },
    { about: 'about:blank', view: page({ url: 'about:blank' }), problems: 1 },
  ];
  for (const { about, view, problems } of cases) {
    expectProblems(await check('blank').run({ screens: { client: screen([view]) } }), problems, about);
  }
});

test('a screen has a way back, also under a wait, and the intuitive deck choice leads on by its decks', async () => {
  const decks = [0, 1].map((k) => ({ type: 'button', name: `deckCard${k}`, frame: [20 + k * 150, 100, 130, 200], backgroundImage: 'verso.png' }));
  const cases = [
    { about: 'a back button', children: [], problems: 0 },
    { about: 'a back button under a progress overlay', children: [overlay], problems: 0 },
    { about: 'no way back under a progress overlay', back: false, children: [overlay], problems: [/no back, Done, Cancel or close control on the client's SomeViewController/] },
    { about: 'no way back under a spinning indicator', back: false, children: [spinner], problems: 1 },
    { about: 'a back button under a prompt laid over the screen', children: [{ type: 'view', frame: [0, 0, 320, 568], background: 'rgba(0,0,0,0.5)' }], problems: 1 },
    { about: "the intuitive deck choice's face-down decks", back: false, children: decks, problems: 0 },
  ];
  for (const { about, back, children, problems } of cases) {
    expectProblems(await check('noWayHome').run({ screens: { client: screen(children, { back }) } }), problems, about);
  }
});

test('a wait on any app may last 30 s while the service answers, or stopped, refuses', async () => {
  const start = 1_000_000;
  const cases = [
    { about: "the reader's spinner past the limit", reader: [spinner], problems: [/the reader's SomeViewController has waited past 30 s/] },
    { about: "the client's overlay past the limit with the service stopped", client: [overlay], service: { serviceUp: false }, problems: 1 },
    { about: 'a spinner past the limit while the service is paused', reader: [spinner], service: { servicePaused: true }, problems: 0 },
    { about: 'a spinner within the limit', reader: [spinner], at: overlayLimitMs - 1000, problems: 0 },
    { about: 'a spinner that stopped', reader: [{ ...spinner, animating: false }], problems: 0 },
  ];
  for (const { about, client = [], reader = [], service = {}, at = overlayLimitMs + 1000, problems } of cases) {
    const walk = { busySince: {} };
    const world = { serviceUp: true, servicePaused: false, ...service };
    const screens = { client: screen(client), reader: screen(reader) };
    await check('overlay').run({ walk, world, screens, now: start });
    expectProblems(await check('overlay').run({ walk, world, screens, now: start + at }), problems, about);
  }
});

test('credits move by the price of what was ordered, or back by the price of a declined reading', async () => {
  const ordering = { orderStartedAt: 3, confirmedSteps: 1 };
  const idle = { orderStartedAt: -1, confirmedSteps: Infinity };
  const cases = [
    { about: 'a 450-credit order takes 450', walk: ordering, after: { credits: 3950, ordered: 450 }, problems: 0 },
    { about: 'a 450-credit order takes 1,050', walk: ordering, after: { credits: 3350, ordered: 450 }, problems: [/went from 4400 to 3350 for an order whose price is 450/] },
    { about: 'an order confirmed long ago', walk: { orderStartedAt: 3, confirmedSteps: 5 }, after: { credits: 3950, ordered: 450 }, problems: [/with no order confirmed/] },
    { about: 'an order nobody started', walk: idle, after: { credits: 3950, ordered: 450 }, problems: [/with no order started/] },
    { about: 'Cancel answered as credits went', walk: ordering, declined: 'Cancel', after: { credits: 3950, ordered: 450 }, problems: [/as the user answered "Cancel"/] },
    { about: "the declined reading's price given back", walk: idle, after: { credits: 5000, refunded: 600 }, problems: 0 },
    { about: 'credits given with nothing declined', walk: idle, after: { credits: 5000 }, problems: 1 },
    { about: 'a decline that gave back more than its price', walk: idle, after: { credits: 5600, refunded: 600 }, problems: 1 },
    { about: 'nothing moved', walk: idle, after: {}, problems: 0 },
  ];
  for (const { about, walk, declined = null, after, problems } of cases) {
    const before = { credits: 4400, ordered: 0, refunded: 0 };
    const found = await check('credits').run({ walk: { ...walk }, action: { declined }, before, after: { ...before, ...after } });
    expectProblems(found, problems, about);
  }
});

// A container of two saved spreads (the first with notes) and a reading with an unsent reply; the
// app writes a file to a temporary beside it and moves it into place.
function container() {
  const data = mkdtempSync(path.join(tmpdir(), 'morvane-check-'));
  const put = (relative, text) => {
    const file = path.join(data, 'Documents', relative);
    mkdirSync(path.dirname(file), { recursive: true });
    writeFileSync(`${file}.tmp`, text);
    renameSync(`${file}.tmp`, file);
  };
  const spread = (created, notes = '') => JSON.stringify({ type: 371, question: 'What does my week hold?', created, notes });
  put('TarotSpreads/100.spread', spread('2026-12-14 07:30:00', 'Calm week'));
  put('TarotSpreads/200.spread', spread('2026-12-15 08:00:00'));
  put('TarotReadings/7.reading', '{"id":"7","status":"4"}');
  put('TarotReadings/7.reply', 'I am moving in spring');
  return { data, put, spread, remove: (relative) => unlinkSync(path.join(data, 'Documents', relative)) };
}

test('only what a confirmed delete took, or an erase, may vanish, each thing by its identity', async () => {
  const deleteAsked = screen([alert('Delete this spread?', ['No', 'Yes'])]);
  const cases = [
    { about: 'Yes to "Delete this spread?": the spread and its notes gone', action: { do: 'alert', deletes: 'one' },
      change: ({ remove }) => remove('TarotSpreads/100.spread'), problems: 0 },
    { about: 'the bin tapped: the file gone while the question still asks', action: { do: 'tap', deletes: 'one' }, shown: deleteAsked,
      change: ({ remove }) => remove('TarotSpreads/100.spread'), problems: [/^spread 100\.spread \(made 2026-12-14 07:30:00\) vanished without a delete/, /^the notes of 100\.spread/] },
    { about: 'one delete, a second spread gone beside it', action: { do: 'alert', deletes: 'one' },
      change: ({ remove }) => ['100', '200'].forEach((name) => remove(`TarotSpreads/${name}.spread`)), problems: [/^spread 200\.spread .* vanished beside the spread deleted/] },
    { about: "a spread's file written over with the other's", action: {},
      change: ({ put, spread }) => put('TarotSpreads/100.spread', spread('2026-12-15 08:00:00')), problems: [/^spread 100\.spread \(made 2026-12-14/, /^the notes of 100\.spread/] },
    { about: "a spread's notes written on", action: {}, change: ({ put, spread }) => put('TarotSpreads/200.spread', spread('2026-12-15 08:00:00', 'More')), problems: 0 },
    { about: 'an erase took everything', action: { do: 'text', deletes: 'all' },
      change: ({ remove }) => ['TarotSpreads/100.spread', 'TarotSpreads/200.spread', 'TarotReadings/7.reading'].forEach(remove), problems: 0 },
    // An unsent reply goes with its reading's update from the service (the reply sent, or the
    // conversation it answered replaced); gone while the reading stayed as it was, it is lost.
    { about: 'the reply sent: the reading written again', action: {}, change: ({ put, remove }) => {
      put('TarotReadings/7.reading', '{"id":"7","status":"5"}');
      remove('TarotReadings/7.reply');
    }, problems: 0 },
    { about: 'the reply gone with the reading as it was', action: {}, change: ({ remove }) => remove('TarotReadings/7.reply'),
      problems: [/unsent reply to the reading in 7\.reading/] },
    { about: 'the reading gone with its reply', action: {}, change: ({ remove }) => ['TarotReadings/7.reply', 'TarotReadings/7.reading'].forEach(remove),
      problems: [/^reading 7\.reading vanished without a delete/] },
    { about: 'the reply kept as the user types on', action: {}, change: ({ put }) => put('TarotReadings/7.reply', 'I am moving in spring, and'), problems: 0 },
  ];
  for (const { about, action, shown = screen([]), change, problems } of cases) {
    const made = container();
    try {
      const before = { made: userMade(made.data) };
      assert.equal(before.made.things.readings.size, 1, `${about}: a reply is no reading`);
      change(made);
      const found = await check('lost').run({ action, before, after: { made: userMade(made.data) }, screens: { client: shown } });
      expectProblems(found, problems, about);
    } finally {
      rmSync(made.data, { recursive: true, force: true });
    }
  }
});

test('an erase leaves nothing personal behind its alert, nor once the alert is answered', async () => {
  const erased = alert('You have entered an incorrect passcode too many times. All account data in this app has been deleted.', ['OK']);
  const home = (words) => screen([{ type: 'label', text: words, frame: [20, 100, 280, 20] }], { back: false, screens: ['iPhoneHomeScreenViewController'] });
  const cases = [
    { about: 'a clean erase', steps: [[home('Numerology'), erased], [home('Numerology')]], problems: [0, 0] },
    { about: "the account's e-mail behind the alert", steps: [[home('client@morvane.test'), erased]], problems: [[/the screen still shows personal data/]] },
    { about: 'a spread written back as the alert was answered', steps: [[home('Numerology'), erased], [home('Numerology')]],
      writeBack: 1, problems: [0, [/still holds 1 file\(s\) in Documents\/TarotSpreads/]] },
    { about: 'a spread the user drew after the erase', steps: [[home('Numerology'), erased], [home('Numerology')], [home('Numerology')]],
      writeBack: 2, problems: [0, 0, 0] },
  ];
  for (const { about, steps, writeBack = -1, problems } of cases) {
    const data = mkdtempSync(path.join(tmpdir(), 'morvane-erase-'));
    try {
      const walk = {};
      for (const [index, [shown, front]] of steps.entries()) {
        if (index === writeBack) {
          mkdirSync(path.join(data, 'Documents', 'TarotSpreads'), { recursive: true });
          writeFileSync(path.join(data, 'Documents', 'TarotSpreads', '300.spread'), '{}');
        }
        const client = front ? { ...shown, root: { ...shown.root, children: [...shown.root.children, front] } } : shown;
        const found = await check('erase').run({ walk, world: { client: { data } }, screens: { client } });
        expectProblems(found, problems[index], `${about}, step ${index + 1}`);
      }
    } finally {
      rmSync(data, { recursive: true, force: true });
    }
  }
});

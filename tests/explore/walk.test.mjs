// The walk's own steps on a small stand-in app whose screens are trees as the device page sends
// them: a recorded answer finds its alert or fails, a shrink's candidate closes a guide that came
// back as a step of its own, a wait the last step left must end within the overlay's limit, a
// report the sanitizers wrote as the programs stopped is a finding, a walk touches only what a
// person could reach, and the way home picks a carousel's cards through however they are numbered
// and turns a whole deck if it must.
// No app runs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { controlActions, fits, goals, Journey, onRoad, random } from './actions.mjs';
import { closingReports, Finding, Walk } from './walk.mjs';

const bar = (title) => ({ id: 1, type: 'navigationBar', frame: [0, 20, 320, 44], title,
  children: [{ id: 2, type: 'button', name: 'backButton', title: '‹ Back', frame: [0, 20, 60, 44] }] });
const decks = { id: 3, type: 'cell', name: '', title: 'Moon Garden', frame: [0, 64, 320, 44] };
const guide = { id: 4, type: 'view', name: 'guide', frame: [0, 60, 320, 400], background: 'rgba(255,255,255,1)',
  children: [{ id: 5, type: 'label', text: 'Your decks', frame: [40, 120, 240, 20] }, { id: 6, type: 'button', name: 'dismissButton', title: 'OK', frame: [120, 340, 80, 44] }] };
const screenOf = (version, title, children) => ({ version, device: 'iphone5', orientation: 'portrait',
  root: { type: 'window', frame: [0, 0, 320, 568], screens: ['SomeViewController'], children: [bar(title), ...children] } });

// The decks list, first under its guide; the guide's OK closes it, a deck's row opens the deck.
function standInWorld() {
  const screens = { guide: screenOf(1, 'Decks', [decks, guide]), list: screenOf(2, 'Decks', [decks]), deck: screenOf(3, 'Moon Garden', [{ id: 7, type: 'label', text: 'Major Arcana', frame: [20, 80, 280, 20] }]) };
  let shown = screens.guide;
  const page = {
    screen: async () => shown,
    settle: async () => shown,
    event: async ({ type, id }) => {
      if (type === 'tap' && id === 6) shown = screens.list;
      if (type === 'tap' && id === 3 && shown === screens.list) shown = screens.deck;
      return { ok: true };
    },
  };
  const client = { role: 'client', page, data: '/nonexistent/explore-container', alive: () => true };
  return { client, deaths: [], serviceUp: true, servicePaused: false, apps: () => [client],
    clientAccount: async () => null, sanitizerReports: () => [] };
}

const openDeck = { do: 'tap', on: 'client', target: { type: 'cell', name: '', label: 'Moon Garden', nth: 0 } };
const answerOK = { do: 'alert', on: 'client', index: 0, label: 'OK' };

test('a recorded answer finds its alert, and a recorded tap its control, or the replay fails', async () => {
  for (const [about, action] of [['an answer with no alert up', answerOK], ['a row under the guide', openDeck]]) {
    const walk = new Walk(standInWorld());
    await assert.rejects(walk.step(action, await walk.screens()), (error) => error instanceof Finding && error.kind === 'missing', about);
  }
});

test("a shrink's candidate closes the guide its removed steps had closed, as a step it played", async () => {
  const walk = new Walk(standInWorld());
  let screens = await walk.screens();
  screens = await walk.step(answerOK, screens, { skipMissing: true });
  screens = await walk.step(openDeck, screens, { skipMissing: true });
  assert.deepEqual(walk.played.map((step) => step.target?.name ?? step.do), ['dismissButton', '']);
  assert.equal(screens.client.version, 3, 'the deck opened');
});

test("a wait the last step left is waited out, and one that outlives the overlay's limit is a finding", async () => {
  const refreshing = screenOf(1, 'Reading', [{ id: 8, type: 'label', text: 'Will the move bring me peace?', frame: [20, 80, 280, 20] },
    { id: 9, type: 'progressOverlay', frame: [0, 0, 320, 568], background: 'rgba(0,0,0,0.4)',
      children: [{ id: 10, type: 'label', text: 'Checking For Update', frame: [60, 270, 200, 20] }] }]);
  const answered = screenOf(2, 'Reading', [refreshing.root.children[1]]);
  for (const [about, endsAfterMs, kind] of [['the refresh answered after 5 s', 5000, null], ['the refresh never answered', Infinity, 'overlay']]) {
    const world = standInWorld();
    let time = 0;
    const clock = { now: () => time, sleep: async (ms) => { time += ms; } };
    world.client.page.screen = async () => (time < endsAfterMs ? refreshing : answered);
    world.client.page.settle = world.client.page.screen;
    const walk = new Walk(world, () => {}, null, clock);
    await walk.screens();
    await walk.check({ action: { do: 'wait' }, applied: true, previous: {}, before: await walk.measure() });
    const met = await walk.outlast().then(() => null, (error) => error.kind);
    assert.equal(met, kind, about);
  }
});

test('a sanitizer report written as the programs stopped is a finding, unless the walk met one before', () => {
  const world = { sanitizerReports: () => ['asan.1234'] };
  assert.equal(closingReports(world, null)?.kind, 'sanitizer');
  const crash = new Finding('crash', 'the client\'s app ended');
  assert.equal(closingReports(world, crash), crash);
  assert.equal(closingReports({ sanitizerReports: () => [] }, null), null);
});

test('a walk acts on the prompt in front, not on the screen under it', () => {
  const field = (id, name, y) => ({ id, type: 'textField', name, frame: [40, y, 240, 32] });
  const prompt = { id: 20, type: 'view', name: 'turnOffPrompt', frame: [0, 0, 320, 568], background: 'rgba(0,0,0,0.5)',
    children: [field(21, 'promptPasscodeField', 200), { id: 22, type: 'button', name: 'cancelButton', title: 'Cancel', frame: [40, 260, 240, 44] }] };
  const lock = screenOf(1, 'Passcode Lock', [field(10, 'passcodeField', 200), { id: 11, type: 'switch', name: 'eraseSwitch', frame: [250, 400, 50, 30] }]);
  for (const [about, screen, names] of [['the lock alone', lock, ['backButton', 'passcodeField', 'eraseSwitch']],
    ['the prompt over it', { ...lock, root: { ...lock.root, children: [...lock.root.children, prompt] } }, ['promptPasscodeField', 'cancelButton']]]) {
    const acted = controlActions(random(1), screen, new Map(), 'client', false).map(([action]) => action.target?.name);
    assert.deepEqual([...new Set(acted)].sort(), names.sort(), about);
  }
});

test("the way home picks a carousel's cards through, though each draw gives the drawn card's place to the next", async () => {
  // Seven cards to draw from a carousel that shows three places; a tapped place draws its card and
  // the cards after it move up, so the same three names stand for new cards after every draw.
  const world = standInWorld();
  let drawn = 0;
  const barless = (version, name, children) => ({ version, device: 'iphone5', orientation: 'portrait',
    root: { type: 'window', frame: [0, 0, 320, 568], screens: [name], children } });
  const picker = () => barless(10 + drawn, 'ShuffledDeckViewController', [
    ...Array.from({ length: drawn }, (_, k) => ({ id: 100 + k, type: 'imageView', name: `drawnCard${k}`, frame: [k * 45, 0, 45, 70] })),
    ...[0, 1, 2].map((k) => ({ id: 20 + k, type: 'imageView', name: `carouselCard${k}`, frame: [k * 100, 200, 100, 160] }))]);
  const home = barless(99, 'HomeViewController', [{ id: 30, type: 'button', name: 'settingsButton', frame: [0, 20, 44, 44] },
    { id: 31, type: 'button', name: 'tarotButton', frame: [100, 200, 120, 44] }]);
  const shown = () => (drawn >= 7 ? home : picker());
  world.client.page.screen = async () => shown();
  world.client.page.settle = world.client.page.screen;
  world.client.page.event = async ({ type, id }) => {
    if (type === 'tap' && id >= 20 && id <= 22) drawn += 1;
    return { ok: true };
  };
  const walk = new Walk(world);
  await walk.walkHome(world.client);
  assert.equal(drawn, 7, 'every card drawn, and home reached');
});

test('a journey passes by the roads that lead nowhere in its world, and sets out first on those its reading was ordered for', () => {
  const toReply = goals.find((road) => road.needs?.readings?.includes('question'));
  const toGuideEditor = goals.find((road) => road.needs?.devices);
  const cases = [
    ['an iPad with a question waiting', { device: 'ipad', reading: 'question' }, { first: toReply, passed: [toGuideEditor] }],
    ['an iPhone with no reading', { device: 'iphone4' }, { first: goals[3], passed: [toReply] }],
    ['an iPhone whose reading was rejected', { device: 'iphone5', reading: 'reject' }, { first: goals[3], passed: [toReply] }],
  ];
  for (const [about, setup, { first, passed }] of cases) {
    const journey = new Journey(goals, 3, { fits: (road) => fits(road, setup), wander: 1, patience: 1 });
    const taken = [journey.road.goal];
    while (taken.length < goals.length + 1) {
      if (journey.stepped()) taken.push(journey.road.goal);
    }
    assert.equal(taken[0], first, about);
    for (const road of passed) assert.ok(!taken.includes(road), `${about}: a road that leads nowhere here`);
    assert.ok(taken.includes(goals[2]), `${about}: the walk comes round to the roads before its first`);
  }
});

test('a road that comes back to its deck by name makes its deck under a name no other road gives one', () => {
  // A second deck of a name is refused, and the road that looks for it finds the first one's.
  const named = (road) => road.find((step) => step.field?.test('deckNameBox'))?.text;
  const makers = goals.filter(named);
  const returning = makers.filter((road) => road.slice(road.findIndex((step) => step.field) + 1)
    .some((step) => step instanceof RegExp && step.test(named(road))));
  assert.ok(returning.length, 'a road comes back to its deck');
  for (const road of returning) assert.equal(makers.filter((other) => named(other) === named(road)).length, 1, named(road));
});

test("a road to a row shown only while its list is edited taps Edit first, where the row does not show", () => {
  const edit = { id: 30, type: 'button', name: 'barButton', title: 'Edit', frame: [260, 20, 60, 44] };
  const create = { id: 31, type: 'cell', name: '', title: 'Create New Deck', frame: [0, 108, 320, 44] };
  for (const [about, children, tapped, advances] of [['a deck listed, not edited', [decks, edit], 'Edit', false],
    ['the list edited', [decks, create, edit], 'Create New Deck', true], ['no deck yet', [create], 'Create New Deck', true]]) {
    const [action, onward] = onRoad(screenOf(1, 'My Decks', children), { goal: [{ edited: /New Deck/ }], reached: 0 }, 'client');
    assert.deepEqual([action?.target.label, onward], [tapped, advances], about);
  }
});

test('the way home turns a whole deck of timing cards if it must, each card once', async () => {
  // The answer's card lies last of 78; a turned card stays where it lay and takes no second tap.
  const world = standInWorld();
  const turned = new Set();
  let taps = 0;
  const table = () => ({ version: turned.size, device: 'iphone4', orientation: 'portrait', root: { type: 'window', frame: [0, 0, 320, 480],
    screens: ['TarotEventTimingViewController'],
    children: Array.from({ length: 78 }, (_, k) => ({ id: 200 + k, type: 'button', name: `timingCard${k}`, frame: [(k % 9) * 35, Math.floor(k / 9) * 50, 26, 46] })) } });
  const home = { version: 999, device: 'iphone4', orientation: 'portrait', root: { type: 'window', frame: [0, 0, 320, 480],
    screens: ['HomeViewController'], children: [{ id: 30, type: 'button', name: 'settingsButton', frame: [0, 20, 44, 44] },
      { id: 31, type: 'button', name: 'tarotButton', frame: [100, 200, 120, 44] }] } };
  world.client.page.screen = async () => (turned.size === 78 ? home : table());
  world.client.page.settle = world.client.page.screen;
  world.client.page.event = async ({ type, id }) => {
    if (type === 'tap' && id >= 200) { taps += 1; turned.add(id); }
    return { ok: true };
  };
  await new Walk(world).walkHome(world.client);
  assert.equal(turned.size, 78, 'every card turned, and home reached');
  assert.equal(taps, 78, 'each card once');
});

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { rawRequest, saveScreenshot, typeKeys } from './support.mjs';
import { Devices, eventsAnswered, named } from './device.mjs';

const devices = new Devices('device-page');
let app;
let page;

before(async () => {
  ({ app, page } = await devices.open(undefined, { program: 'device_page_demo', data: null }));
});

after(() => devices.close());

const request = (app, pathAndQuery, headers) => rawRequest(app.port, pathAndQuery, headers);

test('the page draws the app screen inside the device outline', async () => {
  const counter = named(page, 'counter');
  await counter.waitFor();
  assert.equal((await counter.textContent()).trim(), 'Taps: 0');
  assert.ok(await page.locator('#device.phone.portrait').isVisible());
  assert.ok(await page.locator('.v.navigationBar').getByText('Demo').isVisible());
  assert.equal(await page.locator('.v.cell').count(), 4);
});

test('a tap goes to the app and the answer is drawn', async () => {
  await named(page, 'tapButton').click();
  await named(page, 'counter').getByText('Taps: 1').waitFor();
  // Held for a second: still a tap, as a finger resting on a button before letting go.
  await named(page, 'tapButton').click({ delay: 1000 });
  await named(page, 'counter').getByText('Taps: 2').waitFor();
  await named(page, 'alertButton').click();
  const alert = page.locator('.v.alert');
  await alert.getByText('This alert comes from the app.').waitFor();
  await alert.getByText('OK', { exact: true }).click();
  await alert.waitFor({ state: 'detached' });
});

test('typing reaches the text field', async () => {
  const input = page.locator('[data-name="field"] input');
  await input.click();
  await input.pressSequentially('hello');
  await page.waitForFunction(() => {
    const screen = window.devicePage.screen;
    const find = (n) => (n.name === 'field' ? n : (n.children || []).map(find).find(Boolean));
    return find(screen.root)?.text === 'hello';
  });
});

test('keys typed right after focusing a field survive a screen the app drew before it heard of the focus', async () => {
  const input = page.locator('[data-name="field"] input');
  const fieldText = () => page.evaluate(() => {
    const find = (n) => (n.name === 'field' ? n : (n.children || []).map(find).find(Boolean));
    return find(window.devicePage.screen.root)?.text;
  });
  await page.locator('#key-hide').click();
  await page.waitForFunction(() => !window.devicePage.screen.keyboard);
  const late = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  // The screen changed by a tap reaches the page a little late, and the app hears of the focus later still.
  const latePoll = async (route) => {
    const response = await route.fetch();
    await late(200);
    await route.fulfill({ response });
  };
  const lateFocus = async (route) => {
    if (route.request().postData()?.includes('"focus"')) await late(600);
    await route.continue();
  };
  await page.route(/\/api\/screen\?since=/, latePoll, { times: 1 });
  await page.route(/\/api\/event/, lateFocus);
  try {
    // The poll under way started before the routes; the one after this tap is the late one.
    const nextPoll = page.waitForRequest(/\/api\/screen\?since=/);
    await named(page, 'tapButton').click();
    await nextPoll;
    await named(page, 'tapButton').click();
    await input.click();
    await input.press('End');
    await input.pressSequentially(' world', { delay: 100 });
    await page.waitForFunction(() => {
      const find = (n) => (n.name === 'field' ? n : (n.children || []).map(find).find(Boolean));
      return find(window.devicePage.screen.root)?.text === 'hello world';
    }, null, { timeout: 5000 }).catch(async () => assert.fail(`the field holds "${await fieldText()}"`));
  } finally {
    await page.unroute(/\/api\/screen\?since=/, latePoll);
    await page.unroute(/\/api\/event/, lateFocus);
  }
});

test('what the user does reaches the app in the order done, typing before a tap right after it', async () => {
  const label = (request) => {
    const event = JSON.parse(request.postData());
    return event.type === 'app' ? event.action : event.type;
  };
  const seen = [];
  const onRequest = (request) => {
    if (request.url().includes('/api/event')) seen.push(label(request));
  };
  // The app answers the Home press late: the press after it must wait for that answer.
  const answerHomeLate = async (route) => {
    if (label(route.request()) !== 'background') return route.continue();
    const response = await route.fetch();
    await new Promise((resolve) => setTimeout(resolve, 500));
    seen.push('background answered');
    return route.fulfill({ response });
  };
  page.on('request', onRequest);
  await page.route(/\/api\/event/, answerHomeLate);
  try {
    const reopened = page.waitForResponse((response) => response.request().postData()?.includes('"foreground"'));
    await typeKeys(page.locator('[data-name="field"] input'), 'in order', { replace: true });
    await named(page, 'tapButton').click();
    await page.locator('#btn-home').click();
    await page.locator('#btn-reopen').click();
    await reopened;
    assert.deepEqual(seen.filter((type) => type !== 'focus'),
      ['text', 'tap', 'background', 'background answered', 'foreground']);
    await page.locator('#chip-state').getByText('active', { exact: true }).waitFor();
  } finally {
    page.off('request', onRequest);
    await page.unroute(/\/api\/event/, answerHomeLate);
  }
});

// The text the app holds in the field named `name`.
const appHolds = (name) => page.evaluate((field) => {
  const find = (n) => (n.name === field ? n : (n.children || []).map(find).find(Boolean));
  return find(window.devicePage.screen.root)?.text;
}, name);

// Holds back the app's answer to the first event for which `held(event)` holds, until `release()`:
// the app has the event, the page still waits for the answer, as on a busy machine. `seen` lists the
// types of the events in the order the app got them.
async function holdAnswer(held) {
  const seen = [];
  let release;
  const released = new Promise((resolve) => { release = resolve; });
  let holding = false;
  const route = async (request) => {
    const event = JSON.parse(request.request().postData());
    seen.push(event.type);
    if (holding || !held(event)) return request.continue();
    holding = true;
    const response = await request.fetch();
    await released;
    return request.fulfill({ response });
  };
  await page.route(/\/api\/event/, route);
  return { seen, release, stop: () => page.unroute(/\/api\/event/, route) };
}

// The kinds of events the app got, in order, each once where it came again at once (keys sent as
// the typing paused), without the page's own `alert` probes.
const kinds = (seen) => seen.filter((type, i) => type !== 'alert' && type !== seen[i - 1]);

// Sends what the page holds back (typing waits for a pause) behind an event that changes nothing.
const sendTypingNow = () => page.evaluate(() => { window.devicePage.send({ type: 'alert', index: -1 }); });

for (const { label, keyboard, held, act, order } of [
  {
    label: 'keys typed while the app answers the tap into the field',
    keyboard: false,
    held: (event) => event.type === 'focus',
    act: (input) => typeKeys(input, 'typed at once', { replace: true }),
    order: ['focus', 'text', 'tap'],
  },
  {
    label: 'Return pressed while the app answers the keys before it',
    keyboard: true,
    held: (event) => event.type === 'text',
    act: async (input) => {
      await typeKeys(input, 'typed and sent', { replace: true });
      await input.press('Enter');
    },
    order: ['text', 'return', 'tap'],
  },
]) {
  test(`${label} reach the app before a tap that follows them`, async () => {
    const input = named(page, 'field').locator('input');
    // The field has the keyboard, or not, before the user starts.
    if (keyboard) await input.click();
    else await page.locator('#key-hide').click();
    await page.waitForFunction((up) => !!window.devicePage.screen.keyboard === up, keyboard);
    const hold = await holdAnswer(held);
    try {
      await act(input);
      await named(page, 'tapButton').click();
      hold.release();
      await eventsAnswered(page);
      assert.deepEqual(kinds(hold.seen), order);
      assert.equal(await appHolds('field'), await input.inputValue());
    } finally {
      await hold.stop();
    }
  });
}

test('keys typed into a secret field while the app answers the keys before them stay in the field', async () => {
  await page.locator('.v.navigationBar').getByText('More').click();
  const input = named(page, 'secret').locator('input');
  await input.click();
  await page.waitForFunction(() => window.devicePage.screen.keyboard);
  const hold = await holdAnswer((event) => event.type === 'text' && event.text === '');
  try {
    // A key typed and taken back: the app hears of the empty field and answers late.
    await input.pressSequentially('9');
    await input.press('Backspace');
    await sendTypingNow();
    await input.pressSequentially('42');
    await sendTypingNow();
    hold.release();
    await eventsAnswered(page);
    assert.equal(await input.inputValue(), '42');
    assert.equal(await appHolds('secret'), '**');
  } finally {
    await hold.stop();
    await page.locator('.v.navigationBar').getByText('Demo').click();
    await named(page, 'counter').waitFor();
  }
});

// A slider and a time input take the keys without the app's keyboard: each keeps the focus while
// the app answers what it sets, also while a text field has the app's keyboard.
test('a slider stepped with the arrow keys and a time typed keep the focus while the app answers', async () => {
  await page.locator('.v.navigationBar').getByText('More').click();
  const nodeOf = (name) => page.evaluate((wanted) => {
    const find = (n) => (n.name === wanted ? n : (n.children || []).map(find).find(Boolean));
    return find(window.devicePage.screen.root);
  }, name);
  try {
    await named(page, 'secret').locator('input').click();
    await page.waitForFunction(() => window.devicePage.screen.keyboard);
    const slider = named(page, 'slider').locator('input');
    await slider.click();
    await eventsAnswered(page);
    const before = (await nodeOf('slider')).value;
    for (let step = 0; step < 3; step += 1) {
      await slider.press('ArrowRight');
      await eventsAnswered(page);
    }
    assert.ok((await nodeOf('slider')).value > before, 'the app heard the slider move');
    assert.ok(await slider.evaluate((el) => document.activeElement === el), 'the slider keeps the focus');

    const time = named(page, 'time').locator('input');
    const box = await time.boundingBox();
    await page.mouse.click(box.x + Math.min(16, box.width / 8), box.y + box.height / 2);
    await page.keyboard.type('0745A', { delay: 200 });
    await page.waitForFunction(() => {
      const find = (n) => (n.name === 'time' ? n : (n.children || []).map(find).find(Boolean));
      return find(window.devicePage.screen.root)?.value === '07:45';
    }, null, { timeout: 5000 }).catch(async () => assert.fail(`the picker holds ${(await nodeOf('time')).value}`));
    assert.ok(await time.evaluate((el) => document.activeElement === el), 'the time input keeps the focus');
  } finally {
    await page.locator('.v.navigationBar').getByText('Demo').click();
    await named(page, 'counter').waitFor();
  }
});

test('a pushed screen, a segment choice from the page and the way back', async () => {
  await page.locator('.v.navigationBar').getByText('More').click();
  await named(page, 'segments').getByText('Week').click();
  await page.waitForFunction(() => {
    const find = (n) => (n.name === 'segments' ? n : (n.children || []).map(find).find(Boolean));
    return find(window.devicePage.screen.root)?.selectedIndex === 1;
  });
  await page.locator('.v.navigationBar').getByText('Demo').click();
  await named(page, 'counter').waitFor();
});

test('a screenshot of the page is kept', async () => {
  const file = await saveScreenshot(page, 'device-page.png');
  assert.ok(existsSync(file));
});

test('requests without the token, with a foreign origin or host are refused', async () => {
  const host = `127.0.0.1:${app.port}`;
  assert.equal(await request(app, '/api/screen', { Host: host }), 401);
  assert.equal(await request(app, '/api/screen', { Host: host, 'X-Morvane-Token': 'wrong' }), 401);
  assert.equal(await request(app, '/api/screen', { Host: host, 'X-Morvane-Token': app.token, Origin: 'http://evil.example' }), 403);
  assert.equal(await request(app, '/api/screen', { Host: `evil.example:${app.port}`, 'X-Morvane-Token': app.token }), 403);
  assert.equal(await request(app, '/api/screen', { Host: host, 'X-Morvane-Token': app.token }), 200);
});

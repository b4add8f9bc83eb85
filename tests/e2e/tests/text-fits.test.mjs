// Text that fits: on each device, every screen a new user meets draws its labels and text views
// with no text running out of its box, because the page draws the lines the app measured with the
// same font files; the Welcome guide scrolls down to its last line.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { rm } from 'node:fs/promises';
import { forecastWeek, makeFirstICloudLaunchContainer, makeForecastContainer, makePasscodeContainer,
  waitForTodaysRecord } from './fixtures.mjs';

import { startApp, stopApp, saveScreenshot } from './support.mjs';
import { Devices, named } from './device.mjs';

process.env.TZ = 'Europe/London';

const kinds = ['iphone4', 'iphone5', 'ipad'];
const devices = new Devices('text-fits');
after(() => devices.close());

// Runs `walk(page, app)` on `program` started on `data` with its page open, then cleans up.
async function withApp(data, args, walk, program = 'morvane') {
  const scope = devices.scope();
  try {
    const { page, app } = await scope.open(undefined, { data, args, program });
    await walk(page, app);
  } finally {
    await scope.close();
    await rm(data, { recursive: true, force: true });
  }
}

// Every visible label and text view whose drawn text is wider or taller than its box, in page
// pixels with one pixel for rounding; a text view's box is its content.
function overflowingText(page) {
  return page.evaluate(() => {
    const found = [];
    for (const el of document.querySelectorAll('#screen .v.label, #screen .v.textView')) {
      const drawn = el.querySelector(':scope > .text, :scope > .static');
      if (!drawn || !el.checkVisibility() || el.clientWidth === 0 || el.clientHeight === 0) continue;
      const box = el.classList.contains('label') ? el : drawn;
      if (drawn.scrollWidth > box.clientWidth + 1 || drawn.scrollHeight > box.clientHeight + 1) {
        found.push(`${el.dataset.name || el.dataset.type} "${el.node.text.slice(0, 30)}…": `
          + `${drawn.scrollWidth}x${drawn.scrollHeight} in ${box.clientWidth}x${box.clientHeight}`);
      }
    }
    return found;
  });
}

async function assertTextFits(page, where) {
  await page.evaluate(() => document.fonts.ready);
  assert.deepEqual(await overflowingText(page), [], `text overflows on ${where}`);
}


for (const device of kinds) {
  test(`${device}: the storage question, the home screen, its sections and the Welcome guide`, async () => {
    await withApp(await makeFirstICloudLaunchContainer(), ['--device', device], async (page, app) => {
      const alert = page.locator('.v.alert');
      await alert.getByText('Choose Storage Option').waitFor();
      await assertTextFits(page, `${device}, the storage alert`);
      if (device === 'ipad') await saveScreenshot(page, 'text-storage-alert-ipad.png');
      await alert.getByText('Local Only', { exact: true }).click();
      await alert.waitFor({ state: 'detached' });
      await assertTextFits(page, `${device}, the home screen`);

      // A section is pushed (left by its back button) or, on iPad, presented (left by Home).
      const back = named(page, 'backButton');
      const home = page.locator('.v.navigationBar').getByText('Home', { exact: true });
      for (const entry of ['tarotButton', 'numerologyButton', 'forecastButton', 'settingsButton']) {
        await named(page, entry).click();
        await back.or(home).first().waitFor();
        await assertTextFits(page, `${device}, ${entry}'s screen`);
        await ((await back.isVisible()) ? back : home.first()).click();
        await named(page, entry).waitFor();
      }

      await named(page, 'helpButton').click();
      await named(page, 'guideBody').waitFor();
      await assertTextFits(page, `${device}, the Welcome guide`);
      await scrollToEnd(page, app, 'guideBody');
      await assertTextFits(page, `${device}, the end of the Welcome guide`);
      const guide = (await named(page, 'guideBody').innerText()).replace(/\s+/g, ' ');
      assert.match(guide, /read it again\.\s*$/, 'the guide is drawn to its last word');
      assert.ok(await lastLineIsInView(page, 'guideBody'), 'the last line of the guide is in view');
      if (device === 'iphone4') await saveScreenshot(page, 'text-welcome-guide-end-iphone4.png');
    });
  });

  test(`${device}: the daily pop-up`, async () => {
    const data = await makeForecastContainer();
    await withApp(data, ['--device', device, '--now', forecastWeek.now], async (page, app) => {
      await waitForTodaysRecord(data);
      // A record saved after the app became active brings the pop-up at the next becoming active.
      await sendEvent(app, { type: 'app', action: 'background' });
      await sendEvent(app, { type: 'app', action: 'foreground' });
      await named(page, 'cardNameLabel').getByText(forecastWeek.todaysCard, { exact: true }).waitFor();
      await assertTextFits(page, `${device}, the daily pop-up`);
      const cardText = await page.evaluate(() => document.querySelector('[data-name="cardTextLabel"]').node);
      assert.ok(cardText.textLines.length > 1, 'the card text wraps');
      if (device === 'iphone4') await saveScreenshot(page, 'text-daily-popup-iphone4.png');
    });
  });

  test(`${device}: the passcode screen`, async () => {
    await withApp(await makePasscodeContainer(), ['--device', device], async (page) => {
      await named(page, 'passcodePrompt').waitFor();
      await assertTextFits(page, `${device}, the passcode screen`);
    });
  });
}

test('the Today widget\'s panel', async () => {
  const data = await makeForecastContainer();
  // The app's launch writes today's forecast, which is all the widget reads.
  const app = await startApp(['--data', data, '--now', forecastWeek.now]);
  await waitForTodaysRecord(data).finally(() => stopApp(app));
  await withApp(data, ['--now', forecastWeek.now], async (page) => {
    await named(page, 'tarotText').getByText(forecastWeek.todaysCard).waitFor();
    await assertTextFits(page, 'the widget');
  }, 'forecaster');
});

async function sendEvent(app, event) {
  const answer = await fetch(`${app.origin}/api/event`, {
    method: 'POST',
    headers: { 'X-Morvane-Token': app.token, 'Content-Type': 'application/json' },
    body: JSON.stringify(event),
  });
  const text = await answer.text();
  assert.equal(answer.status, 200, text);
  return JSON.parse(text);
}

// Scrolls the text view as far down as it goes and waits until the page has drawn that.
async function scrollToEnd(page, app, name) {
  const node = await page.evaluate((n) => document.querySelector(`[data-name="${n}"]`).node, name);
  const screen = await sendEvent(app, { type: 'scroll', id: node.id, x: 0, y: node.contentSize[1] });
  await page.waitForFunction((v) => window.devicePage.screen.version >= v, screen.version);
}

// Whether the text view's last drawn line lies inside the view's box on the page.
function lastLineIsInView(page, name) {
  return page.evaluate((n) => {
    const view = document.querySelector(`[data-name="${n}"]`);
    const drawn = view.querySelector(':scope > .static');
    const range = document.createRange();
    range.selectNodeContents(drawn);
    const rects = range.getClientRects();
    const last = rects[rects.length - 1];
    const box = view.getBoundingClientRect();
    return last.top >= box.top - 1 && last.bottom <= box.bottom + 1;
  }, name);
}

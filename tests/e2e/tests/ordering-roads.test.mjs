// A reading ordered on every road, on iPhone 4 and on iPad, against one stand-in web service: a
// package (Tarot › Specialized), a drawn spread's readers, a reader's profile › Spreads, and the
// account's Tarot Readers › a reader › Spreads. In each device's run the service is stopped while
// the app comes back to the foreground, and started again once the packages list has given up
// waiting. Each order is charged once, a spread then lists its reading once, no overlay stays over
// the screen, and Back leads from every road to the home screen.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { saveScreenshot, typeKeys } from './support.mjs';
import { addOrderSteps, writeOrderQuestion } from './ordering.mjs';
import * as person from './device.mjs';
import { serviceRequest } from './service-session.mjs';

const client = person.clientAccount;
const devices = new person.Devices('roads');

before(() => devices.startService());
after(() => devices.close());

async function balance() {
  const answer = await serviceRequest(devices.serviceURL, { view: 'private', task: 'credits', ...client });
  return answer.credits;
}

async function readingCount() {
  const answer = await serviceRequest(devices.serviceURL, { view: 'reading', task: 'upload', ...client });
  return (answer.readings || []).length;
}

// What a person does on one device's page: `page` and `app` are set by open().
function onDevice(device) {
  const pad = device === 'ipad';
  const my = { device, pad };
  const node = (name) => person.named(my.page, name);
  const visible = (name) => my.page.locator(`[data-name="${name}"]:visible`).first();
  const barButton = (title) => my.page.locator('[data-name="barButton"]:visible')
    .filter({ hasText: new RegExp(`^${title}$`) });
  my.node = node;
  my.shot = (name) => saveScreenshot(my.page, `roads-${name}-${device}.png`);

  addOrderSteps(my);
  // The Home button of the device: the app goes to the background and is opened again.
  my.leaveAndReturn = async () => {
    await person.appRequest(my.page, '/api/event', { type: 'app', action: 'background' });
    await person.appRequest(my.page, '/api/event', { type: 'app', action: 'foreground' });
  };
  // No progress overlay is left on the screen.
  my.uncovered = async () => {
    await my.page.locator('.v.progressOverlay').waitFor({ state: 'detached', timeout: 20000 });
  };
  // A fresh app on the service, logged in from the settings: it shows the account screen.
  my.open = async () => {
    my.scope = devices.scope();
    ({ page: my.page, app: my.app } = await my.scope.open(device));
    await node('settingsButton').click();
    await my.page.getByText('Login or Sign-up', { exact: true }).click();
    await person.logInOnAccountScreen(my.page, client);
    await my.page.getByText(client.email, { exact: true }).waitFor();
    await my.uncovered();
  };
  my.close = () => my.scope?.close();
  // Back, Save, Account or Home, whichever the screen offers, until the home screen shows: each
  // leads one step back and none is ever covered.
  my.goHome = async () => {
    for (let step = 0; step < 16; step += 1) {
      await my.uncovered();
      if (await visible('tarotButton').isVisible()) return;
      if (await visible('navControlButton').isVisible() && !(await visible('backButton').isVisible())
        && !(await barButton('Save').first().isVisible())) {
        await visible('navControlButton').click();
      }
      for (const way of [visible('backButton'), barButton('Save').first(), barButton('Account').first(),
        barButton('Home').first()]) {
        if (await way.isVisible()) {
          await way.click();
          await person.eventsAnswered(my.page);
          break;
        }
      }
    }
    throw new Error('Back never led to the home screen');
  };
  my.openTarot = async () => {
    await node('tarotButton').click();
    await node('tarotMenuTable').waitFor();
  };
  // An order is charged once and adds one reading on the service. A second charge or reading of
  // the same order would come while the person goes on, so the service is looked at again once the
  // walk has gone home and on to the next order (settled), not after a pause.
  my.chargedOnce = async (order) => {
    await my.settled();
    const credits = await balance();
    const readings = await readingCount();
    await order();
    await my.uncovered();
    const charged = credits - (await balance());
    assert.ok(charged > 0, 'the order was charged');
    my.ordered = { credits: credits - charged, readings: readings + 1 };
  };
  // The last order left the service as it was charged: once, with one reading.
  my.settled = async () => {
    if (!my.ordered) return;
    assert.equal(await balance(), my.ordered.credits, 'the order was charged only once');
    assert.equal(await readingCount(), my.ordered.readings, 'the order made one reading');
  };
  // The drawn spread's readers entry: the bottom toolbar on iPhone, the master's row on iPad.
  my.openSpreadReaders = async () => {
    if (pad) {
      await node('spreadMasterTable').waitFor();
      await my.selectRow('spreadMasterTable', 1, 0);
    } else {
      const readers = node('bottomToolBar').getByText('Readers', { exact: true });
      await node('spreadCard0').waitFor();
      if (!(await readers.isVisible())) await node('navControlButton').click();
      await readers.click();
    }
    await person.closeGuide(my.page);
  };
  // Back from a reader's profile to the drawn spread.
  my.backToSpread = async () => {
    const onSpread = () => (pad ? visible('spreadMasterTable') : visible('spreadCard0')).isVisible();
    for (let step = 0; step < 4 && !(await onSpread()); step += 1) {
      await visible('backButton').click();
      await person.eventsAnswered(my.page);
    }
    assert.ok(await onSpread(), 'Back leads to the spread');
  };
  my.drawFromQuestion = async (question, cards) => {
    await typeKeys(node('questionBox').locator('textarea'), question);
    await node('continueButton').click();
    await person.closeGuide(my.page);
    await node('gridCard77').waitFor({ state: 'visible' });
    for (const card of cards) await node(card).click();
    await person.closeGuide(my.page);
    await node(`spreadCard${cards.length - 1}`).waitFor();
  };
  // A drawn spread's reader, ordered and shown as assigned; back on the spread, its readings list
  // the one reading of the reader.
  my.orderFromSpread = async (road, reader, question) => {
    await my.shot(`${road}-spread`);
    await my.chargedOnce(async () => {
      await my.openSpreadReaders();
      if (!(await node('spreadReaderTable').isVisible())) {
        await my.page.getByText(reader, { exact: true }).first().click();
      }
      await my.closeVideoIfShown();
      await node('spreadReaderTable').getByText('Request Reading', { exact: true }).click();
      await writeOrderQuestion(my.page, question);
      await person.alert(my.page).getByText('Reading Submitted', { exact: true }).waitFor();
      await my.shot(`${road}-ordered`);
      await person.answerAlert(my.page, 'OK');
    });
    await node('spreadReaderTable').getByText('Reading Assigned', { exact: true }).first().waitFor();
    await my.backToSpread();
    await my.openSpreadReaders();
    await node('spreadReadingsTable').waitFor();
    await my.shot(`${road}-readings`);
    assert.equal(await node('spreadReadingsTable').getByText(reader, { exact: true }).count(), 1);
  };
  // A reader of the readers list › Spreads › a template, drawn for that reader.
  my.drawForReader = async (reader, template, cards) => {
    await my.page.getByText(reader, { exact: true }).first().click();
    // The Spreads row may lie below the screen, where the table makes no cell; selecting it by
    // its place scrolls it into view.
    await node('profileTable').waitFor();
    await my.selectRow('profileTable', 1, pad ? 0 : 2);
    await node('readerSpreadsTable').getByText(template, { exact: true }).click();
    await person.closeGuide(my.page);
    await my.drawFromQuestion('What does the season bring?', cards);
  };
  return my;
}

// Each road starts on the home screen, except the account's, which starts on the account screen
// the log-in leaves. The questions name the device: the service takes an order it already holds,
// unanswered, for a resend and does not charge it again.
const roads = [
  {
    name: 'account',
    async order(my) {
      await my.node('accountTable').getByText('Tarot Readers', { exact: true }).click();
      await person.closeGuide(my.page);
      await my.shot('account-readers');
      await my.drawForReader('Wren Abernathy', 'Single Card', ['gridCard20']);
      await my.orderFromSpread('account', 'Wren Abernathy', `Will the garden flourish this year? (${my.device})`);
    },
  },
  {
    name: 'package',
    async order(my) {
      // The service is away when the app comes back to the foreground: the packages list's wait
      // ends and its Back button leads on.
      await devices.stopService();
      await my.leaveAndReturn();
      await my.openTarot();
      await my.selectRow('tarotMenuTable', 2, 0);
      await person.closeGuide(my.page);
      await my.node('packagesTable').waitFor();
      await my.uncovered();
      await my.shot('package-away');
      await my.node('backButton').click();
      await my.node('tarotMenuTable').waitFor();
      await devices.restartService();

      await my.selectRow('tarotMenuTable', 2, 0);
      await my.uncovered();
      await my.node('packagesTable').getByText('Heart Questions', { exact: true }).click();
      await my.chargedOnce(async () => {
        await my.node('purchaseButton').click();
        await writeOrderQuestion(my.page, `Will we find a home by the sea? (${my.device})`);
        await person.alert(my.page).getByText('Select a Medium', { exact: true }).waitFor();
        await person.answerAlert(my.page, 'A written reading in the app, with replies.');
        await person.alert(my.page).getByText('Reading Purchased', { exact: true }).waitFor();
        await my.shot('package-ordered');
        await person.answerAlert(my.page, 'OK');
      });
    },
  },
  {
    name: 'spread',
    async order(my) {
      await my.openTarot();
      await my.selectRow('tarotMenuTable', 0, 0);
      await my.node('categoryPicker').getByText('Quick Readings', { exact: true }).click();
      await my.node('spreadsTable').getByText('Single Card', { exact: true }).click();
      await person.closeGuide(my.page);
      await my.drawFromQuestion('Where is my path leading?', ['gridCard33']);
      await my.orderFromSpread('spread', 'Isolde Marrow', `Is the new job the right one? (${my.device})`);
    },
  },
  {
    name: 'profile',
    async order(my) {
      await my.openTarot();
      await my.selectRow('tarotMenuTable', 2, 2);
      await person.closeGuide(my.page);
      await my.drawForReader('Wren Abernathy', 'Single Card', ['gridCard45']);
      await my.orderFromSpread('profile', 'Wren Abernathy', `What will the new moon bring? (${my.device})`);
    },
  },
];

for (const device of ['iphone4', 'ipad']) {
  test(`${device}: a reading is ordered on every road, once each`, async () => {
    const my = onDevice(device);
    let road = 'open';
    try {
      await my.open();
      for (const { name, order } of roads) {
        road = name;
        await order(my);
        await my.goHome();
      }
      await my.settled();
    } catch (error) {
      if (my.page) await my.shot(`${road}-failure`);
      throw error;
    } finally {
      await my.close();
      if (devices.service.exitCode !== null || devices.service.signalCode !== null) await devices.restartService();
    }
  });
}

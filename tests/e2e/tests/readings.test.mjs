// A client's online reading on the device page of an iPhone 5, against the stand-in web service
// that `make run` starts: the demo client orders a package, finds the reading in the list, reads
// the reader's question in the conversation and replies to it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { saveScreenshot } from './support.mjs';
import * as person from './device.mjs';
import { serviceRequest } from './service-session.mjs';

const { clientAccount: client, readerAccount: reader } = person;

const devices = new person.Devices('readings');
let serviceURL;
let page;

before(async () => {
  await devices.startService();
  ({ page } = await devices.open('iphone5'));
  serviceURL = devices.serviceURL;
});

after(() => devices.close());

const named = (name) => person.named(page, name);
const bar = () => page.locator('.v.navigationBar');

test('an ordered reading is listed, its reader asks a question and the client replies', async () => {
  try {
    // The order as the package screen sends it, for Isolde's "Heart Questions".
    const order = await serviceRequest(serviceURL, {
      view: 'packages', task: 'reading', package: '1', question: 'Will my new job suit me?', ...client,
    });
    assert.equal(order.status, 'ok');
    const readingID = String(order.reading.id);

    await named('settingsButton').click();
    await page.getByText('Login or Sign-up').click();
    await person.logInOnAccountScreen(page, client);
    await named('accountTable').getByText('client@morvane.test').waitFor();
    // The row under the section of the same name.
    await named('accountTable').getByText('Tarot Readings', { exact: true }).last().click();
    const list = named('readingsTable');
    await list.getByText('Heart Questions', { exact: true }).waitFor();
    await list.getByText('Status: Assigned to Reader').waitFor();
    await saveScreenshot(page, 'readings-list.png');

    // The reader asks a question from her desk.
    const question = await serviceRequest(serviceURL, {
      view: 'clients', task: 'question', readingID, message: 'Is the job in the city you live in now?', ...reader,
    });
    assert.equal(question.status, 'ok');

    await list.getByText('Heart Questions', { exact: true }).click();
    // The first reading that waits for a reply explains replying, once.
    await page.getByText('Replying to Your Reader').waitFor();
    await saveScreenshot(page, 'readings-reply-guide.png');
    await page.getByText('OK', { exact: true }).click();
    const chat = named('bubbleTable');
    await chat.getByText('Will my new job suit me?').waitFor();
    await chat.getByText('Is the job in the city you live in now?').waitFor();
    await saveScreenshot(page, 'readings-conversation.png');

    await bar().getByText('Reply', { exact: true }).click();
    await bar().getByText('Question', { exact: true }).waitFor();
    await person.type(page, 'replyText', 'No, it is in Lisbon, I would move in March.');
    await saveScreenshot(page, 'readings-reply.png');
    await bar().getByText('Send', { exact: true }).click();
    await chat.getByText('No, it is in Lisbon, I would move in March.').waitFor();
    await saveScreenshot(page, 'readings-replied.png');

    const stored = await serviceRequest(serviceURL, { view: 'reading', task: 'fetch', reading_id: readingID, ...client });
    assert.equal(String(stored.reading.status), '1', 'the reading goes back to its reader');
    assert.match(stored.reading.question, /Lisbon/);
  } catch (error) {
    await saveScreenshot(page, 'readings-failure.png');
    throw error;
  }
});

// The reader's desk on two devices talking through one stand-in service: the client on an iPhone 5
// draws a spread and orders its reading from the demo reader through the spread's readers; the
// reader on an iPad sees the client's spread, writes and submits the interpretation, which the
// client then reads in the reading's conversation. Then the conversation turns: on an iPhone 4 and
// on the iPad opened from the account's settings, the reader asks for a new spread with a sketch,
// the client sees the request and sends a spread, the reader finds the newest spread beside the
// first, answers, and the client's long reply reaches the desk.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { saveScreenshot } from './support.mjs';
import { drawSpread, writeOrderQuestion } from './ordering.mjs';
import * as person from './device.mjs';
import { Devices, clientAccount, closeGuide, logIn, named, readerAccount, selectRow } from './device.mjs';
import { serviceRequest } from './service-session.mjs';
import { sketch } from './two-devices.mjs';

const devices = new Devices('desk');
let serviceURL;

const device = async (kind) => (await devices.open(kind)).page;

async function openClientReading(client) {
  await named(client, 'readingsTable').getByText('Tarot consultation with Isolde Marrow').first().click();
  await closeGuide(client);
  await named(client, 'bubbleTable').waitFor();
}

before(async () => {
  await devices.startService();
  ({ serviceURL } = devices);
});

after(() => devices.close());

test('a client reading goes from the reader iPad back to the client', async () => {
  const reader = await device('ipad');
  const client = await device('iphone5');
  try {
    // The client draws a spread and asks the demo reader, Isolde, to read it.
    await logIn(client, clientAccount);
    await named(client, 'tarotButton').click();
    await drawSpread(client, {
      category: 'Three Card Spreads',
      spread: 'Past, Present, Future',
      question: 'Where will the move take me?',
      cards: ['gridCard12', 'gridCard47', 'gridCard3'],
    });
    await named(client, 'navControlButton').click();
    await named(client, 'bottomToolBar').getByText('Readers', { exact: true }).click();
    await closeGuide(client);
    await client.getByText('Isolde Marrow', { exact: true }).first().click();
    await named(client, 'spreadReaderTable').getByText('Request Reading', { exact: true }).click();
    await writeOrderQuestion(client, 'Will the move to the coast go well?');
    await person.alert(client).getByText('Reading Submitted', { exact: true }).waitFor();
    await saveScreenshot(client, 'desk-ordered-iphone5.png');
    await person.answerAlert(client, 'OK');
    await client.locator('.v.alert').waitFor({ state: 'detached' });

    // Back on the spread, Save leads to the tarot menu and "My Readings", below its fold.
    await named(client, 'backButton').click();
    await named(client, 'backButton').click();
    await client.locator('.v.navigationBar').getByText('Save', { exact: true }).click();
    await named(client, 'tarotMenuTable').waitFor();
    await selectRow(client, 'tarotMenuTable', 2, 1);
    await openClientReading(client);
    await named(client, 'bubbleTable').getByText('Will the move to the coast go well?').waitFor();

    await logIn(reader, readerAccount);
    await named(reader, 'tarotButton').click();
    await named(reader, 'My Clients').click();
    await named(reader, 'clientsTable').getByText('Nora (New)', { exact: true }).click();
    // The spread beside the reading offers its guide the first time.
    await closeGuide(reader);
    await named(reader, 'card2').waitFor();
    await named(reader, 'questionBox').getByText('Will the move to the coast go well?').waitFor();
    await saveScreenshot(reader, 'desk-reading-ipad.png');
    // A card of the client's spread opens in the pane, and Done brings the spread back.
    await named(reader, 'card0').click();
    await closeGuide(reader);
    await named(reader, 'descriptionBox').waitFor();
    await named(reader, 'iPadNavBar').getByText('Done', { exact: true }).click();
    await named(reader, 'card2').waitFor();

    await reader.locator('.v.navigationBar').getByText('Edit', { exact: true }).click();
    await named(reader, 'textInputWindow').waitFor();
    const interpretation = 'Dear Nora, the cards answer your question about the coast. '.repeat(12).trim();
    await person.type(reader, 'textInputWindow', interpretation);
    await reader.locator('#key-hide').click();
    await saveScreenshot(reader, 'desk-editor-ipad.png');
    // The pop-over's backdrop lies over the bar: the tap lands there and the editor keeps the text as it goes.
    await reader.locator('.v.navigationBar').getByText('Save', { exact: true }).click({ force: true });

    await named(reader, 'sendControlButton').click();
    await reader.locator('.v.alert').getByText('Send Reading?').waitFor();
    await reader.locator('.v.alert .v.button').getByText('OK', { exact: true }).click();
    await reader.locator('.v.alert').getByText('Reading Submitted').waitFor();
    await saveScreenshot(reader, 'desk-submitted-ipad.png');
    await reader.locator('.v.alert .v.button').getByText('OK', { exact: true }).click();

    // The client opens the reading again, which asks the service for what changed.
    await named(client, 'backButton').click();
    await openClientReading(client);
    await named(client, 'bubbleTable').getByText('Dear Nora, the cards answer', { exact: false }).first().waitFor();
    // The reading now waits for the client's reply: its guide shows once, with the answer.
    await closeGuide(client);
    await saveScreenshot(client, 'desk-client-iphone5.png');
  } catch (error) {
    await saveScreenshot(reader, 'desk-failure-ipad.png');
    await saveScreenshot(client, 'desk-failure-iphone5.png');
    throw error;
  }
});

test('a new spread asked for with a sketch reaches the desk beside the first', async () => {
  const reader = await device('ipad');
  const client = await device('iphone4');
  try {
    // The client's order of a drawn spread, as the order screens send it.
    const order = await serviceRequest(serviceURL, {
      view: 'reading', task: 'spreadreading', ...clientAccount,
      spread: '305', reader: '1', cards: '12,-47,3', deck: '1', pid: 'e2e-turn', rquestion: 'Is the new job right for me?',
    });
    assert.equal(order.status, 'ok');
    const readingID = String(order.readingID);

    // The reader, on the website, asks for a new spread and draws what is meant.
    const asked = await devices.websiteRequest({
      view: 'clients', task: 'askspread', ...readerAccount, readingID,
      message: 'Please draw three cards again, laid out as in my sketch.',
    }, await sketch(client));
    assert.equal(asked.status, 'ok');

    // The client sees the request in the list and in the reading, sketch included.
    await logIn(client, clientAccount);
    await named(client, 'tarotButton').click();
    await named(client, 'tarotMenuTable').waitFor();
    await selectRow(client, 'tarotMenuTable', 2, 1);
    await named(client, 'readingsTable').getByText('Status: New Spread Requested').first().waitFor();
    await saveScreenshot(client, 'turn-list-iphone4.png');
    await openClientReading(client);
    await named(client, 'bubbleTable').getByText('laid out as in my sketch', { exact: false }).first().waitFor();
    await saveScreenshot(client, 'turn-request-iphone4.png');

    // The client's new spread, as the reading's spread screen sends it.
    const form = new FormData();
    for (const [name, value] of Object.entries({
      format: 'raw', option: 'com_mobileapp', view: 'reading', task: 'addspread', ...clientAccount, reading: readingID,
      spread: JSON.stringify({ type: 305, deck: 1, cards: '7,22,-60', question: 'Is the new job right for me?' }),
    })) form.append(name, value);
    const added = await (await fetch(`${serviceURL}index.php`, { method: 'POST', body: form })).json();
    assert.equal(added.status, 'ok');

    // The reader opens the desk from the account's settings: no split view, the spreads a button away.
    await logIn(reader, readerAccount);
    await named(reader, 'settingsButton').click();
    await reader.getByText(readerAccount.email, { exact: true }).click();
    await reader.getByText('Tarot Clients', { exact: true }).click();
    await named(reader, 'clientsTable').getByText('Nora (New)', { exact: true }).click();
    await named(reader, 'bubbleTable').getByText('laid out as in my sketch', { exact: false }).first().waitFor();
    await saveScreenshot(reader, 'turn-desk-ipad.png');
    await reader.locator('.v.navigationBar').getByText('Spreads', { exact: true }).click();
    await reader.getByText('Spread 2 (Newest)', { exact: true }).click();
    await closeGuide(reader);
    await named(reader, 'card2').waitFor();
    await saveScreenshot(reader, 'turn-newest-spread-ipad.png');
    await named(reader, 'backButton').click();

    // The reader answers; the header follows the saved draft. An answer of a dozen sentences is
    // pasted, as a reader brings a text that long, rather than typed key by key past a step's time.
    await reader.locator('.v.navigationBar').getByText('Edit', { exact: true }).click();
    await named(reader, 'textInputWindow').waitFor();
    await person.paste(reader, 'textInputWindow', 'Dear Nora, the second spread is clearer than the first. '.repeat(12).trim());
    await reader.locator('#key-hide').click();
    await reader.locator('.v.navigationBar').getByText('Save', { exact: true }).click({ force: true });
    await named(reader, 'statusLabel').getByText('Edited', { exact: true }).waitFor();
    await named(reader, 'sendControlButton').click();
    await reader.locator('.v.alert .v.button').getByText('OK', { exact: true }).click();
    await reader.locator('.v.alert').getByText('Reading Submitted').waitFor();
    await reader.locator('.v.alert .v.button').getByText('OK', { exact: true }).click();
    await saveScreenshot(reader, 'turn-submitted-ipad.png');

    // The client's reply is long, far beyond a form's usual 8 KB, and is taken; a text that long is
    // pasted, not typed.
    await named(client, 'backButton').click();
    await openClientReading(client);
    await named(client, 'bubbleTable').getByText('the second spread is clearer', { exact: false }).first().waitFor();
    await closeGuide(client);
    await client.locator('.v.navigationBar').getByText('Reply', { exact: true }).click();
    const reply = 'Thank you, that helps me decide. '.repeat(600).trim();
    await person.paste(client, 'replyText', reply);
    await client.locator('.v.navigationBar').getByText('Send', { exact: true }).click();
    await named(client, 'bubbleTable').getByText('Thank you, that helps me decide.', { exact: false }).first().waitFor();
    await saveScreenshot(client, 'turn-reply-iphone4.png');
  } catch (error) {
    await saveScreenshot(reader, 'turn-failure-ipad.png');
    await saveScreenshot(client, 'turn-failure-iphone4.png');
    throw error;
  }
});

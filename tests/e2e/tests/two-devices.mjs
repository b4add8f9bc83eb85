// What client and reader devices talking through one stand-in service look up and send on the way
// through a reading: the client's reading on the service, and a reader's sketch.
import assert from 'node:assert/strict';
import * as session from './service-session.mjs';
import { clientAccount } from './device.mjs';

// The id of the client's reading on the service whose question holds `question`.
export async function clientReadingID(serviceURL, question) {
  const answer = await session.serviceRequest(serviceURL, { view: 'reading', task: 'upload', ...clientAccount });
  const found = answer.readings.find((reading) => String(reading.question).includes(question));
  assert.ok(found, 'the order made a reading');
  return String(found.id);
}

// A small JPEG drawn in the browser: three cards' outlines, as a reader sketches a layout.
export async function sketch(page) {
  const data = await page.evaluate(() => {
    const canvas = document.createElement('canvas');
    canvas.width = 160;
    canvas.height = 120;
    const context = canvas.getContext('2d');
    context.fillStyle = '#f4efe4';
    context.fillRect(0, 0, 160, 120);
    context.strokeStyle = '#5b2a86';
    context.lineWidth = 4;
    for (const x of [20, 65, 110]) context.strokeRect(x, 30, 30, 50);
    return canvas.toDataURL('image/jpeg', 0.9).split(',')[1];
  });
  return Buffer.from(data, 'base64');
}

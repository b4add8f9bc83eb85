// The reading conversation with the client on an iPhone 4 and the reader on an iPad.
import { test, before, after } from 'node:test';
import { Devices } from './device.mjs';
import { playConversation } from './conversation-steps.mjs';

const devices = new Devices('talk');

before(() => devices.startService());
after(() => devices.close());

test('iPhone client and iPad reader: the conversation from the orders to the closed reading',
  () => playConversation(devices, 'iphone4', 'ipad'));

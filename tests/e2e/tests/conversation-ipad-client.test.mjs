// The reading conversation the other way round: the client on an iPad and the reader on an iPhone 4.
import { test, before, after } from 'node:test';
import { Devices } from './device.mjs';
import { playConversation } from './conversation-steps.mjs';

const devices = new Devices('talk-pad');

before(() => devices.startService());
after(() => devices.close());

test('iPad client and iPhone reader: the conversation from the orders to the closed reading',
  () => playConversation(devices, 'ipad', 'iphone4'));

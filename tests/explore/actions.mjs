// What a person can do on a screen, chosen at random with weights, and recorded in a form that
// replays the same way on a fresh start: a control is named by its type, outlet name, text and its
// place among the controls that share those, never by an id (ids change from run to run).
import { clientAccount, readerAccount, passcode } from './world.mjs';

// Seeded random numbers (mulberry32): a seed gives the same walk on every machine.
export function random(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return {
    next,
    below: (n) => Math.floor(next() * n),
    pick: (items) => items[Math.floor(next() * items.length)],
    chance: (p) => next() < p,
  };
}

// Picks one of `entries` ([item, weight]) in proportion to the weights.
function weighted(rng, entries) {
  const total = entries.reduce((sum, [, weight]) => sum + weight, 0);
  let left = rng.next() * total;
  for (const [item, weight] of entries) {
    left -= weight;
    if (left < 0) return item;
  }
  return entries[entries.length - 1][0];
}

const texts = ['', 'a', 'Will I find love this year?', 'x'.repeat(20) + ' long '.repeat(60), '🔮✨🌙 🃏',
  'מה צופן לי העתיד? ما الذي ينتظرني', '     ', '1234', '0000', "O'Brien; DROP TABLE accounts;--", '<b>hi</b> & "you"'];

export const appURLs = ['morvane://account/update', 'morvane://tarot/reading?task=rejection',
  'morvane://tarot/reading?task=cancelled', 'morvane://tarot/reading?task=question&id=1',
  'morvane://tarot/reading?task=spread&id=1', 'morvane://tarot/reading?task=media&id=2',
  'morvane://tarot/reading?task=additional&id=1', 'morvane://tarot/reading?task=submitted&id=1',
  'morvane://tarot/reading?task=receipt&id=3', 'morvane://tarot/reading?task=question&id=99999999999',
  'morvane://tarot/reading?task=receipt&id=-1', 'morvane://tarot/reading', 'morvane://', 'morvane:account/update',
  'http://example.invalid/?a=b', 'morvane://tarot/reading?task=question&id=1&id=2&task==x', '%%%', 'x'.repeat(3000)];

const pushes = [{ url: 'morvane://account/update' }, { url: 'morvane://tarot/reading?task=rejection' },
  { url: 'morvane://tarot/reading?task=cancelled' }, { url: 'morvane://tarot/reading?task=submitted&id=1' },
  { aps: { alert: 'Your reading is ready', badge: 3 }, url: 'morvane://tarot/reading?task=receipt&id=1' },
  {}, { url: 42 }, { url: '' }, { aps: 'junk' }, { url: ['morvane://account/update'] }];

const tappable = new Set(['button', 'cell', 'switch']);

// A touch lands at a control's centre: a row half below the fold takes none until it is scrolled up.
const touchable = ({ node, clip }) => {
  const [x, y, w, h] = node.frame;
  const [cx, cy] = [x + w / 2, y + h / 2];
  return cx > clip[0] && cy > clip[1] && cx < clip[2] && cy < clip[3];
};

// Whether a finger could touch the control `seen` among `nodes`: its centre on the screen, and no
// view laid over it.
const reachable = (nodes, seen) => touchable(seen) && !covered(nodes, seen);

// The nodes a person sees: not hidden, not transparent, with some size on the screen. When an alert
// or action sheet is up, only it: nothing behind it can be touched (`behindAlert`: what shows around it).
export function visibleNodes(screen, { behindAlert = false } = {}) {
  const [, , width, height] = screen.root.frame;
  const found = [];
  // `clip`: what the screen and the lists around a node leave of it to touch.
  const walk = (node, path, clip) => {
    if (node.hidden || node.alpha === 0) return;
    const [x, y, w, h] = node.frame || [0, 0, 0, 0];
    const onScreen = w > 0 && h > 0 && x < width && y < height && x + w > 0 && y + h > 0;
    if (onScreen || node.type === 'alert' || node.type === 'actionSheet') found.push({ node, path, clip });
    const inner = node.type === 'tableView' || node.type === 'scrollView'
      ? [Math.max(clip[0], x), Math.max(clip[1], y), Math.min(clip[2], x + w), Math.min(clip[3], y + h)] : clip;
    (node.children || []).forEach((child, index) => walk(child, `${path}/${index}`, inner));
  };
  walk(screen.root, '', [0, 0, width, height]);
  const modal = found.filter(({ node }) => node.type === 'alert' || node.type === 'actionSheet').pop();
  if (!modal || behindAlert) return found;
  return found.filter(({ path }) => path === modal.path || path.startsWith(`${modal.path}/`));
}

const label = (node) => String(node.title ?? node.text ?? '').slice(0, 60);

const contains = ([x, y, w, h], [px, py]) => px > x && py > y && px < x + w && py < y + h;
// A colour that lets everything under it show.
const clear = /^rgba\([^)]*,\s*0(\.0*)?\)$/;

// Whether a view drawn after `target` (one of `nodes`) lies over its centre and takes the touch
// meant for it: a view with a colour or a picture, or a control (a prompt laid over a screen). Labels
// let touches through. `pastOverlay`: a progress overlay counts as gone, as it goes once its wait ends.
export function covered(nodes, target, { pastOverlay = false } = {}) {
  const at = nodes.findIndex(({ node }) => node === target.node);
  const [x, y, w, h] = target.node.frame;
  const centre = [x + w / 2, y + h / 2];
  const overlays = pastOverlay ? nodes.filter(({ node }) => node.type === 'progressOverlay').map(({ path }) => path) : [];
  return nodes.slice(at + 1).some(({ node, path }) => !path.startsWith(`${target.path}/`) && node.type !== 'label'
    && ((node.background && !clear.test(node.background)) || node.image || node.type === 'button' || node.type === 'tableView') && node.alpha !== 0
    && !overlays.some((overlay) => path === overlay || path.startsWith(`${overlay}/`))
    && contains(node.frame, centre));
}

const leadsBack = (action) => action.do === 'tap'
  && (/^(‹.*|Back|Home|Done|Cancel|Close)$/.test(action.target.label) || action.target.name === 'backButton');

// The recorded name of a node: what a replay looks for on its own screen.
function target(nodes, node) {
  const same = nodes.filter(({ node: other }) => other.type === node.type && other.name === node.name && label(other) === label(node));
  return { type: node.type, name: node.name || '', label: label(node), nth: same.findIndex(({ node: other }) => other === node) };
}

// The node a recorded target names on this screen, if it shows.
// A control a view laid over it hides is not there to touch (the device page would take a touch
// by its id that no finger could give); a list is dragged wherever it shows (`dragged`).
export function resolve(screen, wanted, { dragged = false } = {}) {
  const nodes = visibleNodes(screen);
  const modal = frontModal(screen);
  // A target written by hand may leave the name out.
  const same = nodes.filter(({ node }) => node.type === wanted.type && (wanted.name === undefined || (node.name || '') === wanted.name)
    && label(node) === wanted.label);
  const found = same[wanted.nth] || same[0];
  return found && (modal || dragged || !covered(nodes, found)) ? found.node : undefined;
}

// The alert or action sheet in front, if one shows.
export function frontModal(screen) {
  return visibleNodes(screen).map(({ node }) => node).find((node) => node.type === 'alert' || node.type === 'actionSheet');
}

// The screens on show, by their controllers' names, as the device page lists them: the app's own.
// The platform's controllers (alerts, pickers, share sheets, the panes it slides in) live in its
// namespaces and are no screens of the app's.
export const shownScreens = (screen) => (screen.root?.screens || []).filter((name) => !name.includes('::'));

// A key for the screen on show: its navigation titles and the outlet names it shows, so that controls
// tried on one screen do not count as tried on another.
export function screenKey(screen) {
  const names = visibleNodes(screen).map(({ node }) => (node.type === 'navigationBar' || node.type === 'alert' ? label(node) : node.name))
    .filter(Boolean);
  return [...new Set(names)].sort().join('|').slice(0, 400);
}

// How a finding names a screen: its controllers, else its key.
export const where = (screen) => shownScreens(screen).join(', ') || screenKey(screen);

function textFor(rng, node, role, mistypes) {
  const account = role === 'reader' ? readerAccount : clientAccount;
  const name = node.name || '';
  // A walk that mistypes gets the passcode wrong until the lock erases the data.
  if (name === 'passcodeField') return !mistypes && rng.chance(0.5) ? passcode : rng.pick(['1111', '', '12345', '4321']);
  if (/second|password/i.test(name) && rng.chance(0.7)) return account.password;
  if (/alertTextField|email|user|login/i.test(name) && rng.chance(0.7)) return account.email;
  return rng.pick([...texts, account.email, account.password]);
}

// The things a person could do to the controls on `screen`, each [action, weight]. Controls not yet
// tried on this screen weigh more, and each try makes a control lighter, so the walk goes deeper and
// takes every way off a menu in turn instead of going round in circles.
const freshness = (count) => (count ? 2 / count : 10);

export function controlActions(rng, screen, tried, role, mistypes) {
  const nodes = visibleNodes(screen);
  const modal = frontModal(screen);
  const entries = [];
  // Controls that lead back weigh less: the walk goes deep, and the walk home tries the way back.
  const add = (action, key, least = 0) => entries.push([{ ...action, on: role },
    Math.max(least, freshness(tried.get(key) || 0)) * (leadsBack(action) ? 0.25 : 1)]);
  if (modal) {
    (modal.buttons || []).forEach((title, index) => add({ do: 'alert', index, label: title }, `alert:${label(modal)}:${index}`));
  }
  for (const seen of nodes) {
    const { node } = seen;
    const t = target(nodes, node);
    const key = `${t.type}:${t.name}:${t.label}:${t.nth}`;
    if (node.enabled === false || (!modal && covered(nodes, seen))) continue;
    // A named picture answers touches where the screen made it a card to pick or turn.
    if ((tappable.has(node.type) || (node.type === 'imageView' && node.name)) && (modal || touchable(seen))) add({ do: 'tap', target: t }, key);
    if (node.type === 'textField' || (node.type === 'textView' && node.editable !== false)) {
      add({ do: 'text', target: t, text: textFor(rng, node, role, mistypes), submit: rng.chance(0.5) }, key);
    }
    if (node.type === 'segmentedControl' && node.segments?.length) {
      add({ do: 'select', target: t, section: 0, row: rng.below(node.segments.length) }, key);
    }
    if (node.type === 'picker' && node.components?.length) {
      const section = rng.below(node.components.length);
      const rows = node.components[section];
      const count = Array.isArray(rows) ? rows.length : Number(rows?.rows?.length ?? rows?.count ?? rows) || 1;
      add({ do: 'select', target: t, section, row: rng.below(count) }, key);
    }
    if (node.type === 'carousel') add({ do: 'select', target: t, section: 0, row: rng.below(8) }, key);
    if (node.type === 'datePicker') add({ do: 'value', target: t, value: (node.date || 0) + (rng.below(200) - 100) * 3600 }, key);
    if (node.type === 'slider') add({ do: 'value', target: t, value: node.minimum + rng.next() * (node.maximum - node.minimum) }, key);
    if ((node.type === 'tableView' || node.type === 'scrollView') && node.contentSize) {
      const room = Math.max(0, node.contentSize[1] - node.frame[3]);
      // A list longer than the screen is scrolled first as readily as an untried row is tapped, and
      // stays worth scrolling: the rows below the fold lead on too.
      if (room > 0 || rng.chance(0.15)) {
        add({ do: 'scroll', target: t, y: rng.chance(0.15) ? -80 : rng.chance(0.5) ? Math.round(room) : Math.round(rng.next() * room) },
          `scroll:${key}`, room > 0 ? 3 : 0);
      }
      entries.push([{ do: 'swipe', on: role, target: t, direction: rng.pick(['left', 'right', 'up', 'down']) }, 0.4]);
    }
    if (node.type === 'tableView' && rng.chance(0.2)) {
      const cells = nodes.filter(({ node: cell }) => cell.type === 'cell' && cell.editingStyle === 'delete');
      if (cells.length) {
        const cell = rng.pick(cells).node;
        entries.push([{ do: 'delete', on: role, target: t, section: cell.section, row: cell.row }, 0.5]);
      }
    }
  }
  return entries;
}

// Outside events, rarer than touches: the same list on every screen, but for the service, which
// stops more often while an order is under way (its question asked, its request waiting), where a
// slow answer meets a user who moves on.
const orderUnderWay = (screen) => visibleNodes(screen).some(({ node }) => node.name === 'questionText' || node.type === 'progressOverlay'
  || /^(Request Reading|Checking Price\.\.\.|Assigning)/.test(node.text || node.title || ''));

function outsideActions(rng, world, screen) {
  // A stopped service refuses at once; a paused one answers late, or not at all.
  const serviceMove = !world.serviceUp ? { do: 'service', up: true } : world.servicePaused ? { do: 'service', paused: false }
    : rng.chance(0.5) ? { do: 'service', paused: true } : { do: 'service', up: false };
  const serviceWeight = !world.serviceUp || world.servicePaused ? 3 : orderUnderWay(screen) ? 2 : 0.2;
  return [
    [{ do: 'homeAndReopen' }, 1.5],
    [{ do: 'rotate', value: rng.pick(['portrait', 'landscape']) }, 1],
    [{ do: 'shake' }, 0.3],
    [{ do: 'url', url: rng.pick(appURLs) }, 1.2],
    // Every route's URL, as it comes while the app is away: the common way an app URL arrives.
    [{ do: 'urlWhileAway', url: rng.pick(appURLs.slice(0, 9)) }, 3],
    [{ do: 'push', payload: rng.pick(pushes) }, 1.5],
    [{ do: 'icloud', signedIn: rng.chance(0.5) }, 0.4],
    [{ do: 'biometric', enrolled: rng.chance(0.7) }, 0.2],
    [{ do: 'biometric', match: rng.chance(0.5) }, 0.2],
    [{ do: 'clock', hours: rng.pick([3, 20, 26, 24 * 3, 24 * 9]) }, 0.2],
    [serviceMove, serviceWeight],
    [{ do: 'kill' }, 0.25],
    [{ do: 'walkHome' }, 0.3],
  ];
}

const nodesNamed = (screen, name) => visibleNodes(screen).some(({ node }) => node.name === name);

// Roads to the screens a walk seldom finds by chance, each the controls to take in turn from the
// home screen: a pattern is a control to tap (by its text or name), `{ field, text }` a field to type
// into and leave with Return, `{ date, value }` a date picker to set, `{ select, row }` a row of a
// picker to choose, `{ tap }` a view by its name that answers a tap though it is no control,
// `{ draw: true }` the cards to pick until the spread is laid out, `{ edited }` a row that shows only
// while its list is edited once the list holds something (Edit first, where it does not show),
// `{ home: true }` the walk back to the home screen. A walk sets out on one road after another; from each road's end it wanders a
// while. Each group of roads names the screens it is there for.
//
// A road that leads where it should only in some worlds says which (`needs`): the states the
// client's reading may be in, which the world then orders it in, or the devices that show its screen.
const needing = (needs, road) => Object.assign(road, { needs });

// Whether `road` leads where it should in the world `setup` describes.
export const fits = (road, setup) => (!road.needs?.readings || road.needs.readings.includes(setup.reading))
  && (!road.needs?.devices || road.needs.devices.includes(setup.device));

const tarot = /^Tarot$|tarotButton/;
const settings = /^Settings$|settingsButton/;
const numerology = /^Numerology$|numerologyButton/;
const forecast = /^Forecast$|forecastButton/;
// A deck's name must be unique: the road that comes back to its deck by name makes one of its own,
// which no other road has made before it.
const deckNamed = (name) => [tarot, /^Manage$/, /^Create & Edit Decks$/, { edited: /New Deck/ }, { field: /^deckNameBox$/, text: name }];
const newDeck = deckNamed('Moon Garden');
const question = { field: /^questionText$|question/i, text: 'Will I find love this year?' };
const drawnSpread = [tarot, /^Browse$/, /^Yes or No$/, question, /^Continue$/, { draw: true }];
const readingsList = [tarot, /^My Readings$/, /Isolde Marrow|Sample Reading/];
const birth = [numerology, { field: /^nameLabel$/, text: 'Ada Lovelace' }, /^dobCell$/, { date: /dobPicker/, value: 315532800 }, /^Done$/];
const reader = [tarot, /^Readers$/, /^Isolde Marrow$/];
export const goals = [
  // Settings and the passcode lock (KKPasscodeSettings, KKPasscode), the help and support pages.
  [settings, /^Passcode Lock$/, /^Turn Passcode On$/],
  [settings, /^Passcode Lock$/, /^Change Passcode$/],
  [settings, /^Tell a Friend$/],
  [settings, /^Tips, Tricks & FAQ$/],
  [settings, /^Feedback$/],
  [settings, /^Contact Support$/],
  [settings, /^Reminder Time$/],
  [settings, /^Essence Start$/],
  // The account: signed in, its readings and readers; signed out, sign-up and recovery.
  [settings, /userAccountCell/, /^Tarot Readings$/, /Isolde Marrow|Sample Reading/],
  [settings, /userAccountCell/, /^Tarot Readers$/, /Isolde Marrow/],
  [settings, /userAccountCell/, /Sign-up|Sign Up|Register|Create/],
  [settings, /userAccountCell/, /Forgot|Recover/],
  [settings, /userAccountCell/, /^Logout$/, /^Logout$/, /^Forgot Password$/],
  // The deck editor below a new deck: suite, card, card guide, backs, cloths, colour, cover.
  [...newDeck, /^Major Arcana$/, /^The Fool$/],
  // The card guide editor: a user deck's card viewer opens it on iPhone; the iPad's edits in place.
  needing({ devices: ['iphone4', 'iphone5'] },
    [...deckNamed('Sun Orchard'), /^Populate$/, /^OK$/, { home: true }, tarot, /^Manage$/, /^Sun Orchard$/, /^Major Arcana$/, /^The Fool$/, /^Edit$/]),
  [...newDeck, /^Card Backs$/, /^New Card Back$/],
  [...newDeck, /^Table Cloths$/, /^New (Table )?Cloth$/, /^Color Picker$/],
  [...newDeck, /^Deck Cover$/],
  [...newDeck, /^Populate$/],
  // The deck browser and the card viewer: a deck, a suite, a card, full screen and its web guide.
  [tarot, /^Manage$/, /Orvellan Tarot/, /^Major Arcana$/, /^The Fool$/, /tarotCardImage|cardImage|Full/],
  [tarot, /^Manage$/, /Orvellan Tarot/, /^Cups$/, /^Ace of Cups$/, /Web|Interpretation|Guide|Bookmark/],
  // The deck shop: a deck's page, its sample cards, description and web page, the sort.
  [tarot, /^Deck Shop$/, /Tarot$/, /Sample/],
  [tarot, /^Deck Shop$/, /Tarot$/, /Description/],
  [tarot, /^Deck Shop$/, /Tarot$/, /Web|Artist/],
  [tarot, /^Deck Shop$/, /^Sort|sortButton/],
  // Drawing: the spread, its notes and readers, a reader's profile for it; saved and favourite
  // spreads; the intuitive deck choice; the tarot tips.
  [...drawnSpread, /navControl|☰/, /^Notes$/, { tap: /^notesBox$/ }],
  [...drawnSpread, /navControl|☰/, /^Readers$/, /^Isolde Marrow$/, /^Request Reading$/],
  [...drawnSpread, { home: true }, forecast, /^Lunar Cycle Trends$/, /^Filter$/],
  [...drawnSpread, { home: true }, forecast, /^Lunar Cycle Trends$/, /The|of/, /^Web Guide 1$/],
  [...drawnSpread, { home: true }, forecast, /^All Time Trends$/, /The|of/],
  [tarot, /^Saved$/, /Spreads$/, /\?$/],
  [tarot, /^Favourites$/, /Week Ahead|Celtic|Past|Yes/],
  [tarot, /^Browse$/, { select: /^categoryPicker$/, row: 2 }, /Celtic Cross|Past, Present|Horseshoe|Card/],
  [tarot, /^Browse$/, /^Details$/, /^Continue$|Select|Choose/],
  // The intuitive deck choice needs a second deck: the free one from the shop.
  [tarot, /^Deck Shop$/, /Lantern Tarot/, /^Download & Install Deck$/, { home: true },
    tarot, /^intuitiveSelectSwitch$/, /^Browse$/, /^Yes or No$/, question, /^Continue$/, { draw: true }],
  // A saved spread with readings (the sample's) lists them.
  [tarot, /^Saved$/, /Spreads$/, /creative work/, /^Tarot Readings$|^Readers$/],
  [tarot, /^Asking a Question$|Tips/],
  // The marketplace: packages, a package's order and reader, readers' decks, spreads, testimonials
  // and introduction.
  [tarot, /^Specialized/, /Palm and Cards/, /^Request Reading$/, /^OK$/],
  [tarot, /^Specialized/, /Palm and Cards/, /^readerPhoto$/],
  [tarot, /^Specialized/, /^Sort|sortButton/],
  [...reader, /Decks/, /Tarot$/],
  [...reader, /Spreads/, /Celtic|Past|Yes|Spread/],
  [...reader, /Testimonials/],
  [...reader, /^Introduction$/, /Play|video/i],
  // A reading's conversation: reply, photo, the reader's new spread, its web page and pictures. The
  // Photo button shows once the reader has asked for one, and the picture sent then opens full size;
  // Reply once the reader has asked a question or sent the interpretation.
  [...readingsList, /^Reply$|^Photo$|^Send Spread$|^Spread$/],
  needing({ readings: ['askphoto'] }, [tarot, /^My Readings$/, /Isolde Marrow/, /^Photo$/, /Choose|Photo|Library|Camera/]),
  needing({ readings: ['askphoto'] }, [tarot, /^My Readings$/, /Isolde Marrow/, /^Photo$/, /^Photos$/, /palm/, /^Submit$/, /^readingPicture$/]),
  needing({ readings: ['question', 'submit'] }, [tarot, /^My Readings$/, /Isolde Marrow/, /^Reply$/]),
  [...readingsList, /bubbleSomeone|picture|attachment/i],
  // Numerology and forecasts: the numbers with their texts, the forecast's days, trends and timing.
  [...birth, /^Life Cycles$/, /Cycle|Pinnacle|Challenge/],
  [...birth, /^Name Analysis$/, /Expression|Soul|Personality/],
  [...birth, /^Essence$/],
  [numerology, /^Help$/],
  [...birth, { home: true }, forecast, /^Personal Day$|^Personal Month$|^Personal Year$|^Period of Year$/],
  [forecast, /^Tarot Card for Today$/, /^Web Guide 1$/],
  [forecast, /^Tarot Card for Today$/, /tarotCardImage|cardImage|fullScreen/],
  [...birth, { home: true }, forecast, /^\+$/, /Card for Today only|next Week/, { draw: true }],
  [...birth, { home: true }, forecast, /^\+$/, { draw: true }],
  [forecast, /^How Event Timing Works$/],
  [forecast, /^Event Timing Spread$/],
  [forecast, /^Help$/],
];
// The reader's app sets out for the readings ordered from its reader, and on into one of them: its
// spread's cards, the editors of the interpretation, the reply, the question and the rejection, and
// the client's readings before.
const clients = [tarot, /^My Clients$/, /\(New\)$/];
export const readerGoals = [
  [...clients, /^card0$/],
  [...clients, /^Write$|^Edit$/],
  needing({ readings: ['desk'] }, [tarot, /^My Clients$/, /\(Feedback\)$/, /^Write$|^Edit$/]),
  [...clients, /^Question$/],
  [...clients, /^Reject$/],
  [tarot, /^My Clients$/, /\(Feedback\)$|\(New\)$/, /^Previous$/, /Tarot consultation|Past, Present|Reading|Nora/],
];

// A guide shown the first time a screen opens stands in front of what was to be done there: the tap
// on its OK, if one shows.
export function closeGuide(screen, role = 'client') {
  const nodes = visibleNodes(screen);
  const guide = nodes.find((seen) => seen.node.type === 'button' && seen.node.name === 'dismissButton' && reachable(nodes, seen));
  return guide ? { do: 'tap', on: role, target: target(nodes, guide.node) } : null;
}

// The next step of a road, if its control shows and no alert is up; a list that hides it below the
// fold is scrolled on a screen further first. Answers [action, whether it takes the road a step on].
export function onRoad(screen, road, role) {
  const next = road.goal[road.reached];
  if (!next) return [null, false];
  const modal = frontModal(screen);
  if (modal) {
    const buttons = modal.buttons || [];
    const index = next instanceof RegExp ? buttons.findIndex((title) => next.test(title)) : -1;
    if (index >= 0) return [{ do: 'alert', on: role, index, label: buttons[index] }, true];
    // An alert the road does not answer is put away.
    const away = buttons.findIndex((title) => /^(Cancel|OK|Not Now|Later|No Thanks|Close|Dismiss)$/.test(title));
    return [away >= 0 ? { do: 'alert', on: role, index: away, label: buttons[away] } : null, false];
  }
  if (next.home) return [{ do: 'walkHome', on: role }, true];
  const nodes = visibleNodes(screen);
  const guide = closeGuide(screen, role);
  if (guide) return [guide, false];
  if (next.draw) {
    // The cards are picked one by one until the spread is laid out: then the road goes on.
    road.picked ??= new Set();
    const card = nodes.find((seen) => /^(grid|carousel|deck)Card\d+$/.test(seen.node.name || '') && !road.picked.has(seen.node.name) && reachable(nodes, seen));
    if (card) {
      road.picked.add(card.node.name);
      return [{ do: 'tap', on: role, target: target(nodes, card.node) }, false];
    }
    if (!road.picked.size) return [null, false];
    road.picked = null;
    road.reached += 1;
    return onRoad(screen, road, role);
  }
  if (next.edited) {
    const row = nodes.find((seen) => seen.node.type === 'cell' && next.edited.test(label(seen.node)) && reachable(nodes, seen));
    if (row) return [{ do: 'tap', on: role, target: target(nodes, row.node) }, true];
    const edit = nodes.find((seen) => seen.node.type === 'button' && label(seen.node) === 'Edit' && reachable(nodes, seen));
    return [edit && { do: 'tap', on: role, target: target(nodes, edit.node) }, false];
  }
  if (next.tap) {
    const view = nodes.find((seen) => next.tap.test(seen.node.name || '') && reachable(nodes, seen));
    return [view && { do: 'tap', on: role, target: target(nodes, view.node) }, true];
  }
  if (next.select) {
    const picker = nodes.find((seen) => next.select.test(seen.node.name || '') && reachable(nodes, seen));
    return [picker && { do: 'select', on: role, target: target(nodes, picker.node), section: 0, row: next.row }, true];
  }
  if (next.date) {
    const picker = nodes.find((seen) => seen.node.type === 'datePicker' && next.date.test(seen.node.name || '') && reachable(nodes, seen));
    return [picker && { do: 'value', on: role, target: target(nodes, picker.node), value: next.value }, true];
  }
  if (next.field) {
    const field = nodes.find((seen) => ['textField', 'textView'].includes(seen.node.type) && next.field.test(seen.node.name || '') && reachable(nodes, seen));
    return [field && { do: 'text', on: role, target: target(nodes, field.node), text: next.text, submit: true }, true];
  }
  const found = nodes.find((seen) => (tappable.has(seen.node.type) || (seen.node.type === 'imageView' && seen.node.name))
    && seen.node.enabled !== false && reachable(nodes, seen) && (next.test(label(seen.node)) || next.test(seen.node.name || '')));
  if (found) return [{ do: 'tap', on: role, target: target(nodes, found.node) }, true];
  const list = nodes.find(({ node }) => node.type === 'tableView' && node.contentSize
    && (node.contentOffset?.[1] ?? 0) + node.frame[3] < node.contentSize[1] - 1)?.node;
  if (!list) return [null, false];
  const y = Math.min(list.contentSize[1] - list.frame[3], (list.contentOffset?.[1] ?? 0) + Math.round(list.frame[3] * 0.7));
  return [{ do: 'scroll', on: role, target: target(nodes, list), y: Math.round(y) }, false];
}

// The roads one app takes in a walk, one after another from `first` on through `roads`: once a road
// is done the walk wanders `wander` steps from its end, and a road that has not gone on for
// `patience` steps is given up; then the app walks home and sets out on the next. With no roads
// (`first` < 0) the app only wanders. Roads that lead nowhere in this world (`fits` answers no) are
// passed by, and those the world's reading was ordered for come before all others: few worlds have
// such a reading, and it is there for them.
export class Journey {
  constructor(roads, first, { wander = 18, patience = 24, fits = () => true } = {}) {
    Object.assign(this, { wander, patience });
    const onward = first < 0 ? [] : roads.map((_, index) => roads[(first + index) % roads.length]).filter(fits);
    this.roads = [...onward.filter((road) => road.needs?.readings), ...onward];
    this.turn = this.roads.length ? 0 : -1;
    this.road = { goal: this.roads[0] ?? [], reached: 0 };
    this.since = 0;
    this.reachedBefore = 0;
  }

  // Counts a step of this app's; answers whether it is time to walk home for the next road.
  stepped() {
    if (this.turn < 0) return false;
    const done = this.road.reached >= this.road.goal.length;
    this.since = this.road.reached > this.reachedBefore ? 0 : this.since + 1;
    this.reachedBefore = this.road.reached;
    if (this.since < (done ? this.wander : this.patience)) return false;
    this.turn += 1;
    this.road = { goal: this.roads[this.turn % this.roads.length], reached: 0 };
    this.since = 0;
    this.reachedBefore = 0;
    return true;
  }
}

// One next action for the walk. `journeys`: the client's and the reader's (`Journey`), whose roads
// it follows; `mistypes`: it types wrong passcodes.
export function chooseAction(rng, world, screens, tried, { journeys = {}, mistypes = false } = {}) {
  const onReader = world.readerApp && rng.chance(0.3);
  const role = onReader ? 'reader' : 'client';
  const screen = screens[role];
  const roadHere = journeys[role]?.road ?? { goal: [], reached: 0 };
  const [onward, advances] = onRoad(screen, roadHere, role);
  if (onward && rng.chance(0.85)) {
    if (advances) roadHere.reached += 1;
    return onward;
  }
  const key = screenKey(screen);
  const triedHere = tried.get(`${role}:${key}`) || new Map();
  const controls = controlActions(rng, screen, triedHere, role, mistypes);
  // A screen just reached is interrupted more often than one already played with: every screen
  // meets the outside events, not only the menus a walk keeps coming back to.
  // A screen deeper than the menus (one with a way back) meets them often too: apps are left
  // waiting there, and the events that reach them then are the ones no script plays.
  // An order under way meets them as often as a screen just reached.
  const deep = !nodesNamed(screen, 'tarotButton');
  const outside = !triedHere.size || orderUnderWay(screen) ? 0.3 : deep ? 0.18 : 0.08;
  if (onReader || !rng.chance(outside)) {
    if (controls.length) return weighted(rng, controls);
  }
  return weighted(rng, outsideActions(rng, world, screen));
}

// Counts a try of the control an action used, on that screen.
export function markTried(tried, action, screen) {
  const key = `${action.on}:${screenKey(screen)}`;
  if (!tried.has(key)) tried.set(key, new Map());
  const counts = tried.get(key);
  const t = action.target;
  const control = action.do === 'alert' ? `alert:${label(frontModal(screen) || {})}:${action.index}`
    : t && `${action.do === 'scroll' ? 'scroll:' : ''}${t.type}:${t.name}:${t.label}:${t.nth}`;
  if (control) counts.set(control, (counts.get(control) || 0) + 1);
}

// A line that says what a step did, for the printed step list.
export function describe(action) {
  const on = action.on === 'reader' ? 'reader: ' : '';
  const t = action.target ? `${action.target.type} ${action.target.name || ''} "${action.target.label}"${action.target.nth ? ` #${action.target.nth}` : ''}` : '';
  switch (action.do) {
    case 'tap': return `${on}tap ${t}`;
    case 'text': return `${on}type ${JSON.stringify(action.text.slice(0, 40))} into ${t}${action.submit ? ' and Return' : ''}`;
    case 'alert': return `${on}answer the alert with "${action.label}"`;
    case 'select': return `${on}pick ${action.section}/${action.row} in ${t}`;
    case 'scroll': return `${on}scroll ${t} to ${action.y}`;
    case 'swipe': return `${on}swipe ${action.direction} on ${t}`;
    case 'delete': return `${on}swipe to delete row ${action.section}/${action.row} of ${t}`;
    case 'value': return `${on}set ${t} to ${action.value}`;
    default: {
      const { do: kind, on: _on, ...rest } = action;
      return `${on}${kind} ${Object.keys(rest).length ? JSON.stringify(rest) : ''}`.trim();
    }
  }
}

'use strict';
// The device page: draws the app's view tree as the screen of a phone or tablet and sends the
// user's touches and the panel's actions to /api. It knows views, not screens.
(() => {
  const params = new URLSearchParams(location.search);
  const token = params.get('token') || '';
  // The bare view: only the screen at its own size, for another device page to frame.
  const bare = params.get('bare') === '1';
  if (bare) document.documentElement.classList.add('bare');
  const $ = (id) => document.getElementById(id);
  const screenEl = $('screen');
  const elements = new Map();
  let current = null;
  let version = 0;

  const api = (path, options = {}) => fetch(path, {
    ...options,
    headers: { 'X-Morvane-Token': token, 'Content-Type': 'application/json' },
  });
  const imageURL = (id) => `/api/image/${id}?token=${encodeURIComponent(token)}`;

  // ---- Talking to the app ----------------------------------------------------------------
  // Events reach the app one at a time, in the order the user made them: each request waits for
  // the answer to the one before, since the server may run requests of separate connections in
  // any order. Typing still waiting to be sent goes before anything else the user did after it.
  let delivered = Promise.resolve();
  // Inputs whose changes wait to be sent (a pause in typing sends them), with their senders:
  // anything else the user does sends them first.
  const waiting = new Map();
  function sendPendingTyping() {
    for (const el of [...waiting.keys()]) sendNowIfWaiting(el);
  }
  // Sends `sendNow` after a pause of `ms`, or at once when the user does anything else first.
  function sendAfterPause(el, sendNow, ms = 150) {
    clearTimeout(waiting.get(el)?.timer);
    waiting.set(el, { sendNow, timer: setTimeout(() => sendNowIfWaiting(el), ms) });
  }
  function sendNowIfWaiting(el) {
    const entry = waiting.get(el);
    if (!entry) return;
    clearTimeout(entry.timer);
    waiting.delete(el);
    entry.sendNow();
  }
  // The app's text as the page last drew it, per field. What a person types into a field is kept
  // as edits (a key, a deletion, a paste), each a replacement of part of the text the field
  // showed, in the order made (`queue`), on the text `base`; a pause, or anything else the user
  // does, sends the edits typed until then in one event, and the app offers each to the field as
  // its own replacement. Once the app has answered, the field shows what the app holds, with the
  // keys typed meanwhile moved onto it, so that a key the app refused takes nothing else with it.
  const appText = new WeakMap();
  const typed = new WeakMap();
  const typedState = (field) => {
    let state = typed.get(field);
    if (!state) typed.set(field, (state = { shown: undefined, base: '', queue: [], flight: null }));
    return state;
  };
  // Edits typed and not answered yet: the field keeps what it shows until the app has answered.
  const hasUnanswered = (field) => {
    const state = typed.get(field);
    return !!state && (state.queue.length > 0 || state.flight !== null);
  };
  // What a field shows of the app's text: a secret field's text comes back as stars, which tell the
  // field's text only when there are none.
  const shownText = (field, text) => (field.type !== 'password' ? text : text === '' ? '' : undefined);
  // The app's text as far as the page can tell, `guess` being what the page expects: a secret
  // field's stars tell only how long it is (in UTF-8 bytes).
  function heldText(field, guess) {
    const text = appText.get(field);
    if (text === undefined) return guess;
    if (field.type !== 'password') return text;
    if (text.length === new TextEncoder().encode(guess).length) return guess;
    return guess.length >= text.length ? guess.slice(0, text.length) : guess + '•'.repeat(text.length - guess.length);
  }
  function setFieldValue(field, value) {
    if (field.value !== value) field.value = value;
    typedState(field).shown = field.value;
  }
  function showAppText(field, text) {
    const changed = appText.get(field) !== text;
    appText.set(field, text);
    const state = typedState(field);
    if (hasUnanswered(field)) return;
    const shown = shownText(field, text);
    if (shown !== undefined && field.value !== shown && (document.activeElement !== field || changed)) field.value = shown;
    state.shown = field.value;
  }
  function send(event, quiet = true) {
    sendPendingTyping();
    return inTurn(() => event, quiet);
  }
  // Queues the event `make` answers once the events before it are answered (nothing: nothing to
  // send), so that it can read what their answers left; `answered(ok)` runs as soon as its own
  // answer is drawn, before the next event is made.
  function inTurn(make, quiet = true, answered = undefined) {
    const result = delivered.then(async () => {
      const event = make();
      if (!event) return true;
      const ok = await deliver(event, quiet);
      answered?.(ok);
      return ok;
    });
    delivered = result;
    return result;
  }

  async function deliver(event, quiet) {
    try {
      const response = await api('/api/event', { method: 'POST', body: JSON.stringify(event) });
      const body = await response.json();
      if (!response.ok) {
        if (!quiet) toast(body.error || 'The app refused that.');
        return false;
      }
      apply(body);
      return true;
    } catch (error) {
      connection(false);
      return false;
    }
  }

  async function poll() {
    for (;;) {
      try {
        const instance = current ? `&instance=${encodeURIComponent(current.instance)}` : '';
        const response = await api(`/api/screen?since=${version}${instance}`);
        if (!response.ok) throw new Error(String(response.status));
        apply(await response.json());
        connection(true);
      } catch (error) {
        connection(false);
        await new Promise((resolve) => setTimeout(resolve, 1000));
      }
    }
  }

  function connection(ok) {
    const el = $('connection');
    el.className = 'connection ' + (ok ? 'ok' : 'lost');
    el.textContent = ok ? `Connected · screen ${version}` : 'Connection lost, retrying…';
  }

  let toastTimer = 0;
  function toast(text) {
    const el = $('toast');
    el.textContent = text;
    el.classList.remove('hidden');
    clearTimeout(toastTimer);
    toastTimer = setTimeout(() => el.classList.add('hidden'), 2600);
  }

  // ---- The device outline -------------------------------------------------------------------
  let bareSize = '';
  function layoutDevice(screen) {
    const root = screen.root;
    const [, , width, height] = root.frame;
    const pad = screen.device === 'ipad';
    const landscape = width > height;
    const frameless = bare || widgetPage(screen);
    const side = frameless ? 0 : pad ? 56 : 24;
    const end = frameless ? 0 : pad ? 76 : 100;
    const padX = landscape ? end : side;
    const padY = landscape ? side : end;
    const device = $('device');
    device.className = `device ${pad ? 'pad' : 'phone'} ${landscape ? 'landscape' : 'portrait'}`;
    device.style.width = `${width + 2 * padX}px`;
    device.style.height = `${height + 2 * padY}px`;
    const frame = $('screen-frame');
    Object.assign(frame.style, { left: `${padX}px`, top: `${padY}px`, width: `${width}px`, height: `${height}px` });
    Object.assign(screenEl.style, { width: `${width}px`, height: `${height}px` });
    const sensor = device.querySelector('.sensor');
    const home = $('home-button');
    if (landscape) {
      Object.assign(sensor.style, { left: `${padX / 2 - 6}px`, top: '50%', transform: 'translate(-50%, -50%) rotate(90deg)' });
      Object.assign(home.style, { left: `${width + padX + padX / 2 - 29}px`, top: `${padY + height / 2 - 29}px` });
    } else {
      Object.assign(sensor.style, { left: '50%', top: `${padY / 2}px`, transform: 'translate(-50%, -50%)' });
      Object.assign(home.style, { left: `${padX + width / 2 - 29}px`, top: `${height + padY + padY / 2 - 29}px` });
    }
    if (bare) return tellFrameSize(width, height);
    const area = device.parentElement.getBoundingClientRect();
    const scale = Math.min(1.5, (area.width - 20) / (width + 2 * padX), (area.height - 20) / (height + 2 * padY));
    device.style.transform = `scale(${Math.max(0.2, scale)})`;
  }

  // A widget's own page has no device around its screen, no status bar and none of the device's
  // controls: only the day on its clock, by which it chooses what to show.
  const widgetPage = (screen) => screen.panel === 'widget';
  function showPanelFor(screen) {
    const widget = widgetPage(screen);
    document.documentElement.classList.toggle('widget-page', widget);
    $('panel-title').textContent = widget ? 'Widget' : 'Device';
    $('widget-today').textContent = screen.today || '';
  }

  // The page framing the bare view sizes its frame to the screen; the size is no secret.
  function tellFrameSize(width, height) {
    const size = `${width}x${height}`;
    if (size === bareSize || window.parent === window) return;
    bareSize = size;
    window.parent.postMessage({ deviceScreenSize: [width, height] }, '*');
  }

  // ---- Drawing views ----------------------------------------------------------------------------
  // Every font is drawn in the app's one text family, whose files the app serves: the lines it
  // sends were broken with these very files, and each line is drawn as sent. Characters the family
  // lacks come from the colour emoji font (emoji) or the fallback font (Arabic, Hebrew) the app
  // measured them with, in this order.
  const textFamily = '"DeviceText", "DeviceEmoji", "DeviceFallback", sans-serif';
  const fontWeights = { light: 300, regular: 400, medium: 500, bold: 700 };
  const fontCSS = (font) => `${fontWeights[font.weight] || 400} ${font.size}px/${font.lineHeight}px ${textFamily}`;
  async function loadFonts() {
    // The emoji font is large and rarely needed at once: text drawn before it arrives is drawn
    // again with it.
    const emoji = new FontFace('DeviceEmoji', `url(/api/font/emoji?token=${encodeURIComponent(token)})`);
    emoji.load().then((face) => document.fonts.add(face), () => {});
    // One file for every weight, drawn as it is: a bold made up by the browser would be wider.
    const fallback = new FontFace('DeviceFallback', `url(/api/font/fallback?token=${encodeURIComponent(token)})`,
      { weight: '100 900' });
    fallback.load().then((face) => document.fonts.add(face), () => {});
    await Promise.all(Object.entries(fontWeights).map(async ([name, weight]) => {
      const face = new FontFace('DeviceText', `url(/api/font/${name}?token=${encodeURIComponent(token)})`,
        { weight: String(weight) });
      try {
        document.fonts.add(await face.load());
      } catch (error) {
        // Drawn in the fallback family: the lines still break where the app broke them.
      }
    }));
  }
  const background = (el, value) => {
    el.style.backgroundColor = typeof value === 'string' ? value : '';
    if (value && value.pattern) {
      el.style.backgroundImage = `url(${imageURL(value.pattern)})`;
      el.style.backgroundRepeat = 'repeat';
    }
  };
  const fitFor = (mode) => ({
    scaleToFill: '100% 100%', aspectFit: 'contain', aspectFill: 'cover',
  }[mode] || 'auto');
  const positionFor = (mode) => ({
    top: 'center top', bottom: 'center bottom', left: 'left center', right: 'right center',
    topLeft: 'left top', topRight: 'right top', bottomLeft: 'left bottom', bottomRight: 'right bottom',
  }[mode] || 'center');

  function child(el, cls, tag = 'div') {
    let found = el.querySelector(`:scope > .${cls}`);
    if (!found) {
      found = document.createElement(tag);
      found.className = cls;
      el.prepend(found);
    }
    return found;
  }

  function text(el, value, font, color, align, cls) {
    const t = child(el, 'text');
    t.className = `text ${cls || ''}`;
    if (t.textContent !== value) t.textContent = value;
    if (font) t.style.font = fontCSS(font);
    if (color !== undefined) t.style.color = typeof color === 'string' ? color : '';
    if (align) t.style.textAlign = align;
    return t;
  }

  // A file chooser button carries the browser's own file input over its whole face: a click opens
  // the chooser (or the camera where the browser offers one) and the chosen file is uploaded.
  function fileChooser(el, n) {
    const spec = n.fileChooser;
    if (!spec) return el.querySelector(':scope > input.file-chooser')?.remove();
    const input = child(el, 'file-chooser', 'input');
    input.type = 'file';
    input.accept = spec.accept;
    if (spec.capture) input.setAttribute('capture', 'environment');
    else input.removeAttribute('capture');
    input.disabled = n.enabled === false;
    input.dataset.chooser = n.id;
    input.onchange = () => {
      const file = input.files[0];
      input.value = '';
      if (!file) return;
      if (file.size > spec.maximumBytes) return toast('That file is too large.');
      upload(n.id, file);
    };
  }

  async function upload(id, file) {
    try {
      const response = await fetch(`/api/upload/${id}`, {
        method: 'POST',
        headers: { 'X-Morvane-Token': token, 'Content-Type': 'application/octet-stream' },
        body: file,
      });
      const body = await response.json();
      if (!response.ok) return toast(body.error || 'The app refused that file.');
      apply(body);
    } catch (error) {
      connection(false);
    }
  }

  const draw = {
    label(el, n) {
      text(el, n.textLines.join('\n'), n.font, n.color, n.align, 'lines');
    },
    button(el, n) {
      el.classList.toggle('disabled', n.enabled === false);
      el.style.backgroundImage = n.backgroundImage ? `url(${imageURL(n.backgroundImage)})` : '';
      const img = el.querySelector(':scope > img');
      if (n.image) {
        const i = img || document.createElement('img');
        const src = imageURL(n.image);
        if (i.getAttribute('src') !== src) i.setAttribute('src', src);
        if (!img) el.prepend(i);
      } else if (img) img.remove();
      if (n.title) text(el, n.title, n.font, n.titleColor, 'center');
      else el.querySelector(':scope > .text')?.remove();
      fileChooser(el, n);
    },
    imageView(el, n) {
      const pic = child(el, 'picture-content');
      Object.assign(pic.style, { position: 'absolute', inset: '0', backgroundRepeat: 'no-repeat' });
      pic.style.backgroundImage = n.image ? `url(${imageURL(n.image)})` : '';
      pic.style.backgroundSize = fitFor(n.contentMode);
      pic.style.backgroundPosition = positionFor(n.contentMode);
    },
    textField(el, n) {
      el.classList.toggle('roundedRect', n.border === 'roundedRect');
      el.classList.toggle('line', n.border === 'line' || n.border === 'bezel');
      const input = child(el, 'input-field', 'input');
      // A plain text input for an e-mail address too: one of type email tells no caret, and the
      // page follows the caret to tell which key went where.
      input.type = n.secure ? 'password' : 'text';
      // A number pad has digits only.
      input.inputMode = { number: 'numeric', email: 'email', url: 'url', phone: 'tel', decimal: 'decimal' }[n.keyboard] || '';
      input.dataset.keyboard = n.keyboard;
      input.placeholder = n.placeholder || '';
      input.style.font = fontCSS(n.font);
      input.style.color = n.color || '';
      input.style.textAlign = n.align;
      input.disabled = n.enabled === false;
      input.enterKeyHint = n.returnKey === 'return' ? 'enter' : n.returnKey;
      showAppText(input, n.text);
      input.dataset.id = n.id;
    },
    textView(el, n) {
      if (n.editable) {
        el.querySelector(':scope > .static')?.remove();
        const area = child(el, 'input-area', 'textarea');
        area.placeholder = n.placeholder || '';
        area.style.font = fontCSS(n.font);
        area.style.color = n.color || '';
        area.style.textAlign = n.align;
        // Room the app keeps under the text (for the keyboard) scrolls like the text does.
        area.style.paddingBottom = n.contentInset ? `${8 + n.contentInset[2]}px` : '';
        showAppText(area, n.text);
        area.dataset.id = n.id;
      } else {
        el.querySelector(':scope > textarea')?.remove();
        const t = child(el, 'static');
        const lines = n.textLines.join('\n');
        if (t.textContent !== lines) t.textContent = lines;
        t.style.font = fontCSS(n.font);
        t.style.color = n.color || '';
        t.style.textAlign = n.align;
        const [, , , h] = n.frame;
        t.style.transform = `translateY(${-n.contentOffset[1]}px)`;
        t.style.height = `${Math.max(h, n.contentSize[1])}px`;
      }
    },
    switch(el, n) {
      child(el, 'knob');
      el.classList.toggle('on', n.on);
      el.style.background = n.on ? n.onTint : '';
      el.style.opacity = n.enabled === false ? 0.5 : '';
    },
    segmentedControl(el, n) {
      el.style.borderColor = n.tint;
      el.style.color = n.tint;
      el.replaceChildren(...n.segments.map((title, i) => {
        const s = document.createElement('div');
        s.className = 'segment';
        s.textContent = title;
        s.style.borderColor = n.tint;
        if (i === n.selectedIndex) Object.assign(s.style, { background: n.tint, color: '#fff' });
        Object.assign(s.dataset, { action: 'select', id: n.id, section: 0, row: i });
        return s;
      }));
    },
    slider(el, n) {
      const input = child(el, 'range', 'input');
      input.type = 'range';
      input.min = n.minimum; input.max = n.maximum; input.step = 'any';
      if (document.activeElement !== input) input.value = n.value;
      input.dataset.id = n.id;
      input.disabled = n.enabled === false;
    },
    picker(el, n) {
      el.replaceChildren(...n.components.map((component, c) => {
        const wheel = document.createElement('div');
        wheel.className = 'wheel';
        wheel.style.setProperty('--row-font', `${component.fontSize || 20}px`);
        component.rows.forEach((title, r) => {
          const row = document.createElement('div');
          row.textContent = title;
          if (r === component.selected) row.className = 'selected';
          Object.assign(row.dataset, { action: 'select', id: n.id, section: c, row: r });
          wheel.append(row);
        });
        requestAnimationFrame(() => wheel.querySelector('.selected')?.scrollIntoView({ block: 'center' }));
        return wheel;
      }));
    },
    datePicker(el, n) {
      const input = child(el, 'date-input', 'input');
      // Each property is set only when it changes: setting one again would start the part being
      // typed (a year half typed) afresh.
      const set = (key, value) => {
        if (input[key] !== value) input[key] = value;
      };
      set('type', n.mode === 'time' ? 'time' : n.mode === 'date' ? 'date' : 'datetime-local');
      // The browser's own picker offers only the days the app's picker allows.
      set('min', n.minimum || '');
      set('max', n.maximum || '');
      set('disabled', n.enabled === false);
      if (input.dataset.id !== String(n.id)) input.dataset.id = n.id;
      // While the person types or steps a date, the input keeps what they set; the app's value
      // shows once they leave it.
      if (document.activeElement !== input && !waiting.has(input)) set('value', n.value);
    },
    tableView(el, n) {
      el.classList.toggle('noSeparators', n.separatorStyle === 'none');
    },
    cell(el, n) {
      el.classList.toggle('selected', !!n.selected && n.selectionStyle !== 'none');
      // The app reuses a cell for another row: a Delete button shown for the row it held before,
      // or on a row that can no longer be deleted, goes.
      const shownDelete = el.querySelector(':scope > .delete-button');
      const stale = shownDelete && (n.editingStyle !== 'delete' || Number(shownDelete.dataset.section) !== n.section
        || Number(shownDelete.dataset.row) !== n.row);
      if (stale) shownDelete.remove();
      editingControls(el, n);
      const mark = { disclosure: '›', detailDisclosure: 'ⓘ ›', checkmark: '✓' }[n.accessory];
      const acc = el.querySelector(':scope > .accessory');
      if (mark) {
        const a = acc || document.createElement('span');
        a.className = `accessory ${n.accessory}`;
        a.textContent = mark;
        if (!acc) el.append(a);
      } else if (acc) acc.remove();
    },
    activityIndicator(el, n) {
      child(el, 'spinner').style.color = n.color;
    },
    progressRing(el, n) {
      const p = Math.max(0, Math.min(1, n.progress));
      el.innerHTML = `<svg viewBox="0 0 36 36" width="100%" height="100%"><circle cx="18" cy="18" r="15" fill="none" stroke="rgba(255,255,255,.25)" stroke-width="3"/><circle cx="18" cy="18" r="15" fill="none" stroke="#fff" stroke-width="3" stroke-dasharray="${(p * 94.25).toFixed(2)} 94.25" transform="rotate(-90 18 18)"/></svg>`;
    },
    gradient(el, n) {
      const g = n.gradient;
      const stops = g.colors.map((c, i) => (g.locations ? `${c} ${g.locations[i] * 100}%` : c));
      el.style.backgroundImage = stops.length > 1 ? `linear-gradient(to bottom, ${stops.join(', ')})` : '';
      if (stops.length === 1) el.style.backgroundColor = g.colors[0];
    },
    video(el, n) {
      let video = el.querySelector(':scope > video');
      if (!n.src) {
        if (video) video.remove();
        return;
      }
      if (!video) {
        video = document.createElement('video');
        video.setAttribute('playsinline', '');
        video.muted = true;
        // The user's play and pause go back to the app as the player's new state.
        const report = (state) => () => {
          if (video.dataset.state !== state) send({ type: 'value', id: Number(video.dataset.id), value: state });
        };
        video.addEventListener('playing', report('playing'));
        video.addEventListener('pause', () => { if (!video.ended) report('paused')(); });
        video.addEventListener('ended', report('ended'));
        el.append(video);
      }
      video.dataset.id = n.id;
      video.dataset.state = n.state;
      video.controls = !!n.controls;
      if (/^https?:/.test(n.src) && video.getAttribute('src') !== n.src) video.src = n.src;
      if (n.state === 'playing' && video.paused && !video.ended) video.play().catch(() => {});
      if (n.state === 'paused' && !video.paused) video.pause();
    },
    webView(el, n) {
      let frame = el.querySelector(':scope > iframe');
      const key = n.url ? `url:${n.url}` : `html:${n.baseURL}:${n.html}`;
      if (!frame) {
        frame = document.createElement('iframe');
        // A sandboxed frame gets a unique origin: nothing in it reaches this page or its token.
        frame.setAttribute('sandbox', 'allow-scripts allow-popups allow-forms');
        frame.setAttribute('referrerpolicy', 'no-referrer');
        el.append(frame);
      }
      if (frame.dataset.key === key) return;
      frame.dataset.key = key;
      if (n.url) {
        frame.removeAttribute('srcdoc');
        frame.src = /^https?:/.test(n.url) ? n.url : 'about:blank';
      } else {
        const base = /^https?:/.test(n.baseURL || '') ? `<base href="${n.baseURL.replace(/"/g, '&quot;')}">` : '';
        frame.srcdoc = base + (n.html || '');
      }
    },
  };

  // In editing mode a row shows, in the room the app left beside its content, a red delete or a
  // green insert control on the left and, on a row that moves, a reorder handle on the right.
  function editingControls(el, n) {
    const style = n.editing ? n.editingStyle : undefined;
    const control = el.querySelector(':scope > .edit-control');
    if (style === 'delete' || style === 'insert') {
      const b = control || document.createElement('button');
      b.type = 'button';
      // Turned upright while the row's Delete button shows.
      const confirming = style === 'delete' && !!el.querySelector(':scope > .delete-button');
      b.className = `edit-control ${style}${confirming ? ' confirming' : ''}`;
      b.setAttribute('aria-label', style === 'delete' ? 'Delete' : 'Insert');
      Object.assign(b.dataset, { action: style === 'delete' ? 'reveal' : 'insert', section: n.section, row: n.row });
      if (!control) el.append(b);
    } else if (control) control.remove();
    const handle = el.querySelector(':scope > .reorder');
    if (n.movable && !handle) {
      const h = document.createElement('div');
      h.className = 'reorder';
      h.setAttribute('aria-label', 'Reorder');
      h.append(document.createElement('i'), document.createElement('i'), document.createElement('i'));
      el.append(h);
    } else if (!n.movable && handle) handle.remove();
    if (!n.editing) el.querySelector(':scope > .edit-control.confirming')?.classList.remove('confirming');
  }

  function place(el, n, parent) {
    const [x, y, w, h] = n.frame;
    const [px, py] = parent ? parent.frame : [0, 0];
    const s = el.style;
    s.left = `${x - px}px`;
    s.top = `${y - py}px`;
    s.width = `${w}px`;
    s.height = `${h}px`;
    let transform = n.transform ? `matrix(${n.transform.join(',')})` : n.rotation ? `rotate(${n.rotation}rad)` : '';
    if (parent && parent.type === 'carousel' && parent.itemTilts) {
      const tilt = parent.itemTilts[parent.children.indexOf(n)] || 0;
      if (tilt) transform += ` rotateY(${tilt}rad)`;
    }
    s.transform = transform;
    s.opacity = n.alpha === undefined ? '' : n.alpha;
    s.display = n.hidden ? 'none' : '';
    if (n.type !== 'gradient') background(el, n.background);
    const layer = n.layer || {};
    s.borderRadius = layer.cornerRadius ? `${layer.cornerRadius}px` : '';
    s.overflow = layer.masksToBounds || el.classList.contains('clips') ? 'hidden' : '';
    s.border = layer.borderWidth ? `${layer.borderWidth}px solid ${layer.borderColor}` : '';
    s.boxShadow = layer.shadowOpacity
      ? `${layer.shadowOffset[0]}px ${layer.shadowOffset[1]}px ${layer.shadowRadius}px ${withAlpha(layer.shadowColor, layer.shadowOpacity)}`
      : '';
  }

  function withAlpha(css, alpha) {
    const m = /rgba\((\d+),(\d+),(\d+),([\d.]+)\)/.exec(css || '');
    return m ? `rgba(${m[1]},${m[2]},${m[3]},${(parseFloat(m[4]) * alpha).toFixed(3)})` : `rgba(0,0,0,${alpha})`;
  }

  const scrollTypes = new Set(['scrollView', 'tableView', 'textView']);
  const clipTypes = new Set(['scrollView', 'tableView', 'textView', 'carousel', 'window']);

  function render(n, parent, seen) {
    let el = elements.get(n.id);
    if (!el || el.dataset.type !== n.type) {
      el?.remove();
      el = document.createElement('div');
      el.dataset.type = n.type;
      el.dataset.id = n.id;
      el.className = `v ${n.type}`;
      if (clipTypes.has(n.type)) el.classList.add('clips');
      if (scrollTypes.has(n.type)) el.classList.add('scrollable');
      elements.set(n.id, el);
    }
    el.node = n;
    seen.add(n.id);
    place(el, n, parent);
    if (n.name) el.dataset.name = n.name;
    draw[n.type]?.(el, n);
    const kids = n.children || [];
    let previous = null;
    for (const k of kids) {
      const kidEl = render(k, n, seen);
      const expected = previous ? previous.nextSibling : firstViewChild(el);
      if (kidEl !== expected) el.insertBefore(kidEl, expected);
      previous = kidEl;
    }
    return el;
  }

  function firstViewChild(el) {
    for (const c of el.childNodes) if (c.classList && c.classList.contains('v')) return c;
    return null;
  }

  // A relaunched app is another process on the same port, whose screen versions start again:
  // its screens replace those of the one before, which can no longer come back.
  const retired = new Set();
  function apply(screen) {
    if (retired.has(screen.instance)) return;
    if (current && screen.instance !== current.instance) {
      retired.add(current.instance);
      version = 0;
    }
    if (screen.version < version) return;
    version = screen.version;
    current = screen;
    showPanelFor(screen);
    layoutDevice(screen);
    const seen = new Set();
    const root = render(screen.root, null, seen);
    if (root.parentElement !== screenEl) screenEl.replaceChildren(root);
    for (const [id, el] of elements) {
      if (!seen.has(id)) {
        el.remove();
        elements.delete(id);
      }
    }
    $('statusbar').classList.toggle('hidden', screen.statusBarHidden || widgetPage(screen));
    $('keyboard').classList.toggle('hidden', !screen.keyboard);
    const typingIn = screen.keyboard && elements.get(Number(screen.keyboard.id))?.node;
    $('keyboard-hint').textContent = typingIn?.keyboard === 'number'
      ? "Type digits on your computer's keyboard" : "Type on your computer's keyboard";
    $('homescreen').classList.toggle('hidden', screen.appState !== 'background');
    const badge = $('badge');
    badge.textContent = screen.badge;
    badge.classList.toggle('hidden', !screen.badge);
    $('chip-device').textContent = { iphone4: 'iPhone 4 · 3.5″', iphone5: 'iPhone 5 · 4″', ipad: 'iPad' }[screen.device] || screen.device;
    $('chip-device-orientation').textContent = `device ${screen.deviceOrientation}`;
    $('chip-orientation').textContent = `interface ${screen.orientation}`;
    const state = $('chip-state');
    state.textContent = screen.appState;
    state.className = `chip ${screen.appState}`;
    showURLHint(screen.appState);
    list('notifications', screen.notifications, (n, i) => [
      notificationText(n),
      button('Open', () => openNotification(i)),
    ]);
    list('received', (screen.receivedNotifications || []).slice(-5).reverse(), (n) => [notificationText(n)]);
    showBanner(screen);
    list('opened', (screen.openedURLs || []).slice(-5).reverse(), (url) => [url]);
    $('icloud-switch').checked = !!screen.iCloudSignedIn;
    showBiometric(screen);
    showWidget(screen.widgetPage);
    syncFocus(screen);
  }

  // The app routes a URL when it comes to the front: one opened while it is already there waits
  // for the next time, which the panel says before the URL is sent, and again after.
  const urlWaits = (appState) => appState === 'active' || appState === 'inactive';
  const showURLHint = (appState) => {
    $('url-hint').textContent = urlWaits(appState)
      ? 'The app is in front: it opens the URL the next time it comes to the front (Home, then Reopen).'
      : 'The app comes to the front and opens the URL.';
  };

  // The fingerprint sensor: enrolled or not, and the app's reason while a check waits for a finger.
  const showBiometric = (screen) => {
    $('biometric-switch').checked = !!screen.biometricEnrolled;
    const waiting = typeof screen.biometricPrompt === 'string';
    const prompt = $('biometric-prompt');
    prompt.hidden = !waiting;
    prompt.textContent = waiting ? `Touch ID for the app: ${screen.biometricPrompt}` : '';
    $('btn-biometric-match').disabled = !waiting;
    $('btn-biometric-fail').disabled = !waiting;
  };

  const notificationText = (n) => {
    const span = document.createElement('span');
    span.className = 'clamp';
    span.textContent = n.alertBody || JSON.stringify(n);
    return span;
  };
  const openNotification = (index) => send({ type: 'notification', index }, false);

  // On the Home screen the newest delivered notification shows as a banner; a tap opens it.
  function showBanner(screen) {
    const waiting = screen.notifications || [];
    const banner = $('banner');
    banner.classList.toggle('hidden', screen.appState !== 'background' || waiting.length === 0);
    if (waiting.length === 0) return;
    const newest = waiting[waiting.length - 1];
    $('banner-body').textContent = newest.alertBody || '';
    banner.dataset.index = String(waiting.length - 1);
  }

  // The widget's bare view, from its own server on another port: framed, never fetched through
  // ours, and sized to the widget's screen once that page says how big it is.
  let widgetOrigin = '';
  function showWidget(address) {
    const frame = $('widget-frame');
    $('widget-area').classList.toggle('hidden', !address);
    if (!address) return;
    const url = new URL(address);
    url.searchParams.set('bare', '1');
    widgetOrigin = url.origin;
    if (frame.getAttribute('src') !== url.href) frame.setAttribute('src', url.href);
  }
  window.addEventListener('message', (e) => {
    const frame = $('widget-frame');
    const size = e.data && e.data.deviceScreenSize;
    if (e.source !== frame.contentWindow || e.origin !== widgetOrigin || !Array.isArray(size)) return;
    const [width, height] = size.map((v) => Math.max(0, Math.min(2048, Number(v) || 0)));
    Object.assign(frame.style, { width: `${width}px`, height: `${height}px` });
  });

  function button(title, onClick) {
    const b = document.createElement('button');
    b.type = 'button';
    b.className = 'action';
    b.textContent = title;
    b.addEventListener('click', onClick);
    return b;
  }

  function list(id, items, row) {
    const ul = $(id);
    if (!items || items.length === 0) {
      ul.innerHTML = '<li class="empty">None</li>';
      return;
    }
    ul.replaceChildren(...items.map((item, i) => {
      const li = document.createElement('li');
      li.append(...row(item, i).map((part) => (typeof part === 'string' ? document.createTextNode(part) : part)));
      return li;
    }));
  }

  // The field the user has just focused, until the app has answered the focus: a screen the app
  // drew before it heard of the focus must not take the focus away again, or the keys typed
  // meanwhile are lost.
  let focusing = null;

  // The app decides which of its text inputs has the keyboard; the page follows. A date or time
  // input or a slider the person is using keeps the focus, since the app's keyboard is for text
  // only, until the app gives a field the keyboard; the panel's own fields always keep it.
  let keyboardShown = null;
  function syncFocus(screen) {
    if (focusing) return;
    const focusedId = screen.keyboard ? String(screen.keyboard.id) : null;
    const moved = focusedId !== keyboardShown;
    keyboardShown = focusedId;
    const active = document.activeElement;
    const typingInScreen = isTextInput(active) && screenEl.contains(active);
    const elsewhere = !typingInScreen && takesKeys(active);
    if (elsewhere && (!moved || !focusedId || !screenEl.contains(active))) return;
    const activeId = typingInScreen ? active.dataset.id : null;
    if (focusedId && activeId !== focusedId) {
      elements.get(Number(focusedId))?.querySelector('input.input-field, textarea.input-area')?.focus({ preventScroll: true });
    } else if (!focusedId && activeId) {
      active.blur();
    }
  }

  // ---- Touches ----------------------------------------------------------------------------------
  function pointInScreen(e) {
    const rect = screenEl.getBoundingClientRect();
    const [, , width, height] = current.root.frame;
    return { x: ((e.clientX - rect.left) * width) / rect.width, y: ((e.clientY - rect.top) * height) / rect.height };
  }
  const nodeAt = (target) => target.closest && target.closest('.v');
  const scrollableAt = (target) => target.closest && target.closest('.v.scrollable');
  let touch = null;

  // Two fingers on one view pinch and turn it: the change of their distance and angle is sent
  // when one of them lifts.
  const fingers = new Map();
  let twoFinger = null;
  const fingerGeometry = () => {
    const [a, b] = [...fingers.values()];
    return { distance: Math.hypot(b.x - a.x, b.y - a.y), angle: Math.atan2(b.y - a.y, b.x - a.x) };
  };
  screenEl.addEventListener('pointerdown', (e) => {
    if (e.pointerType !== 'touch') return;
    fingers.set(e.pointerId, pointInScreen(e));
    if (fingers.size === 2 && touch && touch.view) {
      twoFinger = { view: touch.view, start: fingerGeometry() };
      touch = null;
    }
  });
  screenEl.addEventListener('pointermove', (e) => {
    if (fingers.has(e.pointerId)) fingers.set(e.pointerId, pointInScreen(e));
  });
  const liftFinger = (e) => {
    if (!fingers.has(e.pointerId)) return;
    if (twoFinger && fingers.size === 2) {
      const now = fingerGeometry();
      const id = Number(twoFinger.view.dataset.id);
      if (twoFinger.start.distance > 0) send({ type: 'pinch', id, scale: now.distance / twoFinger.start.distance });
      send({ type: 'rotate', id, rotation: now.angle - twoFinger.start.angle });
    }
    fingers.delete(e.pointerId);
    if (fingers.size === 0) twoFinger = null;
  };
  screenEl.addEventListener('pointerup', liftFinger);
  screenEl.addEventListener('pointercancel', liftFinger);

  screenEl.addEventListener('pointerdown', (e) => {
    if (!current || twoFinger || e.target.closest('input, textarea, iframe')) return;
    if (!e.target.closest('.delete-button, .edit-control.delete')) hideDelete();
    const handle = e.target.closest('.v.cell > .reorder');
    if (handle) return startDrag(e, handle);
    const view = nodeAt(e.target);
    touch = { start: pointInScreen(e), time: performance.now(), view, scroll: scrollableAt(e.target), target: e.target };
  });

  screenEl.addEventListener('pointerup', (e) => {
    if (!touch || !current) return;
    const t = touch;
    touch = null;
    const end = pointInScreen(e);
    const dx = end.x - t.start.x;
    const dy = end.y - t.start.y;
    const distance = Math.hypot(dx, dy);
    const elapsed = performance.now() - t.time;
    const actionEl = t.target.closest('[data-action]');
    if (distance < 8) {
      if (actionEl) return act(actionEl);
      if (t.target.closest('.wheel')) return;
      if (!t.view) return;
      // The app decides whether a long press claims a slow tap.
      return send({ type: 'tap', id: Number(t.view.dataset.id), x: t.start.x, y: t.start.y, duration: elapsed / 1000 });
    }
    // A wheel turns by its own scrolling; a tap on a row chooses it.
    if (t.target.closest('.wheel')) return;
    const cell = t.target.closest('.v.cell');
    if (cell && cell.node.editingStyle === 'delete' && dx < -40 && Math.abs(dy) < 30) return revealDelete(cell);
    if (t.scroll && Math.abs(dy) > Math.abs(dx)) return scrollBy(t.scroll, -dx, -dy);
    if (!t.view) return;
    const id = Number(t.view.dataset.id);
    if (elapsed < 500 && distance > 30) {
      const direction = Math.abs(dx) > Math.abs(dy) ? (dx > 0 ? 'right' : 'left') : dy > 0 ? 'down' : 'up';
      return send({ type: 'swipe', id, direction });
    }
    return send({ type: 'pan', id, dx, dy });
  });

  function act(el) {
    const d = el.dataset;
    if (d.action === 'reveal') return toggleDelete(el.closest('.v.cell'));
    const table = el.closest('.v.tableView');
    const id = d.action === 'select' ? Number(d.id) : Number(table.dataset.id);
    const event = { type: d.action, id, section: Number(d.section), row: Number(d.row) };
    // Pressed, the Delete button goes with the row it deletes.
    if (d.action === 'delete') hideDelete();
    send(event);
  }

  // A row's red Delete button, shown by a swipe to the left or by its delete control (which turns
  // upright meanwhile); a tap anywhere else puts it away, as a second tap on the control does.
  function revealDelete(cell) {
    if (!cell || cell.querySelector(':scope > .delete-button')) return;
    hideDelete();
    const b = document.createElement('button');
    b.type = 'button';
    b.className = 'delete-button';
    b.textContent = 'Delete';
    Object.assign(b.dataset, { action: 'delete', section: cell.node.section, row: cell.node.row });
    cell.append(b);
    cell.querySelector(':scope > .edit-control.delete')?.classList.add('confirming');
  }
  function hideDelete() {
    screenEl.querySelectorAll('.v.cell > .delete-button').forEach((b) => b.remove());
    screenEl.querySelectorAll('.v.cell > .edit-control.confirming').forEach((c) => c.classList.remove('confirming'));
  }
  function toggleDelete(cell) {
    if (cell && cell.querySelector(':scope > .delete-button')) return hideDelete();
    revealDelete(cell);
  }

  // Dragging a row by its reorder handle: the row follows the pointer within its table and, let go,
  // moves to the movable row of its section nearest to where it lies.
  let drag = null;
  function startDrag(e, handle) {
    const cell = handle.closest('.v.cell');
    const table = cell && cell.closest('.v.tableView');
    if (!table) return;
    handle.setPointerCapture(e.pointerId);
    const start = pointInScreen(e);
    drag = { cell, table, pointerId: e.pointerId, startX: start.x, startY: start.y, dy: 0 };
    cell.classList.add('dragging');
  }
  screenEl.addEventListener('pointermove', (e) => {
    if (!drag || e.pointerId !== drag.pointerId) return;
    drag.dy = pointInScreen(e).y - drag.startY;
    drag.cell.style.translate = `0 ${drag.dy}px`;
  });
  const endDrag = (e) => {
    if (!drag || e.pointerId !== drag.pointerId) return;
    const { cell, table, dy, startX } = drag;
    drag = null;
    cell.classList.remove('dragging');
    cell.style.translate = '';
    const n = cell.node;
    // A finger that runs left from the handle swipes the row, as anywhere else on it.
    if (pointInScreen(e).x - startX < -40 && Math.abs(dy) < 30) {
      if (n.editingStyle === 'delete') revealDelete(cell);
      return;
    }
    const centre = (node) => node.frame[1] + node.frame[3] / 2;
    const dropped = centre(n) + dy;
    let target = n;
    for (const other of table.querySelectorAll(':scope > .v.cell')) {
      const o = other.node;
      if (!o.movable || o.section !== n.section) continue;
      if (Math.abs(centre(o) - dropped) < Math.abs(centre(target) - dropped)) target = o;
    }
    if (e.type === 'pointerup' && target.row !== n.row) {
      send({ type: 'move', id: Number(table.dataset.id), section: n.section, row: n.row, toRow: target.row }, false);
    }
  };
  screenEl.addEventListener('pointerup', endDrag);
  screenEl.addEventListener('pointercancel', endDrag);

  function scrollBy(el, dx, dy) {
    const n = el.node;
    send({ type: 'scroll', id: n.id, x: n.contentOffset[0] + dx, y: n.contentOffset[1] + dy });
  }

  let wheel = null;
  screenEl.addEventListener('wheel', (e) => {
    if (!current) return;
    e.preventDefault();
    // Ctrl with the wheel (or a touchpad's pinch) zooms; Shift with the wheel turns.
    if (e.ctrlKey || e.shiftKey) {
      const view = nodeAt(e.target);
      if (!view) return;
      const id = Number(view.dataset.id);
      const amount = e.deltaY || e.deltaX;
      if (e.ctrlKey) send({ type: 'pinch', id, scale: Math.exp(-amount / 100) });
      else send({ type: 'rotate', id, rotation: amount / 500 });
      return;
    }
    const el = scrollableAt(e.target);
    if (!el) return;
    if (!wheel || wheel.el !== el) wheel = { el, dx: 0, dy: 0, timer: 0 };
    wheel.dx += e.deltaX;
    wheel.dy += e.deltaY;
    clearTimeout(wheel.timer);
    wheel.timer = setTimeout(() => {
      const w = wheel;
      wheel = null;
      scrollBy(w.el, w.dx, w.dy);
    }, 60);
  }, { passive: false });

  // ---- Typing -----------------------------------------------------------------------------------
  // The inputs the app's keyboard serves: its text fields and editable text views. Date and time
  // inputs, sliders and the panel's own fields take the keyboard without it.
  const isTextInput = (el) => !!el?.matches?.('input.input-field, textarea.input-area');
  const isDateInput = (el) => !!el?.classList?.contains('date-input');
  // An element a person types into or steps with the arrow keys (not a button or a switch).
  const takesKeys = (el) => !!el?.matches?.(
    'input:not([type=checkbox]):not([type=radio]):not([type=file]):not([type=button]), textarea, select');

  // Where a position of text `from` lies in text `to`: the two agree before their first difference
  // and after their last, and a position between goes to the end of what `to` has there.
  function mover(from, to) {
    if (from === to) return (i) => i;
    const low = (text, i) => (i > 0 && i < text.length && /[\udc00-\udfff]/.test(text[i]) ? i - 1 : i);
    let same = 0;
    while (same < from.length && same < to.length && from[same] === to[same]) same += 1;
    same = low(from, same);
    let tail = 0;
    const room = Math.min(from.length, to.length) - same;
    while (tail < room && from[from.length - 1 - tail] === to[to.length - 1 - tail]) tail += 1;
    while (tail > 0 && low(from, from.length - tail) !== from.length - tail) tail -= 1;
    return (i) => (i <= same ? i : i >= from.length - tail ? i - from.length + to.length : to.length - tail);
  }
  // The edit that turned `before` into `after`, the caret at `caret` after it (null where the
  // input does not tell): the part between what the two share at their start and at their end.
  function editBetween(before, after, caret) {
    let start = 0;
    const limit = Math.min(before.length, after.length, caret ?? Infinity);
    while (start < limit && before[start] === after[start]) start += 1;
    let tail = 0;
    while (tail < Math.min(before.length, after.length) - start
      && before[before.length - 1 - tail] === after[after.length - 1 - tail]) tail += 1;
    return { from: start, to: before.length - tail, text: after.slice(start, after.length - tail) };
  }
  const applyEdit = (text, edit) => text.slice(0, edit.from) + edit.text + text.slice(edit.to);
  const caretOf = (el) => {
    try {
      return el.selectionEnd;
    } catch (error) {
      return null;
    }
  };
  // Moves the edits still to be sent from the text `from` onto `to`, the text the app holds instead,
  // and shows the result with the caret moved along.
  function moveTypingOnto(el, state, from, to) {
    let mine = from;
    let theirs = to;
    state.queue = state.queue.map((edit) => {
      const move = mover(mine, theirs);
      const moved = { from: move(edit.from), to: Math.max(move(edit.from), move(edit.to)), text: edit.text };
      mine = applyEdit(mine, edit);
      theirs = applyEdit(theirs, moved);
      return moved;
    });
    state.base = to;
    if (el.value === theirs) return;
    const move = mover(el.value, theirs);
    const focused = document.activeElement === el;
    const [start, end] = focused ? [el.selectionStart, el.selectionEnd] : [null, null];
    setFieldValue(el, theirs);
    if (focused && start !== null) {
      try {
        el.setSelectionRange(move(start), move(end));
      } catch (error) {
        // An input without a caret the page can set (an e-mail field).
      }
    }
  }
  // Sends the edits typed into `el` when the event's turn comes, so that it carries every key typed
  // until then, on the text the app holds by then.
  function sendTyping(el) {
    const state = typedState(el);
    return inTurn(() => {
      if (state.queue.length === 0) return null;
      const held = heldText(el, state.base);
      if (held !== state.base) moveTypingOnto(el, state, state.base, held);
      const edits = state.queue;
      state.queue = [];
      state.flight = { expected: edits.reduce(applyEdit, state.base) };
      return { type: 'text', id: Number(el.dataset.id), edits };
    }, true, () => {
      // The answer holds what the app made of the edits: a key refused, a field emptied.
      const { expected } = state.flight;
      state.flight = null;
      moveTypingOnto(el, state, expected, heldText(el, expected));
    });
  }
  // A number pad has digits only.
  screenEl.addEventListener('beforeinput', (e) => {
    const el = e.target;
    if (isTextInput(el) && el.dataset.keyboard === 'number' && e.inputType === 'insertText' && /\D/.test(e.data || '')) {
      e.preventDefault();
    }
  });
  screenEl.addEventListener('input', (e) => {
    const el = e.target;
    if (!el.dataset.id) return;
    if (el.type === 'range') return send({ type: 'value', id: Number(el.dataset.id), value: Number(el.value) });
    // A date or a time goes to the app as it is set, typed, stepped with the arrow keys or chosen
    // on the browser's own picker, once the keys pause (a year is typed a digit at a time, and
    // the browser holds a date at each); a value not yet whole (a day without its year) waits.
    if (isDateInput(el)) return sendAfterPause(el, () => sendDate(el));
    if (!isTextInput(el)) return;
    const state = typedState(el);
    const before = state.shown ?? '';
    if (el.value === before) return;
    if (state.queue.length === 0) state.base = before;
    state.queue.push(editBetween(before, el.value, caretOf(el)));
    state.shown = el.value;
    sendAfterPause(el, () => sendTyping(el));
  });
  // The value the input holds when the event's turn comes, unless the app's picker holds it already.
  function sendDate(el) {
    inTurn(() => {
      const held = elements.get(Number(el.dataset.id))?.node?.value;
      return el.value && el.value !== held ? { type: 'value', id: Number(el.dataset.id), value: el.value } : null;
    });
  }
  // Left, a date input shows what the app's picker holds.
  screenEl.addEventListener('focusout', (e) => {
    const el = e.target;
    if (!isDateInput(el)) return;
    sendNowIfWaiting(el);
    delivered.then(() => {
      const node = elements.get(Number(el.dataset.id))?.node;
      if (node && document.activeElement !== el && !waiting.has(el) && el.value !== node.value) el.value = node.value;
    });
  });
  screenEl.addEventListener('focusin', (e) => {
    const el = e.target;
    const id = el.dataset.id;
    if (!id || !isTextInput(el)) return;
    if (current.keyboard && String(current.keyboard.id) === id) return;
    // Keys typed while the app answers the focus wait behind it, and go on the text the app holds
    // once editing began (a prompt it emptied).
    focusing = id;
    sendPendingTyping();
    inTurn(() => ({ type: 'focus', id: Number(id) }), true, () => {
      if (focusing !== id) return;
      focusing = null;
      syncFocus(current);
    });
  });
  // Return goes after the keys typed before it, as every event goes after the typing before it.
  screenEl.addEventListener('keydown', (e) => {
    const el = e.target;
    if (e.key !== 'Enter' || el.tagName !== 'INPUT' || !isTextInput(el)) return;
    e.preventDefault();
    send({ type: 'return', id: Number(el.dataset.id) });
  });
  $('key-return').addEventListener('click', () => {
    if (current.keyboard) send({ type: 'return', id: current.keyboard.id });
  });
  $('key-hide').addEventListener('click', () => {
    if (current.keyboard) send({ type: 'blur', id: current.keyboard.id });
  });

  // ---- The panel ----------------------------------------------------------------------------------
  // Turns the device; the interface stays put where the screens on show do not allow the new way.
  $('btn-rotate').addEventListener('click', () =>
    send({ type: 'orientation', value: current && current.deviceOrientation === 'landscape' ? 'portrait' : 'landscape' }, false));
  const home = () => send({ type: 'app', action: 'background' }, false);
  const reopen = () => send({ type: 'app', action: 'foreground' }, false);
  $('btn-home').addEventListener('click', home);
  $('home-button').addEventListener('click', () => (current && current.appState === 'background' ? reopen() : home()));
  $('btn-reopen').addEventListener('click', reopen);
  $('app-icon').addEventListener('click', reopen);
  $('banner').addEventListener('click', () => openNotification(Number($('banner').dataset.index)));
  $('btn-shake').addEventListener('click', () => send({ type: 'shake' }, false));
  $('icloud-switch').addEventListener('change', async (e) => {
    if (!(await send({ type: 'icloud', signedIn: e.target.checked }, false))) e.target.checked = !!(current && current.iCloudSignedIn);
  });
  $('biometric-switch').addEventListener('change', async (e) => {
    if (!(await send({ type: 'biometric', enrolled: e.target.checked }, false))) e.target.checked = !!(current && current.biometricEnrolled);
  });
  $('btn-biometric-match').addEventListener('click', () => send({ type: 'biometric', match: true }, false));
  $('btn-biometric-fail').addEventListener('click', () => send({ type: 'biometric', match: false }, false));
  $('btn-url').addEventListener('click', () => {
    const url = $('url-input').value.trim();
    if (!url) return;
    const waits = current && urlWaits(current.appState);
    send({ type: 'url', url }, false).then((ok) => {
      if (ok && waits) toast('The app holds the URL until it next comes to the front.');
    });
  });
  // The payload typed on the panel, or nothing (and a word why) when it is not JSON.
  const typedPayload = () => {
    try {
      const payload = JSON.parse($('push-input').value);
      $('push-error').textContent = '';
      return payload;
    } catch (error) {
      $('push-error').textContent = 'Not valid JSON';
      return undefined;
    }
  };
  $('btn-push').addEventListener('click', () => {
    const payload = typedPayload();
    if (payload !== undefined) send({ type: 'push', payload }, false);
  });
  // The cold start: the app quits and its process starts again by the URL or the push, on the same
  // port with the same token, so this page goes on with the new process once it serves.
  const relaunch = (fields) => send({ type: 'relaunch', ...fields }, false).then((ok) => {
    if (ok) toast('The app quits and starts again…');
  });
  $('btn-url-cold').addEventListener('click', () => {
    const url = $('url-input').value.trim();
    if (url) relaunch({ url });
  });
  $('btn-push-cold').addEventListener('click', () => {
    const payload = typedPayload();
    if (payload !== undefined) relaunch({ payload });
  });
  // The device is scaled to its area, which changes with the window and also when the widget's
  // page shows beside it or takes its size.
  new ResizeObserver(() => current && layoutDevice(current)).observe(document.querySelector('.device-area'));
  const tick = () => {
    const now = new Date();
    $('clock').textContent = now.toLocaleTimeString([], { hour: 'numeric', minute: '2-digit' });
  };
  tick();
  setInterval(tick, 15000);

  window.devicePage = { get screen() { return current; }, send };
  loadFonts().then(poll);
})();

// A request of the app's protocol sent straight to the service, as another device would.
export async function serviceRequest(serviceURL, fields) {
  const body = new URLSearchParams({ format: 'raw', option: 'com_mobileapp', ...fields });
  const response = await fetch(`${serviceURL}index.php`, { method: 'POST', body });
  return response.json();
}

// A relay on the loopback in front of the service, as a slow network between app and service: it
// passes every request on, except that once `hold(view, task)` is armed it keeps the next request of
// that pair, unanswered, until `release()`. The service has done nothing of it by then. Resolves
// with { url, hold, held, release, close }; `held()` resolves once the request is kept.
export async function holdingRelay(serviceURL) {
  const http = await import('node:http');
  let armed = null;
  let keptRequest = null;
  let heard = () => {};
  let heardNow = new Promise((resolve) => { heard = resolve; });
  const pass = async (request, body, response) => {
    const answer = await fetch(new URL(request.url, serviceURL), {
      method: request.method,
      headers: request.headers['content-type'] ? { 'content-type': request.headers['content-type'] } : {},
      body: request.method === 'GET' ? undefined : body,
    });
    response.writeHead(answer.status, { 'content-type': answer.headers.get('content-type') ?? 'text/plain' });
    response.end(Buffer.from(await answer.arrayBuffer()));
  };
  const server = http.createServer((request, response) => {
    const chunks = [];
    request.on('data', (chunk) => chunks.push(chunk));
    request.on('end', () => {
      const body = Buffer.concat(chunks);
      const form = new URLSearchParams(body.toString());
      if (armed && form.get('view') === armed.view && form.get('task') === armed.task) {
        armed = null;
        keptRequest = () => pass(request, body, response);
        heard();
        return;
      }
      pass(request, body, response).catch(() => response.destroy());
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    hold(view, task) {
      armed = { view, task };
      heardNow = new Promise((resolve) => { heard = resolve; });
    },
    held: () => heardNow,
    async release() {
      const kept = keptRequest;
      keptRequest = null;
      if (kept) await kept();
    },
    close: () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }),
  };
}

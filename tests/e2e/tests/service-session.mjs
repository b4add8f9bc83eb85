// A request of the app's protocol sent straight to the service, as another device would.
export async function serviceRequest(serviceURL, fields) {
  const body = new URLSearchParams({ format: 'raw', option: 'com_mobileapp', ...fields });
  const response = await fetch(`${serviceURL}index.php`, { method: 'POST', body });
  return response.json();
}

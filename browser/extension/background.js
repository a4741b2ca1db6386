// Pelumbra's browser extension: hands downloads to Pelumbra through its native messaging host.
// One source for Chromium and Firefox (the manifests differ only where the browsers do).
'use strict';

const api = globalThis.browser ?? globalThis.chrome;
const HOST = 'org.pelumbra.native_host';
const MENU_ID = 'pelumbra-download-link';
const DEFAULTS = { thresholdMB: 1, bypass: false };
// Links the browser requested with POST lately: their downloads stay with the browser, since
// Pelumbra cannot repeat the form.
const POST_MEMORY_MS = 60000;
const recentPosts = new Map();
// Downloads this extension gave back to the browser: never taken over again.
const givenBack = new Set();

// The text of a message in the browser's language (_locales/).
function localized(key, ...substitutions) {
  return api.i18n.getMessage(key, substitutions) || key;
}

async function settings() {
  return { ...DEFAULTS, ...(await api.storage.local.get(DEFAULTS)) };
}

function isDirectLink(url) {
  return /^https?:/i.test(url ?? '');
}

async function cookiesFor(url) {
  try {
    const cookies = await api.cookies.getAll({ url });
    return cookies.map((c) => `${c.name}=${c.value}`).join('; ');
  } catch (error) {
    return '';
  }
}

function baseName(path) {
  return (path ?? '').split(/[\\/]/).pop();
}

// Asks the host; resolves to { ok, error }.
async function sendToPelumbra(message) {
  try {
    const answer = await api.runtime.sendNativeMessage(HOST, message);
    if (answer && answer.ok === true) return { ok: true };
    return { ok: false, error: answer?.error ?? localized('noAnswer') };
  } catch (error) {
    return { ok: false, error: localized('notSetUp', String(error.message ?? error)) };
  }
}

async function notify(title, text) {
  try {
    await api.notifications.create({ type: 'basic', iconUrl: 'icon.png', title, message: text });
  } catch (error) {
    console.warn('Pelumbra:', title, text);
  }
  try {
    await api.action.setBadgeText({ text: '!' });
    await api.action.setTitle({ title: `${title}: ${text}` });
  } catch (error) {
    // no toolbar button in this browser
  }
}

async function handOver({ url, referrer, filename, fileSize }) {
  const message = {
    type: 'download',
    url,
    referrer: referrer || '',
    userAgent: navigator.userAgent,
    cookies: await cookiesFor(url),
    filename: baseName(filename),
    fileSize: fileSize > 0 ? fileSize : undefined,
  };
  return sendToPelumbra(message);
}

// The browser downloads it after all, and says why.
async function giveBack(url, error) {
  givenBack.add(url);
  await notify(localized('downloadedByBrowser'), error);
  await api.downloads.download({ url });
}

async function takeOver(item) {
  const options = await settings();
  if (options.bypass || givenBack.has(item.url)) {
    givenBack.delete(item.url);
    return;
  }
  if (!isDirectLink(item.url) || recentPosts.has(item.url)) return; // blob:, data:, forms
  const size = item.totalBytes > 0 ? item.totalBytes : item.fileSize;
  if (size > 0 && size < options.thresholdMB * 1024 * 1024) return;

  // The browser stops at once and keeps nothing; Pelumbra gets the link.
  try {
    await api.downloads.cancel(item.id);
    await api.downloads.erase({ id: item.id });
  } catch (error) {
    return; // finished or gone already: leave it to the browser
  }
  const result = await handOver({ url: item.url, referrer: item.referrer, filename: item.filename, fileSize: size });
  if (!result.ok) await giveBack(item.url, result.error);
}

api.downloads.onCreated.addListener((item) => { takeOver(item); });

api.webRequest.onBeforeRequest.addListener(
  (details) => {
    if (details.method !== 'POST') return;
    const now = Date.now();
    recentPosts.set(details.url, now);
    for (const [url, time] of recentPosts) if (now - time > POST_MEMORY_MS) recentPosts.delete(url);
  },
  { urls: ['<all_urls>'], types: ['main_frame', 'sub_frame', 'other'] },
);

api.runtime.onInstalled.addListener(() => {
  api.contextMenus.create({ id: MENU_ID, title: localized('menuDownload'), contexts: ['link'] });
});

api.contextMenus.onClicked.addListener(async (info) => {
  if (info.menuItemId !== MENU_ID) return;
  if (!isDirectLink(info.linkUrl)) {
    await notify(localized('notForPelumbra'), localized('onlyWebLinks'));
    return;
  }
  const result = await handOver({ url: info.linkUrl, referrer: info.pageUrl });
  if (!result.ok) await giveBack(info.linkUrl, result.error);
});

'use strict';

const api = globalThis.browser ?? globalThis.chrome;
const DEFAULTS = { thresholdMB: 1, bypass: false };

// The page's texts in the browser's language (_locales/).
for (const element of document.querySelectorAll('[data-text]'))
  element.textContent = api.i18n.getMessage(element.dataset.text);

async function load() {
  const options = { ...DEFAULTS, ...(await api.storage.local.get(DEFAULTS)) };
  document.getElementById('threshold').value = options.thresholdMB;
  document.getElementById('bypass').checked = options.bypass;
}

document.getElementById('threshold').addEventListener('change', (event) => {
  const value = Math.max(0, Math.floor(Number(event.target.value) || 0));
  api.storage.local.set({ thresholdMB: value });
});
document.getElementById('bypass').addEventListener('change', (event) => {
  api.storage.local.set({ bypass: event.target.checked });
});
load();

import { starterPrompt } from './starter-prompt.js';

export const COPIED = 'Copied. Paste into your AI and replace the brief placeholders.';
export const CLIPBOARD_UNAVAILABLE = 'Clipboard access is unavailable. The complete prompt is selected; press Ctrl+C or ⌘C to copy.';

const STEPS = [
  'Copy the prompt below. It includes the schema and a fictional example.',
  'Paste it into your AI, replace the brief placeholders, and add your source material.',
  'Save the result as <b>graph.json</b> in a new folder. Include <b>assets/</b> only if real attachment files were supplied. Extract ZIPs first.',
  'Close this dialog, choose <b>Import graph</b>, and select that folder. Once the graph opens, explore and edit.',
];

const AI_STARTER_HTML = '<p class="dialog-note">Use your preferred AI to draft a graph, then make it your own here.</p>'
  + `<ol class="ai-starter-steps">${STEPS.map((step) => `<li>${step}</li>`).join('')}</ol>`
  + '<p class="dialog-note">A JSON-only graph is ready to use. You can add attachments later. This prompt works with your'
  + ' chosen AI; opening it does not send your graph or files anywhere.</p>'
  + '<label class="ai-starter-label" for="ai-starter-prompt">Starter prompt, schema, and example</label>'
  + '<textarea id="ai-starter-prompt" class="ai-starter-prompt" rows="9" readonly spellcheck="false"></textarea>'
  + '<div class="dialog-actions"><button type="button" class="primary-button" data-action="copy-ai-prompt">Copy prompt</button></div>'
  + '<p id="ai-copy-status" class="ai-copy-status" role="status" aria-live="polite"></p>';

// The "Start with AI" dialog: the prompt to copy into an assistant of the
// user's choice. Nothing is sent anywhere.
export function showAiStarter(editor) {
  const body = editor.forms.openEditorContent({ title: 'Start with AI', kicker: 'GRAPH / AI STARTER', bodyHtml: AI_STARTER_HTML });
  body.querySelector('#ai-starter-prompt').value = starterPrompt;
}

// Copies the whole text; when the clipboard refuses, the text is selected
// for the keyboard instead, so nothing is lost. Answers whether it copied.
export async function copyPrompt(textarea, { status, clipboard = globalThis.navigator?.clipboard } = {}) {
  try {
    await clipboard.writeText(textarea.value);
    status.textContent = COPIED;
    return true;
  } catch {
    textarea.focus();
    textarea.select();
    status.textContent = CLIPBOARD_UNAVAILABLE;
    return false;
  }
}

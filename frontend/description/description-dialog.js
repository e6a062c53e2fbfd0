const isBlank = (text) => typeof text !== 'string' || text.trim() === '';

// The "Read description" buttons and the dialog that shows the whole graph
// description. Answers the updater that the header calls after each change.
export function createDescriptionDialog(getGraph, beforeOpen = () => {}) {
  const doc = document;
  const dialog = doc.getElementById('graph-description-dialog');
  const scroll = dialog.querySelector('.graph-description-scroll');
  let opener = null;

  function open(button) {
    const { title, description } = getGraph().graph;
    if (isBlank(description)) return;
    beforeOpen();
    opener = button;
    doc.getElementById('graph-description-title').textContent = title;
    doc.getElementById('graph-description-full').textContent = description;
    if (!dialog.open) dialog.showModal();
    scroll.scrollTop = 0;
  }

  for (const button of doc.querySelectorAll('[data-action="read-graph-description"]')) {
    button.addEventListener('click', () => open(button));
  }
  for (const button of dialog.querySelectorAll('[data-action="close-graph-description"]')) {
    button.addEventListener('click', () => dialog.close());
  }
  dialog.addEventListener('close', () => {
    opener?.focus();
    opener = null;
  });
  // The page's own shortcuts must not act behind the dialog.
  dialog.addEventListener('keydown', (event) => event.stopPropagation());

  return function updateDescription() {
    const { description } = getGraph().graph;
    for (const text of doc.querySelectorAll('[data-graph-description]')) text.textContent = description ?? '';
    for (const row of doc.querySelectorAll('[data-graph-description-row]')) row.hidden = isBlank(description);
  };
}

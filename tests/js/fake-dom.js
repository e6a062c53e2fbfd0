// A few page elements as plain objects: enough DOM for a component that
// shows, hides, labels and listens, driven by its tests like a user would.

function fakeEvent(type, fields) {
  return {
    type,
    defaultPrevented: false,
    propagationStopped: false,
    preventDefault() { this.defaultPrevented = true; },
    stopPropagation() { this.propagationStopped = true; },
    ...fields,
  };
}

class FakeListeners {
  constructor() { this.byType = new Map(); }

  addEventListener(type, listener, options) {
    const capture = options === true || options?.capture === true;
    if (!this.byType.has(type)) this.byType.set(type, []);
    this.byType.get(type).push({ listener, capture });
  }

  removeEventListener(type, listener, options) {
    const capture = options === true || options?.capture === true;
    const list = this.byType.get(type) ?? [];
    this.byType.set(type, list.filter((entry) => entry.listener !== listener || entry.capture !== capture));
  }

  listenerCount(type) {
    return (this.byType.get(type) ?? []).length;
  }

  dispatch(type, fields = {}) {
    const event = fakeEvent(type, fields);
    for (const { listener } of [...(this.byType.get(type) ?? [])]) listener(event);
    return event;
  }
}

class FakeElement extends FakeListeners {
  constructor(doc, { id = null, action = null, parent = null } = {}) {
    super();
    this.doc = doc;
    this.id = id;
    this.parent = parent;
    this.hidden = false;
    this.disabled = false;
    this.textContent = '';
    this.title = '';
    this.dataset = action ? { action } : {};
    this.attributes = new Map();
    const classes = new Set();
    this.classList = {
      add: (name) => classes.add(name),
      remove: (name) => classes.delete(name),
      contains: (name) => classes.has(name),
      toggle: (name, on = !classes.has(name)) => (on ? classes.add(name) : classes.delete(name), on),
    };
  }

  setAttribute(name, value) { this.attributes.set(name, String(value)); }

  getAttribute(name) { return this.attributes.get(name) ?? null; }

  focus() { this.doc.activeElement = this; }

  contains(element) {
    for (let at = element; at; at = at.parent) if (at === this) return true;
    return false;
  }

  closest(selector) {
    if (selector !== '[data-action]') throw new Error(`The fake knows only [data-action], not ${selector}`);
    for (let at = this; at; at = at.parent) if (at.dataset.action) return at;
    return null;
  }

  // A user's click, delivered where the page listens for it.
  click() {
    if (this.disabled) return null;
    for (let at = this; at; at = at.parent) at.dispatch('click', { target: this });
    return this;
  }
}

class FakeDialog extends FakeElement {
  constructor(doc, options) {
    super(doc, options);
    this.open = false;
  }

  showModal() { this.open = true; }

  close() {
    if (!this.open) return;
    this.open = false;
    this.dispatch('close');
  }

  // Escape as a browser handles it: the key goes down through the document,
  // then, unless its default was prevented, the dialog gets a cancel event
  // and closes unless that was prevented too.
  pressEscape() {
    const key = this.doc.dispatch('keydown', { key: 'Escape', target: this.doc.activeElement ?? this });
    if (key.defaultPrevented || !this.open) return key;
    if (!this.dispatch('cancel').defaultPrevented) this.close();
    return key;
  }
}

// A document holding `ids` (dialogs for the ids in `dialogIds`) and, for
// each entry of `actions`, a button with that data-action inside the
// element of its id.
export function fakeDocument({ ids = [], dialogIds = [], actions = {} }) {
  const doc = new FakeListeners();
  doc.activeElement = null;
  const elements = new Map();
  for (const id of dialogIds) elements.set(id, new FakeDialog(doc, { id }));
  for (const id of ids) elements.set(id, new FakeElement(doc, { id }));
  doc.getElementById = (id) => elements.get(id) ?? null;
  const buttons = new Map();
  for (const [action, parentId] of Object.entries(actions)) {
    buttons.set(action, elements.get(action) ?? new FakeElement(doc, { action, parent: elements.get(parentId) }));
    const button = buttons.get(action);
    button.dataset.action = action;
    button.parent ??= elements.get(parentId);
  }
  doc.button = (action) => buttons.get(action);
  return doc;
}

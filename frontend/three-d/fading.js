// How the 3D view fades what the filters and the reveal timeline leave out:
// a colour is mixed toward the scene's background, since a mesh drawn with
// transparency would sort badly among the others.
export const BACKGROUND_3D = '#f3f9fc';
const BACKGROUND_CHANNELS = [0xf3, 0xf9, 0xfc];

export const SELECTED_LINK_COLOR = '#b56e0c';
export const MISSING_EDGE_COLOR = '#a8bfcc';

const NODE_FADE = { matched: 1, unmatched: 0.17, unrevealed: 0.12 };
const LINK_FADE = { selected: 1, matched: 0.82, unmatched: 0.16, unrevealed: 0.08 };

function channels(color) {
  const digits = String(color).slice(1);
  return [0, 2, 4].map((start) => Number.parseInt(digits.slice(start, start + 2), 16));
}

const hexChannel = (value) => value.toString(16).padStart(2, '0');

// Each channel becomes the nearest whole number to c·f + b·(1 − f), halves
// rounded upward, written in lower case.
export function blend3DColor(color, factor) {
  const mixed = channels(color).map((channel, index) => {
    const value = channel * factor + BACKGROUND_CHANNELS[index] * (1 - factor);
    return Math.floor(value + 0.5);
  });
  return `#${mixed.map(hexChannel).join('')}`;
}

export function nodeFade3D({ revealed, matched }) {
  if (!revealed) return NODE_FADE.unrevealed;
  return matched ? NODE_FADE.matched : NODE_FADE.unmatched;
}

export function linkFade3D({ selected, revealed, matched }) {
  if (selected) return LINK_FADE.selected;
  if (!revealed) return LINK_FADE.unrevealed;
  return matched ? LINK_FADE.matched : LINK_FADE.unmatched;
}

// A link's colour: grey once its edge is gone, amber when selected, else
// its type's colour, each faded by the link's factor.
export function linkColor3D(edge, type, { selected, revealed, matched } = {}) {
  if (!edge) return MISSING_EDGE_COLOR;
  const base = selected ? SELECTED_LINK_COLOR : type.color;
  return blend3DColor(base, linkFade3D({ selected, revealed, matched }));
}
